// The limited pass: balance, stereo spread, keyboard layout and voice counts,
// as the engine ends up and as the program is rewritten.
#include <gtest/gtest.h>

#include <vector>

#include "core/parameters/Courbes.h"
#include "tests/core/MoteurCoeurFixture.h"

namespace tolv {
namespace {

class ProgrammationLimitee : public MoteurCoeurFixture {
 protected:
  float Volume(int v) { return V(v).Vca1(0).NiveauCible(CVca1::kNiveauSortie); }
  int Basse(int k) { return M().Claviers().Clavier(k).CleBasse(); }
  int Haute(int k) { return M().Claviers().Clavier(k).CleHaute(); }
};

TEST_F(ProgrammationLimitee, BalanceFromTheEditorRewritesTheLevels) {
  Editeur(37, 0.25f);
  for (int i = 0; i < kNbrLayers; ++i) {
    EXPECT_FLOAT_EQ(L(i, 65), i < 4 ? 1.5f : 0.5f) << i;
    // The level curve plays 1 and above at full level.
    EXPECT_FLOAT_EQ(Volume(i), i < 4 ? 1.0f : 0.5f) << i;
    EXPECT_FLOAT_EQ(Volume(i + 8), Volume(i));
  }
  EXPECT_FLOAT_EQ(ParamVersNiv10(0.5f, nullptr), 0.5f);
  // From the host the stored levels stay and are programmed as they are.
  L(5, 65) = 0.25f;
  Hote(37, 0.9f);
  EXPECT_FLOAT_EQ(L(0, 65), 1.5f);
  EXPECT_FLOAT_EQ(Volume(13), ParamVersNiv10(0.25f, nullptr));
  // While a group plays solo the balance does nothing.
  EcritFlottant(P(), 3390, 1.0f);
  Editeur(37, 0.0f);
  EXPECT_FLOAT_EQ(L(0, 65), 1.5f);
}

TEST_F(ProgrammationLimitee, StereoSpreadByLayout) {
  struct Cas {
    float split, dbl, spread;
    std::vector<float> pans;
  };
  const Cas cas[] = {
      {0, 0, 0.6f, {0.2f, 0.8f, 0.8f, 0.2f, 0.8f, 0.2f, 0.8f, 0.2f}},
      {1, 0, 0.6f, {0.2f, 0.2f, 0.2f, 0.2f, 0.8f, 0.8f, 0.8f, 0.8f}},
      {0, 1, 1.0f, {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
  };
  for (const Cas& c : cas) {
    EcritFlottant(P(), 3377, c.split);
    EcritFlottant(P(), 3378, c.dbl);
    Hote(38, c.spread);
    for (int L = 0; L < kNbrLayers; ++L) {
      EXPECT_FLOAT_EQ(this->L(L, 64), c.pans[L]) << c.split << c.dbl << " layer " << L;
      EXPECT_FLOAT_EQ(M().Balance().Cible(L), c.pans[L]);
      EXPECT_FLOAT_EQ(M().Balance().Cible(L + 8), c.pans[L]);
    }
  }
  // No spread centres every voice and leaves the balances alone.
  Hote(38, 0.0f);
  EXPECT_FLOAT_EQ(L(0, 64), 0.0f);
  for (int v = 0; v < 16; ++v) EXPECT_FLOAT_EQ(M().Balance().Cible(v), 0.5f);
}

TEST_F(ProgrammationLimitee, KeyRangesOfTheLayouts) {
  // Single (factory, LOWER current): LOWER plays every key, UPPER only key 1.
  EXPECT_EQ(Basse(0), 1);
  EXPECT_EQ(Haute(0), 127);
  EXPECT_EQ(Basse(1), 1);
  EXPECT_EQ(Haute(1), 1);
  // Between the thresholds nothing changes the ranges.
  Hote(118, 0.5f);
  EXPECT_EQ(Haute(1), 1);
  // Split at key 60: LOWER 1..59, UPPER 60..127.
  Hote(120, 24.0f / 49.0f);
  Hote(118, 1.0f);
  EXPECT_EQ(Basse(0), 1);
  EXPECT_EQ(Haute(0), 59);
  EXPECT_EQ(Basse(1), 60);
  EXPECT_EQ(Haute(1), 127);
  // Double: both keyboards everywhere, levels from the balance.
  Hote(118, 0.0f);
  Hote(37, 0.25f);
  Hote(119, 1.0f);
  EXPECT_EQ(Haute(0), 127);
  EXPECT_EQ(Basse(1), 1);
  EXPECT_EQ(Haute(1), 127);
  EXPECT_FLOAT_EQ(L(0, 65), 1.5f);
  EXPECT_FLOAT_EQ(L(7, 65), 0.5f);
  EXPECT_FLOAT_EQ(Volume(0), 1.0f);
  EXPECT_FLOAT_EQ(Volume(15), 0.5f);
  // Back to single with UPPER current: the ranges swap.
  Hote(119, 0.0f);
  Hote(149, 1.0f);
  EXPECT_EQ(Haute(1), 127);
  EXPECT_EQ(Haute(0), 1);
}

TEST_F(ProgrammationLimitee, ChannelsAndKeysAreLimitedBeforeTheEngine) {
  Clavier_2_0* k = P().claviers;
  struct Cas {
    float canal, basse, haute;
    int canalMoteur, basseMoteur, hauteMoteur;
  };
  const Cas cas[] = {{0, 10, 100, -1, 10, 100}, {3, -5, 300, 3, 0, 127}, {40, 0, 127, 15, 0, 127}};
  for (const Cas& c : cas) {
    EcritClavier(k[0], 0, c.canal);
    EcritClavier(k[0], 1, c.basse);
    EcritClavier(k[0], 2, c.haute);
    EcritFlottant(P(), 3377, 1.0f);  // split: the stored ranges
    coeur->ProgLibrairieParametre(153);
    EXPECT_EQ(M().Claviers().Clavier(0).Canal(), c.canalMoteur) << c.canal;
    EXPECT_EQ(Basse(0), c.basseMoteur);
    EXPECT_EQ(Haute(0), c.hauteMoteur);
  }
}

TEST_F(ProgrammationLimitee, VoiceCountsGiveTheVoices) {
  struct Cas {
    int clavier;
    float nombre;
    std::vector<int> voix;
  };
  const Cas cas[] = {
      {0, 2, {0, 8}},
      {0, 7, {0, 1, 2, 3, 8, 9, 10}},
      {0, 9, {0, 1, 2, 3, 8, 9, 10}},  // out of range: nothing changes
      {0, 0, {}},
      {0, 8, {0, 1, 2, 3, 8, 9, 10, 11}},
      {1, 3, {4, 5, 12, 13}},   // UPPER's menu counts from 1
      {1, -1, {4, 5, 12, 13}},  // a count of 0 leaves UPPER's flags
      {1, 7, {4, 5, 6, 7, 12, 13, 14, 15}},
  };
  for (const Cas& c : cas) {
    Hote(c.clavier ? 165 : 166, c.nombre);
    EXPECT_EQ(VoixClavier(c.clavier), c.voix) << c.clavier << " " << c.nombre;
    for (int v : c.voix) {
      EXPECT_EQ(coeur->ProprietaireVoix(v), 1 + c.clavier);
      EXPECT_EQ(M().Route(v), 1 + c.clavier);
      EXPECT_FLOAT_EQ(K(c.clavier, 5 + v), 1.0f);
    }
  }
}

TEST_F(ProgrammationLimitee, ASingleLowerVoiceIsLeftToTheSequencer) {
  coeur->ProgConnectVoiesSeq(0, 1.0f);  // voice 0 on track 0
  ASSERT_EQ(coeur->ProprietaireVoix(0), 3);
  Hote(166, 1.0f);
  for (int v = 0; v < 16; ++v) EXPECT_FLOAT_EQ(K(0, 5 + v), 0.0f) << v;
  EXPECT_TRUE(VoixClavier(0).empty());
  EXPECT_EQ(coeur->ProprietaireVoix(0), 3);
}

TEST_F(ProgrammationLimitee, APlayModeIsResetToPolyphonicByTheLayout) {
  EcritClavier(P().claviers[0], 3, 5.0f);  // mono, low priority
  coeur->ProgKeybMode(&P(), 0);
  ASSERT_EQ(M().Claviers().Clavier(0).getTypeAffectation(), 4);
  Hote(118, 0.0f);
  EXPECT_FLOAT_EQ(K(0, 3), 1.0f);
  EXPECT_FLOAT_EQ(K(1, 4), 0.0f);
  EXPECT_EQ(M().Claviers().Clavier(0).getTypeAffectation(), 0);
}

TEST_F(ProgrammationLimitee, AProgramChangeRunsTheLayoutOnce) {
  coeur->SetChangementProgramme(1);
  coeur->ProgLibrairieParametre(118);  // runs: single layout
  EcritFlottant(P(), 3378, 1.0f);      // double, not taken up until the next live edit
  coeur->ProgLibrairieParametre(119);
  coeur->ProgLibrairieParametre(166);
  EXPECT_EQ(Haute(1), 1);
  coeur->SetChangementProgramme(0);
  coeur->ProgLibrairieParametre(119);
  EXPECT_EQ(Haute(1), 127);
}

}  // namespace
}  // namespace tolv
