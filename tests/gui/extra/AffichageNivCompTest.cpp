// The compressor display: its curves, the shared ring of level pairs (which
// slots a draw shows), the checks on indexes and counts, the one-time reset,
// looks, and showing and hiding in the container the factory gave it.

#include <gtest/gtest.h>

#include <cmath>

#include "gui/extra/AffichageNivComp.h"
#include "tests/gui/extra/BancExtra.h"

namespace tolv {
namespace {

using namespace ui;

const CColor kFond{200, 200, 200, 255}, kVert{0, 255, 0, 255};

// A 100 x 100 display at (10, 10) with two curves.
struct BancNivComp : BancExtra {
  CAffichageNivComp* d;
  explicit BancNivComp(int courbes = 2) {
    fx->nivComps.push_back(CTypeAffichageNivComp(garde(Uni(100, 100, kFond)), courbes));
    d = fabrique->InitAffichageNivComp(10, 10, 12, 0, &ecouteur, nullptr);
  }
  // Whether a cross is drawn at a pair (a green pixel within one pixel of its centre).
  bool croix(float entree, float sortie) {
    cairo_surface_t* image = frame->rendu();
    int x = 10 + static_cast<int>(100 * entree), y = 10 + static_cast<int>(100 - 100 * sortie);
    bool vu = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) vu = vu || Pixel(image, x + dx, y + dy) == kVert;
    cairo_surface_destroy(image);
    return vu;
  }
};

TEST(AffichageNivComp, ADrawShowsEighteenPairsLeavingOutTheOldestAndTheNewest) {
  BancNivComp b(1);
  for (int i = 1; i <= 20; ++i) b.d->SetValueComp(0, 0.05f * i, 0.05f * i);
  EXPECT_EQ(b.d->getPositionEcriture(), 0);
  EXPECT_FALSE(b.croix(0.05f, 0.05f));  // the first call: the oldest slot
  for (int i = 2; i <= 19; ++i) EXPECT_TRUE(b.croix(0.05f * i, 0.05f * i)) << "call " << i;
  EXPECT_FALSE(b.croix(1.f, 1.f));  // the newest
}

TEST(AffichageNivComp, ChannelsFedInTurnShareTheWritePosition) {
  BancNivComp b;
  for (int i = 0; i < 4; ++i) {
    b.d->SetValueComp(0, 0.1f * (i + 1), 0.5f);
    b.d->SetValueComp(1, 0.5f, 0.1f * (i + 1));
  }
  EXPECT_EQ(b.d->getPositionEcriture(), 8);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(b.d->getEntree(0, 2 * i), 0.1f * (i + 1));
    EXPECT_FLOAT_EQ(b.d->getSortie(1, 2 * i + 1), 0.1f * (i + 1));
    EXPECT_EQ(b.d->getEntree(0, 2 * i + 1), 0.f);  // channel 0 skips the slots channel 1 took
  }
}

TEST(AffichageNivComp, IndexesOutsideTheTablesChangeNothing) {
  BancNivComp b;
  b.d->SetThreshold(8, 0, 0.5f, 0.5f);
  b.d->SetThreshold(0, 8, 0.5f, 0.5f);
  b.d->SetThreshold(-1, 0, 0.5f, 0.5f);
  b.d->SetThreshold(0, -1, 0.5f, 0.5f);
  b.d->SetValueComp(8, 0.5f, 0.5f);
  b.d->SetValueComp(-1, 0.5f, 0.5f);
  EXPECT_EQ(b.d->getPositionEcriture(), 0);
  b.d->SetNbThrehold(-3, 4);
  b.d->SetNbThrehold(0, 40);  // clamped to the eight points a curve holds
  b.d->SetThreshold(0, 7, 0.9f, 0.9f);
  EXPECT_NO_FATAL_FAILURE(b.rendu(0, 0));
  b.d->SetValueComp(0, NAN, 1e30f);  // drawn without a fault (skipped)
  for (int i = 0; i < 19; ++i) b.d->SetValueComp(0, 0.5f, 0.5f);
  EXPECT_NO_FATAL_FAILURE(b.rendu(0, 0));
  BancNivComp grand(20);
  EXPECT_EQ(grand.d->getNbCourbes(), 8);
}

TEST(AffichageNivComp, CurvesAreBlackPolylines) {
  BancNivComp b;
  b.d->SetNbThrehold(0, 2);
  b.d->SetThreshold(0, 0, 0.f, 0.5f);
  b.d->SetThreshold(0, 1, 1.f, 0.5f);
  EXPECT_EQ(b.rendu(60, 60), (CColor{0, 0, 0, 255}));
  b.d->SetNbThrehold(0, 0);
  EXPECT_EQ(b.rendu(60, 60), kFond);
}

TEST(AffichageNivComp, TheResetWorksOnce) {
  BancNivComp b;
  b.d->SetValueComp(0, 0.3f, 0.3f);
  b.d->SetValueComp(0, 0.4f, 0.4f);
  b.d->ReinitValueComp(0);
  EXPECT_EQ(b.d->getPositionEcriture(), 0);
  EXPECT_EQ(b.d->getEntree(0, 1), 0.f);
  b.d->SetValueComp(0, 0.6f, 0.6f);
  b.d->ReinitValueComp(0);
  EXPECT_EQ(b.d->getPositionEcriture(), 1);
  EXPECT_FLOAT_EQ(b.d->getEntree(0, 0), 0.6f);
}

TEST(AffichageNivComp, LooksAndVisibility) {
  BancNivComp b;
  CBitmap* avant = b.d->getBackground();
  b.d->ChangementTypeComposant(12, 1);  // no look 1 yet: only marked dirty
  EXPECT_EQ(b.d->getBackground(), avant);
  EXPECT_TRUE(b.d->isDirty());
  CBitmap* look1 = b.garde(Uni(100, 100, kVert));
  b.d->setImageBouton(1, look1);
  b.d->setImageBouton(3, look1);
  b.d->ChangementTypeComposant(12, 1);
  EXPECT_EQ(b.d->getBackground(), look1);
  b.fabrique->AddRemoveComposant(12, 0);
  EXPECT_FALSE(b.frame->isChild(b.d));
  b.fabrique->AddRemoveComposant(12, 1);
  EXPECT_TRUE(b.frame->isChild(b.d));
}

TEST(AffichageNivComp, AReleaseReportsNoButtons) {
  BancNivComp b;
  EXPECT_EQ(b.presse(50, 50), kMouseEventHandled);
  b.relache(50, 50);
  EXPECT_EQ(b.fonctions.journal, (std::vector<std::string>{"IndiqueBoutons(0,12)"}));
}

}  // namespace
}  // namespace tolv
