#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/effects/Chorus.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/effects/HashRendu.h"
#include "tests/dsp/effects/Silences.h"

namespace tolv {
namespace {

constexpr int kTrame = 44;

using test::HashRendu;

class ChorusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ch = std::make_unique<CChorus>();
    ch->Init(44100.0f, kTrame);
  }
  void TearDown() override { ch->Fin(); }
  // The engine's call order for one chorus setting.
  void Regle(float rate, float profondeur, int algorithme, float dryWet) {
    ch->SetParamChorus(10.0f, profondeur, algorithme, 2, 1.0f);
    ch->SetDryWet(dryWet);
    ch->SetFreqChorus(rate);
  }
  void Rend(std::vector<float>& l, std::vector<float>& r) {
    for (size_t p = 0; p + kTrame <= l.size(); p += kTrame)
      ch->Traitement(l.data() + p, r.data() + p, l.data() + p, r.data() + p, nullptr, nullptr, kTrame);
  }
  std::unique_ptr<CChorus> ch;
};

TEST_F(ChorusTest, BucketBrigadeFiltersAtFortyFourPointOneKilohertz) {
  const CChorus::stBiquad& a = ch->FiltreA();
  const CChorus::stBiquad& b = ch->FiltreB();
  EXPECT_FLOAT_EQ(a.b0, 0.31255424f);
  EXPECT_FLOAT_EQ(a.a1, 0.0776510909f);
  EXPECT_FLOAT_EQ(a.a2, 0.172565863f);
  EXPECT_FLOAT_EQ(a.b1, 2.0f * a.b0);
  EXPECT_FLOAT_EQ(b.b0, 0.994974673f);
  EXPECT_FLOAT_EQ(b.a1, -1.98992419f);
  EXPECT_FLOAT_EQ(b.a2, 0.989974499f);
  EXPECT_FLOAT_EQ(b.b1, -2.0f * b.b0);
}

// After Init the expander gains start at 1, so the noise runs for a while; on
// silence it settles and the output falls to exact zeros.
TEST_F(ChorusTest, SilenceAfterInitDecaysToExactZero) {
  Regle(0.8f, 0.5f, 3, 0.5f);
  std::vector<float> l(3 * 44100 / kTrame * kTrame), r(l.size());
  Rend(l, r);
  EXPECT_GT(kit::Crete(l.data(), 4410), 0.0);
  const size_t fin = l.size() - 4400;
  EXPECT_EQ(kit::Crete(l.data() + fin, 4400), 0.0);
  EXPECT_EQ(kit::Crete(r.data() + fin, 4400), 0.0);
}

TEST_F(ChorusTest, LfoRatesFollowTheAlgorithm) {
  struct Cas {
    int algorithme;
    float r1, r3;
  };
  const float r = 0.8f;
  for (const Cas& c : {Cas{3, 1.42f, 1.43f}, Cas{4, 1.284f, 1.285f}, Cas{5, 9.46f, 9.461f},
                       Cas{10, 1.42f, 1.43f}, Cas{11, 1.284f, 1.285f}}) {
    SCOPED_TRACE(c.algorithme);
    Regle(r, 0.5f, c.algorithme, 0.5f);
    std::vector<float> l(kTrame), d(kTrame);
    Rend(l, d);
    EXPECT_FLOAT_EQ(ch->Lfo(0).Frequence(), r);
    EXPECT_FLOAT_EQ(ch->Lfo(1).Frequence(), c.r1 * r);
    EXPECT_FLOAT_EQ(ch->Lfo(2).Frequence(), 1.01f * r);
    EXPECT_FLOAT_EQ(ch->Lfo(3).Frequence(), c.r3 * r);
  }
}

// One rate-list slot of 12 semitones on a source at 1 doubles the base rate; a
// result above 100 Hz runs at 100 Hz.
TEST_F(ChorusTest, RateListDoublesTheRateUpToOneHundredHertz) {
  float un[kTrame];
  std::fill(un, un + kTrame, 1.0f);
  stEchangeAudio source;
  RemplitEchange(source, un, kRythmeTrame, kUnipolaire);
  ASSERT_EQ(ch->ConnectionEntree(CChorus::kEntreeRate, &source, 7050, 1, 0), 0);
  ch->AmountConnectionEntree(7050, CChorus::kEntreeRate, 0, 12.0f);
  std::vector<float> l(kTrame), r(kTrame);
  for (float base : {3.0f, 60.0f}) {
    Regle(base, 0.5f, 3, 0.5f);
    Rend(l, r);
    EXPECT_FLOAT_EQ(ch->FrequenceAppliquee(), std::min(100.0f, static_cast<float>(2.0 * base * 0.99999999)));
    EXPECT_NEAR(ch->Lfo(0).Frequence(), std::min(100.0, 2.0 * base), 1e-4);
  }
  // Removed, the rate is still recomputed every frame, with a sum of 0.
  ch->DeconnectionEntree(CChorus::kEntreeRate, 7050);
  Regle(3.0f, 0.5f, 3, 0.5f);
  Rend(l, r);
  EXPECT_FLOAT_EQ(ch->FrequenceAppliquee(), 3.0f);
}

// A sine through the chorus comes out with sidebands spaced at the LFO rates:
// the taps' delays swing with the triangle LFOs (tap 1 at r, tap 2 at 1.42 r).
TEST_F(ChorusTest, SineGetsSidebandsAtTheLfoRate) {
  const float r = 5.0f;
  Regle(r, 0.05f, 3, 1.0f);
  const double f = 1000.0;
  std::vector<float> l(6 * 44100 / kTrame * kTrame), d(l.size());
  for (size_t i = 0; i < l.size(); ++i)
    l[i] = d[i] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * f * i / 44100.0));
  Rend(l, d);
  const std::vector<float> y(l.begin() + 2 * 44100, l.end());
  auto niveau = [&y](double hz) { return kit::Db(kit::MagnitudeA(y, hz, 44100.0)); };
  const double porteuse = niveau(f);
  for (double ecart : {static_cast<double>(r), 1.42 * r}) {
    SCOPED_TRACE(ecart);
    EXPECT_GT(niveau(f + ecart), porteuse - 30.0);
    EXPECT_GT(niveau(f - ecart), porteuse - 30.0);
    EXPECT_LT(niveau(f + 0.5 * ecart), niveau(f + ecart) - 15.0);  // nothing between the lines
  }
}

TEST_F(ChorusTest, SaturationRisesOverEveryInputLevel) {
  float avant = CChorus::Saturation(-1e6f);
  EXPECT_GT(avant, -1.3f);
  for (float u = -1000.0f; u <= 1000.0f; u += 0.25f) {
    const float v = CChorus::Saturation(u);
    EXPECT_GE(v, avant) << u;
    avant = v;
  }
  EXPECT_LT(CChorus::Saturation(1e6f), 0.92f);  // no jump to the raw input above the knee (u = 10.3)
  EXPECT_NEAR(CChorus::Saturation(10.2f), CChorus::Saturation(10.4f), 0.01f);
}

// Restart clears the lines: for the next 5 ms (shorter than the taps' delays)
// a restarted chorus gives only what its filters and noise still hold, where
// one left alone keeps playing the old sine from its lines.
TEST_F(ChorusTest, RestartClearsTheLines) {
  double crete[2] = {};
  for (int relance : {0, 1}) {
    SetUp();
    Regle(0.8f, 0.5f, 3, 1.0f);
    std::vector<float> l(44100 / kTrame * kTrame), r(l.size());
    for (size_t i = 0; i < l.size(); ++i) l[i] = r[i] = static_cast<float>(0.5 * std::sin(0.05 * i));
    Rend(l, r);
    if (relance) ch->Restart();
    std::vector<float> l2(5 * kTrame), r2(l2.size());
    Rend(l2, r2);
    crete[relance] = kit::Crete(l2.data() + kTrame, 4 * kTrame);
    TearDown();
  }
  EXPECT_GT(crete[0], 0.3);
  EXPECT_LT(crete[1], 0.1 * crete[0]);
}

// The lines are sized for the rate; these hashes, taken from a build whose lines
// held 1000 ms at 96 kHz at every rate, show every sample stays as it was, also
// after a rate change down and back up.
TEST_F(ChorusTest, LinesSizedForTheRateRenderTheSameSamples) {
  struct Cas {
    float rate;
    uint64_t hash;
  };
  for (const Cas& c : {Cas{44100.0f, 6349833368809221848ull}, Cas{48000.0f, 13870961446545537054ull},
                       Cas{96000.0f, 5739222028415509263ull}}) {
    for (int changement = 0; changement < 2; ++changement) {
      ch = std::make_unique<CChorus>();
      ch->Init(changement ? 192000.0f : c.rate, kTrame);
      ch->SetJeuSimd(changement ? EJeuSimd::kPlain : EJeuSimd::kAvx512);
      if (changement) {
        ch->ChgtFreq(22050.0f);
        ch->ChgtFreq(c.rate);
      }
      Regle(1.5f, 1.0f, 0, 0.5f);
      EXPECT_EQ(HashRendu(c.rate, 2.5, kTrame,
                          [this](std::vector<float>& l, std::vector<float>& r) { Rend(l, r); }),
                c.hash)
          << c.rate << " " << changement;
    }
  }
}

// The model's frame loop built for each instruction set renders the same bits,
// playing, falling silent and coming back, with the shortcuts on and off.
TEST_F(ChorusTest, EveryInstructionSetRendersTheSameBits) {
  uint64_t attendu = 0;
  for (EJeuSimd jeu : {EJeuSimd::kPlain, EJeuSimd::kAvx2, EJeuSimd::kAvx512}) {
    if (!JeuSimdDisponible(jeu)) continue;
    SCOPED_TRACE(NomJeuSimd(jeu));
    CChorus a, b;
    for (CChorus* p : {&a, &b}) {
      p->Init(44100.0f, kTrame);
      p->SetJeuSimd(jeu);
      p->SetParamChorus(10.0f, 0.7f, 4, 2, 1.0f);
      p->SetDryWet(0.6f);
      p->SetFreqChorus(1.3f);
    }
    b.SetRaccourcis(0);
    uint64_t ha = 0, hb = 0;
    test::CompareSilences(
        44100.0f, kTrame, a, b,
        [](CChorus& p, float* l, float* r, int k) { p.Traitement(l, r, l, r, nullptr, nullptr, k); }, ha, hb);
    EXPECT_EQ(ha, hb);
    if (jeu == EJeuSimd::kPlain) attendu = ha;
    EXPECT_EQ(ha, attendu);
  }
}

// Silence into a model at rest skips its filters and line reads, and once its
// output side rests too, the noise and the output filter: the same bits as the
// full path, for each built algorithm and both noise sub-modes.
TEST_F(ChorusTest, SilentPathRendersTheSameBits) {
  struct Cas {
    int algorithme, sousMode;
    float rate, profondeur, dryWet;
  };
  for (const Cas& c :
       {Cas{3, 2, 0.6f, 0.5f, 0.5f}, Cas{4, 1, 2.0f, 1.0f, 1.0f}, Cas{5, 3, 0.2f, 0.3f, 0.8f}}) {
    CChorus a, b;
    for (CChorus* p : {&a, &b}) {
      p->Init(44100.0f, kTrame);
      p->SetParamChorus(10.0f, c.profondeur, c.algorithme, c.sousMode, 1.0f);
      p->SetDryWet(c.dryWet);
      p->SetFreqChorus(c.rate);
    }
    b.SetRaccourcis(0);
    uint64_t ha = 0, hb = 0;
    test::CompareSilences(
        44100.0f, kTrame, a, b,
        [](CChorus& p, float* l, float* r, int k) { p.Traitement(l, r, l, r, nullptr, nullptr, k); }, ha, hb);
    EXPECT_EQ(ha, hb) << c.algorithme;
    EXPECT_GT(a.TramesSilencieuses(), 5000u) << c.algorithme;
    EXPECT_GT(a.TramesCalmes(), 4000u) << c.algorithme;
    EXPECT_EQ(b.TramesSilencieuses(), 0u);
  }
}

}  // namespace
}  // namespace tolv
