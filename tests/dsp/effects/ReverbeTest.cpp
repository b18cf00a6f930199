#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/effects/Reverbe.h"
#include "dsp/foundation/JeuSimd.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/effects/HashRendu.h"
#include "tests/dsp/effects/Silences.h"

namespace tolv {
namespace {

constexpr int kTrame = 44;

using test::HashRendu;

class ReverbeTest : public ::testing::Test {
 protected:
  void Nouveau(float rate) {
    if (rev) rev->Fin();
    rate_ = rate;
    rev = std::make_unique<CReverbe>();
    rev->Init(rate, kTrame);
  }
  void SetUp() override { Nouveau(44100.0f); }
  void TearDown() override { rev->Fin(); }
  // The engine's programming: early reflections at 0.25, network 0.75, 80 Hz high-pass.
  void Regle(float a, float b, float dryWet, int type = CDiffusion::kLarge) {
    rev->SetTypeDiffusion(static_cast<float>(type));
    rev->SetLevel(a, b, 0.25f, 0.75f, 80.0f);
    rev->SetDryWet(dryWet);
  }
  // Renders l / r in place, frame by frame.
  void Rend(std::vector<float>& l, std::vector<float>& r) {
    for (size_t p = 0; p + kTrame <= l.size(); p += kTrame)
      rev->TraitementStereo(nullptr, nullptr, l.data() + p, r.data() + p, l.data() + p, r.data() + p, kTrame,
                            0);
  }
  void Silence(double secondes) {
    std::vector<float> l(static_cast<size_t>(secondes * rate_) / kTrame * kTrame), r(l.size());
    Rend(l, r);
  }
  void Impulsion(double secondes, std::vector<float>& l, std::vector<float>& r) {
    l.assign(static_cast<size_t>(secondes * rate_) / kTrame * kTrame, 0.0f);
    r.assign(l.size(), 0.0f);
    l[0] = r[0] = 1.0f;
    Rend(l, r);
  }
  // Reverberation time: the Schroeder decay curve's slope between -5 and -35 dB,
  // extended to 60 dB.
  static double Rt60(const std::vector<float>& l, const std::vector<float>& r, float rate) {
    std::vector<double> courbe(l.size());
    double e = 0.0;
    for (size_t i = l.size(); i-- > 0;) {
      e += static_cast<double>(l[i]) * l[i] + static_cast<double>(r[i]) * r[i];
      courbe[i] = e;
    }
    size_t a = 0, b = 0;
    while (a < courbe.size() && 10.0 * std::log10(courbe[a] / courbe[0]) > -5.0) ++a;
    b = a;
    while (b < courbe.size() && 10.0 * std::log10(courbe[b] / courbe[0]) > -35.0) ++b;
    return 2.0 * static_cast<double>(b - a) / rate;
  }

  std::unique_ptr<CReverbe> rev;
  float rate_ = 44100.0f;
};

// The wet path inverts: the first non-zero sample of a positive impulse is
// negative, from the first early tap at 0.83 (left) and 0.81 (right) x 50 ms.
TEST_F(ReverbeTest, FirstEarlyTapsAreInvertedAtTheirFractionOfThePreDelay) {
  Regle(0.5f, 0.5f, 1.0f);
  std::vector<float> l, r;
  Impulsion(0.1, l, r);
  struct Cas {
    const std::vector<float>* canal;
    double fraction;
  };
  for (const Cas& c : {Cas{&l, 0.83}, Cas{&r, 0.81}}) {
    size_t i = 0;
    while (i < c.canal->size() && (*c.canal)[i] == 0.0f) ++i;
    ASSERT_LT(i, c.canal->size());
    EXPECT_LT((*c.canal)[i], 0.0f);
    EXPECT_NEAR(static_cast<double>(i), c.fraction * 50.0 * 44.1, 2.0);
  }
}

TEST_F(ReverbeTest, DryWetZeroPassesTheInputOnceSettled) {
  Regle(0.8f, 0.5f, 0.0f);
  Silence(3.0);
  EXPECT_EQ(rev->Wet(), 0.0f);
  std::vector<float> l(4400), r(4400), l0, r0;
  for (size_t i = 0; i < l.size(); ++i) {
    l[i] = static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
    r[i] = 0.5f * l[i];
  }
  l0 = l, r0 = r;
  Rend(l, r);
  EXPECT_EQ(l, l0);
  EXPECT_EQ(r, r0);
}

// A tail of about 2 s (the Large room, middle damping and feedback) dies away
// below -120 dBFS and then to exact zeros once the network has been cleared,
// and lasts as long at 96 kHz as at 44.1 kHz.
TEST_F(ReverbeTest, TailDecaysAlikeAtEveryRateAndEndsInSilence) {
  double rt[2] = {};
  const float rates[2] = {44100.0f, 96000.0f};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(rates[k]);
    Nouveau(rates[k]);
    Regle(0.5f, 0.5f, 1.0f);
    Silence(1.0);
    std::vector<float> l, r;
    const double duree = k == 0 ? 36.0 : 10.0;  // the end in zeros is seen at 44.1 kHz
    Impulsion(duree, l, r);
    rt[k] = Rt60(l, r, rate_);
    size_t dernier = 0, nonNul = 0;  // last sample above -120 dBFS, last non-zero sample
    for (size_t i = 0; i < l.size(); ++i) {
      if (std::fabs(l[i]) > 1e-6f || std::fabs(r[i]) > 1e-6f) dernier = i;
      if (l[i] != 0.0f || r[i] != 0.0f) nonNul = i;
    }
    EXPECT_LT(static_cast<double>(dernier) / rate_, 5.0);
    if (k == 0) {
      EXPECT_LT(nonNul, l.size() - static_cast<size_t>(rate_));
    }
  }
  EXPECT_GT(rt[0], 1.5);
  EXPECT_NEAR(rt[1] / rt[0], 1.0, 0.05);
}

TEST_F(ReverbeTest, RoomTypeSelectsTheTables) {
  struct Cas {
    int type;
    float amortissement, retour;  // for x = 0.5, y = 0.8
  };
  // Init leaves the room Large, as the network.
  EXPECT_EQ(rev->TypeSalle(), CDiffusion::kLarge);
  rev->SetLevel(0.8f, 0.5f, 0.25f, 0.75f, 80.0f);
  EXPECT_FLOAT_EQ(rev->Envoi().AmortissementCible(), 0.65f);
  for (const Cas& c : {Cas{CDiffusion::kSmall, 0.55f, 0.4f}, Cas{CDiffusion::kMedium, 0.6f, 0.25f},
                       Cas{CDiffusion::kLarge, 0.65f, 0.5f}, Cas{CDiffusion::kTest, 0.55f, 0.4f}}) {
    rev->SetTypeDiffusion(static_cast<float>(c.type));
    EXPECT_EQ(rev->Diffusion().Type(), c.type);
    EXPECT_FLOAT_EQ(rev->Envoi().AmortissementCible(), c.amortissement);
    EXPECT_FLOAT_EQ(rev->Envoi().RetourCible(), c.retour);
    EXPECT_FLOAT_EQ(rev->Envoi().PasseBas(), 10000.0f);  // 15,000 - 10,000 x
  }
  rev->SetTemps(900.0f);
  EXPECT_EQ(rev->PreDelaiCible(), 700.0f);
}

// The pending type change fades the network out, switches and clears it, and
// fades it in again; the early part stays.
TEST_F(ReverbeTest, PendingTypeChangeFadesThroughSilence) {
  Silence(1.0);
  EXPECT_EQ(rev->EtatChangement(), 0);
  rev->SetTypeDiffusionPending(CDiffusion::kSmall);
  EXPECT_EQ(rev->EtatChangement(), 1);
  int trames = 0;
  float plusBas = 1.0f;
  std::vector<float> l(kTrame), r(kTrame);
  while (rev->EtatChangement() != 0 && trames < 2000) {
    Rend(l, r);
    plusBas = std::min(plusBas, rev->GainChangement());
    ++trames;
  }
  EXPECT_EQ(rev->TypeSalle(), CDiffusion::kSmall);
  EXPECT_EQ(rev->Diffusion().Type(), CDiffusion::kSmall);
  EXPECT_EQ(plusBas, 0.0f);
  EXPECT_GT(trames, 100);
  EXPECT_LT(trames, 2000);
}

// A frame source on the mix input moves the wet amount; once removed, the wet
// amount returns to the unmodulated target.
TEST_F(ReverbeTest, MixInputModulatesTheWetAmount) {
  Regle(0.5f, 0.5f, 0.2f);
  float valeur[kTrame];
  std::fill(valeur, valeur + kTrame, 1.0f);
  stEchangeAudio source;
  RemplitEchange(source, valeur, kRythmeTrame, kUnipolaire);
  ASSERT_EQ(rev->ConnectionEntree(CReverbe::kEntreeMix, &source, 354, 0, 0), 0);
  rev->AmountConnectionEntree(354, CReverbe::kEntreeMix, 0, 0.5f);
  Silence(1.0);
  EXPECT_NEAR(rev->Wet(), 0.7f, 1e-3f);
  rev->DeconnectionEntree(CReverbe::kEntreeMix, 354);
  Silence(1.0);
  EXPECT_NEAR(rev->Wet(), 0.2f, 1e-3f);
}

// The pre-delay line is sized for the rate; these hashes, taken from a build
// whose line held 700 ms at 96 kHz at every rate, show every sample stays as it
// was, also after a rate change down and back up.
TEST_F(ReverbeTest, PreDelayLineSizedForTheRateRendersTheSameSamples) {
  struct Cas {
    float rate;
    uint64_t hash;
  };
  for (const Cas& c : {Cas{44100.0f, 6440428044222963997ull}, Cas{48000.0f, 14088568511006949259ull},
                       Cas{96000.0f, 9227786380593434167ull}}) {
    for (int changement = 0; changement < 2; ++changement) {
      Nouveau(changement ? 192000.0f : c.rate);
      if (changement) {
        rev->ChgtFreq(22050.0f);
        rev->ChgtFreq(c.rate);
        rate_ = c.rate;
      }
      Regle(0.8f, 0.5f, 0.5f);
      rev->SetTemps(700.0f);
      EXPECT_EQ(HashRendu(c.rate, 2.0, kTrame,
                          [this](std::vector<float>& l, std::vector<float>& r) { Rend(l, r); }),
                c.hash)
          << c.rate << " " << changement;
    }
  }
}

// Known bits of each room, at rest and gliding pre-delays (a setting changed
// halfway, a per-sample modulation through the control input, the longest
// pre-delay), several frame lengths and rates, with the network's kernels of
// every instruction set the machine has: work saved per frame must leave every
// sample as it was.
TEST_F(ReverbeTest, RoomsAndPreDelaysRenderTheirKnownBits) {
  struct Cas {
    float rate;
    int type, trame;
    float preDelai, preDelai2;
    bool controle;
    uint64_t hash;
  };
  const Cas cas[] = {
      {44100.0f, CDiffusion::kLarge, 44, 50.0f, 50.0f, false, 7931418903263759805ull},
      {44100.0f, CDiffusion::kMedium, 128, 20.0f, 300.0f, false, 9222971696954676032ull},
      {48000.0f, CDiffusion::kSmall, 37, 5.0f, 0.5f, false, 16436863004882573515ull},
      {96000.0f, CDiffusion::kLarge, 128, 120.0f, 690.0f, false, 839949609858386519ull},
      {44100.0f, CDiffusion::kTest, 64, 80.0f, 80.0f, true, 9756982125710064858ull},
      {44100.0f, CDiffusion::kLarge, 1, 35.0f, 12.0f, false, 16496893080232758156ull},
  };
  for (EJeuSimd jeu : {EJeuSimd::kPlain, EJeuSimd::kAvx2, EJeuSimd::kAvx512}) {
    if (!JeuSimdDisponible(jeu)) continue;
    for (const Cas& c : cas) {
      rev->Fin();
      rev = std::make_unique<CReverbe>();
      rev->Init(c.rate, c.trame);
      rev->SetJeuSimd(jeu);
      rate_ = c.rate;
      Regle(0.6f, 0.4f, 0.7f, c.type);
      rev->SetTemps(c.preDelai);
      const uint64_t h = HashRendu(c.rate, 1.5, c.trame, [&](std::vector<float>& l, std::vector<float>& r) {
        std::vector<float> controle(static_cast<size_t>(c.trame));
        for (size_t p = 0; p + c.trame <= l.size(); p += c.trame) {
          if (p >= l.size() / 2) rev->SetTemps(c.preDelai2);
          for (int i = 0; i < c.trame; ++i) controle[i] = 0.1f * std::sin(3e-4f * static_cast<float>(p + i));
          rev->TraitementStereo(c.controle ? controle.data() : nullptr, nullptr, l.data() + p, r.data() + p,
                                l.data() + p, r.data() + p, c.trame, 0);
        }
      });
      EXPECT_EQ(h, c.hash) << NomJeuSimd(jeu) << " " << c.rate << " " << c.type << " " << c.trame;
    }
  }
}

// Silence into a reverb whose line, send and network are empty skips them: the
// same bits as the full path, for short tails of each room type.
TEST_F(ReverbeTest, SilentPathRendersTheSameBits) {
  struct Cas {
    int type;
    float a, b, dryWet, preDelai;
  };
  for (const Cas& c :
       {Cas{CDiffusion::kSmall, 0.0f, 0.2f, 0.5f, 30.0f}, Cas{CDiffusion::kMedium, 0.0f, 0.5f, 1.0f, 120.0f},
        Cas{CDiffusion::kLarge, 0.0f, 0.0f, 0.25f, 10.0f}}) {
    CReverbe a, b;
    for (CReverbe* p : {&a, &b}) {
      p->Init(44100.0f, kTrame);
      p->SetTypeDiffusion(static_cast<float>(c.type));
      p->SetLevel(c.a, c.b, 0.25f, 0.75f, 80.0f);
      p->SetDryWet(c.dryWet);
      p->SetTemps(c.preDelai);
    }
    b.SetRaccourcis(0);
    uint64_t ha = 0, hb = 0;
    test::CompareSilences(
        44100.0f, kTrame, a, b,
        [](CReverbe& p, float* l, float* r, int k) {
          p.TraitementStereo(nullptr, nullptr, l, r, l, r, k, 0);
        },
        ha, hb);
    EXPECT_EQ(ha, hb) << c.type;
    EXPECT_GT(a.TramesSilencieuses(), 500u) << c.type;  // the tail ends within the 12 s
    EXPECT_EQ(b.TramesSilencieuses(), 0u);
  }
}

}  // namespace
}  // namespace tolv
