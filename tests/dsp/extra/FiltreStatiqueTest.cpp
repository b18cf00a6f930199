/*
 * Renders sines and constants through the filter in 44-sample frames and checks the level or the
 * samples that come out. A test builds a Banc, which initialises the module before wiring a source
 * at amount 1, takes the output record and then switches the module on. Rendu feeds that source
 * and collects the output, and Gain reduces the settled end of a render to decibels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dsp/extra/FiltreStatique.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/extra/BancExtra.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kN = 44;

struct Banc {
  CFiltreStatique f;
  test::Source entree;
  const stEchangeAudio* sortie = nullptr;
  Banc() {
    f.Init(kFs, kN);
    f.ConnectionEntree(0, &entree.rec, 1);
    f.AmountConnectionEntree(1, 0, 0, 1.0f);
    sortie = f.GetStructureEchangeSortie();
    f.Actif(1);
  }
  std::vector<float> Rendu(const std::vector<float>& x) { return test::RenduTrames(f, entree, sortie, x); }
  // Level in dB of a sine at `hz` after the filter has settled.
  double Gain(double hz) {
    // 44000 samples are 1000 whole frames; only the last 22050, half a second, are measured, which
    // leaves the start-up transient out.
    const std::vector<float> y = Rendu(test::Sinus(hz, kFs, 44 * 1000, 0.5));
    const std::vector<float> fin(y.end() - 22050, y.end());
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), so an unchanged level reads 0 dB.
    return test::Db(kit::Rms(fin) / (0.5 / std::sqrt(2.0)));
  }
};

TEST(FiltreStatique, StartsAsATransparentShelf) {
  Banc b;
  const std::vector<float> x = test::Sinus(1234.0, kFs, 4400, 0.3);
  const std::vector<float> y = b.Rendu(x);
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(y[i], x[i], 1e-6f) << i;
}

// Type 1 is the 12 dB low-pass (-3 dB at the corner with Q 0.707, about 12 dB
// per octave above it); other types outside 0..2 the 6 dB low-pass.
TEST(FiltreStatique, LowPassTypes) {
  Banc douze;
  douze.f.SetFiltre(1000.0f, 0.707f, 0.0f, 1);
  EXPECT_NEAR(douze.Gain(100.0), 0.0, 0.1);
  EXPECT_NEAR(douze.Gain(1000.0), -3.0, 0.3);
  EXPECT_NEAR(douze.Gain(2000.0) - douze.Gain(4000.0), 12.0, 1.0);
  for (const int type : {3, -1}) {
    Banc six;
    six.f.SetFiltre(1000.0f, 0.707f, 0.0f, type);
    EXPECT_NEAR(six.Gain(2000.0) - six.Gain(4000.0), 6.0, 1.0) << type;
  }
}

TEST(FiltreStatique, OnlyOneConnectionSounds) {
  Banc b;
  test::Source autre(kN, kRythmeEchantillon, 0.25f);
  // The second source holds 0.25 while the first carries zeros, so a single nonzero output sample
  // would mean both are heard.
  EXPECT_EQ(b.f.ConnectionEntree(0, &autre.rec, 2), 1);
  b.f.AmountConnectionEntree(2, 0, 0, 1.0f);
  EXPECT_EQ(b.f.Connexions(), 1);
  const std::vector<float> y = b.Rendu(std::vector<float>(440, 0.0f));
  for (float v : y) ASSERT_EQ(v, 0.0f);
}

TEST(FiltreStatique, ReleasingTheLastReaderClearsTheOutputAtOnce) {
  Banc b;
  b.Rendu(std::vector<float>(440, 0.5f));
  // Without a nonzero sample here, the zeros found after the release would prove nothing.
  ASSERT_NE(b.sortie->buffer[kN - 1], 0.0f);
  b.f.LibereStructureEchangeSortie();
  for (int i = 0; i < kN; ++i) EXPECT_EQ(b.sortie->buffer[i], 0.0f);
}

}  // namespace
}  // namespace tolv
