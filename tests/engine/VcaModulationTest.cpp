// Modulation lists of the amplifier family: term kinds, combination order, the
// frame-rate glide and the state carried between frames.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/VcaModulation.h"

namespace tolv {
namespace {

constexpr int kN = 44;
// The glide coefficient is counted in samples: 2 ms at 44.1 kHz is 88.2 samples, which gives about
// 0.0113, so one frame of 44 covers roughly 39% of the distance to its target.
const float kC2 = static_cast<float>(1.0 - std::exp(-1.0 / (2.0 * 44.1)));

// The record is given a pointer to buf, so a test may rewrite the samples after connecting, but
// buf must not be resized, and the source has to outlive the list that holds &rec.
struct Src {
  std::vector<float> buf = std::vector<float>(kN, 0.0f);
  stEchangeAudio rec;
  Src(float v, int rythme) {
    RemplitEchange(rec, buf.data(), rythme, kBipolaire);
    std::fill(buf.begin(), buf.end(), v);
  }
};

// The frame starts at -9, a value none of the tests expects, so samples that EvalueModulation
// fails to write stand out. The silence record must be initialised before Vide receives its
// address, and m.trame points into this object, so a copy would still write to the original.
struct Liste {
  stSilence silence;
  stListeVca l;
  std::vector<float> trame = std::vector<float>(kN, -9.0f);
  stModulationListe m;
  Liste() {
    silence.Init(kN);
    l.Vide(&silence.rec);
    m.trame = trame.data();
  }
  ~Liste() { silence.Fin(); }
  // The key ties the two calls together: the amount finds its entry by cle, so the connection has
  // to come first.
  void Ajoute(Src& s, int cle, float a, int opt1 = 0, int opt2 = 0) {
    l.Connection(&s.rec, cle, opt1, opt2);
    l.InitAmount(cle, a);
  }
  void Evalue(const stRegleModulation& r, int32_t* relance = nullptr) {
    EvalueModulation(l, r, m, kN, kC2, relance);
  }
};

TEST(VcaModulation, FrameRateTermGlidesWithTheTwoMillisecondConstant) {
  Src s(1.0f, kRythmeTrame);
  Liste L;
  L.Ajoute(s, 1, 0.5f);
  // Starting from 0 with a target of 0.5 * 1, the first sample is about 0.0056 and the last about
  // 0.196.
  L.m.etat = 0.0f;
  L.Evalue(regle::kMixMultiplicative);
  float attendu = 0.0f;
  for (int i = 0; i < kN; ++i) {
    attendu += (0.5f - attendu) * kC2;
    ASSERT_FLOAT_EQ(L.trame[i], attendu);
  }
  EXPECT_EQ(L.m.connecte, 1);
  EXPECT_FLOAT_EQ(L.m.etat, attendu);
  EXPECT_LT(L.m.etat, 0.45f);  // near, not at, 0.5
}

struct CasTerme {
  const char* nom;
  stRegleModulation regle;
  float a, x;
  int opt1, opt2;
  float attendu;
};

TEST(VcaModulation, TermKinds) {
  // The depth rows fit 1 - |a| * (1 - s * x) / 2, s being the sign of a and a unipolar x first
  // mapped to 2x - 1. With a = 0.6 and unipolar 0, x becomes -1 and the result is 1 - 0.6 = 0.4.
  const CasTerme cas[] = {
      {"additive, unipolar 0.5", regle::kMixAdditive, 0.8f, 0.5f, 1, 0, 0.0f},
      {"additive, bipolar 0.5", regle::kMixAdditive, 0.8f, 0.5f, 0, 0, 0.4f},
      {"additive, unipolar 1", regle::kMixAdditive, 0.8f, 1.0f, 1, 0, 0.8f},
      {"product, no polarity change", regle::kMixMultiplicative, 0.8f, 0.5f, 1, 0, 0.4f},
      {"depth, amount 0", regle::kMixMurmel, 0.0f, -0.3f, 0, 0, 1.0f},
      {"depth, positive, unipolar 0", regle::kMixMurmel, 0.6f, 0.0f, 1, 0, 0.4f},
      {"depth, negative, bipolar 1", regle::kMixMurmel, -0.6f, 1.0f, 0, 0, 0.4f},
      {"depth, negative, bipolar -1", regle::kMixMurmel, -0.6f, -1.0f, 0, 0, 1.0f},
      {"CVca1 option 2 is additive", regle::kVca1Produit, 0.8f, 0.5f, 1, 1, 0.0f},
      {"CVca1 depth in mode != 0", regle::kVca1Profondeur, 0.6f, 0.0f, 1, 0, 0.4f},
  };
  for (const CasTerme& c : cas) {
    Src s(c.x, kRythmeEchantillon);  // per-sample: the frame is the term itself
    Liste L;
    L.Ajoute(s, 1, c.a, c.opt1, c.opt2);
    L.Evalue(c.regle);
    EXPECT_NEAR(L.trame[17], c.attendu, 1e-6f) << c.nom;
  }
}

TEST(VcaModulation, Vca1CombinesFrameTermsInListOrder) {
  Src p(0.5f, kRythmeTrame), q(1.0f, kRythmeTrame);
  // A nonzero relance makes the frame start at its target instead of gliding, and the evaluation
  // clears it, so it is set again before the second list.
  int32_t relance = 1;
  {
    Liste L;  // product 0.5 * 0.5, then additive 0.4 * 1: sum
    L.Ajoute(p, 1, 0.5f);
    L.Ajoute(q, 2, 0.4f, 0, 1);
    L.Evalue(regle::kVca1Produit, &relance);
    EXPECT_FLOAT_EQ(L.trame[0], 0.25f + 0.4f);
    EXPECT_EQ(relance, 0);
  }
  relance = 1;
  {
    Liste L;  // additive then product: product
    L.Ajoute(q, 2, 0.4f, 0, 1);
    L.Ajoute(p, 1, 0.5f);
    L.Evalue(regle::kVca1Produit, &relance);
    EXPECT_FLOAT_EQ(L.trame[kN - 1], 0.4f * 0.25f);
  }
}

TEST(VcaModulation, SampleTermsLeaveTheStateAtTheLastSampleForALaterGlide) {
  Src r(0.0f, kRythmeEchantillon), f(1.0f, kRythmeTrame);
  for (int i = 0; i < kN; ++i) r.buf[i] = 0.01f * i;
  Liste L;
  L.Ajoute(r, 1, 1.0f);
  L.Evalue(regle::kMixAdditive);
  EXPECT_FLOAT_EQ(L.m.etat, 0.43f);
  // No evaluation may run between this removal and the next connection: evaluating an empty list
  // would reset etat and lose the 0.43 that the glide starts from.
  L.l.Deconnection(1);
  L.Ajoute(f, 2, 1.0f);
  L.Evalue(regle::kMixAdditive);
  EXPECT_FLOAT_EQ(L.trame[0], 0.43f + (1.0f - 0.43f) * kC2);
}

TEST(VcaModulation, EmptiedListReportsNotConnectedAndResetsItsState) {
  Src f(0.3f, kRythmeTrame);
  // The samples of the last connected frame stay in place, so code that uses the list has to test
  // connecte before it reads them.
  for (auto [r, vide] : {std::pair{regle::kMixAdditive, 0.0f}, std::pair{regle::kMixMultiplicative, 1.0f},
                         std::pair{regle::kMixMurmel, 0.0f}, std::pair{regle::kVca1Produit, 1.0f}}) {
    Liste L;
    L.Ajoute(f, 1, 1.0f);
    L.Evalue(r);
    const float derniere = L.trame[kN - 1];
    L.l.Deconnection(1);
    L.Evalue(r);
    EXPECT_EQ(L.m.connecte, 0);
    EXPECT_EQ(L.m.etat, vide);
    EXPECT_EQ(L.trame[kN - 1], derniere);  // the frame is left as it was
  }
}

}  // namespace
}  // namespace tolv
