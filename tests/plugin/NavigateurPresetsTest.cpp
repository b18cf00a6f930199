// Scripted sessions on the preset browser over the module's own library: the
// browser reaches a controller's core through the module's editor view (its
// function table), the core's program library lies in a temporary factory
// folder and user folder of a few hundred presets, and the folders are read
// back after every step: nothing lost, nothing written into the factory
// folder, renamed, deleted and exported files as the step asked.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/SyntheVorn.h"
#include "editor/ViewPreset.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/Frame.h"
#include "host/ObjetsHote.h"
#include "plugin/TolvController.h"
#include "plugin/TolvEditorView.h"
#include "presets/GestionPreset.h"
#include "tests/kit/DossierTemp.h"
#include "tests/plugin/InstanceVarnolt.h"

namespace tolv::vst::test {
namespace {

using namespace Steinberg;
using ui::CRect;

constexpr int kProgrammes = 1;
// Column numbers as the view and its lists take them; the bank column filters what the preset
// column shows.
constexpr int kColBanque = 0, kColPreset = 6;
// Together 340 presets, the total that the counts and scroll positions in the tests are worked out
// from.
constexpr int kUsine = 40, kUtilisateur = 300;

using Fichiers = std::map<std::string, std::string>;

// Reads each regular file of the folder whole, in binary, keyed by its bare name; subfolders are
// not entered. Two equal maps therefore mean the same files with the same bytes, whatever their
// dates.
Fichiers Contenu(const std::string& dossier) {
  Fichiers m;
  for (const auto& e : std::filesystem::directory_iterator(dossier)) {
    if (!e.is_regular_file()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    m[e.path().filename().string()] = s.str();
  }
  return m;
}

// An existing file is replaced. The stream closes on return, so the library can read the file
// straight afterwards.
void Ecrit(const std::string& chemin, const std::string& texte) {
  std::ofstream f(chemin, std::ios::binary);
  f << texte;
}

// The name carries no extension and pads the number to four digits: 7 gives "preset0007", 1005
// gives "preset1005".
std::string Nom(int numero) {
  char t[16];
  std::snprintf(t, sizeof t, "preset%.4d", numero);
  return t;
}

// The differences between two listings: added, removed and changed files,
// leaving out the libraries' change notice (and what the lock's queue holds:
// the mark each holder of the lock leaves).
struct Ecart {
  std::set<std::string> ajoutes, retires, changes;
};
// "Modif" is skipped in both directions. "LockQueue" is excused only for changed content: if it
// appears or vanishes between the listings, it still counts as added or removed.
Ecart Compare(const Fichiers& avant, const Fichiers& apres) {
  Ecart e;
  for (const auto& [nom, texte] : avant) {
    if (nom == "Modif") continue;
    auto it = apres.find(nom);
    if (it == apres.end())
      e.retires.insert(nom);
    else if (it->second != texte && nom != "LockQueue")
      e.changes.insert(nom);
  }
  for (const auto& [nom, texte] : apres)
    if (nom != "Modif" && !avant.count(nom)) e.ajoutes.insert(nom);
  return e;
}

// A blank strip of `frames` images stacked vertically, so the surface is h * frames high. The
// caller owns the bitmap and gives it up with forget(); the destroy call drops only this
// function's hold on the surface.
ui::CBitmap* Bande(int w, int h, int frames) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h * frames);
  ui::CBitmap* b = new ui::CBitmap(s, 1.0);
  cairo_surface_destroy(s);
  return b;
}

// Plays the part of the window around the browser: it answers the file dialogue with a path chosen
// by the test, and passes the view's value changes back to the view. The view needs this object in
// its constructor, so vue is null until SetUp fills it in, and valueChanged checks for that.
struct Rappel : CViewPresetCallback, ui::IControlListener {
  CViewPreset* vue = nullptr;
  std::string chemin;
  int OpenDialogBox(char* c, bool, int, int) override {
    // Cut to the view's buffer size if the path is longer. Returning 1 stands for a user who
    // accepted the dialogue, with no window shown.
    std::snprintf(c, CViewPreset::kTailleChemin, "%s", chemin.c_str());
    return 1;
  }
  void CheckNomFichier(char* c, char* nom) override {
    // Keeps what follows the last '/', or the whole text when there is none, within 64 bytes
    // including the terminator.
    const char* b = std::strrchr(c, '/');
    std::snprintf(nom, 64, "%s", b != nullptr ? b + 1 : c);
  }
  void valueChanged(ui::CControl* c) override {
    // 567 is the tag SetUp gives the view; changes from controls with another tag are ignored.
    if (c->getTag() == 567 && vue != nullptr) vue->SuiviValueChanged();
  }
};

// Each test gets its own folders, a controller with its core, and a browser view in a frame driven
// by direct calls. usineAvant stays fixed for the whole test, while fichiers moves on after each
// checked step, so a step is compared with the one before it and not with the start.
class NavigateurPresets : public ::testing::Test {
 protected:
  void SetUp() override {
    DossierDonnees();
    ASSERT_FALSE(temporaire.Chemin().empty());
    // The folder paths end in '/' because file names are appended to them directly.
    racine = temporaire.Chemin() + "/";
    usine = racine + "Factory/";
    utilisateur = racine + "User/";
    std::filesystem::create_directories(usine);
    std::filesystem::create_directories(utilisateur);

    controleur = new TolvController();
    ASSERT_EQ(controleur->initialize(&app), kResultOk);
    controleur->connect(&relais);
    coeur = controleur->Coeur();
    ASSERT_NE(coeur, nullptr);
    CGestionPreset* b = coeur->Bibliotheque(kProgrammes);
    ASSERT_NE(b, nullptr);
    // The folders have to be set before the disk scan on the next line, which would otherwise not
    // look at the temporary ones.
    b->SetPtInstall(usine.c_str(), utilisateur.c_str());
    b->InitImageDisquePresets();
    // One preset saved by the library gives the parameter file every item shares.
    coeur->ChangeNomPreset(kProgrammes, "Seed");
    ASSERT_EQ(coeur->NouveauPreset(kProgrammes, 0), CGestionPreset::kSauveOk);
    const Fichiers graine = Contenu(utilisateur);
    std::string parametres;
    // Keeps the text of the .prt file, then removes everything the save left, so the user folder
    // holds only what the loop below writes. The length test keeps substr from starting before the
    // beginning of a short name.
    for (const auto& [nom, texte] : graine) {
      if (nom.size() > 4 && nom.substr(nom.size() - 4) == ".prt") parametres = texte;
      std::filesystem::remove(utilisateur + nom);
    }
    ASSERT_FALSE(parametres.empty());
    // Factory presets 0..39 in two banks; user presets 1000..1299 in ten banks.
    const char* types[] = {"Bass", "Lead", "Pad", "Keys", "FX"};
    const char* auteurs[] = {"Ann", "Bob", "Cid"};
    // k 0..39 gives factory numbers 0..39, and k 40..339 gives user numbers 1000..1299. As 40 is a
    // multiple of ten, a user preset's bank equals the last digit of its number: k = 45 is preset
    // 1005 in "Bank 05".
    for (int k = 0; k < kUsine + kUtilisateur; ++k) {
      const bool u = k < kUsine;
      const int numero = u ? k : 1000 + k - kUsine;
      char nom[64], banque[32];
      std::snprintf(nom, sizeof nom, u ? "Factory %03d" : "User %04d", numero);
      std::snprintf(banque, sizeof banque, u ? "Factory %d" : "Bank %02d", u ? k % 2 : k % 10);
      std::ostringstream s;
      // The identifier 50000 + k differs for each preset, while the .prt text is the same for all
      // of them.
      s << "!NOM_PRESET#" << nom << "#\n!NOM_BANQUE#" << banque << "#\n!NOM_AUTEUR#" << auteurs[k % 3]
        << "#\n!NOM_PROJET#Tour#\n!NOM_GENRE#Synth#\n!NOM_TYPE#" << types[k % 5]
        << "#\n!NOM_FEELING#Warm#\n!DATE_CREATION# 01/02/2020#\n!DATE_MODIFICATION# 03/04/2021#\n"
        << "!IDENTIFICATEUR#" << 50000 + k << "#\n!USINE#" << (u ? "01" : "00") << "#\n!NUMERO_PRESET#"
        << Nom(numero) << "#\n";
      const std::string& dossier = u ? usine : utilisateur;
      Ecrit(dossier + Nom(numero) + ".inf", s.str());
      Ecrit(dossier + Nom(numero) + ".prt", parametres);
    }
    // A second scan, since the presets were written behind the library's back after the first one.
    // 1005 can be loaded only once it is known.
    b->InitImageDisquePresets();
    coeur->LecturePresetMaj(kProgrammes, 1005);

    fonctions = new TolvEditorView(controleur);
    interface = std::make_unique<CInterfaceEffetVst>(fonctions);
    frame = new ui::CFrame(CRect(0, 0, 1560, 800));
    // The panel lies at (30, 20) in the frame. The mouse helpers add this offset, so moving the
    // panel means changing them too.
    panneau = new ui::CViewContainer(CRect(30, 20, 1530, 780));
    frame->addView(panneau);
    images.push_back(Bande(1500, 760, 1));
    vue = new CViewPreset(&rappel, CRect(0, 0, 1500, 760), &rappel, 567, interface.get(), images[0], 4, 2.0);
    rappel.vue = vue;
    panneau->addView(vue);
    // Each row holds the image index, the number of frames, and the width and height of one frame:
    // {8, 2, 44, 24} makes a bitmap 44 wide and 48 high.
    const int poses[][4] = {{0, 2, 24, 16}, {1, 2, 24, 16}, {2, 1, 20, 20}, {4, 2, 20, 20},
                            {6, 2, 20, 20}, {7, 2, 20, 20}, {8, 2, 44, 24}};
    for (const auto& p : poses) {
      images.push_back(Bande(p[2], p[3], p[1]));
      vue->SetImage(p[0], p[1], images.back());
    }
    vue->InitTablePresetMajCurrent(kProgrammes);
    // Both listings are taken last, so that whatever the preparation wrote is not charged to the
    // first step of a test.
    usineAvant = Contenu(usine);
    fichiers = Contenu(utilisateur);
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when an assertion stopped SetUp, hence the null checks. The
    // frame goes first, because its view was given the images and the interface released after it.
    if (frame) frame->forget();
    for (ui::CBitmap* b : images) b->forget();
    interface.reset();
    if (fonctions) fonctions->release();
    if (controleur) {
      // Undoes SetUp in reverse: the relay is disconnected and the controller terminated before
      // the last reference is given up.
      controleur->disconnect(&relais);
      controleur->terminate();
      controleur->release();
    }
  }

  // Mouse and keys at view coordinates, through the frame as the window sends them.
  void Clic(double x, double y, int boutons = ui::kLButton) {
    ui::CPoint p(x + 30, y + 20);
    frame->onMouseDown(p, boutons);
    // A fresh point for the release, so that nothing the press did to p carries over. The
    // double-click flag belongs to the press alone and is masked out.
    ui::CPoint q(x + 30, y + 20);
    frame->onMouseUp(q, boutons & ~ui::kDoubleClick);
  }
  // Three pixels inside the top left corner, clear of the edge.
  void Clic(const CRect& r, int boutons = ui::kLButton) { Clic(r.left + 3, r.top + 3, boutons); }
  // ligne is a row on screen, not an entry of the list: the entry hit is DebutListe(colonne) +
  // ligne, so the same row means another preset after a scroll.
  void ClicLigne(int colonne, int ligne, int boutons = ui::kLButton) {
    Clic(vue->RectLigne(colonne, ligne), boutons);
  }
  void Bouge(double x, double y) {
    ui::CPoint p(x + 30, y + 20);
    frame->onMouseMoved(p, ui::kLButton);
  }
  // The pointer is placed over the fourth row of the column. A step of -1 moves the list one entry
  // further down.
  void Molette(int colonne, float d) {
    const CRect r = vue->RectLigne(colonne, 3);
    frame->onWheel(ui::CPoint(r.left + 33, r.top + 23), ui::kMouseWheelAxisY, d, 0);
  }
  void Touche(int virt) {
    ui::VstKeyCode k;
    k.virt = static_cast<uint8_t>(virt);
    frame->onKeyDown(k);
  }
  const CListesPreset& L() const { return vue->Listes(); }
  // Turns a position in the filtered list into the preset's file number, or -1 when the list has
  // no such entry. Tests keep the number, since positions shift with filters, renames and
  // deletions.
  int Numero(int entree) const {
    const CListesPreset::EntreePreset* e = L().Preset(entree);
    return e != nullptr ? e->numero : -1;
  }
  // The factory folder never changes; the user folder changed exactly so.
  void Verifie(const char* etape, std::set<std::string> changes = {}, std::set<std::string> retires = {},
               std::set<std::string> ajoutes = {}) {
    SCOPED_TRACE(etape);
    EXPECT_EQ(Contenu(usine), usineAvant);
    const Fichiers apres = Contenu(utilisateur);
    const Ecart e = Compare(fichiers, apres);
    // The sets are compared whole, so a file missing from the expected set fails the check as much
    // as one that was expected and did not change. Left at their defaults, they demand an
    // untouched user folder.
    EXPECT_EQ(e.ajoutes, ajoutes);
    EXPECT_EQ(e.retires, retires);
    EXPECT_EQ(e.changes, changes);
    fichiers = apres;
  }

  hote::CApplicationHote app;
  hote::CJournalMessages journal;
  // Built from journal, which must therefore stay declared before it.
  hote::CConnexionRelais relais{journal, false};
  TolvController* controleur = nullptr;
  CSyntheVorn* coeur = nullptr;
  TolvEditorView* fonctions = nullptr;
  std::unique_ptr<CInterfaceEffetVst> interface;
  Rappel rappel;
  ui::CFrame* frame = nullptr;
  ui::CViewContainer* panneau = nullptr;
  CViewPreset* vue = nullptr;
  std::vector<ui::CBitmap*> images;
  tolv::test::CDossierTemp temporaire{"tolv-navigateur-"};
  std::string racine, usine, utilisateur;
  Fichiers usineAvant, fichiers;
};

TEST_F(NavigateurPresets, BrowsingSelectingScrollingAndLoadingWriteNothing) {
  ASSERT_EQ(L().NbrPreset(), kUsine + kUtilisateur);
  // The entry "All", two factory banks and ten user banks.
  EXPECT_EQ(L().NbrChamp(kColBanque), 1 + 2 + 10);
  EXPECT_EQ(Numero(L().IndexPresetCourant()), 1005);
  const int courant = L().IndexPresetCourant();  // brought into view
  // A current preset beyond entry 15 is shown with ten rows above it, but the list never starts
  // past 340 - 17 = 323, where its 17 rows are still full. Entry 45, for instance, would put the
  // start at 35.
  EXPECT_EQ(L().DebutListe(kColPreset), courant > 15 ? std::min(courant - 10, 340 - 17) : 0);

  // A bank: the list keeps its ten presets.
  ClicLigne(kColBanque, 2);  // "Bank 01": entries All, Bank 00..09, Factory 0, Factory 1
  // 300 user presets over ten banks make 30 in each; those of "Bank 01" are 1001, 1011 and so on,
  // all ending in 1.
  EXPECT_EQ(L().NbrPreset(), 30);
  EXPECT_EQ(Numero(0) % 10, 1);
  // Command adds a factory bank, shift a range; "All" again.
  ClicLigne(kColBanque, 11, ui::kLButton | ui::kControl);
  // The 30 of "Bank 01" and the 20 of "Factory 0".
  EXPECT_EQ(L().NbrPreset(), 50);
  ClicLigne(kColBanque, 1);
  // Shift extends from the plain click on row 1 to row 3: three user banks of 30 presets.
  ClicLigne(kColBanque, 3, ui::kLButton | ui::kShift);
  EXPECT_EQ(L().NbrPreset(), 90);
  ClicLigne(kColBanque, 0);
  EXPECT_EQ(L().NbrPreset(), 340);
  Verifie("tag clicks");

  // Preset selections, the wheel, the thumb and a held arrow.
  ClicLigne(kColPreset, 2);
  ClicLigne(kColPreset, 6, ui::kLButton | ui::kShift);
  ClicLigne(kColPreset, 9, ui::kLButton | ui::kControl);
  EXPECT_EQ(vue->selectionMultiple(), 1);
  for (int i = 0; i < 5; ++i) Molette(kColPreset, -1.f);
  EXPECT_EQ(L().DebutListe(kColPreset), 5);
  cairo_surface_destroy(frame->rendu());  // places the thumb
  const CRect pouce = vue->RectCurseur();
  ui::CPoint p(pouce.left + 33, pouce.top + 23);
  frame->onMouseDown(p, ui::kLButton);
  Bouge(pouce.left + 3, pouce.top + 3 + 4 * 26);  // (340 - 17) x 4/16 + 0.5: 81 entries
  ui::CPoint q(pouce.left + 33, pouce.top + 23 + 4 * 26);
  frame->onMouseUp(q, ui::kLButton);
  // The drag counts from where the thumb was taken, at entry 5, so 5 + 81 = 86.
  EXPECT_EQ(L().DebutListe(kColPreset), 86);
  const CRect bas = vue->RectFlecheBas(kColPreset);
  ui::CPoint f(bas.left + 33, bas.top + 23);
  frame->onMouseDown(f, ui::kLButton);
  // The button stays down while the pointer creeps up one pixel at a time. Press and moves
  // together advance the list by three entries, from 86 to 89, so a move does not count as a step
  // each time.
  for (int i = 1; i <= 8; ++i) Bouge(bas.left + 3, bas.top + 3 - i);
  frame->onMouseUp(f, ui::kLButton);
  EXPECT_EQ(L().DebutListe(kColPreset), 89);
  Verifie("selections and scrolls");

  // Keys: down and up walk, Return loads; a double click loads.
  ClicLigne(kColPreset, 0);  // entry 89
  Touche(ui::VKEY_DOWN);
  Touche(ui::VKEY_DOWN);
  Touche(ui::VKEY_UP);
  // Two steps down and one up from entry 89.
  EXPECT_EQ(L().IndexPresetClique(), 90);
  Touche(ui::VKEY_RETURN);
  // Return leaves entry 90 in the library; the test then calls ChargeNewPreset itself, and after
  // that the view has to show 90 as current.
  EXPECT_EQ(coeur->Bibliotheque(kProgrammes)->RetourneIndexChampCourant(9, -1), 90);
  vue->ChargeNewPreset(kProgrammes);
  EXPECT_EQ(L().IndexPresetCourant(), 90);
  // The number is noted before the double click, so the check does not depend on where the list
  // stands after the load.
  const int double_ = Numero(L().DebutListe(kColPreset) + 4);
  Clic(vue->RectLigne(kColPreset, 4), ui::kLButton | ui::kDoubleClick);
  vue->ChargeNewPreset(kProgrammes);
  EXPECT_EQ(Numero(L().IndexPresetCourant()), double_);
  Verifie("loads");
}

TEST_F(NavigateurPresets, FavouritesRejectsAndTheHeaderTogglesReachTheLibrary) {
  // Favourite marks on three presets, a rejection on a fourth.
  const int x = vue->XFavori(0) + 2, xr = vue->XRejete(0) + 4;
  // The marks are hit by their horizontal position within a row, so these clicks go to the icon
  // and not to the preset name.
  for (int ligne : {1, 3, 5}) Clic(x, vue->RectLigne(kColPreset, ligne).top + 5);
  Clic(xr, vue->RectLigne(kColPreset, 7).top + 5);
  const int debut = L().DebutListe(kColPreset);
  CGestionPreset* b = coeur->Bibliotheque(kProgrammes);
  // Looked up by preset number, not by entry: 1 stands for a favourite and -1 for a rejection.
  EXPECT_EQ(b->RetourneIndexChampCourant(10, Numero(debut + 3)), 1);
  EXPECT_EQ(b->RetourneIndexChampCourant(10, Numero(debut + 7)), -1);
  // The marks may land in a file that already existed or in a new one, so either kind of
  // difference is accepted. That is why Verifie, which wants exact names, is not used here and the
  // listing is renewed by hand.
  const std::set<std::string> apres = [&] {
    const Ecart e = Compare(fichiers, Contenu(utilisateur));
    return e.changes.empty() ? e.ajoutes : e.changes;
  }();
  EXPECT_FALSE(apres.empty());  // the favourites are kept on disk
  fichiers = Contenu(utilisateur);
  EXPECT_EQ(Contenu(usine), usineAvant);

  // Only favourites: three presets; then rejected hidden too; then all again.
  Clic(vue->RectBoutonFavori());
  EXPECT_EQ(vue->FlagAffiche(12), 1);
  // The three presets marked above; the rejected one is not among them.
  EXPECT_EQ(L().NbrPreset(), 3);
  Clic(vue->RectBoutonFavori());
  Clic(vue->RectBoutonRejete());
  // With the favourites filter off again, only the one rejected preset is missing: 339 remain.
  EXPECT_EQ(L().NbrPreset(), kUsine + kUtilisateur - 1);
  Clic(vue->RectBoutonRejete());
  // Factory presets hidden: the user presets alone.
  Clic(vue->RectBoutonUsine());
  EXPECT_EQ(vue->FlagAffiche(11), 0);
  EXPECT_EQ(L().NbrPreset(), kUtilisateur);
  // User numbers start at 1000, so the first entry shows that the factory presets are really gone
  // from the list.
  EXPECT_GE(Numero(0), 1000);
  Clic(vue->RectBoutonUsine());
  EXPECT_EQ(L().NbrPreset(), kUsine + kUtilisateur);
  EXPECT_EQ(Contenu(usine), usineAvant);
}

TEST_F(NavigateurPresets, RenameDeleteAndExportActOnTheNamedPresetAndLeaveTheRestAlone) {
  // Rename a user preset from its menu; the list scrolls before the name is committed.
  int r = 100;
  while (Numero(r) < 1000) ++r;
  // Scrolls so that entry r, a user preset, stands on row 6, the row clicked next.
  vue->Listes().SetDebutListe(kColPreset, r - 6);
  ClicLigne(kColPreset, 6, ui::kRButton);
  // The file number identifies the preset from here on, because both the scroll and the new name
  // may change where it stands.
  const int cible = Numero(r);
  ASSERT_GE(cible, 1000);
  Clic(vue->RectRenommer());
  ASSERT_TRUE(vue->EditionAffichee());
  vue->ChampEdition()->setText("Night Drive");
  // Moves another preset onto row 6 while the name is being typed. The rename has to follow the
  // preset chosen from the menu, not the row.
  Molette(kColPreset, -1.f);
  Touche(ui::VKEY_RETURN);
  EXPECT_STREQ(coeur->Bibliotheque(kProgrammes)->RetourneNomChampPreset(kChampNom, cible), "Night Drive");
  // fichiers still holds the listing from before the rename, so the old name is expected here.
  // Verifie then renews it, and the next look has to find the new name; the order of these three
  // checks matters.
  EXPECT_NE(fichiers.at(Nom(cible) + ".inf").find("User "), std::string::npos);
  Verifie("rename", {Nom(cible) + ".inf"});
  EXPECT_NE(fichiers.at(Nom(cible) + ".inf").find("!NOM_PRESET#Night Drive#"), std::string::npos);
  // A name the check refuses, and one too long: nothing changes.
  for (const std::string& refuse : {std::string("Bad|Name"), std::string(64, 'x')}) {
    // The menu is opened afresh on entry 106 for each refused name, through the same path as the
    // accepted rename.
    vue->Listes().SetDebutListe(kColPreset, 100);
    ClicLigne(kColPreset, 6, ui::kRButton);
    Clic(vue->RectRenommer());
    vue->ChampEdition()->setText(refuse.c_str());
    Touche(ui::VKEY_RETURN);
  }
  Verifie("refused renames");

  // Delete: the box names a preset, the list scrolls under it, "Yes" deletes that one.
  int e = 200;
  while (Numero(e) < 1000) ++e;
  vue->Listes().SetDebutListe(kColPreset, e - 8);
  ClicLigne(kColPreset, 8, ui::kRButton);
  // The view's own target is read before the list moves, and the checks below hold it to that
  // number.
  const int efface = vue->NumeroCible();
  ASSERT_GE(efface, 1000);
  Clic(vue->RectEffacer());
  ASSERT_TRUE(vue->ConfirmEffacer());
  // Twelve entries pass under the open box, so a deletion that went by row would remove a
  // different preset.
  for (int i = 0; i < 12; ++i) Molette(kColPreset, -1.f);
  Clic(vue->RectOui());
  EXPECT_EQ(L().NbrPreset(), kUsine + kUtilisateur - 1);
  EXPECT_EQ(L().PositionNumero(efface), -1);
  {
    SCOPED_TRACE("delete");
    EXPECT_EQ(Contenu(usine), usineAvant);
    const Fichiers apres = Contenu(utilisateur);
    const Ecart e = Compare(fichiers, apres);
    // The parameter file goes, but the .inf file stays, rewritten to begin with "!removed#".
    EXPECT_EQ(e.retires, std::set<std::string>{Nom(efface) + ".prt"});
    EXPECT_TRUE(e.changes.count(Nom(efface) + ".inf"));
    EXPECT_EQ(apres.at(Nom(efface) + ".inf").substr(0, 9), "!removed#");
    // Other changed files are tolerated only if their name has no dot, which covers the library's
    // own bookkeeping. A change to another preset's .inf or .prt fails here.
    for (const std::string& n : e.changes)
      EXPECT_TRUE(n == Nom(efface) + ".inf" || n.find('.') == std::string::npos) << n;
    fichiers = apres;
  }
  // A factory preset offers no delete.
  vue->Listes().SetDebutListe(kColPreset, 0);
  ClicLigne(kColPreset, 0, ui::kRButton);
  EXPECT_LT(vue->NumeroCible(), 1000);
  EXPECT_TRUE(vue->MenuReduit());
  Clic(5, 5);

  // Export of preset 0 (the first factory preset) and two user presets.
  vue->Listes().SetDebutListe(kColPreset, 0);
  ClicLigne(kColPreset, 0);
  ASSERT_EQ(Numero(0), 0);
  // Command adds to the selection, which has to survive the scroll that follows: row 3 of a list
  // starting at 50 is entry 53.
  ClicLigne(kColPreset, 12, ui::kLButton | ui::kControl);
  vue->Listes().SetDebutListe(kColPreset, 50);
  ClicLigne(kColPreset, 3, ui::kLButton | ui::kControl);
  const std::vector<int> choisis = {0, Numero(12), Numero(53)};
  const std::string noms[] = {L().Preset(0)->nom, L().Preset(12)->nom, L().Preset(53)->nom};
  // Set before the export starts, since OpenDialogBox hands this path over. It lies beside the two
  // library folders, outside both listings.
  rappel.chemin = racine + "Choice.ekvo";
  ClicLigne(kColPreset, 3, ui::kRButton);
  Clic(vue->RectExporter());
  Clic(vue->RectOui());
  // The numbers are compared in order, from the top of the list down.
  EXPECT_EQ(vue->NumerosExport(), choisis);
  std::ifstream f(rappel.chemin, std::ios::binary);
  std::stringstream texte;
  texte << f.rdbuf();
  const std::string t = texte.str();
  EXPECT_EQ(noms[0], "Factory 000");
  for (const std::string& nom : noms) EXPECT_NE(t.find("!NOM_PRESET#" + nom + "#"), std::string::npos) << nom;
  size_t blocs = 0;
  // Counts the opening marks, moving one character past each hit so the search advances. The names
  // above show that the three presets are there; this count shows that nothing else was exported.
  for (size_t p = t.find("!DEBUT_PRESET#"); p != std::string::npos; p = t.find("!DEBUT_PRESET#", p + 1))
    ++blocs;
  EXPECT_EQ(blocs, 3u);
  Verifie("export");  // an export writes nothing into the user folder
}

}  // namespace
}  // namespace tolv::vst::test
