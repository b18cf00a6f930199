#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/effects/SpringReverb.h"
#include "host/signal/SignalKit.h"

namespace tolv {
namespace {

constexpr int kTrame = 44;

class SpringReverbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sr = std::make_unique<CSpringReverb>();
    sr->Init(44100.0f, kTrame);
    sr->GetStructureEchangeSortie();  // a reader switches it on
  }
  // Frames of noise (amplitude a) then silence; returns the output.
  std::vector<float> Rend(int tramesBruit, int tramesSilence, float a, const float* modulation = nullptr) {
    std::vector<float> y;
    float x[kTrame];
    for (int t = 0; t < tramesBruit + tramesSilence; ++t) {
      for (float& v : x) {
        graine_ = graine_ * 1103515245u + 12345u;
        v = t < tramesBruit ? a * (static_cast<float>((graine_ >> 8) & 0xffff) / 32768.0f - 1.0f) : 0.0f;
      }
      sr->Traitement(x, modulation);
      y.insert(y.end(), sr->Sortie(), sr->Sortie() + kTrame);
    }
    return y;
  }
  std::unique_ptr<CSpringReverb> sr;
  unsigned graine_ = 1;
};

// Without any modulation the wet setting is used as given (not wet + 1).
TEST_F(SpringReverbTest, NoModulationUsesTheWetSettingAsGiven) {
  sr->SetGain(0.3f, 1.0f, 0);
  Rend(0, 1000, 0.0f);
  EXPECT_NEAR(sr->Wet(), 0.3f, 1e-4f);
  float un[kTrame];
  std::fill(un, un + kTrame, 0.2f);
  Rend(0, 1000, 0.0f, un);  // a modulation buffer adds to it
  EXPECT_NEAR(sr->Wet(), 0.5f, 1e-4f);
}

// Every type rings after a burst and dies away; the output never leaves +-5,
// whatever the wet, level, type and modulation.
TEST_F(SpringReverbTest, OutputStaysBoundedForAnySetting) {
  for (int type = 0; type < 3; ++type) {
    SCOPED_TRACE(type);
    SetUp();
    sr->SetGain(1.0f, 1.0f, type == 0 ? 1 : 0);
    sr->SetGain(1.0f, 1.0f, type);
    const std::vector<float> y = Rend(500, 6000, 1.0f);
    const double queue = kit::Rms(y.data() + 600 * kTrame, 1000 * kTrame);
    EXPECT_GT(queue, 1e-3);
    EXPECT_LT(kit::Rms(y.data() + y.size() - 1000 * kTrame, 1000 * kTrame), 0.1 * queue);
  }
  const float reglages[][3] = {
      {5.0f, 30.0f, 0}, {-2.0f, -30.0f, 1}, {1.0f, 1e6f, 2}, {0.5f, 2.0f, 7}, {1.0f, 1.0f, -1}};
  float modulation[kTrame];
  std::fill(modulation, modulation + kTrame, 3.0f);
  for (const auto& r : reglages) {
    SetUp();
    sr->SetGain(r[0], r[1], static_cast<int>(r[2]));
    for (const float* m : {static_cast<const float*>(nullptr), static_cast<const float*>(modulation)}) {
      const std::vector<float> y = Rend(300, 300, 2.0f, m);
      for (float v : y) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 5.0f);
    }
  }
}

TEST_F(SpringReverbTest, NewTypeClearsTheLines) {
  sr->SetGain(1.0f, 1.0f, 1);
  Rend(100, 0, 1.0f);
  sr->SetGain(1.0f, 1.0f, 2);
  EXPECT_EQ(sr->Type(), 2);
  const std::vector<float> y = Rend(0, 20, 0.0f);
  EXPECT_EQ(kit::Crete(y), 0.0);
}

}  // namespace
}  // namespace tolv
