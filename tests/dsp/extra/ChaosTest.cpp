#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/extra/Chaos.h"
#include "dsp/foundation/EtatProcessus.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/extra/BancExtra.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kN = CChaos::kTrame;

struct Banc {
  std::unique_ptr<CChaos> c;
  const stEchangeAudio* sortie = nullptr;
  explicit Banc(int algo, float hz, float tension = 0.5f, int compensation = 0) {
    ReinitialiseEtatsProcessus();
    c = std::make_unique<CChaos>();
    c->Init(kFs, 0);
    c->SetTypeAlgo(algo);
    c->SetParameters(0.0f, 0.0f, 0.0f, tension, compensation);
    c->SetFrequence(hz);
    sortie = c->GetStructureEchangeSortie(0);
    c->Actif(1);
  }
  std::vector<float> Rendu(int trames) {
    std::vector<float> y;
    for (int t = 0; t < trames; ++t) {
      c->Traitement();
      y.insert(y.end(), sortie->buffer, sortie->buffer + kN);
    }
    return y;
  }
};

// Ten seconds of each system at the highest frequency and tension (with the
// tension input pushing further and the pitch compensation on) stay finite and
// bounded, and keep sounding.
TEST(Chaos, EverySystemStaysBoundedAtTheLargestSettings) {
  struct Cas {
    int algo;
    double borne;
  };
  for (const Cas cas :
       {Cas{CChaos::kDeuxMasses, 700.0}, Cas{CChaos::kLorenz, 8.0}, Cas{CChaos::kRossler, 16.0}}) {
    Banc b(cas.algo, 3000.0f, 1.0f, 1);
    test::Source tension(kN, kRythmeTrame, 1.0f);
    b.c->ConnectionEntree(CChaos::kEntreeTension, &tension.rec, 1);
    b.c->AmountConnectionEntree(1, CChaos::kEntreeTension, 0, 1.0f);
    const std::vector<float> y = b.Rendu(static_cast<int>(10.0 * kFs / kN));
    for (size_t i = 0; i < y.size(); ++i) ASSERT_TRUE(std::isfinite(y[i])) << cas.algo << " at " << i;
    EXPECT_LE(kit::Crete(y), cas.borne) << cas.algo;
    const std::vector<float> fin(y.end() - 44100, y.end());
    EXPECT_GT(kit::Rms(fin), 1e-3) << cas.algo;
  }
}

// The step ratio follows the frequency: the Lorenz system at 261 Hz runs four
// sub-steps of 0.005 per sample, at 130.5 Hz two of the same size, so every
// sample at 261 Hz is every other sample at 130.5 Hz.
TEST(Chaos, LorenzStepRateFollowsThePitch) {
  std::vector<float> lent, rapide;
  {
    Banc b(CChaos::kLorenz, 130.5f);
    EXPECT_DOUBLE_EQ(b.c->PasLorenz(), 0.01);
    EXPECT_EQ(CChaos::SousPas(b.c->PasLorenz()), 2);
    lent = b.Rendu(2000);
  }
  {
    Banc b(CChaos::kLorenz, 261.0f);
    EXPECT_EQ(CChaos::SousPas(b.c->PasLorenz()), 4);
    rapide = b.Rendu(1000);
  }
  for (size_t i = 0; i < rapide.size(); ++i) ASSERT_EQ(rapide[i], lent[2 * i + 1]) << i;
  // And the orbit's lobe changes come twice as often.
  const int passagesLent = kit::PassagesParZeroMontants(lent.data(), rapide.size());
  const int passagesRapide = kit::PassagesParZeroMontants(rapide.data(), rapide.size());
  EXPECT_GT(passagesRapide, passagesLent);

  Banc haut(CChaos::kLorenz, 3000.0f);
  EXPECT_NEAR(haut.c->PasLorenz(), 0.2299, 1e-4);
  EXPECT_EQ(CChaos::SousPas(haut.c->PasLorenz()), 24);
}

TEST(Chaos, TensionSetsTheCouplingAndTheCompensation) {
  Banc b(CChaos::kDeuxMasses, 261.0f, 1.0f, 1);
  b.Rendu(200);
  EXPECT_NEAR(b.c->Couplage(), 100.0, 1e-6);
  EXPECT_FLOAT_EQ(b.c->Compensation(), 1.0216f);
  EXPECT_NEAR(b.c->Frequence(), 261.0 * 1.0216, 0.01);
  Banc zero(CChaos::kDeuxMasses, 261.0f, 0.0f, 1);
  zero.Rendu(1);
  EXPECT_FLOAT_EQ(zero.c->Compensation(), 1.3325f);
}

// A state that leaves its range restarts from the start values of the
// instance (the live-instance count spreads them).
TEST(Chaos, BlowUpRestartsTheSystem) {
  Banc b(CChaos::kLorenz, 261.0f);
  b.Rendu(10);
  const long avant = b.c->Relances();
  b.c->FixeEtat(std::numeric_limits<double>::quiet_NaN(), 1.0, 1.0);
  b.c->TraitementEchantillons();
  EXPECT_EQ(b.c->Relances(), avant + 1);
  for (int i = 0; i < kN; ++i) EXPECT_TRUE(std::isfinite(b.sortie->buffer[i]));
  b.c->FixeEtat(1e9, 0.0, 0.0);
  b.c->SetTypeAlgo(CChaos::kRossler);  // the algorithm changes without a reset
  EXPECT_EQ(b.c->X(), 1e9);
  b.c->TraitementEchantillons();
  EXPECT_GT(b.c->Relances(), avant + 1);
  EXPECT_LT(std::fabs(b.c->X()), 100.0);
}

TEST(Chaos, PitchConnectionWaitsForItsAmount) {
  Banc b(CChaos::kLorenz, 261.0f);
  test::Source pitch(kN, kRythmeTrame, 12.0f);
  b.c->ConnectionEntree(CChaos::kEntreePitch, &pitch.rec, 1);
  b.Rendu(50);
  EXPECT_DOUBLE_EQ(b.c->Frequence(), 261.0);
  b.c->AmountConnectionEntree(1, CChaos::kEntreePitch, 0, 1.0f);
  b.Rendu(200);  // glides in over 1 ms
  EXPECT_NEAR(b.c->Frequence(), 522.0, 0.01);
}

TEST(Chaos, ForcedOffRendersNothing) {
  Banc b(CChaos::kRossler, 261.0f);
  b.Rendu(10);
  b.c->ForceOnOf(0);
  for (float v : b.Rendu(1)) EXPECT_EQ(v, 0.0f);
  b.c->ForceOnOf(1);  // from 0: no transition, renders again
  const std::vector<float> y = b.Rendu(10);
  EXPECT_GT(kit::Rms(y), 0.0);
}

}  // namespace
}  // namespace tolv
