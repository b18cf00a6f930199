// The browser's tag fields, name entry and save buttons over a real core and
// preset library in a temporary folder: which save buttons each mode and
// selection shows, the order in which the name entry commits what is
// pending, the browser's tag menus in both modes, what Save, Save as,
// a tag change and the imports leave on disk (never in the factory folder),
// and the keyboard in the import dialog's path field.

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "gui/toolkit/Frame.h"
#include "tests/core/CoeurDemarreFixture.h"
#include "tests/editor/BancEditeur.h"
#include "tests/editor/BancNavigateur.h"
#include "tests/editor/BibliothequeLongue.h"
#include "tests/kit/FenetreParent.h"
#include "tests/kit/XvfbPrive.h"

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
    if (b) b->frame->setKeyboardHook(nullptr);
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
  // The frame's keys pass the editor first, as the editor view's hook hands them.
  struct stCrochet : IKeyboardHook {
    SyntheVornEdit* edit = nullptr;
    int32 onKeyboardEvent(VstKeyCode& k, bool enfoncee, CFrame*) override {
      return enfoncee && edit->onKeyDown(k) ? 1 : 0;
    }
  } crochet;
  void InstalleCrochet() {
    crochet.edit = e;
    b->frame->setKeyboardHook(&crochet);
  }
  // A click at the centre of a view through the frame, then the idle pass.
  void Clique(CView* v) {
    ASSERT_NE(v, nullptr);
    CPoint p = v->getViewSize().getCenter(), z;
    v->localToFrame(p);
    z = p;
    b->frame->onMouseDown(p, kLButton);
    b->frame->onMouseUp(z, kLButton);
    e->idle();
  }
  // Keys through the frame, as the editor's window hands them: the characters
  // of a text, or one key by its code.
  void Tape(const std::string& texte) {
    for (char c : texte) {
      VstKeyCode k;
      k.character = c;
      b->frame->onKeyDown(k);
    }
  }
  void Touche(int virt) {
    VstKeyCode k;
    k.virt = static_cast<uint8_t>(virt);
    b->frame->onKeyDown(k);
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

// Return on a path the import dialog refuses (a missing file, a folder, which
// it enters, nothing typed) leaves the keyboard in its path field: the keys
// typed next reach the field, and Return on a good path opens that file.
TEST_F(Navigateur, ImportDialogKeepsTheKeyboardAfterARefusedReturn) {
  const std::string banque = dossier.Racine() + "import.ekvo";
  std::ofstream(banque) << "x";
  const std::string racine = std::filesystem::path(dossier.Racine()).parent_path().string();
  struct Cas {
    const char* nom;
    std::string refuse, champ, dossierDialogue, suite;
  };
  const Cas cas[] = {
      {"a missing file", banque.substr(0, banque.size() - 5), banque.substr(0, banque.size() - 5), "",
       ".ekvo"},
      {"a folder", racine, "", racine, "import.ekvo"},
      {"nothing typed", "", "", "", banque},
  };
  e->OpenViewPreset(1);
  InstalleCrochet();
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    b->fonctions.journal.clear();
    Clique(Trouve<CKick>(Panneau(SyntheVornEdit::kViewPreset), 408));
    auto* d = dynamic_cast<CDialogueFichier*>(b->frame->getModalView());
    ASSERT_NE(d, nullptr);
    CTextEdit* champ = d->getChamp();
    Tape(c.refuse);
    Touche(VKEY_RETURN);
    e->idle();
    ASSERT_EQ(b->frame->getModalView(), d);
    EXPECT_EQ(b->frame->getFocusView(), champ);
    EXPECT_TRUE(champ->enEdition());
    EXPECT_EQ(champ->texteEnCours(), c.champ);
    if (!c.dossierDialogue.empty()) {
      EXPECT_EQ(d->getDossier(), c.dossierDialogue);
    }
    Tape(c.suite);
    EXPECT_EQ(champ->texteEnCours(), c.champ + c.suite);
    Touche(VKEY_RETURN);
    e->idle();
    EXPECT_EQ(e->dialogueOuvert(), 0);
    EXPECT_EQ(b->frame->getModalView(), nullptr);
    EXPECT_STREQ(e->nouveauNom(), banque.c_str());
    EXPECT_EQ(std::count(b->fonctions.journal.begin(), b->fonctions.journal.end(), "ImportBanque"), 1);
    EXPECT_EQ(e->IsFenetrePresetOuverte(), 1);
  }
}

// The browser in a host's window on the tests' private X server, driven
// through the server as a musician drives it (XTEST): a click goes where the
// pointer is, a key to the window that holds the keyboard. The host's main
// window holds it first, as after a save with Ctrl+S. Each action ends with
// what the editor view's timer does: the editor's idle pass, then the frame's.
class NavigateurHote : public Navigateur {
 protected:
  void SetUp() override {
    Navigateur::SetUp();
    if (HasFatalFailure()) return;
    if (test::XvfbPrive().empty()) GTEST_SKIP() << "Xvfb is not installed (tools/setup.sh installs it)";
    x = xcb_connect(test::XvfbPrive().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(x), 0);
    racine = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_setup_t* setup = xcb_get_setup(x);
    auto ck = xcb_get_keyboard_mapping(x, setup->min_keycode,
                                       static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1));
    xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(x, ck, nullptr);
    ASSERT_NE(r, nullptr);
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
    const int n = xcb_get_keyboard_mapping_keysyms_length(r);
    for (int i = n - r->keysyms_per_keycode; i >= 0; i -= r->keysyms_per_keycode)
      codes[syms[i]] = static_cast<uint8_t>(setup->min_keycode + i / r->keysyms_per_keycode);
    std::free(r);
    principale = test::FenetreParent(x, 900, 100);
    parent = test::FenetreParent(x, 0, 900);
    ASSERT_TRUE(b->frame->open(parent, test::XvfbPrive().c_str()));
    InstalleCrochet();
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, principale, XCB_CURRENT_TIME);
    Synchronise();
  }
  void TearDown() override {
    Navigateur::TearDown();  // the frame's window goes with the editor
    if (!x) return;
    xcb_destroy_window(x, parent);
    xcb_destroy_window(x, principale);
    xcb_disconnect(x);
  }
  void Synchronise() {
    xcb_flush(x);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    b->frame->synchroniseFenetre();
    e->idle();
    b->frame->onTimer();
  }
  // The frame's window lies at the screen's corner.
  void ClicX(CPoint p) {
    xcb_test_fake_input(x, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, racine, static_cast<int16_t>(p.x),
                        static_cast<int16_t>(p.y), 0);
    Synchronise();
    for (uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE})
      xcb_test_fake_input(x, type, 1, XCB_CURRENT_TIME, racine, 0, 0, 0);
    Synchronise();
  }
  void ClicX(CView* v) {
    ASSERT_NE(v, nullptr);
    CPoint p = v->getViewSize().getCenter();
    ClicX(v->localToFrame(p));
  }
  void ToucheX(xcb_keysym_t sym) {
    ASSERT_EQ(codes.count(sym), 1u) << sym;
    for (uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE})
      xcb_test_fake_input(x, type, codes[sym], XCB_CURRENT_TIME, racine, 0, 0, 0);
    Synchronise();
  }
  void TapeX(const std::string& texte) {
    for (char c : texte) ToucheX(static_cast<xcb_keysym_t>(c));
  }
  xcb_window_t Focus() {
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
    const xcb_window_t w = r ? r->focus : 0;
    std::free(r);
    return w;
  }

  static constexpr xcb_keysym_t kRetour = 0xff0d, kEchap = 0xff1b;
  xcb_connection_t* x = nullptr;
  xcb_window_t racine = 0, principale = 0, parent = 0;
  std::map<xcb_keysym_t, uint8_t> codes;  // the first keycode of each keysym, unshifted
};

// The browser's IMPORT opens its file dialog with the keyboard in the path
// field whatever came before it, though the editor had given the keyboard
// back to the host meanwhile (a Save as, the name entry's Return, an earlier
// dialog): typed keys reach the field, and Escape closes the dialog at once.
TEST_F(NavigateurHote, ImportDialogTakesTheKeyboardWhateverCameBefore) {
  using A = SyntheVornEdit;
  ClicX(Trouve<CKick>(e->getFrame(), 398));  // the browser in save mode
  ASSERT_EQ(e->IsFenetrePresetOuverte(), 1);
  CKick* import = Trouve<CKick>(Panneau(A::kViewPreset), 408);
  ASSERT_NE(import, nullptr);
  auto dialogue = [&] { return dynamic_cast<CDialogueFichier*>(b->frame->getModalView()); };
  // A dialog a failure left open goes with its Cancel button: the next case starts without it.
  auto ferme = [&] {
    if (CDialogueFichier* d = dialogue())
      ClicX(d->rectBoutonAnnuler().getCenter() + d->getViewSize().getTopLeft());
  };
  struct Cas {
    const char* nom;
    std::function<void()> avant;
  };
  const Cas cas[] = {
      {"an earlier dialog closed with Escape",
       [&] {
         ClicX(import);
         TapeX("x");
         ToucheX(kEchap);
       }},
      {"a Save as",
       [&] {
         ClicX(e->champNomVue());
         TapeX("night");
         ClicX(Trouve<CKick>(Panneau(A::kViewPreset), 407));
       }},
      {"the name entry used",
       [&] {
         CChoix* m = e->menuChampVue(A::kFeeling);
         Valeur(m, static_cast<float>(m->getNbEntries() - 1));
         Synchronise();
         TapeX("zen");
         ToucheX(kRetour);
         EXPECT_EQ(e->panneau(A::kEditNom).montre, 0);
       }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    c.avant();
    EXPECT_EQ(dialogue(), nullptr);
    ferme();
    ClicX(import);
    CDialogueFichier* d = dialogue();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(b->frame->getFocusView(), d->getChamp());
    EXPECT_TRUE(d->getChamp()->enEdition());
    EXPECT_EQ(Focus(), b->frame->getWindowId());
    TapeX("abc");
    EXPECT_EQ(d->getChamp()->texteEnCours(), "abc");
    ToucheX(kEchap);
    EXPECT_EQ(dialogue(), nullptr);
    EXPECT_EQ(e->IsFenetrePresetOuverte(), 1);
    ferme();
  }
}

}  // namespace
}  // namespace tolv
