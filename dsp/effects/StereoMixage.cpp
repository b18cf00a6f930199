// Per-sample mixing of the stereo stage: one source sample enters its delay line
// and is read back along every path of both microphones, with gains and delays
// gliding towards the listed values; or, in pan mode, a plain pan law.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/effects/Stereo.h"

namespace tolv {
namespace {

// Sum of one microphone's paths for the newest sample of `fifo`, accumulated per
// reflection order (order 0 is the direct path).
inline void LitChemins(CGestionFifo& fifo, const Reflexion* liste, float* gains, float* delais, int nombre,
                       float gainNorm, float decalage, bool saut, float coefGain, float coefDelai,
                       double acc[4]) {
  for (int i = 0; i < nombre; ++i) {
    const Reflexion& r = liste[i];
    const float g = r.gain * gainNorm;
    float& gc = gains[i];
    float& dc = delais[i];
    if (g > 0.0f) {
      const float d = std::max(0.0f, r.delai - decalage);
      if (saut) {
        gc = g;
        dc = d;
      } else {
        gc += (g - gc) * coefGain;
        dc += (d - dc) * coefDelai;
        if (dc < 1e-20f) dc = 0.0f;
      }
    } else if (gc > 0.0f) {
      // A path that vanished keeps sounding at its last delay while it fades out.
      if (saut) {
        gc = g;
      } else {
        gc += (g - gc) * coefGain;
        if (gc > -1e-15f && gc < 1e-15f) gc = 0.0f;
      }
    } else {
      continue;
    }
    acc[r.ordre & 3] += gc * fifo.SortieFifo(dc);
  }
}

}  // namespace

void CStereo::TraiteStereoSource(float x, int s, float* out1, float* out2, float* refl1, float* refl2) {
  if (modePan_[s]) {
    float& p = pan_[s];
    const float t = panCible_[s];
    if (std::fabs(p - t) >= 0.001f)
      p += (t - p) * coefEch10_;
    else
      p = t;
    *out1 += (1.0f - p) * x * 1.5f;
    if (out2) *out2 += x * p * 1.5f;
    return;
  }
  double xd = x;
  if (xd > -1e-15 && xd < 1e-15) xd = 0.0;  // keeps denormals out of the line
  fifo_[s].EntreeFifo(xd);
  const float niveau =
      static_cast<float>(static_cast<double>(niveauCourant_[kNiveauA]) * niveauCourant_[kNiveauB]);
  const double niveauReflexions = niveauCourant_[kNiveauReflexions];
  const bool saut = saut_[s] != 0;
  float* outs[2] = {out1, out2};
  float* refls[2] = {refl1, refl2};
  for (int m = 0; m < (out2 ? 2 : 1); ++m) {
    double acc[4] = {0.0, 0.0, 0.0, 0.0};
    LitChemins(fifo_[s], chemins_[m][s], gainCourant_[m][s], delaiCourant_[m][s], nbChemins_[m][s],
               gainNormalisation_, decalageDelai_, saut, coefEch10_, coefDelai10_, acc);
    const double reflexions = acc[1] + acc[2] + acc[3];
    if (refls[m]) *refls[m] = static_cast<float>(*refls[m] + niveauReflexions * reflexions);
    *outs[m] += static_cast<float>(niveau * (reflexions + acc[0]));
  }
}

void CStereo::MelangeSource(const float* x, int s, float* out1, float* out2, float* refl1, float* refl2,
                            int n) {
  const int mode = fifo_[s].Mode();
  if (raccourcis_ && !modePan_[s] && !saut_[s] &&
      (mode == CGestionFifo::kSpline || mode == CGestionFifo::kSplineInverse)) {
    MelangeSourcePosee(x, s, out1, out2, refl1, refl2, n);
    return;
  }
  for (int k = 0; k < n; ++k)
    TraiteStereoSource(x[k], s, out1 + k, out2 ? out2 + k : nullptr, refl1 ? refl1 + k : nullptr,
                       refl2 && out2 ? refl2 + k : nullptr);
}

// TraiteStereoSource over the frame, with the paths that sit on their gain and
// delay set apart: the targets change only between frames, so such a path's
// glide leaves gain and delay as they are on every sample, and its read is the
// same spline at the same delay.
//
// The frame's samples enter the line first; then each path is read for every
// sample of the frame (`recul` writes back), its terms added into per-sample
// sums of its reflection order. Every sum takes the same terms in the same
// order as sample by sample (paths in list order), so the bits are the same;
// the reads of a path no longer wait for the sums of the paths before it.
// A path that would reach samples the frame's writes have already replaced
// sends the source through the per-sample order instead.
void CStereo::MelangeSourcePosee(const float* x, int s, float* out1, float* out2, float* refl1, float* refl2,
                                 int n) {
  const int micros = out2 ? 2 : 1;
  CGestionFifo& fifo = fifo_[s];
  // Longest read, in samples, that the frame's paths can make from their newest sample.
  float porteeMs = 0.0f;
  for (int m = 0; m < micros; ++m) {
    const Reflexion* liste = chemins_[m][s];
    for (int i = 0; i < nbChemins_[m][s]; ++i) {
      const Reflexion& r = liste[i];
      const float g = r.gain * gainNormalisation_;
      const float d = std::max(0.0f, r.delai - decalageDelai_);
      // One step of LitChemins's glide on copies: settled when it changes nothing
      // (on the targets, or as near as rounding lets the glide come).
      const float gc = gainCourant_[m][s][i], dc = delaiCourant_[m][s][i];
      float gc1 = gc + (g - gc) * coefEch10_;
      float dc1 = dc + (d - dc) * coefDelai10_;
      if (dc1 < 1e-20f) dc1 = 0.0f;
      porteeMs = std::max({porteeMs, dc, d});
      pose_[m][i] =
          g > 0.0f && std::memcmp(&gc1, &gc, sizeof gc) == 0 && std::memcmp(&dc1, &dc, sizeof dc) == 0;
      if (!pose_[m][i]) continue;
      lectures_[m][i] = fifo.PrepareSpline(dc);
      ++cheminsPoses_;
    }
  }
  const float niveau =
      static_cast<float>(static_cast<double>(niveauCourant_[kNiveauA]) * niveauCourant_[kNiveauB]);
  const double niveauReflexions = niveauCourant_[kNiveauReflexions];
  const double portee = static_cast<double>(porteeMs) * echParMs_ + 4.0 + n;
  if (n > kTrameParChemin || !(portee < static_cast<double>(fifo.Capacite()))) {
    MelangeSourceEchantillons(x, s, out1, out2, refl1, refl2, n, niveau, niveauReflexions);
    return;
  }
  fifo.EntreeBloc(n, [x](int k) {
    const double xd = x[k];
    return (xd > -1e-15 && xd < 1e-15) ? 0.0 : xd;
  });
  float* outs[2] = {out1, out2};
  float* refls[2] = {refl1, out2 ? refl2 : nullptr};
  for (int m = 0; m < micros; ++m) {
    if (nbChemins_[m][s] <= kDirects &&
        MelangeDirects(fifo, m, s, outs[m], refls[m], n, niveau, niveauReflexions))
      continue;
    double(&acc)[4][kTrameParChemin] = sommesOrdre_;
    for (auto& a : acc) std::fill(a, a + n, 0.0);
    const Reflexion* liste = chemins_[m][s];
    float* gains = gainCourant_[m][s];
    float* delais = delaiCourant_[m][s];
    for (int i = 0; i < nbChemins_[m][s]; ++i) {
      double* a = acc[liste[i].ordre & 3];
      if (pose_[m][i]) {
        fifo.AjouteSplineTrame(lectures_[m][i], gains[i], a, n);
        continue;
      }
      // LitChemins for this path alone, sample by sample.
      const Reflexion& r = liste[i];
      const float g = r.gain * gainNormalisation_;
      float& gc = gains[i];
      float& dc = delais[i];
      if (g > 0.0f) {
        const float d = std::max(0.0f, r.delai - decalageDelai_);
        for (int k = 0; k < n; ++k) {
          gc += (g - gc) * coefEch10_;
          dc += (d - dc) * coefDelai10_;
          if (dc < 1e-20f) dc = 0.0f;
          a[k] += gc * fifo.SortieFifoSplineRecul(dc, n - 1 - k);
        }
      } else if (gc > 0.0f) {
        for (int k = 0; k < n; ++k) {
          if (gc > 0.0f) {
            gc += (g - gc) * coefEch10_;
            if (gc > -1e-15f && gc < 1e-15f) gc = 0.0f;
          } else {
            continue;  // faded out: no glide, no read
          }
          a[k] += gc * fifo.SortieFifoSplineRecul(dc, n - 1 - k);
        }
      }
    }
    for (int k = 0; k < n; ++k) {
      const double reflexions = acc[1][k] + acc[2][k] + acc[3][k];
      if (refls[m]) refls[m][k] = static_cast<float>(refls[m][k] + niveauReflexions * reflexions);
      outs[m][k] += static_cast<float>(niveau * (reflexions + acc[0][k]));
    }
  }
}

// A microphone whose paths all sit on their gain and delay and are direct (a
// room without reflections): MelangeSourcePosee's sums in one pass, each
// sample's direct sum built in registers from +0 in list order, and the
// reflection sums +0 (the sum of three cleared ones). False, with nothing
// done, when the paths are otherwise or a read window wraps.
// Kept out of line: inlined, it slows the general mix of a room with reflections.
__attribute__((noinline)) bool CStereo::MelangeDirects(const CGestionFifo& fifo, int m, int s, float* out,
                                                       float* refl, int n, float niveau,
                                                       double niveauReflexions) {
  const int nombre = nbChemins_[m][s];
  if (nombre < 1 || nombre > kDirects || n > kTrameParChemin) return false;
  const double* x[kDirects];
  double w0[kDirects], w1[kDirects], w2[kDirects], signe[kDirects], g[kDirects];
  for (int i = 0; i < nombre; ++i) {
    if (!pose_[m][i] || (chemins_[m][s][i].ordre & 3) != 0) return false;
    const CGestionFifo::stLectureSpline& l = lectures_[m][i];
    x[i] = fifo.FenetreSpline(l, n);
    if (!x[i]) return false;
    w0[i] = l.w0, w1[i] = l.w1, w2[i] = l.w2, signe[i] = l.signe;
    g[i] = gainCourant_[m][s][i];
  }
  double directs[kTrameParChemin];
  typedef double Double2 __attribute__((vector_size(16)));
  int k = 0;
  for (; k + 2 <= n; k += 2) {
    Double2 a = {0.0, 0.0};
    for (int i = 0; i < nombre; ++i) {
      const Double2 vw0 = {w0[i], w0[i]}, vw1 = {w1[i], w1[i]}, vw2 = {w2[i], w2[i]};
      const Double2 vs = {signe[i], signe[i]}, vg = {g[i], g[i]};
      Double2 x0, x1, x2;
      __builtin_memcpy(&x0, x[i] + k, sizeof x0);
      __builtin_memcpy(&x1, x[i] + k - 1, sizeof x1);
      __builtin_memcpy(&x2, x[i] + k - 2, sizeof x2);
      a += vg * (vs * (vw0 * x0 + vw1 * x1 + vw2 * x2));
    }
    __builtin_memcpy(directs + k, &a, sizeof a);
  }
  for (; k < n; ++k) {
    double a = 0.0;
    for (int i = 0; i < nombre; ++i)
      a += g[i] * (signe[i] * (w0[i] * x[i][k] + w1[i] * x[i][k - 1] + w2[i] * x[i][k - 2]));
    directs[k] = a;
  }
  // The microphone and send buffers are the stage's own: they never overlap.
  const double reflexions = 0.0;
  if (refl)
    for (k = 0; k < n; ++k) refl[k] = static_cast<float>(refl[k] + niveauReflexions * reflexions);
  for (k = 0; k < n; ++k) out[k] += static_cast<float>(niveau * (reflexions + directs[k]));
  return true;
}

// The per-sample order of MelangeSourcePosee, for paths that reach far back.
void CStereo::MelangeSourceEchantillons(const float* x, int s, float* out1, float* out2, float* refl1,
                                        float* refl2, int n, float niveau, double niveauReflexions) {
  const int micros = out2 ? 2 : 1;
  CGestionFifo& fifo = fifo_[s];
  for (int k = 0; k < n; ++k) {
    double xd = x[k];
    if (xd > -1e-15 && xd < 1e-15) xd = 0.0;
    fifo.EntreeFifo(xd);
    float* outs[2] = {out1 + k, out2 ? out2 + k : nullptr};
    float* refls[2] = {refl1 ? refl1 + k : nullptr, refl2 && out2 ? refl2 + k : nullptr};
    for (int m = 0; m < micros; ++m) {
      double acc[4] = {0.0, 0.0, 0.0, 0.0};
      const Reflexion* liste = chemins_[m][s];
      float* gains = gainCourant_[m][s];
      float* delais = delaiCourant_[m][s];
      for (int i = 0; i < nbChemins_[m][s]; ++i) {
        if (pose_[m][i]) {
          acc[liste[i].ordre & 3] += gains[i] * fifo.LectureSpline(lectures_[m][i]);
          continue;
        }
        LitChemins(fifo, liste + i, gains + i, delais + i, 1, gainNormalisation_, decalageDelai_, false,
                   coefEch10_, coefDelai10_, acc);
      }
      const double reflexions = acc[1] + acc[2] + acc[3];
      if (refls[m]) *refls[m] = static_cast<float>(*refls[m] + niveauReflexions * reflexions);
      *outs[m] += static_cast<float>(niveau * (reflexions + acc[0]));
    }
  }
}

}  // namespace tolv
