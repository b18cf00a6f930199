// The controller-map file: its exact text, a round trip, old files without
// names, and hostile files that must load safely; a map read tells the GUI
// side every controller of every map, and a core with a GUI side and no engine
// (the controller's) saves the file whole at each change of its maps.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "core/parameters/NomsParametres.h"
#include "core/runtime/MiseAJourGraphisme.h"
#include "host/signal/SignalKit.h"
#include "presets/EchecsEcriture.h"
#include "presets/EcritureSure.h"
#include "presets/VerrouDossier.h"
#include "tests/core/CoeurDemarreFixture.h"
#include "tests/kit/EnfantBorne.h"
#include "tests/kit/EntreesNonRegulieres.h"
#include "tests/kit/Personne.h"

namespace tolv::essai {
namespace {

using namespace test::entrees;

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

// The user's own file is read whatever it holds, as older files were written;
// an import takes only a file with its version line and at least one record.
TEST_F(ControleMidiFichier, OlderFilesAndFilesWithoutAVersionLineHaveNoNames) {
  struct Cas {
    const char* texte;
    int slot, carte, controleur;
    bool importe;
  };
  const Cas cas[] = {
      {"PARAM0#5#\nPARAM1#6#\nPARAM0#1#7#\n", 1, -1, 6, false},
      {"PARAM0#5#\nPARAM1#6#\nPARAM0#1#7#\n", 0, 0, 7, false},
      {"!VERSION_PRESET#1.500000e+00#\nPARAM3#9#\n", 3, -1, 9, true},
      {"!VERSION_PRESET#2.000000e+00#\nPARAM3#9#Cutoff#PARAM4#10#x#\n", 4, -1, 10, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.texte);
    const std::string chemin = Chemin("ancien");
    std::ofstream(chemin) << c.texte;
    coeur->DeAllocationControlMIDI();
    EXPECT_EQ(coeur->ImportMidiCC(chemin.c_str()), c.importe ? 1 : 0);
    EXPECT_EQ(coeur->GetControlMidi(c.slot, c.carte), c.importe ? c.controleur : -1);
    EXPECT_EQ(coeur->LectureFichierMIDI(chemin.c_str()), 1);
    EXPECT_EQ(coeur->GetControlMidi(c.slot, c.carte), c.controleur);
  }
  EXPECT_EQ(coeur->LectureFichierMIDI(Chemin("absent").c_str()), 0);
  EXPECT_EQ(coeur->GetControlMidi(3, -1), -1);  // a missing file leaves the maps empty
}

// An import that finds no map changes nothing and says why; the maps and the
// map that would be saved stay as they were.
TEST_F(ControleMidiFichier, AnImportThatFindsNoMapChangesNothingAndSaysWhy) {
  coeur->SetControlMidi(7, 74, -1);
  coeur->SetControlMidi(20, 21, 0);
  coeur->SetControlChannelMidi(5, 0);
  std::filesystem::create_directories(Chemin("dossier"));
  std::ofstream(Chemin("texte.txt")) << "Hello, this is not a map\n";
  std::ofstream(Chemin("version-seule")) << "!VERSION_PRESET#2.000000e+00#\n";
  std::ofstream(Chemin("sans-version")) << "PARAM7#30#\n";
  std::ofstream(Chemin("vide"));
  struct Cas {
    const char* nom;
    int echec;
  } const cas[] = {
      {"absent", kEchecImportCarteIllisible}, {"dossier", kEchecImportCarteIllisible},
      {"texte.txt", kEchecImportPasCarte},    {"version-seule", kEchecImportPasCarte},
      {"sans-version", kEchecImportPasCarte}, {"vide", kEchecImportPasCarte},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(coeur->ImportMidiCC(Chemin(c.nom).c_str()), 0);
    EXPECT_EQ(coeur->PrendEchecEcriture(), c.echec);
    EXPECT_EQ(coeur->GetControlMidi(7, -1), 74);
    EXPECT_EQ(coeur->GetControlMidi(20, 0), 21);
    EXPECT_EQ(coeur->GetChannellMidi(0), 5);
  }
  EXPECT_EQ(coeur->ImportMidiCC(nullptr), 0);
  EXPECT_EQ(coeur->PrendEchecEcriture(), kEchecImportCarteIllisible);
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
  ASSERT_EQ(coeur->LectureFichierMIDI(chemin.c_str()), 1);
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
    coeur->LectureFichierMIDI(chemin.c_str());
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
  std::ofstream(autre) << "!VERSION_PRESET#2.000000e+00#\nPARAM9#30#\n";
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
  std::ofstream(importe) << "!VERSION_PRESET#2.000000e+00#\nPARAM11#40#\n";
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
  for (const auto& e : std::filesystem::directory_iterator(d.Utilisateur()))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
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

// A change that could not be written (the folder read-only) is written by its
// owner as soon as it can: tried again about every second, never more often,
// and told once however many tries fail.
TEST(ControleMidiFichierGui, AChangeThatCouldNotBeWrittenIsWrittenOnceItCanAndToldOnce) {
  DossierTemp d;
  CoteGui gui;
  auto coeur = CoeurAvecGui(d, gui);
  const std::string fichier = d.Utilisateur() + "ControlMIDI2";
  const auto Ecrit = [&] { return kit::LireFichier(fichier).find("PARAM7#71#") != std::string::npos; };
  const auto Attends = [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(CSyntheVorn::kDelaiEssaiCarteMs + 50));
  };
  FixeOuvreurEcriture([](const char*) -> FILE* { return nullptr; });
  coeur->UpDateControlMidiFromVST3(7, 71, 0);  // the host's learn of CC71
  EXPECT_EQ(coeur->CarteMidiModifiee(), 1);
  EXPECT_EQ(coeur->PrendEchecEcriture(), kEchecCarteMidi);
  coeur->RetenteCarteMidi();  // too soon: not tried
  Attends();
  coeur->RetenteCarteMidi();  // tried, and fails again
  EXPECT_EQ(coeur->CarteMidiModifiee(), 1);
  EXPECT_EQ(coeur->PrendEchecEcriture(), kEchecAucun);  // told once
  FixeOuvreurEcriture(nullptr);                         // the folder takes files again
  coeur->RetenteCarteMidi();                            // within a second of the last try
  EXPECT_FALSE(Ecrit());
  Attends();
  coeur->RetenteCarteMidi();
  EXPECT_TRUE(Ecrit());
  EXPECT_EQ(coeur->CarteMidiModifiee(), 0);
  EXPECT_EQ(coeur->PrendEchecEcriture(), kEchecAucun);
  EXPECT_TRUE(std::filesystem::exists(d.Utilisateur() + "Modif"));  // the other instances hear of it
}

// A change while another holder keeps the user folder's lock (a stopped host,
// a musician's own flock) waits a bounded time only, then is left to the next
// try as a failed write is, told as the lock kept (not the disk's fault), and
// is written once the lock is free.
TEST(ControleMidiFichierGui, AChangeWhileAnotherHoldsTheFoldersLockIsWrittenOnceItIsFree) {
  DossierTemp d;
  CoteGui gui;
  auto coeur = CoeurAvecGui(d, gui);
  const std::string fichier = d.Utilisateur() + "ControlMIDI2";
  const int autre = open(d.Utilisateur().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(autre, 0);
  ASSERT_EQ(flock(autre, LOCK_EX), 0);
  // In a child: a wait without end fails the test instead of holding up the run.
  const int r = test::DansUnEnfant(10.0, [&] {
    const auto debut = std::chrono::steady_clock::now();
    coeur->UpDateControlMidiFromVST3(7, 71, 0);  // the host's learn of CC71
    const double attente = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    if (attente > CVerrouDossier::kAttenteMaxMs / 1000.0 + 1.0) return 1;
    if (coeur->CarteMidiModifiee() != 1 || coeur->PrendEchecEcriture() != (kEchecCarteMidi | kEchecAttente))
      return 2;
    if (kit::LireFichier(fichier).find("PARAM7#71#") != std::string::npos) return 3;
    flock(autre, LOCK_UN);  // the holder lets it go
    std::this_thread::sleep_for(std::chrono::milliseconds(CSyntheVorn::kDelaiEssaiCarteMs + 50));
    coeur->RetenteCarteMidi();
    if (kit::LireFichier(fichier).find("PARAM7#71#") == std::string::npos) return 4;
    return coeur->CarteMidiModifiee() == 0 ? 0 : 5;
  });
  close(autre);
  EXPECT_EQ(r, 0);
}

// A change on a user folder that cannot be opened (mode 0333: writable, not
// readable; met as the user nobody) is met as one whose lock another keeps:
// nothing is written without the lock, the change is left to the next try
// and told once, as the folder's fault; once the folder can be read again,
// the next try writes it.
TEST(ControleMidiFichierGui, AChangeOnAUserFolderThatCannotBeOpenedIsToldAsTheFoldersFault) {
  DossierTemp d;
  CoteGui gui;
  auto coeur = CoeurAvecGui(d, gui);
  const std::string u = d.Utilisateur();
  const std::string fichier = u + "ControlMIDI2";
  ASSERT_EQ(chmod(d.Racine().c_str(), 0755), 0);
  ASSERT_TRUE(test::DonneAPersonne(u.c_str()));
  ASSERT_EQ(chmod(u.c_str(), 0333), 0);
  const int r = test::DansUnEnfant(20.0, [&] {
    if (!test::DevientPersonne()) return 1;
    coeur->UpDateControlMidiFromVST3(7, 71, 0);  // the host's learn of CC71
    if (coeur->CarteMidiModifiee() != 1 || coeur->PrendEchecEcriture() != kEchecDossierIllisible) return 2;
    if (kit::LireFichier(fichier).find("PARAM7#71#") != std::string::npos) return 3;
    std::this_thread::sleep_for(std::chrono::milliseconds(CSyntheVorn::kDelaiEssaiCarteMs + 50));
    coeur->RetenteCarteMidi();  // fails again: told once
    if (coeur->CarteMidiModifiee() != 1 || coeur->PrendEchecEcriture() != kEchecAucun) return 4;
    if (chmod(u.c_str(), 0755) != 0) return 5;
    std::this_thread::sleep_for(std::chrono::milliseconds(CSyntheVorn::kDelaiEssaiCarteMs + 50));
    coeur->RetenteCarteMidi();
    if (kit::LireFichier(fichier).find("PARAM7#71#") == std::string::npos) return 6;
    return coeur->CarteMidiModifiee() == 0 ? 0 : 7;
  });
  chmod(u.c_str(), 0755);
  EXPECT_EQ(r, 0);
}

// Whether the file's identity, taken at a given moment, could still be the
// file's after a change: while the file's time is less than the margin
// before the moment, or ahead of it.
TEST(ControleMidiFichierIdentite, IsCertainOnceTheFilesTimeIsSafelyPast) {
  const auto Identite = [](int64_t secondes, int64_t nanosecondes, int64_t taille = 418) {
    stIdentiteFichier i;
    i.peripherique = 2049;
    i.inode = 12;
    i.taille = taille;
    i.secondes = secondes;
    i.nanosecondes = nanosecondes;
    return i;
  };
  constexpr int64_t kT = 1'700'000'000;
  struct Cas {
    const char* nom;
    stIdentiteFichier fichier;
    int64_t secondes, nanosecondes;  // the moment
    bool incertaine;
  } const cas[] = {
      {"written at this very moment", Identite(kT, 0), kT, 0, true},
      {"in whole seconds, read within the same second", Identite(kT, 0), kT, 999'999'999, true},
      {"a nanosecond short of the margin", Identite(kT, 500), kT + 3, 499, true},
      {"exactly the margin before", Identite(kT, 500), kT + 3, 500, false},
      {"an hour before", Identite(kT, 0), kT + 3600, 0, false},
      {"ahead of the clock", Identite(kT + 5, 0), kT, 0, true},
      {"at the start of time", Identite(0, 0), LLONG_MAX, 0, false},
      {"far ahead of the clock", Identite(LLONG_MAX, 999'999'999), 0, 0, true},
      {"a missing file", Identite(0, 0, -1), 0, 0, false},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(IdentiteIncertaine(c.fichier, c.secondes, c.nanosecondes), c.incertaine) << c.nom;
  EXPECT_EQ(kMargeHorodatageNs, 3'000'000'000);
}

// A writer killed in the middle of its write leaves its temporary file
// beside the map (and beside the change notice): the next writer removes it,
// so the folder holds only the instrument's own files.
TEST(ControleMidiFichierGui, AWriterKilledInTheMiddleOfAWriteLeavesNoTemporaryForGood) {
  DossierTemp d;
  CoteGui gui;
  auto coeur = CoeurAvecGui(d, gui);
  for (const char* nom : {"ControlMIDI2", "Modif"}) {
    const std::string fichier = d.Utilisateur() + nom;
    const pid_t ecrivain = fork();
    ASSERT_GE(ecrivain, 0);
    if (ecrivain == 0) {
      EcritFichierSur(
          fichier,
          [](FILE* f) {
            fputs("!VERSION_PRESET#2.0", f);
            fflush(f);
            raise(SIGKILL);
            return true;
          },
          NomTemporaire::kParEcrivain);
      _exit(0);
    }
    int statut = 0;
    ASSERT_EQ(waitpid(ecrivain, &statut, 0), ecrivain);
    ASSERT_TRUE(WIFSIGNALED(statut));
    // The one it left: "<file>.<draw>.<process>-<thread>.tmp".
    const std::string fin = "." + std::to_string(ecrivain) + "-" + std::to_string(ecrivain) + ".tmp";
    std::string temporaire;
    for (const auto& e : std::filesystem::directory_iterator(d.Utilisateur())) {
      const std::string n = e.path().string();
      if (n.rfind(fichier + ".", 0) == 0 && n.size() > fin.size() &&
          n.compare(n.size() - fin.size(), fin.size(), fin) == 0)
        temporaire = n;
    }
    ASSERT_FALSE(temporaire.empty()) << nom;
    const time_t avant = time(nullptr) - 60;
    const timespec t[2] = {{avant, 0}, {avant, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, temporaire.c_str(), t, 0), 0);
  }
  coeur->SetControlMidi(7, 74, -1);  // writes the map, then the notice
  std::vector<std::string> noms;
  for (const auto& e : std::filesystem::directory_iterator(d.Utilisateur()))
    noms.push_back(e.path().filename().string());
  std::sort(noms.begin(), noms.end());
  // The turnstile of the folder's lock (VerrouDossier.h) and the writers'
  // register (EcritureSure.h) stay with the map.
  EXPECT_EQ(noms, (std::vector<std::string>{".Writers", "ControlMIDI2", "Layer", "LockQueue", "Modif",
                                            "Sequencer", "testFolder"}));
}

// Two controllers' cores on one user folder, as two instances of one project:
// each writes only what it changed, laid over the file as it is, so a learn in
// one survives the other's later changes and both close orders, and reaches
// the other when it reads the file again.
TEST(ControleMidiFichierGui, EveryInstanceKeepsTheOthersChangesWhateverOrderTheyCloseIn) {
  DossierTemp d;
  const std::string fichier = d.Utilisateur() + "ControlMIDI2";
  for (bool bDAbord : {true, false}) {
    SCOPED_TRACE(bDAbord ? "B closed first" : "A closed first");
    CoteGui guiA, guiB;
    auto a = CoeurAvecGui(d, guiA);
    auto b = CoeurAvecGui(d, guiB);
    b->UpDateControlMidiFromVST3(20, 70, 0);  // B learns CC70 on slot 20
    a->SetControlMidi(30, 71, -1);            // A, which never read it, learns CC71 on slot 30
    a->SetControlChannelMidi(4, 0);
    {
      CoteGui g;
      auto lu = CoeurAvecGui(d, g);
      EXPECT_EQ(lu->GetControlMidi(20, -1), 70);
      EXPECT_EQ(lu->GetControlMidi(30, -1), 71);
      EXPECT_EQ(lu->GetChannellMidi(0), 4);
    }
    EXPECT_EQ(a->GetControlMidi(20, -1), 70);  // A took B's learn in as it wrote
    EXPECT_EQ(guiA.table[70], 20);
    ASSERT_TRUE(b->SynchroniseCarteMidi());  // B reads the file again (the change notice)
    EXPECT_EQ(b->GetControlMidi(30, -1), 71);
    EXPECT_EQ(guiB.table[71], 30);
    EXPECT_EQ(b->GetChannellMidi(0), 4);
    const std::string avant = kit::LireFichier(fichier);
    (bDAbord ? b : a).reset();  // the other one closes last
    a.reset();
    b.reset();
    EXPECT_EQ(kit::LireFichier(fichier), avant);  // nothing to save, nothing written
    CoteGui g;
    auto suivant = CoeurAvecGui(d, g);
    EXPECT_EQ(suivant->GetControlMidi(20, -1), 70);
    EXPECT_EQ(suivant->GetControlMidi(30, -1), 71);
    suivant->DeAllocationControlMIDI();  // the next round starts from an empty map
  }
}

// A plan whose every saved slot holds `cc` and whose channels are `canal`.
stPlanMidi PlanUni(int cc, int canal) {
  stPlanMidi p;
  for (int m = 0; m < kNbrCartesMidi; ++m) {
    for (int32_t& s : p.slotControleur[m]) s = (m == 0 || m == 1 || m == 8) ? cc : -1;
    p.canal[m] = (m == 0 || m == 1 || m == 8) ? canal : m;
  }
  return p;
}

bool MemePlan(const stPlanMidi& a, const stPlanMidi& b) {
  return std::memcmp(a.slotControleur, b.slotControleur, sizeof a.slotControleur) == 0 &&
         std::memcmp(a.canal, b.canal, sizeof a.canal) == 0;
}

// Two processes and two threads write the shared map file over and over
// while a third thread reads it: every read finds one writer's whole map,
// every write succeeds, and the file left is one of them, with no temporary
// file beside it.
TEST(ControleMidiFichierPartage, WritersInProcessesAndThreadsLeaveAWholeMapForEveryReader) {
  DossierTemp d;
  std::filesystem::create_directories(d.Utilisateur());
  const std::string fichier = d.Utilisateur() + "ControlMIDI2";
  constexpr int kEcritures = 300;
  const stPlanMidi plans[4] = {PlanUni(10, 1), PlanUni(20, 2), PlanUni(30, 3), PlanUni(40, 4)};
  ASSERT_TRUE(CSyntheVorn::EcritPlanMidi(fichier.c_str(), plans[0]));
  pid_t enfants[2];
  for (int k = 0; k < 2; ++k) {  // the processes first, while this one runs no other thread
    enfants[k] = fork();
    ASSERT_GE(enfants[k], 0);
    if (enfants[k] == 0) {
      int echecs = 0;
      for (int n = 0; n < kEcritures; ++n)
        echecs += CSyntheVorn::EcritPlanMidi(fichier.c_str(), plans[k]) ? 0 : 1;
      _exit(echecs == 0 ? 0 : 1);
    }
  }
  std::atomic<int> echecs{0}, ecrivains{2};
  std::vector<std::thread> fils;
  for (int k = 2; k < 4; ++k)
    fils.emplace_back([&, k] {
      for (int n = 0; n < kEcritures; ++n)
        if (!CSyntheVorn::EcritPlanMidi(fichier.c_str(), plans[k])) ++echecs;
      --ecrivains;
    });
  int lectures = 0, fausses = 0;
  const auto UnDesPlans = [&](const stPlanMidi& p) {
    for (const stPlanMidi& q : plans)
      if (MemePlan(p, q)) return true;
    return false;
  };
  int statuts[2] = {-1, -1};
  while (ecrivains.load() > 0 || statuts[0] == -1 || statuts[1] == -1) {
    stPlanMidi lu;
    const LecturePlanMidi r = CSyntheVorn::LitPlanMidi(fichier.c_str(), &lu);
    ++lectures;
    if (r != LecturePlanMidi::kCarte || !UnDesPlans(lu)) ++fausses;
    for (int k = 0; k < 2; ++k) {
      int statut = 0;
      if (statuts[k] == -1 && waitpid(enfants[k], &statut, WNOHANG) == enfants[k]) statuts[k] = statut;
    }
  }
  for (std::thread& f : fils) f.join();
  EXPECT_EQ(echecs.load(), 0);
  for (int statut : statuts) EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
  EXPECT_GT(lectures, 0);
  EXPECT_EQ(fausses, 0) << "of " << lectures << " reads";
  stPlanMidi fin;
  ASSERT_EQ(CSyntheVorn::LitPlanMidi(fichier.c_str(), &fin), LecturePlanMidi::kCarte);
  EXPECT_TRUE(UnDesPlans(fin));
  for (const auto& e : std::filesystem::directory_iterator(d.Utilisateur()))
    EXPECT_EQ(e.path().filename(), "ControlMIDI2");
}

// The maps of a controller's core and of a processor's over one user folder,
// as one instance. While the map file's place holds a FIFO, a link to
// /dev/zero or a folder: the processor's housekeeping passes by it and keeps
// its maps; an import of it says the map file could not be read and changes
// nothing; a change in the controller is neither merged with it nor written
// over it, and waits, told once. Nothing else in the folder changes, and
// once a map file is back both follow it again.
TEST(ControleMidiFichierGui, AMapFileThatIsNoRegularFileChangesNothingAtMidSession) {
  test::CDelaiMax delai(60);
  DossierTemp d;
  CMiseAJourGraphisme gui;
  auto controleur = std::make_unique<CSyntheVorn>(0);
  controleur->ChoisitDossiers(d.Utilisateur().c_str(), "");
  controleur->SyntheVornInitConst(&gui, nullptr);
  auto processeur = CoeurDemarre(d.Utilisateur(), "", true);
  const auto Passe = [&] {
    for (int t = 0; t < 1030; ++t) processeur->IdleFunctionNonGUI();
  };
  const std::string carte = d.Utilisateur() + "ControlMIDI2";
  controleur->SetControlMidi(7, 74, -1);  // written at once
  Passe();
  ASSERT_EQ(processeur->GetControlMidi(7, -1), 74);
  processeur->PrendCarteDisqueLue();
  int slot = 20;
  for (GenreNonRegulier g : kGenresNonReguliers) {
    SCOPED_TRACE(NomGenre(g));
    const std::string texte = kit::LireFichier(carte);
    RemplaceEntree(carte, g);
    // The change notice is the instances' own traffic, which the passes read and end.
    const auto SansNotice = [&] {
      std::map<std::string, std::string> m = Contenu(d.Utilisateur());
      m.erase("Modif");
      return m;
    };
    const std::map<std::string, std::string> avant = SansNotice();
    Passe();
    EXPECT_EQ(processeur->GetControlMidi(7, -1), 74);
    EXPECT_EQ(processeur->PrendCarteDisqueLue(), 0);
    EXPECT_EQ(controleur->ImportMidiCC(carte.c_str()), 0);
    EXPECT_EQ(controleur->PrendEchecEcriture(), kEchecImportCarteIllisible);
    EXPECT_EQ(controleur->GetControlMidi(7, -1), 74);
    controleur->SetControlMidi(++slot, 75, -1);
    EXPECT_EQ(controleur->CarteMidiModifiee(), 1);
    EXPECT_EQ(controleur->PrendEchecEcriture(), kEchecCarteMidi);
    controleur->SetControlMidi(slot, 76, -1);
    EXPECT_EQ(controleur->PrendEchecEcriture(), kEchecAucun);  // told once
    EXPECT_TRUE(EstDuGenre(carte, g));
    EXPECT_EQ(Differences(SansNotice(), avant), std::vector<std::string>{});

    std::filesystem::remove_all(carte);  // the map file is back
    std::ofstream(carte, std::ios::binary) << texte;
    ASSERT_TRUE(controleur->SynchroniseCarteMidi());
    EXPECT_EQ(controleur->CarteMidiModifiee(), 0);
    EXPECT_NE(kit::LireFichier(carte).find("PARAM" + std::to_string(slot) + "#76#"), std::string::npos);
    Passe();
    EXPECT_EQ(processeur->GetControlMidi(slot, -1), 76);
    EXPECT_EQ(processeur->PrendCarteDisqueLue(), 1);
  }
}

}  // namespace
}  // namespace tolv::essai
