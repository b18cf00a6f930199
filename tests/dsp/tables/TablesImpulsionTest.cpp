// The stored step and ramp tables of the oscillator: geometry and the measured
// landmarks each set must show (positions in samples from the instant O).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "dsp/tables/TablesImpulsion.h"

namespace tolv {
namespace {

// One row of expected figures per table set. The fields from quitte to pic describe the step table
// and the last three the ramp. Places are in samples relative to O, heights are raw table values,
// and a tolerance has to shrink when its figure gains a digit.
struct Attendu {
  int jeu, N, P, O, L, longueurEch;
  float s0;
  double quitte, croise, minimum, tMin, maximum, tMax, fin, pic;
  double tolMin, tolMax, tolFin;  // half a unit of the last digit given
  double rampeMin, tolRampeMin, rampeCroise;
};

const Attendu kAttendus[] = {
    {kJeu44,  22028, 512,      8192, 11,   43,   -0.0f, -15.09,   1.05, -0.0360573, -0.30,
     1.00325, 6.73,  1.001276, 1.0,  5e-8, 5e-6, 5e-7,  -0.00147, 5e-6, 13.51},
    {kJeu44LowQ, 9740,  512,      2048, 11,   19,   -1e-08f, -3.71,      1.01, -0.0079742, -0.36,
     1.05868,    15.01, 1.058685, 1.0,  5e-8, 5e-6, 5e-7,    -0.0000364, 5e-8, 7.51},
    {kJeu48,  45056, 1024,     16384, 12,   44,   -0.0f, -15.74,   1.13, -0.0238512, -0.19,
     1.02098, 16.61, 1.015316, 1.09,  5e-8, 5e-6, 5e-7,  -0.00143, 5e-6, 14.0},
    {kJeu96,  81920, 2048,    16384, 24,   40,   -0.0f, -7.66,    2.23, -0.00459972, -5.42,
     1.01169, 31.98, 1.01169, 2.14,  5e-9, 5e-6, 5e-6,  -0.00140, 5e-6, 16.0},
};

TEST(TablesImpulsion, SetGeometry) {
  for (const Attendu& a : kAttendus) {
    const stJeuImpulsion& j = CTablesImpulsion::Jeu(a.jeu);
    EXPECT_EQ(j.N, a.N);
    EXPECT_EQ(j.P, a.P);
    EXPECT_EQ(j.O, a.O);
    EXPECT_EQ(j.L, a.L);
    EXPECT_EQ(j.longueurEch, a.longueurEch);
    // Compares addresses, not contents: both names must lead to the same table.
    EXPECT_EQ(j.impulsion, j.scie);
  }
  // The 44.1 kHz offsets are half the length minus 2822.
  EXPECT_EQ(CTablesImpulsion::Jeu(kJeu44).O, 22028 / 2 - 2822);
  // 4870 - 2822 = 2048, which is four samples of 512 entries before the instant.
  EXPECT_EQ(CTablesImpulsion::Jeu(kJeu44LowQ).O, 9740 / 2 - 2822);
}

// The copies regrouped by phase hold every entry of S and R at its place, and
// zeros past the end of each phase row.
TEST(TablesImpulsion, PhaseRowsHoldTheTablesEntries) {
  for (const Attendu& a : kAttendus) {
    const stJeuImpulsion& j = CTablesImpulsion::Jeu(a.jeu);
    // M is N / P rounded up. For kJeu44, 22028 / 512 gives 44 rows' worth of columns: phases 0 to
    // 11 have 44 real entries, the other phases 43 and a closing zero. A wrong M stops the test
    // here, before it is used to index the copies.
    ASSERT_EQ(j.M, (j.N + j.P - 1) / j.P) << a.jeu;
    int differences = 0;
    for (int ph = 0; ph < j.P; ++ph)
      for (int m = 0; m < j.M; ++m) {
        const int i = ph + m * j.P;
        const float s = i < j.N ? j.scie[i] : 0.0f, r = i < j.N ? j.rampe[i] : 0.0f;
        const float ps = j.sciePhases[ph * j.M + m], pr = j.rampePhases[ph * j.M + m];
        // Compared bit by bit because == would take -0.0f for 0.0f. Mismatches are only counted,
        // so a bad set reports one failure instead of thousands.
        differences += std::memcmp(&s, &ps, sizeof s) != 0 || std::memcmp(&r, &pr, sizeof r) != 0;
      }
    EXPECT_EQ(differences, 0) << a.jeu;
  }
}

// Each limit belongs to the lower set: 44100 still gives a 44 set and 48000 still gives kJeu48.
// The second argument matters at 44100 but no longer at 44100.5.
TEST(TablesImpulsion, ChoiceBySampleRate) {
  EXPECT_EQ(CTablesImpulsion::JeuPour(22050.0f, 0), kJeu44);
  EXPECT_EQ(CTablesImpulsion::JeuPour(44100.0f, 0), kJeu44);
  EXPECT_EQ(CTablesImpulsion::JeuPour(44100.0f, 1), kJeu44LowQ);
  EXPECT_EQ(CTablesImpulsion::JeuPour(44100.5f, 1), kJeu48);
  EXPECT_EQ(CTablesImpulsion::JeuPour(48000.0f, 0), kJeu48);
  EXPECT_EQ(CTablesImpulsion::JeuPour(48001.0f, 0), kJeu96);
  EXPECT_EQ(CTablesImpulsion::JeuPour(192000.0f, 0), kJeu96);
}

TEST(TablesImpulsion, StepLandmarks) {
  for (const Attendu& a : kAttendus) {
    SCOPED_TRACE(a.jeu);
    const stJeuImpulsion& j = CTablesImpulsion::Jeu(a.jeu);
    const float* S = j.scie;
    // Turns a table index into samples from the instant: for kJeu44, index 0 gives -8192 / 512 =
    // -16.
    auto t = [&](double i) { return (i - j.O) / j.P; };
    // The equality below accepts either sign of zero, so the sign is checked on its own.
    EXPECT_EQ(std::signbit(S[0]), std::signbit(a.s0));
    EXPECT_EQ(S[0], a.s0);
    int i = 0;
    while (std::fabs(S[i]) <= 1e-4f) ++i;
    EXPECT_NEAR(t(i), a.quitte, 0.005);
    int iMin = 0, iMax = 0, iPic = 0;
    for (int k = 1; k < j.N; ++k) {
      if (S[k] < S[iMin]) iMin = k;
      if (S[k] > S[iMax]) iMax = k;
      // iPic is the lower index of the steepest single rise; the strict comparisons keep the first
      // of equal candidates. The peak lies between iPic and iPic + 1, hence the 0.5 added when it
      // is checked.
      if (k + 1 < j.N && S[k + 1] - S[k] > S[iPic + 1] - S[iPic]) iPic = k;
    }
    EXPECT_NEAR(S[iMin], a.minimum, a.tolMin);
    EXPECT_NEAR(t(iMin), a.tMin, 0.005);
    EXPECT_NEAR(S[iMax], a.maximum, a.tolMax);
    EXPECT_NEAR(t(iMax), a.tMax, 0.005);
    EXPECT_NEAR(S[j.N - 1], a.fin, a.tolFin);
    EXPECT_NEAR(t(iPic + 0.5), a.pic, 0.01);  // the band-limited impulse peaks here
    // Starts at 1 because the interpolation reads the entry before the crossing.
    i = 1;
    while (S[i] < 0.5f) ++i;
    // Straight line between the two entries around 0.5: with 0.49 and 0.53 the crossing falls a
    // quarter of the way from i - 1 to i.
    EXPECT_NEAR(t(i - 1 + (0.5 - S[i - 1]) / (S[i] - S[i - 1])), a.croise, 0.005);
  }
}

TEST(TablesImpulsion, RampLandmarks) {
  for (const Attendu& a : kAttendus) {
    SCOPED_TRACE(a.jeu);
    const stJeuImpulsion& j = CTablesImpulsion::Jeu(a.jeu);
    const float* R = j.rampe;
    EXPECT_EQ(R[0], 0.0f);
    EXPECT_EQ(R[j.N - 1], 1.0f);
    float minimum = 0.0f;
    // Only entries before the instant count, so this is the dip that precedes the rise.
    for (int k = 0; k < j.O; ++k) minimum = std::fmin(minimum, R[k]);
    EXPECT_NEAR(minimum, a.rampeMin, a.tolRampeMin);
    int i = 1;
    while (R[i] < 0.5f) ++i;
    // The crossing lies midway between O and the last entry: for kJeu44 the ramp lasts (22027 -
    // 8192) / 512 = 27.02 samples, and half of that is 13.51.
    EXPECT_NEAR((i - 1 + (0.5 - R[i - 1]) / (R[i] - R[i - 1]) - j.O) / j.P, a.rampeCroise, 0.005);
    // Past its instant the ramp is straight: equal steps per sample.
    const int k = j.N - 1 - 3 * j.P;
    EXPECT_NEAR(R[k + j.P] - R[k], R[k + 2 * j.P] - R[k + j.P], 1e-5);
  }
}

}  // namespace
}  // namespace tolv
