#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/sources/Murmel.h"
#include "tests/kit/SourceReglable.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kN = 44;

using SourceTest = kit::SourceReglable;

class Murmel : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.reset();
    ReinitialiseEtatsProcessus();
    m_ = std::make_unique<CMurmel>();
    m_->Init(kFs, kN);
  }
  // Frames that make one second at 44.1 kHz.
  static int Trames(double secondes) { return static_cast<int>(std::lround(secondes * kFs / kN)); }
  std::unique_ptr<CMurmel> m_;
};

TEST_F(Murmel, InstancesStartFromSuccessiveDraws) {
  const double r = static_cast<double>(3.996f);
  double v = 0.2;
  auto tire = [&] { return v = r * v * (1.0 - v); };
  EXPECT_EQ(m_->EtatX(), tire());
  EXPECT_EQ(m_->EtatY(), tire());
  EXPECT_EQ(m_->EtatZ(), tire());
  for (int i = 0; i < 3; ++i) tire();
  CMurmel second;
  EXPECT_EQ(second.EtatX(), tire());
}

// Free rate: 5 x rate steps per second (the Lorenz system ten times as many),
// times 1.0594631^S0 under rate modulation (capped at 1000), never more than one
// step per frame.
TEST_F(Murmel, StepRateFollowsTheRateSetting) {
  struct Cas {
    int type;
    float rate, semitons;
    double pasParSeconde;
  };
  const double trameParSeconde = kFs / kN;
  const Cas cas[] = {
      {0, 0.2f, 0.0f, 1.0},
      {1, 2.0f, 0.0f, 10.0},
      {2, 40.0f, 0.0f, 200.0},
      {3, 2.0f, 0.0f, 100.0},
      {0, 2.0f, 12.0f, 20.0},
      {0, 300.0f, 12.0f, 1000.0},
      {0, 1000.0f, 0.0f, trameParSeconde},
  };
  for (const Cas& c : cas) {
    SetUp();
    SourceTest rate(c.semitons);
    m_->ConnectionEntree(CMurmel::kEntreeRate, &rate.rec, 1);
    m_->AmountConnectionEntree(1, CMurmel::kEntreeRate, 0, 1.0f);
    m_->Type(c.type, 0.5f, 0.1f);
    m_->Frequence(c.rate, 1.0);
    m_->GetStructureEchangeSortie(CMurmel::kSortieX);
    const int trames = Trames(10.0);
    for (int t = 0; t < trames; ++t) m_->Traitement();
    const double secondes = trames * kN / static_cast<double>(kFs);
    EXPECT_NEAR(m_->NombrePas() / secondes, c.pasParSeconde, 0.15)
        << "type " << c.type << " rate " << c.rate << " S0 " << c.semitons;
  }
}

TEST_F(Murmel, LorenzStaysBoundedForAMillionStepsAtTheLargestAmount) {
  m_->Type(CMurmel::kLorenz, 1.0f, 0.1f);
  m_->Frequence(1000.0f, 1.0);  // one step per frame
  const stEchangeAudio* x = m_->GetStructureEchangeSortie(CMurmel::kSortieX);
  const stEchangeAudio* y = m_->GetStructureEchangeSortie(CMurmel::kSortieY);
  EXPECT_EQ(m_->Parametre(), 50.0);
  double xMin = 0, xMax = 0, yMax = 0, zMax = 0, zMin = 1e9;
  bool sorties = true;
  for (int t = 0; t < 1000000; ++t) {
    m_->Traitement();
    xMin = std::min(xMin, m_->EtatX());
    xMax = std::max(xMax, m_->EtatX());
    yMax = std::max(yMax, std::fabs(m_->EtatY()));
    zMax = std::max(zMax, m_->EtatZ());
    if (t > 100) zMin = std::min(zMin, m_->EtatZ());
    sorties = sorties && x->buffer[0] >= 0.0f && x->buffer[0] <= 1.0f && y->buffer[0] >= 0.0f &&
              y->buffer[0] <= 1.0f;
  }
  EXPECT_EQ(m_->NombrePas(), 1000000);
  EXPECT_TRUE(std::isfinite(m_->EtatX()) && std::isfinite(m_->EtatY()) && std::isfinite(m_->EtatZ()));
  EXPECT_TRUE(sorties);
  // Bounded, and still roaming over both wings of the attractor.
  EXPECT_LT(xMax, 40.0);
  EXPECT_GT(xMax, 10.0);
  EXPECT_GT(xMin, -40.0);
  EXPECT_LT(xMin, -10.0);
  EXPECT_LT(yMax, 60.0);
  EXPECT_LT(zMax, 120.0);
  EXPECT_GT(zMin, 0.0);
}

TEST_F(Murmel, LogisticPairStaysInsideItsClampsAtTheLargestAmount) {
  m_->Type(CMurmel::kLogistique, 1.0f, 0.1f);
  m_->Frequence(1000.0f, 1.0);
  m_->GetStructureEchangeSortie(CMurmel::kSortieX);
  EXPECT_LT(4.0 * m_->Parametre(), 4.0);
  for (int t = 0; t < 20000; ++t) {
    m_->Traitement();
    float x, y;
    m_->GetMurmel(&x, &y);
    ASSERT_TRUE(x >= 1e-5f && x <= 0.9999f) << x;
    ASSERT_TRUE(y >= 1e-9f && y <= 0.999999999f) << y;
  }
}

// With a delay of d frames the fade-in drops to 0 in the frame the gate opens and
// rises d frames later; the outputs show it one frame after that.
// Delays that no frame count can hold saturate (or count 0), before and after a
// sample-rate change.
TEST_F(Murmel, DelayBeyondAnyFrameCountSaturates) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Cas {
    float delai;
    int trames;
  } cas[] = {{1e30f, 1 << 30}, {inf, 1 << 30}, {std::numeric_limits<float>::quiet_NaN(), 0}, {-1e30f, 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.delai);
    m_->Delay(c.delai, 1.0f);
    EXPECT_EQ(m_->DelaiTrames(), c.trames);
    m_->ChgtFreq(48000.0f);
    EXPECT_EQ(m_->DelaiTrames(), c.trames);
    m_->ChgtFreq(kFs);
  }
}

TEST_F(Murmel, GateDelaysTheFadeIn) {
  m_->Type(CMurmel::kLogistique, 0.5f, 0.001f);  // no glide: an output shows L x F x V
  m_->Delay(3.5f * kN / (kFs / 1000.0f), 1.0f);
  ASSERT_EQ(m_->DelaiTrames(), 3);
  const float cF = static_cast<float>(1.0 - std::exp(-kN / (1.0 * kFs / 1000.0)));
  const stEchangeAudio* sortie = m_->GetStructureEchangeSortie(CMurmel::kSortieTroisieme);
  SourceTest porte(0.0f);
  m_->ConnectionTrigg(CMurmel::kTriggGate, &porte.rec);

  float F = 1.0f;
  auto monte = [&] { F += (1.0f - F) * cF; };
  // The expected fade per frame, modelled on the gate's rules.
  std::vector<float> attendu, obtenu;
  auto joue = [&](float g, int trames, int delaiRestant) {
    porte.Fixe(g);
    for (int t = 0; t < trames; ++t) {
      m_->Traitement();
      obtenu.push_back(sortie->buffer[0]);
      attendu.push_back(0.5f * F);
      if (g > 0.4f) {
        if (delaiRestant-- <= 0) monte();
      }
    }
  };
  joue(0.0f, 2, 0);
  // Opens: F = 0 for the delay, then rises.
  porte.Fixe(1.0f);
  m_->Traitement();
  obtenu.push_back(sortie->buffer[0]);
  attendu.push_back(0.5f * F);
  F = 0.0f;
  joue(1.0f, 10, 2);
  joue(0.05f, 3, 0);  // closed: F holds
  joue(0.3f, 3, 0);   // between the thresholds after a close: stays closed
  ASSERT_EQ(m_->Fade(), F);
  porte.Fixe(1.0f);  // reopens: F drops to 0 again
  m_->Traitement();
  EXPECT_EQ(m_->Fade(), 0.0f);
  ASSERT_EQ(obtenu.size(), attendu.size());
  for (size_t i = 0; i < obtenu.size(); ++i) EXPECT_FLOAT_EQ(obtenu[i], attendu[i]) << "frame " << i;
  EXPECT_EQ(obtenu[3], 0.0f);
  EXPECT_EQ(obtenu[5], 0.0f);
  EXPECT_GT(obtenu[6], 0.0f);  // three frames of delay, shown one frame later

  // A gate held open never restarts the fade.
  float avant = m_->Fade();
  for (int t = 0; t < 200; ++t) {
    m_->Traitement();
    ASSERT_GE(m_->Fade(), avant);
    avant = m_->Fade();
  }
  EXPECT_NEAR(avant, 1.0f, 1e-6f);
}

TEST_F(Murmel, StepResetHeldFreezesTheSystem) {
  m_->Frequence(1.0f, 1.0);  // a step every 8820 samples
  m_->GetStructureEchangeSortie(CMurmel::kSortieX);
  SourceTest reset(1.0f);
  m_->ConnectionTrigg(CMurmel::kTriggReset, &reset.rec);
  for (int t = 0; t < Trames(3.0); ++t) m_->Traitement();
  EXPECT_EQ(m_->NombrePas(), 0);
  reset.Fixe(0.0f);
  for (int t = 0; t < Trames(1.0); ++t) m_->Traitement();
  EXPECT_EQ(m_->NombrePas(), 5);
}

TEST_F(Murmel, NegativeLevelSumSilencesTheOutputs) {
  m_->Type(CMurmel::kLogistique, 0.5f, 0.001f);
  const stEchangeAudio* x = m_->GetStructureEchangeSortie(CMurmel::kSortieX);
  SourceTest niveau(1.0f);
  m_->ConnectionEntree(CMurmel::kEntreeLevel, &niveau.rec, 4);
  m_->AmountConnectionEntree(4, CMurmel::kEntreeLevel, 0, -1.0f);
  for (int t = 0; t < 5; ++t) m_->Traitement();
  EXPECT_EQ(m_->Niveau(), 0.0f);
  for (int i = 0; i < kN; ++i) EXPECT_EQ(x->buffer[i], 0.0f);
}

// opt1 = 2 takes a bipolar source as a unipolar one; a negative amount inverts it
// and still contributes a positive level.
TEST_F(Murmel, LevelInputMapsBipolarSourcesWhenAsked) {
  struct Cas {
    int opt1;
    float valeur, amount, niveau;
  };
  const Cas cas[] = {{2, -1.0f, 1.0f, 0.0f}, {2, 1.0f, 1.0f, 1.0f},  {2, -1.0f, -1.0f, 1.0f},
                     {2, 1.0f, -1.0f, 0.0f}, {2, 0.0f, 0.5f, 0.25f}, {0, 0.5f, 1.0f, 0.5f}};
  for (const Cas& c : cas) {
    SetUp();
    m_->GetStructureEchangeSortie(CMurmel::kSortieX);
    SourceTest niveau(c.valeur);
    m_->ConnectionEntree(CMurmel::kEntreeLevel, &niveau.rec, 4, c.opt1);
    m_->AmountConnectionEntree(4, CMurmel::kEntreeLevel, 0, c.amount);
    for (int t = 0; t < 200; ++t) m_->Traitement();  // 8 ms smoothing, settled
    EXPECT_NEAR(m_->Niveau(), c.niveau, 1e-6f)
        << "opt1 " << c.opt1 << " v " << c.valeur << " amount " << c.amount;
  }
}

// A negative glide time is floored as on a new sample rate, so the glide converges.
TEST_F(Murmel, NegativeGlideTimeIsFloored) {
  m_->Type(CMurmel::kHenon, 0.5f, -5.0f);
  m_->Frequence(1000.0f, 1.0);
  const stEchangeAudio* x = m_->GetStructureEchangeSortie(CMurmel::kSortieX);
  for (int t = 0; t < 500; ++t) {
    m_->Traitement();
    float cx, cy;
    m_->GetMurmel(&cx, &cy);
    ASSERT_FLOAT_EQ(x->buffer[0], cx) << "frame " << t;
  }
}

// A synced ratio of 0 floors the step rate instead of making the period infinite.
TEST_F(Murmel, SyncedRatioZeroFloorsTheStepRate) {
  m_->FrequenceSynchro(1, 120.0f);
  m_->Frequence(1.0f, 0.0);
  const stEchangeAudio* x = m_->GetStructureEchangeSortie(CMurmel::kSortieX);
  SourceTest reset(1.0f);
  m_->ConnectionTrigg(CMurmel::kTriggReset, &reset.rec);
  for (int t = 0; t < 10; ++t) m_->Traitement();
  EXPECT_EQ(m_->FrequencePas(), 1e-5f);
  EXPECT_TRUE(std::isfinite(x->buffer[0]));
  m_->Frequence(1.0f, 2.0);
  m_->Traitement();
  EXPECT_EQ(m_->FrequencePas(), 4.0f);
  m_->Frequence(1.0f, -4.0);
  m_->Traitement();
  EXPECT_EQ(m_->FrequencePas(), 0.5f);
}

TEST_F(Murmel, TypeAmountInputMovesTheParameter) {
  m_->Type(CMurmel::kHenon, 0.5f, 0.1f);
  m_->GetStructureEchangeSortie(CMurmel::kSortieX);
  SourceTest amount(1.0f);
  m_->ConnectionEntree(CMurmel::kEntreeAmount, &amount.rec, 2);
  struct Cas {
    float somme;
    double p;
  };
  const Cas cas[] = {{0.5f, 0.85 + 0.3499999999990001 * 0.75},
                     {4.0f, 0.85 + 0.3499999999990001},
                     {-2.0f, 0.85},
                     {0.0f, 0.85 + 0.3499999999990001 * 0.5}};
  for (const Cas& c : cas) {
    m_->AmountConnectionEntree(2, CMurmel::kEntreeAmount, 0, c.somme);
    m_->Traitement();
    EXPECT_DOUBLE_EQ(m_->Parametre(), c.p) << "sum " << c.somme;
  }
}

TEST_F(Murmel, LastReleaseClearsOnceAndUnknownKindsChangeNothing) {
  SourceTest s;
  EXPECT_EQ(m_->ConnectionEntree(3, &s.rec, 1), -1);
  for (int k = 0; k < CMurmel::N; ++k) EXPECT_EQ(m_->ConnectionEntree(CMurmel::kEntreeRate, &s.rec, k), 0);
  EXPECT_EQ(m_->ConnectionEntree(CMurmel::kEntreeRate, &s.rec, 9), 1);
  EXPECT_EQ(m_->GetStructureEchangeSortie(4), nullptr);
  EXPECT_EQ(m_->OnOff(), 0);

  stEchangeAudio* y = m_->GetStructureEchangeSortie(CMurmel::kSortieY);
  m_->LibereStructureEchangeSortie(8);
  m_->LibereStructureEchangeSortie(0);
  EXPECT_EQ(m_->UtilisateursTotal(), 1);
  EXPECT_EQ(m_->OnOff(), 1);
  m_->Frequence(1000.0f, 1.0);
  for (int t = 0; t < 20; ++t) m_->Traitement();
  EXPECT_GT(y->buffer[0], 0.0f);
  m_->LibereStructureEchangeSortie(CMurmel::kSortieY);
  EXPECT_EQ(m_->OnOff(), 0);
  m_->Traitement();
  float cx, cy;
  m_->GetMurmel(&cx, &cy);
  EXPECT_EQ(cx, 0.0f);
  EXPECT_EQ(cy, 0.0f);
  EXPECT_EQ(y->buffer[kN - 1], 0.0f);
  const long pas = m_->NombrePas();
  m_->Traitement();
  EXPECT_EQ(m_->NombrePas(), pas);
}

}  // namespace
}  // namespace tolv
