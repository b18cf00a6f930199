#pragma once
// Formant filter: a vowel filter of four peaking sections in series.
//
// The audio input passes a DC blocker (pole 10^(-48/fs)), a fixed first-order
// low-pass at 800 Hz and four peaking sections whose centre, gain and width
// come from a five-vowel table (FiltreFormantTables.cpp) chosen by the vowel
// position, with gains and widths scaled by the articulation; an output level
// from the articulation's level table and an arctangent limiter follow. Changes
// glide: the section parameters over 50 ms per frame while they move (the
// sections are redesigned only then), the coefficients and the level over
// 50 ms per sample.
//
// Inputs (lists of 15): 1 audio (amounts glide over 10 ms), 2 vowel and
// 3 articulation modulation (added once per frame). One output, per sample.
// Renders while its output is held and the module is active; Actif(1) sets the
// sections to their targets, so a module is switched active before its first
// frame.

#include "dsp/extra/ModuleExtra.h"
#include "dsp/foundation/EtatProcessus.h"

namespace tolv {

class CFiltreFormant {
 public:
  static constexpr int N = 15;
  static constexpr int kFormants = 4;
  static constexpr int kZones = 5;
  enum Entree : int { kEntreeAudio = 1, kEntreeVoyelle = 2, kEntreeArticulation = 3 };

  CFiltreFormant();
  ~CFiltreFormant();
  CFiltreFormant(const CFiltreFormant&) = delete;
  CFiltreFormant& operator=(const CFiltreFormant&) = delete;

  int Init(float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Restart();
  void Traitement();
  // The frame from an external buffer instead of input 1 (count <= frame length).
  void TraitementBuffer(const float* entree, int nombre);
  void TraitementModulation();
  void TraitementFiltre();
  void Actif(int on);
  int OnOff() const { return activation_.actif; }

  // Vowel position 0..1 (five zones) and articulation 0..1.
  void SetFormant(float voyelle, float articulation);
  // Factor on every formant frequency, used from the next vowel change.
  void SetVariation(float facteur) { variation_ = facteur; }

  int ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void AmountConnectionEntree(int cle, int id, int inutilise, float amount);
  void DeconnectionEntree(int id, int cle);
  // The output, or null before Init (no buffer to read).
  stEchangeAudio* GetStructureEchangeSortie();
  void LibereStructureEchangeSortie();

  struct stSection {
    double a1, a2, b0, b1, b2;
  };
  // Peaking section (frequency in Hz, gain in dB, Q); a cut is the exact
  // inverse of the boost of the same size, 0 dB the identity.
  stSection CalculCoefficient(double f, double gainDb, double q) const;

  // Read-only views for tests.
  int Zone() const { return zone_; }
  double FrequenceCible(int k) const { return formants_[k].fCible; }
  double GainCible(int k) const { return formants_[k].gCible; }
  double QCible(int k) const { return formants_[k].qCible; }
  double Frequence(int k) const { return formants_[k].f; }
  double NiveauCible() const { return niveauCible_; }

  static CCompteurInstances& Instances();

 private:
  struct stFormant {
    double fCible = 0.0, f = 0.0, gCible = 0.0, g = 0.0, qCible = 1.0, q = 1.0;
    stSection cible{0.0, 0.0, 1.0, 0.0, 0.0}, courant{0.0, 0.0, 1.0, 0.0, 0.0};
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  };

  void GestionVoyelle();
  void FiltreFormant(int n);
  void Silences();
  void Trame(const float* entree, int nombre);
  void Section800Hz();
  void EffaceHistoriques();

  int initialise_ = 0;
  float fs_ = 44100.0f, parMs_ = 44.1f, invFs_ = 1.0f / 44100.0f;
  double K_ = 0.5 / 44100.0, K2_ = K_ * K_;
  int n_ = 44;
  float c50_ = 1.0f, c10Trame_ = 1.0f, c50Trame_ = 1.0f;
  int actif_ = 0;
  stActivation activation_;

  float voyelle_ = 0.0f, articulation_ = 1.0f, variation_ = 1.0f;
  float somme2_ = 0.0f, somme3_ = 0.0f;
  int zone_ = 0;
  stFormant formants_[kFormants];
  int recalcul_ = 0;
  double niveauCible_ = 1.0, niveauTrame_ = 1.0, niveauEchantillon_ = 1.0;

  double b800_ = 0.0, a800_ = 0.0, x800_ = 0.0, y800_ = 0.0;
  float pole_ = 0.0f, unMoinsPole_ = 1.0f;
  double dc_ = 0.0;
  int calmes_ = 0;

  stListeEntrees<N> listes_[3];  // inputs 1, 2, 3
  stSilence silence_;
  stEchangeAudio sortie_;
  float* tampon_ = nullptr;
};

// Formant table: per zone the four centre frequencies (Hz), gains (dB) and Qs
// at full articulation, and the level tables in dB over articulation 0..1.
extern const float sFormantF[CFiltreFormant::kFormants][CFiltreFormant::kZones];
extern const float sFormantG[CFiltreFormant::kFormants][CFiltreFormant::kZones];
extern const float sFormantR[CFiltreFormant::kFormants][CFiltreFormant::kZones];
extern const float sFormantLevelArticulation3[12];
extern const float sFormantLevelArticulation4[12];

}  // namespace tolv
