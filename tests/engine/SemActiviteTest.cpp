// Voice activity: activation of the audio path, the frame-active flag and
// permanent activity for monophonic play.
#include <vector>

#include "tests/engine/SemFixture.h"

namespace tolv::test {
namespace {

TEST_F(SemTest, ActivationSwitchesTheAudioModulesOnce) {
  EXPECT_EQ(sem->Actif(), 0);
  sem->ActivationSEM(1);
  EXPECT_EQ(sem->Actif(), 1);
  EXPECT_EQ(sem->ActifTrame(), 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(sem->Vca1(k).Actif(), 1);
  sem->Vca1(1).Actif(0);  // a second activation touches no module
  sem->ActivationSEM(1);
  EXPECT_EQ(sem->Vca1(1).Actif(), 0);
  sem->Vca1(1).Actif(1);
  sem->ActivationSEM(0);
  EXPECT_EQ(sem->Actif(), 0);
  EXPECT_EQ(sem->Vca1(0).Actif(), 0);
  EXPECT_EQ(sem->ActifTrame(), 1);  // until the end of the frame
  sem->Traitement();
  EXPECT_EQ(sem->ActifTrame(), 0);
}

TEST_F(SemTest, DeactivationDuringAFrameStillRunsThatFrame) {
  // Amplifier 1 reads a per-frame source; its output shows whether it ran.
  std::vector<float> un(44, 1.0f);
  stEchangeAudio src;
  RemplitEchange(src, un.data(), kRythmeTrame, kBipolaire);
  stEchangeAudio* out = sem->RechercheStructureEchange(42);
  sem->InitStructureEchange(68, 1, &src, 0, 0);
  sem->InitAmountStructureEchange(68, 1, 0, 1.0f, 0, 0);
  sem->ActivationSEM(1);
  sem->Traitement();
  EXPECT_FLOAT_EQ(out->buffer[0], 1.0f);
  un.assign(44, 0.5f);
  sem->ActivationSEM(0);  // zeroes the amplifier's output at once
  EXPECT_EQ(out->buffer[0], 0.0f);
  sem->Traitement();  // the frame-active flag was still set: the amplifier is called but is off
  EXPECT_EQ(out->buffer[0], 0.0f);
  EXPECT_EQ(sem->ActifTrame(), 0);
}

TEST_F(SemTest, PermanentActivityAndItsLock) {
  sem->ActivitePermanente(1);
  EXPECT_EQ(sem->Actif(), 1);
  sem->TraitementEnveloppes();  // envelope 1 idle: the voice stays on
  sem->Restart();
  EXPECT_EQ(sem->Actif(), 1);
  sem->ActivitePermanente(0);
  EXPECT_EQ(sem->Actif(), 0);

  sem->InitActivitePermanente(1);
  sem->ActivitePermanente(0);  // locked
  EXPECT_EQ(sem->Actif(), 1);
  sem->InitActivitePermanente(0);
  EXPECT_EQ(sem->Actif(), 0);
  sem->ActivitePermanente(1);  // unlocked again
  EXPECT_EQ(sem->Actif(), 1);
}

TEST_F(SemTest, RestartSwitchesAnOrdinaryVoiceOff) {
  sem->ActivationSEM(1);
  sem->Restart();
  EXPECT_EQ(sem->Actif(), 0);
}

TEST_F(SemTest, SettersOutsideTheSlotsChangeNothing) {
  sem->VCA1Level(3, 0.0f, 7);
  sem->VCA1Level(-1, 0.0f, 7);
  sem->VCA3Level(1, 0.0f, 0);
  sem->LfoShot(3, 1);
  sem->LfoWidth(3, 0.3f, 0.8f);
  sem->TraitementLFO(3);
  sem->SetMode(1);
  sem->AdsrPresenceSustain(0, 1);
  sem->FltFactor4(1);
  sem->ActivationSEM(1);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(sem->Vca1(k).NiveauCourant(CVca1::kNiveauSortie), 1.0f);
  EXPECT_FLOAT_EQ(sem->Mixeur().NiveauCourant(0), 1.0f);
}

TEST_F(SemTest, LfoSettersReachTheirLfo) {
  sem->LfoWidth(1, 0.3f, 0.8f);
  EXPECT_FLOAT_EQ(sem->Lfo(1).Width(), 0.3f);
  EXPECT_FLOAT_EQ(sem->Lfo(0).Width(), 0.5f);
}

}  // namespace
}  // namespace tolv::test
