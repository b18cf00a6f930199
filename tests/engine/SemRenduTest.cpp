// A voice patched by hand renders its note at the pitch of the range law and goes
// quiet and inactive when envelope 1 ends.
#include <cmath>
#include <vector>

#include "host/signal/SignalKit.h"
#include "tests/engine/SemFixture.h"

namespace tolv::test {
namespace {

constexpr int kN = 44;

class SemRendu : public SemTest {
 protected:
  void SetUp() override {
    SemTest::SetUp();
    // The keyboard's pitch for a key k is (k - 60) / 48, taken with amount 48 in
    // semitones on the oscillator's pitch input.
    RemplitEchange(hauteur, hauteurBuf.data(), kRythmeTrame, kBipolaire);
    sem->InitStructureEchange(0, 98, &hauteur, 0, 0);
    sem->InitAmountStructureEchange(0, 98, 0, 48.0f, 0, 0);
    // The keyboard's gate holds envelope 1 (its trigger input 21).
    RemplitEchange(porte, porteBuf.data(), kRythmeTrame, kUnipolaire);
    sem->InitStructureEchange(195, 104, &porte, 0, 0);
    Route(110, 0);   // oscillator 1 into the mixer's input 0
    Route(306, 52);  // the mixer into the filter
    Route(68, 153);  // the filter into amplifier 1
    Route(69, 63);   // envelope 1 on amplifier 1's general list
    sortie = sem->RechercheStructureEchange(42);

    sem->OscillateurFormeOnde(0, 1, 0, 0, 0, 0, 0);  // saw
    sem->OscillateurCoarseTune(0, 1.0f);
    sem->OscillateurRange(0, 11);
    sem->VCA3Version(0, 2, 0);
    sem->VCA1Version(0, 2, 0);
    sem->VCA1Level(0, 0.0f, CVca1::kNiveauGeneral);  // the envelope alone opens the amplifier
    sem->SetFiltreDynamique(0, 18000.0f, 0.0f, 0.0f, CFiltreDynamique::kModeleLP24, 1.0f, 0.0f, 1);
    sem->AdsrTempsAttaque(0, 5.0f);
    sem->AdsrTempsDecay(0, 50.0f);
    sem->AdsrNiveauSustain(0, 1.0f);
    sem->AdsrTempsRelease(0, 30.0f);
  }
  void Route(int destination, int source) {
    sem->ConnectionModule(destination, source, 0, 0, 0);
    sem->InitAmountStructureEchange(destination, source, 0, 1.0f, 0, 0);
  }
  void Touche(int cle) {
    hauteurBuf.assign(kN, (cle - 60) / 48.0f);
    porteBuf.assign(kN, 1.0f);
  }
  void Relache() { porteBuf.assign(kN, 0.0f); }
  // Renders frames, appending amplifier 1's output.
  void Rend(int trames, std::vector<float>& x) {
    for (int f = 0; f < trames; ++f) {
      sem->TraitementEnveloppes();
      sem->Traitement();
      x.insert(x.end(), sortie->buffer, sortie->buffer + kN);
    }
  }

  std::vector<float> hauteurBuf = std::vector<float>(kN, 0.0f);
  std::vector<float> porteBuf = std::vector<float>(kN, 0.0f);
  stEchangeAudio hauteur, porte;
  stEchangeAudio* sortie = nullptr;
};

TEST_F(SemRendu, Key60AtRange11SoundsAtTheBaseFrequencyThenStops) {
  Touche(60);
  std::vector<float> x;
  Rend(1002, x);  // one second
  EXPECT_EQ(sem->Actif(), 1);
  const size_t debut = 4410;  // past the attack
  const double f = kit::FrequenceParPassagesParZero(x.data() + debut, x.size() - debut, kFs);
  EXPECT_NEAR(f, 261.62, 0.1);
  EXPECT_GT(kit::Rms(x.data() + debut, x.size() - debut), 0.1);
  EXPECT_FLOAT_EQ(sem->GetOscillateurFreq(0), 261.62f);
  kit::EcrireWav(kit::CheminSortie("voix_touche60.wav"), x.data(), nullptr, x.size(), 44100);

  Relache();
  std::vector<float> fin;
  int trames = 0;
  while (sem->Actif() && trames < 2000) {
    Rend(1, fin);
    ++trames;
  }
  EXPECT_EQ(sem->Actif(), 0);
  EXPECT_GT(trames, 5);    // the release is heard
  EXPECT_LT(trames, 400);  // and ends
  std::vector<float> apres;
  Rend(10, apres);
  EXPECT_EQ(kit::Crete(apres), 0.0);
}

TEST_F(SemRendu, Key72SoundsAnOctaveHigher) {
  Touche(72);
  std::vector<float> x;
  Rend(600, x);
  const size_t debut = 4410;
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(x.data() + debut, x.size() - debut, kFs), 523.24, 0.2);
}

}  // namespace
}  // namespace tolv::test
