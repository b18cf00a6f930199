#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "BancPresets.h"
#include "presets/GestionPreset.h"

namespace tolv {
namespace {

using banc::Aujourdhui;
using banc::Chemin;
using banc::Existe;

std::map<std::string, std::string> Contenus(const std::string& dossier) {
  std::map<std::string, std::string> contenus;
  for (const auto& e : std::filesystem::directory_iterator(dossier))
    contenus[e.path().string()] = kit::LireFichier(e.path());
  return contenus;
}

TEST(FolderScan, ExampleLibraryScansToTheExpectedNumberingAndRepairsOnlyTheUserFolder) {
  banc::DossierTemporaire dossiers;
  banc::EcritBibliothequeExemple(dossiers);
  const std::string d = dossiers.Utilisateur();
  const auto usineAvant = Contenus(dossiers.Usine());
  const std::string endommage = kit::LireFichier(Chemin(d, 1009, ".inf"));
  banc::Bibliotheque b(dossiers);
  b.gestion.InitImageDisquePresets();

  const int presents[] = {0,    1,    2,    3,    4,    6,    7,    10,   11,   13,   14,   15,   1000, 1001,
                          1002, 1003, 1006, 1007, 1008, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021};
  EXPECT_EQ(b.gestion.RetourneNombrePresetTotal(), 28);
  for (int n : presents) EXPECT_NE(b.gestion.RetourneIdentificateurParNum(n), -1) << n;
  // Tombstones, damaged and empty tag files, gaps and items past the gap tolerance.
  for (int n : {5, 8, 9, 12, 200, 1004, 1005, 1009, 1010, 1200})
    EXPECT_EQ(b.gestion.RetourneIdentificateurParNum(n), -1) << n;

  // Identifiers: a missing one and the second of a duplicate pair get new ones.
  EXPECT_EQ(b.gestion.RetourneIdentificateurParNum(1007), 5000);
  EXPECT_EQ(b.gestion.RetourneIdentificateurParNum(1001), 2001);
  EXPECT_EQ(b.gestion.RetourneIdentificateurParNum(1008), 5001);
  EXPECT_NE(kit::LireFichier(Chemin(d, 1007, ".inf")).find("!IDENTIFICATEUR#5000#"), std::string::npos);
  EXPECT_NE(kit::LireFichier(Chemin(d, 1008, ".inf")).find("!IDENTIFICATEUR#5001#"), std::string::npos);

  // The wrong number is rewritten with today's date.
  const std::string repare = kit::LireFichier(Chemin(d, 1003, ".inf"));
  EXPECT_NE(repare.find("!DATE_MODIFICATION#" + Aujourdhui() + "#\n!USINE#00#\n!NUMERO_PRESET#1003#\n"),
            std::string::npos);
  EXPECT_STREQ(b.gestion.RetourneNomChampPreset(kChampNom, 1003), "Lead Hot");

  // The waiting tag file is adopted; damaged files stay where they were.
  EXPECT_FALSE(Existe(Chemin(d, 1006, ".init")));
  EXPECT_STREQ(b.gestion.RetourneNomChampPreset(kChampNom, 1006), "Wobble");
  EXPECT_EQ(kit::LireFichier(Chemin(d, 1005, ".inf")), "");
  EXPECT_EQ(kit::LireFichier(Chemin(d, 1009, ".inf")), endommage);
  EXPECT_TRUE(Existe(Chemin(d, 1005, ".prt")));
  EXPECT_EQ(Contenus(dossiers.Usine()), usineAvant);

  // Favourites: matched on number and identifier.
  EXPECT_EQ(b.gestion.RetourneIndexChampCourant(kChampFavori, 1), 1);
  EXPECT_EQ(b.gestion.RetourneIndexChampCourant(kChampFavori, 1002), 2);
  EXPECT_EQ(b.gestion.RetourneIndexChampCourant(kChampFavori, 1001), 0);
  EXPECT_EQ(b.gestion.RetourneIndexChampCourant(kChampFavori, 1014), -1);

  // A tombstone below the first missing number is reused first; so is a damaged file.
  EXPECT_EQ(b.gestion.RechercheNumeroLibre(), 1004);
  EXPECT_EQ(b.gestion.RechercheNumeroFactoryLibre(), 5);

  // Identifier lookups.
  EXPECT_EQ(b.gestion.ExistePresetIdentificateur(2013, 0), 1013);
  EXPECT_EQ(b.gestion.ExistePresetIdentificateur(77777, 0), -1);
  EXPECT_EQ(b.gestion.ExistePresetIdentificateurIfNotUsine(101), -1);
  EXPECT_EQ(b.gestion.RechercheNumeroFichierWithIdentificateur(101), 1);
}

TEST(FolderScan, GapToleranceEndsEachPhaseAndTombstonesAreNoGaps) {
  banc::DossierTemporaire dossiers;
  const std::string d = dossiers.Utilisateur();
  const int tolerance = CGestionPreset::kToleranceTrous;
  auto item = [&](const std::string& dossier, int n) {
    banc::EcritItem(dossier, {n, "N", "B", "A", "P", "G", "T", "F", 100 + n, 0});
  };
  item(dossiers.Usine(), 0);
  item(dossiers.Usine(), 1 + tolerance);          // a gap of exactly the tolerance
  item(dossiers.Usine(), 2 + 2 * tolerance + 1);  // one more: the factory phase has ended
  item(d, 1001);
  item(d, 1002);
  item(d, 1005);
  for (int n = 1006; n < 1006 + 2 * tolerance; ++n) banc::Ecrit(Chemin(d, n, ".inf"), "!removed#");
  item(d, 1006 + 2 * tolerance);
  item(d, 1006 + 3 * tolerance + 2);  // past the tolerance
  banc::Bibliotheque b(dossiers);
  b.gestion.InitImageDisquePresets();
  EXPECT_EQ(b.gestion.RetourneNombrePresetTotal(), 6);
  for (int n : {0, 1 + tolerance, 1001, 1002, 1005, 1006 + 2 * tolerance})
    EXPECT_NE(b.gestion.RetourneIdentificateurParNum(n), -1) << n;
}

TEST(FolderScan, ScanThatFindsNothingEmptiesTheListsTheTreeAndThePlace) {
  banc::DossierTemporaire dossiers;
  banc::EcritBibliothequeExemple(dossiers);
  banc::Bibliotheque b(dossiers);
  b.gestion.InitImageDisquePresets();
  b.gestion.ChangeGroupePreset(0, 0, 0);
  ASSERT_GT(b.gestion.RetourneNombreGroupe(kNiveauGroupe, 0), 0);
  int tous[64];
  for (int& t : tous) t = 1;
  ASSERT_GT(b.gestion.RetourneNbrListePresetSelect(tous, tous, tous, tous, tous, tous), 0);

  std::filesystem::remove_all(dossiers.Usine());
  std::filesystem::remove_all(dossiers.Utilisateur());
  b.gestion.InitImageDisquePresets();
  EXPECT_EQ(b.gestion.RetourneNombrePresetTotal(), 0);
  EXPECT_EQ(b.gestion.RetourneNombreGroupe(kNiveauGroupe, 0), -1);
  EXPECT_EQ(b.gestion.RetourneNombrePreset(kNiveauGroupe, 0, 0), -1);
  for (int code : {kChampBanque, kChampAuteur, kChampProjet, kChampFeeling, kChampGenre, kChampType})
    EXPECT_EQ(b.gestion.RetourneNbrListeChamp(code), 0) << code;
  EXPECT_EQ(b.gestion.RetourneNumPresetListSelect(0), -1);
  EXPECT_EQ(b.gestion.SelectionPreset(0, 0, 0), -1);
  EXPECT_EQ(b.gestion.RetourneGroupeCourant(kNiveauGroupe), -1);
  EXPECT_EQ(b.gestion.RetourneGroupeCourant(kNiveauSousGroupe), -1);
  EXPECT_EQ(b.gestion.RetournePresetCourant(), -1);
  EXPECT_EQ(b.gestion.RechercheNumeroLibre(), 1001);
}

TEST(FolderScan, HiddenFactoryItemsStayInTheIndexButLeaveTheSortedList) {
  banc::DossierTemporaire dossiers;
  banc::EcritBibliothequeExemple(dossiers);
  banc::Bibliotheque b(dossiers);
  b.proprietaire.courant.optionUsineCachee = 1;
  b.gestion.InitImageDisquePresets();
  EXPECT_EQ(b.gestion.RetourneNombrePresetTotal(), 28);
  EXPECT_EQ(b.gestion.RetourneNombrePreset(kNiveauGroupe, 0, 0), 16);
  EXPECT_EQ(b.gestion.RetourneUseFactory(kOptionUsine), 0);
  EXPECT_EQ(b.gestion.RetourneIdentificateurParNum(1), 101);
}

}  // namespace
}  // namespace tolv
