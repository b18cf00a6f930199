// Envelope 1 decides the voice's activity; the envelope setters and ids.
#include <vector>

#include "tests/engine/SemFixture.h"

namespace tolv::test {
namespace {

class SemEnveloppes : public SemTest {
 protected:
  void SetUp() override {
    SemTest::SetUp();
    // Envelopes 1 and 2 read by amplifier 1's general list, so that they run.
    sem->ConnectionModule(69, 63, 0, 0, 0);
    sem->ConnectionModule(69, 67, 0, 0, 0);
    for (int k = 0; k < 2; ++k) {
      sem->AdsrTempsAttaque(k, 1.0f);
      sem->AdsrTempsDecay(k, 1.0f);
      sem->AdsrNiveauSustain(k, 0.5f);
    }
    sem->AdsrTempsRelease(0, 5.0f);
    sem->AdsrTempsRelease(1, 2000.0f);
  }
  int Trame() {
    const int n = sem->TraitementEnveloppes();
    sem->Traitement();
    return n;
  }
};

TEST_F(SemEnveloppes, VoiceFollowsEnvelopeOneOnly) {
  sem->AdsrTrig(0, 1);
  sem->AdsrTrig(1, 1);
  EXPECT_EQ(Trame(), 1);
  EXPECT_EQ(sem->Actif(), 1);
  for (int f = 0; f < 20; ++f) Trame();
  sem->StopEnveloppes();  // both release; envelope 2 much more slowly
  int trames = 0;
  while (sem->Actif() && trames < 1000) {
    Trame();
    ++trames;
  }
  EXPECT_EQ(sem->Actif(), 0);
  EXPECT_LT(trames, 100);                                // a 5 ms release, not envelope 2's 2 s
  EXPECT_EQ(sem->AdsrGetEtat(1), CEnveloppe::kInactif);  // forced idle with envelope 1
  EXPECT_EQ(sem->AdsrGetEtat(2), CEnveloppe::kInactif);
  EXPECT_EQ(Trame(), 0);
  EXPECT_EQ(sem->Actif(), 0);
}

TEST_F(SemEnveloppes, TriggerSetterStartsAndReleasesOneEnvelope) {
  sem->AdsrTrig(2, 1);
  EXPECT_EQ(sem->AdsrGetEtat(2), CEnveloppe::kDemarre);
  EXPECT_EQ(sem->AdsrGetTrigged(2), 1);
  EXPECT_EQ(sem->AdsrGetTrigged(2), 0);
  EXPECT_EQ(sem->AdsrGetEtat(0), CEnveloppe::kInactif);
  sem->AdsrTrig(4, 1);  // no fifth envelope
  sem->AdsrTrig(0, 1);
  for (int f = 0; f < 5; ++f) Trame();
  sem->AdsrTrig(0, 0);
  EXPECT_EQ(sem->AdsrGetEtat(0), CEnveloppe::kRelease);
}

TEST_F(SemEnveloppes, PermanentVoiceIgnoresAnIdleEnvelope) {
  sem->ActivitePermanente(1);
  for (int f = 0; f < 5; ++f) EXPECT_EQ(Trame(), 0);
  EXPECT_EQ(sem->Actif(), 1);
}

TEST_F(SemTest, EnvelopeOutputOnTheGeneralListCountsOneReader) {
  sem->ConnectionModule(69, 63, 0, 0, 0);
  EXPECT_EQ(sem->Enveloppe(0).OnOff(), 1);
  EXPECT_EQ(sem->Vca1(0).Liste(CVca1::kGeneral).slot[0].cle, 63);
  sem->LibereStructureEchangeEntree(69, 63);
  sem->LibereStructureEchangeSortie(63);
  EXPECT_EQ(sem->Enveloppe(0).OnOff(), 0);
  EXPECT_EQ(sem->Vca1(0).Liste(CVca1::kGeneral).nombre, 0);
}

TEST_F(SemTest, EnvelopeTriggerIdsTakeNoAmount) {
  // Envelope 1's gate (id 195, trigger 21) driven by a held gate starts it.
  std::vector<float> porte(44, 1.0f);
  stEchangeAudio src;
  RemplitEchange(src, porte.data(), kRythmeTrame, kUnipolaire);
  sem->RechercheStructureEchange(62);
  EXPECT_EQ(sem->InitStructureEchange(195, 98, &src, 0, 0), 0);
  sem->InitAmountStructureEchange(195, 98, 0, 0.0f, 0, 0);  // nothing to set
  sem->TraitementEnveloppes();
  EXPECT_EQ(sem->Actif(), 1);
  sem->LibereStructureEchangeEntree(195, 98);
  porte.assign(44, 0.0f);
}

}  // namespace
}  // namespace tolv::test
