/*
 * Checks the tables that tie parameter keys to indices and value positions, and the calls built on
 * them, in both directions. The TableCles tests query the tables and GetIndexVST without a synth
 * object. The Cles tests use the fixture's coeur: GetNomParametre turns an index into a key and
 * value, AffecteParametre stores a value under a key, and the outcome is read back from the
 * program floats. Within a test the program is not reset between cases, so some expected values
 * come from earlier rows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/state/ClesParametres.h"
#include "tests/core/CoeurFixture.h"

namespace tolv {
namespace {

using Cles = CoeurFixture;

TEST(TableCles, KeysAndIndices) {
  std::set<std::string> cles;
  std::set<int> index;
  // Both sets are captured by reference and shared by the three calls, so a key or index repeated
  // in two different tables fails as well. Entries with a negative index are left out of the index
  // check.
  auto parcourt = [&](const CleParametre* t, int n) {
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(cles.insert(t[i].cle).second) << "key twice: " << t[i].cle;
      EXPECT_LE(strlen(t[i].cle), 26u) << t[i].cle;
      if (t[i].index >= 0) {
        EXPECT_TRUE(index.insert(t[i].index).second) << t[i].index;
      }
    }
  };
  parcourt(kClesLayer, kNbrClesLayer);
  parcourt(kClesClavier, kNbrClesClavier);
  parcourt(kClesGlobal, kNbrClesGlobal);
  index.insert(kIndexSequenceur);
  // The indices with a key.
  std::set<int> attendus;
  // Bounds are inclusive, so {415, 415} adds one index. The first pair is spelled out because the
  // element type of the list is deduced from it.
  for (auto [a, b] : {std::pair{0, 121},
                      {128, 159},
                      {164, 219},
                      {245, 325},
                      {333, 382},
                      {411, 412},
                      {415, 415},
                      {595, 598}})
    for (int i = a; i <= b; ++i) attendus.insert(i);
  EXPECT_EQ(index, attendus);
  for (int i = 0; i < kNbrClesLayer; ++i) EXPECT_EQ(kClesLayer[i].champ, i);  // layer floats 0..167 in order
  EXPECT_EQ(CleLayer("FREQUENCE_FILTRE")->champ, 28);
  EXPECT_EQ(CleClavier("ARP_GATE")->champ, 45);
  EXPECT_EQ(CleGlobal("REVERB_ROUTE")->champ, 3399);
  EXPECT_EQ(CleGlobal("lfo1_rate"), nullptr);
  EXPECT_EQ(CleLayer("LFO1_RATE")->index, 22);
}

TEST_F(Cles, KeyAndValueOfAnIndex) {
  char cle[kTailleCle];
  float v = -1;
  struct Cas {
    int index, layer, clavier;
  };
  // The first five cases miss the index ranges: 122 and 160 fall in gaps, 244 lies just before
  // 245, 599 just after 598. The last two pair a valid index with layer 8 or keyboard 2, one past
  // the end.
  for (Cas c : {Cas{122, 0, 0}, Cas{160, 0, 0}, Cas{244, 0, 0}, Cas{599, 0, 0}, Cas{-1, 0, 0}, Cas{0, 8, 0},
                Cas{133, 0, 2}}) {
    // Known contents beforehand show that a return of 0 leaves both outputs untouched.
    strcpy(cle, "default");
    EXPECT_EQ(coeur->GetNomParametre(&P(), cle, &v, c.index, c.layer, c.clavier), 0) << c.index;
    EXPECT_STREQ(cle, "default");
    EXPECT_EQ(v, -1.0f);
  }
  L(3, 1) = 0.3f;
  EXPECT_EQ(coeur->GetNomParametre(&P(), cle, &v, 0, 3, -1), 1);
  EXPECT_STREQ(cle, "COARSE_TUNE_OSCILLATEUR1");
  EXPECT_EQ(v, 0.3f);
  EXPECT_EQ(v, F(599));  // program float 1 + 199 x 3 + 1
  EcritFlottant(P(), 1656, 0.0f);
  EXPECT_EQ(coeur->GetNomParametre(&P(), cle, &v, 133, -1, 1), 1);
  EXPECT_STREQ(cle, "SELECT_VOICE1");
  EXPECT_EQ(v, F(1656));
  // Even with this float at 0, index 217 must report 1.
  EcritFlottant(P(), 3389, 0.0f);
  EXPECT_EQ(coeur->GetNomParametre(&P(), cle, &v, 217, -1, -1), 1);
  EXPECT_STREQ(cle, "SELECT_LEGACY_LAYER");
  EXPECT_EQ(v, 1.0f);
  // The return value tells the kind: 1 for a float in v, 2 for a text fetched through TexteValeur,
  // 3 for the sequencer entry.
  EXPECT_EQ(coeur->GetNomParametre(&P(), cle, &v, 158, -1, 0), 2);
  EXPECT_STREQ(cle, "ARP_CHORD_SEQUENCE");
  EXPECT_STREQ(coeur->TexteValeur(), "00c7");
  EXPECT_EQ(coeur->GetNomParametre(&P(), cle, &v, 164, -1, -1), 3);
  EXPECT_STREQ(cle, "SEQUENCEUR");
  EXPECT_EQ(v, 0.0f);
  EXPECT_STREQ(coeur->GetParamIdent(6), "FREQUENCE_FILTRE");
  EXPECT_STREQ(coeur->GetParamIdent(122), "default");
  EXPECT_STREQ(coeur->GetParamIdent(1000), "default");
}

TEST_F(Cles, StoringAValueReadUnderAKey) {
  struct Cas {
    const char* nom;
    const char* cle;
    float v;
    int numero;
    int position;  // program float
    float attendu;
  };
  // Row order matters: the lower-case row expects the 0.75 left by the row with number 7. Limits
  // differ by key: a phaser amount of 1.7 becomes 1.0, yet -0.3 is stored unchanged.
  const Cas cas[] = {
      {"split point above 1", "MODE_SPLIT_POINT", 1.5f, 2, 3388, 0.5f},
      {"split point below 0", "MODE_SPLIT_POINT", -0.1f, 2, 3388, 0.5f},
      {"split point 1", "MODE_SPLIT_POINT", 1.0f, 2, 3388, 1.0f},
      {"phaser amount above 1", "PHASER_AMOUNT", 1.7f, 2, 3354, 1.0f},
      {"phaser amount below 0", "PHASER_AMOUNT", -0.3f, 2, 3354, -0.3f},
      {"phaser on 3", "PHASER_ON", 3.0f, 2, 3352, 0.0f},
      {"phaser on 2", "PHASER_ON", 2.0f, 2, 3352, 2.0f},
      {"solo forced off", "SELECT_SOLO_UPPERLOWER", 1.0f, 2, 3390, 0.0f},
      {"write mode forced off", "SEQUENCER_WRT", 1.0f, 2, 1762, 0.0f},
      {"global with number -1", "VOLUME_GENERAL", 0.25f, -1, 1726, 0.25f},
      {"global with number 7", "VOLUME_GENERAL", 0.75f, 7, 1726, 0.75f},
      {"global tuning is not read", "GLOBAL_TUNE", 0.9f, 2, 1727, 0.5f},
      {"lower case is no key", "volume_general", 0.1f, 2, 1726, 0.75f},
  };
  for (const Cas& c : cas) {
    coeur->AffecteParametre(&P(), c.cle, c.v, c.numero);
    EXPECT_EQ(F(c.position), c.attendu) << c.nom;
  }
  // Layer keys go to the numbered layer only; keyboard keys to the numbered keyboard.
  coeur->AffecteParametre(&P(), "LFO1_RATE", 0.9f, 5);
  for (int k = 0; k < kNbrLayers; ++k) EXPECT_EQ(L(k, 80), k == 5 ? 0.9f : 0.5f) << k;
  // None of these numbers is a layer, so 0.1 must not turn up in any of them.
  for (int n : {-1, 8, 9}) coeur->AffecteParametre(&P(), "LFO1_RATE", 0.1f, n);
  for (int k = 0; k < kNbrLayers; ++k) EXPECT_NE(L(k, 80), 0.1f) << k;
  EXPECT_EQ(coeur->AffecteParametre(&P(), "ARP_GATE", 0.3f, 1), 1);
  EXPECT_EQ(K(1, 45), 0.3f);
  EXPECT_EQ(coeur->AffecteParametre(&P(), "ARP_GATE", 0.2f, 2), 0);
  EXPECT_EQ(coeur->AffecteParametre(&P(), "SELECT_VOICE1", 0.0f, 0), 0);  // never read back
  EXPECT_EQ(K(0, 5), 1.0f);
}

TEST_F(Cles, DisplayChoicesFollowTheOption) {
  // Off: the display keys are ignored.
  coeur->SetGuiFollowPreset(0);
  EcritFlottant(P(), 1744, 0.5f);
  coeur->AffecteParametre(&P(), "SELECT_LFO", 0.9f, 2);
  EXPECT_EQ(F(1744), 0.5f);
  coeur->SetGuiFollowPreset(1);
  coeur->AffecteParametre(&P(), "SELECT_LFO", 0.9f, 2);
  EXPECT_EQ(F(1744), 0.9f);
  // This key ends at 0 even with the option on.
  coeur->AffecteParametre(&P(), "SELECT_KEYB_SEQ_INF", 0.9f, 2);
  EXPECT_EQ(F(1746), 0.0f);
  // The older UPPER/LOWER key: stored as read when exactly one of (factory preset,
  // modified in 2012-2013) holds, inverted otherwise.
  struct Cas {
    int usine, annee;
    float attendu;
  };
  // Equal flags invert, so 0.25 is stored as 0.75; differing flags keep 0.25.
  for (Cas c : {Cas{0, 0, 0.75f}, Cas{0, 1, 0.25f}, Cas{1, 0, 0.25f}, Cas{1, 1, 0.75f}}) {
    P().infoProgramme.usine = c.usine;
    coeur->EtatInfo().drapeauAnnee = c.annee;
    coeur->AffecteParametre(&P(), "SELECT_UPPER_LOWER", 0.25f, 2);
    EXPECT_EQ(F(kPosSelectUpperLower), c.attendu) << c.usine << c.annee;
  }
  // The loop leaves both flags at 1, a state that inverts the older key, so getting 0.25 here
  // shows that this key ignores them.
  coeur->AffecteParametre(&P(), kCleUpperLowerDirect, 0.25f, 2);
  EXPECT_EQ(F(kPosSelectUpperLower), 0.25f);
}

TEST(TableCles, IndexOfAKey) {
  struct Cas {
    const char* cle;
    int index;
  };
  // A result of 0 is ambiguous: unknown keys and known ones such as REVERB_ROUTE give it, and 0 is
  // also the index of COARSE_TUNE_OSCILLATEUR1.
  for (Cas c : {Cas{"SELECT_VOICE9", 141}, Cas{"LOW_NOTE", 153}, Cas{"VOICES_ORDER_TAB", 0},
                Cas{"LEGACY_NBR_VOICE_UPPER", 0}, Cas{"nothing", 0}, Cas{"REVERB_ROUTE", 0}, Cas{"DRIFT", 31},
                Cas{"KEYB_RELEASE", 598}})
    EXPECT_EQ(CSyntheVorn::GetIndexVST(c.cle), c.index) << c.cle;
}

}  // namespace
}  // namespace tolv
