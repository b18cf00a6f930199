// A tool's set of files takes its place all or nothing: a name that cannot
// take its file is refused before anything is written, and a rename that
// still fails (the folder changed under the tool) puts back every file
// already replaced; an interruption once the set is in place says so.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/signal/SignalKit.h"
#include "tests/kit/DossierTemp.h"
#include "tools/Ecritures.h"
#include "tools/LigneCommande.h"

namespace {

namespace fs = std::filesystem;

// The names a folder holds, sorted.
std::vector<std::string> Contenu(const std::string& dossier) {
  std::vector<std::string> noms;
  for (const fs::directory_entry& e : fs::directory_iterator(dossier)) noms.push_back(e.path().filename());
  std::sort(noms.begin(), noms.end());
  return noms;
}

// Writes each file of the set under its temporary; false when one has none.
bool EcritTemporaires(tolv::outils::CEcritures& ecritures, const std::vector<std::string>& cibles) {
  for (const std::string& cible : cibles) {
    const std::string temporaire = ecritures.Chemin(cible);
    if (temporaire.empty()) return false;
    std::ofstream(temporaire) << "new " << fs::path(cible).filename().string();
  }
  return true;
}

TEST(Ecritures, ARenameThatFailsPutsTheFilesItReplacedBack) {
  const tolv::test::CDossierTemp temp("ecritures-");
  const std::string d = temp.Chemin() + "/";
  std::ofstream(d + "a.png") << "old a";
  std::ofstream(d + "b.png") << "old b";
  std::ofstream(d + "c.png") << "old c";
  tolv::outils::CLigneCommande ligne("outil", "usage: outil\n");
  tolv::outils::CEcritures ecritures(ligne);
  // "new.png" is new; "c.png", the last, meets a folder at its rename.
  const std::vector<std::string> cibles = {d + "a.png", d + "new.png", d + "b.png", d + "c.png"};
  ASSERT_EQ(ecritures.Controle(cibles), -1);
  ASSERT_TRUE(EcritTemporaires(ecritures, cibles));
  fs::remove(d + "c.png");
  fs::create_directory(d + "c.png");
  std::ofstream(d + "c.png/x") << "x";
  testing::internal::CaptureStderr();
  EXPECT_EQ(ecritures.Termine(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "outil: cannot write " + d + "c.png: Is a directory\n");
  EXPECT_EQ(tolv::kit::LireFichier(d + "a.png"), "old a");
  EXPECT_EQ(tolv::kit::LireFichier(d + "b.png"), "old b");
  EXPECT_EQ(Contenu(temp.Chemin()), (std::vector<std::string>{"a.png", "b.png", "c.png"}))
      << "a new file, a temporary or a side copy was left";
  EXPECT_EQ(Contenu(d + "c.png"), std::vector<std::string>{"x"});

  // The same set once the way is clear takes its place whole, with no side copy left.
  fs::remove_all(d + "c.png");
  tolv::outils::CEcritures encore(ligne);
  ASSERT_TRUE(EcritTemporaires(encore, cibles));
  EXPECT_EQ(encore.Termine(), -1);
  for (const std::string& cible : cibles)
    EXPECT_EQ(tolv::kit::LireFichier(cible), "new " + fs::path(cible).filename().string());
  EXPECT_EQ(Contenu(temp.Chemin()), (std::vector<std::string>{"a.png", "b.png", "c.png", "new.png"}));
}

// A file that cannot be kept aside before it is replaced (here: no file
// descriptor left for its side name, which fails as root too) stops the set
// before anything is replaced, and the failure names that file, as its path
// was, after the list of the set's files was let go.
TEST(Ecritures, AFileThatCannotBeKeptAsideIsNamedAndTheSetStays) {
  const tolv::test::CDossierTemp temp("ecritures-");
  const std::string d = temp.Chemin() + "/";
  struct Cas {
    std::vector<std::string> anciens;  // the files there before
    std::string echec;                 // the first of them, which cannot be kept aside
  } const cas[] = {
      {{"a.png", "b.png"}, "a.png"}, {{"b.png"}, "b.png"},  // a.png is new: it needs no side name
  };
  tolv::outils::CLigneCommande ligne("outil", "usage: outil\n");
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.echec);
    for (const std::string& nom : c.anciens) std::ofstream(d + nom) << "old " << nom;
    tolv::outils::CEcritures ecritures(ligne);
    ASSERT_TRUE(EcritTemporaires(ecritures, {d + "a.png", d + "b.png"}));
    testing::internal::CaptureStderr();
    // Only the descriptors open now: the next one cannot be opened.
    rlimit avant{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &avant), 0);
    const int libre = ::dup(2);
    ASSERT_GE(libre, 0);
    ::close(libre);
    rlimit serree = avant;
    serree.rlim_cur = static_cast<rlim_t>(libre);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &serree), 0);
    const int code = ecritures.Termine();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &avant), 0);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "outil: cannot write " + d + c.echec + ": Too many open files\n");
    for (const std::string& nom : c.anciens) EXPECT_EQ(tolv::kit::LireFichier(d + nom), "old " + nom);
    EXPECT_EQ(Contenu(temp.Chemin()), c.anciens) << "a new file, a temporary or a side copy was left";
    for (const std::string& nom : c.anciens) fs::remove(d + nom);
  }
}

// Every final name is checked before anything is written: a name longer than
// the folder takes, a folder in the way, a folder that is not there.
TEST(Ecritures, ANameThatCannotTakeItsFileIsRefusedFirst) {
  const tolv::test::CDossierTemp temp("ecritures-");
  const std::string d = temp.Chemin() + "/";
  std::ofstream(d + "a.png") << "old a";
  fs::create_directory(d + "dossier.png");
  const long limite = pathconf(temp.Chemin().c_str(), _PC_NAME_MAX);
  ASSERT_GT(limite, 8);
  const std::string long_ = std::string(static_cast<size_t>(limite) - 4, 'p') + ".png";
  const std::string tropLong = std::string(static_cast<size_t>(limite) - 3, 'p') + ".png";
  struct Cas {
    std::string nom, message;
  } cas[] = {
      {tropLong, "File name too long"},
      {"dossier.png", "Is a directory"},
      {"absent/x.png", "No such file or directory"},
  };
  tolv::outils::CLigneCommande ligne("outil", "usage: outil\n");
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    tolv::outils::CEcritures ecritures(ligne);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ecritures.Controle({d + "a.png", d + long_, d + c.nom}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "outil: cannot write " + d + c.nom + ": " + c.message + "\n");
    errno = 0;
    EXPECT_EQ(ecritures.Chemin(d + c.nom), "");
    EXPECT_NE(errno, 0);
  }
  EXPECT_EQ(tolv::kit::LireFichier(d + "a.png"), "old a");
  EXPECT_EQ(Contenu(temp.Chemin()), (std::vector<std::string>{"a.png", "dossier.png"}));
  // The longest name the folder takes is written, its temporary cut to fit.
  tolv::outils::CEcritures ecritures(ligne);
  ASSERT_TRUE(EcritTemporaires(ecritures, {d + long_}));
  EXPECT_EQ(ecritures.Termine(), -1);
  EXPECT_EQ(tolv::kit::LireFichier(d + long_), "new " + long_);
}

// SIGINT or SIGTERM once the set is in place ends the tool with its code, and
// says that the files were written whole (they stay); before, it says only
// that the tool was interrupted, and the temporaries go.
TEST(Ecritures, AnInterruptionSaysWhetherTheFilesWereWritten) {
  const tolv::test::CDossierTemp temp("ecritures-");
  const std::string d = temp.Chemin() + "/";
  struct Cas {
    int signal;
    bool termine;
    int code;
    std::string message;
    std::vector<std::string> contenu;
  } cas[] = {
      {SIGINT,
       true,
       130,
       "outil: interrupted (SIGINT) after its output was written whole\n",
       {"a.txt", "erreurs"}},
      {SIGTERM,
       true,
       143,
       "outil: interrupted (SIGTERM) after its output was written whole\n",
       {"a.txt", "erreurs"}},
      {SIGINT, false, 130, "outil: interrupted (SIGINT)\n", {"erreurs"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.message);
    std::fflush(nullptr);
    const pid_t fils = fork();
    ASSERT_GE(fils, 0);
    if (fils == 0) {
      if (std::freopen((d + "erreurs").c_str(), "w", stderr) == nullptr) _exit(90);
      char nom[] = "outil";
      char* argv[] = {nom, nullptr};
      tolv::outils::CLigneCommande ligne("outil", "usage: outil\n");
      if (ligne.Controle(1, argv, {}) >= 0) _exit(91);
      tolv::outils::CEcritures ecritures(ligne);
      if (!EcritTemporaires(ecritures, {d + "a.txt"})) _exit(92);
      if (c.termine && ecritures.Termine() >= 0) _exit(93);
      raise(c.signal);
      _exit(94);
    }
    int statut = 0;
    ASSERT_EQ(waitpid(fils, &statut, 0), fils);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), c.code);
    EXPECT_EQ(tolv::kit::LireFichier(d + "erreurs"), c.message);
    EXPECT_EQ(Contenu(temp.Chemin()), c.contenu);
    if (c.termine) {
      EXPECT_EQ(tolv::kit::LireFichier(d + "a.txt"), "new a.txt");
    }
    fs::remove(d + "a.txt");
    fs::remove(d + "erreurs");
  }
}

}  // namespace
