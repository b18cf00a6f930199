// The LED (frames from the value or the plug-in's indicator, the click that
// clears its parameter, moving and its mouse zone, looks) and the scrolling
// strip (pages placed by the offset).

#include <gtest/gtest.h>

#include "gui/extra/Led.h"
#include "tests/gui/extra/BancExtra.h"

namespace tolv {
namespace {

using namespace ui;

// A 20 x 10 LED at (30, 40) with `frames` frames (frame k red 10 k).
struct BancLed : BancExtra {
  CLed* l;
  // A frame count of 0 goes to the descriptor unchanged, while the image still gets one frame to
  // draw. setLedParametre(0) makes the LED show its own value; with 1 it would read the plug-in's
  // indicator.
  BancLed(int frames, int inverse = 0, float valeur = 0.f) {
    fonctions.valeurs[21] = valeur;
    fx->leds.push_back(
        CTypeLed(garde(Bande(20, 10, frames > 0 ? frames : 1)), nullptr, frames, inverse, false, nullptr));
    l = fabrique->InitLed(30, 40, 21, 0, &ecouteur, nullptr);
    l->setLedParametre(0);
  }
};

// Stored values are kept half a frame away from both ends: with 2 frames the range is 0.25 to
// 0.75, with 4 it is 0.125 to 0.875, and a single frame leaves only 0.5. Reversal changes the
// frame, not the stored value: 4 frames at 0 store 0.125 but show frame 3.
TEST(Led, FramesAndStoredValues) {
  struct {
    int frames, inverse;
    float valeur;
    int image;
    float stockee;
  } cas[] = {
      {2, 0, 0.f, 0, 0.25f}, {2, 0, 0.49f, 0, 0.49f}, {2, 0, 0.5f, 1, 0.5f},
      {2, 0, 1.f, 1, 0.75f}, {4, 1, 0.f, 3, 0.125f},  {4, 1, 1.f, 0, 0.875f},
      {4, 0, 0.6f, 2, 0.6f}, {0, 0, 0.9f, 0, 0.5f},  // no frame count: one frame
      {1, 0, 0.1f, 0, 0.5f},
  };
  for (auto& c : cas) {
    // The starting value 0.333 differs from every value in the table, so each update brings a
    // change.
    BancLed b(c.frames, c.inverse, 0.333f);
    b.l->MiseAJourComposant(21, c.valeur);
    float v = b.l->getValue();
    EXPECT_EQ(b.l->ImagePourValeur(v), c.image) << c.frames << " frames at " << c.valeur;
    EXPECT_FLOAT_EQ(b.l->getValue(), c.stockee);
    EXPECT_EQ(b.rendu(35, 45), CouleurImage(c.image));
  }
}

// 0.9 x 4 = 3.6 gives frame 3. The value 0.1 would give frame 0, so the second check fails if an
// update wins over the indicator.
TEST(Led, FollowingThePlugInEachDrawReadsTheIndicator) {
  BancLed b(4);
  b.l->setLedParametre(1);
  b.matrice.etatsLed[21] = 0.9f;
  EXPECT_EQ(b.rendu(35, 45), CouleurImage(3));
  b.l->MiseAJourComposant(21, 0.1f);  // the next draw takes the indicator again
  EXPECT_EQ(b.rendu(35, 45), CouleurImage(3));
}

// Alt and Apple do not spoil the click, but Shift, Control or a second button do. The whole list
// of calls is compared after the release, so the press must clear the parameter once and the
// release must add nothing.
TEST(Led, APlainLeftClickClearsTheParameter) {
  struct {
    int boutons;
    bool traite;
  } cas[] = {{kLButton, true},
             {kLButton | kAlt, true},
             {kLButton | kApple, true},
             {kRButton, false},
             {kLButton | kShift, false},
             {kLButton | kControl, false},
             {kLButton | kRButton, false}};
  for (auto& c : cas) {
    BancLed b(2, 0, 0.8f);
    EXPECT_EQ(b.presse(35, 45, c.boutons) == kMouseEventHandled, c.traite) << c.boutons;
    b.relache(35, 45, c.boutons);
    EXPECT_EQ(
        b.fonctions.appels("setParameterAutomated"),
        c.traite ? std::vector<std::string>{"setParameterAutomated(21,0.000)"} : std::vector<std::string>{});
  }
}

TEST(Led, MovingPutsItsMouseZoneAroundTheNewCentre) {
  BancLed b(2);
  EXPECT_EQ(b.l->GetIndexVST(31, 40), 21);  // the zone starts shifted by the image offset (1, 0)
  EXPECT_EQ(b.l->GetIndexVST(30, 40), -1);
  // The move recomputes the zone: 40 x 20 around (110, 105) spans x 90 to 130 and y 95 to 115. The
  // right and bottom edges are excluded, so (129, 114) is inside while x = 130 and y = 115 are
  // outside.
  b.l->setNewPosition(100, 100);
  EXPECT_EQ(b.l->getViewSize(), CRect(100, 100, 120, 110));
  // Twice the size around the centre (110, 105).
  EXPECT_EQ(b.l->GetIndexVST(90, 95), 21);
  EXPECT_EQ(b.l->GetIndexVST(129, 114), 21);
  EXPECT_EQ(b.l->GetIndexVST(130, 105), -1);
  EXPECT_EQ(b.l->GetIndexVST(110, 115), -1);
}

TEST(Led, LooksChangeTheFilmstripWithoutARedrawMark) {
  BancLed b(2);
  CBitmap* look1 = b.garde(Uni(20, 20, CColor{9, 9, 9, 255}));
  // This descriptor gets index 1, since the bench has already used 0, and takes the first LED's
  // filmstrip as its look 0.
  b.fx->leds.push_back(CTypeLed(b.l->getBackground(), look1, 2, 0, false, nullptr));
  CLed* l2 = b.fabrique->InitLed(60, 40, 22, 1, &b.ecouteur, nullptr);
  l2->setLedParametre(0);
  l2->ChangementTypeComposant(22, 1);
  EXPECT_EQ(l2->GetBackground(), look1);
  EXPECT_FALSE(l2->isDirty());
  l2->ChangementTypeComposant(22, 2);  // no look 2: unchanged
  EXPECT_EQ(l2->GetBackground(), look1);
}

// ---- Scrolling strip ----

const CColor kA{255, 0, 0, 255}, kB{0, 255, 0, 255}, kP1{0, 0, 255, 255}, kP2{255, 255, 0, 255};

// Page 0 is red up to column 50 and green after it, so a drawn colour tells which part of the page
// is showing. Pages 1 and 2 are plain.
struct BancStrip : BancExtra {
  CAnimationHorizontale* s;
  explicit BancStrip(int largeur, int largeurPage = 200) {
    fx->animations.push_back(CTypeAnimation(largeur, 20, largeurPage));
    s = fabrique->InitAnimation(0, 0, 30, 0, nullptr);
    s->SetNewBitmapOffscreen(garde(DeuxTons(largeurPage, 20, 50, kA, kB)), 0);
    s->SetNewBitmapOffscreen(garde(Uni(largeurPage, 20, kP1)), 1);
    s->SetNewBitmapOffscreen(garde(Uni(largeurPage, 20, kP2)), 2);
  }
};

// Offset 50 leaves 150 columns of page 0, so page 1 starts at 150 and page 2 at 350. The strip
// ends at 500 and cuts the last 50 columns of page 2.
TEST(AnimationHorizontale, PagesFollowTheOffset) {
  BancStrip b(500);
  b.s->SetNewOffset(CPoint(50, 0));
  EXPECT_EQ(b.rendu(0, 10), kB);  // page 0 from its column 50
  EXPECT_EQ(b.rendu(149, 10), kB);
  EXPECT_EQ(b.rendu(150, 10), kP1);
  EXPECT_EQ(b.rendu(349, 10), kP1);
  EXPECT_EQ(b.rendu(350, 10), kP2);
  EXPECT_EQ(b.rendu(499, 10), kP2);
  b.s->SetNewOffset(CPoint(0, 0));
  EXPECT_EQ(b.rendu(0, 10), kA);
}

// 200 - 60 = 140 columns come from page 0 and the remaining 60 from page 1. Page 2 would start at
// 340, beyond the strip.
TEST(AnimationHorizontale, AStripNoWiderThanItsPagesShowsTwoPages) {
  BancStrip b(200);
  b.s->SetNewOffset(CPoint(60, 0));
  EXPECT_EQ(b.rendu(0, 10), kB);
  EXPECT_EQ(b.rendu(139, 10), kB);
  EXPECT_EQ(b.rendu(140, 10), kP1);
  EXPECT_EQ(b.rendu(199, 10), kP1);
}

// Setting the same page twice must not add a second reference, and null must give the first one
// back. An index out of range takes none. Counts are compared with the one read beforehand, so
// references held elsewhere do not matter.
TEST(AnimationHorizontale, PagesAreHeldByReference) {
  BancStrip b(300);
  CBitmap* page = b.garde(Uni(200, 20, kA));
  int avant = page->getNbReference();
  b.s->SetNewBitmapOffscreen(page, 1);
  EXPECT_EQ(page->getNbReference(), avant + 1);
  b.s->SetNewBitmapOffscreen(page, 1);
  EXPECT_EQ(page->getNbReference(), avant + 1);
  b.s->SetNewBitmapOffscreen(nullptr, 1);
  EXPECT_EQ(page->getNbReference(), avant);
  b.s->SetNewBitmapOffscreen(page, 3);  // no such page
  EXPECT_EQ(page->getNbReference(), avant);
}

}  // namespace
}  // namespace tolv
