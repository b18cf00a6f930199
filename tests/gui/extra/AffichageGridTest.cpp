// The timeline: refresh from the plug-in, grid lines, palette, zoom, the
// playback cursor and scope history, and scripted mouse sequences (create,
// drag with and without snap, delete, select, move, level with step number).

#include <gtest/gtest.h>

#include <cmath>

#include "gui/Palette.h"
#include "gui/extra/AffichageGrid.h"
#include "tests/gui/extra/BancExtra.h"

namespace tolv {
namespace {

using namespace ui;

// A 640 x 104 timeline at (0, 0) (levels over 100 pixels) with three elements;
// element i has tags IN 200 + 10 i, OUT +1, active +2, selection +3, level +4 (and second level +5).
struct BancGrille : BancExtra {
  CAffichageGrid* g;
  explicit BancGrille(bool deuxNiveaux = false, int largeur = 640, int capacite = 3) : BancExtra(800, 200) {
    fx->grilles.push_back(CTypeAffichageGrid(garde(Uni(largeur, 104, CColor{0, 0, 0, 255})), capacite, 0));
    g = fabrique->InitAffichageGrid(0, 0, 90, 0, &ecouteur, nullptr);
    for (int i = 0; i < capacite; ++i)
      g->AddElement(200 + 10 * i, 201 + 10 * i, 202 + 10 * i, 203 + 10 * i, 204 + 10 * i,
                    deuxNiveaux ? 205 + 10 * i : -1);
  }
  // An element as the plug-in holds it, then the plug-in's report.
  void element(int i, float in, float out, float niveau = 0.5f, float niveau2 = 0.5f) {
    float* v = fonctions.valeurs;
    v[200 + 10 * i] = in;
    v[201 + 10 * i] = out;
    v[202 + 10 * i] = 1.f;
    v[204 + 10 * i] = niveau;
    v[205 + 10 * i] = niveau2;
    retour();
  }
  void retour() { fabrique->MiseAjourComposantGraphique(90, 0.f); }
  std::vector<std::string> envois() const {
    std::vector<std::string> r;
    for (auto& e : fonctions.journal)
      if (e.compare(0, 12, "setParameter") == 0) r.push_back(e);
    return r;
  }
};

using Envois = std::vector<std::string>;

TEST(AffichageGrid, ARefreshPlacesLocatorsAndLevelBars) {
  BancGrille b;
  b.element(0, 0.25f, 0.5f, 0.75f);
  EXPECT_EQ(b.g->getRectIn(0), CRect(160, 0, 164, 104));
  EXPECT_EQ(b.g->getRectOut(0), CRect(316, 0, 320, 104));
  EXPECT_EQ(b.g->getRectNiveau(0), CRect(164, 25, 316, 29));  // 100 x 0.25 + 2, +-2
  b.fonctions.valeurs[202] = 0.5f;                            // 0.5 is inactive
  b.retour();
  EXPECT_FALSE(b.g->getActif(0));
  EXPECT_FALSE(b.g->AddElement(1, 2, 3, 4, 5, -1));  // the table is full
  EXPECT_EQ(b.g->getNbElements(), 3);
}

TEST(AffichageGrid, ValuesFromThePlugInAreCheckedAtTheDoor) {
  BancGrille b;
  b.element(0, NAN, 5.f, -3.f);
  EXPECT_EQ(b.g->getRectIn(0).left, 0);
  EXPECT_EQ(b.g->getRectOut(0).right, 640);
  EXPECT_EQ(b.g->getRectNiveau(0).top, 100);  // level 0: the bottom
  EXPECT_NO_FATAL_FAILURE(b.rendu(0, 0));
}

TEST(AffichageGrid, CloseLevelBarsShareTheSpan) {
  BancGrille b(true);
  b.element(0, 0.25f, 0.5f, 0.5f, 0.51f);  // one pixel apart
  EXPECT_EQ(b.g->getRectNiveau(0), CRect(164, 50, 240, 54));
  EXPECT_EQ(b.g->getRectNiveau2(0), CRect(240, 49, 316, 53));
  b.element(0, 0.25f, 0.5f, 0.5f, 0.2f);
  EXPECT_EQ(b.g->getRectNiveau(0).right, 316);
  EXPECT_EQ(b.g->getRectNiveau2(0).left, 164);
}

TEST(AffichageGrid, GridLinesWithTheDefaultMeasures) {
  BancGrille b;
  EXPECT_FALSE(b.g->getSnap());
  EXPECT_FLOAT_EQ(b.g->getPasSnap(), 20.f);
  // Bars every 160 pixels (five wide), beats every 40, subdivisions every 20; row 6 has no level line.
  for (int x : {158, 160, 162, 320, 480}) EXPECT_EQ(b.rendu(x, 6), (CColor{215, 39, 67, 255})) << x;
  EXPECT_EQ(b.rendu(40, 6), (CColor{125, 125, 125, 255}));
  EXPECT_EQ(b.rendu(20, 6), (CColor{0, 132, 52, 255}));
  EXPECT_EQ(b.rendu(30, 6), (CColor{0, 0, 0, 255}));
  EXPECT_EQ(b.rendu(30, 53), (CColor{255, 255, 255, 255}));  // the centre line
}

TEST(AffichageGrid, PaletteSwitchAndMasks) {
  BancGrille b;
  EXPECT_EQ(b.g->getCouleur(CAffichageGrid::kIn), (CColor{255, 255, 255, 255}));
  b.g->setColorMasque(2);
  EXPECT_EQ(b.g->getCouleur(CAffichageGrid::kIn), (CColor{255, 0, 0, 255}));
  EXPECT_EQ(b.g->getCouleur(CAffichageGrid::kLignesNiveau), (CColor{255, 255, 255, 125}));  // kept
  EXPECT_EQ(b.g->getLignesNiveau(), 12);
  b.g->setColorMasque(3);
  EXPECT_EQ(b.g->getCouleur(CAffichageGrid::kLignesNiveau), (CColor{0, 0, 0, 255}));
  EXPECT_EQ(b.g->getLignesNiveau(), 8);
  b.g->setColorMasque(7);
  EXPECT_EQ(b.g->getCouleur(CAffichageGrid::kSpan), (CColor{141, 175, 194, 255}));
  BancExtra autre;
  autre.fx->grilles.push_back(CTypeAffichageGrid(autre.garde(Uni(640, 104, CColor{0, 0, 0, 255})), 1, 1));
  CAffichageGrid* g2 = autre.fabrique->InitAffichageGrid(0, 0, 91, 0, &autre.ecouteur, nullptr);
  EXPECT_EQ(g2->getCouleur(CAffichageGrid::kIn), (CColor{139, 0, 0, 255}));
}

TEST(AffichageGrid, ZoomTwoAtTheEndShowsTheRightHalfWithWideLocators) {
  BancGrille b;
  b.element(0, 0.75f, 0.9f);
  b.g->setZoom(2.f, 1.f);
  EXPECT_FLOAT_EQ(b.g->getDecalage(), -640.f);
  EXPECT_EQ(b.g->TraiteZoomInH(484), 328);  // IN right edge
  EXPECT_EQ(b.g->TraiteZoomOutH(328), 484);
  // The IN band runs 8 pixels left from 328, the OUT band 8 right from screen(572) = 504.
  EXPECT_EQ(b.rendu(321, 30), (CColor{255, 255, 255, 255}));
  EXPECT_EQ(b.rendu(511, 30), (CColor{255, 255, 255, 255}));
}

TEST(AffichageGrid, PlaybackMarksTheCurrentElementAndClearsOnce) {
  BancGrille b(false, 600);
  b.element(0, 0.4f, 0.6f);  // 240..360
  b.g->MajPositionCourante(0.5f, 0.3f);
  EXPECT_EQ(b.g->getCurseurScope(), 300);
  EXPECT_EQ(b.g->getElementCourant(), 0);
  EXPECT_EQ(b.rendu(310, 30), palette::Compose(CColor{167, 241, 255, 200}, CColor{0, 0, 0, 255}));
  b.g->MajPositionCourante(0.9f, 0.3f);
  EXPECT_EQ(b.g->getElementCourant(), -1);
  b.efface();
  b.g->MajPositionCourante(-1.f, 0.f);
  EXPECT_EQ(b.g->getCurseurScope(), 0);
  EXPECT_FALSE(b.rienAInvalider());
  b.efface();
  b.g->MajPositionCourante(-1.f, 0.f);  // already cleared
  EXPECT_TRUE(b.rienAInvalider());
}

TEST(AffichageGrid, ScopeHistory) {
  BancGrille b;
  EXPECT_NEAR(b.g->getFondu(1), 0.95f, 1e-6);  // the constructor's fade
  b.g->SetMesure(2, 2, 4, 0);
  EXPECT_NEAR(b.g->getFondu(10), std::pow(0.991f, 10), 1e-5);
  b.g->MajPositionCourante(0.1f, 0.5f);  // cursor 64: entries 0..64 take the value
  EXPECT_EQ(b.g->getHistorique(64), 0.5f);
  EXPECT_EQ(b.g->getHistorique(65), 0.f);
  float rampe[40];
  for (int k = 0; k < 40; ++k) rampe[k] = static_cast<float>(k);
  // 10 pixels on, 4 samples a pixel: the peaks, newest first.
  b.g->MajPositionCouranteWithPtr(74.f / 640, rampe, 40, 1.f / 640 / 4, 1.f);
  EXPECT_EQ(b.g->getCurseurScope(), 74);
  for (int j = 0; j < 10; ++j) EXPECT_EQ(b.g->getHistorique(j), 39.f - 4 * j) << j;
  EXPECT_EQ(b.g->getHistorique(10), 0.5f);  // the older entries moved on by 10
  b.g->MajPositionCouranteWithPtr(84.f / 640, rampe, 30, 1.f / 640 / 4, 1.f);  // 7.5 pixels of samples for 10
  EXPECT_EQ(b.g->getCurseurScope(), 74);
  CBitmap* point = b.garde(Uni(2, 2, CColor{255, 255, 255, 255}));
  b.g->setImagePoint(point, 0);
  b.g->setImagePoint(point, 8);  // no such slot
  b.g->setOnlyRefresh(0, 1);
  EXPECT_NO_FATAL_FAILURE(b.rendu(0, 0));
}

TEST(AffichageGrid, CreatingWithSnapThenDraggingItsEnd) {
  BancGrille b;
  b.g->SetMesure(4, 2, 4, 1);
  b.presse(47, 50);
  EXPECT_EQ(b.envois(),
            (Envois{"setParameterAutomated(200,0.062)", "setParameterAutomated(201,0.094)",
                    "setParameterAutomated(204,0.500)", "setParameter(202,1.000)", "setParameter(203,1.000)",
                    "setParameter(203,0.000)", "setParameterAutomated(201,0.094)"}));
  b.fonctions.journal.clear();
  b.bouge(107, 50);
  EXPECT_EQ(b.envois(), Envois{"setParameterAutomated(201,0.188)"});  // OUT on the grid at 120
  b.relache(107, 50);
  EXPECT_EQ(b.fonctions.journal.back(), "IndiqueBoutons(0,90)");
  EXPECT_EQ(b.ecouteur.journal, (std::vector<std::string>{"begin(90)", "end(90)"}));
}

TEST(AffichageGrid, DraggingAnInLocatorTowardsTheOut) {
  struct {
    int snap;
    const char* envoi;
  } cas[] = {
      {0, "setParameterAutomated(200,0.481)"},   // 308: two locator widths left of OUT's left edge (316)
      {1, "setParameterAutomated(200,0.469)"}};  // 300: one snap step before OUT (320)
  for (auto& c : cas) {
    BancGrille b;
    b.g->SetMesure(4, 2, 4, c.snap);
    b.element(0, 0.25f, 0.5f);
    b.presse(161, 50);
    b.fonctions.journal.clear();
    b.bouge(400, 50);
    EXPECT_EQ(b.envois(), Envois{c.envoi}) << "snap " << c.snap;
    b.relache(400, 50);
  }
}

TEST(AffichageGrid, TheRightButtonDeletesAndTheDragThenSendsNothing) {
  BancGrille b;
  b.element(0, 0.25f, 0.5f);
  b.presse(318, 50, kRButton);  // on the OUT locator
  b.bouge(400, 50, kRButton);
  b.relache(400, 50, kRButton);
  EXPECT_EQ(b.envois(), Envois{"setParameterAutomated(202,0.000)"});
  b.fonctions.journal.clear();
  b.element(0, 0.25f, 0.5f);
  b.presse(200, 60, kRButton);  // inside the span: deleted too
  EXPECT_EQ(b.envois(), Envois{"setParameterAutomated(202,0.000)"});
}

TEST(AffichageGrid, ControlSelectsAHoveredElementOrClearsAllSelections) {
  BancGrille b;
  b.element(0, 0.25f, 0.5f);
  b.element(1, 0.6f, 0.7f);
  b.bouge(240, 30, 0);  // hover inside the span
  EXPECT_EQ(b.g->getElementSurvole(), 0);
  EXPECT_EQ(b.g->GetIndiqueCurseur(), 9);
  b.presse(240, 30, kLButton | kControl);
  b.relache(240, 30, kLButton | kControl);
  EXPECT_EQ(b.fonctions.appels("setParameter("), Envois{"setParameter(203,1.000)"});
  b.fonctions.journal.clear();
  b.bouge(241, 30, 0);
  b.presse(241, 30, kLButton | kControl);
  EXPECT_EQ(b.fonctions.appels("setParameter("),
            (Envois{"setParameter(203,0.000)", "setParameter(213,0.000)", "setParameter(223,0.000)"}));
}

TEST(AffichageGrid, MovingAgainstTheEdgesKeepsTheLength) {
  BancGrille b;
  b.element(0, 0.75f, 0.9f);  // 480..576
  b.presse(500, 20);          // inside the span, over no locator or bar: a move, never a creation
  b.fonctions.journal.clear();
  b.bouge(700, 20);
  EXPECT_EQ(b.envois(), (Envois{"setParameterAutomated(200,0.850)", "setParameterAutomated(201,1.000)"}));
  b.fonctions.journal.clear();
  b.bouge(5, 20);
  EXPECT_EQ(b.envois(), (Envois{"setParameterAutomated(200,0.000)", "setParameterAutomated(201,0.150)"}));
}

TEST(AffichageGrid, DraggingALevelSendsTheStepNumberFirst) {
  BancGrille b;
  b.g->SetTagNumStep(250);
  b.element(2, 0.5f, 0.7f);  // level bar rows 50..54 from x 324
  b.presse(380, 52);
  b.fonctions.journal.clear();
  b.bouge(380, 27);
  EXPECT_EQ(b.envois(), (Envois{"setParameterAutomated(250,2.000)", "setParameterAutomated(224,0.750)"}));
  b.relache(380, 27);
  EXPECT_EQ(b.g->GetIndexVST(380, 51), 224);
  EXPECT_EQ(b.g->GetIndexVST(380, 80), -1);  // the span elsewhere
  EXPECT_EQ(b.g->GetIndexVST(380, 150), -1);
}

TEST(AffichageGrid, APressWithEveryElementActiveCreatesNothing) {
  BancGrille b;
  b.element(0, 0.f, 0.1f);
  b.element(1, 0.2f, 0.3f);
  b.element(2, 0.4f, 0.5f);
  b.presse(600, 50);
  b.bouge(620, 50);
  b.relache(620, 50);
  EXPECT_TRUE(b.envois().empty());
  EXPECT_EQ(b.g->getElementGlisse(), -1);
}

}  // namespace
}  // namespace tolv
