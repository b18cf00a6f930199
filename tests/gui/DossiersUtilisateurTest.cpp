// The settings folder helper and the file dialog box.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/DossiersUtilisateur.h"
#include "gui/toolkit/FileSelector.h"
#include "tests/gui/Banc.h"
#include "tests/kit/DossierTemp.h"

namespace tolv {
namespace {

// Sets an environment variable for one test and puts the old value back.
struct Environnement {
  std::string nom, ancien;
  // An unset variable and one set to an empty text are different states, so the destructor needs
  // this flag to choose between setenv and unsetenv.
  bool present;
  Environnement(const char* n, const char* v) : nom(n), present(std::getenv(n) != nullptr) {
    // The old value is copied into a string because the pointer from getenv may no longer be valid
    // once setenv or unsetenv has run.
    if (present) ancien = std::getenv(n);
    // A null value asks for the variable to be absent, which is how the fallback cases are set up.
    if (v)
      setenv(n, v, 1);
    else
      unsetenv(n);
  }
  ~Environnement() {
    if (present)
      setenv(nom.c_str(), ancien.c_str(), 1);
    else
      unsetenv(nom.c_str());
  }
};

// The rows cover an absolute XDG path that loses its trailing slash, a relative one that is
// ignored in favour of HOME, an unset one that falls back the same way, and no variable at all,
// which returns 1 and writes nothing.
TEST(DossiersUtilisateur, TheUserFolderFollowsXdgDataHomeWithItsFallback) {
  FileFolderCocoaInterface f;
  char chemin[kTailleChemin];
  struct Cas {
    const char *xdg, *home;
    int resultat;
    const char* attendu;
  } cas[] = {{"/data/share/", "/home/u", 0, "/data/share"},
             {"relative/share", "/home/u", 0, "/home/u/.local/share"},
             {nullptr, "/home/u", 0, "/home/u/.local/share"},
             {nullptr, nullptr, 1, "untouched"}};
  for (const Cas& c : cas) {
    // Both guards live for one round of the loop, so the real environment is back before the next
    // row is applied.
    Environnement xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    std::strcpy(chemin, "untouched");
    EXPECT_EQ(f.getPathUser(chemin), c.resultat);
    EXPECT_STREQ(chemin, c.attendu);
  }
}

TEST(DossiersUtilisateur, FoldersAreCreatedWithTheirParentsAndExistenceIsInverted) {
  const test::CDossierTemp temporaire("tolv-dossiers-");
  ASSERT_FALSE(temporaire.Chemin().empty());
  const char* modele = temporaire.Chemin().c_str();
  Environnement xdg("XDG_DATA_HOME", modele);
  FileFolderCocoaInterface f;
  // The null folder name is skipped without ending the list: "Layer" comes after it and must still
  // be created.
  EXPECT_EQ(f.CreateFolderUser("Maker", "Product", "User", "Sequencer", nullptr, "Layer"), 0);
  std::string base = std::string(modele) + "/Maker/Product/User";
  EXPECT_EQ(f.IsExist((base + "/Sequencer").c_str()), 0);
  EXPECT_EQ(f.IsExist((base + "/Layer").c_str()), 0);
  // The answer works like an error code: 0 for a path that exists, 1 for one that does not.
  EXPECT_EQ(f.IsExist((base + "/Nothing").c_str()), 1);
  // Creating folders that are already there counts as success, so the call can be repeated.
  EXPECT_EQ(f.CreateFolderUser("Maker", "Product", "User", "Sequencer", nullptr, "Layer"), 0);
  FILE* bouchon = std::fopen((base + "/Blocked").c_str(), "w");  // a file in the way
  std::fclose(bouchon);
  // "Blocked" exists but is a regular file, so it cannot serve as a folder and the call reports 1.
  EXPECT_EQ(f.CreateFolderUser("Maker", "Product", "User", "Blocked", nullptr, nullptr), 1);
}

TEST(MBox, TheDialogAnswersOneAndThePathOrMinusOneAndLeavesTheBufferAlone) {
  Banc b;
  MBox boite;
  boite.setFrame(b.frame);
  char chemin[kTailleChemin] = "before";
  // The hook answers in place of a user, so the test runs without interaction; the false passed to
  // FichierDialogue below is what selects the save style checked here.
  ui::CNewFileSelector::setCrochetModal([](ui::CNewFileSelector& s) {
    EXPECT_EQ(s.getTitle(), "Choose a Vorn-lab Bank File");
    EXPECT_EQ(s.getStyle(), ui::CNewFileSelector::kSelectSaveFile);
    s.choisit("/tmp/export.ekvo");
  });
  EXPECT_EQ(boite.FichierDialogue(chemin, false, "ekvo", nullptr, nullptr, nullptr), 1);
  EXPECT_STREQ(chemin, "/tmp/export.ekvo");
  ui::CNewFileSelector::setCrochetModal([](ui::CNewFileSelector& s) { s.annule(); });
  // The buffer still holds the path of the first dialog and has to be reset, or the check after
  // the cancel would prove nothing.
  std::strcpy(chemin, "before");
  EXPECT_EQ(boite.FichierDialogue(chemin, true, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_STREQ(chemin, "before");

  ui::CNewFileSelector::setCrochetModal([](ui::CNewFileSelector& s) { s.choisit("/tmp/a.ekvo"); });
  EXPECT_EQ(boite.FichierDialogueMultiple(true, nullptr, nullptr, nullptr, nullptr), 1);
  boite.GetPathDialogueMultiple(chemin, 0);
  EXPECT_STREQ(chemin, "/tmp/a.ekvo");
  boite.ReleaseDialogueMultiple();
  EXPECT_EQ(boite.nombreSelection(), 0);
  // With the selection released, index 0 no longer names a file, and the buffer must keep this
  // text.
  std::strcpy(chemin, "after");
  boite.GetPathDialogueMultiple(chemin, 0);
  EXPECT_STREQ(chemin, "after");
  // The hook is static and would otherwise stay installed for later tests.
  ui::CNewFileSelector::setCrochetModal(nullptr);
  MBox sansFrame;
  EXPECT_EQ(sansFrame.FichierDialogue(chemin, true, nullptr, nullptr, nullptr, nullptr), -1);
}

}  // namespace
}  // namespace tolv
