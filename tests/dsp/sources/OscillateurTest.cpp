// Signals of the dual oscillator: pitch, period, band limiting, hard sync and the
// pulse width, measured on rendered output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "host/signal/SignalKit.h"
#include "tests/dsp/sources/BancOscillateur.h"

namespace tolv {
namespace {

using test::BancOscillateur;

class Oscillateur : public ::testing::Test {
 protected:
  void SetUp() override { ReinitialiseEtatsProcessus(); }
};

// Largest difference between x[i] and x[i + p] from `debut` on.
double EcartPeriode(const std::vector<float>& x, size_t debut, size_t p) {
  double e = 0.0;
  for (size_t i = debut; i + p < x.size(); ++i) e = std::max(e, std::fabs(double(x[i]) - x[i + p]));
  return e;
}

TEST_F(Oscillateur, Saw441IsPeriodicOverOneHundredSamples) {
  BancOscillateur b(44100.0f);
  b.osc.SetFrequence(0, 441.0f);
  const std::vector<float> x = b.Rend(100);
  EXPECT_DOUBLE_EQ(b.osc.PeriodePas(0), 51200.0);
  EXPECT_LT(EcartPeriode(x, 200, 100), 1e-5);
  EXPECT_GT(EcartPeriode(x, 200, 50), 0.5);
  EXPECT_NEAR(kit::Crete(x.data() + 200, 2000), 0.5, 0.03);  // one unit peak to peak
}

TEST_F(Oscillateur, PitchFromZeroCrossings) {
  struct Cas {
    float fs, f;
    double tolerance;
  };
  for (const Cas& c : {Cas{44100, 440, 0.05}, Cas{48000, 440, 0.05}, Cas{96000, 440, 0.05},
                       Cas{44100, 55, 0.05}, Cas{192000, 1000, 0.05}, Cas{44100, 5000, 0.5}}) {
    ReinitialiseEtatsProcessus();
    BancOscillateur b(c.fs);
    b.osc.SetFrequence(0, c.f);
    const std::vector<float> x = b.Rend(static_cast<int>(c.fs / 44));  // about 1 s
    EXPECT_NEAR(kit::FrequenceParPassagesParZero(x.data() + 200, x.size() - 200, c.fs), c.f, c.tolerance)
        << c.fs << " Hz, " << c.f << " Hz";
    if (c.fs == 44100.0f && c.f == 440.0f) {
      EXPECT_DOUBLE_EQ(b.osc.PeriodePas(0), 51316.0);  // round(51316.36)
    }
  }
}

// A new frequency set between two frames reaches the output one frame later: the
// outputs read the generator one lead (two frames) behind, and the frame rendered
// next was generated before the change. The pitch then glides to the new value
// (5 ms per frame).
TEST_F(Oscillateur, FrequencyChangeShowsOneFrameLater) {
  BancOscillateur a(44100.0f), b(44100.0f);
  a.osc.SetFrequence(0, 441.0f);
  b.osc.SetFrequence(0, 441.0f);
  ReinitialiseEtatsProcessus();  // the same start phase for both
  std::vector<float> xa = a.Rend(30);
  ReinitialiseEtatsProcessus();
  std::vector<float> xb = b.Rend(20);
  b.osc.SetFrequence(0, 882.0f);
  const std::vector<float> yb = b.Rend(150);
  xb.insert(xb.end(), yb.begin(), yb.end());
  size_t premier = xa.size();
  for (size_t i = 0; i < xa.size() && i < xb.size(); ++i)
    if (std::fabs(xa[i] - xb[i]) > 1e-6f) {
      premier = i;
      break;
    }
  // The change is made at output sample 880; the new period starts being generated
  // at 880 + 44, and only the band-limited lead-in of its first correction (at most
  // 19 samples) precedes it.
  EXPECT_GE(premier, 880u + 44u - 20u);
  EXPECT_LE(premier, 880u + 44u + 100u);
  EXPECT_LT(EcartPeriode(xb, xb.size() - 2000, 50), 1e-5);
}

// Power spectrum with a 4-term Blackman-Harris window, by a radix-2 FFT.
std::vector<double> Spectre(const float* x, size_t n) {
  const double pi = std::acos(-1.0);
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = 2.0 * pi * i / n;
    const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    a[i] = x[i] * w;
  }
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> wl = std::polar(1.0, -2.0 * pi / len);
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (size_t k = 0; k < len / 2; ++k, w *= wl) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  std::vector<double> p(n / 2);
  for (size_t k = 0; k < n / 2; ++k) p[k] = std::norm(a[k]);
  return p;
}

// Energy below 15 kHz away from the harmonics of f0 (and DC), in dB under the
// fundamental.
double AliasSousFondamentale(const std::vector<float>& x, double f0, double fs) {
  const size_t n = 32768;
  const std::vector<double> p = Spectre(x.data() + (x.size() - n), n);
  const double df = fs / n;
  double fond = 0.0, alias = 0.0;
  for (size_t k = 0; k < p.size() && k * df < 15000.0; ++k) {
    const double f = k * df;
    const double h = std::round(f / f0);
    const bool harmonique = std::fabs(f - h * f0) <= 6 * df;
    if (harmonique && h == 1.0)
      fond += p[k];
    else if (!harmonique)
      alias += p[k];
  }
  return 10.0 * std::log10(fond / alias);
}

TEST_F(Oscillateur, BandLimitedSawWithoutAliasing) {
  const double fs = 44100.0;
  BancOscillateur b(static_cast<float>(fs));
  b.osc.SetFrequence(0, 3520.0f);
  const std::vector<float> x = b.Rend(1003);  // about 1 s
  const double f0 = b.osc.JeuCourant().P * fs / b.osc.PeriodePas(0);
  kit::EcrireWav(kit::CheminSortie("scie3520.wav"), x.data(), nullptr, x.size(), 44100);

  // The same saw without band limiting.
  std::vector<float> naive(x.size());
  double phase = 0.0;
  for (float& v : naive) {
    v = static_cast<float>(0.5 - phase);
    phase += f0 / fs;
    if (phase >= 1.0) phase -= 1.0;
  }
  const double limitee = AliasSousFondamentale(x, f0, fs);
  const double brute = AliasSousFondamentale(naive, f0, fs);
  EXPECT_GE(limitee, 45.0);
  EXPECT_GE(limitee - brute, 25.0);
  RecordProperty("repliement_dB", std::to_string(limitee) + " (naive " + std::to_string(brute) + ")");
}

// Every wave at a high pitch keeps its aliasing low.
TEST_F(Oscillateur, BandLimitedWaves) {
  struct Cas {
    int type;
    float largeur;
    int s2;
  };
  for (const Cas& c : {Cas{COscillateur::kSortiePulse, 0.3f, 0}, Cas{COscillateur::kSortieCarreFixe, 0.5f, 0},
                       Cas{COscillateur::kSortieTriangle, 0.5f, 0}}) {
    ReinitialiseEtatsProcessus();
    BancOscillateur b(44100.0f, c.type);
    b.osc.SetWidth(0, c.largeur, 0, c.s2);
    b.osc.SetFrequence(0, 2500.0f);
    const std::vector<float> x = b.Rend(800);
    const double f0 = b.osc.JeuCourant().P * 44100.0 / b.osc.PeriodePas(0);
    EXPECT_GE(AliasSousFondamentale(x, f0, 44100.0), 40.0) << "kind " << c.type;
  }
}

TEST_F(Oscillateur, HardSyncGivesTheMasterPeriod) {
  BancOscillateur b(44100.0f);
  b.osc.SetFrequence(0, 100.0f);
  b.osc.SetFrequence(1, 350.0f);
  b.osc.SetSynchro(1, 1);
  const std::vector<float> x = b.Rend(200, 1);
  kit::EcrireWav(kit::CheminSortie("synchro.wav"), x.data(), nullptr, x.size(), 44100);
  EXPECT_LT(EcartPeriode(x, 500, 441), 1e-5);
  EXPECT_GT(EcartPeriode(x, 500, 126), 0.3);  // the slave's own period is gone
  // Without sync the slave keeps its own pitch.
  ReinitialiseEtatsProcessus();
  BancOscillateur libre(44100.0f);
  libre.osc.SetFrequence(0, 100.0f);
  libre.osc.SetFrequence(1, 350.0f);
  const std::vector<float> y = libre.Rend(400, 1);
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(y.data() + 200, y.size() - 200, 44100.0), 350.0, 0.1);
}

// Instants where a falling saw (slope -1/periode per sample) jumped back to +0.5,
// from straight lines fitted well after each jump (past the tables' reach).
std::vector<double> InstantsDeRedemarrage(const std::vector<float>& x, double periode) {
  std::vector<double> t;
  for (size_t i = 441; i + 60 < x.size(); ++i) {
    if (x[i + 3] - x[i] <= 0.5f) continue;
    double sy = 0.0, sj = 0.0;
    for (size_t j = i + 30; j < i + 60; ++j) sy += x[j], sj += double(j);
    const double y = sy / 30.0, jm = sj / 30.0;
    t.push_back(jm - (0.5 - y) * periode);  // where the line was at +0.5
    i += 10;
  }
  return t;
}

TEST_F(Oscillateur, SyncRestartsTheSlaveAtTheMasterInstant) {
  // Master 441 samples, slave 259.4: per master period the slave ends its own
  // period once and is restarted once, each time at the top of its saw.
  BancOscillateur b(44100.0f);
  b.osc.SetFrequence(0, 100.0f);
  b.osc.SetFrequence(1, 170.0f);
  b.osc.SetSynchro(1, 1);
  std::vector<float> maitre, esclave;
  for (int t = 0; t < 110; ++t) {
    b.osc.Traitement();
    maitre.insert(maitre.end(), b.sortie[0]->buffer, b.sortie[0]->buffer + 44);
    esclave.insert(esclave.end(), b.sortie[1]->buffer, b.sortie[1]->buffer + 44);
  }
  const std::vector<double> tm = InstantsDeRedemarrage(maitre, 441.0);
  const std::vector<double> ts = InstantsDeRedemarrage(esclave, 44100.0 / 170.0);
  ASSERT_GE(tm.size(), 9u);
  EXPECT_EQ(ts.size(), 2 * tm.size());
  for (double t : tm) {  // every master period end has a slave restart within 0.05 sample
    double ecart = 1e9;
    for (double u : ts) ecart = std::min(ecart, std::fabs(u - t));
    EXPECT_LT(ecart, 0.05) << t;
  }
}

TEST_F(Oscillateur, DutyCycleFollowsTheWidth) {
  for (float largeur : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
    ReinitialiseEtatsProcessus();
    BancOscillateur b(44100.0f, COscillateur::kSortiePulse);
    b.osc.SetWidth(0, largeur, 0, 0);
    b.osc.SetFrequence(0, 441.0f);
    const std::vector<float> x = b.Rend(100);
    // High is +0.5, low -0.5: the mean is the duty cycle minus one half.
    EXPECT_NEAR(kit::Moyenne(x.data() + 400, 4000) + 0.5, largeur, 0.005) << largeur;
  }
}

TEST_F(Oscillateur, WidthChangedMidPeriodNeitherDoublesNorLosesAnEdge) {
  BancOscillateur b(44100.0f, COscillateur::kSortiePulse);
  b.osc.SetFrequence(0, 147.0f);  // 300 samples
  std::vector<float> x;
  double l = 0.3;
  for (int t = 0; t < 600; ++t) {
    l = std::fmod(l * 3.7 + 0.13, 0.8) + 0.1;  // a new width in 0.1..0.9 every frame
    b.osc.SetWidth(0, static_cast<float>(l), 0, t % 2);
    const std::vector<float> y = b.Rend(1);
    x.insert(x.end(), y.begin(), y.end());
  }
  // One rise and one fall per period, never more, never fewer.
  int montees = 0, descentes = 0;
  for (size_t i = 301; i < x.size(); ++i) {
    montees += x[i - 1] < 0.0f && x[i] >= 0.0f;
    descentes += x[i - 1] >= 0.0f && x[i] < 0.0f;
  }
  const double periodes = (x.size() - 301) / 300.0;
  EXPECT_NEAR(montees, periodes, 1.0);
  EXPECT_NEAR(descentes, periodes, 1.0);
}

// Instants (to a sample) where x jumps up by more than `seuil` within 3 samples.
std::vector<size_t> Sauts(const std::vector<float>& x, float seuil, size_t debut) {
  std::vector<size_t> t;
  for (size_t i = debut; i + 3 < x.size(); ++i)
    if (x[i + 3] - x[i] > seuil) {
      t.push_back(i + 1);
      i += 8;
    }
  return t;
}

// The triangle's corner follows the width with switch 2 (held within 0.2..0.8),
// else it sits at the centre; switch 1 adds a second saw step at the pulse edge.
TEST_F(Oscillateur, TriangleCornerAndSecondSawStep) {
  struct Cas {
    float largeur;
    int s1, s2;
    double coin;
  };
  for (const Cas& c : {Cas{0.1f, 0, 1, 0.2}, Cas{0.1f, 0, 0, 0.5}, Cas{0.3f, 1, 1, 0.3}, Cas{0.3f, 0, 0, 0.5},
                       Cas{0.7f, 1, 1, 0.7}, Cas{0.9f, 0, 1, 0.8}, Cas{0.9f, 0, 0, 0.5}}) {
    ReinitialiseEtatsProcessus();
    BancOscillateur b(44100.0f, COscillateur::kSortieScie);
    b.osc.SetLevel(0, 1.0f, COscillateur::kSortieTriangle);
    stEchangeAudio* tri = b.osc.GetStructureEchangeSortie(0, COscillateur::kSortieTriangle);
    b.osc.SetWidth(0, c.largeur, c.s1, c.s2);
    b.osc.SetFrequence(0, 100.0f);
    std::vector<float> scie, triangle;
    for (int t = 0; t < 120; ++t) {
      b.osc.Traitement();
      scie.insert(scie.end(), b.sortie[0]->buffer, b.sortie[0]->buffer + 44);
      triangle.insert(triangle.end(), tri->buffer, tri->buffer + 44);
    }
    const std::vector<size_t> periodes = Sauts(scie, 0.7f, 100);
    ASSERT_GE(periodes.size(), 10u);
    for (size_t k = 0; k + 1 < periodes.size(); ++k) {
      const size_t t0 = periodes[k];
      const auto pic = std::max_element(triangle.begin() + t0, triangle.begin() + t0 + 441);
      EXPECT_NEAR(double(pic - triangle.begin()) - t0, c.coin * 441.0, 2.5) << c.largeur << " " << c.s2;
      EXPECT_NEAR(*pic, 0.5, 0.02);
    }
    // Steps of the saw per period: the period end, and the edge with switch 1.
    size_t marches = 0;
    for (size_t t : Sauts(scie, 0.3f, periodes[0])) marches += t < periodes.back();
    EXPECT_EQ(marches, (c.s1 ? 2 : 1) * (periodes.size() - 1)) << c.largeur;
  }
}

TEST_F(Oscillateur, FixedSquareStaysAtHalf) {
  for (float largeur : {0.1f, 0.7f}) {
    ReinitialiseEtatsProcessus();
    BancOscillateur b(44100.0f, COscillateur::kSortieCarreFixe);
    b.osc.SetWidth(0, largeur, 0, 0);
    b.osc.SetFrequence(0, 441.0f);
    const std::vector<float> x = b.Rend(100);
    EXPECT_NEAR(kit::Moyenne(x.data() + 400, 4000), 0.0, 0.005);
    EXPECT_NEAR(kit::Crete(x.data() + 400, 4000), 0.5, 0.03);
  }
}

}  // namespace
}  // namespace tolv
