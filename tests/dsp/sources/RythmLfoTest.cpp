#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/sources/RythmLfo.h"
#include "tests/kit/SourceReglable.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kN = 44;
constexpr int kOcto = 0, kHexa = 1, kTerna = 2, kHoover = 3, kStutter = 4;

using SourceTest = kit::SourceReglable;

struct Trame {
  std::array<float, 5> v;  // Octo, Hexa, Terna, Hoover, Stutter
  double accumulateur;
  bool boucle;  // the cycle wrapped in this frame
};

class RythmLfo : public ::testing::Test {
 protected:
  void SetUp() override {
    r_.reset();
    ReinitialiseEtatsProcessus();
    r_ = std::make_unique<CRythmLfo>();
    r_->Init(kFs, kN);
    for (int k = 0; k < 5; ++k) sorties_[k] = r_->GetStructureEchangeSortie(CRythmLfo::kSortieOcto + k);
  }
  Trame Pas() {
    const double avant = r_->Accumulateur();
    r_->Traitement();
    Trame t;
    for (int k = 0; k < 5; ++k) t.v[k] = sorties_[k]->buffer[kN - 1];
    t.accumulateur = r_->Accumulateur();
    t.boucle = t.accumulateur < avant;
    return t;
  }
  std::vector<Trame> Joue(int trames) {
    std::vector<Trame> t;
    for (int i = 0; i < trames; ++i) t.push_back(Pas());
    return t;
  }
  static std::vector<int> Boucles(const std::vector<Trame>& t) {
    std::vector<int> b;
    for (size_t i = 1; i < t.size(); ++i)
      if (t[i].boucle) b.push_back(static_cast<int>(i));
    return b;
  }
  std::unique_ptr<CRythmLfo> r_;
  stEchangeAudio* sorties_[5] = {};
};

// The phase is a hundredth-step of 96 x; a value no integer holds gives a finite
// phase instead of an undefined conversion.
TEST_F(RythmLfo, PhaseFromOutOfRangeSettingsStaysFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Cas {
    float x, phase;
  } cas[] = {{0.0f, 0.0f},   {1.0f, 0.96f}, {0.5f, 0.48f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
             {1e30f, 0.96f}, {inf, 0.96f},  {-1e30f, 0.0f}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.x);
    r_->SetPhase(c.x);
    EXPECT_FLOAT_EQ(r_->Phase(), c.phase);
  }
}

TEST_F(RythmLfo, BeforeTheFirstRateRequestEveryFrameWraps) {
  const std::vector<Trame> t = Joue(3);
  for (const Trame& f : t) {
    EXPECT_EQ(f.v[kOcto], 1.0f);
    EXPECT_EQ(f.v[kHexa], 1.0f);
    EXPECT_EQ(f.v[kTerna], 1.0f);
    EXPECT_EQ(f.v[kHoover], 0.0f);
    EXPECT_EQ(f.v[kStutter], 0.25f);
  }
  EXPECT_EQ(r_->LongueurCycle(), 0.0);
}

// At 1 Hz: Octo high over the last eighth of each cycle, Hexa the last
// sixteenth, Terna the last sixth; Hoover ramps through the last eighth; Stutter
// steps 1, 0.75, 0.5, 0.25 every P/128 from 31P/32 on, each falling towards 0.
TEST_F(RythmLfo, PatternsSitAtTheEndOfEachCycle) {
  r_->SetFrequence(1.0f, 1.0);
  const std::vector<Trame> t = Joue(4000);
  const std::vector<int> b = Boucles(t);
  ASSERT_GE(b.size(), 3u);
  const double P = kFs, n = kN;
  EXPECT_EQ(r_->LongueurCycle(), P);
  for (size_t c = 0; c + 1 < b.size(); ++c) {
    const int debut = b[c], fin = b[c + 1];
    const double trames = fin - debut;
    EXPECT_NEAR(trames, P / n, 1.0);
    int haut[3] = {};
    std::vector<int> sauts;
    for (int i = debut; i < fin; ++i) {
      for (int k = 0; k < 3; ++k) haut[k] += t[i].v[k] == 1.0f;
      if (i > debut && t[i].v[kStutter] > t[i - 1].v[kStutter]) sauts.push_back(i);
    }
    EXPECT_NEAR(haut[kOcto], trames / 8.0, 1.0) << "cycle " << c;
    EXPECT_NEAR(haut[kHexa], trames / 16.0, 1.0) << "cycle " << c;
    EXPECT_NEAR(haut[kTerna], trames / 6.0, 1.0) << "cycle " << c;

    ASSERT_EQ(sauts.size(), 4u) << "cycle " << c;
    const float hauteurs[4] = {1.0f, 0.75f, 0.5f, 0.25f};
    const double chutes[4] = {128, 96, 64, 32};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(sauts[k] - debut, trames * (31.0 / 32.0 + k / 128.0), 1.0) << "step " << k;
      EXPECT_NEAR(t[sauts[k]].v[kStutter], hauteurs[k] - chutes[k] * n / P, 1e-6) << "step " << k;
    }
    EXPECT_NEAR(t[fin - 1].v[kStutter], 0.0, 32.0 * n / P);
    EXPECT_NEAR(t[fin - 1].v[kHoover], 1.0, 8.0 * n / P);
    EXPECT_EQ(t[fin].v[kOcto] + t[fin].v[kHexa] + t[fin].v[kTerna] + t[fin].v[kHoover], 0.0f);
  }
}

// A new rate, set or modulated in mid-cycle, is taken when the cycle wraps; a
// modulated rate stays at or below 50 Hz.
TEST_F(RythmLfo, RateChangeAppliesFromTheNextCycle) {
  struct Cas {
    float frequence, semitons;
    double P;
  };
  const Cas cas[] = {
      {2.0f, 0.0f, kFs / 2.0}, {1.0f, 12.0f, kFs / std::pow(1.0594631f, 12.0f)}, {1.0f, 120.0f, kFs / 50.0}};
  for (const Cas& c : cas) {
    SetUp();
    SourceTest rate;
    r_->ConnectionEntree(CRythmLfo::kEntreeRate, &rate.rec, 1);
    r_->AmountConnectionEntree(1, CRythmLfo::kEntreeRate, 0, 1.0f);
    r_->SetFrequence(1.0f, 1.0);
    Joue(1500);  // half way through the first whole cycle
    const double milieu = r_->Accumulateur();
    r_->SetFrequence(c.frequence, 1.0);
    rate.Fixe(c.semitons);
    const int reste = static_cast<int>((kFs - milieu) / kN);
    for (int i = 0; i < reste; ++i) ASSERT_FALSE(Pas().boucle) << "frame " << i;
    EXPECT_EQ(r_->LongueurCycle(), kFs);
    EXPECT_TRUE(Pas().boucle);
    EXPECT_NEAR(r_->LongueurCycle(), c.P, 1e-6 * c.P);
    const std::vector<int> b = Boucles(Joue(static_cast<int>(4 * c.P / kN) + 2));
    ASSERT_GE(b.size(), 3u);
    EXPECT_NEAR(b[2] - b[1], c.P / kN, 1.0);
  }
}

// Removing the rate modulation in the frame after a wrap, when no new length is
// pending any more, still brings the base rate back at the next wrap.
TEST_F(RythmLfo, EndOfRateModulationRestoresTheBaseRate) {
  SourceTest rate(12.0f);
  r_->ConnectionEntree(CRythmLfo::kEntreeRate, &rate.rec, 1);
  r_->AmountConnectionEntree(1, CRythmLfo::kEntreeRate, 0, 1.0f);
  r_->SetFrequence(1.0f, 1.0);
  int boucles = 0;
  while (boucles < 2) boucles += Pas().boucle;
  EXPECT_NEAR(r_->LongueurCycle(), kFs / 2.0, 1.0);
  r_->AmountConnectionEntree(1, CRythmLfo::kEntreeRate, 0, 0.0f);
  boucles = 0;
  while (boucles < 2) boucles += Pas().boucle;
  EXPECT_EQ(r_->LongueurCycle(), kFs);
}

TEST_F(RythmLfo, ResetHeldPinsTheCycleAtThePhase) {
  r_->SetFrequence(1.0f, 1.0);
  r_->SetPhase(1.0f);
  EXPECT_FLOAT_EQ(r_->Phase(), 0.96f);
  Joue(10);
  SourceTest reset(1.0f);
  r_->ConnectionTrigg(CRythmLfo::kTriggReset, &reset.rec);
  for (int i = 0; i < 3000; ++i) {
    const Trame t = Pas();
    ASSERT_DOUBLE_EQ(t.accumulateur, static_cast<double>(0.96f) * kFs + kN);
    ASSERT_EQ(t.v[kOcto] + t.v[kHexa] + t.v[kTerna], 3.0f);
  }
  r_->SetPhase(0.5f);
  EXPECT_FLOAT_EQ(r_->Phase(), 0.48f);
}

// A synced ratio of 0 floors the rate: the cycle is very long but finite, so a
// reset to the phase stays a number.
TEST_F(RythmLfo, SyncedRatioZeroKeepsTheCycleFinite) {
  r_->SetFrequenceSynchro(1, 120.0f);
  r_->SetFrequence(1.0f, 0.0);
  SourceTest reset(1.0f);
  r_->ConnectionTrigg(CRythmLfo::kTriggReset, &reset.rec);
  r_->SetPhase(0.5f);
  const std::vector<Trame> t = Joue(5);
  EXPECT_EQ(r_->FrequenceCourante(), 1e-5f);
  EXPECT_DOUBLE_EQ(r_->LongueurCycle(), kFs / static_cast<double>(1e-5f));
  EXPECT_TRUE(std::isfinite(t.back().accumulateur));
  for (float v : t.back().v) EXPECT_EQ(v, 0.0f);

  SetUp();  // tempo-synced ratios: positive multiplies, negative divides
  r_->SetFrequenceSynchro(1, 120.0f);
  r_->SetFrequence(1.0f, -4.0);
  Joue(1);
  EXPECT_DOUBLE_EQ(r_->LongueurCycle(), kFs / 0.5);
}

TEST_F(RythmLfo, UnknownKindsChangeNothingAndLastReleaseClearsOnce) {
  SourceTest s;
  EXPECT_EQ(r_->ConnectionEntree(2, &s.rec, 1), -1);
  for (int k = 0; k < CRythmLfo::N; ++k)
    EXPECT_EQ(r_->ConnectionEntree(CRythmLfo::kEntreeLevel, &s.rec, k), 0);
  EXPECT_EQ(r_->ConnectionEntree(CRythmLfo::kEntreeLevel, &s.rec, 9), 1);
  EXPECT_EQ(r_->GetStructureEchangeSortie(3), nullptr);
  EXPECT_EQ(r_->GetStructureEchangeSortie(9), nullptr);
  EXPECT_EQ(r_->UtilisateursTotal(), 5);
  r_->LibereStructureEchangeSortie(3);
  r_->LibereStructureEchangeSortie(9);
  EXPECT_EQ(r_->UtilisateursTotal(), 5);

  Joue(2);
  for (int k = 0; k < 5; ++k) r_->LibereStructureEchangeSortie(CRythmLfo::kSortieOcto + k);
  EXPECT_EQ(r_->OnOff(), 0);
  r_->Traitement();
  for (stEchangeAudio* e : sorties_) EXPECT_EQ(e->buffer[0], 0.0f);
  sorties_[0]->buffer[0] = 0.5f;
  const double acc = r_->Accumulateur();
  r_->Traitement();
  EXPECT_EQ(sorties_[0]->buffer[0], 0.5f);
  EXPECT_EQ(r_->Accumulateur(), acc);
}

}  // namespace
}  // namespace tolv
