// The chorus's bucket-brigade model, per sample and channel: compander, input
// filters and saturation, a line read by two taps on their own BBD clocks with a
// jittered base delay, signal-dependent noise, output filter and expansion, then
// dry/wet and width.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "dsp/effects/Chorus.h"
#include "dsp/effects/TrianglesLfo.h"
#include "dsp/effects/TrianglesLfoSse2.h"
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

constexpr int kBloc = 64;

// The states of a channel pair's biquads in lanes 0 and 1 (2 and 3 repeat
// them), stepped with the operations of stEtatFiltre::Pas.
struct EtatFiltre2 {
  template <class Etat>
  explicit EtatFiltre2(const Etat e[2]) {
    x1 = Float4{e[0].x1, e[1].x1, e[0].x1, e[1].x1};
    x2 = Float4{e[0].x2, e[1].x2, e[0].x2, e[1].x2};
    y1 = Float4{e[0].y1, e[1].y1, e[0].y1, e[1].y1};
    y2 = Float4{e[0].y2, e[1].y2, e[0].y2, e[1].y2};
  }
  template <class Etat>
  void Range(Etat e[2]) const {
    for (int c = 0; c < 2; ++c) e[c].x1 = x1[c], e[c].x2 = x2[c], e[c].y1 = y1[c], e[c].y2 = y2[c];
  }
  [[gnu::always_inline]] inline Float4 Pas(const CChorus::stBiquad& c, const Float4& x) {
    const Float4 y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
  Float4 x1, x2, y1, y2;
};
constexpr float kBase1[2] = {5.9497f, 5.9503f};  // ms, taps 1 and 2 by the chaotic map's half
constexpr float kBase2[2] = {5.6497f, 5.6503f};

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

// The frame in chunks of at most kBloc samples. Without rest, per channel
// first the compander and the input filters over the chunk (each a chain of
// its own), then the saturation; then per sample the glides, the chaotic map,
// the four triangles and the four taps side by side in vector lanes (lanes:
// tap 1 left, tap 2 left, tap 1 right, tap 2 right, on triangles 0..3), the
// line writes and reads, the noise, the output filter and the mix. Every value
// goes through the operations of the one-sample-at-a-time model in the same
// order; only independent chains are taken apart.
template <int kMode>
[[gnu::always_inline]] inline void CChorus::BoucleBBD(const float* inL, const float* inR, float* outL,
                                                      float* outR, int n) {
  const float k = coefGlisse_;
  const float w1 = sousType_ == 0 ? -2.2f : -3.1f;  // line reads invert: net +2.2 / +3.1
  const float w2 = sousType_ == 0 ? -1.14f : -2.7f;
  const float bruitSousMode = sousMode_ > 2 ? 0.15f : 1.0f;
  const float* const entree[2] = {inL, inR};
  const double quatreFacteur = 4.0 * facteurChaos_;  // exact: a power of two
  CLfoSin* const triangles[4] = {&lfo_[0], &lfo_[1], &lfo_[2], &lfo_[3]};
  CTrianglesLfo pas;
  pas.Charge(triangles);
  Double4 horloge, valeur, pasHorloge, etages1000;
  Float4 echParMs;
  Entier4 maxD;
  const double* ring[4];
  int cap[4];
  for (int l = 0; l < 4; ++l) {
    CGestionFifo& f = ligne_[l >> 1];
    horloge[l] = f.HorlogesTaps()[l & 1];
    valeur[l] = f.ValeursTaps()[l & 1];
    pasHorloge[l] = f.PasHorloge();
    etages1000[l] = f.Etages() * 1000.0;
    echParMs[l] = f.EchParMs();
    maxD[l] = f.Capacite() - 4;
    ring[l] = f.Ring();
    cap[l] = f.Capacite();
  }
  const Float4 pente = {2.0f * 2.12f, 2.0f * 0.811f, 2.0f * 2.121f, 2.0f * 0.81f};
  const Float4 plancher = {0.01f, 0.01f, 0.01f, 0.01f};
  float profondeur = profondeur_, wet = wet_;
  double largeur = largeur_, chaos = chaos_, chaosPrecedent = chaosPrecedent_;
  EtatFiltre2 post(post_);
  const Float4 gRepos = {gainExpansion_[0], gainExpansion_[1], gainExpansion_[0], gainExpansion_[1]};
  const Float4 zeroF = {0.0f, 0.0f, 0.0f, 0.0f};
  const Double4 poids = {w1, w2, w1, w2};
  const stBiquad filtreA = filtreA_;

  float gBloc[2][kBloc], wetBloc[kBloc];
  double vBloc[2][kBloc], largeurBloc[kBloc];
  for (int debut = 0; debut < n; debut += kBloc) {
    const int m = std::min(kBloc, n - debut);
    if (kMode == kPlein) {
      // Both channels side by side in lanes 0 and 1 (2 and 3 repeat them).
      Float4 env = {suiveur_[0], suiveur_[1], suiveur_[0], suiveur_[1]};
      Float4 g = {gainExpansion_[0], gainExpansion_[1], gainExpansion_[0], gainExpansion_[1]};
      EtatFiltre2 pre1(pre1_), pre2(pre2_);
      const Float4 seuil = {0.001f, 0.001f, 0.001f, 0.001f};
      const Float4 demi = {0.5f, 0.5f, 0.5f, 0.5f};
      const Entier4 sansSigne = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
      float uBloc[2][kBloc];
      for (int i = 0; i < m; ++i) {
        const Float4 x = {entree[0][debut + i], entree[1][debut + i], entree[0][debut + i],
                          entree[1][debut + i]};
        env = env < seuil ? seuil : env;
        const Float4 q = x / env;
        const Float4 a = reinterpret_cast<Float4>(reinterpret_cast<Entier4>(q) & sansSigne) + demi;
        const Float4 attaque = {coefAttaque_, coefAttaque_, coefAttaque_, coefAttaque_};
        const Float4 relache = {coefRelache_, coefRelache_, coefRelache_, coefRelache_};
        env += (a - env) * (a > env ? attaque : relache);
        // A glide that no longer moves takes its target, so the noise it scales
        // falls to exactly 0 on silence (a single-precision glide stalls short of it).
        const Float4 suivant = g + (a - g) * coefExpansion_;
        g = suivant == g ? a : suivant;
        gBloc[0][i] = g[0], gBloc[1][i] = g[1];
        const Float4 u = pre2.Pas(filtreB_, pre1.Pas(filtreA, q));
        uBloc[0][i] = u[0], uBloc[1][i] = u[1];
      }
      pre1.Range(pre1_), pre2.Range(pre2_);
      for (int c = 0; c < 2; ++c) {
        suiveur_[c] = env[c], gainExpansion_[c] = g[c];
        int nuls = nuls_[c];
        for (int i = 0; i < m; ++i) {
          const double v = Saturation(uBloc[c][i]) * 3.3333333333333335;
          vBloc[c][i] = v;
          nuls = (v == 0.0 && !std::signbit(v)) ? std::min(nuls + 1, kNulsMax) : 0;
        }
        nuls_[c] = nuls;
      }
    }
    for (int i = 0; i < m; ++i) {
      const int j = debut + i;
      profondeur += (profondeurCible_ - profondeur) * k;
      wet += (dryWetCible_ - wet) * k;
      largeur += (0.5 * largeurReglage_ - largeur) * k;

      chaosPrecedent = chaos;
      chaos = std::clamp(quatreFacteur * chaos * (1.0 - chaos), 1e-16, 0.9999999999999999);

      Double4 t;
      pas.Pas(t);
      // The map is chaotic: a branch on it would mispredict half the time.
      const float base1 = kBase1[chaos > 0.5];
      const float base2 = kBase2[chaosPrecedent > 0.5];
      const Float4 base = {base1, base2, base1, base2};
      const Float4 brut = base + pente * profondeur * __builtin_convertvector(t, Float4);
      const Float4 delai = plancher < brut ? brut : plancher;  // std::max(0.01f, .), NaN giving 0.01

      // The BBD clocks.
      Double4 delaiD;
      EnDouble(delaiD, delai);
      const Double4 periode = delaiD / etages1000;
      horloge += pasHorloge;
      const Masque4 tic = ~(horloge < periode);
      horloge = tic ? horloge - periode : horloge;
      if (kMode != kPlein) {
        // Every sample a tap can reach is +0: a tick takes the negated spline
        // of zeros, -0; the ring is not read.
        const Double4 moinsZero = {-0.0, -0.0, -0.0, -0.0};
        valeur = tic ? moinsZero : valeur;
      } else {
        ligne_[0].EntreeFifo(vBloc[0][i]);
        ligne_[1].EntreeFifo(vBloc[1][i]);
        // The whole part and fraction of each delay, as CGestionFifo splits it.
        const Float4 ech = delai * echParMs;
        const Entier4 positif = ech > 0.0f;
        const Entier4 auBout = ech >= __builtin_convertvector(maxD, Float4);
        const Entier4 tronc = __builtin_convertvector(ech, Entier4);
        const Entier4 zero = {0, 0, 0, 0};
        const Entier4 d = positif ? (auBout ? maxD : tronc) : zero;
        Masque4 fraction;
        EnMasque(fraction, positif & ~auBout);
        Double4 echD, troncD;
        EnDouble(echD, ech);
        EnDouble(troncD, tronc);
        const Double4 zeroD = {0.0, 0.0, 0.0, 0.0};
        const Double4 u = fraction ? echD - troncD : zeroD;
        Double4 b0, b1, b2;
        const int r[2] = {ligne_[0].IndexLecture(), ligne_[1].IndexLecture()};
        for (int l = 0; l < 4; ++l) {
          const double* const x = ring[l];
          int p = r[l >> 1] - d[l];
          b0[l] = x[p < 0 ? p + cap[l] : p];
          --p;
          b1[l] = x[p < 0 ? p + cap[l] : p];
          --p;
          b2[l] = x[p < 0 ? p + cap[l] : p];
        }
        const Double4 un = {1.0, 1.0, 1.0, 1.0};
        const Double4 v = un - u;
        const Double4 lecture = -(0.5 * v * v * b0 + (0.5 + u - u * u) * b1 + 0.5 * u * u * b2);
        valeur = tic ? lecture : valeur;
      }
      if (kMode == kCalme) {
        wetBloc[i] = wet, largeurBloc[i] = largeur;
        continue;
      }
      const Float4 x = {entree[0][j], entree[1][j], entree[0][j], entree[1][j]};
      const Float4 g = kMode != kPlein ? gRepos : Float4{gBloc[0][i], gBloc[1][i], gBloc[0][i], gBloc[1][i]};
      const Float4 audessus = g - 0.5f;
      const Float4 niveauBruit = (zeroF < audessus ? audessus : zeroF) * bruitSousMode;  // std::max(0.0f, .)
      const Double4 chaosBruit = {chaosPrecedent, chaos, chaosPrecedent, chaos};
      const Float4 bruit = niveauBruit * __builtin_convertvector(2.0 * chaosBruit - 1.0, Float4) * 0.005f;
      const Double4 p = poids * valeur;
      const Double4 somme = p + __builtin_shufflevector(p, p, 1, 0, 3, 2);  // w1 r1 + w2 r2 in lanes 0 and 2
      const Float4 s =
          __builtin_convertvector(__builtin_shufflevector(somme, somme, 0, 2, 0, 2), Float4) + bruit;
      const Float4 o = post.Pas(filtreA, s);
      const Float4 sortie = x * (1.0f - wet) + o * g * wet;
      const double w = largeur;
      const float L = static_cast<float>((0.5 - w) * sortie[1] + (0.5 + w) * sortie[0]);
      const float R = static_cast<float>((0.5 - w) * sortie[0] + (0.5 + w) * sortie[1]);
      outL[j] = L;
      if (outR) outR[j] = R;
    }
    if (kMode == kCalme) {
      // The taps hold -0, so the signal into the output filter is +0 whatever the
      // noise's sign, and the filter's +0 state gives +0: the mix of x with +0.
      const float o = 0.0f;
      const float g[2] = {gainExpansion_[0], gainExpansion_[1]};
      for (int i = 0; i < m; ++i) {
        const int j = debut + i;
        const float wet = wetBloc[i];
        float sortie[2];
        for (int c = 0; c < 2; ++c) sortie[c] = entree[c][j] * (1.0f - wet) + o * g[c] * wet;
        const double w = largeurBloc[i];
        outL[j] = static_cast<float>((0.5 - w) * sortie[1] + (0.5 + w) * sortie[0]);
        if (outR) outR[j] = static_cast<float>((0.5 - w) * sortie[0] + (0.5 + w) * sortie[1]);
      }
    }
  }
  pas.Range(triangles);
  for (int l = 0; l < 4; ++l) {
    ligne_[l >> 1].HorlogesTaps()[l & 1] = horloge[l];
    ligne_[l >> 1].ValeursTaps()[l & 1] = valeur[l];
  }
  profondeur_ = profondeur, wet_ = wet, largeur_ = largeur;
  chaos_ = chaos, chaosPrecedent_ = chaosPrecedent;
  post.Range(post_);
}

// The frame loop as a processor without AVX runs it: one sample at a time,
// the triangles two per SSE2 register (the generic four-double lanes would go
// through memory there).
void CChorus::BoucleBBDPlain(int mode, const float* inL, const float* inR, float* outL, float* outR, int n) {
  const float k = coefGlisse_;
  const float w1 = sousType_ == 0 ? -2.2f : -3.1f;  // line reads invert: net +2.2 / +3.1
  const float w2 = sousType_ == 0 ? -1.14f : -2.7f;
  const float bruitSousMode = sousMode_ > 2 ? 0.15f : 1.0f;
  const float* entree[2] = {inL, inR};
  const bool repos = mode != kPlein;
  CLfoSin* const triangles[4] = {&lfo_[0], &lfo_[1], &lfo_[2], &lfo_[3]};
  CTrianglesLfoSse2 pas;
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
      float o = 0.0f;  // with the output side at rest (SortieAuRepos), +0 out of its filter
      if (mode != kCalme) {
        const float niveauBruit = std::max(0.0f, g - 0.5f) * bruitSousMode;
        const float bruit = niveauBruit * static_cast<float>(2.0 * chaosBruit[c] - 1.0) * 0.005f;
        const float s = static_cast<float>(w1 * r1 + w2 * r2) + bruit;
        o = post_[c].Pas(filtreA_, s);
      }
      sortie[c] = x * (1.0f - wet_) + o * g * wet_;
    }
    const double w = largeur_;
    const float L = static_cast<float>((0.5 - w) * sortie[1] + (0.5 + w) * sortie[0]);
    const float R = static_cast<float>((0.5 - w) * sortie[0] + (0.5 + w) * sortie[1]);
    outL[i] = L;
    if (outR) outR[i] = R;
  }
  pas.Range(triangles);
}

// The frame loop of the mode asked, built into its caller's instruction set.
[[gnu::always_inline]] inline void CChorus::BoucleBBDSelon(int mode, const float* inL, const float* inR,
                                                           float* outL, float* outR, int n) {
  if (mode == kCalme)
    BoucleBBD<kCalme>(inL, inR, outL, outR, n);
  else if (mode == kRepos)
    BoucleBBD<kRepos>(inL, inR, outL, outR, n);
  else
    BoucleBBD<kPlein>(inL, inR, outL, outR, n);
}

[[gnu::target("avx")]] void CChorus::BoucleBBDAvx(int mode, const float* inL, const float* inR, float* outL,
                                                  float* outR, int n) {
  BoucleBBDSelon(mode, inL, inR, outL, outR, n);
}

[[gnu::target("avx512f,avx512vl")]] void CChorus::BoucleBBDAvx512(int mode, const float* inL,
                                                                  const float* inR, float* outL, float* outR,
                                                                  int n) {
  BoucleBBDSelon(mode, inL, inR, outL, outR, n);
}

void CChorus::Traitement4velmar(const float* inL, const float* inR, float* outL, float* outR, int n) {
  const bool repos = raccourcis_ && AuRepos(inL, inR, n);
  silences_ += repos ? 1u : 0u;
  const int mode = !repos ? kPlein : SortieAuRepos() ? kCalme : kRepos;
  calmes_ += mode == kCalme ? 1u : 0u;
  if (avx_ == 2)
    BoucleBBDAvx512(mode, inL, inR, outL, outR, n);
  else if (avx_)
    BoucleBBDAvx(mode, inL, inR, outL, outR, n);
  else
    BoucleBBDPlain(mode, inL, inR, outL, outR, n);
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

namespace tolv {

// Past the model at rest, the output side at rest too: the four taps hold -0
// (a tick at rest takes -0 again), and the output filter holds +0 and gives +0
// for +0 (so it stays there). Then every sample into that filter is +0: the
// taps' -0 weighted by the negative tap weights give +0, and +0 plus the noise's
// zero of either sign is +0.
bool CChorus::SortieAuRepos() const {
  const auto bits = [](auto v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof v);
    return b;
  };
  const uint64_t moinsZero = bits(-0.0);
  for (int c = 0; c < 2; ++c) {
    if (bits(ligne_[c].ValeurTap(0)) != moinsZero || bits(ligne_[c].ValeurTap(1)) != moinsZero) return false;
    const stEtatFiltre& f = post_[c];
    if ((bits(f.x1) | bits(f.x2) | bits(f.y1) | bits(f.y2)) != 0) return false;
  }
  stEtatFiltre essai{};
  return bits(essai.Pas(filtreA_, 0.0f)) == 0;
}

}  // namespace tolv
