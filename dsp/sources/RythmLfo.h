#pragma once
// RHYTHM, the rhythmic modulator of the voice.
//
// A cycle clock, free-running or tempo-synced, counts samples frame by frame;
// five control patterns sit at the end of each cycle: gates over the last
// eighth (Octo), sixteenth (Hexa) and sixth (Terna), a ramp rising through the
// last eighth (Hoover) and four decaying steps of 1, 0.75, 0.5 and 0.25 in the
// last thirty-second (Stutter). A new rate is taken only when a cycle wraps, so
// the cycle in progress always finishes with its own length. One value per frame.
//
// Inputs (lists of 4): 0 rate in semitones, 1 level (kept, no effect). Triggers
// (one source each): 2 cycle reset to the phase, 3 gate (kept, no effect).
// Outputs: 4 Octo, 5 Hexa, 6 Terna, 7 Hoover, 8 Stutter.

#include "dsp/foundation/Echange.h"
#include "dsp/foundation/EtatProcessus.h"

namespace tolv {

class CRythmLfo {
 public:
  static constexpr int N = 4;
  enum Entree : int { kEntreeRate = 0, kEntreeLevel = 1, kTriggReset = 2, kTriggGate = 3 };
  enum Sortie : int {
    kSortieOcto = 4,
    kSortieHexa = 5,
    kSortieTerna = 6,
    kSortieHoover = 7,
    kSortieStutter = 8
  };

  CRythmLfo();
  ~CRythmLfo();
  CRythmLfo(const CRythmLfo&) = delete;
  CRythmLfo& operator=(const CRythmLfo&) = delete;

  int Init(float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Traitement();

  // Free rate in cycles per second; the ratio serves the tempo sync.
  void SetFrequence(float rate, double ratio);
  void SetFrequenceSynchro(int synchro, float bpm);
  // Where a reset restarts the cycle: 0..1 gives 0..0.96 of the cycle.
  void SetPhase(float x);
  // Accepted for the owner's sake: the outputs carry the bare patterns.
  void SetDelay(float, float) {}
  void SetOutLevel(float level, float) { niveauSortie_ = level; }
  void SetReglage(float amount);

  int ConnectionEntree(int type, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void DeconnectionEntree(int type, int cle);
  void AmountConnectionEntree(int cle, int type, int inutilise, float amount);
  void ConnectionTrigg(int type, stEchangeAudio* source);
  void DeconnectionTrigg(int type);
  stEchangeAudio* GetStructureEchangeSortie(int type);
  void LibereStructureEchangeSortie(int type);
  int OnOff() const { return activation_.actif; }
  bool Dort() const { return activation_.Dort(); }  // off and cleared: the frame does nothing

  // Read-only views for tests and displays.
  double Accumulateur() const { return accumulateur_; }
  double LongueurCycle() const { return P_; }
  double FrequenceCourante() const { return frequence_; }
  float Phase() const { return phase_; }
  const stEchangeAudio* SourceTrigg(int type) const {
    return (type == kTriggReset || type == kTriggGate) ? trigg_[type - kTriggReset] : nullptr;
  }
  float Valeur(int type) const { return TypeSortieValide(type) ? valeurs_[type - kSortieOcto] : 0.0f; }
  int UtilisateursTotal() const { return activation_.utilisateurs; }

  static CSourceLogistique& SourceAleatoire();
  static CCompteurInstances& Instances();

 private:
  static constexpr int kSorties = 5;
  static bool TypeSortieValide(int type) { return type >= kSortieOcto && type <= kSortieStutter; }
  void NouvelleLongueur();
  void RemiseAZero();
  void Motifs();

  stActivation activation_;
  int utilisateurs_[kSorties] = {};
  stListeEntrees<N> listes_[2];
  stEchangeAudio* trigg_[2] = {};  // cycle reset, gate
  stSilence silence_;
  stSortiesTrame<kSorties> sorties_;

  float sampleRate_ = 44100.0f;
  float invSampleRate_ = 1.0f / 44100.0f;
  float echParMs_ = 44.1f;
  int longueurTrame_ = 44;

  // Rate.
  float rate_ = 0.1f;       // last rate argument
  float libre_ = 0.1f;      // free rate, cycles per second
  double frequence_ = 0.0;  // cycles per second of the next cycle length
  double tempo_ = 120.0;
  double ratio_ = 1.0;
  int synchro_ = 0;
  int enAttente_ = 0;  // a new cycle length is asked for
  bool rateModule_ = false;
  float m_ = 1.0f;  // micro-variation factor
  float niveauSortie_ = 1.0f;

  // Cycle, in samples.
  double accumulateur_ = 0.0;
  double P_ = 0.0;
  float phase_ = 0.0f;
  double seuilHexa_ = 0.0, seuilOcto_ = 0.0, seuilTerna_ = 0.0, seuilStutter_[4] = {};
  float pasRampe_ = 0.0f, pasStutter_[4] = {};

  // Pattern values, in output order.
  float valeurs_[kSorties] = {};
  int etage_ = 0;  // stutter step reached, 0..4
  int rampe_ = 0;
};

}  // namespace tolv
