// The dual knob: which part a press picks, the angle jump of a click on the
// ring, drag rates and fine mode, continuity when the buttons change, default
// shortcuts, the wheel, updates by tag and the frames drawn.

#include <gtest/gtest.h>

#include "gui/extra/BoutonRotatifDouble.h"
#include "tests/gui/extra/BancExtra.h"

namespace tolv {
namespace {

using namespace ui;

// A 100 x 100 ring of 10 frames at (100, 100) (centre (150, 150), radius 50)
// around a 40 x 40 disc of 10 frames; disc zone radius 20; fine factor 4.
// Ring tag 60, disc tag 61.
struct BancDouble : BancExtra {
  CBoutonRotatifDouble* k;
  explicit BancDouble(int inverse = 0, float anneau = 0.5f, float disque = 0.5f) {
    fonctions.valeurs[60] = anneau;
    fonctions.valeurs[61] = disque;
    fonctions.defauts[60] = 0.9f;
    fx->boutonsDoubles.push_back(CTypeBoutonRotatifDouble(garde(Bande(100, 100, 10)),
                                                          garde(Bande(40, 40, 10)), 10, 10, true, -1, -1,
                                                          {20, -1, -1, 0, inverse}, 4.f));
    k = fabrique->InitBoutonRotatifDouble(100, 100, 60, 61, 0, 0, 0, &ecouteur, nullptr);
  }
  std::vector<std::string> envois() const { return fonctions.appels("setParameterAutomated"); }
  void clic(double x, double y, int boutons = kLButton) {
    presse(x, y, boutons);
    relache(x, y, boutons);
  }
};

TEST(BoutonRotatifDouble, AClickOnTheRingJumpsToItsAngle) {
  struct {
    int inverse;
    double x, y;
    const char* envoi;
  } cas[] = {
      {0, 150, 190, "setParameterAutomated(60,0.000)"},  // straight below
      {0, 110, 150, "setParameterAutomated(60,0.250)"},  // left
      {0, 150, 110, "setParameterAutomated(60,0.500)"},  // up
      {0, 190, 150, "setParameterAutomated(60,0.750)"},  // right
      {0, 180, 180, "setParameterAutomated(60,0.875)"},  // below right
      {1, 150, 190, "setParameterAutomated(60,1.000)"}, {1, 110, 150, "setParameterAutomated(60,0.750)"},
      {1, 150, 110, "setParameterAutomated(60,0.500)"}, {1, 190, 150, "setParameterAutomated(60,0.250)"},
  };
  for (auto& c : cas) {
    BancDouble b(c.inverse);
    b.clic(c.x, c.y);
    EXPECT_EQ(b.envois(), std::vector<std::string>{c.envoi})
        << c.x << "," << c.y << " reversed " << c.inverse;
    EXPECT_EQ(b.fonctions.journal.back(), "IndiqueBoutons(0,60)");
  }
}

TEST(BoutonRotatifDouble, ClicksThatNeverJump) {
  struct {
    double x, y;
    int boutons;
    std::vector<std::string> envois;
  } cas[] = {{150, 150, kLButton, {}},                                              // on the disc
             {150, 110, kRButton, {}},                                              // right button
             {150, 110, kLButton | kControl, {"setParameterAutomated(60,0.900)"}},  // a default recall
             {150, 110, kMButton | kControl, {}}};                                  // Control held
  for (auto& c : cas) {
    BancDouble b;
    b.clic(c.x, c.y, c.boutons);
    EXPECT_EQ(b.envois(), c.envois) << c.boutons;
  }
  BancDouble b;
  CPoint loin(100, 100);  // a corner: outside the ring's radius
  EXPECT_EQ(b.k->onMouseDown(loin, kLButton), kMouseEventNotHandled);
}

TEST(BoutonRotatifDouble, DragRates) {
  struct {
    double x, y;  // press
    int boutons, dx, dy;
    int tag;
    float valeur;
  } cas[] = {
      {190, 150, kLButton, 0, -75, 60, 1.f},  // right half of the ring: +150 pixels for the range
      {190, 150, kLButton, 0, -30, 60, 0.7f},
      {110, 150, kLButton, 0, -30, 60, 0.3f},  // left half: the same drag subtracts
      {150, 150, kLButton, 40, 0, 61, 0.7f},   // the disc: 200 pixels
      {150, 150, kRButton, 80, 0, 61, 0.6f},   // fine: 200 x 4
      {190, 150, kRButton, 60, 0, 60, 0.6f},   // fine on the ring: 150 x 4
  };
  for (auto& c : cas) {
    BancDouble b;
    b.presse(c.x, c.y, c.boutons);
    b.bouge(c.x + c.dx, c.y + c.dy, c.boutons);
    b.relache(c.x + c.dx, c.y + c.dy, c.boutons);
    EXPECT_NEAR(c.tag == 60 ? b.k->getValeurExterieur() : b.k->getValeurInterieur(), c.valeur, 1e-5)
        << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
    EXPECT_EQ(b.k->getTag(), c.tag);
    EXPECT_EQ(b.envois().size(), 1u);  // the drag, and no angle jump after it
  }
}

TEST(BoutonRotatifDouble, ChangingButtonsMidDragKeepsTheValue) {
  BancDouble b;
  b.presse(150, 150);
  b.bouge(170, 150);  // disc: 0.5 + 20 / 200
  EXPECT_NEAR(b.k->getValeurInterieur(), 0.6f, 1e-6);
  b.bouge(171, 150, kRButton);  // rate 1 / 800 from here on
  EXPECT_NEAR(b.k->getValeurInterieur(), 0.605f, 1e-6);
  b.bouge(251, 150, kRButton);
  EXPECT_NEAR(b.k->getValeurInterieur(), 0.705f, 1e-6);
}

TEST(BoutonRotatifDouble, DefaultShortcuts) {
  BancDouble b;
  b.presse(150, 110, kLButton | kControl);
  EXPECT_EQ(b.envois(), std::vector<std::string>{"setParameterAutomated(60,0.900)"});
  b.relache(150, 110, kLButton | kControl);
  BancDouble c;
  c.presse(150, 110, kRButton | kApple);
  EXPECT_EQ(c.fonctions.appels("SetValeurDefaut"), std::vector<std::string>{"SetValeurDefaut(60,0.500)"});
}

TEST(BoutonRotatifDouble, Wheel) {
  struct {
    double x, y;
    int boutons;
    int tag;
    float valeur;
  } cas[] = {{190, 150, 0, 60, 0.52f},
             {190, 150, kShift, 60, 0.52f},
             {150, 150, 0, 61, 0.52f},
             {150, 150, kShift, 61, 0.505f},
             {300, 300, 0, 60, 0.52f}};  // no outer limit for the wheel
  for (auto& c : cas) {
    BancDouble b;
    b.k->onWheel(CPoint(c.x, c.y), kMouseWheelAxisY, 2.f, c.boutons);
    EXPECT_NEAR(c.tag == 60 ? b.k->getValeurExterieur() : b.k->getValeurInterieur(), c.valeur, 1e-6);
    EXPECT_EQ(b.envois().size(), 1u);
  }
}

TEST(BoutonRotatifDouble, UpdatesByTagAndFrames) {
  BancDouble b(0, 0.f, 0.f);
  b.efface();
  b.fabrique->MiseAjourComposantGraphique(60, 0.f);  // unchanged: no redraw
  EXPECT_TRUE(b.rienAInvalider());
  b.fabrique->MiseAjourComposantGraphique(61, 0.999f);
  b.fabrique->MiseAjourComposantGraphique(60, 0.999f);
  EXPECT_FALSE(b.rienAInvalider());
  EXPECT_EQ(b.k->ImageExterieur(), 9);
  EXPECT_EQ(b.k->ImageInterieur(), 8);
  EXPECT_EQ(b.rendu(105, 105), CouleurImage(9));  // ring
  EXPECT_EQ(b.rendu(150, 150), CouleurImage(8));  // disc over it
  b.k->MiseAJourComposant(99, 0.25f);             // any other tag: the ring
  EXPECT_FLOAT_EQ(b.k->getValeurExterieur(), 0.25f);
  EXPECT_EQ(b.fabrique->GetIndexVST(150, 150), 61);
  EXPECT_EQ(b.fabrique->GetIndexVST(105, 105), 60);
  EXPECT_EQ(b.fabrique->GetIndexVST(99, 150), -1);
}

}  // namespace
}  // namespace tolv
