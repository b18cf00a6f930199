// The newer pin matrix: single-image toggles, filmstrip drags sent pin by pin,
// the snap to full, frames by amount, line fills in each direction, wheel and
// keys, and the highlight during a drag.

#include <gtest/gtest.h>

#include "gui/extra/MatriceSwitchNouvelle.h"
#include "tests/gui/extra/BancExtra.h"

namespace tolv {
namespace {

using namespace ui;

// 4 rows x 6 columns of 20 x 20 cells from (10, 10) at (0, 0); pin (i, j)'s centre
// is the frame point (22 + 20 j, 24 + 20 i). Filmstrip of 5 frames (frame k red 10 k).
struct BancNouvelle : BancExtra {
  CMatriceSwitchNouvelle* m;
  explicit BancNouvelle(bool film = true, std::vector<float> depart = {}) {
    if (!depart.empty()) matrice.matrices[81] = depart;
    CBitmap* b[3] = {garde(Uni(200, 200, CColor{0, 0, 0, 255})), garde(Uni(10, 10, CColor{0, 0, 250, 255})),
                     film ? garde(Bande(10, 10, 5)) : nullptr};
    fx->matricesNouvelles.push_back(
        CTypeMatriceSwitchNouvelle(b, {5, 4, 6, 10, 10, 5, 5, 20, 20, 0, 0}, false));
    m = fabrique->InitMatriceSwitchNouvelle(0, 0, 81, 0, &ecouteur, nullptr);
  }
  static CPoint pin(int i, int j) { return CPoint(22 + 20 * j, 24 + 20 * i); }
  void clic(int i, int j, int boutons = kLButton) {
    presse(pin(i, j).x, pin(i, j).y, boutons);
    relache(pin(i, j).x, pin(i, j).y, boutons);
  }
  void trace(int i0, int j0, int i1, int j1, int boutons = kLButton) {
    presse(pin(i0, j0).x, pin(i0, j0).y, boutons);
    bouge(pin(i1, j1).x, pin(i1, j1).y, boutons);
    relache(pin(i1, j1).x, pin(i1, j1).y, boutons);
  }
  std::vector<std::pair<int, int>> allumes() const {
    std::vector<std::pair<int, int>> r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 6; ++j)
        if (m->getValeur(i, j) != 0.f) r.push_back({i, j});
    return r;
  }
};

using Pins = std::vector<std::pair<int, int>>;

TEST(MatriceSwitchNouvelle, SingleImageModeTogglesAndIgnoresMoves) {
  BancNouvelle b(false);
  b.clic(1, 1);
  EXPECT_EQ(b.m->getValeur(1, 1), 1.f);
  EXPECT_EQ(b.rendu(42, 44), (CColor{0, 0, 250, 255}));
  b.clic(1, 1);
  EXPECT_EQ(b.m->getValeur(1, 1), 0.f);
  b.clic(1, 1);
  b.clic(1, 1, kRButton);
  EXPECT_EQ(b.m->getValeur(1, 1), 0.f);
  b.m->ModeSouris(1);
  b.trace(2, 0, 2, 5);  // moves do nothing: no line
  EXPECT_EQ(b.allumes(), (Pins{{2, 0}}));
}

TEST(MatriceSwitchNouvelle, FilmstripDragsSendEachStepForOnePin) {
  std::vector<float> depart(24, 0.f);
  depart[1 * 6 + 2] = 0.5f;
  BancNouvelle b(true, depart);
  b.presse(b.pin(1, 2).x, b.pin(1, 2).y);  // a set pin: a drag from its own amount (value 0.75)
  EXPECT_FLOAT_EQ(b.m->getValeur(1, 2), 0.5f);
  b.bouge(b.pin(1, 2).x + 10, b.pin(1, 2).y);
  b.bouge(b.pin(1, 2).x + 10, b.pin(1, 2).y - 20);
  b.relache(b.pin(1, 2).x + 10, b.pin(1, 2).y - 20);
  EXPECT_EQ(
      b.fonctions.appels("SetMatriceElement"),
      (std::vector<std::string>{"SetMatriceElement(81,0.750,8,1,2)", "SetMatriceElement(81,1.000,8,1,2)"}));
  EXPECT_FLOAT_EQ(b.m->getValeur(1, 2), 1.f);
  b.clic(0, 0);  // an empty pin: full at the press
  EXPECT_EQ(b.m->getValeur(0, 0), 1.f);
  EXPECT_EQ(b.fonctions.appels("SetMatriceFloat").size(), 2u);
  b.fonctions.journal.clear();
  b.presse(b.pin(0, 0).x, b.pin(0, 0).y, kRButton);  // clears, and does not drag
  b.bouge(b.pin(0, 0).x + 30, b.pin(0, 0).y, kRButton);
  b.relache(b.pin(0, 0).x + 30, b.pin(0, 0).y, kRButton);
  EXPECT_EQ(b.m->getValeur(0, 0), 0.f);
  EXPECT_TRUE(b.fonctions.appels("SetMatriceElement").empty());
}

TEST(MatriceSwitchNouvelle, ADragNearTheTopSnapsToFull) {
  std::vector<float> depart(24, 0.f);
  depart[0] = -0.976f;  // value 0.012: 79 pixels take it to 0.9995
  BancNouvelle b(true, depart);
  b.presse(b.pin(0, 0).x, b.pin(0, 0).y);
  b.bouge(b.pin(0, 0).x + 79, b.pin(0, 0).y);
  EXPECT_EQ(b.m->getValeur(0, 0), 1.f);
  EXPECT_EQ(b.m->ImagePourValeur(b.m->getValeur(0, 0)), 4);
}

TEST(MatriceSwitchNouvelle, FramesByAmount) {
  BancNouvelle b;
  struct {
    float v;
    int image;
  } cas[] = {{-1.f, 0}, {-0.6f, 0}, {-0.5f, 1}, {0.f, 2}, {0.99f, 3}, {1.f, 4}, {3.f, 4}, {-5.f, 0}};
  for (auto& c : cas) EXPECT_EQ(b.m->ImagePourValeur(c.v), c.image) << c.v;
  std::vector<float> m(24, 0.f);
  m[0] = 0.99f;
  b.matrice.matrices[81] = m;
  b.m->MiseAJourComposant(81, 0.f);
  EXPECT_EQ(b.rendu(20, 20), CouleurImage(3));
}

TEST(MatriceSwitchNouvelle, LineFills) {
  struct {
    int i0, j0, i1, j1, boutons;
    Pins allumes;
  } cas[] = {
      {2, 1, 2, 5, kLButton, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
      {2, 5, 2, 1, kLButton, {{2, 5}}},  // leftwards: only the pin pressed
      {0, 1, 3, 1, kLButton, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {0, 0, 3, 5, kLButton, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}}},  // nearest row per column
      {3, 0, 0, 3, kLButton, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      {2, 2, 2, 2, kLButton, {{2, 2}}},
  };
  for (auto& c : cas) {
    BancNouvelle b;
    b.m->ModeSouris(1);
    b.trace(c.i0, c.j0, c.i1, c.j1, c.boutons);
    EXPECT_EQ(b.allumes(), c.allumes) << c.i0 << "," << c.j0 << " to " << c.i1 << "," << c.j1;
  }
  BancNouvelle b(true, std::vector<float>(24, 1.f));
  b.m->ModeSouris(1);
  b.trace(1, 0, 1, 5, kRButton);  // the right button clears along the line
  for (int j = 0; j < 6; ++j) EXPECT_EQ(b.m->getValeur(1, j), 0.f);
  EXPECT_EQ(b.m->getValeur(0, 0), 1.f);
  BancNouvelle c;
  c.m->ModeSouris(1);
  c.trace(-1, -1, 2, 5);  // pressed off the pins: no fill
  EXPECT_TRUE(c.allumes().empty());
}

TEST(MatriceSwitchNouvelle, TheWheelAndShiftKeysOnlyReportTheDoubleClickFlag) {
  BancNouvelle b(true, std::vector<float>(24, 0.5f));
  EXPECT_TRUE(b.m->onWheel(b.pin(0, 0), kMouseWheelAxisY, 3.f, 0));
  VstKeyCode shift{0, 0, MODIFIER_SHIFT}, autre{'a', 0, 0};
  EXPECT_EQ(b.m->onKeyDown(shift), 1);
  EXPECT_EQ(b.m->onKeyDown(autre), 1);
  EXPECT_EQ(b.fonctions.journal,
            (std::vector<std::string>{"IndiqueBoutons(1024,81)", "IndiqueBoutons(1024,81)"}));
  EXPECT_EQ(b.m->getValeur(0, 0), 0.5f);
}

TEST(MatriceSwitchNouvelle, TheHighlightFollowsTheEditedPinDuringADrag) {
  std::vector<float> depart(24, 0.f);
  depart[2 * 6 + 3] = -0.5f;
  BancNouvelle b(true, depart);
  int ligne = -9, colonne = -9;
  float valeur = 9;
  EXPECT_EQ(b.m->EclaireLigneColonne(0, 0, b.pin(2, 3), &ligne, &colonne, &valeur), 1);
  EXPECT_EQ(ligne, 2);
  EXPECT_EQ(colonne, 3);
  EXPECT_FLOAT_EQ(valeur, -0.5f);
  b.presse(b.pin(1, 1).x, b.pin(1, 1).y);
  b.m->EclaireLigneColonne(0, 0, b.pin(3, 5), &ligne, &colonne, &valeur);
  EXPECT_EQ(ligne, 2);  // kept on the edited pin
  EXPECT_FLOAT_EQ(valeur, 1.f);
  b.relache(b.pin(1, 1).x, b.pin(1, 1).y);
  b.m->StopEclairage();
  EXPECT_EQ(b.m->GetLigneEclairee(), -1);
  b.m->SetLigneColonneEclairee(1, 40, 1);
  EXPECT_EQ(b.m->GetColonneEclairee(), -1);
}

}  // namespace
}  // namespace tolv
