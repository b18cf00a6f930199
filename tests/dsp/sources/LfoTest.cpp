#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/sources/Lfo.h"
#include "tests/kit/SourceReglable.h"

namespace tolv {
namespace {

constexpr float kRate = 44100.0f;
constexpr int kTrame = 44;

using Constante = kit::SourceReglable;

class LfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReinitialiseEtatsProcessus();
    CTablesStatiques::Reinitialise();
    tables = std::make_unique<CTablesStatiques>();
    lfo = std::make_unique<CLfo>();
    lfo->Init(kRate, tables->GetPtrTable(kTableSinus8192), kTrame, 1, 1, 0, 0);
  }
  void TearDown() override {
    lfo.reset();
    tables.reset();
  }
  // Frame values of one output over `secondes`.
  std::vector<float> Rend(const stEchangeAudio* sortie, double secondes) {
    std::vector<float> v;
    const int trames = static_cast<int>(secondes * kRate / kTrame);
    for (int i = 0; i < trames; ++i) {
      lfo->Traitement();
      v.push_back(sortie->buffer[0]);
    }
    return v;
  }
  static int ChangementsDeSigne(const std::vector<float>& v) {
    int c = 0;
    for (size_t i = 1; i < v.size(); ++i) c += (v[i - 1] < 0.0f) != (v[i] < 0.0f);
    return c;
  }

  std::unique_ptr<CTablesStatiques> tables;
  std::unique_ptr<CLfo> lfo;
};

TEST_F(LfoTest, RandomFactorAndInstanceCountPerClass) {
  // The class map starts at 0.2 and the first LFO of the fixture drew once.
  const double r = static_cast<double>(3.996f);
  EXPECT_DOUBLE_EQ(lfo->FacteurAleatoire(), r * 0.2 * 0.8);
  EXPECT_EQ(CLfo::Instances().Valeur(), 1);
  {
    CLfo second;
    const double x = lfo->FacteurAleatoire();
    EXPECT_DOUBLE_EQ(second.FacteurAleatoire(), r * x * (1.0 - x));
    EXPECT_EQ(CLfo::Instances().Valeur(), 2);
  }
  EXPECT_EQ(CLfo::Instances().Valeur(), 1);
}

TEST_F(LfoTest, SineRateFromZeroCrossings) {
  lfo->LfoWave(1, 0, 0, 0, 0, 0);
  lfo->LfoFrequence(2.0f, 1.0);  // free rate = half the argument
  const auto sinus = Rend(lfo->GetStructureEchangeSortie(CLfo::kSortieSinusBrut), 100.0);
  EXPECT_NEAR(ChangementsDeSigne(sinus), 200, 1);
}

TEST_F(LfoTest, TempoSyncMultipliesOrDivides) {
  lfo->GetStructureEchangeSortie(CLfo::kSortieMix);
  const struct {
    double ratio;
    float hz;
  } cas[] = {{2.0, 4.0f}, {-2.0, 1.0f}, {0.0, 1e-5f}};
  for (const auto& c : cas) {
    lfo->LfoFrequence(2.0f, c.ratio);
    lfo->LfoFrequenceSynchro(1, 120.0f);
    lfo->Traitement();
    EXPECT_FLOAT_EQ(lfo->FrequenceCourante(), c.hz) << c.ratio;
  }
}

TEST_F(LfoTest, RateAndWidthLimits) {
  lfo->LfoFrequence(0.0f, 1.0);
  EXPECT_FLOAT_EQ(lfo->FrequenceLibre(), 1e-5f);
  lfo->SetReglage(-1e6f);  // a huge negative variation cannot make the rate negative
  EXPECT_FLOAT_EQ(lfo->FrequenceLibre(), 1e-5f);
  lfo->LfoWidth(0.0f);
  EXPECT_FLOAT_EQ(lfo->Width(), 0.01f);
  lfo->LfoWidth(1.0f);
  EXPECT_FLOAT_EQ(lfo->Width(), 0.99f);

  CLfo autre;
  autre.Init(kRate, tables->GetPtrTable(kTableSinus8192), kTrame);
  autre.GetStructureEchangeSortie(CLfo::kSortieMix);
  autre.LfoFrequence(2.0f, 1.0);
  Constante mod;
  autre.ConnectionEntree(CLfo::kEntreeRate, &mod.rec, 7);
  autre.AmountConnectionEntree(7, CLfo::kEntreeRate, 0, 1.0f);
  const struct { float demiTons, hz; } cas[] = {{120.0f, 50.0f}, {-400.0f, 1e-5f}, {12.0f, 2.0f}};
  for (const auto& c : cas) {
    mod.Fixe(c.demiTons);
    autre.Traitement();
    EXPECT_NEAR(autre.FrequenceCourante(), c.hz, c.hz * 1e-4) << c.demiTons;
  }
  mod.Fixe(0.0f);  // modulation back at 0: the base rate again
  autre.Traitement();
  EXPECT_FLOAT_EQ(autre.FrequenceCourante(), 1.0f);
}

TEST_F(LfoTest, RampWavesAtHalfWidth) {
  lfo->LfoWave(0, 1, 1, 0, 1, 0);
  lfo->LfoFrequence(2.0f, 1.0);
  lfo->LfoWidth(0.5f);
  const stEchangeAudio* carre = lfo->GetStructureEchangeSortie(CLfo::kSortieCarreBrut);
  const stEchangeAudio* tri = lfo->GetStructureEchangeSortie(CLfo::kSortieTriangle);
  const stEchangeAudio* scie = lfo->GetStructureEchangeSortie(CLfo::kSortieScieBrute);
  Rend(carre, 1.0);  // settle
  int hauts = 0, trames = 0, montees = 0;
  float triMin = 1, triMax = -1;
  float scieAvant = scie->buffer[0];
  for (; trames < 10 * 1002; ++trames) {  // 10 periods
    lfo->Traitement();
    hauts += carre->buffer[0] > 0.0f;
    triMin = std::min(triMin, tri->buffer[0]);
    triMax = std::max(triMax, tri->buffer[0]);
    montees += scie->buffer[0] > scieAvant + 0.5f;  // the saw jumps back up
    scieAvant = scie->buffer[0];
  }
  EXPECT_NEAR(static_cast<double>(hauts) / trames, 0.5, 0.01);
  EXPECT_LT(triMin, -0.99f);
  EXPECT_GT(triMax, 0.99f);
  EXPECT_NEAR(montees, 20, 1);  // the saw spans +1..-1 twice per period
}

TEST_F(LfoTest, SawStaysBipolarAtWideWidths) {
  lfo->LfoWave(0, 0, 1, 0, 0, 0);
  lfo->LfoFrequence(10.0f, 1.0);
  lfo->LfoWidth(0.99f);
  const auto scie = Rend(lfo->GetStructureEchangeSortie(CLfo::kSortieScieBrute), 2.0);
  for (float v : scie) ASSERT_TRUE(v >= -1.0f && v <= 1.0f) << v;
}

// A fast ramp moves by more than its whole span in one frame; the triangle must
// still stay a bipolar signal, as the saw does.
TEST_F(LfoTest, TriangleStaysBipolarAtFastRatesAndExtremeWidths) {
  struct Cas {
    float a, width;
  } cas[] = {{100.0f, 0.99f}, {100.0f, 0.01f}, {100.0f, 0.9f}, {60.0f, 0.5f}, {2.0f, 0.99f}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "rate argument " << c.a << " width " << c.width);
    CLfo l;
    l.Init(kRate, tables->GetPtrTable(kTableSinus8192), kTrame, 1, 1, 0, 0);
    l.LfoWave(0, 1, 0, 0, 0, 0);
    l.LfoFrequence(c.a, 1.0);
    l.LfoWidth(c.width);
    const stEchangeAudio* tri = l.GetStructureEchangeSortie(CLfo::kSortieTriangle);
    for (int t = 0; t < 2000; ++t) {
      l.Traitement();
      ASSERT_TRUE(tri->buffer[0] >= -1.0f && tri->buffer[0] <= 1.0f) << tri->buffer[0] << " at frame " << t;
    }
  }
}

// Broken settings (an infinite rate, delays no frame count can hold) leave every
// output finite and the LFO working again once the settings are sane.
TEST_F(LfoTest, BrokenRateAndDelaySettingsRecover) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Cas {
    float a, delai;
    int trames;  // the delay in frames it must give
  } cas[] = {{inf, 0.0f, 0}, {2.0f, 1e30f, 1 << 30}, {2.0f, inf, 1 << 30}, {2.0f, nan, 0}, {2.0f, -1e30f, 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "rate argument " << c.a << " delay " << c.delai);
    CLfo l;
    l.Init(kRate, tables->GetPtrTable(kTableSinus8192), kTrame, 1, 1, 0, 0);
    l.LfoWave(1, 0, 0, 0, 0, 0);
    l.LfoFrequence(c.a, 1.0);
    l.LfoDelay(c.delai, 1.0f);
    EXPECT_EQ(l.DelaiTrames(), c.trames);
    const stEchangeAudio* sinus = l.GetStructureEchangeSortie(CLfo::kSortieSinusBrut);
    for (int t = 0; t < 20; ++t) {
      l.Traitement();
      ASSERT_TRUE(std::isfinite(sinus->buffer[0]));
    }
    l.LfoFrequence(2.0f, 1.0);  // 1 Hz
    std::vector<float> v;
    for (int t = 0; t < 2505; ++t) {  // 2.5 periods
      l.Traitement();
      v.push_back(sinus->buffer[0]);
    }
    EXPECT_GE(ChangementsDeSigne(v), 4);
    EXPECT_LE(ChangementsDeSigne(v), 5);
  }
}

TEST_F(LfoTest, ResetTriggerThreshold) {
  lfo->LfoWave(1, 0, 0, 0, 0, 0);
  lfo->LfoFrequence(2.0f, 1.0);
  const stEchangeAudio* carre = lfo->GetStructureEchangeSortie(CLfo::kSortieCarreBrut);
  const stEchangeAudio* sinus = lfo->GetStructureEchangeSortie(CLfo::kSortieSinusBrut);
  Constante reset;
  lfo->ConnectionTrigg(CLfo::kEntreeReset, &reset.rec, 3);
  Rend(sinus, 0.6);  // into the rising half, square at -1
  ASSERT_LT(carre->buffer[0], 0.0f);
  reset.Fixe(0.4f);
  lfo->Traitement();
  EXPECT_LT(carre->buffer[0], 0.0f);
  reset.Fixe(0.41f);
  lfo->Traitement();
  EXPECT_EQ(carre->buffer[0], 1.0f);
  // The sine restarted at phase 0 and advanced one frame: sin(2 pi x 44 / 44100).
  EXPECT_NEAR(sinus->buffer[0], std::sin(2.0 * M_PI * kTrame / kRate), 1e-4);
}

TEST_F(LfoTest, GateDelayAndFadeIn) {
  lfo->LfoWave(1, 0, 0, 0, 0, 0);
  lfo->LfoFrequence(2.0f, 1.0);
  lfo->LfoDelay(100.0f, 10.0f);
  EXPECT_EQ(lfo->DelaiTrames(), 100);
  lfo->GetStructureEchangeSortie(CLfo::kSortieMix);
  Constante porte;
  lfo->ConnectionTrigg(CLfo::kEntreeGate, &porte.rec, 4);
  lfo->Traitement();
  EXPECT_EQ(lfo->Gain(), 1.0f);  // a closed gate keeps the gain

  porte.Fixe(1.0f);
  for (int compteur = 0; compteur <= 99; ++compteur) {
    lfo->Traitement();
    ASSERT_EQ(lfo->Gain(), 0.0f) << compteur;
  }
  lfo->Traitement();  // counter value 100: the fade starts
  EXPECT_GT(lfo->Gain(), 0.0f);

  // Hysteresis: 0.3 keeps it open, 0.09 closes it, a new rise zeroes the gain.
  porte.Fixe(0.3f);
  lfo->Traitement();
  EXPECT_EQ(lfo->CompteurDelai(), 102);
  porte.Fixe(0.09f);
  lfo->Traitement();
  EXPECT_EQ(lfo->CompteurDelai(), 0);
  const float gainFerme = lfo->Gain();
  EXPECT_GT(gainFerme, 0.0f);  // a note-off leaves it running
  porte.Fixe(0.5f);
  lfo->Traitement();
  EXPECT_EQ(lfo->Gain(), 0.0f);
}

TEST_F(LfoTest, LevelInputAndBipolarAsUnipolar) {
  lfo->GetStructureEchangeSortie(CLfo::kSortieMix);
  Constante source(0.5f);
  lfo->ConnectionEntree(CLfo::kEntreeLevel, &source.rec, 10);
  lfo->Traitement();
  EXPECT_EQ(lfo->NiveauEntree(), 0.0f);  // a fresh connection contributes 0 until its amount is set
  lfo->AmountConnectionEntree(10, CLfo::kEntreeLevel, 0, 1.0f);
  const float c = 1.0f - std::exp(-kTrame / (8.0f * 44.1f));
  lfo->Traitement();
  EXPECT_NEAR(lfo->NiveauEntree(), 0.5f * c, 1e-6);
  for (int i = 0; i < 200; ++i) lfo->Traitement();
  EXPECT_NEAR(lfo->NiveauEntree(), 0.5f, 1e-4);
  lfo->DeconnectionEntree(CLfo::kEntreeLevel, 10);
  lfo->Traitement();
  EXPECT_EQ(lfo->NiveauEntree(), 1.0f);  // no connection: level exactly 1

  // opt1 = 2: bipolar source used as unipolar, inverted by a negative amount.
  const struct { float v, amount, attendu; } cas[] = {{-1, 1, 0}, {1, 1, 1}, {-1, -1, 1}, {1, -1, 0}};
  for (const auto& k : cas) {
    CLfo l;
    l.Init(kRate, tables->GetPtrTable(kTableSinus8192), kTrame);
    l.GetStructureEchangeSortie(CLfo::kSortieMix);
    Constante s(k.v);
    l.ConnectionEntree(CLfo::kEntreeLevel, &s.rec, 1, 2);
    l.AmountConnectionEntree(1, CLfo::kEntreeLevel, 0, k.amount);
    for (int i = 0; i < 300; ++i) l.Traitement();
    EXPECT_NEAR(l.NiveauEntree(), k.attendu, 1e-4) << k.v << " " << k.amount;
  }
}

TEST_F(LfoTest, InputListCapacityOrderAndKeys) {
  lfo->GetStructureEchangeSortie(CLfo::kSortieMix);
  Constante a(1.0f), b(2.0f), c(4.0f), d(8.0f), e(16.0f);
  Constante* sources[] = {&a, &b, &c, &d};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(lfo->ConnectionEntree(CLfo::kEntreeRate, &sources[k]->rec, k), 0);
    lfo->AmountConnectionEntree(k, CLfo::kEntreeRate, 0, 0.01f);
  }
  lfo->LfoFrequence(2.0f, 1.0);
  lfo->Traitement();
  const float quatre = lfo->FrequenceCourante();
  EXPECT_EQ(lfo->ConnectionEntree(CLfo::kEntreeRate, &e.rec, 99), 1);  // full
  lfo->AmountConnectionEntree(99, CLfo::kEntreeRate, 0, 1.0f);         // the spare slot is never summed
  lfo->Traitement();
  EXPECT_EQ(lfo->FrequenceCourante(), quatre);

  lfo->DeconnectionEntree(CLfo::kEntreeRate, 0);
  EXPECT_EQ(lfo->ConnectionEntree(CLfo::kEntreeRate, &e.rec, 5), 0);  // room again
}

TEST(ListeEntreesTest, RemovalKeepsOrderAndSharedKeysActTogether) {
  stEchangeAudio silence;
  stEchangeAudio a, b, c;
  stListeEntrees<4> liste;
  liste.Vide(&silence);
  liste.Connection(&a, 1);
  liste.Connection(&b, 2);
  liste.Connection(&c, 3);
  liste.Deconnection(1);
  ASSERT_EQ(liste.nombre, 2);
  EXPECT_EQ(liste.slot[0].source, &b);
  EXPECT_EQ(liste.slot[1].source, &c);

  liste.Connection(&a, 7);
  liste.Connection(&a, 7);
  liste.InitAmount(7, 0.5f);
  EXPECT_EQ(liste.slot[2].amountCible, 0.5f);
  EXPECT_EQ(liste.slot[3].amountCible, 0.5f);
  EXPECT_EQ(liste.Deconnection(7), 2);
  EXPECT_EQ(liste.nombre, 2);
  EXPECT_EQ(liste.Deconnection(42), 0);
}

TEST_F(LfoTest, SettledMixSmoothingIsSkippedWithTheSameBits) {
  // Two LFOs drawn from the same point of the random source, one running its
  // mix smoothing on every frame: a slow square whose level steps, so that the
  // smoothing settles on each plateau and glides again at each edge.
  CLfo* lfos[2];
  std::unique_ptr<CLfo> copies[2];
  Constante niveau(1.0f);
  const stEchangeAudio* mix[2];
  for (int k = 0; k < 2; ++k) {
    ReinitialiseEtatsProcessus();
    copies[k] = std::make_unique<CLfo>();
    lfos[k] = copies[k].get();
    lfos[k]->Init(kRate, tables->GetPtrTable(kTableSinus8192), kTrame, 1, 1, 0, 0);
    lfos[k]->LfoWave(0, 0, 0, 0, 1, 0);
    lfos[k]->LfoFrequence(0.0f, 1.0);
    mix[k] = lfos[k]->GetStructureEchangeSortie(CLfo::kSortieMix);
    lfos[k]->ConnectionEntree(CLfo::kEntreeLevel, &niveau.rec, 1);
    lfos[k]->AmountConnectionEntree(1, CLfo::kEntreeLevel, 0, 1.0f);
  }
  lfos[1]->SetRaccourcis(0);
  int poses = 0, glisses = 0;
  const int trames = static_cast<int>(6.0 * kRate / kTrame);
  for (int t = 0; t < trames; ++t) {
    if (t % 1500 == 700) niveau.Fixe(niveau.buffer[0] == 1.0f ? 0.25f : 1.0f);
    for (CLfo* l : lfos) l->Traitement();
    ASSERT_EQ(std::memcmp(mix[0]->buffer, mix[1]->buffer, sizeof(float) * kTrame), 0) << t;
    ASSERT_EQ(lfos[1]->MixPose(), 0);
    poses += lfos[0]->MixPose();
    glisses += mix[0]->buffer[0] != mix[0]->buffer[kTrame - 1];
  }
  EXPECT_GT(poses, trames / 2);
  EXPECT_GT(glisses, 100);
}

TEST_F(LfoTest, OffModuleClearsItsOutputsOnce) {
  const stEchangeAudio* sinus = lfo->GetStructureEchangeSortie(CLfo::kSortieSinusBrut);
  lfo->LfoFrequence(2.0f, 1.0);
  for (int i = 0; i < 50; ++i) lfo->Traitement();
  ASSERT_NE(sinus->buffer[0], 0.0f);
  lfo->LibereStructureEchangeSortie(CLfo::kSortieSinusBrut);
  EXPECT_EQ(lfo->OnOff(), 0);
  lfo->Traitement();
  EXPECT_EQ(sinus->buffer[0], 0.0f);
  sinus->buffer[0] = 0.25f;  // an off module does nothing after its clearing frame
  lfo->Traitement();
  EXPECT_EQ(sinus->buffer[0], 0.25f);

  EXPECT_EQ(lfo->GetStructureEchangeSortie(4), nullptr);
  EXPECT_EQ(lfo->GetStructureEchangeSortie(16), nullptr);
  lfo->LibereStructureEchangeSortie(99);  // a kind the module does not have changes nothing
  EXPECT_EQ(lfo->OnOff(), 0);
}

TEST_F(LfoTest, SelectionAndTakesAreKeptApart) {
  lfo->LfoWave(0, 0, 1, 0, 0, 0);  // saw selected
  lfo->LfoFrequence(2.0f, 1.0);
  const stEchangeAudio* mix = lfo->GetStructureEchangeSortie(CLfo::kSortieMix);
  lfo->GetStructureEchangeSortie(CLfo::kSortieScie);
  lfo->LibereStructureEchangeSortie(CLfo::kSortieScie);
  // The saw stays in the mix after its output was taken and given back.
  const auto v = Rend(mix, 1.0);
  EXPECT_GT(*std::max_element(v.begin(), v.end()), 0.5f);

  // Taking the sine of an LFO whose sine is not selected adds it to the mix
  // until it is given back; a held output keeps moving after LfoWave changes.
  lfo->LfoWave(0, 0, 0, 0, 0, 0);
  const stEchangeAudio* sinus = lfo->GetStructureEchangeSortie(CLfo::kSortieSinus);
  lfo->Traitement();
  const float avant = sinus->buffer[0];
  lfo->Traitement();
  EXPECT_NE(sinus->buffer[0], avant);
  for (int i = 0; i < 10; ++i) lfo->Traitement();
  EXPECT_NEAR(mix->buffer[kTrame - 1], sinus->buffer[0], 0.1f);  // 8 ms behind
  lfo->LibereStructureEchangeSortie(CLfo::kSortieSinus);
  for (int i = 0; i < 200; ++i) lfo->Traitement();
  EXPECT_NEAR(mix->buffer[kTrame - 1], 0.0f, 1e-3f);
}

TEST_F(LfoTest, RandomStepHoldsForAPeriod) {
  lfo->LfoWave(0, 0, 0, 0, 0, 1);
  lfo->LfoFrequence(4.0f, 1.0);  // 2 Hz
  const auto v = Rend(lfo->GetStructureEchangeSortie(CLfo::kSortieBruitBrut), 5.0);
  int changements = 0;
  for (size_t i = 1; i < v.size(); ++i) changements += v[i] != v[i - 1];
  EXPECT_NEAR(changements, 10, 1);
  for (float x : v) ASSERT_TRUE(x >= -1.0f && x <= 1.0f);
}

}  // namespace
}  // namespace tolv
