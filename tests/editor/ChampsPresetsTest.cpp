// The browser's tag fields, name entry and save buttons over a real core and
// preset library in a temporary folder: which save buttons each mode and
// selection shows, the order in which the name entry commits what is
// pending, the browser's tag menus in both modes, what Save, Save as, a tag
// change and the imports leave on disk (never in the factory folder), what
// the bank column highlights once its values moved, where a typed name goes
// and how a refused one is told, and the keyboard in the import dialog's
// path field.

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
#include <memory>
#include <set>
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
  // Picks the entry of a toolbar menu whose title starts with `debut`, as the mouse picks it.
  void Commande(CChoix* m, const std::string& debut) {
    ASSERT_NE(m, nullptr);
    for (int i = 0; i < m->getNbEntries(); ++i)
      if (std::string(m->getEntry(i)->getTitle()).rfind(debut, 0) == 0) {
        ASSERT_TRUE(m->getEntry(i)->isEnabled()) << debut;
        m->choisit(m, i);
        e->idle();
        return;
      }
    FAIL() << "no entry " << debut << "\n" << e->DumpMenus(m->getTag());
  }
  // The values of a tag column, "All" left out.
  std::vector<std::string> Valeurs(int colonne) {
    const CListesPreset& l = e->viewPreset()->Listes();
    std::vector<std::string> t;
    for (int k = 1; k < l.NbrChamp(colonne); ++k) t.push_back(l.Champ(colonne, k)->nom);
    return t;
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

  // A bench of its own over a fresh library in `d`, the browser open in
  // browse mode on the bank "Pads" (1002, 1008, 1014, 1020, 1026).
  void OuvrePads(const DossierTemp& d) {
    ASSERT_TRUE(EcritBibliothequeLongue(d.Racine(), 6, 30));
    b = std::make_unique<BancNavigateur>(d.Racine(), 4);
    e = b->edit.get();
    e->OpenViewPreset(1);
    ModeBrowse();
    ClicValeur(0, "Pads");
  }

  DossierTemp dossier;
  std::unique_ptr<BancNavigateur> b;
  SyntheVornEdit* e = nullptr;
};

// The name entry has one target: the action it was last opened for. An
// accepted name carries that one out and closes the entry.
TEST_F(Navigateur, NameEntryCarriesOutTheActionItWasLastOpenedFor) {
  using A = SyntheVornEdit;
  struct Cas {
    const char* nom;
    std::vector<int> tags;  // 397: new preset; 424..429: the "new" entry of an information menu
    std::vector<std::string> attendu;
  };
  const Cas cas[] = {
      {"new preset", {397}, {"ChangeNomPreset(1,Night Pad)", "NouveauPreset(1,0)"}},
      {"bank", {424}, {"ChangeNomBanque(1,Night Pad)"}},
      {"project", {429}, {"ChangeNomProjet(1,Night Pad)"}},
      {"bank, then author", {424, 425}, {"ChangeNomAuteur(1,Night Pad)"}},
      {"feeling, then new preset, then type", {428, 397, 427}, {"ChangeNomType(1,Night Pad)"}},
      {"type, then new preset", {427, 397}, {"ChangeNomPreset(1,Night Pad)", "NouveauPreset(1,0)"}},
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
      EXPECT_EQ(Pendantes(), 1);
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

// A rename commits with Return or its OK. A click elsewhere ends the edit
// and leaves the entry open; a text that cannot be a name is told on the
// entry, which keeps it and the keyboard for a correction.
TEST_F(Navigateur, RenamesTakeReturnOrOkAndTellWhatTheyRefuse) {
  using A = SyntheVornEdit;
  ChoisitEntree(e->menuSousGroupe(), "Rename ...");
  ChoisitEntree(e->menuGroupe(), "Rename ...");  // the entry now renames the group alone
  ASSERT_EQ(e->panneau(A::kEditRename).montre, 1);
  EXPECT_EQ(e->actionNomEnAttente(A::kNomRenommeGroupe), 1);
  EXPECT_EQ(e->actionNomEnAttente(A::kNomRenommeSousGroupe), 0);
  CTextEdit* champ = Trouve<CTextEdit>(Panneau(A::kEditRename), 423);
  char sousGroupe[64] = {}, groupe[64] = {};
  b->fonctions.RetourneNomGroupe(1, sousGroupe, groupe, b->fonctions.RetourneGroupeCourant(1, 7),
                                 b->fonctions.RetourneGroupeCourant(1, 8));
  ASSERT_STRNE(groupe, "");
  EXPECT_STREQ(champ->getText(), groupe);  // the group's name, to change
  EXPECT_EQ(b->frame->getFocusView(), champ);
  Commandes();
  Saisit(A::kEditRename, "Late Night", false);
  EXPECT_TRUE(Commandes().empty());
  EXPECT_EQ(e->actionNomEnAttente(A::kNomRenommeGroupe), 1);
  EXPECT_EQ(e->panneau(A::kEditRename).montre, 1);
  const struct {
    std::string texte;
    A::RefusNom refus;
  } refuses[] = {{"Late \"Night\"", A::kNomCaracteres},
                 {"Semi; Colon", A::kNomCaracteres},
                 {"A=B", A::kNomCaracteres},
                 {"", A::kNomVide},
                 {std::string(64, 'x'), A::kNomLong},
                 {"Factory", A::kNomUsine}};
  for (const auto& r : refuses) {
    SCOPED_TRACE(r.texte);
    Saisit(A::kEditRename, r.texte.c_str());
    EXPECT_TRUE(Commandes().empty());
    EXPECT_EQ(e->actionNomEnAttente(A::kNomRenommeGroupe), 1);
    EXPECT_EQ(e->panneau(A::kEditRename).montre, 1);
    EXPECT_STREQ(e->TexteMessagePanneau(A::kEditRename), A::TexteNomRefuse(r.refus));
    EXPECT_EQ(b->frame->getFocusView(), champ);
    EXPECT_EQ(champ->texteEnCours(), r.texte);
  }
  Saisit(A::kEditRename, "Late Night");
  EXPECT_EQ(Commandes(), std::vector<std::string>{"ChangeAllNomGroupe(8,Late Night)"});
  EXPECT_EQ(e->panneau(A::kEditRename).montre, 0);
  EXPECT_EQ(Pendantes(), 0);
  EXPECT_EQ(e->IsFenetreOuverte(), 0);

  // The OK button commits as Return does, after the click took the text.
  ChoisitEntree(e->menuSousGroupe(), "Rename ...");
  EXPECT_STREQ(e->TexteMessagePanneau(A::kEditRename), "");
  b->Tape(" Two");
  b->ClicSur(Trouve<CKick>(Panneau(A::kEditRename), 477));
  EXPECT_EQ(Commandes(),
            std::vector<std::string>{"ChangeAllNomGroupe(7," + std::string(sousGroupe) + " Two)"});
  EXPECT_EQ(e->panneau(A::kEditRename).montre, 0);
  EXPECT_EQ(Pendantes(), 0);
}

// What the name entries and the browser say of a refused name.
TEST(ChampsPresets, RefusedNamesAreToldInWords) {
  using A = SyntheVornEdit;
  EXPECT_STREQ(A::TexteNomRefuse(A::kNomAccepte), "");
  EXPECT_STREQ(A::TexteNomRefuse(A::kNomVide), "A name cannot be empty.");
  EXPECT_STREQ(A::TexteNomRefuse(A::kNomLong), "A name holds at most\n63 characters.");
  EXPECT_STREQ(A::TexteNomRefuse(A::kNomCaracteres),
               "Use letters, digits, spaces and\n& ' ( ) + , - . / [ ] _ only.");
  EXPECT_STREQ(A::TexteNomRefuse(A::kNomUsine), "\"Factory\" is kept for\nthe factory presets.");
  EXPECT_EQ(A::TexteNomRefuseVue(A::kNomAccepte), "");
  EXPECT_EQ(A::TexteNomRefuseVue(A::kNomCaracteres),
            "Name not taken. Use letters, digits, spaces and & ' ( ) + , - . / [ ] _ only.");
}

// A name typed into an entry goes only to what the entry was opened for. Each
// row opens an entry (a new bank, in save or browse mode, or a rename of the
// group), types into it and leaves it one way; then a new project is typed
// with Return and the browser's Save pressed. On disk only the fields typed
// for change: the project, and what the first entry committed when its OK
// was pressed.
TEST(NomsSaisis, EachWayOfLeavingAnEntryLeavesNothingForTheNextOne) {
  using A = SyntheVornEdit;
  enum Premiere { kBanqueSave, kBanqueBrowse, kRenommeGroupe };
  enum Sortie { kEchap, kOk, kClose, kEchapNavigateur, kAutreSaisie };
  static const char* const kPremieres[] = {"new bank in save mode", "new bank in browse mode",
                                           "group rename"};
  static const char* const kSorties[] = {"Escape", "OK", "CLOSE", "Escape on the browser", "another entry"};
  CBitmap::setResourceFolder(DossierBitmapsUnis());
  // The names and tags of the user programs.
  auto lignes = [](const std::string& dossier) {
    std::map<std::string, std::string> l;
    for (const auto& [nom, texte] : Items(dossier)) {
      if (nom.size() < 4 || nom.substr(nom.size() - 4) != ".inf") continue;
      std::istringstream flux(texte);
      for (std::string ligne; std::getline(flux, ligne);)
        if (ligne.rfind("!NOM_", 0) == 0) l[nom + " " + ligne.substr(0, ligne.find('#', 1))] = ligne;
    }
    return l;
  };
  for (int premiere : {kBanqueSave, kBanqueBrowse, kRenommeGroupe})
    for (int sortie : {kEchap, kOk, kClose, kEchapNavigateur, kAutreSaisie}) {
      SCOPED_TRACE(std::string(kPremieres[premiere]) + ", left by " + kSorties[sortie]);
      DossierTemp dossier;
      ASSERT_TRUE(EcritBibliothequeLongue(dossier.Racine(), 6, 30));
      BancNavigateur b(dossier.Racine(), 4);
      SyntheVornEdit* e = b.edit.get();
      CViewContainer* vue = e->panneau(A::kViewPreset).container;
      b.coeur.LecturePresetMaj(1, 1004);            // a user program of bank "Motion", project "Any"
      b.fonctions.setParameterAutomated(238, 0.f);  // groups by bank
      for (int i = 0; i < 12; ++i) e->idle();
      const bool browse = premiere != kBanqueSave;
      auto ouvre = [&] {
        if (browse) {
          b.Pousse(BancNavigateur::Trouve<CKick>(e->getFrame(), 568));
          ASSERT_TRUE(b.ClicPreset(1004));
        } else {
          b.Pousse(BancNavigateur::Trouve<CKick>(e->getFrame(), 398));
        }
        ASSERT_EQ(e->IsFenetrePresetOuverte(), 1);
      };
      auto nouveau = [&](int champ) {
        CChoix* m = e->menuChampVue(champ);
        b.Valeur(m, static_cast<float>(m->getNbEntries() - 1));
      };
      ouvre();
      const auto avant = lignes(dossier.Utilisateur());
      const A::Panneau panneau = premiere == kRenommeGroupe ? A::kEditRename : A::kEditNom;
      if (premiere == kRenommeGroupe) {
        CChoix* m = e->menuGroupe();
        int i = 0;
        while (i < m->getNbEntries() && std::strcmp(m->getEntry(i)->getTitle(), "Rename ...")) ++i;
        b.Valeur(m, static_cast<float>(i));
      } else {
        nouveau(A::kBanque);
      }
      ASSERT_EQ(e->panneau(panneau).montre, 1);
      CTextEdit* champ = BancNavigateur::Trouve<CTextEdit>(e->panneau(panneau).container, 423);
      ASSERT_EQ(b.frame->getFocusView(), champ);
      while (!champ->texteEnCours().empty()) b.Touche(VKEY_BACK);
      const char* premierTexte = premiere == kRenommeGroupe ? "Late Night" : "Esc Bank";
      b.Tape(premierTexte);
      switch (sortie) {
        case kEchap:
          EXPECT_EQ(b.Touche(VKEY_ESCAPE), 1);
          break;
        case kOk:
          b.ClicSur(BancNavigateur::Trouve<CKick>(e->panneau(panneau).container, 477));
          break;
        case kClose:
          b.Pousse(BancNavigateur::Trouve<CKick>(vue, 409));
          EXPECT_EQ(e->IsFenetrePresetOuverte(), 0);
          ouvre();
          break;
        case kEchapNavigateur:
          b.Touche(VKEY_ESCAPE);
          b.Touche(VKEY_ESCAPE);
          EXPECT_EQ(e->IsFenetrePresetOuverte(), 0);
          ouvre();
          break;
        default:
          break;
      }
      // No entry stays over the editor once its browser went, nor after it was left.
      if (sortie != kAutreSaisie) {
        EXPECT_EQ(e->panneau(A::kEditNom).montre, 0);
        EXPECT_EQ(e->panneau(A::kEditRename).montre, 0);
      }
      // A group renamed in browse mode leaves no preset selected: the one to tag is picked again.
      if (browse && e->viewPreset()->IsPresetSelected() < 0) {
        ASSERT_TRUE(b.ClicPreset(1004));
      }
      nouveau(A::kProjet);
      EXPECT_EQ(e->actionNomEnAttente(A::kNomValeur + A::kBanque) +
                    e->actionNomEnAttente(A::kNomTexte + A::kBanque) +
                    e->actionNomEnAttente(A::kNomRenommeGroupe),
                0);
      CTextEdit* nom = BancNavigateur::Trouve<CTextEdit>(e->panneau(A::kEditNom).container, 423);
      EXPECT_STREQ(nom->getText(), "");  // nothing typed for another field
      b.Tape("Proj Three");
      b.Touche(VKEY_RETURN);
      EXPECT_EQ(e->panneau(A::kEditNom).montre, 0);
      b.Pousse(BancNavigateur::Trouve<CKick>(vue, 406));

      std::map<std::string, std::string> attendu = avant;
      attendu["preset1004.inf !NOM_PROJET"] = "!NOM_PROJET#Proj Three#";
      if (sortie == kOk && premiere != kRenommeGroupe)
        attendu["preset1004.inf !NOM_BANQUE"] = "!NOM_BANQUE#Esc Bank#";
      if (sortie == kOk && premiere == kRenommeGroupe)
        for (auto& [cle, ligne] : attendu)
          if (ligne == "!NOM_BANQUE#Motion#") ligne = "!NOM_BANQUE#Late Night#";
      const auto apres = lignes(dossier.Utilisateur());
      for (const auto& [cle, ligne] : attendu) {
        auto t = apres.find(cle);
        EXPECT_EQ(t == apres.end() ? std::string("(none)") : t->second, ligne) << cle;
      }
      EXPECT_EQ(apres.size(), attendu.size());
    }
}

// A delete waiting for its confirmation goes when a name entry opens: the
// entry's OK commits the name, and the confirmation's OK, reached however,
// has nothing left to delete.
TEST_F(Navigateur, OpeningANameEntryDropsADeleteWaitingForItsConfirmation) {
  using A = SyntheVornEdit;
  b->coeur.LecturePresetMaj(1, 1004);
  Pousse(Trouve<CKick>(e->getFrame(), 398));
  ChoisitEntree(e->menuPreset(), "Delete Preset");
  ASSERT_EQ(e->panneau(A::kConfirmationDeletePreset).montre, 1);
  CChoix* banques = e->menuChampVue(A::kBanque);
  Valeur(banques, static_cast<float>(banques->getNbEntries() - 1));
  EXPECT_EQ(e->panneau(A::kConfirmationDeletePreset).montre, 0);
  b->Tape("Deep");
  b->ClicSur(Trouve<CKick>(Panneau(A::kEditNom), 477));
  EXPECT_EQ(e->panneau(A::kEditNom).montre, 0);
  EXPECT_STREQ(Face(banques), "Deep");
  Pousse(Trouve<CKick>(Panneau(A::kConfirmationDeletePreset), 477));
  const auto& journal = b->fonctions.journal;
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "EffacePreset"), 0);
}

// The other mode of the browser leaves a name entry opened for this one.
TEST_F(Navigateur, SwitchingTheBrowsersModeClosesItsNameEntry) {
  using A = SyntheVornEdit;
  Pousse(Trouve<CKick>(e->getFrame(), 398));
  CChoix* banques = e->menuChampVue(A::kBanque);
  Valeur(banques, static_cast<float>(banques->getNbEntries() - 1));
  ASSERT_EQ(e->panneau(A::kEditNom).montre, 1);
  ModeBrowse();
  EXPECT_EQ(e->panneau(A::kEditNom).montre, 0);
  EXPECT_EQ(Pendantes(), 0);
  EXPECT_STRNE(Face(banques), " New Bank ..");
}

// A name the check refuses, typed into the browser's name field or its
// rename field, is said under the lists, and no save happens under another
// name than the one the field shows: the field names again what a save writes.
TEST_F(Navigateur, ARefusedNameIsToldAndTheFieldShowsTheNameASaveWrites) {
  using A = SyntheVornEdit;
  const std::string refus = A::TexteNomRefuseVue(A::kNomCaracteres);
  b->coeur.LecturePresetMaj(1, 1004);
  Pousse(Trouve<CKick>(e->getFrame(), 398));  // save mode on user program "Sequence 004"
  CEditTexte* champ = e->champNomVue();
  auto tape = [&](const char* texte) {
    b->ClicSur(champ);
    ASSERT_EQ(b->frame->getFocusView(), champ);
    while (!champ->texteEnCours().empty()) b->Touche(VKEY_BACK);
    b->Tape(texte);
  };
  // Return.
  tape("Semi; Colon");
  b->Touche(VKEY_RETURN);
  EXPECT_STREQ(e->TexteMessagePanneau(A::kViewPreset), refus.c_str());
  EXPECT_STREQ(champ->getText(), "Sequence 004");
  // Ended by the click on Save as: the copy is saved under the name the field shows.
  const auto avant = Items(dossier.Utilisateur());
  tape("Hash #Test");
  b->ClicSur(Trouve<CKick>(Panneau(A::kViewPreset), 407));
  EXPECT_STREQ(e->TexteMessagePanneau(A::kViewPreset), refus.c_str());
  const auto apres = Items(dossier.Utilisateur());
  ASSERT_EQ(apres.size(), avant.size() + 2);
  for (const auto& [nom, texte] : apres) {
    EXPECT_EQ(texte.find("Hash"), std::string::npos) << nom;
    if (!avant.count(nom) && nom.find(".inf") != std::string::npos) {
      EXPECT_NE(texte.find("!NOM_PRESET#Sequence 004#"), std::string::npos) << texte;
    }
  }
  EXPECT_STREQ(champ->getText(), "Sequence 004");
  // An accepted name takes the line away.
  tape("Night Run");
  b->Touche(VKEY_RETURN);
  EXPECT_STREQ(e->TexteMessagePanneau(A::kViewPreset), "");
  EXPECT_STREQ(champ->getText(), "Night Run");

  // Browse mode: nothing is kept for the next Save, which writes the name shown.
  ModeBrowse();
  ClicPreset(1004);
  tape("A=B");
  b->Touche(VKEY_RETURN);
  EXPECT_STREQ(e->TexteMessagePanneau(A::kViewPreset), refus.c_str());
  EXPECT_STREQ(e->champEdite(A::kNom), "");
  EXPECT_STREQ(champ->getText(), "Sequence 004");
  Pousse(Trouve<CKick>(Panneau(A::kViewPreset), 406));
  EXPECT_NE(Items(dossier.Utilisateur()).at("preset1004.inf").find("!NOM_PRESET#Sequence 004#"),
            std::string::npos);

  // The browser's own rename field, opened from a preset's menu.
  e->OpenViewPreset(1);
  EXPECT_STREQ(e->TexteMessagePanneau(A::kViewPreset), "");  // a new opening starts clean
  ModeBrowse();
  ClicPreset(1004, kRButton);
  CViewPreset* vue = e->viewPreset();
  ASSERT_TRUE(vue->MenuOuvert());
  b->Clic(vue->RectRenommer());
  ASSERT_TRUE(vue->EditionAffichee());
  CTextEdit* renomme = vue->ChampEdition();
  while (!renomme->texteEnCours().empty()) b->Touche(VKEY_BACK);
  b->Tape("Semi; Colon");
  b->Touche(VKEY_RETURN);
  EXPECT_FALSE(vue->EditionAffichee());
  EXPECT_STREQ(e->TexteMessagePanneau(A::kViewPreset), refus.c_str());
  EXPECT_NE(Items(dossier.Utilisateur()).at("preset1004.inf").find("!NOM_PRESET#Sequence 004#"),
            std::string::npos);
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

// The name and tag lines of a tag file.
std::string Tags(const std::string& texte) {
  std::istringstream lignes(texte);
  std::string l, r;
  while (std::getline(lignes, l))
    if (l.rfind("!NOM_", 0) == 0) r += l + "\n";
  return r;
}

// The current program is 1002 (bank "Pads", type "Pad"). Another program of
// its bank gets, in browse mode, a new value sorting before the current
// program's ("Aardvark" before "Pads", "Aaa" before "Pad") through the tag
// menu's new entry, and is saved. The column's mark of the current program's
// value stays on that value, the save-mode faces go on reading the current
// program's own values, and the save-mode Save writes into its tag file the
// tags it had.
TEST_F(Navigateur, ANewValueSavedInBrowseModeLeavesTheCurrentProgramsTags) {
  using A = SyntheVornEdit;
  struct Cas {
    int champ, colonne;
    const char* valeur;
    const char* courant;
    const char* ligne;
  } cas[] = {{A::kBanque, 0, "Aardvark", "Pads", "!NOM_BANQUE#Aardvark#"},
             {A::kType, 1, "Aaa", "Pad", "!NOM_TYPE#Aaa#"}};
  b->coeur.LecturePresetMaj(1, 1002);
  Pousse(Trouve<CKick>(e->getFrame(), 398));  // save mode
  std::vector<std::string> faces;
  for (int c = 0; c < A::kNbrChamps; ++c) faces.push_back(Face(e->menuChampVue(c)));
  ASSERT_EQ(faces[A::kBanque], " Pads");
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.valeur);
    const std::string avant = Tags(Items(dossier.Utilisateur()).at("preset1002.inf"));
    ModeBrowse();
    ClicPreset(1008);
    CChoix* m = e->menuChampVue(c.champ);
    Valeur(m, static_cast<float>(m->getNbEntries() - 1));  // its new entry
    Saisit(A::kEditNom, c.valeur);
    Pousse(Trouve<CKick>(Panneau(A::kViewPreset), 406));
    for (int i = 0; i < 3; ++i) e->idle();
    EXPECT_NE(Items(dossier.Utilisateur()).at("preset1008.inf").find(c.ligne), std::string::npos);
    const CListesPreset& l = e->viewPreset()->Listes();
    std::vector<std::string> marques;
    for (int k = 0; k < l.NbrChamp(c.colonne); ++k)
      if (l.Champ(c.colonne, k)->courant) marques.push_back(l.Champ(c.colonne, k)->nom);
    EXPECT_EQ(marques, std::vector<std::string>{c.courant});
    Valeur(Trouve<CControl>(Panneau(A::kViewPreset), 399), 1.f);  // save mode
    e->UpdateMenuField(-1);
    for (int k = 0; k < A::kNbrChamps; ++k) EXPECT_EQ(Face(e->menuChampVue(k)), faces[k]) << k;
    Pousse(Trouve<CKick>(Panneau(A::kViewPreset), 406));
    EXPECT_EQ(Tags(Items(dossier.Utilisateur()).at("preset1002.inf")), avant);
  }
}

// With the browser open, the toolbar's menus change the library: the preset
// menu deletes the current user program, the group menu renames the current
// group (programs are grouped by type). The browser's lists follow at once:
// the program leaves the list, the type column lists the library's types, the
// new name among them, and the bank column's highlight stays on its value. A
// program the core deletes without the browser being told is still listed: a
// click on its row, or the down arrow onto it, selects nothing, says so under
// the lists and leaves nothing for Save or the favourite button.
TEST_F(Navigateur, TheToolbarsLibraryChangesReachTheOpenBrowserAtOnce) {
  using A = SyntheVornEdit;
  b->coeur.LecturePresetMaj(1, 1002);
  for (int i = 0; i < 3; ++i) e->idle();
  e->OpenViewPreset(1);
  ModeBrowse();
  ClicValeur(0, "Pads");
  ASSERT_EQ(Liste(), (std::vector<int>{1002, 1008, 1014, 1020, 1026}));

  Commande(e->menuPreset(), "Delete Preset");
  ASSERT_EQ(e->panneau(A::kConfirmationDeletePreset).montre, 1);
  Pousse(Trouve<CControl>(Panneau(A::kConfirmationDeletePreset), 477));  // OK
  ASSERT_EQ(Items(dossier.Utilisateur()).count("preset1002.prt"), 0u);
  EXPECT_EQ(Liste(), (std::vector<int>{1008, 1014, 1020, 1026}));
  EXPECT_EQ(Surlignes(0), std::vector<std::string>{"Pads"});

  char sousGroupe[64] = {}, groupe[64] = {};
  b->coeur.RetourneNomGroupe(1, sousGroupe, groupe, b->coeur.RetourneGroupeCourant(1, 7),
                             b->coeur.RetourneGroupeCourant(1, 8));
  ASSERT_STREQ(groupe, "Pad");
  Commande(e->menuGroupe(), "Rename ...");
  Saisit(A::kEditRename, "Zz Renamed");
  std::vector<std::string> types;
  for (int i = 0; i < b->coeur.RetourneNbrListeChamp(1, kChampType); ++i) {
    char t[64] = {};
    b->coeur.RetourneNomListeChamp(1, kChampType, t, i);
    types.push_back(t);
  }
  ASSERT_NE(std::find(types.begin(), types.end(), "Zz Renamed"), types.end());
  EXPECT_EQ(Valeurs(1), types);
  EXPECT_EQ(Surlignes(0), std::vector<std::string>{"Pads"});

  ASSERT_EQ(
      b->coeur.EffaceChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", 1014), 0);
  ClicPreset(1014);
  EXPECT_EQ(Liste(), (std::vector<int>{1008, 1020, 1026}));
  EXPECT_STREQ(e->champNomVue()->getText(), "No Preset Selected");
  EXPECT_STREQ(e->TexteMessagePanneau(A::kViewPreset), "The preset is no longer there.");
  for (int c = 0; c < A::kNbrChamps; ++c) EXPECT_STREQ(Face(e->menuChampVue(c)), "Unknown") << c;
  const auto avant = Contenu(dossier.Utilisateur());
  CViewPreset* vue = e->viewPreset();
  vue->SaveEditPreset("Leads", "", "", "", "", "", "Gone", 0);
  vue->SaveAsEditPreset("Leads", "", "", "", "", "", "Gone");
  vue->MakeFavori(1);
  EXPECT_EQ(Contenu(dossier.Utilisateur()), avant);
  // The down arrow onto a preset gone the same way.
  ClicPreset(1008);
  ASSERT_EQ(
      b->coeur.EffaceChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", 1020), 0);
  b->Touche(VKEY_DOWN);
  EXPECT_EQ(Liste(), (std::vector<int>{1008, 1026}));
  EXPECT_STREQ(e->champNomVue()->getText(), "No Preset Selected");
}

// Another instance's controller on the browser's folder deletes program 1002
// and, with `reutilise`, saves "Beta From B" in the bank "Pads", which takes
// its number.
void ChangeAilleurs(const DossierTemp& d, bool reutilise) {
  CSyntheVorn autre(0);
  autre.ChoisitDossiers(d.Utilisateur().c_str(), d.Usine().c_str());
  autre.SyntheVornInitConst(nullptr, nullptr);
  ASSERT_EQ(autre.EffaceChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", 1002),
            0);
  if (!reutilise) return;
  autre.ChangeNomPreset(1, "Beta From B");
  autre.ChangeNomBanque(1, "Pads");
  ASSERT_EQ(autre.NouveauPreset(1, 0), CGestionPreset::kSauveOk);
  ASSERT_EQ(autre.ProgrammeCourant().infoProgramme.numero, 1002);
}

// Browse mode, the bank "Pads" (1002, 1008, 1014, 1020, 1026) and program 1002
// clicked (and 1008 with it for the multiple forms). Then another instance
// deletes 1002 and, in one change, saves "Beta From B" in "Pads", which takes
// its number; this instance has not read its notices yet, and the row stays
// clicked. Each of the browser's writes (the tags, a copy, the favourite, and
// their multiple forms) sends nothing for 1002 to the library, leaves its
// number's files as the other instance left them, writes 1008 where asked,
// and says under the lists that the preset is no longer there; the lists
// then no longer hold the gone row.
TEST_F(Navigateur, TheBrowsersWritesOnARowStillClickedAfterAnotherInstanceChangedItsProgram) {
  using A = SyntheVornEdit;
  const struct {
    const char* quoi;
    bool multiple;
    std::function<void(CViewPreset*)> ecrit;
    const char* fichier1008;  // what the write leaves in 1008's files (multiple forms)
  } ecritures[] = {
      {"SaveEditPreset", false,
       [](CViewPreset* v) { v->SaveEditPreset("Typed Bank", "", "", "", "", "", "Typed For A", 0); },
       nullptr},
      {"SaveAsEditPreset", false,
       [](CViewPreset* v) { v->SaveAsEditPreset("Typed Bank", "", "", "", "", "", "Typed For A"); }, nullptr},
      {"MakeFavori", false, [](CViewPreset* v) { v->MakeFavori(1); }, nullptr},
      {"SaveMultiple", true, [](CViewPreset* v) { v->SaveMultiple("Typed Bank", "", "", "", "", "", 0); },
       "preset1008.inf"},
      {"MakeFavoriMultiple", true, [](CViewPreset* v) { v->MakeFavoriMultiple(1); }, "Favorite"},
  };
  for (const bool reutilise : {false, true}) {
    for (const auto& c : ecritures) {
      SCOPED_TRACE(std::string(c.quoi) + (reutilise ? ", its number reused" : ", deleted"));
      DossierTemp d;
      ASSERT_NO_FATAL_FAILURE(OuvrePads(d));
      ClicPreset(1002);
      if (c.multiple) ClicPreset(1008, kLButton | kControl);
      const CListesPreset& l = e->viewPreset()->Listes();
      ASSERT_EQ(l.Preset(l.PositionNumero(1002))->select, 1);
      ASSERT_NO_FATAL_FAILURE(ChangeAilleurs(d, reutilise));
      e->idle();
      ASSERT_EQ(l.Preset(l.PositionNumero(1002))->select, 1) << "the row stays clicked";
      const auto avant = Contenu(d.Utilisateur());
      b->fonctions.journal.clear();

      c.ecrit(e->viewPreset());
      for (int i = 0; i < 3; ++i) e->idle();

      for (const std::string& appel : b->fonctions.journal)
        EXPECT_EQ(appel.find(",1002)"), std::string::npos) << appel;
      const auto apres = Contenu(d.Utilisateur());
      std::set<std::string> noms;
      for (const auto* m : {&avant, &apres})
        for (const auto& f : *m) noms.insert(f.first);
      for (const std::string& nom : noms) {
        const auto x = avant.find(nom), y = apres.find(nom);
        const bool change = x == avant.end() || y == apres.end() || x->second != y->second;
        const bool attendu = c.fichier1008 != nullptr && (nom == c.fichier1008 || nom == "Modif");
        EXPECT_EQ(change, attendu) << nom;
      }
      if (c.fichier1008 != nullptr) {
        const std::string ligne =
            std::string(c.fichier1008) == "Favorite" ? "!NUM#1008#" : "!NOM_BANQUE#Typed Bank#";
        EXPECT_NE(apres.at(c.fichier1008).find(ligne), std::string::npos);
      }
      EXPECT_STREQ(e->TexteMessagePanneau(A::kViewPreset), "The preset is no longer there.");
      EXPECT_EQ(e->panneau(A::kElementAbsent).montre, 0);
      // The gone row is no longer listed: the number holds the new program, or nothing.
      const int i = l.PositionNumero(1002);
      if (reutilise) {
        EXPECT_STREQ(i >= 0 ? l.Preset(i)->nom : "", "Beta From B");
        EXPECT_EQ(i >= 0 ? l.Preset(i)->select : -1, 0);
      } else {
        EXPECT_EQ(i, -1);
      }
      b.reset();
    }
  }
}

// The browser's menu opened on program 1002's row, or on the bank "Pads" that
// holds it, in browse mode; another instance then deletes 1002 and, in one
// change, saves "Beta From B" in "Pads" at its number, before this instance
// reads its notices. The delete or rename confirmed after that leaves 1002's
// files as the other instance left them, deletes or renames the other
// programs of "Pads" when the bank was the target (the row's own commands
// send nothing for it), and says under the lists that the preset is no
// longer there.
TEST_F(Navigateur, TheBrowsersMenuOnAProgramAnotherInstanceChangedLeavesItAlone) {
  using A = SyntheVornEdit;
  enum Action { kEfface, kRenomme };
  const struct {
    const char* quoi;
    int colonne;  // 6 the program's row, 0 the bank "Pads"
    Action action;
  } cas[] = {{"a delete of its row", 6, kEfface},
             {"a rename of its row", 6, kRenomme},
             {"a delete of its bank", 0, kEfface},
             {"a rename of its bank", 0, kRenomme}};
  const std::vector<int> autres = {1008, 1014, 1020, 1026};  // the other programs of "Pads"
  for (const bool reutilise : {false, true}) {
    for (const auto& c : cas) {
      SCOPED_TRACE(std::string(c.quoi) + (reutilise ? ", its number reused" : ", deleted"));
      DossierTemp d;
      ASSERT_NO_FATAL_FAILURE(OuvrePads(d));
      CViewPreset* vue = e->viewPreset();
      int ligne = b->Ligne(1002);
      if (c.colonne == 0) {
        const CListesPreset& l = vue->Listes();
        for (int k = 0; k < l.NbrChamp(0) && k < CListesPreset::kNbrLignes; ++k)
          if (!std::strcmp(l.Champ(0, k)->nom, "Pads")) ligne = k;
      }
      b->Clic(vue->RectLigne(c.colonne, ligne), kRButton);
      ASSERT_TRUE(vue->MenuOuvert());
      b->Clic(c.action == kEfface ? vue->RectEffacer() : vue->RectRenommer());
      ASSERT_TRUE(c.action == kEfface ? vue->ConfirmEffacer() != 0 : vue->EditionAffichee() != 0);
      ASSERT_NO_FATAL_FAILURE(ChangeAilleurs(d, reutilise));
      const auto avant = Items(d.Utilisateur());
      const auto Item = [](const std::map<std::string, std::string>& m, const std::string& nom) {
        const auto i = m.find(nom);
        return i == m.end() ? std::string("nothing") : i->second;
      };
      b->fonctions.journal.clear();
      if (c.action == kEfface) {
        b->Clic(vue->RectOui());
      } else {
        vue->ChampEdition()->setText(c.colonne == 0 ? "Pads Renamed" : "Renamed By A");
        b->Touche(VKEY_RETURN);
      }
      for (int i = 0; i < 3; ++i) e->idle();

      // A row found gone sends nothing for it.
      for (const std::string& appel : b->fonctions.journal)
        EXPECT_EQ(appel.find(",1002)"), std::string::npos) << appel;
      const auto apres = Items(d.Utilisateur());
      for (const char* x : {".inf", ".prt"})
        EXPECT_EQ(Item(apres, std::string("preset1002") + x), Item(avant, std::string("preset1002") + x))
            << x;
      for (int n : autres) {
        const std::string inf = "preset" + std::to_string(n) + ".inf";
        if (c.colonne != 0)
          EXPECT_EQ(Item(apres, inf), Item(avant, inf)) << n;
        else if (c.action == kEfface)
          EXPECT_EQ(Item(apres, inf), "!removed#") << n;
        else
          EXPECT_NE(Item(apres, inf).find("!NOM_BANQUE#Pads Renamed#"), std::string::npos) << n;
      }
      EXPECT_STREQ(e->TexteMessagePanneau(A::kViewPreset), "The preset is no longer there.");
      EXPECT_EQ(e->panneau(A::kElementAbsent).montre, 0);
      b.reset();
    }
  }
}

// Program 1030 is alone in carrying one value of each tag (bank "Kilo",
// author "Carl", type "Drone", style "Garage", feeling "Eerie", project
// "Alps"); each value has a neighbour before and after it in its menu.
struct ValeurSeule {
  int champ;
  const char* ligne;  // its line in a tag file
  const char* valeur;
};
constexpr ValeurSeule kValeursSeules[SyntheVornEdit::kNbrChamps] = {
    {SyntheVornEdit::kBanque, "!NOM_BANQUE#", "Kilo"},    {SyntheVornEdit::kAuteur, "!NOM_AUTEUR#", "Carl"},
    {SyntheVornEdit::kType, "!NOM_TYPE#", "Drone"},       {SyntheVornEdit::kStyle, "!NOM_GENRE#", "Garage"},
    {SyntheVornEdit::kFeeling, "!NOM_FEELING#", "Eerie"}, {SyntheVornEdit::kProjet, "!NOM_PROJET#", "Alps"}};

bool EcritProgrammeSeul(const DossierTemp& d) {
  if (!EcritBibliothequeLongue(d.Racine(), 6, 30)) return false;
  const std::string parametres = ParametresParDefaut(1);
  if (parametres.empty() || !EcritItemLong(d.Utilisateur(), 1030, parametres.data(), parametres.size(), 999))
    return false;
  const std::string chemin = d.Utilisateur() + "preset1030.inf";
  std::istringstream lu(Items(d.Utilisateur()).at("preset1030.inf"));
  std::string texte, l;
  while (std::getline(lu, l)) {
    for (const ValeurSeule& v : kValeursSeules)
      if (l.rfind(v.ligne, 0) == 0) l = std::string(v.ligne) + v.valeur + "#";
    texte += l + "\n";
  }
  std::ofstream f(chemin, std::ios::binary | std::ios::trunc);
  f << texte;
  return static_cast<bool>(f.flush());
}

// The values a tag menu lists (its "new" entry left out), without their blank.
std::vector<std::string> ValeursMenu(CChoix* m) {
  std::vector<std::string> v;
  for (int i = 0; m && i + 1 < m->getNbEntries(); ++i) {
    const char* t = m->getEntry(i)->getTitle();
    v.push_back(t + (*t == ' ' ? 1 : 0));
  }
  return v;
}

std::string SansBlanc(const char* t) { return t + (*t == ' ' ? 1 : 0); }

// The value a tag file holds on a line.
std::string ValeurLigne(const std::string& inf, const char* ligne) {
  const size_t i = inf.find(std::string("\n") + ligne);
  if (i == std::string::npos) return "(none)";
  const size_t debut = i + 1 + std::strlen(ligne);
  return inf.substr(debut, inf.find('#', debut) - debut);
}

// Program 1030 is deleted in the browser (browse mode, its row's menu,
// Delete, Yes). The six tag menus then list the library's values without its
// values; a pick of the value before and of the value after each, in save
// mode (then Save as) and in browse mode on program 1008 (then Save), writes
// the value picked, the faces naming it; in browse mode, 1008 clicked again
// after another program has every face name 1008's values.
TEST_F(Navigateur, AfterADeleteInTheBrowserEachTagPickWritesTheValueItShows) {
  using A = SyntheVornEdit;
  DossierTemp d;
  ASSERT_TRUE(EcritProgrammeSeul(d));
  b = std::make_unique<BancNavigateur>(d.Racine(), 4);
  e = b->edit.get();
  b->coeur.LecturePresetMaj(1, 1002);
  e->OpenViewPreset(1);
  ModeBrowse();
  std::vector<std::string> avant[A::kNbrChamps];
  for (const ValeurSeule& v : kValeursSeules) {
    avant[v.champ] = ValeursMenu(e->menuChampVue(v.champ));
    const auto i = std::find(avant[v.champ].begin(), avant[v.champ].end(), v.valeur);
    ASSERT_TRUE(i != avant[v.champ].end() && i != avant[v.champ].begin() && i + 1 != avant[v.champ].end())
        << v.valeur;
  }
  CViewPreset* vue = e->viewPreset();
  ClicPreset(1030);
  b->Clic(vue->RectLigne(6, b->Ligne(1030)), kRButton);
  ASSERT_TRUE(vue->MenuOuvert());
  b->Clic(vue->RectEffacer());
  ASSERT_TRUE(vue->ConfirmEffacer());
  b->Clic(vue->RectOui());
  for (int i = 0; i < 3; ++i) e->idle();
  ASSERT_EQ(Items(d.Utilisateur()).at("preset1030.inf"), "!removed#");

  // The values picked: each deleted value's neighbour before, then after.
  std::vector<std::string> voisins[2];
  for (const ValeurSeule& v : kValeursSeules) {
    std::vector<std::string> attendu = avant[v.champ];
    const auto i = std::find(attendu.begin(), attendu.end(), v.valeur);
    voisins[0].push_back(*(i - 1));
    voisins[1].push_back(*(i + 1));
    attendu.erase(i);
    EXPECT_EQ(ValeursMenu(e->menuChampVue(v.champ)), attendu) << v.valeur;
  }
  const auto Choisit = [&](const std::vector<std::string>& valeurs) {
    for (const ValeurSeule& v : kValeursSeules) {
      CChoix* m = e->menuChampVue(v.champ);
      const std::string& valeur = valeurs[&v - kValeursSeules];
      const int entree = EntreeMenu(m, (" " + valeur).c_str());
      ASSERT_GE(entree, 0) << valeur;
      Valeur(m, static_cast<float>(entree));
      EXPECT_EQ(SansBlanc(Face(m)), valeur);
    }
  };
  for (int cote : {1, 0}) {  // the values after first: on menus as the delete left them
    SCOPED_TRACE(cote == 0 ? "the values before" : "the values after");
    const std::vector<std::string>& valeurs = voisins[cote];
    // Save mode, then Save as: a new program.
    Valeur(Trouve<CControl>(Panneau(A::kViewPreset), 399), 1.f);
    e->UpdateMenuField(-1);
    ASSERT_NO_FATAL_FAILURE(Choisit(valeurs));
    const auto avantSave = Items(d.Utilisateur());
    Pousse(Trouve<CKick>(Panneau(A::kViewPreset), 407));
    for (int i = 0; i < 3; ++i) e->idle();
    std::string nouveau;
    for (const auto& [nom, texte] : Items(d.Utilisateur()))  // a new tag file, or one at a freed number
      if (nom.find(".inf") != std::string::npos && (avantSave.count(nom) == 0 || avantSave.at(nom) != texte))
        nouveau = texte;
    ASSERT_FALSE(nouveau.empty());
    for (const ValeurSeule& v : kValeursSeules)
      EXPECT_EQ(ValeurLigne(nouveau, v.ligne), valeurs[&v - kValeursSeules]) << "save mode";

    // Browse mode on 1008, then Save.
    ModeBrowse();
    ClicPreset(1008);
    ASSERT_NO_FATAL_FAILURE(Choisit(valeurs));
    Pousse(Trouve<CKick>(Panneau(A::kViewPreset), 406));
    for (int i = 0; i < 3; ++i) e->idle();
    const std::string inf = Items(d.Utilisateur()).at("preset1008.inf");
    for (const ValeurSeule& v : kValeursSeules)
      EXPECT_EQ(ValeurLigne(inf, v.ligne), valeurs[&v - kValeursSeules]) << "browse mode";
    ClicPreset(1014);
    ClicPreset(1008);
    for (const ValeurSeule& v : kValeursSeules)
      EXPECT_EQ(SansBlanc(Face(e->menuChampVue(v.champ))), valeurs[&v - kValeursSeules])
          << "browse mode face";
  }
}

// The library's lists change while the browser's tag menus are as they were
// built (the delete of program 1030 reaches the core before the editor
// hears of it). A save-mode pick in such a menu of the deleted value, of the
// value after it, or of the menu's last value (the entry before its "new"
// one) writes, with Save as, the value the entry shows; none opens the name
// entry.
TEST_F(Navigateur, ASaveModePickInAMenuBuiltBeforeTheListsChangedWritesTheValueItShows) {
  using A = SyntheVornEdit;
  enum Choix { kEfface, kApres, kDerniere };
  for (const ValeurSeule& v : kValeursSeules) {
    for (const Choix choix : {kEfface, kApres, kDerniere}) {
      SCOPED_TRACE(std::string(v.valeur) + (choix == kEfface  ? ": itself"
                                            : choix == kApres ? ": the next"
                                                              : ": the last"));
      DossierTemp d;
      ASSERT_TRUE(EcritProgrammeSeul(d));
      b = std::make_unique<BancNavigateur>(d.Racine(), 4);
      e = b->edit.get();
      b->coeur.LecturePresetMaj(1, 1002);
      e->OpenViewPreset(1);
      Valeur(Trouve<CControl>(Panneau(A::kViewPreset), 399), 1.f);  // save mode
      e->UpdateMenuField(-1);
      CChoix* m = e->menuChampVue(v.champ);
      const std::vector<std::string> valeurs = ValeursMenu(m);
      const size_t i = std::find(valeurs.begin(), valeurs.end(), v.valeur) - valeurs.begin();
      ASSERT_LT(i + 1, valeurs.size());
      const size_t entree = choix == kEfface ? i : choix == kApres ? i + 1 : valeurs.size() - 1;
      b->gui.edit = nullptr;  // the editor hears nothing of it yet
      ASSERT_EQ(
          b->coeur.EffaceChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", 1030),
          0);
      b->gui.edit = e;
      ASSERT_EQ(ValeursMenu(m), valeurs);
      Valeur(m, static_cast<float>(entree));
      EXPECT_EQ(e->panneau(A::kEditNom).montre, 0);
      const auto avant = Items(d.Utilisateur());
      Pousse(Trouve<CKick>(Panneau(A::kViewPreset), 407));
      std::string nouveau;
      for (const auto& [nom, texte] : Items(d.Utilisateur()))
        if (nom.find(".inf") != std::string::npos && (avant.count(nom) == 0 || avant.at(nom) != texte))
          nouveau = texte;
      EXPECT_EQ(ValeurLigne(nouveau, v.ligne), valeurs[entree]);
      b.reset();
    }
  }
}

// The values another instance's new program "From B" carries, by field: each
// new, each sorting before every other value of its list but the type, which
// sorts after every other (the browser, grouped by type, lists the program
// last: no row moves).
constexpr const char* kAjoutees[SyntheVornEdit::kNbrChamps] = {"Aaa Bank",  "Aaa Author",  "Zulu Type",
                                                               "Aaa Style", "Aaa Feeling", "Aaa Project"};

// Another instance saves "From B" in the library of `d`; the core of `b`
// reads its notice before the editor hears of it: but for the types, every
// value the editor's tag menus list now has the next rank in the library's
// lists.
void AjouteAilleurs(BancNavigateur& b, const DossierTemp& d) {
  using A = SyntheVornEdit;
  {
    CSyntheVorn autre(0);
    autre.ChoisitDossiers(d.Utilisateur().c_str(), d.Usine().c_str());
    autre.SyntheVornInitConst(nullptr, nullptr);
    autre.ChangeNomPreset(1, "From B");
    autre.ChangeNomBanque(1, kAjoutees[A::kBanque]);
    autre.ChangeNomAuteur(1, kAjoutees[A::kAuteur]);
    autre.ChangeNomType(1, kAjoutees[A::kType]);
    autre.ChangeNomGenre(1, kAjoutees[A::kStyle]);
    autre.ChangeNomFeeling(1, kAjoutees[A::kFeeling]);
    autre.ChangeNomProjet(1, kAjoutees[A::kProjet]);
    ASSERT_EQ(autre.NouveauPreset(1, 0), CGestionPreset::kSauveOk);
  }
  A* const e = b.gui.edit;
  b.gui.edit = nullptr;
  const uint64_t autreDisque[3] = {1, 2, 3};  // what another core read: not what this one holds
  ASSERT_TRUE(b.coeur.SuitBibliothequesDisque(autreDisque));
  b.gui.edit = e;
}

// The library's lists gain a value in each field before the editor hears of
// it, while the browser shows program 1008 in browse mode, or the current
// factory program in save mode. Each tag menu's "new" entry opens the name
// entry, which Escape closes: the menu names again the value it named, though
// that value's rank in the library's list is no longer its entry's.
TEST_F(Navigateur, ATagMenuWhoseEntryClosesAfterTheListsChangedNamesItsValueAgain) {
  using A = SyntheVornEdit;
  for (const bool modeSave : {false, true}) {
    SCOPED_TRACE(modeSave ? "save mode" : "browse mode");
    DossierTemp d;
    ASSERT_TRUE(EcritBibliothequeLongue(d.Racine(), 6, 30));
    b = std::make_unique<BancNavigateur>(d.Racine(), 4);
    e = b->edit.get();
    e->OpenViewPreset(1);
    if (modeSave) {
      Valeur(Trouve<CControl>(Panneau(A::kViewPreset), 399), 1.f);
      e->UpdateMenuField(-1);
    } else {
      ModeBrowse();
      ClicPreset(1008);
    }
    std::string faces[A::kNbrChamps];
    for (int c = 0; c < A::kNbrChamps; ++c) faces[c] = Face(e->menuChampVue(c));
    ASSERT_NO_FATAL_FAILURE(AjouteAilleurs(*b, d));
    for (int c = 0; c < A::kNbrChamps; ++c) {
      CChoix* m = e->menuChampVue(c);
      const std::vector<std::string> valeurs = ValeursMenu(m);
      ASSERT_EQ(std::count(valeurs.begin(), valeurs.end(), kAjoutees[c]), 0) << "the menu as it was built";
      Valeur(m, static_cast<float>(m->getNbEntries() - 1));
      ASSERT_EQ(e->panneau(A::kEditNom).montre, 1) << kAjoutees[c];
      EXPECT_EQ(b->Touche(VKEY_ESCAPE), 1);
      ASSERT_EQ(e->panneau(A::kEditNom).montre, 0);
      EXPECT_STREQ(Face(m), faces[c].c_str()) << kAjoutees[c];
    }
    b.reset();
  }
}

// The library's lists gain a value in each field before the editor hears of
// it, while the browser shows program 1008 in browse mode; a switch to save
// mode and back has the tag menus follow the lists, while the browser's
// columns are as they were. A pick of each new value, then Save, writes into
// 1008's tag file the values the entries show.
TEST_F(Navigateur, ABrowseModePickInAMenuNewerThanTheColumnsWritesTheValueItShows) {
  using A = SyntheVornEdit;
  e->OpenViewPreset(1);
  ModeBrowse();
  ClicPreset(1008);
  ASSERT_NO_FATAL_FAILURE(AjouteAilleurs(*b, dossier));
  Valeur(Trouve<CControl>(Panneau(A::kViewPreset), 399), 1.f);
  e->UpdateMenuField(-1);
  ModeBrowse();
  ASSERT_STREQ(e->champNomVue()->getText(), "Lead 008");
  std::set<std::string> colonnes;
  for (int k = 0; k < CListesPreset::kNbrColonnesChamp; ++k)
    for (const std::string& v : Valeurs(k)) colonnes.insert(v);
  for (const ValeurSeule& v : kValeursSeules) {
    SCOPED_TRACE(kAjoutees[v.champ]);
    ASSERT_EQ(colonnes.count(kAjoutees[v.champ]), 0u) << "the columns as they were built";
    CChoix* m = e->menuChampVue(v.champ);
    const int entree = EntreeMenu(m, (std::string(" ") + kAjoutees[v.champ]).c_str());
    ASSERT_GE(entree, 0) << "the menu follows the lists";
    Valeur(m, static_cast<float>(entree));
    EXPECT_EQ(SansBlanc(Face(m)), kAjoutees[v.champ]);
  }
  Pousse(Trouve<CKick>(Panneau(A::kViewPreset), 406));
  for (int i = 0; i < 3; ++i) e->idle();
  const std::string inf = Items(dossier.Utilisateur()).at("preset1008.inf");
  for (const ValeurSeule& v : kValeursSeules) EXPECT_EQ(ValeurLigne(inf, v.ligne), kAjoutees[v.champ]);
}

// Program 1002 (with 1008, or alone) selected in browse mode and exported
// from the menu. While the file dialog is open another instance deletes 1002
// and, in one change, saves "Beta From B" at its number; this instance reads
// its notices before the file is chosen, or not yet. The file holds 1008's
// program alone (nothing is written when 1002 was alone), and the line under
// the lists says that the preset is no longer there.
TEST_F(Navigateur, AnExportWhoseProgramAnotherInstanceChangedDuringItsDialogLeavesItOut) {
  using A = SyntheVornEdit;
  for (const bool reutilise : {false, true}) {
    for (const bool lues : {false, true}) {
      for (const bool seul : {false, true}) {
        SCOPED_TRACE(std::string(reutilise ? "its number reused" : "deleted") +
                     (lues ? ", notices read" : "") + (seul ? ", 1002 alone" : ", with 1008"));
        DossierTemp d;
        ASSERT_NO_FATAL_FAILURE(OuvrePads(d));
        ClicPreset(1002);
        if (!seul) ClicPreset(1008, kLButton | kControl);
        CViewPreset* vue = e->viewPreset();
        const CListesPreset& l = vue->Listes();
        const std::string nom1008 = l.Preset(l.PositionNumero(1008))->nom;
        const std::string chemin = d.Racine() + "choice.ekvo";
        CNewFileSelector* dialogue = nullptr;  // left open until the other instance's change
        CNewFileSelector::setCrochetModal([&dialogue](CNewFileSelector& s) { dialogue = &s; });
        b->Clic(vue->RectLigne(6, b->Ligne(1002)), kRButton);
        ASSERT_TRUE(vue->MenuOuvert());
        b->Clic(vue->RectExporter());
        ASSERT_TRUE(vue->ConfirmExporter());
        b->Clic(vue->RectOui());
        ASSERT_NE(dialogue, nullptr);
        ASSERT_NO_FATAL_FAILURE(ChangeAilleurs(d, reutilise));
        if (lues) {
          const uint64_t autreDisque[3] = {1, 2, 3};  // what another core read: not what this one holds
          ASSERT_TRUE(b->coeur.SuitBibliothequesDisque(autreDisque));
        }
        e->idle();
        ASSERT_FALSE(std::filesystem::exists(chemin)) << "the file comes with the dialog's answer";
        dialogue->choisit(chemin);
        for (int i = 0; i < 3; ++i) e->idle();

        if (seul) {
          EXPECT_FALSE(std::filesystem::exists(chemin));
        } else {
          std::vector<std::string> noms;
          std::ifstream f(chemin, std::ios::binary);
          std::stringstream lu;
          lu << f.rdbuf();
          const std::string t = lu.str();
          for (size_t i = t.find("!NOM_PRESET#"); i != std::string::npos; i = t.find("!NOM_PRESET#", i + 1))
            noms.push_back(t.substr(i + 12, t.find('#', i + 12) - i - 12));
          EXPECT_EQ(noms, std::vector<std::string>{nom1008});
        }
        EXPECT_STREQ(e->TexteMessagePanneau(A::kViewPreset), "The preset is no longer there.");
        EXPECT_EQ(e->panneau(A::kErreurFolder).montre, 0);
        EXPECT_EQ(e->panneau(A::kElementAbsent).montre, 0);
        CNewFileSelector::setCrochetModal(nullptr);
        b.reset();
      }
    }
  }
}

// The files of program 1014 ("Bass 014", the second row of the bank "Pads")
// are moved out of the user folder by hand, while the library still lists it:
// a click on its row, or the down arrow onto it, selects nothing, and says
// under the lists that the preset is no longer there; a double click on it
// loads nothing (its second click would fall on the program listed there
// now); moved after the click, the browse-mode Save (a name typed for it)
// writes nothing and says the same. The row leaves the list.
TEST_F(Navigateur, AProgramWhoseFilesWereMovedAwayIsNeitherSelectedNorSaved) {
  using A = SyntheVornEdit;
  enum Facon { kClic, kFleche, kDoubleClic, kSave };
  const struct {
    const char* quoi;
    Facon facon;
  } cas[] = {{"a click on its row", kClic},
             {"the down arrow onto it", kFleche},
             {"a double click on its row", kDoubleClic},
             {"Save after a click", kSave}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    DossierTemp d;
    ASSERT_NO_FATAL_FAILURE(OuvrePads(d));
    const CListesPreset& l = e->viewPreset()->Listes();
    constexpr int victime = 1014;
    ASSERT_EQ(l.PositionNumero(victime), 1);  // a row follows it
    const auto deplace = [&] {
      std::filesystem::create_directory(d.Utilisateur() + "Moved");
      for (const char* x : {".inf", ".prt"})
        std::filesystem::rename(d.Utilisateur() + "preset1014" + x, d.Utilisateur() + "Moved/preset1014" + x);
    };
    if (c.facon == kSave) {
      ClicPreset(victime);
      ASSERT_EQ(l.Preset(l.PositionNumero(victime))->select, 1);
      CEditTexte* champ = e->champNomVue();
      champ->setText("Typed For A");
      e->valueChanged(champ);
      deplace();
      const auto avant = Contenu(d.Utilisateur());
      Pousse(Trouve<CKick>(Panneau(A::kViewPreset), 406));
      for (int i = 0; i < 3; ++i) e->idle();
      EXPECT_EQ(Contenu(d.Utilisateur()), avant);
    } else {
      deplace();
      const auto avant = Contenu(d.Utilisateur());
      b->fonctions.journal.clear();
      if (c.facon == kClic) {
        ClicPreset(victime);
      } else if (c.facon == kDoubleClic) {
        const CRect r = e->viewPreset()->RectLigne(6, b->Ligne(victime));
        b->Clic(r);
        b->Clic(r, kLButton | kDoubleClick);
        for (const std::string& appel : b->fonctions.journal)
          EXPECT_EQ(appel.rfind("LecturePresetMaj", 0), std::string::npos) << appel;
      } else {
        const int i = l.PositionNumero(victime);
        ASSERT_GT(i, 0);
        ClicPreset(l.Preset(i - 1)->numero);
        b->Touche(VKEY_DOWN);
      }
      EXPECT_EQ(Contenu(d.Utilisateur()), avant);
    }
    EXPECT_STREQ(e->TexteMessagePanneau(A::kViewPreset), "The preset is no longer there.");
    EXPECT_EQ(l.PositionNumero(victime), -1);
    EXPECT_STREQ(e->champNomVue()->getText(), "No Preset Selected");
    EXPECT_EQ(BoutonsMontres(), std::vector<int>{});
    b.reset();
  }
}

// The line under the lists that says why a typed name was not taken goes
// with the next save or accepted name: a save-mode Save as and Save, a name
// accepted in the name entry, a browse-mode Save.
TEST_F(Navigateur, TheNextSaveOrAcceptedNameClearsTheBrowsersMessage) {
  using A = SyntheVornEdit;
  const std::string refus = A::TexteNomRefuseVue(A::kNomCaracteres);
  b->coeur.LecturePresetMaj(1, 1004);
  Pousse(Trouve<CKick>(e->getFrame(), 398));  // save mode on user program "Sequence 004"
  CEditTexte* champ = e->champNomVue();
  auto refuse = [&] {
    b->ClicSur(champ);
    while (!champ->texteEnCours().empty()) b->Touche(VKEY_BACK);
    b->Tape("Semi; Colon");
    b->Touche(VKEY_RETURN);
    ASSERT_STREQ(e->TexteMessagePanneau(A::kViewPreset), refus.c_str());
  };
  for (int tag : {407, 406}) {
    SCOPED_TRACE(tag);
    refuse();
    const size_t avant = Items(dossier.Utilisateur()).size();
    b->ClicSur(Trouve<CKick>(Panneau(A::kViewPreset), tag));
    EXPECT_EQ(Items(dossier.Utilisateur()).size(), avant + (tag == 407 ? 2 : 0));
    EXPECT_STREQ(e->TexteMessagePanneau(A::kViewPreset), "");
  }
  refuse();
  CChoix* banques = e->menuChampVue(A::kBanque);
  Valeur(banques, static_cast<float>(banques->getNbEntries() - 1));  // " New Bank .."
  Saisit(A::kEditNom, "Night Banks");
  EXPECT_STREQ(e->TexteMessagePanneau(A::kViewPreset), "");
  ModeBrowse();
  ClicPreset(1004);
  refuse();
  Pousse(Trouve<CKick>(Panneau(A::kViewPreset), 406));
  EXPECT_STREQ(e->TexteMessagePanneau(A::kViewPreset), "");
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

// Picks a tab of the open browser: 399 SAVE, 400 BROWSE.
void Onglet(BancNavigateur& b, int tag) {
  b.Valeur(BancNavigateur::Trouve<CControl>(b.Panneau(SyntheVornEdit::kViewPreset), tag), 1.f);
  b.edit->UpdateMenuField(-1);
}

// Two user programs "Ren One" and "Ren Two" of the type "Ren Type", "Ren Two"
// current. That type is renamed "Ren Six": as the toolbar's group (grouped by
// type) or sub-group (grouped by bank, then type), or in the browser's TYPE
// column. The browser in save mode shows the new type for the current program
// and its Save keeps it: the renamed group stays whole.
TEST(Renommages, ARenameOfTheCurrentProgramsTypeIsWhatSaveModeShowsAndSaves) {
  using A = SyntheVornEdit;
  enum Facon { kGroupe, kSousGroupe, kColonne };
  const struct {
    const char* quoi;
    Facon facon;
    float groupe, sousGroupe;  // grouping menu entries: 0 bank, 3 type, 6 none
  } cas[] = {
      {"the toolbar's group", kGroupe, 3.f, 6.f},
      {"the toolbar's sub-group", kSousGroupe, 0.f, 3.f},
      {"the browser's TYPE column", kColonne, 0.f, 3.f},
  };
  CBitmap::setResourceFolder(DossierBitmapsUnis());
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    DossierTemp dossier;
    ASSERT_TRUE(EcritBibliothequeLongue(dossier.Racine(), 6, 30));
    BancNavigateur b(dossier.Racine(), 4);
    SyntheVornEdit* e = b.edit.get();
    ASSERT_EQ(b.coeur.ChangeNomChamp(1, "User", "", "Ren Type", "", "", "", "Ren One", 0, 1000), 0);
    ASSERT_EQ(b.coeur.ChangeNomChamp(1, "User", "", "Ren Type", "", "", "", "Ren Two", 0, 1001), 0);
    b.coeur.LecturePresetMaj(1, 1001);
    b.fonctions.setParameterAutomated(238, c.groupe);
    b.fonctions.setParameterAutomated(237, c.sousGroupe);
    for (int i = 0; i < 12; ++i) e->idle();
    auto ouvre = [&] {
      b.Pousse(BancNavigateur::Trouve<CKick>(e->getFrame(), 398));  // the toolbar's "save" opening
      ASSERT_EQ(e->IsFenetrePresetOuverte(), 1);
    };
    if (c.facon == kColonne) {
      ouvre();
      Onglet(b, 400);  // the columns take clicks in browse mode
      CViewPreset* vue = e->viewPreset();
      const CListesPreset& l = vue->Listes();
      constexpr int kColonneType = 1;
      int ligne = -1;
      for (int k = 0; k < l.NbrChamp(kColonneType) && k < CListesPreset::kNbrLignes; ++k)
        if (!std::strcmp(l.Champ(kColonneType, k)->nom, "Ren Type")) ligne = k;
      ASSERT_GE(ligne, 0);
      b.Clic(vue->RectLigne(kColonneType, ligne), kRButton);
      ASSERT_TRUE(vue->MenuOuvert());
      b.Clic(vue->RectRenommer());
      ASSERT_TRUE(vue->EditionAffichee());
      vue->ChampEdition()->setText("Ren Six");
      b.Touche(VKEY_RETURN);
      ASSERT_FALSE(vue->EditionAffichee());
      Onglet(b, 399);
    } else {
      CChoix* m = c.facon == kGroupe ? e->menuGroupe() : e->menuSousGroupe();
      int i = 0;
      while (i < m->getNbEntries() && std::strcmp(m->getEntry(i)->getTitle(), "Rename ...")) ++i;
      b.Valeur(m, static_cast<float>(i));
      ASSERT_EQ(e->panneau(A::kEditRename).montre, 1);
      CTextEdit* champ = BancNavigateur::Trouve<CTextEdit>(e->panneau(A::kEditRename).container, 423);
      ASSERT_STREQ(champ->getText(), "Ren Type");
      while (!champ->texteEnCours().empty()) b.Touche(VKEY_BACK);
      b.Tape("Ren Six");
      b.ClicSur(BancNavigateur::Trouve<CKick>(e->panneau(A::kEditRename).container, 477));  // OK
      ASSERT_EQ(e->panneau(A::kEditRename).montre, 0);
      ouvre();
    }
    for (int n : {1000, 1001})
      EXPECT_NE(
          Items(dossier.Utilisateur()).at("preset" + std::to_string(n) + ".inf").find("!NOM_TYPE#Ren Six#"),
          std::string::npos)
          << n;
    CChoix* types = e->menuChampVue(A::kType);
    EXPECT_FALSE(types->remplacementActif()) << types->texteRemplacement();
    EXPECT_STREQ(types->getCurrent() ? types->getCurrent()->getTitle() : "", " Ren Six");
    b.Pousse(BancNavigateur::Trouve<CKick>(e->panneau(A::kViewPreset).container, 406));  // Save
    const auto apres = Items(dossier.Utilisateur());
    for (int n : {1000, 1001})
      EXPECT_NE(apres.at("preset" + std::to_string(n) + ".inf").find("!NOM_TYPE#Ren Six#"), std::string::npos)
          << n;
    EXPECT_NE(apres.at("preset1001.inf").find("!NOM_PRESET#Ren Two#"), std::string::npos);  // the one saved
  }
}

// The current program is user program 1004 "Sequence 004". A program's name
// is renamed from its row in the browser's preset column (browse mode). The
// save mode's name field then shows the name its Save writes: the new one
// when the current program was renamed, unless a name was typed for its next
// save; its own name when another program was renamed.
TEST(Renommages, ARenameOfTheCurrentProgramsNameIsWhatSaveModeShowsAndSaves) {
  using A = SyntheVornEdit;
  const struct {
    const char* quoi;
    int renomme;        // the program renamed "Night Run"
    const char* saisi;  // a name typed for the next save first, or null
    const char* ecrit;  // the name the field shows and the Save writes into 1004
  } cas[] = {
      {"the current program", 1004, nullptr, "Night Run"},
      {"the current program, a name typed for its next save", 1004, "Typed Name", "Typed Name"},
      {"another program", 1005, nullptr, "Sequence 004"},
  };
  CBitmap::setResourceFolder(DossierBitmapsUnis());
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    DossierTemp dossier;
    ASSERT_TRUE(EcritBibliothequeLongue(dossier.Racine(), 6, 30));
    BancNavigateur b(dossier.Racine(), 4);
    SyntheVornEdit* e = b.edit.get();
    b.coeur.LecturePresetMaj(1, 1004);
    b.Pousse(BancNavigateur::Trouve<CKick>(e->getFrame(), 398));  // the toolbar's "save" opening
    ASSERT_EQ(e->IsFenetrePresetOuverte(), 1);
    if (c.saisi) {
      e->champNomVue()->setText(c.saisi);
      e->valueChanged(e->champNomVue());
    }
    Onglet(b, 400);
    ASSERT_TRUE(b.ClicPreset(c.renomme, kRButton));
    CViewPreset* vue = e->viewPreset();
    ASSERT_TRUE(vue->MenuOuvert());
    b.Clic(vue->RectRenommer());
    ASSERT_TRUE(vue->EditionAffichee());
    vue->ChampEdition()->setText("Night Run");
    b.Touche(VKEY_RETURN);
    ASSERT_FALSE(vue->EditionAffichee());
    const std::string renomme = "preset" + std::to_string(c.renomme) + ".inf";
    ASSERT_NE(Items(dossier.Utilisateur()).at(renomme).find("!NOM_PRESET#Night Run#"), std::string::npos);
    Onglet(b, 399);
    EXPECT_STREQ(e->champNomVue()->getText(), c.ecrit);
    b.Pousse(BancNavigateur::Trouve<CKick>(e->panneau(A::kViewPreset).container, 406));  // Save
    const auto apres = Items(dossier.Utilisateur());
    EXPECT_NE(apres.at("preset1004.inf").find(std::string("!NOM_PRESET#") + c.ecrit + "#"), std::string::npos)
        << apres.at("preset1004.inf");
    if (c.renomme != 1004) {
      EXPECT_NE(apres.at(renomme).find("!NOM_PRESET#Night Run#"), std::string::npos);  // kept
    }
    EXPECT_STREQ(e->champNomVue()->getText(), c.ecrit);
  }
}

// The current program "Alpha" (user program 1000) is the only one of its
// bank, type and feeling, and of some of its other tags. Another instance
// deletes it; this editor's core reads the folders again, as another
// instance's change notice has it do. The save mode's faces then show, each,
// the text its Save writes, which makes Alpha a new program again: its own
// tags, but for what a new program does not keep (a factory bank name
// becomes "User", and with it the author unless one was chosen and the
// project; a factory project becomes "Any"). The tag file the Save writes
// carries the faces' texts.
TEST(FacesSauve, AfterAnotherInstanceDeletedTheCurrentProgramTheFacesShowWhatItsSaveWrites) {
  using A = SyntheVornEdit;
  struct Cas {
    const char* quoi;
    const char* tags[A::kNbrChamps];    // bank, author, type, style, feeling, project
    const char* auteurChoisi;           // an author picked after the delete, or null
    const char* ecrits[A::kNbrChamps];  // what the Save writes
  };
  const Cas cas[] = {
      {"tags no other program holds",
       {"C-Bank", "User", "A-Type", "Ambient", "Z-Feel", "Any"},
       nullptr,
       {"C-Bank", "User", "A-Type", "Ambient", "Z-Feel", "Any"}},
      {"a factory bank name",
       {"FactorySeq", "Solo Author", "A-Type", "Solo Style", "Z-Feel", "Solo Project"},
       nullptr,
       {"User", "User", "A-Type", "Solo Style", "Z-Feel", "Any"}},
      {"a factory bank name, an author picked",
       {"FactorySeq", "Solo Author", "A-Type", "Solo Style", "Z-Feel", "Solo Project"},
       "Picked Author",
       {"User", "Picked Author", "A-Type", "Solo Style", "Z-Feel", "Any"}},
      {"a factory project",
       {"C-Bank", "Anna", "A-Type", "Pop", "Z-Feel", "Factory"},
       nullptr,
       {"C-Bank", "Anna", "A-Type", "Pop", "Z-Feel", "Any"}},
  };
  static constexpr const char* kLignes[A::kNbrChamps] = {"!NOM_BANQUE#", "!NOM_AUTEUR#",  "!NOM_TYPE#",
                                                         "!NOM_GENRE#",  "!NOM_FEELING#", "!NOM_PROJET#"};
  CBitmap::setResourceFolder(DossierBitmapsUnis());
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    DossierTemp dossier;
    ASSERT_TRUE(EcritBibliothequeLongue(dossier.Racine(), 6, 30));
    BancNavigateur b(dossier.Racine(), 4);
    SyntheVornEdit* e = b.edit.get();
    const char* const* t = c.tags;
    ASSERT_EQ(b.coeur.ChangeNomChamp(1, t[0], t[1], t[2], t[3], t[4], t[5], "Alpha", 0, 1000), 0);
    b.coeur.LecturePresetMaj(1, 1000);
    for (int i = 0; i < 3; ++i) e->idle();
    b.Pousse(BancNavigateur::Trouve<CKick>(e->getFrame(), 398));  // the toolbar's "save" opening
    ASSERT_EQ(e->IsFenetrePresetOuverte(), 1);
    auto faces = [e] {
      std::vector<std::string> f;
      for (int k = 0; k < A::kNbrChamps; ++k) {
        CChoix* m = e->menuChampVue(k);
        std::string s = m->remplacementActif() ? m->texteRemplacement()
                                               : (m->getCurrent() ? m->getCurrent()->getTitle() : "");
        if (!s.empty() && s[0] == ' ') s.erase(0, 1);
        f.push_back(s);
      }
      return f;
    };
    ASSERT_EQ(faces(), std::vector<std::string>(t, t + A::kNbrChamps));

    CSyntheVorn autre(0);  // the other instance's controller
    autre.ChoisitDossiers(dossier.Utilisateur().c_str(), dossier.Usine().c_str());
    autre.SyntheVornInitConst(nullptr, nullptr);
    ASSERT_EQ(
        autre.EffaceChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1000),
        0);
    const uint64_t autreDisque[3] = {1, 2, 3};  // what another core read: not what this one holds
    ASSERT_TRUE(b.coeur.SuitBibliothequesDisque(autreDisque));
    for (int i = 0; i < 3; ++i) e->idle();
    ASSERT_STREQ(b.coeur.ProgrammeCourant().infoProgramme.nom, "Alpha");
    if (c.auteurChoisi) {
      CChoix* auteurs = e->menuChampVue(A::kAuteur);
      b.Valeur(auteurs, static_cast<float>(auteurs->getNbEntries() - 1));  // " New Author .."
      CTextEdit* champ = BancNavigateur::Trouve<CTextEdit>(b.Panneau(A::kEditNom), 423);
      ASSERT_NE(champ, nullptr);
      champ->takeFocus();
      champ->setText(c.auteurChoisi);
      VstKeyCode k;
      k.virt = VKEY_RETURN;
      champ->onKeyDown(k);
      ASSERT_EQ(e->panneau(A::kEditNom).montre, 0);
      e->UpdateMenuField(-1);
    }
    const std::vector<std::string> ecrits(c.ecrits, c.ecrits + A::kNbrChamps);
    EXPECT_EQ(faces(), ecrits);

    b.Pousse(BancNavigateur::Trouve<CKick>(b.Panneau(A::kViewPreset), 406));  // Save
    std::vector<std::string> alpha;
    for (const auto& [nom, texte] : Items(dossier.Utilisateur()))
      if (texte.find("!NOM_PRESET#Alpha#") != std::string::npos) alpha.push_back(texte);
    ASSERT_EQ(alpha.size(), 1u);
    for (int k = 0; k < A::kNbrChamps; ++k)
      EXPECT_NE(alpha[0].find(kLignes[k] + ecrits[k] + "#"), std::string::npos) << kLignes[k] << "\n"
                                                                                << alpha[0];
  }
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
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    b->fonctions.journal.clear();
    b->ClicSur(Trouve<CKick>(Panneau(SyntheVornEdit::kViewPreset), 408));
    auto* d = dynamic_cast<CDialogueFichier*>(b->frame->getModalView());
    ASSERT_NE(d, nullptr);
    CTextEdit* champ = d->getChamp();
    b->Tape(c.refuse);
    b->Touche(VKEY_RETURN);
    e->idle();
    ASSERT_EQ(b->frame->getModalView(), d);
    EXPECT_EQ(b->frame->getFocusView(), champ);
    EXPECT_TRUE(champ->enEdition());
    EXPECT_EQ(champ->texteEnCours(), c.champ);
    if (!c.dossierDialogue.empty()) {
      EXPECT_EQ(d->getDossier(), c.dossierDialogue);
    }
    b->Tape(c.suite);
    EXPECT_EQ(champ->texteEnCours(), c.champ + c.suite);
    b->Touche(VKEY_RETURN);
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
