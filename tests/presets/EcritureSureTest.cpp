#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tolv
