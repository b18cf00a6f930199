#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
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
#include "ListagesDossier.h"
#include "presets/EcritureSure.h"
#include "presets/VerrouDossier.h"
#include "tests/kit/EnfantBorne.h"

namespace tolv {
namespace {

using banc::Existe;
using banc::Statut;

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

// How long before now the test files are made (seconds): just written, past
// the age of a writer's write, and past the age no write reaches.
constexpr int kNeuf = 0, kVieux = 60, kTresVieux = 2 * 60 * 60;

// Dates the entry at `chemin` (not what a link leads to) `age` seconds back.
bool Vieillit(const std::string& chemin, int age) {
  const time_t quand = time(nullptr) - age;
  const timespec t[2] = {{quand, 0}, {quand, 0}};
  return utimensat(AT_FDCWD, chemin.c_str(), t, AT_SYMLINK_NOFOLLOW) == 0;
}

// Holds the lock a living writer holds on its temporary file at `chemin`
// while it writes it (EcritureSure.h): the descriptor to close, -1 if none.
int TientVerrouEcrivain(const std::string& chemin) {
  const int fd = open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0 && flock(fd, LOCK_SH | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The draw part of a writer's temporary name of the n-th kind, as writers
// that lock their file name it ("v<draw>.").
std::string TirageVerrou(int n) {
  char tirage[24];
  snprintf(tirage, sizeof tirage, "v%016x.", n);
  return tirage;
}

// Temporary files that every writer of a file names after its process and
// thread: the next writer removes those whose writer is gone and that are
// old enough not to be in the middle of their write, and nothing else. A
// writer that locks its file (a "v" before its draw) is known by its lock
// alone, whatever its numbers; one of an older name by its numbers, or by an
// age no write reaches.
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
    int age;  // seconds since it was written
    bool reste;
    bool verrou = false;  // its writer lives, and holds its lock on it
  } const cas[] = {
      {Nom(fini, fini), kVieux, false},  // its writer was killed mid-write
      {Nom(fini, fini, tirage), kVieux, false},
      {Nom(autreFini, autreFini, tirage), kNeuf, true},
      {Nom(getpid(), tidVivant.load(), tirage), kVieux, true},
      {Nom(1, 1, tirage), kVieux, true},
      {Nom(1, 1, "fedcba9876543210."), kTresVieux, false},  // another PID namespace's writer, gone
      {Nom(getpid(), gettid()), kTresVieux, false},
      {Nom(fini, fini, "0123456789abcdeg."), kVieux, true},  // no draw
      {Nom(fini, fini, "0123456789abcde."), kVieux, true},
      {Nom(fini, fini, "v0123456789abcdeg."), kVieux, true},
      {Nom(fini, fini, "V0123456789abcdef."), kVieux, true},
      {Nom(autreFini, autreFini + 1), kVieux, false},
      {Nom(autreFini, autreFini), kNeuf, true},         // just left: it goes at a later write
      {Nom(getpid(), tidVivant.load()), kVieux, true},  // a thread of this process, running
      {Nom(1, 1), kVieux, true},                        // a process that runs
      // A writer that locks its file: gone once its lock is free, whatever
      // its numbers name here (another PID namespace's process 1, this
      // thread), and kept while it holds it, however old.
      {Nom(fini, fini, TirageVerrou(1).c_str()), kVieux, false},
      {Nom(1, 1, TirageVerrou(2).c_str()), kVieux, false},
      {Nom(getpid(), gettid(), TirageVerrou(3).c_str()), kVieux, false},
      {Nom(fini, fini, TirageVerrou(4).c_str()), kNeuf, true},
      {Nom(fini, fini, TirageVerrou(5).c_str()), kVieux, true, true},
      {Nom(1, 1, TirageVerrou(6).c_str()), kTresVieux, true, true},
      {"ControlMIDI2.tmp", kVieux, true},  // no writer's name
      {"ControlMIDI2." + std::to_string(fini) + "-.tmp", kVieux, true},
      {"ControlMIDI2.x" + std::to_string(fini) + "-1.tmp", kVieux, true},
      {"ControlMIDI2." + std::to_string(fini) + "-" + std::to_string(fini) + ".tmp.old", kVieux, true},
      {"options." + std::to_string(fini) + "-" + std::to_string(fini) + ".tmp", kVieux,
       true},  // another file's
  };
  std::vector<int> verrous;
  for (const Cas& c : cas) {
    banc::Ecrit(dossier + c.nom, "half a ma");
    ASSERT_TRUE(Vieillit(dossier + c.nom, c.age)) << c.nom;
    if (c.verrou) verrous.push_back(TientVerrouEcrivain(dossier + c.nom));
    ASSERT_TRUE(verrous.empty() || verrous.back() >= 0) << c.nom;
  }
  EXPECT_TRUE(EcritFichierSur(
      fichier, [](FILE* f) { return fputs("whole", f) >= 0; }, NomTemporaire::kParEcrivain));
  fin = true;
  vivant.join();
  for (int fd : verrous) close(fd);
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

// Starts a writer process that runs `corps` and ends with what it answers
// (0 for success): process 1 of a PID namespace of its own, or a process
// whose names carry the numbers 1-1. `ecrivain`, when given, receives the
// number here of the process that runs `corps` (-1 when it did not start),
// to kill it with.
pid_t LanceEcrivain(Separation separation, const std::function<int()>& corps, pid_t* ecrivain = nullptr) {
  int tube[2] = {-1, -1};
  if (ecrivain != nullptr && separation == Separation::kEspacesPid && pipe(tube) != 0) return -1;
  const pid_t p = fork();
  if (p != 0) {
    if (ecrivain == nullptr) return p;
    *ecrivain = p;
    if (tube[0] >= 0) {
      close(tube[1]);
      if (p < 0 || read(tube[0], ecrivain, sizeof *ecrivain) != sizeof *ecrivain) *ecrivain = -1;
      close(tube[0]);
    }
    return p;
  }
  // Never outlives the test: a test that fails midway leaves no writer waiting.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (separation == Separation::kNumerosEgaux) {
    FixeSourceNomEcrivain(NumerosUn);
    _exit(corps());
  }
  if (tube[0] >= 0) close(tube[0]);
  banc::FinitParEspacePid(corps, tube[1]);  // its number here, as this process is in this namespace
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
  const std::string refus = banc::EspacePidRefuse();
  if (!refus.empty()) GTEST_SKIP() << "this machine makes no PID namespace (" << refus << ")";
  EcrivainDepasse(Separation::kEspacesPid);
  EcrivainsEtLecteur(Separation::kEspacesPid);
}

TEST(SafeWrites, TwoWritersOfEqualProcessAndThreadNumbersNeverShareATemporaryFile) {
  EcrivainDepasse(Separation::kNumerosEgaux);
  EcrivainsEtLecteur(Separation::kNumerosEgaux);
}

// The temporary files of `chemin` in its folder, by their paths.
std::vector<std::string> TemporairesDe(const std::string& chemin) {
  const size_t barre = chemin.rfind('/');
  const std::string dossier = chemin.substr(0, barre + 1), debut = chemin.substr(barre + 1) + ".";
  std::vector<std::string> chemins;
  for (const auto& e : std::filesystem::directory_iterator(dossier)) {
    const std::string nom = e.path().filename().string();
    if (nom.rfind(debut, 0) == 0 && nom.size() > 4 && nom.compare(nom.size() - 4, 4, ".tmp") == 0)
      chemins.push_back(dossier + nom);
  }
  std::sort(chemins.begin(), chemins.end());
  return chemins;
}

// A write of a file that runs `pendant` once its temporary file is made
// (and, for a plain write, partly written); whether it answered success.
using EcritureAvecPause = std::function<bool(const std::function<void()>& pendant)>;

// Kills (SIGKILL) a writer that runs `ecrit` in the middle of its write of
// `chemin` and dates the temporary file it left a minute back: its path
// (empty when it left not exactly one).
std::string TueEcrivainEnCours(Separation separation, const EcritureAvecPause& ecrit,
                               const std::string& chemin) {
  const std::vector<std::string> avant = TemporairesDe(chemin);
  int milieu[2];
  if (pipe(milieu) != 0) return {};
  Ecrivains lances;
  pid_t ecrivain = -1;
  lances.pids.push_back(LanceEcrivain(
      separation,
      [&] {
        close(milieu[0]);
        ecrit([&] {
          (void)!write(milieu[1], "m", 1);
          for (;;) pause();
        });
        return 1;
      },
      &ecrivain));
  close(milieu[1]);
  char c = 0;
  const bool auMilieu = read(milieu[0], &c, 1) == 1;
  close(milieu[0]);
  if (!auMilieu || ecrivain <= 0 || kill(ecrivain, SIGKILL) != 0) return {};
  lances.Attend(0);  // its process is gone, and with it its descriptors
  std::vector<std::string> laisses;
  for (const std::string& t : TemporairesDe(chemin))
    if (std::find(avant.begin(), avant.end(), t) == avant.end()) laisses.push_back(t);
  if (laisses.size() != 1 || !Vieillit(laisses[0], kVieux)) return {};
  return laisses[0];
}

CEcritureSure::Ecrivain Texte(const char* texte) {
  return [texte](FILE* f) { return fputs(texte, f) >= 0; };
}

// A writer killed in the middle of its write, process 1 of a PID namespace of
// its own (or carrying the numbers 1-1 of a process that runs here), leaves a
// temporary file that goes once it is old enough, whoever sweeps: the next
// writer of that file, whether it runs here or is itself process 1 of another
// namespace, the holder of the user folder's lock as the scan takes it (the
// change notice, the favourites), and the next export to that path.
void TemporaireDEcrivainTueRetire(Separation separation) {
  banc::DossierTemporaire dossiers;
  const std::string u = dossiers.Utilisateur();
  banc::EcritItem(u, {1001, "Lead", "Bank", "A", "P", "G", "T", "F", 1001, 0});
  const std::string exporte = dossiers.Racine() + "exports/Bank.exp";
  std::filesystem::create_directory(dossiers.Racine() + "exports");
  const auto EcritMoitie = [](const std::string& chemin) -> EcritureAvecPause {
    return [chemin](const std::function<void()>& pendant) {
      return EcritFichierSur(
          chemin,
          [&](FILE* f) {
            const bool ok = fputs("half a wr", f) >= 0 && fflush(f) == 0;
            pendant();
            return ok;
          },
          NomTemporaire::kParEcrivain);
    };
  };
  const EcritureAvecPause Exporte = [&](const std::function<void()>& pendant) {
    banc::Bibliotheque b(dossiers);
    b.gestion.InitImageDisquePresets();
    b.proprietaire.pendantEcriture = pendant;
    return b.gestion.ExportUser(exporte.c_str(), "Bank", "GLOBAL") == 0;
  };
  const auto Scan = [&] {
    banc::Bibliotheque b(dossiers);
    b.gestion.InitImageDisquePresets();
    return true;
  };
  const struct {
    const char* quoi;
    std::string chemin;
    EcritureAvecPause ecrit;       // the killed writer's write
    std::function<bool()> balaie;  // the sweep that follows, and whether it succeeded
    const char* contenu;           // what is at `chemin` afterwards (null: not checked)
  } cas[] = {
      {"the next writer here", u + "options", EcritMoitie(u + "options"),
       [&] { return EcritFichierSur(u + "options", Texte("here"), NomTemporaire::kParEcrivain); }, "here"},
      {"the next writer, in a namespace of its own", u + "options", EcritMoitie(u + "options"),
       [&] {
         Ecrivains lances;
         lances.pids.push_back(LanceEcrivain(separation, [&] {
           return EcritFichierSur(u + "options", Texte("there"), NomTemporaire::kParEcrivain) ? 0 : 1;
         }));
         return lances.Attend(0) == 0;
       },
       "there"},
      {"the scan, for the change notice", u + "Modif", EcritMoitie(u + "Modif"), Scan, nullptr},
      {"the scan, for the favourites", u + "Favorite", EcritMoitie(u + "Favorite"), Scan, nullptr},
      {"the next export to that path", exporte, Exporte, [&] { return Exporte(nullptr); }, nullptr},
  };
  for (const auto& c : cas) {
    const std::string laisse = TueEcrivainEnCours(separation, c.ecrit, c.chemin);
    ASSERT_FALSE(laisse.empty()) << c.quoi;
    EXPECT_TRUE(c.balaie()) << c.quoi;
    EXPECT_EQ(banc::Entree(laisse), "nothing") << c.quoi;
    EXPECT_EQ(TemporairesDe(c.chemin), std::vector<std::string>()) << c.quoi;
    if (c.contenu != nullptr) {
      EXPECT_EQ(banc::Entree(c.chemin), std::string("file ") + c.contenu) << c.quoi;
    }
  }
  EXPECT_NE(kit::LireFichier(exporte).find("Lead"), std::string::npos);
}

TEST(SafeWrites, AWriterKilledInAPidNamespaceOfItsOwnLeavesNoTemporaryForGood) {
  const std::string refus = banc::EspacePidRefuse();
  if (!refus.empty()) GTEST_SKIP() << "this machine makes no PID namespace (" << refus << ")";
  TemporaireDEcrivainTueRetire(Separation::kEspacesPid);
}

TEST(SafeWrites, AWriterKilledWithTheNumbersOfALivingProcessLeavesNoTemporaryForGood) {
  TemporaireDEcrivainTueRetire(Separation::kNumerosEgaux);
}

// The numbers of a process that ended here, for a writer of another PID
// namespace whose numbers name no process here.
long numerosFinis = 0;
bool NumerosFinis(int essai, NomEcrivain* nom) {
  if (!NomEcrivainDuSysteme(essai, nom)) return false;
  nom->processus = numerosFinis;
  nom->fil = numerosFinis;
  return true;
}

// A slow writer of another PID namespace, whose numbers name process 1 here
// or no process, and whose temporary file grew older than a write takes while
// it writes, keeps its file while others write the same file and sweep (here
// and in a namespace of their own, the holder of the folder's lock too), and
// lands its whole text.
void EcrivainLentAboutit(Separation separation) {
  numerosFinis = ProcessusFini();
  for (bool finis : {false, true}) {
    SCOPED_TRACE(finis ? "numbers of no process here" : "its own numbers");
    banc::DossierTemporaire dossiers;
    const std::string u = dossiers.Utilisateur();
    const std::string options = u + "options";
    banc::Ecrit(options, "old");
    int moitie[2], suite[2];  // "half written", then "go on"
    ASSERT_EQ(pipe(moitie), 0);
    ASSERT_EQ(pipe(suite), 0);
    Ecrivains lances;
    lances.pids.push_back(LanceEcrivain(separation, [&] {
      close(moitie[0]);
      close(suite[1]);
      if (finis) FixeSourceNomEcrivain(NumerosFinis);
      const bool ok = EcritFichierSur(
          options,
          [&](FILE* f) {
            char c = 0;
            return fputs("slow first half|", f) >= 0 && fflush(f) == 0 && write(moitie[1], "h", 1) == 1 &&
                   read(suite[0], &c, 1) == 1 && fputs("slow second half", f) >= 0;
          },
          NomTemporaire::kParEcrivain);
      return ok ? 0 : 1;
    }));
    close(moitie[1]);
    close(suite[0]);
    char c = 0;
    ASSERT_EQ(read(moitie[0], &c, 1), 1) << "the slow writer ended before its half";
    const std::vector<std::string> siens = TemporairesDe(options);
    ASSERT_EQ(siens.size(), 1u);
    ASSERT_TRUE(Vieillit(siens[0], kVieux));
    EXPECT_TRUE(EcritFichierSur(options, Texte("here"), NomTemporaire::kParEcrivain));
    lances.pids.push_back(LanceEcrivain(separation, [&] {
      return EcritFichierSur(options, Texte("there"), NomTemporaire::kParEcrivain) ? 0 : 1;
    }));
    EXPECT_EQ(lances.Attend(1), 0);
    RetireTemporairesOrphelins(options);
    EXPECT_FALSE(TemporairesAbandonnes(u));
    { const CVerrouDossier verrou(u.c_str()); }
    EXPECT_EQ(kit::LireFichier(options), "there");
    EXPECT_EQ(TemporairesDe(options), siens);
    ASSERT_EQ(write(suite[1], "g", 1), 1);
    EXPECT_EQ(lances.Attend(0), 0) << "the slow writer's answer";
    EXPECT_EQ(kit::LireFichier(options), "slow first half|slow second half");
    EXPECT_EQ(TemporairesDe(options), std::vector<std::string>());
    close(moitie[0]);
    close(suite[1]);
  }
}

TEST(SafeWrites, ASlowWriterInAPidNamespaceOfItsOwnKeepsItsTemporaryFile) {
  const std::string refus = banc::EspacePidRefuse();
  if (!refus.empty()) GTEST_SKIP() << "this machine makes no PID namespace (" << refus << ")";
  EcrivainLentAboutit(Separation::kEspacesPid);
}

TEST(SafeWrites, ASlowWriterWithTheNumbersOfAnotherProcessKeepsItsTemporaryFile) {
  EcrivainLentAboutit(Separation::kNumerosEgaux);
}

// A writer whose draw from the system's random source fails writes nothing:
// its write fails and the old file stays. The draw is made to fail in a
// process of its own, by a seccomp filter that answers ENOSYS to getrandom.
TEST(SafeWrites, AWriterWithoutADrawFromTheSystemWritesNothing) {
#if defined(__x86_64__)
  constexpr uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#else
  constexpr uint32_t kArchitecture = 0;
#endif
  if (kArchitecture == 0) GTEST_SKIP() << "no seccomp filter written for this architecture";
  banc::DossierTemporaire dossiers;
  const std::string options = dossiers.Utilisateur() + "options";
  banc::Ecrit(options, "old");
  const pid_t p = fork();
  ASSERT_GE(p, 0);
  if (p == 0) {
    sock_filter filtre[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_getrandom, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog programme{static_cast<unsigned short>(sizeof filtre / sizeof filtre[0]), filtre};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programme) != 0)
      _exit(90);
    uint64_t tirage = 0;
    if (getrandom(&tirage, sizeof tirage, 0) >= 0 || errno != ENOSYS) _exit(91);
    _exit(EcritFichierSur(options, Texte("new"), NomTemporaire::kParEcrivain) ? 1 : 0);
  }
  const int statut = Statut(p);
  if (statut == 90) GTEST_SKIP() << "this machine installs no seccomp filter";
  EXPECT_EQ(statut, 0) << "1: the write answered success; 91: getrandom still drew";
  EXPECT_EQ(banc::Entree(options), "file old");
  for (const auto& e : std::filesystem::directory_iterator(dossiers.Utilisateur()))
    EXPECT_EQ(e.path().filename(), "options");
}

// The holder of a folder's lock removes, as it takes the lock, every
// temporary file there that no living writer owns: every one of a common name
// (only a holder of the lock writes one), and each of a writer's own name
// whose writer is gone (its lock free, or for an older name its numbers gone
// or the file past any write's age) and that is old enough not to be in its
// write. Nothing else: no folder, nothing a link leads to, no other name, and
// it opens nothing at a writer's name but a regular file.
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
  enum Genre { kFichier, kLien, kDossier, kFifo, kTenu };  // kTenu: a living writer's, locked
  struct Cas {
    std::string nom;
    Genre genre;
    int age;  // seconds since it was written
    bool reste;
  } const cas[] = {
      {"preset1004.inf.tmp", kFichier, kNeuf, false},  // a killed tag edit's
      {"preset1004.prt.tmp", kLien, kNeuf, false},     // the link goes, not what it leads to
      {"Favorite.tmp", kFichier, kNeuf, false},
      {DeEcrivain("Modif", fini, fini), kFichier, kVieux, false},
      {DeEcrivain("Modif", fini, fini, "fedcba9876543210."), kFichier, kVieux, false},
      {DeEcrivain("options", fini, fini, "fedcba9876543210."), kFichier, kNeuf, true},
      {DeEcrivain("InitSettings", 1, 1, "fedcba9876543210."), kFichier, kVieux, true},
      {DeEcrivain("InitSettings", 1, 1, "0123456789abcdef."), kFichier, kTresVieux, false},
      {DeEcrivain("Favorite", fini, fini + 1), kFichier, kVieux, false},
      {DeEcrivain("preset1005.prt", fini, fini), kFichier, kNeuf, true},  // just left: it goes later
      {DeEcrivain("Modif", getpid(), gettid()), kFichier, kVieux, true},  // this running thread's
      {DeEcrivain("Favorite", getpid(), gettid()), kFichier, kTresVieux, false},
      {DeEcrivain("ControlMIDI2", 1, 1), kFichier, kVieux, true},  // a process that runs
      // Writers that lock their file: known by the lock, whatever their numbers.
      {DeEcrivain("Modif", fini, fini, TirageVerrou(1).c_str()), kFichier, kVieux, false},
      {DeEcrivain("Modif", 1, 1, TirageVerrou(2).c_str()), kFichier, kVieux, false},
      {DeEcrivain("Favorite", getpid(), gettid(), TirageVerrou(3).c_str()), kFichier, kVieux, false},
      {DeEcrivain("Favorite", fini, fini, TirageVerrou(4).c_str()), kFichier, kNeuf, true},
      {DeEcrivain("Modif", fini, fini, TirageVerrou(5).c_str()), kTenu, kVieux, true},
      {DeEcrivain("ControlMIDI2", 1, 1, TirageVerrou(6).c_str()), kTenu, kTresVieux, true},
      {DeEcrivain("Modif", fini, fini, TirageVerrou(7).c_str()), kFifo, kTresVieux, true},
      {DeEcrivain("Modif", fini, fini, TirageVerrou(8).c_str()), kDossier, kTresVieux, true},
      {"folder.tmp", kDossier, kVieux, true},
      {"preset1004.inf", kFichier, kVieux, true},
      {"notes.tmp.txt", kFichier, kVieux, true},
      {".tmp", kFichier, kVieux, true},
  };
  std::vector<int> verrous;
  for (const Cas& c : cas) {
    const std::string chemin = u + c.nom;
    if (c.genre == kFichier || c.genre == kTenu) banc::Ecrit(chemin, "half");
    if (c.genre == kLien) fs::create_symlink(dehors, chemin);
    if (c.genre == kDossier) fs::create_directory(chemin);
    if (c.genre == kFifo) {
      ASSERT_EQ(mkfifo(chemin.c_str(), 0644), 0) << c.nom;
    }
    if (c.genre == kTenu) verrous.push_back(TientVerrouEcrivain(chemin));
    ASSERT_TRUE(verrous.empty() || verrous.back() >= 0) << c.nom;
    ASSERT_TRUE(Vieillit(chemin, c.age)) << c.nom;
  }
  // What the sweeps open in the folder.
  const int veille = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(veille, 0);
  ASSERT_GE(inotify_add_watch(veille, u.c_str(), IN_OPEN), 0);
  EXPECT_TRUE(TemporairesAbandonnes(u));
  { const CVerrouDossier verrou(u.c_str()); }
  for (const Cas& c : cas) EXPECT_EQ(banc::Entree(u + c.nom) != "nothing", c.reste) << c.nom;
  EXPECT_EQ(kit::LireFichier(dehors), "outside");
  EXPECT_FALSE(TemporairesAbandonnes(u));
  alignas(inotify_event) char evenements[16384];
  std::vector<std::string> ouverts;
  for (ssize_t n; (n = read(veille, evenements, sizeof evenements)) > 0;) {
    for (ssize_t i = 0; i < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(evenements + i);
      if (e->len > 0) ouverts.emplace_back(e->name);
      i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  close(veille);
  for (int fd : verrous) close(fd);
  for (const Cas& c : cas) {
    if (c.genre == kFifo || c.genre == kDossier) {
      EXPECT_EQ(std::count(ouverts.begin(), ouverts.end(), c.nom), 0) << c.nom;
    }
  }
}

// A sweep removes a writer's temporary file only while it is still the file
// it looked at: what is put at that name between its look and its opening
// (another writer's new file, a FIFO) stays as it is, and a FIFO never holds
// the sweep up.
TEST(SafeWrites, ASweepRemovesOnlyTheFileItLookedAt) {
  const pid_t fini = ProcessusFini();
  const struct {
    const char* quoi;
    std::function<void(const std::string&)> remplace;
    const char* reste;
  } cas[] = {
      {"another file",
       [](const std::string& c) {
         banc::Ecrit(c + ".new", "another's");
         rename((c + ".new").c_str(), c.c_str());
       },
       "file another's"},
      {"a FIFO",
       [](const std::string& c) {
         mkfifo((c + ".new").c_str(), 0644);
         rename((c + ".new").c_str(), c.c_str());
       },
       "fifo"},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.quoi);
    banc::DossierTemporaire dossiers;
    const std::string u = dossiers.Utilisateur();
    // A writer's file left for good: old enough, its lock free.
    const std::string nom =
        "Modif." + TirageVerrou(1) + std::to_string(fini) + "-" + std::to_string(fini) + ".tmp";
    banc::Ecrit(u + nom, "half");
    ASSERT_TRUE(Vieillit(u + nom, kVieux));
    // In a child: a sweep that hangs fails the test instead of holding up the run.
    const int r = test::DansUnEnfant(20, [&] {
      banc::AvantOuverture(nom, [&] { k.remplace(u + nom); });
      { const CVerrouDossier verrou(u.c_str()); }
      return 0;
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(banc::Entree(u + nom), k.reste);
  }
}

// The descriptors this process holds open now.
int DescripteursOuverts() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator()));
}

// The descriptors this process holds open on a file whose path starts with
// `debut`, and how many of them an exec would pass on (no close-on-exec).
void DescripteursSur(const std::string& debut, int* nombre, int* transmis) {
  *nombre = *transmis = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code erreur;
    const std::string cible = std::filesystem::read_symlink(e.path(), erreur).string();
    if (erreur || cible.rfind(debut, 0) != 0) continue;
    ++*nombre;
    const int drapeaux = fcntl(std::stoi(e.path().filename().string()), F_GETFD);
    if (drapeaux >= 0 && (drapeaux & FD_CLOEXEC) == 0) ++*transmis;
  }
}

// A writer of its own temporary name holds its lock on the file while it
// writes it, on a descriptor of its own that no program it starts inherits,
// and lets the lock and its descriptor go however the batch ends: landed,
// refused, taken back, or dropped unwritten; a host that writes for hours
// piles up none. The file that landed is locked by nobody.
TEST(SafeWrites, AWritersLockGoesWithItsBatchAndIsNeverPassedOn) {
  banc::DossierTemporaire dossiers;
  const std::string u = dossiers.Utilisateur();
  banc::Ecrit(u + "taken", "another's");
  const struct {
    const char* quoi;
    std::function<void(CEcritureSure&)> fin;
    const char* place;  // the file of the batch, and what it holds afterwards
    const char* apres;
  } cas[] = {
      {"landed", [](CEcritureSure& lot) { EXPECT_TRUE(lot.Valide()); }, "a", "file new"},
      {"refused: another file could not be written",
       [&](CEcritureSure& lot) {
         EXPECT_FALSE(lot.Ajoute(u + "b", [](FILE*) { return false; }));
         EXPECT_FALSE(lot.Valide());
       },
       "c", "nothing"},
      {"taken back: its new file's name was taken",
       [](CEcritureSure& lot) {
         EXPECT_FALSE(lot.Valide());
         EXPECT_TRUE(lot.Prise());
       },
       "taken", "file another's"},
      {"dropped", [](CEcritureSure& lot) { lot.Abandonne(); }, "d", "nothing"},
      {"dropped as it goes", [](CEcritureSure&) {}, "e", "nothing"},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.quoi);
    const int avant = DescripteursOuverts();
    int pendant = 0, transmis = 0;
    {
      CEcritureSure lot(NomTemporaire::kParEcrivain);
      const Place place = std::string(k.place) == "taken" ? Place::kNeuve : Place::kRemplace;
      ASSERT_TRUE(lot.Ajoute(
          u + k.place,
          [&](FILE* f) {
            DescripteursSur(u + k.place + ".v", &pendant, &transmis);
            return fputs("new", f) >= 0;
          },
          place));
      k.fin(lot);
    }
    EXPECT_EQ(pendant, 2) << "the stream's and the lock's";
    EXPECT_EQ(transmis, 0);
    EXPECT_EQ(DescripteursOuverts(), avant);
    EXPECT_EQ(banc::Entree(u + k.place), k.apres);
    const int fd = open((u + k.place).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "still locked";
      close(fd);
    }
  }
  int restants = 0, transmisFin = 0;
  DescripteursSur(u, &restants, &transmisFin);
  EXPECT_EQ(restants, 0);
}

// A writer of its own temporary names keeps the lock on each until it is
// renamed into place: at each rename of its batch, every temporary file of
// the batch still there is locked, so that no sweep takes it for a file left
// behind.
TEST(SafeWrites, AWritersTemporaryFilesAreLockedUntilTheirRename) {
  banc::DossierTemporaire dossiers;
  const std::string u = dossiers.Utilisateur();
  const auto Lot = [&] {
    CEcritureSure lot(NomTemporaire::kParEcrivain);
    return lot.Ajoute(u + "a", [](FILE* f) { return fputs("a", f) >= 0; }) &&
           lot.Ajoute(u + "b", [](FILE* f) { return fputs("b", f) >= 0; }) && lot.Valide();
  };
  banc::NoteEtapes(true);
  ASSERT_TRUE(Lot());
  banc::NoteEtapes(false);
  const std::vector<std::string> etapes = banc::EtapesNotees();
  int renommages = 0;
  for (size_t i = 0; i < etapes.size(); ++i) {
    if (etapes[i].rfind("rename ", 0) != 0) continue;
    ++renommages;
    SCOPED_TRACE(etapes[i]);
    int vus = 0;
    std::vector<std::string> libres;  // temporary files found without their writer's lock
    banc::AvantEtape(static_cast<int>(i), [&] {
      for (const auto& e : std::filesystem::directory_iterator(u)) {
        const std::string nom = e.path().filename().string();
        if (nom.size() < 4 || nom.compare(nom.size() - 4, 4, ".tmp") != 0) continue;
        ++vus;
        const int fd = open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) libres.push_back(nom);
        if (fd >= 0) close(fd);
      }
    });
    ASSERT_TRUE(Lot());
    EXPECT_GT(vus, 0);
    EXPECT_EQ(libres, std::vector<std::string>{});
  }
  EXPECT_EQ(renommages, 2);
  EXPECT_EQ(banc::Entree(u + "a"), "file a");
  EXPECT_EQ(banc::Entree(u + "b"), "file b");
}

// Kills a writer that runs `ecrit`, in a child process, once it is in the
// middle of its write (`ecrit` runs its argument then); whether it was.
bool TueAuMilieu(const EcritureAvecPause& ecrit) {
  int milieu[2];
  if (pipe(milieu) != 0) return false;
  const pid_t p = fork();
  if (p == 0) {
    close(milieu[0]);
    ecrit([&] {
      (void)!write(milieu[1], "m", 1);
      for (;;) pause();
    });
    _exit(1);
  }
  close(milieu[1]);
  char c = 0;
  const bool auMilieu = p > 0 && read(milieu[0], &c, 1) == 1;
  close(milieu[0]);
  if (p > 0) {
    kill(p, SIGKILL);
    waitpid(p, nullptr, 0);
  }
  return auMilieu;
}

// The folders listed and the entries read by `action` in this process.
std::pair<long, long> Listages(const std::function<void()>& action) {
  const banc::Listages avant = banc::ListagesFaits();
  action();
  const banc::Listages apres = banc::ListagesFaits();
  return {apres.dossiers - avant.dossiers, apres.entrees - avant.entrees};
}

// In a user folder of 10,000 programs, a take of the folder's lock reads no
// entry of the folder as long as no writer died there since the last sweep:
// after saves under the lock, after writers of the change notice (which list
// nothing either), while such a writer is in the middle of its write, and
// take after take. A writer killed in the middle of its write (the lock's
// holder, with or without a journal, or the writer of a shared file) makes
// the next take sweep the whole folder, which removes what it left: a
// writer's own file younger than a write takes is kept, and the folder swept
// again at each take until it is old enough to go. Then no take lists it
// again. A file the register knows nothing of (an older instance's) stays
// until the library's open asks for a sweep (TemporairesAbandonnes).
TEST(SafeWrites, ATakeOfTheLockListsTheFolderOnlyWhenAWriterDiedThere) {
  banc::DossierTemporaire dossiers(true);
  const std::string u = dossiers.Utilisateur();
  for (int n = 1001; n <= 11000; ++n)
    for (const char* extension : {".inf", ".prt"}) {
      const int fd = open(banc::Chemin(u, n, extension).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      close(fd);
    }
  const std::pair<long, long> kRien{0, 0};
  const auto Prise = [&] { return Listages([&] { const CVerrouDossier verrou(u.c_str()); }); };
  const auto Sauve = [&](int numero, const std::function<void()>& pendant) {
    const CVerrouDossier verrou(u.c_str());
    CEcritureSure lot(NomTemporaire::kCommun, u);
    return lot.Ajoute(banc::Chemin(u, numero, ".inf"),
                      [&](FILE* f) {
                        const bool ok = fputs("!NOM_PRESET#x#\n", f) >= 0 && fflush(f) == 0;
                        pendant();
                        return ok;
                      }) &&
           lot.Ajoute(banc::Chemin(u, numero, ".prt"), Texte("p")) && lot.Valide();
  };
  const auto Notice = [&](const std::function<void()>& pendant) {
    return EcritFichierSur(
        u + "Modif",
        [&](FILE* f) {
          const bool ok = fputs("!NUM_INSTANCE_MOD#000001#\n", f) >= 0 && fflush(f) == 0;
          pendant();
          return ok;
        },
        NomTemporaire::kParEcrivain);
  };
  // Without a register each take sweeps the folder, as ever; the library's
  // open makes it (TemporairesAbandonnes).
  const std::pair<long, long> premiere = Prise();
  EXPECT_EQ(premiere.first, 1);
  EXPECT_GE(premiere.second, 20000);
  EXPECT_EQ(Prise().first, 1);
  EXPECT_EQ(banc::Entree(u + kRegistreEcrivains), "nothing");
  EXPECT_FALSE(TemporairesAbandonnes(u));
  EXPECT_EQ(banc::Entree(u + kRegistreEcrivains), "file 0");
  bool ok = false;
  EXPECT_EQ(Prise(), kRien);
  EXPECT_EQ(Prise(), kRien);
  // Writes that land.
  EXPECT_EQ(Listages([&] { ok = Sauve(1001, [] {}); }), kRien);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Listages([&] { ok = Notice([] {}); }), kRien);
  EXPECT_TRUE(ok);
  // A living writer in the middle of its write is no dead one.
  std::pair<long, long> pendant{-1, -1};
  EXPECT_TRUE(Notice([&] { pendant = Prise(); }));
  EXPECT_EQ(pendant, kRien);
  EXPECT_EQ(Prise(), kRien);

  // Writers killed in the middle of their write.
  const struct {
    const char* quoi;
    std::string chemin;  // the file it wrote; what it left is its temporary file
    EcritureAvecPause ecrit;
    bool sienPlusTard;  // a writer's own name: kept until it is old enough
  } cas[] = {
      {"a save under the lock, journaled", banc::Chemin(u, 1002, ".inf"),
       [&](const std::function<void()>& p) { return Sauve(1002, p); }, false},
      {"a tag file written under the lock without a journal", banc::Chemin(u, 1003, ".inf"),
       [&](const std::function<void()>& p) {
         const CVerrouDossier verrou(u.c_str());
         return EcritFichierSur(banc::Chemin(u, 1003, ".inf"), [&](FILE*) {
           p();
           return true;
         });
       },
       false},
      {"the change notice's writer", u + "Modif", Notice, true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    ASSERT_TRUE(TueAuMilieu(c.ecrit));
    const std::vector<std::string> laisses = TemporairesDe(c.chemin);
    ASSERT_EQ(laisses.size(), 1u);
    if (c.sienPlusTard) {
      for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Prise().first, 1);
        EXPECT_TRUE(Existe(laisses[0]));
      }
      // The writer of that shared file sweeps too while a dead writer's place is marked.
      EXPECT_EQ(Listages([&] { ok = Notice([] {}); }).first, 1);
      EXPECT_TRUE(ok);
      ASSERT_TRUE(Vieillit(laisses[0], kVieux));
    }
    EXPECT_EQ(Prise().first, 1);
    EXPECT_EQ(banc::Entree(laisses[0]), "nothing");
    EXPECT_FALSE(JournalPresent(u));
    EXPECT_EQ(Prise(), kRien);
    EXPECT_EQ(Listages([&] { ok = Notice([] {}); }), kRien);
  }

  // What an older instance left, which the register does not know of.
  const pid_t fini = ProcessusFini();
  const std::string anciens[] = {u + "preset1004.inf.tmp",
                                 u + "Modif." + std::to_string(fini) + "-" + std::to_string(fini) + ".tmp"};
  for (const std::string& a : anciens) {
    banc::Ecrit(a, "half");
    ASSERT_TRUE(Vieillit(a, kVieux));
  }
  EXPECT_EQ(Prise(), kRien);
  for (const std::string& a : anciens) EXPECT_TRUE(Existe(a)) << a;
  EXPECT_TRUE(TemporairesAbandonnes(u));
  EXPECT_EQ(Prise().first, 1);
  for (const std::string& a : anciens) EXPECT_FALSE(Existe(a)) << a;
  EXPECT_EQ(Prise(), kRien);
}

// The register holds a byte a place: "1" while a writer holds the place, "0"
// once it let it go; a writer takes the first place free and unmarked. With
// every writer's place taken, a writer marks the last byte, the shared place,
// which stays marked after it ended until the next take sweeps. A place that
// is marked and free (its writer died) is never taken by another writer, so
// that its mark stays for the sweep.
TEST(SafeWrites, TheWritersRegisterKeepsAByteAPlace) {
  banc::DossierTemporaire dossiers;
  const std::string u = dossiers.Utilisateur();
  EXPECT_FALSE(TemporairesAbandonnes(u));  // as the library's open: makes the register
  const std::string registre = u + kRegistreEcrivains;
  EXPECT_EQ(banc::Entree(registre), "file 0");
  constexpr int kPlaces = 63;
  // Holds places [0, n) as living writers do (one opening each place).
  std::vector<int> tenus;
  const auto Tient = [&](int place, char marque) {
    const int fd = open(registre.c_str(), O_RDWR | O_CLOEXEC);
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = place;
    l.l_len = 1;
    const bool ok = fd >= 0 && fcntl(fd, F_OFD_SETLK, &l) == 0 && pwrite(fd, &marque, 1, place) == 1;
    tenus.push_back(fd);
    return ok;
  };
  const auto Marques = [&] { return kit::LireFichier(registre); };
  std::string pendant;
  const auto Ecrit = [&] {
    return EcritFichierSur(
        u + "Modif",
        [&](FILE* f) {
          pendant = Marques();
          return fputs("m", f) >= 0;
        },
        NomTemporaire::kParEcrivain);
  };
  ASSERT_TRUE(Ecrit());
  EXPECT_EQ(pendant, "1");
  EXPECT_EQ(Marques(), "0");
  ASSERT_TRUE(Tient(0, '1'));
  ASSERT_TRUE(Ecrit());
  EXPECT_EQ(pendant, "11");
  EXPECT_EQ(Marques(), "10");
  // A dead writer's place: marked, and free.
  ASSERT_TRUE(Tient(1, '1'));
  close(tenus.back());
  tenus.pop_back();
  ASSERT_TRUE(Ecrit());
  EXPECT_EQ(pendant, "111");
  EXPECT_EQ(Marques(), "110");
  // The next take sweeps, and takes the dead writer's mark back.
  EXPECT_EQ(Listages([&] { const CVerrouDossier verrou(u.c_str()); }).first, 1);
  EXPECT_EQ(Marques(), "100");
  for (int p = 1; p < kPlaces; ++p) ASSERT_TRUE(Tient(p, '1')) << p;
  ASSERT_TRUE(Ecrit());
  EXPECT_EQ(pendant, std::string(kPlaces + 1, '1'));
  EXPECT_EQ(Marques(), std::string(kPlaces + 1, '1'));
  for (size_t p = 0; p < tenus.size(); ++p) {
    EXPECT_EQ(pwrite(tenus[p], "0", 1, static_cast<off_t>(p)), 1);
    close(tenus[p]);
  }
  tenus.clear();
  EXPECT_EQ(Marques(), std::string(kPlaces, '0') + "1");
  EXPECT_EQ(Listages([&] { const CVerrouDossier verrou(u.c_str()); }).first, 1);
  EXPECT_EQ(Marques(), std::string(kPlaces + 1, '0'));
  EXPECT_EQ(Listages([&] { const CVerrouDossier verrou(u.c_str()); }).first, 0);
}

}  // namespace
}  // namespace tolv
