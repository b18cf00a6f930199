#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <string>

#include "BancPresets.h"
#include "EtapesDisque.h"
#include "presets/ListeDossier.h"

namespace tolv {
namespace {

// Only the names the library makes for a number are an item's, each by its
// extension.
TEST(FolderListing, TakesOnlyTheNamesTheLibraryMakesForANumber) {
  banc::DossierTemporaire dossiers;
  const std::string u = dossiers.Utilisateur();
  const struct {
    const char* nom;
    int numero;  // -1: no item's
    CListeDossier::Extension extension;
  } cas[] = {
      {"preset0000.inf", 0, CListeDossier::kInf},      {"preset0007.prt", 7, CListeDossier::kPrt},
      {"preset1001.inf", 1001, CListeDossier::kInf},   {"preset1002.init", 1002, CListeDossier::kInit},
      {"preset20000.prt", 20000, CListeDossier::kPrt}, {"preset99999.inf", 99999, CListeDossier::kInf},
      {"preset7.inf", -1, CListeDossier::kInf},        {"preset01003.inf", -1, CListeDossier::kInf},
      {"preset1004.inf.tmp", -1, CListeDossier::kInf}, {"preset1005.txt", -1, CListeDossier::kInf},
      {"Preset1006.inf", -1, CListeDossier::kInf},     {"preset.inf", -1, CListeDossier::kInf},
      {"preset100000.inf", -1, CListeDossier::kInf},   {"preset1007inf", -1, CListeDossier::kInf},
  };
  for (const auto& c : cas) banc::Ecrit(u + c.nom, "x");
  CListeDossier liste;
  ASSERT_TRUE(liste.Releve(u));
  EXPECT_TRUE(liste.ListeeAuDernierRegard());
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    if (c.numero >= 0) {
      EXPECT_TRUE(liste.Present(c.numero, c.extension));
      struct stat s {};
      ASSERT_EQ(lstat((u + c.nom).c_str(), &s), 0);
      EXPECT_EQ(liste.At(c.numero, c.extension).inode, s.st_ino);
      EXPECT_EQ(liste.At(c.numero, c.extension).type, DT_REG);
    }
  }
  EXPECT_FALSE(liste.Present(1003, CListeDossier::kInf));
  EXPECT_FALSE(liste.Present(1004, CListeDossier::kInf));
  EXPECT_FALSE(liste.Present(1006, CListeDossier::kInf));
  EXPECT_FALSE(liste.Present(1002, CListeDossier::kInf));
  EXPECT_EQ(liste.Fin(), 100000);
  // A folder that is not there is not known.
  EXPECT_FALSE(liste.Releve(dossiers.Racine() + "none/"));
  EXPECT_FALSE(liste.Connue());
}

// A write is a new file renamed into place: its inode changes, and the
// folder is listed again at the next look even within its clock tick; a
// folder left alone past the margin is not listed again.
TEST(FolderListing, ListsAgainWhenTheFolderChangedOrItsStampProvesNothing) {
  banc::DossierTemporaire dossiers;
  const std::string u = dossiers.Utilisateur();
  banc::Ecrit(u + "preset1001.inf", "a");
  CListeDossier liste;
  ASSERT_TRUE(liste.Releve(u));
  const uint64_t avant = liste.At(1001, CListeDossier::kInf).inode;
  // Straight after the last change: the stamp proves nothing, listed again.
  ASSERT_TRUE(liste.Releve(u));
  EXPECT_TRUE(liste.ListeeAuDernierRegard());
  banc::Ecrit(u + "nouveau", "b");
  std::filesystem::rename(u + "nouveau", u + "preset1001.inf");
  ASSERT_TRUE(liste.Releve(u));
  EXPECT_TRUE(liste.ListeeAuDernierRegard());
  EXPECT_NE(liste.At(1001, CListeDossier::kInf).inode, avant);
  // Left alone past the margin (the stamp made old, not a wait for a
  // result): listed once more, as the last look proved nothing, then not.
  const struct timespec pause { 0, 2 * CListeDossier::kMargeNs };
  nanosleep(&pause, nullptr);
  ASSERT_TRUE(liste.Releve(u));
  EXPECT_TRUE(liste.ListeeAuDernierRegard());
  banc::Compte(true);
  ASSERT_TRUE(liste.Releve(u));
  banc::Compte(false);
  EXPECT_FALSE(liste.ListeeAuDernierRegard());
  EXPECT_EQ(banc::Comptees().listages, 0);
  // A name removed changes the stamp: listed again.
  std::filesystem::remove(u + "preset1001.inf");
  ASSERT_TRUE(liste.Releve(u));
  EXPECT_TRUE(liste.ListeeAuDernierRegard());
  EXPECT_FALSE(liste.Present(1001, CListeDossier::kInf));
  EXPECT_EQ(liste.Fin(), 0);
}

}  // namespace
}  // namespace tolv
