#pragma once
// Measurements on rendered signals (library tolv_signal), shared by the test
// host, the tools, the tests and the benchmarks: pitch from zero crossings,
// levels, the magnitude at one frequency and a WAV writer so that a signal can
// be listened to and plotted. Standard library only.

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace tolv::kit {

// Frequency from the rising zero crossings (interpolated between samples),
// averaged over all whole periods in x. Returns 0 with fewer than two crossings.
double FrequenceParPassagesParZero(const float* x, size_t n, double sampleRate);
// Number of rising zero crossings (sign change from < 0 to >= 0).
int PassagesParZeroMontants(const float* x, size_t n);

double Rms(const float* x, size_t n);
double Crete(const float* x, size_t n);  // largest magnitude
double Moyenne(const float* x, size_t n);

// Amplitude of the component at `frequence` (Goertzel with a Hann window, scaled
// so that a full-scale sine of that frequency gives 1).
double MagnitudeA(const float* x, size_t n, double frequence, double sampleRate);

// Note onsets in a signal of separated notes: after at least 5 silent blocks
// (of `bloc` samples; silent: below a fiftieth of the loudest block), the first
// block whose level reaches a tenth of the loudest. Returns block indices.
std::vector<size_t> Attaques(const float* x, size_t n, size_t bloc);
inline std::vector<size_t> Attaques(const std::vector<float>& x, size_t bloc) {
  return Attaques(x.data(), x.size(), bloc);
}

// Nearest MIDI key of a frequency (key 60 = 261.62 Hz, equal temperament).
int CleDeFrequence(double frequence);

inline double Db(double amplitude) { return 20.0 * std::log10(amplitude > 1e-30 ? amplitude : 1e-30); }

// The bytes before the samples of a WAV file EcrireWav writes: RIFF header,
// format chunk of 18 bytes, fact chunk, data chunk header.
constexpr size_t kOctetsEnteteWav = 58;

// The most samples a channel a 32-bit float WAV file of `canaux` channels
// holds: its RIFF header counts the bytes after its first eight in 32 bits.
constexpr size_t EchantillonsWavMax(int canaux) {
  return (0xFFFFFFFFu - (kOctetsEnteteWav - 8u)) / (4u * static_cast<unsigned>(canaux));
}

// 32-bit float WAV, mono (right null) or stereo. Returns false on an I/O error,
// and (errno EFBIG) before writing anything for more samples than the header
// counts.
bool EcrireWav(const std::string& chemin, const float* gauche, const float* droite, size_t n, int sampleRate);

// The whole content of a file, byte for byte; empty when it cannot be read.
std::string LireFichier(const std::string& chemin);

// Where tests write their signals: $TOLV_TEST_OUT (created if needed), else $TMPDIR
// (/tmp when unset).
std::string CheminSortie(const std::string& nom);

// Convenience overloads.
inline double Rms(const std::vector<float>& x) { return Rms(x.data(), x.size()); }
inline double Crete(const std::vector<float>& x) { return Crete(x.data(), x.size()); }
inline double Moyenne(const std::vector<float>& x) { return Moyenne(x.data(), x.size()); }
inline double FrequenceParPassagesParZero(const std::vector<float>& x, double sr) {
  return FrequenceParPassagesParZero(x.data(), x.size(), sr);
}
inline double MagnitudeA(const std::vector<float>& x, double f, double sr) {
  return MagnitudeA(x.data(), x.size(), f, sr);
}

}  // namespace tolv::kit
