#pragma once
// One plug-in instance driven as a DAW drives it: the processor and its
// controller created from the module's factory, initialized with the host
// context, connected through relays, the controller given the component
// handler and the processor's state; then bus arrangements, setupProcessing,
// activation, and blocks of audio with notes, parameter queues and a process
// context; state round trips, the controller's parameter list and messages.
//
// Threads: the object's owner plays the host's main thread. With a separate
// audio thread (the default) every process call runs on a thread of its own, as
// in a DAW; Traite waits for it. After each block the host's run loop moves on
// by the block's duration, so that main-thread timers fire as they would while
// that audio plays.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/DonneesTraitement.h"
#include "host/ModuleVst3.h"
#include "host/ObjetsHote.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmidilearn.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

namespace tolv::hote {

struct stParametre {
  Steinberg::Vst::ParamID id = 0;
  std::string titre, titreCourt, unites;
  Steinberg::int32 pas = 0, drapeaux = 0;
  double defaut = 0.0;
  Steinberg::Vst::UnitID unite = 0;
};

// What the process context tells the processor; the position moves on after
// each block while the transport plays.
struct stTransport {
  bool contexte = true;  // false: process gets no context at all
  bool joue = true;
  double tempo = 120.0;
  Steinberg::int32 numerateur = 4, denominateur = 4;
  std::int64_t echantillon = 0;  // project time in samples
};

// How the host turns MIDI controllers into parameter values (IMidiMapping).
enum class eCorrespondanceMidi {
  kAChaqueMessage,  // asks for each controller message, on the audio thread (Ardour 7)
  kTable            // asks for every controller at once, keeps the table and asks again after a
                    // restartComponent(kMidiCCAssignmentChanged) (hosts that cache the mapping)
};

// How the host connects processor and controller.
enum class eConnexion {
  kRelais,    // each through a recording relay to the other (as most DAWs do)
  kDirecte,   // directly to each other
  kDiffusion  // both to one host connection point that hands every message to both sides
};

class CInstanceVst3 {
 public:
  CInstanceVst3(CModuleVst3& module, CApplicationHote& hote, bool filAudioSepare = true);
  ~CInstanceVst3();
  CInstanceVst3(const CInstanceVst3&) = delete;
  CInstanceVst3& operator=(const CInstanceVst3&) = delete;

  // Creates and sets up processor and controller. `classe`: the processor's
  // class, by default the module's first "Audio Module Class".
  bool Cree(const stClasse* classe = nullptr, eConnexion connexion = eConnexion::kRelais);
  // The time the next Cree lets pass between creating the processor and
  // calling its initialize, as a loaded machine or a slow project load does.
  void AttenteAvantInitialize(std::chrono::milliseconds attente) { attenteInitialize_ = attente; }
  // Deactivates, disconnects, terminates and releases both (also done by the destructor).
  void Termine();
  const std::string& Erreur() const { return erreur_; }

  Steinberg::Vst::IComponent* Composant() const { return composant_; }
  Steinberg::Vst::IAudioProcessor* Processeur() const { return processeur_; }
  Steinberg::Vst::IEditController* Controleur() const { return controleur_; }

  // Busses: one output arrangement for the first output bus, no input.
  Steinberg::tresult ArrangementSortie(Steinberg::Vst::SpeakerArrangement arrangement);
  Steinberg::Vst::BusInfo InfoBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection direction,
                                  Steinberg::int32 index) const;

  // setupProcessing, bus activation, setActive(true), setProcessing(true).
  Steinberg::tresult Prepare(double frequence, Steinberg::int32 blocMax = 4096);
  // setProcessing(false), setActive(false).
  void Arrete();
  bool Actif() const { return actif_; }
  double Frequence() const { return frequence_; }

  // Input for the next block.
  bool Note(Steinberg::int32 decalage, Steinberg::int16 cle, float velocite, bool enfoncee = true,
            Steinberg::int16 canal = 0);
  bool Evenement(const Steinberg::Vst::Event& e);
  bool Parametre(Steinberg::Vst::ParamID id, Steinberg::int32 decalage, double valeur);
  stTransport& Transport() { return transport_; }
  // A live MIDI controller message on bus 0 for the next block, as a DAW
  // passes a keyboard's controller on: `controleur` 0..127 (a control change,
  // value 0..127), kAfterTouch (0..127) or kPitchBend (0..16383). With the
  // block, on the audio thread, the controller hears of the live input
  // (IMidiLearn) and the parameter the mapping names gets the value (/ 127, or
  // / 16383 for the bend) in the block's queue; after the block the controller
  // gets that value too (setParamNormalized), as a DAW's GUI hands it the
  // values it sent. False when the block holds as many as it can.
  bool ControleurMidi(Steinberg::int16 canal, Steinberg::int16 controleur, int valeur);
  // The parameter each controller message of the last block went to
  // (kNoParamId: none), in the order given.
  const std::vector<Steinberg::Vst::ParamID>& ParametresControleurs() const { return parametresControleurs_; }
  // How the mapping is asked (default kAChaqueMessage). kTable asks for the
  // whole table at once, as such a host does once a project is loaded.
  void CorrespondanceMidi(eCorrespondanceMidi mode);
  void DemandeCorrespondances();

  // Renders n samples (1..blocMax) into the output channels and hands over the
  // block's input; the run loop then advances by n / frequency.
  Steinberg::tresult Traite(Steinberg::int32 n);
  // A block without audio (no output bus, 0 samples): the host's parameter
  // flush; it hands over the pending input as Traite does.
  Steinberg::tresult Vidange();
  Steinberg::int32 Canaux() const { return static_cast<Steinberg::int32>(canaux_.size()); }
  const float* Sortie(Steinberg::int32 canal) const;
  // What the processor reported back in the last block.
  CChangementsParametres& ParametresSortants() { return sortants_; }
  // The thread that ran the last process call.
  std::uint64_t FilDernierTraitement() const { return filTraitement_; }

  // Main thread.
  std::vector<std::uint8_t> EtatProcesseur(Steinberg::tresult* resultat = nullptr);
  Steinberg::tresult ChargeEtatProcesseur(const std::vector<std::uint8_t>& octets);
  Steinberg::tresult EtatVersControleur(const std::vector<std::uint8_t>& octets);  // setComponentState
  std::vector<std::uint8_t> EtatControleur(Steinberg::tresult* resultat = nullptr);
  Steinberg::tresult ChargeEtatControleur(const std::vector<std::uint8_t>& octets);
  std::vector<stParametre> Parametres() const;

  CGestionnaireComposant& Gestionnaire() { return gestionnaire_; }
  CJournalMessages& Messages() { return journal_; }
  CApplicationHote& Hote() { return hote_; }
  // A message made by the host (one reference, for the caller), with `id` set.
  Steinberg::Vst::IMessage* NouveauMessage(const char* id);
  // Delivered through the relay when there is one (and so noted), else
  // directly; with kDiffusion both components receive it.
  Steinberg::tresult EnvoieAuProcesseur(Steinberg::Vst::IMessage* message);
  Steinberg::tresult EnvoieAuControleur(Steinberg::Vst::IMessage* message);

 private:
  class CFilAudio;
  static void EditionVersProcesseur(void* donnees, Steinberg::Vst::ParamID id, double valeur);
  bool Echec(const std::string& message);
  Steinberg::tresult Lance(Steinberg::Vst::ProcessData& donnees);
  void ApresBloc(Steinberg::int32 n);
  // Audio thread: the block's controller messages into parameter values, then process.
  Steinberg::tresult BlocAudio(Steinberg::Vst::ProcessData& donnees);
  // Main thread, after a block: the controller gets the values the messages set.
  void ApresControleurs();

  CModuleVst3& module_;
  CApplicationHote& hote_;
  std::string erreur_;
  Steinberg::Vst::IComponent* composant_ = nullptr;
  Steinberg::Vst::IAudioProcessor* processeur_ = nullptr;
  Steinberg::Vst::IEditController* controleur_ = nullptr;
  Steinberg::Vst::IMidiMapping* correspondance_ = nullptr;  // the controller's, when it has them
  Steinberg::Vst::IMidiLearn* apprentissage_ = nullptr;
  Steinberg::Vst::IConnectionPoint* pointComposant_ = nullptr;
  Steinberg::Vst::IConnectionPoint* pointControleur_ = nullptr;
  bool controleurSepare_ = false, relie_ = false, actif_ = false;
  eConnexion connexion_ = eConnexion::kRelais;
  std::chrono::milliseconds attenteInitialize_{0};

  CGestionnaireComposant gestionnaire_;
  CJournalMessages journal_;
  CConnexionRelais versControleur_{journal_, true}, versProcesseur_{journal_, false},
      diffusion_{journal_, true};

  double frequence_ = 44100.0;
  Steinberg::int32 blocMax_ = 0;
  std::vector<std::vector<float>> canaux_;
  std::vector<float*> pointeurs_;
  std::vector<Steinberg::Vst::AudioBusBuffers> bus_;
  std::int64_t echantillonsRendus_ = 0;
  CChangementsParametres entrants_, sortants_;
  CChangementsParametres editionsControleur_;  // performEdit values for the next block
  std::mutex verrouEditions_;
  CListeEvenements evenements_;
  stTransport transport_;
  struct stControleurMidi {
    Steinberg::int16 canal, controleur;
    double valeur;
    Steinberg::Vst::ParamID id;  // where it went
  };
  static constexpr int kControleursParBloc = 64;
  stControleurMidi controleursMidi_[kControleursParBloc] = {};
  int nbrControleursMidi_ = 0;
  std::vector<Steinberg::Vst::ParamID> parametresControleurs_;
  eCorrespondanceMidi modeCorrespondance_ = eCorrespondanceMidi::kAChaqueMessage;
  // kTable: the parameter of each channel's controllers 0..129, asked on the main thread.
  std::vector<Steinberg::Vst::ParamID> table_;
  int correspondancesVues_ = 0;  // the handler's count of mapping changes the table follows
  Steinberg::Vst::ProcessContext contexte_{};
  std::uint64_t filTraitement_ = 0;
  std::unique_ptr<CFilAudio> filAudio_;
};

// Id of the calling thread, for comparing threads in tests.
std::uint64_t FilCourant();

}  // namespace tolv::hote
