#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BancPresets.h"
#include "EtapesDisque.h"
#include "presets/EcritureSure.h"
#include "presets/VerrouDossier.h"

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
  // As writers name theirs, and as writers before the draw did.
  const auto Nom = [](long pid, long tid, const char* tirage = "") {
    return "ControlMIDI2." + std::string(tirage) + std::to_string(pid) + "-" + std::to_string(tid) + ".tmp";
  };
  const char* const tirage = "0123456789abcdef.";
  struct Cas {
    std::string nom;
    bool vieux;  // a minute old, or just written
    bool reste;
  } const cas[] = {
      {Nom(fini, fini), true, false},  // its writer was killed mid-write
      {Nom(fini, fini, tirage), true, false},
      {Nom(autreFini, autreFini, tirage), false, true},
      {Nom(getpid(), tidVivant.load(), tirage), true, true},
      {Nom(1, 1, tirage), true, true},
      {Nom(fini, fini, "0123456789abcdeg."), true, true},  // no draw
      {Nom(fini, fini, "0123456789abcde."), true, true},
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

// The journal a killed writer left is taken up by the next holder of the
// folder's lock: a closed one lands its batch whole, anything else (an open,
// cut, damaged or foreign journal) drops it. It is read as any file from the
// disk: it renames only "<name>.tmp" files of its own folder, removes only
// entries of that folder that are no folder (a link, not what it leads to),
// only while no file of its batch has landed, and it is gone afterwards.
TEST(SafeWrites, TheNextHolderOfTheLockTakesUpAJournalLeftBehind) {
  const std::string longue(300, 'a');
  constexpr char kNul[] = "LOT 1\nR a\0b\nFIN 1\n";
  struct Cas {
    std::string journal;
    const char* a;  // what is at "a" and "b" afterwards (null: nothing)
    const char* b;
    const char* bAvant = nullptr;  // what is at "b" beforehand
    const char* c = "old c";       // what is at "c" afterwards
    bool lien = true;              // whether the link "link" stays
  } const cas[] = {
      {"LOT 1\nR a\nN b\nFIN 2\n", "new a", "new b"},
      {"LOT 1\nR a\nN b\n", "old a", nullptr},  // its writer died before its first rename
      {"LOT 1\nR a\n", "old a", nullptr},
      {"LOT 1\n", "old a", nullptr},
      {"", "old a", nullptr},
      {"LOT 1\nR a\nN b\nFIN 3\n", "old a", nullptr},
      {"LOT 1\nR a\nN b\nFIN 2", "old a", nullptr},
      {"LOT 1\nR a\nFIN 1\nN b\n", "old a", nullptr},
      {"LOT 2\nR a\nN b\nFIN 2\n", "old a", nullptr},
      {"LOT 1\nR ../outside\nR a\nFIN 2\n", "old a", nullptr},
      {"LOT 1\nR /outside\nFIN 1\n", "old a", nullptr},
      {"LOT 1\nR a/..\nFIN 1\n", "old a", nullptr},
      {"LOT 1\nR " + longue + "\nR a\nFIN 2\n", "old a", nullptr},
      {std::string(kNul, sizeof kNul - 1), "old a", nullptr},
      {"LOT 1\nX a\nFIN 1\n", "old a", nullptr},
      {"\xff\xfe\n\n\n", "old a", nullptr},
      // A new file lands only where nothing is: the rest of the batch is dropped.
      {"LOT 1\nN b\nR a\nFIN 2\n", "old a", "other b", "other b"},
      // Removals land with their batch, before its renames.
      {"LOT 1\nR a\nS c\nFIN 2\n", "new a", nullptr, nullptr, nullptr},
      {"LOT 1\nS c\nS link\nR a\nFIN 3\n", "new a", nullptr, nullptr, nullptr, false},
      {"LOT 1\nR a\nS folder\nS link\nFIN 3\n", "new a", nullptr, nullptr, "old c", false},
      // A file of the batch landed already ("d"): its removals were made, and
      // a file at a removed name is another writer's.
      {"LOT 1\nR a\nR d\nS c\nFIN 3\n", "new a", nullptr, nullptr, "old c"},
      {"LOT 1\nR a\nS c\n", "old a", nullptr},
      {"LOT 1\nS c\nFIN 1\n", "old a", nullptr},       // no file written
      {"LOT 1\nN b\nS c\nFIN 2\n", "old a", nullptr},  // beside a new file
      {"LOT 1\nR a\nS ../outside\nFIN 2\n", "old a", nullptr},
      {"LOT 1\nR a\nS .Journal\nFIN 2\n", "old a", nullptr},
      {"LOT 1\nR a\nS c/\nFIN 2\n", "old a", nullptr},
  };
  for (const Cas& c : cas) {
    banc::DossierTemporaire dossiers;
    const std::string u = dossiers.Utilisateur();
    banc::Ecrit(u + "a", "old a");
    banc::Ecrit(u + "a.tmp", "new a");
    banc::Ecrit(u + "b.tmp", "new b");
    if (c.bAvant != nullptr) banc::Ecrit(u + "b", c.bAvant);
    banc::Ecrit(dossiers.Racine() + "outside", "outside");
    banc::Ecrit(dossiers.Racine() + "outside.tmp", "outside tmp");
    banc::Ecrit(u + "c", "old c");
    std::filesystem::create_directory(u + "folder");
    std::filesystem::create_symlink(dossiers.Racine() + "outside", u + "link");
    banc::Ecrit(u + ".Journal", c.journal);
    ASSERT_TRUE(JournalPresent(u));
    { const CVerrouDossier verrou(u.c_str()); }
    const std::string vu = "journal \"" + c.journal + "\"";
    EXPECT_EQ(banc::Entree(u + "a"), std::string("file ") + c.a) << vu;
    EXPECT_EQ(banc::Entree(u + "b"), c.b ? std::string("file ") + c.b : "nothing") << vu;
    EXPECT_EQ(banc::Entree(u + "c"), c.c ? std::string("file ") + c.c : "nothing") << vu;
    EXPECT_EQ(banc::Entree(u + "link"), c.lien ? "link " + dossiers.Racine() + "outside" : "nothing") << vu;
    EXPECT_EQ(banc::Entree(u + "folder"), "folder") << vu;
    EXPECT_FALSE(JournalPresent(u)) << vu;
    EXPECT_EQ(kit::LireFichier(dossiers.Racine() + "outside"), "outside") << vu;
    EXPECT_EQ(kit::LireFichier(dossiers.Racine() + "outside.tmp"), "outside tmp") << vu;
    // A batch that landed leaves no temporary file.
    EXPECT_TRUE(strcmp(c.a, "new a") != 0 || !Existe(u + "a.tmp")) << vu;
  }
}

// A batch keeps its journal from its first file to its last rename, and
// leaves none behind, whether it lands or not.
TEST(SafeWrites, ABatchKeepsItsJournalOnlyWhileItIsWritten) {
  banc::DossierTemporaire dossiers;
  const std::string u = dossiers.Utilisateur();
  banc::Ecrit(u + "a", "old a");
  for (bool valide : {false, true}) {
    CEcritureSure lot(NomTemporaire::kCommun, u);
    EXPECT_TRUE(lot.Ajoute(u + "a", [&](FILE* f) {
      EXPECT_EQ(kit::LireFichier(u + ".Journal"), "LOT 1\nR a\n");  // named before it is made
      return fputs("new a", f) >= 0;
    }));
    EXPECT_TRUE(lot.Ajoute(
        u + "b", [](FILE* f) { return fputs("new b", f) >= 0; }, Place::kNeuve));
    EXPECT_EQ(kit::LireFichier(u + ".Journal"), "LOT 1\nR a\nN b\n");
    if (valide) {
      EXPECT_TRUE(lot.Valide());
    } else {
      lot.Abandonne();
    }
    EXPECT_FALSE(JournalPresent(u));
    EXPECT_EQ(kit::LireFichier(u + "a"), valide ? "new a" : "old a");
    EXPECT_EQ(Existe(u + "b"), valide);
    EXPECT_FALSE(Existe(u + "a.tmp"));
    EXPECT_FALSE(Existe(u + "b.tmp"));
  }
  // A writer without the folder's lock keeps none.
  {
    CEcritureSure lot(NomTemporaire::kParEcrivain, u);
    EXPECT_TRUE(lot.Ajoute(u + "c", [](FILE* f) { return fputs("c", f) >= 0; }));
    EXPECT_FALSE(JournalPresent(u));
    EXPECT_TRUE(lot.Valide());
  }
}

// Each temporary file is made new (whatever stands at its name removed first)
// and synced as it is written, so before the journal closes; the journal is
// synced as it closes, before the batch's first removal or rename; the
// folder is synced after the renames, before the journal goes. A power cut
// at any moment then leaves what a kill at the step before it would.
TEST(SafeWrites, EveryFileIsOnTheDiskBeforeTheStepThatReliesOnIt) {
  banc::DossierTemporaire dossiers;
  const std::string u = dossiers.Utilisateur();
  const auto Ecrit = [](const char* texte) { return [texte](FILE* f) { return fputs(texte, f) >= 0; }; };
  const struct {
    const char* quoi;
    std::function<bool()> lot;
    std::vector<std::string> etapes;
  } cas[] = {
      {"a save's batch",
       [&] {
         CEcritureSure lot(NomTemporaire::kCommun, u);
         return lot.Ajoute(u + "a", Ecrit("a")) && lot.Ajoute(u + "b", Ecrit("b"), Place::kNeuve) &&
                lot.Valide();
       },
       {"unlink .Journal", "open .Journal", "unlink a.tmp", "open a.tmp", "fsync a.tmp", "unlink b.tmp",
        "open b.tmp", "fsync b.tmp", "fdatasync .Journal", "rename a.tmp a", "renameat2 b.tmp b",
        "fsync User", "unlink .Journal"}},
      {"a delete's batch",
       [&] {
         CEcritureSure lot(NomTemporaire::kCommun, u);
         return lot.Ajoute(u + "c", Ecrit("!removed#")) && lot.Retire(u + "d") && lot.Valide();
       },
       {"unlink .Journal", "open .Journal", "unlink c.tmp", "open c.tmp", "fsync c.tmp", "fdatasync .Journal",
        "unlink d", "rename c.tmp c", "fsync User", "unlink .Journal"}},
      {"a batch of one under the lock",
       [&] {
         CEcritureSure lot(NomTemporaire::kCommun, u);
         return lot.Ajoute(u + "a", Ecrit("a2")) && lot.Valide();
       },
       {"unlink .Journal", "open .Journal", "unlink a.tmp", "open a.tmp", "fsync a.tmp", "rename a.tmp a",
        "fsync User", "unlink .Journal"}},
      {"a file alone",
       [&] { return EcritFichierSur(u + "e", Ecrit("e")); },
       {"unlink e.tmp", "open e.tmp", "fsync e.tmp", "rename e.tmp e"}},
  };
  banc::Ecrit(u + "d", "d");
  for (const auto& c : cas) {
    banc::NoteEtapes(true);
    const bool ok = c.lot();
    banc::NoteEtapes(false);
    EXPECT_TRUE(ok) << c.quoi;
    EXPECT_EQ(banc::EtapesNotees(), c.etapes) << c.quoi;
  }
  EXPECT_EQ(banc::Entree(u + "b"), "file b");
  EXPECT_EQ(banc::Entree(u + "c"), "file !removed#");
  EXPECT_EQ(banc::Entree(u + "d"), "nothing");
  EXPECT_EQ(banc::Entree(u + "a"), "file a2");
}

// A batch removes files only beside files it writes, and then brings in no
// new one: a takeup tells by its files whether its removals were made. Any
// other batch is refused whole, and removes nothing.
TEST(SafeWrites, ABatchRemovesFilesOnlyBesideFilesItReplaces) {
  banc::DossierTemporaire dossiers;
  const std::string u = dossiers.Utilisateur();
  const auto Ecrit = [](FILE* f) { return fputs("new", f) >= 0; };
  const struct {
    const char* quoi;
    std::function<bool(CEcritureSure&)> lot;
  } cas[] = {
      {"a removal alone", [&](CEcritureSure& l) { return l.Retire(u + "c"); }},
      {"a new file, then a removal",
       [&](CEcritureSure& l) { return l.Ajoute(u + "b", Ecrit, Place::kNeuve) && l.Retire(u + "c"); }},
      {"a removal, then a new file",
       [&](CEcritureSure& l) { return l.Retire(u + "c") && l.Ajoute(u + "b", Ecrit, Place::kNeuve); }},
  };
  banc::Ecrit(u + "c", "c");
  for (const auto& c : cas) {
    CEcritureSure lot(NomTemporaire::kCommun, u);
    c.lot(lot);
    EXPECT_FALSE(lot.Valide()) << c.quoi;
    EXPECT_EQ(banc::Entree(u + "c"), "file c") << c.quoi;
    EXPECT_EQ(banc::Entree(u + "b"), "nothing") << c.quoi;
    EXPECT_FALSE(JournalPresent(u)) << c.quoi;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(u), std::filesystem::directory_iterator()), 1);
}

// Whether descriptor `fd` was opened following no link, as /proc tells.
bool SansLien(int fd) {
  const std::string infos = kit::LireFichier("/proc/self/fdinfo/" + std::to_string(fd));
  const size_t drapeaux = infos.find("flags:");
  return drapeaux != std::string::npos &&
         (std::strtoul(infos.c_str() + drapeaux + 6, nullptr, 8) & O_NOFOLLOW) != 0;
}

// A temporary file is made new, where nothing is, and never written through
// whatever stood at its name: a link to a file outside the folder, a link to
// nothing, or a hard link to a file outside (which no link check sees). A
// common name is the lock holder's: what stands there before the write is
// removed (a link itself, not what it leads to); what another put there
// between that removal and the creation fails the batch, which writes and
// removes nothing. A writer's own name is never removed: a name that is taken
// is left as it is and the file made under the next name drawn.
TEST(SafeWrites, ATemporaryFileIsMadeNewAndNeverWrittenThroughWhatStoodAtItsName) {
  namespace fs = std::filesystem;
  const banc::TiragesConnus tirages;
  enum Depot { kLien, kLienPendant, kLienDur };
  enum Moment { kAvant, kAvantCreation, kAvantJournal };
  const struct Cas {
    NomTemporaire nom;
    Moment moment;
    bool lande;  // whether the batch lands
  } cas[] = {
      {NomTemporaire::kCommun, kAvant, true},
      {NomTemporaire::kCommun, kAvantCreation, false},
      {NomTemporaire::kCommun, kAvantJournal, false},
      {NomTemporaire::kParEcrivain, kAvant, true},
  };
  for (const Cas& c : cas) {
    for (Depot p : {kLien, kLienPendant, kLienDur}) {
      const bool commun = c.nom == NomTemporaire::kCommun;
      SCOPED_TRACE(std::string(commun ? "common names" : "a writer's names") + ", moment " +
                   std::to_string(c.moment) + ", planted " + std::to_string(p));
      banc::DossierTemporaire dossiers;
      const std::string u = dossiers.Utilisateur();
      banc::Ecrit(u + "a", "old a");
      const std::string dehors = dossiers.Racine() + "outside";
      if (p != kLienPendant) banc::Ecrit(dehors, "outside");
      const auto Plante = [&](const std::string& nom) {
        if (p == kLienDur) {
          ASSERT_EQ(link(dehors.c_str(), (u + nom).c_str()), 0) << nom;
        } else {
          fs::create_symlink(dehors, u + nom);
        }
      };
      const std::vector<std::string> plantes =
          c.moment == kAvantJournal ? std::vector<std::string>{".Journal"}
          : commun                  ? std::vector<std::string>{"a.tmp", "b.tmp", ".Journal"}
                   : std::vector<std::string>{banc::NomEssai("a", 0), banc::NomEssai("b", 0)};
      // The batch's steps: the journal's removal and creation, then each file's.
      if (c.moment == kAvant) {
        for (const std::string& nom : plantes) Plante(nom);
      } else {
        banc::AvantEtape(c.moment == kAvantJournal ? 1 : 3, [&] { Plante(plantes.front()); });
      }
      bool sansLien = true;
      const auto Ecrit = [&](const char* texte) {
        return [&sansLien, texte](FILE* f) {
          sansLien = sansLien && SansLien(fileno(f));
          return fputs(texte, f) >= 0;
        };
      };
      bool ok;
      {
        CEcritureSure lot(c.nom, u);
        ok = lot.Ajoute(u + "a", Ecrit("new a"));
        ok = lot.Ajoute(u + "b", Ecrit("new b")) && ok;
        ok = lot.Valide() && ok;
      }
      banc::AvantEtape(-1, nullptr);
      EXPECT_EQ(ok, c.lande);
      EXPECT_TRUE(sansLien);
      EXPECT_EQ(banc::Entree(dehors), p == kLienPendant ? "nothing" : "file outside");
      EXPECT_EQ(banc::Entree(u + "a"), c.lande ? "file new a" : "file old a");
      EXPECT_EQ(banc::Entree(u + "b"), c.lande ? "file new b" : "nothing");
      EXPECT_FALSE(JournalPresent(u) && c.moment != kAvantJournal);
      // What the writer did not make stays; nothing else is left.
      std::vector<std::string> restent;
      for (const auto& e : fs::directory_iterator(u)) restent.push_back(e.path().filename().string());
      std::sort(restent.begin(), restent.end());
      std::vector<std::string> attendus = {"a"};
      if (c.lande) attendus.push_back("b");
      if (c.moment != kAvant) attendus.push_back(plantes.front());
      if (c.moment == kAvant && !commun) attendus.insert(attendus.end(), plantes.begin(), plantes.end());
      std::sort(attendus.begin(), attendus.end());
      EXPECT_EQ(restent, attendus);
      for (const std::string& nom : attendus) {
        if (nom == "a" || nom == "b") continue;
        EXPECT_EQ(banc::Entree(u + nom), p == kLienDur ? "file outside" : "link " + dehors) << nom;
      }
    }
  }
}

// Two writers of one file whose process and thread numbers are equal, as two
// hosts in two sandboxes (each its own PID namespace, numbered from 1) have,
// each write into a temporary file of their own: a slow writer overtaken by
// the other in the middle of its write lands its whole text, and with two
// writers at full speed a reader only ever sees one writer's whole file, and
// no write fails.
enum class Separation { kEspacesPid, kNumerosEgaux };

// The names of writers in two PID namespaces, each its own process 1.
bool NumerosUn(int essai, NomEcrivain* nom) {
  if (!NomEcrivainDuSysteme(essai, nom)) return false;
  nom->processus = 1;
  nom->fil = 1;
  return true;
}

// Whether this machine lets a process make a PID namespace (as root, or
// through a user namespace of its own); the error when it does not.
std::string EspacePidRefuse() {
  int tube[2];
  if (pipe(tube) != 0) return strerror(errno);
  const pid_t p = fork();
  if (p == 0) {
    close(tube[0]);
    int e = 0;
    if (unshare(CLONE_NEWPID) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) e = errno;
    (void)!write(tube[1], &e, sizeof e);
    _exit(0);
  }
  close(tube[1]);
  int e = EIO;
  (void)!read(tube[0], &e, sizeof e);
  close(tube[0]);
  waitpid(p, nullptr, 0);
  return e == 0 ? std::string() : strerror(e);
}

// Starts a writer process that runs `corps` and ends with what it answers
// (0 for success): process 1 of a PID namespace of its own, or a process
// whose names carry the numbers 1-1.
pid_t LanceEcrivain(Separation separation, const std::function<int()>& corps) {
  const pid_t p = fork();
  if (p != 0) return p;
  // Never outlives the test: a test that fails midway leaves no writer waiting.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (separation == Separation::kNumerosEgaux) {
    FixeSourceNomEcrivain(NumerosUn);
    _exit(corps());
  }
  if (unshare(CLONE_NEWPID) != 0) {
    // Without the right to, through a user namespace: the same user inside.
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) _exit(90);
    banc::Ecrit("/proc/self/setgroups", "deny");
    banc::Ecrit("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
    banc::Ecrit("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
  }
  const pid_t q = fork();
  if (q == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    _exit(getpid() == 1 && gettid() == 1 ? corps() : 91);
  }
  int statut = 0;
  while (waitpid(q, &statut, 0) < 0 && errno == EINTR) {
  }
  _exit(WIFEXITED(statut) ? WEXITSTATUS(statut) : 92);
}

int Statut(pid_t p) {
  int statut = 0;
  while (waitpid(p, &statut, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(statut) ? WEXITSTATUS(statut) : 128 + WTERMSIG(statut);
}

// The writers a test started: those it did not wait for (it failed midway)
// are killed and waited for as it ends.
struct Ecrivains {
  std::vector<pid_t> pids;
  ~Ecrivains() {
    for (pid_t p : pids)
      if (p > 0 && kill(p, SIGKILL) == 0) Statut(p);
  }
  // Waits for writer `i`; its status.
  int Attend(size_t i) {
    const int statut = Statut(pids[i]);
    pids[i] = -1;
    return statut;
  }
};

// The slow case: A writes the first half of its text, B starts and writes
// its first half, A ends its write, then B ends its.
void EcrivainDepasse(Separation separation) {
  banc::DossierTemporaire dossiers;
  const std::string options = dossiers.Utilisateur() + "options";
  banc::Ecrit(options, "old");
  struct Ecrivain {
    std::string debut, fin;
    int moitie[2], suite[2];  // "half written", then "go on"
  } ecrivains[2] = {{"A first half|", "A second half", {-1, -1}, {-1, -1}},
                    {"B first half|", "B second half", {-1, -1}, {-1, -1}}};
  Ecrivains lances;
  for (Ecrivain& e : ecrivains) {
    ASSERT_EQ(pipe(e.moitie), 0);
    ASSERT_EQ(pipe(e.suite), 0);
    lances.pids.push_back(LanceEcrivain(separation, [&] {
      close(e.moitie[0]);
      close(e.suite[1]);
      const bool ok = EcritFichierSur(
          options,
          [&](FILE* f) {
            char c = 0;
            return fputs(e.debut.c_str(), f) >= 0 && fflush(f) == 0 && write(e.moitie[1], "h", 1) == 1 &&
                   read(e.suite[0], &c, 1) == 1 && fputs(e.fin.c_str(), f) >= 0;
          },
          NomTemporaire::kParEcrivain);
      return ok ? 0 : 1;
    }));
    close(e.moitie[1]);
    close(e.suite[0]);
    char c = 0;
    ASSERT_EQ(read(e.moitie[0], &c, 1), 1) << e.debut << ": the writer ended before its half";
  }
  for (size_t i = 0; i < 2; ++i) {
    Ecrivain& e = ecrivains[i];
    ASSERT_EQ(write(e.suite[1], "g", 1), 1);
    EXPECT_EQ(lances.Attend(i), 0) << e.debut;
    // The writer that answered success left its whole text.
    EXPECT_EQ(kit::LireFichier(options), e.debut + e.fin);
    close(e.moitie[0]);
    close(e.suite[1]);
  }
  for (const auto& e : std::filesystem::directory_iterator(dossiers.Utilisateur()))
    EXPECT_EQ(e.path().filename(), "options");
}

// The fast case: two writers of 256 KiB each write 300 times while this
// process reads the file.
void EcrivainsEtLecteur(Separation separation) {
  constexpr size_t kTaille = 256 * 1024;
  constexpr int kEcritures = 300;
  banc::DossierTemporaire dossiers;
  const std::string options = dossiers.Utilisateur() + "options";
  banc::Ecrit(options, std::string(kTaille, 'a'));
  Ecrivains lances;
  for (int i = 0; i < 2; ++i) {
    const char lettre = i == 0 ? 'a' : 'b';
    lances.pids.push_back(LanceEcrivain(separation, [&] {
      const std::string texte(kTaille, lettre);
      int echecs = 0;
      for (int n = 0; n < kEcritures; ++n)
        if (!EcritFichierSur(
                options, [&](FILE* f) { return fwrite(texte.data(), 1, texte.size(), f) == texte.size(); },
                NomTemporaire::kParEcrivain))
          ++echecs;
      return std::min(echecs, 80);
    }));
  }
  // Reads until both writers ended: each read is one writer's whole file.
  int lectures = 0, mauvaises = 0;
  std::string premiereMauvaise;
  int restants = 2;
  int statuts[2] = {-1, -1};
  while (restants > 0) {
    const std::string lu = kit::LireFichier(options);
    ++lectures;
    const bool entier = lu.size() == kTaille && (lu.find_first_not_of('a') == std::string::npos ||
                                                 lu.find_first_not_of('b') == std::string::npos);
    if (!entier && mauvaises++ == 0)
      premiereMauvaise = std::to_string(lu.size()) + " bytes, starting \"" + lu.substr(0, 8) + "\"";
    for (size_t i = 0; i < 2; ++i) {
      int statut = 0;
      if (statuts[i] >= 0 || waitpid(lances.pids[i], &statut, WNOHANG) != lances.pids[i]) continue;
      lances.pids[i] = -1;
      statuts[i] = WIFEXITED(statut) ? WEXITSTATUS(statut) : 128 + WTERMSIG(statut);
      --restants;
    }
  }
  EXPECT_EQ(mauvaises, 0) << "of " << lectures << " reads; the first: " << premiereMauvaise;
  EXPECT_EQ(statuts[0], 0) << "failed writes of the first writer";
  EXPECT_EQ(statuts[1], 0) << "failed writes of the second writer";
  for (const auto& e : std::filesystem::directory_iterator(dossiers.Utilisateur()))
    EXPECT_EQ(e.path().filename(), "options");
}

TEST(SafeWrites, TwoWritersInTwoPidNamespacesNeverShareATemporaryFile) {
  const std::string refus = EspacePidRefuse();
  if (!refus.empty()) GTEST_SKIP() << "this machine makes no PID namespace (" << refus << ")";
  EcrivainDepasse(Separation::kEspacesPid);
  EcrivainsEtLecteur(Separation::kEspacesPid);
}

TEST(SafeWrites, TwoWritersOfEqualProcessAndThreadNumbersNeverShareATemporaryFile) {
  EcrivainDepasse(Separation::kNumerosEgaux);
  EcrivainsEtLecteur(Separation::kNumerosEgaux);
}

// The holder of a folder's lock removes, as it takes the lock, every
// temporary file there that no living writer owns: every one of a common name
// (only a holder of the lock writes one), and each of a writer's own name
// whose writer is gone and that is old enough not to be in its write. Nothing
// else: no folder, nothing a link leads to, no other name.
TEST(SafeWrites, TheHolderOfTheLockRemovesTheTemporaryFilesNoLivingWriterOwns) {
  namespace fs = std::filesystem;
  banc::DossierTemporaire dossiers;
  const std::string u = dossiers.Utilisateur();
  const std::string dehors = dossiers.Racine() + "outside";
  banc::Ecrit(dehors, "outside");
  const pid_t fini = ProcessusFini();
  const auto DeEcrivain = [](const char* fichier, long pid, long tid, const char* tirage = "") {
    return std::string(fichier) + "." + tirage + std::to_string(pid) + "-" + std::to_string(tid) + ".tmp";
  };
  enum Genre { kFichier, kLien, kDossier };
  struct Cas {
    std::string nom;
    Genre genre;
    bool vieux;  // a minute old, or just written
    bool reste;
  } const cas[] = {
      {"preset1004.inf.tmp", kFichier, false, false},  // a killed tag edit's
      {"preset1004.prt.tmp", kLien, false, false},     // the link goes, not what it leads to
      {"Favorite.tmp", kFichier, false, false},
      {DeEcrivain("Modif", fini, fini), kFichier, true, false},
      {DeEcrivain("Modif", fini, fini, "fedcba9876543210."), kFichier, true, false},
      {DeEcrivain("options", fini, fini, "fedcba9876543210."), kFichier, false, true},
      {DeEcrivain("InitSettings", 1, 1, "fedcba9876543210."), kFichier, true, true},
      {DeEcrivain("Favorite", fini, fini + 1), kFichier, true, false},
      {DeEcrivain("preset1005.prt", fini, fini), kFichier, false, true},  // just left: it goes later
      {DeEcrivain("Modif", getpid(), gettid()), kFichier, true, true},    // this running thread's
      {DeEcrivain("ControlMIDI2", 1, 1), kFichier, true, true},           // a process that runs
      {"folder.tmp", kDossier, true, true},
      {"preset1004.inf", kFichier, true, true},
      {"notes.tmp.txt", kFichier, true, true},
      {".tmp", kFichier, true, true},
  };
  const time_t ilYaUneMinute = time(nullptr) - 60;
  for (const Cas& c : cas) {
    const std::string chemin = u + c.nom;
    if (c.genre == kFichier) banc::Ecrit(chemin, "half");
    if (c.genre == kLien) fs::create_symlink(dehors, chemin);
    if (c.genre == kDossier) fs::create_directory(chemin);
    if (!c.vieux) continue;
    const timespec t[2] = {{ilYaUneMinute, 0}, {ilYaUneMinute, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, chemin.c_str(), t, AT_SYMLINK_NOFOLLOW), 0) << c.nom;
  }
  EXPECT_TRUE(TemporairesAbandonnes(u));
  { const CVerrouDossier verrou(u.c_str()); }
  for (const Cas& c : cas) EXPECT_EQ(banc::Entree(u + c.nom) != "nothing", c.reste) << c.nom;
  EXPECT_EQ(kit::LireFichier(dehors), "outside");
  EXPECT_FALSE(TemporairesAbandonnes(u));
}

}  // namespace
}  // namespace tolv
