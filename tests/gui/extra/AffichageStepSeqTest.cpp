// The step grid: cell layout, clicks with each button, division marks, zoom
// without a new layout, and the sizes it refuses or clamps.

#include <gtest/gtest.h>

#include "gui/extra/AffichageStepSeq.h"
#include "tests/gui/extra/BancExtra.h"

namespace tolv {
namespace {

using namespace ui;

const CColor kFond{0, 0, 0, 255}, kOff{80, 80, 80, 255}, kOn{143, 196, 231, 255},
    kOffCadre{133, 133, 133, 255};

// A 400 x 100 grid at (0, 0) of 2 tracks and 16 steps per track; step s of track t has tag 100 + 16 t + s.
struct BancStep : BancExtra {
  CAffichageStepSeq* g;
  explicit BancStep(int pistes = 2, int pas = 16) {
    fx->stepSeqs.push_back(CTypeAffichageStepSeq(garde(Uni(400, 100, kFond)), pistes, pas, 0));
    g = fabrique->InitAffichageStepSeq(0, 0, 90, 0, &ecouteur, nullptr);
    for (int t = 0; t < pistes; ++t)
      for (int s = 0; s < pas; ++s) g->SetTagStep(100 + 16 * t + s, s, t);
  }
  std::vector<std::string> envois() const { return fonctions.appels("setParameterAutomated"); }
};

TEST(AffichageStepSeq, DefaultLayoutOfFourBeatsOfFourSteps) {
  BancStep b;
  b.presse(12, 20);
  EXPECT_TRUE(b.envois().empty());  // no cells before the owner lays them out
  b.relache(12, 20);
  b.g->SetNbrBeat(4);
  // Beats 100 wide, cells 25 wide drawn 20 wide with a margin of 2; rows 50 high, cells 40 high from y 5.
  EXPECT_EQ(b.g->getRectCellule(0, 0), CRect(2, 5, 22, 45));
  EXPECT_EQ(b.g->getRectCellule(1, 0), CRect(27, 5, 47, 45));
  EXPECT_EQ(b.g->getRectCellule(4, 0), CRect(102, 5, 122, 45));
  EXPECT_EQ(b.g->getRectCellule(0, 1), CRect(2, 55, 22, 95));
  EXPECT_EQ(b.g->GetPositionStep(0, 1, 5), 127);
  EXPECT_EQ(b.g->GetPositionStep(1, 1, 5), 55);
  EXPECT_EQ(b.rendu(8, 20), kOff);
  EXPECT_EQ(b.rendu(12, 20), kOffCadre);  // one division mark by default, in the middle
  EXPECT_EQ(b.rendu(24, 20), kFond);
}

TEST(AffichageStepSeq, ClicksByButton) {
  struct {
    int boutons;
    std::vector<std::string> envois;
    CColor apres;
  } cas[] = {
      {kLButton, {"setParameterAutomated(101,1.000)", "setParameterAutomated(101,0.000)"}, kOff},
      {kRButton, {"setParameterAutomated(101,1.000)", "setParameterAutomated(101,1.000)"}, kOff},
      {kLButton | kShift, {"setParameterAutomated(101,1.000)", "setParameterAutomated(101,0.000)"}, kOff},
  };
  for (auto& c : cas) {
    BancStep b;
    b.g->SetNbrBeat(4);
    b.presse(30, 20, c.boutons);
    b.relache(30, 20, c.boutons);
    EXPECT_EQ(b.g->getEtat(1, 0), (c.boutons & kMaskeBoutons) == kLButton ? 1 : 0);
    EXPECT_EQ(b.rendu(40, 20), (c.boutons & kMaskeBoutons) == kLButton ? kOn : kOff);
    b.presse(30, 20, c.boutons);
    b.relache(30, 20, c.boutons);
    EXPECT_EQ(b.envois(), c.envois) << c.boutons;
    EXPECT_EQ(b.rendu(40, 20), c.apres);
    EXPECT_EQ(b.fonctions.appels("IndiqueBoutons").front(),
              "IndiqueBoutons(" + std::to_string(c.boutons) + ",90)");
  }
}

TEST(AffichageStepSeq, CellEdgesAndGaps) {
  BancStep b;
  b.g->SetNbrBeat(4);
  b.presse(22, 20);  // right edge: outside
  b.presse(2, 5);    // top edge: outside
  b.presse(2, 45);   // bottom edge: inside
  EXPECT_EQ(b.envois(), std::vector<std::string>{"setParameterAutomated(100,1.000)"});
  EXPECT_EQ(b.g->GetIndexVST(2, 45), -1);
}

TEST(AffichageStepSeq, DivisionMarks) {
  BancStep b;
  b.g->SetNbrBeat(4);
  b.g->SetDivisionStep(3, 0, 0);
  b.g->SetDivisionStep(0, 1, 0);
  for (int x : {7, 12, 17})
    EXPECT_EQ(b.rendu(x, 20), kOffCadre) << x;  // a quarter, a half, three quarters of 20
  EXPECT_EQ(b.rendu(10, 20), kOff);
  EXPECT_EQ(b.rendu(37, 20), kOff);  // no mark
  EXPECT_EQ(b.rendu(37, 20 - 13), kOff);
}

TEST(AffichageStepSeq, ZoomWithoutANewLayoutKeepsTheOldHitRectangles) {
  BancStep b;
  b.g->SetNbrBeat(4);
  b.g->setZoom(2.f, 0.f);
  b.presse(30, 20);
  EXPECT_EQ(b.envois(), std::vector<std::string>{"setParameterAutomated(101,1.000)"});
  b.relache(30, 20);
  b.g->SetNbrBeat(4);  // laid out again at zoom 2: step 1 now covers 54..94
  EXPECT_EQ(b.g->getRectCellule(1, 0), CRect(54, 5, 94, 45));
  EXPECT_EQ(b.g->TraiteZoomOutH(60), 30);
  EXPECT_EQ(b.g->TraiteZoomInH(30), 60);
}

TEST(AffichageStepSeq, SizesAreClampedOrRefused) {
  BancStep b(2, 16);
  b.g->SetNbrBeat(100);
  EXPECT_EQ(b.g->getNbrBeat(), 16);
  b.g->SetNbrBeat(0);
  EXPECT_EQ(b.g->getNbrBeat(), 16);
  b.g->SetNbrBeat(2);
  b.g->SetNbrStepBeat(50, 0, 0);  // at most the 16 steps a track holds, and no step beyond them
  b.g->SetNbrStepBeat(3, 40, 0);  // no such beat
  b.g->SetNbrStepBeat(0, 1, 1);   // at least one step
  EXPECT_EQ(b.g->getRectCellule(15, 0).getWidth(), 10);
  EXPECT_EQ(b.g->getRectCellule(0, 1).getWidth(), 40);
  b.g->SetActifStep(1, 99, 0);
  b.g->SetHighlightStep(0, 7, 1);
  EXPECT_NO_FATAL_FAILURE(b.rendu(10, 10));
  BancStep vide(0, 16);
  vide.g->SetNbrBeat(4);
  vide.presse(12, 20);
  EXPECT_TRUE(vide.envois().empty());
  EXPECT_EQ(vide.rendu(12, 20), kFond);
}

}  // namespace
}  // namespace tolv
