// The controller-map file: its exact text, a round trip, old files without
// names, and hostile files that must load safely.
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "core/parameters/NomsParametres.h"
#include "host/signal/SignalKit.h"
#include "tests/core/CoeurDemarreFixture.h"

namespace tolv::essai {
namespace {

std::vector<std::string> Lignes(const std::string& texte) {
  std::vector<std::string> v;
  std::stringstream s(texte);
  for (std::string l; std::getline(s, l);) v.push_back(l);
  return v;
}

class ControleMidiFichier : public ::testing::Test {
 protected:
  void SetUp() override { coeur = CoeurDemarre(dossier.Utilisateur(), "", false); }
  std::string Chemin(const char* nom) const { return dossier.Racine() + nom; }
  DossierTemp dossier;
  std::unique_ptr<CSyntheVorn> coeur;
};

TEST_F(ControleMidiFichier, WrittenTextIsExact) {
  coeur->SetControlMidi(5, 74, -1);
  coeur->SetControlMidi(0, 1, 0);
  coeur->SetControlMidi(137, 127, 7);
  coeur->SetControlChannelMidi(3, 0);
  const std::string chemin = Chemin("carte.eqrm");
  ASSERT_EQ(coeur->ExportMidiCC(chemin.c_str()), 1);
  const std::vector<std::string> l = Lignes(kit::LireFichier(chemin));
  ASSERT_EQ(l.size(), 1u + 3u * 138u + 3u);
  EXPECT_EQ(l[0], "!VERSION_PRESET#2.000000e+00#");
  EXPECT_EQ(l[1 + 5], std::string("PARAM5#74#") + NomDe(5).nom + "#");
  EXPECT_EQ(l[1 + 6], std::string("PARAM6#-1#") + NomDe(6).nom + "#");
  EXPECT_EQ(l[1 + 138], std::string("PARAM0#1#1#") + NomDe(0).nom + "#");
  EXPECT_EQ(l[1 + 276 + 137], std::string("PARAM137#8#127#") + NomDe(121).nom + "#");
  EXPECT_EQ(l[415], "CHANNEL#0#0#");
  EXPECT_EQ(l[416], "CHANNEL#1#3#");
  EXPECT_EQ(l[417], "CHANNEL#8#8#");
}

TEST_F(ControleMidiFichier, RoundTripRestoresMapsZeroOneAndEight) {
  std::mt19937 hasard(7);
  for (int carte : {-1, 0, 7})
    for (int s = 0; s < 138; ++s)
      if (hasard() % 3 == 0) coeur->SetControlMidi(s, static_cast<int>(hasard() % 128), carte);
  coeur->SetControlChannelMidi(12, 0);
  coeur->SetControlChannelMidi(0, 7);
  ASSERT_EQ(coeur->EcritureFichierMIDI(nullptr), 1);  // "ControlMIDI2" in the user folder

  auto autre = CoeurDemarre(dossier.Utilisateur(), "", false);  // reads it at start-up
  for (int carte : {-1, 0, 7}) {
    for (int s = 0; s < 138; ++s) ASSERT_EQ(autre->GetControlMidi(s, carte), coeur->GetControlMidi(s, carte));
    EXPECT_EQ(autre->GetChannellMidi(carte), coeur->GetChannellMidi(carte));
  }
  EXPECT_EQ(autre->CarteMidiModifiee(), 0);  // reading is not a change
}

TEST_F(ControleMidiFichier, OlderFilesAndFilesWithoutAVersionLineHaveNoNames) {
  struct Cas {
    const char* texte;
    int slot, carte, controleur;
  };
  const Cas cas[] = {
      {"PARAM0#5#\nPARAM1#6#\nPARAM0#1#7#\n", 1, -1, 6},
      {"PARAM0#5#\nPARAM1#6#\nPARAM0#1#7#\n", 0, 0, 7},
      {"!VERSION_PRESET#1.500000e+00#\nPARAM3#9#\n", 3, -1, 9},
      {"!VERSION_PRESET#2.000000e+00#\nPARAM3#9#Cutoff#PARAM4#10#x#\n", 4, -1, 10},
  };
  for (const Cas& c : cas) {
    const std::string chemin = Chemin("ancien");
    std::ofstream(chemin) << c.texte;
    EXPECT_EQ(coeur->ImportMidiCC(chemin.c_str()), 1);
    EXPECT_EQ(coeur->GetControlMidi(c.slot, c.carte), c.controleur) << c.texte;
  }
  EXPECT_EQ(coeur->ImportMidiCC(Chemin("absent").c_str()), 0);
  EXPECT_EQ(coeur->GetControlMidi(3, -1), -1);  // a missing file leaves the maps empty
}

TEST_F(ControleMidiFichier, HostileFilesLoadSafely) {
  // Every line holds something the tables do not: no slot number, slots
  // outside 0..137, controllers outside -1..127, maps outside 0..8, channels
  // outside 0..15, a 300-character field and a NUL byte.
  const std::string hostile =
      "PARAM#5#\nPARAM-3#5#\nPARAM200#5#\nPARAM0#500#\nPARAM7#-2#\nPARAM0#99#3#\n"
      "PARAM2#1#300#\nPARAM3#4#99999999999#\nCHANNEL#0#16#\nCHANNEL#9#3#\n"
      "CHANNEL#1#-1#\nCHANNEL#\n" +
      std::string(300, 'A') + std::string("#PARAM\0", 7) + "12#3#";
  const std::string chemin = Chemin("hostile");
  std::ofstream(chemin, std::ios::binary) << hostile;
  ASSERT_EQ(coeur->ImportMidiCC(chemin.c_str()), 1);
  for (int carte = -1; carte < 8; ++carte)
    for (int s = 0; s < 138; ++s) ASSERT_EQ(coeur->GetControlMidi(s, carte), -1) << carte << " " << s;
  EXPECT_EQ(coeur->GetChannellMidi(-1), 0);
  EXPECT_EQ(coeur->GetChannellMidi(0), 1);

  // Random damage to a valid file: the reader never faults and keeps every
  // value within its range.
  coeur->SetControlMidi(3, 74, -1);
  coeur->SetControlMidi(4, 75, 0);
  const std::string sain = Chemin("sain");
  ASSERT_EQ(coeur->ExportMidiCC(sain.c_str()), 1);
  const std::string original = kit::LireFichier(sain);
  std::mt19937 hasard(11);
  for (int essai = 0; essai < 100; ++essai) {
    std::string t = original;
    for (int m = 0; m < 1 + static_cast<int>(hasard() % 20); ++m) {
      const size_t i = hasard() % t.size();
      switch (hasard() % 4) {
        case 0:
          t[i] = static_cast<char>(hasard() % 256);
          break;
        case 1:
          t.erase(i, 1 + hasard() % 40);
          break;
        case 2:
          t.insert(i, std::string(1 + hasard() % 300, "#9-!\r\n"[hasard() % 6]));
          break;
        default:
          t.resize(i);
      }
      if (t.empty()) t = "#";
    }
    std::ofstream(chemin, std::ios::binary | std::ios::trunc) << t;
    coeur->ImportMidiCC(chemin.c_str());
    for (int carte = -1; carte < 8; ++carte) {
      ASSERT_GE(coeur->GetChannellMidi(carte), 0);
      ASSERT_LE(coeur->GetChannellMidi(carte), 15);
      for (int s = 0; s < 138; ++s) {
        const int cc = coeur->GetControlMidi(s, carte);
        ASSERT_TRUE(cc >= -1 && cc <= 127);
      }
    }
  }
}

}  // namespace
}  // namespace tolv::essai
