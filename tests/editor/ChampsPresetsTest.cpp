// The browser's tag fields, name entry and save buttons over a real core and
// preset library in a temporary folder: which save buttons each mode and
// selection shows, the order in which the name entry commits what is
// pending, the browser's tag menus in both modes, what Save, Save as, a tag
// change and the imports leave on disk (never in the factory folder), and
// what the bank column highlights once its values moved.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/SyntheVornEdit.h"
#include "gui/AfficheTexte.h"
#include "gui/Choix.h"
#include "gui/Kick.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/FileSelector.h"
#include "tests/core/CoeurDemarreFixture.h"
#include "tests/editor/BancEditeur.h"
#include "tests/editor/BancNavigateur.h"
#include "tests/editor/BibliothequeLongue.h"

namespace tolv {
namespace {

using namespace ui;
using essai::Contenu;
using essai::DossierTemp;
using essai::Items;

// The descriptors of the save buttons a bit set stands for, in build order.
std::vector<int> Descripteurs(int bits) {
  std::vector<int> d;
  for (int i = 0; i < SyntheVornEdit::kNbrBoutonsSave; ++i)
    if ((bits >> i) & 1) d.push_back(SyntheVornEdit::kDescripteursSave[i]);
  std::sort(d.begin(), d.end());
  return d;
}

TEST(ChampsPresets, SaveButtonsFollowTheModeAndTheSelection) {
  struct Cas {
    int modeSave, selection, usine;
    std::vector<int> montres;
  };
  const Cas cas[] = {
      {1, -1, 1, {27}},    {1, -1, 0, {26, 27}},  // save mode: factory, user current preset
      {1, 2, 0, {26, 27}},                        // save mode ignores the selection
      {0, -1, 0, {}},      {0, 2, 1, {25}},       // browse: none, several
      {0, 1, 1, {23}},     {0, 1, 0, {11, 23}},   // browse: one factory, one user
  };
  for (const Cas& c : cas)
    EXPECT_EQ(Descripteurs(SyntheVornEdit::BoutonsSaveVisibles(c.modeSave, c.selection, c.usine)), c.montres)
        << "mode " << c.modeSave << " selection " << c.selection << " factory " << c.usine;
}

class Navigateur : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap::setResourceFolder(DossierBitmapsUnis());
    ASSERT_TRUE(EcritBibliothequeLongue(dossier.Racine(), 6, 30));
    b = std::make_unique<BancNavigateur>(dossier.Racine(), 4);
    e = b->edit.get();
  }
  void TearDown() override {
    CNewFileSelector::setCrochetModal(nullptr);
    b.reset();
  }
  void Valeur(CControl* c, float v) {
    ASSERT_NE(c, nullptr);
    b->Valeur(c, v);
  }
  void Pousse(CControl* c) {
    ASSERT_NE(c, nullptr);
    b->Pousse(c);
  }
  template <typename T>
  static T* Trouve(CViewContainer* c, int tag) {
    return BancNavigateur::Trouve<T>(c, tag);
  }
  CViewContainer* Panneau(SyntheVornEdit::Panneau p) { return e->panneau(p).container; }
  // Types a text into the tag-423 field of a panel and ends the edit with Return or by a click elsewhere.
  void Saisit(SyntheVornEdit::Panneau p, const char* texte, bool retour = true) {
    CTextEdit* champ = Trouve<CTextEdit>(Panneau(p), 423);
    ASSERT_NE(champ, nullptr);
    champ->takeFocus();
    champ->setText(texte);
    if (retour) {
      VstKeyCode k;
      k.virt = VKEY_RETURN;
      champ->onKeyDown(k);
    } else {
      champ->looseFocus();
    }
  }
  // The commands that reached the library since the last call.
  std::vector<std::string> Commandes() {
    std::vector<std::string> c;
    for (const std::string& l : b->fonctions.journal)
      if (l.rfind("ChangeNom", 0) == 0 || l.rfind("NouveauPreset", 0) == 0 || l.rfind("ChangeAll", 0) == 0)
        c.push_back(l);
    b->fonctions.journal.clear();
    return c;
  }
  // Picks the entry titled `titre` of a top-level menu.
  void ChoisitEntree(CChoix* m, const char* titre) {
    ASSERT_NE(m, nullptr);
    for (int i = 0; i < m->getNbEntries(); ++i)
      if (std::string(m->getEntry(i)->getTitle()).rfind(titre, 0) == 0) {
        Valeur(m, static_cast<float>(i));
        return;
      }
    FAIL() << "no entry " << titre;
  }
  int Pendantes() const {
    int n = 0;
    for (int a = 0; a < SyntheVornEdit::kNbrActionsNom; ++a) n += e->actionNomEnAttente(a);
    return n;
  }
  std::vector<int> BoutonsMontres() const {
    std::vector<int> d;
    for (int i = 0; i < SyntheVornEdit::kNbrBoutonsSave; ++i)
      if (e->boutonSaveMontre(i)) d.push_back(SyntheVornEdit::kDescripteursSave[i]);
    std::sort(d.begin(), d.end());
    return d;
  }
  void ClicPreset(int numero, int boutons = kLButton) {
    ASSERT_TRUE(b->ClicPreset(numero, boutons)) << numero;
  }
  void ModeBrowse() {
    Valeur(Trouve<CControl>(Panneau(SyntheVornEdit::kViewPreset), 400), 1.f);
    e->UpdateMenuField(-1);
  }
  int EntreeMenu(CChoix* m, const char* titre) {
    for (int i = 0; m && i < m->getNbEntries(); ++i)
      if (!std::strcmp(m->getEntry(i)->getTitle(), titre)) return i;
    return -1;
  }
  const char* Face(CChoix* m) {
    if (m->remplacementActif()) return m->texteRemplacement();
    return m->getCurrent() ? m->getCurrent()->getTitle() : "";
  }
  // Clicks the entry of a tag column (one not scrolled) that holds `valeur`.
  void ClicValeur(int colonne, const char* valeur) {
    const CListesPreset& l = e->viewPreset()->Listes();
    for (int k = 0; k < l.NbrChamp(colonne) && k < CListesPreset::kNbrLignes; ++k)
      if (!std::strcmp(l.Champ(colonne, k)->nom, valeur)) {
        b->Clic(e->viewPreset()->RectLigne(colonne, k));
        return;
      }
    FAIL() << "no value " << valeur << " in column " << colonne;
  }
  // The texts of a tag column's highlighted entries.
  std::vector<std::string> Surlignes(int colonne) {
    const CListesPreset& l = e->viewPreset()->Listes();
    std::vector<std::string> t;
    for (int k = 0; k < l.NbrChamp(colonne); ++k)
      if (l.Champ(colonne, k)->select) t.push_back(l.Champ(colonne, k)->nom);
    return t;
  }
  // The browser's list, in number order.
  std::vector<int> Liste() {
    const CListesPreset& l = e->viewPreset()->Listes();
    std::vector<int> n;
    for (int i = 0; i < l.NbrPreset(); ++i) n.push_back(l.Preset(i)->numero);
    std::sort(n.begin(), n.end());
    return n;
  }
  // The name field names the preset the list highlights, or says that none is.
  void NomEtSelectionAccordent() {
    const CListesPreset& l = e->viewPreset()->Listes();
    std::vector<std::string> noms;
    for (int i = 0; i < l.NbrPreset(); ++i)
      if (l.Preset(i)->select) noms.push_back(l.Preset(i)->nom);
    const std::string champ = e->champNomVue()->getText();
    if (noms.empty())
      EXPECT_EQ(champ, "No Preset Selected");
    else if (noms.size() == 1)
      EXPECT_EQ(champ, noms[0]);
    else
      EXPECT_EQ(champ, "Multi Selection");
  }

  DossierTemp dossier;
  std::unique_ptr<BancNavigateur> b;
  SyntheVornEdit* e = nullptr;
};

// Each row sets pending actions as the menus and buttons set them, then one
// accepted name carries them out in the fixed order.
TEST_F(Navigateur, NameEntryCommitsPendingActionsInItsOrder) {
  using A = SyntheVornEdit;
  struct Cas {
    const char* nom;
    std::vector<int> tags;  // 397: new preset; 424..429: the "new" entry of an information menu
    std::vector<std::string> attendu;
  };
  const Cas cas[] = {
      {"new preset", {397}, {"ChangeNomPreset(1,Night Pad)", "NouveauPreset(1,0)"}},
      {"bank then author", {424, 425}, {"ChangeNomAuteur(1,Night Pad)", "ChangeNomBanque(1,Night Pad)"}},
      {"all six",
       {429, 428, 427, 426, 425, 424},
       {"ChangeNomAuteur(1,Night Pad)", "ChangeNomBanque(1,Night Pad)", "ChangeNomType(1,Night Pad)",
        "ChangeNomGenre(1,Night Pad)", "ChangeNomFeeling(1,Night Pad)", "ChangeNomProjet(1,Night Pad)"}},
      {"new preset then type and feeling",
       {428, 397, 427},
       {"ChangeNomPreset(1,Night Pad)", "NouveauPreset(1,0)", "ChangeNomType(1,Night Pad)",
        "ChangeNomFeeling(1,Night Pad)"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    for (int tag : c.tags) {
      if (tag == 397) {
        Pousse(Trouve<CKick>(Panneau(A::kSaisieInformation), 397));
      } else {
        auto* m = Trouve<CChoix>(Panneau(A::kSaisieInformation), tag);
        ASSERT_NE(m, nullptr);
        Valeur(m, static_cast<float>(m->getNbEntries() - 1));  // the "new" entry
      }
    }
    EXPECT_EQ(e->panneau(A::kEditNom).montre, 1);
    Commandes();
    Saisit(A::kEditNom, "Night Pad");
    EXPECT_EQ(Commandes(), c.attendu);
    EXPECT_EQ(Pendantes(), 0);
    EXPECT_EQ(e->panneau(A::kEditNom).montre, 0);
    EXPECT_EQ(e->IsFenetreOuverte(), 0);
  }
}

TEST_F(Navigateur, RenamesNeedReturnAndNeverNameAGroupFactory) {
  using A = SyntheVornEdit;
  ChoisitEntree(e->menuSousGroupe(), "Rename ...");
  ChoisitEntree(e->menuGroupe(), "Rename ...");
  ASSERT_EQ(e->panneau(A::kEditRename).montre, 1);
  Commandes();
  // Ended by a click elsewhere: nothing renamed, both still pending, the panel open.
  Saisit(A::kEditRename, "Late Night", false);
  EXPECT_TRUE(Commandes().empty());
  EXPECT_EQ(e->actionNomEnAttente(A::kNomRenommeGroupe), 1);
  EXPECT_EQ(e->actionNomEnAttente(A::kNomRenommeSousGroupe), 1);
  EXPECT_EQ(e->panneau(A::kEditRename).montre, 1);
  // A text the name check refuses changes nothing either.
  Saisit(A::kEditRename, "Late \"Night\"");
  EXPECT_TRUE(Commandes().empty());
  EXPECT_EQ(e->actionNomEnAttente(A::kNomRenommeGroupe), 1);
  Saisit(A::kEditRename, "Late Night");
  EXPECT_EQ(Commandes(), (std::vector<std::string>{"ChangeAllNomGroupe(7,Late Night)",
                                                   "ChangeAllNomGroupe(8,Late Night)"}));
  EXPECT_EQ(e->panneau(A::kEditRename).montre, 0);
  EXPECT_EQ(e->IsFenetreOuverte(), 0);

  ChoisitEntree(e->menuGroupe(), "Rename ...");
  Commandes();
  Saisit(A::kEditRename, "Factory");
  EXPECT_TRUE(Commandes().empty());
  EXPECT_EQ(Pendantes(), 0);
  EXPECT_EQ(e->panneau(A::kEditRename).montre, 0);
}

TEST_F(Navigateur, CancelKeepsTheNameEntryPending) {
  using A = SyntheVornEdit;
  auto* m = Trouve<CChoix>(Panneau(A::kSaisieInformation), 425);
  Valeur(m, static_cast<float>(m->getNbEntries() - 1));
  Commandes();
  // Typing, then pressing Cancel: the click ends the edit first, then 477 closes the panel.
  Saisit(A::kEditNom, "Someone", false);
  Pousse(Trouve<CKick>(Panneau(A::kEditNom), 477));
  EXPECT_TRUE(Commandes().empty());
  EXPECT_EQ(e->panneau(A::kEditNom).montre, 0);
  EXPECT_EQ(e->actionNomEnAttente(A::kNomValeur + A::kAuteur), 1);
  Saisit(A::kEditNom, "Someone");
  EXPECT_EQ(Commandes(), std::vector<std::string>{"ChangeNomAuteur(1,Someone)"});
}

// The name entry opens with the keyboard in its field: typed keys and Return commit.
TEST_F(Navigateur, NameEntryTakesTheKeyboard) {
  using A = SyntheVornEdit;
  auto* m = Trouve<CChoix>(Panneau(A::kSaisieInformation), 428);
  Valeur(m, static_cast<float>(m->getNbEntries() - 1));
  CTextEdit* champ = Trouve<CTextEdit>(Panneau(A::kEditNom), 423);
  ASSERT_EQ(b->frame->getFocusView(), champ);
  Commandes();
  for (char c : std::string("Zen")) {
    VstKeyCode k;
    k.character = c;
    EXPECT_EQ(b->frame->onKeyDown(k), 1);
  }
  VstKeyCode retour;
  retour.virt = VKEY_RETURN;
  b->frame->onKeyDown(retour);
  EXPECT_EQ(Commandes(), std::vector<std::string>{"ChangeNomFeeling(1,Zen)"});
  EXPECT_EQ(e->panneau(A::kEditNom).montre, 0);
}

// The core starts on factory preset 0: save mode offers Save as alone, and
// browse mode starts with that preset picked.
TEST_F(Navigateur, OpeningShowsTheCurrentPresetInBothModes) {
  using A = SyntheVornEdit;
  Pousse(Trouve<CKick>(e->getFrame(), 398));  // the toolbar's "save" opening
  ASSERT_EQ(e->IsFenetrePresetOuverte(), 1);
  EXPECT_EQ(e->IsFenetreOuverte(), 1);
  EXPECT_EQ(BoutonsMontres(), std::vector<int>{27});
  EXPECT_STREQ(e->champNomVue()->getText(), "Factory Tone 000");
  EXPECT_STREQ(Face(e->menuChampVue(A::kBanque)), "Factory");
  EXPECT_STREQ(Face(e->menuChampVue(A::kAuteur)), " Varnolt");
  Valeur(Trouve<CControl>(Panneau(A::kViewPreset), 400), 1.f);  // browse mode
  e->UpdateMenuField(-1);
  EXPECT_EQ(BoutonsMontres(), std::vector<int>{23});
  EXPECT_STREQ(e->champNomVue()->getText(), "Factory Tone 000");
}

// With no preset in the library nothing can be selected.
TEST(ChampsPresetsVide, BrowseModeWithoutSelectionShowsUnknownAndNoButton) {
  using A = SyntheVornEdit;
  CBitmap::setResourceFolder(DossierBitmapsUnis());
  DossierTemp dossier;
  ASSERT_TRUE(EcritBibliothequeLongue(dossier.Racine(), 0, 0));
  BancNavigateur b(dossier.Racine(), 4);
  b.edit->OpenViewPreset(1);
  b.fonctions.setParameterAutomated(400, 1.f);
  b.edit->UpdateMenuField(-1);
  for (int i = 0; i < A::kNbrBoutonsSave; ++i) EXPECT_EQ(b.edit->boutonSaveMontre(i), 0) << i;
  for (int c = 0; c < A::kNbrChamps; ++c) {
    CChoix* m = b.edit->menuChampVue(c);
    EXPECT_TRUE(m->remplacementActif());
    EXPECT_STREQ(m->texteRemplacement(), "Unknown") << c;
  }
  EXPECT_STREQ(b.edit->champNomVue()->getText(), "No Preset Selected");
}

// Save mode: the bank menu's last entry opens the name entry; the new bank
// shows selected in that menu and goes to disk with the next Save as.
TEST_F(Navigateur, NewBankEntryInSaveMode) {
  using A = SyntheVornEdit;
  const auto usineAvant = Contenu(dossier.Usine());
  Pousse(Trouve<CKick>(e->getFrame(), 398));
  CChoix* banques = e->menuChampVue(A::kBanque);
  ASSERT_NE(banques, nullptr);
  const int n = banques->getNbEntries();
  EXPECT_STREQ(banques->getEntry(n - 1)->getTitle(), " New Bank ..");
  // "Factory" is listed without its blank and cannot be picked.
  bool usine = false;
  for (int i = 0; i < n; ++i)
    if (!std::strcmp(banques->getEntry(i)->getTitle(), "Factory")) usine = !banques->getEntry(i)->isEnabled();
  EXPECT_TRUE(usine);
  Valeur(banques, static_cast<float>(n - 1));
  EXPECT_EQ(e->panneau(A::kEditNom).montre, 1);
  EXPECT_EQ(e->actionNomEnAttente(A::kNomValeur + A::kBanque), 1);
  Commandes();
  Saisit(A::kEditNom, "Night Banks");
  EXPECT_EQ(Commandes(), std::vector<std::string>{"ChangeNomBanque(1,Night Banks)"});
  EXPECT_STREQ(Face(banques), "Night Banks");
  EXPECT_EQ(e->IsFenetrePresetOuverte(), 1);

  const size_t avant = Items(dossier.Utilisateur()).size();
  CKick* saveAs = Trouve<CKick>(Panneau(A::kViewPreset), 407);
  ASSERT_NE(saveAs, nullptr);
  Valeur(saveAs, 1.f);  // the press asks only for fresh menus
  EXPECT_EQ(e->menusChampAJour(), 0);
  EXPECT_EQ(Items(dossier.Utilisateur()).size(), avant);
  Valeur(saveAs, 0.f);
  auto apres = Items(dossier.Utilisateur());
  EXPECT_EQ(apres.size(), avant + 2);  // a tag file and a parameter file
  int avecBanque = 0;
  for (const auto& f : apres) avecBanque += f.second.find("!NOM_BANQUE#Night Banks#") != std::string::npos;
  EXPECT_EQ(avecBanque, 1);
  EXPECT_EQ(Contenu(dossier.Usine()), usineAvant);
}

TEST_F(Navigateur, CloseAndEscapeTakeTheBrowserAway) {
  using A = SyntheVornEdit;
  e->OpenViewPreset(1);
  ASSERT_EQ(e->IsFenetrePresetOuverte(), 1);
  EXPECT_EQ(b->frame->getFocusView(), e->viewPreset());
  Pousse(Trouve<CKick>(Panneau(A::kViewPreset), 409));
  EXPECT_EQ(e->IsFenetrePresetOuverte(), 0);
  EXPECT_EQ(e->IsFenetreOuverte(), 0);
  EXPECT_FALSE(b->frame->isChild(Panneau(A::kViewPreset)));
  EXPECT_EQ(e->MustUpdateComposants(), 1);
  e->OpenViewPreset(24);
  VstKeyCode k;
  k.virt = VKEY_ESCAPE;
  EXPECT_EQ(e->onKeyDown(k), 1);
  EXPECT_EQ(e->IsFenetrePresetOuverte(), 0);
  EXPECT_EQ(b->frame->getFocusView(), nullptr);
}

// Browse mode: the selection decides the menus, the name field and the save
// buttons. Presets 1000 and 1001 share their author and differ in bank.
TEST_F(Navigateur, BrowseSelectionDecidesMenusNameAndButtons) {
  using A = SyntheVornEdit;
  e->OpenViewPreset(1);
  ModeBrowse();
  struct Cas {
    const char* nom;
    std::vector<std::pair<int, int>> clics;  // preset number, buttons
    std::vector<int> boutons;
    const char* champNom;
    const char* banque;
    const char* auteur;
  };
  const Cas cas[] = {
      {"one user preset", {{1000, kLButton}}, {11, 23}, "Bass 000", " Basses", " Anna"},
      {"two sharing the author",
       {{1000, kLButton}, {1001, kLButton | kControl}},
       {25},
       "Multi Selection",
       "Multiple",
       " Anna"},
      {"one factory preset", {{3, kLButton}}, {23}, "Factory Tone 003", "Factory", " Varnolt"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    for (const auto& [numero, boutons] : c.clics) ClicPreset(numero, boutons);
    EXPECT_EQ(BoutonsMontres(), c.boutons);
    EXPECT_STREQ(e->champNomVue()->getText(), c.champNom);
    EXPECT_STREQ(Face(e->menuChampVue(A::kBanque)), c.banque);
    EXPECT_STREQ(Face(e->menuChampVue(A::kAuteur)), c.auteur);
  }
}

// A tag picked in browse mode goes to the selected preset's tag file with
// Save; the name field's text goes with it; nothing else changes on disk.
TEST_F(Navigateur, BrowseModeSaveWritesTheSelectedPresetsTags) {
  using A = SyntheVornEdit;
  const auto usineAvant = Contenu(dossier.Usine());
  const auto avant = Items(dossier.Utilisateur());
  e->OpenViewPreset(1);
  ModeBrowse();
  ClicPreset(1000);
  CChoix* banques = e->menuChampVue(A::kBanque);
  int leads = EntreeMenu(banques, " Leads");
  ASSERT_GE(leads, 0);
  Valeur(banques, static_cast<float>(leads));
  EXPECT_STREQ(e->champEdite(A::kBanque), "Leads");
  EXPECT_STREQ(Face(banques), " Leads");
  e->champNomVue()->setText("Deep Bass");
  e->valueChanged(e->champNomVue());
  EXPECT_STREQ(e->champEdite(A::kNom), "Deep Bass");
  Pousse(Trouve<CKick>(Panneau(A::kViewPreset), 406));
  const auto apres = Items(dossier.Utilisateur());
  ASSERT_EQ(apres.size(), avant.size());
  for (const auto& [nom, texte] : apres) {
    if (nom == "preset1000.inf") {
      EXPECT_NE(texte.find("!NOM_BANQUE#Leads#"), std::string::npos);
      EXPECT_NE(texte.find("!NOM_PRESET#Deep Bass#"), std::string::npos);
    } else {
      EXPECT_EQ(texte, avant.at(nom)) << nom;
    }
  }
  EXPECT_EQ(Contenu(dossier.Usine()), usineAvant);
  // The rebuilt list cleared the texts for the next edit.
  EXPECT_STREQ(e->champEdite(A::kBanque), "");
}

// The browser shows the bank "Pads" and a program of it picked; then the
// bank column's values move: the program goes to a new bank sorting before
// "Pads", saved through this browser's bank menu (its new entry, a name,
// Save) or by another instance whose change a rescan brings, or another
// instance renames a bank that sorted before "Pads" to one after it. Once
// the idle passes ran, the bank column still highlights "Pads", the list
// holds the programs left in "Pads" (the filter the library applied), and
// the name field agrees with the list's highlight. Banks cycle over the user
// programs: "Pads" holds 1002, 1008, 1014, 1020 and 1026.
TEST_F(Navigateur, MovedBankValuesLeaveTheHighlightOnItsValue) {
  using A = SyntheVornEdit;
  constexpr int kBanqueVue = 0;
  enum Facon { kSauveIci, kSauveAilleurs, kRenommeAilleurs };
  e->OpenViewPreset(1);
  ModeBrowse();
  struct Cas {
    const char* nom;
    Facon facon;
    int numero;          // the program picked (and saved)
    const char* ancien;  // the bank renamed
    const char* banque;  // the new bank
    std::vector<int> pads;
  } cas[] = {
      {"saved in this browser", kSauveIci, 1002, nullptr, "Aardvark", {1008, 1014, 1020, 1026}},
      {"saved by another instance", kSauveAilleurs, 1008, nullptr, "Abbey", {1014, 1020, 1026}},
      {"renamed by another instance", kRenommeAilleurs, 1014, "Basses", "Zither", {1014, 1020, 1026}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ClicValeur(kBanqueVue, "Pads");
    ClicPreset(c.numero);
    ASSERT_EQ(Surlignes(kBanqueVue), std::vector<std::string>{"Pads"});
    if (c.facon == kSauveIci) {
      CChoix* banques = e->menuChampVue(A::kBanque);
      Valeur(banques, static_cast<float>(banques->getNbEntries() - 1));  // " New Bank .."
      Saisit(A::kEditNom, c.banque);
      Pousse(Trouve<CKick>(Panneau(A::kViewPreset), 406));
    } else {
      CSyntheVorn autre(0);
      autre.ChoisitDossiers(dossier.Utilisateur().c_str(), dossier.Usine().c_str());
      autre.SyntheVornInitConst(nullptr, nullptr);
      if (c.facon == kSauveAilleurs)
        ASSERT_EQ(autre.ChangeNomChamp(1, c.banque, "", "", "", "", "", "", 0, c.numero), 0);
      else
        ASSERT_EQ(autre.RenameChamp(1, kChampBanque, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    c.ancien, c.banque, -1),
                  0);
      const uint64_t autreDisque[3] = {1, 2, 3};  // what another core read: not what this one holds
      ASSERT_TRUE(b->coeur.SuitBibliothequesDisque(autreDisque));
    }
    for (int i = 0; i < 3; ++i) e->idle();
    EXPECT_EQ(Surlignes(kBanqueVue), std::vector<std::string>{"Pads"});
    EXPECT_EQ(Liste(), c.pads);
    NomEtSelectionAccordent();
  }
}

// Save mode on a user preset: the name field renames it and Save rewrites its files in place.
TEST_F(Navigateur, SaveModeSaveRewritesTheCurrentUserPreset) {
  using A = SyntheVornEdit;
  const auto usineAvant = Contenu(dossier.Usine());
  b->coeur.LecturePresetMaj(1, 1004);
  const auto avant = Items(dossier.Utilisateur());
  Pousse(Trouve<CKick>(e->getFrame(), 398));
  EXPECT_EQ(BoutonsMontres(), (std::vector<int>{26, 27}));
  EXPECT_STREQ(e->champNomVue()->getText(), "Sequence 004");
  e->champNomVue()->setText("Night Run");
  e->valueChanged(e->champNomVue());
  Pousse(Trouve<CKick>(Panneau(A::kViewPreset), 406));
  const auto apres = Items(dossier.Utilisateur());
  ASSERT_EQ(apres.size(), avant.size());
  EXPECT_NE(apres.at("preset1004.inf").find("!NOM_PRESET#Night Run#"), std::string::npos);
  for (const auto& [nom, texte] : apres)
    if (nom.rfind("preset1004", 0) != 0) {
      EXPECT_EQ(texte, avant.at(nom)) << nom;
    }
  EXPECT_EQ(Contenu(dossier.Usine()), usineAvant);
  EXPECT_STREQ(e->champNomVue()->getText(), "Night Run");
}

}  // namespace
}  // namespace tolv
