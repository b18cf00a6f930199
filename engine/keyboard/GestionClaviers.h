#pragma once
// The keyboard manager: the engine's single entry for note events and
// performance controls. It owns the LOWER (0) and UPPER (1) keyboards and the
// per-voice output records (SortiesVoix.h) that whatever drives a voice writes
// and the voice reads, and the channel-per-voice router (Guitare.h). Every note
// event goes to keyboard 0, then keyboard 1, then the router; each applies its
// own channel and key filters.
//
// Keyboard index of the operations: 0 LOWER, 1 UPPER, negative both (keyboard 0
// first). Operations whose rule also reaches the router take negative for both
// keyboards and the router, "above 1" for the router alone.
//
// Per frame the engine calls, in this order: TraitementNote for each queued
// event, LissageControles, GetModuleNoteBasse, (the voices render), ReInitTrigg;
// so a trigger lasts exactly one frame.

#include "engine/keyboard/Clavier.h"
#include "engine/keyboard/Guitare.h"
#include "engine/keyboard/LienVoix.h"
#include "engine/keyboard/Note.h"
#include "engine/keyboard/SortiesVoix.h"

namespace tolv {

class CGestionClaviers {
 public:
  static constexpr int kClaviers = 2;

  CGestionClaviers() = default;
  ~CGestionClaviers() { Fin(); }
  CGestionClaviers(const CGestionClaviers&) = delete;
  CGestionClaviers& operator=(const CGestionClaviers&) = delete;

  int Init(float sampleRate, int longueurTrame, const stLienVoix& voix);
  void ChgtFreq(float sampleRate);
  void Fin();

  // ---- notes
  void TraitementNote(const stNote& note);

  // ---- voice assignment and keyboard programming
  void AffectationSEM(int clavier, int voix);
  void LiberationSEM(int clavier, int voix);
  int IsAlreadyAffected(int clavier, int voix) const;
  // The router's binding of a voice to a MIDI channel or a sequencer track.
  void AffectationSEMGuitare(int voix, int canal) {
    Reveille();
    guitare_.AffectationSEM(voix, canal);
  }
  void LiberationSEMGuitare(int voix) {
    Reveille();
    guitare_.LiberationSEM(voix);
  }
  void AffectationSEMSeq(int voix, int piste) {
    Reveille();
    guitare_.AffectationSeqSEM(voix, piste);
  }
  void LiberationSEMSeq(int voix) {
    Reveille();
    guitare_.LiberationSeqSEM(voix);
  }
  int IsAlreadyAffectedByGuitare(int voix) const { return guitare_.IsAlreadyAffected(voix); }
  int IsAlreadyAffectedBySeq(int voix) const { return guitare_.IsAlreadySeqAffected(voix); }
  void ReInitCircular();
  void SetOrdreSEM(int clavier, const char* ordre);
  void ProgrammationClavier(int clavier, int cleBasse, int cleHaute, int canal);
  void TypeClavier(int clavier, int mode, int unisson);
  void SetVersion(int version);
  void SetReglage(int voix, float amount);

  // ---- glide (index: negative both keyboards and the router, 0/1 that keyboard, above 1 the router)
  void SetPortamentoOnOff(int on, int index, int voix);
  void SetSelectPortamento(int osc1, int osc2, int filtre, int quatrieme, int index, int voix);
  void SetPortamentoTime(float temps, int index, int voix);
  void SetGlideAmount(int on, float amount, int index, int voix);
  void SetGlide(float temps, int on, int legato, int pasAPas, int bourdon, int index, int voix);
  void SetNewPortamentoLogarithm(int voix, int index, int courbe);
  void EnablePortamento(int on);
  void SetLegato(int valeur, int index);
  void SetModeTriphonique(int index, int valeur);
  void SetArpActif(int index, int valeur);
  void SetArpegiatorAutonome(int autonome);
  int IsArpegiatorRunning() const;

  // ---- arpeggiators (index: negative both, 0/1 that keyboard)
  void SetArpeggiator(int index, int on, int polyphonique, int ordreAge, int fenetre, int direction,
                      int octaves, int repetitions, int typeJeu);
  void SetArpeggiatorRate(int index, double rate, double ratio, double tempo, int synchro, float swing,
                          float gate);
  void SetArpeggiatorChordSequence(int index, const char* texte);
  void SetArpeggiatorNbrStep(int index, int n);
  void SetStepArp(const float* valeurs, int nombre, int quelle, int clavier);
  void SetNbrStepArp(int n, int clavier);
  int GetStepArpCurrent(int clavier) const;
  int GetNbrStepArpActif(int clavier) const;

  // ---- controllers
  void SetFootSwitch(int etat, int canal, int index);
  void SetPitchBend(float valeur, int canal);
  void SetMolette(float valeur, int canal);
  void SetFootExp(float valeur, int canal);
  void SetModExp(float valeur, int canal);
  void SetPressure(float valeur, int canal);
  void SetAfterTouch(float valeur, int cle, int canal);
  void SetControllerRange(float molette, float velocite, float pression, float s1, float s2, float s3,
                          float s4);
  void SetAfterTouchRange(float pression);

  // ---- queries and direct triggers
  int IsNoteMIDIActive(int cle, int index) const;
  int NumNoteTrig(int voix, int clavier) const;
  void TriggOnOff(int clavier, int voix, int on);
  void GenereTriggClavier(int clavier);
  float GetModuleNoteBasse(int clavier) const;
  int IsSemTRiggered(int voix) const { return sorties_.Buffer(kSortieTrigger, voix)[0] > 0.0f ? 1 : 0; }
  int IsSemNewNote(int voix) const { return sorties_.nouvelleNote[voix]; }
  int IsSemMonoChangeNote(int voix) const { return sorties_.monoChangeNote[voix]; }
  void ReInitSuivi();

  // ---- per frame
  // A keyboard whose last pass left it at a fixed point (CClavier::PointFixe)
  // skips its pass until it is woken: every non-const operation here (notes,
  // programming, connections, the non-const Clavier) wakes both keyboards, and
  // nothing else reaches them. The router always runs.
  void LissageControles(int pulsation, int efface);
  void ReInitTrigg();
  // On (the default): keyboards at a fixed point skip their pass; off: every
  // pass runs (the reference).
  void SetRaccourcis(int on) {
    raccourcis_ = on ? 1 : 0;
    Reveille();
  }
  int AuRepos(int clavier) const { return repos_[clavier]; }

  // ---- output records: types 0..8 per voice, others the keyboards' own
  stEchangeAudio* GetStructureEchangeSortie(int type, int clavier, int voix);
  void LibereStructureEchangeSortie(int type, int clavier, int voix);

  CClavier& Clavier(int i) {
    Reveille();
    return claviers_[i];
  }
  CGuitare& Guitare() { return guitare_; }
  const CGuitare& Guitare() const { return guitare_; }
  const CClavier& Clavier(int i) const { return claviers_[i]; }
  stSortiesVoix& Sorties() { return sorties_; }
  const stSortiesVoix& Sorties() const { return sorties_; }

 private:
  // Calls f on the keyboards an index names: negative both, 0/1 one, else none.
  template <class F>
  void PourClaviers(int index, F f) {
    if (index < 0) {
      f(claviers_[0]);
      f(claviers_[1]);
    } else if (index < kClaviers) {
      f(claviers_[index]);
    }
  }
  // The same, with negative also reaching the router and above 1 the router alone.
  template <class F, class G>
  void PourClaviersEtGuitare(int index, F f, G g) {
    PourClaviers(index, f);
    if (index < 0 || index >= kClaviers) g(guitare_);
  }
  static bool VoixValide(int v) { return v >= 0 && v < kVoix; }
  void Reveille() { repos_[0] = repos_[1] = 0; }

  CClavier claviers_[kClaviers];
  CGuitare guitare_;
  stSortiesVoix sorties_;
  float sampleRate_ = 44100.0f;
  float echParMs_ = 44.1f;
  float periode_ = 1.0f / 44100.0f;
  int longueurTrame_ = 44;
  int32_t repos_[kClaviers] = {};
  int32_t raccourcis_ = 1;
};

}  // namespace tolv
