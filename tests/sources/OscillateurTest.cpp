/*
 * Renders one oscillator at 441 Hz and checks that its waveform repeats exactly and has the
 * expected peak.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/kit/SignalKit.h"
#include "tests/sources/BancOscillateur.h"

namespace tolv {
namespace {

using test::BancOscillateur;

class Oscillateur : public ::testing::Test {
 protected:
  void SetUp() override { ReinitialiseEtatsProcessus(); }
};

TEST_F(Oscillateur, Scie441EstPeriodiqueDeCentEchantillons) {
  BancOscillateur b(44100.0f);
  b.osc.SetFrequence(0, 441.0f);
  const std::vector<float> x = b.Rend(100);
  kit::EcrireWav(kit::CheminSortie("scie441.wav"), x.data(), nullptr, x.size(), 44100);
  double ecart = 0.0;
  // 44100 / 441 makes a period exactly 100 samples, so x[i] must match x[i + 100]; both checks
  // skip the first 2000 samples, 20 periods.
  for (size_t i = 2000; i + 100 < x.size(); ++i) ecart = std::max(ecart, std::fabs(double(x[i]) - x[i + 100]));
  EXPECT_LT(ecart, 1e-5);
  EXPECT_NEAR(kit::Crete(x.data() + 2000, 2000), 0.5, 0.03);  // one unit peak to peak
}

}  // namespace
}  // namespace tolv
