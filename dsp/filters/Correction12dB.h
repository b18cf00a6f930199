#pragma once
// Windowed-sinc correction of the two-pole section. The IIR sections are designed
// at fs, where the bilinear transform cramps every response towards fs/2. The
// correction is a short FIR equal to the difference between a target designed at
// 4 fs (band-limited by a Blackman-windowed sinc and decimated by 4) and the first
// IIR section's own impulse response, tapered by a weighting window; its response
// to the input is added to the IIR output.
//
// The work is split into steps that the section's design machine runs in
// separate blocks (sinc, then impulse and target responses, then window and FIR),
// so that no block carries a whole design. A new FIR is written into the buffer
// that is not playing and cross-faded in over the previous one.

#include "dsp/filters/Coefficients12dB.h"
#include "dsp/filters/Grilles12dB.h"

namespace tolv {

class CCorrection12dB {
 public:
  static constexpr int kTapsMax = kLongueurCorrectionMax;
  static constexpr int kSincMax = 1801;  // longest entry of sTableTailleSinCard
  static constexpr int kCibleMax = kSincMax > 8 * kTapsMax ? kSincMax : 8 * kTapsMax;

  CCorrection12dB() = default;
  ~CCorrection12dB() { Fin(); }
  CCorrection12dB(const CCorrection12dB&) = delete;
  CCorrection12dB& operator=(const CCorrection12dB&) = delete;

  void Init();  // allocates and clears; no FIR active, cross-fade finished
  void Fin();

  // Blackman-windowed sinc of Ns points (a low-pass at fs/2 of the 4 fs rate),
  // centred by the position (0.5: centred).
  void SinusCardinal(float position, int Ns);
  // The same into out, with the window offset c given directly (centre
  // (16 c + Ns - 7) / 2; the position p gives c = p - 0.125).
  static void SinusCardinalFenetre(float* out, float c, int Ns);
  // Impulse response of the IIR over L points (through a2 as well when given).
  void ReponseImpulsion(const Coefficients12dB& a1, const Coefficients12dB* a2, int L);
  // Target: the sinc through o1, then through o2 / o3 / o4 when given, over
  // max(Ns, 8 L) points.
  void Cible(const Coefficients12dB& o1, const Coefficients12dB* o2, const Coefficients12dB* o3,
             const Coefficients12dB* o4, int Ns, int L);
  // Falling half of a Blackman window after the unweighted share `fraction`.
  void Ponderation(float fraction, int L);
  // FIR = (decimated target - impulse response) x window into the idle buffer; in
  // FIR-on-IIR mode it is divided by the IIR (a1) and 1 is added to its first tap.
  void ConstruitFIR(int L, int Ns, bool firSurIir, const Coefficients12dB& a1);
  // The FIR just built starts playing at length L, faded in from the previous one.
  void Installe(int L);
  void Desactive() { longueurActive_ = 0; }

  // Adds the FIR's response to block[0..n); x[i - j] is read at entree[i - j]
  // (the history holds the La - 1 samples before entree[0]). k: per-sample 2 ms.
  void Application(float* block, const float* entree, int n, float k);

  float Fondu() const { return fondu_; }
  void FonduTermine() { fondu_ = 1.0f; }
  int LongueurActive() const { return longueurActive_; }
  const float* FIRActif() const { return actif_; }
  const float* Cible() const { return cible_; }
  const float* ReponseImpulsion() const { return impulsion_; }
  const float* Sinus() const { return sinus_; }
  const float* Poids() const { return poids_; }

 private:
  float* sinus_ = nullptr;      // S, kSincMax
  float* cible_ = nullptr;      // T, kCibleMax
  float* impulsion_ = nullptr;  // h, kTapsMax
  float* poids_ = nullptr;      // W, kTapsMax
  float* fir_[2] = {nullptr, nullptr};
  float* actif_ = nullptr;
  float* precedent_ = nullptr;
  int bascule_ = 0;
  int longueurActive_ = 0;  // La
  float fondu_ = 1.0f;      // cross-fade position b
  int compteurSilence_ = 0;
};

}  // namespace tolv
