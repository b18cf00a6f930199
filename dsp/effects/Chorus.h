#pragma once
// Master chorus: a model of a stereo bucket-brigade chorus (the algorithms 3, 4
// and 5 the instrument selects, with sub-mode 1 or more). Per channel:
//   compander in: the input divided by a follower of its own level (about 2:1);
//   pre-filters (15 kHz low-pass, 50 Hz high-pass) and a soft saturation;
//   one delay line read by two taps, each resampled on its own bucket-brigade
//   clock at a delay swept by a wandering triangle LFO around 5.95 / 5.65 ms;
//   a chaotic clock jitter and a noise that follows the signal level;
//   a 15 kHz post-filter and the compander's expansion;
//   dry/wet and stereo width.
// The algorithm number sets the tap weights (3 against 4 and 5) and the LFO
// rate ratios of the second taps (1.42 / 1.43, 1.284 / 1.285, 9.46 / 9.461 of
// the base rate). Line reads invert, so the tap weights are negative.
//
// The rate list (input 0, semitones) re-derives the LFO rates every frame while
// connected, clamped to 1e-6..100 Hz; the mix list (input 1) is evaluated but
// only the dormant algorithms read it. The other algorithm numbers (0..2, 6..11,
// and 3..5 with sub-mode 0 or less) are not built: they pass the input.
//
// Setters store and act from the next frame; call them on the rendering thread
// or while it does not render. Init allocates the two 1000 ms lines (sized for
// the rate) and two frame buffers (the LFOs read the process's shared sine
// table); ChgtFreq sizes the lines
// again for a new rate, so it allocates too and never runs while a block renders. The chaotic
// generator and the LFOs' drift are this instance's own.

#include <cstdint>

#include "dsp/effects/LfoSin.h"
#include "dsp/foundation/Echange.h"
#include "dsp/foundation/GardeFinie.h"
#include "dsp/foundation/GestionFifo.h"
#include "dsp/foundation/JeuSimd.h"

namespace tolv {

class CChorus {
 public:
  static constexpr int kSlots = 15;
  enum : int { kEntreeRate = 0, kEntreeMix = 1 };

  // A biquad's coefficients: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 (D is the
  // denominator of the bilinear mapping, kept for reference).
  struct stBiquad {
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, D = 1.0f, a1 = 0.0f, a2 = 0.0f;
  };

  CChorus() = default;
  ~CChorus() { Fin(); }
  CChorus(const CChorus&) = delete;
  CChorus& operator=(const CChorus&) = delete;

  // With alloue false the lines are only sized; AllocationFifo allocates them.
  int Init(float sampleRate, int longueurTrame, bool alloue = true);
  // Both lines (and their spares) at the size of the rate set, where they have
  // none: zeroed and resident (allocates, off the rendering thread).
  void AllocationFifo() {
    for (int c = 0; c < 2; ++c) {
      if (ligne_[c].Alloue()) continue;
      ligne_[c].AllocationFifo();
      nuls_[c] = kNulsMax;  // a new ring holds zeros
    }
  }
  void Fin();
  void ChgtFreq(float sampleRate);
  void Restart();  // clears both lines and the mix modulation
  // Clears up to `budget` samples of the lines' spares; answers the budget left.
  size_t NettoieReserves(size_t budget) {
    for (CGestionFifo& l : ligne_) budget = l.NettoieReserve(budget);
    return budget;
  }

  // (delay parameter ms, depth, algorithm, sub-mode, width)
  void SetParamChorus(float delai, float profondeur, int algorithme, int sousMode, float largeur);
  void SetDryWet(float w) { dryWetCible_ = w; }
  void SetFreqChorus(float hz);
  void SetQuality(int q) { qualite_ = q; }
  // On (the default): silence into a model at rest (filters, follower and
  // expander settled, the line's reachable samples +0) skips the filters, the
  // saturation and the line reads and renders the same bits; the LFOs, the
  // chaotic map and the bucket-brigade clocks run as ever. Off: every sample is
  // computed in full (the reference).
  void SetRaccourcis(int on) { raccourcis_ = on; }
  // The model's frame loop runs its vector lanes four doubles wide where the
  // processor has AVX (chosen at Init), else as SSE2 halves; both give the
  // same bits. A ceiling of kPlain keeps the SSE2 build, as a processor
  // without AVX runs.
  void SetJeuSimd(EJeuSimd plafond) {
    avx_ = plafond == EJeuSimd::kAvx512 && JeuSimdDisponible(EJeuSimd::kAvx512) ? 2
           : plafond != EJeuSimd::kPlain && JeuSimdDisponible(EJeuSimd::kAvx2)  ? 1
                                                                                : 0;
  }

  // One frame (longer calls are cut into frames); the extra buffers belong to
  // dormant algorithms and are not read. An output may be its own input.
  void Traitement(const float* inL, const float* inR, float* outL, float* outR, float*, float*, int n);

  int ConnectionEntree(int entree, stEchangeAudio* source, int cle, int opt1, int opt2);
  void AmountConnectionEntree(int cle, int entree, int, float amount);
  void DeconnectionEntree(int entree, int cle);

  // Filter sets of the model (A: 15 kHz low-pass, B: 50 Hz high-pass), for the
  // current rate; also zeroes the filter states.
  void CalculCoeffFiltres();
  // The soft saturation in front of the line: 0.75 atan(0.4 u) through a cubic
  // that keeps rising over that whole range.
  static float Saturation(float u);

  // Read-only views for tests.
  const stBiquad& FiltreA() const { return filtreA_; }
  const stBiquad& FiltreB() const { return filtreB_; }
  const CLfoSin& Lfo(int k) const { return lfo_[k]; }
  float FrequenceAppliquee() const { return frequenceAppliquee_; }
  float Profondeur() const { return profondeur_; }
  // Frames rendered by the silent path since Init (wraps), for tests.
  uint32_t TramesSilencieuses() const { return silences_; }
  // Of those, the frames whose output side was at rest too (taps at -0, output
  // filter at +0), rendered without the noise and the output filter.
  uint32_t TramesCalmes() const { return calmes_; }
  float Wet() const { return wet_; }
  int SousType() const { return sousType_; }
  int Algorithme() const { return algorithme_; }
  float GainExpansion(int canal) const { return gainExpansion_[canal]; }
  const stListeEntrees<kSlots>& Liste(int entree) const { return entrees_[entree]; }

 private:
  struct stEtatFiltre {
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    float Pas(const stBiquad& c, float x) {
      const float y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
      x2 = x1, x1 = x, y2 = y1, y1 = y;
      return y;
    }
  };
  void Trame(const float* inL, const float* inR, float* outL, float* outR, int n);
  void ModulationMix(int n);
  void Rate();
  void Traitement4velmar(const float* inL, const float* inR, float* outL, float* outR, int n);
  // The model's frame loop: in full, at rest (AuRepos), or at rest with its
  // output side at rest too (SortieAuRepos).
  enum : int { kPlein = 0, kRepos = 1, kCalme = 2 };
  template <int kMode>
  void BoucleBBD(const float* inL, const float* inR, float* outL, float* outR, int n);
  void BoucleBBDSelon(int mode, const float* inL, const float* inR, float* outL, float* outR, int n);
  void BoucleBBDPlain(int mode, const float* inL, const float* inR, float* outL, float* outR, int n);
  [[gnu::target("avx")]] void BoucleBBDAvx(int mode, const float* inL, const float* inR, float* outL,
                                           float* outR, int n);
  [[gnu::target("avx512f,avx512vl")]] void BoucleBBDAvx512(int mode, const float* inL, const float* inR,
                                                           float* outL, float* outR, int n);
  bool SortieAuRepos() const;
  void CoefficientsSuiveurs();
  bool AuRepos(const float* inL, const float* inR, int n) const;

  float sampleRate_ = 44100.0f;
  float echParMs_ = 44.1f;
  float periode_ = 1.0f / 44100.0f;
  int32_t longueurTrame_ = 44;
  int32_t qualite_ = 0;
  float coefGlisse_ = 0.0f;  // per sample, 100 ms
  float coefFondu_ = 0.0f;   // per frame, 100 ms
  CGestionFifo ligne_[2];
  CLfoSin lfo_[6];
  float profondeur_ = 1.0f, profondeurCible_ = 1.0f;
  float delai_ = 50.0f, delaiCourant_ = 5.0f;
  float frequenceBase_ = 0.15f;
  float dryWetCible_ = 1.0f, wet_ = 1.0f;
  float largeurReglage_ = 1.0f;
  double largeur_ = 1.0;
  int32_t algorithme_ = 0, sousMode_ = 0, sousType_ = 0, rateChange_ = 0;

  // Bucket-brigade model.
  float suiveur_[2] = {1.0f, 1.0f}, gainExpansion_[2] = {1.0f, 1.0f};
  float tempsAttaque_ = 1.0f, tempsRelache_ = 62.0f, tempsExpansion_ = 28.5f;  // ms
  float coefAttaque_ = 0.0f, coefRelache_ = 0.0f, coefExpansion_ = 0.0f;
  stBiquad filtreA_, filtreB_;
  stEtatFiltre pre1_[2], pre2_[2], post_[2];
  double chaos_ = 0.1, chaosPrecedent_ = 0.1;
  double facteurChaos_ = 0.999999999999999;

  stBancEntrees<kSlots, 2> entrees_;
  int32_t rateModule_ = 0;
  float sommeRate_ = 0.0f, frequenceAppliquee_ = 0.15f;
  float niveauMix_ = 0.0f;
  int32_t mixModule_ = 0;
  float* mix_ = nullptr;  // frame length + 1
  CGardeFinie garde_;     // no non-finite sample enters the lines
  // +0 samples written last into each line (held at kNulsMax).
  static constexpr int32_t kNulsMax = 1 << 30;
  int32_t nuls_[2] = {kNulsMax, kNulsMax};
  int32_t raccourcis_ = 1;
  int32_t avx_ = 0;  // 0: SSE2 halves, 1: AVX, 2: AVX-512 (its 32 registers)
  uint32_t silences_ = 0, calmes_ = 0;
};

}  // namespace tolv
