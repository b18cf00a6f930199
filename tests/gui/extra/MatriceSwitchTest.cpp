// The pin matrix: the click cycle, double clicks, drags from the press value,
// disabled rows and columns, the highlight and reconfiguration.

#include <gtest/gtest.h>

#include "gui/extra/MatriceSwitch.h"
#include "tests/gui/extra/BancExtra.h"

namespace tolv {
namespace {

using namespace ui;

// 3 rows x 4 columns at (0, 0): pin (i, j) is hit around (20 + 30 j, 20 + 30 i) in
// the widget's local coordinates, which the frame point (22 + 30 j, 24 + 30 i) gives.
struct BancMatrice : BancExtra {
  CMatriceSwitch* m;
  explicit BancMatrice(int lignes = 3, int colonnes = 4) {
    CBitmap* b[12];
    b[0] = garde(Uni(200, 200, CColor{0, 0, 0, 255}));
    for (int k = 1; k <= 8; ++k) b[k] = garde(Uni(10, 10, CColor{static_cast<uint8_t>(20 * k), 0, 0, 255}));
    b[9] = nullptr;
    b[10] = garde(Uni(100, 6, CColor{0, 0, 90, 255}));
    b[11] = garde(Uni(6, 100, CColor{0, 90, 0, 255}));
    fx->matrices.push_back(
        CTypeMatriceSwitch(b, {lignes, colonnes, 20, 20, 20, 20, 20, 20, 20, 20, 30, 30, 20, 20}, false));
    m = fabrique->InitMatriceSwitch(0, 0, 80, 0, &ecouteur, nullptr);
  }
  static CPoint pin(int i, int j) { return CPoint(22 + 30 * j, 24 + 30 * i); }
  void clic(int i, int j, int boutons = kLButton) {
    presse(pin(i, j).x, pin(i, j).y, boutons);
    relache(pin(i, j).x, pin(i, j).y, boutons);
  }
};

TEST(MatriceSwitch, RepeatedClicksCycleTheAmount) {
  BancMatrice b;
  std::vector<float> vus;
  for (int k = 0; k < 6; ++k) {
    b.clic(1, 2);
    vus.push_back(b.m->getValeur(1, 2));
  }
  EXPECT_EQ(vus, (std::vector<float>{1.f, 0.75f, 0.5f, 0.25f, 0.f, 1.f}));
  EXPECT_EQ(b.fonctions.appels("SetMatriceFloat").size(), 6u);
  EXPECT_EQ(b.matrice.matrices[80][1 * 4 + 2], 1.f);
  EXPECT_EQ(b.rendu(80, 50), (CColor{20, 0, 0, 255}));  // the strongest positive image
}

TEST(MatriceSwitch, TheClickAmountIsSharedByAllPins) {
  BancMatrice b;
  b.clic(0, 0);  // 1
  b.clic(0, 0);  // 0.75 (control value 0.875)
  b.matrice.matrices[80] = std::vector<float>(12, 0.f);
  b.matrice.matrices[80][5] = -1.f;
  b.m->MiseAJourComposant(80, 0.f);  // pin (1, 1) set by the plug-in
  b.clic(1, 1);                      // steps down from the shared 0.875
  EXPECT_FLOAT_EQ(b.m->getValeur(1, 1), 0.5f);
}

TEST(MatriceSwitch, ADoubleClickClears) {
  BancMatrice b;
  b.clic(0, 1, kLButton | kDoubleClick);  // even an empty pin
  EXPECT_EQ(b.m->getValeur(0, 1), 0.f);
  EXPECT_EQ(b.m->getValue(), 0.f);
  b.clic(0, 1);
  b.clic(0, 1, kLButton | kDoubleClick);
  EXPECT_EQ(b.m->getValeur(0, 1), 0.f);
}

TEST(MatriceSwitch, DragsStartFromTheValueAtThePress) {
  BancMatrice b;
  b.presse(52, 54);  // pin (1, 1): the click sets 1, the anchor stays the press value 0
  EXPECT_EQ(b.m->getValeur(1, 1), 1.f);
  b.bouge(72, 54);  // a move acts on the position of the event before: the press, nothing new
  EXPECT_EQ(b.m->getValeur(1, 1), 1.f);
  b.bouge(72, 54);  // (70, 50) lies on pin (1, 2): a drag step of 20 pixels for the edited pin
  EXPECT_FLOAT_EQ(b.m->getValeur(1, 1), 2 * (20.f / 80) - 1);
  EXPECT_EQ(b.m->getValeur(1, 2), 0.f);
  b.bouge(72, 4);  // off every pin: the next step changes nothing
  b.bouge(72, 3);
  EXPECT_FLOAT_EQ(b.m->getValeur(1, 1), -0.5f);
  b.relache(72, 3);
  EXPECT_EQ(b.fonctions.journal.back(), "IndiqueBoutons(0,80)");
  EXPECT_EQ(b.ecouteur.journal, (std::vector<std::string>{"begin(80)", "end(80)"}));
}

TEST(MatriceSwitch, PressesOffThePinsAndTheRightButtonEditNothing) {
  BancMatrice b;
  b.presse(5, 5);
  b.bouge(22, 24);
  EXPECT_TRUE(b.fonctions.appels("SetMatriceFloat").empty());
  b.bouge(23, 24);  // the pin reached during the drag: its first hit is a click
  EXPECT_EQ(b.m->getValeur(0, 0), 1.f);
  b.relache(23, 24);
  b.fonctions.journal.clear();
  b.clic(2, 3, kRButton);
  EXPECT_TRUE(b.fonctions.appels("SetMatriceFloat").empty());
  EXPECT_EQ(b.fonctions.journal.front(), "IndiqueBoutons(8,80)");
}

TEST(MatriceSwitch, DisabledRowsAndColumns) {
  BancMatrice b;
  b.m->DisableLigne(1, 1);
  b.m->DisableColonne(3, 1);
  b.m->DisableLigne(7, 1);  // outside: ignored
  b.m->DisableColonne(-1, 1);
  b.clic(1, 0);
  b.clic(0, 3);
  EXPECT_TRUE(b.fonctions.appels("SetMatriceFloat").empty());
  b.clic(2, 2);
  EXPECT_EQ(b.m->getValeur(2, 2), 1.f);
  b.m->EclaireLigneColonne(0, 0, b.pin(1, 0));  // disabled: no pin found, nothing changes
  EXPECT_EQ(b.m->GetLigneEclairee(), -1);
}

TEST(MatriceSwitch, Highlight) {
  BancMatrice b;
  EXPECT_EQ(b.m->EclaireLigneColonne(0, 0, b.pin(2, 1)), 1);
  EXPECT_EQ(b.m->GetLigneEclairee(), 2);
  EXPECT_EQ(b.m->GetColonneEclairee(), 1);
  EXPECT_EQ(b.rendu(20, 80), (CColor{0, 0, 90, 255}));  // the row band
  EXPECT_EQ(b.rendu(50, 190), (CColor{0, 0, 0, 255}));  // column 1's band ends above
  EXPECT_EQ(b.rendu(50, 40), (CColor{0, 90, 0, 255}));
  EXPECT_EQ(b.m->EclaireLigneColonne(1, 0, b.pin(0, 0)), 1);
  EXPECT_EQ(b.m->GetLigneEclairee(), -1);
  EXPECT_EQ(b.m->GetColonneEclairee(), 0);
  EXPECT_EQ(b.m->EclaireLigneColonne(0, 0, CPoint(300, 300)), -1);  // outside: off, row and column kept
  EXPECT_EQ(b.m->GetColonneEclairee(), 0);
  BancMatrice une(1, 4);
  une.m->EclaireLigneColonne(0, 0, une.pin(0, 2));
  EXPECT_EQ(une.m->GetLigneEclairee(), -1);
  EXPECT_EQ(une.m->GetColonneEclairee(), 2);
  une.m->SetLigneColonneEclairee(5, 9, 1);  // outside: none
  EXPECT_EQ(une.m->GetLigneEclairee(), -1);
  EXPECT_EQ(une.m->GetColonneEclairee(), -1);
}

TEST(MatriceSwitch, ImagesByAmount) {
  struct {
    float v;
    int image;
  } cas[] = {{1.f, 0},   {0.76f, 0}, {0.75f, 1},  {0.5f, 2},  {0.3f, 2},   {0.25f, 3},
             {0.01f, 3}, {0.f, -1},  {-0.01f, 7}, {-0.5f, 6}, {-0.75f, 5}, {-1.f, 4}};
  for (auto& c : cas) EXPECT_EQ(CMatriceSwitch::ImagePourValeur(c.v), c.image) << c.v;
}

TEST(MatriceSwitch, ReconfiguringReallocatesAndReadsTheMatrixAgain) {
  BancMatrice b;
  b.clic(0, 0);
  b.m->DisableLigne(0, 1);
  b.matrice.matrices[80] = {0.f, 0.f, 0.f, 0.f, 0.f, -0.6f};
  int lectures = b.matrice.lectures;
  CBitmap* images[12] = {};
  images[9] = b.m->getBackground();
  b.m->ModifMatriceSwitch(0, 0, {2, 3, 20, 20, 20, 20, 20, 20, 20, 20, 30, 30, 20, 20}, images);
  EXPECT_EQ(b.matrice.lectures, lectures + 1);
  EXPECT_EQ(b.m->getNbPins(), 6);
  EXPECT_FLOAT_EQ(b.m->getValeur(1, 2), -0.6f);
  b.clic(0, 0);  // the disabled flags were cleared
  EXPECT_EQ(b.m->getValeur(0, 0), 1.f);
}

}  // namespace
}  // namespace tolv
