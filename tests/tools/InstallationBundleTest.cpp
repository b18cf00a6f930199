// The install of a built VST 3 bundle (install_<Name>, which tools/build.sh
// runs: platform/InstalleBundle.cmake), into a folder a host may look at
// while it runs.
// - A host that looks while a changed bundle is installed finds the old
//   bundle or the new one, every file whole: never none, nor half of one.
//   The new bundle replaces the old one whole (a file the new one lacks goes),
//   and nothing else is left in the folder.
// - A first install makes the folder; an install of an unchanged bundle
//   rewrites nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/signal/SignalKit.h"
#include "tests/kit/Commande.h"
#include "tests/kit/DossierTemp.h"

namespace {

const std::string kSource = TOLV_SOURCE_DIR;

struct Fichier {
  const char* chemin;      // in the bundle
  size_t ancien, nouveau;  // its size in the installed bundle and in the built one (0: none)
};

// A bundle's module (large enough for its copy to take a while) and two
// resources, one of which the new bundle no longer has.
const Fichier kFichiers[] = {
    {"Contents/x86_64-linux/Essai.so", 16u << 20, (16u << 20) + 4096},
    {"Contents/Resources/bmp00001.png", 10, 20},
    {"Contents/Resources/ancien.png", 30, 0},
};

// The bundle Essai.vst3 in `dossier`, its files at their `nouveau` sizes
// (or `ancien`), each filled with `octet`.
void FaitBundle(const std::string& dossier, bool nouveau, char octet) {
  for (const Fichier& f : kFichiers) {
    const size_t taille = nouveau ? f.nouveau : f.ancien;
    if (taille == 0) continue;
    const std::filesystem::path p = dossier + "/Essai.vst3/" + f.chemin;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << std::string(taille, octet);
  }
}

tolv::test::SortieCommande Installe(const std::string& bundle, const std::string& dossier) {
  return tolv::test::LanceCommande("cmake -DBUNDLE='" + bundle + "' -DDOSSIER='" + dossier + "' -P '" +
                                   kSource + "/platform/InstalleBundle.cmake' 2>&1 </dev/null");
}

// The names in a folder, sorted, sub-folders' entries as paths.
std::vector<std::string> Entrees(const std::string& dossier) {
  std::vector<std::string> e;
  for (const auto& i : std::filesystem::recursive_directory_iterator(dossier))
    e.push_back(std::filesystem::relative(i.path(), dossier).string());
  std::sort(e.begin(), e.end());
  return e;
}

TEST(InstallationBundle, AHostFindsTheOldBundleOrTheNewOneWholeWhileItIsInstalled) {
  const tolv::test::CDossierTemp temp("tolv-installation-");
  const std::string t = temp.Chemin(), dossier = t + "/vst3", installe = dossier + "/Essai.vst3";
  FaitBundle(t + "/construit", true, 'n');
  FaitBundle(dossier, false, 'a');
  // The host's looks: each file of both bundles there, at one of its sizes.
  std::atomic<bool> fini{false};
  std::vector<std::string> vus;
  long regards = 0;
  std::thread hote([&] {
    while (!fini) {
      ++regards;
      for (const Fichier& f : kFichiers) {
        if (f.nouveau == 0) continue;
        struct stat s {};
        const std::string p = installe + "/" + f.chemin;
        if (stat(p.c_str(), &s) != 0) {
          if (vus.size() < 5) vus.push_back(std::string(f.chemin) + ": none");
        } else if (static_cast<size_t>(s.st_size) != f.ancien &&
                   static_cast<size_t>(s.st_size) != f.nouveau) {
          if (vus.size() < 5)
            vus.push_back(std::string(f.chemin) + ": " + std::to_string(s.st_size) + " bytes");
        }
      }
    }
  });
  const tolv::test::SortieCommande r = Installe(t + "/construit/Essai.vst3", dossier);
  fini = true;
  hote.join();
  EXPECT_EQ(r.code, 0) << r.texte;
  EXPECT_EQ(r.texte, "-- Installed: " + installe + "\n");
  EXPECT_GT(regards, 0);
  EXPECT_EQ(vus, std::vector<std::string>{}) << "in " << regards << " looks";
  // The new bundle, whole, and nothing else.
  for (const Fichier& f : kFichiers) {
    const std::string p = installe + "/" + f.chemin;
    if (f.nouveau == 0) {
      EXPECT_FALSE(std::filesystem::exists(p)) << f.chemin;
    } else {
      EXPECT_EQ(tolv::kit::LireFichier(p), std::string(f.nouveau, 'n')) << f.chemin;
    }
  }
  EXPECT_EQ(Entrees(dossier), Entrees(t + "/construit"));
}

// A first install into a folder that is not there yet, then the same
// bundle again: the second rewrites nothing (the bundle's folder and files
// keep their inodes and times).
TEST(InstallationBundle, AFirstInstallMakesTheFolderAndAnUnchangedBundleIsLeftAsItIs) {
  const tolv::test::CDossierTemp temp("tolv-installation-");
  const std::string t = temp.Chemin(), dossier = t + "/a/b", installe = dossier + "/Essai.vst3";
  FaitBundle(t + "/construit", true, 'n');
  const tolv::test::SortieCommande premier = Installe(t + "/construit/Essai.vst3", dossier);
  EXPECT_EQ(premier.code, 0) << premier.texte;
  EXPECT_EQ(premier.texte, "-- Installed: " + installe + "\n");
  EXPECT_EQ(Entrees(dossier), Entrees(t + "/construit"));
  for (const Fichier& f : kFichiers) {
    if (f.nouveau != 0) {
      EXPECT_EQ(tolv::kit::LireFichier(installe + "/" + f.chemin), std::string(f.nouveau, 'n')) << f.chemin;
    }
  }
  // What each entry of the installed bundle is on disk.
  auto etat = [&] {
    std::vector<std::string> e;
    for (const std::string& n : Entrees(dossier)) {
      struct stat s {};
      stat((dossier + "/" + n).c_str(), &s);
      e.push_back(n + " " + std::to_string(s.st_ino) + " " + std::to_string(s.st_mtim.tv_sec) + "." +
                  std::to_string(s.st_mtim.tv_nsec));
    }
    return e;
  };
  const std::vector<std::string> avant = etat();
  const tolv::test::SortieCommande second = Installe(t + "/construit/Essai.vst3", dossier);
  EXPECT_EQ(second.code, 0) << second.texte;
  EXPECT_EQ(second.texte, "-- Up-to-date: " + installe + "\n");
  EXPECT_EQ(etat(), avant);
}

}  // namespace
