// The CEM3320 models measured through the voice filter: responses, slopes,
// band-pass gains, self-oscillation and the parameter calculators.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/filters/Cem3320BP12.h"
#include "dsp/filters/Cem3320BP6.h"
#include "dsp/filters/Cem3320HP12.h"
#include "dsp/filters/Cem3320LP12.h"
#include "dsp/filters/Cem3320LP24.h"
#include "dsp/foundation/EtatProcessus.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/filters/Banc.h"

namespace tolv::test {
namespace {

using M = CFiltreDynamique;
constexpr int kSansModele = 7;  // renders the DC-blocked input

// A per-sample source holding one value.
struct Source {
  explicit Source(float v) {
    for (float& x : buffer) x = v;
    RemplitEchange(rec, buffer, kRythmeEchantillon, kBipolaire);
  }
  float buffer[kTrame];
  stEchangeAudio rec;
};

class Cem3320Test : public ::testing::Test {
 protected:
  void SetUp() override { ReinitialiseEtatsProcessus(); }

  // Steady-state gain of a small sine (amplitude of the component at `freq`).
  double Gain(const Reglage& r, double freq, double amplitude = 0.01) {
    Banc b(tables, r);
    const std::vector<float> y = b.Rend(Sinus(freq, amplitude, 1.0));
    const std::vector<float> fin(y.begin() + y.size() / 2, y.end());
    return kit::MagnitudeA(fin, freq, kFs) / amplitude;
  }
  // Gain of the model alone: the module's output over its DC-blocked input.
  double GainModeleDb(Reglage r, double freq) {
    const double avec = Gain(r, freq);
    r.modele = kSansModele;
    return kit::Db(avec / Gain(r, freq));
  }

  CTablesStatiques tables;
};

TEST_F(Cem3320Test, LowPass24IsSixDbDownAtCutoffAndFallsAt24DbPerOctave) {
  Reglage r;
  r.modele = M::kModeleLP24;
  r.cutoff = 400.0f;
  r.resonance = 0.0f;
  r.surEch = 3;
  const double g20 = GainModeleDb(r, 20.0);
  EXPECT_NEAR(g20, kit::Db(2.0), 0.1);  // the decimator's passband gain of 2
  EXPECT_NEAR(GainModeleDb(r, 400.0) - g20, -6.0, 0.3);
  EXPECT_NEAR(GainModeleDb(r, 1600.0) - GainModeleDb(r, 800.0), -24.0, 1.0);
}

TEST_F(Cem3320Test, TwelveDbModelsFallAt12DbPerOctave) {
  Reglage lp;
  lp.modele = M::kModeleLP12;
  lp.cutoff = 400.0f;
  EXPECT_NEAR(GainModeleDb(lp, 3200.0) - GainModeleDb(lp, 1600.0), -12.0, 0.6);

  Reglage hp;
  hp.modele = M::kModeleHP12;
  hp.cutoff = 3200.0f;
  EXPECT_NEAR(GainModeleDb(hp, 400.0) - GainModeleDb(hp, 200.0), 12.0, 0.6);
}

// Gains at the centre (1 kHz) and an octave and two either side, with the
// resonance, at N = 8, drive 0 and output level 1.
struct CasBandePasse {
  int modele;
  float resonance;
  double freq;
  double gain;
  double tolerance;
};

TEST_F(Cem3320Test, BandPassGains) {
  const CasBandePasse cas[] = {
      {M::kModeleBP12, 0.0f, 1000.0, 1.25, 0.03}, {M::kModeleBP12, 0.0f, 500.0, 0.59, 0.03},
      {M::kModeleBP12, 0.0f, 2000.0, 0.59, 0.03}, {M::kModeleBP12, 0.0f, 250.0, 0.15, 0.02},
      {M::kModeleBP12, 0.0f, 4000.0, 0.15, 0.02}, {M::kModeleBP6, 0.0f, 1000.0, 2.19, 0.03},
      {M::kModeleBP6, 0.0f, 250.0, 2.1, 0.1},     {M::kModeleBP6, 0.0f, 4000.0, 2.1, 0.15},
      {M::kModeleBP6, 1.0f, 1000.0, 2.7, 0.1},    {M::kModeleBP6, 1.0f, 500.0, 1.3, 0.1},
      {M::kModeleBP6, 1.0f, 2000.0, 1.3, 0.1},    {M::kModeleBP6, 1.0f, 250.0, 0.6, 0.1},
      {M::kModeleBP6, 1.0f, 4000.0, 0.6, 0.1},
  };
  for (const CasBandePasse& c : cas) {
    Reglage r;
    r.modele = c.modele;
    r.resonance = c.resonance;
    EXPECT_NEAR(Gain(r, c.freq), c.gain, c.tolerance)
        << "model " << c.modele << " resonance " << c.resonance << " at " << c.freq << " Hz";
  }
}

TEST_F(Cem3320Test, BandPass6PeaksNearNineAtResonance3) {
  // Peak of the output (the sine plus the seed the resonance adds) over the input's.
  Reglage r;
  r.modele = M::kModeleBP6;
  r.resonance = 3.0f;
  Banc b(tables, r);
  const std::vector<float> y = b.Rend(Sinus(1000.0, 0.01, 1.0));
  EXPECT_NEAR(kit::Crete(std::vector<float>(y.begin() + y.size() / 2, y.end())) / 0.01, 8.7, 0.4);
}

// Silent input, resonance 4.5 (mapped to 4.14), cutoff 1 kHz, N = 8.
struct CasOscillation {
  int modele;
  double crete;        // settled peak
  double creteFaible;  // largest peak at resonance 3.9 (no oscillation)
};

TEST_F(Cem3320Test, SelfOscillationFromSilence) {
  const CasOscillation cas[] = {
      {M::kModeleLP24, 0.70, 0.04}, {M::kModeleLP12, 0.95, 0.05}, {M::kModeleHP12, 0.93, 0.005},
      {M::kModeleBP12, 0.85, 0.04}, {M::kModeleBP6, 1.35, 0.07},
  };
  for (const CasOscillation& c : cas) {
    SCOPED_TRACE(c.modele);
    Reglage r;
    r.modele = c.modele;
    r.resonance = 4.5f;
    Banc b(tables, r, false);
    const std::vector<float> y = b.Rend(std::vector<float>(44100, 0.0f));
    const auto tranche = [&](double t0, double t1) {
      return std::vector<float>(y.begin() + static_cast<long>(t0 * kFs),
                                y.begin() + static_cast<long>(t1 * kFs));
    };
    const std::vector<float> fin = tranche(0.5, 1.0);
    EXPECT_NEAR(kit::FrequenceParPassagesParZero(fin, kFs), 990.0, 20.0);
    EXPECT_NEAR(kit::Crete(fin), c.crete, 0.07 * c.crete);
    EXPECT_NEAR(kit::Crete(tranche(0.3, 0.5)), kit::Crete(fin), 0.03 * c.crete);  // settled
    EXPECT_LT(kit::Crete(y), 1.1 * c.crete);                                      // no overshoot

    r.resonance = 3.9f;
    Banc calme(tables, r, false);
    const std::vector<float> z = calme.Rend(std::vector<float>(44100, 0.0f));
    EXPECT_GT(kit::Crete(z), 0.0);
    EXPECT_LT(kit::Crete(z), c.creteFaible);
  }
}

TEST_F(Cem3320Test, LevelIsTheSameAtEveryOversampling) {
  for (int modele : {M::kModeleLP24, M::kModeleLP12}) {
    Reglage r;
    r.modele = modele;
    r.cutoff = 2000.0f;
    r.surEch = 2;
    const double reference = kit::Db(Gain(r, 100.0));
    for (int s : {1, 3, 4}) {
      r.surEch = s;
      EXPECT_NEAR(kit::Db(Gain(r, 100.0)), reference, 0.5) << "model " << modele << " N = " << (1 << s);
    }
  }
}

TEST_F(Cem3320Test, NonFiniteInputIsForgotten) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float mauvais : {std::numeric_limits<float>::quiet_NaN(), inf, -inf}) {
    for (int modele = M::kModeleLP24; modele <= M::kModeleBP6; ++modele) {
      Reglage r;
      r.modele = modele;
      r.resonance = 3.0f;
      Banc b(tables, r);
      std::vector<float> x = Sinus(1000.0, 0.1, 0.5);
      x[441] = mauvais;
      const std::vector<float> y = b.Rend(x);
      for (float v : y) ASSERT_TRUE(std::isfinite(v)) << "model " << modele;
      EXPECT_GT(kit::Crete(std::vector<float>(y.end() - 4410, y.end())), 0.05);
    }
  }
}

TEST_F(Cem3320Test, NonFiniteSettingsGiveFiniteOutput) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Reglage r;
  r.cutoff = nan;
  r.resonance = nan;
  r.drive = nan;
  r.niveau = nan;
  Banc b(tables, r);
  Source mod(nan);
  b.f.ConnectionEntree(M::kEntreeCutoff, &mod.rec, 5);
  b.f.AmountConnectionEntree(5, M::kEntreeCutoff, 0, 1.0f);
  b.f.ConnectionEntree(M::kEntreeDrive, &mod.rec, 5);
  b.f.AmountConnectionEntree(5, M::kEntreeDrive, 0, 1.0f);
  b.f.ConnectionEntree(M::kEntreeResonance, &mod.rec, 5);
  b.f.AmountConnectionEntree(5, M::kEntreeResonance, 0, 1.0f);
  const std::vector<float> y = b.Rend(Sinus(100.0, 0.1, 0.1));
  for (float v : y) ASSERT_TRUE(std::isfinite(v));
  // Sane settings afterwards are taken up.
  for (int type : {M::kEntreeCutoff, M::kEntreeResonance, M::kEntreeDrive}) b.f.DeconnectionEntree(type, 5);
  b.f.SetFiltre(1000.0f, 0.0f, 0.0f, M::kModeleLP24, 1.0f, 0.0f, 1);
  const std::vector<float> z = b.Rend(Sinus(100.0, 0.1, 1.0));
  EXPECT_NEAR(b.f.Cutoff(), 1000.0f, 1.0f);
  EXPECT_NEAR(b.f.DriveLisse(), 0.1f, 1e-4f);
  EXPECT_NEAR(kit::MagnitudeA(std::vector<float>(z.begin() + 22050, z.end()), 100.0, kFs), 0.2, 0.01);
}

// The calculators, on a frame at 44.1 kHz.
class CalculateurTest : public Cem3320Test {
 protected:
  stTrameCem3320 Trame(float cutoff, int surEch = 3) {
    stTrameCem3320 t;
    t.cutoff = cutoff;
    t.surEch = surEch;
    t.T2 = static_cast<double>(0.5f * (1.0f / kFs));
    return t;
  }
};

TEST_F(CalculateurTest, OscillationSettingsReadTheGrid) {
  // Cutoff 1 kHz at N = 8 and resonance 4.14: nominal 125 Hz, a quarter of the
  // way from 100 to 200 on the top resonance row.
  stCoefCem3320 c;
  CalculParametreLP24(Trame(1000.0f), 0.0f, ResonanceEffective(4.5f, 0.0f), c);
  EXPECT_NEAR(c.k, 0.98 * 4.14 / 2.0, 1e-6);
  EXPECT_NEAR(c.g, 0.9975, 1e-6);
  stCoefCem3320 attendu;
  double D;
  ConceptionPasseBas(125.5, Trame(1000.0f).T2, 1.414213562, attendu, D);
  EXPECT_NEAR(c.b0, attendu.b0, 1e-9);
  EXPECT_NEAR(c.a1, attendu.a1, 1e-9);
  EXPECT_NEAR(c.a2, attendu.a2, 1e-9);
}

TEST_F(CalculateurTest, ResonanceWeightsRowWTowardItsUpperEdge) {
  // At a level exactly, the values are the next row's; just below it, the
  // previous band's lower row dominates.
  EXPECT_NEAR(LectureSeparation(1000.0, 0.5).C, 0.926, 1e-6);   // row of resonance 1
  EXPECT_NEAR(LectureSeparation(1000.0, 0.4999).C, 1.0, 1e-3);  // row of resonance 0.1
  EXPECT_NEAR(LectureSeparation(1000.0, 0.0).fd, 1010.0, 1e-3);
  // Resonance 4 lies in the top band at its upper edge: row 3.98 entirely.
  EXPECT_NEAR(LectureSeparation(2500.0, 4.0).fd, 2868.4, 1e-2);
}

TEST_F(CalculateurTest, BelowFiftyHertzDesignsAtTheNominalFrequency) {
  stCoefCem3320 c;
  CalculParametreLP24(Trame(200.0f), 0.0f, 0.0, c);  // nominal 25 Hz
  EXPECT_EQ(c.g, 1.0);
  EXPECT_EQ(c.k, 0.0);
  stCoefCem3320 attendu;
  double D;
  ConceptionPasseBas(25.0, Trame(200.0f).T2, 1.414213562, attendu, D);
  EXPECT_DOUBLE_EQ(c.b0, attendu.b0);

  CalculParametreBP6(Trame(200.0f), 0.0f, 0.0, c);
  EXPECT_DOUBLE_EQ(c.k, 0.05);  // the resonance is raised to 0.1 for the feedback
}

TEST_F(CalculateurTest, CutoffIsLimitedTo2500TimesN) {
  stCoefCem3320 a, b;
  CalculParametreLP12(Trame(20000.0f), 0.0f, 1.0, a);
  CalculParametreLP12(Trame(30000.0f), 0.0f, 1.0, b);
  EXPECT_EQ(a.b0, b.b0);
  // One octave of modulation equals doubling the cutoff.
  CalculParametreLP12(Trame(500.0f), 12.0f, 1.0, a);
  CalculParametreLP12(Trame(1000.0f), 0.0f, 1.0, b);
  EXPECT_NEAR(a.b0, b.b0, 1e-9 * b.b0);
}

TEST_F(CalculateurTest, OutputSectionNumerators) {
  const stTrameCem3320 t = Trame(1000.0f);
  stCoefCem3320 hp, bp, lp;
  CalculParametreHP12(t, 0.0f, 2.0, hp);
  CalculParametreBP12(t, 0.0f, 2.0, bp);
  CalculParametreLP12(t, 0.0f, 2.0, lp);
  // High-pass numerator over the low-pass poles: 1/D, -2/D, 1/D with X / D = b0.
  const double W2 = lp.b0 / hp.c0;
  EXPECT_NEAR(hp.c1, -2.0 * hp.c0, 1e-15);
  EXPECT_NEAR(hp.c2, hp.c0, 1e-15);
  EXPECT_GT(W2, 0.0);
  EXPECT_EQ(bp.c0, hp.c0);
  EXPECT_EQ(bp.a1, lp.a1);

  EXPECT_DOUBLE_EQ(AmortissementBP6(0.5), 2.0);
  EXPECT_EQ(AmortissementBP6(0.707), 1.414213562);
  EXPECT_EQ(AmortissementBP6(3.0), 1.414213562);
  EXPECT_EQ(AmortissementBP6(0.05), 10.0);
  stCoefCem3320 b6;
  CalculParametreBP6(t, 0.0f, 0.5, b6);
  EXPECT_EQ(b6.c1, 0.0);
  EXPECT_EQ(b6.c2, -b6.c0);
}

TEST(Cem3320Saturation, AtanInsideTheRangeAndUnitBeyond) {
  CTablesStatiques tables;
  const double* T = tables.GetPtrTable(kTableAtan14)->data;
  EXPECT_NEAR(Sat(T, 13.98), std::atan(13.98), 1e-6);
  EXPECT_NEAR(Sat(T, 0.3), std::atan(0.3), 1e-6);
  EXPECT_EQ(Sat(T, 14.0), 1.0);
  EXPECT_EQ(Sat(T, -14.0), -1.0);
  EXPECT_EQ(Sat(T, std::numeric_limits<double>::infinity()), 1.0);
  EXPECT_EQ(Sat(T, -std::numeric_limits<double>::infinity()), -1.0);
  EXPECT_EQ(Sat(T, std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(Cem3320Resonance, TopHundredthSpreadsTo414) {
  EXPECT_NEAR(ResonanceEffective(3.995f, 0.0f), 4.065, 1e-4);
  EXPECT_NEAR(ResonanceEffective(4.5f, 0.0f), 4.14, 1e-9);
  EXPECT_NEAR(ResonanceEffective(2.0f, 0.25f), 3.0, 1e-9);  // port 3 counts four times
  EXPECT_EQ(ResonanceEffective(-0.3f, 0.0f), 0.0);
  EXPECT_EQ(ResonanceEffective(std::numeric_limits<float>::quiet_NaN(), 0.0f), 0.0);
}

}  // namespace
}  // namespace tolv::test
