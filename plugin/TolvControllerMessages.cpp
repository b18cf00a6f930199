// The edit controller's exchanges: the processor's messages, the host's MIDI
// mapping and MIDI learn, and what the controller's core asks of its GUI side.
#include <cstring>
#include <thread>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "plugin/MessagesTolv.h"
#include "plugin/TolvController.h"
#include "plugin/TolvEditorView.h"
#include "presets/EchecsEcriture.h"

namespace tolv::vst {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

bool Est(const char* id, const char* attendu) { return std::strcmp(id, attendu) == 0; }

// Whether every value is 0 or 1.
bool Drapeaux(const int* v, int n) {
  for (int i = 0; i < n; ++i)
    if (v[i] != 0 && v[i] != 1) return false;
  return true;
}

}  // namespace

// ---- Messages from the processor ----

// Each id reads its payload and checks it; a payload that fails answers
// kResultFalse and changes nothing. The status reports are for an attached
// editor view: without one they are checked and dropped (kResultOk). The
// routing reports reach the core with or without a view.
tresult PLUGIN_API TolvController::notify(IMessage* message) {
  return plateforme::Protege([&]() -> tresult { return Message(message); });
}

tresult TolvController::Message(IMessage* message) {
  if (message == nullptr) return kInvalidArgument;
  CLot lot(this);
  const char* id = IdMessage(message);
  if (id == nullptr) return kResultFalse;
  CSyntheVorn* miroir = vue_ != nullptr ? coeur_.get() : nullptr;

  if (Est(id, kGuiClavierChanged)) {
    const void* bloc = LitBloc(message, id, kTailleClavier);
    if (!bloc) return kResultFalse;
    int32 drapeaux[kTailleClavier / 4];
    std::memcpy(drapeaux, bloc, kTailleClavier);
    if (TolvEditorView* v = VueEditeur()) v->MiseAJourClavierTotal(drapeaux, kTailleClavier / 4);
    return kResultOk;
  }
  if (Est(id, kEchecEcriture)) {
    // Told with or without a view: the core keeps it for the next editor.
    int quoi = 0;
    const char* t = LitTexte(message, id);
    if (!t || !LitEntiers(t, &quoi, 1, false) || !EstEchecEcriture(quoi)) return kResultFalse;
    coeur_->SignaleEchecEcriture(quoi);
    return kResultOk;
  }
  if (Est(id, kSeqRunning)) {
    int v = 0;
    const char* t = LitTexte(message, id);
    if (!t || !LitEntiers(t, &v, 1, false) || !Drapeaux(&v, 1)) return kResultFalse;
    if (miroir) miroir->SetSeqRunningFromVST3(v);
    return kResultOk;
  }
  if (Est(id, kMajSeqNbrClock)) {
    int pas = 0;
    if (!LitNbrPas(LitTexte(message, id), pas)) return kResultFalse;
    if (miroir) miroir->SetSeqNbrClockFromVST3(pas);
    return kResultOk;
  }
  if (Est(id, kMiseAjourGUISequenceurPitch) || Est(id, kMiseAjourGUISequenceurVelo) ||
      Est(id, kMiseAjourGUISequenceurTrig)) {
    const void* bloc = LitBloc(message, id, kTaillePistes);
    if (!bloc) return kResultFalse;
    const int genre =
        Est(id, kMiseAjourGUISequenceurPitch) ? 0 : (Est(id, kMiseAjourGUISequenceurVelo) ? 1 : 2);
    if (miroir) miroir->SetTrackToController(genre, static_cast<const float*>(bloc));
    return kResultOk;
  }
  if (Est(id, kIsSeqTrackRecorded)) {
    int v[kNbrPistesSequenceur];
    const char* t = LitTexte(message, id);
    if (!t || !LitEntiers(t, v, kNbrPistesSequenceur, true) || !Drapeaux(v, kNbrPistesSequenceur))
      return kResultFalse;
    if (miroir)
      for (int piste = 0; piste < kNbrPistesSequenceur; ++piste)
        miroir->SetSeqRecordedFromVST3(piste, v[piste]);
    return kResultOk;
  }
  if (Est(id, kIsVoiceTrig)) {
    int v[18];
    const char* t = LitTexte(message, id);
    const bool ok = t && LitEntiers(t, v, 18, true) && Drapeaux(v, 1) && v[1] >= 0 &&
                    v[1] < kNbrPasSequenceur && Drapeaux(v + 2, 16);
    if (!ok) return kResultFalse;
    if (miroir) {
      for (int voix = 0; voix < 16; ++voix) miroir->SetSEMTriggFromVST3(voix, v[2 + voix]);
      miroir->SetPasSuivantFromVST3(v[0], v[1]);
    }
    return kResultOk;
  }
  if (Est(id, kMajRoutage)) {
    int v[5];
    const char* t = LitTexte(message, id);
    if (!t || !LitEntiers(t, v, 5, true)) return kResultFalse;
    for (int r : v)
      if (r < 0 || r > 8) return kResultFalse;
    if (coeur_) coeur_->GetRoutageFromProcessor(v[0], v[1], v[2], v[3], v[4]);
    return kResultOk;
  }
  if (Est(id, kMajMenuRoutage)) {
    int v[25];
    const char* t = LitTexte(message, id);
    if (!t || !LitEntiers(t, v, 25, true)) return kResultFalse;
    if (coeur_) coeur_->GetMenuRoutageFromProcessor(v);
    return kResultOk;
  }
  if (Est(id, kMiseAJourMurmel)) {
    float a = 0.0f, b = 0.0f;
    const char* t = LitTexte(message, id);
    if (!t || !LitDeuxReels(t, a, b)) return kResultFalse;
    if (miroir) miroir->SetMurmelFromVST3(a, b);
    return kResultOk;
  }
  if (Est(id, kCarteMidiLue)) {
    if (!LitBloc(message, id, static_cast<uint32>(std::strlen(kCarteMidiLue) + 1))) return kResultFalse;
    if (coeur_) coeur_->SynchroniseCarteMidi();
    return kResultOk;
  }
  if (Est(id, kBibliothequesLues)) {
    const void* bloc = LitBloc(message, id, kTailleEmpreintes);
    if (!bloc) return kResultFalse;
    uint64_t empreintes[3];
    std::memcpy(empreintes, bloc, kTailleEmpreintes);
    // With or without a view: an editor opened later shows the libraries as they are now.
    if (coeur_) coeur_->SuitBibliothequesDisque(empreintes);
    return kResultOk;
  }
  if (Est(id, kInvalidClavier)) {
    if (!LitBloc(message, id, 15)) return kResultFalse;
    if (TolvEditorView* v = VueEditeur()) v->InvalidClavier();
    return kResultOk;
  }
  if (Est(id, kMajClavier)) {
    int v[2];
    const char* t = LitTexte(message, id);
    if (!t || !LitEntiers(t, v, 2, false) || v[0] < -1 || v[0] > 127 || !Drapeaux(v + 1, 1))
      return kResultFalse;
    if (TolvEditorView* vue = VueEditeur()) vue->MiseAJourClavier(kTagClavier, v[0], v[1]);
    return kResultOk;
  }
  // Anything else, the SDK's text message and the controller's own messages
  // that some hosts hand back to their sender included.
  return kResultFalse;
}

// ---- The editor view ----

void TolvController::editorAttached(EditorView* vue) {
  vue_ = vue;
  if (vue_ != nullptr) UpDateGUI();
}

void TolvController::editorRemoved(EditorView* vue) {
  if (vue == vue_) vue_ = nullptr;
}

void TolvController::UpDateGUI() {
  if (coeur_) coeur_->ReprogrammationGUI();
}

// ---- MIDI mapping and learn ----

tresult PLUGIN_API TolvController::getMidiControllerAssignment(int32 bus, int16 canal, CtrlNumber controleur,
                                                               ParamID& id) {
  id = kNoParamId;
  if (bus != 0 || canal != 0 || controleur < 0 || controleur >= kNbrControleurs) return kResultFalse;
  const int p = tableControleurs_[controleur].load(std::memory_order_relaxed);
  if (p < 0) return kResultFalse;
  id = static_cast<ParamID>(p);
  return kResultTrue;
}

void TolvController::MarquePilote(int index) {
  if (index >= 0 && index <= 127)
    pilotes_[index >> 5].fetch_or(1u << (index & 31), std::memory_order_relaxed);
}

tresult PLUGIN_API TolvController::onLiveMIDIControllerInput(int32 bus, int16 canal, CtrlNumber controleur) {
  return plateforme::Protege([&]() -> tresult {
    if (bus != 0 || canal != 0 || controleur < 0 || controleur >= kNbrControleurs) return kResultFalse;
    const int cible = cibleApprentissage_.load(std::memory_order_acquire);
    if (!apprentissage_.load(std::memory_order_acquire) || cible < 0) {
      MarquePilote(tableControleurs_[controleur].load(std::memory_order_relaxed));
      return kResultFalse;
    }
    // Already there: learn stays armed.
    if (tableControleurs_[controleur].load(std::memory_order_relaxed) == cible) return kResultOk;
    for (std::atomic<int>& p : tableControleurs_)
      if (p.load(std::memory_order_relaxed) == cible) p.store(-1, std::memory_order_relaxed);
    tableControleurs_[controleur].store(cible, std::memory_order_relaxed);
    apprentissage_.store(0, std::memory_order_release);
    cibleApprentissage_.store(-1, std::memory_order_release);
    // The learning message's own value goes to the target like the values after it.
    MarquePilote(cible);
    apprisEnAttente_.store(cible * 256 + controleur, std::memory_order_release);
    if (std::this_thread::get_id() == filPrincipal_) ServiceApprentissage();
    return kResultOk;
  });
}

void TolvController::ServiceApprentissage() {
  const int appris = apprisEnAttente_.exchange(-1, std::memory_order_acq_rel);
  if (appris < 0) return;
  const int cible = appris >> 8, controleur = appris & 255;
  CLot lot(this);
  if (coeur_) {
    coeur_->setMIDI_IndexFromVST3(cible);
    // Map 0 takes the controller, and the core saves its maps.
    coeur_->UpDateControlMidiFromVST3(cible, controleur, 0);
    // The core's learn switch goes off and both fields are marked: the next
    // idle shows the switch off and the controller now assigned.
    coeur_->FinApprentissageHote();
  }
  // The open editor's learn switch (505) and controller field (504) at once.
  MiseAjourComposantGraphique(505, 0.0f);
  MiseAjourComposantGraphique(504, 0.0f);
  Redemarre(kMidiCCAssignmentChanged);
}

void TolvController::MiseAJourMidiCCMapping(int controleur, int index) {
  if (controleur < 0 || controleur >= kNbrControleurs) return;
  const bool fixe = controleur == 1 || controleur == 4 || controleur == 64 || controleur == kAfterTouch ||
                    controleur == kPitchBend;
  if (index < 0 && fixe) return;
  tableControleurs_[controleur].store(index < 0 ? -1 : index, std::memory_order_relaxed);
}

void TolvController::InformHostMidiCCMapping() { Redemarre(kMidiCCAssignmentChanged); }

void TolvController::MidiLearnOnOff(int on, int index) {
  ServiceApprentissage();  // a learn still waiting belongs to the switch before this one
  cibleApprentissage_.store(on ? index : -1, std::memory_order_release);
  apprentissage_.store(on != 0, std::memory_order_release);
}

void TolvController::Redemarre(int32 drapeaux) {
  if (componentHandler) componentHandler->restartComponent(drapeaux);
}

// ---- The core's GUI side ----

void TolvController::setParameter(int index, float valeur) {
  if (index < 0) return;
  CLot lot(this);  // a command (the paste of a loaded layer) changes more than this value
  const ParamID id = static_cast<ParamID>(index);
  ValeurEdition(id, valeur);
  if (id <= 127) {
    // An edit of the host's own parameter: a whole gesture, so hosts record it.
    beginEdit(id);
    performEdit(id, valeur);
    endEdit(id);
  } else {
    performEdit(id, valeur);
  }
}

void TolvController::TraitEvenement(int note, int velocite, int canal, int pedale, int drapeaux) {
  EnvoieEvenement(note, velocite, canal, pedale, drapeaux);
}

bool TolvController::EnvoieEvenement(int note, int velocite, int canal, int pedale, int drapeaux) {
  const int v[5] = {note, velocite, canal, pedale, drapeaux};
  return EnvoieEntiers(*this, kTraitEvenement, v, 5, false);
}

int TolvController::MessageMiseAjourAlgoSequenceurPitch(int, float* valeurs) {
  return valeurs && EnvoieBloc(*this, kMiseAJourAlgoSequenceurPitch, valeurs, kTaillePistes) ? 1 : 0;
}

int TolvController::MessageMiseAjourAlgoSequenceurVelo(int, float* valeurs) {
  return valeurs && EnvoieBloc(*this, kMiseAJourAlgoSequenceurVelo, valeurs, kTaillePistes) ? 1 : 0;
}

int TolvController::MessageMiseAjourAlgoSequenceurTrig(int, float* valeurs) {
  return valeurs && EnvoieBloc(*this, kMiseAJourAlgoSequenceurTrig, valeurs, kTaillePistes) ? 1 : 0;
}

int TolvController::MessageMiseAjourCurrentVoiceEdit(const int* selection, int layer) {
  if (selection == nullptr) return 0;
  int v[1 + kNbrLayers];
  v[0] = layer;
  for (int k = 0; k < kNbrLayers; ++k) v[1 + k] = selection[k] != 0;
  return EnvoieEntiers(*this, kMajCurrentVoiceSelect, v, 1 + kNbrLayers, true) ? 1 : 0;
}

void TolvController::DemandeReprogrammation() { EnvoieEntier(*this, kReprogrammation, 3); }

bool TolvController::EnvoieProgramme(const char* id) {
  if (!coeur_ || !EnvoieBloc(*this, id, coeur_->getChunkPreset(), kTailleProgramme)) return false;
  SuitInfos(false);  // the program carries its tag records
  return true;
}

// A new program: the processor gets it, and the host its values.
void TolvController::EnvoieChunk() {
  CLot lot(this);
  EnvoieProgramme(kChunkPreset);
}

void TolvController::MessageEnvoieChunkLayer() {
  if (coeur_) EnvoieBloc(*this, kChunkLayer, coeur_->getChunkLayer(), kTailleLayer);
}

void TolvController::EnvoieChunkSequenceur() {
  CLot lot(this);
  EnvoieProgramme(kChunkPresetSequenceur);
}

}  // namespace tolv::vst
