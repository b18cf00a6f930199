// The whole engine with its default patch: pitch, release, host block sizes,
// output gain, sample-rate change and stereo balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "engine/AlgoSyntheVorn.h"
#include "host/signal/SignalKit.h"
#include "tools/ProgrammationDemo.h"

namespace tolv {
namespace {

struct Rendu {
  std::vector<float> l, r;
};

class MoteurTest : public ::testing::Test {
 protected:
  void SetUp() override { Nouveau(44100.0f); }
  void TearDown() override {
    if (moteur) moteur->Fin();
    moteur.reset();
  }
  void Nouveau(float rate, bool programme = true, const stProgrammeDemo& p = stProgrammeDemo{}) {
    if (moteur) moteur->Fin();
    moteur.reset();
    ReinitialiseEtatsProcessus();
    moteur = std::make_unique<CAlgoSyntheVorn>();
    moteur->Init(44100.0f);
    if (rate != 44100.0f) moteur->ChgtFreq(rate);
    rate_ = rate;
    if (programme) {
      ProgrammationDemo(*moteur, p);
      LaisseReposer(*moteur);
    }
  }
  // Renders `secondes` in host blocks of `bloc`; a note-off of `cle` is handed
  // over at the first sub-block starting at or after `off` seconds (never if < 0).
  Rendu Rend(double secondes, int bloc, int cle = -1, double off = -1.0) {
    const long total = static_cast<long>(secondes * rate_);
    const long finNote = off < 0.0 ? -1 : static_cast<long>(off * rate_);
    Rendu out{std::vector<float>(static_cast<size_t>(total)), std::vector<float>(static_cast<size_t>(total))};
    bool relache = false;
    for (long pos = 0; pos < total;) {
      const long finBloc = std::min(total, pos + bloc);
      while (pos < finBloc) {
        if (!relache && finNote >= 0 && pos >= finNote) {
          moteur->TraitementNoteMidi(cle, 0, 0, 0);
          relache = true;
        }
        const int n = static_cast<int>(std::min<long>(finBloc - pos, moteur->RetourneLongueurTrame()));
        pos += moteur->Replace(nullptr, nullptr, out.l.data() + pos, out.r.data() + pos, n, 0, 2);
      }
    }
    return out;
  }
  static std::vector<float> Tranche(const std::vector<float>& x, double de, double a, float rate) {
    return std::vector<float>(x.begin() + static_cast<long>(de * rate),
                              x.begin() + static_cast<long>(a * rate));
  }

  std::unique_ptr<CAlgoSyntheVorn> moteur;
  float rate_ = 44100.0f;
};

TEST_F(MoteurTest, KeySixtyPlaysMiddleCAndFallsSilentAfterItsRelease) {
  Nouveau(48000.0f);
  moteur->TraitementNoteMidi(60, 1, 100, 0);
  const Rendu r = Rend(0.9, 256, 60, 0.5);
  kit::EcrireWav(kit::CheminSortie("moteur_cle60.wav"), r.l.data(), r.r.data(), r.l.size(), 48000);
  const std::vector<float> tenue = Tranche(r.l, 0.1, 0.5, rate_);
  EXPECT_GT(kit::Rms(tenue), 0.01);
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(tenue, rate_), 261.6, 0.3);
  EXPECT_LT(kit::Db(kit::Crete(Tranche(r.l, 0.8, 0.9, rate_))), -90.0);
  EXPECT_LT(kit::Db(kit::Crete(Tranche(r.r, 0.8, 0.9, rate_))), -90.0);
}

TEST_F(MoteurTest, OutputDoesNotDependOnTheHostBlockSize) {
  std::vector<Rendu> rendus;
  for (int bloc : {44, 1, 17, 30, 512}) {
    Nouveau(48000.0f);
    moteur->TraitementNoteMidi(64, 1, 100, 0);
    moteur->TraitementNoteMidi(67, 1, 80, 0);
    rendus.push_back(Rend(0.25, bloc));
    ASSERT_GT(kit::Rms(rendus.back().l), 0.001);
  }
  for (size_t k = 1; k < rendus.size(); ++k) {
    EXPECT_EQ(rendus[k].l, rendus[0].l) << k;
    EXPECT_EQ(rendus[k].r, rendus[0].r) << k;
  }
}

TEST_F(MoteurTest, SilentUntilAnOutputGainIsGivenThenGlidesIn) {
  stProgrammeDemo p;
  p.gain = 0.0f;
  Nouveau(48000.0f, true, p);
  moteur->TraitementNoteMidi(60, 1, 100, 0);
  const Rendu muet = Rend(0.2, 128);
  EXPECT_EQ(kit::Crete(muet.l), 0.0);
  EXPECT_EQ(kit::Crete(muet.r), 0.0);
  moteur->SetGainOut(1.0f, 0.0f, 0.0f);
  Rend(0.07, 128);
  const double c = 1.0 - std::exp(-1.0 / (70.0 * 48.0));
  EXPECT_NEAR(moteur->GainSortie(), 1.0 - std::pow(1.0 - c, std::floor(0.07 * 48000)), 1e-4);
}

TEST_F(MoteurTest, MonoOutputIsTheLeftChannel) {
  std::vector<float> gauches[2];
  for (int sorties : {2, 1}) {
    Nouveau(48000.0f);
    moteur->SetPanSynthese(0, 0.2f, 0);
    moteur->TraitementNoteMidi(57, 1, 100, 0);
    std::vector<float> l(9680), r(9680, 7.0f);  // 220 frames
    for (size_t pos = 0; pos < l.size();)
      pos += static_cast<size_t>(
          moteur->Replace(nullptr, nullptr, l.data() + pos, r.data() + pos, 44, 0, sorties));
    gauches[sorties - 1] = l;
    if (sorties == 1) {
      EXPECT_EQ(r[100], 7.0f);  // a mono output leaves the right buffer alone
    }
  }
  EXPECT_GT(kit::Rms(gauches[1]), 0.01);
  EXPECT_EQ(gauches[0], gauches[1]);
}

// Every key at full and minimal velocity, in chords that steal voices, with the
// joystick thrown about: the output stays finite and bounded.
TEST_F(MoteurTest, ManyNotesAndControlsStayFinite) {
  Nouveau(48000.0f);
  for (int cle = 0; cle < 128; cle += 3) {
    moteur->TraitementNoteMidi(cle, 1, cle % 2 ? 127 : 1, 0);
    if (cle % 12 == 0) moteur->SetStick(cle % 24 ? -1.0f : 1.0f, cle % 36 ? 1.0f : -1.0f);
    const Rendu r = Rend(0.02, 64);
    for (size_t i = 0; i < r.l.size(); ++i) {
      ASSERT_TRUE(std::isfinite(r.l[i]) && std::isfinite(r.r[i])) << cle;
      ASSERT_LT(std::fabs(r.l[i]), 100.0f) << cle;
    }
  }
  moteur->TraitementNoteMidi(-1, 0, 0, -1);  // all notes off
  const Rendu fin = Rend(1.0, 512);
  EXPECT_LT(kit::Db(kit::Crete(Tranche(fin.l, 0.9, 1.0, rate_))), -90.0);
}

// Voices of the UPPER keyboard reach mix B only, also while the stereo stage
// still cross-fades in from its start-up bypass.
TEST_F(MoteurTest, UpperVoicesStayOutOfTheLowerMix) {
  Nouveau(48000.0f, false);
  ProgrammationDemo(*moteur);
  moteur->SetProgClavier(1, -1, 0, 127);
  for (int v = 0; v < CAlgoSyntheVorn::kVoix; ++v) {
    moteur->SetAffectSEM(0, v, 0);
    moteur->SetAffectSEM(1, v, 1);
    EXPECT_EQ(moteur->Route(v), 2);
  }
  moteur->TraitementNoteMidi(60, 1, 100, 0);
  double mixA = 0.0, mixB = 0.0;
  float l[44], r[44];
  for (int trame = 0; trame < 200; ++trame) {
    moteur->Replace(nullptr, nullptr, l, r, 44, 0, 2);
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 44; ++i) {
        mixA = std::max(mixA, static_cast<double>(std::fabs(moteur->MixA(c)[i])));
        mixB = std::max(mixB, static_cast<double>(std::fabs(moteur->MixB(c)[i])));
      }
  }
  EXPECT_EQ(mixA, 0.0);
  EXPECT_GT(mixB, 0.01);
}

TEST_F(MoteurTest, ReplaceServesAtMostOneFrameAndSilenceWhenBypassed) {
  std::vector<float> l(100, 1.0f), r(100, 1.0f);
  moteur->TraitementNoteMidi(60, 1, 100, 0);
  EXPECT_EQ(moteur->Replace(nullptr, nullptr, l.data(), r.data(), 100, 0, 2), 44);
  moteur->SetByPass(1);
  std::fill(l.begin(), l.end(), 1.0f);
  std::fill(r.begin(), r.end(), 1.0f);
  EXPECT_EQ(moteur->Replace(nullptr, nullptr, l.data(), r.data(), 100, 0, 2), 100);
  EXPECT_EQ(kit::Crete(l), 0.0);
  EXPECT_EQ(kit::Crete(r), 0.0);
  CAlgoSyntheVorn jamaisInitialise;
  std::fill(l.begin(), l.end(), 1.0f);
  EXPECT_EQ(jamaisInitialise.Replace(nullptr, nullptr, l.data(), nullptr, 100, 0, 1), 100);
  EXPECT_EQ(kit::Crete(l), 0.0);
}

TEST_F(MoteurTest, SampleRateChangeKeepsThePatchAndThePitch) {
  moteur->ChgtFreq(96000.0f);
  rate_ = 96000.0f;
  moteur->TraitementNoteMidi(60, 1, 100, 0);
  const Rendu r = Rend(0.5, 512);
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(Tranche(r.l, 0.1, 0.5, rate_), rate_), 261.6, 0.3);
}

// Balance 0 sounds on the left and 1 on the right, in the room (pan mode 0) and
// in the plain pan (mode 1); the path rules place the two ends as mirror images,
// so the two channels swap their levels.
TEST_F(MoteurTest, BalanceMovesAVoiceBetweenTheChannels) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    double niveaux[2][2];
    const float balances[2] = {0.0f, 1.0f};
    for (int k = 0; k < 2; ++k) {
      Nouveau(48000.0f);
      for (int v = 0; v < CAlgoSyntheVorn::kVoix; ++v) moteur->SetPanSynthese(mode, balances[k], v);
      moteur->TraitementNoteMidi(60, 1, 100, 0);
      const Rendu r = Rend(0.5, 256);
      niveaux[k][0] = kit::Rms(Tranche(r.l, 0.25, 0.5, rate_));
      niveaux[k][1] = kit::Rms(Tranche(r.r, 0.25, 0.5, rate_));
    }
    // Within 0.05 dB of each other (the plain pan leaves the far channel silent).
    auto memeNiveau = [](double a, double b) { EXPECT_NEAR(a, b, 0.0058 * std::max(a, b)); };
    memeNiveau(niveaux[0][0], niveaux[1][1]);
    memeNiveau(niveaux[0][1], niveaux[1][0]);
    EXPECT_GT(kit::Db(niveaux[0][0] / niveaux[0][1]), 3.0);  // balance 0: left
    EXPECT_GT(kit::Db(niveaux[1][1] / niveaux[1][0]), 3.0);  // balance 1: right
  }
}

}  // namespace
// The noise source is not run while every playing voice mixes it at level 0;
// a voice that raises its noise level has it generated again.
TEST_F(MoteurTest, NoiseMixedAtLevelZeroIsNotGenerated) {
  moteur->TraitementNoteMidi(60, 1, 100, 0);
  Rend(0.1, 128);
  const long muettes = moteur->Bruit().TramesMuettes();
  EXPECT_GT(muettes, 0);
  const double carte = moteur->Bruit().Carte(0);
  Rend(0.1, 128);
  EXPECT_EQ(moteur->Bruit().Carte(0), carte);
  EXPECT_GT(moteur->Bruit().TramesMuettes(), muettes);

  for (int v = 0; v < CAlgoSyntheVorn::kVoix; ++v) moteur->SetLevelNoise(v, 0.5f);
  Rend(0.01, 128);
  const long apres = moteur->Bruit().TramesMuettes();
  Rend(0.1, 128);
  EXPECT_EQ(moteur->Bruit().TramesMuettes(), apres);
  EXPECT_NE(moteur->Bruit().Carte(0), carte);
}

}  // namespace tolv
