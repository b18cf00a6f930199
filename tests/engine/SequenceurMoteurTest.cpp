// The step sequencer and the channel router inside the engine: a pattern played
// by a track-bound voice measured from the rendered audio, recording from
// notes, the engine's binding rules, and long random play.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "engine/AlgoSyntheVorn.h"
#include "host/signal/SignalKit.h"
#include "tools/ProgrammationDemo.h"

namespace tolv {
namespace {

constexpr float kRate = 44100.0f;
using S = CSeqPolyphoniqueTV;

float PitchDeCle(int cle) { return 0.5f + static_cast<float>(cle - 60) / 96.0f; }

class SequenceurMoteurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (moteur) moteur->Fin();
    ReinitialiseEtatsProcessus();
    moteur = std::make_unique<CAlgoSyntheVorn>();
    moteur->Init(kRate);
    stProgrammeDemo p;
    p.release = 10.0f;
    ProgrammationDemo(*moteur, p);
    LaisseReposer(*moteur);
  }
  void TearDown() override { moteur->Fin(); }
  std::vector<float> Rend(double secondes) {
    std::vector<float> l(static_cast<size_t>(secondes * kRate) / 44 * 44), r(l.size());
    for (size_t pos = 0; pos < l.size();)
      pos += static_cast<size_t>(moteur->Replace(nullptr, nullptr, l.data() + pos, r.data() + pos, 44, 0, 2));
    return l;
  }
  void Motif(int piste, const std::vector<int>& cles, float fraction) {
    std::vector<float> pitch(S::kPas, 0.5f), vel(S::kPas, 0.75f), trig(S::kPas, 0.0f);
    for (size_t i = 0; i < cles.size(); ++i) {
      pitch[i] = PitchDeCle(cles[i]);
      trig[i] = 1.0f;
    }
    moteur->SetSeqData(S::kDonneePitch, piste, pitch.data());
    moteur->SetSeqData(S::kDonneeVelocite, piste, vel.data());
    moteur->SetSeqData(S::kDonneeTrigger, piste, trig.data());
    moteur->SetSeqNbrClock(static_cast<int>(cles.size()));
    moteur->SetSeqSustainTime(fraction, fraction, fraction, fraction);
  }
  // Starts the clock over on step 0.
  void Depart() {
    moteur->SetSeqCompteur(0);
    moteur->SetSeqClockOn(0);
    moteur->SetSeqClockOn(1);
  }

  std::unique_ptr<CAlgoSyntheVorn> moteur;
};

TEST_F(SequenceurMoteurTest, FourStepPatternPlaysItsPitchesOnTheClock) {
  moteur->SetAffectSEM(0, 0, 0);  // voice 0 leaves LOWER for track 0
  moteur->SetAffectSEMSeq(0, 0, 1, 0);
  EXPECT_EQ(moteur->Route(0), 3);
  Motif(0, {60, 67, 64, 72}, 0.5f);
  moteur->SetSeqClock(0.0f, 0, 1, 1.0, 120.0f);  // 120 BPM: a step every half second
  moteur->SetSeqVoiceSelect(1, 0, 0, 0);
  moteur->SetSeqPlay(1);
  Depart();
  // Frame by frame: the frames in which the track strikes, and the audio.
  std::vector<float> x;
  std::vector<long> frappes;
  for (long t = 0; t < static_cast<long>(2.3 * kRate / 44); ++t) {
    const std::vector<float> trame = Rend(44.0 / kRate);
    x.insert(x.end(), trame.begin(), trame.end());
    if (moteur->IsSeqTrigg(0)) frappes.push_back(t);
  }
  kit::EcrireWav(kit::CheminSortie("sequence_quatre_pas.wav"), x.data(), nullptr, x.size(),
                 static_cast<int>(kRate));
  // The steps strike on the clock: 22,050 samples apart, quantised to frames.
  ASSERT_EQ(frappes.size(), 5u);
  EXPECT_EQ(frappes[0], 0);
  for (size_t i = 1; i < frappes.size(); ++i)
    EXPECT_NEAR((frappes[i] - frappes[0]) * 44.0, 22050.0 * i, 44.0) << i;
  // Heard at the same times (a note's level rises within a frame or two) with the stored pitches.
  const std::vector<size_t> a = kit::Attaques(x, 44);
  ASSERT_EQ(a.size(), 5u);
  const int attendu[5] = {60, 67, 64, 72, 60};
  for (size_t i = 0; i < a.size(); ++i) {
    const std::vector<float> note(x.begin() + static_cast<long>(a[i] * 44 + 882),
                                  x.begin() + static_cast<long>(a[i] * 44 + 8820));
    EXPECT_EQ(kit::CleDeFrequence(kit::FrequenceParPassagesParZero(note, kRate)), attendu[i]) << i;
    EXPECT_NEAR(static_cast<double>(a[i]) - static_cast<double>(a[0]),
                static_cast<double>(frappes[i] - frappes[0]), 2.0)
        << i;
  }
  EXPECT_LE(a[0], 6u);  // heard after the path's few frames of latency
}

TEST_F(SequenceurMoteurTest, RecordingNotesStepByStep) {
  moteur->SetSeqNbrClock(2);
  moteur->SeqStepByStep(1);
  moteur->SetSeqRec(1, 2);
  for (int cle : {60, 64, 67, 72, 48}) {
    moteur->TraitementNoteMidi(cle, 1, 127, 5);  // any channel, no voice needed
    Rend(0.01);
    moteur->TraitementNoteMidi(cle, 0, 0, 5);
    Rend(0.01);
  }
  EXPECT_EQ(moteur->GetSeqCompteur(1), 5);
  EXPECT_EQ(moteur->IsSeqRecorded(2), 1);
  std::vector<float> pitch(S::kPas), vel(S::kPas);
  moteur->GetSeqData(S::kDonneePitch, 2, pitch.data());
  moteur->GetSeqData(S::kDonneeVelocite, 2, vel.data());
  const int cles[5] = {60, 64, 67, 72, 48};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(pitch[i], PitchDeCle(cles[i])) << i;
    EXPECT_FLOAT_EQ(vel[i], 1.5f) << i;  // the router's 0..2 velocity, stored as 0.5..1.5
  }
  S& seq = moteur->Sequenceur();
  EXPECT_EQ(seq.LongueurGate(0), seq.LongueurGate(3));  // recording sets every gate to 0.8 of a step
  moteur->SetSeqRec(0, -1);
  EXPECT_EQ(seq.NombreConnexions(S::kEntreeTriggerRec), 0);
  EXPECT_EQ(moteur->Claviers().Guitare().UtilisateursSorties(), 0);
  EXPECT_EQ(seq.Utilisateurs(), 0);
}

TEST_F(SequenceurMoteurTest, TunedPlaybackFollowsLowerWheneverItHoldsAKey) {
  moteur->SetProgClavier(0, -1, 0, 64);
  moteur->SetProgClavier(1, -1, 65, 127);
  moteur->SetAffectSEMSeq(15, 0, 1, 0);
  Motif(0, {60}, 0.5f);
  moteur->SetSeqTuned(1);
  moteur->SetSeqVoiceSelect(1, 0, 0, 0);
  moteur->SetSeqPlay(1);
  const float* pitch = moteur->Sequenceur().Buffer(S::kSortiePitchPiste, 0);
  const float* velocite = moteur->Sequenceur().Buffer(S::kSortieVelocitePiste, 0);
  struct Cas {
    int bas, haut;  // keys held on LOWER and UPPER (-1 none)
    float sortie;   // track pitch: the stored 0.5 moved by the reference, x 2 - 1
  };
  for (const Cas c : {Cas{60, 72, 0.0f}, Cas{-1, 72, 0.25f}, Cas{48, 72, -0.25f}}) {
    if (c.bas >= 0) moteur->TraitementNoteMidi(c.bas, 1, 100, 0);
    moteur->TraitementNoteMidi(c.haut, 1, 100, 0);
    Depart();
    Rend(0.01);
    EXPECT_FLOAT_EQ(pitch[0], c.sortie) << c.bas;
    EXPECT_FLOAT_EQ(velocite[0], 0.5f) << c.bas;  // the stored 0.75, whatever the reference
    moteur->TraitementNoteMidi(-1, 0, 0, -1);
    Rend(0.01);
  }
}

TEST_F(SequenceurMoteurTest, BindingAndConnectionsActOnlyOnRealChanges) {
  S& seq = moteur->Sequenceur();
  moteur->SetAffectSEMSeq(3, 1, 1, 0);
  const int lecteurs = seq.Utilisateurs();
  moteur->SetAffectSEMSeq(3, 1, 1, 0);
  EXPECT_EQ(seq.Utilisateurs(), lecteurs);
  moteur->SetAffectSEMSeq(4, 1, 0, 0);  // not bound: releases nothing
  EXPECT_EQ(seq.Utilisateurs(), lecteurs);
  moteur->SetAffectSEMSeq(3, 7, 1, 0);  // no track 7
  EXPECT_EQ(moteur->Claviers().Guitare().Piste(3), 1);
  moteur->SetAffectSEMSeq(3, 2, 1, 1);  // to another track, with the other keys
  EXPECT_EQ(moteur->Claviers().Guitare().Piste(3), 2);
  EXPECT_EQ(seq.Utilisateurs(), lecteurs);
  moteur->SetAffectSEMSeq(3, 2, 0, 0);
  EXPECT_EQ(seq.Utilisateurs(), 0);
  EXPECT_EQ(moteur->Route(3), 1);  // back in LOWER's mix, where it still is

  // Track sources named by the voice argument: only voices 0..3 name a track.
  moteur->GestionConnection(1, 167, 307, 0.0f, 7000, 5, 0, 2, 0);
  EXPECT_EQ(seq.Utilisateurs(), 0);
  moteur->GestionConnection(1, 167, 307, 0.0f, 7000, 2, 0, 2, 0);
  EXPECT_EQ(seq.Utilisateurs(), 1);
  moteur->GestionConnection(0, 167, 307, 0.0f, 7000, 2, 0, 2, 0);
  EXPECT_EQ(seq.Utilisateurs(), 0);

  // Key-triggered play connects the keyboards' keys unless recording and playing both run.
  moteur->SetSeqPlay(1);
  moteur->SetSeqRec(1, 0);
  moteur->SetSeqTriggPlay(1);
  EXPECT_EQ(seq.NombreConnexions(S::kEntreeStart), 0);
  moteur->SetSeqRec(0, 0);
  moteur->SetSeqTriggPlay(1);
  EXPECT_EQ(seq.NombreConnexions(S::kEntreeStart), 2);
  EXPECT_EQ(seq.NombreConnexions(S::kEntreeRun), 2);
  moteur->SetSeqTriggPlay(0);
  EXPECT_EQ(seq.NombreConnexions(S::kEntreeStart), 0);
  EXPECT_EQ(seq.NombreConnexions(S::kEntreeRun), 0);
}

TEST_F(SequenceurMoteurTest, ChannelVoicesPlayTheirChannel) {
  moteur->SetProgClavier(0, 0, 0, 127);  // LOWER hears channel 0 only
  moteur->SetAffectSEM(0, 6, 0);
  moteur->SetAffectSEM(1, 6, 1);  // mixed through UPPER
  moteur->SetAffectSEMGuit(6, 3);
  moteur->TraitementNoteMidi(69, 1, 100, 3);
  const std::vector<float> x = Rend(0.4);
  // 440 Hz within the voice's calibration spread.
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(std::vector<float>(x.begin() + 4410, x.end()), kRate), 440.0,
              3.0);
  EXPECT_EQ(moteur->IsSEMAffected(6), 1);
  moteur->SetAffectSEMGuit(6, -1);  // unbound while sounding: released
  Rend(0.2);
  EXPECT_LT(kit::Db(kit::Crete(Rend(0.1))), -90.0);
}

// Random play of notes on several channels, channel and track bindings, the
// sequencer started and stopped, recording, key-triggered play, arpeggios and
// all-notes-off: once everything is stopped and every key is up no voice is
// gated, the output is silent and no reader is left on the sequencer or router.
TEST_F(SequenceurMoteurTest, RandomPlayEndsReleasedAndSilent) {
  for (uint32_t graine = 1; graine <= 2; ++graine) {
    SCOPED_TRACE(graine);
    SetUp();
    std::mt19937 alea(graine);
    auto tire = [&](int n) { return static_cast<int>(alea() % static_cast<uint32_t>(n)); };
    Motif(0, {60, 64, 67}, 0.6f);
    Motif(1, {48, 55}, 1.5f);
    moteur->SetSeqClock(8.0f, 0, 0, 1.0, 120.0f);
    std::vector<float> l(256), r(256);
    for (int i = 0; i < 1200; ++i) {
      const int x = tire(100);
      const int v = tire(16);
      if (x < 30) {
        moteur->TraitementNoteMidi(36 + tire(48), 1, 1 + tire(127), tire(4));
      } else if (x < 55) {
        moteur->TraitementNoteMidi(36 + tire(48), 0, 0, tire(4));
      } else if (x < 62) {
        moteur->SetAffectSEMGuit(v, tire(6) - 1);
      } else if (x < 68) {
        moteur->SetAffectSEMSeq(v, tire(5), tire(2), tire(2));
      } else if (x < 72) {
        moteur->SetSeqPlay(tire(2));
      } else if (x < 74) {
        moteur->SetSeqRec(tire(2), tire(5) - 1);
      } else if (x < 76) {
        moteur->SetSeqTriggPlay(tire(2));
      } else if (x < 78) {
        moteur->SetSeqVoiceSelect(tire(2), tire(2), tire(2), tire(2));
      } else if (x < 80) {
        moteur->TraitementNoteMidi(-1, 0, 0, -1);
      } else if (x < 82) {
        moteur->SetArpeggiator(0, tire(2), tire(2), tire(4), 1 + tire(3), 0, 4 + tire(3));
        moteur->SetArpeggiatorRate(0, 2.0f + tire(20), 0.0, 120.0f, 0, 0.5f, 0.5f);
      } else if (x < 84) {
        moteur->SetSeqClockOn(tire(4) != 0);
      } else if (x < 85) {
        moteur->SetSeqReverse(tire(3));
      } else if (x < 86) {
        moteur->SeqStepByStep(tire(4) == 0);
      } else if (x < 87) {
        moteur->SetAffectSEM(tire(2), v, tire(2));
      }
      const int bloc = 1 + tire(200);
      for (int pos = 0; pos < bloc;)
        pos += moteur->Replace(nullptr, nullptr, l.data() + pos, r.data() + pos, bloc - pos, 0, 2);
      for (int k = 0; k < bloc; ++k) ASSERT_TRUE(std::isfinite(l[k]) && std::isfinite(r[k])) << i;
    }
    moteur->SetSeqPlay(0);
    moteur->SetSeqRec(0, -1);
    moteur->SetSeqTriggPlay(0);
    moteur->SetArpeggiator(0, 0, 0, 0, 1, 0, 5);
    for (int v = 0; v < CAlgoSyntheVorn::kVoix; ++v) {
      moteur->SetAffectSEMSeq(v, 0, 0, 0);
      moteur->SetAffectSEMGuit(v, -1);
    }
    for (int k = 0; k < 128; ++k) {
      for (int canal = 0; canal < 4; ++canal) moteur->TraitementNoteMidi(k, 0, 0, canal);
      moteur->Replace(nullptr, nullptr, l.data(), r.data(), 44, 0, 2);
    }
    const std::vector<float> fin = Rend(0.5);
    for (int v = 0; v < CAlgoSyntheVorn::kVoix; ++v) EXPECT_EQ(moteur->IsSEMTrigg(v), 0) << "voice " << v;
    EXPECT_LT(kit::Db(kit::Crete(std::vector<float>(fin.end() - 4410, fin.end()))), -90.0);
    EXPECT_EQ(moteur->Sequenceur().Utilisateurs(), 0);
    EXPECT_EQ(moteur->Claviers().Guitare().UtilisateursSorties(), 0);
  }
}

}  // namespace
}  // namespace tolv
