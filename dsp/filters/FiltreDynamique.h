#pragma once
// The voice filter: one per voice, modelled on the CEM3320 filter chip.
//
// Once per engine frame it sums its audio input (each amount gliding over
// 10 ms), removes DC with a one-pole blocker whose corner sits near 17.6 Hz at
// every sample rate, sums its three modulation inputs into per-sample buffers,
// smooths cutoff and resonance over 30 ms, lets the cutoff drift very slowly
// (an internal logistic map, the analogue drift of the chip), and hands the
// frame to the selected model, which filters it in place:
//   9 24 dB low-pass, 10 12 dB low-pass, 11 12 dB high-pass,
//   12 12 dB band-pass, 13 6 dB band-pass; any other code leaves the
//   DC-blocked input.
// A silence guard then flushes vanishingly small values.
//
// Inputs (lists of 15): 1 audio, 2 cutoff modulation in semitones (per
// sample), 3 resonance modulation (x4, first sample of the frame), 4 drive
// modulation (x10, first sample of the frame). Modulation amounts apply at
// once; per-frame sources glide in over 2 ms.
//
// It renders while its output is held, the voice has made it active and it is
// forced on. The frame after it stops rendering clears the output and every
// signal state once (DC blocker, models, up-sampler, drive section).

#include "dsp/filters/Cem3320.h"
#include "dsp/foundation/Echange.h"
#include "dsp/foundation/EtatProcessus.h"
#include "dsp/foundation/TablesStatiques.h"

namespace tolv {

class CFiltreDynamique {
 public:
  static constexpr int N = 15;
  enum Entree : int { kEntreeAudio = 1, kEntreeCutoff = 2, kEntreeResonance = 3, kEntreeDrive = 4 };
  enum Modele : int {
    kModeleLP24 = 9,
    kModeleLP12 = 10,
    kModeleHP12 = 11,
    kModeleBP12 = 12,
    kModeleBP6 = 13,
  };

  CFiltreDynamique();
  ~CFiltreDynamique();
  CFiltreDynamique(const CFiltreDynamique&) = delete;
  CFiltreDynamique& operator=(const CFiltreDynamique&) = delete;

  // tableAtan: shared table 1 (the saturation); tablePuissance: shared table 4.
  int Init(float sampleRate, int longueurTrame, stTable* tableAtan, stTable* tablePuissance);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Restart();
  void Traitement();

  // The frame in three steps, so that an owner can run the models of several
  // filters together (Cem3320Voies.h): PrepareTrame does everything before the
  // model and says whether the filter renders this frame; the model then runs on
  // TrameModele() (TraitementModele runs it here, one filter alone) when
  // ModeleConnu(); TermineTrame ends the frame. Traitement is the three in turn.
  // With dcPlusTard the input's DC blocker is left for BloqueursDC, which runs
  // those of several filters side by side (each is one serial chain over the
  // frame); it must run before the model.
  bool PrepareTrame(bool dcPlusTard = false);
  bool DCEnAttente() const { return dcEnAttente_ != 0; }
  static void BloqueursDC(CFiltreDynamique* const* filtres, int nombre);
  bool ModeleConnu() const;
  stTrameCem3320& TrameModele() { return cem_; }
  void TraitementModele();
  void TermineTrame();

  // Cutoff in Hz, resonance 0..4, model code, output level, drive 0..1 (stored
  // as 0.1 .. 9), drive position (1 before the model, 0 after it). Takes effect
  // through the next frames' smoothing.
  void SetFiltre(float cutoff, float resonance, float inutilise, int modele, float niveau, float drive,
                 int positionDrive);
  void SetTune(float facteur) { tune_ = facteur; }
  // The models run 2^s sub-samples per sample; s is kept within 1..4.
  void SetSurEch(int s);
  // The base-rate models are not built: the full models always run.
  void SetQuality(int q) { quality_ = q; }
  void SetCompatibiliteV111(int c) { compatV111_ = c; }
  void SetCompatibiliteOldVORN3(int c) { compatOldVorn3_ = c; }

  void Actif(int a);
  void ForceOnOf(int f);
  // On a switch from 0 to 1 every smoothed value jumps to its target and the DC
  // state is cleared, so a voice restarts without glides from stale values.
  void InitActifOnOf(int ancien, int nouveau);
  int OnOff() const { return forceOn_ ? activation_.actif : 0; }

  stEchangeAudio* GetStructureEchangeSortie();
  int LibereStructureEchangeSortie();  // returns the user count before the call
  int ConnectionEntree(int type, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void AmountConnectionEntree(int cle, int type, int inutilise, float amount);
  void DeconnectionEntree(int type, int cle);

  // Read-only views for tests and displays.
  float Cutoff() const { return cutoff_; }
  float CutoffCible() const { return cutoffCible_; }
  float Resonance() const { return resonance_; }
  float DriveAmount() const { return driveAmount_; }
  float DriveLisse() const { return cem_.driveLisse; }
  float NiveauSortie() const { return cem_.niveau; }
  int SurEch() const { return cem_.surEch; }
  int Modele() const { return modele_; }
  float Derive() const { return derive_; }
  float EtatDC() const { return etatDC_; }
  float CoefDC() const { return dc0_; }
  int CompteurSilence() const { return compteurSilence_; }
  const float* BufferModulation(int type) const;
  float GlisseModulation(int type) const;
  int ModulationParEchantillon() const { return modParEchantillon_[0]; }
  const stTrameCem3320& Trame() const { return cem_; }
  const stListeEntrees<N>& ListeEntree(int type) const { return listes_[type - 1]; }

  static CCompteurInstances& Instances();

 private:
  void BloqueurDC();
  void PrepareModele();
  void Modulation(int port);
  void GardeSilence();
  void SaisitAmounts();
  stListeEntrees<N>& Liste(int type) { return listes_[type - 1]; }

  stActivation activation_;  // on flag, clear-pending flag (also set after every frame), users
  int forceOn_ = 1;
  int actif_ = 0;

  stListeEntrees<N> listes_[4];
  stSilence silence_;
  stEchangeAudio sortie_;
  float* bufferSortie_ = nullptr;
  float* modulation_[3] = {};  // ports 2, 3, 4; n + 1 floats each
  float glisse_[3] = {};
  int modParEchantillon_[3] = {};

  // Configuration.
  float sampleRate_ = 44100.0f;
  float echParMs_ = 44.1f;
  float invSampleRate_ = 1.0f / 44100.0f;
  float rapport44k_ = 1.0f;
  double T2_ = 0.5 / 44100.0, T2carre_ = 0.0;
  int longueurTrame_ = 44;

  // Settings and their smoothed values.
  float cutoffCible_ = 1000.0f, cutoff_ = 1000.0f;
  float resonanceCible_ = 0.707f, resonance_ = 0.707f;
  float niveauCible_ = 1.0f;
  float facteurNiveau_ = 1.0f;
  float driveAmount_ = 0.1f;
  int positionDrive_ = 1;
  int modele_ = kModeleLP12;
  float tune_ = 1.0f;
  int quality_ = 0, compatV111_ = 0, compatOldVorn3_ = 0;

  // Smoothing coefficients, 1 - exp(-m / (T x samples per ms)).
  float coef2msEch_ = 0.0f, coef10msEch_ = 0.0f, coef10msTrame_ = 0.0f, coef30msTrame_ = 0.0f;

  // DC blocker.
  float dc0_ = 0.0f, dc1_ = 0.0f, etatDC_ = 0.0f;
  int dcEnAttente_ = 0;

  // Analogue drift of the cutoff.
  double xDerive_ = 0.1, kDerive_ = 1.0;
  float coefDerive_ = 2e-6f, profondeurDerive_ = 1.0f, derive_ = 0.0f;

  int compteurSilence_ = 0;
  stTrameCem3320 cem_;  // the models' frame, settings and state
  const stTable* tablePuissance_ = nullptr;
};

}  // namespace tolv
