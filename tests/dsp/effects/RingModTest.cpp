#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/effects/RingMod.h"
#include "host/signal/SignalKit.h"

namespace tolv {
namespace {

constexpr int kTrame = 44;
constexpr float kRate = 44100.0f;

double Reponse(double f) {  // f in units of the doubled rate
  double re = 0.0, im = 0.0;
  for (int k = 0; k < CRingMod::kCoefficients; ++k) {
    re += CRingMod::sCoefficients[k] * std::cos(2.0 * M_PI * f * k);
    im -= CRingMod::sCoefficients[k] * std::sin(2.0 * M_PI * f * k);
  }
  return std::hypot(re, im);
}

// The oversampling filter: linear phase (symmetric), the given taps, and its
// response: flat to 0.2 of the doubled rate, -3 / -6 dB near 0.213 / 0.219, at
// least 78.8 dB down from 0.25 (the base Nyquist) up.
TEST(RingMod, OversamplingFilterTableAndResponse) {
  const double* h = CRingMod::sCoefficients;
  for (int k = 0; k < 33; ++k) EXPECT_EQ(h[k], h[65 - k]) << k;
  EXPECT_EQ(h[32], 0.404464895440028);
  EXPECT_EQ(h[31], 0.185831745443371);
  EXPECT_EQ(h[30], -0.0374637061816171);
  EXPECT_EQ(h[29], -0.0882307071001242);
  EXPECT_EQ(h[28], -0.00572614119920118);
  EXPECT_EQ(h[27], 0.0523946745359997);
  EXPECT_EQ(h[0], -0.000404385841527682);
  double pair = 0.0, impair = 0.0;
  for (int k = 0; k < 66; ++k) (k % 2 ? impair : pair) += h[k];
  EXPECT_NEAR(pair, impair, 1e-12);
  EXPECT_NEAR(pair + impair, 1.00632, 0.003);
  for (double f = 0.0; f <= 0.2; f += 0.001) EXPECT_NEAR(kit::Db(Reponse(f)), 0.0, 0.08) << f;
  EXPECT_NEAR(kit::Db(Reponse(0.2131)), -3.0, 0.1);
  EXPECT_NEAR(kit::Db(Reponse(0.2189)), -6.0, 0.1);
  for (double f = 0.25; f <= 0.5; f += 0.0005) EXPECT_LT(kit::Db(Reponse(f)), -78.8) << f;
}

TEST(RingMod, LowPassDesignAtFortyFourPointOneKilohertz) {
  CRingMod m;
  m.Init(kRate, kTrame, 0);
  EXPECT_NEAR(m.A1(), -0.633739200241224, 1e-12);
  EXPECT_NEAR(m.A2(), 0.24342234617554104, 1e-12);
  EXPECT_NEAR(m.B0(), 0.15242078648357923, 1e-12);
}

class RingModTest : public ::testing::Test {
 protected:
  void Prepare(int surEch) {
    m = std::make_unique<CRingMod>();
    m->Init(kRate, kTrame, surEch);
    RemplitEchange(porteuse, tamponA, kRythmeEchantillon, kBipolaire);
    RemplitEchange(modulante, tamponB, kRythmeEchantillon, kBipolaire);
    m->ConnectionEntree(CRingMod::kEntreePorteuse, &porteuse, 1, 0, 0);
    m->ConnectionEntree(CRingMod::kEntreeModulante, &modulante, 2, 0, 0);
    m->AmountConnectionEntree(1, CRingMod::kEntreePorteuse, 0, 1.0f);
    m->AmountConnectionEntree(2, CRingMod::kEntreeModulante, 0, 1.0f);
    m->GetStructureEchangeSortie();
    m->Actif(1);
  }
  // Renders `secondes` of two sines through the plain or the oversampled form.
  std::vector<float> Rend(double fa, double fb, double secondes, bool surEch) {
    std::vector<float> y;
    const long total = static_cast<long>(secondes * kRate) / kTrame;
    for (long t = 0; t < total; ++t) {
      for (int i = 0; i < kTrame; ++i) {
        const double n = static_cast<double>(t * kTrame + i);
        tamponA[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * fa * n / kRate));
        tamponB[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * fb * n / kRate));
      }
      if (surEch)
        m->TraitementSurEchExt(nullptr, nullptr);
      else
        m->TraitementPoly();
      y.insert(y.end(), m->Sortie(), m->Sortie() + kTrame);
    }
    return std::vector<float>(y.begin() + static_cast<long>(y.size() / 4), y.end());
  }

  std::unique_ptr<CRingMod> m;
  float tamponA[kTrame] = {}, tamponB[kTrame] = {};
  stEchangeAudio porteuse, modulante;
};

// 1 kHz times 1.5 kHz: the difference and the sum, and nothing else within 40 dB.
TEST_F(RingModTest, ProductOfTwoSinesGivesDifferenceAndSum) {
  for (bool surEch : {false, true}) {
    SCOPED_TRACE(surEch);
    Prepare(1);
    const std::vector<float> y = Rend(1000.0, 1500.0, 1.0, surEch);
    const double d = kit::MagnitudeA(y, 500.0, kRate), s = kit::MagnitudeA(y, 2500.0, kRate);
    EXPECT_NEAR(d, 0.125, 0.01);
    EXPECT_NEAR(s, 0.125, 0.01);
    for (double f : {1000.0, 1500.0, 2000.0, 3000.0, 3500.0, 250.0, 5000.0})
      EXPECT_LT(kit::Db(kit::MagnitudeA(y, f, kRate) / d), -40.0) << f;
  }
}

// The oversampled form keeps a sum above the base Nyquist out: 15 kHz x 12 kHz
// gives 3 kHz and 27 kHz, which the plain form folds to 17.1 kHz at the level of
// the difference. Oversampled, what reaches 17.1 kHz (the filters' leftovers of
// the sum and of the inputs' images) stays some 70 dB down.
TEST_F(RingModTest, OversampledFormKeepsTheFoldedSumOut) {
  for (bool surEch : {false, true}) {
    SCOPED_TRACE(surEch);
    Prepare(1);
    const std::vector<float> y = Rend(15000.0, 12000.0, 1.0, surEch);
    const double repli = kit::Db(kit::MagnitudeA(y, 17100.0, kRate) / kit::MagnitudeA(y, 3000.0, kRate));
    if (surEch)
      EXPECT_LT(repli, -68.0);
    else
      EXPECT_GT(repli, -3.0);
  }
}

// Initialised without oversampling, the oversampled entry runs the plain form.
TEST_F(RingModTest, OversampledEntryWithoutHistoriesFallsBackToThePlainForm) {
  Prepare(0);
  const std::vector<float> a = Rend(1000.0, 1500.0, 0.2, true);
  Prepare(0);
  const std::vector<float> b = Rend(1000.0, 1500.0, 0.2, false);
  EXPECT_EQ(a, b);
}

// Not switched on, or with an empty list, the plain form writes nothing, and
// clears an output it had written once.
TEST_F(RingModTest, IdleFormClearsItsOutputOnce) {
  Prepare(0);
  Rend(1000.0, 1500.0, 0.05, false);
  EXPECT_GT(kit::Crete(m->Sortie(), kTrame), 0.0);
  m->DeconnectionEntree(CRingMod::kEntreeModulante, 2);
  m->TraitementPoly();
  EXPECT_EQ(kit::Crete(m->Sortie(), kTrame), 0.0);
  EXPECT_EQ(m->GainCourant(), 0.0f);
}

}  // namespace
}  // namespace tolv
