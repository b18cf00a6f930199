// Designs of the two-pole section, checked on their transfer functions.
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/filters/Conception12dB.h"
#include "dsp/filters/Filtrage12dB.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/filters/Reponse12dB.h"

namespace tolv {
namespace {

using test::Module;
using test::Reponse;

// Checks the coefficient formulas of the two-pole section through their transfer functions,
// without filtering audio. Record builds a design request, Conception runs CalculConception on it
// over coefficients preset to 9, and the tests compare the result directly or evaluate it with
// Reponse and Module. The preset 9s show whether a code wrote a design at all. The last test goes
// through CFiltrage12dB instead, to see what the section does around the design call.
constexpr double kFs = 44100.0;

// Both resonances receive q, and inverseFsd is derived from fsd so the two cannot disagree. The
// compensation field is not set here; the test that needs it sets it afterwards.
stConception Record(int code, float f, float g, float q, float fsd = 44100.0f, int inversion = 0) {
  stConception d;
  d.code = code;
  d.frequence = f;
  d.gain = g;
  d.res1 = d.res2 = q;
  d.fsd = fsd;
  d.inverseFsd = 1.0f / fsd;
  d.inversion = inversion;
  return d;
}

Coefficients12dB Conception(const stConception& d) {
  Coefficients12dB c{9, 9, 9, 9, 9, 9};
  CalculConception(d, &c);
  return c;
}

// No tolerance: the recurrence returns its input unchanged when b0 and a0 are exactly 1 and the
// other four exactly 0.
void AttendIdentite(const Coefficients12dB& c) {
  EXPECT_EQ(c.a0, 1.0);
  EXPECT_EQ(c.a1, 0.0);
  EXPECT_EQ(c.a2, 0.0);
  EXPECT_EQ(c.b0, 1.0);
  EXPECT_EQ(c.b1, 0.0);
  EXPECT_EQ(c.b2, 0.0);
}

TEST(Conception12dB, ShelvesAndPeaksAtZeroDbAreExactIdentities) {
  for (int code : {6, 7, 8, 9, 10, 11, 12, 20, 21})
    for (float f : {30.0f, 1000.0f, 15000.0f})
      for (int inversion : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "code " << code << " f " << f);
        AttendIdentite(Conception(Record(code, f, 0.0f, 0.7f, 44100.0f, inversion)));
      }
  // The identity code ignores its gain.
  AttendIdentite(Conception(Record(14, 1000.0f, 9.0f, 2.0f)));
}

// With inversion at 1 the cut must be the reciprocal of the boost: 12 dB is a factor of 3.981, -12
// dB is 0.2512, and their product is 1. The complex responses are multiplied, so the phases have
// to cancel as well.
TEST(Conception12dB, CutTimesBoostIsOneAtSixtyFourFrequencies) {
  struct Cas {
    int code;
    float gain, f, q;
  } cas[] = {{6, 12, 2000, 0.7f}, {7, 12, 500, 1.4f},    {8, 12, 150, 0.7f},  {9, 3.5f, 8000, 0.5f},
             {10, 6, 1000, 2.0f}, {10, 18, 12000, 0.7f}, {12, 9, 3000, 1.0f}, {12, 20, 300, 4.0f}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " gain " << c.gain);
    const Coefficients12dB boost = Conception(Record(c.code, c.f, c.gain, c.q, 44100.0f, 1));
    const Coefficients12dB coupe = Conception(Record(c.code, c.f, -c.gain, c.q, 44100.0f, 1));
    double ecartMax = 0.0;
    for (double f : test::SoixanteQuatreFrequences(kFs))
      ecartMax = std::max(ecartMax, std::abs(Reponse(boost, f, kFs) * Reponse(coupe, f, kFs) - 1.0));
    EXPECT_LT(ecartMax, 1e-9);
    // The boost really boosts somewhere (the product is not trivially 1).
    double crete = 0.0;
    for (double f : test::SoixanteQuatreFrequences(kFs)) crete = std::max(crete, Module(boost, f, kFs));
    // 1.2 is about 1.6 dB, below the full gain of the weakest case, 3.5 dB or a factor of 1.496.
    EXPECT_GT(test::Module(boost, c.f, kFs), 1.2);
    EXPECT_GT(crete, 1.2);
  }
}

TEST(Conception12dB, ShelfCutWithoutInversionIsDesignedDirectly) {
  const Coefficients12dB boost = Conception(Record(7, 2000, 12, 0.7f));
  const Coefficients12dB coupe = Conception(Record(7, 2000, -12, 0.7f));
  double ecartMax = 0.0;
  for (double f : test::SoixanteQuatreFrequences(kFs))
    ecartMax = std::max(ecartMax, std::abs(Reponse(boost, f, kFs) * Reponse(coupe, f, kFs) - 1.0));
  // A lower bound on the error: with inversion at 0 the cut has its own design, so its product
  // with the boost must leave 1 somewhere. If this fails, the flag no longer makes a difference.
  EXPECT_GT(ecartMax, 1e-3);
  // Still a -12 dB shelf at the top.
  EXPECT_NEAR(kit::Db(std::abs(Reponse(coupe, kFs / 2, kFs))), -12.0, 1e-6);
}

TEST(Conception12dB, ShelvesHoldUnityAtOneEndAndTheirGainAtTheOther) {
  // High shelves: unity at 0 Hz and the whole 12 dB at fs/2. Both ends are reached whatever the
  // corner, which permits such tight tolerances.
  for (int code : {6, 7, 20}) {
    SCOPED_TRACE(code);
    const Coefficients12dB c = Conception(Record(code, 3000, 12, 0.7f));
    EXPECT_NEAR(std::abs(Reponse(c, 0.0, kFs)), 1.0, 1e-9);
    EXPECT_NEAR(kit::Db(std::abs(Reponse(c, kFs / 2, kFs))), 12.0, 1e-6);
  }
  // Low shelves, with the two ends exchanged.
  for (int code : {8, 9, 21}) {
    SCOPED_TRACE(code);
    const Coefficients12dB c = Conception(Record(code, 300, 12, 0.7f));
    EXPECT_NEAR(kit::Db(std::abs(Reponse(c, 0.0, kFs))), 12.0, 1e-6);
    EXPECT_NEAR(std::abs(Reponse(c, kFs / 2, kFs)), 1.0, 1e-9);
  }
}

TEST(Conception12dB, Code6MovesTheCornerByTheFourthRootOfTheGain) {
  const float f = 2000.0f;
  const double G = std::pow(10.0, 12.0 / 20.0);
  const double pi = 3.14159265358979323846;
  // The shift applies to the pre-warped tangent, not to the frequency in Hz. G is 3.981 and its
  // fourth root 1.4125, so tan goes from 0.1434 to 0.2026 and the corner from 2000 Hz to about
  // 2806 Hz.
  const float f2 = static_cast<float>(kFs / pi * std::atan(std::tan(pi * f / kFs) * std::pow(G, 0.25)));
  const Coefficients12dB a = Conception(Record(6, f, 12, 0.7f));
  const Coefficients12dB b = Conception(Record(7, f2, 12, 0.7f));
  for (double fr : test::SoixanteQuatreFrequences(kFs))
    EXPECT_NEAR(Module(a, fr, kFs), Module(b, fr, kFs), 1e-4 * Module(b, fr, kFs));
  // Code 8 moves the low shelf's corner down by the same factor.
  const float f3 = static_cast<float>(kFs / pi * std::atan(std::tan(pi * f / kFs) / std::pow(G, 0.25)));
  // Dividing by 1.4125 instead puts f3 near 1421 Hz.
  const Coefficients12dB c = Conception(Record(8, f, 12, 0.7f));
  const Coefficients12dB d = Conception(Record(9, f3, 12, 0.7f));
  for (double fr : test::SoixanteQuatreFrequences(kFs))
    EXPECT_NEAR(Module(c, fr, kFs), Module(d, fr, kFs), 1e-4 * Module(d, fr, kFs));
}

TEST(Conception12dB, SecondOrderPassesMeetAtTheirCorner) {
  // Q = 1/sqrt(2): -3.01 dB at the pre-warped corner, 0 dB in the pass band.
  const Coefficients12dB bas = Conception(Record(5, 1000, 0, 0.70710678f));
  EXPECT_NEAR(std::abs(Reponse(bas, 0.0, kFs)), 1.0, 1e-9);
  EXPECT_NEAR(std::abs(Reponse(bas, kFs / 2, kFs)), 0.0, 1e-9);
  EXPECT_NEAR(kit::Db(Module(bas, 1000, kFs)), -3.0103, 1e-3);
  const Coefficients12dB haut = Conception(Record(3, 1000, 0, 0.70710678f));
  EXPECT_NEAR(std::abs(Reponse(haut, 0.0, kFs)), 0.0, 1e-9);
  EXPECT_NEAR(std::abs(Reponse(haut, kFs / 2, kFs)), 1.0, 1e-9);
  EXPECT_NEAR(kit::Db(Module(haut, 1000, kFs)), -3.0103, 1e-3);
  // Band-pass peaks at 0 dB, notch nulls, at the corner.
  EXPECT_NEAR(Module(Conception(Record(15, 2500, 0, 2.0f)), 2500, kFs), 1.0, 1e-4);
  EXPECT_LT(Module(Conception(Record(13, 2500, 0, 2.0f)), 2500, kFs), 1e-3);
}

TEST(Conception12dB, CompensationHoldsTheLowPassPeakAndLeavesTheHighPass) {
  stConception d = Record(5, 1000, 0, 4.0f);
  const Coefficients12dB plain = Conception(d);
  d.compensation = 1;
  const Coefficients12dB comp = Conception(d);
  // At the corner a second-order low-pass has a gain equal to its Q, here 4. Dividing the
  // numerator by 4 brings that peak to 1 and the 0 Hz gain to 0.25; the poles, a1 and a2, must not
  // move.
  EXPECT_NEAR(comp.b0 * 4.0, plain.b0, 1e-15);
  EXPECT_NEAR(comp.b1 * 4.0, plain.b1, 1e-15);
  EXPECT_NEAR(comp.a1, plain.a1, 1e-15);
  EXPECT_NEAR(comp.a2, plain.a2, 1e-15);
  d.code = 3;
  const Coefficients12dB hp = Conception(d);
  d.compensation = 0;
  const Coefficients12dB hp0 = Conception(d);
  EXPECT_EQ(hp.b0, hp0.b0);
  EXPECT_EQ(hp.a1, hp0.a1);
}

TEST(Conception12dB, FirstOrderHighPassHoldsItsPoleFromHalfTheRate) {
  // 22050 Hz is exactly half of 44100, where the fixed a1 takes over, hence the exact comparison.
  // One hertz lower the formula still applies and must give another value.
  const Coefficients12dB haut = Conception(Record(2, 22050, 0, 1));
  EXPECT_EQ(haut.a1, -0.3258084466825463);
  const Coefficients12dB bas = Conception(Record(2, 22049, 0, 1));
  EXPECT_GT(bas.a1, -0.33);
  EXPECT_NE(bas.a1, haut.a1);
  // The first-order low-pass is the bilinear one without pre-warping.
  const double k = 3.14159265358979323846 * 1000.0 / kFs;
  // Here k is 0.0712, so b0 is about 0.0665 and a1 about -0.867.
  const Coefficients12dB lp = Conception(Record(4, 1000, 0, 1));
  EXPECT_NEAR(lp.b0, k / (1 + k), 1e-12);
  EXPECT_NEAR(lp.a1, (k - 1) / (k + 1), 1e-12);
}

TEST(Conception12dB, PeakingDesignsReachTheirGainAtTheCentre) {
  for (int code : {11, 12, 23})
    for (float g : {9.0f, -9.0f}) {
      SCOPED_TRACE(testing::Message() << "code " << code << " gain " << g);
      const Coefficients12dB c = Conception(Record(code, 1000, g, 1.0f));
      EXPECT_NEAR(kit::Db(Module(c, 1000, kFs)), g, 1e-4);
      EXPECT_NEAR(std::abs(Reponse(c, 0.0, kFs)), 1.0, 1e-6);
    }
}

TEST(Conception12dB, CodesWithoutADesignLeaveTheRecordUntouched) {
  // Negative codes, gaps in the numbering and codes past its end. A caller has to initialise its
  // coefficients, because these codes report nothing and write nothing.
  for (int code : {-3, 0, 1, 16, 17, 18, 19, 24, 100}) {
    SCOPED_TRACE(code);
    const Coefficients12dB c = Conception(Record(code, 1000, 6, 0.7f));
    for (double v : {c.a0, c.a1, c.a2, c.b0, c.b1, c.b2}) EXPECT_EQ(v, 9.0);
  }
}

TEST(Conception12dB, SectionWritesTheIdentityWhileItsIirIsOff) {
  CFiltrage12dB s;
  s.Init(44100.0f, 44);
  for (int code : {3, 6, 16, 100}) {
    // The 9s are restored before each call, since the call with the IIR off has overwritten them
    // with the identity. With it on, 3 and 6 write a design while 16 and 100 leave the 9s.
    Coefficients12dB c{9, 9, 9, 9, 9, 9};
    s.SetIIR(0);
    s.CalculCoefficientIIR(1000, 0.7f, 0.7f, 6, code, &c);
    AttendIdentite(c);
    c = {9, 9, 9, 9, 9, 9};
    s.SetIIR(1);
    s.CalculCoefficientIIR(1000, 0.7f, 0.7f, 6, code, &c);
    if (code == 16 || code == 100)
      EXPECT_EQ(c.b0, 9.0);
    else
      EXPECT_NE(c.b0, 9.0);
  }
  s.Fin();
}

}  // namespace
}  // namespace tolv
