// The preset browser control over a library held in memory, on an offscreen
// frame: its layout at the five sizes, the thumb, the cut texts, what a render
// shows where, and the mouse, wheel, key, menu, confirmation and rename paths.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/ViewPreset.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/Frame.h"
#include "tests/editor/BibliothequeMemoire.h"

namespace tolv {
namespace {

using ui::CColor;
using ui::CRect;

constexpr int kProgrammes = 1;
constexpr int kTagNom = 567;
constexpr int kBanque = 0, kType = 1, kPreset = 6;

CColor Pixel(cairo_surface_t* image, int x, int y) {
  cairo_surface_flush(image);
  const uint8_t* d = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image) + x * 4;
  uint32_t p;
  std::memcpy(&p, d, 4);
  return CColor{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                static_cast<uint8_t>(p >> 24)};
}

// A strip of `frames` frames of w x h, frame k filled with (200, 10 + 40 k, 30).
ui::CBitmap* Bande(int w, int h, int frames, CColor fond = {200, 10, 30, 255}) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h * frames);
  cairo_t* cr = cairo_create(s);
  for (int k = 0; k < frames; ++k) {
    cairo_set_source_rgb(cr, fond.red / 255.0, (fond.green + 40 * k) / 255.0, fond.blue / 255.0);
    cairo_rectangle(cr, 0, k * h, w, h);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  ui::CBitmap* b = new ui::CBitmap(s, 1.0);
  cairo_surface_destroy(s);
  return b;
}

struct Rappel : CViewPresetCallback, ui::IControlListener {
  CViewPreset* vue = nullptr;
  int reponse = 1;
  std::string chemin = "/tmp/choix.ekvo";
  int dialogues = 0;
  int OpenDialogBox(char* c, bool, int, int) override {
    ++dialogues;
    std::snprintf(c, CViewPreset::kTailleChemin, "%s", chemin.c_str());
    return reponse;
  }
  void CheckNomFichier(char* c, char* nom) override {
    const char* b = std::strrchr(c, '/');
    std::snprintf(nom, 64, "%s", b != nullptr ? b + 1 : c);
  }
  void valueChanged(ui::CControl* c) override {
    if (c->getTag() == kTagNom && vue != nullptr) vue->SuiviValueChanged();
  }
};

// A browser at the 100 % size (factor 2) on a panel at (30, 20) of a frame.
struct BancVue {
  static constexpr int kX = 30, kY = 20;
  BibliothequeMemoire bib;
  CInterfaceEffetVst interface { &bib };
  Rappel rappel;
  ui::CFrame* frame;
  ui::CViewContainer* panneau;
  CViewPreset* vue;
  std::vector<ui::CBitmap*> images;

  explicit BancVue(double facteur = 2.0) {
    const int w = static_cast<int>(750 * facteur), h = static_cast<int>(380 * facteur);
    frame = new ui::CFrame(CRect(0, 0, w + 2 * kX, h + 2 * kY));
    panneau = new ui::CViewContainer(CRect(kX, kY, kX + w, kY + h));
    frame->addView(panneau);
    images.push_back(Bande(w, h, 1, {60, 60, 60, 255}));
    vue = new CViewPreset(&rappel, CRect(0, 0, w, h), &rappel, kTagNom, &interface, images[0], 4, facteur);
    rappel.vue = vue;
    panneau->addView(vue);
    // The editor's seven images: arrows 24 x 16, marks 20 x 20, the factory toggle 44 x 24.
    const struct {
      int index, frames, w, h;
    } poses[] = {{0, 2, 24, 16}, {1, 2, 24, 16}, {2, 1, 20, 20}, {4, 2, 20, 20},
                 {6, 2, 20, 20}, {7, 2, 20, 20}, {8, 2, 44, 24}};
    for (const auto& p : poses) {
      images.push_back(Bande(p.w, p.h, p.frames));
      vue->SetImage(p.index, p.frames, images.back());
    }
  }
  ~BancVue() {
    frame->forget();
    for (ui::CBitmap* b : images) b->forget();
  }
  // Factory presets 0..usine-1, then user presets from 1000; banks "Bank 00".., types by thirds.
  void Remplit(int usine, int utilisateur, int banques = 3) {
    for (int k = 0; k < usine + utilisateur; ++k) {
      const int numero = k < usine ? k : 1000 + k - usine;
      char banque[32];
      std::snprintf(banque, sizeof banque, "Bank %02d", k % banques);
      bib.Ajoute(numero, "Preset " + std::to_string(numero), banque, k % 3 == 0 ? "Bass" : "Pad");
    }
  }
  void Ouvre() { vue->InitTablePresetMajCurrent(kProgrammes); }
  // Mouse events at view coordinates.
  void Presse(double x, double y, int boutons = ui::kLButton) {
    ui::CPoint p(x + kX, y + kY);
    frame->onMouseDown(p, boutons);
  }
  void Relache(double x, double y, int boutons = ui::kLButton) {
    ui::CPoint p(x + kX, y + kY);
    frame->onMouseUp(p, boutons);
  }
  void Bouge(double x, double y, int boutons = ui::kLButton) {
    ui::CPoint p(x + kX, y + kY);
    frame->onMouseMoved(p, boutons);
  }
  void Clic(double x, double y, int boutons = ui::kLButton) {
    Presse(x, y, boutons);
    Relache(x, y, boutons & ~ui::kDoubleClick);
  }
  void Clic(const CRect& r, int boutons = ui::kLButton) { Clic(r.left + 3, r.top + 3, boutons); }
  // A click on the row of a column (view coordinates, inside the row).
  void ClicLigne(int colonne, int ligne, int boutons = ui::kLButton) {
    Clic(vue->RectLigne(colonne, ligne), boutons);
  }
  void Molette(int colonne, float distance) {
    const CRect r = vue->RectLigne(colonne, 0);
    frame->onWheel(ui::CPoint(r.left + 3 + kX, r.top + 3 + kY), ui::kMouseWheelAxisY, distance, 0);
  }
  int Touche(int virt) {
    ui::VstKeyCode k;
    k.virt = static_cast<uint8_t>(virt);
    return vue->onKeyDown(k);
  }
  std::vector<int> Selection(int colonne) const {
    std::vector<int> s;
    const CListesPreset& l = vue->Listes();
    const int n = colonne == kPreset ? l.NbrPreset() : l.NbrChamp(colonne);
    for (int i = 0; i < n; ++i)
      if ((colonne == kPreset ? l.Preset(i)->select : l.Champ(colonne, i)->select) != 0) s.push_back(i);
    return s;
  }
  std::vector<std::string> Journal(const std::string& prefixe) const { return bib.appels(prefixe); }
  // Pixel of a fresh render at view coordinates.
  CColor Rendu(int x, int y) {
    cairo_surface_t* s = frame->rendu();
    const CColor c = Pixel(s, x + kX, y + kY);
    cairo_surface_destroy(s);
    return c;
  }
};

// ---------------------------------------------------------------------------
// Layout

TEST(ViewPreset, GeometryFollowsTheLayoutFactorOfEverySize) {
  struct Cas {
    double f;
    CViewPreset::Geometrie g;
  } cas[] = {
      {2.0, {40, 240, 170, 266, 6, 26, 20}}, {1.667969, {33, 200, 141, 221, 5, 21, 16}},
      {1.5, {30, 180, 127, 199, 4, 19, 15}}, {1.335938, {26, 160, 113, 177, 4, 17, 13}},
      {1.0, {20, 120, 85, 133, 3, 13, 10}},
  };
  for (const Cas& c : cas) {
    const CViewPreset::Geometrie g = CViewPreset::CalculeGeometrie(c.f);
    EXPECT_EQ(g.margeGauche, c.g.margeGauche) << c.f;
    EXPECT_EQ(g.hautListe, c.g.hautListe) << c.f;
    EXPECT_EQ(g.largeurColonne, c.g.largeurColonne) << c.f;
    EXPECT_EQ(g.largeurPreset, c.g.largeurPreset) << c.f;
    EXPECT_EQ(g.ecartColonne, c.g.ecartColonne) << c.f;
    EXPECT_EQ(g.hauteurLigne, c.g.hauteurLigne) << c.f;
    EXPECT_EQ(g.largeurAscenseur, c.g.largeurAscenseur) << c.f;
  }
  BancVue b(2.0);
  EXPECT_EQ(b.vue->GaucheColonne(kPreset), 1096);
  EXPECT_EQ(b.vue->DroiteColonne(kPreset) - b.vue->GaucheColonne(kPreset), 266);
  EXPECT_EQ(b.vue->RectPiste().left, 1363);
  EXPECT_EQ(b.vue->RectPiste().right, 1383);
  EXPECT_EQ(b.vue->RectTitre(0), CRect(40, 180, 210, 240));
  EXPECT_EQ(b.vue->RectLigne(2, 3), CRect(392, 318, 562, 344));
  // Header toggles and the confirmation box, scaled and centred on the view (1500 wide).
  EXPECT_EQ(b.vue->RectBoutonUsine(), CRect(126, 160, 170, 184));
  EXPECT_EQ(b.vue->RectBoutonFavori(), CRect(146, 160, 166, 180));  // on the line of the other two
  EXPECT_EQ(b.vue->RectBoutonRejete(), CRect(166, 160, 186, 180));
  EXPECT_EQ(b.vue->RectBoite(), CRect(350, 350, 1150, 550));
  EXPECT_EQ(b.vue->RectOui(), CRect(588, 430, 648, 470));
  EXPECT_EQ(b.vue->RectNon(), CRect(852, 430, 912, 470));
  // Arrows under a column: up right of the centre, down left of it.
  EXPECT_EQ(b.vue->RectFlecheHaut(0), CRect(130, 684, 154, 700));
  EXPECT_EQ(b.vue->RectFlecheBas(0), CRect(96, 684, 120, 700));
}

TEST(ViewPreset, TheThumbFollowsTheScrollOfThePresetList) {
  BancVue b(2.0);
  const int H = 26;
  struct Cas {
    int n, s, haut, hauteur;
  } cas[] = {
      {20, 0, 0, 14 * H},    {20, 3, 3 * H, 14 * H},  // 2 x 17 - 20 rows high, top s rows down
      {33, 16, 16 * H, H},                            // 2 x 17 - 33 = 1 row
      {34, 0, 0, H},         {34, 17, 221, H},        // 442 x 17/34 = 221
      {117, 100, 378, H},                             // int(442 x 100/117 + 0.5)
      {10000, 9983, 416, H},                          // never below the last row
  };
  for (const Cas& c : cas) {
    int haut = -1, hauteur = -1;
    b.vue->Curseur(c.n, c.s, &haut, &hauteur);
    EXPECT_EQ(haut, c.haut) << c.n << " " << c.s;
    EXPECT_EQ(hauteur, c.hauteur) << c.n << " " << c.s;
  }
}

TEST(ViewPreset, RowsCutTagTextsAt14AndPresetNamesAt29Characters) {
  const std::string quarante(40, 'p'), vingt = "ABCDEFGHIJKLMNOPQRST";
  char sortie[128];
  CViewPreset::CoupeTexte(quarante.c_str(), kPreset, sortie, sizeof sortie);
  EXPECT_EQ(std::string(sortie), quarante.substr(0, 29));
  CViewPreset::CoupeTexte(vingt.c_str(), kBanque, sortie, sizeof sortie);
  EXPECT_EQ(std::string(sortie), "ABCDEFGHIJKLMN");
  CViewPreset::CoupeTexte("Short", kType, sortie, sizeof sortie);
  EXPECT_STREQ(sortie, "Short");
}

// ---------------------------------------------------------------------------
// Drawing

TEST(ViewPreset, ARenderFillsEveryRowWithTheColourOfItsState) {
  BancVue b;
  b.Remplit(6, 14);  // 20 presets: the thumb is 14 rows high
  b.bib.courant = 1002;
  b.Ouvre();
  const CViewPreset::Couleurs& p = CViewPreset::Palette();
  auto fond = [&](int colonne, int ligne) {
    const CRect r = b.vue->RectLigne(colonne, ligne);
    return b.Rendu(static_cast<int>(r.left) + 3, static_cast<int>(r.top) + 3);
  };
  // "All" selected in each tag column; the current preset's bank marked; the
  // current preset (entry 8) selected and current.
  EXPECT_EQ(fond(kBanque, 0), p.fondSelect);
  EXPECT_EQ(fond(kBanque, 3), p.fondCourant);  // Bank 02 holds 1002 (k = 8)
  EXPECT_EQ(fond(kBanque, 1), p.fond);
  EXPECT_EQ(fond(kPreset, 8), p.fondCourantSelect);
  EXPECT_EQ(fond(kPreset, 0), p.fond);
  // Outline of a selected row, of the others.
  const CRect r = b.vue->RectLigne(kPreset, 8);
  EXPECT_EQ(b.Rendu(static_cast<int>(r.left), static_cast<int>(r.top) + 5), p.cadreSelect);
  const CRect r0 = b.vue->RectLigne(kPreset, 0);
  EXPECT_EQ(b.Rendu(static_cast<int>(r0.left), static_cast<int>(r0.top) + 5), p.cadre);
  // A second selected preset that is not current.
  b.ClicLigne(kPreset, 2, ui::kLButton | ui::kControl);
  EXPECT_EQ(fond(kPreset, 2), p.fondSelect);
  // The thumb, 14 rows high, at the top of the track.
  EXPECT_TRUE(b.vue->AscenseurAffiche());
  EXPECT_EQ(b.vue->RectCurseur(), CRect(1363, 240, 1383, 240 + 14 * 26));
  EXPECT_EQ(b.Rendu(1370, 250), p.fondSelect);
  // The current preset alone: nothing drawn selected, tag entries greyed.
  b.vue->SetCurrentPresetOnly(1);
  EXPECT_EQ(fond(kPreset, 2), p.fondInactif);
  EXPECT_EQ(fond(kPreset, 8), p.fondCourant);
  EXPECT_EQ(fond(kBanque, 1), p.fondInactif);
}

TEST(ViewPreset, MarksTogglesArrowsMenuAndBoxesAreDrawnWhereTheyAct) {
  BancVue b;
  b.Remplit(3, 40);
  b.bib.Numero(1000)->favori = 1;
  b.bib.Numero(1001)->favori = -1;
  b.Ouvre();
  // Frame k of the test strips is (200, 10 + 40 k, 30): frame 0 lit.
  const CColor lit{200, 10, 30, 255}, eteint{200, 50, 30, 255};
  const int xf = b.vue->XFavori(0), xr = b.vue->XRejete(0);
  EXPECT_EQ(xf, 1382);
  EXPECT_EQ(xr, 1402);
  auto marque = [&](int x, int ligne) { return b.Rendu(x + 5, b.vue->RectLigne(kPreset, ligne).bottom - 6); };
  EXPECT_EQ(marque(xf, 3), lit);     // 1000 favourite
  EXPECT_EQ(marque(xr, 3), eteint);  //
  EXPECT_EQ(marque(xf, 4), eteint);  // 1001 rejected
  EXPECT_EQ(marque(xr, 4), lit);
  EXPECT_EQ(marque(xr + 20, 0), lit);  // factory marker on preset 0 only
  EXPECT_EQ(marque(xr + 20, 3), (CColor{60, 60, 60, 255}));
  // Header: factory shown (frame 1), only-favourites off (frame 1), rejected shown (frame 1).
  EXPECT_EQ(b.Rendu(128, 178), eteint);
  EXPECT_EQ(b.Rendu(160, 176), eteint);
  EXPECT_EQ(b.Rendu(182, 164), eteint);
  // The down arrow of the long preset column, none up at offset 0.
  const CRect bas = b.vue->RectFlecheBas(kPreset), haut = b.vue->RectFlecheHaut(kPreset);
  EXPECT_EQ(b.Rendu(static_cast<int>(bas.left) + 2, static_cast<int>(bas.top) + 2), lit);
  EXPECT_EQ(b.Rendu(static_cast<int>(haut.left) + 2, static_cast<int>(haut.top) + 2),
            (CColor{60, 60, 60, 255}));
  // The menu on a user preset, then the delete box over the lists.
  const CViewPreset::Couleurs& p = CViewPreset::Palette();
  b.ClicLigne(kPreset, 5, ui::kRButton);
  ASSERT_TRUE(b.vue->MenuOuvert());
  const CRect e = b.vue->RectEffacer();
  EXPECT_EQ(b.Rendu(static_cast<int>(e.left) + 2, static_cast<int>(e.top) + 2), p.fondMenu);
  b.Clic(e);
  ASSERT_TRUE(b.vue->ConfirmEffacer());
  const CRect boite = b.vue->RectBoite(), oui = b.vue->RectOui();
  EXPECT_EQ(b.Rendu(static_cast<int>(boite.left) + 50, static_cast<int>(oui.top) + 10), p.fondBoite);
  EXPECT_EQ(b.Rendu(static_cast<int>(oui.left) + 3, static_cast<int>(oui.top) + 3), p.fondMenu);
}

TEST(ViewPreset, AScrolledTagColumnKeepsAllOnTopAndShowsBothArrows) {
  BancVue b;
  b.Remplit(0, 80, 40);  // "All" and 40 banks
  b.Ouvre();
  CListesPreset& l = b.vue->Listes();
  ASSERT_EQ(l.NbrChamp(kBanque), 41);
  l.SetDebutListe(kBanque, 5);
  for (int e = 0; e < 41; ++e) l.SelectionneChamp(kBanque, e, e == 6 || e == 21);
  const CViewPreset::Couleurs& p = CViewPreset::Palette();
  auto fond = [&](int ligne) {
    const CRect r = b.vue->RectLigne(kBanque, ligne);
    return b.Rendu(static_cast<int>(r.left) + 3, static_cast<int>(r.top) + 3);
  };
  EXPECT_NE(fond(0), p.fondSelect);   // "All", no longer selected, stays in row 0
  EXPECT_EQ(fond(1), p.fondSelect);   // entry 6
  EXPECT_EQ(fond(16), p.fondSelect);  // entry 21
  EXPECT_NE(fond(2), p.fondSelect);
  const CColor lit{200, 10, 30, 255};
  const CRect haut = b.vue->RectFlecheHaut(kBanque), bas = b.vue->RectFlecheBas(kBanque);
  EXPECT_EQ(b.Rendu(static_cast<int>(haut.left) + 2, static_cast<int>(haut.top) + 2), lit);
  EXPECT_EQ(b.Rendu(static_cast<int>(bas.left) + 2, static_cast<int>(bas.top) + 2), lit);
  // A click on row 16 picks entry 21; at the end of the list the down arrow goes.
  b.ClicLigne(kBanque, 16);
  EXPECT_EQ(b.Selection(kBanque), (std::vector<int>{21}));
  l.SetDebutListe(kBanque, 24);
  EXPECT_EQ(b.Rendu(static_cast<int>(bas.left) + 2, static_cast<int>(bas.top) + 2),
            (CColor{60, 60, 60, 255}));
}

// ---------------------------------------------------------------------------
// Mouse

TEST(ViewPreset, TagClicksSelectWithAllShiftCommandAndEnabledEntries) {
  BancVue b;
  b.Remplit(0, 60, 30);  // 30 banks: "All" and 30 entries
  b.Ouvre();
  struct Cas {
    const char* quoi;
    std::vector<int> avant;  // selected entries before, empty for "All"
    int ligne, boutons, defile;
    std::vector<int> apres;
  } cas[] = {
      {"row 0 is All alone", {5, 7}, 0, ui::kLButton, 10, {0}},
      {"row 3 under a scroll of 10", {}, 3, ui::kLButton, 10, {13}},
      {"shift from 3 to 8 skips disabled 5, 6", {3}, 8, ui::kLButton | ui::kShift, 0, {3, 4, 7, 8}},
      {"command on a selected entry", {4, 9}, 4, ui::kLButton | ui::kControl, 0, {9}},
      {"command adds and clears All", {}, 2, ui::kLButton | ui::kControl, 0, {2}},
  };
  for (const Cas& c : cas) {
    // Entries 5 and 6 (values 4 and 5) cannot match any preset.
    b.bib.actifs[0].assign(30, 1);
    b.bib.actifs[0][4] = b.bib.actifs[0][5] = 0;
    // The selection before, set through the lists themselves.
    CListesPreset& l = b.vue->Listes();
    for (int e = 0; e < l.NbrChamp(kBanque); ++e) l.SelectionneChamp(kBanque, e, 0);
    if (c.avant.empty()) l.SelectionneChamp(kBanque, 0, 1);
    for (int e : c.avant) l.SelectionneChamp(kBanque, e, 1);
    for (int e = 1; e < l.NbrChamp(kBanque); ++e) l.SetActif(kBanque, e, b.bib.actifs[0][e - 1]);
    l.SetDebutListe(kBanque, c.defile);
    b.ClicLigne(kBanque, c.ligne, c.boutons);
    EXPECT_EQ(b.Selection(kBanque), c.apres) << c.quoi;
    EXPECT_EQ(b.vue->listeModifiee(), 1) << c.quoi;
  }
}

TEST(ViewPreset, PresetClicksSelectLoadAndCountTheSelection) {
  BancVue b;
  b.Remplit(5, 10);
  b.Ouvre();
  b.ClicLigne(kPreset, 2);
  EXPECT_EQ(b.Selection(kPreset), (std::vector<int>{2}));
  EXPECT_EQ(b.vue->Listes().IndexPresetClique(), 2);
  EXPECT_EQ(b.vue->Listes().IndexPresetEdite(), 2);
  // Shift from the anchor, command to add: three selected, none clicked alone.
  b.ClicLigne(kPreset, 4, ui::kLButton | ui::kShift);
  b.ClicLigne(kPreset, 9, ui::kLButton | ui::kControl);
  EXPECT_EQ(b.Selection(kPreset), (std::vector<int>{2, 3, 4, 9}));
  EXPECT_EQ(b.vue->selectionMultiple(), 1);
  EXPECT_EQ(b.vue->IsPresetSelected(), 1);
  EXPECT_EQ(b.vue->Listes().IndexPresetClique(), -1);
  // Shift over preset 0 (the first factory preset) takes it in.
  b.ClicLigne(kPreset, 0, ui::kLButton | ui::kShift);
  EXPECT_EQ(b.Selection(kPreset).front(), 0);
  // A double click loads that preset and selects it alone.
  b.Clic(b.vue->RectLigne(kPreset, 7), ui::kLButton | ui::kDoubleClick);
  EXPECT_EQ(b.Journal("LecturePresetMaj"), (std::vector<std::string>{"LecturePresetMaj(1002)"}));
  EXPECT_EQ(b.Selection(kPreset), (std::vector<int>{7}));
  // A click beside every column, or below the rows, changes nothing.
  b.Clic(5, 300);
  b.Clic(b.vue->GaucheColonne(kPreset) + 3, 240 + 17 * 26 + 30);
  EXPECT_EQ(b.Selection(kPreset), (std::vector<int>{7}));
}

TEST(ViewPreset, FavouriteAndRejectionMarksToggleThePresetOfTheirRow) {
  BancVue b;
  b.Remplit(2, 30);
  b.Ouvre();
  b.bib.journal.clear();
  const int yLigne = static_cast<int>(b.vue->RectLigne(kPreset, 4).top) + 5;  // entry 4 + s
  CListesPreset& l = b.vue->Listes();
  l.SetDebutListe(kPreset, 3);  // row 4 is entry 7: preset 1005
  struct Cas {
    int x, favori;
  } cas[] = {{b.vue->XFavori(0), 1},     {b.vue->XFavori(1) - 1, 0},  {b.vue->XRejete(1), -1},
             {b.vue->XRejete(0) + 3, 0}, {b.vue->XRejete(0) + 3, -1}, {b.vue->XFavori(0) + 1, 1}};
  for (const Cas& c : cas) {
    b.Clic(c.x, yLigne);
    EXPECT_EQ(b.bib.Numero(1005)->favori, c.favori) << c.x;
    EXPECT_EQ(b.vue->Listes().Preset(7)->favori, c.favori) << c.x;
  }
  EXPECT_EQ(b.Journal("ChangeNomChamp").size(), 6u);
}

// A mark change the library refused (another instance kept the folder's lock
// past the wait) leaves the row showing the mark the library holds, whichever
// mark it had and whichever was clicked.
TEST(ViewPreset, ARefusedMarkChangeLeavesTheRowShowingTheLibrarysMark) {
  BancVue b;
  b.Remplit(2, 30);
  b.Ouvre();
  b.bib.journal.clear();
  b.bib.refuseEcritures = true;
  const int yLigne = static_cast<int>(b.vue->RectLigne(kPreset, 4).top) + 5;  // entry 4 + s
  CListesPreset& l = b.vue->Listes();
  l.SetDebutListe(kPreset, 3);  // row 4 is entry 7: preset 1005
  struct Cas {
    int avant, x;
  } cas[] = {{0, b.vue->XFavori(0)},     {0, b.vue->XRejete(1)},      {1, b.vue->XFavori(0) + 1},
             {1, b.vue->XRejete(0) + 3}, {-1, b.vue->XFavori(1) - 1}, {-1, b.vue->XRejete(0) + 3}};
  for (const Cas& c : cas) {
    b.bib.Numero(1005)->favori = c.avant;
    l.SetFavori(7, c.avant);
    b.Clic(c.x, yLigne);
    EXPECT_EQ(b.bib.Numero(1005)->favori, c.avant) << c.x;
    EXPECT_EQ(b.vue->Listes().Preset(7)->favori, c.avant) << c.avant << " " << c.x;
  }
  EXPECT_EQ(b.Journal("ChangeNomChamp").size(), 6u);  // each asked for
}

TEST(ViewPreset, TheThumbDragAndTheHeldArrowsScrollAsMeasured) {
  BancVue b;
  b.Remplit(0, 117);  // 100 hidden, 17 shown
  b.Ouvre();
  CListesPreset& l = b.vue->Listes();
  b.Rendu(0, 0);  // the thumb is placed when drawn
  const CRect pouce = b.vue->RectCurseur();
  b.Presse(pouce.left + 5, pouce.top + 5);
  b.Bouge(pouce.left + 5, pouce.top + 5 + 4 * 26);  // four rows down: 100 x 4/16 + 0.5 = 25
  EXPECT_EQ(l.DebutListe(kPreset), 25);
  int y = static_cast<int>(pouce.top) + 5 + 4 * 26;
  struct Pas {
    int d, debut;
  } pas[] = {
      {14, 28},   // int(100 x 14/416 + 0.5) = 3
      {2, 28},    // 0.98: nothing, and not more than half a row
      {-104, 4},  // int(-25 + 0.5) = -24, truncated toward zero
      {-500, 0},  // limited to -416: -99, then to the start
  };
  for (const Pas& p : pas) {
    y += p.d;
    b.Bouge(pouce.left + 5, y);
    EXPECT_EQ(l.DebutListe(kPreset), p.debut) << p.d;
    if (p.d == 2) y -= p.d;  // no step: the anchor stays
  }
  b.Relache(pouce.left + 5, 0);
  b.Bouge(pouce.left + 5, 600);  // released: no drag
  EXPECT_EQ(l.DebutListe(kPreset), 0);
  l.SetDebutListe(kPreset, 4);

  // Holding the down arrow moves one entry, then one every fourth move event.
  const CRect bas = b.vue->RectFlecheBas(kPreset);
  b.Presse(bas.left + 3, bas.top + 3);
  EXPECT_EQ(l.DebutListe(kPreset), 5);
  EXPECT_EQ(b.vue->FlecheTenue(kPreset, 1), 1);
  std::vector<int> defile;
  for (int i = 1; i <= 9; ++i) {
    b.Bouge(bas.left + 3, bas.top + 3 - i);  // upward: toward the end
    defile.push_back(l.DebutListe(kPreset));
  }
  EXPECT_EQ(defile, (std::vector<int>{5, 5, 5, 6, 6, 6, 6, 7, 7}));
  b.Relache(bas.left + 3, bas.top);
  EXPECT_EQ(b.vue->FlecheTenue(kPreset, 1), 0);
  // The up arrow moves back toward the start.
  const CRect haut = b.vue->RectFlecheHaut(kPreset);
  b.Clic(haut);
  EXPECT_EQ(l.DebutListe(kPreset), 6);

  // A short list: a drag of more than half a row moves one entry.
  BancVue c;
  c.Remplit(0, 20);
  c.Ouvre();
  c.Rendu(0, 0);
  const CRect p2 = c.vue->RectCurseur();
  c.Presse(p2.left + 5, p2.top + 5);
  c.Bouge(p2.left + 5, p2.top + 5 + 14);  // int(3 x 14/416 + 0.5) = 0, 14 > 13
  EXPECT_EQ(c.vue->Listes().DebutListe(kPreset), 1);
  c.Bouge(p2.left + 5, p2.top + 5 + 14 + 13);  // 13: not more than half a row
  EXPECT_EQ(c.vue->Listes().DebutListe(kPreset), 1);
  c.Relache(p2.left + 5, 0);
}

TEST(ViewPreset, TheWheelScrollsLongColumnsOnlyAndRedrawsOnlyThatList) {
  BancVue b;
  b.Remplit(0, 40, 4);
  b.Ouvre();
  const CListesPreset& l = b.vue->Listes();
  b.Molette(kBanque, -1.f);  // 5 entries: shorter than 17 rows
  EXPECT_EQ(l.DebutListe(kBanque), 0);
  b.frame->setDirty(false);
  b.Molette(kPreset, -1.f);
  b.Molette(kPreset, -1.f);
  EXPECT_EQ(l.DebutListe(kPreset), 2);
  const CRect z = b.vue->ZoneDefilement();
  EXPECT_EQ(z.left, 1096);  // the panel's coordinates
  EXPECT_EQ(z.top, 240);
  EXPECT_LT(z.getWidth() * z.getHeight(), 0.15 * 1500 * 760);
  b.Molette(kPreset, 1.f);
  b.Molette(kPreset, 1.f);
  b.Molette(kPreset, 1.f);
  EXPECT_EQ(l.DebutListe(kPreset), 0);
  for (int i = 0; i < 40; ++i) b.Molette(kPreset, -2.f);
  EXPECT_EQ(l.DebutListe(kPreset), 40 - 17);
}

TEST(ViewPreset, HeaderTogglesShowAtOnceAndReachTheLibraryAtTheRelease) {
  BancVue b;
  b.Remplit(4, 8);
  b.bib.Numero(1003)->favori = 1;
  b.Ouvre();
  const CRect boutons[] = {b.vue->RectBoutonFavori(), b.vue->RectBoutonRejete(), b.vue->RectBoutonUsine()};
  const int codes[] = {12, 13, 11};
  for (int i = 0; i < 3; ++i) {
    const int avant = b.vue->FlagAffiche(codes[i]);
    b.bib.journal.clear();
    b.Presse(boutons[i].left + 2, boutons[i].top + 2);
    EXPECT_EQ(b.vue->FlagAffiche(codes[i]), 1 - avant);
    EXPECT_TRUE(b.Journal("ChangementUsine").empty());
    b.Relache(boutons[i].left + 2, boutons[i].top + 2);
    EXPECT_EQ(b.Journal("ChangementUsine"),
              (std::vector<std::string>{"ChangementUsine(" + std::to_string(codes[i]) + ")"}));
    EXPECT_EQ(b.vue->FlagAffiche(codes[i]), b.bib.flags[codes[i] - 11]);
    b.Clic(boutons[i]);  // back
  }
}

// ---------------------------------------------------------------------------
// Menu, confirmations, rename, export

TEST(ViewPreset, RightClicksOpenTheFullMenuOnUserPresetsAndExportOnlyOnFactoryOnes) {
  BancVue b;
  b.Remplit(4, 10);
  b.Ouvre();
  b.ClicLigne(kPreset, 1, ui::kRButton);
  EXPECT_TRUE(b.vue->MenuOuvert());
  EXPECT_TRUE(b.vue->MenuReduit());
  EXPECT_EQ(b.vue->RectExporter().top, 240 + 26 - 13);
  b.ClicLigne(kPreset, 6, ui::kRButton);
  EXPECT_FALSE(b.vue->MenuReduit());
  // The menu lies two thirds into the column, one tag column wide, half a row up.
  const int x0 = 40 + 6 * 176 + 113;
  EXPECT_EQ(b.vue->RectEffacer(), CRect(x0, 240 + 6 * 26 - 13, x0 + 170, 240 + 7 * 26 - 13));
  EXPECT_EQ(b.vue->RectRenommer().top, b.vue->RectEffacer().bottom);
  EXPECT_EQ(b.vue->RectExporter().top, b.vue->RectRenommer().bottom);
  // The left click that closes a menu does nothing else.
  b.ClicLigne(kPreset, 2);
  EXPECT_FALSE(b.vue->MenuOuvert());
  EXPECT_EQ(b.Selection(kPreset), (std::vector<int>{6}));
  // Three selected: a right click on one keeps them and opens beside the last.
  b.ClicLigne(kPreset, 2);
  b.ClicLigne(kPreset, 5, ui::kLButton | ui::kControl);
  b.ClicLigne(kPreset, 8, ui::kLButton | ui::kControl);
  b.ClicLigne(kPreset, 5, ui::kRButton);
  EXPECT_EQ(b.Selection(kPreset), (std::vector<int>{2, 5, 8}));
  EXPECT_EQ(b.vue->LigneCible(), 8);
  EXPECT_EQ(b.vue->NumeroCible(), 1004);
  // A left click beside the entries closes the menu without asking anything.
  b.Clic(5, 5);
  EXPECT_FALSE(b.vue->MenuOuvert());
  EXPECT_FALSE(b.vue->ConfirmEffacer());
  EXPECT_FALSE(b.vue->ConfirmExporter());
}

TEST(ViewPreset, TheDeleteBoxActsOnThePresetItNamesWhateverTheScroll) {
  BancVue b;
  b.Remplit(2, 60);
  b.Ouvre();
  b.ClicLigne(kPreset, 5, ui::kRButton);  // entry 5: preset 1003
  b.Clic(b.vue->RectEffacer());
  ASSERT_TRUE(b.vue->ConfirmEffacer());
  EXPECT_STREQ(b.vue->AncienNom(), "Preset 1003");
  // "No" asks nothing; a click beside the box leaves it open.
  b.Clic(b.vue->RectBoite().left + 5, b.vue->RectBoite().top + 5);
  EXPECT_TRUE(b.vue->ConfirmEffacer());
  b.Clic(b.vue->RectNon());
  EXPECT_FALSE(b.vue->ConfirmEffacer());
  EXPECT_TRUE(b.Journal("EffaceChamp").empty());
  // Again, then the list scrolls under the open box before "Yes".
  b.ClicLigne(kPreset, 5, ui::kRButton);
  b.Clic(b.vue->RectEffacer());
  for (int i = 0; i < 7; ++i) b.Molette(kPreset, -1.f);
  b.Clic(b.vue->RectOui());
  EXPECT_EQ(b.Journal("EffaceChamp"), (std::vector<std::string>{"EffaceChamp(9,Preset 1003,1003)"}));
  EXPECT_EQ(b.bib.Numero(1003), nullptr);
  EXPECT_EQ(b.vue->Listes().NbrPreset(), 61);
  EXPECT_EQ(b.vue->ColonneCible(), -1);
  // A tag value: deleted by its text, with the number -1.
  b.ClicLigne(kBanque, 2, ui::kRButton);
  b.Clic(b.vue->RectEffacer());
  b.Clic(b.vue->RectOui());
  EXPECT_EQ(b.Journal("EffaceChamp").back(), "EffaceChamp(0,Bank 01,-1)");
}

TEST(ViewPreset, OpeningALibraryClosesTheMenuTheBoxesAndTheRenameField) {
  BancVue b;
  b.Remplit(2, 20);
  b.Ouvre();
  b.ClicLigne(kPreset, 5, ui::kRButton);
  b.Clic(b.vue->RectEffacer());
  ASSERT_TRUE(b.vue->ConfirmEffacer());
  b.vue->InitTablePresetMajCurrent(24);  // the editor switches to the patterns
  EXPECT_FALSE(b.vue->ConfirmEffacer());
  b.Clic(b.vue->RectOui());
  EXPECT_TRUE(b.Journal("EffaceChamp").empty());
  b.vue->InitTablePresetMajCurrent(kProgrammes);
  b.ClicLigne(kPreset, 5, ui::kRButton);
  b.Clic(b.vue->RectRenommer());
  ASSERT_TRUE(b.vue->EditionAffichee());
  b.vue->InitTablePresetMajCurrent(kProgrammes);
  EXPECT_FALSE(b.vue->EditionAffichee());
  EXPECT_EQ(b.vue->ChampEdition()->getParentView(), nullptr);
  EXPECT_FALSE(b.vue->MenuOuvert());
  EXPECT_TRUE(b.Journal("RenameChamp").empty());
}

TEST(ViewPreset, RenameTakesAValidNameOfAtMost63CharactersOnReturnOnly) {
  const std::string soixanteTrois(63, 'n');
  struct Cas {
    const char* quoi;
    std::string texte;
    int touche;
    const char* attendu;  // the preset's name afterwards
  } cas[] = {
      {"a valid name", "Warm Pad (2)", ui::VKEY_RETURN, "Warm Pad (2)"},
      {"63 characters", soixanteTrois, ui::VKEY_RETURN, nullptr},
      {"64 characters", soixanteTrois + "x", ui::VKEY_RETURN, "Preset 1002"},
      {"a character the check refuses", "Bad*Name", ui::VKEY_RETURN, "Preset 1002"},
      {"empty", "", ui::VKEY_RETURN, "Preset 1002"},
      {"Escape", "Other", ui::VKEY_ESCAPE, "Preset 1002"},
  };
  for (const Cas& c : cas) {
    BancVue b;
    b.Remplit(3, 10);
    b.Ouvre();
    b.ClicLigne(kPreset, 5, ui::kRButton);  // preset 1002
    b.Clic(b.vue->RectRenommer());
    ASSERT_TRUE(b.vue->EditionAffichee()) << c.quoi;
    ui::CTextEdit* champ = b.vue->ChampEdition();
    EXPECT_EQ(champ->getParentView(), b.panneau);
    EXPECT_EQ(champ->getViewSize(), CRect(1096, 240 + 5 * 26, 1096 + 266, 240 + 6 * 26));
    EXPECT_EQ(b.frame->getFocusView(), champ);
    EXPECT_STREQ(champ->getText(), "Preset 1002");
    champ->setText(c.texte.c_str());
    ui::VstKeyCode k;
    k.virt = static_cast<uint8_t>(c.touche);
    b.frame->onKeyDown(k);
    EXPECT_FALSE(b.vue->EditionAffichee()) << c.quoi;
    EXPECT_EQ(champ->getParentView(), nullptr) << c.quoi;
    EXPECT_EQ(b.bib.Numero(1002)->nom, c.attendu != nullptr ? c.attendu : c.texte) << c.quoi;
  }
}

TEST(ViewPreset, AClickOnTheListsClosesTheRenameFieldWithoutRenaming) {
  BancVue b;
  b.Remplit(3, 10);
  b.Ouvre();
  b.ClicLigne(kPreset, 4, ui::kRButton);
  b.Clic(b.vue->RectRenommer());
  b.vue->ChampEdition()->setText("Changed");
  b.ClicLigne(kPreset, 9);  // only closes the field
  EXPECT_FALSE(b.vue->EditionAffichee());
  EXPECT_TRUE(b.Journal("RenameChamp").empty());
  EXPECT_EQ(b.Selection(kPreset), (std::vector<int>{4}));
  // A tag value is renamed in every preset through the library.
  b.ClicLigne(kType, 1, ui::kRButton);
  b.Clic(b.vue->RectRenommer());
  b.vue->ChampEdition()->setText("Basses");
  ui::VstKeyCode k;
  k.virt = ui::VKEY_RETURN;
  b.frame->onKeyDown(k);
  EXPECT_EQ(b.Journal("RenameChamp"), (std::vector<std::string>{"RenameChamp(6,Bass,Basses,-1)"}));
}

TEST(ViewPreset, ExportTakesTheSelectedNumbersPreset0IncludedAndKeepsTheFlags) {
  BancVue b;
  b.Remplit(3, 6);
  b.Ouvre();
  b.ClicLigne(kPreset, 0);
  b.ClicLigne(kPreset, 4, ui::kLButton | ui::kControl);
  b.ClicLigne(kPreset, 0, ui::kRButton);  // opens beside the last selected, 1001
  EXPECT_EQ(b.vue->NumeroCible(), 1001);
  b.Clic(b.vue->RectExporter());
  ASSERT_TRUE(b.vue->ConfirmExporter());
  b.rappel.reponse = 0;  // cancelled: nothing written, the selection stays
  b.Clic(b.vue->RectOui());
  EXPECT_TRUE(b.Journal("ExportSelectedItem").empty());
  EXPECT_EQ(b.Selection(kPreset), (std::vector<int>{0, 4}));
  b.ClicLigne(kPreset, 0, ui::kRButton);
  b.Clic(b.vue->RectExporter());
  b.rappel.reponse = 1;
  b.Clic(b.vue->RectOui());
  EXPECT_EQ(b.Journal("ExportSelectedItem"),
            (std::vector<std::string>{"ExportSelectedItem(/tmp/choix.ekvo,choix.ekvo,9,0 1001)"}));
  EXPECT_EQ(b.Selection(kPreset), (std::vector<int>{0, 4}));
  for (int i = 0; i < b.vue->Listes().NbrPreset(); ++i) EXPECT_LE(b.vue->Listes().Preset(i)->select, 1);
  // A dialog that answers later: the editor hands the path over.
  b.ClicLigne(kPreset, 4, ui::kRButton);
  b.Clic(b.vue->RectExporter());
  b.rappel.reponse = CViewPresetCallback::kDialogueEnCours;
  b.Clic(b.vue->RectOui());
  EXPECT_EQ(b.Journal("ExportSelectedItem").size(), 1u);
  b.vue->ExportSelectedPreset("/tmp/plus.ekvo", "plus.ekvo");
  EXPECT_EQ(b.Journal("ExportSelectedItem").back(), "ExportSelectedItem(/tmp/plus.ekvo,plus.ekvo,9,0 1001)");
}

// ---------------------------------------------------------------------------
// Keys

TEST(ViewPreset, ArrowsWalkTheListAndReturnLoadsOneSelectedPresetOnly) {
  BancVue b;
  b.Remplit(0, 30);
  b.bib.courant = 1000;
  b.Ouvre();
  const CListesPreset& l = b.vue->Listes();
  EXPECT_EQ(b.Selection(kPreset), (std::vector<int>{0}));
  struct Cas {
    int touche, selection, debut;
  } cas[] = {{ui::VKEY_UP, 0, 0}, {ui::VKEY_DOWN, 1, 1}, {ui::VKEY_DOWN, 2, 2},
             {ui::VKEY_UP, 1, 1}, {ui::VKEY_UP, 0, 0},   {ui::VKEY_DOWN, 1, 1}};
  for (const Cas& c : cas) {
    EXPECT_EQ(b.Touche(c.touche), -1);  // the key goes on to the editor too
    EXPECT_EQ(b.Selection(kPreset), (std::vector<int>{c.selection}));
    EXPECT_EQ(l.IndexPresetClique(), c.selection);
    EXPECT_EQ(l.DebutListe(kPreset), c.debut);
  }
  b.Touche(ui::VKEY_RETURN);
  EXPECT_EQ(b.Journal("LecturePresetMaj"), (std::vector<std::string>{"LecturePresetMaj(1001)"}));
  b.ClicLigne(kPreset, 3, ui::kLButton | ui::kControl);
  b.Touche(ui::VKEY_RETURN);  // two selected: nothing loads
  EXPECT_EQ(b.Journal("LecturePresetMaj").size(), 1u);
  // The current preset alone: Return loads nothing, the mouse does nothing.
  b.ClicLigne(kPreset, 3);
  b.vue->SetCurrentPresetOnly(1);
  b.Touche(ui::VKEY_RETURN);
  b.ClicLigne(kPreset, 6);
  EXPECT_EQ(b.Journal("LecturePresetMaj").size(), 1u);
  EXPECT_EQ(b.Selection(kPreset), (std::vector<int>{4}));  // row 3 under a scroll of 1
}

TEST(ViewPreset, AnEmptyLibraryDrawsAndAnswersEveryEventWithoutError) {
  BancVue b;
  b.Ouvre();
  EXPECT_EQ(b.vue->Listes().NbrPreset(), 0);
  b.Rendu(0, 0);
  b.ClicLigne(kPreset, 0);
  b.ClicLigne(kPreset, 0, ui::kRButton);
  b.ClicLigne(kBanque, 0, ui::kRButton);
  b.Molette(kPreset, -1.f);
  b.Touche(ui::VKEY_DOWN);
  b.Touche(ui::VKEY_RETURN);
  b.Clic(b.vue->XFavori(0), 250);
  EXPECT_FALSE(b.vue->MenuOuvert());
  EXPECT_TRUE(b.Journal("LecturePresetMaj").empty());
}

}  // namespace
}  // namespace tolv
