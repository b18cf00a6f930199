// The XY pad: mapping, grab without a jump, centre reset, selection square and
// focus, capacity, and trajectory recording.

#include <gtest/gtest.h>

#include "gui/Composant2D.h"
#include "tests/gui/Banc.h"

namespace tolv {
namespace {

using namespace ui;

// A 200 x 200 pad at (50, 50) holding one 20 x 20 element on tags 45 (x) and 44 (y).
struct BancPad : Banc {
  CComposant2D* pad;
  explicit BancPad(float x = 0.5f, float y = 0.5f) {
    fonctions.valeurs[45] = x;
    fonctions.valeurs[44] = y;
    fabrique->tableComposant2D_.push_back(CTypeComposant2D(garde(Bande(200, 200)), nullptr, 2, true));
    pad = fabrique->InitComposant2D(50, 50, 497, 0, &ecouteur, nullptr);
    CBitmap* balle = garde(Bande(20, 20));
    pad->AddElement(balle, balle, 45, 44, -1, 1, 0, 0, 0, 1, 0);
  }
};

TEST(Composant2D, MappingSpansThePadLessTheElementAndClamps) {
  BancPad b;
  struct Cas {
    double x, attendu;
  } cas[] = {{10, 0}, {190, 1}, {100, 0.5}, {-30, 0}, {400, 1}};
  for (const Cas& c : cas) {
    b.pad->CalculNewXY(CPoint(c.x, c.x), 0);
    EXPECT_FLOAT_EQ(b.pad->valeurX(), c.attendu) << c.x;
    EXPECT_FLOAT_EQ(b.pad->valeurY(), c.attendu) << c.x;
  }
}

TEST(Composant2D, AGrabKeepsTheElementInPlaceAndMovingUpRaisesTheVerticalValue) {
  BancPad b(0.3f, 0.7f);
  b.rendu(0, 0);  // the element's hit rectangle follows its values when drawn
  CRect hit = b.pad->rectHit(0);
  CPoint centre = hit.getCenter();
  b.presse(centre.x + 50, centre.y + 50);
  EXPECT_EQ(b.fonctions.appels("setParameterAutomated"),
            (std::vector<std::string>{"setParameterAutomated(45,0.300)", "setParameterAutomated(44,0.700)"}));
  b.bouge(centre.x + 50 + 18, centre.y + 50 - 36);
  b.relache(centre.x + 50 + 18, centre.y + 50 - 36);
  EXPECT_NEAR(b.fonctions.valeurs[45], 0.4f, 1e-5);
  EXPECT_NEAR(b.fonctions.valeurs[44], 0.9f, 1e-5);
  EXPECT_EQ(b.fonctions.appels("IndiqueBoutons").back(), "IndiqueBoutons(0,497)");
}

TEST(Composant2D, CommandWithTheLeftButtonCentresEveryElementAndStartsNoDrag) {
  BancPad b(0.1f, 0.9f);
  b.presse(60, 60, kLButton | kControl);
  b.bouge(200, 200, kLButton | kControl);
  b.relache(200, 200, kLButton | kControl);
  EXPECT_EQ(b.fonctions.appels("setParameterAutomated"),
            (std::vector<std::string>{"setParameterAutomated(45,0.500)", "setParameterAutomated(44,0.500)"}));
}

TEST(Composant2D, ASquareSelectsAndTakesTheFocusWhichReturnsAfterTheNextDrag) {
  BancPad b;
  CView* autre = new CView(CRect(300, 300, 310, 310));
  b.frame->addView(autre);
  b.frame->setFocusView(autre);
  b.presse(55, 55);   // nothing under the pointer
  b.relache(55, 55);  // a square of no width selects nothing, yet the pad takes the focus
  EXPECT_EQ(b.pad->nombreSelection(), 0);
  EXPECT_EQ(b.frame->getFocusView(), b.pad);
  b.presse(60, 60);
  b.bouge(200, 200);
  b.relache(200, 200);  // a square around the element at (150, 150)
  EXPECT_EQ(b.pad->nombreSelection(), 1);
  b.presse(240, 240);  // anywhere on the pad: drags the selection
  b.bouge(240, 222);
  b.relache(240, 222);
  EXPECT_NEAR(b.fonctions.valeurs[44], 0.6f, 1e-5);
  EXPECT_EQ(b.pad->nombreSelection(), 0);
  EXPECT_EQ(b.frame->getFocusView(), autre);
}

TEST(Composant2D, CapacityTwoHoldsOneElement) {
  BancPad b;
  CBitmap* autre = b.garde(Bande(20, 20));
  b.pad->AddElement(autre, autre, 10, 11, -1, 1, 0, 0, 0, 1, 0);
  EXPECT_EQ(b.pad->nombreElements(), 1);
}

TEST(Composant2D, RecordingSkipsClosePointsAndKeepsOverwritingTheLastSlot) {
  BancPad b;
  b.pad->SetTailleTraject(3);
  b.pad->SetTrajectOn(1);
  b.presse(150, 150, kRButton);
  const double ys[] = {149, 140, 130, 120, 110};  // 1 pixel (skipped), then steps of about 0.05
  for (double y : ys) b.bouge(150, y, kRButton);
  EXPECT_EQ(b.pad->nombrePoints(0), 3);
  EXPECT_TRUE(b.fonctions.appels("setParameterAutomated").empty());  // nothing sent while recording
  b.relache(150, 110, kRButton);
  EXPECT_EQ(b.fonctions.appels("SetMatriceFloat"),
            (std::vector<std::string>{"SetMatriceFloat(45,3)", "SetMatriceFloat(44,3)"}));
}

TEST(Composant2D, EditingARecordedPathPushesClosePointsAway) {
  BancPad b;
  b.pad->SetTailleTraject(4);
  float x[2] = {0.f, 0.02f}, y[2] = {0.f, 0.f};
  b.pad->SetTrajectoire(0, x, y, 2);
  b.pad->SetTrajectoireInit(0, 0.5f, 0.5f);
  b.presse(150, 150);
  b.relache(150, 150);
  // The left-half mapping puts the pointer's value position at (0.5, 0.5): the
  // point at 0.52 moves out to 0.6; the one exactly there has no direction and stays.
  b.pad->ModifTrajectoire(CPoint(40, 90));  // 40 / (100 - 20), 1 - 90 / 180
  EXPECT_NEAR(b.pad->pointTrajectoire(0, 1, 0), 0.1f, 1e-5);
  EXPECT_NEAR(b.pad->pointTrajectoire(0, 1, 1), 0.f, 1e-5);
  EXPECT_EQ(b.pad->pointTrajectoire(0, 0, 0), 0.f);
}

}  // namespace
}  // namespace tolv
