// The sequencer curve editor: triggers, ties, rests, 96-level values, the
// velocity view, transfers and the presses it refuses.

#include <gtest/gtest.h>

#include <vector>

#include "gui/AffichageCourbe.h"
#include "tests/gui/Banc.h"

namespace tolv {
namespace {

using namespace ui;

// A 400 x 200 display at (0, 0) with left offsets 40: usable width 354 and
// height 190 from y = 3 (+2 for the line thickness); 16 steps of 22.125 pixels.
struct BancCourbe : Banc {
  CAffichageCourbe* c;
  std::vector<float> zeros = std::vector<float>(16, 0.f);
  BancCourbe() {
    fabrique->tableAffichageCourbe_.push_back(
        CTypeAffichageCourbe(garde(Bande(400, 200)), 128, 16, 8, 40, 40, 40, 2, 30, 17, 4));
    c = fabrique->InitAffichageCourbe(0, 0, 518, 0, &ecouteur, nullptr);
    c->MiseAJourTrigg(0, zeros.data(), 16);
    c->MiseAJourCourbe(0, zeros.data(), 16);
    c->MiseAJourCourbe(1, zeros.data(), 16);
    c->SelectEdit(0);
  }
  double x(int pas) { return 40 + pas * 22.125 + 5; }
  double y(float valeur) { return 5 + (1 - valeur) * 190; }
};

TEST(AffichageCourbe, AClickOnAnEmptyStepMakesANoteAtTheHeightWithVelocityHalf) {
  BancCourbe b;
  b.presse(b.x(2), b.y(0.5f));
  b.relache(b.x(2), b.y(0.5f));
  EXPECT_EQ(b.c->valeurTrigg(0, 2), 1.f);
  EXPECT_EQ(b.c->valeurCourbe(1, 2), 0.5f);
  EXPECT_EQ(b.c->valeurCourbe(0, 2), 0.5f);
  EXPECT_EQ(b.ecouteur.journal.size(), 1u);
}

TEST(AffichageCourbe, CommandMakesTiesAndTheRightButtonRests) {
  BancCourbe b;
  b.presse(b.x(3), b.y(0.25f), kLButton | kControl);  // empty step: a tie, velocity 0.5
  b.relache(b.x(3), b.y(0.25f));
  EXPECT_EQ(b.c->valeurTrigg(0, 3), 0.5f);
  EXPECT_EQ(b.c->valeurCourbe(1, 3), 0.5f);
  std::vector<float> v(16, 0.9f), t(16, 1.f);
  b.c->MiseAJourCourbe(1, v.data(), 16);
  b.c->MiseAJourTrigg(0, t.data(), 16);
  b.presse(b.x(4), b.y(0.75f), kLButton | kControl);  // a note becomes a tie, velocity untouched
  b.relache(b.x(4), b.y(0.75f));
  EXPECT_EQ(b.c->valeurTrigg(0, 4), 0.5f);
  EXPECT_EQ(b.c->valeurCourbe(1, 4), 0.9f);
  b.presse(b.x(5), b.y(0.25f), kRButton);
  b.relache(b.x(5), b.y(0.25f), kRButton);
  EXPECT_EQ(b.c->valeurTrigg(0, 5), 0.f);
  EXPECT_EQ(b.c->valeurCourbe(0, 5), 0.25f);
}

TEST(AffichageCourbe, DraggingSetsNinetySixLevelsOrFollowsWithAlt) {
  BancCourbe b;
  b.presse(b.x(1), 5);
  EXPECT_EQ(b.c->valeurCourbe(0, 1), 1.f);
  b.bouge(b.x(6), 6);  // the step stays the clicked one
  EXPECT_FLOAT_EQ(b.c->valeurCourbe(0, 1), 95.f / 96);
  b.relache(b.x(6), 6);
  b.presse(b.x(1), 7, kLButton | kAlt);
  EXPECT_FLOAT_EQ(b.c->valeurCourbe(0, 1), 1.f - 2.f / 190);
}

TEST(AffichageCourbe, TheVelocityViewMovesShownCurvesAndEditingBack) {
  BancCourbe b;
  b.c->SelectCourbe(1, 1);
  b.c->SelectVelocite(1);
  EXPECT_EQ(b.c->courbeMontree(0), 0);
  EXPECT_EQ(b.c->courbeMontree(1), 1);
  EXPECT_EQ(b.c->courbeMontree(3), 1);
  EXPECT_EQ(b.c->courbeEditee(), 1);
  b.c->SelectVelocite(0);
  EXPECT_EQ(b.c->courbeMontree(0), 1);
  EXPECT_EQ(b.c->courbeMontree(2), 1);
  EXPECT_EQ(b.c->courbeMontree(1), 0);
  EXPECT_EQ(b.c->courbeEditee(), 0);
}

TEST(AffichageCourbe, TransfersSetTheShownStepsWithinTheCapacityAndRefuseBadIndexes) {
  BancCourbe b;
  std::vector<float> sortie(16, -1.f), grand(500, 0.25f);
  b.c->ExtractionCourbe(0, sortie.data(), 16);
  EXPECT_EQ(b.c->pasMontres(), 16);
  b.rendu(0, 0);
  EXPECT_FLOAT_EQ(b.c->largeurPas(), 354.f / 16);
  b.c->MiseAJourCourbe(-1, grand.data(), 8);
  b.c->MiseAJourTrigg(-3, grand.data(), 8);
  b.c->MiseAJourCourbe(16, grand.data(), 8);
  EXPECT_EQ(b.c->pasMontres(), 16);
  b.c->MiseAJourCourbe(2, grand.data(), 500);
  EXPECT_EQ(b.c->pasMontres(), 128);
  EXPECT_EQ(b.c->valeurCourbe(2, 127), 0.25f);
}

TEST(AffichageCourbe, PressesOutsideTheShownStepsChangeNothing) {
  BancCourbe b;
  for (double x : {20.0, 395.0}) {
    b.presse(x, 100);
    b.relache(x, 100);
  }
  EXPECT_TRUE(b.ecouteur.journal.empty());
  EXPECT_TRUE(b.fonctions.appels("IndiqueBoutons(2").empty());
  b.c->SelectEdit(-1);  // editing off
  b.presse(b.x(2), 100);
  EXPECT_EQ(b.c->valeurTrigg(0, 2), 0.f);
}

// Notes read on the display's dark well: every curve colour at least 4.5:1
// against it, and 3:1 against the grid lines they cross (the rule for marks
// that are not text); the playing step brighter still; bar lines a step
// lighter than beat lines.
TEST(AffichageCourbe, CurveColoursStandOutOnTheWell) {
  const CColor courbes[] = {kCouleur1, kCouleur2, kCouleur3, kCouleur4,   kCouleur5,
                            kCouleur6, kCouleur7, kCouleur8, kCouleur1bis};
  for (const CColor& c : courbes) {
    SCOPED_TRACE(testing::Message() << int(c.red) << "," << int(c.green) << "," << int(c.blue));
    EXPECT_GE(palette::Contraste(c, kCouleurNoirFonce), 4.5);
    for (const CColor& ligne : {kCouleurNoirClair, kCouleurNoirMoyen})
      EXPECT_GE(palette::Contraste(c, ligne), 3.0);
  }
  EXPECT_GE(palette::Contraste(kCouleurLight, kCouleurNoirFonce), 7.0);
  EXPECT_GT(palette::Luminance(kCouleurNoirMoyen), palette::Luminance(kCouleurNoirClair));
}

}  // namespace
}  // namespace tolv
