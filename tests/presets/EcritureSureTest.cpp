#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BancPresets.h"
#include "presets/EcritureSure.h"

namespace tolv {
namespace {

using banc::Existe;

TEST(SafeWrites, BatchLandsWholeOrNotAtAll) {
  banc::DossierTemporaire dossiers;
  const std::string a = dossiers.Utilisateur() + "a";
  const std::string b = dossiers.Utilisateur() + "b";
  banc::Ecrit(a, "old a");
  {
    CEcritureSure lot;
    EXPECT_TRUE(lot.Ajoute(a, [](FILE* f) { return fputs("new a", f) >= 0; }));
    EXPECT_FALSE(lot.Ajoute(b, [](FILE*) { return false; }));  // the writer could not write everything
    EXPECT_TRUE(lot.Echec());
    EXPECT_FALSE(lot.Valide());
  }
  EXPECT_EQ(kit::LireFichier(a), "old a");
  EXPECT_FALSE(Existe(b));
  EXPECT_FALSE(Existe(a + ".tmp"));
  EXPECT_FALSE(Existe(b + ".tmp"));

  // A file that cannot be created fails the batch too.
  {
    CEcritureSure lot;
    EXPECT_TRUE(lot.Ajoute(a, [](FILE* f) { return fputs("new a", f) >= 0; }));
    EXPECT_FALSE(lot.Ajoute(dossiers.Racine() + "missing/b", nullptr));
    EXPECT_FALSE(lot.Valide());
  }
  EXPECT_EQ(kit::LireFichier(a), "old a");

  // Abandoned without Valide: nothing lands.
  {
    CEcritureSure lot;
    lot.Ajoute(b, [](FILE* f) { return fputs("b", f) >= 0; });
  }
  EXPECT_FALSE(Existe(b));
  EXPECT_FALSE(Existe(b + ".tmp"));

  EXPECT_TRUE(EcritFichierSur(b, [](FILE* f) { return fputs("new b", f) >= 0; }));
  EXPECT_EQ(kit::LireFichier(b), "new b");
}

// A process that has ended: its number names no living writer.
pid_t ProcessusFini() {
  const pid_t p = fork();
  if (p == 0) _exit(0);
  waitpid(p, nullptr, 0);
  return p;
}

// Temporary files that every writer of a file names after its process and
// thread: the next writer removes those whose writer is gone and that are
// old enough not to be in the middle of their write, and nothing else.
TEST(SafeWrites, AWriterOfASharedFileRemovesTheTemporariesNoLivingWriterOwns) {
  banc::DossierTemporaire dossiers;
  const std::string dossier = dossiers.Utilisateur();
  const std::string fichier = dossier + "ControlMIDI2";
  const pid_t fini = ProcessusFini(), autreFini = ProcessusFini();
  std::atomic<pid_t> tidVivant{0};
  std::atomic<bool> fin{false};
  std::thread vivant([&] {
    tidVivant = gettid();
    while (!fin.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (tidVivant.load() == 0) std::this_thread::yield();
  const auto Nom = [](long pid, long tid) {
    return "ControlMIDI2." + std::to_string(pid) + "-" + std::to_string(tid) + ".tmp";
  };
  struct Cas {
    std::string nom;
    bool vieux;  // a minute old, or just written
    bool reste;
  } const cas[] = {
      {Nom(fini, fini), true, false},  // its writer was killed mid-write
      {Nom(autreFini, autreFini + 1), true, false},
      {Nom(autreFini, autreFini), false, true},       // just left: it goes at a later write
      {Nom(getpid(), tidVivant.load()), true, true},  // a thread of this process, running
      {Nom(1, 1), true, true},                        // a process that runs
      {"ControlMIDI2.tmp", true, true},               // no writer's name
      {"ControlMIDI2." + std::to_string(fini) + "-.tmp", true, true},
      {"ControlMIDI2.x" + std::to_string(fini) + "-1.tmp", true, true},
      {"ControlMIDI2." + std::to_string(fini) + "-" + std::to_string(fini) + ".tmp.old", true, true},
      {"options." + std::to_string(fini) + "-" + std::to_string(fini) + ".tmp", true,
       true},  // another file's
  };
  const time_t ilYaUneMinute = time(nullptr) - 60;
  for (const Cas& c : cas) {
    banc::Ecrit(dossier + c.nom, "half a ma");
    if (!c.vieux) continue;
    const timespec t[2] = {{ilYaUneMinute, 0}, {ilYaUneMinute, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dossier + c.nom).c_str(), t, 0), 0) << c.nom;
  }
  EXPECT_TRUE(EcritFichierSur(
      fichier, [](FILE* f) { return fputs("whole", f) >= 0; }, NomTemporaire::kParEcrivain));
  fin = true;
  vivant.join();
  EXPECT_EQ(kit::LireFichier(fichier), "whole");
  for (const Cas& c : cas) EXPECT_EQ(Existe(dossier + c.nom), c.reste) << c.nom;
  // A file whose writers share one temporary name leaves the others alone.
  EXPECT_TRUE(EcritFichierSur(dossier + "options", [](FILE* f) { return fputs("o", f) >= 0; }));
  EXPECT_TRUE(Existe(dossier + "options." + std::to_string(fini) + "-" + std::to_string(fini) + ".tmp"));
}

// A user file that is a link to a regular file (through a chain of links, in
// another folder) stays a link: the file it leads to takes the content, its
// temporary file made beside it. A link to nothing regular is replaced.
TEST(SafeWrites, ALinkToARegularFileStaysALink) {
  namespace fs = std::filesystem;
  banc::DossierTemporaire dossiers;
  const std::string ailleurs = dossiers.Racine() + "synced/";
  fs::create_directory(ailleurs);
  const std::string cible = ailleurs + "options";
  const std::string relais = dossiers.Racine() + "relay";
  const std::string lien = dossiers.Utilisateur() + "options";
  banc::Ecrit(cible, "old");
  fs::create_symlink(cible, relais);
  fs::create_symlink(relais, lien);
  for (NomTemporaire nom : {NomTemporaire::kCommun, NomTemporaire::kParEcrivain}) {
    std::string vu;
    EXPECT_TRUE(EcritFichierSur(
        lien,
        [&](FILE* f) {
          for (const auto& e : fs::directory_iterator(ailleurs)) vu += e.path().filename().string() + " ";
          return fputs("new", f) >= 0;
        },
        nom));
    EXPECT_EQ(banc::Entree(lien), "link " + relais);
    EXPECT_EQ(banc::Entree(relais), "link " + cible);
    EXPECT_EQ(banc::Entree(cible), "file new");
    EXPECT_EQ(vu.rfind("options", 0), 0u) << vu;  // the temporary file sits beside the target
    EXPECT_NE(vu.find(".tmp"), std::string::npos) << vu;
    EXPECT_EQ(std::distance(fs::directory_iterator(dossiers.Utilisateur()), fs::directory_iterator()), 1);
    banc::Ecrit(cible, "old");
  }
  // A dangling link is no file to write through: it is replaced.
  const std::string pendant = dossiers.Utilisateur() + "Favorite";
  fs::create_symlink("gone", pendant);
  EXPECT_TRUE(EcritFichierSur(pendant, [](FILE* f) { return fputs("x", f) >= 0; }));
  EXPECT_EQ(banc::Entree(pendant), "file x");
}

}  // namespace
}  // namespace tolv
