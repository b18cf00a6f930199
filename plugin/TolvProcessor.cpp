// The audio processor's host side: creation, busses, set-up, the audio block
// and the state. Messages, the housekeeping tick and the core's reports are in
// TolvProcessorMessages.cpp.
#include "plugin/TolvProcessor.h"

#include <cmath>
#include <cstring>

#include "core/SyntheVorn.h"
#include "core/parameters/ParametresIndex.h"
#include "platform/Bundle.h"
#include "platform/SansException.h"
#include "plugin/EtatHote.h"
#include "plugin/ParametresHote.h"
#include "plugin/TolvIds.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "presets/DossiersPreset.h"

namespace tolv::vst {

using namespace Steinberg;
using namespace Steinberg::Vst;

TolvVST3::TolvVST3() : etat_(static_cast<size_t>(CSyntheVorn::GetSizeChunk())) {
  setControllerClass(TolvControllerUID);
  // What process passes on to the engine: hosts may leave out what is not asked for.
  processContextRequirements_ =
      IProcessContextRequirements::kNeedTempo | IProcessContextRequirements::kNeedTimeSignature |
      IProcessContextRequirements::kNeedProjectTimeMusic | IProcessContextRequirements::kNeedTransportState;
  coeur_ = std::make_unique<CSyntheVorn>(1);
  coeur_->DiffereLignes();  // allocated once, for the rate setupProcessing gives
  coeur_->ChoisitDossiers(DossierUtilisateurPresets().c_str(),
                          DossierUsinePresets(plateforme::CheminBundle()).c_str());
  coeur_->SyntheVornInitConst(nullptr, this);
  // The state offered from now on is the programmed starting program. The
  // housekeeping waits for initialize (see there).
  coeur_->ProgrammationDepart();
}

TolvVST3::~TolvVST3() {
  minuterie_.Arrete();
  coeur_.reset();
}

// Throws without the memory for an instance; the factory answers the host.
FUnknown* TolvVST3::Cree(void*) { return static_cast<IAudioProcessor*>(new TolvVST3); }

tresult PLUGIN_API TolvVST3::initialize(FUnknown* context) {
  return plateforme::Protege([&]() -> tresult {
    const tresult r = AudioEffect::initialize(context);
    if (r != kResultOk) return r;
    try {
      addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo);
      addEventInput(STR16("Event In"), 1);
      // The housekeeping starts here, on the host's run loop when it offers one.
      // Ticks on a thread of the module before initialize would run in real time:
      // on a loaded machine the first 10-tick pass (the engine's full
      // reprogramming, which draws the voices' spread from the process-wide random
      // sources) would come before the controller's start-up instead of after it,
      // and the instance would sound otherwise.
      minuterie_.Demarre(kPeriodeEntretienMs, TimerProc, this, context);
    } catch (...) {
      // Not initialized: no busses, no housekeeping, as before the call.
      minuterie_.Arrete();
      AudioEffect::terminate();  // the busses go too
      throw;
    }
    return kResultOk;
  });
}

// The housekeeping stops with the host's context (and its run loop); a later
// initialize starts it again. Nothing is started here.
tresult PLUGIN_API TolvVST3::terminate() {
  return plateforme::Protege([&]() -> tresult {
    minuterie_.Arrete();
    return AudioEffect::terminate();
  });
}

tresult PLUGIN_API TolvVST3::setActive(TBool state) {
  return plateforme::Protege([&]() -> tresult {
    // A text the host has no memory for is skipped; the activation goes on.
    plateforme::Protege([&]() -> tresult {
      return sendTextMessage(state ? "TolvVST3::setActive (true)" : "TolvVST3::setActive (false)");
    });
    if (state) {
      // After a set-up that failed (no memory), the engine waits for one that succeeds.
      if (!pret_.load(std::memory_order_relaxed)) return kResultFalse;
      std::lock_guard<std::recursive_mutex> garde(minuterie_.Verrou());
      try {
        coeur_->Activation();
      } catch (...) {
        pret_.store(false, std::memory_order_release);  // the engine's lines may be missing
        throw;
      }
      coeur_->ResynchroniseAnnonces();
    } else {
      coeur_->BlocsArretes();
    }
    return AudioEffect::setActive(state);
  });
}

// May come on the audio thread: it only notes that the blocks stopped.
tresult PLUGIN_API TolvVST3::setProcessing(TBool state) {
  if (!state) coeur_->BlocsArretes();
  return AudioEffect::setProcessing(state);
}

// ---- Busses and set-up ----

tresult PLUGIN_API TolvVST3::setBusArrangements(SpeakerArrangement* entrees, int32 nbrEntrees,
                                                SpeakerArrangement* sorties, int32 nbrSorties) {
  return plateforme::Protege(
      [&]() -> tresult { return Arrangements(entrees, nbrEntrees, sorties, nbrSorties); });
}

tresult TolvVST3::Arrangements(SpeakerArrangement* entrees, int32 nbrEntrees, SpeakerArrangement* sorties,
                               int32 nbrSorties) {
  if (nbrEntrees != 0 || nbrSorties != 1 || sorties == nullptr) return kResultFalse;
  AudioBus* bus = getAudioOutput(0);
  if (bus == nullptr) return kResultFalse;
  (void)entrees;
  const int32 haut_parleurs = SpeakerArr::getChannelCount(sorties[0]);
  if (haut_parleurs == 1) {
    if (bus->getArrangement() == sorties[0]) return kResultOk;
    removeAudioBusses();
    addAudioOutput(STR16("Mono Out"), sorties[0]);
    return kResultOk;
  }
  if (haut_parleurs == 2) {
    removeAudioBusses();
    addAudioOutput(STR16("Stereo Out"), sorties[0]);
    return kResultOk;
  }
  // Anything else is refused; the output stays or goes back to stereo.
  if (bus->getArrangement() != SpeakerArr::kStereo) {
    removeAudioBusses();
    addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo);
  }
  return kResultFalse;
}

// The engine's lines are allocated for the rate here: without the memory for
// them the set-up fails (kOutOfMemory) and blocks are silent until a set-up
// succeeds.
tresult PLUGIN_API TolvVST3::setupProcessing(ProcessSetup& setup) {
  return plateforme::Protege([&]() -> tresult {
    std::lock_guard<std::recursive_mutex> garde(minuterie_.Verrou());
    pret_.store(false, std::memory_order_release);
    coeur_->setSampleRate(static_cast<float>(setup.sampleRate));
    coeur_->setBlockSize(setup.maxSamplesPerBlock);
    pret_.store(true, std::memory_order_release);
    return AudioEffect::setupProcessing(setup);
  });
}

uint32 PLUGIN_API TolvVST3::getLatencySamples() { return static_cast<uint32>(coeur_->Latence()); }

// ---- The audio block ----

tresult PLUGIN_API TolvVST3::process(ProcessData& data) {
  // A program received from the controller is fading in: the block's host
  // automation of the program's values is dropped until the fade has put the
  // new program in place, so that no old automation lands on top of it.
  const uint32 demandes = transfertsDemandes_.load(std::memory_order_acquire);
  if (data.inputParameterChanges != nullptr)
    ParametresHote(data.inputParameterChanges, demandes != transfertsServis_);
  if (data.inputEvents != nullptr) Evenements(data.inputEvents);
  if (data.numOutputs < 1 || data.outputs == nullptr || data.numSamples <= 0) return kResultOk;

  AudioBusBuffers& sortie = data.outputs[0];
  if (!pret_.load(std::memory_order_acquire)) return Silence(sortie, data.numSamples);
  Transport(data.processContext, data.numSamples);
  sortie.silenceFlags = 0;
  if (sortie.numChannels < 1 || sortie.channelBuffers32 == nullptr) return kResultOk;
  float* canaux[2] = {sortie.channelBuffers32[0],
                      sortie.numChannels >= 2 ? sortie.channelBuffers32[1] : nullptr};
  const uint32_t rendus = coeur_->BlocsRendus();
  coeur_->processReplacing(nullptr, canaux, data.numSamples);
  // A block that rendered (it ran the core's commands, the program's among
  // them) and ends with the fade idle closes the transfers asked before it.
  if (demandes != transfertsServis_ && coeur_->BlocsRendus() != rendus && coeur_->FonduInactif())
    transfertsServis_ = demandes;
  if (data.outputParameterChanges != nullptr) ParametresSortants(data.outputParameterChanges);
  return kResultOk;
}

// A block the engine cannot render (its set-up failed): silence, and the host is told.
tresult TolvVST3::Silence(AudioBusBuffers& sortie, int32 n) {
  if (sortie.channelBuffers32 != nullptr)
    for (int32 c = 0; c < sortie.numChannels; ++c)
      if (sortie.channelBuffers32[c] != nullptr)
        std::memset(sortie.channelBuffers32[c], 0, sizeof(float) * static_cast<size_t>(n));
  sortie.silenceFlags = sortie.numChannels >= 64 ? ~uint64{0} : (uint64{1} << sortie.numChannels) - 1;
  return kResultFalse;
}

// What the core moved itself goes back to the host in the block's output
// queues (the host's own, allocated before the block), so that its automation,
// its controls and the value it saves follow what sounds. A value the host's
// queues cannot take stays pending for a later block.
void TolvVST3::ParametresSortants(IParameterChanges* sortants) {
  for (int i = 0; i < 128; ++i) {
    float v = 0.0f;
    if (!coeur_->ValeurHoteAAnnoncer(i, v)) continue;
    int32 index = 0;
    IParamValueQueue* file = sortants->addParameterData(static_cast<ParamID>(i), index);
    if (file == nullptr || file->addPoint(0, NormaliseHote(i, v), index) != kResultOk) continue;
    coeur_->AnnonceeAuHote(i);
  }
}

void TolvVST3::ParametresHote(IParameterChanges* changements, bool programmeEnTransfert) {
  const int32 n = changements->getParameterCount();
  for (int32 i = 0; i < n; ++i) {
    IParamValueQueue* file = changements->getParameterData(i);
    if (file == nullptr) continue;
    const ParamID id = file->getParameterId();
    if (id >= 128) continue;  // read-only for the host
    // The values of the state record (the pedals, aftertouch, the preset
    // steps) are no part of a program: the one coming in keeps them, so the
    // host's stand. Dropped, a preset step pressed and released in the editor
    // would leave the host's button where the processor never was.
    if (programmeEnTransfert && PlaceDe(static_cast<int>(id)).genre != GenreParametre::Zone) continue;
    const int32 points = file->getPointCount();
    int32 decalage = 0;
    ParamValue valeur = 0.0;
    // Only the block's last value counts, applied at the block start.
    if (points <= 0 || file->getPoint(points - 1, decalage, valeur) != kResultOk) continue;
    // A host value is a normalised value: anything else is brought into
    // [0, 1] before it becomes a float of the program (NaN is dropped).
    if (std::isnan(valeur)) continue;
    valeur = valeur < 0.0 ? 0.0 : (valeur > 1.0 ? 1.0 : valeur);
    coeur_->ParametreHote(static_cast<int>(id), static_cast<float>(valeur));
  }
}

namespace {
// 0..1 to a MIDI byte, rounded as the instrument always has: in single precision.
uint8 OctetVelocite(float v) {
  const float x = v * 127.0f + 0.4999999f;
  if (!(x >= 0.0f)) return 0;
  return static_cast<uint8>(static_cast<int>(x < 255.0f ? x : 255.0f) & 127);
}
}  // namespace

void TolvVST3::Evenements(IEventList* evenements) {
  const int32 n = evenements->getEventCount();
  for (int32 i = 0; i < n; ++i) {
    Event e{};
    if (evenements->getEvent(i, e) != kResultOk) continue;
    VornMidiEvent m;
    m.deltaFrames = e.sampleOffset;
    m.flags = (e.flags & Event::kIsLive) ? 1 : 0;
    if (e.type == Event::kNoteOnEvent) {
      const uint8 velocite = OctetVelocite(e.noteOn.velocity);
      m.midiData[0] = static_cast<uint8>((velocite == 0 ? 0x80 : 0x90) | (e.noteOn.channel & 15));
      m.midiData[1] = static_cast<uint8>(e.noteOn.pitch & 127);
      m.midiData[2] = velocite;
      m.noteLength = e.noteOn.length;
      const float accord = e.noteOn.tuning;
      m.detune = static_cast<int8>(
          std::isfinite(accord) && std::fabs(accord) < 127.0f ? static_cast<int>(accord) : 0);
    } else if (e.type == Event::kNoteOffEvent) {
      const uint8 velocite = OctetVelocite(e.noteOff.velocity);
      m.midiData[0] = static_cast<uint8>(0x80 | (e.noteOff.channel & 15));
      m.midiData[1] = static_cast<uint8>(e.noteOff.pitch & 127);
      m.midiData[2] = velocite;
      m.noteOffVelocity = velocite;
    } else {
      continue;  // controllers reach the instrument as mapped parameters
    }
    coeur_->processOneEvents(&m);
  }
}

void TolvVST3::Transport(const ProcessContext* c, int32 n) {
  if (c == nullptr) return;  // the engine keeps the last transport it had
  if ((c->state & ProcessContext::kTempoValid) && std::isfinite(c->tempo)) tempo_ = c->tempo;
  if ((c->state & ProcessContext::kTimeSigValid) && c->timeSigNumerator > 0 && c->timeSigDenominator > 0) {
    numerateur_ = c->timeSigNumerator;
    denominateur_ = c->timeSigDenominator;
  }
  const double position =
      (c->state & ProcessContext::kProjectTimeMusicValid) && std::isfinite(c->projectTimeMusic)
          ? c->projectTimeMusic
          : 0.0;
  const double echantillon = static_cast<double>(c->projectTimeSamples);
  coeur_->TraitementTimeInfo((c->state & ProcessContext::kPlaying) ? 1 : 0, tempo_, numerateur_,
                             denominateur_, position, echantillon, echantillon, n, 0);
}

// ---- State ----

tresult PLUGIN_API TolvVST3::setState(IBStream* state) {
  return plateforme::Protege([&]() -> tresult {
    std::lock_guard<std::recursive_mutex> garde(minuterie_.Verrou());
    std::vector<uint8_t> etat;
    if (!LitEtatProcesseur(state, static_cast<uint32_t>(CSyntheVorn::GetSizeChunk()), etat))
      return kResultFalse;
    // The controller gets the same state from the host itself.
    return coeur_->ChargeEtat(etat.data(), static_cast<int>(etat.size())) == 0 ? kResultOk : kResultFalse;
  });
}

tresult PLUGIN_API TolvVST3::getState(IBStream* state) {
  if (state == nullptr) return kInvalidArgument;
  return plateforme::Protege([&]() -> tresult {
    std::lock_guard<std::recursive_mutex> garde(minuterie_.Verrou());
    const int n = coeur_->CopieEtat(etat_.data(), static_cast<int>(etat_.size()));
    return n > 0 && EcritOctets(state, etat_.data(), n) ? kResultOk : kResultFalse;
  });
}

}  // namespace tolv::vst
