// The knob driven by scripted mouse and wheel events: drag, fine drag, default
// store and recall in both shortcut schemes, wheel, updates, hit area, frames.

#include <gtest/gtest.h>

#include "gui/BoutonRotatif.h"
#include "tests/gui/Banc.h"

namespace tolv {
namespace {

using namespace ui;

// A 64 x 64 knob of 65 frames at (100, 100): centre (132, 132), radius 32.
struct BancBouton : Banc {
  CBoutonRotatif* k;
  explicit BancBouton(float valeur = 0.3f, int schema = 0) {
    fonctions.valeurs[5] = valeur;
    fonctions.defauts[5] = 0.8f;
    fonctions.schemaRaccourcis = schema;
    fabrique->tableBoutonRotatif_.push_back(
        CTypeBoutonRotatif(garde(Bande(64, 64, 65)), nullptr, 65, true, -1, -1, -1, -1, 20.f, 0));
    k = fabrique->InitBoutonRotatif(100, 100, 5, 0, 0, 0, &ecouteur, nullptr);
  }
};

TEST(BoutonRotatif, OnlyTheCircleTakesPresses) {
  BancBouton b;
  EXPECT_EQ(b.presse(101, 101), kMouseEventNotHandled);  // a corner of the picture
  EXPECT_EQ(b.presse(100, 132.9), kMouseEventHandled);   // distance 32.01 truncates to the radius
  b.relache(100, 132);
  EXPECT_EQ(b.presse(132, 99.5), kMouseEventNotHandled);
}

TEST(BoutonRotatif, DragAddsRightAndUpOverTwoHundredPixelsWithoutStoringOvershoot) {
  BancBouton b;
  b.presse(132, 132);
  b.bouge(232, 32);
  EXPECT_FLOAT_EQ(b.k->getValue(), 1.0f);
  b.bouge(152, 32);
  EXPECT_FLOAT_EQ(b.k->getValue(), 0.9f);
  b.bouge(132, 152);  // right and down cancel
  EXPECT_NEAR(b.k->getValue(), 0.2f, 1e-6);
  b.relache(132, 152);
  EXPECT_EQ(b.ecouteur.journal.front(), "begin(5)");
  EXPECT_EQ(b.ecouteur.journal.back(), "end(5)");
  EXPECT_EQ(b.fonctions.journal.front(), "IndiqueBoutons(2,5)");
  EXPECT_EQ(b.fonctions.journal.back(), "IndiqueBoutons(0,5)");
}

TEST(BoutonRotatif, TheFineKeyMidDragKeepsTheValueAndSlowsTheSweep) {
  BancBouton b;
  b.presse(132, 132);
  b.bouge(152, 132);  // 0.3 + 20 / 200
  EXPECT_NEAR(b.k->getValue(), 0.4f, 1e-6);
  b.bouge(152, 132, kLButton | kShift);  // same point: nothing moves
  EXPECT_NEAR(b.k->getValue(), 0.4f, 1e-6);
  b.bouge(153, 132, kLButton | kShift);  // the scale changes here, the value does not jump
  EXPECT_NEAR(b.k->getValue(), 0.405f, 1e-6);
  b.bouge(193, 132, kLButton | kShift);  // 40 pixels at 200 x 20 per range
  EXPECT_NEAR(b.k->getValue(), 0.415f, 1e-6);
  b.bouge(213, 132, kLButton);
  EXPECT_NEAR(b.k->getValue(), 0.42f, 1e-6);
  b.bouge(233, 132, kLButton);  // normal speed again
  EXPECT_NEAR(b.k->getValue(), 0.52f, 1e-5);
}

TEST(BoutonRotatif, SchemeZeroShortcuts) {
  {  // Control-click with the left button: the default, reported once, no drag.
    BancBouton b;
    b.presse(132, 132, kLButton | kControl);
    b.bouge(200, 60, kLButton | kControl);
    b.relache(200, 60, kLButton | kControl);
    EXPECT_EQ(b.ecouteur.journal, (std::vector<std::string>{"valueChanged(5,0.800)"}));
    EXPECT_TRUE(b.fonctions.appels("IndiqueBoutons(2").empty());
  }
  {  // Control + Apple: an ordinary drag that the plug-in reads from the buttons.
    BancBouton b;
    b.presse(132, 132, kLButton | kControl | kApple);
    EXPECT_EQ(b.fonctions.journal.front(), "IndiqueBoutons(162,5)");
    b.bouge(152, 132, kLButton | kControl | kApple);
    EXPECT_NEAR(b.k->getValue(), 0.4f, 1e-6);
  }
  {  // Control with the fine key stores the current value as the default, at the press and the release.
    BancBouton b;
    b.presse(132, 132, kLButton | kControl | kShift);
    b.relache(132, 132, kLButton);
    EXPECT_EQ(b.fonctions.appels("SetValeurDefaut"),
              (std::vector<std::string>(2, "SetValeurDefaut(5,0.300)")));
    EXPECT_TRUE(b.ecouteur.journal.empty());
  }
}

TEST(BoutonRotatif, OtherSchemeRecallsOnAltAndReportsOnlyWithTheFirstMove) {
  BancBouton b(0.3f, 1);
  b.presse(132, 132, kLButton | kAlt);
  EXPECT_FLOAT_EQ(b.k->getValue(), 0.8f);
  EXPECT_TRUE(b.ecouteur.valeurs.empty());
  b.bouge(133, 132, kLButton | kAlt);
  EXPECT_NEAR(b.ecouteur.valeurs.back(), 0.805f, 1e-6);
}

TEST(BoutonRotatif, WheelStepsAndFineWheel) {
  BancBouton b;
  b.molette(132, 132, 1.f);
  EXPECT_NEAR(b.k->getValue(), 0.31f, 1e-6);
  b.k->setDirty(false);
  b.molette(132, 132, 1.f, kShift);
  EXPECT_NEAR(b.k->getValue(), 0.3105f, 1e-6);
  EXPECT_EQ(b.ecouteur.journal.size(), 6u);  // begin, report, end per notch
}

TEST(BoutonRotatif, UpdatesAreClampedShownAndNotReported) {
  BancBouton b;
  b.k->MiseAJourComposant(5, 1.5f);
  EXPECT_EQ(b.k->getValue(), 1.0f);
  EXPECT_TRUE(b.ecouteur.journal.empty());
  EXPECT_EQ(b.rendu(110, 110).red, 640 % 256);  // the last frame (64)
  b.k->MiseAJourComposant(5, 0.5f);
  EXPECT_EQ(b.rendu(110, 110).red, 320 % 256);  // frame 32
  b.k->setInverseBitmap(true);
  b.k->MiseAJourComposant(5, 0.25f);
  EXPECT_EQ(b.rendu(110, 110).red, 480 % 256);  // frame 48, counted from the end
}

TEST(BoutonRotatif, AHiddenKnobIsNotHitButStillGivesItsCentre) {
  BancBouton b;
  EXPECT_EQ(b.k->GetIndexVST(132, 132), 5);
  b.k->AddRemoveComposant(5, 0);
  b.k->AddRemoveComposant(5, 0);
  EXPECT_EQ(b.frame->getNbViews(), 0);
  EXPECT_EQ(b.k->GetIndexVST(132, 132), -1);
  int cx, cy, rx, ry;
  b.k->getCentreTaille(0, 132, 132, &cx, &cy, &rx, &ry);
  EXPECT_EQ(cx, 132);
  EXPECT_EQ(ry, 32);
  b.k->AddRemoveComposant(5, 1);
  EXPECT_EQ(b.frame->getNbViews(), 1);
}

}  // namespace
}  // namespace tolv
