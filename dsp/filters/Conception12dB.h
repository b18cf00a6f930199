#pragma once
// Designs of one second-order section from a design record (code, frequency,
// gain, two resonances, design rate). The analogue prototypes go through the
// bilinear transform with a corner pre-warped in single precision; the digital
// peaking and cookbook designs are computed directly. Codes:
//   2 / 4   first-order high / low pass       3 / 5  second-order high / low pass
//   6 / 7   high shelf (6: corner moved by G^(1/4))
//   8 / 9   low shelf  (8: corner moved by G^(-1/4))
//   10 peaking (cut = inverse boost)   11 peaking with prescribed Nyquist gain
//   12 as 11, cut = inverse boost      13 notch   14 identity   15 band-pass
//   20 / 21 cookbook high / low shelf  22 cookbook low-pass (bandwidth form)
//   23 cookbook peaking (bandwidth form)
// Any other code leaves the output record as it was.

#include "dsp/filters/Coefficients12dB.h"

namespace tolv {

// Gain compensation of the first-order designs: +3 dB and +1.5 dB.
constexpr float kCompensation3dB = 1.4125375f;
constexpr float kCompensation1p5dB = 1.1885022f;

struct stConception {
  float res1 = 0.7f;
  float res2 = 0.7f;
  float frequence = 1000.0f;  // Hz
  float gain = 1.0f;          // dB
  int code = 7;
  float fsd = 44100.0f;  // design rate
  float inverseFsd = 1.0f / 44100.0f;
  int compensation = 0;  // resonant designs held at 0 dB peak, first orders raised
  int inversion = 0;     // shelf cuts designed as inverted boosts
};

// Dispatch on the record's code at its design rate.
void CalculConception(const stConception& d, Coefficients12dB* sortie);

void PasseBas(const stConception& d, Coefficients12dB* sortie);
void PasseHaut(const stConception& d, Coefficients12dB* sortie);
void PasseBas6(const stConception& d, Coefficients12dB* sortie);
void PasseHaut6(const stConception& d, Coefficients12dB* sortie);
void FiltrePlateau(const stConception& d, Coefficients12dB* sortie);
void PasseBande(const stConception& d, Coefficients12dB* sortie);
void BellOrfanidis(const stConception& d, Coefficients12dB* sortie);
void BellOrfanidis2(const stConception& d, Coefficients12dB* sortie);
void FiltrePlateauQuenderby(const stConception& d, Coefficients12dB* sortie);
void FiltreLowPassQuenderby(const stConception& d, Coefficients12dB* sortie);
void FiltreBellQuenderby(const stConception& d, Coefficients12dB* sortie);

// Pre-warped analogue frequency W = fsd tan(pi f / fsd) / pi (single precision).
float TransformationFrequence(float f, float fsd);
// Bilinear transform in place of an analogue record (a0..a2: denominator s^0..s^2,
// b0..b2: numerator s^0..s^2), not normalised; r = 0.5 / fsd.
void TransformationBilineaire(Coefficients12dB* c, double r);

}  // namespace tolv
