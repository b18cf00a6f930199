// What the two cores exchange through the plug-in's classes: the controller's
// core sends its sequencer tracks and patterns towards the processor (through
// its GUI side, CMiseAJourGraphisme), the processor's core reports the effect
// routing and the sequencer tracks its engine holds (through
// CMiseAJourController), and each side keeps what the other sent.
#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/runtime/MiseAJourController.h"
#include "core/runtime/MiseAJourGraphisme.h"
#include "engine/AlgoSyntheVorn.h"

namespace tolv {

namespace {

// Where the routing report's values (a1 is value 1) go in the menu table:
// entries 0..3 of each of the five groups. Values 3, 6, 12, 20 and 24 are not kept.
constexpr int kOrdreMenus[5][4] = {
    {13, 11, 15, 14}, {7, 8, 10, 9}, {4, 1, 2, 5}, {19, 17, 18, 16}, {25, 21, 22, 23}};

constexpr int kNbrPasPistes = kNbrPasSequenceur * kNbrPistesSequenceur;  // one kind: 4 tracks of 128 steps
constexpr int kDebutsPistes[3] = {kPosPistesHauteur, kPosPistesVelocite, kPosPistesTrigger};

}  // namespace

// ---- Effect routing ----

// Routes in the order of indices 326, 330, 328, 327, 329 (reverb, phaser,
// chorus, delay, equaliser), as whole numbers.
void CSyntheVorn::EnvoieRoutage() {
  if (controleur_ == nullptr) return;
  const ParamProgramme_2_0& p = ProgrammeCourant();
  auto route = [&](int position) { return EntierSature(LitFlottant(p, position)); };
  controleur_->MiseAjourRoutage(route(3399), route(3397), route(3395), route(3396), route(3398));
  int menus[25] = {};
  for (int g = 0; g < 5; ++g)
    for (int e = 0; e < 4; ++e) menus[kOrdreMenus[g][e] - 1] = menuRoutage_[g][e];
  controleur_->MiseAjourMenuRoutage(menus);
}

void CSyntheVorn::GetRoutageFromProcessor(int reverbe, int phaser, int chorus, int delai, int egaliseur) {
  ParamProgramme_2_0& p = ProgrammeCourant();
  EcritFlottant(p, kPosRoutesEffets, static_cast<float>(chorus));
  EcritFlottant(p, kPosRoutesEffets + 1, static_cast<float>(delai));
  EcritFlottant(p, kPosRoutesEffets + 2, static_cast<float>(phaser));
  EcritFlottant(p, kPosRoutesEffets + 3, static_cast<float>(egaliseur));
  EcritFlottant(p, kPosRoutesEffets + 4, static_cast<float>(reverbe));
  for (int index = 326; index <= 330; ++index) MarqueIndex(index);
}

void CSyntheVorn::GetMenuRoutageFromProcessor(const int a[25]) {
  for (int g = 0; g < 5; ++g)
    for (int e = 0; e < 4; ++e) menuRoutage_[g][e] = a[kOrdreMenus[g][e] - 1];
}

// ---- Sequencer ----

// Controller side, after its core programmed index 164 or 518: the current
// program's pitch, velocity and trigger tracks go to the processor.
void CSyntheVorn::EnvoieSequenceurProcesseur(int index) {
  if (gui_ == nullptr) return;
  const ParamProgramme_2_0& p = ProgrammeCourant();
  float pistes[3][kNbrPasPistes];
  for (int genre = 0; genre < 3; ++genre)
    for (int i = 0; i < kNbrPasPistes; ++i) pistes[genre][i] = LitFlottant(p, kDebutsPistes[genre] + i);
  gui_->MessageMiseAjourAlgoSequenceurPitch(index, pistes[0]);
  gui_->MessageMiseAjourAlgoSequenceurVelo(index, pistes[1]);
  gui_->MessageMiseAjourAlgoSequenceurTrig(index, pistes[2]);
}

// Controller side: the whole current program, for its sequencer.
void CSyntheVorn::EnvoieChunkSequenceur() {
  if (gui_ != nullptr) gui_->EnvoieChunkSequenceur();
}

// Processor side: the engine's tracks changed (transpose, shift) and are back in
// the program; the processor sends them to the editor side.
void CSyntheVorn::NotifieSequenceurControleur() {
  if (controleur_ == nullptr) return;
  controleur_->MiseAJourSequenceurPitch();
  controleur_->MiseAJourSequenceurVelo();
  controleur_->MiseAJourSequenceurTrig();
}

// Processor side, with the engine lock: one kind of track (0 pitch, 1 velocity,
// anything else trigger) into the current program and the engine.
void CSyntheVorn::SetTrackToProcessor(int genre, const float* valeurs) {
  if (valeurs == nullptr) return;
  const int g = genre == 0 ? 0 : (genre == 1 ? 1 : 2);
  ParamProgramme_2_0& p = ProgrammeCourant();
  for (int i = 0; i < kNbrPasPistes; ++i) EcritFlottant(p, kDebutsPistes[g] + i, valeurs[i]);
  if (moteur_ != nullptr)
    for (int t = 0; t < kNbrPistesSequenceur; ++t) moteur_->SetSeqData(g, t, valeurs + kNbrPasSequenceur * t);
}

}  // namespace tolv
