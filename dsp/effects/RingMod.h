#pragma once
// Ring modulator of the module family: the product of a carrier (input 0) and a
// modulator (input 1), each the sum of up to 15 connected sources, with optional
// DC removal (a 17.6 Hz one-pole tracker subtracted from each input) and an
// output gain glided once per call (10 ms).
//
// Two forms: TraitementPoly low-passes both inputs at 8 kHz (bilinear, not
// pre-warped) before multiplying, so the product's images stay low; the
// oversampled form (TraitementSurEchExt) interpolates both inputs by two with a
// 66-tap polyphase low-pass, multiplies at the doubled rate and decimates with
// the same filter, which keeps the sum frequencies above the base Nyquist out
// (at least 78.8 dB down). The oversampled form needs Init with oversampling
// (its histories); without them it falls back to the plain form.
//
// A non-finite input sample enters as 0 and a non-finite gain or amount is
// ignored; a state found non-finite after a call clears the output and starts
// the module again.
//
// Demand-driven activation as in the module convention. Every voice holds one;
// this instrument builds it but never initialises or runs it.

#include <cstdint>

#include "dsp/foundation/Echange.h"

namespace tolv {

class CRingMod {
 public:
  static constexpr int kSlots = 15;
  static constexpr int kCoefficients = 66;
  enum : int { kEntreePorteuse = 0, kEntreeModulante = 1 };
  static const double sCoefficients[kCoefficients];

  CRingMod() = default;
  ~CRingMod() { Fin(); }
  CRingMod(const CRingMod&) = delete;
  CRingMod& operator=(const CRingMod&) = delete;

  int Init(float sampleRate, int longueurTrame, int surEchantillonnage);
  void ChgtFreq(float sampleRate);
  void CalculCoeffCorrection();  // the 8 kHz low-pass for the stored rate
  void Restart();
  void Fin();
  int Actif(int on);  // returns the previous state
  int OnOff() const { return on_; }

  void SetGain(float g) {
    if (g - g == 0.0f) gainCible_ = g;  // finite only
  }
  void SetRemoveDC(int on) { retireDC_ = on; }

  stEchangeAudio* GetStructureEchangeSortie();
  void LibereStructureEchangeSortie();
  int ConnectionEntree(int entree, stEchangeAudio* source, int cle, int opt1, int opt2);
  void AmountConnectionEntree(int cle, int entree, int, float amount);
  void DeconnectionEntree(int entree, int cle);

  void TraitementPoly();
  // External carrier and modulator samples (null: none) are added to the lists.
  void TraitementSurEchExt(const float* porteuse, const float* modulante);

  const float* Sortie() const { return sortie_; }
  float GainCourant() const { return gainCourant_; }
  double A1() const { return a1_; }
  double A2() const { return a2_; }
  double B0() const { return b0_; }
  const stListeEntrees<kSlots>& Liste(int entree) const { return entrees_[entree]; }

 private:
  // The last 256 samples of a signal, each written twice so they always read
  // contiguously backwards from the newest.
  struct stHistorique {
    float* x = nullptr;  // 512
    int32_t haut = 255;  // the newest sample; haut - 256 holds the same
    void Ecrit(float v) {
      if (++haut >= 512) haut = 256;
      x[haut] = v;
      x[haut - 256] = v;
    }
    float Recul(int j) const { return x[haut - j]; }  // j = 0..255
  };
  void SommeEntrees();
  void GlisseGain();
  void RetireDC(bool borne);
  void SurEchantillonnage2(float a, float m, float* a01, float* m01);
  float SousEchantillonnage2(float z0, float z1);
  void EffaceSortie();
  void EntreesFinies();
  void SortieFinie();

  float echParMs_ = 44.1f;
  float sampleRate_ = 44100.0f;
  float periode_ = 1.0f / 44100.0f;
  int32_t longueurTrame_ = 44;
  int32_t sortieEcrite_ = 0, actif_ = 0, lecteurs_ = 0;
  int32_t surEchantillonnage_ = 0;
  int32_t on_ = 0;
  float coefGain_ = 0.0f, coefAmount_ = 0.0f;
  double demiPeriode_ = 0.0, demiPeriode2_ = 0.0;
  stBancEntrees<kSlots, 2> entrees_;
  float* porteuse_ = nullptr;
  float* modulante_ = nullptr;
  stEchangeAudio sortieRec_;
  float* sortie_ = nullptr;
  float gainCourant_ = 1.0f, gainCible_ = 1.0f;
  int32_t retireDC_ = 0;
  float dcModulante_ = 0.0f, dcPorteuse_ = 0.0f;
  float pole_ = 0.0f, unMoinsPole_ = 1.0f;
  stHistorique histPorteuse_, histModulante_, histProduit_;
  double D_ = 0.0, a1_ = 0.0, a2_ = 0.0, b0_ = 0.0, b1_ = 0.0, b2_ = 0.0;
  double lp_[2][4] = {};  // carrier, modulator: x1, x2, y1, y2
};

}  // namespace tolv
