// The windowed-sinc correction: its sinc, window, FIR and application.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/filters/Conception12dB.h"
#include "dsp/filters/Correction12dB.h"

namespace tolv {
namespace {

// Checks the correction FIR first stage by stage, then applied to a signal. SinusCardinal,
// ReponseImpulsion, Cible and Ponderation prepare the sinc, the response already present, the
// target and the window; ConstruitFIR then combines them, and Installe precedes Application. Each
// test works between Init and Fin. The helper returns the first index when several samples share
// the maximum.
int IndexDuMaximum(const float* x, int n) {
  int m = 0;
  for (int i = 1; i < n; ++i)
    if (x[i] > x[m]) m = i;
  return m;
}

TEST(Correction12dB, SincPositionMovesTheCentreByOneSampleAtFsEitherWay) {
  CCorrection12dB c;
  c.Init();
  for (int Ns : {101, 301, 1801}) {
    SCOPED_TRACE(Ns);
    // Positions 0, 0.5 and 1 put the peak 4 points before, at and 4 points after the middle; for
    // Ns = 101 that is 46, 50 and 54. Four points at 4 fs make one sample at fs.
    c.SinusCardinal(0.5f, Ns);
    EXPECT_EQ(IndexDuMaximum(c.Sinus(), Ns), (Ns - 1) / 2);
    c.SinusCardinal(0.0f, Ns);
    EXPECT_EQ(IndexDuMaximum(c.Sinus(), Ns), (Ns - 1) / 2 - 4);
    c.SinusCardinal(1.0f, Ns);
    EXPECT_EQ(IndexDuMaximum(c.Sinus(), Ns), (Ns - 1) / 2 + 4);
  }
  // Centred: zero crossings every 4 points around the centre (gain 4 at fs/2 of 4 fs).
  c.SinusCardinal(0.5f, 201);
  for (int k = 1; k < 20; ++k) EXPECT_NEAR(c.Sinus()[100 + 4 * k], 0.0f, 1e-7f);
  c.Fin();
}

TEST(Correction12dB, WindowKeepsItsUnweightedShareFlat) {
  CCorrection12dB c;
  c.Init();
  c.Ponderation(0.8f, 16);  // 16 x 0.8 = 12.8: twelve flat taps, then the window's top
  for (int i = 0; i < 13; ++i) EXPECT_FLOAT_EQ(c.Poids()[i], 1.0f) << i;
  for (int i = 13; i < 16; ++i) {
    EXPECT_LT(c.Poids()[i], c.Poids()[i - 1]);
    EXPECT_GT(c.Poids()[i], 0.0f);
  }
  c.Ponderation(1.0f, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(c.Poids()[i], 1.0f);
  c.Ponderation(-3.0f, 8);  // clamped to 0: the whole falling half
  EXPECT_FLOAT_EQ(c.Poids()[0], 1.0f);
  EXPECT_LT(c.Poids()[7], 0.1f);
  c.Fin();
}

TEST(Correction12dB, WithoutIirTheFirIsTheDecimatedTargetMinusTheDirectPath) {
  CCorrection12dB c;
  c.Init();
  Coefficients12dB identite;
  Identite(identite);
  stConception d;
  d.code = 7;
  d.frequence = 10000;
  d.gain = 10;
  // The target is designed at four times the rate, which is why the FIR later reads one point in
  // four.
  d.fsd = 4 * 44100.0f;
  Coefficients12dB cible;
  CalculConception(d, &cible);
  const int L = 14, Ns = 201;
  c.SinusCardinal(0.565f, Ns);
  c.ReponseImpulsion(identite, nullptr, L);
  EXPECT_EQ(c.ReponseImpulsion()[0], 1.0f);
  EXPECT_EQ(c.ReponseImpulsion()[1], 0.0f);
  c.Cible(cible, nullptr, nullptr, nullptr, Ns, L);
  c.Ponderation(0.8f, L);
  c.ConstruitFIR(L, Ns, false, identite);
  const float* F = c.FIRActif();
  const int c0 = (Ns - 1) / 2;
  // The direct signal already supplies a 1 at tap 0, so it is taken off the target there. Tap k
  // reads point 100 + 4k: tap 3 is point 112, and the last, tap 13, is point 152 of 201.
  EXPECT_EQ(F[0], (c.Cible()[c0] - 1.0f) * c.Poids()[0]);
  for (int k = 1; k < L; ++k) EXPECT_EQ(F[k], c.Cible()[c0 + 4 * k] * c.Poids()[k]) << k;
  c.Fin();
}

TEST(Correction12dB, ApplicationAddsTheFirResponseAndCrossFades) {
  CCorrection12dB c;
  c.Init();
  Coefficients12dB passe;
  stConception d;
  d.code = 5;
  d.frequence = 5000;
  d.res1 = d.res2 = 0.7f;
  d.fsd = 4 * 44100.0f;
  CalculConception(d, &passe);
  Coefficients12dB identite;
  Identite(identite);
  const int L = 37, Ns = 301;
  c.SinusCardinal(0.5f, Ns);
  c.ReponseImpulsion(identite, nullptr, L);
  c.Cible(passe, nullptr, nullptr, nullptr, Ns, L);
  c.Ponderation(0.6f, L);
  c.ConstruitFIR(L, Ns, false, identite);
  c.Installe(L);
  EXPECT_EQ(c.Fondu(), 0.0f);

  std::vector<float> histoire(L + 203);
  unsigned v = 7;
  for (float& s : histoire) {
    // The unsigned product wraps by design; the top 23 bits then give values from -0.5 up to just
    // under 0.5.
    v = v * 1664525u + 1013904223u;
    s = static_cast<float>(v >> 9) / static_cast<float>(1 << 23) - 0.5f;
  }
  const float* x = histoire.data() + L;  // L samples of past before the block
  const float k = 0.011f;
  // During the cross-fade the new FIR fades in over the (zero) previous one.
  std::vector<float> bloc(203, 0.0f);
  // After 101 samples the fade has reached 1 - 0.989^101, about 0.67, so the whole block lies
  // inside it.
  c.Application(bloc.data(), x, 101, k);
  float b = 0.0f;
  for (int i = 0; i < 101; ++i) {
    b = (1.0f - k) * b + k;
    double s = 0.0;
    for (int j = 0; j < L; ++j) s += c.FIRActif()[j] * x[i - j];
    ASSERT_EQ(bloc[i], static_cast<float>(s) * b + 0.0f) << i;
  }
  EXPECT_FLOAT_EQ(c.Fondu(), b);
  // Once past 0.99 the FIR alone, exactly the plain sum.
  c.FonduTermine();
  // Starting from 0.25 rather than 0 shows that Application adds to the block and does not
  // overwrite it.
  std::vector<float> seul(203, 0.25f);
  c.Application(seul.data(), x, 203, k);
  for (int i = 0; i < 203; ++i) {
    double s = 0.0;
    for (int j = 0; j < L; ++j) s += c.FIRActif()[j] * x[i - j];
    ASSERT_EQ(seul[i], 0.25f + static_cast<float>(s)) << i;
  }
  c.Fin();
}

}  // namespace
}  // namespace tolv
