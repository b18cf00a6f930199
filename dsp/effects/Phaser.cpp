#include "dsp/effects/Phaser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/effects/ListeMix.h"
#include "dsp/effects/ParTrames.h"
#include "dsp/foundation/GardeFinie.h"
#include "dsp/foundation/OptimFunction.h"

namespace tolv {
namespace {

constexpr double kPi = 3.14159265358979323846;
inline float Flush20(float x) { return (x > -1e-20f && x < 1e-20f) ? 0.0f : x; }
inline double Flush20(double x) { return (x > -1e-20 && x < 1e-20) ? 0.0 : x; }

const double kLog2DemiTon = std::log2(kBaseDemiTon);

// float(centre x kBaseDemiTon^x) as pow gives it, through exp2: the two powers
// lie within some 1e-14 of each other (exp2 and pow within an ulp or two of
// the true power, the exponent's rounding below 64 x 2^-52), far less than
// 2^-40; when no float rounding boundary lies within 2^-40 of the product,
// both round to the same float. Otherwise (about one call in 65,000), pow.
float CentrePuissance(float centre, double x) {
  const double y = x * kLog2DemiTon;
  if (y > -64.0 && y < 64.0) {
    const double v = centre * std::exp2(y);
    const float f = static_cast<float>(v);
    if (static_cast<float>(v * (1.0 + 0x1p-40)) == f && static_cast<float>(v * (1.0 - 0x1p-40)) == f)
      return f;
  }
  return static_cast<float>(centre * COptimFunction::PowDouziemeDeux(x));
}

}  // namespace

int CPhaser::Init(float sampleRate, const stTable* sinus, int longueurTrame, int sortieStereo) {
  Fin();
  silences_ = 0;
  wetSeul_ = 0;
  longueurTrame_ = longueurTrame;
  sortieStereo_ = sortieStereo;
  frequenceBase_ = frequenceAppliquee_ = 1.0f;
  if (sinus)
    lfo_.Init(sampleRate, 1, sinus->data, sinus->taille, 0.1f);
  else
    lfo_.Init(sampleRate, 1, nullptr, 8192, 0.1f);
  dryWetCible_ = wet_ = 1.0f;
  centreCible_ = centre_ = 500.0f;
  profondeur_ = profondeurCible_ = 0.5f;
  resonance_ = resonanceCible_ = 0.5f;
  phaseStereo_ = largeur_ = 0.5f;
  chaos_ = 0.1;
  facteurChaos_ = 0.9999999;
  for (stChaine& c : chaine_) c = stChaine{};
  entrees_.Init(longueurTrame);
  AlloueBuffer(mix_, longueurTrame + 1);
  mixModule_ = 0;
  niveauMix_ = 0.0f;
  ChgtFreq(sampleRate);
  return 0;
}

void CPhaser::Fin() {
  lfo_.Fin();
  entrees_.Fin();
  LibereBuffer(mix_);
}

void CPhaser::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  periode_ = 1.0f / sampleRate;
  coefGlisse_ = static_cast<float>(1.0 - std::exp(-1.0 / (echParMs_ * 30.0)));
  facteurPasseTout_ = 2.0 * kPi / sampleRate;
  facteurPasseBas_ = sampleRate / kPi;
  poleDC_ = static_cast<float>(std::pow(10.0, -16.0 / sampleRate));  // about 5.9 Hz
  unMoinsPoleDC_ = 1.0f - poleDC_;
  lfo_.ChgtFreq(sampleRate);
}

void CPhaser::Restart() {
  for (stChaine& c : chaine_) c = stChaine{};
  if (mix_) std::memset(mix_, 0, sizeof(float) * static_cast<size_t>(longueurTrame_ + 1));
  niveauMix_ = 0.0f;
}

void CPhaser::setParametre(float centre, float profondeur, float resonance, float rate, float phase) {
  centreCible_ = centre;
  profondeurCible_ = profondeur;
  resonanceCible_ = resonance;
  lfo_.SetFrequence(rate);
  frequenceBase_ = rate;
  // Half periods: 0 gives 135 degrees, 0.5 gives 90, 1 gives 180.
  lfo_.SetDephasage(phase < 0.5f ? 0.75f - 0.5f * phase : phase);
  phaseStereo_ = phase;
}

int CPhaser::ConnectionEntree(int entree, stEchangeAudio* source, int cle, int, int) {
  return entrees_.Connection(entree, source, cle, 0, 0);  // the options are not kept
}

void CPhaser::AmountConnectionEntree(int cle, int entree, int, float amount) {
  entrees_.InitAmount(entree, cle, amount);
}

void CPhaser::DeconnectionEntree(int entree, int cle) { entrees_.Deconnection(entree, cle); }

namespace {

inline float Replie(float f) {
  if (f < 1000.0f) f = 2000.0f - f;
  if (f > 15000.0f) f = 30000.0f - f;
  return std::clamp(f, 20.0f, 22000.0f);  // NaN would stay NaN: the inputs are finite settings
}

// ln(2)^k / k!: 2^f for |f| <= 1/2 by Taylor's polynomial of e^(f ln 2) to
// degree 12 (truncation below 2e-16), a few ulps from the power.
constexpr double kExp2Coef[13] = {
    1.0,
    0x1.62e42fefa39efp-1,
    0x1.ebfbdff82c58fp-3,
    0x1.c6b08d704a0cp-5,
    0x1.3b2ab6fba4e77p-7,
    0x1.5d87fe78a6731p-10,
    0x1.430912f86c787p-13,
    0x1.ffcbfc588b0c7p-17,
    0x1.62c0223a5c824p-20,
    0x1.b5253d395e7c4p-24,
    0x1.e4cf5158b8ecap-28,
    0x1.e8cac7351bb25p-32,
    0x1.c3bd650fc2986p-36,
};

}  // namespace

float CPhaser::FrequenceBalayee(float centre, float profondeur, float lfo) {
  return Replie(CentrePuissance(centre, 24.0 * profondeur * lfo));
}

// FrequenceBalayee for each of n values, four side by side: 2^y as
// 2^round(y) x a polynomial of the rest, a few ulps from exp2 (so far within
// the 2^-40 that CentrePuissance's argument allows), with its checks; a value
// that fails them takes CentrePuissance.
void CPhaser::FrequencesBalayees(const float* centre, const float* profondeur, const float* lfo, float* f,
                                 int n) {
  typedef double D4 __attribute__((vector_size(32)));
  typedef int64_t I4 __attribute__((vector_size(32)));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    D4 x, c;
    for (int l = 0; l < 4; ++l) {
      x[l] = 24.0 * profondeur[i + l] * lfo[i + l];
      c[l] = centre[i + l];
    }
    const D4 y = x * kLog2DemiTon;
    const D4 t = y + 0x1.8p52;
    const D4 r = y - (t - 0x1.8p52);                  // |r| <= 1/2
    const D4 r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;  // Estrin's order: a short dependency chain
    const D4 p = ((kExp2Coef[0] + r * kExp2Coef[1]) + r2 * (kExp2Coef[2] + r * kExp2Coef[3])) +
                 r4 * ((kExp2Coef[4] + r * kExp2Coef[5]) + r2 * (kExp2Coef[6] + r * kExp2Coef[7])) +
                 r8 * (((kExp2Coef[8] + r * kExp2Coef[9]) + r2 * (kExp2Coef[10] + r * kExp2Coef[11])) +
                       r4 * kExp2Coef[12]);
    I4 bits;
    std::memcpy(&bits, &t, sizeof bits);
    bits = (bits << 52) + 0x3ff0000000000000ll;  // 2^round(y), |y| < 64
    D4 echelle;
    std::memcpy(&echelle, &bits, sizeof echelle);
    const D4 v = c * (p * echelle);
    typedef float F4 __attribute__((vector_size(16)));
    typedef int32_t M4 __attribute__((vector_size(16)));
    F4 g = __builtin_convertvector(v, F4);
    const M4 sur = (__builtin_convertvector(v * (1.0 + 0x1p-40), F4) == g) &
                   (__builtin_convertvector(v * (1.0 - 0x1p-40), F4) == g) &
                   __builtin_convertvector((y > -64.0) & (y < 64.0), M4);
    for (int l = 0; l < 4; ++l)
      if (__builtin_expect(!sur[l], 0)) g[l] = CentrePuissance(centre[i + l], x[l]);
    g = g < 1000.0f ? 2000.0f - g : g;
    g = g > 15000.0f ? 30000.0f - g : g;
    g = g < 20.0f ? F4{} + 20.0f : g;  // NaN would stay NaN: the inputs are finite settings
    g = g > 22000.0f ? F4{} + 22000.0f : g;
    std::memcpy(f + i, &g, sizeof g);
  }
  for (; i < n; ++i) f[i] = FrequenceBalayee(centre[i], profondeur[i], lfo[i]);
}

void CPhaser::TraitementStereo(const float* inL, const float* inR, float* outL, float* outR, int n) {
  if (!mix_) return;
  ParTrames(inL, inR, outL, outR, n, longueurTrame_,
            [this](const float* l, const float* r, float* oL, float* oR, int k) {
              Trame(garde_.Entree(0, l, k), garde_.Entree(1, r, k), oL, oR, k);
              if (CGardeFinie::Sortie(oL, oR, k)) Restart();
            });
}

// Ten times libm's atan, for the lanes beyond 1/8 (or NaN).
__attribute__((noinline)) void CPhaser::AtanLibm10(D2 x, D2& r) {
  for (int l = 0; l < 2; ++l)
    if (!(std::fabs(x[l]) <= 0.125)) r[l] = 10.0 * std::atan(x[l]);
}

// Ten times the atan of both lanes, given x and 10 x: within 1/8 of zero an
// odd Taylor polynomial to x^19 (truncation below 3e-18 relative, so within
// an ulp or two of libm's), in Estrin's order for a short dependency chain; a
// lane beyond takes libm's.
inline CPhaser::D2 CPhaser::AtanRapide10(D2 x, D2 x10) {
  const D2 z = x * x, z2 = z * z, z4 = z2 * z2;
  const D2 p01 = -1.0 / 3.0 + z * (1.0 / 5.0), p23 = -1.0 / 7.0 + z * (1.0 / 9.0);
  const D2 p45 = -1.0 / 11.0 + z * (1.0 / 13.0), p67 = -1.0 / 15.0 + z * (1.0 / 17.0);
  const D2 p = (p01 + z2 * p23) + z4 * ((p45 + z2 * p67) + z4 * (-1.0 / 19.0));
  D2 r = x10 + (x10 * z) * p;
  if (__builtin_expect(!(std::fabs(x[0]) <= 0.125) || !(std::fabs(x[1]) <= 0.125), 0)) AtanLibm10(x, r);
  return r;
}

// Both chains over a run, the left one in lane 0 and the right one in lane 1:
// jittered frequency, the resonance loop (five one-pole low-passes, atan
// saturation, DC blocker), then six allpass stages. The exact form renders
// each sample as one chain does alone, stage after stage, with libm's atan and
// the divisions. The fast form multiplies by the low-pass's reciprocal and
// writes every stage's output from the chain's input (a stage's k-th output is
// coefficient^k x input plus what the previous sample's states give), so the
// loop from one sample to the next is a few operations plus the atan instead
// of eleven stages. Its rounding differs from the exact form's by a few ulps
// of double: a hot, self-oscillating render differs by about -210 dBFS.
template <bool kExacte>
void CPhaser::Filtrage6Stereo(const stPas* pas, const float* inL, const float* inR, float (*y)[2], int m) {
  typedef float F2 __attribute__((vector_size(8)));
  stChaine& cL = chaine_[0];
  stChaine& cR = chaine_[1];
  D2 entree[kEtages], sortie[kEtages], lpEntree[5], lpSortie[5];
  for (int k = 0; k < kEtages; ++k) {
    entree[k] = D2{cL.entree[k], cR.entree[k]};
    sortie[k] = D2{cL.sortie[k], cR.sortie[k]};
  }
  for (int k = 0; k < 5; ++k) {
    lpEntree[k] = D2{cL.lpEntree[k], cR.lpEntree[k]};
    lpSortie[k] = D2{cL.lpSortie[k], cR.lpSortie[k]};
  }
  float dc[2] = {cL.dc, cR.dc};
  F2 dcV = {cL.dc, cR.dc};
  const D2 un = {1.0, 1.0}, deux = {2.0, 2.0};
  const D2 fpb = {facteurPasseBas_, facteurPasseBas_}, fpt = {facteurPasseTout_, facteurPasseTout_};
  const F2 pole = {poleDC_, poleDC_};
  const D2 unMoinsPole = {unMoinsPoleDC_, unMoinsPoleDC_};
  for (int i = 0; i < m; ++i) {
    const stPas& a = pas[i];
    const double jitter = 1.0 + 0.05 * a.chaos;
    const D2 fj = D2{jitter, jitter} * D2{a.f[0], a.f[1]};
    const D2 w = fpb / fj;
    const D2 c = (deux - fj * fpt) / (deux + fj * fpt);
    const D2 unMoinsW = un - w, unPlusW = un + w;
    D2 q = sortie[kEtages - 1];
    const double g = 0.1 * a.resonance;
    D2 e;
    if constexpr (kExacte) {
      for (int k = 0; k < 5; ++k) {
        const D2 v = (q + lpEntree[k] - unMoinsW * lpSortie[k]) / unPlusW;
        lpEntree[k] = q;
        lpSortie[k] = v;
        q = v;
      }
      for (int canal = 0; canal < 2; ++canal) {
        const double t = 10.0 * std::atan(g * q[canal]);
        float d = static_cast<float>(poleDC_ * dc[canal] + unMoinsPoleDC_ * t);
        // GCC 12 pairs the two lanes' blockers and then takes the double sum
        // for d in t - d, skipping the rounding to float; the empty asm keeps d
        // the rounded value.
        __asm__("" : "+x"(d));
        dc[canal] = d;
        e[canal] = t - d;
      }
      lpSortie[4] = e;
      const double sL = static_cast<double>(inL[i]), sR = static_cast<double>(inR[i]);
      D2 x = e + D2{Flush20(sL), Flush20(sR)};
      for (int k = 0; k < kEtages; ++k) {
        const D2 v = c * (x + sortie[k]) - entree[k];
        entree[k] = x;
        sortie[k] = v;
        x = v;
      }
    } else {
      // Stage k's output is r^k q + s_k, s_k = r (s_(k-1) + input_k - (1 - w) output_k).
      const D2 r = un / unPlusW;
      D2 rk = r, s = {0.0, 0.0}, v[4];
      for (int k = 0; k < 4; ++k) {
        s = r * (s + (lpEntree[k] - unMoinsW * lpSortie[k]));
        v[k] = rk * q + s;
        rk = rk * r;
      }
      s = r * (s + (lpEntree[4] - unMoinsW * lpSortie[4]));
      lpEntree[0] = q;
      for (int k = 1; k < 5; ++k) lpEntree[k] = v[k - 1];
      for (int k = 0; k < 4; ++k) lpSortie[k] = v[k];
      // The saturation's input g (r^5 q + s_5), and ten times it, each one
      // product and one sum away from q.
      const D2 gg = {g, g}, g10 = 10.0 * gg;
      const D2 t = AtanRapide10((gg * rk) * q + gg * s, (g10 * rk) * q + g10 * s);
      // The blocker's product of two floats is exact in double: rounded to
      // float it is the float product.
      const D2 pd = __builtin_convertvector(
          __builtin_convertvector(__builtin_convertvector(pole, D2) * __builtin_convertvector(dcV, D2), F2),
          D2);
      dcV = __builtin_convertvector(pd + unMoinsPole * t, F2);
      const D2 u = __builtin_convertvector(dcV, D2);
      e = t - u;
      lpSortie[4] = e;
      const D2 entreeChaine = {Flush20(static_cast<double>(inL[i])), Flush20(static_cast<double>(inR[i]))};
      const D2 x = e + entreeChaine;
      // Stage k's output is c^k x + s_k, s_k = c s_(k-1) + c output_k - input_k;
      // the last one as c^6 t + (c^6 input + s_6) - c^6 u, so that only two
      // operations follow the blocker's rounding.
      D2 ck = c, sa = {0.0, 0.0}, va[kEtages - 1];
      for (int k = 0; k < kEtages - 1; ++k) {
        sa = c * sa + (c * sortie[k] - entree[k]);
        va[k] = ck * x + sa;
        ck = ck * c;
      }
      sa = c * sa + (c * sortie[kEtages - 1] - entree[kEtages - 1]);
      const D2 fin = (ck * t + (ck * entreeChaine + sa)) - ck * u;
      entree[0] = x;
      for (int k = 1; k < kEtages; ++k) entree[k] = va[k - 1];
      for (int k = 0; k < kEtages - 1; ++k) sortie[k] = va[k];
      sortie[kEtages - 1] = fin;
    }
    const double oL = Flush20(sortie[kEtages - 1][0]), oR = Flush20(sortie[kEtages - 1][1]);
    sortie[kEtages - 1] = D2{oL, oR};
    y[i][0] = static_cast<float>(oL);
    y[i][1] = static_cast<float>(oR);
  }
  if constexpr (!kExacte) dc[0] = dcV[0], dc[1] = dcV[1];
  for (int k = 0; k < kEtages; ++k) {
    cL.entree[k] = entree[k][0], cR.entree[k] = entree[k][1];
    cL.sortie[k] = sortie[k][0], cR.sortie[k] = sortie[k][1];
  }
  for (int k = 0; k < 5; ++k) {
    cL.lpEntree[k] = lpEntree[k][0], cR.lpEntree[k] = lpEntree[k][1];
    cL.lpSortie[k] = lpSortie[k][0], cR.lpSortie[k] = lpSortie[k][1];
  }
  cL.dc = dc[0];
  cR.dc = dc[1];
}

void CPhaser::Trame(const float* inL, const float* inR, float* outL, float* outR, int n) {
  mixModule_ = EvalueListeMix(entrees_[kEntreeMix], mix_, n, coefGlisse_, niveauMix_);

  const stListeEntrees<kSlots>& rate = entrees_[kEntreeRate];
  if (rate.nombre > 0) {
    float somme = 0.0f;
    for (int j = 0; j < rate.nombre; ++j) somme += rate.slot[j].amountCible * rate.slot[j].source->Premier();
    frequenceAppliquee_ = static_cast<float>(frequenceBase_ * COptimFunction::PowDouziemeDeux(somme));
    lfo_.SetFrequence(frequenceAppliquee_);
  } else if (frequenceAppliquee_ != frequenceBase_) {
    frequenceAppliquee_ = frequenceBase_;
    lfo_.SetFrequence(frequenceBase_);
  }
  float centreBut = centreCible_;
  const stListeEntrees<kSlots>& balayage = entrees_[kEntreeBalayage];
  if (balayage.nombre > 0) {
    float somme = 0.0f;
    for (int j = 0; j < balayage.nombre; ++j)
      somme += balayage.slot[j].amountCible * balayage.slot[j].source->Premier();
    centreBut = std::clamp(static_cast<float>(centreCible_ * COptimFunction::PowDouziemeDeux(somme)), 300.0f,
                           8000.0f);
  }
  for (stChaine& c : chaine_) c.dc = Flush20(c.dc);
  // Silence into chains at rest: each chain would compute zeros (its output
  // flushed to +0), so only the LFO, the jitter map and the glides advance;
  // the swept frequencies are found for the last sample, where they are read.
  const bool silence = raccourcis_ && ChainesNulles() && EchantillonsNuls(inL, n) && EchantillonsNuls(inR, n);
  silences_ += silence ? 1u : 0u;

  const float k = coefGlisse_;
  float centres[2 * kRun], profondeurs[2 * kRun], lfos[2 * kRun], frequences[2 * kRun];
  // Per run: first the values that do not depend on the signal (the jitter
  // map, the glides, the LFO and the swept frequencies), sample by sample in
  // their order; then the two chains side by side; then the outputs.
  auto pasDe = [&](int i) {
    stPas a;
    chaos_ = std::clamp(4.0 * facteurChaos_ * chaos_ * (1.0 - chaos_), 1e-16, 0.9999999999999999);
    if (mixModule_)
      wet_ = std::clamp(dryWetCible_ + mix_[i], 0.0f, 1.0f);
    else
      wet_ += (dryWetCible_ - wet_) * k;
    a.gainSec = wetSeul_ ? 0.0f : 1.0f - 0.75f * wet_;
    a.gainWet = 0.75f * wet_;
    resonance_ += (resonanceCible_ - resonance_) * k;
    profondeur_ += (profondeurCible_ - profondeur_) * k;
    centre_ += (centreBut - centre_) * k;
    largeur_ += (0.5f * phaseStereo_ - largeur_) * k;
    const float sL = static_cast<float>(lfo_.GestionLfo());
    if (!silence) {
      const int j = 2 * (i % kRun);
      centres[j] = centres[j + 1] = centre_;
      profondeurs[j] = profondeurs[j + 1] = profondeur_;
      lfos[j] = sL;
      lfos[j + 1] = static_cast<float>(lfo_.SortieLFODephasee());
    } else if (i == n - 1) {
      const float sR = static_cast<float>(lfo_.SortieLFODephasee());
      frequence_[0] = FrequenceBalayee(centre_, profondeur_, sL);
      frequence_[1] = FrequenceBalayee(centre_, profondeur_, sR);
    }
    a.chaos = chaos_;
    a.resonance = resonance_;
    a.largeur = largeur_;
    return a;
  };
  for (int debut = 0; debut < n; debut += kRun) {
    const int m = std::min(kRun, n - debut);
    stPas pas[kRun];
    float y[kRun][2];
    for (int i = 0; i < m; ++i) pas[i] = pasDe(debut + i);
    if (!silence) {
      FrequencesBalayees(centres, profondeurs, lfos, frequences, 2 * m);
      for (int i = 0; i < m; ++i) pas[i].f[0] = frequences[2 * i], pas[i].f[1] = frequences[2 * i + 1];
      frequence_[0] = frequences[2 * m - 2];
      frequence_[1] = frequences[2 * m - 1];
    }
    if (silence)
      std::memset(y, 0, sizeof y);
    else if (formeExacte_)
      Filtrage6Stereo<true>(pas, inL + debut, inR + debut, y, m);
    else
      Filtrage6Stereo<false>(pas, inL + debut, inR + debut, y, m);
    for (int i = 0; i < m; ++i) {
      const stPas& a = pas[i];
      const float gainSec = a.gainSec, gainWet = a.gainWet, largeur = a.largeur;
      const float xL = inL[debut + i], xR = inR[debut + i];
      const float yL = y[i][0], yR = y[i][1];
      if (sortieStereo_) {
        outL[debut + i] = gainSec * xL + (0.5f + largeur) * gainWet * yL + (0.5f - largeur) * gainWet * yR;
        if (outR)
          outR[debut + i] = gainSec * xR + (0.5f - largeur) * gainWet * yL + (0.5f + largeur) * gainWet * yR;
      } else {
        const float totL = gainSec * xL + gainWet * yL;
        const float totR = gainSec * xR + gainWet * yR;
        outL[debut + i] = (0.5f - largeur) * totL + (0.5f + largeur) * totR;
        if (outR) outR[debut + i] = (0.5f - largeur) * totR + (0.5f + largeur) * totL;
      }
    }
  }
  wet_ = Flush20(wet_);
  resonance_ = Flush20(resonance_);
  profondeur_ = Flush20(profondeur_);
  largeur_ = Flush20(largeur_);
  for (stChaine& c : chaine_) c.dc = Flush20(c.dc);
}

// Zeros in every state that carries audio (either sign: a zero's sign never
// reaches a non-zero value, and the chain's output is flushed to +0).
bool CPhaser::ChainesNulles() const {
  for (const stChaine& c : chaine_) {
    for (int k = 0; k < kEtages; ++k)
      if (c.entree[k] != 0.0 || c.sortie[k] != 0.0) return false;
    for (int k = 0; k < 5; ++k)
      if (c.lpEntree[k] != 0.0 || c.lpSortie[k] != 0.0) return false;
    if (c.dc != 0.0f) return false;
  }
  return true;
}

}  // namespace tolv
