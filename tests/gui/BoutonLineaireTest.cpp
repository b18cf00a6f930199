// The fader: jump, grab and fine drags, default shortcuts, wheel, handle
// pictures and travel.

#include <gtest/gtest.h>

#include "gui/BoutonLineaire.h"
#include "tests/gui/Banc.h"

namespace tolv {
namespace {

using namespace ui;

// A vertical fader at (100, 100): track 20 x 200, handle 20 x 20, start margin
// 2, so the handle centre travels 178 pixels from y = 112 (value 1).
struct BancFader : Banc {
  CBoutonLineaire* f;
  explicit BancFader(float valeur = 0.5f, bool poignee = true, int hauteurPiste = 200) {
    // Set before the fader is created, because its starting value comes from here and no update
    // follows.
    fonctions.valeurs[4] = valeur;
    fonctions.defauts[4] = 0.25f;
    // Without a handle the margin is 0 too, so the travel is the whole track.
    fabrique->tableBoutonLineaire_.push_back(CTypeBoutonLineaire(poignee ? garde(Bande(20, 20)) : nullptr,
                                                                 garde(Bande(20, hauteurPiste)), 0, 0,
                                                                 poignee ? 2 : 0, 0, 20.f, 0));
    f = fabrique->InitBoutonLineaire(100, 100, 4, 0, 0, 0, &ecouteur, nullptr);
  }
};

TEST(BoutonLineaire, AClickOnTheTrackJumpsThereAndTheDragGoesOnFromIt) {
  BancFader b;
  EXPECT_EQ(b.f->getCourse(), 178);
  b.presse(110, 130);  // axis position 18
  // The axis runs downwards while the value rises upwards, hence the subtraction: 130 - 112 = 18
  // pixels below the top gives about 0.899.
  EXPECT_FLOAT_EQ(b.f->getValue(), 1.f - 18.f / 178);
  // The press itself reports the jump, before any move.
  EXPECT_EQ(b.ecouteur.valeurs.size(), 1u);
  b.bouge(110, 140);
  EXPECT_FLOAT_EQ(b.f->getValue(), 1.f - 18.f / 178 - 10.f / 178);
  b.relache(110, 140);
  struct Cas {
    double y;
    // Both points lie beyond the centre's travel of 112 to 290: 101 would be position -11 and 299
    // position 187, and they clamp to 0 and 178.
    float valeur;
  } cas[] = {{101, 1.f}, {299, 0.f}};
  for (const Cas& c : cas) {
    b.presse(110, c.y);
    b.relache(110, c.y);
    EXPECT_EQ(b.f->getValue(), c.valeur) << c.y;
  }
}

TEST(BoutonLineaire, AClickOnTheHandleGrabsIt) {
  BancFader b;
  // At 0.5 the centre is 112 + 89 = 201, and the handle reaches 10 pixels either side, so the
  // press at 200 falls on it.
  EXPECT_EQ(b.f->rectPoignee(), CRect(100, 191, 120, 211));
  b.presse(110, 200);
  EXPECT_EQ(b.f->getValue(), 0.5f);
  EXPECT_TRUE(b.ecouteur.valeurs.empty());
  b.bouge(110, 190);
  EXPECT_FLOAT_EQ(b.f->getValue(), 0.5f + 10.f / 178);
  b.bouge(110, 190, kLButton | kShift);  // fine: 20 times slower
  // The whole distance since the press is rescaled, so pressing Shift without moving brings the
  // value back from about 0.556 to 0.503.
  EXPECT_FLOAT_EQ(b.f->getValue(), 0.5f + 10.f / (178 * 20));
}

TEST(BoutonLineaire, WithoutTheJumpEveryClickGrabsAndADrawnFaderAlwaysJumps) {
  BancFader b;
  b.f->setForceInit(0);
  // This point is well off the handle (191 to 211) and would jump to about 0.9 if jumping were
  // still on.
  b.presse(110, 130);
  EXPECT_EQ(b.f->getValue(), 0.5f);
  BancFader dessine(0.5f, false);  // no handle picture: travel 0..200
  dessine.rendu(0, 0);             // drawn: the value is no longer new
  // Position 100 of 200 is exactly the current 0.5.
  dessine.presse(110, 200);
  EXPECT_FLOAT_EQ(dessine.f->getValue(), 0.5f);  // a jump onto the same value reports nothing
  EXPECT_EQ(dessine.ecouteur.valeurs.size(), 0u);
  dessine.relache(110, 200);
  dessine.presse(110, 150);
  // 150 is position 50 of 200, so 1 - 0.25.
  EXPECT_FLOAT_EQ(dessine.f->getValue(), 0.75f);
}

TEST(BoutonLineaire, AFaderWithoutTravelNeitherJumpsNorReports) {
  BancFader b(0.5f, true, 20);
  // The travel is track less handle less margin: 200 - 20 - 2 = 178 for the usual fader, but 20 -
  // 20 - 2 = -2 here, which cannot serve as a divisor for a position.
  EXPECT_LE(b.f->getCourse(), 0);
  b.presse(110, 102);
  b.bouge(110, 110);
  b.relache(110, 110);
  EXPECT_EQ(b.f->getValue(), 0.5f);
  EXPECT_TRUE(b.ecouteur.valeurs.empty());
}

TEST(BoutonLineaire, SchemeZeroDefaultShortcuts) {
  BancFader rappel;
  rappel.presse(110, 130, kLButton | kControl);
  EXPECT_TRUE(rappel.fonctions.journal.empty());  // no buttons reported, no edit
  // The recall starts no drag, so this move must add nothing to the single report of 0.25.
  rappel.bouge(110, 150, kLButton | kControl);
  rappel.relache(110, 150, kLButton | kControl);
  EXPECT_EQ(rappel.ecouteur.valeurs, (std::vector<float>{0.25f}));
  EXPECT_EQ(rappel.ecouteur.journal.front(), "valueChanged(4,0.250)");

  BancFader memo;
  memo.presse(110, 200, kRButton | kControl);  // on the handle: a fine grab that stores the default
  memo.bouge(110, 180, kRButton | kControl);
  memo.bouge(110, 160, kRButton | kControl);
  // One store for the press and one for each of the two moves.
  EXPECT_EQ(memo.fonctions.appels("SetValeurDefaut").size(), 3u);
  // Measured from the press: 200 - 160 = 40 pixels, at a twentieth of the normal speed.
  EXPECT_FLOAT_EQ(memo.f->getValue(), 0.5f + 40.f / (178 * 20));
}

TEST(BoutonLineaire, WheelStepsAndShiftDividesByTheFineFactor) {
  BancFader b;
  b.fonctions.pasMolette = 0.05f;
  b.molette(110, 150, 1.f);
  EXPECT_FLOAT_EQ(b.f->getValue(), 0.55f);
  b.molette(110, 150, 1.f, kShift);
  // The fine factor 20 turns the 0.05 step into 0.0025.
  EXPECT_FLOAT_EQ(b.f->getValue(), 0.5525f);
}

TEST(BoutonLineaire, ATypeChangeSwapsTheHandleAndRecomputesTheTravel) {
  BancFader b;
  b.f->ChangementTypeComposant(4, 1);  // no picture 1: only the travel
  // Type 1 has a margin of 0, so the start is half the 20-pixel handle, 10 instead of 12, and the
  // travel 200 - 20.
  EXPECT_EQ(b.f->getDebutCourse(), 10);
  EXPECT_EQ(b.f->getCourse(), 180);
  b.f->setImageBouton(1, b.garde(Bande(20, 40)));
  b.f->ChangementTypeComposant(4, 1);
  // The taller handle shifts both ends: half of 40 at the start, and 200 - 40 = 160 of travel.
  EXPECT_EQ(b.f->getDebutCourse(), 20);
  EXPECT_EQ(b.f->getCourse(), 160);
  EXPECT_EQ(b.f->rectPoignee().getHeight(), 40);
}

TEST(BoutonLineaire, AHiddenFaderStillAnswersTheHitTest) {
  BancFader b;
  b.f->AddRemoveComposant(4, 0);
  EXPECT_EQ(b.frame->getNbViews(), 0);
  // The hit test uses the fader's own geometry, not its presence in the frame; the knob, by
  // contrast, answers -1 when hidden.
  EXPECT_EQ(b.f->GetIndexVST(110, 150), 4);
  b.f->AddRemoveComposant(4, 1);
}

}  // namespace
}  // namespace tolv
