#pragma once
// The instrument's audio processor: the object a host creates from the factory,
// calls on its audio thread with process, and saves and restores with its
// project. It owns the plug-in core with the synthesis engine and is the core's
// only way out (CMiseAJourController): what the core reports becomes messages
// to the edit controller.
//
// Threads and hand-over:
// - Audio thread: process records the block's host input with the core
//   (parameter values, MIDI events, transport) and has it render, then writes
//   the automatable values the core moved itself into the host's output
//   queues; nothing there allocates, locks, sends or waits. The core hands
//   work between the threads itself (core/SyntheVorn.h).
// - Stopping: setProcessing(false) and setActive(false) tell the core that no
//   block comes (from either thread), so that state calls and the
//   housekeeping do the audio side's work at once instead of waiting for a
//   block; the next block ends that.
// - Main thread: creation, setup, state, notify (the controller's messages,
//   turned into the core's commands) and the 3 ms housekeeping tick. The tick
//   runs from initialize to terminate: on the host's run loop when the host
//   offers one, otherwise on a thread of the module; either way it holds the
//   timer's lock, which notify, setState and getState take too, so those never
//   overlap. A
//   tick on the module's own thread sends nothing (messages belong to the
//   host's main thread): the reports it would send go out from the next
//   notify instead.
// - What the core reports through CMiseAJourController may come from the audio
//   thread; it only sets atomic flags and values, sent from the main thread.
// - The chunk-transfer state (host automation of the program's values dropped
//   while a program received from the controller fades in) is two counters:
//   requests, written by notify after the program is handed to the core, and
//   requests served, the audio thread's own.

#include <atomic>
#include <memory>
#include <vector>

#include "core/runtime/MiseAJourController.h"
#include "platform/AudioEffect.h"
#include "platform/MinuterieEntretien.h"

namespace tolv {
class CSyntheVorn;
}

namespace tolv::vst {

class TolvVST3 : public Steinberg::Vst::AudioEffect, public CMiseAJourController {
 public:
  static constexpr Steinberg::uint32 kPeriodeEntretienMs = 3;

  TolvVST3();
  ~TolvVST3() override;
  // Factory creation function (the context is not used).
  static Steinberg::FUnknown* Cree(void* contexte);

  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  Steinberg::tresult PLUGIN_API terminate() override;
  Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;
  Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* entrees,
                                                   Steinberg::int32 nbrEntrees,
                                                   Steinberg::Vst::SpeakerArrangement* sorties,
                                                   Steinberg::int32 nbrSorties) override;
  Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
  // The engine's fixed delay, which hosts compensate; a note also waits for the
  // next engine frame (0 to 43 samples more).
  Steinberg::uint32 PLUGIN_API getLatencySamples() override;

  // ---- CMiseAJourController (any thread: they note, the main thread sends) ----
  void MiseAJourClavier(int tag, int note, int on) override;
  void InvalidClavier() override;
  void MiseAJourSequenceurPitch() override;
  void MiseAJourSequenceurVelo() override;
  void MiseAJourSequenceurTrig() override;
  void MiseAjourRoutage(int reverbe, int phaser, int chorus, int delai, int egaliseur) override;
  void MiseAjourMenuRoutage(const int menus[25]) override;
  const stTempsHote* getTimeInfo(int) override { return nullptr; }

  // The housekeeping tick (main thread, or the module's thread in a host
  // without run loop) and the full keyboard report.
  void FunctionTimerNonGUI();
  void MiseAJourClavierTotal();
  static void TimerProc(void* donnees);

  CSyntheVorn* Coeur() const { return coeur_.get(); }

 private:
  // ---- Audio thread ----
  // `programmeEnTransfert`: a program from the controller is fading in; only
  // the values it does not carry are taken.
  void ParametresHote(Steinberg::Vst::IParameterChanges* changements, bool programmeEnTransfert);
  void ParametresSortants(Steinberg::Vst::IParameterChanges* sortants);
  void Evenements(Steinberg::Vst::IEventList* evenements);
  void Transport(const Steinberg::Vst::ProcessContext* contexte, Steinberg::int32 n);
  Steinberg::tresult Silence(Steinberg::Vst::AudioBusBuffers& sortie, Steinberg::int32 n);
  Steinberg::tresult Arrangements(Steinberg::Vst::SpeakerArrangement* entrees, Steinberg::int32 nbrEntrees,
                                  Steinberg::Vst::SpeakerArrangement* sorties, Steinberg::int32 nbrSorties);
  // ---- Main thread, with the timer's lock ----
  Steinberg::tresult Message(Steinberg::Vst::IMessage* message);  // notify's body
  void EnvoieRapports();  // what the core reported since the last time
  void EnvoieStatut();    // keyboard and status reports for an editor
  void EnvoieTexte(const char* id, const char* texte);

  std::unique_ptr<CSyntheVorn> coeur_;
  plateforme::CMinuterieEntretien minuterie_;
  std::vector<uint8_t> etat_;  // the state record for getState, made once
  // The engine can render: false from a set-up or an activation that ran out
  // of memory until a set-up succeeds (blocks are silent meanwhile).
  std::atomic<bool> pret_{true};

  // Editor state, main thread with the timer's lock.
  int editeurVu_ = 0;
  int demandeClavier_ = 0;
  int statut_ = 0;
  int envoiEnCours_ = 0;  // reports are going out from notify

  // Program transfers: requests made, and those whose fade has ended (audio thread).
  std::atomic<Steinberg::uint32> transfertsDemandes_{0};
  Steinberg::uint32 transfertsServis_ = 0;

  // Transport kept from block to block when the host leaves values out (audio thread).
  double tempo_ = 120.0, numerateur_ = 4.0, denominateur_ = 4.0;

  // Reports of the core, noted on any thread.
  std::atomic<int> demandeInvalidClavier_{0};
  std::atomic<int> demandePistes_{0};  // bit 0 pitch, 1 velocity, 2 trigger
  std::atomic<int> demandeRoutage_{0}, demandeMenus_{0};
  std::atomic<int> routes_[5] = {};
  std::atomic<int> menus_[25] = {};
};

}  // namespace tolv::vst
