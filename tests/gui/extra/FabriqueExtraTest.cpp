// The factory's builders of the further widgets: nothing without a
// descriptor, rectangles from the descriptors' images, containers,
// transparency, the parameter-control mark and registration.

#include <gtest/gtest.h>

#include "gui/extra/AffichageDisplay.h"
#include "gui/extra/AffichageGrid.h"
#include "gui/extra/BoutonRotatifDouble.h"
#include "gui/extra/BoutonText.h"
#include "gui/extra/MatriceSwitch.h"
#include "gui/extra/VuMetre.h"
#include "tests/gui/extra/BancExtra.h"

namespace tolv {
namespace {

using namespace ui;

// The bench starts with empty descriptor lists, so type 0 does not exist for any builder. Each
// must return null, and the final count checks that none left a view on the frame.
TEST(FabriqueExtra, NoDescriptorBuildsNothing) {
  BancExtra b;
  CFabriqueExtraTest& f = *b.fx;
  EXPECT_EQ(f.InitAffichageGrid(0, 0, 1, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(f.InitAffichageStepSeq(0, 0, 1, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(f.InitDisplay(0, 0, 1, 0, 0, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(f.InitVuMetre(0, 0, 1, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(f.InitVuMetreMulti(0, 0, 1, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(f.InitVuMetreAiguille(0, 0, 1, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(f.InitAffichageNivComp(0, 0, 1, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(f.InitAnimation(0, 0, 1, 0, nullptr), nullptr);
  EXPECT_EQ(f.InitLed(0, 0, 1, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(f.InitMatriceSwitch(0, 0, 1, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(f.InitMatriceSwitchNouvelle(0, 0, 1, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(f.InitBoutonRotatifDouble(0, 0, 1, 2, 0, 0, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(f.InitBoutonText(0, 0, 1, 0, 0, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(f.InitClavier(0, 0, 1, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(b.frame->getNbViews(), 0);
}

// One descriptor of each kind is added at index 0, the type passed to every builder here. The tags
// 5 to 8 keep the widgets apart in the lookups by tag.
TEST(FabriqueExtra, TransparencyMarkAndContainer) {
  BancExtra b;
  // Only the background is supplied; the other images stay null, so the builders must accept
  // descriptors with gaps.
  CBitmap* images[5] = {b.garde(Uni(20, 60, CColor{0, 0, 0, 255})), nullptr, nullptr, nullptr, nullptr};
  b.fx->vuMetres.push_back(CTypeVuMetre(images, {4, 12, 0, 0, 0, 0, 0}, true));
  b.fx->displays.push_back(CTypeAffichageDisplay(images[0], nullptr, 1, 0));
  b.fx->grilles.push_back(CTypeAffichageGrid(images[0], 2, 0));
  // The eleven entries not listed are null.
  CBitmap* m[12] = {images[0]};
  b.fx->matrices.push_back(CTypeMatriceSwitch(m, {1, 1, 5, 5, 5, 5, 5, 5, 5, 5, 10, 10, 4, 4}, false));
  auto* panneau = new CViewContainer(CRect(100, 100, 300, 300));
  b.frame->addView(panneau);
  // The position is relative to the panel: the 20 x 60 image at (10, 20) gives (10, 20, 30, 80),
  // with nothing added for the panel's own place at (100, 100).
  CVuMetre* vu = b.fabrique->InitVuMetre(10, 20, 5, 0, &b.ecouteur, panneau);
  EXPECT_EQ(vu->getViewSize(), CRect(10, 20, 30, 80));  // the background's size
  EXPECT_TRUE(panneau->isChild(vu));
  EXPECT_TRUE(vu->getTransparency());
  EXPECT_EQ(b.fabrique->GetViewIndexVST(vu, 0, 0), -1);  // no parameter-control mark
  EXPECT_TRUE(b.fabrique->InitDisplay(0, 0, 6, 0, 7, 7, &b.ecouteur, nullptr)->getTransparency());
  EXPECT_FALSE(b.fabrique->InitAffichageGrid(0, 0, 7, 0, &b.ecouteur, nullptr)->getTransparency());
  // The switch matrix does carry the parameter-control mark, so the lookup returns its tag, where
  // the meter gave -1.
  CMatriceSwitch* ms = b.fabrique->InitMatriceSwitch(0, 0, 8, 0, &b.ecouteur, nullptr);
  EXPECT_EQ(b.fabrique->GetViewIndexVST(ms, 0, 0), 8);
  // Registration does not depend on that mark: the meter is still listed as a listener of its tag.
  EXPECT_EQ(b.fabrique->nombreEcouteurs(5), 1);
}

TEST(FabriqueExtra, TheDualKnobIsRegisteredUnderBothTagsAndTheFieldUsesTheOffsets) {
  BancExtra b;
  // A 40 x 40 ring around a 20 x 20 disc, whose mouse zone has a radius of 8.
  b.fx->boutonsDoubles.push_back(CTypeBoutonRotatifDouble(
      b.garde(Bande(40, 40, 4)), b.garde(Bande(20, 20, 4)), 4, 4, false, -1, -1, {8, -1, -1, 0, 0}, 2.f));
  b.fx->boutonsText.push_back(CTypeBoutonText(b.garde(Uni(50, 16, CColor{0, 0, 0, 255})), nullptr, 2.f, 0));
  auto* panneau = new CViewContainer(CRect(100, 100, 300, 300));
  b.frame->addView(panneau);
  // The ring takes tag 30 and the disc 31. The two offsets of 100 repeat the panel's origin, so
  // mouse areas come out in frame coordinates: the knob covers (110, 110) to (150, 150), with its
  // centre at (130, 130).
  CBoutonRotatifDouble* k =
      b.fabrique->InitBoutonRotatifDouble(10, 10, 30, 31, 0, 100, 100, &b.ecouteur, panneau);
  EXPECT_EQ(b.fabrique->nombreEcouteurs(30), 1);
  EXPECT_EQ(b.fabrique->nombreEcouteurs(31), 1);
  EXPECT_EQ(b.fabrique->GetIndexVST(130, 130), 31);  // the disc's zone, in frame coordinates
  // This point is about 25 pixels from the centre, past the ring's radius of 20, yet it still
  // gives the ring's tag: the lookup accepts the corners of the square.
  EXPECT_EQ(b.fabrique->GetIndexVST(112, 112), 30);
  EXPECT_EQ(k->getTag(), 31);  // the disc's tag until a press picks a part
  // 60 + 100 = 160 on both axes, and the 50 x 16 background gives the far corner (210, 176).
  CBoutonText* t = b.fabrique->InitBoutonText(60, 60, 40, 0, 100, 100, &b.ecouteur, panneau);
  EXPECT_EQ(t->getRectSouris(), CRect(160, 160, 210, 176));
  CBoutonText* seul = b.fabrique->InitBoutonText(60, 60, 41, 0, 100, 100, &b.ecouteur, nullptr);
  EXPECT_EQ(seul->getRectSouris(), CRect(60, 60, 110, 76));  // on the frame: no offset
}

}  // namespace
}  // namespace tolv
