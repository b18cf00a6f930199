#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/extra/VoltageProcessor.h"
#include "tests/dsp/extra/BancExtra.h"

namespace tolv {
namespace {

constexpr int kN = 44;

TEST(VoltageProcessor, DelayInGroupsOfFour) {
  struct Cas {
    float fs, ms;
    int groupes;
  };
  const Cas cas[] = {{48000.0f, 10.0f, 120},  {48000.0f, 0.0f, 0},  {44100.0f, 1000.0f, 11025},
                     {48000.0f, 1e6f, 47999}, {48000.0f, -5.0f, 0}, {48000.0f, NAN, 0}};
  for (const Cas& c : cas) {
    CVoltageProcessor vp;
    vp.Init(c.fs, kN);
    vp.SetVoltageProcessorDelay(c.ms);
    EXPECT_EQ(vp.DelaiGroupes(), c.groupes) << c.fs << " Hz, " << c.ms << " ms";
  }
  CVoltageProcessor vp;
  vp.Init(48000.0f, kN);
  vp.SetVoltageProcessorDelay(10.0f);
  vp.ChgtFreq(96000.0f);
  EXPECT_EQ(vp.DelaiGroupes(), 240);  // the delay keeps its time at the new rate
}

// Renders a signal through the module and returns the output.
std::vector<float> Rendu(CVoltageProcessor& vp, const std::vector<float>& x) {
  test::Source entree;
  vp.ConnectionEntree(0, &entree.rec, 1);
  vp.AmountConnectionEntree(1, 0, 0, 1.0f);
  return test::RenduTrames(vp, entree, vp.GetStructureEchangeSortie(), x);
}

int PremierAuDessus(const std::vector<float>& y, float seuil, size_t debut = 0) {
  for (size_t i = debut; i < y.size(); ++i)
    if (y[i] >= seuil) return static_cast<int>(i);
  return -1;
}

// A step reaches the output after the delay (to within the four-sample
// grouping); the follower then rises with the attack time and falls with the
// release time (one-pole: 1 - 1/e after one time constant).
TEST(VoltageProcessor, DelayAndFollowerTimes) {
  const float fs = 48000.0f;
  CVoltageProcessor vp;
  vp.Init(fs, kN);
  vp.SetVoltageProcessor(0.0f, 0.0f, 1.0f, 0, 0);
  vp.SetVoltageProcessorDelay(100.0f);  // 1200 groups, 4800 samples
  std::vector<float> x(48000, 0.0f);
  const int marche = 4400;
  for (size_t i = marche; i < x.size(); ++i) x[i] = 1.0f;
  std::vector<float> y = Rendu(vp, x);
  EXPECT_NEAR(PremierAuDessus(y, 0.5f), marche + 4800, 4);

  CVoltageProcessor suivi;
  suivi.Init(fs, kN);
  suivi.SetVoltageProcessor(10.0f, 50.0f, 1.0f, 0, 0);
  std::vector<float> z(96000, 0.0f);
  const int fin = 48400;
  for (int i = marche; i < fin; ++i) z[static_cast<size_t>(i)] = 1.0f;
  y = Rendu(suivi, z);
  EXPECT_NEAR(PremierAuDessus(y, 1.0f - std::exp(-1.0f)) - marche, 0.010 * fs, 4);
  EXPECT_NEAR(y[static_cast<size_t>(fin) - 1], 1.0f, 1e-4f);
  int chute = -1;
  for (size_t i = fin; i < y.size(); ++i)
    if (y[i] <= std::exp(-1.0f)) {
      chute = static_cast<int>(i);
      break;
    }
  EXPECT_NEAR(chute - fin, 0.050 * fs, 4);
}

// Peaks are signed maxima: a negative constant is followed as itself, and the
// level scales the result.
TEST(VoltageProcessor, FollowsSignedPeaksTimesTheLevel) {
  for (const float v : {0.6f, -0.6f}) {
    CVoltageProcessor vp;
    vp.Init(44100.0f, kN);
    vp.SetVoltageProcessor(1.0f, 1.0f, 0.5f, 0, 0);
    const std::vector<float> y = Rendu(vp, std::vector<float>(44 * 1000, v));
    EXPECT_NEAR(y.back(), 0.5f * v, 1e-5f);
  }
}

// Running past the end of the line many times with the longest delay reads
// every peak back exactly one line length later.
TEST(VoltageProcessor, LongestDelayWrapsAroundTheLine) {
  CVoltageProcessor vp;
  vp.Init(44100.0f, kN);
  vp.SetVoltageProcessor(0.0f, 0.0f, 1.0f, 0, 0);
  vp.SetVoltageProcessorDelay(1e9f);
  std::vector<float> x(4 * 48000 * 3, 0.0f);
  for (size_t i = 0; i < x.size(); i += 4) x[i] = static_cast<float>((i / 4) % 1000) * 1e-3f;
  const std::vector<float> y = Rendu(vp, x);
  const size_t retard = 4 * 47999;
  // (From one second in: the input amount glides in over the first frames.)
  for (size_t i = retard + 44100; i < y.size(); i += 4 * 997) ASSERT_EQ(y[i], x[i - retard]) << i;
}

}  // namespace
}  // namespace tolv
