#pragma once
// The synthesis engine: 16 voices, the keyboards, the global noise source and
// monophonic LFO, the joystick and the stereo placement, rendered in frames of 44
// samples and handed to the host in blocks of any size.
//
// Data flow of one frame (Synthese): the note ring drains into the keyboard
// manager; the keyboards and the joystick smooth their controls; the noise source,
// the global LFO and the balance pass run; then each voice runs its envelopes,
// is switched in the noise source and the stereo stage, and renders; the stereo
// stage places the voices of the LOWER keyboard (and the sequencer) into mix A and
// those of the UPPER keyboard into mix B, and the master section (EffetsMaster.h)
// routes them through its effects to the output. The output stage (CSortieTrames)
// serves host blocks from a three-frame FIFO through a DC blocker and a 70 ms
// output-gain glide that starts from silence.
//
// Every module output has a source id and every module input a destination id;
// the patch bay (GestionConnection and the operations below it) wires them by
// connection key. The engine answers its own ids (IdsMoteur.h) and hands every
// other id to the voice. Init wires a default patch into every voice.
//
// The modulation matrix (AlgoSyntheVornMatrice.cpp) makes and removes its
// connections through the same patch bay; the keyboard, controller and
// arpeggiator interface is in AlgoSyntheVornClaviers.cpp, the step sequencer's
// and the channel router's in AlgoSyntheVornSequenceur.cpp. The sequencer's
// clock runs before the keyboards' pass (its step pulse can drive the
// arpeggiators) and it plays and records after it, from the keyboards'
// reference note; its tracks reach voices through the router.
//
// The voices run in two passes around their filters: each voice in turn runs
// its envelopes, cross-voice triggering, switches, modulators, oscillator and
// the start of its filter's frame; the filter models of all voices then run
// together in SIMD lanes (CCem3320Voies); then each voice in turn ends its
// filter's frame and runs its mixer and amplifiers. Every voice keeps its own
// order of operations, and reads of one voice by another (patch-bay connections
// from a voice's output to another voice's input) would see other frames in
// this order: while such a connection exists, and in the reference mode
// (SetReference), each voice runs whole in turn with its filter alone, as a
// plain loop does.
//
// Threads: Replace and everything under it run on the audio thread; Init,
// ChgtFreq and Fin on the main thread while nothing renders. Setters store or
// forward at once and take effect at the next frame. Notes may be written from
// another thread than the renderer through the note ring (AnneauNotes.h).

#include <cstdint>

#include "dsp/effects/Stereo.h"
#include "dsp/filters/Cem3320Voies.h"
#include "dsp/foundation/Echange.h"
#include "dsp/foundation/MemoireLigne.h"
#include "dsp/foundation/TablesStatiques.h"
#include "dsp/sources/Lfo.h"
#include "dsp/sources/Noise.h"
#include "engine/AnneauNotes.h"
#include "engine/BalanceVoix.h"
#include "engine/EffetsMaster.h"
#include "engine/IdsMoteur.h"
#include "engine/Joystick.h"
#include "engine/MatriceModulation.h"
#include "engine/Sem.h"
#include "engine/SortieTrames.h"
#include "engine/TraceBloc.h"
#include "engine/VoixMarquees.h"
#include "engine/keyboard/GestionClaviers.h"
#include "engine/keyboard/SeqPolyphoniqueTV.h"

namespace tolv {

class CAlgoSyntheVorn {
 public:
  static constexpr int kVoix = 16;

  CAlgoSyntheVorn();
  ~CAlgoSyntheVorn();
  // The engine (2 MB with its voices) lives in memory mapped resident at
  // once, rather than page by page as its constructors first write it.
  static void* operator new(size_t octets) { return AlloueResident(octets); }
  static void operator delete(void* bloc, size_t octets) { LibereResident(bloc, octets); }
  CAlgoSyntheVorn(const CAlgoSyntheVorn&) = delete;
  CAlgoSyntheVorn& operator=(const CAlgoSyntheVorn&) = delete;

  // ---- lifecycle and rendering
  // With lignes false the effects' long lines (delay, chorus, reverb, stereo
  // placement) are only sized, and the engine renders silence until
  // AllocationFifo has allocated them: a core set up before its host names
  // the rate so allocates them once, for that rate.
  int Init(float sampleRate, bool lignes = true);
  // The effects' lines at the size of the rate set, where they have none,
  // zeroed and resident (nothing a block writes is then a fresh page).
  // Allocates: off the rendering thread, as Init and ChgtFreq.
  void AllocationFifo();
  int LignesPretes() const { return lignes_; }
  void ChgtFreq(float sampleRate);
  void Fin();
  void Restart();
  void DemandeRestart() { demandeRestart_ = 1; }
  // Holds back a restart asked for (the next frame would run it first): the
  // caller asks it again a few frames later, spreading the work of a program
  // swap over more than one host block.
  void RetientRestart() { demandeRestart_ = 0; }
  void DemandeRestartReverb() { demandeRestartReverbe_ = 1; }
  // Runs now a restart asked for, which the next frame would have run first
  // (restarts clear signal state only, so the commands between change nothing
  // to it): the caller, holding the engine while nothing renders, spares the
  // audio thread the clearing of the effects' lines.
  void RestartsDemandes() {
    if (demandeRestart_) Restart();
    if (demandeRestartReverbe_) {
      effets_.RestartReverbe();
      demandeRestartReverbe_ = 0;
    }
  }
  void InitialisationCoefficients();
  // Renders at most one frame; returns the samples written (the caller goes on
  // with the rest). Silence before Init, after Fin and while bypassed.
  int Replace(float* inL, float* inR, float* outL, float* outR, int n, int entrees, int sorties);
  // Serves n samples through the output stage, before the gain glide; true
  // when they are all +0.
  bool Traitement(float* inL, float* inR, float* outL, float* outR, int n);
  // Renders one frame; true when it is all +0 in both channels. `nul`: both
  // outputs already hold all +0 (a silent frame need not write them).
  bool Synthese(float* outL, float* outR, bool nul);
  void Mixage(float* destination, const float* source, float*, float*, int n);
  int RetourneLongueurTrame() const { return longueurTrame_; }
  float GetDelay() const { return static_cast<float>(longueurTrame_) / echParMs_; }
  float SampleRate() const { return sampleRate_; }
  void IdleFonction() {}
  void SetByPass(int on) { bypass_ = on; }
  void SetGainOut(float cible, float, float) { sortie_.SetGainOut(cible); }
  void SetQuality(int q);
  void SetFiltreSurEch(int choix);
  // On: renders as the plain reference does, every voice whole in turn with its
  // filter alone and every module doing the work nobody hears (for comparisons).
  void SetReference(int on);
  // Benchmarks: the steps of each frame marked in `trace` (null: none), read
  // by the rendering thread's owner between two blocks.
  void AttacheTrace(stTraceBloc* trace) { trace_ = trace; }
  void MarqueEtape(int etape) {
    if (trace_ != nullptr) trace_->Passe(etape);
  }
  int Reference() const { return reference_; }
  // The instruction set of the filter lanes: by default the widest available,
  // or the SSE2 lanes without AVX2; a set given here is used, and
  // SetJeuSimdMeilleur runs as a processor whose widest set is `plafond` does
  // (the chorus's lanes too).
  void SetJeuSimd(EJeuSimd jeu) {
    voies_.Init(jeu);
    effets_.Chorus().SetJeuSimd(jeu);
  }
  void SetJeuSimdMeilleur(EJeuSimd plafond) {
    voies_.InitMeilleur(plafond);
    effets_.Chorus().SetJeuSimd(plafond);
  }
  EJeuSimd JeuSimd() const { return voies_.Jeu(); }
  const char* NomJeuSimd() const { return voies_.Portable() ? "SSE2 lanes" : tolv::NomJeuSimd(voies_.Jeu()); }
  // Patch-bay connections from one voice's output to another voice's input.
  int ConnexionsCroisees() const { return nombreCroisees_ + croiseesPerdues_; }
  void KeybHold(int etat, int clavier);

  // ---- notes and host time
  void TraitementNoteMidi(int note, int on, int velocite, int canal);
  void TraitementTimeInfo(int joue, double tempo, double, double, double, double, double, int, int);
  double GetTempo() const { return tempo_; }
  int IsTempoChanged();
  int IsDawPlaying();
  int NotesRefusees() const { return anneau_.Refuses(); }
  int NotesEnAttente() const { return anneau_.EnAttente(); }
  // Samples of the current frame not yet served: 0 when the next Replace renders a new frame.
  int EchantillonsEnReserve() const { return sortie_.Remplissage(); }
  // The frame grid starts again at the next block's first sample (activation).
  void RecaleTrames() { sortie_.VideReserve(); }

  // ---- control smoothing and balance
  void LissageControles() { joystick_.LissageControles(); }
  void TraitementBalance();
  void SetPanSynthese(int modePan, float balance, int voix) {
    balance_.SetPanSynthese(modePan, balance, voix);
  }

  // ---- patch bay
  void GestionConnection(int operation, int source, int destination, float amount, int base, int voixSource,
                         int voixDestination, int opt1, int opt2);
  int ConnectionModule(int destination, int source, int base, int voixDestination, int voixSource, int opt1,
                       int opt2);
  void DeconnectionModule(int destination, int source, int base, int voixDestination, int voixSource);
  stEchangeAudio* RechercheStructureEchange(int source, int voix);
  void LibereStructureEchangeSortie(int source, int voix);
  void InitStructureEchange(int destination, int cle, stEchangeAudio* source, int voix, int opt1, int opt2);
  void InitAmountStructureEchange(int destination, int source, int base, float amount, int s1, int s2,
                                  int voix);
  void LibereStructureEchangeEntree(int destination, int cle, int voix);
  stEchangeAudio* GetStructureSortie(int genre, int);
  void LibereStructureSortie(int genre) { joystick_.Rend(genre); }
  int ConnectionEntree(int genre, int cle, stEchangeAudio* source, int voix, int opt1, int opt2);
  void AmountConnectionEntree(int genre, int cle, float amount, int, int, int voix);
  void DeconnectionEntree(int genre, int cle, int voix);
  // Slot operations on a list of 7 usable slots and a spare.
  static int Connection(const stEntree& valeur, stEntree* liste, int* nombre, int);
  static void InitAmount(float amount, stEntree* liste, int cle);
  static void Deconnection(stEntree* liste, int* nombre, int cle);

  // ---- voice parameters
  void VariationReglage(float x);
  // The filter amounts take the latest calibration draw from here on (called
  // before the layers are programmed whole).
  void AdopteReglageFiltre();
  void VariationDrift(int voix, float amount);
  void SetDetune(float amount);
  void SetGeneralTune(float general, float ecartLa);
  void SetTuneLayer(int voix, float tune);
  void SetVolumeLayer(int voix, float volume);
  void SetEnveloppeDelay(int voix, int env, float delai, float ratio, float tempo, int synchro);
  void SetEnveloppeAttaque(int voix, int env, float temps);
  void SetEnveloppeDecay(int voix, int env, float temps);
  void SetEnveloppeSustain(int voix, int env, float niveau);
  void SetEnveloppeRelease(int voix, int env, float temps);
  void SetEnveloppeLevel(int voix, int env, float niveau);
  void SetEnveloppeType(int voix, int env, int attaque2, int decay2, int release2, int freeRun, int loop);
  void SetTypeNoise(int voix, int type);
  void SetLevelNoise(int voix, float niveau);
  void SetOscillateurLevel(int voix, int osc, float niveau);
  void SetOscillateurWidth(int voix, int osc, float largeur, int a, int b);
  void SetOscillateurRange(int voix, int osc, int range);
  void SetOscillateurCoarseTune(int voix, int osc, float tune);
  void SetOscillateurFineTune(int voix, int osc, float tune);
  void SetOscillateurWave(int voix, int osc, int w1, int w2, int w3, int w4);
  void SetOscillateurTest(int voix, int a, int b);
  void SetSynchroOscillateur2(int voix, int on);
  void SetModeOscillateurVelmar(int voix, int osc, int flag);
  void SetModeVelmar(int, int) {}
  void SetMonoStereo(int, int) {}
  void SetFiltreDynamique(int voix, int modele, float coupure, float resonance, float enveloppe,
                          float clavier, float drive, int commutateur);
  void SetLfoFreq(int voix, int lfo, float rate, int ratio, float tempo, int synchro);
  void SetLfoDelay(int voix, int lfo, float delai, float fade);
  // Width, level and waves; the delay and fade are SetLfoDelay's.
  void SetLfoWave(int voix, int lfo, int i1, int i2, int i3, int i4, int i5, int i6, float f1, float f4);
  void SetLfoMonoFreq(float rate, int ratio, float tempo, int synchro);
  void SetLfoMonoToOscFilt(int cible, int voix, float profondeur);
  void SetMurmelFreq(int voix, int index, float rate, int ratio, float tempo, int synchro);
  void SetMurmelDelay(int voix, int index, float delai, float fade);
  void SetMurmel(int voix, int index, int systeme, float amount, float glide, float level);
  void GetMurmel(int voix, int index, float* x, float* y);
  void SetRythmLfoFreq(int voix, int index, float r1, float r2, int ratio, float tempo, int synchro);
  void SetRythmLfoDelay(int voix, int index, float delai, float fade);
  void SetRythmLfo(int voix, int index, float niveau2, float niveau);
  int getErreurPWM();

  // ---- master effects and the stereo stage (AlgoSyntheVornEffets.cpp)
  void SetFXRoute(int type, int route) { effets_.SetFXRoute(type, route); }
  void SetEQ(int on) { effets_.SetEQ(on); }
  void SetFiltre(int bande, float frequence, float resonance, float gain, int on);
  void ByPassEffect(int on) { effets_.ByPassEffect(on); }
  void SetTempsDelai(float tempsG, float tempsD, float facteurG, float facteurD, float tempo, int synchro);
  void SetLevelDelai(float retourG, float retourD) { effets_.SetLevelDelai(retourG, retourD); }
  void SetDryWetDelai(float dryWet, int on) { effets_.SetDryWetDelai(dryWet, on); }
  void SetReverbeTemps(float ms) { effets_.SetReverbeTemps(ms); }
  void SetReverbeLevel(float retour, float amortissement, float inutilise, float dryWet, float passeHautHz);
  void SetReverbeTypeDiffusion(int type) { effets_.SetReverbeTypeDiffusion(type); }
  void SetReverbOn(int on) { effets_.SetReverbOn(on); }
  void SetPhaser(int on, float dryWet, float centre, float profondeur, float resonance, float rate,
                 float phase) {
    effets_.SetPhaser(on, dryWet, centre, profondeur, resonance, rate, phase);
  }
  void SetChorus(float rate, float delai, float profondeur, float dryWet, float largeur, int algorithme,
                 int sousMode, int on) {
    effets_.SetChorus(rate, delai, profondeur, dryWet, largeur, algorithme, sousMode, on);
  }
  int VerifBouclageEffet(int phaser, int delai, int chorus, int egaliseur, int reverbe) const;
  int VerifBouclagePhaser(int phaser, int delai, int chorus, int egaliseur, int reverbe) const;
  void SetSourceStereoSim(float x, float y, int voix);
  void SetSourcePolaireStereoSim(int modePan, float balance, float rayon, float angle, int voix);
  void SetMicroStereoSim(float x1, float y1, float x2, float y2, float ouverture);
  void SetRoomStereoSim(float vitesse, int salle, float offset);

  // ---- modulation matrix (AlgoSyntheVornMatrice.cpp, tables in MatriceModulation.h)
  // Slot type 0..12, source and destination menu indices; the slot connects or
  // disconnects when `on` changes, and while on its amount is set.
  void SetModulationMenu(int voix, int type, int source, int destination, float amount, int on);
  void SetModulationMenu2(int voix, int type, int source, int destination, float amount, int on);
  void SetModulationAmount(int voix, int type, int source, int destination, float amount);
  void SetModulationLFO(int voix, int lfo, int route, float amount, int on);
  void SetModulationAmountLFO(int voix, int lfo, float profondeurA, float profondeurB);
  void SetOscillateurPwm(int voix, int osc, int on);
  void SetOscillateurRingMod(int voix, int osc, int on);
  void SetKeybOscillateur1(int voix, int on);
  void SetKeybOscillateur2(int voix, int on);
  void SetTriggLFO(int voix, int lfo, int on);
  void SetTriggRythmLfo(int voix, int, int on);
  static int TransformationIndices(int code, int destination);

  // ---- keyboards, controllers and arpeggiators (AlgoSyntheVornClaviers.cpp)
  void ActivationVoie(int voix, int on);
  void SetAffectSEM(int clavier, int voix, int on);
  void SetProgClavier(int clavier, int canal, int cleBasse, int cleHaute);
  void SetVoicesOrderTab(int clavier, const char* ordre);
  void ReInitCircular() { claviers_.ReInitCircular(); }
  void SelectModeJeux(int mode, int clavier, int unisson);
  void ProgModeJeux();
  void StopEnveloppes(int voix);
  void SetTempsGlide(int voix, int on, float temps, float amount);
  void SetNewPortamentoLogarithm(int voix, int clavier, int courbe);
  void SetSelectPortamento(int voix, int osc1, int osc2, int filtre);
  void SetPortamentoOn(int voix, int clavier, int on);
  void SetPitchBend(float valeur, int canal);
  void SetMolette(float valeur, int canal);
  void SetModExp(float valeur, int canal);
  void SetAfterTouch(float valeur, int cle, int canal);
  void SetFootSwitch(int etat, int canal, int clavier);
  void SetStick(float x, float y) { joystick_.SetStick(x, y); }
  void SetPitchBendRange(int versFiltre, int voix, float plage);
  void SetControllerRange(float molette, float velocite, float pression, float s1, float s2);
  void SetAfterTouchRange(float pression);
  // (keyboard, on, polyphonic, direction, octaves, repeats, play type)
  void SetArpeggiator(int clavier, int on, int polyphonique, int direction, int octaves, int repetitions,
                      int typeJeu);
  void SetArpeggiatorRate(int clavier, float rate, double ratio, float tempo, int synchro, float swing,
                          float gate);
  void SetArpeggiatorChordSequence(int clavier, const char* texte);
  void SetArpeggiatorAutonome(int autonome) { arpegiateurAutonome_ = autonome; }
  int IsNoteActive(int cle) const;
  int IsGUIClavierChanged();
  int IsSEMTrigg(int voix) const;
  int IsClip();
  int NumNoteTrig(int voix, int clavier) const { return claviers_.NumNoteTrig(voix, clavier); }
  void GenereTriggClavier() { claviers_.GenereTriggClavier(0); }
  int WhichKeybAffected(int cle) const;
  int IsSEMAffected(int voix) const;
  float PlageBend() const { return amountBend_; }

  // ---- step sequencer and channel router (AlgoSyntheVornSequenceur.cpp)
  // A channel of 0 or more binds the voice to that MIDI channel, a negative one unbinds it.
  void SetAffectSEMGuit(int voix, int canal);
  // Binds a voice to a track (0..3): the track's gate, pitch and velocity drive it.
  void SetAffectSEMSeq(int voix, int piste, int on, int clesAlternees);
  void SetSeqData(int genre, int piste, const float* valeurs) { sequenceur_.SetData(genre, piste, valeurs); }
  void GetSeqData(int genre, int piste, float* valeurs) const { sequenceur_.GetData(genre, piste, valeurs); }
  int GetSeqCompteur(int quoi) const { return sequenceur_.GetCompteur(quoi); }
  void SetSeqCompteur(int pas) { sequenceur_.SetCompteur(pas); }
  void SetSeqClock(float rate, int pasAPas, int synchro, double ratio, float tempo) {
    sequenceur_.SetFreqClck(rate, -1, pasAPas, synchro, ratio, tempo);
  }
  // 1..128 steps (the sequencer alone also takes 0: nothing plays).
  void SetSeqNbrClock(int longueur) {
    sequenceur_.SetNbrClck(longueur < 1 ? 1 : (longueur > 128 ? 128 : longueur));
  }
  void SetSeqSustainTime(float g0, float g1, float g2, float g3) {
    sequenceur_.SetSustainTime(g0, g1, g2, g3);
  }
  void SetSeqClockOn(int on) { sequenceur_.SetHorloge(on); }
  void SetSeqClockReset() { sequenceur_.SetReset(); }
  void SetSeqReverse(int direction) { sequenceur_.SetReverse(direction); }
  void DecalSeq(int pas) { sequenceur_.DecalSeq(pas); }
  void TransposeSeq(int demiTons) { sequenceur_.TransposeSeq(demiTons); }
  void SeqNextStep(int arriere) { sequenceur_.NextStep(arriere); }
  void SeqStepByStep(int mode) { sequenceur_.StepByStep(mode); }
  int IsSeqTrigg(int piste) { return sequenceur_.IsTrigg(piste); }
  int IsSeqRunning() const { return sequenceur_.IsRunning(); }
  int IsSeqRecorded(int piste) const { return sequenceur_.IsRecorded(piste); }
  int SeqGetPasSuivant(int quoi) { return sequenceur_.GetPasSuivant(quoi); }
  void SetSeqCancel(int commande) { sequenceur_.SetEraseVoice(commande); }
  void SetSeqTuned(int on) { sequenceur_.SetTuned(on); }
  void SetSeqOutLevel(float, float, float) {}
  void SetSeqVoiceSelect(int t0, int t1, int t2, int t3, int = 0, int = 0, int = 0, int = 0);
  void ProgrammationSeqPlayRec();
  void SetSeqRec(int on, int pisteRec);
  void SetSeqPlay(int on);
  void SetSeqTriggPlay(int on);

  // ---- read-only views for tests, tools and displays
  CSem& Voix(int v) { return sem_.Expose(v); }
  CGestionClaviers& Claviers() { return claviers_; }
  CLfo& LfoGlobal() { return lfo_; }
  CNoise& Bruit() { return bruit_; }
  CSeqPolyphoniqueTV& Sequenceur() { return sequenceur_; }
  CStereo& Stereo() { return stereo_; }
  CEffetsMaster& Effets() { return effets_; }
  CJoystick& Joystick() { return joystick_; }
  const CBalanceVoix& Balance() const { return balance_; }
  float FacteurReglage(int v) const { return reglage_[v]; }
  float FacteurReglageFiltre(int v) const { return reglageFiltre_[v]; }
  int Route(int v) const { return route_[v]; }
  int VoixSource(int v, int slot) const { return voixSource_[v][slot]; }
  const stEtatMatrice& Matrice() const { return matrice_; }
  int EstInitialise() const { return initialise_; }
  const float* MixA(int canal) const { return mix_[0][canal]; }
  const float* MixB(int canal) const { return mix_[1][canal]; }
  float GainSortie() const { return sortie_.GainCourant(); }

  static CSourceLogistique& SourceReglage();

 private:
  void PatchDefaut();
  void ConnecteDefaut(int voix, stEchangeAudio* source, int cleSource, int destination, float amount,
                      bool avecAmount);
  void DeclenchementCroise(int v);
  void Ecouteurs();
  void TraitementVoix();
  void MuetteBruit();
  int VoixDe(const stEchangeAudio* source) const;
  void NoteCroisee(int destination, int cle, int voix);
  void OublieCroisee(int destination, int cle, int voix);
  void InitSequenceur();
  float NoteReference() const;
  void SlotMatrice(int voix, int type, int source, int destination, float amount, int on, bool menu2);
  void RouteFixe(int voix, int32_t* interrupteurs, int on, int source, int destination, float amount,
                 bool avecAmount);
  static bool VoixValide(int v) { return v >= 0 && v < kVoix; }
  CSem* Sem(int v) { return VoixValide(v) ? &sem_[v] : nullptr; }

  // Note ring and host time.
  CAnneauNotes anneau_;
  int32_t clavierChange_ = 0;
  double tempo_ = 120.0;
  int32_t tempoChange_ = 0;
  int32_t dawJoue_ = 0;

  int32_t qualite_ = 0;
  float sampleRate_ = 44100.0f;
  float echParMs_ = 44.1f;
  float periode_ = 1.0f / 44100.0f;
  int32_t bypass_ = 0;
  int32_t longueurTrame_ = 44;
  int32_t initialise_ = 0;
  int32_t lignes_ = 0;  // the effects' lines are allocated
  int32_t demandeRestart_ = 0;
  int32_t demandeRestartReverbe_ = 0;
  float amountBend_ = 48.0f;
  // Calibration factors: reglage_ is the latest draw (keyboards, and the filter
  // amounts once adopted); reglageFiltre_ the one the filter's envelope and key
  // amounts are scaled with. A program pass programs the filter before it draws
  // the calibration again, so the filter keeps the factor it was programmed
  // with until the next whole-layer programming adopts the new draw: a filter
  // edit after a load then plays as the loaded program does.
  float reglage_[kVoix] = {};
  float reglageFiltre_[kVoix] = {};

  // Play-mode state (mode, keyboard, unison) and the keyboard programs.
  int32_t modeJeux_[3] = {};
  int32_t programmeClavier_[2][3] = {};
  int32_t voixAffectees_ = 0;
  int32_t route_[kVoix] = {};  // 0 none, 1 LOWER, 2 UPPER, 3 sequencer track
  int32_t voieActive_[kVoix] = {};
  int32_t arpegiateurAutonome_ = 0;      // free-run setting used while key-triggered play is on
  int32_t declenchementSequenceur_ = 0;  // key-triggered play state
  int32_t clip_ = 0;
  // Fixed routes of the keyboard tracking, set by the default patch.
  int32_t suiviClavier_[2][kVoix] = {};
  // Cross-voice sources: for voice v and free slot k, the voice whose output the
  // slot reads, or -1; and for each voice, the voice that drives it, or -1.
  int32_t voixSource_[kVoix][6] = {};
  int32_t voixMeneuse_[kVoix] = {};
  // For each voice the voices whose free slots read it, in voice order (rebuilt
  // at the next frame after a slot changes).
  int32_t ecouteurs_[kVoix][kVoix] = {};
  int32_t nombreEcouteurs_[kVoix] = {};
  int32_t ecouteursAJour_ = 0;
  // The cross-voice connections by destination, key and listening voice; past
  // the table's size the engine stays in the whole-voice order until Init.
  struct stCroisee {
    int32_t destination, cle, voix;
  };
  static constexpr int kCroiseesMax = 512;
  stCroisee croisees_[kCroiseesMax] = {};
  int32_t nombreCroisees_ = 0;
  int32_t croiseesPerdues_ = 0;
  int32_t reference_ = 0;
  stTraceBloc* trace_ = nullptr;
  CCem3320Voies voies_;
  stEtatMatrice matrice_;

  CTablesStatiques tables_;
  CGestionClaviers claviers_;
  CVoixMarquees sem_;
  CLfo lfo_;
  const float* sortieVoix_[kVoix] = {};
  CNoise bruit_;
  CSeqPolyphoniqueTV sequenceur_;
  // Sequencer and router state of the engine: recording, playing, key-triggered
  // play requested, track selection, and per voice the track it is bound to with
  // the key base of that binding's connections.
  int32_t seqEnregistre_ = 0;
  int32_t seqJoue_ = 0;
  int32_t declenchementDemande_ = 0;
  int32_t selectionPistes_[4] = {};
  int32_t pisteVoix_[kVoix] = {};
  int32_t basePisteVoix_[kVoix] = {};
  CStereo stereo_;
  CEffetsMaster effets_;
  CJoystick joystick_;
  CBalanceVoix balance_;
  stSilence silence_;
  CSortieTrames sortie_;

  // One-frame buffers: stereo scratch, the stage's reflection sums, mix A, mix B,
  // mix A + B (left, right).
  float* scratch_[2] = {};
  float* reflexions_[2] = {};
  float* mix_[3][2] = {};
  int32_t mixMuet_[3] = {};  // the mix's buffers hold +0 only
};

}  // namespace tolv
