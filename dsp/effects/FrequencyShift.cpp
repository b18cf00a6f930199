/*
 * Runs the shifter one call at a time on state that Init must have set up, since Replace returns
 * at once without a sine table. Replace sums the modulation and screens the input; AvantBloc then
 * fixes the shift, the phase step and whether the gains glide for the whole call, and the sample
 * loops take each sample through Decalage. Filter histories and phases carry over from call to
 * call, so Replace ends by testing the output and restarts them when it is not finite.
 */
#include "dsp/effects/FrequencyShift.h"

#include <cmath>
#include <cstring>

#include "dsp/foundation/OptimFunction.h"

namespace tolv {
namespace {

// clang-format off
// Elliptic low-pass, eighth order: y = sum b_k x[n-k] - sum a_k y[n-k].
constexpr double kB[9] = {0.12585454542618, 0.96438553867531, 3.27376253816944, 6.42909361229117, 7.98772505773017,
                          6.42909361229206, 3.27376253817034, 0.96438553867572, 0.12585454542625};
// kA[0] is 1, so the recursion needs no division and its feedback sum starts at k = 1.
constexpr double kA[9] = {1.0, 3.73624766712143, 6.95177686799015, 7.87430358996077, 5.90571152388477,
                          2.94899084252242, 0.96072046450491, 0.18299484906156, 0.01657674088905};
// Allpass chains whose outputs stay 90 degrees apart (chain 1 lagging).
constexpr double kPasseTout[2][5] = {
    {0.99817381160891, 0.98333711008047, 0.91392681893966, 0.61566869469273, -0.15356607944091},
    {-0.67135003610339, 0.28765342430573, 0.81266412430605, 0.96167174674846, 0.99320251668884}};
// clang-format on

inline double Flush38(double x) { return (x > -1e-38 && x < 1e-38) ? 0.0 : x; }

}  // namespace

int CFrequencyShift::Init(float sampleRate, const stTable* sinus, int longueurTrame) {
  Fin();
  longueurTrame_ = longueurTrame;
  traite_ = 0;
  silence_.Init(longueurTrame);
  entrees_.Vide(&silence_.rec);
  on_ = 0;
  modulation_ = 0.0f;
  table_ = sinus ? sinus->data : nullptr;
  taille_ = sinus ? sinus->taille : 0;
  dernier_ = taille_ - 1;
  // A quarter of the table ahead of the sine phase: with 8,192 entries it starts at 2,048, where a
  // one-period sine reads 1. Both phases move by the same increment, which keeps them a quarter
  // apart.
  phaseCos_ = static_cast<float>(taille_ / 4);
  phaseSin_ = 0.0f;
  frequence_ = frequenceCible_ = 100.0f;
  frequenceLissee_ = 0.0f;
  for (stGain& g : gain_) g = stGain{};
  InitFiltre();
  // Must follow the setting of longueurTrame_, from which coefFrequence_ is derived.
  ChgtFreq(sampleRate);
  return 0;
}

void CFrequencyShift::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate * 0.001f;
  periode_ = 1.0f / sampleRate;
  coefGain_ = static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * echParMs_)));
  // Applied once per call, not per sample: at 44.1 kHz, 10 ms is 441 samples, so a frame of 44
  // gives 1 - exp(-44/441), about 0.095. The glide lasts 10 ms only if calls hold longueurTrame_
  // samples.
  coefFrequence_ = static_cast<float>(1.0 - std::exp(-longueurTrame_ / (10.0 * echParMs_)));
}

void CFrequencyShift::Fin() { silence_.Fin(); }

void CFrequencyShift::InitFiltre() {
  std::memset(filtreX_, 0, sizeof(filtreX_));
  std::memset(filtreY_, 0, sizeof(filtreY_));
  std::memset(passeTout_, 0, sizeof(passeTout_));
}

int CFrequencyShift::ConnectionEntree(int entree, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (entree != 0 || !source) return 0;
  return entrees_.Connection(source, cle, opt1, opt2);
}

void CFrequencyShift::AmountConnectionEntree(int cle, int entree, int, float amount) {
  if (entree == 0 && Fini(amount)) entrees_.InitAmount(cle, amount);
}

void CFrequencyShift::DeconnectionEntree(int entree, int cle) {
  if (entree == 0) entrees_.Deconnection(cle);
}

void CFrequencyShift::TraitModulation() { modulation_ = entrees_.SommeControle(); }

void CFrequencyShift::Replace(const float* inL, const float* inR, float* outL, float* outR, int n) {
  if (!table_) return;
  if (on_) {
    traite_ = 1;
    TraitModulation();
    if (!Fini(modulation_)) modulation_ = 0.0f;
    // A non-finite input sample enters as 0.
    if (!outR) {
      TraitementMono(garde_.Entree(0, inL, n), outL, n);
    } else {
      const float* l = garde_.Entree(0, inL, n);
      TraitementStereo(l, inR ? garde_.Entree(1, inR, n) : l, outL, outR, n);
    }
    VerifieEtat(outL, outR, n);
  } else if (traite_) {
    traite_ = 0;
    // The shifted signals start again from 0 over empty filters; the unprocessed gains keep their
    // level.
    gain_[kUpG].courant = gain_[kDownG].courant = gain_[kUpD].courant = gain_[kDownD].courant = 0.0f;
    InitFiltre();
  }
}

// A NaN or infinity in the recursive filters would feed itself for good. It shows in the output
// even at a gain of 0, since 0 times infinity is NaN, so testing the output is enough to find it.
void CFrequencyShift::VerifieEtat(float* outL, float* outR, int n) {
  if (EchantillonsFinis(outL, n) && (!outR || EchantillonsFinis(outR, n))) return;
  std::memset(outL, 0, sizeof(float) * static_cast<size_t>(n));
  if (outR) std::memset(outR, 0, sizeof(float) * static_cast<size_t>(n));
  InitFiltre();
  phaseCos_ = static_cast<float>(taille_ / 4);
  phaseSin_ = 0.0f;
  frequenceLissee_ = frequenceCible_ = frequence_;
  for (stGain& g : gain_) g.courant = g.cible;
}

void CFrequencyShift::AvantBloc() {
  // Semitones scale the shift by ratio: +12 takes 100 Hz to about 200 Hz, and a shift of 0 stays
  // 0.
  frequenceCible_ = modulation_ != 0.0f
                        ? static_cast<float>(frequence_ * COptimFunction::PowDouziemeDeux(modulation_))
                        : frequence_;
  if (!Fini(frequenceCible_)) frequenceCible_ = frequence_;  // a modulation beyond any range
  if (!Fini(frequenceLissee_)) frequenceLissee_ = frequenceCible_;
  frequenceLissee_ -= (frequenceLissee_ - frequenceCible_) * coefFrequence_;
  // Table entries per sample: 8,192 entries at 100 Hz and 44.1 kHz give about 18.58.
  increment_ = periode_ * static_cast<float>(taille_) * frequenceLissee_;
  glisse_ = false;
  // One gain more than 0.01 from its target makes all six glide; otherwise all land exactly on
  // their targets, which ends a glide that would only ever approach them.
  for (const stGain& g : gain_) glisse_ = glisse_ || std::fabs(g.courant - g.cible) > 0.01f;
  if (!glisse_)
    for (stGain& g : gain_) g.courant = g.cible;
}

void CFrequencyShift::PasGains() {
  if (glisse_)
    for (stGain& g : gain_) g.courant += (g.cible - g.courant) * coefGain_;
}

double CFrequencyShift::FiltrageEntree(double x) {
  double y = kB[0] * x;
  for (int k = 1; k <= 8; ++k) y += kB[k] * filtreX_[k - 1] - kA[k] * filtreY_[k - 1];
  // Flushed before it is stored, so a decaying tail ends in true zeros in the feedback history.
  y = Flush38(y);
  // Index 0 is the newest sample; moving from the oldest end down keeps each value from being
  // overwritten before it is copied.
  for (int k = 7; k > 0; --k) filtreX_[k] = filtreX_[k - 1], filtreY_[k] = filtreY_[k - 1];
  filtreX_[0] = x;
  filtreY_[0] = y;
  return y;
}

void CFrequencyShift::Dephasage(double y, double* p1, double* p2) {
  double* sorties[2] = {p1, p2};
  for (int c = 0; c < 2; ++c) {
    double x = y;
    for (int s = 0; s < 5; ++s) {
      double* e = passeTout_[c][s];
      // First-order allpass with its pole at the coefficient; every coefficient lies within -1..1,
      // which keeps it stable. It needs the previous input and output, so both are replaced only
      // afterwards.
      const double o = kPasseTout[c][s] * (x + e[1]) - e[0];
      e[0] = x;
      e[1] = o;
      x = o;
    }
    *sorties[c] = Flush38(x);
  }
}

// Advances a phase by the increment, wrapped with floor into [0, size) whatever
// the sign or size of the shift, and reads the table there.
float CFrequencyShift::Oscillateur(float& phase) {
  const float t = static_cast<float>(taille_);
  phase += increment_;
  // For 8,192 entries a phase of -10 has floor -1 and becomes 8,182.
  phase -= t * std::floor(phase / t);
  if (!(phase >= 0.0f && phase < t)) phase = 0.0f;  // rounding at the top, or a non-finite shift
  const int e = static_cast<int>(phase);
  const float f = phase - static_cast<float>(e);
  // At the last entry this reads table_[taille_], so the table must carry a closing copy of its
  // first entry.
  return static_cast<float>(table_[e] * (1.0f - f) + table_[e + 1] * f);
}

void CFrequencyShift::Decalage(double x, float* haut, float* bas) {
  double c1, c2;
  Dephasage(FiltrageEntree(x), &c1, &c2);
  double p1, p2;
  // With no shift the phases would stand still and scale the signal by wherever they stopped, so
  // the oscillators are left out and up equals down.
  if (frequenceLissee_ == 0.0f) {
    p1 = c1;
    p2 = 0.0;
  } else {
    // Each product holds both sidebands: 1,000 Hz shifted by 100 gives 900 and 1,100 Hz in p1 and
    // in p2. The sum cancels the lower one and the difference the upper.
    p1 = c1 * Oscillateur(phaseCos_);
    p2 = c2 * Oscillateur(phaseSin_);
  }
  *haut = static_cast<float>(p1 + p2);
  *bas = static_cast<float>(p1 - p2);
}

void CFrequencyShift::TraitementStereo(const float* inL, const float* inR, float* outL, float* outR, int n) {
  AvantBloc();
  for (int i = 0; i < n; ++i) {
    PasGains();
    // Both inputs are read before either output is written, so this loop also works in place. The
    // shifted part comes from their average, while each side keeps its own unprocessed input.
    const float l = inL[i], r = inR[i];
    float haut, bas;
    Decalage((static_cast<double>(l) + r) * 0.5, &haut, &bas);
    outL[i] = gain_[kUpG].courant * haut + gain_[kDownG].courant * bas + gain_[kSecG].courant * l;
    outR[i] = gain_[kUpD].courant * haut + gain_[kDownD].courant * bas + gain_[kSecD].courant * r;
  }
}

// Uses the left gains only.
void CFrequencyShift::TraitementMono(const float* in, float* out, int n) {
  AvantBloc();
  for (int i = 0; i < n; ++i) {
    PasGains();
    const float x = in[i];
    float haut, bas;
    Decalage(x, &haut, &bas);
    out[i] = gain_[kUpG].courant * haut + gain_[kDownG].courant * bas + gain_[kSecG].courant * x;
  }
}

}  // namespace tolv
