// Joystick smoothing and the voice balance pass.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dsp/effects/Stereo.h"
#include "dsp/foundation/EtatProcessus.h"
#include "engine/BalanceVoix.h"
#include "engine/Joystick.h"

namespace tolv {
namespace {

// Checks two control passes frame by frame, without the engine. A joystick record is computed only
// while a reader holds it through Prend; SetStick gives the target and each LissageControles call
// moves the record's 44 samples toward it. The balance pass combines each voice's setting with its
// modulation, smooths it once per frame and passes the result to the stereo stage as a position.
// Both glides are exponential, so the expected values come from 1 - exp(-n / time constant in
// samples).
constexpr float kRate = 48000.0f;
constexpr int kTrame = 44;
constexpr float kPi = 3.14159265358979323846f;

TEST(Joystick, BendGlidesFastThenSlowAndRestsExactlyOnItsTarget) {
  CJoystick j;
  j.Init(kRate, kTrame);
  const stEchangeAudio* bend = j.Prend(CJoystick::kBend);
  j.SetStick(0.0f, 0.0f);
  j.LissageControles();  // 0.5 -> 0: a small move, 50 ms
  // The step per sample: 50 ms is 2400 samples at 48 kHz, so each sample covers about 0.04 % of
  // the distance left.
  const float lent = static_cast<float>(1.0 - std::exp(-1.0 / (50.0 * 48.0)));
  EXPECT_NEAR(bend->buffer[0], 0.5f - 0.5f * lent, 1e-7f);
  for (int k = 0; k < 1000; ++k) j.LissageControles();
  EXPECT_EQ(bend->buffer[kTrame - 1], 0.0f);  // within 1e-4: the target exactly
  j.SetStick(0.0f, 1.0f);
  j.LissageControles();  // a move of 1: the 10 ms glide
  const float rapide = static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * 48.0)));
  EXPECT_NEAR(bend->buffer[0], rapide, 1e-7f);
  EXPECT_NEAR(bend->buffer[1], 1.0f - (1.0f - rapide) * (1.0f - rapide), 1e-6f);
  // Once within 0.5 of the target the slow glide takes over.
  int trames = 1;
  // The 10 ms glide gets halfway from 0 to 1 after about 333 samples, in the eighth frame. The 50
  // ms glide would need about 38 frames, so the limit of 20 below tells them apart.
  while (1.0f - j.BendCourant() > 0.5f) {
    j.LissageControles();
    ++trames;
  }
  const float avant = j.BendCourant();
  j.LissageControles();
  EXPECT_NEAR(bend->buffer[0], avant + (1.0f - avant) * lent, 1e-6f);
  EXPECT_LT(trames, 20);
}

TEST(Joystick, HalvesSplitTheHorizontalValue) {
  CJoystick j;
  j.Init(kRate, kTrame);
  const stEchangeAudio* g = j.Prend(CJoystick::kGauche);
  const stEchangeAudio* d = j.Prend(CJoystick::kDroite);
  // Each half is twice the stick's distance from the centre on its own side and 0 on the other:
  // -0.5 gives 1 on the left, 0.25 gives 0.5 on the right.
  const float valeurs[][3] = {{-0.5f, 1.0f, 0.0f}, {0.25f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.0f}};
  for (const auto& v : valeurs) {
    j.SetStick(v[0], 0.0f);
    for (int k = 0; k < 500; ++k) j.LissageControles();
    EXPECT_FLOAT_EQ(g->buffer[10], v[1]) << v[0];
    EXPECT_FLOAT_EQ(d->buffer[10], v[2]) << v[0];
  }
}

// A frame at rest is not rewritten while it already holds the target: a small
// jump of the target, or a record cleared and taken again, must reach every
// sample of the next frame.
TEST(Joystick, SettledFrameFollowsASmallJumpAndARecordTakenAgain) {
  struct Cas {
    const char* nom;
    float x, y;          // settled stick
    float x2, y2;        // then (a move below the 1e-4 snap, or the same value)
    bool reprise;        // readers released (the record cleared), then taken again
    float bend, gauche;  // expected in every sample of the next frame
  };
  // The small jump moves y by 0.00005, under the snap, so the whole next frame must hold 0.80005.
  // The left half, twice 0.50004, goes past 1 without being clamped.
  const Cas cas[] = {
      {"small jump", -0.5f, 0.8f, -0.50004f, 0.80005f, false, 0.80005f, 1.00008f},
      {"taken again", -0.5f, 0.8f, -0.5f, 0.8f, true, 0.8f, 1.0f},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    CJoystick j;
    j.Init(kRate, kTrame);
    const stEchangeAudio* bend = j.Prend(CJoystick::kBend);
    const stEchangeAudio* gauche = j.Prend(CJoystick::kGauche);
    j.SetStick(c.x, c.y);
    for (int k = 0; k < 500; ++k) j.LissageControles();
    ASSERT_EQ(bend->buffer[kTrame - 1], c.y);
    if (c.reprise) {
      j.Rend(CJoystick::kBend);
      j.Rend(CJoystick::kGauche);
      // A frame run with no reader leaves the record at zero. The checks below still use the
      // pointers taken at the start, so taking it again must revive the same record.
      j.LissageControles();
      ASSERT_EQ(bend->buffer[0], 0.0f);
      j.Prend(CJoystick::kBend);
      j.Prend(CJoystick::kGauche);
    }
    j.SetStick(c.x2, c.y2);
    j.LissageControles();
    for (int i = 0; i < kTrame; ++i) {
      ASSERT_EQ(bend->buffer[i], c.bend) << "sample " << i;
      ASSERT_FLOAT_EQ(gauche->buffer[i], c.gauche) << "sample " << i;
    }
  }
}

TEST(Joystick, ReadersAreCountedAndTheLastOneLeavesAZeroedRecord) {
  CJoystick j;
  j.Init(kRate, kTrame);
  j.Prend(CJoystick::kBend);
  j.Prend(CJoystick::kBend);
  j.LissageControles();
  j.Rend(CJoystick::kBend);
  EXPECT_EQ(j.BendActif(), 1);
  j.Rend(CJoystick::kBend);
  EXPECT_EQ(j.BendActif(), 0);
  EXPECT_EQ(j.UtilisateursBend(), 0);
  j.LissageControles();
  EXPECT_EQ(j.Record(CJoystick::kBend).buffer[5], 0.0f);
  j.SetStick(0.3f, 0.7f);
  j.LissageControles();  // nobody reads: nothing computed
  EXPECT_EQ(j.Record(CJoystick::kBend).buffer[5], 0.0f);

  // The two halves share one active state: returning the left one leaves it set until the right
  // one is returned too.
  j.Prend(CJoystick::kGauche);
  j.Prend(CJoystick::kDroite);
  j.Rend(CJoystick::kGauche);
  EXPECT_EQ(j.MoitiesActives(), 1);
  j.Rend(CJoystick::kDroite);
  EXPECT_EQ(j.MoitiesActives(), 0);
  EXPECT_EQ(j.UtilisateursMoities(), 0);
  EXPECT_EQ(j.Prend(7), nullptr);
}

// Prepares a balance pass and its stereo stage, which is initialised before PlaceDepart uses it.
// The modulation source reads its samples from valeur, so a test changes it by refilling that
// array; a nonzero entry in sonne marks a sounding voice.
class BalanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReinitialiseEtatsProcessus();
    stereo = std::make_unique<CStereo>();
    stereo->Init(kRate, kTrame);
    silence.Init(kTrame);
    balance.Init(&silence.rec);
    balance.ChgtFreq(kRate, kTrame);
    balance.PlaceDepart(*stereo);
    RemplitEchange(modulation, valeur, kRythmeTrame, kBipolaire);
  }
  void TearDown() override { silence.Fin(); }
  float AngleDe(int v) const { return stereo->PositionCible(v).angle; }

  std::unique_ptr<CStereo> stereo;
  stSilence silence;
  CBalanceVoix balance;
  stEchangeAudio modulation;
  float valeur[kTrame] = {};
  int32_t sonne[16] = {};
};

TEST_F(BalanceTest, ModulationScalesTheBalanceAndIsClamped) {
  sonne[2] = 1;
  balance.SetPanSynthese(0, 0.3f, 2);
  ASSERT_EQ(balance.Connection(2, &modulation, 7122, 2, 0), 0);
  balance.InitAmount(2, 7122, 1.0f);
  struct Cas {
    float m, attendu;
  };
  // The balance is 0.3 x (1 + m): 0.5 gives 0.45, while -2 gives -0.3, held at 0. The angles are
  // then 0.535 pi and 0.85 pi.
  for (const Cas& c : {Cas{0.5f, 0.45f}, Cas{-2.0f, 0.0f}}) {
    Remplit(valeur, kTrame, c.m);
    for (int k = 0; k < 200; ++k) balance.TraitementBalance(*stereo, sonne);
    EXPECT_FLOAT_EQ(balance.Lissee(2), c.attendu);
    EXPECT_NEAR(AngleDe(2), (0.85f - 0.7f * c.attendu) * kPi, 1e-6f);
    EXPECT_FLOAT_EQ(stereo->PositionCible(2).r, 3.5f);
  }
  // A unipolar source (option 1) counts from -1 to 1: 0.75 reads as 0.5.
  balance.Deconnection(2, 7122);
  balance.Connection(2, &modulation, 7098, 1, 0);
  balance.InitAmount(2, 7098, 1.0f);
  Remplit(valeur, kTrame, 0.75f);
  for (int k = 0; k < 200; ++k) balance.TraitementBalance(*stereo, sonne);
  EXPECT_FLOAT_EQ(balance.Lissee(2), 0.45f);
}

TEST_F(BalanceTest, SoundingVoiceGlidesSilentVoiceJumps) {
  sonne[0] = 1;
  balance.SetPanSynthese(1, 1.0f, 0);
  balance.SetPanSynthese(1, 1.0f, 1);
  balance.TraitementBalance(*stereo, sonne);
  // The balance takes one step per frame with a time constant of 48 samples, 1 ms. The coefficient
  // is about 0.6, so the sounding voice goes from 0.5 to about 0.8 in the first pass.
  const float coef = static_cast<float>(1.0 - std::exp(-44.0 / 48.0));
  EXPECT_NEAR(balance.Lissee(0), 0.5f + 0.5f * coef, 1e-6f);
  EXPECT_EQ(balance.ModeApplique(0), 0);  // the mode waits for the glide to settle
  EXPECT_EQ(stereo->ModePan(0), 0);
  EXPECT_FLOAT_EQ(balance.Lissee(1), 1.0f);
  EXPECT_EQ(stereo->ModePan(1), 1);
  for (int k = 0; k < 20; ++k) balance.TraitementBalance(*stereo, sonne);
  EXPECT_FLOAT_EQ(balance.Lissee(0), 1.0f);
  EXPECT_EQ(stereo->ModePan(0), 1);
}

// Connection returns 0 when it stores an entry and 1 when the voice's seven slots are taken, which
// leaves the count at 7. Removing 7003 closes the gap in order, so 7004 moves down to slot 3.
TEST_F(BalanceTest, SeventhSlotIsTheLastOneRead) {
  for (int k = 0; k < 7; ++k) EXPECT_EQ(balance.Connection(4, &modulation, 7000 + k, 0, 0), 0);
  EXPECT_EQ(balance.Connection(4, &modulation, 7999, 0, 0), 1);
  EXPECT_EQ(balance.Liste(4).nombre, 7);
  balance.Deconnection(4, 7003);
  EXPECT_EQ(balance.Liste(4).nombre, 6);
  EXPECT_EQ(balance.Liste(4).slot[3].cle, 7004);
}

}  // namespace
}  // namespace tolv
