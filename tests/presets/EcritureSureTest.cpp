#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// A temporary file is made new: a link planted at its name (or at the
// journal's) is removed, never written through, whether it leads to a file
// or to nothing, and what lands is a regular file.
TEST(SafeWrites, ATemporaryFileIsMadeNewWhereALinkStood) {
  namespace fs = std::filesystem;
  const std::string ecrivain = "." + std::to_string(getpid()) + "-" + std::to_string(gettid()) + ".tmp";
  for (bool pendant : {false, true}) {
    for (NomTemporaire nom : {NomTemporaire::kCommun, NomTemporaire::kParEcrivain}) {
      const bool commun = nom == NomTemporaire::kCommun;
      SCOPED_TRACE(std::string(commun ? "common names" : "a writer's names") + (pendant ? ", dangling" : ""));
      banc::DossierTemporaire dossiers;
      const std::string u = dossiers.Utilisateur();
      const std::vector<std::string> liens = {commun ? "a.tmp" : "a" + ecrivain,
                                              commun ? "b.tmp" : "b" + ecrivain, ".Journal"};
      for (const std::string& l : liens) {
        if (!pendant) banc::Ecrit(dossiers.Racine() + "outside-" + l, "outside");
        fs::create_symlink(dossiers.Racine() + "outside-" + l, u + l);
      }
      CEcritureSure lot(nom, u);
      EXPECT_TRUE(lot.Ajoute(u + "a", [](FILE* f) { return fputs("new a", f) >= 0; }));
      EXPECT_TRUE(lot.Ajoute(u + "b", [](FILE* f) { return fputs("new b", f) >= 0; }));
      EXPECT_TRUE(lot.Valide());
      for (const std::string& l : liens)
        EXPECT_EQ(banc::Entree(dossiers.Racine() + "outside-" + l), pendant ? "nothing" : "file outside")
            << l;
      EXPECT_EQ(banc::Entree(u + "a"), "file new a");
      EXPECT_EQ(banc::Entree(u + "b"), "file new b");
      // The writer's own links are gone with its files; the journal's, when it keeps none, stays.
      EXPECT_EQ(std::distance(fs::directory_iterator(u), fs::directory_iterator()), commun ? 2 : 3);
    }
  }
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
  const auto DeEcrivain = [](const char* fichier, long pid, long tid) {
    return std::string(fichier) + "." + std::to_string(pid) + "-" + std::to_string(tid) + ".tmp";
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
