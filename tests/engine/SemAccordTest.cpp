// Pitch law and tuning of the voice.
#include <cmath>

#include "tests/engine/SemFixture.h"

namespace tolv::test {
namespace {

// One step of the voices' calibration map.
double Pas(double x) {
  // A logistic map: 0.2 gives 3.99996 * 0.2 * 0.8 = 0.6399936.
  x = 3.99996 * x * (1.0 - x);
  // The clamp keeps the value off 0, a fixed point the sequence could never leave, and off 1,
  // which maps to 0.
  return std::fmin(0.9999999999999, std::fmax(1e-13, x));
}

// One setting of an oscillator and the frequency expected from it, with the general tuning left as
// the fixture sets it.
struct CasLoi {
  int range;
  float coarse, fine;
  double hz;
};

TEST_F(SemTest, RangeLawPoints) {
  const CasLoi cas[] = {
      {11, 1.0f, 1.0f, 261.62},       {13, 1.0f, 1.0f, 523.24},
      {3, 1.0f, 1.0f, 4.0878},        {19, 1.0f, 1.0f, 261.62},
      {25, 1.0f, 1.0f, 261.62},       {-1, 1.0f, 1.0f, 261.62},
      {0, 2.0f, 3.0f, 6.0},           {1, 1.0f, 1.0f, 5.8564},
      {2, 1.0f, 1.0f, 261.62 / 128},  {8, 1.0f, 1.0f, 261.62 * 0.375},
      {10, 2.0f, 1.0f, 261.62 * 1.5}, {12, 1.0f, 0.5f, 261.62 * 0.75},
      {14, 1.0f, 1.0f, 261.62 * 3},   {18, 1.0f, 1.0f, 261.62 * 32},
  };
  for (const CasLoi& c : cas) {
    sem->OscillateurCoarseTune(1, c.coarse);
    sem->OscillateurFineTune(1, c.fine);
    sem->OscillateurRange(1, c.range);
    // The tolerance is relative because the cases run from about 2.04 Hz (261.62 / 128) to 8371.84
    // Hz (261.62 * 32).
    EXPECT_NEAR(sem->FrequenceCalculee(1), c.hz, 1e-4 * c.hz) << "range " << c.range;
    // Fine comes before coarse in this call. The cases with unequal factors are 0, 10 and 12,
    // where both enter as a product, so a swap would not show here.
    EXPECT_EQ(sem->CalculFreqOsc(c.range, c.fine, c.coarse), sem->FrequenceCalculee(1));
    EXPECT_EQ(sem->GetOscillateurFreq(1), sem->FrequenceCalculee(1));  // what the oscillator holds
  }
}

TEST_F(SemTest, SettersRecomputeOnlyTheirOwnOscillator) {
  sem->OscillateurRange(0, 11);
  sem->OscillateurCoarseTune(0, 1.0f);
  EXPECT_FLOAT_EQ(sem->FrequenceCalculee(0), 261.62f);
  EXPECT_EQ(sem->FrequenceCalculee(1), 0.0f);  // not computed before its first setter
  sem->OscillateurRange(2, 13);                // no oscillator 3
  EXPECT_FLOAT_EQ(sem->FrequenceCalculee(0), 261.62f);
}

TEST_F(SemTest, GeneralTuneMovesTheBaseButNotTheFreeRanges) {
  sem->OscillateurRange(0, 11);
  sem->OscillateurCoarseTune(0, 1.0f);
  sem->OscillateurRange(1, 0);
  sem->OscillateurCoarseTune(1, 2.0f);
  sem->OscillateurFineTune(1, 3.0f);
  sem->TuneGeneral(1.0f, 0.0f);
  EXPECT_FLOAT_EQ(sem->FrequenceBase(), 261.62f);
  sem->TuneGeneral(1.0f, -10.0f);
  // An offset of -10 raises the pitch: 261.62 * 450 / 440 = 267.566.
  EXPECT_NEAR(sem->FrequenceCalculee(0), 267.566, 1e-3);
  EXPECT_FLOAT_EQ(sem->FrequenceCalculee(1), 6.0f);
  sem->TuneGeneral(2.0f, 0.0f);  // the general factor does act on range 0
  EXPECT_FLOAT_EQ(sem->FrequenceCalculee(1), 12.0f);
}

TEST_F(SemTest, FilterTuneIndependentOfCallOrder) {
  sem->VariationReglageSEM(0.5f);
  const float k = sem->Calibration();
  // With a calibration of 1 the checks below could not tell whether the filter tune includes it.
  ASSERT_NE(k, 1.0f);
  sem->TuneLayer(2.0f);
  sem->TuneGeneral(1.5f, 0.0f);
  const float t1 = sem->TuneFiltre();
  // Both factors return to 1 before the reverse order is tried, so the second result of 2 * 1.5 *
  // k cannot be left over from the first.
  sem->TuneLayer(1.0f);
  sem->TuneGeneral(1.0f, 0.0f);
  sem->TuneGeneral(1.5f, 0.0f);
  sem->TuneLayer(2.0f);
  EXPECT_FLOAT_EQ(t1, 3.0f * k);
  EXPECT_FLOAT_EQ(sem->TuneFiltre(), 3.0f * k);
}

TEST_F(SemTest, CalibrationSpreadFollowsTheSharedMap) {
  // Init advanced the map once from 0.2.
  double x = Pas(0.2);
  EXPECT_DOUBLE_EQ(CSem::SourceAleatoire().Valeur(), x);

  sem->VariationReglageSEM(0.0f);
  // Each call draws two values from the shared map, even with an amount of 0, which leaves the
  // calibration and the trims at 1.
  x = Pas(Pas(x));
  EXPECT_DOUBLE_EQ(CSem::SourceAleatoire().Valeur(), x);
  EXPECT_EQ(sem->Calibration(), 1.0f);
  EXPECT_FLOAT_EQ(sem->Vca1(0).Trim(), 1.0f);

  sem->OscillateurRange(0, 11);
  sem->OscillateurCoarseTune(0, 1.0f);
  sem->VariationReglageSEM(20.0f);
  // The first draw sets the pitch calibration and the second the trims. Here r1 is about 0.8219,
  // so k is about 1 - 0.04 * 0.8219 = 0.9671.
  const double r1 = Pas(x), r2 = Pas(r1);
  const float k = static_cast<float>(1.0 + 20.0 * (2.0 * r1 * -0.001));
  EXPECT_EQ(sem->Calibration(), k);
  EXPECT_FLOAT_EQ(sem->FrequenceCalculee(0), 261.62f * k);
  const float quart = 0.25f * (static_cast<float>(-2.0 * r2) * 20.0f);
  // The cast truncates toward zero, so trims move in steps of 0.1: r2 of about 0.5854 gives quart
  // -5.854, entier -5 and a trim of 1.5.
  const int entier = static_cast<int>(quart);
  EXPECT_FLOAT_EQ(sem->Vca1(2).Trim(), 1.0f - 0.1f * entier);
  EXPECT_FLOAT_EQ(sem->Mixeur().Trim(), 1.0f - 0.1f * entier);
}

TEST_F(SemTest, FmTuningIsOnlyStored) {
  sem->OscillateurRange(0, 11);
  sem->OscillateurCoarseTune(0, 1.0f);
  sem->OscFMCoarseTune(0, 4.0f, 0);
  sem->ProgrammeOscillateurFMFreq(0);
  sem->OscFMRange(0, 13);
  // Had the FM range of 13 reached the pitch, this would read 523.24 or a multiple of it.
  EXPECT_FLOAT_EQ(sem->FrequenceCalculee(0), 261.62f);
}

}  // namespace
}  // namespace tolv::test
