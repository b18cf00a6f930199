// The preset browser's panel over a real core and library: how each opening
// type chooses the list and the tab switches, switching libraries while the
// panel is shown, the information panel's fixed pixel positions, and the
// Import button and the browser's export through the editor's own file
// dialog, with the files checked on disk (nothing in the factory folder).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "editor/SyntheVornEdit.h"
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
using A = SyntheVornEdit;
using essai::DossierTemp;
using essai::Items;

class PanneauPresets : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap::setResourceFolder(DossierBitmapsUnis());
    ASSERT_TRUE(EcritBibliothequeLongue(dossier.Racine(), 6, 30));
    b = std::make_unique<BancNavigateur>(dossier.Racine(), 4);
    e = b->edit.get();
    usineAvant = Items(dossier.Usine());
  }
  void TearDown() override {
    CNewFileSelector::setCrochetModal(nullptr);
    b.reset();
    EXPECT_EQ(Items(dossier.Usine()), usineAvant);
  }
  // The next file dialog chooses `chemin`.
  static void Choisit(const std::string& chemin) {
    CNewFileSelector::setCrochetModal([chemin](CNewFileSelector& s) { s.choisit(chemin); });
  }
  // A tab switch of the panel: 1 drawn on, 0 off.
  float Valeur(int tag) {
    auto* c = BancNavigateur::Trouve<CControl>(b->Panneau(A::kViewPreset), tag);
    return c ? (c->getValue() > 0.5f ? 1.f : 0.f) : -1.f;
  }

  DossierTemp dossier;
  std::unique_ptr<BancNavigateur> b;
  SyntheVornEdit* e = nullptr;
  std::map<std::string, std::string> usineAvant;
};

TEST_F(PanneauPresets, EachOpeningTypeChoosesItsListTabsAndLayer) {
  struct Cas {
    int type;
    int liste;           // the browser's library kind after it (0: not shown)
    float onglets[2];    // switches 569 and 570
    const char* couche;  // what reached parameter 257, "" for nothing
  };
  const Cas cas[] = {
      {1, 1, {1.f, 0.f}, ""},
      {24, 24, {0.f, 1.f}, ""},
      {571, 41, {0.f, 0.f}, "setParameterAutomated(257,0.000)"},
      {572, 41, {0.f, 0.f}, "setParameterAutomated(257,1.000)"},
      {45, 41, {0.f, 0.f}, ""},  // the layer menu's view entry: the edited layer stays
      {99, 0, {0.f, 0.f}, ""},   // no list: nothing happens
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.type);
    b->fonctions.journal.clear();
    e->OpenViewPreset(c.type);
    EXPECT_EQ(e->IsFenetrePresetOuverte(), c.liste ? 1 : 0);
    if (c.liste) {
      EXPECT_EQ(e->viewPreset()->typePreset(), c.liste);
    }
    EXPECT_EQ(Valeur(569), c.onglets[0]);
    EXPECT_EQ(Valeur(570), c.onglets[1]);
    const auto couche = b->fonctions.appels("setParameterAutomated(257");
    EXPECT_EQ(couche.empty() ? std::string() : couche[0], c.couche);
    b->Pousse(BancNavigateur::Trouve<CKick>(b->Panneau(A::kViewPreset), 409));  // Close
  }
}

// Switching libraries while the panel is shown neither re-adds the panel nor
// changes the modal state; the browser keeps the keyboard focus.
TEST_F(PanneauPresets, SwitchingLibrariesKeepsThePanel) {
  e->OpenViewPreset(1);
  const int vues = b->frame->getNbViews();
  const int modal = e->IsFenetreOuverte();
  b->Valeur(BancNavigateur::Trouve<CControl>(b->Panneau(A::kViewPreset), 570), 1.f);
  EXPECT_EQ(e->viewPreset()->typePreset(), 24);
  EXPECT_EQ(b->frame->getNbViews(), vues);
  EXPECT_EQ(e->IsFenetreOuverte(), modal);
  // Released, the switch is drawn on again: it cannot be switched off.
  b->Valeur(BancNavigateur::Trouve<CControl>(b->Panneau(A::kViewPreset), 570), 0.f);
  EXPECT_EQ(Valeur(570), 1.f);
  EXPECT_EQ(b->frame->getFocusView(), e->viewPreset());
  // Left and right bring the programs back in browse mode.
  VstKeyCode k;
  k.virt = VKEY_RIGHT;
  EXPECT_EQ(e->onKeyDown(k), 1);
  EXPECT_EQ(e->viewPreset()->typePreset(), 1);
  EXPECT_EQ(b->fonctions.appels("setParameterAutomated(400").back(), "setParameterAutomated(400,1.000)");
}

// Over the open browser its tab switches show the value bubble after the
// hover count, as the main panel's controls do.
TEST_F(PanneauPresets, BrowserTabSwitchesShowTheBubble) {
  b->fonctions.setParameterAutomated(232, 1.f);
  b->fonctions.setParameterAutomated(233, 1.f);
  e->OpenViewPreset(1);
  auto* onglet = BancNavigateur::Trouve<CControl>(b->Panneau(A::kViewPreset), 399);
  ASSERT_NE(onglet, nullptr);
  const stPanneau& p = e->panneau(A::kViewPreset);
  CPoint ici(p.gauche + onglet->getViewSize().left + 2, p.haut + onglet->getViewSize().top + 2);
  b->frame->onMouseMoved(ici, CButtonState());
  for (int i = 0; i < 5; ++i) e->idle();
  EXPECT_EQ(e->popUpAffiche(), 0);
  e->idle();
  EXPECT_EQ(e->popUpAffiche(), 1);
  EXPECT_EQ(e->tagPopUp(), 399);
  // Off the panel the bubble goes.
  CPoint dehors(2, 2);
  b->frame->onMouseMoved(dehors, CButtonState());
  e->idle();
  EXPECT_EQ(e->popUpAffiche(), 0);
}

// The information panel keeps its widgets at pixel positions while its bitmap scales.
TEST(PanneauPresetsTailles, InformationPanelWidgetsKeepTheirPixelPositions) {
  for (int taille : {0, 4}) {
    SCOPED_TRACE(taille);
    BancEditeur banc(taille);
    banc.ouvre();
    CViewContainer* c = banc.edit->panneau(A::kSaisieInformation).container;
    ASSERT_NE(c, nullptr);
    auto* bouton = BancNavigateur::Trouve<CControl>(c, 397);
    auto* menu = BancNavigateur::Trouve<CControl>(c, 429);
    ASSERT_TRUE(bouton && menu);
    EXPECT_EQ(bouton->getViewSize().getTopLeft(), CPoint(300, 190));
    EXPECT_EQ(menu->getViewSize().getTopLeft(), CPoint(336, 52));
    EXPECT_EQ(c->getWidth(), taille == 0 ? 600 : 300);
    EXPECT_EQ(banc.edit->panneau(A::kSaisieInformation).montre, 0);
  }
}

// Import reads a program bank into the user folder and a pattern file into
// its Sequencer folder; the browser lists what came in.
TEST_F(PanneauPresets, ImportButtonReadsProgramsAndPatternsIntoTheUserFolder) {
  // The files to import, exported by another instance from its own library.
  DossierTemp source;
  ASSERT_TRUE(EcritBibliothequeLongue(source.Racine(), 0, 4, 5000));
  const std::string banque = source.Racine() + "bank.ekvo", motifs = source.Racine() + "patterns.ekvo";
  {
    auto autre = essai::CoeurDemarre(source.Utilisateur(), source.Usine(), false);
    ASSERT_EQ(autre->ExportBanque(banque.c_str(), "Imported"), 0);
    for (int k = 0; k < 2; ++k) {
      autre->ChangeNomPreset(24, k ? "Pulse B" : "Pulse A");
      ASSERT_EQ(autre->NouveauPreset(24, 0), 0);
    }
    ASSERT_EQ(autre->ExportSequencer(motifs.c_str(), "Imported"), 0);
  }
  // The bank file holds the other instance's current bank.
  int n = 0;
  {
    std::ifstream f(banque, std::ios::binary);
    std::stringstream t;
    t << f.rdbuf();
    for (size_t p = t.str().find("!DEBUT_PRESET#"); p != std::string::npos;
         p = t.str().find("!DEBUT_PRESET#", p + 1))
      ++n;
  }
  ASSERT_GT(n, 0);
  const auto avant = Items(dossier.Utilisateur());
  e->OpenViewPreset(1);
  const int presets = e->viewPreset()->Listes().NbrPreset();
  Choisit(banque);
  b->Pousse(BancNavigateur::Trouve<CKick>(b->Panneau(A::kViewPreset), 408));
  const auto apres = Items(dossier.Utilisateur());
  EXPECT_EQ(apres.size(), avant.size() + 2 * n);  // two files an item
  for (const auto& [nom, texte] : avant) EXPECT_EQ(apres.at(nom), texte) << nom;
  EXPECT_EQ(e->viewPreset()->Listes().NbrPreset(), presets + n);

  const auto motifsAvant = Items(dossier.Utilisateur() + "Sequencer/");
  e->OpenViewPreset(24);
  const int motifs0 = e->viewPreset()->Listes().NbrPreset();
  Choisit(motifs);
  b->Pousse(BancNavigateur::Trouve<CKick>(b->Panneau(A::kViewPreset), 408));
  EXPECT_EQ(Items(dossier.Utilisateur() + "Sequencer/").size(), motifsAvant.size() + 4);
  EXPECT_EQ(e->viewPreset()->Listes().NbrPreset(), motifs0 + 2);
  EXPECT_EQ(e->panneau(A::kPbImport).montre, 0);
  // A program bank is no pattern file: the import-problem panel says so.
  Choisit(banque);
  b->Pousse(BancNavigateur::Trouve<CKick>(b->Panneau(A::kViewPreset), 408));
  EXPECT_EQ(e->panneau(A::kPbImport).montre, 1);
  EXPECT_EQ(Items(dossier.Utilisateur() + "Sequencer/").size(), motifsAvant.size() + 4);
}

// The pattern menu's "Save as ..." opens the browser on patterns in save
// mode; Save as there writes a new user pattern into the Sequencer folder.
TEST_F(PanneauPresets, PatternSaveAsWritesIntoTheSequencerFolder) {
  const std::string motifs = dossier.Utilisateur() + "Sequencer/";
  const auto avant = Items(motifs);
  const auto programmes = Items(dossier.Utilisateur());
  e->OpenViewPreset(24);
  b->fonctions.setParameterAutomated(399, 1.f);
  e->UpdateMenuField(-1);
  ASSERT_EQ(e->viewPreset()->typePreset(), 24);
  const int n = e->viewPreset()->Listes().NbrPreset();
  // Only the save mode's Save as (descriptor 27, the third button) is in the panel.
  EXPECT_EQ(e->boutonSaveMontre(2), 1);
  EXPECT_EQ(e->boutonSaveMontre(0), 0);
  CKick* saveAs = BancNavigateur::Trouve<CKick>(b->Panneau(A::kViewPreset), 407);
  ASSERT_NE(saveAs, nullptr);
  b->Pousse(saveAs);
  EXPECT_EQ(Items(motifs).size(), avant.size() + 2);
  EXPECT_EQ(Items(dossier.Utilisateur()), programmes);
  EXPECT_EQ(e->viewPreset()->Listes().NbrPreset(), n + 1);
}

// The browser's export asks the editor's file dialog, which answers later
// (from the idle pass); the chosen file then holds the selected presets.
TEST_F(PanneauPresets, BrowserExportGoesThroughTheEditorsDialog) {
  e->OpenViewPreset(1);
  b->fonctions.setParameterAutomated(400, 1.f);
  e->UpdateMenuField(-1);
  ASSERT_TRUE(b->ClicPreset(1002));
  ASSERT_TRUE(b->ClicPreset(1003, kLButton | kControl));
  const std::string chemin = dossier.Racine() + "Choice";
  Choisit(chemin);
  CViewPreset* vue = e->viewPreset();
  b->Clic(vue->RectLigne(6, b->Ligne(1003)), kRButton);
  b->Clic(vue->RectExporter());
  b->Clic(vue->RectOui());
  e->idle();
  std::ifstream f(chemin + ".ekvo", std::ios::binary);
  ASSERT_TRUE(f.good());
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_NE(s.str().find("!NOM_PRESET#Pad 002#"), std::string::npos);
  EXPECT_NE(s.str().find("!NOM_PRESET#Keys 003#"), std::string::npos);
}

}  // namespace
}  // namespace tolv
