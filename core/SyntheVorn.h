#pragma once
// The plug-in core: everything the instrument knows apart from the sound engine.
//
// It owns the state record (programs A and B, the A/B selector, the options),
// the parameter model over it (599 indices: store, read, defaults, names,
// units, value texts, conversions) and the edit state that decides where a
// store goes (current layer and keyboard, layer selection, relative edits).
// The audio processor and the edit controller each hold one core; the
// processor's core drives the engine from the stored values, the controller's
// serves texts, the editor and the preset libraries.
//
// Data flow of a parameter change: setParameter -> MemorisationParametre
// (the value lands in the current program or the state record) -> the command
// hook of editor edits -> ProgLibrairieParametre (engine programming) -> the
// editor is refreshed at once (editor edits) or the index is marked dirty for
// its next idle refresh (host, MIDI).
//
// Threads. The controller's core lives on the main thread alone. The
// processor's core is reached by the host's audio thread and main thread, and
// hands work between them this way:
// - The audio thread is the only writer of the engine and of the current
//   program while blocks render. Before a block the processor records host
//   parameter values (ParametreHote: one atomic slot per index, the last value
//   wins), MIDI events (processOneEvents: the block's event queue) and the
//   transport (TraitementTimeInfo); all three belong to the audio side and
//   touch nothing else. processReplacing then tries the engine lock: holding
//   it, it drains the command queue, applies what was recorded and renders;
//   without it (the main thread holds it) the block is silence and the events
//   wait for the next block.
// - Small main-thread operations (an editor parameter, an editor keyboard
//   event, layer, pattern and sequencer-track payloads, a map file's contents,
//   the start of a program-change fade) are commands in a single-producer,
//   single-consumer queue (runtime/Commandes.h); payloads travel in a small pool of
//   fixed buffers. The producer is the main thread (the processor serialises
//   its notify and its timer); the consumer is whoever holds the engine lock.
// - The state copy (getState) is taken by the audio thread at the start of the
//   next block, after the commands and host values received before it, and
//   handed over in a buffer of its own; the state load (setState) is prepared
//   in a swap slot (below). When no block renders, both work under the lock at
//   once and finish what the blocks or the housekeeping would finish later
//   (a swap waiting in its slot, what the load asks of the libraries), so that
//   a state reads back as loaded. No block renders before the first one, from
//   the moment the host says its blocks stopped (BlocsArretes: processing
//   stopped or deactivated) until the next one, and once none has come for a
//   while (the housekeeping's ticks, or a wait for a block that times out).
// - The host's parameter values reach the audio side in its blocks
//   (ParametreHote). The controller also passes on each value the host sets
//   on it (ValeurControleur), because a host may set values and save its
//   project before any block has carried them. While blocks render that
//   value is left to them, so that a late echo never lands on a newer value
//   of the host's queues. When none renders the main thread applies it at
//   once under the lock, behind everything that came before it (a swap
//   waiting for its fade is put in place first, then the commands and the
//   host values of a flush call), as the next block would: the state copied
//   next holds it, and a state load or a program received later still wins.
//   A value the core holds already changes nothing (a layer value is not
//   written again into every selected layer); a block that brings the same
//   value afterwards only stores it again.
// - Program swaps are handed over whole with their fade command: a program
//   received from the controller as the command's payload; a state load and a
//   preset picked from the library (MIDI program change, preset steps) in one
//   of two swap slots, records allocated at construction that the main thread
//   prepares without the engine lock (ZoneTravail: the loads and the
//   libraries' callbacks write the slot instead of the live record). The block
//   that reaches the fade's silence copies the swap in and reprograms the
//   engine at the next frame start (EchangeAudio); a state's settings follow
//   three frames later, so that a block of up to 128 samples carries at most
//   one such step, and where the gap ends follows from the sample count
//   alone. Nothing there reads a file: the libraries stay on the main thread.
//   Requests are numbered; the audio
//   thread tells the last one it took in (echangeRecu_) and the last one it
//   swapped in (echangeServi_), both release, so the main thread knows when a
//   slot is free again. A newer request replaces a pending one and is built
//   on it, so no silence ever swaps in a mixed state. When no block renders
//   (before activation, a host that stopped) the main thread does it under
//   the lock.
// - Other whole-program operations (sample rate, a state that only the
//   factory fall-back can read) run on the main thread under the engine lock
//   (runtime/VerrouMoteur.h). The audio thread only tries the lock; a block
//   that finds it taken is silence and counts against what the main thread
//   holds it for (CauseVerrou).
// - The preset libraries belong to the main thread. A store that would call
//   them (the current layer's tag record, the A/B switch's tag records, the
//   browser's sort fields and column filter) only notes what it asks in the
//   core (under the engine lock, like every store) and raises
//   bibliothequesEnRetard_; the main thread carries the requests out under
//   the lock (SuitBibliotheques, which first points the libraries back at the
//   live record's tag records: a swap prepared in a slot leaves them on the
//   slot's) before each use of the libraries, and at a housekeeping pass
//   where the lock costs no block that is heard (between two blocks in the
//   fade's silence, or no block rendering). A rescan after another instance's change notice reads the
//   folders and finds the current items again without the lock, with the
//   libraries on private copies of the tag records and the tag parser's
//   callbacks kept off the program; the lock covers only copying the records
//   out and the results back, as short as a store. The controller's core has
//   no audio thread: its stores call the libraries at once.
// - Flags both threads reach are atomics: started, awaiting reprogramming,
//   preset-step and program-change requests, bank select, map modified, the
//   block count and the state the audio thread publishes after each block
//   (keyboard, voice gates, MURMEL, the saved maps).
// - When no block has rendered for a while (a host that stopped processing),
//   the housekeeping tick takes the lock and does the audio side's queue work
//   itself, so no command or program swap stays stuck.

// The core's rooms (sub-folders of core/), each holding one role of this class
// and the small objects it is made of:
// - parameters/: the parameter space (index map, store and read-back, defaults,
//   names, units, value texts, curves and conversions, the program description);
// - programming/: the engine programming from stored values (per index, per
//   layer, global, modulation, sequencer, the limited pass, reprogramming);
// - state/: the state record and its load, the keys of the text formats, the
//   preset parameter files, the settings files and folders;
// - runtime/: start-up, host-style answers, block rendering with the event queue
//   and the program-change fade, the thread hand-over (commands, engine lock,
//   published state), housekeeping, the exchanges between the two cores and the
//   interfaces towards the processor and the GUI side;
// - midi/: the MIDI controller maps, learn, smoothing and their file;
// - library/: the bridge to the preset libraries (callbacks, commands, queries,
//   identifiers).
//
// Operations that reach the editor are hooks (runtime/Crochets.cpp,
// runtime/CrochetsExecution.cpp, library/CrochetsBibliotheque.cpp) that do nothing until the
// editor side is connected.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "core/midi/CartesMidi.h"
#include "core/parameters/ParametresIndex.h"
#include "core/runtime/Commandes.h"
#include "core/runtime/EtatPublie.h"
#include "core/runtime/FileEvenements.h"
#include "core/runtime/FonduProgramme.h"
#include "core/runtime/VerrouMoteur.h"
#include "core/state/ZoneChunk.h"
#include "engine/TraceBloc.h"
#include "presets/LignesInfo.h"
#include "presets/PresetCallback.h"

namespace tolv {

class CAlgoSyntheVorn;
class CGestionPreset;
class CMiseAJourGraphisme;
class CMiseAJourController;

// A host parameter description filled by getParameterProperties; the core
// writes only the two labels.
struct VornParameterProperties {
  char label[64];
  char shortLabel[8];
  int32_t flags;
  int32_t reserve[15];
};

constexpr int kTailleTexteCoeur = 128;    // the core's shared text buffer
constexpr int kNbrLignesCommentaire = 9;  // summary + one line per layer
constexpr int kTailleLigneCommentaire = 513;
constexpr const char* kNomProduit = "Varnolt";  // product file name (default program names)
constexpr int kTailleCle = 27;                  // longest key and its terminator
constexpr int kTailleChamp = 251;               // longest field of a parameter file and its terminator
constexpr const char* kNomVendeur = "VORN-lab";

// An output or input description for host-style queries: a label and flags
// (1 active, 2 stereo).
struct VornPinProperties {
  char label[64];
  int32_t flags;
};

// The host's transport for one block.
struct stTempsHote {
  int joue = 0;
  double tempo = 120.0, numerateur = 4.0, denominateur = 4.0, position = 0.0, echantillon = 0.0, autre = 0.0;
  int longueur = 0, drapeau = 0;
};

class CSyntheVorn : public CClassePresetCallback {
 public:
  // With `avecMoteur` non-zero the core owns the synthesis engine (the processor's core).
  explicit CSyntheVorn(int avecMoteur = 0);
  virtual ~CSyntheVorn();
  CSyntheVorn(const CSyntheVorn&) = delete;
  CSyntheVorn& operator=(const CSyntheVorn&) = delete;

  // ---- Start-up, identity, shutdown (runtime/SyntheVornDemarrage.cpp) ----
  // Folders to use instead of the user folder found from the environment and
  // no factory folder (the processor passes the bundle's; tests pass temporary
  // ones). Before SyntheVornInitConst.
  void ChoisitDossiers(const char* utilisateur, const char* usine);
  // The start-up sequence; main thread, once, right after construction.
  bool SyntheVornInitConst(CMiseAJourGraphisme* gui, CMiseAJourController* controleur);
  // Main thread, right after the start-up, before anyone reads the core: the
  // starting program programmed once (a core without engine borrows one), so
  // that the program holds what the engine plays from the start. The full
  // reprogramming the start-up leaves awaited stays awaited.
  void ProgrammationDepart();
  static unsigned int getTicks();  // milliseconds, wrapping
  int GetNumInstance();
  int CreateIdentReduced();
  // The source of the instance number's draws (the C library's rand unless a test sets another).
  void SetTirage(int (*tirage)()) { tirage_ = tirage ? tirage : rand; }
  int Demarre() const { return demarre_.load(std::memory_order_acquire); }
  // The library of kind 1 (programs), 24 (patterns) or 41 (layers); null otherwise.
  CGestionPreset* Bibliotheque(int genre) const;

  // ---- Host-style answers (runtime/SyntheVornHote.cpp) ----
  bool getOutputProperties(int index, VornPinProperties* proprietes);
  bool getInputProperties(int, VornPinProperties*) { return false; }
  void getProgramName(char* texte);  // texte: 64 bytes
  bool getProgramNameIndexed(int categorie, int index, char* texte);
  void setProgramName(const char*) {}
  bool copyProgram(int) { return true; }
  void getEffectName(char* texte);
  void getVendorString(char* texte);
  void getProductString(char* texte);
  int getVendorVersion() const { return 1; }
  int getPlugCategory() const { return 2; }  // synthesizer
  int canDo(const char* texte) const;
  static bool checkName(const char* texte, int taille);
  int VerifChainePreset(char* texte, unsigned longueur);

  // ---- Block rendering (runtime/SyntheVornRendu.cpp). Audio thread unless said. ----
  // Renders a host block: entrees may be null; sorties[1] null renders mono.
  void processReplacing(float** entrees, float** sorties, int n);
  void processOneEvents(const VornMidiEvent* evenement);
  int processEvents(const VornEvents* evenements);
  void ProcessMidiData(const uint8_t* octets, int decalage);
  void TraitementTimeInfo(int joue, double tempo, double numerateur, double denominateur, double position,
                          double echantillon, double autre, int longueur, int drapeau);
  void TraitementTimeInfoProcessVST2(int, int) {}  // the processor answers no host-time record
  // Plays an event at once (under the engine lock, or in a core without engine).
  int TraitEvenement(int note, int velocite, int canal, int pedale, int drapeaux);
  int NoteOnOff(int note, int on, int velocite, int canal, int drapeaux);
  void CreateMidiEventForVST3(int index, float valeur);
  // Main thread, before SyntheVornInitConst: the engine's long effect lines
  // wait for the host's rate (setSampleRate, or Activation at the rate in
  // place), so that start-up allocates them once, at that rate; until then
  // the engine renders silence. A processor's core does so; any other core
  // has its lines from start-up, at 44,100 Hz.
  void DiffereLignes() { lignesDifferees_ = 1; }
  // Main thread, while no block renders (the host's set-up): takes the engine
  // lock; the engine's lines are sized for the rate (and allocated, zeroed
  // and resident, where they were waiting for it).
  void setSampleRate(float frequence);
  void setBlockSize(int n) { tailleBloc_ = n; }
  // Main thread, when the host activates processing (no block renders): the
  // frame grid starts at the next block's first sample, and a reprogramming
  // still awaited (the start-up's) is made by that block rather than at a
  // housekeeping tick, whose time follows the host's blocks. Lines still
  // waiting for a rate are allocated for the one in place.
  void Activation();
  // The engine's fixed delay in samples, the same at every rate: an event
  // reaches the engine at a frame start and sounds one frame and one sample later.
  int Latence() const;
  void resume() {}
  void initProcess();
  void setProgram(int numero);
  void InitReprogrammationFade();
  bool setBypass(bool bypass);
  float getVu() const { return 0.5f; }
  int IsNoteActive(int note);
  int IsGUIClavierChanged();
  float SampleRate() const { return frequence_; }
  const CFonduProgramme& Fondu() const { return fonduProgramme_; }
  // Audio thread, after processReplacing: no program-change fade is running.
  bool FonduInactif() const { return !fonduProgramme_.Actif(); }
  int AttenteReprogrammation() const { return attenteReprogrammation_.load(std::memory_order_acquire); }
  const CFileEvenements& FileEvenements() const { return evenements_; }

  // ---- Thread hand-over (runtime/SyntheVornFils.cpp) ----
  // Audio thread: the last value of a host parameter queue (0..243) in this block.
  void ParametreHote(int index, float valeur);
  // Audio thread, after processReplacing: an automatable value (0..127) that
  // the core moved itself (its controller maps, a pitch bend's joystick, a
  // library preset it swapped in) and the host has not heard yet. The
  // host's own values are never among them, nor what the controller changes
  // and tells the host itself. A value stays pending until AnnonceeAuHote
  // says the host was told; a later move replaces it.
  bool ValeurHoteAAnnoncer(int index, float& valeur) const;
  void AnnonceeAuHote(int index) { aAnnoncer_[index >> 5] &= ~(1u << (index & 31)); }
  // Main thread, when the host (re)starts processing: nothing moved before
  // is told.
  void ResynchroniseAnnonces() { resynchroAnnonces_.store(1, std::memory_order_release); }
  // Main thread: a value the host set on the controller ("ValeurHote", 0..127),
  // taken only while no block renders (thread model above).
  void ValeurControleur(int index, float valeur);
  // Main thread: the processor's messages, as commands (run at the next block).
  void ParametreEditeur(int index, float valeur);                                      // "UpdateParameter"
  void EvenementEditeur(int note, int velocite, int canal, int pedale, int drapeaux);  // "TraitEvenement"
  void SelectionEditeur(int layer, const int selection[kNbrLayers]);  // "MajCurrentVoiceSelect"
  void ProgrammeRecu(const ParamProgramme_2_0* programme);            // "ChunkPreset"
  void DemandeFondu();                                                // "Reprogrammation" 3
  void LayerRecu(const Layer_1_0* layer);                             // "ChunkLayer"
  void SequenceRecue(const ParamProgramme_2_0* programme);            // "ChunkPresetSequenceur"
  void PisteRecue(int genre, const float* valeurs);  // 512 floats ("MiseAJourAlgoSequenceur...")
  // The current program's tag records as the editor left them after a save,
  // a rename or a tag change ("ChunkInfoPreset": kNbrInfosProgramme records):
  // the state the host saves carries them. A program still fading in gets them too.
  void InfosRecues(const InfoPreset* infos);
  // Main thread: the host state. ChargeEtat loads a state block (setChunk)
  // under the engine lock; CopieEtat copies the state record (46,128 bytes)
  // into `destination` and answers its size, or 0 when `taille` is too small.
  int ChargeEtat(const void* donnees, int taille);
  int CopieEtat(void* destination, int taille);
  // Main or audio thread: the host says no block comes until it processes
  // again (processing stopped or deactivated). Until the next block the main
  // thread does the audio side's work itself, at once (thread model above).
  void BlocsArretes();
  // Published after each block, for the main thread's status reports.
  const stEtatPublie& EtatPublie() const { return etatPublie_; }
  stEtatPublie& EtatPublie() { return etatPublie_; }
  uint32_t BlocsRendus() const { return blocsRendus_.load(std::memory_order_acquire); }
  // Why the main thread holds the engine lock: what a block that finds it taken counts against.
  enum CauseVerrou : int {
    kVerrouAutre,          // a test's or the processor's own hold
    kVerrouBibliotheques,  // the libraries catch up with the stores
    kVerrouEchange,        // a program swap the main thread carries out (library preset, preset step)
    kVerrouRescan,         // the libraries found again after another instance's change notice
    kVerrouCommandes,      // a full command queue with no block to drain it
    kVerrouChargeEtat,     // a state load
    kVerrouCopieEtat,      // a state copy that no block served
    kVerrouSansAudio,      // the audio side's queue work while no block renders
    kVerrouReglage,        // sample rate and activation
    kNbrCausesVerrou
  };
  static const char* NomCauseVerrou(int cause);
  // The most program-swap steps one rendered block took (EtapeEchange), since
  // the core was made: a diagnostic for tests and benchmarks; at most 1 with
  // blocks of up to 128 samples.
  int EtapesEchangeParBlocMax() const { return etapesEchangeMax_.load(std::memory_order_relaxed); }
  // Blocks that found the engine lock taken and rendered silence (a diagnostic
  // for benchmarks), in all or for one cause.
  uint32_t BlocsSansVerrou(int cause = -1) const { return Somme(blocsSansVerrou_, cause); }
  // Those of them outside the program-change fade's silence: a dropout that is heard.
  uint32_t BlocsSansVerrouEntendus(int cause = -1) const { return Somme(blocsSansVerrouEntendus_, cause); }
  // Benchmarks: the steps of each block marked in `trace` (null: none), the
  // engine's frames included; set while nothing renders, read between blocks.
  void AttacheTrace(stTraceBloc* trace);
  // The engine lock, for the processor's own whole-program operations (main
  // thread; a block that finds it taken renders silence).
  CVerrouMoteur& VerrouMoteur() { return verrou_; }

  // ---- MIDI controller maps, learn, smoothing (midi/ControleMidi.cpp, midi/ControleMidiFichier.cpp) ----
  // Operations taking a map index use map index + 1 (-1: map 0, 0: map 1, 7: map 8).
  void ProgrammationControler(int controleur, int valeur, int canal);
  void LissageControlMIDI();
  void LissageControlMIDI_GUI();
  void SetControlMidi(int slot, int controleur, int indexCarte);
  int GetControlMidi(int slot, int indexCarte) const;
  void SetControlChannelMidi(int canal, int indexCarte);
  int GetChannellMidi(int indexCarte) const;
  void LiberationControlMidi(int controleur, int indexCarte);
  void DeAllocationControlMIDI();
  void ApprentissageControlMIDI(int slot, int indexCarte);
  void ArretApprentissageControlMIDI();
  // The learn target is a parameter index (-1 none).
  void setMIDI_Index(int slot);
  void setMIDI_IndexFromVST3(int index);
  int CibleApprentissage() const { return cibleApprentissage_; }
  void UpDateControlMidiFromVST3(int index, int controleur, int);
  // The host's MIDI learn assigned a controller: map 0's learn switch (505) goes
  // off, and with a GUI side the switch and its controller field (504) are marked.
  void FinApprentissageHote();
  static int getNbrMidifiable() { return kNbrSlotsMidi; }
  static int getIndexMidifiable(int slot);
  static int getIndexVSTfromIndexMidi(int slot) { return getIndexMidifiable(slot); }
  static int getIndexMidi(int index);
  static bool TestParametreMidifiable(int index) { return index < 128; }
  void EnregistrementMidi(int, float) {}
  // Reads a map file (null: the user folder's "ControlMIDI2"), whatever it
  // holds, into the maps in use: 1 when the file could be opened.
  int LectureFichierMIDI(const char* chemin);
  // Writes the maps (null: the user folder's "ControlMIDI2"): 1 when written.
  int EcritureFichierMIDI(const char* chemin);
  // Reads a map file into the maps in use, only when it holds a map (1); a
  // file that cannot be read or holds no map changes nothing (0), and the
  // editor says which. In a core that saves its maps at each change (below)
  // the maps read are saved as the user folder's.
  int ImportMidiCC(const char* chemin);
  int ExportMidiCC(const char* chemin);
  // Reading and writing a map file without the core's maps (any thread). The
  // reader fills `plan` with whatever the file holds (empty maps when it
  // cannot be opened) and, when asked, the identity of the file it read.
  static LecturePlanMidi LitPlanMidi(const char* chemin, stPlanMidi* plan,
                                     stIdentiteFichier* identite = nullptr);
  static bool EcritPlanMidi(const char* chemin, const stPlanMidi& plan);
  void InstallePlanMidi(const stPlanMidi& plan);
  void PlanMidiCourant(stPlanMidi* plan) const;
  const stCartesMidi& CartesMidi() const { return *cartes_; }
  int CarteMidiModifiee() const { return carteModifiee_.load(std::memory_order_acquire); }
  // Every instance shares the user folder's map file. The core without an
  // engine (the controller's, a tool's) owns its maps and writes the file; the
  // processor's core only reads it, at start-up and whenever another writer
  // changed it. An owner writes only what changed in its own maps since it
  // last read or wrote the file, laid over the file as it is now, so no
  // instance ever writes back an older map over another's change.
  bool PossedeCarteMidi() const { return moteur_ == nullptr; }
  // Both cores of an instance load each state. Only the core without an
  // engine (the controller's, a tool's), which makes every other write of the
  // libraries (saves, deletes, imports), files the items of a state that the
  // user folder lacks; the processor's core only looks them up, and takes
  // their new numbers from the controller ("ChunkInfoPreset") and from its
  // rescan after the change notice.
  bool ClasseItemsEtat() const { return moteur_ == nullptr; }
  // 1 once after a state load that filed an item (or found on disk one
  // another writer filed): this core's tag records then differ from what a
  // core that only looked its items up holds.
  int PrendItemsClasses() { return std::exchange(itemsClasses_, 0); }
  // Owner, main thread: under the user folder's lock, reads the map file and
  // lays over it every slot and channel this core changed since it last read
  // or wrote it; with changes still to save it writes the result (then tells
  // the other instances through the change notice), and it installs the
  // result when another writer changed the maps. A failed write leaves the
  // changes marked to be saved and is told once. False when the file could
  // not be read, or the changes could not be written.
  bool SynchroniseCarteMidi();
  // Owner, main thread: a change of the maps that could not be written yet is
  // tried again, once at least kDelaiEssaiCarteMs passed since the last try
  // (nothing when no change waits). The controller calls it at the end of its
  // batches and on a timer of the host's run loop while a change waits.
  static constexpr int64_t kDelaiEssaiCarteMs = 1000;
  void RetenteCarteMidi();
  // Processor's housekeeping: 1 once after it read a map file that changed
  // on disk (its controller then brings its own maps along).
  int PrendCarteDisqueLue() { return carteDisqueLue_.exchange(0, std::memory_order_acq_rel); }

  // ---- Processor-side housekeeping (runtime/Entretien.cpp). Main thread. ----
  void IdleFunctionNonGUI();
  int GetFichierModif();
  // Processor's housekeeping: true once after another instance's change
  // notice made its libraries read the folders again, with the digests of
  // what the three libraries (programs, patterns, layers) hold since
  // (CGestionPreset::Empreinte). Its controller's core, which serves the
  // editor, then follows.
  bool PrendBibliothequesLues(uint64_t empreintes[3]);
  // Controller's core, main thread, given the digests of the processor's
  // libraries after its rescan: when its own libraries hold something else,
  // they read the folders again and find their current items again, and the
  // editor's menus and browser are rebuilt for each library whose items
  // changed. True when one did.
  bool SuitBibliothequesDisque(const uint64_t disque[3]);
  int GroupeBanque() const { return groupeBanque_.load(std::memory_order_relaxed); }
  int SousGroupeBanque() const { return sousGroupeBanque_.load(std::memory_order_relaxed); }

  // ---- The processor's state mirrored in the controller's core (runtime/EchangesCoeurs.cpp,
  // runtime/MiroirProcesseur.cpp). Main thread. Each setter takes only values in
  // range (a report that fails its check changes nothing); the GUI idle shows them.
  // The five effect routes the processor's engine holds (its "MajRoutage"
  // report), into the current program, marked for the editor's refresh.
  void GetRoutageFromProcessor(int reverbe, int phaser, int chorus, int delai, int egaliseur);
  // The 25 routing-menu values of its "MajMenuRoutage" report.
  void GetMenuRoutageFromProcessor(const int menus[25]);
  int MenuRoutage(int groupe, int entree) const { return menuRoutage_[groupe][entree]; }
  void SetSeqRecordedFromVST3(int piste, int drapeau);  // track 0..3, flag 0/1
  void SetPasSuivantFromVST3(int drapeau, int pas);     // step 0..127; the flag stays once raised
  void SetSeqNbrClockFromVST3(int nombre);              // 2..128
  void SetSeqRunningFromVST3(int on);                   // 0/1
  void SetSEMTriggFromVST3(int voix, int on);           // voice 0..15, 0/1
  void SetMurmelFromVST3(float a, float b);             // finite values, kept within -1..1
  // One kind of track (0 pitch, 1 velocity, else trigger; 512 floats) into the
  // current program, checked as a state load checks it; marks 168.
  void SetTrackToController(int genre, const float* valeurs);
  int PisteEnregistree(int piste) const { return pisteEnregistree_[piste & 3]; }
  int PasCourantAffiche() const { return pasCourantAffiche_; }
  int PasChangeAffiche() const { return pasChangeAffiche_; }
  int SequenceurEnMarche() const { return sequenceurEnMarche_; }
  int NbrClockAffiche() const { return nbrClockAffiche_; }
  int VoixDeclenchee(int voix) const { return voixDeclenchees_[voix & 15]; }
  float MurmelAffiche(int k) const { return murmelAffiche_[k & 1]; }
  int DeclenchementPiste(int piste) const { return declenchementPistes_[piste & 3]; }

  // ---- Editor services, reached through the editor view (runtime/ServicesEditeur.cpp). Main thread,
  // controller's core. ----
  void controlBeginEditVST(int index);
  void controlEndEditVST(int index);  // and the end-of-edit countdown (10 idles)
  // The mouse's buttons and modifiers (VSTGUI bits) on a widget down (and 0 on up):
  // the modifier latches, the joystick spring, MIDI learn on Control+Apple.
  void IndiqueBoutons(int boutons, int tag);
  int RetourneIndexEnCours() const { return indexCourantEditeur_; }
  // 1 when the last store refused a layer parameter (its layer is not selected).
  int RetournememoInterdite() const { return memoInterdite_; }
  float RetourneIncrementMolette() const;
  int RetourneModeDualKnob() const { return 0; }
  int GetTypeRaccourcis() const { return 0; }
  void SetProgramEnCours(int n);
  void setParameterAutomatedTexte(int index, const char* texte);
  int GetNbrVoiesEntreeSortie(int quoi) const { return quoi == 0 ? entreesUtilisees_ : sortiesUtilisees_; }
  float GetEtatLed(int) const { return 0.0f; }
  void SetEtatLed(int, float) {}
  void SetMatriceElementFromGUI(int, float, int, int, int) {}
  void SetMatriceFloatFromGUI(int, float*, int) {}
  void GetMatriceFloat(int, float*, int) {}
  int ProfondeurEdition() const { return profondeurEdition_; }
  int DecompteFinEdition() const { return decompteFinEdition_; }
  int Souris() const { return souris_; }
  int RessortJoystick() const { return ressortJoystick_; }
  int LatchAlt() const { return latchAlt_; }
  int LatchShift() const { return latchShift_; }
  int LatchControl() const { return latchControl_; }
  int LatchDroit() const { return latchDroit_; }

  // ---- GUI update dispatch (runtime/MiseAJourGUI.cpp). Main thread; without a GUI side nothing is shown.
  // After a parameter changed: the widgets and display operations that follow it.
  void MajGUIParametre(int index, float valeur);
  // Every program parameter to the editor.
  void ReprogrammationGUI();
  // The edited layer's parameters to the editor.
  void MajGUILayerCourant();
  // The widget variant a parameter needs (396: the factory preset's save button).
  int GetTypeComposantGraphique(int index);
  // The editor's 50 ms idle: what the host, MIDI and the processor changed since the last one.
  void IdleFunction();
  void ProgKeybNKS() {}
  void MajGUIKeyb(int) {}
  int DemandeRafraichissement() const { return demandeRafraichissement_; }
  int DemandePresetModifie() const { return demandePresetModifie_; }
  int LayerPret() const { return layerPret_; }
  int LatchUnePression() const { return latchPression_; }
  int SelectionEditionSequenceur() const { return editionSequenceur_; }

  // ---- Settings files and folders (state/Reglages.cpp). Main thread. ----
  void LectureRepertoireInstall();
  void TestRepertoirePreset();
  void ErreurFolder() {}
  // A write the user asked for failed (an EchecEcriture code): the editor is
  // told now when one is open, else at its next idle pass. Main thread.
  void SignaleEchecEcriture(int quoi);
  int EchecEcritureEnAttente() const { return echecEcriture_; }
  // The failure not yet told, cleared (the processor sends it to the controller).
  int PrendEchecEcriture() {
    const int quoi = echecEcriture_;
    echecEcriture_ = 0;
    return quoi;
  }
  // Writes "options": 1 when written, 0 when not (the editor is told).
  int EcritureOptions();
  void LectureOptions();
  int LectureFichierDefaut();
  const char* GetPtInstall() const { return dossierUsine_; }
  const char* GetPathManuel() const { return cheminManuel_; }
  const char* DossierUtilisateur() const { return dossierUtilisateur_; }
  int ErreurDossier() const { return erreurDossier_; }
  // The editor's GUI size 0..4 (100, 84, 75, 65, 50 %): from the options
  // file, then from parameter 225.
  static constexpr int kNbrTaillesGui = 5;
  int TailleGui() const { return tailleGui_; }

  // ---- Parameter store and read-back (parameters/ParametresStockage.cpp) ----
  // The common entry: store, command hook, engine programming, editor refresh or dirty mark.
  virtual void setParameter(int index, float value);
  // The value of an index in the current program or the state record; 0 outside 0..598.
  virtual float getParameter(int index);
  // The store alone (layer rule, exclusive groups, side effects); nothing outside 0..598.
  void MemorisationParametre(int index, float value);
  // 0 when an edit of this layer index would go to a layer that is not selected.
  int TestCurrentVoiceEdit(int index) const;
  // The stored value stored again and, unless `programme` is false (a full
  // pass whose next index programs the same), programmed.
  void ReprogrammationLib(int index, bool programme = true);

  // ---- Defaults (parameters/ParametresDefauts.cpp) ----
  void InitValeurDefaut();
  void InitValeurDefautLayer(int layer);
  void InitValeurDefautKeyboard(int clavier);
  void PresetDefaultZone(ParamProgramme_2_0* programme);
  void PresetDefaultLayer(Layer_1_0* layer, int k);
  void PresetDefault();
  void DefaultSequencer();
  void MiseAJourTableValeurDefaut(int ecriture);
  float GetValeurDefaut(int index);
  void SetValeurDefaut(int index, float valeur);
  void InitTotalePresetDefault(int complet);
  void InitDefautInfo(int programme);

  // ---- Names, units, properties (parameters/ParametresNoms.cpp) ----
  const char* ParamName(int index, int inutilise = 0);
  void getParameterName(int index, char* texte);  // short name, at most 10 characters
  const char* ParamToUnit(int index);
  bool getParameterProperties(int index, VornParameterProperties* proprietes);
  static bool IsParameterSwitch(int index) { return index >= 52 && index <= 127; }

  // ---- Value texts (parameters/ParametresTextes.cpp) ----
  const char* ConvertParamToValue(int index, float valeur);
  const char* ParamToValue(int index);
  float ConvertValueToParam(int, float) { return 0.0f; }  // converts nothing, by design of the host surface
  // A typed value read back through the inverse curves: true and *valeur set
  // when the index has an inverse and the text is a number (with or without its unit).
  bool TexteVersParam(int index, const char* texte, float* valeur);
  void getParameterDisplay(int index, char* texte);  // at most 8 characters
  const char* DisplayFloatPositif(float x);
  const char* DisplayFloatSym(float x);
  const char* DisplayAmount(float x, float plage);
  void AffichTemp(float t, int synchro, char* texte);              // texte: kTailleTexteCoeur bytes
  static void AffichePan(float x, char* texte);                    // texte: 32 bytes
  static void AfficheFreqNotes(float f, int enNote, char* texte);  // texte: 32 bytes

  // ---- Conversions that read the core's options and latches (parameters/ParametresConversions.cpp) ----
  float ParamVersFineTune(float x, char* texte);
  float ParamVersTuneOsc(int lent, float* x, char* texte, int exact, int basseFrequence, int reecriture);
  float ParamVersFreqLfo(float* x, int exact, char* texte);  // text (kTailleTexteCoeur) unless null
  float ParamVersClkRate(float* x, int exact, char* texte);  // text (kTailleTexteCoeur) unless null

  // ---- Engine programming (programming/Programmation*.cpp, programming/Reprogrammation.cpp) ----
  // Every operation here is allocation-free and lock-free, so the audio thread
  // may run any of them (host automation, MIDI controllers, tempo changes, a
  // program swap applied at a block start); the caller makes sure that the
  // engine is not rendering on another thread meanwhile (Overview of the runtime).
  // The engine the core programs (not owned); null in a core without engine.
  void SetMoteur(CAlgoSyntheVorn* moteur) { moteur_ = moteur; }
  CAlgoSyntheVorn* Moteur() const { return moteur_; }
  // Makes the engine play the stored value(s) of one index, then the limited pass.
  void ProgLibrairieParametre(int index);
  // The parameters that span layers or keyboards: balance, spread, chorus, layout, hold.
  void ProgLibrairieParametreLimited(int index);
  // Full reprogramming after a program swap or a state load.
  void ReprogrammationSynchrone();
  // Programs every layer parameter from the stored layers (nothing is re-stored).
  void ProgramLayer();
  // Programs the sequencer from the current program.
  void ProgramSequencer();
  // Re-stores and reprograms one index (tempo-synced values after a tempo change).
  void ReProgramationParameter(int index);
  // After a tempo change: the tempo-synced indices (LFO, clock, arpeggiators, delay, envelopes).
  void ReprogrammationTempo();
  void ProgKeybMode(ParamProgramme_2_0* programme, int clavier);
  void AffecteVoies(ParamProgramme_2_0* programme, int clavier, int nombre);
  void ProgSeqVoice(ParamProgramme_2_0* programme, float valeur, int voix, int slot);
  void ProgConnectVoiesSeq(int slot, float voixPlusUn);
  void ProgConnectVoiesGuit(int slot, int canal, float voixPlusUn);
  void GestionConnectionVoie(float voixPlusUn, float* slot, int versRouteur);
  // Writes into *choisi whether the engine programming of index reaches the layer; returns the layer.
  int IndirectionLayer(int layer, int* choisi, int index) const;
  int LectureNbrStepSequenceur() const;
  static float ClipValue(float x);
  void ActivationVoie(int voix, int on);
  void SetAffectSEM(int clavier, int voix, int on);
  void SetAffectSEMSeq(int voix, int piste, int on, int cote);
  void SetAffectSEMGuit(int voix, int canal);
  void VerifBoucleRoutage() {}
  void ProgUpdateLayerWithLegacy(ParamProgramme_2_0*) {}
  void TestEasyUpdateLayer(ParamProgramme_2_0*) {}
  // The runtime asks for a full reprogramming (start-up, state load, program swap)
  // by raising this counter; its housekeeping runs ReprogrammationSynchrone.
  void DemandeReprogrammation() { attenteReprogrammation_ = 1; }
  int ReprogrammationEnCours() const { return reprogrammation_; }
  // Owner of a voice: 0 free, 1 LOWER, 2 UPPER, 3 sequencer track, 4 note router.
  int ProprietaireVoix(int voix) const { return proprietaireVoix_[voix]; }
  float SlotConnexion(int slot) const { return slotsConnexion_[slot]; }

  // ---- Program description (parameters/DescriptionProgramme.cpp) ----
  void CreationCommentaireLigne(const ParamProgramme_2_0* programme);
  void CopieCommentaireLigne(const char* texte);
  void CommentaireLigneSourceDest(int layer, const ParamProgramme_2_0* programme, char* liste, int genre);
  void MajLigneCommentaire(int layer, char* ligne, const char* sources, const char* destinations);
  static void CheckSourceModulation(char* liste, float v);
  static void CheckDestinationModulation(char* liste, float v);
  void CheckSource(int layer, const ParamProgramme_2_0* programme, char* liste, int slot);
  void CheckDestination(int layer, const ParamProgramme_2_0* programme, char* liste, int slot);
  const char* LigneCommentaire(int ligne) const { return lignesCommentaire_[ligne]; }

  // ---- State record (SyntheVorn.cpp) ----
  static int GetSizeChunk() { return static_cast<int>(sizeof(ZoneChunk_2_0)); }
  // The record itself (not a copy), valid while the core lives.
  virtual int getChunk(void** donnees, bool preset);
  void MemoChunkPreset(const ParamProgramme_2_0* programme);
  void CopyChunkPresetSequenceur(const ParamProgramme_2_0* programme);
  ParamProgramme_2_0* getChunkPreset() { return &ProgrammeCourant(); }
  Layer_1_0* getChunkLayer() { return &layerTransfert_; }
  void MemoChunkLayer(const Layer_1_0* layer);
  void SetPtrZoneChunk(float selecteur);

  // ---- State load (state/ChunkChargement.cpp, state/ChunkCopie.cpp) ----
  // Loads a state block from the host: this layout, the older 1.00/1.01 layout
  // or either in the other byte order; anything else, a counted value out of
  // range, falls back to the factory state. Returns 1 when the block is
  // refused for its size (nothing changes), else 0.
  virtual int setChunk(const void* donnees, int taille, bool preset);
  // -10000 unless both numbers are 1; kBlocTropCourt when the block is shorter
  // than its layout; else the error counter of the copy (below 1: failed).
  int CopieChunk(int conteneur, int majeur, ZoneChunk_2_0* dst, const void* src, int taille);
  // The checked copy of a state block into `dst`, its version and byte order
  // found: CopieChunk's result, or kBlocTropCourt for a block under 4 bytes.
  int LitEtat(ZoneChunk_2_0* dst, const void* donnees, int taille);
  int Copie1N_1N(ZoneChunk_2_0* dst, const unsigned char* src);
  int Copie1_1N(ZoneChunk_2_0* dst, const unsigned char* src);
  void CopieMem1N_1N(ZoneChunk_2_0* dst, const unsigned char* src, int programme, int* compteur);
  void CopieMem1_1N(ZoneChunk_2_0* dst, const unsigned char* src, int programme, int* compteur);
  void CopieMemLayer(Layer_1_0* dst, const unsigned char* src, int* compteur, bool ancien);
  float CopieVerifFloat(float valeur, int* compteur, float bas, float haut, int compte);
  int CopieVerifInt(int valeur, int* compteur, int bas, int haut, int compte);
  void CopieVerifChaine(char* dst, const char* src, int* compteur, unsigned largeur);
  // The checks of a state load on a record received from the controller
  // (main thread): `dst` receives the checked copy of `src`.
  void VerifieProgrammeRecu(ParamProgramme_2_0* dst, const ParamProgramme_2_0* src);
  void VerifieLayerRecu(Layer_1_0* dst, const Layer_1_0* src);
  void VerifieInfosRecues(InfoPreset* dst, const InfoPreset* src);  // kNbrInfosProgramme records
  // A track of 512 floats of kind 0 (pitch), 1 (velocity) or 2 (trigger).
  void VerifiePisteRecue(int genre, const float* src, float* dst);
  float EndianSwapFloat(float valeur) const;
  int EndianSwapInt(int valeur) const;
  static constexpr int kBlocTropCourt = -20000;
  static constexpr int kTailleZoneChunk_1_0 = kTailleZoneAncienne;

  // ---- Keys of the text formats (state/ClesParametres.cpp) ----
  // Key (buffer of kTailleCle bytes) and value of an index for a layer and a
  // keyboard: 0 no key, 1 a number, 2 a text (in the value-text buffer), 3 the sequencer section.
  int GetNomParametre(const ParamProgramme_2_0* programme, char* cle, float* valeur, int index, int layer,
                      int clavier);
  // Stores a value read under a key: global keys whatever the number, then the
  // layer and the keyboard of that number. 1 when a global or keyboard field was stored.
  int AffecteParametre(ParamProgramme_2_0* programme, const char* cle, float valeur, int numero);
  int AffecteParametreLayer(Layer_1_0* layer, const char* cle, float valeur);
  static int GetIndexVST(const char* cle);
  const char* GetParamIdent(int index);
  const char* TexteValeur() const { return texteValeur_; }

  // ---- Preset parameter files (state/FichierParametresEcriture.cpp, state/FichierParametresLecture.cpp)
  // ---- The library callbacks: write or read the file of the library kind that is calling.
  void EcritureParametres(FILE* fichier) override;
  void LectureParametre(FILE* fichier) override;
  // Every record the writers emit ends with a line feed: a file whose last byte
  // is no line end was cut inside its last line. An empty file names nothing and
  // reads as ever, as does a file cut just after a line: nothing tells it from
  // an older file naming fewer values.
  bool ParametresEntiers(FILE* fichier) override;
  // A program file from the current program (defaut 0) or the default table (defaut 1).
  void EcritureParametresGen(FILE* fichier, int defaut);
  void EcritureParametresSequencer(FILE* fichier);
  void EcritureParametresLayer(FILE* fichier);
  void GestionFileParametre(const ParamProgramme_2_0* programme, int genre, int index, const char* cle,
                            int numero, float valeur, FILE* fichier);
  void LectureParametreGen(FILE* fichier, int defaut);
  void LectureParametreSequencer(FILE* fichier);
  void LectureParametreLayer(FILE* fichier);
  void GestionLectureFileParametre(const char* cle, ParamProgramme_2_0* programme, FILE* fichier);
  // The tokenizer: one field into `champ` (kTailleChamp bytes); 1 at the end of input or at a NUL byte.
  static int LectureChaine(FILE* fichier, char* champ);
  // The same, telling whether a "!" came before the field (the field opens a record).
  static int LectureChaine(FILE* fichier, char* champ, bool* ouvre);
  static int LectureEntier(FILE* fichier, int* valeur);
  static int LectureFloat(FILE* fichier, float* valeur);
  void SetGenreCourant(int genre) { genreCourant_ = genre; }
  // While on, only layer lines are read, into the layer transfer buffer (wanted layer -1: any).
  void SetExtractionLayer(int on, int layerVoulu) {
    extractionLayer_ = on;
    layerVoulu_ = layerVoulu;
  }
  // What the tag-file parser keeps for the parameter reader (the modification-year flag).
  EtatLectureInfo& EtatInfo() { return etatInfo_; }
  void SetGuiFollowPreset(int on) { guiFollowPreset_ = on != 0; }

  // ---- Preset libraries (library/BibliothequesCoeur.cpp, library/Identifiant.cpp,
  // library/CommandesChargement.cpp, library/CommandesBibliotheque.cpp, library/RequetesBibliotheque.cpp)
  // ---- The core owns three libraries: programs (kind 1), sequencer patterns (24) and layers (41). It is
  // their owner (the callbacks below write and read the item files and parse tag lines) and the editor's
  // server (the commands below). A command picks the library by kind, sets the current kind before any
  // library call that calls back (it chooses the parameter-file writer and reader), and refreshes the editor
  // afterwards. An unknown kind calls no library: commands do nothing, queries answer 0, null or "". Threads:
  // main thread only. The commands write the current program, so on a core with an engine they run only while
  // no block renders.

  // Creates the libraries that are missing, and gives each the instance number
  // and its tag record in the current program. The start-up calls it before it
  // hands the libraries their folders (SetPtInstall) and scans them.
  void CreationBibliotheques();

  // Owner callbacks of the libraries.
  int CreateIdent() override;
  void InitLectureInfo() override;
  int FinLectureInfo(InfoPreset* info) override;
  int LectureParametresInformation(FILE* fichier, InfoPreset* info) override;
  int EcritureParametresInformationSpecial(FILE*, InfoPreset*) override { return 0; }
  void AnalyseBufferExport(int, char*, int) override {}
  void DebutExport(int) override {}
  void FinExport(int) override {}
  void ExportOtherTypeGestion(int, FILE*, char*) override {}
  void ImportOtherTypeGestion(int, int, char*, char*, char*, FILE*) override {}

  // The current items of the three libraries follow the current program: tag
  // texts, re-finding (by identifier, then name) and places from the numbers
  // the program's tag records hold. With `creation` an item the library lacks
  // is filed as a new user item (CGestionPreset::RechercheNumeroEnCours).
  void MajNomChunk();
  void RechercheNumeroEnCours(int creation);
  void MiseAJourIndexCourant();
  // The layer library follows layer k of the current program.
  void ChangeChunkLayer(int k);

  // Loading. A program item goes into both programs A and B (LecturePreset) or
  // into the current one (LecturePresetAB): 0 loaded, 1 not (the program is
  // then the factory program). A pattern goes into the current program's
  // sequencer; a layer into the layer transfer buffer, which parameter 530
  // copies into the selected layers.
  // The picks (ChangePreset, ChangeGroupePreset, LecturePresetMaj, the pattern
  // and layer commands, LecturePatch) load nothing of an item whose files
  // cannot be read (ItemDisparu): what plays stays as it is, the item leaves
  // the lists and the editor says so. Loading by number (LecturePreset), as
  // the start-up and a state's fall-back do, is not a pick.
  int LecturePreset(int numero);
  int LecturePresetAB(int numero);
  int ChangePreset(int position);
  int ChangeGroupePreset(int sousGroupe, int groupe, int position);
  void LecturePresetMaj(int genre, int numero);
  void ChangeGroupePresetSequencer(int sousGroupe, int inutilise, int position);
  void ChangeGroupePresetLayer(int sousGroupe, int inutilise, int position);
  // One layer (layerVoulu) of a program item into the layer transfer buffer.
  void LecturePatch(int numero, int layerVoulu);
  void CopyPatchPreset(int sousGroupe, int groupe, int position, int layerVoulu);
  void LoadPatchRandom();
  void LoadPatchSmart();

  // Saving, deleting, scanning. Results are the library's (see GestionPreset.h):
  // a save answers CGestionPreset::kSauveOk (0) only when its files were written.
  // A delete, rename or tag edit that found an item it named changed on disk
  // (kElementChange: left alone, the library read its folders again) has the
  // editor's lists follow and tells the editor the item is no longer there.
  int EcriturePreset(int garderNumero, int genre);
  int NouveauPreset(int genre, int garderIdent);
  int EffacePreset(int genre, int sousGroupe, int groupe, int position);
  int DuplicatePreset(int genre, int numero);
  int EffaceBanque(int niveau, int index);
  // The user items a delete of program group `index` (kNiveauGroupe) or of
  // sub-group `index` of the current group would remove.
  int NombreEffacables(int niveau, int index) const;
  void InitImageDisquePresets();
  void InitImageDisqueRecherchePreset();
  void MajAPartirNom();

  // Tags of the item being edited (what the next save writes) and of stored items.
  void ChangeNomPreset(int genre, const char* texte);
  void ChangeNomBanque(int genre, const char* texte);
  void ChangeNomAuteur(int genre, const char* texte);
  void ChangeNomGenre(int genre, const char* texte);
  void ChangeNomType(int genre, const char* texte);
  void ChangeNomFeeling(int genre, const char* texte);
  void ChangeNomProjet(int genre, const char* texte);
  int ChangeAllNomGroupe(int niveau, const char* texte);
  void ChangementTriGroupe(int genre, int niveau, int code);
  void ChangementUsine(int genre, int option);
  void setListeChamp(int genre, int champ, int index);
  // Selection arrays in the order bank, author, type, genre, feeling, project.
  int EffaceChamp(int genre, int code, const int* banque, const int* auteur, const int* type,
                  const int* style, const int* feeling, const int* projet, const char* texte, int numero);
  int RenameChamp(int genre, int code, const int* banque, const int* auteur, const int* type,
                  const int* style, const int* feeling, const int* projet, const char* ancien,
                  const char* nouveau, int numero);
  int ChangeNomChamp(int genre, const char* banque, const char* auteur, const char* type, const char* style,
                     const char* feeling, const char* projet, const char* nom, int favori, int numero);
  // Whether item `numero` of library `genre` still is, on disk, the item of
  // `identificateur` the editor lists, and would load: 1; else 0, and the
  // libraries and the editor's lists follow the disk as after a pick of an
  // item whose files went, without the notice (the asker says it).
  int VerifieElement(int genre, int numero, int identificateur);

  // Browser queries, answered by the library of the kind.
  int RetourneNombreGroupe(int genre, int niveau, int groupe);
  int RetourneNombreSousGroupe(int genre, int niveau, int groupe);
  int RetourneGroupeCourant(int genre, int niveau);
  int RetournePresetCourant(int genre);
  int RetourneUsineCourant(int genre);
  // The name the next save of the library's current item writes: the one last
  // given to it, kept when a save failed ("" without the library).
  const char* RetourneNomPresetEdite(int genre);
  // The text the next save of the library's current item writes into field
  // `code` (the name or a tag): its current value, or a new item's when the
  // library no longer holds the item ("" without the library).
  const char* RetourneNomChampSauve(int genre, int code);
  int RetourneTriCourant(int genre, int niveau);
  int RetourneUseFactory(int genre, int option);
  int RetourneNombrePreset(int genre, int niveau, int sousGroupe, int groupe);
  void RetourneNomPreset(int genre, char* nomSousGroupe, char* nomGroupe, char* nomPreset, int sousGroupe,
                         int groupe, int position);
  void RetourneNomGroupe(int genre, char* nomSousGroupe, char* nomGroupe, int sousGroupe, int groupe);
  int RetourneIndexListeChamp(int genre, int champ, const char* texte);
  void RetourneNomListeChamp(int genre, int champ, char* texte, int index);
  int RetourneNbrListeChamp(int genre, int champ);
  int* getListChampEnable(int genre, int champ, const int* banque, const int* auteur, const int* type,
                          const int* style, const int* feeling, const int* projet);
  const InfoPreset* RetourneNomPresetListSelect(int genre, int i);
  int RetourneNumPresetListSelect(int genre, int i);
  int RetourneIndexChampCourant(int genre, int code, int numero);
  int RetourneNbrListePresetSelect(int genre, const int* banque, const int* auteur, const int* type,
                                   const int* style, const int* feeling, const int* projet);
  void PlaySample(int) {}

  // Exchange files. Exports answer -1 when the file cannot be written, else
  // the number of items left out; imports answer the library's code.
  int ExportPreset(const char* chemin, const char* banque);
  int ExportBanque(const char* chemin, const char* banque);
  int ExportSequencer(const char* chemin, const char* banque);
  int ExportLayer(const char* chemin, const char* banque);
  int ExportSelectedItem(int genre, const char* chemin, const char* banque, int code, const int* selBanque,
                         const int* selAuteur, const int* selType, const int* selStyle, const int* selFeeling,
                         const int* selProjet, const int* numeros, int nombre);
  int ImportBanque(const char* chemin);
  int ImportSequencer(const char* chemin);
  int ImportLayer(const char* chemin);
  // Tell the editor of an export or import that did not go whole; the result is passed on.
  int SignaleExport(int genre, int resultat);
  int SignaleImport(const CGestionPreset& b, int resultat);
  // A write of library `genre` that answered kElementChange: the browser's
  // lists follow, and the editor is told the item is no longer there. The
  // result is passed on.
  int SignaleElementChange(int genre, int resultat);

  // A pick of item `numero` of library `genre` whose files are gone or cannot
  // be read: true, and the item is followed up (SuitItemDisparu) at once in a
  // core without engine, or by the swap that picked it in the processor's
  // core, where the libraries may point into a slot or the lock is held.
  bool ItemDisparu(int genre, int numero);
  // The libraries read their folders again, keeping their current items where
  // they still exist, so that the item leaves every list (the controller's
  // core is told, as after a change notice); the editor shows the lists and
  // says the item is no longer there. Main thread, no engine lock held.
  void SuitItemDisparu();
  // The folders read again after an item of library `genre` was found gone,
  // and the editor's menus and lists of the libraries that changed (and of
  // `genre`) shown again.
  void RelitApresDisparition(int genre);

  // Editor refresh after a change to the program, pattern or layer library.
  void MiseAJourAffichePreset(int chercher, int menu);
  void MiseAJourAffichePresetSequencer(int demande);
  void MiseAJourAffichePresetLayer(int demande);

  // ---- Plain access for the layers above and for tests ----
  ZoneChunk_2_0& Zone() { return *zone_; }
  ParamProgramme_2_0& ProgrammeCourant() { return zone_->programmes[zone_->selecteurAB < 0.5f ? 0 : 1]; }
  ParamProgramme_2_0& TableDefaut() { return defaut_; }
  const ParamProgramme_2_0& ProgrammeEnAttente() const { return programmeEnAttente_; }
  int NumInstance() const { return numInstance_; }
  void ChangeNumInstance(int numero) { numInstance_ = numero; }
  int LayerCourant() const { return layerCourant_; }
  int ClavierCourant() const { return clavierCourant_; }
  int LayerSelectionne(int k) const { return selectionLayers_[k]; }
  int NbrPas() const { return nbrPas_; }
  int Marque(int index) const { return marques_[index]; }
  int MarqueGlobale() const { return marqueGlobale_; }
  int DemandePasPreset(int pas) const { return pasPresetDemande_[pas].load(); }
  int TuneSousMoins10() const { return tuneSousMoins10_; }
  int ChargementEnCours() const { return chargementEnCours_; }
  int InverseOctets() const { return inverseOctets_; }
  // The tag records the three libraries edit: 0 program, 1 sequencer pattern, 2 current layer.
  InfoPreset* InfoBibliotheque(int genre) const { return infoBibliotheques_[genre]; }
  // The same by library kind (1, 24, 41); null for another kind.
  InfoPreset* InfoEditee(int genre) const {
    return genre == 1
               ? infoBibliotheques_[0]
               : (genre == 24 ? infoBibliotheques_[1] : (genre == 41 ? infoBibliotheques_[2] : nullptr));
  }

  // Edit state that the editor and the MIDI paths set (their operations come with them).
  void SetOrigineGUI(int on) { origineGUI_ = on; }
  void SetChangementProgramme(int on) { changementProgramme_ = on; }
  void SetTousLayers(int on) { tousLayers_ = on; }
  void SetGroupeClavierForce(int groupe) { groupeClavierForce_ = groupe; }
  void SelectionneLayer(int k, int on) {
    if (k >= 0 && k < kNbrLayers) selectionLayers_[k] = on != 0;
  }
  // Modifier latches of the mouse gesture: Alt/Command, Shift, Control, right button.
  void SetModificateurs(int alt, int shift, int control, int droit) {
    latchAlt_ = alt;
    latchShift_ = shift;
    latchControl_ = control;
    latchDroit_ = droit;
  }
  void SetPisteEnregistree(int piste, int on) { pisteEnregistree_[piste] = on; }
  void SetSequenceurEcriture(int on) { sequenceurEcriture_ = on; }

 private:
  const ParamProgramme_2_0& ProgrammeCourant() const {
    return zone_->programmes[zone_->selecteurAB < 0.5f ? 0 : 1];
  }
  // Store helpers (parameters/ParametresStockage.cpp).
  void StockeLayer(int index, int position, float v, bool relatif);
  bool StockeSpecial(int index, float v);
  bool LitSpecial(int index, float* v);
  void ChoisitLayers(int index, int choisis[kNbrLayers]) const;
  void SelectionClavier(int index, float v);
  void SelectionVoix(float v);
  void SelectionProgramme(float selecteur);
  void MarqueIndex(int index);
  // Value texts (parameters/ParametresTextes.cpp).
  void TexteTemps(float ms);
  void TexteTempoDelai(float v);
  void TexteTune(float v);
  void TexteFrequence(float f);
  void TexteClavierCode(const char* source, char derniere);
  // Parameter files (state/FichierParametresEcriture.cpp, state/FichierParametresLecture.cpp).
  void EcritIndex(const ParamProgramme_2_0* p, int index, int layer, int clavier, int numero, FILE* f);
  int LitChamp(FILE* fichier, char* champ);
  void RemetChamp(const char* champ);
  void LitSectionSequenceur(ParamProgramme_2_0* programme, FILE* fichier);
  int LitInfos(FILE* fichier, InfoPreset* info, bool stocke, bool blocLayer);
  void LectureFichier(FILE* fichier, ParamProgramme_2_0* programme);

  // Engine programming helpers (programming/Programmation*.cpp, programming/Reprogrammation.cpp).
  void ProgGlobal(int groupe, int index);
  void ProgSequenceur(int groupe, int index);
  void ChoisitLayersMoteur(int index, int choisis[kNbrLayers]) const;
  bool Verrou(int verrou);
  void ProgTune(int index);
  void ProgOscillateur(int index, int osc);
  void ProgFiltre(int index);
  void ProgEnveloppe(int index, int env);
  void ProgBruit(int index);
  void ProgLfo(int index, int lfo, bool profondeurs);
  void ProgDrift(int index);
  void ProgGlide(int index);
  void ProgNiveauPan(int index, bool niveauSeul);
  void ProgMurmel(int index);
  void ProgRythm(int index);
  void ProgRoutesLfo(int index);
  void ProgSlot(int index, int slot);
  void ProgAmountSlot(int index, int slot);
  void ProgDestModulateur(int index, int d);
  void ProgProfondeurModulateur(int index, int d);
  void ProgProfondeursJoystick();
  void ProgArpeggiateur();
  void ProgRateArpeggiateur();
  void ProgDelai();
  void ProgSequenceurLecture();
  void LectureSequenceur(int notification);
  void ProgConnexionSequenceur(int slot);
  void ProgConnexionRouteur(int groupe);
  void ProgBalance();
  void ProgSpread();
  void ProgChorus();
  void ProgDispositionClavier();

  // ---- Hooks to the parts the runtime layer connects (runtime/Crochets.cpp, runtime/CrochetsExecution.cpp)
  // ----
  void EnvoieSequenceurProcesseur(int index);
  void EnvoieChunkSequenceur();
  void NotifieSequenceurControleur();
  void SetTrackToProcessor(int genre, const float* valeurs);
  void SetVoiceEditSelect(const int* selection, int layer);
  void MiseAJourMidiCCMapping(int controleur, int index);
  void InformHostMidiCCMapping();
  void MiseAjourComposantGraphique(int tag, float valeur);
  void EnvoieChunk();
  void LectureParametreDefaut(FILE* fichier);
  void EcritureParametresDefaut(FILE* fichier);
  void ActionParticuliereGUIParametre(int index, float valeur);
  // Step 3 of the dispatch: the modified marks of the program and its pattern.
  void MajMarquesModifie(float valeur);
  void MajSequenceurGUI();
  void MajAB(bool nom);
  void RafraichitLayerGUI();
  // An oscillator's PWM strip (0 or 1) shown or hidden as its PULSE wave is on or off.
  void MajPanneauPWM(int oscillateur);
  void Rafraichit(int index);
  void Montre(int tag, float valeur);
  void Recharge();
  void MessageMiseAjourCurrentVoiceEdit();
  int VerifBouclageEffet(int phaser, int delai, int chorus, int egaliseur, int reverbe);
  void EnvoieRoutage();
  void AfficheApprentissage(int on, int carte);
  void EnvoieCourbesSequenceur(int piste);
  // Writes "InitSettings": 1 when written, 0 when not (the editor is told).
  int EcritureFichierDefaut();
  // Points the libraries at the current program's tag records and the
  // current layer's (main thread; in a core with an engine under its lock).
  void PointeBibliotheques();
  void RetourneNomCourant(int genre, int champ, char* texte);
  const char* RetourneNomChampCourant(int champ);
  const char* RetourneNomGroupe(int genre, int numero);
  void RetourneNomPresetNavigation(char* texte);
  void RetourneInfoFichierCourant(int quoi, char* texte);

  // ---- Preset-library helpers (library/CommandesChargement.cpp, library/CrochetsBibliotheque.cpp) ----
  // Refresh k: the editor's display after a change to the library of kind k.
  void RafraichitBibliotheque(int genre);
  void SuitEffacement(const CGestionPreset& b, int genre);
  // The pattern and layer menus after the libraries looked for their current
  // items again (`trouve`: what each library answered, by kind 1, 24, 41).
  void MenusApresRecherche(const int trouve[3]);
  // The pattern or layer at a position of a sub-group of that library.
  void ChargeSequence(CGestionPreset* bibliotheque, int sousGroupe, int position);
  void ChargeLayer(CGestionPreset* bibliotheque, int sousGroupe, int position);
  void ApresLectureSequence();
  void ApresLectureLayer();
  // Editor-side links of the library commands: each forwards to the GUI
  // target when there is one (only the controller's core has one).
  void MiseAjourMenuPreset(int a);
  void MiseAjourMenuPresetLayer(int nonTrouve);
  void MiseAjourMenuPresetSequencer(int nonTrouve);
  void MiseAJourMenuLookForPatch();
  void ChangementTypeComposant(int tag, int etat);
  void MiseAJourInfoPresets();
  void MiseAjourTableViewPreset(int genre);
  void MessageEnvoieChunkLayer();
  void setParameterGui(int index, float valeur);
  // All notes off (NoteOnOff(-1, 0, 0, -1, 0)).
  void ToutesNotesOff();
  // The current program goes the way of a program change: program number -1,
  // then setProgram(0) (on the controller's core: "ChunkPreset" to the processor).
  void EnvoieProgrammeCourant();

  // Links (set by the start-up; null in a core built alone).
  CAlgoSyntheVorn* moteur_ = nullptr;
  CMiseAJourGraphisme* gui_ = nullptr;
  CMiseAJourController* controleur_ = nullptr;
  std::unique_ptr<CGestionPreset> bibliotheques_[3];  // kinds 1, 24, 41
  std::unique_ptr<CAlgoSyntheVorn> moteurPossede_;    // the engine a core built with one owns

  // ---- Runtime (start-up, rendering, hand-over, maps, housekeeping, settings) ----
  // The swap that the next reprogramming carries out: the pending program, a
  // library preset at a place (sub-group, group, position) or preset steps.
  enum class Echange { Programme, Preset, Pas, Rien };
  // What stores ask of the libraries (thread model, top of this file): at once
  // in a core without engine, else noted for SuitBibliotheques.
  // `tri` 0..5 is the sort field (indices 237..242), `filtre` 0..17 the column
  // filter (424..429, 437..448).
  void LayerBibliothequeChange();
  void ProgrammeBibliothequeChange();
  void TriBibliothequeChange(int tri, int genre, int niveau, int code);
  void FiltreBibliothequeChange(int filtre, int genre, int champ, int valeur);
  // Main thread, under the engine lock in a core with an engine: the libraries
  // take the current records and carry out what the stores asked meanwhile.
  void SuitBibliotheques();
  // The libraries take the current program's tag records and what those hold
  // (tag texts, the items' places), as a program load leaves them.
  void SuitProgrammeCourant();
  // The starting split of the keyboards' voice flags (where every tag-file read starts).
  void VoixDepartClaviers();
  // Rendering helpers (runtime/SyntheVornRendu.cpp).
  void ExecuteMessage(int b0, int b1, int b2);
  void AppliqueParametresHote();
  void AppliqueValeurHote(int index, float valeur);  // one of them, stored and programmed
  void AppliqueEvenementsImmediats();
  // Plays queued events from `debut` up to offset p (or all when `tous`); the
  // index of the first one left.
  int DistribueEvenements(int debut, int p, bool tous);
  bool JoueEvenement(const stEvenementFile& e);
  void Publie();
  // Audio thread, at frame starts in the fade's silence: the received program
  // in place, then (three frames later, in another block of up to 128
  // samples) the restart that clears the signal state, and the fade-in.
  void EchangeAudio();
  // Asks at once a restart held back by EchangeAudio (a new fade or a state load comes first).
  void RestartRetenu();
  // What the request being served carries, in place, and the full
  // reprogramming: all its steps at once (the main thread under the lock
  // when no block renders).
  void AppliqueEchange();
  // The next step of it (audio thread, at frame starts three frames apart);
  // true once the swap is all in place (then the request counts as served).
  bool EtapeEchange();
  void ReglagesEchange();
  // The next swap starts from its first step (a newer request, a load or the
  // main thread took over the one half made).
  void RepartEchange() {
    etapeEchange_ = kEtapeEchangeReprogrammation;
    tramesAvantEtape_ = 0;
  }
  // Main thread: blocks render (a swap handed to them will be made).
  bool AudioVivant() const;
  // The host said its blocks stopped and none came since (any thread).
  bool ArretSignale() const;
  // Main thread: no block renders now: none yet, the host said they stopped,
  // or none came for a while.
  bool SansBlocs() const;
  // Main thread: the last request has not been swapped in yet.
  bool EchangeEnAttente() const { return echangeServi_.load(std::memory_order_acquire) != echangesDemandes_; }
  // Main thread: a slot the audio side no longer reads (waits for a block when needed).
  int PrendEmplacement();
  // Main thread: the fade command that hands over a slot (or the payload program).
  void EnvoieEchange(int genre, int emplacement);
  // Main thread, under the lock with no block rendering: a pending hand-over made here.
  void AcheveEchangeSansAudio();
  // Main thread: a preset from the library prepared in a slot and handed over.
  void PrepareEchangePreset(Echange genre, int sousGroupe, int groupe, int position);
  // Main thread, no block rendering: the state load made under the lock.
  int ChargeEtatSousVerrou(const void* donnees, int taille);
  // The record being worked on (see zoneTravail_) and its current program.
  ZoneChunk_2_0& ZoneTravail() { return *zoneTravail_; }
  ParamProgramme_2_0& ProgrammeTravail() {
    return zoneTravail_->programmes[zoneTravail_->selecteurAB < 0.5f ? 0 : 1];
  }
  bool Prepare() const { return zoneTravail_ != zone_.get(); }
  // The GUI_FOLLOW_PRESET setting a load follows: the record's own while a
  // swap is prepared (the live switch is written where stores run).
  bool SuitGui() const { return Prepare() ? zoneTravail_->guiFollowPreset >= 0.5f : guiFollowPreset_ != 0; }
  // Hand-over helpers (runtime/SyntheVornFils.cpp).
  // Runs a command at the next block (processor) or at once (no engine, or not
  // started yet); the payload, when there is one, is copied into the pool.
  void Envoie(const stCommande& commande, const void* charge = nullptr, size_t taille = 0);
  void Execute(const stCommande& commande, const void* charge, bool surAudio);
  void VideCommandes(bool surAudio);
  void PrendVerrou(CauseVerrou cause);
  bool PrendVerrouSilencieux(CauseVerrou cause);
  void TravailSansAudio();
  // Main thread: waits while blocks render until `fini` holds; false when no
  // block came for a while (a host that does not render now).
  template <class Condition>
  bool AttendBlocs(Condition&& fini);
  // Audio thread, holding the lock at a block start: serves a state copy asked for.
  void ServitCopie(uint32_t demande);
  // Maps (midi/ControleMidi.cpp).
  void AssigneControleur(int carte, int slot, int controleur);
  void RetireLissage(int carte, int controleur);
  void ViderCartes();
  void ReconstruitCartes();
  void CarteChangee();
  void FinApprentissage(int carte, int controleur);
  void InstallePlanLu(const stPlanMidi& plan);
  void SuitCarteDisque();
  // Housekeeping (runtime/Entretien.cpp).
  void EchangeProgramme();
  void PasPreset(int pas);
  bool PlacePas(int pas, int place[3]) const;
  void DemandeEchange(Echange genre, int sousGroupe, int groupe, int position);
  void Rescan();
  void Empreintes(uint64_t empreintes[3]) const;

  std::atomic<int> demarre_{0};
  int lignesDifferees_ = 0;  // main thread, before start-up
  std::atomic<int> attenteReprogrammation_{0};
  std::atomic<uint32_t> blocsRendus_{0};
  // Blocks the host asked for, rendered or not: whether the audio side is
  // alive. A block that finds the lock taken still counts, so a main thread
  // that holds the lock often never makes the blocks look stopped.
  std::atomic<uint32_t> blocsAppeles_{0};
  // 1 + the blocks asked for when the host said they stopped (0: it did not).
  std::atomic<uint32_t> arretBlocs_{0};
  std::atomic<uint32_t> blocsSansVerrou_[kNbrCausesVerrou] = {},
                        blocsSansVerrouEntendus_[kNbrCausesVerrou] = {};
  stTraceBloc* trace_ = nullptr;  // benchmarks' step marks (AttacheTrace)
  void MarqueEtape(int etape) {
    if (trace_ != nullptr) trace_->Passe(etape);
  }
  // A reprogramming's own step (a parameter index or a SousEtapeReprogrammation; -1 ends them).
  void MarqueSousEtape(int sous) {
    if (trace_ != nullptr) trace_->Sous(sous);
  }
  // A parameter index programmed: its own step while a reprogramming is traced.
  void MarqueIndexProgramme(int index) {
    if (trace_ != nullptr && trace_->sousCourante >= 0) trace_->Sous(index < kNbrIndexTrace ? index : -1);
  }
  std::atomic<int> causeVerrou_{kVerrouAutre};  // set by the main thread before it tries the lock
  static uint32_t Somme(const std::atomic<uint32_t> (&compteurs)[kNbrCausesVerrou], int cause) {
    if (cause >= 0) return cause < kNbrCausesVerrou ? compteurs[cause].load(std::memory_order_relaxed) : 0;
    uint32_t n = 0;
    for (const auto& c : compteurs) n += c.load(std::memory_order_relaxed);
    return n;
  }
  CVerrouMoteur verrou_;
  CCommandesCoeur commandes_;
  CFileEvenements evenements_;
  CFonduProgramme fonduProgramme_;
  stEtatPublie etatPublie_;
  std::atomic<float> valeursHote_[kNbrParametresVst] = {};
  std::atomic<uint32_t> drapeauxHote_[(kNbrParametresVst + 31) / 32] = {};
  // The automatable values the core moves itself, for the host (held by the
  // engine lock's holder): ids moved since the last comparison, ids the host
  // sent since then, and those moved and not told yet with their values
  // (ReleveAnnonces).
  static constexpr int kNbrAutomatisables = 128;
  uint32_t touchesCoeur_[kNbrAutomatisables / 32] = {};
  uint32_t envoisHote_[kNbrAutomatisables / 32] = {};
  uint32_t aAnnoncer_[kNbrAutomatisables / 32] = {};
  float annonces_[kNbrAutomatisables] = {};
  std::atomic<int> resynchroAnnonces_{1};
  void TouchePourHote(int index) {
    if (index >= 0 && index < kNbrAutomatisables) touchesCoeur_[index >> 5] |= 1u << (index & 31);
  }
  void ReleveAnnonces();
  stTempsHote tempsHote_;
  int tempsHoteRecu_ = 0;
  float frequence_ = 44100.0f;
  float periode_ = 1.0f / 44100.0f;
  int tailleBloc_ = 0;
  int entreesUtilisees_ = 2, sortiesUtilisees_ = 2;
  int dawJoue_ = 0;
  double tempoHote_ = 120.0;
  int rafraichissementPerformance_ = 0;
  int rafraichissementClavier_ = 0;
  int indexCourantEditeur_ = -1;
  int (*tirage_)() = rand;  // the draws of the instance number

  std::unique_ptr<stCartesMidi> cartes_;
  CPlanMidiPublie planPublie_;
  std::atomic<int> carteModifiee_{0};
  // The saved maps as the user's map file held them when this core last read
  // or wrote it, and that file's identity. Main thread.
  stPlanMidi planDisque_{};
  stIdentiteFichier identiteCarte_{};
  std::atomic<int> carteDisqueLue_{0};
  // The digests of the libraries after the last rescan, published by the flag (release).
  std::atomic<int> bibliothequesLues_{0};
  uint64_t empreintesLues_[3] = {0, 0, 0};

  // Library requests of stores in a core with an engine, guarded by the engine
  // lock; the flag tells the housekeeping there are some (thread model above).
  struct stDemandeBibliotheque {
    bool active = false;
    int genre = 0, champ = 0, valeur = 0;  // the library call the store would have made
  };
  std::atomic<int> bibliothequesEnRetard_{0};
  bool layerBibliothequeEnAttente_ = false;
  bool programmeBibliothequeEnAttente_ = false;  // an A/B switch
  stDemandeBibliotheque triEnAttente_[6];
  stDemandeBibliotheque filtreEnAttente_[18];
  // Main thread: a rescan reads tag files without the engine lock; the tag
  // parser's start then leaves the program alone and counts its calls.
  int scanHorsVerrou_ = 0;
  int lecturesHorsVerrou_ = 0;
  // Main thread: the library kind of an item picked after its files went, not followed up yet.
  int genreDisparu_ = 0;

  // Housekeeping: requests set on the audio thread, carried out on the main thread.
  std::atomic<int> demandeProgrammeMidi_{0};
  std::atomic<int> positionProgrammeMidi_{0};
  std::atomic<int> groupeBanque_{0}, sousGroupeBanque_{0};
  int tics_ = 0, centaines_ = 0;
  uint32_t dernierBlocVu_ = 0;
  int ticsSansBloc_ = 0;
  Echange echange_ = Echange::Rien;
  int placeEchange_[3] = {0, 0, 0};
  int pasEchange_ = 0;

  // Settings and folders.
  static constexpr int kTailleChemin = 1024;
  char dossierUtilisateur_[kTailleChemin] = {};
  char dossierUsine_[kTailleChemin] = {};
  char dossierUtilisateurSeq_[kTailleChemin] = {};
  char dossierUsineSeq_[kTailleChemin] = {};
  char dossierUtilisateurLayer_[kTailleChemin] = {};
  char dossierUsineLayer_[kTailleChemin] = {};
  char cheminManuel_[kTailleChemin] = {};
  int dossiersChoisis_ = 0;
  int erreurDossier_ = 0;
  int echecEcriture_ = 0;      // a failed write not yet shown to an editor
  int echecCarteSignale_ = 0;  // the map's failed write was told; its retries are not
  // "options" and "InitSettings" were there but could not be read: they are
  // never written over, and the refusal is told once each.
  bool optionsIllisibles_ = false;
  bool echecOptionsDit_ = false;
  bool reglagesDefautIllisibles_ = false;
  bool echecReglagesDefautDit_ = false;
  int64_t essaiCarteMs_ = 0;  // steady clock of the owner's last read-and-write of the map file
  // Whether the identity of the map file taken last could still be the
  // file's after a change (IdentiteIncertaine): the file is then read again.
  bool carteIncertaine_ = false;
  void NoteIdentiteCarte(const stIdentiteFichier& identite, int64_t avantSecondes, int64_t avantNanosecondes);
  int tailleGui_ = 2;
  int outputLevelFollowPreset_ = 1;

  std::unique_ptr<ZoneChunk_2_0> zone_;
  // The state copy the audio thread takes for CopieEtat: request n is served
  // when copieServie_ reaches n (release after the copy, acquire before reading it).
  std::unique_ptr<ZoneChunk_2_0> copieAudio_;
  std::atomic<uint32_t> copieDemandee_{0}, copieServie_{0};
  std::atomic<uint32_t> seuilCopie_{0};  // the commands sent before the request, which the copy must follow
  std::atomic<int> dernierBloc_{0};
  bool premierBloc_ = false;
  bool chargeSousFondu_ = false;  // a state loads while the fade holds the output silent (ChargeEtat)   //
                                  // the first block after activation reprograms (under the lock)        //
                                  // the last rendered block's length, for the main thread's waits
  ParamProgramme_2_0 defaut_;     // default-value table, shaped like a program
  ParamProgramme_2_0 programmeEnAttente_;  // swapped in by the program-change fade (main thread's copy)
  // A received program is swapped in by the audio thread at the first frame
  // start of the fade's silence, so the gap ends where the sample count says,
  // whatever the host's blocks and the housekeeping's ticks. Its copy travels
  // as the fade command's payload; what follows is the engine lock's (audio
  // thread while blocks render).
  ParamProgramme_2_0 programmeAudio_;
  bool echangeAudio_ = false;           // the fade asked last ends in programmeAudio_
  std::atomic<bool> echangeDu_{false};  // the silence is reached: swap at the next frame start
  int tramesAvantRestart_ = 0;          // swapped in: frames before the restart and the fade-in
  // A swap is made in steps three frames apart: the record in place with the
  // engine's reprogramming, then for a state the settings kept outside the
  // programs (also when a newer request came between the two).
  enum EtapeSwap : int { kEtapeEchangeReprogrammation, kEtapeEchangeReglages };
  int etapeEchange_ = kEtapeEchangeReprogrammation;
  int tramesAvantEtape_ = 0;  // frames before the next step
  bool reglagesEchange_ = false;
  int etapesEchangeBloc_ = 0;             // steps taken by the block rendering
  std::atomic<int> etapesEchangeMax_{0};  // EtapesEchangeParBlocMax
  uint32_t echangeAudioNumero_ = 0;       // the request being served
  // Swap requests (every fade command is one): numbered by the main thread,
  // the last one the audio side took in and the last one swapped in (both
  // release), and the one a state copy already holds.
  uint32_t echangesDemandes_ = 0;
  std::atomic<uint32_t> echangeRecu_{0};
  std::atomic<uint32_t> echangeServi_{0};
  std::atomic<uint32_t> copieEchange_{0};
  // What a fade command hands over (its a).
  enum GenreEchange : int32_t {
    kEchangePrincipal = 0,   // nothing: the main thread swaps under the lock
    kEchangeProgramme = 1,   // the payload program, into the current program
    kEchangeZone = 2,        // the whole record from a slot (a state load)
    kEchangeProgrammes = 3,  // programs A and B from a slot (a preset from the library)
  };
  // The two swap slots. The main thread writes a slot only once the audio
  // side has swapped in or replaced the request it last went with.
  std::unique_ptr<ZoneChunk_2_0> emplacements_[2];
  uint32_t numeroEmplacement_[2] = {0, 0};     // main thread: the request each slot last went with
  int emplacementDernier_ = 1;                 // main thread: the slot of the last slot request
  int genreDernier_ = kEchangePrincipal;       // main thread: the kind of the last request
  int genreEchangeAudio_ = kEchangePrincipal;  // the engine lock's: the kind being served
  int emplacementAudio_ = 0;                   // and its slot
  // The record the main thread's loads and the libraries' callbacks work on:
  // the live record, or a slot while a swap is prepared (main thread only).
  ZoneChunk_2_0* zoneTravail_ = nullptr;
  ParamProgramme_2_0 programmeVerifie_;  // a received pattern's program, checked before it is queued
  Layer_1_0 layerTransfert_;
  int layerPret_ = 0;
  int numInstance_ = 0;
  InfoPreset* infoBibliotheques_[3] = {nullptr, nullptr, nullptr};
  int genreCourant_ = 1;         // library kind that is calling back: 1, 24 or 41
  int importBanque_ = 0;         // set while a bank import runs; read by the tag parser's end hook
  char nomsGroupe_[2][64] = {};  // the browser's group names, for their value texts
  char champSauve_[64] = {};     // the last text RetourneNomChampSauve gave

  // Edit state.
  // Written where stores run; atomic because a swap prepared on the main
  // thread points the layer library at the edited layer's tag record.
  std::atomic<int> layerCourant_{0};
  int clavierCourant_ = 0;
  int selectionLayers_[kNbrLayers];
  int selectionSauvee_[kNbrLayers];
  int tousLayers_ = 0;
  int groupeClavierForce_ = -1;
  int lien_ = 0;
  int editionExterne_ = 0;
  int origineGUI_ = 0;
  int changementProgramme_ = 0;
  int profondeurEdition_ = 0;
  int decompteFinEdition_ = 0;
  int programmationMoteur_ = 0;
  int moitie_ = 0;
  int reentrance_ = 0;
  int marques_[kNbrMarques];
  int marqueGlobale_ = 0;
  int demandeRafraichissement_ = 0;
  int pasPresetArme_[2] = {0, 0};
  std::atomic<int> pasPresetDemande_[2] = {};  // set where a store runs, read by the housekeeping
  int latchAlt_ = 0, latchShift_ = 0, latchControl_ = 0, latchDroit_ = 0;
  int selectSequenceur_[kNbrPistesSequenceur] = {0, 0, 0, 0};
  int pisteSelectionnee_ = -1;
  int sequenceurEcriture_ = 0;
  int nbrPas_ = 2;
  int pagePreset_ = 0;
  int selecteurProgrammation_ = 0;
  int apprentissageMidi_[3] = {0, 0, 0};  // maps -1, 0, 7
  int cibleApprentissage_ = -1;

  // Mirror of the processor's live state, for the editor.
  int menuRoutage_[5][5] = {};  // the effect routing menus
  int pisteEnregistree_[kNbrPistesSequenceur] = {0, 0, 0, 0};
  float murmelAffiche_[2] = {0.0f, 0.0f};
  int nbrClockAffiche_ = 2;
  int pasCourantAffiche_ = 0, pasChangeAffiche_ = 0, sequenceurEnMarche_ = 0;
  int voixDeclenchees_[16] = {};
  int declenchementPistes_[kNbrPistesSequenceur] = {0, 0, 0, 0};

  // Editor services and GUI dispatch state.
  int souris_ = 0;                // a mouse button is down on a widget
  int ressortJoystick_ = 0;       // the joystick springs back to its centre at the idle
  int memoInterdite_ = 0;         // the last store refused a layer parameter
  int demandePresetModifie_ = 0;  // the idle asks the editor to redraw its frame
  int latchPression_ = 0;         // one action per press of 395, 396, 401
  int editionSequenceur_ = 0;     // sequencer-edit selection 0..8 (0 none), tags 521..528
  int groupeNavigation_ = 0, sousGroupeNavigation_ = 0;

  // Engine programming state (none of it saved: rebuilt by every full reprogramming).
  int proprietaireVoix_[16] = {};  // 0 free, 1 LOWER, 2 UPPER, 3 sequencer track, 4 note router
  float slotsConnexion_[20] = {};  // voice number + 1 or 0: 0..7 sequencer tracks, 8..19 router
  int verrous_[16] = {};           // group latches of a program change (programming/ProgrammationInterne.h)
  int menusSlot_[kNbrLayers][6][2] = {};     // last source and destination menus connected
  int menusModulateur_[kNbrLayers][7] = {};  // last MURMEL and RHYTHM destination menus
  int reprogrammation_ = 0;                  // a full reprogramming is running

  // Copies of user options.
  int guiFollowPreset_ = 0;
  int expressionAsAfter_ = 0;
  int freqAsBpm_ = 0;
  int downsizeAuLancement_ = 1;
  int popUpActive_ = 0;
  int popUpSwitchActive_ = 0;
  int nomPopUpActive_ = 0;

  // Display flags of the value texts.
  int tuneSousMoins10_ = 0;
  int texteAvecUnite_ = 0;
  double rapportDemiTon_ = 1.0594630943592953;  // 2^(1/12)

  // State load.
  float LitFlottantBloc(const unsigned char* octets) const;
  int LitEntierBloc(const unsigned char* octets) const;
  void CopieInfo(InfoPreset* dst, const unsigned char* src, bool programme, int* compteur);
  void CopieProgramme(ParamProgramme_2_0* dst, const unsigned char* src, bool ancien, int* compteur);
  int inverseOctets_ = 0;  // the block being read is in the other byte order
  int layoutCourant_ = 0;  // the block being read has the current layout
  int chargementEnCours_ = 0;
  int itemsClasses_ = 0;     // the last state load filed an item (PrendItemsClasses)
  int demarrage_ = 0;        // set while the runtime layer starts the core
  int numeroProgramme_ = 0;  // the program number last given to setProgram

  // Parameter files.
  int extractionLayer_ = 0;
  int layerVoulu_ = -1;
  EtatLectureInfo etatInfo_;
  char texteValeur_[kTailleChamp];
  char champEnAttente_[kTailleChamp];
  int enAttente_ = 0;
  // The last field read opens a record ("!" before it): a key, never a value.
  bool ouvreEnregistrement_ = false, enAttenteOuvre_ = false;

  char texte_[kTailleTexteCoeur];
  char lignesCommentaire_[kNbrLignesCommentaire][kTailleLigneCommentaire];
};

}  // namespace tolv
