// What a user folder may hold in a file's place besides a regular file: a
// FIFO, a link to a device that reads without end, a folder. Each is a file
// that cannot be read: a start ends within seconds and leaves every other
// file as it was, and the same holds at mid-session for the MIDI map file,
// both when the processor's housekeeping follows it and when the controller's
// core writes a change over it.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/runtime/MiseAJourGraphisme.h"
#include "host/signal/SignalKit.h"
#include "presets/EchecsEcriture.h"
#include "presets/GestionPreset.h"
#include "tests/core/CoeurDemarreFixture.h"
#include "tests/kit/EnfantBorne.h"

namespace tolv::essai {
namespace {

namespace fs = std::filesystem;

enum class Genre { kFifo, kLienZero, kDossier };

const char* NomGenre(Genre g) {
  return g == Genre::kFifo ? "FIFO" : g == Genre::kLienZero ? "link to /dev/zero" : "folder";
}

// Puts an entry of kind `g` at `chemin`, in place of what was there.
void Remplace(const std::string& chemin, Genre g) {
  fs::remove_all(chemin);
  switch (g) {
    case Genre::kFifo:
      ASSERT_EQ(mkfifo(chemin.c_str(), 0644), 0) << chemin;
      break;
    case Genre::kLienZero:
      fs::create_symlink("/dev/zero", chemin);
      break;
    case Genre::kDossier:
      fs::create_directory(chemin);
      break;
  }
}

bool EstDuGenre(const std::string& chemin, Genre g) {
  switch (g) {
    case Genre::kFifo:
      return fs::is_fifo(fs::symlink_status(chemin));
    case Genre::kLienZero:
      return fs::is_symlink(fs::symlink_status(chemin)) && fs::read_symlink(chemin) == "/dev/zero";
    case Genre::kDossier:
      return fs::is_directory(fs::symlink_status(chemin));
  }
  return false;
}

constexpr Genre kGenres[] = {Genre::kFifo, Genre::kLienZero, Genre::kDossier};

// The names of the files that differ between two folder contents.
std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
  std::vector<std::string> noms;
  for (const auto& [nom, texte] : a) {
    const auto i = b.find(nom);
    if (i == b.end() || i->second != texte) noms.push_back(nom);
  }
  for (const auto& [nom, texte] : b)
    if (a.count(nom) == 0) noms.push_back(nom);
  return noms;
}

// A user folder as an earlier run leaves it: options, default settings, a
// MIDI map, a program, a pattern and a layer of the user's with their
// favourites and change notices.
class FichiersSpeciaux : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    modele_ = new DossierTemp();
    auto c = CoeurDemarre(modele_->Utilisateur(), "", false);
    c->EcritureOptions();
    c->MiseAJourTableValeurDefaut(1);
    c->SetControlMidi(7, 74, -1);
    ASSERT_EQ(c->EcritureFichierMIDI(nullptr), 1);
    for (int genre : {1, 24, 41}) {
      c->ChangeNomPreset(genre, "Mine");
      ASSERT_EQ(c->NouveauPreset(genre, 0), CGestionPreset::kSauveOk);
    }
  }
  static void TearDownTestSuite() {
    delete modele_;
    modele_ = nullptr;
  }
  static DossierTemp* modele_;
};

DossierTemp* FichiersSpeciaux::modele_ = nullptr;

TEST_F(FichiersSpeciaux, AStartEndsWithinSecondsAndLeavesTheRestOfTheFolderAsItWas) {
  const char* const fichiers[] = {
      "options",
      "InitSettings",
      "Favorite",
      "Sequencer/Favorite",
      "testFolder",
      "ControlMIDI2",
      "preset1001.inf",
      "preset1001.prt",
      "Modif",
      "Layer/preset1001.inf",
      "Layer/preset1001.prt",
      "Layer/Modif",
  };
  const std::map<std::string, std::string> modele = Contenu(modele_->Utilisateur());
  for (const char* nom : fichiers)
    ASSERT_EQ(modele.count(nom), 1u) << nom << " is not in the earlier run's folder";
  for (const char* nom : fichiers) {
    for (Genre g : kGenres) {
      SCOPED_TRACE(std::string(nom) + " as a " + NomGenre(g));
      DossierTemp d;
      fs::copy(modele_->Utilisateur(), d.Utilisateur(), fs::copy_options::recursive);
      const std::string chemin = d.Utilisateur() + nom;
      Remplace(chemin, g);
      const std::map<std::string, std::string> avant = Contenu(d.Utilisateur());
      for (bool moteur : {false, true}) {
        SCOPED_TRACE(moteur ? "the processor's core" : "the controller's core");
        // A start alone: the entry stays what it is, and so does every file.
        EXPECT_EQ(test::DansUnEnfant(10,
                                     [&] {
                                       auto c = CoeurDemarre(d.Utilisateur(), "", moteur);
                                       return c.release()->Demarre() ? 0 : 1;  // no close
                                     }),
                  0);
        EXPECT_TRUE(EstDuGenre(chemin, g));
        EXPECT_EQ(Differences(Contenu(d.Utilisateur()), avant), std::vector<std::string>{});
        // A start and a close. A library that closes writes its favourites
        // over a favourites file it could not read, as over a damaged one.
        EXPECT_EQ(test::DansUnEnfant(10,
                                     [&] {
                                       auto c = CoeurDemarre(d.Utilisateur(), "", moteur);
                                       return c->Demarre() ? 0 : 1;
                                     }),
                  0);
        std::map<std::string, std::string> apres = Contenu(d.Utilisateur());
        if (EstDuGenre(chemin, g) || std::string(nom).find("Favorite") == std::string::npos) {
          EXPECT_TRUE(EstDuGenre(chemin, g));
        } else {
          apres.erase(nom);
          Remplace(chemin, g);
        }
        EXPECT_EQ(Differences(apres, avant), std::vector<std::string>{});
      }
    }
  }
}

// The maps of a controller's core and of a processor's over one user folder,
// as one instance. While the map file's place holds a FIFO, a link to
// /dev/zero or a folder: the processor's housekeeping passes by it and keeps
// its maps; an import of it says the map file could not be read and changes
// nothing; a change in the controller is neither merged with it nor written
// over it, and waits, told once. Nothing else in the folder changes, and
// once a map file is back both follow it again.
TEST(FichiersSpeciauxCarte, AMapFileThatIsNoRegularFileChangesNothingAtMidSession) {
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
  for (Genre g : kGenres) {
    SCOPED_TRACE(NomGenre(g));
    const std::string texte = kit::LireFichier(carte);
    Remplace(carte, g);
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

    fs::remove_all(carte);  // the map file is back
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
