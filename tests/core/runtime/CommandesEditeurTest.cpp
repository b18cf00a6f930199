// Command parameters run by editor edits, and the editor services of the core
// (mouse latches, wheel step, the mirrored processor state), through a
// recording editor.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/parameters/FormatC.h"
#include "presets/GestionPreset.h"
#include "tests/core/CoeurEditeurFixture.h"

namespace tolv::essai {
namespace {

using Commandes = CoeurEditeurFixture;

// Layer k marked by its first parameter float.
void Marque(ParamProgramme_2_0& p, int k, float v) { p.layers[k].valeurs[0] = v; }
float MarqueDe(const ParamProgramme_2_0& p, int k) { return p.layers[k].valeurs[0]; }
std::string Selection(CSyntheVorn& c) {
  std::string t;
  for (int k = 0; k < kNbrLayers; ++k) t += c.LayerSelectionne(k) ? '1' : '0';
  return t;
}
void Selectionne(CSyntheVorn& c, const char* s) {
  for (int k = 0; k < kNbrLayers; ++k) c.SelectionneLayer(k, s[k] == '1');
}

TEST_F(Commandes, PresetStepsWrapWithinTheSubGroupAndAnEmptyOneDoesNothing) {
  CGestionPreset& b = *coeur->Bibliotheque(1);
  // An empty sub-group: no step, no load.
  const int avant = gui.Compte("EnvoieChunk");
  Pousse(126);
  Pousse(127);
  EXPECT_EQ(gui.Compte("EnvoieChunk"), avant);

  for (int n = 0; n < 5; ++n) {
    char nom[16];
    FormatC(nom, sizeof nom, "P%d", n);
    coeur->ChangeNomPreset(1, nom);
    coeur->ChangeNomBanque(1, "Bank");
    ASSERT_EQ(coeur->NouveauPreset(1, 0), CGestionPreset::kSauveOk);
  }
  const int sg = b.RetourneGroupeCourant(kNiveauSousGroupe), g = b.RetourneGroupeCourant(kNiveauGroupe);
  ASSERT_EQ(b.RetourneNombrePresetCourant(), 5);
  coeur->ChangeGroupePreset(sg, g, 0);
  ASSERT_EQ(b.RetournePresetCourant(), 0);
  gui.Vide();
  Pousse(126);  // before the first: the last
  EXPECT_EQ(b.RetournePresetCourant(), 4);
  // The load reaches the processor and the browser's display.
  EXPECT_EQ(gui.Compte("EnvoieChunk"), 1);
  EXPECT_FLOAT_EQ(gui.montre.at(385), 4.0f);
  EXPECT_FLOAT_EQ(gui.montre.at(416), 0.0f);
  EXPECT_TRUE(gui.Contient("ChangementTypeComposant(396,0)"));
  EXPECT_TRUE(gui.Contient("MiseAjourMenuPreset(1)"));
  Pousse(127);  // after the last: the first
  EXPECT_EQ(b.RetournePresetCourant(), 0);
  Edite(127, 0.75f);  // one step per press, however long it is held
  Edite(127, 0.8f);
  Edite(127, 0.25f);
  EXPECT_EQ(b.RetournePresetCourant(), 1);
}

TEST_F(Commandes, AbCopyActsOncePerPress) {
  auto& z = coeur->Zone();
  auto copie = [&](float v) {
    Marque(z.programmes[1], 0, 0.0f);
    Marque(z.programmes[0], 0, v);
  };
  struct Cas {
    std::vector<float> valeurs;
    int copies;
  } const cas[] = {{{0.75f, 0.75f}, 1}, {{0.75f, 0.25f, 0.75f}, 2}, {{0.25f, 0.5f}, 0}};
  for (const Cas& k : cas) {
    Edite(395, 0.25f);  // released: the latch is open
    int copies = 0;
    for (size_t i = 0; i < k.valeurs.size(); ++i) {
      copie(0.125f * static_cast<float>(i + 1));
      Edite(395, k.valeurs[i]);
      copies += MarqueDe(z.programmes[1], 0) == MarqueDe(z.programmes[0], 0);
    }
    EXPECT_EQ(copies, k.copies);
  }
}

TEST_F(Commandes, SaveKeepsFactoryPresetsAndSharesTheLatch) {
  const std::string dossierUser = dossier.Utilisateur();
  auto fichiers = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dossierUser)) n += e.is_regular_file();
    return n;
  };
  coeur->ChangeNomPreset(1, "Mine");
  ASSERT_EQ(coeur->NouveauPreset(1, 0), CGestionPreset::kSauveOk);
  P().infoProgramme.usine = 1;
  Edite(395, 0.75f);  // closes the latch
  const int avant = fichiers();
  Edite(396, 0.25f);
  EXPECT_EQ(coeur->LatchUnePression(), 1);  // a factory preset leaves the latch as it was
  Edite(396, 0.75f);
  EXPECT_EQ(coeur->LatchUnePression(), 1);
  EXPECT_EQ(fichiers(), avant);

  P().infoProgramme.usine = 0;
  Edite(396, 0.75f);  // a press opens the latch, the release saves once
  EXPECT_EQ(coeur->LatchUnePression(), 0);
  gui.Vide();
  Edite(396, 0.25f);
  EXPECT_EQ(coeur->LatchUnePression(), 1);
  EXPECT_GE(gui.Compte("MiseAjourMenuPreset"), 1);  // the library was refreshed after the save
  gui.Vide();
  Edite(396, 0.25f);
  EXPECT_EQ(gui.Compte("MiseAjourMenuPreset"), 0);

  // Save as new: one more item, under the old name.
  const int n = coeur->Bibliotheque(1)->RetourneNombrePresetCourant();
  Edite(401, 0.25f);
  EXPECT_EQ(coeur->Bibliotheque(1)->RetourneNombrePresetCourant(), n + 1);
  EXPECT_STREQ(P().infoProgramme.nom, "Mine");
}

TEST_F(Commandes, LayerCopyPasteSwapAndGroupCommands) {
  for (int k = 0; k < kNbrLayers; ++k) Marque(P(), k, 0.1f * static_cast<float>(k + 1));
  Edite(530, 1.0f);  // nothing copied yet: no paste
  EXPECT_FLOAT_EQ(MarqueDe(P(), 1), 0.2f);
  EXPECT_EQ(coeur->LayerPret(), 0);

  Edite(257, 2.0f / 7.0f);  // edit layer C alone
  ASSERT_EQ(coeur->LayerCourant(), 2);
  gui.Vide();
  Edite(529, 1.0f);
  EXPECT_TRUE(gui.Contient("MessageEnvoieChunkLayer()"));
  Selectionne(*coeur, "11000010");
  Edite(530, 1.0f);
  for (int k : {0, 1, 6}) EXPECT_FLOAT_EQ(MarqueDe(P(), k), 0.3f) << k;
  EXPECT_FLOAT_EQ(MarqueDe(P(), 3), 0.4f);

  // Swap the edited layer (C) with H; the buffer keeps C's old content.
  Marque(P(), 7, 0.8f);
  gui.Vide();
  Edite(531, 7.0f);
  EXPECT_FLOAT_EQ(MarqueDe(P(), 2), 0.8f);
  EXPECT_FLOAT_EQ(MarqueDe(P(), 7), 0.3f);
  EXPECT_TRUE(gui.Contient("EnvoieChunk()"));  // reloaded: the processor gets the program
  EXPECT_EQ(coeur->DemandeRafraichissement(), 1);
  for (float v : {8.0f, -1.0f, 100.0f}) {  // not a layer: nothing moves
    Edite(531, v);
    EXPECT_FLOAT_EQ(MarqueDe(P(), 2), 0.8f) << v;
  }

  // Group copy follows the lower-keyboard selection; the swap exchanges A-D and E-H.
  for (int k = 0; k < kNbrLayers; ++k) Marque(P(), k, 0.1f * static_cast<float>(k + 1));
  EcritFlottant(P(), 3380, 1.0f);
  Edite(393, 0.75f);
  EXPECT_FLOAT_EQ(MarqueDe(P(), 4), 0.1f);
  EXPECT_FLOAT_EQ(MarqueDe(P(), 7), 0.4f);
  for (int k = 0; k < kNbrLayers; ++k) Marque(P(), k, 0.1f * static_cast<float>(k + 1));
  EcritFlottant(P(), 3380, 0.0f);
  Edite(393, 0.75f);
  EXPECT_FLOAT_EQ(MarqueDe(P(), 0), 0.5f);
  for (int k = 0; k < kNbrLayers; ++k) Marque(P(), k, 0.1f * static_cast<float>(k + 1));
  Edite(394, 0.75f);
  EXPECT_FLOAT_EQ(MarqueDe(P(), 0), 0.5f);
  EXPECT_FLOAT_EQ(MarqueDe(P(), 4), 0.1f);
  EXPECT_FLOAT_EQ(coeur->getChunkLayer()->valeurs[0], 0.8f);  // the buffer holds the old H
}

TEST_F(Commandes, SelectionInvertAndAll) {
  struct Cas {
    const char* avant;
    int commande;
    const char* apres;
    int edite;  // -1: unchanged
  } const cas[] = {
      {"10100000", 547, "01011111", 1},
      {"11111111", 547, "11111111", -1},  // refuses to leave no layer selected
      {"10000000", 548, "11111111", -1},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.avant);
    Selectionne(*coeur, k.avant);
    const int edite = coeur->LayerCourant();
    gui.Vide();
    Edite(k.commande, 0.75f);
    EXPECT_EQ(Selection(*coeur), k.apres);
    EXPECT_EQ(coeur->LayerCourant(), k.edite < 0 ? edite : k.edite);
  }
  EXPECT_TRUE(gui.Contient("MessageMiseAjourCurrentVoiceEdit(11111111," +
                           std::to_string(coeur->LayerCourant()) + ")"));
  // All selected with 257 at 3/7: only D stays.
  EcritFlottant(P(), kPosSelectVoice, 3.0f / 7.0f);
  Edite(548, 0.75f);
  EXPECT_EQ(Selection(*coeur), "00010000");
}

TEST_F(Commandes, ZoomStepsAndOptionsAndModifiedFlag) {
  EcritFlottant(P(), 3317, 0.9f);
  const float attendus[] = {0.5f, 0.16666667f, 0.5f, 0.8333333f};
  const int commandes[] = {519, 519, 520, 520};
  for (int i = 0; i < 4; ++i) {
    Edite(commandes[i], 0.75f);
    EXPECT_FLOAT_EQ(LitFlottant(P(), 3317), attendus[i]) << i;
  }
  EXPECT_TRUE(gui.Contient("ChangementTypeComposant(173,0)"));

  std::filesystem::remove(dossier.Utilisateur() + "options");
  Edite(228, 1.0f);  // an option is written to the options file
  EXPECT_TRUE(std::filesystem::exists(dossier.Utilisateur() + "options"));

  P().modifie = 0;
  Edite(151, 1.0f);
  EXPECT_EQ(P().modifie, 1);
  EXPECT_EQ(coeur->DemandePresetModifie(), 1);  // served by the next idle
}

TEST_F(Commandes, OnlyEditorEditsRunCommands) {
  for (int k = 0; k < kNbrLayers; ++k) Marque(P(), k, 0.1f * static_cast<float>(k + 1));
  Hote(394, 0.75f);
  EXPECT_FLOAT_EQ(MarqueDe(P(), 0), 0.1f);
  coeur->setParameter(300, 1.0f);  // no command
  EXPECT_EQ(gui.Compte("EnvoieChunk"), 0);
}

// ---- Editor services ----

TEST_F(Commandes, MouseLatchesLearnRequestAndWheelStep) {
  coeur->IndiqueBoutons(2 | 16, 10);
  EXPECT_EQ(coeur->LatchShift(), 16);
  EXPECT_EQ(coeur->LatchDroit(), 16);
  EXPECT_EQ(coeur->RetourneIndexEnCours(), 10);
  EXPECT_EQ(coeur->Souris(), 1);
  coeur->IndiqueBoutons(0, 10);
  EXPECT_EQ(coeur->LatchShift(), 0);
  EXPECT_EQ(coeur->LatchDroit(), 0);
  EXPECT_EQ(coeur->Souris(), 0);

  gui.Vide();
  coeur->IndiqueBoutons(2 | 32 | 128, 40);  // Control + Apple: learn for 40
  EXPECT_EQ(coeur->CibleApprentissage(), 40);
  EXPECT_EQ(coeur->RetourneIndexEnCours(), 10);
  EXPECT_TRUE(gui.Contient("OpenCloseFenetreMIDI(1,40)"));
  EXPECT_EQ(gui.montre.count(504), 1u);
  EXPECT_EQ(gui.montre.count(505), 1u);
  gui.Vide();
  coeur->IndiqueBoutons(32 | 128, -1);
  EXPECT_EQ(coeur->CibleApprentissage(), -1);
  EXPECT_EQ(gui.Compte("OpenCloseFenetreMIDI"), 0);

  coeur->IndiqueBoutons(0, 497);
  EXPECT_EQ(coeur->RessortJoystick(), 1);

  const struct { float option, pas; } molette[] = {{0.0f, 0.01f}, {1.0f, 0.05f}, {0.5f, 0.1f}};
  for (const auto& m : molette) {
    coeur->Zone().incrWheel = m.option;
    EXPECT_FLOAT_EQ(coeur->RetourneIncrementMolette(), m.pas) << m.option;
  }

  // A layer parameter of a layer that is not selected is refused and told.
  Selectionne(*coeur, "01000000");
  Edite(10, 0.5f);
  EXPECT_EQ(coeur->RetournememoInterdite(), coeur->LayerSelectionne(coeur->LayerCourant()) ? 0 : 1);
}

TEST_F(Commandes, MirrorTakesOnlyValuesInRange) {
  coeur->IdleFunction();  // the start-up's marks shown
  coeur->SetPasSuivantFromVST3(0, 7);
  EXPECT_EQ(coeur->PasCourantAffiche(), 7);
  EXPECT_EQ(coeur->PasChangeAffiche(), 0);
  coeur->SetPasSuivantFromVST3(3, 8);
  EXPECT_EQ(coeur->PasChangeAffiche(), 3);
  coeur->SetPasSuivantFromVST3(0, 9);
  EXPECT_EQ(coeur->PasChangeAffiche(), 3);
  EXPECT_EQ(coeur->PasCourantAffiche(), 9);
  coeur->SetPasSuivantFromVST3(1, 128);  // no such step
  EXPECT_EQ(coeur->PasCourantAffiche(), 9);

  coeur->SetSeqNbrClockFromVST3(16);
  EXPECT_FLOAT_EQ(LitFlottant(P(), kPosSeqNbrClock), 16.0f);
  for (int n : {1, 129, -3}) coeur->SetSeqNbrClockFromVST3(n);
  EXPECT_EQ(coeur->NbrClockAffiche(), 16);

  coeur->SetSeqRecordedFromVST3(2, 1);
  coeur->SetSeqRecordedFromVST3(4, 1);
  coeur->SetSeqRecordedFromVST3(1, 2);
  EXPECT_EQ(coeur->PisteEnregistree(2), 1);
  EXPECT_EQ(coeur->PisteEnregistree(1), 0);
  EXPECT_EQ(coeur->Marque(102), 1);  // shown with the next change
  EXPECT_EQ(coeur->MarqueGlobale(), 0);

  coeur->SetSEMTriggFromVST3(16, 1);
  coeur->SetSEMTriggFromVST3(3, 5);
  for (int v = 0; v < 16; ++v) EXPECT_EQ(coeur->VoixDeclenchee(v), 0);
  coeur->SetSeqRunningFromVST3(1);
  coeur->SetSeqRunningFromVST3(7);
  EXPECT_EQ(coeur->SequenceurEnMarche(), 1);

  coeur->SetMurmelFromVST3(0.25f, -0.5f);
  EXPECT_FLOAT_EQ(coeur->getParameter(559), 0.25f);
  EXPECT_FLOAT_EQ(coeur->getParameter(560), -0.5f);
  coeur->SetMurmelFromVST3(std::nanf(""), 0.0f);
  EXPECT_FLOAT_EQ(coeur->getParameter(559), 0.25f);

  coeur->GetRoutageFromProcessor(1, 2, 3, 4, 5);
  const float routes[] = {3, 4, 2, 5, 1};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(LitFlottant(P(), 3395 + i), routes[i]);
  EXPECT_EQ(coeur->Marque(326), 1);

  float piste[512];
  for (int i = 0; i < 512; ++i) piste[i] = (i % 3) / 2.0f;
  piste[5] = std::nanf("");
  coeur->SetTrackToController(1, piste);
  EXPECT_FLOAT_EQ(LitFlottant(P(), kPosPistesVelocite + 4), piste[4]);
  EXPECT_TRUE(std::isfinite(LitFlottant(P(), kPosPistesVelocite + 5)));
  EXPECT_EQ(coeur->Marque(168), 1);
}

}  // namespace
}  // namespace tolv::essai
