#pragma once
// Helpers shared by the further synthesis modules (FM and chaotic oscillators,
// sample player, sample-and-hold, voltage processor, the static, modulated
// 12 dB and formant filters and the three analysers).
//
// These modules follow the module convention (Echange.h) with two rules of
// their own: an output is handed out only once Init has given it a buffer (a
// module that was never initialised refuses every reader, so nothing can read
// a missing buffer), and a setter called before Init only stores its values.
// The voices hold one of most of them by value and never initialise them.

#include <cmath>
#include <cstdint>

#include "dsp/foundation/Echange.h"

namespace tolv {

// Semitone base of these modules, in single precision.
constexpr float kDemiTonExtra = 1.0594631f;

// One-pole smoothing coefficient 1 - exp(-m / (T fs / 1000)) for a time T in
// milliseconds and a step of m samples; computed in double, stored as float. A
// time of 0 or less (or NaN) gives 1 (the value jumps).
inline float CoefLissage(double tMs, double fs, double m = 1.0) {
  const double echantillons = tMs * fs * 0.001;
  if (!(echantillons > 0.0)) return 1.0f;
  return static_cast<float>(1.0 - std::exp(-m / echantillons));
}

// Frequency factor of x semitones (1 for exactly 0).
inline float FacteurDemiTons(float x) { return x == 0.0f ? 1.0f : std::pow(kDemiTonExtra, x); }

// A value whose magnitude is below the threshold becomes 0.
inline float Plancher(float v, float seuil) { return std::fabs(v) < seuil ? 0.0f : v; }
inline double Plancher(double v, double seuil) { return std::fabs(v) < seuil ? 0.0 : v; }

// Clamp in which NaN takes the lower bound.
inline float Encadre(float v, float bas, float haut) {
  if (!(v > bas)) return bas;
  return v > haut ? haut : v;
}
inline double Encadre(double v, double bas, double haut) {
  if (!(v > bas)) return bas;
  return v > haut ? haut : v;
}

// Frame-rate and sample-rate parts of a modulation list: S is the sum of
// amount x first value over the per-frame sources (rate other than 1); when at
// least one per-sample source exists, p[0..n) receives the sum of amount x
// value[i] over them and the function returns true. Amounts are the targets.
// Sources without a sample buffer (event streams) count as 0.
template <int N>
bool SommeParRythme(const stListeEntrees<N>& l, float* p, int n, float& S) {
  S = 0.0f;
  bool parEchantillon = false;
  for (int j = 0; j < l.nombre; ++j) {
    const stEntree& e = l.slot[j];
    const float* src = e.source ? e.source->buffer : nullptr;
    if (!src) continue;
    if (e.source->rythme != kRythmeEchantillon) {
      S += e.amountCible * src[0];
    } else if (!parEchantillon) {
      for (int i = 0; i < n; ++i) p[i] = e.amountCible * src[i];
      parEchantillon = true;
    } else {
      for (int i = 0; i < n; ++i) p[i] += e.amountCible * src[i];
    }
  }
  return parEchantillon;
}

// Linear reading of an 11-point table at 10 x (0..1): x >= 1 gives the last
// entry, x <= 0 (and NaN) the first.
inline float LectureOnzePoints(const float* table, float x) {
  if (!(x > 0.0f)) return table[0];
  if (x >= 1.0f) return table[10];
  const float p = 10.0f * x;
  int j = static_cast<int>(p);
  if (j > 9) j = 9;
  const float f = p - static_cast<float>(j);
  return (1.0f - f) * table[j] + f * table[j + 1];
}

}  // namespace tolv
