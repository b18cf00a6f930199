#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/extra/FiltreFormant.h"
#include "tests/dsp/extra/BancExtra.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kN = 44;

TEST(FiltreFormant, VowelPositionPicksAZone) {
  struct Cas {
    float voyelle;
    int zone;
  };
  const Cas cas[] = {{0.0f, 0},  {0.19f, 0}, {0.2f, 1}, {0.45f, 2},
                     {0.79f, 3}, {1.0f, 4},  {7.0f, 4}, {-1.0f, 0}};
  for (const Cas& c : cas) {
    CFiltreFormant f;
    f.Init(kFs, kN);
    f.SetFormant(c.voyelle, 1.0f);
    EXPECT_EQ(f.Zone(), c.zone) << c.voyelle;
  }
}

// Gains scale with 4 x articulation and widths with 1 + articulation; the level
// follows the zone's articulation table.
TEST(FiltreFormant, ArticulationScalesGainsWidthsAndLevel) {
  CFiltreFormant f;
  f.Init(kFs, kN);
  f.SetFormant(0.0f, 1.0f);
  const double gains[] = {72, -48, 48, 24}, qs[] = {12, 1, 80, 32};
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(f.GainCible(k), gains[k]);
    EXPECT_DOUBLE_EQ(f.QCible(k), qs[k]);
  }
  EXPECT_NEAR(test::Db(f.NiveauCible()), -50.0, 1e-9);
  f.SetFormant(0.9f, 1.0f);
  EXPECT_NEAR(test::Db(f.NiveauCible()), -55.0, 1e-9);
  f.SetFormant(0.3f, 0.0f);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(f.GainCible(k), 0.0);
  EXPECT_EQ(f.NiveauCible(), 1.0);
  f.SetFormant(0.3f, 0.45f);  // between table points 4 and 5: -13.5 dB
  EXPECT_NEAR(test::Db(f.NiveauCible()), -13.5, 1e-4);
}

TEST(FiltreFormant, CutIsTheExactInverseOfTheBoost) {
  CFiltreFormant f;
  f.Init(kFs, kN);
  for (const double g : {3.0, 24.0, 72.0}) {
    const auto b = f.CalculCoefficient(1500.0, g, 12.0), c = f.CalculCoefficient(1500.0, -g, 12.0);
    // Numerator of one = denominator of the other.
    EXPECT_NEAR(b.b1 / b.b0, c.a1, 1e-12);
    EXPECT_NEAR(b.b2 / b.b0, c.a2, 1e-12);
    EXPECT_NEAR(c.b1 / c.b0, b.a1, 1e-12);
    EXPECT_NEAR(b.b0 * c.b0, 1.0, 1e-12);
  }
  const auto id = f.CalculCoefficient(1500.0, 0.0, 12.0);
  EXPECT_EQ(id.b0, 1.0);
  EXPECT_EQ(id.a1, 0.0);
}

// Impulse response of the whole filter (tiny, so the limiter stays linear).
std::vector<float> Impulsion(CFiltreFormant& f) {
  const stEchangeAudio* s = f.GetStructureEchangeSortie();
  f.Actif(1);
  std::vector<float> h;
  std::vector<float> x(kN, 0.0f);
  x[0] = 1e-4f;
  for (int t = 0; t < 1500; ++t) {
    f.TraitementBuffer(x.data(), kN);
    x[0] = 0.0f;
    h.insert(h.end(), s->buffer, s->buffer + kN);
  }
  return h;
}

// Each zone's boosted formants stand out as peaks: the response at the formant
// is above the response 12 % below and 12 % above it.
TEST(FiltreFormant, EachZoneShowsItsFormantPeaks) {
  for (int zone = 0; zone < 5; ++zone) {
    CFiltreFormant f;
    f.Init(kFs, kN);
    f.SetFormant(0.1f + 0.2f * zone, 0.5f);
    const std::vector<float> h = Impulsion(f);
    for (int k : {0, 2, 3}) {
      const double fk = sFormantF[k][zone];
      const double au = test::Db(test::ModuleReponse(h, fk, kFs));
      const double bas = test::Db(test::ModuleReponse(h, fk / 1.12, kFs));
      const double haut = test::Db(test::ModuleReponse(h, fk * 1.12, kFs));
      EXPECT_GT(au, bas + 3.0) << "zone " << zone << " formant " << k + 1 << " at " << fk << " Hz";
      EXPECT_GT(au, haut + 3.0) << "zone " << zone << " formant " << k + 1 << " at " << fk << " Hz";
    }
  }
}

// With articulation 0 every section is the identity and the level 0 dB: what
// remains is the DC blocker and the 800 Hz low-pass (-3 dB at 800 Hz).
TEST(FiltreFormant, NoArticulationLeavesTheFixedLowPass) {
  CFiltreFormant f;
  f.Init(kFs, kN);
  f.SetFormant(0.5f, 0.0f);
  const std::vector<float> h = Impulsion(f);
  const double reference = test::ModuleReponse(h, 100.0, kFs);
  EXPECT_NEAR(test::Db(reference / 1e-4), 0.0, 0.3);
  EXPECT_NEAR(test::Db(test::ModuleReponse(h, 800.0, kFs) / reference), -3.0, 0.3);
}

// A vowel change glides the formant frequencies over about 50 ms.
TEST(FiltreFormant, VowelChangeGlides) {
  CFiltreFormant f;
  f.Init(kFs, kN);
  test::Source entree;
  f.ConnectionEntree(CFiltreFormant::kEntreeAudio, &entree.rec, 1);
  f.AmountConnectionEntree(1, CFiltreFormant::kEntreeAudio, 0, 1.0f);
  f.GetStructureEchangeSortie();
  f.SetFormant(0.0f, 1.0f);
  f.Actif(1);
  f.SetFormant(0.3f, 1.0f);  // F1 980 -> 410 Hz
  const int trames50ms = static_cast<int>(0.05 * kFs / kN);
  for (int t = 0; t < trames50ms; ++t) f.Traitement();
  EXPECT_NEAR(f.Frequence(0), 410.0 + 570.0 * std::exp(-1.0), 10.0);
  for (int t = 0; t < 20 * trames50ms; ++t) f.Traitement();
  EXPECT_NEAR(f.Frequence(0), 410.0, 0.1);
}

}  // namespace
}  // namespace tolv
