#pragma once
// Frequency response of designed sections, and synthetic parameter grids that
// reproduce the stored rows the equaliser's behaviour is known by.

#include <complex>
#include <vector>

#include "dsp/filters/Coefficients12dB.h"
#include "dsp/tables/GrillesFiltrage12dB.h"

namespace tolv::test {

// H(e^jw) at w = 2 pi f / fs.
inline std::complex<double> Reponse(const Coefficients12dB& c, double f, double fs) {
  const double w = 2.0 * 3.14159265358979323846 * f / fs;
  const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
  return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
}
inline double Module(const Coefficients12dB& c, double f, double fs) { return std::abs(Reponse(c, f, fs)); }

// 64 frequencies spread logarithmically from 10 Hz to just below fs/2.
std::vector<double> SoixanteQuatreFrequences(double fs);

// Result tables owned by the test, laid out as the product's grids.
struct GrilleSynthetique {
  int nFreq, nRes, nGain;
  std::vector<int> longCorr, longSinCard, typeIIR;
  std::vector<float> decalSinCard, tauxFenetre, freqIIR, gainIIR, resIIR, vol;
  GrilleSynthetique(int f, int r, int g, int code, float volume);
  int Index(int f, int r, int g) const { return (f * nRes + r) * nGain + g; }
  stGrilleFiltrage12dB Vue() const;
};

// The shelf grid's telling rows (high shelf, every resonance like 0.7, plus the
// deep-cut point at 3000 Hz, resonance 2, -30 dB).
const GrilleSynthetique& ShelfTemoin();
// A bell grid whose every point asks for the longest correction (59 taps, 401-point sinc).
const GrilleSynthetique& BellLongue();
// The product's grids with the shelf (and optionally the bell) replaced.
stJeuGrilles12dB JeuAvec(const GrilleSynthetique* shelf, const GrilleSynthetique* bell);

}  // namespace tolv::test
