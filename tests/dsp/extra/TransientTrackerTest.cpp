#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/extra/TransientTracker.h"
#include "tests/dsp/extra/BancExtra.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kN = 44;

struct Banc {
  CTransientTracker t;
  test::Source entree;
  const stEchangeAudio* trigger = nullptr;
  const stEchangeAudio* tenue = nullptr;
  Banc() {
    t.Init(kFs, kN);
    t.ConnectionEntree(0, &entree.rec, 1);
    t.AmountConnectionEntree(1, 0, 0, 1.0f);
    trigger = t.GetStructureEchangeSortie(CTransientTracker::kSortieTrigger);
    tenue = t.GetStructureEchangeSortie(CTransientTracker::kSortieTenue);
    t.Actif(1);
  }
  // Frames in which the trigger fired.
  std::vector<int> Declenchements(const std::vector<float>& x) {
    std::vector<int> trames;
    for (size_t i = 0; i < x.size(); i += kN) {
      entree.Copie(x, i);
      t.Traitement();
      if (trigger->buffer[0] == 1.0f) trames.push_back(static_cast<int>(i / kN));
    }
    return trames;
  }
};

// Short 2 kHz bursts every 400 ms over faint noise, after half a second of the
// noise alone (its own onset is an attack too): one trigger per click, in the
// frame where the click starts (or the next).
std::vector<float> TrainDeClics(int clics, std::vector<int>* debuts) {
  std::vector<float> x(static_cast<size_t>(kFs * (0.4 * clics + 0.6)), 0.0f);
  uint32_t alea = 12345;
  for (float& v : x) {
    alea = alea * 1664525u + 1013904223u;
    v = 1e-3f * (static_cast<float>(alea >> 8) / 16777216.0f - 0.5f);
  }
  for (int c = 0; c < clics; ++c) {
    const size_t d = static_cast<size_t>(kFs * (0.5 + 0.4 * c)) + 13;
    debuts->push_back(static_cast<int>(d));
    for (size_t i = 0; i < 220; ++i)
      x[d + i] += 0.5f * static_cast<float>(std::sin(2.0 * test::kPi * 2000.0 * i / kFs));
  }
  return x;
}

TEST(TransientTracker, CountsTheClicksOfAClickTrain) {
  for (const int mode : {1, 0}) {
    Banc b;
    b.t.SetTransientTracker(mode, 0.3f, 0.3f, 10.0f, 1.0f);
    std::vector<int> debuts;
    const std::vector<float> x = TrainDeClics(12, &debuts);
    std::vector<int> trames;
    for (int t : b.Declenchements(x))
      if (t * kN > debuts.front() - 4410) trames.push_back(t);
    ASSERT_EQ(trames.size(), debuts.size()) << "mode " << mode;
    for (size_t k = 0; k < trames.size(); ++k) EXPECT_NEAR(trames[k], debuts[k] / kN, 1) << "mode " << mode;
  }
}

// A step from silence: in mode 1 the fast envelope jumps while the slow one
// rises over 3 ms, so the detection is 1 at the step and falls to 0; with the
// start-up times (both rises 5 ms) there is nothing to detect.
TEST(TransientTracker, StepDetection) {
  for (const bool programme : {true, false}) {
    Banc b;
    if (programme) b.t.SetTransientTracker(1, 0.0f, 0.0f, 1.0f, 1.0f);
    std::vector<float> x(44 * 100, 0.0f);
    for (size_t i = 44 * 50; i < x.size(); ++i) x[i] = 0.5f;
    for (size_t i = 0; i < x.size(); i += kN) {
      b.entree.Copie(x, i);
      b.t.Traitement();
      if (i == 44 * 50) {
        if (programme)
          EXPECT_GT(b.tenue->buffer[0], 0.99f);
        else
          EXPECT_EQ(b.tenue->buffer[0], 0.0f);
      }
    }
  }
}

// Mode 1 with w = 1 sets the threshold to 2, above any relative difference.
TEST(TransientTracker, HighestThresholdDetectsNothing) {
  Banc b;
  b.t.SetTransientTracker(1, 0.0f, 1.0f, 10.0f, 1.0f);
  EXPECT_FLOAT_EQ(b.t.Seuil(), 2.0f);
  std::vector<int> debuts;
  EXPECT_TRUE(b.Declenchements(TrainDeClics(3, &debuts)).empty());
}

TEST(TransientTracker, RatioModeGainsFromTheTables) {
  Banc b;
  b.t.SetTransientTracker(0, 0.5f, 0.4f, 10.0f, 1.0f);
  // u = 0.5: C = 1.0, slow fall 51 ms; w = 0.4: X2 = 14.003, N2 = 0 dB.
  EXPECT_NEAR(b.t.RatioGain(), std::pow(10.0f, 14.003f / 20.0f), 1e-4f);
  EXPECT_FLOAT_EQ(b.t.Echelle(), 1.0f);
}

TEST(TransientTracker, UnknownOutputCountsAReaderButHandsNothing) {
  Banc b;
  const int avant = b.t.Utilisateurs();
  EXPECT_EQ(b.t.GetStructureEchangeSortie(5), nullptr);
  EXPECT_EQ(b.t.Utilisateurs(), avant + 1);
  b.t.LibereStructureEchangeSortie(5);
  EXPECT_EQ(b.t.Utilisateurs(), avant);
}

TEST(TransientTracker, CountsLargerThanTheFrameAreClamped) {
  Banc b;
  std::vector<float> x(100000, 0.5f);
  b.t.ForceActif(1);
  b.t.TraitementMonoSampleSize(x.data(), 100000);
  b.t.TraitementStereoSampleSize(x.data(), x.data(), 100000);
  b.t.TraitementInterne(100000);
  for (int i = 0; i < kN; ++i) EXPECT_TRUE(std::isfinite(b.tenue->buffer[i]));
}

}  // namespace
}  // namespace tolv
