#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/effects/DiffusionSimple.h"

namespace tolv {
namespace {

// One channel, in the per-sample order of the owners; returns the tap sum.
float Pas(CDiffusionSimple& d, int c, float x) {
  d.EntreeFifo(c, x);
  d.InsertEchRetour(c, d.GetEchRetour(c));
  d.MiseAJourIndice(c);
  return d.SortieDiffusion(c);
}

class DiffusionSimpleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d = std::make_unique<CDiffusionSimple>();
    d->Init(44100.0f, 44);
  }
  std::unique_ptr<CDiffusionSimple> d;
};

TEST_F(DiffusionSimpleTest, BypassedNetworkReadsZeroAndLeavesItsLinesAlone) {
  EXPECT_EQ(d->ByPass(), 1);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(Pas(*d, c, 0.7f), 0.0f);
    EXPECT_EQ(d->GetEchRetour(c), 0.0);
    EXPECT_EQ(d->Ecriture(c), 0);
    for (int i = 0; i < d->Longueur(); i += 997) EXPECT_EQ(d->Ligne(c)[i], 0.0);
  }
}

TEST_F(DiffusionSimpleTest, DefaultsReturnTheSampleJustWritten) {
  d->SetByPass(0);
  d->SetRetour(0.0f, 0.0f);  // no feedback
  for (float x : {0.25f, -1.0f, 0.5f}) {
    EXPECT_EQ(Pas(*d, 0, x), x);
    EXPECT_EQ(Pas(*d, 1, -x), -x);
  }
}

TEST_F(DiffusionSimpleTest, CountsAreClampedAndOnlyCountedEntriesAreProgrammed) {
  d->ParametrageDiffusion(20, 200);
  EXPECT_EQ(d->NombreSorties(), 16);
  EXPECT_EQ(d->NombreSections(), 128);
  d->ParametrageDiffusion(2, 3);
  d->ParametrageSortie(0, 2, 10.0f, 0.5f);  // index == count: ignored
  EXPECT_EQ(d->DelaiSortie(0, 2), 0);
  EXPECT_EQ(d->GainSortie(0, 2), 0.0f);
  d->ParametrageSortie(7, 1, 10.0f, 0.5f);  // any channel other than 0 is the right one
  EXPECT_EQ(d->DelaiSortie(1, 1), 441);
  EXPECT_EQ(d->GainSortie(1, 1), 0.5f);
  d->ParametragePasseTout(0, 3, 1.0f, 2.0f, 0.5f);
  EXPECT_EQ(d->FinSection(0, 3), 1);  // untouched
  d->ParametragePasseTout(0, 2, 1.0f, 2.0f, 0.5f);
  EXPECT_EQ(d->DebutSection(0, 2), 44);  // (int)(44.1 + 0.5)
  EXPECT_EQ(d->FinSection(0, 2), 88);
}

TEST_F(DiffusionSimpleTest, FeedbackFilterAndItsGainTarget) {
  struct Cas {
    float r, g;
    double b1, a2, cible;
  };
  for (const Cas& c : {Cas{0.0f, 0.5f, 0.0, 0.0, 0.5}, Cas{0.0f, 3.0f, 0.0, 0.0, 0.99999},
                       Cas{0.8f, 0.5f, 1.6, 0.64, 0.02}, Cas{0.5f, 0.7f, 1.0, 0.25, 0.175}}) {
    d->SetRetour(c.r, c.g);
    EXPECT_NEAR(d->B1(), c.b1, 1e-6);
    EXPECT_NEAR(d->A2(), c.a2, 1e-6);
    EXPECT_NEAR(d->GainCible(), c.cible, 1e-6);
    EXPECT_NEAR(d->GainCible() / (1.0 - d->B1() + d->A2()), c.r == 0.0f ? c.cible : c.g, 1e-5);  // DC gain g
  }
}

// Delays are kept in ms: a new rate converts them again. The longest delay stops
// one sample short of the line, where the index mask would make it 0.
TEST_F(DiffusionSimpleTest, DelaysFollowTheRateAndNeverWrapToZero) {
  d->ParametrageDiffusion(2, 1);
  d->ParametrageSortie(0, 0, 100.0f, 1.0f);
  d->ParametrageSortie(0, 1, 5000.0f, 1.0f);  // 220,500 samples: more than the line (16,384)
  d->ParametragePasseTout(1, 0, 2.0f, 10.0f, 0.5f);
  d->ParametrageGains(1, 80.0f, 1.0f);
  EXPECT_EQ(d->DelaiSortie(0, 0), 4410);
  EXPECT_EQ(d->DelaiSortie(0, 1), 16383);
  d->ChgtFreq(96000.0f);
  EXPECT_EQ(d->DelaiSortie(0, 0), 9600);
  EXPECT_EQ(d->DebutSection(1, 0), 192);
  EXPECT_EQ(d->FinSection(1, 0), 960);
  EXPECT_EQ(d->DelaiLecture(1), 7680);
  EXPECT_EQ(d->DelaiInsertion(1), 96);
  d->ChgtFreq(44100.0f);
  EXPECT_EQ(d->DelaiSortie(0, 0), 4410);
}

// A line holds 341 ms at the rate, in a power of two of samples; a new rate
// sizes it again and it starts empty, written from its start.
TEST_F(DiffusionSimpleTest, LinesAreSizedForTheRate) {
  struct Cas {
    float rate;
    int longueur;
  };
  d->SetByPass(0);
  for (const Cas& c : {Cas{44100.0f, 16384}, Cas{48000.0f, 16384}, Cas{96000.0f, 32768},
                       Cas{192000.0f, 65536}, Cas{22050.0f, 8192}}) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(CDiffusionSimple::LongueurPour(c.rate), c.longueur);
    for (int i = 0; i < 100; ++i) Pas(*d, 0, 0.5f);
    const int avant = d->Longueur();
    d->ChgtFreq(c.rate);
    EXPECT_EQ(d->Longueur(), c.longueur);
    if (c.longueur != avant) {  // the same size keeps the line
      EXPECT_EQ(d->Ecriture(0), 0);
      for (int i = 0; i < d->Longueur(); ++i) ASSERT_EQ(d->Ligne(0)[i], 0.0) << i;
    }
  }
}

// A section between delays D1 and D2 of the line is the allpass (z^-M - g) /
// (1 - g z^-M), M = D2 - D1, delayed by D1: read at D2, an impulse gives -g at
// D1, then 1 - g^2 at D2 and g (1 - g^2) at D2 + M, and keeps its energy.
TEST_F(DiffusionSimpleTest, EmbeddedSectionIsAnAllpass) {
  d->SetByPass(0);
  d->SetRetour(0.0f, 0.0f);
  d->ParametrageDiffusion(1, 1);
  const float ms = 1000.0f / 44100.0f;
  d->ParametragePasseTout(0, 0, 3 * ms, 10 * ms, 0.6f);  // M = 7
  d->ParametrageSortie(0, 0, 10 * ms, 1.0f);             // read where the section ends
  std::vector<float> y;
  for (int i = 0; i < 4000; ++i) y.push_back(Pas(*d, 0, i == 0 ? 1.0f : 0.0f));
  double energie = 0.0;
  for (float v : y) energie += static_cast<double>(v) * v;
  EXPECT_NEAR(energie, 1.0, 1e-5);
  EXPECT_NEAR(y[3], -0.6f, 1e-6f);
  EXPECT_NEAR(y[10], 0.64f, 1e-6f);
  EXPECT_NEAR(y[17], 0.384f, 1e-6f);
  for (int i : {0, 1, 2, 4, 9, 11, 16}) EXPECT_EQ(y[i], 0.0f);
}

TEST_F(DiffusionSimpleTest, FeedbackReturnsTheReadSampleThroughTheFilter) {
  d->SetByPass(0);
  d->ParametrageDiffusion(1, 0);
  d->ParametrageSortie(0, 0, 0.0f, 1.0f);
  const float ms = 1000.0f / 44100.0f;
  d->ParametrageGains(0, 100 * ms, 0.0f);
  d->SetRetour(0.0f, 0.5f);  // a plain gain of 0.5, reached after the 20 ms glide
  for (int i = 0; i < 44100; ++i) Pas(*d, 0, 0.0f);
  std::vector<float> y;
  for (int i = 0; i < 400; ++i) y.push_back(Pas(*d, 0, i == 0 ? 1.0f : 0.0f));
  EXPECT_EQ(y[0], 1.0f);
  EXPECT_NEAR(y[100], 0.5f, 1e-6f);
  EXPECT_NEAR(y[200], 0.25f, 1e-6f);
  EXPECT_EQ(y[150], 0.0f);
  d->ReStart();
  EXPECT_EQ(Pas(*d, 0, 0.0f), 0.0f);
  EXPECT_EQ(d->GetEchRetour(0), 0.0);
}

}  // namespace
}  // namespace tolv
