#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/extra/EnvFollower.h"
#include "tests/dsp/extra/BancExtra.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kN = 44;

struct Banc {
  CEnvFollower e;
  test::Source entree;
  const stEchangeAudio* sortie = nullptr;
  Banc() {
    e.Init(kFs, kN);
    e.ConnectionEntree(0, &entree.rec, 1);
    e.AmountConnectionEntree(1, 0, 0, 1.0f);
    sortie = e.GetStructureEchangeSortie();
    e.Actif(1);
  }
  std::vector<float> Rendu(const std::vector<float>& x) { return test::RenduTrames(e, entree, sortie, x); }
};

int Premier(const std::vector<float>& y, size_t debut, bool (*test)(float)) {
  for (size_t i = debut; i < y.size(); ++i)
    if (test(y[i])) return static_cast<int>(i - debut);
  return -1;
}

// From 0, a constant 1 reaches 1 - 1/e after the rise time; back at 0 it falls
// to 1/e after the fall time. The input amount glides in over 10 ms, so the
// amount is settled on a silent lead-in first.
TEST(EnvFollower, RiseAndFallTimeConstants) {
  for (const float montee : {20.0f, 50.0f}) {
    Banc b;
    b.e.SetEnvFollower(10.0f, montee, 1.0f);
    const size_t debut = 44 * 1000, fin = 44 * 3000;
    std::vector<float> x(44 * 5000, 0.0f);
    for (size_t i = debut; i < fin; ++i) x[i] = 1.0f;
    const std::vector<float> y = b.Rendu(x);
    EXPECT_NEAR(Premier(y, debut, [](float v) { return v >= 1.0f - std::exp(-1.0f); }), montee * 44.1f, 2.0);
    EXPECT_NEAR(Premier(y, fin, [](float v) { return v <= std::exp(-1.0f); }), 10.0f * 44.1f, 2.0);
  }
}

TEST(EnvFollower, FollowsTheSignWithoutRectifying) {
  Banc b;
  const std::vector<float> y = b.Rendu(std::vector<float>(44 * 1000, -0.4f));
  EXPECT_NEAR(y.back(), -0.4f, 1e-5f);
}

TEST(EnvFollower, ZeroTimes) {
  Banc b;
  b.e.SetEnvFollower(0.0f, 0.0f, 1.0f);
  std::vector<float> x(44 * 200, 0.0f);
  for (size_t i = 44 * 100; i < x.size(); ++i) x[i] = 1.0f;
  std::vector<float> y = b.Rendu(x);
  EXPECT_NEAR(y[44 * 100], 0.1f, 1e-4f);  // a rise time of 0 still takes a tenth per sample
  x.assign(44, 0.0f);
  y = b.Rendu(x);
  EXPECT_EQ(y[0], 0.0f);  // a fall time of 0 drops at once
}

// TraitementBuffer sums its two buffers; the stereo entry averages them (or
// takes the left one alone); counts larger than the frame are clamped.
TEST(EnvFollower, BufferEntries) {
  const std::vector<float> a(kN, 0.3f), b(kN, 0.5f);
  struct Cas {
    int entree;
    float attendu;
  };
  for (const Cas c : {Cas{0, 0.8f}, Cas{1, 0.4f}, Cas{2, 0.3f}, Cas{3, 0.3f}}) {
    CEnvFollower e;
    e.Init(kFs, kN);
    e.SetEnvFollower(0.0f, 0.0f, 1.0f);
    e.ForceActif(1);
    for (int t = 0; t < 400; ++t) {
      if (c.entree == 0) e.TraitementBuffer(a.data(), b.data());
      if (c.entree == 1) e.TraitementStereoSampleSize(a.data(), b.data(), kN);
      if (c.entree == 2) e.TraitementStereoSampleSize(a.data(), nullptr, kN);
      if (c.entree == 3) e.TraitementMonoSampleSize(a.data(), 100000);
    }
    EXPECT_NEAR(e.Etat(), c.attendu, 1e-5f) << c.entree;
  }
}

TEST(EnvFollower, DisplayValueIsCapturedAfterEachRequest) {
  Banc b;
  b.e.SetEnvFollower(0.0f, 0.0f, 1.0f);
  EXPECT_EQ(b.e.GetEnvelopeFollow(), 0.0f);
  b.Rendu(std::vector<float>(44 * 400, 0.5f));
  // Captured at the end of the first block after the request, while the input
  // amount was still gliding in; asked again with no block since, the same value.
  const float premier = b.e.GetEnvelopeFollow();
  EXPECT_GT(premier, 0.0f);
  EXPECT_LT(premier, 0.1f);
  EXPECT_EQ(b.e.GetEnvelopeFollow(), premier);
  b.Rendu(std::vector<float>(kN, 0.5f));
  EXPECT_NEAR(b.e.GetEnvelopeFollow(), 0.5f, 1e-5f);
  b.e.ReStart();
  EXPECT_EQ(b.e.GetEnvelopeFollow(), 0.0f);
}

}  // namespace
}  // namespace tolv
