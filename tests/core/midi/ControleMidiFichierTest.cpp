// The controller-map file: its exact text, a round trip, old files without
// names, and hostile files that must load safely; a map read tells the GUI
// side every controller of every map, and a core with a GUI side and no engine
// (the controller's) saves the file whole at each change of its maps.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/parameters/NomsParametres.h"
#include "core/runtime/MiseAJourGraphisme.h"
#include "host/signal/SignalKit.h"
#include "presets/EchecsEcriture.h"
#include "presets/EcritureSure.h"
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

// The GUI side's one parameter per controller, as the controller keeps it for the host.
class CoteGui : public CMiseAJourGraphisme {
 public:
  CoteGui() { table.fill(-1); }
  void MiseAJourMidiCCMapping(int controleur, int index) override {
    if (controleur >= 0 && controleur < 128) table[static_cast<size_t>(controleur)] = index;
  }
  void InformHostMidiCCMapping() override { ++annonces; }
  std::array<int, 128> table;
  int annonces = 0;
};

std::unique_ptr<CSyntheVorn> CoeurAvecGui(const DossierTemp& d, CoteGui& gui) {
  auto c = std::make_unique<CSyntheVorn>(0);
  c->ChoisitDossiers(d.Utilisateur().c_str(), "");
  c->SyntheVornInitConst(&gui, nullptr);
  return c;
}

// A map read at start-up reaches the GUI side (and through it the host's
// mapping) for each of maps 0, 1 and 8, not only the last map read.
TEST(ControleMidiFichierGui, AMapReadTellsTheGuiSideTheControllersOfEveryMap) {
  DossierTemp d;
  std::filesystem::create_directories(d.Utilisateur());
  std::ofstream(d.Utilisateur() + "ControlMIDI2")
      << "!VERSION_PRESET#2.000000e+00#\nPARAM0#-1#x#\nPARAM6#7#Filter Freq.#\nPARAM7#74#Filter Res.#\n"
         "PARAM0#1#-1#x#\nPARAM20#1#21#x#\nPARAM0#8#-1#x#\nPARAM95#8#22#x#\n";
  CoteGui gui;
  auto coeur = CoeurAvecGui(d, gui);
  ASSERT_EQ(coeur->GetControlMidi(7, -1), 74);
  EXPECT_EQ(gui.table[74], 7);
  EXPECT_EQ(gui.table[7], 6);
  EXPECT_EQ(gui.table[21], 20);   // map 1
  EXPECT_EQ(gui.table[22], 338);  // map 8, slot 95
  EXPECT_EQ(gui.table[75], -1);
  EXPECT_GE(gui.annonces, 1);
  EXPECT_EQ(coeur->CarteMidiModifiee(), 0);  // reading is not a change

  // Reading another file lets the old controllers go.
  const std::string autre = d.Racine() + "autre";
  std::ofstream(autre) << "PARAM9#30#\n";
  ASSERT_EQ(coeur->ImportMidiCC(autre.c_str()), 1);
  EXPECT_EQ(gui.table[30], 9);
  EXPECT_EQ(gui.table[74], -1);
  EXPECT_EQ(gui.table[21], -1);
}

// The controller's core: each change of its maps is in the file at once, so
// that a host that stops without quitting keeps it; a core with an engine
// leaves the saving to its housekeeping, and a core without a GUI side (a
// tool's) saves nothing by itself.
TEST(ControleMidiFichierGui, TheControllersCoreSavesEachChangeAtOnce) {
  DossierTemp d;
  CoteGui gui;
  auto coeur = CoeurAvecGui(d, gui);
  const std::string fichier = d.Utilisateur() + "ControlMIDI2";
  const std::string modif = d.Utilisateur() + "Modif";
  const auto Relu = [&](int slot, int carte) {
    CoteGui autreGui;
    return CoeurAvecGui(d, autreGui)->GetControlMidi(slot, carte);
  };
  ASSERT_FALSE(std::filesystem::exists(fichier));

  struct Cas {
    const char* nom;
    void (*change)(CSyntheVorn&);
    int slot, carte, attendu;
  } const cas[] = {
      {"the host's learn", [](CSyntheVorn& c) { c.UpDateControlMidiFromVST3(7, 74, 0); }, 7, -1, 74},
      {"the panel's controller field", [](CSyntheVorn& c) { c.SetControlMidi(20, 21, 0); }, 20, 0, 21},
      {"a controller released", [](CSyntheVorn& c) { c.LiberationControlMidi(74, -1); }, 7, -1, -1},
      {"every controller released", [](CSyntheVorn& c) { c.DeAllocationControlMIDI(); }, 20, 0, -1},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    std::filesystem::remove(modif);
    k.change(*coeur);
    EXPECT_EQ(Relu(k.slot, k.carte), k.attendu);
    EXPECT_EQ(coeur->CarteMidiModifiee(), 0);
    EXPECT_TRUE(std::filesystem::exists(modif));  // the other instances hear of it
  }
  coeur->SetControlChannelMidi(5, 0);
  {
    CoteGui autreGui;
    EXPECT_EQ(CoeurAvecGui(d, autreGui)->GetChannellMidi(0), 5);
  }
  // An imported map replaces the maps in use, and is saved as they are.
  const std::string importe = d.Racine() + "importe.eqrm";
  std::ofstream(importe) << "PARAM11#40#\n";
  ASSERT_EQ(coeur->ImportMidiCC(importe.c_str()), 1);
  EXPECT_EQ(Relu(11, -1), 40);
  ASSERT_EQ(coeur->ImportMidiCC((d.Racine() + "absent").c_str()), 0);
  EXPECT_EQ(Relu(11, -1), 40);  // a file that could not be read changes nothing saved

  // A file that cannot be written: the file in place stays whole, the change
  // stays to be saved and the musician is told once; the next change saves all.
  FixeOuvreurEcriture([](const char*) -> FILE* { return nullptr; });
  coeur->SetControlMidi(12, 50, -1);
  coeur->SetControlMidi(13, 51, -1);
  FixeOuvreurEcriture(nullptr);
  EXPECT_EQ(coeur->CarteMidiModifiee(), 1);
  EXPECT_EQ(coeur->PrendEchecEcriture(), kEchecCarteMidi);
  EXPECT_EQ(Relu(11, -1), 40);
  EXPECT_EQ(Relu(12, -1), -1);
  EXPECT_FALSE(std::filesystem::exists(fichier + ".tmp"));
  coeur->SetControlMidi(14, 52, -1);
  EXPECT_EQ(coeur->CarteMidiModifiee(), 0);
  EXPECT_EQ(Relu(12, -1), 50);
  EXPECT_EQ(Relu(14, -1), 52);
  EXPECT_EQ(coeur->PrendEchecEcriture(), kEchecAucun);

  // Cores that do not save by themselves.
  for (bool moteur : {true, false}) {
    DossierTemp autre;
    auto c = CoeurDemarre(autre.Utilisateur(), "", moteur);
    c->SetControlChannelMidi(4, 0);
    EXPECT_EQ(c->CarteMidiModifiee(), 1) << moteur;
    EXPECT_FALSE(std::filesystem::exists(autre.Utilisateur() + "ControlMIDI2")) << moteur;
  }
}

}  // namespace
}  // namespace tolv::essai
