#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/extra/PitchTracker.h"
#include "tests/dsp/extra/BancExtra.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kN = 44;

struct Banc {
  CPitchTracker p;
  test::Source entree, porte;
  const stEchangeAudio* sortie = nullptr;
  Banc() {
    p.Init(kFs, kN);
    p.ConnectionEntree(CPitchTracker::kEntreeAudio, &entree.rec, 1);
    p.AmountConnectionEntree(1, CPitchTracker::kEntreeAudio, 0, 1.0f);
    sortie = p.GetStructureEchangeSortie();
    p.Actif(1);
    p.SetZero(1.0f, 3, 0);  // reference 261.62 Hz
    // The estimate glides over 30 ms: with the start-up glide of 1 ms it jumps
    // most of the way every frame and hunts instead of settling.
    p.SetQualite(30.0f, 1.0f);
  }
  // Plays a sine for `secondes` and returns the last output value.
  float Joue(double hz, double secondes) {
    const std::vector<float> x = test::Sinus(hz, kFs, static_cast<size_t>(secondes * kFs), 0.5);
    for (size_t t = 0; t + kN <= x.size(); t += kN) {
      entree.Copie(x, t);
      p.Traitement();
    }
    return sortie->buffer[kN - 1];
  }
};

TEST(PitchTracker, SettlesOnTheFundamental) {
  for (const double hz : {200.0, 110.0, 330.0, 700.0}) {
    Banc b;
    b.Joue(hz, 2.0);
    EXPECT_NEAR(b.p.Centre(), hz, hz * 0.01) << hz;
  }
}

// The output is the distance from the reference in semitones over 48: 220 Hz
// below 261.62 Hz gives 12 log2(220 / 261.62) / 48, about -0.0625.
TEST(PitchTracker, ReportsSemitonesFromTheReference) {
  const double attendu = 12.0 * std::log2(220.0 / 261.62) / 48.0;
  Banc libre;
  EXPECT_NEAR(libre.Joue(220.0, 2.0), attendu, 0.003);
  Banc accroche;
  accroche.p.SetSnapOn(1);
  EXPECT_NEAR(accroche.Joue(220.0, 2.0), attendu, 1e-5);
  EXPECT_EQ(accroche.p.DerniereNote(), 57);
  Banc octave;
  octave.p.SetSnapOn(1);
  EXPECT_NEAR(octave.Joue(523.25, 2.0), 0.25, 1e-4);
}

TEST(PitchTracker, SnapTakesTheNearestNote) {
  Banc b;
  b.p.SetSnapOn(1);
  b.Joue(445.0, 2.0);
  EXPECT_FLOAT_EQ(b.p.FrequenceSortie(), 440.0f);
  EXPECT_EQ(b.p.DerniereNote(), 69);
}

// A gate below 0.5 anywhere in a frame holds the estimate.
TEST(PitchTracker, GateHoldsTheEstimate) {
  Banc b;
  b.Joue(200.0, 2.0);
  test::Source porte(kN, kRythmeEchantillon, 1.0f);
  porte.buffer[17] = 0.2f;
  b.p.ConnectionEntree(CPitchTracker::kEntreePorte, &porte.rec, 2);
  const float avant = b.p.Centre();
  b.Joue(400.0, 0.5);
  EXPECT_EQ(b.p.Centre(), avant);
  porte.Fixe(1.0f);
  b.Joue(400.0, 1.0);
  EXPECT_NEAR(b.p.Centre(), 400.0, 4.0);
}

TEST(PitchTracker, SilenceLeavesTheEstimate) {
  Banc b;
  b.Joue(300.0, 2.0);
  b.Joue(0.0, 0.5);  // the bands ring out
  const float avant = b.p.Centre();
  b.Joue(0.0, 1.0);
  EXPECT_EQ(b.p.Centre(), avant);
}

}  // namespace
}  // namespace tolv
