#pragma once
// Modulated 12 dB filter: a second-order low-pass (type 4), high-pass (5) or
// band-pass (6) whose cutoff and resonance can be modulated at audio rate.
//
// Once per frame the module sums its audio input (amounts glide over 10 ms),
// removes DC with a one-pole blocker (pole 10^(-48/fs), corner near 17.6 Hz),
// smooths cutoff and resonance over 30 ms and lets the cutoff drift very slowly
// under a logistic map. Input 2 moves the cutoff in semitones through the
// semitone-ratio table, input 3 adds 40 x its value to the resonance (Q);
// per-frame modulation sources glide in over 2 ms, and a per-sample source on
// input 2 redesigns the section on every sample. Designed coefficients are
// targets that the running coefficients follow with a 2 ms glide, so no change
// clicks. Each output sample is atan(y) times an output gain.
//
// The low-pass reads its section from the two-pole family's low-pass grid
// (design code, corner, gain and two resonances per cutoff and resonance, grid
// lines interpolated); the grids the product ships stand for the plain low-pass
// at the request. Every design maps an analogue prototype through the bilinear
// transform; the low, high and band passes place their corner at
// W = 2 pi fs tan(f / fs), a little below the request near Nyquist.
//
// Inputs (lists of 15): 1 audio, 2 cutoff in semitones, 3 resonance. One
// output, per sample. Renders while its output is held and the module is active;
// the first frame after that clears output, DC state and history once.

#include "dsp/extra/ModuleExtra.h"
#include "dsp/filters/Coefficients12dB.h"
#include "dsp/foundation/EtatProcessus.h"
#include "dsp/foundation/TablesStatiques.h"

namespace tolv {

class CFiltreDynamique12db {
 public:
  static constexpr int N = 15;
  enum Entree : int { kEntreeAudio = 1, kEntreeCutoff = 2, kEntreeResonance = 3 };
  enum Type : int { kPasseBas = 4, kPasseHaut = 5, kPasseBande = 6 };

  CFiltreDynamique12db();
  ~CFiltreDynamique12db();
  CFiltreDynamique12db(const CFiltreDynamique12db&) = delete;
  CFiltreDynamique12db& operator=(const CFiltreDynamique12db&) = delete;

  // ratio: the semitone-ratio table for input 2 (shared table 3 or 4); the
  // first descriptor is not read. Without a ratio table input 2 is ignored.
  int Init(float sampleRate, int longueurTrame, stTable* inutilise, stTable* ratio);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Restart();
  void Traitement();
  // The frame from an external buffer instead of input 1 (count <= frame length).
  void TraitementBuffer(const float* entree, int nombre);
  void TraitementModulation();
  void TraitementFiltre();
  // Returns the previous switch.
  int Actif(int on);
  int OnOff() const { return activation_.actif; }

  // Cutoff in Hz, resonance (Q), an ignored value, response type.
  void SetFiltre(float cutoff, float resonance, float inutilise, int type);
  void SetTune(float facteur) { tune_ = facteur; }
  void SetCompatibiliteV111(int on) { compatibilite_ = on; }

  int ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void AmountConnectionEntree(int cle, int id, int inutilise, float amount);
  void DeconnectionEntree(int id, int cle);
  // The output, or null before Init (no buffer to read).
  stEchangeAudio* GetStructureEchangeSortie();
  void LibereStructureEchangeSortie();

  // Designs one section from (frequency, first Q, second Q, gain in dB, design
  // code) into `sortie`: 3 high-pass, 5 low-pass, 6/7 high shelf, 8/9 low
  // shelf, 10/13/14/15 band-pass; other codes leave `sortie` as it is.
  void CalculCoefficientIIR(float f, float q1, float q2, float gainDb, int code,
                            Coefficients12dB* sortie) const;

  // Read-only views for tests.
  float CutoffEffectif() const { return fcEffectif_; }
  float QEffectif() const { return qEffectif_; }
  int CodeGrille() const { return codeGrille_; }
  const Coefficients12dB& Cible() const { return cible_; }
  const Coefficients12dB& Courant() const { return courant_; }
  float Cutoff() const { return cutoff_; }

  static CCompteurInstances& Instances();

 private:
  struct stModulation {
    float* buffer = nullptr;  // n + 1 values
    int connecte = 0;
    float glisse = 0.0f;
  };

  int Modulation(stListeEntrees<N>& liste, stModulation& m);
  void Parametres();
  int CalculCoeffIIR(int i);
  void InitParamTableLp();
  void Filtre12Db();
  void Silences();
  float Ratio(float m) const;

  int initialise_ = 0;
  float fs_ = 44100.0f, parMs_ = 44.1f, invFs_ = 1.0f / 44100.0f, echelle_ = 1.0f;
  double K_ = 0.5 / 44100.0, K2_ = K_ * K_;
  int n_ = 44;
  float tune_ = 1.0f;
  int compatibilite_ = 0;
  float cMod_ = 1.0f, cGain_ = 1.0f, cAmount_ = 1.0f, cParam_ = 1.0f;

  int actif_ = 0;
  stActivation activation_;
  float cutoffCible_ = 1000.0f, cutoff_ = 1000.0f;
  float resCible_ = 0.707f, res_ = 0.707f;
  float gainCible_ = 1.0f, gain_ = 1.0f;
  int type_ = kPasseBas;

  double xDerive_ = 0.1, kDerive_ = 1.0;
  float derive_ = 0.0f, cDerive_ = 0.000002f, profondeurDerive_ = 1.0f;

  float dc_ = 0.0f, pole_ = 0.0f, unMoinsPole_ = 1.0f;
  stModulation mod2_, mod3_;
  int audioRate_ = 0;

  float fcEffectif_ = 1000.0f, qEffectif_ = 0.7f, gainRepli_ = 0.0f;
  int iFreq_ = 0, iRes_ = 0;
  float uFreq_ = 0.0f, vRes_ = 0.0f;
  int codeGrille_ = 7;
  float fGrille_ = 1000.0f, q1Grille_ = 0.7f, q2Grille_ = 0.7f, gainGrille_ = 1.0f;

  Coefficients12dB cible_{1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
  Coefficients12dB courant_{1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
  double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
  int calmes_ = 0;

  stTable ratio_;
  int ratioPresent_ = 0;

  stListeEntrees<N> listes_[3];  // inputs 1, 2, 3
  stSilence silence_;
  stEchangeAudio sortie_;
  float* tampon_ = nullptr;
};

}  // namespace tolv
