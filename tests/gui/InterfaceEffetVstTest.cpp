// The GUI-to-plug-in interface forwards to the function table, rearranging
// only the rows that say so.

#include <gtest/gtest.h>

#include "gui/InterfaceComposantGraphique.h"
#include "tests/kit/FonctionsVSTFactices.h"

namespace tolv {
namespace {

TEST(InterfaceEffetVst, ForwardsToTheTableAndRearrangesTheNotedRows) {
  CFonctionsVSTFactices f;
  CInterfaceEffetVst ie(&f);
  EXPECT_EQ(ie.getInterfaceComposantGraphique(), nullptr);
  // Only the address of this factory is compared, so it is built without a frame.
  CInterfaceComposantGraphique fabrique(nullptr);
  ie.setInterfaceComposantGraphique(&fabrique);
  EXPECT_EQ(ie.getInterfaceComposantGraphique(), &fabrique);

  f.valeurs[12] = 0.625f;
  float v = -1;
  // Starts as true so that the false checked below can only come from the call.
  bool drapeau = true;
  ie.getMultiParameter(12, v, drapeau);
  EXPECT_FALSE(drapeau);
  EXPECT_EQ(v, 0.625f);

  EXPECT_EQ(ie.NoteOnOff(60, 1, 100, 2), 1);
  // The wrapper adds a -1 before the last argument; the other four values keep their order.
  EXPECT_EQ(f.journal.back(), "TraitEvenement(60,1,100,-1,2)");
  EXPECT_TRUE(ie.TestParametreMidifiable(7));
  EXPECT_FALSE(ie.TestParametreMidifiable(0));
  EXPECT_EQ(ie.getKnobMode(), 0);
  EXPECT_EQ(ie.GetNbrVoiesEntreeSortie(3), 4);
  ie.setParameterAutomated(45, 0.5f);
  ie.SetValeurDefaut(3, 0.25f);
  float matrice[2] = {0, 0};
  ie.SetMatriceFloat(4, matrice, 2);
  ie.ArretApprentissageControlMIDI();
  ie.setMIDI_Index(3);
  // The whole journal is compared, so it also shows that the reads in between leave no entry. For
  // the matrix only the index and the length are logged.
  EXPECT_EQ(f.journal,
            (std::vector<std::string>{"TraitEvenement(60,1,100,-1,2)", "setParameterAutomated(45,0.500)",
                                      "SetValeurDefaut(3,0.250)", "SetMatriceFloat(4,2)",
                                      "ArretApprentissageControlMIDI", "setMIDI_Index"}));
  EXPECT_EQ(ie.GetValeurDefaut(3), 0.25f);
}

}  // namespace
}  // namespace tolv
