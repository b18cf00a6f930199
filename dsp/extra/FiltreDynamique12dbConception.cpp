// Coefficient design and the per-sample filter of the modulated 12 dB filter.
#include <cmath>

#include "dsp/extra/FiltreDynamique12db.h"
#include "dsp/tables/GrillesFiltrage12dB.h"

namespace tolv {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kLignesLp = 24;    // frequency axis of the low-pass grid
constexpr int kColonnesLp = 15;  // resonance axis

// Normalises z-domain coefficients by the z^0 denominator term.
void Normalise(double n0, double n1, double n2, double d0, double d1, double d2, Coefficients12dB* c) {
  const double inv = 1.0 / d0;
  *c = {1.0, d1 * inv, d2 * inv, n0 * inv, n1 * inv, n2 * inv};
}

}  // namespace

// Cutoff ratio of a modulation value through the semitone-ratio table. Below
// the table's range the ratio is negative, which takes the cutoff to its floor.
float CFiltreDynamique12db::Ratio(float m) const {
  if (!ratioPresent_) return 1.0f;
  if (m < -ratio_.plage) return static_cast<float>(-ratio_.valeurSous);
  return static_cast<float>(LecturePlage(ratio_, m));
}

// Targets for sample i from the modulation values of that sample; returns the
// audio-rate flag.
int CFiltreDynamique12db::CalculCoeffIIR(int i) {
  const float m2 = mod2_.buffer ? mod2_.buffer[i] : 0.0f;
  const float m3 = mod3_.buffer ? mod3_.buffer[i] : 0.0f;
  fcEffectif_ = Encadre(cutoff_ * Ratio(m2), 20.0f, 20000.0f);
  qEffectif_ = Encadre(res_ + 40.0f * m3, 0.5f, 40.0f);
  switch (type_) {
    case kPasseBande:
      CalculCoefficientIIR(fcEffectif_, qEffectif_, qEffectif_, gainRepli_, 15, &cible_);
      break;
    case kPasseHaut:
      CalculCoefficientIIR(fcEffectif_, qEffectif_, qEffectif_, gainRepli_, 3, &cible_);
      break;
    case kPasseBas:
      InitParamTableLp();
      CalculCoefficientIIR(fGrille_, q1Grille_, q2Grille_, gainGrille_, codeGrille_, &cible_);
      break;
    default:
      break;  // an unknown type keeps its targets
  }
  return audioRate_;
}

// Low-pass section from the low-pass grid at the effective cutoff and Q. Rows
// and columns are located on the axes; the last row and the last column are
// read without interpolating past them.
void CFiltreDynamique12db::InitParamTableLp() {
  const stGrilleFiltrage12dB& g = sGrillesNeutres12dB.lp;
  const float fc = fcEffectif_, q = qEffectif_, s = echelle_;
  codeGrille_ = 5;
  if (fc < s * sTableFreqLp[0]) return;  // below the grid: the previous values, plain low-pass

  int i = 0;
  while (i + 1 < kLignesLp && fc >= s * sTableFreqLp[i + 1]) ++i;
  const float u =
      i + 1 < kLignesLp
          ? Encadre((fc - s * sTableFreqLp[i]) / (s * (sTableFreqLp[i + 1] - sTableFreqLp[i])), 0.0f, 1.0f)
          : 0.0f;
  int j = 0;
  while (j + 1 < kColonnesLp && q >= sTableResLp[j + 1]) ++j;
  const float v = j + 1 < kColonnesLp
                      ? Encadre((q - sTableResLp[j]) / (sTableResLp[j + 1] - sTableResLp[j]), 0.0f, 1.0f)
                      : 0.0f;
  iFreq_ = i;
  iRes_ = j;
  uFreq_ = u;
  vRes_ = v;

  const int k = kColonnesLp * i + j;
  if (g.typeIIR[k] != 0) codeGrille_ = g.typeIIR[k];
  const bool derniereLigne = i + 1 >= kLignesLp, derniereColonne = j + 1 >= kColonnesLp;
  // Corner values standing for "the request" are replaced before interpolating.
  auto lit = [&](const float* t, int c, float repli, bool gainDb) {
    const float x = t[c];
    return gainDb ? (x <= -400.0f ? repli : x) : (x <= 0.0f ? repli : x);
  };
  auto interpole = [&](const float* t, float repli, bool gainDb) {
    if (derniereLigne && derniereColonne) return lit(t, k, repli, gainDb);
    if (derniereLigne) return lit(t, k, repli, gainDb) * (1.0f - v) + lit(t, k + 1, repli, gainDb) * v;
    if (derniereColonne)
      return lit(t, k, repli, gainDb) * (1.0f - u) + lit(t, k + kColonnesLp, repli, gainDb) * u;
    return (lit(t, k + kColonnesLp + 1, repli, gainDb) * u + lit(t, k + 1, repli, gainDb) * (1.0f - u)) * v +
           (lit(t, k + kColonnesLp, repli, gainDb) * u + lit(t, k, repli, gainDb) * (1.0f - u)) * (1.0f - v);
  };
  fGrille_ = interpole(g.freqIIR, fc, false);
  gainGrille_ = interpole(g.gainIIR, gainRepli_, true);
  q1Grille_ = interpole(g.res1IIR, q, false);
  q2Grille_ = interpole(g.res2IIR, q, false);
}

void CFiltreDynamique12db::CalculCoefficientIIR(float f, float q1, float q2, float gainDb, int code,
                                                Coefficients12dB* c) const {
  switch (code) {
    case 3:
    case 5:
    case 10:
    case 13:
    case 14:
    case 15: {
      // Denominator s^2/W^2 + s/(W Q1) + 1 with W = 2 pi fs tan(f / fs).
      const double W = 2.0 * kPi * fs_ * std::tan(static_cast<double>(f) / fs_);
      const double m = K2_ * W * W, t = K_ * W / q1;
      const double d0 = 1.0 + t + m, d1 = 2.0 * (m - 1.0), d2 = 1.0 - t + m;
      if (code == 3)
        Normalise(1.0, -2.0, 1.0, d0, d1, d2, c);
      else if (code == 5)
        Normalise(m, 2.0 * m, m, d0, d1, d2, c);
      else
        Normalise(t, 0.0, -t, d0, d1, d2, c);
      break;
    }
    case 6:
    case 7:
    case 8:
    case 9: {
      if (gainDb == 0.0f) {
        Identite(*c);
        break;
      }
      // Shelves: corner pre-warped in single precision, 6 and 8 move it by A^(1/4).
      const float A = std::pow(10.0f, gainDb / 20.0f);
      const float racineA = std::sqrt(A);
      float W = 2.0f * fs_ * std::tan(static_cast<float>(kPi) * f / fs_);
      if (code == 6) W *= std::pow(A, 0.25f);
      if (code == 8) W /= std::pow(A, 0.25f);
      const float K = 0.5f / fs_;
      const double w = static_cast<double>(K) * W;
      const double q2Eff = q2 != 0.0f ? q2 : q1;
      const double d0 = 1.0 + w / q1 + w * w, d1 = 2.0 * (w * w - 1.0), d2 = 1.0 - w / q1 + w * w;
      const double r = racineA * w / q2Eff;
      if (code == 6 || code == 7)
        Normalise(A + r + w * w, 2.0 * (w * w - A), A - r + w * w, d0, d1, d2, c);
      else
        Normalise(1.0 + r + A * w * w, 2.0 * (A * w * w - 1.0), 1.0 - r + A * w * w, d0, d1, d2, c);
      break;
    }
    default:
      break;  // codes without a design leave the section as it is
  }
}

// The frame through the section: coefficients glide toward their targets over
// 2 ms, each output sample is atan(y) times the gliding output gain.
void CFiltreDynamique12db::Filtre12Db() {
  CalculCoeffIIR(0);
  const bool gainGlisse = std::fabs(gainCible_ - gain_) > 1e-4f;
  if (!gainGlisse) gain_ = gainCible_;
  Coefficients12dB& c = courant_;
  auto plancher = [&] {
    c.a1 = Plancher(c.a1, 1e-38);
    c.a2 = Plancher(c.a2, 1e-38);
    c.b0 = Plancher(c.b0, 1e-38);
    c.b1 = Plancher(c.b1, 1e-38);
    c.b2 = Plancher(c.b2, 1e-38);
  };
  plancher();
  const double k = cMod_;
  double x1 = x1_, x2 = x2_, y1 = y1_, y2 = y2_;
  for (int i = 0; i < n_; ++i) {
    if (gainGlisse) gain_ += (gainCible_ - gain_) * cGain_;
    c.a1 -= (c.a1 - cible_.a1) * k;
    c.a2 -= (c.a2 - cible_.a2) * k;
    c.b0 -= (c.b0 - cible_.b0) * k;
    c.b1 -= (c.b1 - cible_.b1) * k;
    c.b2 -= (c.b2 - cible_.b2) * k;
    const double x = tampon_[i];
    const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    tampon_[i] = static_cast<float>(std::atan(y)) * gain_;
    if (audioRate_) CalculCoeffIIR(i + 1);
  }
  x1_ = x1;
  x2_ = x2;
  y1_ = y1;
  y2_ = y2;
  plancher();
}

}  // namespace tolv
