#pragma once
// The four-track step sequencer.
//
// Each track holds up to 128 steps of pitch, velocity and trigger (floats 0..1:
// pitch 0.5 is key 60 and one semitone is 1/96; a trigger above 0.4 sounds,
// 0.4..0.6 is a tie, 1.0 a new note). The tracks share one step counter, one
// length and one clock: two clock ticks per step, free or tempo-synced, or
// steps from the step input and by hand (step-by-step mode). Once per frame the
// engine runs the clock (TraitementHorloge, SeqPolyphoniqueTV.cpp), then the
// play/record pass (TraitementPlayRec, SeqPolyphoniqueTVJeu.cpp), and at the end
// of the frame ReInitTrigg.
//
// Playing: per track, outputs 8 (trigger), 9 (gate), 10 (pitch -1..1) and 11
// (velocity), which the router turns into a voice's gate, trigger, key and
// velocity. Recording: inputs 1 (pitch), 2 (velocity) and 3 (trigger) take the
// router's recording outputs and write the record track, at the clock's step or
// one step per note. Inputs 4..7 are start, run, reset and step. The clock and
// the pass run only while somebody reads an output or recording is connected.
//
// Every step index read from the pattern lies within 0..length-1; with a length
// of 0 nothing plays and nothing is recorded. Rendering thread only; nothing is
// allocated after Init.

#include <cstdint>

#include "dsp/foundation/Echange.h"

namespace tolv {

class CSeqPolyphoniqueTV {
 public:
  static constexpr int kPistes = 4;
  static constexpr int kPas = 128;
  static constexpr int kEntrees = 15;
  enum Entree : int {
    kEntreePitchRec = 1,
    kEntreeVelociteRec = 2,
    kEntreeTriggerRec = 3,
    kEntreeStart = 4,
    kEntreeRun = 5,
    kEntreeReset = 6,
    kEntreeStep = 7,
  };
  enum Sortie : int {
    kSortieTriggerPiste = 8,
    kSortieGatePiste = 9,
    kSortiePitchPiste = 10,
    kSortieVelocitePiste = 11
  };
  enum Direction : int { kAvant = 0, kArriere = 1, kUneFois = 2 };
  enum Donnee : int { kDonneePitch = 0, kDonneeVelocite = 1, kDonneeTrigger = 2 };

  CSeqPolyphoniqueTV() = default;
  ~CSeqPolyphoniqueTV() { Fin(); }
  CSeqPolyphoniqueTV(const CSeqPolyphoniqueTV&) = delete;
  CSeqPolyphoniqueTV& operator=(const CSeqPolyphoniqueTV&) = delete;

  // ---- life cycle (SeqPolyphoniqueTV.cpp)
  int Init(float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();
  void ReStart();

  // ---- settings
  // Clock rate in Hz of steps (two ticks each), or tempo x ratio when synced (a
  // negative ratio divides); a length above 0 also sets the length.
  void SetFreqClck(float rate, int longueur, int pasAPas, int synchro, double ratio, float tempo);
  void SetNbrClck(int longueur);
  void SetTypeGestionNbrClock(int on) { gestionNbrClock_ = on; }
  void SetSustainTime(float g0, float g1, float g2, float g3);  // gate fractions of a step
  void InitSustainTime(float g0, float g1, float g2, float g3);
  void SetAttackReleaseSequenceur(float, float) {}  // nothing reads these times
  void SelectVoie(int t0, int t1, int t2, int t3, int = 0, int = 0, int = 0, int = 0);
  void SelectVoiceRec(int piste) { pisteRec_ = piste; }
  void Play(int on);
  void SetHorloge(int on);
  void SetTriggPlay(int on) { jeuDeclenche_ = on; }
  void SetReverse(int direction);
  void SetReset() { demandeReset_ = 1; }
  void NextStep(int arriere);
  void StepByStep(int mode);
  void SetCompteur(int pas);
  int GetCompteur(int quoi) const { return quoi == 0 ? pas_ : longueur_; }
  void SetKeybConnecte(int on);
  void SetVelocitePositive(int on) { velocitePositive_ = on; }
  void SetTuned(int on) { accorde_ = on; }

  // ---- pattern (kind 0 pitch, 1 velocity, 2 trigger; 128 floats)
  void SetData(int genre, int piste, const float* valeurs);
  void GetData(int genre, int piste, float* valeurs) const;
  void SetEraseVoice(int commande);
  void TransposeSeq(int demiTons);
  void DecalSeq(int pas);

  // ---- queries
  int IsRecorded(int piste) const { return PisteValide(piste) ? enregistre_[piste] : 0; }
  int IsTrigg(int piste);
  int IsRunning() const { return horlogeEnMarche_ && (enregistrementConnecte_ || jeu_) ? 1 : 0; }
  int GetPasSuivant(int quoi);
  int IsTriggCmd(int piste) const;
  int OnOff() const { return on_; }

  // ---- per frame
  void TraitementHorloge();
  void TraitementPlayRec(float noteReference);
  void ReInitTrigg();

  // ---- module connections (SeqPolyphoniqueTVJeu.cpp)
  int ConnectionEntree(int entree, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void DeconnectionEntree(int entree, int cle);
  void AmountConnectionEntree(int cle, int entree, int inutilise, float amount);
  stEchangeAudio* GetStructureEchangeSortie(int sortie, int piste);
  void LibereStructureEchangeSortie(int sortie, int piste);

  // Read-only views for tests and displays.
  float Pitch(int piste, int pas) const { return pitch_[piste][pas]; }
  float Velocite(int piste, int pas) const { return velocite_[piste][pas]; }
  float Trigger(int piste, int pas) const { return trigger_[piste][pas]; }
  int HorlogeEnMarche() const { return horlogeEnMarche_; }
  int Utilisateurs() const { return utilisateurs_; }
  double FrequenceHorloge() const { return frequenceHorloge_; }
  int LongueurGate(int piste) const { return longueurGate_[piste]; }
  int EchantillonsPas() const { return echantillonsPas_; }
  const float* Buffer(int sortie, int piste) const { return buffers_[sortie - kSortieTriggerPiste][piste]; }
  int NombreConnexions(int entree) const {
    return (entree >= kEntreePitchRec && entree <= kEntreeStep) ? entrees_[entree - 1].nombre : 0;
  }

 private:
  struct stJeu {
    float pitch = 0.0f, velocite = 0.0f;  // targets of the pitch and velocity outputs
    int32_t note = 0;                     // the last played step sounds
    int32_t declenche = 0;                // a step with a note played (read by IsTrigg)
    float pitchLisse = 0.0f, velociteLisse = 0.0f;
    int32_t decompte = 0;     // samples the gate stays open
    int32_t gateOuverte = 0;  // the gate output was open in the last frame
  };
  static bool PisteValide(int t) { return t >= 0 && t < kPistes; }
  stListeEntrees<kEntrees>* Liste(int entree);
  void CalculeGates();
  void BorneLongueur();
  void VidePas(int piste, int pas);
  int Suivant(int pas) const;
  void TraitementModulation();
  void GestionVoieRec(int piste);
  void GestionVoiePlay(int piste);
  void Silence(int piste, bool decompte);
  void Retient(int piste);
  void Ecrit(int piste);

  float echParMs_ = 44.1f;
  float sampleRate_ = 44100.0f;
  int longueurTrame_ = 44;

  // Clock.
  int pas_ = 0;
  double periodeHorloge_ = 1.0;
  double frequenceHorloge_ = 1.0;  // two ticks per step
  int demiPas_ = 0;
  double phase_ = 0.0;
  int longueur_ = 0;
  int gestionNbrClock_ = 0;  // ties, growing step-by-step recording, pitch-change recording
  int horlogeEnMarche_ = 1;
  int jeuDeclenche_ = 0;
  int impulsionStart_ = 0;
  int etatRun_ = 0;
  int redemarrage_ = 1;
  float dernierRun_ = 0.0f;
  int demandeReset_ = 0;
  int direction_ = kAvant;
  int pasAPas_ = 0;
  int impulsionPas_ = 0;
  int pasFait_ = 0;
  float dernierStep_ = 0.0f;
  int demandeSuivant_ = 0;
  int demandeArriere_ = 0;

  // Play and record.
  int enregistrementConnecte_ = 0;
  int triggerEnregistre_ = 0;
  int jeu_ = 0;
  int velocitePositive_ = 0;
  int echantillonsPas_ = 0;
  float tempsGate_[kPistes] = {};
  int longueurGate_[kPistes] = {};
  float fractionGate_[kPistes] = {};
  float noteReference_ = 0.0f;
  int accorde_ = 0;
  int pasAvance_ = 0;
  int pisteRec_ = -1;
  int selection_[kPistes] = {};
  int efface_[kPistes] = {};
  int enregistre_[kPistes] = {};
  float pitch_[kPistes][kPas] = {};
  float velocite_[kPistes][kPas] = {};
  float trigger_[kPistes][kPas] = {};
  stJeu jeuPiste_[kPistes];
  float coefVelocite_ = 1.0f, coefPitch_ = 1.0f;
  float triggerRec_[kPistes] = {}, pitchRec_[kPistes] = {}, velociteRec_[kPistes] = {};
  int nouveauPitch_[kPistes] = {};

  // Outputs and inputs.
  int on_ = 0, effacementEnAttente_ = 0, utilisateurs_ = 0;
  float* buffers_[4][kPistes] = {};  // outputs 8, 9, 10, 11 per track
  stEchangeAudio sorties_[4][kPistes];
  int lecteurs_[2][kPistes] = {};  // readers of outputs 10 and 11 per track
  stSilence silence_;
  stListeEntrees<kEntrees> entrees_[7];  // inputs 1..7
};

}  // namespace tolv
