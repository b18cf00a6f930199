/*
 * Builds the frequencies and parameter grids the filter tests run on. A grid owns its result
 * tables as vectors, a builder fills them point by point, and a function-local static keeps the
 * finished grid. Vue then exposes the tables as raw pointers, which JeuAvec puts into a copy of
 * the neutral set, so a grid has to outlive every set made from it.
 */
#include "tests/dsp/filters/Reponse12dB.h"

#include <cmath>

namespace tolv::test {

// Dividing by 63 rather than 64 puts both ends in the list: at 44100 Hz it runs from 10 Hz to
// 22005.9 Hz.
std::vector<double> SoixanteQuatreFrequences(double fs) {
  std::vector<double> f(64);
  const double haut = 0.499 * fs;
  for (int i = 0; i < 64; ++i) f[i] = 10.0 * std::pow(haut / 10.0, i / 63.0);
  return f;
}

GrilleSynthetique::GrilleSynthetique(int f, int r, int g, int code, float volume)
    : nFreq(f), nRes(r), nGain(g) {
  const size_t n = static_cast<size_t>(f * r * g);
  longCorr.assign(n, 0);
  longSinCard.assign(n, 0);
  typeIIR.assign(n, code);
  decalSinCard.assign(n, 0.5f);
  tauxFenetre.assign(n, 0.0f);
  freqIIR.assign(n, 0.0f);
  gainIIR.assign(n, 0.0f);
  resIIR.assign(n, 0.0f);
  vol.assign(n, volume);
}

// The pointers stay valid only while this object lives and its vectors keep their size. resIIR is
// passed twice, so both resonances of a point are equal.
stGrilleFiltrage12dB GrilleSynthetique::Vue() const {
  return {nFreq,
          nRes,
          nGain,
          longCorr.data(),
          decalSinCard.data(),
          longSinCard.data(),
          tauxFenetre.data(),
          typeIIR.data(),
          freqIIR.data(),
          gainIIR.data(),
          resIIR.data(),
          resIIR.data(),
          vol.data()};
}

namespace {

// Piecewise-linear through (x, y) points.
float Lineaire(const std::vector<std::pair<float, float>>& p, float x) {
  // Points must be non-empty and in ascending x; outside them the end values hold.
  if (x <= p.front().first) return p.front().second;
  for (size_t i = 1; i < p.size(); ++i)
    if (x <= p[i].first) {
      const float t = (x - p[i - 1].first) / (p[i].first - p[i - 1].first);
      return p[i - 1].second + t * (p[i].second - p[i - 1].second);
    }
  return p.back().second;
}

GrilleSynthetique ConstruitShelf() {
  GrilleSynthetique g(21, 6, 31, 6, 0.0f);
  for (int fi = 0; fi < 21; ++fi)
    for (int ri = 0; ri < 6; ++ri)
      for (int gi = 0; gi < 31; ++gi) {
        const int k = g.Index(fi, ri, gi);
        const bool coupe = gi < 15;  // point 15 is 0 dB at the end of the cuts
        // Both 15 and 16 give 0 dB, so index 0 is -30, 14 is -2, 17 is 2 and 30 is 28.
        const float db = gi <= 15 ? 2.0f * gi - 30.0f : 2.0f * gi - 32.0f;
        if (fi <= 9) continue;  // up to 3000 Hz: code 6, no correction
        if (fi <= 12) {         // 4000 Hz (and the next points alike)
          g.typeIIR[k] = coupe ? 6 : 1;
          g.longCorr[k] = 18;
          g.longSinCard[k] = 11;
          g.tauxFenetre[k] = 0.65f;
          g.decalSinCard[k] =
              Lineaire({{-30, 0.431f}, {-10, 0.477f}, {-2, 0.494f}, {0, 0.5f}, {28, 0.569f}}, db);
        } else if (fi <= 15) {  // 10000 Hz (and its neighbours alike)
          g.typeIIR[k] = coupe ? 6 : 1;
          // Adding 0.5 before the cast rounds to nearest: -20 dB interpolates to 17.5 and stores
          // 18.
          g.longCorr[k] =
              static_cast<int>(Lineaire({{-30, 22}, {-10, 13}, {0, 13}, {10, 14}, {28, 22}}, db) + 0.5f);
          g.longSinCard[k] = 11;
          g.tauxFenetre[k] = 0.8f;
          g.decalSinCard[k] =
              Lineaire({{-30, 0.33f}, {-10, 0.453f}, {0, 0.5f}, {10, 0.565f}, {28, 0.67f}}, db);
        } else {  // 16000 Hz and above: the correction alone
          g.typeIIR[k] = 1;
          g.longSinCard[k] = 10;
          g.tauxFenetre[k] = 0.8f;
          // Each side is divided by its own extreme, so -30 dB and 28 dB both reach 18 taps.
          g.longCorr[k] = gi == 15 || gi == 16
                              ? 0
                              : static_cast<int>(18.0f * std::fabs(db) / (coupe ? 30.0f : 28.0f) + 0.5f);
        }
      }
  // Set after the loop, which leaves this frequency row at the constructor's defaults. It is the
  // one point with non-zero IIR parameters.
  const int k = g.Index(9, 5, 0);  // 3000 Hz, resonance 2, -30 dB
  g.typeIIR[k] = 6;
  g.freqIIR[k] = 3030.0f;
  g.gainIIR[k] = -30.5f;
  g.resIIR[k] = 1.98f;
  g.longCorr[k] = 24;
  g.longSinCard[k] = 12;
  g.tauxFenetre[k] = 0.8f;
  return g;
}

GrilleSynthetique ConstruitBellLongue() {
  GrilleSynthetique g(21, 12, 31, 11, 1.0f);
  for (size_t k = 0; k < g.longCorr.size(); ++k) {
    g.longCorr[k] = 59;
    g.longSinCard[k] = 13;
    g.tauxFenetre[k] = 0.5f;
  }
  return g;
}

}  // namespace

const GrilleSynthetique& ShelfTemoin() {
  static const GrilleSynthetique g = ConstruitShelf();
  return g;
}

const GrilleSynthetique& BellLongue() {
  static const GrilleSynthetique g = ConstruitBellLongue();
  return g;
}

// A null argument keeps the neutral grid for that filter.
stJeuGrilles12dB JeuAvec(const GrilleSynthetique* shelf, const GrilleSynthetique* bell) {
  stJeuGrilles12dB j = sGrillesNeutres12dB;
  if (shelf) j.shelf = shelf->Vue();
  if (bell) j.bell = bell->Vue();
  return j;
}

}  // namespace tolv::test
