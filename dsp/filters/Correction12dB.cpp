/*
 * Builds and plays the short FIR that is added to the two-pole output. A design runs in order:
 * SinusCardinal, Cible and ReponseImpulsion, Ponderation, ConstruitFIR, then Installe, each step
 * leaving its result in a member buffer for the next. The same Ns and L must be used throughout,
 * since the steps index each other's buffers. Application runs per block and fades from the
 * previous taps to the new ones.
 */
#include "dsp/filters/Correction12dB.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dsp/foundation/Echange.h"

namespace tolv {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Recursive outputs that decay below 1e-38 become exact zeros, which keeps the feedback out of
// extremely small numbers. A NaN fails the comparison and passes through.
inline double Purge(double v) { return std::fabs(v) < 1e-38 ? 0.0 : v; }

// In place through one section from a zero state, n points.
void FiltreEnPlace(const Coefficients12dB& c, float* x, int n) {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (int k = 0; k < n; ++k) {
    const double e = x[k];
    const double y = Purge(c.b0 * e + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2);
    x[k] = static_cast<float>(y);
    x2 = x1, x1 = e, y2 = y1, y1 = y;
  }
}

}  // namespace

void CCorrection12dB::Init() {
  AlloueBuffer(sinus_, kSincMax);
  AlloueBuffer(cible_, kCibleMax);
  AlloueBuffer(impulsion_, kTapsMax);
  AlloueBuffer(poids_, kTapsMax);
  AlloueBuffer(fir_[0], kTapsMax);
  AlloueBuffer(fir_[1], kTapsMax);
  // Active and previous taps start on different buffers, matching bascule_ = 0, so the first
  // ConstruitFIR writes to fir_[1].
  actif_ = fir_[0];
  precedent_ = fir_[1];
  bascule_ = 0;
  longueurActive_ = 0;
  fondu_ = 1.0f;
  compteurSilence_ = 0;
}

void CCorrection12dB::Fin() {
  LibereBuffer(sinus_);
  LibereBuffer(cible_);
  LibereBuffer(impulsion_);
  LibereBuffer(poids_);
  LibereBuffer(fir_[0]);
  LibereBuffer(fir_[1]);
  actif_ = precedent_ = nullptr;
  // A zero length makes Application return before it touches the released taps.
  longueurActive_ = 0;
}

void CCorrection12dB::SinusCardinal(float position, int Ns) {
  // The window offset reduces to position - 0.125. At position 0.5 and 501 points, c is 0.375 and
  // the centre (6 + 494) / 2 = 250, the exact middle.
  SinusCardinalFenetre(sinus_, (2.0f * position - 1.0f) * 0.5f + 0.375f, std::min(Ns, kSincMax));
}

void CCorrection12dB::SinusCardinalFenetre(float* out, float c, int Ns) {
  const double m = (16.0 * c + (Ns - 7)) * 0.5;
  const double periode = Ns > 1 ? Ns - 1 : 1;
  for (int k = 0; k < Ns; ++k) {
    // A step of pi/4 puts the zeros 4 points apart, so the sinc sums to about 4 and decimation by
    // 4 brings the gain back to 1. The test on k == m avoids 0/0 at the centre.
    const double u = (k - m) * kPi * 0.25;
    const double sinc = (k == m) ? 1.0 : std::sin(u) / u;
    const double d = static_cast<float>(static_cast<float>(k) - c);
    const double fenetre =
        0.42 - 0.5 * std::cos(2.0 * kPi * d / periode) + 0.08 * std::cos(4.0 * kPi * d / periode);
    out[k] = static_cast<float>(fenetre * sinc);
  }
}

void CCorrection12dB::ReponseImpulsion(const Coefficients12dB& a1, const Coefficients12dB* a2, int L) {
  L = BorneLongueurCorrection(L);
  // The three feed-forward terms are the whole input of an impulse; from the fourth point on only
  // the feedback runs.
  const int n = std::max(L, 3);
  double y1 = 0, y2 = 0;
  for (int k = 0; k < n && k < kTapsMax; ++k) {
    const double x = k == 0 ? a1.b0 : (k == 1 ? a1.b1 : (k == 2 ? a1.b2 : 0.0));
    const double y = Purge(x - a1.a1 * y1 - a1.a2 * y2);
    impulsion_[k] = static_cast<float>(y);
    y2 = y1, y1 = y;
  }
  if (a2 && L > 0) FiltreEnPlace(*a2, impulsion_, L);
}

void CCorrection12dB::Cible(const Coefficients12dB& o1, const Coefficients12dB* o2,
                            const Coefficients12dB* o3, const Coefficients12dB* o4, int Ns, int L) {
  Ns = std::min(Ns, kSincMax);
  L = BorneLongueurCorrection(L);
  // The FIR later reads up to (Ns - 1) / 2 + 4 (L - 1), which stays below max(Ns, 8 L). With Ns =
  // 501 and L = 50 that is index 446 of 501; with L = 100 it is 646 of 800.
  const int Nt = std::min(std::max(Ns, 8 * L), kCibleMax);
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (int k = 0; k < Nt; ++k) {
    const double e = k < Ns ? sinus_[k] : 0.0;  // free decay after the sinc
    const double y = Purge(o1.b0 * e + o1.b1 * x1 + o1.b2 * x2 - o1.a1 * y1 - o1.a2 * y2);
    cible_[k] = static_cast<float>(y);
    x2 = x1, x1 = e, y2 = y1, y1 = y;
  }
  if (o2) FiltreEnPlace(*o2, cible_, Nt);
  if (o3) FiltreEnPlace(*o3, cible_, Nt);
  if (o4) FiltreEnPlace(*o4, cible_, Nt);
}

void CCorrection12dB::Ponderation(float fraction, int L) {
  L = BorneLongueurCorrection(L);
  const float f = std::min(std::max(fraction, 0.0f), 1.0f);
  const int e = static_cast<int>(static_cast<float>(L) * f);
  const double M = L - e;
  for (int i = 0; i < L; ++i) {
    if (i < e) {
      poids_[i] = 1.0f;
    } else {
      // x starts at M/2, the window's peak of 1, and climbs towards M, where it reaches 0. When e
      // equals L this branch does not run, so M = 0 divides nothing.
      const double x = (i - e) / 2.0 + M / 2.0;
      poids_[i] =
          static_cast<float>(0.42 - 0.5 * std::cos(2.0 * kPi * x / M) + 0.08 * std::cos(4.0 * kPi * x / M));
    }
  }
}

void CCorrection12dB::ConstruitFIR(int L, int Ns, bool firSurIir, const Coefficients12dB& a1) {
  L = BorneLongueurCorrection(L);
  Ns = std::min(Ns, kSincMax);
  const int c0 = (Ns - 1) / 2;
  float* f;
  // The taps are written to the buffer that is not playing, and the playing one becomes
  // precedent_. Since actif_ already points at the new taps, Installe has to follow before the
  // next Application, or they would come in without a fade.
  if (bascule_ == 1) {
    f = fir_[0];
    bascule_ = 0;
    precedent_ = fir_[1];
  } else {
    f = fir_[1];
    bascule_ = 1;
    precedent_ = fir_[0];
  }
  actif_ = f;
  // Counting starts at the sinc's centre c0, so the target's delay drops out and both responses
  // start at tap 0. With an identity target, 501 points and position 0.5, the samples taken are 1,
  // 0, 0 and so on.
  for (int k = 0; k < L; ++k) f[k] = (cible_[c0 + 4 * k] - impulsion_[k]) * poids_[k];
  if (firSurIir && L > 0) {
    // In series after the IIR: IIR x (1 + E / IIR) = IIR + E.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int k = 0; k < L; ++k) {
      const double x = f[k];
      // The IIR's recursion with its numerator and denominator exchanged, so b0 must not be zero.
      const double y = Purge((x + a1.a1 * x1 + a1.a2 * x2 - a1.b1 * y1 - a1.b2 * y2) / a1.b0);
      f[k] = static_cast<float>(y);
      x2 = x1, x1 = x, y2 = y1, y1 = y;
    }
    f[0] += 1.0f;
  }
}

void CCorrection12dB::Installe(int L) {
  fondu_ = 0.0f;
  longueurActive_ = BorneLongueurCorrection(L);
}

void CCorrection12dB::Application(float* block, const float* x, int n, float k) {
  const int La = longueurActive_;
  if (La < 1) {
    fondu_ = 1.0f;
    return;
  }
  const float* F = actif_;
  // b approaches 1 exponentially, and the test is made once per block: above 0.99 only the active
  // taps are run. The block must already hold the IIR output, because both responses are added to
  // it.
  if (fondu_ < 0.99f) {
    const float* P = precedent_;
    float b = fondu_;
    for (int i = 0; i < n; ++i) {
      b = (1.0f - k) * b + k;
      double nouveau = 0.0, ancien = 0.0;
      for (int j = 0; j < La; ++j) {
        nouveau += F[j] * x[i - j];
        ancien += P[j] * x[i - j];
      }
      block[i] += static_cast<float>(nouveau) * b;
      block[i] += static_cast<float>(ancien) * (1.0f - b);
    }
    fondu_ = b;
  } else {
    // Four outputs at a time, each summed in its own order (j rising), so the
    // result is that of the plain loop with four independent chains in flight.
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
      __m128d s01 = _mm_setzero_pd(), s23 = _mm_setzero_pd();
      const float* xi = x + i;
      for (int j = 0; j < La; ++j) {
        const __m128 p = _mm_mul_ps(_mm_set1_ps(F[j]), _mm_loadu_ps(xi - j));  // single-precision products
        s01 = _mm_add_pd(s01, _mm_cvtps_pd(p));
        // The conversion widens only the lower two products, so the upper two are first moved
        // down.
        s23 = _mm_add_pd(s23, _mm_cvtps_pd(_mm_movehl_ps(p, p)));
      }
      alignas(16) double s[4];
      _mm_store_pd(s, s01);
      _mm_store_pd(s + 2, s23);
      for (int m = 0; m < 4; ++m) block[i + m] += static_cast<float>(s[m]);
    }
#endif
    for (; i + 4 <= n; i += 4) {
      double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
      const float* xi = x + i;
      for (int j = 0; j < La; ++j) {
        const float f = F[j];
        s0 += f * xi[-j];
        s1 += f * xi[1 - j];
        s2 += f * xi[2 - j];
        s3 += f * xi[3 - j];
      }
      block[i] += static_cast<float>(s0);
      block[i + 1] += static_cast<float>(s1);
      block[i + 2] += static_cast<float>(s2);
      block[i + 3] += static_cast<float>(s3);
    }
    // Takes the last one to three samples when n is not a multiple of 4.
    for (; i < n; ++i) {
      double somme = 0.0;
      for (int j = 0; j < La; ++j) somme += F[j] * x[i - j];
      block[i] += static_cast<float>(somme);
    }
  }
  if (n < 1) return;
  const float v = block[0];
  if (v >= 1e-20f) {
    compteurSilence_ = 0;
  } else if (v != 0.0f) {
    // The scan starts on the 21st block with a tiny or negative first sample, and the count is
    // then held at 20 so that it continues. A first sample of exactly zero leaves the count as it
    // is. Only samples below 1e-37 in size are cleared.
    if (compteurSilence_++ >= 20) {
      compteurSilence_ = 20;
      for (int i = 0; i < n; ++i)
        if (std::fabs(block[i]) < 1e-37f) block[i] = 0.0f;
    }
  }
}

}  // namespace tolv
