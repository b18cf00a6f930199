/*
 * Plays a steady sine through a frequency shifter frame by frame and measures the left output's
 * level at the wanted frequency, the mirrored one and the input's own. The fixture builds a fresh
 * shifter before each test, the test sets shift and gains, and rendering then runs it long enough
 * to settle. Settings come before rendering because the opening samples are dropped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/effects/FrequencyShift.h"
#include "dsp/foundation/TablesStatiques.h"
#include "host/signal/SignalKit.h"

namespace tolv {
namespace {

constexpr int kTrame = 44;
constexpr float kRate = 44100.0f;

class FrequencyShiftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs = std::make_unique<CFrequencyShift>();
    fs->Init(kRate, tables.GetPtrTable(kTableSinus8192), kTrame);
    fs->SetOnOff(1);
  }
  // A 1 kHz sine on both inputs through the stereo form; the left output, past
  // the first half second of glides.
  std::vector<float> Rend(double secondes = 1.5, double f = 1000.0, bool mono = false) {
    std::vector<float> y;
    float l[kTrame], r[kTrame], ol[kTrame], orr[kTrame];
    const long total = static_cast<long>(secondes * kRate) / kTrame;
    for (long t = 0; t < total; ++t) {
      for (int i = 0; i < kTrame; ++i)
        l[i] = r[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * f * (t * kTrame + i) / kRate));
      fs->Replace(l, r, ol, mono ? nullptr : orr, kTrame);
      // Whole frames only: at 44 samples the first one kept is frame 502, so 1.5 s (1503 frames)
      // yields 1001 frames.
      if (t * kTrame >= kRate / 2) y.insert(y.end(), ol, ol + kTrame);
    }
    return y;
  }
  double Db(const std::vector<float>& y, double f) { return kit::Db(kit::MagnitudeA(y, f, kRate)); }

  // Declared before the shifter, so destroyed after it: the sine table passed to Init outlives its
  // user.
  CTablesStatiques tables;
  std::unique_ptr<CFrequencyShift> fs;
};

TEST_F(FrequencyShiftTest, ShiftsUpAndDownWithTheImageFortyDecibelsDown) {
  struct Cas {
    float haut, bas;
    double voulu, image;
  };
  for (const Cas& c : {Cas{1, 0, 1100, 900}, Cas{0, 1, 900, 1100}}) {
    SCOPED_TRACE(c.voulu);
    // A new shifter per case, so no phase or glide carries over from the previous one.
    SetUp();
    fs->SetFrequence(100.0f);
    fs->SetGainUp(c.haut, c.haut);
    fs->SetGainDown(c.bas, c.bas);
    const std::vector<float> y = Rend();
    EXPECT_NEAR(Db(y, c.voulu), kit::Db(0.5), 0.2);
    EXPECT_LT(Db(y, c.image) - Db(y, c.voulu), -40.0);
    EXPECT_LT(Db(y, 1000.0) - Db(y, c.voulu), -40.0);
  }
}

// A negative shift moves the other way; shifts of any size keep the oscillator
// phases inside the table.
TEST_F(FrequencyShiftTest, NegativeAndHugeShiftsStayInsideTheTable) {
  fs->SetFrequence(-100.0f);
  fs->SetGainUp(1.0f, 1.0f);
  std::vector<float> y = Rend();
  EXPECT_NEAR(Db(y, 900.0), kit::Db(0.5), 0.2);
  // The last value is an exact multiple of the sample rate, 8192 whole turns per sample.
  for (float f : {1e7f, -3e9f, 44100.0f * 8192.0f}) {
    SetUp();
    fs->SetFrequence(f);
    fs->SetGainUp(1.0f, 1.0f);
    y = Rend(0.6);
    for (float v : y) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.01f) << f;
  }
}

TEST_F(FrequencyShiftTest, ModulationInSemitonesAndMonoForm) {
  float douze[kTrame];
  std::fill(douze, douze + kTrame, 1.0f);
  stEchangeAudio source;
  RemplitEchange(source, douze, kRythmeTrame, kBipolaire);
  ASSERT_EQ(fs->ConnectionEntree(0, &source, 7, 0, 0), 0);
  // 12 semitones times a source of 1 doubles the 100 Hz shift to 200 Hz, moving the sine to 1200
  // Hz.
  fs->AmountConnectionEntree(7, 0, 0, 12.0f);
  fs->SetFrequence(100.0f);
  fs->SetGainUp(1.0f, 0.0f);
  const std::vector<float> y = Rend(1.5, 1000.0, true);
  EXPECT_NEAR(fs->FrequenceLissee(), 200.0f, 0.01f);
  EXPECT_NEAR(Db(y, 1200.0), kit::Db(0.5), 0.2);
  // Source 7 already holds one slot, so 10, 11 and 12 fill the rest.
  for (int k = 0; k < 4; ++k) fs->ConnectionEntree(0, &source, 10 + k, 0, 0);
  EXPECT_EQ(fs->ConnectionEntree(0, &source, 20, 0, 0), 1);  // four slots
}

}  // namespace
}  // namespace tolv
