/*
 * Drives one VST3 plug-in as a host would: creates the processor and its controller, joins them,
 * and renders blocks of 32-bit audio. Cree comes before Prepare, and Prepare before Traite;
 * Termine undoes them, also after a failed creation. Parameter points, events and controller
 * messages pile up between blocks. Traite and Vidange wrap them in a ProcessData, and Lance adds
 * the controller's edits and runs BlocAudio, on the calling thread or on the separate audio
 * thread. Back on the calling thread, ApresControleurs gives the controller the values that were
 * mapped.
 */
#include "host/InstanceVst3.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <thread>

#include "host/AllocationsAudio.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "public.sdk/source/common/memorystream.h"

namespace tolv::hote {

using namespace Steinberg;
using namespace Steinberg::Vst;

std::uint64_t FilCourant() { return static_cast<std::uint64_t>(pthread_self()); }

// The DAW's audio thread: runs one process call at a time for the main thread,
// which waits for it.
class CInstanceVst3::CFilAudio {
 public:
  CFilAudio() : fil_([this] { Boucle(); }) {}
  ~CFilAudio() {
    {
      std::lock_guard<std::mutex> garde(verrou_);
      // Set under the lock, or the thread could miss the wake-up between testing its condition and
      // going to sleep.
      fin_ = true;
    }
    reveil_.notify_all();
    // The inner block has released the lock by now; the thread needs it to leave its wait, so
    // joining with it held would hang.
    fil_.join();
  }

  // Hands one call to the thread and sleeps until it is done. The wait releases verrou_, which
  // lets Boucle take the call. d has to live only until this returns; quel receives the identifier
  // of the thread that ran it.
  tresult Execute(CInstanceVst3* i, ProcessData& d, std::uint64_t& quel) {
    std::unique_lock<std::mutex> attente(verrou_);
    instance_ = i;
    donnees_ = &d;
    // Cleared before the wait, which would otherwise see the previous call's true and return its
    // result at once.
    fait_ = false;
    reveil_.notify_all();
    reveil_.wait(attente, [this] { return fait_; });
    quel = filId_;
    return resultat_;
  }

 private:
  void Boucle() {
    std::unique_lock<std::mutex> attente(verrou_);
    filId_ = FilCourant();
    for (;;) {
      // Both sides sleep on the same condition variable, so each wait tests its own condition and
      // wake-ups go to all.
      reveil_.wait(attente, [this] { return fin_ || donnees_ != nullptr; });
      if (fin_) return;
      ProcessData* d = donnees_;
      // The lock is dropped while the plug-in works; the caller stays asleep because fait_ is
      // still false.
      attente.unlock();
      const tresult r = instance_->BlocAudio(*d);
      attente.lock();
      resultat_ = r;
      // Cleared so that the next turn of the loop sleeps instead of running the same call again.
      donnees_ = nullptr;
      fait_ = true;
      reveil_.notify_all();
    }
  }

  std::mutex verrou_;
  std::condition_variable reveil_;
  CInstanceVst3* instance_ = nullptr;
  ProcessData* donnees_ = nullptr;
  tresult resultat_ = kResultOk;
  bool fait_ = false, fin_ = false;
  std::uint64_t filId_ = 0;
  std::thread fil_;  // last: starts once the fields above exist
};

CInstanceVst3::CInstanceVst3(CModuleVst3& m, CApplicationHote& h, bool filAudioSepare)
    : module_(m), hote_(h) {
  if (filAudioSepare) filAudio_ = std::make_unique<CFilAudio>();
}

CInstanceVst3::~CInstanceVst3() { Termine(); }

namespace {
// What a failed call's answer adds to its message: a plug-in without the
// memory it needs is told in the tools' own words.
std::string Pourquoi(tresult r) { return r == kOutOfMemory ? ": the plug-in does not fit in memory" : ""; }
}  // namespace

// Keeps the message, then releases whatever Cree had built so far. The false it returns is Cree's
// own answer.
bool CInstanceVst3::Echec(const std::string& message) {
  erreur_ = message;
  Termine();
  return false;
}

// Works in a fixed order: component, processor interface, controller, connection, component
// handler, then the processor's state. Whatever an earlier call built is released first, so the
// same instance can be filled again. A null classe takes the module's first audio effect class.
bool CInstanceVst3::Cree(const stClasse* classe, eConnexion mode) {
  Termine();
  erreur_.clear();
  if (!classe) classe = module_.PremiereClasse(kVstAudioEffectClass);
  if (!classe) return Echec("the module has no \"" + std::string(kVstAudioEffectClass) + "\"");
  tresult creation = kResultOk;
  composant_ = module_.Cree<IComponent>(classe->id, &creation);
  if (!composant_) return Echec("cannot create " + classe->nom + Pourquoi(creation));
  if (attenteInitialize_.count() > 0) std::this_thread::sleep_for(attenteInitialize_);
  if (const tresult r = composant_->initialize(&hote_); r != kResultOk)
    return Echec("the processor's initialize failed" + Pourquoi(r));
  if (composant_->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processeur_)) != kResultOk) {
    processeur_ = nullptr;
    return Echec("the component has no IAudioProcessor");
  }

  TUID cid{};
  // A valid class id means the controller is a separate object with its own initialize and
  // terminate. Otherwise the component is asked for the interface itself, and controleurSepare_
  // stays false so that Termine does not terminate the same object twice.
  if (composant_->getControllerClassId(cid) == kResultOk && FUID::fromTUID(cid).isValid()) {
    controleur_ = module_.Cree<IEditController>(FUID::fromTUID(cid), &creation);
    if (!controleur_)
      return Echec("cannot create the controller class the processor names" + Pourquoi(creation));
    controleurSepare_ = true;
    if (const tresult r = controleur_->initialize(&hote_); r != kResultOk)
      return Echec("the controller's initialize failed" + Pourquoi(r));
  } else if (composant_->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controleur_)) !=
             kResultOk) {
    controleur_ = nullptr;  // a processor without controller: it still plays
  }

  if (controleur_) {
    if (composant_->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&pointComposant_)) !=
        kResultOk)
      pointComposant_ = nullptr;
    if (controleur_->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&pointControleur_)) !=
        kResultOk)
      pointControleur_ = nullptr;
    // Only separate halves are joined; a component that is its own controller would be connected
    // to itself.
    if (pointComposant_ && pointControleur_ && controleurSepare_) {
      connexion_ = mode;
      switch (mode) {
        case eConnexion::kRelais:
          // Each half gets a relay as its peer instead of the other half. The relays have their
          // targets before connect, because a half may send a message as soon as it is connected.
          versControleur_.Relie(pointControleur_);
          versProcesseur_.Relie(pointComposant_);
          pointComposant_->connect(&versControleur_);
          pointControleur_->connect(&versProcesseur_);
          break;
        case eConnexion::kDirecte:
          pointComposant_->connect(pointControleur_);
          pointControleur_->connect(pointComposant_);
          break;
        case eConnexion::kDiffusion:
          // One shared object is the peer of both halves, with the processor's side given first;
          // EnvoieAuControleur swaps that order for its own messages.
          diffusion_.Relie(pointComposant_, pointControleur_);
          pointComposant_->connect(&diffusion_);
          pointControleur_->connect(&diffusion_);
          break;
      }
      relie_ = true;
    }
    if (controleur_->queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&correspondance_)) !=
        kResultOk)
      correspondance_ = nullptr;
    if (controleur_->queryInterface(IMidiLearn::iid, reinterpret_cast<void**>(&apprentissage_)) != kResultOk)
      apprentissage_ = nullptr;
    // Set before the controller receives the handler, so an edit it makes from then on has a way
    // to EditionVersProcesseur.
    gestionnaire_.Relaie(EditionVersProcesseur, this);
    controleur_->setComponentHandler(&gestionnaire_);
    tresult r = kResultOk;
    // A new controller starts without the processor's state. Failing to read or pass it on is not
    // fatal: Cree still succeeds.
    const std::vector<std::uint8_t> etat = EtatProcesseur(&r);
    if (r == kResultOk) EtatVersControleur(etat);
  }
  return true;
}

// Each step tests what exists and clears it, so this can run on a half-built instance and more
// than once. Processing stops first, then the halves are disconnected, and the controller goes
// before the component.
void CInstanceVst3::Termine() {
  if (actif_) Arrete();
  if (relie_) {
    switch (connexion_) {
      case eConnexion::kRelais:
        // disconnect has to name the same peer that connect was given, which is why connexion_
        // keeps the mode used at that time.
        pointComposant_->disconnect(&versControleur_);
        pointControleur_->disconnect(&versProcesseur_);
        break;
      case eConnexion::kDirecte:
        pointComposant_->disconnect(pointControleur_);
        pointControleur_->disconnect(pointComposant_);
        break;
      case eConnexion::kDiffusion:
        pointComposant_->disconnect(&diffusion_);
        pointControleur_->disconnect(&diffusion_);
        break;
    }
    // Emptied after both disconnects, so a message sent while disconnecting still has a target.
    versControleur_.Relie(nullptr);
    versProcesseur_.Relie(nullptr);
    diffusion_.Relie(nullptr);
    relie_ = false;
  }
  if (pointComposant_) pointComposant_->release();
  if (pointControleur_) pointControleur_->release();
  pointComposant_ = pointControleur_ = nullptr;
  if (correspondance_) correspondance_->release();
  if (apprentissage_) apprentissage_->release();
  correspondance_ = nullptr;
  apprentissage_ = nullptr;
  table_.clear();
  nbrControleursMidi_ = 0;
  if (controleur_) {
    // The handler is taken back before the controller is released, so the controller is told to
    // stop using it while it still exists.
    controleur_->setComponentHandler(nullptr);
    // A controller that lives in the component is terminated with it, further down.
    if (controleurSepare_) controleur_->terminate();
    controleur_->release();
    controleur_ = nullptr;
  }
  controleurSepare_ = false;
  gestionnaire_.Relaie(nullptr, nullptr);
  if (processeur_) processeur_->release();
  processeur_ = nullptr;
  if (composant_) {
    composant_->terminate();
    composant_->release();
    composant_ = nullptr;
  }
}

tresult CInstanceVst3::ArrangementSortie(SpeakerArrangement arrangement) {
  if (!processeur_) return kNotInitialized;
  // Asks for no input bus and a single output bus.
  return processeur_->setBusArrangements(nullptr, 0, &arrangement, 1);
}

BusInfo CInstanceVst3::InfoBus(MediaType type, BusDirection direction, int32 index) const {
  BusInfo info{};
  if (composant_) composant_->getBusInfo(type, direction, index, info);
  return info;
}

// Follows the order VST3 requires: setupProcessing while inactive, then the buses, then setActive,
// then setProcessing. An active plug-in is stopped first, even if bloc is then refused.
tresult CInstanceVst3::Prepare(double f, int32 bloc) {
  if (!processeur_) return kNotInitialized;
  if (actif_) Arrete();
  if (bloc < 1) return kInvalidArgument;
  ProcessSetup setup{kRealtime, kSample32, bloc, f};
  const tresult r = processeur_->setupProcessing(setup);
  if (r != kResultOk) return r;
  frequence_ = f;
  blocMax_ = bloc;

  const int32 nbSorties = composant_->getBusCount(kAudio, kOutput);
  std::vector<int32> canauxParBus;
  for (int32 i = 0; i < nbSorties; ++i) {
    composant_->activateBus(kAudio, kOutput, i, true);
    // Stays 0 when the bus reports no arrangement, which counts as zero channels.
    SpeakerArrangement arrangement = 0;
    processeur_->getBusArrangement(kOutput, i, arrangement);
    canauxParBus.push_back(SpeakerArr::getChannelCount(arrangement));
  }
  for (int32 i = 0; i < composant_->getBusCount(kEvent, kInput); ++i)
    composant_->activateBus(kEvent, kInput, i, true);

  canaux_.clear();
  for (int32 n : canauxParBus)
    for (int32 c = 0; c < n; ++c) canaux_.emplace_back(static_cast<size_t>(bloc), 0.0f);
  pointeurs_.clear();
  for (auto& c : canaux_) pointeurs_.push_back(c.data());
  bus_.assign(canauxParBus.size(), AudioBusBuffers{});
  // Each bus points into pointeurs_, which must therefore be complete here and must not grow while
  // the buses are in use. With buses of 2 and 1 channels, bus 0 takes pointers 0 and 1, and bus 1
  // starts at pointer 2.
  size_t premier = 0;
  for (size_t i = 0; i < bus_.size(); ++i) {
    bus_[i].numChannels = canauxParBus[i];
    bus_[i].channelBuffers32 = canauxParBus[i] > 0 ? pointeurs_.data() + premier : nullptr;
    premier += static_cast<size_t>(canauxParBus[i]);
  }

  if (composant_->setActive(true) != kResultOk) return kResultFalse;
  actif_ = true;
  processeur_->setProcessing(true);
  return kResultOk;
}

// Undoes Prepare's last two calls in reverse order; the buffers and bus activations stay.
void CInstanceVst3::Arrete() {
  if (!actif_) return;
  processeur_->setProcessing(false);
  composant_->setActive(false);
  actif_ = false;
}

bool CInstanceVst3::Note(int32 decalage, int16 cle, float velocite, bool enfoncee, int16 canal) {
  Event e{};
  e.busIndex = 0;
  e.sampleOffset = decalage;
  e.flags = Event::kIsLive;
  if (enfoncee) {
    e.type = Event::kNoteOnEvent;
    // The two event types order their fields differently: here tuning comes before velocity, in
    // the note-off velocity comes first. The -1 means no note identifier, so a note-off is matched
    // by channel and key.
    e.noteOn = NoteOnEvent{canal, cle, 0.0f, velocite, 0, -1};
  } else {
    e.type = Event::kNoteOffEvent;
    e.noteOff = NoteOffEvent{canal, cle, velocite, -1, 0.0f};
  }
  return Evenement(e);
}

bool CInstanceVst3::Evenement(const Event& e) {
  // addEvent takes a non-const reference, hence the copy.
  Event copie = e;
  return evenements_.addEvent(copie) == kResultOk;
}

bool CInstanceVst3::Parametre(ParamID id, int32 decalage, double valeur) {
  return entrants_.Ajoute(id, decalage, valeur);
}

// Receives an edit made in the controller, with the instance Cree registered as donnees. The edit
// waits in its own list, under its own lock, until Lance moves it to the processor's queues.
void CInstanceVst3::EditionVersProcesseur(void* donnees, ParamID id, double valeur) {
  auto* instance = static_cast<CInstanceVst3*>(donnees);
  std::lock_guard<std::mutex> garde(instance->verrouEditions_);
  instance->editionsControleur_.Ajoute(id, 0, valeur);
}

tresult CInstanceVst3::Lance(ProcessData& d) {
  {
    // Edits made in the controller reach the processor with the next block.
    std::lock_guard<std::mutex> garde(verrouEditions_);
    // Edits are queued at offset 0, where a new point replaces the old: after 0.2, 0.5 and 0.7,
    // the processor sees only 0.7. A point that Parametre put at offset 0 for the same parameter
    // is replaced too.
    for (int32 i = 0; i < editionsControleur_.getParameterCount(); ++i) {
      auto* f = static_cast<CFileParametre*>(editionsControleur_.getParameterData(i));
      double valeur = 0.0;
      if (f->DerniereValeur(valeur)) entrants_.Ajoute(f->Id(), 0, valeur);
    }
    editionsControleur_.Vide();
  }
  // Emptied before the block and not after it, so what the processor writes stays readable until
  // the next one.
  sortants_.Vide();
  // A host that keeps a table asks for it again once the controller said it changed.
  if (modeCorrespondance_ == eCorrespondanceMidi::kTable &&
      gestionnaire_.CorrespondancesChangees() != correspondancesVues_)
    DemandeCorrespondances();
  tresult r = kResultOk;
  // Both ways return once the block is done, so the queues and buffers are not touched from here
  // while the plug-in works.
  if (filAudio_) {
    r = filAudio_->Execute(this, d, filTraitement_);
  } else {
    filTraitement_ = FilCourant();
    r = BlocAudio(d);
  }
  ApresControleurs();
  return r;
}

// As Ardour 7 does with the live MIDI of a block: for each controller message,
// the controller hears of the live input first, then the mapping names the
// parameter that takes its value.
tresult CInstanceVst3::BlocAudio(ProcessData& d) {
  // The mark covers the mapping calls as well as process. A return added before the matching false
  // would leave it set.
  MarqueTraitement(true);
  for (int k = 0; k < nbrControleursMidi_; ++k) {
    stControleurMidi& c = controleursMidi_[k];
    // Stays kNoParamId unless a parameter takes the value; ApresControleurs relies on this.
    c.id = kNoParamId;
    if (apprentissage_) apprentissage_->onLiveMIDIControllerInput(0, c.canal, c.controleur);
    ParamID id = kNoParamId;
    if (modeCorrespondance_ == eCorrespondanceMidi::kTable) {
      // One row per channel, kPitchBend + 1 = 130 entries wide: channel 2, controller 7 is entry 2
      // * 130 + 7 = 267. This must match the layout DemandeCorrespondances fills.
      const size_t place =
          static_cast<size_t>(c.canal) * (kPitchBend + 1) + static_cast<size_t>(c.controleur);
      // Termine empties the table without changing the mode, hence the test.
      if (place < table_.size()) id = table_[place];
    } else if (correspondance_ &&
               correspondance_->getMidiControllerAssignment(0, c.canal, c.controleur, id) != kResultTrue) {
      // The answer decides, whatever the call may have left in id.
      id = kNoParamId;
    }
    // The identifier is kept only if the point was queued, so the controller is not told of a
    // value the processor did not get.
    if (id != kNoParamId && entrants_.Ajoute(id, 0, c.valeur)) c.id = id;
  }
  const tresult r = processeur_->process(d);
  MarqueTraitement(false);
  return r;
}

// Runs after the block on the thread that called Lance, so setParamNormalized is not called from
// the separate audio thread. parametresControleurs_ gets one entry per message, in order, with
// kNoParamId for those no parameter took.
void CInstanceVst3::ApresControleurs() {
  parametresControleurs_.clear();
  for (int k = 0; k < nbrControleursMidi_; ++k) {
    const stControleurMidi& c = controleursMidi_[k];
    parametresControleurs_.push_back(c.id);
    if (c.id != kNoParamId && controleur_) controleur_->setParamNormalized(c.id, c.valeur);
  }
  nbrControleursMidi_ = 0;
}

// Queues one message for the next block. A full list or a channel or controller out of range
// answers false; a value out of range is clamped instead.
bool CInstanceVst3::ControleurMidi(int16 canal, int16 controleur, int valeur) {
  if (nbrControleursMidi_ >= kControleursParBloc || canal < 0 || canal > 15 || controleur < 0 ||
      controleur > kPitchBend)
    return false;
  // Pitch bend has 14 bits and the others 7: a bend of 8192 becomes 8192 / 16383, about 0.50003,
  // and a controller at 64 becomes 64 / 127, about 0.504.
  const double pleine = controleur == kPitchBend ? 16383.0 : 127.0;
  const double v = std::clamp(static_cast<double>(valeur), 0.0, pleine) / pleine;
  controleursMidi_[nbrControleursMidi_++] = stControleurMidi{canal, controleur, v, kNoParamId};
  return true;
}

void CInstanceVst3::CorrespondanceMidi(eCorrespondanceMidi mode) {
  modeCorrespondance_ = mode;
  if (mode == eCorrespondanceMidi::kTable) DemandeCorrespondances();
}

void CInstanceVst3::DemandeCorrespondances() {
  // Read before the questions are asked: a change announced meanwhile makes the counts differ, and
  // Lance asks again at the next block.
  correspondancesVues_ = gestionnaire_.CorrespondancesChangees();
  // 16 channels of 130 entries, 2080 in all. Without a mapping interface they stay at kNoParamId.
  table_.assign(16 * static_cast<size_t>(kPitchBend + 1), kNoParamId);
  if (!correspondance_) return;
  for (int16 canal = 0; canal < 16; ++canal)
    for (int16 cc = 0; cc <= kPitchBend; ++cc) {
      ParamID id = kNoParamId;
      if (correspondance_->getMidiControllerAssignment(0, canal, cc, id) == kResultTrue)
        table_[static_cast<size_t>(canal) * (kPitchBend + 1) + static_cast<size_t>(cc)] = id;
    }
}

tresult CInstanceVst3::Traite(int32 n) {
  if (!actif_) return kNotInitialized;
  // blocMax_ is both the size announced to the plug-in and the length of each channel buffer, so a
  // longer block would run past the buffers.
  if (n < 1 || n > blocMax_) return kInvalidArgument;
  const double secondes = static_cast<double>(transport_.echantillon) / frequence_;
  contexte_ = ProcessContext{};
  contexte_.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                    ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid |
                    ProcessContext::kContTimeValid | (transport_.joue ? ProcessContext::kPlaying : 0);
  contexte_.sampleRate = frequence_;
  contexte_.projectTimeSamples = transport_.echantillon;
  contexte_.continousTimeSamples = echantillonsRendus_;
  contexte_.tempo = transport_.tempo;
  contexte_.timeSigNumerator = transport_.numerateur;
  contexte_.timeSigDenominator = transport_.denominateur;
  // Position in quarter notes, with the current tempo applied from sample 0: 48000 samples at
  // 48000 Hz and 120 beats per minute give 1 * 120 / 60 = 2.
  contexte_.projectTimeMusic = secondes * transport_.tempo / 60.0;
  // Length of a bar in quarter notes: 6/8 gives 4 * 6 / 8 = 3, so position 7.5 lies in the bar
  // that starts at 6. The max keeps a zero denominator from dividing.
  const double mesure = 4.0 * transport_.numerateur / std::max(1, transport_.denominateur);
  contexte_.barPositionMusic = std::floor(contexte_.projectTimeMusic / mesure) * mesure;

  // A processor that leaves its outputs untouched thus gives silence, not the previous block.
  for (auto& c : canaux_) std::fill(c.begin(), c.begin() + n, 0.0f);
  ProcessData d;
  d.processMode = kRealtime;
  d.symbolicSampleSize = kSample32;
  d.numSamples = n;
  d.numInputs = 0;
  d.inputs = nullptr;
  d.numOutputs = static_cast<int32>(bus_.size());
  d.outputs = bus_.empty() ? nullptr : bus_.data();
  d.inputParameterChanges = &entrants_;
  d.outputParameterChanges = &sortants_;
  d.inputEvents = &evenements_;
  d.outputEvents = nullptr;
  d.processContext = transport_.contexte ? &contexte_ : nullptr;
  const tresult r = Lance(d);
  // Emptied whatever the result, so a failed block's input is not played again with the next one.
  entrants_.Vide();
  evenements_.Vide();
  echantillonsRendus_ += n;
  // The project position moves only while playing; echantillonsRendus_ counts on when stopped, as
  // continuous time does.
  if (transport_.joue) transport_.echantillon += n;
  // The run loop moves by the block's duration: 512 samples at 48000 Hz are about 10.67 ms. Timers
  // fire here, after the block.
  hote_.Boucle().Avance(1000.0 * n / frequence_);
  return r;
}

// Delivers waiting parameters, events and controller messages through a process call with no
// samples and no buses. It needs a processor but not Prepare, and moves neither the transport nor
// the run loop's clock.
tresult CInstanceVst3::Vidange() {
  if (!processeur_) return kNotInitialized;
  ProcessData d;
  d.processMode = kRealtime;
  d.symbolicSampleSize = kSample32;
  d.numSamples = 0;
  d.numInputs = d.numOutputs = 0;
  d.inputs = d.outputs = nullptr;
  d.inputParameterChanges = &entrants_;
  d.outputParameterChanges = &sortants_;
  d.inputEvents = &evenements_;
  d.processContext = nullptr;
  const tresult r = Lance(d);
  entrants_.Vide();
  evenements_.Vide();
  return r;
}

// The pointer leads into the instance's own buffer: the next Traite overwrites the samples, and
// Prepare replaces the buffer.
const float* CInstanceVst3::Sortie(int32 canal) const {
  return canal >= 0 && canal < Canaux() ? canaux_[static_cast<size_t>(canal)].data() : nullptr;
}

std::vector<std::uint8_t> CInstanceVst3::EtatProcesseur(tresult* resultat) {
  MemoryStream flux;
  const tresult r = composant_ ? composant_->getState(&flux) : kNotInitialized;
  if (resultat) *resultat = r;
  const auto* octets = reinterpret_cast<const std::uint8_t*>(flux.getData());
  // Copied out because the stream's memory goes with it. Bytes written before a failure are
  // returned too, so resultat, not an empty answer, tells whether the call worked.
  return octets ? std::vector<std::uint8_t>(octets, octets + flux.getSize()) : std::vector<std::uint8_t>{};
}

tresult CInstanceVst3::ChargeEtatProcesseur(const std::vector<std::uint8_t>& octets) {
  if (!composant_) return kNotInitialized;
  // The stream works on the caller's bytes in place; its constructor takes a non-const pointer,
  // hence the cast.
  MemoryStream flux(const_cast<std::uint8_t*>(octets.data()), static_cast<TSize>(octets.size()));
  return composant_->setState(&flux);
}

tresult CInstanceVst3::EtatVersControleur(const std::vector<std::uint8_t>& octets) {
  if (!controleur_) return kNotInitialized;
  MemoryStream flux(const_cast<std::uint8_t*>(octets.data()), static_cast<TSize>(octets.size()));
  // Gives the controller the processor's state, unlike ChargeEtatControleur, which restores the
  // controller's own.
  return controleur_->setComponentState(&flux);
}

std::vector<std::uint8_t> CInstanceVst3::EtatControleur(tresult* resultat) {
  MemoryStream flux;
  const tresult r = controleur_ ? controleur_->getState(&flux) : kNotInitialized;
  if (resultat) *resultat = r;
  const auto* octets = reinterpret_cast<const std::uint8_t*>(flux.getData());
  return octets ? std::vector<std::uint8_t>(octets, octets + flux.getSize()) : std::vector<std::uint8_t>{};
}

tresult CInstanceVst3::ChargeEtatControleur(const std::vector<std::uint8_t>& octets) {
  if (!controleur_) return kNotInitialized;
  MemoryStream flux(const_cast<std::uint8_t*>(octets.data()), static_cast<TSize>(octets.size()));
  return controleur_->setState(&flux);
}

std::vector<stParametre> CInstanceVst3::Parametres() const {
  std::vector<stParametre> liste;
  if (!controleur_) return liste;
  const int32 n = controleur_->getParameterCount();
  for (int32 i = 0; i < n; ++i) {
    ParameterInfo info{};
    // An index the controller cannot describe is left out, so a place in the list may differ from
    // the controller's index.
    if (controleur_->getParameterInfo(i, info) != kResultOk) continue;
    stParametre p;
    p.id = info.id;
    p.titre = Utf8(info.title);
    p.titreCourt = Utf8(info.shortTitle);
    p.unites = Utf8(info.units);
    p.pas = info.stepCount;
    p.defaut = info.defaultNormalizedValue;
    p.drapeaux = info.flags;
    p.unite = info.unitId;
    liste.push_back(p);
  }
  return liste;
}

IMessage* CInstanceVst3::NouveauMessage(const char* id) {
  IMessage* m = allocateMessage(&hote_);
  if (m) m->setMessageID(id);
  return m;
}

tresult CInstanceVst3::EnvoieAuProcesseur(IMessage* message) {
  // Takes the path the controller's own messages take. relie_ is tested because the relays have no
  // target while the halves are not joined; the message then goes straight to the connection
  // point, if there is one.
  if (relie_ && connexion_ == eConnexion::kRelais) return versProcesseur_.notify(message);
  if (relie_ && connexion_ == eConnexion::kDiffusion) return diffusion_.notify(message);
  return pointComposant_ ? pointComposant_->notify(message) : kNotInitialized;
}

tresult CInstanceVst3::EnvoieAuControleur(IMessage* message) {
  if (relie_ && connexion_ == eConnexion::kRelais) return versControleur_.notify(message);
  if (relie_ && connexion_ == eConnexion::kDiffusion) {
    // Delivered to the controller first, as the one it is meant for.
    diffusion_.Relie(pointControleur_, pointComposant_);
    const tresult r = diffusion_.notify(message);
    // Puts back the order Cree set, which later messages rely on.
    diffusion_.Relie(pointComposant_, pointControleur_);
    return r;
  }
  return pointControleur_ ? pointControleur_->notify(message) : kNotInitialized;
}

}  // namespace tolv::hote
