#pragma once
// The instrument's edit controller: what the host asks for parameters, value
// texts, MIDI controller assignments and MIDI learn, and the GUI side of a
// second plug-in core (without engine) that mirrors the programs and serves
// names, texts and the preset libraries.
//
// It registers the 244 host parameters (0..127 automatable, 128..243
// read-only) from the core's parameter model. Changes made on the controller's
// side reach the processor two ways: indices 0..127 as host edits (beginEdit,
// performEdit, endEdit), indices 128..593 as the message "UpdateParameter".
// Program, layer and sequencer transfers and editor keyboard events go to the
// processor as messages (MessagesTolv.h); the processor's status comes back
// the same way.
//
// The host hands its values of parameters 0..127 to the processor in its
// blocks. One it sets while no block renders would reach the processor only
// with the next block, after a save the host may make meanwhile (Ardour saves
// a session right after setting values, before any block): so every host
// value (setParamNormalized) also goes to the processor as "ValeurHote",
// which takes it only while no block renders (core/SyntheVorn.h). Values this
// side sets itself (the editor's edits, the core's, what the controller
// announces) go with the edit the host hears, or are the processor's already.
//
// The host is told of every change of its parameters that it did not make.
// Its own values (setParamNormalized) and the editor's gestures on the
// host's parameters (beginEdit, performEdit, endEdit) it knows already.
// Everything else that moves the core's values (a program, layer, pattern or
// random patch loaded, a paste, a swap, A/B, a state or a processor message)
// happens inside a batch (CLot): the controller's own entry points, the
// editor view's function table and its event handling each open one, nested
// batches are one, and when the outermost ends the controller compares the
// core's values of the 244 host parameters with those it last announced.
// What moved goes into the host's values, and when an automatable one moved
// the host hears restartComponent(kParamValuesChanged) once (the read-only
// ones, which a host neither automates nor saves, follow quietly and are
// read again with the others). Never performEdit for these:
// the host would pass the values on to the processor, which already has the
// whole program, and a layer value would land in every selected layer. While
// the mouse holds an editor gesture the announcement waits for its end.
//
// The same batch end carries the current program's names and tags (its tag
// records) to the processor when the editor changed them (a save, a save as,
// a rename, a tag or favourite edit, a layer's record): the processor's state
// is what the host saves, and a reload must show them. A whole program sent to
// the processor carries them already; a state received from the host is
// where both sides start from.
//
// Threads: everything here runs on the host's main thread, except the MIDI
// mapping and MIDI learn calls, which a host may make on its MIDI or audio
// thread (Ardour 7 asks both for each controller of a block, on its audio
// thread). Those two touch only atomics: the controller table, the learn
// state, the marks of parameters a live controller moves and a learn that
// waits for the main thread. A learn is served on the main thread (the map
// of the core, which saves it, the editor and the host's restart) at once
// when the call came on it, else at the end of the next batch (the open
// editor's idle every 50 ms, a message, a state) or at the next host value,
// state save, learn switch or terminate, whichever comes first.
//
// The core writes each change of its MIDI map to the user folder's map file
// at once. A change that could not be written (a read-only folder) is tried
// again about every second until it lands: at the end of each batch, and on a
// timer of the host's run loop (when initialize's context offers one), which
// is registered only while a change waits.

#include <atomic>
#include <memory>
#include <thread>

#include "core/parameters/ParametresIndex.h"
#include "core/runtime/MiseAJourGraphisme.h"
#include "core/state/ZoneChunk.h"
#include "platform/SansException.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstmidilearn.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace tolv {
class CSyntheVorn;
class SyntheVornEdit;
}  // namespace tolv

namespace Steinberg::Linux {
class IRunLoop;
}  // namespace Steinberg::Linux

namespace tolv::vst {

class TolvEditorView;

class TolvController : public Steinberg::Vst::EditControllerEx1,
                       public Steinberg::Vst::IMidiMapping,
                       public Steinberg::Vst::IMidiLearn,
                       public CMiseAJourGraphisme {
 public:
  // MIDI controller numbers of the table: 0..127 control change, then channel
  // pressure and pitch bend (the host's own numbering for both).
  static constexpr int kNbrControleurs = 130;

  // A batch of changes the host did not make (above): the outermost one, as
  // it ends, tells the host what moved.
  class CLot {
   public:
    explicit CLot(TolvController* c) : c_(c) {
      if (c_) ++c_->lot_;
    }
    // What runs as the batch ends cannot throw out of here: without the
    // memory for it, it is left for the next batch.
    ~CLot() {
      if (c_ && --c_->lot_ == 0)
        plateforme::ProtegeSansReponse([this] {
          c_->ServiceApprentissage();
          c_->SuitEcritureCarte();
          c_->AnnonceChangements();
        });
    }
    CLot(const CLot&) = delete;
    CLot& operator=(const CLot&) = delete;

   private:
    TolvController* c_;
  };

  TolvController();
  ~TolvController() override;
  // Factory creation function (the context is not used).
  static Steinberg::FUnknown* Cree(void* contexte);

  // ---- Host side ----
  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  Steinberg::tresult PLUGIN_API terminate() override;
  Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;
  Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                                      Steinberg::Vst::ParamValue valeur,
                                                      Steinberg::Vst::String128 texte) override;
  Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id,
                                                      Steinberg::Vst::TChar* texte,
                                                      Steinberg::Vst::ParamValue& valeur) override;
  // The host's value of one of its parameters (0..127: the others are
  // read-only for it). It also goes to the processor (above).
  Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                   Steinberg::Vst::ParamValue valeur) override;
  // The same for a value this side sets itself, with the edit it tells the
  // host (the editor's, the core's): the host carries it to the processor.
  Steinberg::tresult ValeurEdition(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valeur);
  Steinberg::tresult performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valeur) override;
  // "editor": the editor view (kPlatformTypeX11EmbedWindowID); nothing else.
  Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString nom) override;
  void editorDestroyed(Steinberg::Vst::EditorView* vue) override;
  // The editor view the host attached: while one is, the processor's status
  // reports reach the core's mirror (and through the core the editor).
  void editorAttached(Steinberg::Vst::EditorView* vue) override;
  void editorRemoved(Steinberg::Vst::EditorView* vue) override;
  Steinberg::Vst::EditorView* Vue() const { return vue_; }
  // Every program parameter to the editor (the core's full push).
  virtual void UpDateGUI();

  // IMidiMapping: only bus 0, MIDI channel 1 (0) is mapped.
  Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 bus, Steinberg::int16 canal,
                                                            Steinberg::Vst::CtrlNumber controleur,
                                                            Steinberg::Vst::ParamID& id) override;
  // IMidiLearn: a live controller assigned to the parameter waiting for learn.
  // The table changes at once, so that the host, which asks the mapping right
  // after for this same message, gives its value to the learnt parameter; the
  // parameter is marked as a live controller's (below). Outside learn, a live
  // controller assigned to an automatable parameter marks it: the host's next
  // value of it is told back as an edit (below).
  Steinberg::tresult PLUGIN_API onLiveMIDIControllerInput(Steinberg::int32 bus, Steinberg::int16 canal,
                                                          Steinberg::Vst::CtrlNumber controleur) override;

  // ---- The core's GUI side (CMiseAJourGraphisme) ----
  void setParameter(int index, float valeur) override;
  void TraitEvenement(int note, int velocite, int canal, int pedale, int drapeaux) override;
  // The same, telling whether the event went on to the processor.
  bool EnvoieEvenement(int note, int velocite, int canal, int pedale, int drapeaux);
  int MessageMiseAjourAlgoSequenceurPitch(int index, float* valeurs) override;
  int MessageMiseAjourAlgoSequenceurVelo(int index, float* valeurs) override;
  int MessageMiseAjourAlgoSequenceurTrig(int index, float* valeurs) override;
  int MessageMiseAjourCurrentVoiceEdit(const int* selection, int layer) override;
  void DemandeReprogrammation() override;
  void EnvoieChunk() override;
  void MessageEnvoieChunkLayer() override;
  void EnvoieChunkSequenceur() override;
  // Controller -> parameter (-1: none). Controllers 1, 4, 64, 128 and 129 can
  // be moved to another parameter but not cleared.
  void MiseAJourMidiCCMapping(int controleur, int index) override;
  void InformHostMidiCCMapping() override;
  void MidiLearnOnOff(int on, int index) override;
  // Display operations: to the editor of the attached view; nothing (0) without one.
  void MiseAjourComposantGraphique(int tag, float valeur) override;
  void ChangementTypeComposant(int tag, int variante) override;
  void AddRemoveComposant(int tag, int montre) override;
  void MiseAJourClavier(int tag, int note, int on) override;
  void setDurty() override;
  int GetIndexVST(int x, int y) override;
  int MustUpdateComposants() override;
  int IsFenetreOuverte() override;
  int IsFenetrePresetOuverte() override;
  void OuvrirErreurFolder() override;
  int OuvrirEchecEcriture(int quoi) override;
  void AfficheAlerte(int on) override;
  void OpenCloseFenetreMIDI(int ouvert, int index) override;
  void MiseAJourKeyb(float valeur, int n) override;
  void MiseAjourPositionSolo(int drapeau) override;
  void MiseAjourProgBack(int drapeau) override;
  void MiseAjourModeSplitDouble(int mode, int lower) override;
  void MiseAjourModePWM(int oscillateur, int on) override;
  void MiseAjourMenuPolyUpperLower(int clavier, int nombre) override;
  void MiseAJourCourbeSequencer(int courbe, float* valeurs, int pas) override;
  void MiseAJourTriggSequencer(int rangee, float* valeurs, int pas) override;
  void MiseAJourTimeSlotSequencer(int pas) override;
  void LectureCourbeSequencer(int courbe, float* valeurs, int pas) override;
  void LectureTriggSequencer(int rangee, float* valeurs, int pas) override;
  void SelectCourbe(int piste, int on) override;
  void SelectVelocite(int v) override;
  void SelectZoomOctave(int etendue, float decalage) override;
  void SelectEditSequencer(int piste) override;
  void CheckMenuGroupe2() override;
  void UpdateMenuField(int genre) override;
  void MiseAJourInfoPresets() override;
  void MiseAjourTableViewPreset(int genre) override;
  void CheckMenuSequencer() override;
  void MiseAjourMenuPreset(int drapeau) override;
  void MiseAjourMenuPresetSequencer(int drapeau) override;
  void MiseAJourMenuLookForPatch() override;
  void SetPositionPopUp(int tag, int avecNom, int n) override;
  void MiseAJourTempsStep(float porte, int pas) override;
  // The core's sequencer step count while an editor is attached.
  int LectureNbrStepSequenceur() override;

  // For tests and the editor.
  CSyntheVorn* Coeur() const { return coeur_.get(); }
  int Assignation(int controleur) const {
    return controleur >= 0 && controleur < kNbrControleurs
               ? tableControleurs_[controleur].load(std::memory_order_relaxed)
               : -1;
  }

  OBJ_METHODS(TolvController, EditControllerEx1)
  DEFINE_INTERFACES
  DEF_INTERFACE(Steinberg::Vst::IMidiMapping)
  DEF_INTERFACE(Steinberg::Vst::IMidiLearn)
  END_DEFINE_INTERFACES(EditControllerEx1)
  REFCOUNT_METHODS(EditControllerEx1)

 private:
  void TableParDefaut();
  void EnregistreParametres();
  Steinberg::tresult Message(Steinberg::Vst::IMessage* message);  // notify's body
  Steinberg::tresult ValeurHote(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valeur,
                                bool auProcesseur);
  // The host's values of the parameters that moved in the core since they
  // were last announced, and one restart when any did.
  void AnnonceChangements();
  // The current program's tag records to the processor when they differ from
  // those it last had from this side, or `toujours` (`envoie` false: only noted).
  void SuitInfos(bool envoie, bool toujours = false);
  void Redemarre(Steinberg::int32 drapeaux);
  // Marks an automatable parameter as moved by a live controller (any thread).
  void MarquePilote(int index);
  // Main thread: what a learn made on another thread leaves to do (the core's
  // map, the editor, the host's restart); nothing when no learn waits.
  void ServiceApprentissage();
  // Main thread, at a batch end: a map change still to be written is tried
  // again (the core keeps to its pace); the run loop's timer runs while one
  // waits, and stops at the first batch end after it landed.
  void SuitEcritureCarte();
  void ArreteMinuterieCarte();
  bool EnvoieProgramme(const char* id);

  SyntheVornEdit* EditeurOuvert() const;
  // The attached view when it is ours (a host's or a test's own view has no editor).
  TolvEditorView* VueEditeur() const;

  std::unique_ptr<CSyntheVorn> coeur_;
  Steinberg::Vst::EditorView* vue_ = nullptr;  // not owned: the host holds the view
  // Threads: see the top of this file.
  std::atomic<int> tableControleurs_[kNbrControleurs];
  std::atomic<int> cibleApprentissage_{-1};
  std::atomic<int> apprentissage_{0};
  // A learn made on a thread other than the main one: parameter * 256 +
  // controller, -1 for none. One at a time: learn is off once it is made, and
  // switching it on again serves the one waiting first.
  std::atomic<int> apprisEnAttente_{-1};
  std::thread::id filPrincipal_;  // the thread of initialize: the host's main thread
  char16_t texteEtat_[128] = {};  // the controller's own state text, shown nowhere
  int lot_ = 0;                   // depth of the open batches
  // The core's value of each host parameter when the host last learnt it.
  float annonces_[kNbrParametresVst] = {};
  bool toutRelire_ = false;  // a state: every host value is compared with the core's
  // Automatable parameters that a live MIDI controller moves through the host's
  // mapping. A host may turn the controller into a value for the processor
  // and for this controller without taking it into its own saved value and
  // automation (Ardour 7); the value it then hands this controller is told
  // back as a whole edit, as if the musician had turned the knob. Marked on the
  // host's MIDI thread (its audio thread, in Ardour), taken on the main thread.
  std::atomic<uint32_t> pilotes_[4] = {};
  // The current program's tag records as the processor last had them from here.
  InfoPreset infosProcesseur_[kNbrInfosProgramme] = {};
  // The host's run loop (initialize's context) and the map timer's handler on
  // it, while registered; whether its tick runs now (it leaves the loop
  // only from outside its own tick).
  class CRelaisCarte;
  Steinberg::Linux::IRunLoop* boucle_ = nullptr;
  CRelaisCarte* relaisCarte_ = nullptr;
  bool dansTicCarte_ = false;
};

}  // namespace tolv::vst
