/*
 * Measures frequency, level and onsets in float signals, and writes signals as WAV files. The
 * measuring functions keep no state between calls; Attaques takes its block levels from Rms.
 * EcrireWav relies on EchantillonsWavMax for its limit, and both rest on kOctetsEnteteWav, which
 * has to match the header bytes actually written.
 */
#include "host/signal/SignalKit.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tolv::kit {

double FrequenceParPassagesParZero(const float* x, size_t n, double sampleRate) {
  double premier = -1.0, dernier = -1.0;
  // Starts at -1 so that the first crossing brings it to 0: periods are counted between crossings.
  int periodes = -1;
  for (size_t i = 1; i < n; ++i) {
    if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
      // Straight line between the two samples: -0.25 at index 10 and 0.75 at index 11 give t =
      // 10.25.
      const double t = (i - 1) + static_cast<double>(-x[i - 1]) / (static_cast<double>(x[i]) - x[i - 1]);
      if (premier < 0.0) premier = t;
      dernier = t;
      ++periodes;
    }
  }
  if (periodes < 1) return 0.0;
  // Crossings at 10, 110 and 210 make 2 periods over 200 samples: 441 Hz at a rate of 44100.
  return periodes * sampleRate / (dernier - premier);
}

int PassagesParZeroMontants(const float* x, size_t n) {
  int c = 0;
  for (size_t i = 1; i < n; ++i)
    if (x[i - 1] < 0.0f && x[i] >= 0.0f) ++c;
  return c;
}

double Rms(const float* x, size_t n) {
  if (n == 0) return 0.0;
  double s = 0.0;
  for (size_t i = 0; i < n; ++i) s += static_cast<double>(x[i]) * x[i];
  return std::sqrt(s / n);
}

double Crete(const float* x, size_t n) {
  double c = 0.0;
  for (size_t i = 0; i < n; ++i) c = std::max(c, std::fabs(static_cast<double>(x[i])));
  return c;
}

double Moyenne(const float* x, size_t n) {
  if (n == 0) return 0.0;
  double s = 0.0;
  for (size_t i = 0; i < n; ++i) s += x[i];
  return s / n;
}

std::vector<size_t> Attaques(const float* x, size_t n, size_t bloc) {
  // A partial block at the end is left out, and a block size of 0 gives no levels, hence no
  // onsets.
  std::vector<double> niveau(bloc ? n / bloc : 0);
  for (size_t k = 0; k < niveau.size(); ++k) niveau[k] = Rms(x + k * bloc, bloc);
  std::vector<size_t> attaques;
  if (niveau.empty()) return attaques;
  const double crete = *std::max_element(niveau.begin(), niveau.end());
  // Starting at 5 and armed lets a signal that begins with sound report an onset at block 0.
  int silence = 5;
  bool arme = true;  // 5 silent blocks since the last onset
  for (size_t k = 0; k < niveau.size(); ++k) {
    if (niveau[k] < 0.02 * crete) {
      if (++silence >= 5) arme = true;
      continue;
    }
    silence = 0;
    // Blocks between the two thresholds reset the silence count but leave arme set, so a slow
    // attack is reported where it passes a tenth of the peak. In an all-zero signal neither test
    // holds and nothing is reported.
    if (arme && niveau[k] > 0.1 * crete) {
      attaques.push_back(k);
      arme = false;
    }
  }
  return attaques;
}

int CleDeFrequence(double frequence) {
  if (!(frequence > 0.0)) return -1;
  // For 440 Hz, 12 * log2(440 / 261.62) is about 9.0, which gives key 69.
  return static_cast<int>(std::lround(60.0 + 12.0 * std::log2(frequence / 261.62)));
}

double MagnitudeA(const float* x, size_t n, double frequence, double sampleRate) {
  if (n < 2) return 0.0;
  const double pi = std::acos(-1.0);
  const double w = 2.0 * pi * frequence / sampleRate;
  const double coef = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0, somme = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double fen = 0.5 - 0.5 * std::cos(2.0 * pi * i / (n - 1));
    somme += fen;
    // The recurrence keeps two past values and needs no transform of the whole signal, so the
    // frequency need not be a multiple of sampleRate / n.
    const double s0 = x[i] * fen + coef * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double re = s1 - s2 * std::cos(w);
  const double im = s2 * std::sin(w);
  // Under the window, a sine of amplitude A adds up to about A * somme / 2; the factor 2 / somme
  // undoes this.
  return 2.0 * std::sqrt(re * re + im * im) / somme;
}

bool EcrireWav(const std::string& chemin, const float* gauche, const float* droite, size_t n,
               int sampleRate) {
  const uint16_t canaux = droite ? 2 : 1;
  // Checked before fopen, so a refusal leaves an existing file untouched. It also keeps the byte
  // counts below within 32 bits.
  if (n > EchantillonsWavMax(canaux)) {
    errno = EFBIG;
    return false;
  }
  FILE* f = std::fopen(chemin.c_str(), "wb");
  if (!f) return false;
  const uint32_t octetsDonnees = static_cast<uint32_t>(n * canaux * 4);
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  // Float data is not PCM: its format chunk carries the extension size (no
  // extension bytes) and a fact chunk gives the sample frames, as readers of
  // non-PCM WAV files expect.
  std::fwrite("RIFF", 1, 4, f);
  u32(static_cast<uint32_t>(kOctetsEnteteWav - 8) + octetsDonnees);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(18);
  u16(3);  // IEEE float
  u16(canaux);
  u32(static_cast<uint32_t>(sampleRate));
  u32(static_cast<uint32_t>(sampleRate) * canaux * 4);
  u16(static_cast<uint16_t>(canaux * 4));
  u16(32);
  u16(0);
  std::fwrite("fact", 1, 4, f);
  u32(4);
  u32(static_cast<uint32_t>(n));
  std::fwrite("data", 1, 4, f);
  u32(octetsDonnees);
  for (size_t i = 0; i < n; ++i) {
    std::fwrite(&gauche[i], 4, 1, f);
    if (droite) std::fwrite(&droite[i], 4, 1, f);
  }
  const bool ok = std::ferror(f) == 0;
  // fclose writes out what is still buffered, so a full disk may only show here. It stands first
  // so that the file is closed even after a write error.
  return std::fclose(f) == 0 && ok;
}

std::string LireFichier(const std::string& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string CheminSortie(const std::string& nom) {
  const char* dossier = std::getenv("TOLV_TEST_OUT");
  std::string d;
  if (dossier && *dossier) {
    d = dossier;
  } else {
    // The error_code overload reports failure without throwing, and /tmp then takes over.
    std::error_code e;
    d = std::filesystem::temp_directory_path(e).string();
    if (e) d = "/tmp";
  }
  ::mkdir(d.c_str(), 0755);
  return d + "/" + nom;
}

}  // namespace tolv::kit
