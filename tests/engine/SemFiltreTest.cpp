// The voice filter inside the voice: processing order and its patch ids.
#include <cmath>
#include <vector>

#include "tests/engine/SemFixture.h"

namespace tolv::test {
namespace {

constexpr int kN = 44;

TEST_F(SemTest, StepAtTheMixerReachesTheFilterOneFrameLater) {
  std::vector<float> pas(kN, 0.0f);
  stEchangeAudio source;
  RemplitEchange(source, pas.data(), kRythmeEchantillon, kBipolaire);
  sem->InitStructureEchange(110, 1, &source, 0, 0);  // mixer audio input 0
  sem->InitAmountStructureEchange(110, 1, 0, 1.0f, 0, 0);
  sem->ConnectionModule(306, 52, 0, 0, 0);  // mixer into the filter
  sem->InitAmountStructureEchange(306, 52, 0, 1.0f, 0, 0);
  sem->ConnectionModule(68, 153, 0, 0, 0);  // filter into amplifier 1
  sem->InitAmountStructureEchange(68, 153, 0, 1.0f, 0, 0);
  stEchangeAudio* ampli = sem->RechercheStructureEchange(42);
  stEchangeAudio* mixeur = sem->RechercheStructureEchange(52);
  stEchangeAudio* filtre = sem->RechercheStructureEchange(153);
  sem->SetFiltreDynamique(0, 18000.0f, 0.0f, 0.0f, CFiltreDynamique::kModeleLP24, 1.0f, 0.0f, 1);
  sem->ActivitePermanente(1);

  constexpr int kTrameDuPas = 10;
  std::vector<float> m, y, a;
  for (int f = 0; f < 14; ++f) {
    if (f == kTrameDuPas) pas.assign(kN, 0.5f);
    sem->TraitementEnveloppes();
    sem->Traitement();
    m.insert(m.end(), mixeur->buffer, mixeur->buffer + kN);
    y.insert(y.end(), filtre->buffer, filtre->buffer + kN);
    a.insert(a.end(), ampli->buffer, ampli->buffer + kN);
  }
  auto premier = [](const std::vector<float>& x) {
    for (size_t i = 0; i < x.size(); ++i)
      if (std::fabs(x[i]) > 1e-6f) return static_cast<int>(i);
    return -1;
  };
  const int step = kTrameDuPas * kN;
  EXPECT_EQ(premier(m), step);  // the mixer follows its input at once
  const int retard = premier(y) - step;
  EXPECT_GE(retard, kN);              // the filter hears the mixer's previous frame
  EXPECT_LE(retard, kN + 2);          // plus at most the filter's own first samples
  EXPECT_EQ(premier(a), premier(y));  // amplifier 1 hears the filter's current frame
  EXPECT_GT(y.back(), 0.3f);
}

TEST_F(SemTest, CutoffAmountActsOnItsKeyOnly) {
  std::vector<float> un(kN, 1.0f);
  stEchangeAudio s1, s2;
  RemplitEchange(s1, un.data(), kRythmeEchantillon, kBipolaire);
  RemplitEchange(s2, un.data(), kRythmeEchantillon, kBipolaire);
  sem->InitStructureEchange(307, 67, &s1, 0, 0);
  sem->InitStructureEchange(307, 68, &s2, 0, 0);
  sem->InitAmountStructureEchange(307, 67, 0, 96.0f, 0, 0);
  sem->RechercheStructureEchange(153);
  sem->ActivitePermanente(1);
  sem->TraitementEnveloppes();
  sem->Traitement();
  const float* mod = sem->Filtre().BufferModulation(CFiltreDynamique::kEntreeCutoff);
  EXPECT_FLOAT_EQ(mod[0], 96.0f);
  EXPECT_FLOAT_EQ(mod[kN - 1], 96.0f);
}

}  // namespace
}  // namespace tolv::test
