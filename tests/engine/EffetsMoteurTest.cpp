// The master section inside the engine: its place at the end of the frame, the
// effect setters and the patch bay's effect inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "engine/AlgoSyntheVorn.h"
#include "host/signal/SignalKit.h"
#include "tools/ProgrammationDemo.h"

namespace tolv {
namespace {

class EffetsMoteurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReinitialiseEtatsProcessus();
    moteur = std::make_unique<CAlgoSyntheVorn>();
    moteur->Init(44100.0f);
    ProgrammationDemo(*moteur);
    // Voices 8..15 play on the UPPER keyboard, so both mixes sound.
    moteur->SetProgClavier(1, -1, 0, 127);
    for (int v = 8; v < CAlgoSyntheVorn::kVoix; ++v) {
      moteur->SetAffectSEM(0, v, 0);
      moteur->SetAffectSEM(1, v, 1);
    }
    LaisseReposer(*moteur);
  }
  void TearDown() override {
    moteur->Fin();
    moteur.reset();
  }
  std::unique_ptr<CAlgoSyntheVorn> moteur;
};

// With every effect off the frame's output is mix A + mix B, bit for bit.
TEST_F(EffetsMoteurTest, AllEffectsOffOutputIsTheSumOfTheMixes) {
  for (int k = 0; k < 6; ++k) moteur->TraitementNoteMidi(48 + 5 * k, 1, 100, 0);
  float l[44], r[44];
  double niveau[2] = {};
  for (int t = 0; t < 400; ++t) {
    moteur->Synthese(l, r, false);
    for (int i = 0; i < 44; ++i) {
      ASSERT_EQ(l[i], moteur->MixA(0)[i] + moteur->MixB(0)[i]);
      ASSERT_EQ(r[i], moteur->MixA(1)[i] + moteur->MixB(1)[i]);
    }
    niveau[0] += kit::Rms(moteur->MixA(0), 44);
    niveau[1] += kit::Rms(moteur->MixB(0), 44);
  }
  EXPECT_GT(niveau[0], 1.0);  // both mixes carry voices
  EXPECT_GT(niveau[1], 1.0);
}

// The patch bay reaches the delay's inputs 0..2 (destinations 347..349), the
// chorus's rate (350), the phaser's rate and sweep (351, 352) and the reverb's
// mix (354, input 0) and pre-delay (353, input 1) lists: one shared list for all
// voices with a key per voice.
TEST_F(EffetsMoteurTest, PatchBayReachesTheEffectInputs) {
  CEffetsMaster& e = moteur->Effets();
  enum { kDelai, kChorus, kPhaser, kReverbe };
  struct Cas {
    int destination, effet, entree;
  };
  for (const Cas& c :
       {Cas{347, kDelai, 0}, Cas{348, kDelai, 1}, Cas{349, kDelai, 2}, Cas{350, kChorus, 0},
        Cas{351, kPhaser, 0}, Cas{352, kPhaser, 1}, Cas{354, kReverbe, 0}, Cas{353, kReverbe, 1}}) {
    SCOPED_TRACE(c.destination);
    auto liste = [&]() -> const stListeEntrees<15>& {
      switch (c.effet) {
        case kDelai:
          return e.Delai().Liste(c.entree);
        case kChorus:
          return e.Chorus().Liste(c.entree);
        case kPhaser:
          return e.Phaser().Liste(c.entree);
        default:
          return e.Reverbe().Liste(c.entree);
      }
    };
    moteur->GestionConnection(1, 122, c.destination, 0.0f, 7000, -4, -4, 2, 0);  // voices 0..3
    EXPECT_EQ(liste().nombre, 4);
    moteur->GestionConnection(2, 122, c.destination, 0.5f, 7000, 2, 2, 2, 0);
    EXPECT_EQ(liste().slot[2].amountCible, 0.5f);
    EXPECT_EQ(liste().slot[1].amountCible, 0.0f);
    moteur->GestionConnection(0, 122, c.destination, 0.0f, 7000, -4, -4, 2, 0);
    EXPECT_EQ(liste().nombre, 0);
  }
}

// The demo programming (all five effects on) with 16 voices
// renders a finite, audible, bounded output, and the reverb request restarts
// the reverb alone at the next frame.
TEST_F(EffetsMoteurTest, EffectsOnWithSixteenVoicesStayFinite) {
  EffetsDemo(*moteur);
  EXPECT_EQ(moteur->VerifBouclageEffet(5, 1, 6, 4, 7), 0);
  for (int k = 0; k < 16; ++k) moteur->TraitementNoteMidi(36 + 3 * k, 1, 127, 0);
  std::vector<float> l(44100 / 44 * 44), r(l.size());
  for (size_t p = 0; p < l.size(); p += 44)
    moteur->Replace(nullptr, nullptr, l.data() + p, r.data() + p, 44, 0, 2);
  for (size_t i = 0; i < l.size(); ++i) ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << i;
  EXPECT_GT(kit::Rms(l), 0.01);
  EXPECT_LT(kit::Crete(l), 8.0);
  EXPECT_EQ(moteur->Effets().SortieEcrite(CEffetsMaster::kReverbe), 1);
  moteur->DemandeRestartReverb();
  for (int k = 0; k < 16; ++k) moteur->TraitementNoteMidi(36 + 3 * k, 0, 0, 0);
  moteur->Replace(nullptr, nullptr, l.data(), r.data(), 44, 0, 2);
  EXPECT_EQ(moteur->Effets().Reverbe().Diffusion().Reseau(0).Ligne(0)[1], 0.0);
}

// The stereo stage's setters through the engine.
TEST_F(EffetsMoteurTest, StereoSimulationSetters) {
  moteur->SetSourcePolaireStereoSim(1, 0.25f, 0.5f, 1.0f, 3);
  EXPECT_EQ(moteur->Stereo().ModePan(3), 1);
  EXPECT_FLOAT_EQ(moteur->Stereo().PositionCible(3).angle, 1.0f);
  moteur->SetSourcePolaireStereoSim(1, 0.25f, 0.5f, 1.0f, 16);  // no such voice: nothing
  moteur->SetSourceStereoSim(0.0f, 1.0f, 4);
  EXPECT_FLOAT_EQ(moteur->Stereo().PositionCible(4).x, -7.0f);
  moteur->SetMicroStereoSim(0.55f, 0.5f, 0.45f, 0.5f, 0.9f);  // (2 x 0.9 - 1) pi = 0.8 pi apart
  const float pi = 3.14159265f;
  moteur->SetRoomStereoSim(990.0f, 3, 2.5f);
  EXPECT_EQ(moteur->Stereo().SalleCourante(), 3);
  EXPECT_NEAR(moteur->Stereo().AxeMicro(0) - moteur->Stereo().AxeMicro(1), 0.8f * pi, 1e-5f);
}

}  // namespace
}  // namespace tolv
