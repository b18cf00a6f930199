#include <gtest/gtest.h>

#include <cmath>

#include "dsp/foundation/GestionFifo.h"

namespace tolv {
namespace {

constexpr float kRate = 1000.0f;  // one sample per millisecond: delays read in samples

class FifoTest : public ::testing::Test {
 protected:
  void SetUp() override { ReinitialiseEtatsProcessus(); }
  void Ecrit(std::initializer_list<double> valeurs) {
    for (double v : valeurs) fifo.EntreeFifo(v);
  }
  CGestionFifo fifo;
};

TEST_F(FifoTest, SizeFollowsTheMaximumDelayAt96k) {
  fifo.Init(44100.0f, 33.0f);
  EXPECT_EQ(fifo.Taille(), 3168);
  CGestionFifo autre;
  autre.Init(48000.0f, 200.0f);
  EXPECT_EQ(autre.Taille(), 19200);
}

TEST_F(FifoTest, ExactDelaysInEachMode) {
  fifo.Init(kRate, 1.0f);  // N = 96
  Ecrit({1.0, 2.0, 3.0});
  EXPECT_EQ(fifo.SortieFifoTronc(0.0f), 3.0);
  EXPECT_EQ(fifo.SortieFifoTronc(1.0f), 2.0);
  EXPECT_EQ(fifo.SortieFifoLineaire(1.5f), 1.5);
  EXPECT_EQ(fifo.SortieFifoLineaire(0.0f), 3.0);
  EXPECT_EQ(fifo.SortieFifoSplineInverse(0.0f), 2.5);  // mean of the two newest
  EXPECT_EQ(fifo.SortieFifoSpline(0.0f), -2.5);        // the same, negated
  EXPECT_EQ(fifo.SortieFifoSplineInverse(1.0f), 1.5);

  const struct {
    int mode;
    double attendu;
  } parMode[] = {{1, 2.0}, {3, -1.5}, {4, 1.5}, {5, 2.0}, {9, 2.0}};
  for (const auto& c : parMode) {
    fifo.SetTypeInterp(c.mode);
    EXPECT_EQ(fifo.SortieFifo(1.0f), c.attendu) << "mode " << c.mode;
  }
}

TEST_F(FifoTest, AllpassReadKeepsItsState) {
  fifo.Init(kRate, 1.0f);
  Ecrit({1.0, 2.0, 3.0});
  // y = b[D+1] + (1 - u)(b[D] - s) with D = 0, u = 0.5, s = 0
  EXPECT_DOUBLE_EQ(fifo.SortieFifoPasseTout(0.5f), 2.0 + 0.5 * 3.0);
  EXPECT_DOUBLE_EQ(fifo.SortieFifoPasseTout(0.5f), 2.0 + 0.5 * (3.0 - 3.5));
}

TEST_F(FifoTest, RingStaysMirroredAcrossAWrap) {
  fifo.Init(kRate, 1.0f);
  const int n = fifo.Taille();
  for (int i = 0; i < 2 * n; ++i) fifo.EntreeFifo(i + 1.0);
  EXPECT_EQ(fifo.IndexHaut(), n);
  EXPECT_EQ(fifo.IndexBas(), 0);
  for (int i = 0; i < n; ++i) ASSERT_EQ(fifo.Ring()[i], fifo.Ring()[i + n]) << i;
  EXPECT_EQ(fifo.SortieFifoTronc(0.0f), 2.0 * n);
  EXPECT_EQ(fifo.SortieFifoTronc(static_cast<float>(n - 1)), n + 1.0);
}

TEST_F(FifoTest, LongDelaysAreClampedIntoTheRing) {
  fifo.Init(kRate, 1.0f);
  const int n = fifo.Taille();
  for (int i = 0; i < n; ++i) fifo.EntreeFifo(i + 1.0);  // newest = n, k samples old = n - k
  EXPECT_EQ(fifo.SortieFifoLineaire(10 * n), n - (n - 2));
  EXPECT_EQ(fifo.SortieFifoSplineInverse(10 * n), 0.5 * 4 + 0.5 * 3);  // b[N-4], b[N-3] at u = 0
  // Every mode and tap stays inside the ring however long the delay (the
  // sanitizer build checks the reads).
  for (int mode = 1; mode <= 5; ++mode) {
    fifo.SetTypeInterp(mode);
    EXPECT_TRUE(std::isfinite(fifo.SortieFifo(1e9f)));
  }
  EXPECT_TRUE(std::isfinite(fifo.SortieFifoBBD1(1e6f)));
}

TEST_F(FifoTest, HighSampleRateCannotReadBeforeTheRing) {
  fifo.Init(44100.0f, 10.0f);
  fifo.ChgtFreq(192000.0f);  // the ring now holds less than 10 ms
  for (int i = 0; i < 5000; ++i) fifo.EntreeFifo(1.0);
  for (int mode = 1; mode <= 5; ++mode) {
    fifo.SetTypeInterp(mode);
    EXPECT_TRUE(std::isfinite(fifo.SortieFifo(10.0f))) << mode;
  }
}

TEST_F(FifoTest, BucketBrigadeTapHoldsBetweenClockTicks) {
  fifo.Init(kRate, 100.0f);
  fifo.SetTaileBBD(2);  // 10 ms over 2 stages: one tick every 5 ms = 5 samples
  int changements = 0;
  double precedent = fifo.SortieFifoBBD1(10.0f);
  for (int i = 0; i < 100; ++i) {
    fifo.EntreeFifo(i + 1.0);
    const double v = fifo.SortieFifoBBD1(10.0f);
    if (v != precedent) ++changements;
    precedent = v;
  }
  EXPECT_GE(changements, 16);  // a tick every 5 samples, 6 when rounding leaves the clock short
  EXPECT_LE(changements, 20);
}

TEST_F(FifoTest, ReInitClearsTheSoundButKeepsThePosition) {
  fifo.Init(kRate, 1.0f);
  Ecrit({1.0, 2.0, 3.0});
  const int haut = fifo.IndexHaut();
  fifo.ReInitFifo();
  EXPECT_EQ(fifo.IndexHaut(), haut);
  EXPECT_EQ(fifo.SortieFifoTronc(0.0f), 0.0);
  EXPECT_EQ(fifo.SortieFifoTronc(2.0f), 0.0);
}

// A line with a spare is cleared by a swap, or in place while the spare is
// still being cleaned: either way nothing written before reads back.
TEST_F(FifoTest, ReInitWithASpareClearsTheSoundEveryTime) {
  for (const bool nettoyee : {false, true}) {
    CGestionFifo ligne;
    ligne.AvecReserve();
    ligne.Init(kRate, 1.0f);
    for (int tour = 0; tour < 3; ++tour) {
      for (int i = 0; i < 50; ++i) ligne.EntreeFifo(1.0 + i + tour);
      const int haut = ligne.IndexHaut();
      ligne.ReInitFifo();
      EXPECT_EQ(ligne.IndexHaut(), haut);
      for (float d : {0.0f, 2.0f, 17.0f, 49.0f, 90.0f})
        EXPECT_EQ(ligne.SortieFifoTronc(d), 0.0) << nettoyee << " " << tour << " " << d;
      if (nettoyee) {
        EXPECT_GT(ligne.NettoieReserve(1 << 20), 0u);
      }
    }
  }
}

// Reads after a restart that keeps the ring (ReInitFifo(false)) with the
// writes since counted give what a cleared ring gives, at every delay, in both
// spline modes, before and after the writes fill the ring.
TEST_F(FifoTest, ClearedReadsMatchAClearedRing) {
  for (int mode : {CGestionFifo::kSpline, CGestionFifo::kSplineInverse}) {
    for (int ecrits : {0, 1, 2, 3, 40, 93, 95, 96, 97, 150}) {
      CGestionFifo efface, garde;
      for (CGestionFifo* f : {&efface, &garde}) {
        f->Init(kRate, 1.0f);  // N = 96
        f->SetTypeInterp(mode);
        for (int i = 0; i < 130; ++i) f->EntreeFifo(std::sin(0.7 * i) + 2.0);
      }
      efface.ReInitFifo();
      garde.ReInitFifo(false);
      for (int i = 0; i < ecrits; ++i)
        for (CGestionFifo* f : {&efface, &garde}) f->EntreeFifo(0.25 * i - 3.0);
      for (float ms = 0.0f; ms < 100.0f; ms += 0.37f)
        ASSERT_EQ(garde.SortieFifoSplineEffacee(ms, ecrits), efface.SortieFifo(ms))
            << mode << " " << ecrits << " " << ms;
    }
  }
}

// Zeros written at once leave a full and a compact ring, short of, up to and
// across their wrap, as the same number of single writes does.
TEST_F(FifoTest, ZerosAtOnceAsOneByOne) {
  for (bool compacte : {false, true})
    for (int cas = 0; cas < 4; ++cas) {
      CGestionFifo a, b;
      for (CGestionFifo* f : {&a, &b}) {
        f->Init(kRate, 1.0f, compacte);
        for (int i = 0; i < 50; ++i) f->EntreeFifo(i + 1.0);
      }
      const int tailles[4] = {0, 7, a.Capacite() - 50, 3 * a.Capacite() / 2};
      const int n = tailles[cas];
      a.EntreeZeros(n);
      for (int i = 0; i < n; ++i) b.EntreeFifo(0.0);
      EXPECT_EQ(a.IndexHaut(), b.IndexHaut()) << compacte;
      EXPECT_EQ(a.IndexBas(), b.IndexBas()) << compacte;
      EXPECT_EQ(a.IndexLecture(), b.IndexLecture()) << compacte << " " << n;
      const size_t positions = a.Octets() / sizeof(double);
      for (size_t i = 0; i < positions; ++i) ASSERT_EQ(a.Ring()[i], b.Ring()[i]) << compacte << " " << i;
      EXPECT_EQ(a.SortieFifoTronc(0.5f), b.SortieFifoTronc(0.5f));
    }
}

}  // namespace
}  // namespace tolv
