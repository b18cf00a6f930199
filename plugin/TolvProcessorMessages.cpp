// The audio processor's exchanges with the edit controller: the controller's
// messages (turned into the core's commands), the 3 ms housekeeping tick, and
// the reports the processor sends back.
#include <cstring>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "platform/SansException.h"
#include "plugin/MessagesTolv.h"
#include "plugin/TolvProcessor.h"

namespace tolv::vst {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {
bool Est(const char* id, const char* attendu) { return std::strcmp(id, attendu) == 0; }
}  // namespace

// ---- Messages from the controller ----

// Every message is answered kResultOk; one whose payload fails its checks
// (MessagesTolv.h) changes nothing. Without the memory it needs, kOutOfMemory.
tresult PLUGIN_API TolvVST3::notify(IMessage* message) {
  if (message == nullptr) return kInvalidArgument;
  return plateforme::Protege([&]() -> tresult { return Message(message); });
}

tresult TolvVST3::Message(IMessage* message) {
  std::lock_guard<std::recursive_mutex> garde(minuterie_.Verrou());
  const char* id = IdMessage(message);
  if (id == nullptr) return kResultOk;
  const bool idle = Est(id, kIdleIntMessage);

  if (idle) {
    int64_t v = -1;
    if (LitEntier(message, id, v)) {
      if (v == 0) statut_ = editeurVu_ = 1;
      if (v == 1) demandeClavier_ = editeurVu_ = 1;
    }
  } else if (Est(id, kReprogrammation)) {
    int64_t v = 0;
    if (LitEntier(message, id, v) && v == 3) coeur_->DemandeFondu();
  } else if (Est(id, kChunkPreset)) {
    if (const void* p = LitBloc(message, id, kTailleProgramme)) {
      coeur_->ProgrammeRecu(static_cast<const ParamProgramme_2_0*>(p));
      // After the hand-over: a block that sees the request has the program's fade queued.
      transfertsDemandes_.fetch_add(1, std::memory_order_release);
    }
  } else if (Est(id, kChunkLayer)) {
    if (const void* p = LitBloc(message, id, kTailleLayer))
      coeur_->LayerRecu(static_cast<const Layer_1_0*>(p));
  } else if (Est(id, kChunkInfoPreset)) {
    if (const void* p = LitBloc(message, id, kTailleInfos))
      coeur_->InfosRecues(static_cast<const InfoPreset*>(p));
  } else if (Est(id, kChunkPresetSequenceur)) {
    if (const void* p = LitBloc(message, id, kTailleProgramme))
      coeur_->SequenceRecue(static_cast<const ParamProgramme_2_0*>(p));
  } else if (Est(id, kMiseAJourAlgoSequenceurPitch) || Est(id, kMiseAJourAlgoSequenceurVelo) ||
             Est(id, kMiseAJourAlgoSequenceurTrig)) {
    const int genre =
        Est(id, kMiseAJourAlgoSequenceurPitch) ? 0 : (Est(id, kMiseAJourAlgoSequenceurVelo) ? 1 : 2);
    if (const void* p = LitBloc(message, id, kTaillePistes))
      coeur_->PisteRecue(genre, static_cast<const float*>(p));
  } else if (Est(id, kUpdateParameter)) {
    int index = 0;
    float valeur = 0.0f;
    if (LitUpdateParameter(LitTexte(message, id), index, valeur)) {
      switch (EditionProcesseur(index)) {
        case eEditionProcesseur::kEdition:
          coeur_->ParametreEditeur(index, valeur);
          break;
        case eEditionProcesseur::kValeurSeule:
          coeur_->ParametreHote(index, valeur);  // stored and programmed at the next block, no command
          break;
        case eEditionProcesseur::kIgnoree:
          break;
      }
    }
  } else if (Est(id, kValeurHote)) {
    int index = 0;
    float valeur = 0.0f;
    if (LitValeurHote(LitTexte(message, id), index, valeur)) coeur_->ValeurControleur(index, valeur);
  } else if (Est(id, kMajCurrentVoiceSelect)) {
    int layer = 0, selection[kNbrLayers];
    if (LitSelectionLayers(LitTexte(message, id), layer, selection)) {
      // The MURMEL report follows the edited layer at once.
      coeur_->EtatPublie().layerEdite.store(layer, std::memory_order_relaxed);
      coeur_->SelectionEditeur(layer, selection);
    }
  } else if (Est(id, kTraitEvenement)) {
    stEvenementEditeur e{};
    if (LitTraitEvenement(LitTexte(message, id), e)) {
      coeur_->EvenementEditeur(e.note, e.velocite, e.canal, e.pedale, e.drapeaux);
      MiseAJourClavier(kTagClavier, e.note, e.velocite != 0);
    }
  }
  // In a host without run loop the ticks run on the module's own thread and
  // send nothing: the reports go out here, on the host's main thread (an
  // editor's idle message comes every 50 ms).
  // (Not from a message of our own handed back to us while sending.)
  if (!minuterie_.SurBoucleHote() && !envoiEnCours_) {
    struct stEnvoi {
      int& enCours;
      ~stEnvoi() { enCours = 0; }  // also when a send runs out of memory
    } envoi{envoiEnCours_ = 1};
    EnvoieRapports();
    if (idle) EnvoieStatut();
  }
  return kResultOk;
}

// ---- The housekeeping tick ----

void TolvVST3::TimerProc(void* donnees) {
  if (donnees != nullptr) static_cast<TolvVST3*>(donnees)->FunctionTimerNonGUI();
}

// Runs with the timer's lock held.
void TolvVST3::FunctionTimerNonGUI() {
  if (!coeur_) return;
  coeur_->IdleFunctionNonGUI();
  if (minuterie_.SurBoucleHote()) {
    EnvoieRapports();
    EnvoieStatut();
  }
}

void TolvVST3::EnvoieTexte(const char* id, const char* texte) { tolv::vst::EnvoieTexte(*this, id, texte); }

void TolvVST3::EnvoieRapports() {
  if (demandeInvalidClavier_.exchange(0)) EnvoieTexte(kInvalidClavier, kInvalidClavier);
  // A write of this core that failed (the MIDI map): the controller's editor tells the user.
  if (const int echec = coeur_->PrendEchecEcriture()) EnvoieEntiers(*this, kEchecEcriture, &echec, 1, false);
  // Another instance changed the MIDI map file: the controller, which owns the maps, takes it in.
  if (coeur_->PrendCarteDisqueLue()) EnvoieTexte(kCarteMidiLue, kCarteMidiLue);
  // Another instance's change notice: the controller's libraries, which the editor shows, follow.
  uint64_t empreintes[3];
  if (coeur_->PrendBibliothequesLues(empreintes))
    EnvoieBloc(*this, kBibliothequesLues, empreintes, kTailleEmpreintes);
  if (demandeRoutage_.exchange(0)) {
    int v[5];
    for (int i = 0; i < 5; ++i) v[i] = routes_[i].load(std::memory_order_relaxed);
    EnvoieEntiers(*this, kMajRoutage, v, 5, true);
  }
  if (demandeMenus_.exchange(0)) {
    int v[25];
    for (int i = 0; i < 25; ++i) v[i] = menus_[i].load(std::memory_order_relaxed);
    EnvoieEntiers(*this, kMajMenuRoutage, v, 25, true);
  }
  // Sequencer tracks: asked of the audio side, sent once a block has published them.
  stEtatPublie& e = coeur_->EtatPublie();
  const int pistes = demandePistes_.load();
  if (pistes != 0 && e.pistesPretes.load(std::memory_order_acquire)) {
    demandePistes_.fetch_and(~pistes);
    static const char* const kIds[3] = {kMiseAjourGUISequenceurPitch, kMiseAjourGUISequenceurVelo,
                                        kMiseAjourGUISequenceurTrig};
    for (int genre = 0; genre < 3; ++genre)
      if (pistes & (1 << genre)) EnvoieBloc(*this, kIds[genre], e.pistes[genre], kTaillePistes);
    e.pistesPretes.store(0, std::memory_order_release);
  } else if (pistes != 0) {
    e.demandePistes.store(1, std::memory_order_release);
  }
}

void TolvVST3::EnvoieStatut() {
  stEtatPublie& e = coeur_->EtatPublie();
  if (editeurVu_) {
    const int change = coeur_->IsGUIClavierChanged();
    if (demandeClavier_) {
      demandeClavier_ = 0;
      MiseAJourClavierTotal();
    } else if (change) {
      MiseAJourClavierTotal();
    }
  }
  if (!statut_) return;
  int v[2 + 16];
  const uint32_t enregistre = e.pistesEnregistrees.load(std::memory_order_relaxed);
  for (int t = 0; t < kNbrPistesSequenceur; ++t) v[t] = (enregistre >> t) & 1;
  EnvoieEntiers(*this, kIsSeqTrackRecorded, v, kNbrPistesSequenceur, true);
  v[0] = e.pasSuivant.exchange(0, std::memory_order_relaxed) != 0;
  v[1] = e.pasCourant.load(std::memory_order_relaxed);
  const uint32_t gates = e.voixDeclenchees.load(std::memory_order_relaxed);
  for (int voix = 0; voix < 16; ++voix) v[2 + voix] = (gates >> voix) & 1;
  EnvoieEntiers(*this, kIsVoiceTrig, v, 18, true);
  v[0] = e.sequenceurEnMarche.load(std::memory_order_relaxed) != 0;
  EnvoieEntiers(*this, kSeqRunning, v, 1, false);
  if (e.enregistrement.load(std::memory_order_relaxed)) {
    v[0] = e.nombrePas.load(std::memory_order_relaxed);
    EnvoieEntiers(*this, kMajSeqNbrClock, v, 1, false);
    // The recorded tracks follow, as soon as a block has published them.
    demandePistes_.fetch_or(7);
    EnvoieRapports();
  }
  char texte[64];
  FormatC(texte, sizeof texte, "%e#%e", static_cast<double>(e.murmel[0].load(std::memory_order_relaxed)),
          static_cast<double>(e.murmel[1].load(std::memory_order_relaxed)));
  EnvoieTexte(kMiseAJourMurmel, texte);
}

void TolvVST3::MiseAJourClavierTotal() {
  int32 notes[128];
  for (int n = 0; n < 128; ++n) notes[n] = coeur_->IsNoteActive(n) ? 1 : 0;
  EnvoieBloc(*this, kGuiClavierChanged, notes, kTailleClavier);
}

// ---- What the core reports (any thread) ----

void TolvVST3::MiseAJourClavier(int, int note, int on) {
  // Called on the main thread only, right after an editor keyboard event.
  const int v[2] = {note, on != 0};
  EnvoieEntiers(*this, kMajClavier, v, 2, false);
}

void TolvVST3::InvalidClavier() { demandeInvalidClavier_.store(1); }
void TolvVST3::MiseAJourSequenceurPitch() { demandePistes_.fetch_or(1); }
void TolvVST3::MiseAJourSequenceurVelo() { demandePistes_.fetch_or(2); }
void TolvVST3::MiseAJourSequenceurTrig() { demandePistes_.fetch_or(4); }

void TolvVST3::MiseAjourRoutage(int reverbe, int phaser, int chorus, int delai, int egaliseur) {
  const int v[5] = {reverbe, phaser, chorus, delai, egaliseur};
  for (int i = 0; i < 5; ++i) routes_[i].store(v[i], std::memory_order_relaxed);
  demandeRoutage_.store(1, std::memory_order_release);
}

void TolvVST3::MiseAjourMenuRoutage(const int menus[25]) {
  for (int i = 0; i < 25; ++i) menus_[i].store(menus[i], std::memory_order_relaxed);
  demandeMenus_.store(1, std::memory_order_release);
}

}  // namespace tolv::vst
