// The editor over a real core and preset library in a temporary user folder:
// a preset picked in the toolbar menu reprograms the engine, the GUI-size
// option is stored and an editor made afterwards opens at that size, and the
// user folder keeps everything but what was saved.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/runtime/MiseAJourGraphisme.h"
#include "editor/SyntheVornEdit.h"
#include "engine/AlgoSyntheVorn.h"
#include "gui/Choix.h"
#include "host/signal/SignalKit.h"
#include "tests/core/CoeurDemarreFixture.h"
#include "tests/editor/BancEditeur.h"
#include "tests/editor/FonctionsCoeur.h"

namespace tolv {
namespace {

using namespace ui;
using essai::Contenu;

// One second of A4 held (from 0.1 s) while the housekeeping runs as its timer
// would; the left channel of its second half.
std::vector<float> NoteA4(CSyntheVorn& coeur) {
  constexpr int kBloc = 256;
  constexpr long kTotal = 44100;
  std::vector<float> l(kTotal), r(kTotal);
  for (long pos = 0; pos < kTotal; pos += kBloc) {
    coeur.IdleFunctionNonGUI();  // the housekeeping timer, about every 6 ms
    if (pos == 4352) {
      VornMidiEvent e{};
      e.midiData[0] = 0x90;
      e.midiData[1] = 69;
      e.midiData[2] = 100;
      coeur.processOneEvents(&e);
    }
    float* s[2] = {l.data() + pos, r.data() + pos};
    coeur.processReplacing(nullptr, s, static_cast<int>(std::min<long>(kBloc, kTotal - pos)));
  }
  VornMidiEvent off{};
  off.midiData[0] = 0x80;
  off.midiData[1] = 69;
  coeur.processOneEvents(&off);
  std::vector<float> tampon(kBloc), tampon2(kBloc);
  for (int i = 0; i < 200; ++i) {
    coeur.IdleFunctionNonGUI();
    float* s[2] = {tampon.data(), tampon2.data()};
    coeur.processReplacing(nullptr, s, kBloc);
  }
  return std::vector<float>(l.begin() + 22050, l.end());
}

// A quarter of a second of silence while the housekeeping runs as its timer
// would: a program swap fades out, waits for the reprogramming, fades in.
void Entretien(CSyntheVorn& coeur) {
  std::vector<float> l(256), r(256);
  for (int i = 0; i < 44; ++i) {
    coeur.IdleFunctionNonGUI();
    float* s[2] = {l.data(), r.data()};
    coeur.processReplacing(nullptr, s, 256);
  }
}

// The controller's part between the two cores and the editor: the program
// the controller's core loads goes whole to the processor's core (the
// "ChunkPreset" message), and the core's display calls reach the editor.
class Pont : public CMiseAJourGraphisme {
 public:
  CSyntheVorn* controleur = nullptr;
  CSyntheVorn* processeur = nullptr;
  SyntheVornEdit* edit = nullptr;
  void EnvoieChunk() override {
    if (controleur && processeur) processeur->ProgrammeRecu(controleur->getChunkPreset());
  }
  void MiseAjourComposantGraphique(int tag, float v) override {
    if (edit) edit->MiseAjourComposantGraphique(tag, v);
  }
  void MiseAjourMenuPreset(int d) override {
    if (edit) edit->MiseAjourMenuPreset(d);
  }
  void MiseAjourMenuPresetSequencer(int d) override {
    if (edit) edit->MiseAjourMenuPresetSequencer(d);
  }
  void CheckMenuGroupe2() override {
    if (edit) edit->CheckMenuGroupe2();
  }
  int IsFenetreOuverte() override { return edit ? edit->IsFenetreOuverte() : 0; }
};

TEST(BoutEnBout, ToolbarPresetReprogramsTheEngineAndTheSizeOptionOpensTheNextEditorAtThatSize) {
  essai::DossierTemp dossier;
  Pont pont;
  auto processeur = essai::CoeurDemarre(dossier.Utilisateur(), dossier.Usine(), true);
  auto controleur = std::make_unique<CSyntheVorn>(0);
  controleur->ChoisitDossiers(dossier.Utilisateur().c_str(), dossier.Usine().c_str());
  controleur->SyntheVornInitConst(&pont, nullptr);
  pont.controleur = controleur.get();
  pont.processeur = processeur.get();
  CSyntheVorn& c = *controleur;
  // A plain saw through an open filter, held at full sustain.
  for (auto [index, valeur] : {std::pair<int, float>{2, 1.0f}, {54, 1.0f}, {6, 1.0f}, {14, 1.0f}, {32, 1.0f}})
    c.setParameter(index, valeur);
  // Two user presets: both oscillators an octave up, and at the middle.
  for (auto [nom, accord] : {std::pair<const char*, float>{"Middle", 0.5f}, {"Octave Up", 1.0f}}) {
    c.setParameter(0, accord);
    c.setParameter(3, accord);
    c.ChangeNomPreset(1, nom);
    ASSERT_EQ(c.NouveauPreset(1, 0), 0) << nom;
  }
  Entretien(*processeur);

  CBitmap::setResourceFolder(DossierBitmapsUnis());
  CFonctionsCoeur fonctions(controleur.get());
  const int tailleAvant = c.TailleGui();
  ASSERT_NE(tailleAvant, 4);
  auto edit = std::make_unique<SyntheVornEdit>(&fonctions, tailleAvant);
  CFrame* frame = new CFrame(edit->getTailleImage());
  edit->open(nullptr, frame);
  pont.edit = edit.get();
  edit->idle();
  const auto avant = Contenu(dossier.Racine());

  // The preset menu of the current sub-group lists both; pick each in turn.
  CChoix* presets = edit->menuPreset();
  ASSERT_NE(presets, nullptr);
  auto entree = [&](const char* nom) {
    for (int i = 0; i < presets->getNbEntries(); ++i)
      if (std::string(presets->getEntry(i)->getTitle()) == std::string(" ") + nom) return i;
    return -1;
  };
  ASSERT_GE(entree("Middle"), 0) << edit->DumpMenus(385);
  ASSERT_GE(entree("Octave Up"), 0) << edit->DumpMenus(385);
  double f[2];
  for (int k = 0; k < 2; ++k) {
    presets->choisit(presets, entree(k == 0 ? "Middle" : "Octave Up"));
    for (int i = 0; i < 3; ++i) edit->idle();
    Entretien(*processeur);
    std::vector<float> son = NoteA4(*processeur);
    ASSERT_GT(kit::Rms(son), 1e-3) << k;
    f[k] = kit::FrequenceParPassagesParZero(son, 44100.0);
  }
  // The second preset sounds an octave above the first.
  EXPECT_NEAR(f[1] / f[0], 2.0, 0.02) << f[0] << " " << f[1];
  EXPECT_EQ(fonctions.appels("ChangePreset").size(), 2u);
  // The menu marks the preset picked last.
  EXPECT_TRUE(presets->getEntry(entree("Octave Up"))->isChecked()) << edit->DumpMenus(385);

  // GUI size 50 %: stored and waiting for the owner's timer; the editor
  // still takes every input.
  COptionMenu* taille = edit->menuOption()->getSubMenu(0)->getSubMenu(9);
  ASSERT_NE(taille, nullptr);
  edit->menuOption()->choisit(taille, 4);
  EXPECT_FALSE(edit->panneau(SyntheVornEdit::kRelaunch).montre);
  EXPECT_EQ(edit->IsFenetreOuverte(), 0);
  EXPECT_EQ(edit->tailleDemandee(), 4);
  presets->choisit(presets, entree("Middle"));
  EXPECT_EQ(fonctions.appels("ChangePreset").size(), 3u);
  pont.edit = nullptr;
  edit->close();
  frame->forget();
  edit.reset();

  // Nothing lost or changed in the user folder but the options file; the
  // only new files are the options and the pattern and layer items that the
  // core files when it loads a preset (with the libraries' change notices).
  const auto apres = Contenu(dossier.Racine());
  for (const auto& [nom, texte] : avant) {
    auto it = apres.find(nom);
    ASSERT_NE(it, apres.end()) << nom << " lost";
    if (nom != "User/options") {
      EXPECT_EQ(it->second, texte) << nom << " changed";
    }
  }
  auto permis = [](const std::string& nom) {
    return nom == "User/options" || nom.rfind("User/Sequencer/", 0) == 0 || nom.rfind("User/Layer/", 0) == 0;
  };
  for (const auto& [nom, texte] : apres) EXPECT_TRUE(avant.count(nom) || permis(nom)) << nom << " new";
  EXPECT_NE(apres.at("User/options"), avant.count("User/options") ? avant.at("User/options") : "");

  // An instance made afterwards reads the size and its editor opens at 50 %.
  auto suivant = essai::CoeurDemarre(dossier.Utilisateur(), dossier.Usine(), false);
  EXPECT_EQ(suivant->TailleGui(), 4);
  SyntheVornEdit edit50(&fonctions, suivant->TailleGui());
  EXPECT_EQ(edit50.getTailleImage().getWidth(), SyntheVornEdit(&fonctions, 4).getTailleImage().getWidth());
  EXPECT_NE(edit50.getTailleImage().getWidth(),
            SyntheVornEdit(&fonctions, tailleAvant).getTailleImage().getWidth());
}

}  // namespace
}  // namespace tolv
