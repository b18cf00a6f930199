#pragma once
// Test bench of the further modules: sources a test drives frame by frame, a
// sine generator and the response of a rendered impulse.

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/foundation/Echange.h"

namespace tolv::test {

constexpr double kPi = 3.14159265358979323846;

// A module output the test writes: one frame of per-sample values (or, with
// kRythmeTrame, one value per frame held in every entry).
struct Source {
  std::vector<float> buffer;
  stEchangeAudio rec;
  explicit Source(int n = 44, int32_t rythme = kRythmeEchantillon, float valeur = 0.0f)
      : buffer(static_cast<size_t>(n), valeur) {
    RemplitEchange(rec, buffer.data(), rythme, kBipolaire);
  }
  void Fixe(float v) {
    for (float& x : buffer) x = v;
  }
  // Copies the next frame of `signal` starting at sample `debut` (0 past its end).
  void Copie(const std::vector<float>& signal, size_t debut) {
    for (size_t i = 0; i < buffer.size(); ++i)
      buffer[i] = debut + i < signal.size() ? signal[debut + i] : 0.0f;
  }
};

// Plays `x` into `entree` frame by frame, `module` rendering each, and returns
// what `sortie` held, cut to the length of `x` (the last frame is padded with
// silence).
template <class Module>
std::vector<float> RenduTrames(Module& module, Source& entree, const stEchangeAudio* sortie,
                               const std::vector<float>& x) {
  const size_t n = entree.buffer.size();
  std::vector<float> y;
  for (size_t t = 0; t < x.size(); t += n) {
    entree.Copie(x, t);
    module.Traitement();
    y.insert(y.end(), sortie->buffer, sortie->buffer + n);
  }
  y.resize(x.size());
  return y;
}

inline std::vector<float> Sinus(double f, double fs, size_t n, double amplitude = 1.0) {
  std::vector<float> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * f * i / fs));
  return x;
}

// |sum h[n] e^(-j w n)|: the response at f of a rendered impulse response h.
inline double ModuleReponse(const std::vector<float>& h, double f, double fs) {
  const double w = 2.0 * kPi * f / fs;
  std::complex<double> s = 0.0;
  for (size_t i = 0; i < h.size(); ++i)
    s += static_cast<double>(h[i]) * std::polar(1.0, -w * static_cast<double>(i));
  return std::abs(s);
}

inline double Db(double a) { return 20.0 * std::log10(a > 1e-30 ? a : 1e-30); }

}  // namespace tolv::test
