// The two switches: toggles, held frames, click and step modes, direct drags,
// the default recall and the frames drawn.

#include <gtest/gtest.h>

#include "gui/Switch.h"
#include "tests/gui/Banc.h"

namespace tolv {
namespace {

using namespace ui;

struct BancSwitch : Banc {
  CBitmap* image1 = nullptr;
  CSwitch* cree(int frames, float valeur) {
    fonctions.valeurs[6] = valeur;
    image1 = garde(Bande(30, 20, frames));
    fabrique->tableSwitch_.push_back(
        CTypeSwitch(garde(Bande(30, 20, frames)), image1, frames, 0, 0, nullptr, nullptr, nullptr));
    return fabrique->InitSwitch(50, 50, 6, static_cast<long>(fabrique->tableSwitch_.size() - 1), 0, 0,
                                &ecouteur, nullptr);
  }
  CSwitchXPos* creeXPos(int l, int h, int frames, int direct, int horizontal, int toujours, float valeur) {
    fonctions.valeurs[7] = valeur;
    fabrique->tableSwitchXPos_.push_back(CTypeSwitchXPos(garde(Bande(l, h, frames)), nullptr, frames, 0, 0,
                                                         -1, -1, direct, horizontal, toujours));
    return fabrique->InitSwitchXPos(100, 100, 7, static_cast<long>(fabrique->tableSwitchXPos_.size() - 1), 0,
                                    0, &ecouteur, nullptr);
  }
  void clic(double x, double y, int boutons = kLButton) {
    presse(x, y, boutons);
    relache(x, y, boutons);
  }
};

TEST(Switch, TwoFramesToggleAtThePressAndShowPluginValuesInsideTheirRange) {
  BancSwitch b;
  CSwitch* s = b.cree(2, 0.25f);
  b.clic(60, 60);
  b.clic(60, 60);
  EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{0.75f, 0.25f}));
  s->MiseAJourComposant(6, 0.f);
  EXPECT_EQ(s->getValue(), 0.25f);
  EXPECT_EQ(b.rendu(55, 55).red, 0);  // frame 0
}

TEST(Switch, FourFramesShowTheHeldFrameAndEndOppositeToTheStart) {
  BancSwitch b;
  CSwitch* s = b.cree(4, 0.125f);
  b.presse(60, 60);
  EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{0.375f}));
  b.relache(60, 60);
  EXPECT_EQ(b.ecouteur.valeurs.back(), 0.875f);
  EXPECT_EQ(s->getBackground(), b.image1);
  b.clic(60, 60);
  EXPECT_EQ(b.ecouteur.valeurs.back(), 0.125f);
  EXPECT_NE(s->getBackground(), b.image1);
  EXPECT_EQ(b.fonctions.appels("IndiqueBoutons").front(), "IndiqueBoutons(2,6)");
}

TEST(Switch, ACommandClickRecallsTheBaseDefaultWithoutARelease) {
  BancSwitch quatre;
  quatre.cree(4, 0.125f);
  EXPECT_EQ(quatre.presse(60, 60, kLButton | kControl), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
  EXPECT_EQ(quatre.ecouteur.valeurs, (std::vector<float>{0.5f}));
  BancSwitch deux;
  deux.cree(2, 0.25f);
  deux.presse(60, 60, kLButton | kControl);
  EXPECT_EQ(deux.ecouteur.valeurs, (std::vector<float>{0.75f, 0.5f}));
}

TEST(SwitchXPos, ClickModeSelectsTheCellOrStepsFromTheCurrentOne) {
  struct Cas {
    float depart;
    double x;
    int toujours;
    float attendu;
  } cas[] = {
      {0.375f, 125, 0, 0.625f},  // the current cell: next position
      {0.375f, 165, 0, 0.875f},  // another cell: that position
      {0.875f, 165, 0, 0.125f},  // the last position wraps
      {0.125f, 165, 1, 0.375f},  // always-step: one position whatever the cell
      {0.875f, 105, 1, 0.125f},
  };
  for (const Cas& c : cas) {
    BancSwitch b;
    b.creeXPos(80, 20, 4, 0, 1, c.toujours, c.depart);
    b.clic(c.x, 110);
    ASSERT_EQ(b.ecouteur.valeurs.size(), 1u);
    EXPECT_EQ(b.ecouteur.valeurs[0], c.attendu) << c.depart << " " << c.x;
  }
}

TEST(SwitchXPos, DirectModeFollowsThePointerWithoutStepping) {
  BancSwitch b;
  b.creeXPos(20, 90, 3, 1, 0, 0, 0.5f);
  b.clic(110, 110);
  b.clic(110, 140);
  b.clic(110, 170);
  ASSERT_EQ(b.ecouteur.valeurs.size(), 3u);
  EXPECT_FLOAT_EQ(b.ecouteur.valeurs[0], 5.f / 6);
  EXPECT_FLOAT_EQ(b.ecouteur.valeurs[1], 0.5f);
  EXPECT_FLOAT_EQ(b.ecouteur.valeurs[2], 1.f / 6);
  b.presse(110, 110);
  b.bouge(110, 111);  // same cell: the same value again, no step
  b.bouge(110, 150);
  b.relache(110, 150);
  EXPECT_FLOAT_EQ(b.ecouteur.valeurs[3], 5.f / 6);
  EXPECT_FLOAT_EQ(b.ecouteur.valeurs[4], 5.f / 6);
  EXPECT_FLOAT_EQ(b.ecouteur.valeurs[5], 0.5f);
}

TEST(SwitchXPos, InverseFramesHiddenHitTestAndANarrowBox) {
  BancSwitch b;
  b.fabrique->tableSwitchXPos_.push_back(
      CTypeSwitchXPos(b.garde(Bande(80, 20, 4)), nullptr, 4, 1, 0, -1, -1, 0, 1, 0));
  b.fonctions.valeurs[7] = 0.875f;
  CSwitchXPos* s = b.fabrique->InitSwitchXPos(100, 100, 7, 0, 0, 0, &b.ecouteur, nullptr);
  EXPECT_EQ(b.rendu(105, 105).red, 0);  // the last position shows the first frame
  s->AddRemoveComposant(7, 0);
  EXPECT_EQ(s->GetIndexVST(105, 105), 7);
  s->AddRemoveComposant(7, 1);  // back into the frame, which releases it
  // Three pixels for four positions: no cells, the press is ignored.
  BancSwitch etroit;
  etroit.creeXPos(3, 20, 4, 0, 1, 0, 0.125f);
  etroit.clic(101, 110);
  EXPECT_TRUE(etroit.ecouteur.valeurs.empty());
}

TEST(SwitchXPos, SchemeZeroControlClickRecallsTheDefaultThenThePositionDecides) {
  BancSwitch b;
  b.fonctions.defauts[7] = 0.625f;
  b.creeXPos(80, 20, 4, 0, 1, 0, 0.125f);
  b.clic(145, 110, kLButton | kControl);  // cell 2 = the default's position: it steps on
  EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{0.625f, 0.875f}));
}

TEST(SwitchXPos, TheDormantLineAndThumbWheelStyles) {
  // Eight positions on two lines of a 80 x 40 box: four 20-pixel cells per line.
  BancSwitch lignes;
  CSwitchXPos* s = lignes.creeXPos(80, 40, 8, 0, 1, 0, 1.f / 16);
  s->SetLineNumber(2);
  lignes.clic(145, 130);  // cell 2 of the second line: position 2 + 0.5
  EXPECT_FLOAT_EQ(lignes.ecouteur.valeurs.back(), 5.f / 16 + 0.5f);
  // Thumb-wheel of a direct horizontal switch: margins of 5 pixels.
  BancSwitch molette;
  CSwitchXPos* m = molette.creeXPos(80, 20, 4, 1, 1, 0, 0.375f);
  m->SetThumbWheel(1, 5);
  molette.clic(150, 102);  // above: one step down
  molette.clic(150, 118);  // below: one step up
  molette.clic(150, 118);
  molette.clic(150, 110);  // between: unchanged
  EXPECT_EQ(molette.ecouteur.valeurs, (std::vector<float>{0.125f, 0.375f, 0.625f, 0.625f}));
}

}  // namespace
}  // namespace tolv
