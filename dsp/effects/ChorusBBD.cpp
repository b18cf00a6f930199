// The chorus's bucket-brigade model, per sample and channel: compander, input
// filters and saturation, a line read by two taps on their own BBD clocks with a
// jittered base delay, signal-dependent noise, output filter and expansion, then
// dry/wet and width.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "dsp/effects/Chorus.h"
#include "dsp/effects/TrianglesLfo.h"
#include "dsp/foundation/GardeFinie.h"

namespace tolv {
namespace {

// H(s) = (B0 + B1 s + B2 s^2) / (1 + A1 s + A2 s^2), bilinear without
// pre-warping, h = half the sample period, in single precision.
CChorus::stBiquad Bilineaire(float h, float B0, float B1, float B2, float A1, float A2) {
  CChorus::stBiquad c;
  const float h2 = h * h;
  c.D = h2 + A1 * h + A2;
  c.b0 = (B0 * h2 + B1 * h + B2) / c.D;
  c.b1 = 2.0f * (B0 * h2 - B2) / c.D;
  c.b2 = (B0 * h2 - B1 * h + B2) / c.D;
  c.a1 = 2.0f * (h2 - A2) / c.D;
  c.a2 = (h2 - A1 * h + A2) / c.D;
  return c;
}

inline float Flush37(float x) { return (x > -1e-37f && x < 1e-37f) ? 0.0f : x; }

}  // namespace

// z = 0.75 atan(0.4 u) lies within +-1.18, where the cubic keeps rising: every
// input level enters the line saturated (there is no switch back to the raw
// input above the knee).
float CChorus::Saturation(float u) {
  const float z = 0.75f * std::atan(0.4f * u);
  return z - 0.125f * z * z - 0.05555555555555555f * z * z * z;
}

void CChorus::CalculCoeffFiltres() {
  const float h = 0.5f * periode_;
  filtreA_ = Bilineaire(h, 1.0f, 0.0f, 0.0f, 1.5007538e-5f, 1.1257909e-10f);         // low-pass 15 kHz
  filtreB_ = Bilineaire(h, 0.0f, 0.0f, 1.0132118e-5f, 0.004502261f, 1.0132118e-5f);  // high-pass 50 Hz
  for (int c = 0; c < 2; ++c) pre1_[c] = pre2_[c] = post_[c] = stEtatFiltre{};
}

void CChorus::Traitement4velmar(const float* inL, const float* inR, float* outL, float* outR, int n) {
  const float k = coefGlisse_;
  const float w1 = sousType_ == 0 ? -2.2f : -3.1f;  // line reads invert: net +2.2 / +3.1
  const float w2 = sousType_ == 0 ? -1.14f : -2.7f;
  const float bruitSousMode = sousMode_ > 2 ? 0.15f : 1.0f;
  const float* entree[2] = {inL, inR};
  const bool repos = raccourcis_ && AuRepos(inL, inR, n);
  silences_ += repos ? 1u : 0u;
  CLfoSin* const triangles[4] = {&lfo_[0], &lfo_[1], &lfo_[2], &lfo_[3]};
  CTrianglesLfo pas;
  pas.Charge(triangles);
  for (int i = 0; i < n; ++i) {
    profondeur_ += (profondeurCible_ - profondeur_) * k;
    wet_ += (dryWetCible_ - wet_) * k;
    largeur_ += (0.5 * largeurReglage_ - largeur_) * k;

    chaosPrecedent_ = chaos_;
    chaos_ = std::clamp(4.0 * facteurChaos_ * chaos_ * (1.0 - chaos_), 1e-16, 0.9999999999999999);

    double t[4];
    pas.Pas(t);
    const float t0 = static_cast<float>(t[0]), t1 = static_cast<float>(t[1]);
    const float t2 = static_cast<float>(t[2]), t3 = static_cast<float>(t[3]);
    const float base1 = chaos_ > 0.5 ? 5.9503f : 5.9497f;
    const float base2 = chaosPrecedent_ > 0.5 ? 5.6503f : 5.6497f;
    const float p = profondeur_;
    const float tap1[2] = {std::max(0.01f, base1 + 2.0f * 2.12f * p * t0),
                           std::max(0.01f, base1 + 2.0f * 2.121f * p * t2)};
    const float tap2[2] = {std::max(0.01f, base2 + 2.0f * 0.811f * p * t1),
                           std::max(0.01f, base2 + 2.0f * 0.81f * p * t3)};
    const double chaosBruit[2] = {chaosPrecedent_, chaos_};

    float sortie[2];
    for (int c = 0; c < 2; ++c) {
      const float x = entree[c][i];
      float& g = gainExpansion_[c];
      double r1, r2;
      if (repos) {
        // Follower and expander rest, the input filters stay at zero, the
        // saturation of a zero gives +0: the line takes +0 (written below).
        r1 = ligne_[c].TapNul(0, tap1[c]);
        r2 = ligne_[c].TapNul(1, tap2[c]);
      } else {
        float& env = suiveur_[c];
        if (env < 0.001f) env = 0.001f;
        const float q = x / env;
        const float a = std::fabs(q) + 0.5f;
        env += (a - env) * (a > env ? coefAttaque_ : coefRelache_);
        // A glide that no longer moves takes its target, so the noise it scales
        // falls to exactly 0 on silence (a single-precision glide stalls short of it).
        const float suivant = g + (a - g) * coefExpansion_;
        g = suivant == g ? a : suivant;

        const float u = pre2_[c].Pas(filtreB_, pre1_[c].Pas(filtreA_, q));
        const double v = Saturation(u) * 3.3333333333333335;
        ligne_[c].EntreeFifo(v);
        nuls_[c] = (v == 0.0 && !std::signbit(v)) ? std::min(nuls_[c] + 1, kNulsMax) : 0;
        r1 = ligne_[c].SortieFifoBBD1(tap1[c]);
        r2 = ligne_[c].SortieFifoBBD2(tap2[c]);
      }
      const float niveauBruit = std::max(0.0f, g - 0.5f) * bruitSousMode;
      const float bruit = niveauBruit * static_cast<float>(2.0 * chaosBruit[c] - 1.0) * 0.005f;
      const float s = static_cast<float>(w1 * r1 + w2 * r2) + bruit;
      const float o = post_[c].Pas(filtreA_, s);
      sortie[c] = x * (1.0f - wet_) + o * g * wet_;
    }
    const double w = largeur_;
    const float L = static_cast<float>((0.5 - w) * sortie[1] + (0.5 + w) * sortie[0]);
    const float R = static_cast<float>((0.5 - w) * sortie[0] + (0.5 + w) * sortie[1]);
    outL[i] = L;
    if (outR) outR[i] = R;
  }
  pas.Range(triangles);
  if (repos)
    for (int c = 0; c < 2; ++c) {
      ligne_[c].EntreeZeros(n);
      nuls_[c] = std::min(nuls_[c] + n, kNulsMax);
    }
  profondeur_ = Flush37(profondeur_);
  wet_ = Flush37(wet_);
  if (largeur_ > -1e-37 && largeur_ < 1e-37) largeur_ = 0.0;
  for (int c = 0; c < 2; ++c) {
    for (stEtatFiltre* f : {&pre1_[c], &pre2_[c], &post_[c]}) {
      f->y1 = Flush37(f->y1);
      f->y2 = Flush37(f->y2);
    }
    suiveur_[c] = Flush37(suiveur_[c]);
    gainExpansion_[c] = Flush37(gainExpansion_[c]);
  }
}

// At rest for a frame of silence: both inputs zero; each channel's follower
// where one more step of a zero input leaves it, the expander at 0.5 (its value
// for a zero input), the input filters at zero (either sign: a zero's sign
// goes no further than the saturation, which gives +0 for both), both taps
// holding a zero, and +0 in the line over every delay the taps can reach this
// frame (the triangles stay within +-2, the depth between where it is and its
// target). The output filter runs as ever: its zeros' signs reach the output.
bool CChorus::AuRepos(const float* inL, const float* inR, int n) const {
  const float p = std::max(std::fabs(profondeur_), std::fabs(profondeurCible_));
  const double portee = (5.9503 + 2.0 * 2.121 * 2.0 * p) * echParMs_ + 8.0;
  for (int c = 0; c < 2; ++c) {
    if (!(portee < static_cast<double>(nuls_[c]))) return false;
    if (ligne_[c].ValeurTap(0) != 0.0 || ligne_[c].ValeurTap(1) != 0.0) return false;
    if (gainExpansion_[c] != 0.5f) return false;
    float env = suiveur_[c];
    if (env < 0.001f) env = 0.001f;
    if (env + (0.5f - env) * (0.5f > env ? coefAttaque_ : coefRelache_) != suiveur_[c]) return false;
    for (const stEtatFiltre* f : {&pre1_[c], &pre2_[c]})
      if (f->x1 != 0.0f || f->x2 != 0.0f || f->y1 != 0.0f || f->y2 != 0.0f) return false;
  }
  return EchantillonsNuls(inL, n) && EchantillonsNuls(inR, n);
}

}  // namespace tolv
