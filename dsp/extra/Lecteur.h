#pragma once
// Sample player: plays one of up to three loaded samples (mono or stereo) at a
// speed set by a frequency relative to the sample's root frequency, once per
// trigger or in a loop, forward or in reverse from a start fraction, with
// linear interpolation and an output level that glides over 50 ms.
//
// Samples are copied into three rotating slots by SetTableSample, which
// allocates: it belongs with Init and Fin, outside rendering. Every read stays
// inside the sample: the frame after the last one is the first (loop) or the
// last itself (one-shot), and loop positions wrap by whole lengths in both
// directions.
//
// Inputs: 3 synchronisation source (one event stream, stored only), 4 trigger
// (list of 15, plain sum above 0.4 on the first sample of a frame), 5 pitch in
// semitones (list of 15; per-frame sources glide in over 1 ms). Outputs: 0 left,
// 1 right (a mono sample leaves it silent, except in PlaySample), 2 an event
// stream with no events. Renders while an output is held and the note is
// active; when the last reader lets go it goes back to its start-up pitch and
// position, keeping its samples.

#include "dsp/extra/ModuleExtra.h"
#include "dsp/foundation/EtatProcessus.h"

namespace tolv {

class CLecteur {
 public:
  static constexpr int N = 15;
  static constexpr int kTrame = 44;
  static constexpr int kEmplacements = 3;
  enum Entree : int { kEntreeSynchro = 3, kEntreeTrigg = 4, kEntreePitch = 5 };
  enum Sortie : int { kSortieGauche = 0, kSortieDroite = 1, kSortieSynchro = 2 };

  CLecteur();
  ~CLecteur();
  CLecteur(const CLecteur&) = delete;
  CLecteur& operator=(const CLecteur&) = delete;

  int Init(float sampleRate, int entier);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Traitement();
  int GetNbrEchTraitement() const { return kTrame; }

  void SetFrequence(float hz) { frequence_ = hz; }
  void SetLevel(float level) { niveauCible_ = level; }
  // Start fraction 0..1 and direction (non-zero: reverse).
  void SetPosRevers(float fraction, int reverse);
  void SetSynchro(int on) { synchro_ = on; }
  void DeTuneFreq(float profondeur, float coef) { derive_[0] = profondeur, derive_[1] = coef; }
  // Loads `nombre` floats (interleaved left, right when stereo) recorded at
  // `frequenceEch` Hz with its root frequency (kept when negative), one-shot or
  // loop, and a status value. A count of 0 or less leaves no sample. Allocates;
  // before Init it only takes the level, root and mode.
  void SetTableSample(const float* donnees, int nombre, int stereo, float frequenceEch, float racine,
                      int oneShot, int statut);
  int GetTableStatut() const;       // -1 when the current slot holds nothing
  float GetTableFrequence() const;  // recording rate, -1 when empty
  int GetIndent() const { return slots_[courant_].statut; }
  void TrigPlaySample() { triggEnAttente_ = 1; }
  // Renders n samples straight into the caller's buffers (right may be null),
  // a mono sample on both; returns the playing flag.
  int PlaySample(float* gauche, float* droite, int n);
  void Actif(int on);
  int OnOff() const { return activation_.actif; }

  int ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void AmountConnectionEntree(int cle, int id, int inutilise, float amount);
  void DeconnectionEntree(int id, int cle);
  // An output, or null before Init (no buffer to read) and for unknown ids.
  stEchangeAudio* GetStructureEchangeSortie(int id);
  void LibereStructureEchangeSortie(int id);

  // Read-only views for tests.
  double Position() const { return position_; }
  double Pas() const { return pas_; }
  int Lecture() const { return lecture_; }
  int Emplacement() const { return courant_; }
  int Trames(int slot) const { return slots_[slot].trames; }

  static CCompteurInstances& Instances();

 private:
  struct stSlot {
    int statut = -1;
    float frequenceEch = -1.0f;
    int nombre = 0, trames = 0, derniere = -1, stereo = 0;
    float* gauche = nullptr;
    float* droite = nullptr;
  };

  void Reinitialisation();
  void TraitementModulation();
  void Pas(int i);
  void TraitementEchantillons(int n, bool externe);
  static void Remplit(stSlot& s, const float* donnees);

  int initialise_ = 0;
  int entier_ = 0;
  float fs_ = 44100.0f;
  float c50_ = 1.0f, c1_ = 1.0f, c1Trame_ = 1.0f;

  stSlot slots_[kEmplacements];
  int courant_ = 0, premierChargement_ = 1;
  int present_ = 0, oneShot_ = 1, lecture_ = 0, triggEnAttente_ = 0;
  int reverse_ = 0;
  float fraction_ = 0.0f;
  double position_ = 0.0, pas_ = 0.0;
  float racine_ = 261.0f, frequence_ = 261.0f;
  double F_ = 1.0, invF_ = 1.0;
  float facteur_ = 1.0f;
  float niveauCible_ = 0.0f, niveau_ = 0.0f;
  float derive_[2] = {0.0f, 0.0f};
  int synchro_ = 0, synchroCopie_ = 0;
  int dernierIndex_ = 0;

  int noteActive_ = 0, silencieux_ = 1;
  stActivation activation_;  // reinitialised once when the last reader lets go
  int utilisateursSortie_[3] = {};

  float glisse_ = 0.0f;  // pitch glide G
  int pitchParEchantillon_ = 0;
  float* pitch_ = nullptr;  // per-sample pitch of the frame
  float trigg_ = 0.0f;

  stEchangeAudio* sourceSynchro_ = nullptr;
  stListeEntrees<N> triggEntree_, pitchEntree_;
  stSilence silence_;
  stSortiesTrame<2> sorties_;
  stEchangeAudio sortieSynchro_;
  int32_t* evenements_ = nullptr;
};

}  // namespace tolv
