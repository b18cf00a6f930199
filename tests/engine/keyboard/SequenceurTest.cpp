// The step sequencer alone: step clock, pattern operations, playing with ties
// and gates, recording step by step, and its bounds.

#include <gtest/gtest.h>

#include <vector>

#include "engine/keyboard/SeqPolyphoniqueTV.h"

namespace tolv::test {
namespace {

using S = CSeqPolyphoniqueTV;

class Sequenceur : public ::testing::Test {
 public:
  void SetUp() override {
    s.Init(44100.0f, 44);
    s.SetTypeGestionNbrClock(1);
  }
  // A reader of track 0's pitch keeps the sequencer running, as a bound voice does.
  void Lit() { s.GetStructureEchangeSortie(S::kSortiePitchPiste, 0); }
  // One frame as the engine runs it; returns the step pulse.
  int Trame(float reference = 0.0f) {
    s.TraitementHorloge();
    const int impulsion = s.GetPasSuivant(0);
    s.TraitementPlayRec(reference);
    trigger = s.Buffer(S::kSortieTriggerPiste, 0)[0];
    gate = s.Buffer(S::kSortieGatePiste, 0)[0];
    s.ReInitTrigg();
    return impulsion;
  }
  // Frames at which the clock gave a step pulse.
  std::vector<long> Impulsions(long trames) {
    std::vector<long> t;
    for (long k = 0; k < trames; ++k)
      if (Trame()) t.push_back(k);
    return t;
  }
  void Motif(std::vector<float> triggers, std::vector<float> pitches = {}) {
    float v[S::kPas];
    for (int k = 0; k < 3; ++k) {
      const std::vector<float>& src = k == S::kDonneeTrigger ? triggers
                                      : k == S::kDonneePitch ? pitches
                                                             : triggers;
      for (int p = 0; p < S::kPas; ++p)
        v[p] = k == S::kDonneeVelocite            ? 0.75f
               : p < static_cast<int>(src.size()) ? src[p]
                                                  : (k == 0 ? 0.5f : 0.0f);
      s.SetData(k, 0, v);
    }
    s.SetNbrClck(static_cast<int>(triggers.size()));
  }

  S s;
  float trigger = 0.0f, gate = 0.0f;
};

TEST_F(Sequenceur, ClockRates) {
  Lit();
  s.SetFreqClck(0.0f, 4, 0, 0, 0.0, 120.0f);  // rate 0: 1 Hz of ticks, a step every 2 s
  EXPECT_EQ(s.FrequenceHorloge(), 1.0);
  std::vector<long> t = Impulsions(9000);
  ASSERT_GE(t.size(), 4u);
  for (size_t i = 1; i < t.size(); ++i) EXPECT_NEAR((t[i] - t[i - 1]) * 44.0, 88200.0, 44.0) << i;

  s.SetFreqClck(0.0f, -1, 0, 1, 2.0, 120.0f);  // 120 BPM x 2: 8 Hz of ticks, a step every 0.25 s
  EXPECT_EQ(s.FrequenceHorloge(), 8.0);
  t = Impulsions(12000);
  ASSERT_GE(t.size(), 40u);
  EXPECT_NEAR((t.back() - t[1]) * 44.0 / static_cast<double>(t.size() - 2), 11025.0, 2.0);

  s.SetFreqClck(0.0f, -1, 0, 1, -2.0, 120.0f);
  EXPECT_EQ(s.FrequenceHorloge(), 2.0);
  s.SetFreqClck(20000.0f, -1, 0, 0, 0.0, 120.0f);
  EXPECT_EQ(s.FrequenceHorloge(), 10000.0);
  EXPECT_EQ(s.GetCompteur(1), 4);  // a length of -1 leaves it
}

TEST_F(Sequenceur, OneShotStopsAfterTheLastStep) {
  Lit();
  Motif({1, 1, 1, 1});
  s.SetFreqClck(20.0f, -1, 0, 0, 0.0, 0.0f);
  s.SetReverse(S::kUneFois);
  s.Play(1);
  s.SelectVoie(1, 0, 0, 0);
  int frappes = 0;
  for (int k = 0; k < 500; ++k) {
    Trame();
    if (trigger != 1.0f) continue;
    // Gates of a whole step: every step strikes, the gate dipping for its first
    // sample where the last one was still open.
    if (++frappes > 1) {
      EXPECT_EQ(s.Buffer(S::kSortieGatePiste, 0)[0], 0.0f) << frappes;
    }
    EXPECT_EQ(s.Buffer(S::kSortieGatePiste, 0)[1], 1.0f);
  }
  EXPECT_EQ(frappes, 4);
  EXPECT_EQ(s.HorlogeEnMarche(), 0);
  EXPECT_EQ(s.GetCompteur(0), 0);
  s.SetReverse(S::kAvant);  // any other direction runs again
  EXPECT_EQ(s.HorlogeEnMarche(), 1);
}

TEST_F(Sequenceur, PatternOperations) {
  const float abcd[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  struct Cas {
    int decalage;
    float attendu[4];
  };
  for (const Cas& c : {Cas{1, {0.2f, 0.3f, 0.4f, 0.1f}}, Cas{-1, {0.4f, 0.1f, 0.2f, 0.3f}},
                       Cas{9, {0.4f, 0.1f, 0.2f, 0.3f}}, Cas{0, {0.1f, 0.2f, 0.3f, 0.4f}}}) {
    std::vector<float> p(S::kPas, 0.9f);
    std::copy(abcd, abcd + 4, p.begin());
    s.SetData(S::kDonneePitch, 2, p.data());
    s.SetData(S::kDonneeTrigger, 2, p.data());
    s.SetNbrClck(4);
    s.DecalSeq(c.decalage);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(s.Pitch(2, i), c.attendu[i]) << c.decalage << " " << i;
      EXPECT_FLOAT_EQ(s.Trigger(2, i), c.attendu[i]) << c.decalage << " " << i;
    }
    EXPECT_FLOAT_EQ(s.Pitch(2, 4), 0.9f);  // beyond the length: untouched
  }
  std::vector<float> p(S::kPas, 0.5f);
  p[1] = 0.95f;
  s.SetData(S::kDonneePitch, 0, p.data());
  s.TransposeSeq(12);
  EXPECT_FLOAT_EQ(s.Pitch(0, 0), 0.625f);
  EXPECT_FLOAT_EQ(s.Pitch(0, 1), 1.0f);
  EXPECT_FLOAT_EQ(s.Pitch(0, 4), 0.5f);

  s.SetNbrClck(1);
  s.SelectVoie(1, 0, 0, 0);
  s.SetEraseVoice(3);
  EXPECT_EQ(s.GetCompteur(1), 0);
  // Unknown kinds and tracks are refused both ways.
  std::vector<float> lu(S::kPas, -1.0f);
  s.SetData(3, 0, p.data());
  s.SetData(S::kDonneePitch, 4, p.data());
  s.SetData(S::kDonneePitch, -1, p.data());
  s.GetData(3, 0, lu.data());
  s.GetData(S::kDonneePitch, 4, lu.data());
  EXPECT_EQ(lu[0], -1.0f);
  s.GetData(S::kDonneePitch, 0, lu.data());
  EXPECT_FLOAT_EQ(lu[2], 0.625f);
}

TEST_F(Sequenceur, StepStaysWithinTheLength) {
  Lit();
  s.SetNbrClck(8);
  s.SetCompteur(7);
  s.SetNbrClck(4);
  EXPECT_EQ(s.GetCompteur(0), 3);
  s.SetNbrClck(200);
  EXPECT_EQ(s.GetCompteur(1), 128);
  s.SetCompteur(500);
  EXPECT_EQ(s.GetCompteur(0), 127);
  // Length 0: the step rests at 0 and nothing plays.
  Motif({1, 1});
  s.SetNbrClck(0);
  s.Play(1);
  s.SelectVoie(1, 0, 0, 0);
  s.SetFreqClck(50.0f, -1, 0, 0, 0.0, 0.0f);
  for (int k = 0; k < 300; ++k) {
    Trame();
    ASSERT_EQ(trigger, 0.0f);
    ASSERT_EQ(gate, 0.0f);
    ASSERT_EQ(s.GetCompteur(0), 0);
  }
}

TEST_F(Sequenceur, TiesAndLegatoGates) {
  struct Cas {
    int gestion;
    float fraction;
    std::vector<float> motif;
    int frappes;
    bool ouvert;  // the gate never closes between the first strike and the end of the second step
  };
  const Cas cas[] = {
      {1, 0.5f, {1.0f, 0.5f, 0.0f}, 1, true},   // the tie holds the first note
      {0, 0.5f, {1.0f, 0.5f, 0.0f}, 2, false},  // without tie handling it strikes again
      {1, 1.5f, {1.0f, 1.0f, 1.0f}, 1, true},   // gates longer than a step: legato
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.gestion << " " << c.fraction);
    SetUp();
    Lit();
    s.SetTypeGestionNbrClock(c.gestion);
    Motif(c.motif);
    s.SetFreqClck(10.0f, -1, 0, 0, 0.0, 0.0f);  // a step every 0.1 s, 100.2 frames
    s.SetSustainTime(c.fraction, c.fraction, c.fraction, c.fraction);
    s.Play(1);
    s.SelectVoie(1, 0, 0, 0);
    int frappes = 0;
    bool ouvert = true;
    for (int k = 0; k < 200; ++k) {  // steps 0 and 1 (at frame 101)
      Trame();
      frappes += trigger == 1.0f ? 1 : 0;
      if (k < 120) ouvert = ouvert && gate == 1.0f;
    }
    EXPECT_EQ(frappes, c.frappes);
    EXPECT_EQ(ouvert, c.ouvert);
  }
}

TEST_F(Sequenceur, StepByStepRecordingAppendsUpTo128Steps) {
  float trig[44] = {}, pitch[44] = {}, vel[44] = {};
  stEchangeAudio t, p, v;
  RemplitEchange(t, trig, kRythmeTrame, 0);
  RemplitEchange(p, pitch, kRythmeTrame, kBipolaire);
  RemplitEchange(v, vel, kRythmeTrame, kUnipolaire);
  s.ConnectionEntree(S::kEntreeTriggerRec, &t, 179);
  s.ConnectionEntree(S::kEntreePitchRec, &p, 180);
  s.ConnectionEntree(S::kEntreeVelociteRec, &v, 181);
  s.AmountConnectionEntree(180, S::kEntreePitchRec, 0, 1.0f);
  s.AmountConnectionEntree(181, S::kEntreeVelociteRec, 0, 1.0f);
  s.SetKeybConnecte(1);
  s.StepByStep(1);
  s.SelectVoiceRec(0);
  s.SetNbrClck(2);  // a fresh two-step pattern
  for (int note = 0; note < 131; ++note) {
    trig[0] = 1.0f;
    pitch[0] = static_cast<float>(note % 97) / 96.0f - 0.5f;
    vel[0] = 0.5f;
    Trame();
    trig[0] = 0.0f;
    Trame();
  }
  EXPECT_EQ(s.GetCompteur(1), 128);
  for (int i = 0; i < 128; ++i) {
    ASSERT_FLOAT_EQ(s.Pitch(0, i), (static_cast<float>(i % 97) / 96.0f - 0.5f + 1.0f) * 0.5f) << i;
    ASSERT_EQ(s.Trigger(0, i), 1.0f) << i;
    ASSERT_FLOAT_EQ(s.Velocite(0, i), 0.75f) << i;
  }
  EXPECT_EQ(s.IsRecorded(0), 1);
  EXPECT_EQ(s.IsRecorded(1), 0);
}

TEST_F(Sequenceur, SilentTracksAreClearedOnce) {
  Lit();
  float* pitch = const_cast<float*>(s.Buffer(S::kSortiePitchPiste, 0));
  pitch[0] = 0.3f;
  Trame();  // neither playing nor recording: silenced
  EXPECT_EQ(pitch[0], 0.0f);
  pitch[0] = 0.3f;
  Trame();  // and left alone afterwards
  EXPECT_EQ(pitch[0], 0.3f);
}

}  // namespace
}  // namespace tolv::test
