// Parameter grid lookups, on synthetic grids that hold the known rows of the
// shelf grid, and on the product's neutral grids.
#include <gtest/gtest.h>

#include <limits>

#include "dsp/filters/Grilles12dB.h"
#include "tests/dsp/filters/Reponse12dB.h"

namespace tolv {
namespace {

struct Recherche {
  stJeuGrilles12dB jeu;
  stEtatGrille12dB e;
  explicit Recherche(const stJeuGrilles12dB& j) : jeu(j) {}
  stContexteGrille12dB Contexte(float fs = 44100.0f) { return {&jeu, fs, fs / 44100.0f, 1}; }
  const stEtatGrille12dB& Shelf(int kind, float f, float g, float r, float fs = 44100.0f) {
    InitParamTableShelf(Contexte(fs), kind, {f, r, g}, &e);
    return e;
  }
  const stEtatGrille12dB& Bell(float f, float g, float r, float fs = 44100.0f) {
    InitParamTableBell(Contexte(fs), 14, {f, r, g}, &e);
    return e;
  }
};

Recherche Temoin() { return Recherche(test::JeuAvec(&test::ShelfTemoin(), nullptr)); }

TEST(Grilles12dB, HighShelfBoostAtTenKilohertzIsCorrectionOnly) {
  Recherche r = Temoin();
  const stEtatGrille12dB& e = r.Shelf(10, 10000, 10, 0.7f);
  EXPECT_EQ(e.iirOn, 0);
  EXPECT_EQ(e.longueur, 14);
  EXPECT_EQ(e.longueurSinc, 201);
  EXPECT_FLOAT_EQ(e.position, 0.565f);
  EXPECT_FLOAT_EQ(e.fraction, 0.8f);
  // The cut at the same point keeps its IIR.
  const stEtatGrille12dB& c = r.Shelf(10, 10000, -10, 0.7f);
  EXPECT_EQ(c.iirOn, 1);
  EXPECT_EQ(c.iir.code, 6);
  EXPECT_EQ(c.longueur, 13);
  EXPECT_FLOAT_EQ(c.position, 0.453f);
}

TEST(Grilles12dB, LowShelfIsLookedUpAsTheMirroredHighShelf) {
  Recherche r = Temoin();
  const stEtatGrille12dB& e = r.Shelf(11, 10000, 10, 0.7f);
  EXPECT_EQ(e.iirOn, 1);
  EXPECT_EQ(e.iir.code, 8);
  EXPECT_EQ(e.iir.gain, 10.0f);  // the request, not the grid's gain
  EXPECT_EQ(e.longueur, 13);     // the -10 dB point
  EXPECT_EQ(e.iGain, 10);
}

TEST(Grilles12dB, GainAxisHasZeroDecibelsTwice) {
  struct Cas {
    float g;
    int index;
    float fraction;
  } cas[] = {{-1, 14, 0.5f}, {1, 16, 0.5f},  {0, 16, 0.0f},  {-2, 14, 0.0f},
             {-3, 13, 0.5f}, {29, 30, 0.0f}, {40, 30, 0.0f}, {-40, 0, 0.0f}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.g);
    int i;
    float f;
    LocaliseGainShelf(c.g, &i, &f);
    EXPECT_EQ(i, c.index);
    EXPECT_FLOAT_EQ(f, c.fraction);
  }
  // At 4 kHz the sinc position runs 0.494 at -2 dB, 0.5 at both 0 dB points.
  Recherche r = Temoin();
  EXPECT_FLOAT_EQ(r.Shelf(10, 4000, -1, 0.7f).position, (0.494f + 0.5f) / 2);
  EXPECT_FLOAT_EQ(r.Shelf(10, 4000, 29, 0.7f).position, 0.569f);
  EXPECT_EQ(r.e.fGain, 0.0f);
}

TEST(Grilles12dB, BellGainAxisExtrapolatesJustBelowItsFirstPoint) {
  int i;
  float f;
  LocaliseGainBell(-31, &i, &f);
  EXPECT_EQ(i, 0);
  EXPECT_FLOAT_EQ(f, -0.5f);
  LocaliseGainBell(31, &i, &f);
  EXPECT_EQ(i, 30);
  EXPECT_EQ(f, 0.0f);
  LocaliseGainBell(3, &i, &f);
  EXPECT_EQ(i, 16);
  EXPECT_FLOAT_EQ(f, 0.5f);
}

// Gains no integer index can hold land on the axis ends like any gain past them.
TEST(Grilles12dB, GainsFarOutsideTheAxesLandOnTheirEnds) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Cas {
    float g;
    int index;
  } cas[] = {{1e30f, 30}, {inf, 30}, {-1e30f, 0}, {-inf, 0}, {1e9f, 30}, {-1e9f, 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.g);
    int i = -1;
    float f = -1.0f;
    LocaliseGainShelf(c.g, &i, &f);
    EXPECT_EQ(i, c.index);
    EXPECT_EQ(f, 0.0f);
    i = -1;
    f = -1.0f;
    LocaliseGainBell(c.g, &i, &f);
    EXPECT_EQ(i, c.index);
    EXPECT_EQ(f, 0.0f);
  }
}

TEST(Grilles12dB, ResonanceBelowTheAxisExtrapolates) {
  Recherche r = Temoin();
  r.Shelf(10, 1000, 3, 0.2f);
  EXPECT_EQ(r.e.iRes, 0);
  EXPECT_FLOAT_EQ(r.e.fRes, -0.5f);
  r.Shelf(10, 1000, 3, 5.0f);  // above the axis: its last point, not interpolated
  EXPECT_EQ(r.e.iRes, 5);
  EXPECT_EQ(r.e.fRes, 0.0f);
}

TEST(Grilles12dB, DeepCutPointCarriesItsOwnIirParameters) {
  Recherche r = Temoin();
  const stEtatGrille12dB& e = r.Shelf(10, 3000, -30, 2.0f);
  EXPECT_EQ(e.iirOn, 1);
  EXPECT_EQ(e.iir.code, 6);
  EXPECT_FLOAT_EQ(e.iir.frequence, 3030.0f);
  EXPECT_FLOAT_EQ(e.iir.gain, -30.5f);
  EXPECT_FLOAT_EQ(e.iir.res1, 1.98f);
  EXPECT_FLOAT_EQ(e.iir.res2, 1.98f);
  EXPECT_EQ(e.longueur, 24);
  EXPECT_EQ(e.longueurSinc, 301);
  EXPECT_FLOAT_EQ(e.fraction, 0.8f);
  // A neighbouring request interpolates towards the request's own values.
  const stEtatGrille12dB& v = r.Shelf(10, 3500, -30, 2.0f);
  EXPECT_FLOAT_EQ(v.iir.frequence, 0.5f * 3030.0f + 0.5f * 3500.0f);
}

TEST(Grilles12dB, OneCorrectionOnlyCornerSwitchesTheIirOff) {
  Recherche r = Temoin();
  // Between 3 kHz (IIR, no correction) and 4 kHz (boosts: correction only).
  const stEtatGrille12dB& e = r.Shelf(10, 3900, 10, 0.7f);
  EXPECT_EQ(e.iirOn, 0);
  EXPECT_EQ(e.longueur, 0);  // the 3 kHz corners have none
  // Up to 3 kHz: plain IIR from the request.
  const stEtatGrille12dB& p = r.Shelf(10, 2000, 10, 0.7f);
  EXPECT_EQ(p.iirOn, 1);
  EXPECT_EQ(p.iir.code, 6);
  EXPECT_EQ(p.iir.frequence, 2000.0f);
  EXPECT_EQ(p.longueur, 0);
}

TEST(Grilles12dB, BelowTheGridOrWithoutCorrectionTheRequestIsDesigned) {
  Recherche r = Temoin();
  const stEtatGrille12dB& e = r.Shelf(11, 15, 6, 0.7f);
  EXPECT_EQ(e.longueur, 0);
  EXPECT_EQ(e.iir.code, 8);
  EXPECT_EQ(e.iir.gain, 6.0f);
  // At 48 kHz the axis scales: 20 Hz x 48/44.1 = 21.77 Hz.
  EXPECT_EQ(r.Shelf(10, 21.5f, 6, 0.7f, 48000.0f).longueur, 0);
  EXPECT_EQ(r.e.iir.frequence, 21.5f);
  stContexteGrille12dB c = r.Contexte();
  c.correction = 0;
  InitParamTableShelf(c, 10, {10000, 0.7f, 10}, &r.e);
  EXPECT_EQ(r.e.longueur, 0);
  EXPECT_EQ(r.e.iirOn, 1);
}

TEST(Grilles12dB, NeutralGridsDesignTheRequestEverywhere) {
  Recherche r(sGrillesNeutres12dB);
  for (int kind : {10, 11, 12, 13})
    for (float f : {20.0f, 1000.0f, 19999.0f, 20000.0f, 22000.0f})
      for (float g : {-40.0f, -30.0f, -1.0f, 0.0f, 12.0f, 28.0f, 35.0f})
        for (float q : {0.1f, 0.7f, 2.0f, 4.0f}) {
          SCOPED_TRACE(testing::Message() << kind << " " << f << " " << g << " " << q);
          const stEtatGrille12dB& e = r.Shelf(kind, f, g, q);
          EXPECT_EQ(e.iirOn, 1);
          EXPECT_EQ(e.longueur, 0);
          EXPECT_EQ(e.iir.code, kind == 11 || kind == 13 ? 8 : 6);
          EXPECT_FLOAT_EQ(e.iir.frequence, f);
          EXPECT_FLOAT_EQ(e.iir.res1, q);
          EXPECT_FLOAT_EQ(e.iir.res2, q);
          EXPECT_FLOAT_EQ(e.iir.gain, g);
        }
  // The bell keeps its peaking design; at the top frequency and gain edge it
  // becomes the inverse-cut peaking design.
  const stEtatGrille12dB& b = r.Bell(1000, 6, 1);
  EXPECT_EQ(b.iir.code, 12);
  EXPECT_EQ(b.longueur, 0);
  EXPECT_EQ(r.Bell(20000, 30, 1).iir.code, 10);
  EXPECT_EQ(r.e.iir.frequence, 20000.0f);
}

TEST(Grilles12dB, BellAirBandAboveTheTopFrequency) {
  Recherche r(sGrillesNeutres12dB);
  const stEtatGrille12dB& e = r.Bell(21000, 15, 1);
  EXPECT_EQ(e.iirOn, 0);
  EXPECT_EQ(e.longueur, 24);
  EXPECT_FLOAT_EQ(e.position, 0.5551f);
  EXPECT_FLOAT_EQ(e.volume, 1.0f);
  EXPECT_EQ(e.longueurSinc, 301);
  EXPECT_FLOAT_EQ(e.surEch.frequence, 30000.0f);
  const stEtatGrille12dB& m = r.Bell(21000, -12.5f, 1);
  EXPECT_EQ(m.longueur, 44);
  EXPECT_FLOAT_EQ(m.position, 0.4442f + (0.3862f - 0.4442f) * 0.5f);
  EXPECT_FLOAT_EQ(m.iir.gain, -39.0f);
  // At 48 kHz the Air band starts above 21768.7 Hz.
  EXPECT_EQ(r.Bell(21768.0f, 15, 1, 48000.0f).iirOn, 1);
  EXPECT_EQ(r.Bell(21769.0f, 15, 1, 48000.0f).iirOn, 0);
}

TEST(Grilles12dB, LoudnessContourSteersBothShelves) {
  stEtatGrille12dB e;
  InitParamTableLoud(1, {20000, 0.7f, 18}, &e);  // high weight 1: +18 dB reaches the top row
  EXPECT_EQ(e.iir.code, 7);
  EXPECT_FLOAT_EQ(e.iir.gain, 29.0f);
  EXPECT_FLOAT_EQ(e.iir.frequence, 7000.0f);
  InitParamTableLoud(0, {20, 0.7f, -6}, &e);  // low weight 1: -6 dB
  EXPECT_EQ(e.iir.code, 9);
  EXPECT_FLOAT_EQ(e.iir.gain, -8.0f);
  EXPECT_FLOAT_EQ(e.iir.frequence, 60.0f);
  InitParamTableLoud(1, {1000, 0.7f, 0}, &e);
  EXPECT_FLOAT_EQ(e.iir.gain, 0.0f);
  EXPECT_FLOAT_EQ(e.iir.res1, 0.5f);
  // Above the last point of either axis nothing is read past it.
  InitParamTableLoud(1, {22000, 0.7f, 40}, &e);
  EXPECT_FLOAT_EQ(e.iir.gain, 29.0f);
}

}  // namespace
}  // namespace tolv
