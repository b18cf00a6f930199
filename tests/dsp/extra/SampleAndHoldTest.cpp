/*
 * Checks when the module takes a new value and what it holds in between. The rate tests look at
 * the clock computed from the settings, then at the distance between changes in the rendered
 * output. Ticks supplies the input for the timing tests: it takes the output, writes a ramp into
 * the connected source before each Traitement and notes where the held value changes, so the
 * source must be wired first. The last tests cover the built-in noise and the release of the
 * output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/extra/SampleAndHold.h"
#include "tests/dsp/extra/BancExtra.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kN = 44;

TEST(SampleAndHold, RateFromTheSettings) {
  struct Cas {
    float rate;
    double ratio;
    int synchro;
    float bpm, R;
  };
  // RateBase is twice the clock in Hz. In sync, 120 BPM is 2 beats per second: a ratio of 2
  // multiplies to 4 Hz and -2 divides to 1 Hz. Free rates are bounded, so 800 Hz would give 1600
  // but stops at 1000, and NaN ends at the lower limit instead of spreading.
  const Cas cas[] = {
      {5.0f, 1.0, 0, 120.0f, 10.0f},    // free: twice the rate in Hz
      {5.0f, 2.0, 1, 120.0f, 8.0f},     // 120 BPM x 2 = 4 Hz
      {5.0f, -2.0, 1, 120.0f, 2.0f},    // 120 BPM / 2 = 1 Hz
      {0.0f, 1.0, 0, 120.0f, 0.0001f},  // lower limit
      {800.0f, 1.0, 0, 120.0f, 1000.0f}, {NAN, 1.0, 0, 120.0f, 0.0001f},
  };
  for (const Cas& c : cas) {
    CSampleAndHold sh;
    sh.SetSampleAndHold(c.rate, c.ratio, c.synchro, c.bpm, 1.0f);
    EXPECT_FLOAT_EQ(sh.RateBase(), c.R) << c.rate << " " << c.ratio << " " << c.synchro;
  }
}

// Samples a ramp (one step per sample) and returns the sample indices where the
// held value changed.
std::vector<int> Ticks(CSampleAndHold& sh, test::Source& entree, int trames) {
  const stEchangeAudio* sortie = sh.GetStructureEchangeSortie();
  std::vector<int> ticks;
  // Read before the first frame, so a value taken at the very first sample counts as a tick at
  // index 0.
  float avant = sortie->buffer[0];
  for (int t = 0; t < trames; ++t) {
    // The ramp starts at 1e-6, not 0, and never repeats a value, so even the first value taken
    // differs from a cleared output and no tick is missed.
    for (int i = 0; i < kN; ++i) entree.buffer[i] = static_cast<float>(t * kN + i + 1) * 1e-6f;
    sh.Traitement();
    for (int i = 0; i < kN; ++i) {
      if (sortie->buffer[i] != avant) ticks.push_back(t * kN + i);
      avant = sortie->buffer[i];
    }
  }
  return ticks;
}

// The held value changes every fs / clock samples; +12 semitones on the pitch
// input doubles the clock.
TEST(SampleAndHold, StepsAtTheClockRate) {
  for (const float demiTons : {0.0f, 12.0f}) {
    CSampleAndHold sh;
    sh.Init(kFs, kN);
    test::Source entree, pitch(kN, kRythmeTrame, demiTons);
    sh.ConnectionEntree(CSampleAndHold::kEntreeAudio, &entree.rec, 1);
    sh.AmountConnectionEntree(1, CSampleAndHold::kEntreeAudio, 0, 1.0f);
    sh.ConnectionEntree(CSampleAndHold::kEntreePitch, &pitch.rec, 2);
    sh.AmountConnectionEntree(2, CSampleAndHold::kEntreePitch, 0, 1.0f);
    sh.SetSampleAndHold(5.0f, 1.0, 0, 120.0f, 1.0f);
    const std::vector<int> ticks = Ticks(sh, entree, 5000);
    ASSERT_GE(ticks.size(), 5u);
    // At 5 Hz the period is 44100 / 5 = 8820 samples; 12 semitones halve it to about 4410.
    const double periode = kFs / (5.0 * std::pow(1.0594631, demiTons));
    // Starting at 2 leaves out the interval after the first tick, which belongs to the start-up.
    // The tolerance of one sample is needed because ticks fall on whole samples while the period
    // need not.
    for (size_t k = 2; k < ticks.size(); ++k)
      EXPECT_NEAR(ticks[k] - ticks[k - 1], periode, 1.0) << "semitones " << demiTons << " tick " << k;
  }
}

TEST(SampleAndHold, TriggerHeldHighSamplesAtEveryFrameStart) {
  CSampleAndHold sh;
  sh.Init(kFs, kN);
  test::Source entree, trigg(kN, kRythmeTrame, 1.0f);
  sh.ConnectionEntree(CSampleAndHold::kEntreeAudio, &entree.rec, 1);
  sh.AmountConnectionEntree(1, CSampleAndHold::kEntreeAudio, 0, 1.0f);
  sh.ConnectionEntree(CSampleAndHold::kEntreeTrigg, &trigg.rec, 3);
  sh.SetSampleAndHold(0.1f, 1.0, 0, 120.0f, 1.0f);  // a 20 s period on its own
  const std::vector<int> ticks = Ticks(sh, entree, 50);
  // Exactly one change per frame, at its first sample: the trigger acts once per frame, not at
  // each of the 44 samples.
  ASSERT_EQ(ticks.size(), 50u);
  for (size_t k = 0; k < ticks.size(); ++k) EXPECT_EQ(ticks[k], static_cast<int>(k) * kN);
}

TEST(SampleAndHold, HoldsValuesOfItsNoiseWithNothingConnected) {
  CSampleAndHold sh;
  sh.Init(kFs, kN);
  sh.SetSampleAndHold(50.0f, 1.0, 0, 120.0f, 1.0f);
  const stEchangeAudio* s = sh.GetStructureEchangeSortie();
  std::vector<float> tenues;
  float avant = 0.0f;
  for (int t = 0; t < 2000; ++t) {
    sh.Traitement();
    for (int i = 0; i < kN; ++i) {
      ASSERT_LE(std::fabs(s->buffer[i]), 1.0f);
      // Only changes are stored, so two equal draws in a row would count as one.
      if (s->buffer[i] != avant) tenues.push_back(s->buffer[i]);
      avant = s->buffer[i];
    }
  }
  // 2 s at 50 Hz: about 100 different held values, spread on both sides of 0.
  EXPECT_NEAR(static_cast<double>(tenues.size()), 100.0, 3.0);
  int positifs = 0;
  // The comparison adds 1 for a value above 0; the wide bounds below only rule out noise that
  // leans to one side.
  for (float v : tenues) positifs += v > 0.0f;
  EXPECT_GT(positifs, 20);
  EXPECT_LT(positifs, 80);
}

TEST(SampleAndHold, LastReaderLeavingClearsTheOutputOnce) {
  CSampleAndHold sh;
  sh.Init(kFs, kN);
  const stEchangeAudio* s = sh.GetStructureEchangeSortie();
  for (int t = 0; t < 100; ++t) sh.Traitement();
  sh.LibereStructureEchangeSortie();
  EXPECT_EQ(sh.OnOff(), 0);
  // The zeros are checked after one more frame, as the module is already off by then and this call
  // is the one that may still write the output.
  sh.Traitement();
  for (int i = 0; i < kN; ++i) EXPECT_EQ(s->buffer[i], 0.0f);
  EXPECT_EQ(sh.Niveau(), 0.0f);  // fades back in when read again
}

}  // namespace
}  // namespace tolv
