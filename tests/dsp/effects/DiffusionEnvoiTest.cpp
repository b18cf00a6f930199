#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/effects/DiffusionEnvoi.h"
#include "host/signal/SignalKit.h"

namespace tolv {
namespace {

constexpr float kRate = 44100.0f;
constexpr int kTrame = 44;

class DiffusionEnvoiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reseau = std::make_unique<CDiffusion>();
    reseau->Init(kRate, kTrame);
    envoi.Init(kRate, kTrame, false, 1e-15);
  }
  void TearDown() override { reseau->Fin(); }
  // One frame of a left send (and a right one unless mono); returns the outputs.
  void Trame(const float* gauche, const float* droite, float* outL, float* outR, float gain = 1.0f) {
    float sL[kTrame], sR[kTrame];
    for (int i = 0; i < kTrame; ++i) {
      sL[i] = gauche[i];
      sR[i] = droite ? droite[i] : 0.0f;
      outL[i] = 0.0f;
      if (outR) outR[i] = 0.0f;
    }
    envoi.Traitement(*reseau, sL, droite ? sR : nullptr, outL, outR, kTrame, 1.0f, gain);
  }
  static bool LignesVides(const CDiffusion& d) {
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < d.Reseau(k).Longueur(); ++i)
          if (d.Reseau(k).Ligne(c)[i] != 0.0) return false;
    return true;
  }

  std::unique_ptr<CDiffusion> reseau;
  CEnvoiDiffusion envoi;
};

// The eleventh frame in a row whose output is silent clears the network once,
// even while the input still travels inside it; the count then rests at 12.
TEST_F(DiffusionEnvoiTest, ClearsTheNetworkOnTheEleventhSilentFrame) {
  reseau->SetType(CDiffusion::kTest);  // output 100 ms after the input
  envoi.SetPasseHaut(0.0f);            // a high-pass at 0 Hz passes the send unchanged
  float impulsion[kTrame] = {1.0f}, zero[kTrame] = {}, l[kTrame], r[kTrame];
  Trame(impulsion, impulsion, l, r);
  EXPECT_EQ(envoi.CompteurSilence(), 1);
  for (int t = 2; t <= 10; ++t) {
    Trame(zero, zero, l, r);
    EXPECT_EQ(envoi.CompteurSilence(), t);
  }
  EXPECT_FALSE(LignesVides(*reseau));
  Trame(zero, zero, l, r);
  EXPECT_EQ(envoi.CompteurSilence(), 12);
  EXPECT_TRUE(LignesVides(*reseau));
  Trame(zero, zero, l, r);
  EXPECT_EQ(envoi.CompteurSilence(), 12);
  // Input of either sign restarts the count.
  float negatif[kTrame] = {-1.0f};
  Trame(negatif, zero, l, r);
  EXPECT_EQ(envoi.CompteurSilence(), 1);
}

// Without a right send the left one feeds both channels. (A faint constant
// keeps the input going, so the silent output before the 100 ms tap does not
// clear the network.)
TEST_F(DiffusionEnvoiTest, LeftSendFeedsBothChannels) {
  reseau->SetType(CDiffusion::kTest);
  envoi.SetPasseHaut(0.0f);
  std::vector<float> l, r;
  float faible[kTrame], impulsion[kTrame], outL[kTrame], outR[kTrame];
  std::fill(faible, faible + kTrame, 1e-12f);
  std::fill(impulsion, impulsion + kTrame, 1e-12f);
  impulsion[0] = 0.5f;
  for (int t = 0; t < 110; ++t) {
    Trame(t == 0 ? impulsion : faible, nullptr, outL, outR);
    l.insert(l.end(), outL, outL + kTrame);
    r.insert(r.end(), outR, outR + kTrame);
  }
  EXPECT_NEAR(l[4410], 0.75f, 1e-9f);
  EXPECT_EQ(l, r);
}

// Damping and feedback glide toward their targets with the 60 ms per-frame
// coefficient, snap within 0.01, and reach the network's feedback filters.
TEST_F(DiffusionEnvoiTest, FeedbackValuesGlideToTheNetwork) {
  envoi.SetCibles(0.5f, 0.3f);
  float zero[kTrame] = {}, l[kTrame], r[kTrame];
  Trame(zero, zero, l, r);
  const float k = static_cast<float>(1.0 - std::exp(-kTrame / (60.0 * 44.1)));
  EXPECT_NEAR(envoi.Amortissement(), 0.1f + 0.4f * k, 1e-6f);
  EXPECT_NEAR(envoi.Retour(), 0.1f + 0.2f * k, 1e-6f);
  for (int t = 0; t < 400; ++t) Trame(zero, zero, l, r);
  EXPECT_EQ(envoi.Amortissement(), 0.5f);
  EXPECT_EQ(envoi.Retour(), 0.3f);
  EXPECT_DOUBLE_EQ(reseau->Reseau(1).B1(), 1.0);
  EXPECT_NEAR(reseau->Reseau(1).GainCible(), 0.25 * 0.3, 1e-7);
}

// The send's high-pass: -3 dB at its 80 Hz cutoff, flat above; the samples it
// filtered replace the send.
TEST_F(DiffusionEnvoiTest, SendHighPassCornerAtEightyHertz) {
  auto gain = [this](double f) {
    envoi.ReStart();
    std::vector<float> y;
    float l[kTrame], r[kTrame];
    for (int t = 0; t < 2000; ++t) {
      float s[kTrame];
      for (int i = 0; i < kTrame; ++i)
        s[i] = static_cast<float>(std::sin(2.0 * M_PI * f * (t * kTrame + i) / kRate));
      float sL[kTrame];
      std::copy(s, s + kTrame, sL);
      envoi.Traitement(*reseau, sL, nullptr, l, r, kTrame, 0.0f, 1.0f);
      if (t >= 1000) y.insert(y.end(), sL, sL + kTrame);
    }
    return kit::Db(kit::MagnitudeA(y, f, kRate));
  };
  EXPECT_NEAR(gain(80.0), -3.0, 0.3);
  EXPECT_NEAR(gain(2000.0), 0.0, 0.1);
  EXPECT_LT(gain(20.0), -11.0);
}

}  // namespace
}  // namespace tolv
