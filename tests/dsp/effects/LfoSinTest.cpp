#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/effects/LfoSin.h"
#include "host/signal/SignalKit.h"

namespace tolv {
namespace {

TEST(LfoSin, OwnTableAndOnePeriodInRateOverFrequencyCalls) {
  CLfoSin lfo;
  lfo.Init(48000.0f, 1, nullptr, 0, 0.2f);
  ASSERT_EQ(lfo.GetTailleTableSinus(), 8192);
  const double* t = lfo.GetAdrTableSinus();
  EXPECT_EQ(t[8192], t[0]);
  EXPECT_NEAR(t[2048], 1.0, 1e-15);
  lfo.SetFrequence(100.0f);
  std::vector<float> x;
  for (int i = 0; i < 48000; ++i) x.push_back(static_cast<float>(lfo.GestionLfo()));
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(x, 48000.0), 100.0, 0.01);
  EXPECT_NEAR(x[479], 0.0, 2e-3);  // 480 calls make a period: back at phase 0
  EXPECT_NEAR(x[119], 1.0, 1e-4);  // a quarter period in
  lfo.SetFrequence(0.0f);
  EXPECT_FLOAT_EQ(lfo.Frequence(), 1e-6f);
}

// Offsets are in half periods: 1 gives minus the main output; offsets past the
// table (the chorus uses up to 3.1) wrap; a borrowed table is read, not owned.
TEST(LfoSin, ShiftedReadings) {
  CLfoSin proprietaire, lfo;
  proprietaire.Init(44100.0f, 1, nullptr, 8192, 0.1f);
  lfo.Init(44100.0f, 1, proprietaire.GetAdrTableSinus(), proprietaire.GetTailleTableSinus(), 0.1f);
  lfo.SetFrequence(3.7f);
  lfo.SetDephasage(1.0f);
  lfo.SetDephasage2(3.1f);
  for (int i = 0; i < 20000; ++i) {
    const double v = lfo.GestionLfo();
    const double p = 2.0 * M_PI * lfo.Phase() / 8192.0;
    EXPECT_NEAR(lfo.SortieLFODephasee(), -v, 2e-6);
    EXPECT_NEAR(lfo.SortieLFODephasee2(), std::sin(p - M_PI * std::floor(8192 * 3.1f * 0.5f) / 4096.0), 2e-6);
  }
  lfo.Fin();
  EXPECT_NE(proprietaire.GetAdrTableSinus(), nullptr);
}

// The triangle runs between -1 and +1 with a period near 1 / f, its rate
// wandering around f.
TEST(LfoSin, TriangleWandersAroundItsRate) {
  CLfoSin lfo;
  lfo.Init(44100.0f, 1, nullptr, 0, 0.15f);
  lfo.SetFrequence(5.0f);
  std::vector<float> x;
  for (int i = 0; i < 441000; ++i) x.push_back(static_cast<float>(lfo.GestionLfoTriangle()));
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(x, 44100.0), 5.0, 0.25);
  EXPECT_LT(kit::Crete(x), 1.01);
  EXPECT_GT(kit::Crete(x), 0.99);
  // An absurd rate keeps the phase inside the table.
  lfo.SetFrequence(1e30f);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(std::isfinite(lfo.GestionLfo()));
}

}  // namespace
}  // namespace tolv
