#pragma once
// Calibration grids of the CEM3320 filter models. For a filter set to nominal
// frequency kCemListeFreq[m] (of the oversampled design) and resonance
// kCemListeRes[w], row w column m of the three grids gives the frequency at
// which the two-pole sections are designed, a factor on the feedback and a gain
// on the input. The models interpolate between grid points.

#include <array>
#include <cstddef>

namespace tolv {

constexpr int kCemPoints = 20;   // nominal frequencies
constexpr int kCemNiveaux = 20;  // resonance levels

constexpr std::array<float, kCemPoints> kCemListeFreq = {
    50.0f,  60.0f,  70.0f,  80.0f,  90.0f,   100.0f,  200.0f,  300.0f,  400.0f,  500.0f,
    600.0f, 700.0f, 800.0f, 900.0f, 1000.0f, 1500.0f, 2000.0f, 2250.0f, 2325.0f, 2500.0f};

constexpr std::array<float, kCemNiveaux> kCemListeRes = {0.0f, 0.1f, 0.5f, 1.0f,  1.5f,  2.0f, 2.5f,
                                                         3.0f, 3.1f, 3.2f, 3.3f,  3.4f,  3.5f, 3.6f,
                                                         3.7f, 3.8f, 3.9f, 3.95f, 3.98f, 4.0f};

// Entry m is list[m] - list[m + 1], subtracted in single precision; the last
// entry is 0. The resonance steps therefore carry the float rounding of the
// levels (-0.0999999046 and -0.100000143 where 0.1 is meant).
template <std::size_t K>
constexpr std::array<float, K> Differences(const std::array<float, K>& liste) {
  std::array<float, K> d{};
  for (std::size_t m = 0; m + 1 < K; ++m) d[m] = liste[m] - liste[m + 1];
  return d;
}
constexpr std::array<float, kCemPoints> kCemListeFreqDiff = Differences(kCemListeFreq);
constexpr std::array<float, kCemNiveaux> kCemListeResDiff = Differences(kCemListeRes);

extern const float kCemFreqSeparation[kCemNiveaux][kCemPoints];
extern const float kCemCSeparation[kCemNiveaux][kCemPoints];
extern const float kCemLSeparation[kCemNiveaux][kCemPoints];

}  // namespace tolv
