#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/core/BibliothequesFixture.h"

namespace tolv {
namespace {

class EditionBibliotheque : public BibliothequesFixture {
 protected:
  void SetUp() override {
    BibliothequesFixture::SetUp();
    coeur->ChangementTriGroupe(1, kNiveauGroupe, 0);  // groups by bank
    for (auto& s : tous) s.assign(16, 0), s[0] = 1;   // every column on "All"
  }
  bool Contient(int numero, const std::string& ligne) const {
    return kit::LireFichier(Fichier(1, numero, ".inf")).find(ligne + "\n") != std::string::npos;
  }
  bool Tombe(int numero) const {
    return kit::LireFichier(Fichier(1, numero, ".inf")) == "!removed#" && !Existe(Fichier(1, numero, ".prt"));
  }
  std::vector<int> tous[6];
};

TEST_F(EditionBibliotheque, RenameRetagFavouriteDuplicateAndDeleteOnDiskAndInTheTree) {
  const int alpha = Sauve(1, "Alpha", "B1");
  const int beta = Sauve(1, "Beta", "B1");
  EXPECT_EQ(Arbre(1), "[B1] 2\n  [All] 2\n    Alpha #1001\n    Beta #1002\n");

  // One item's name.
  EXPECT_EQ(coeur->RenameChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Alpha",
                               "Gamma", alpha),
            0);
  EXPECT_TRUE(Contient(alpha, "!NOM_PRESET#Gamma#"));
  // A tag value across the items that pass the columns.
  EXPECT_EQ(coeur->RenameChamp(1, kChampBanque, tous[0].data(), tous[1].data(), tous[2].data(),
                               tous[3].data(), tous[4].data(), tous[5].data(), "B1", "B2", -1),
            0);
  EXPECT_TRUE(Contient(alpha, "!NOM_BANQUE#B2#") && Contient(beta, "!NOM_BANQUE#B2#"));
  // Tags of one item: only the texts given.
  EXPECT_EQ(coeur->ChangeNomChamp(1, "B2", "", "Pad", "", "", "", "", 0, beta), 0);
  EXPECT_TRUE(Contient(beta, "!NOM_TYPE#Pad#") && Contient(beta, "!NOM_AUTEUR#Author#"));
  EXPECT_EQ(Arbre(1), "[B2] 2\n  [All] 2\n    Beta #1002\n    Gamma #1001\n");

  // A favourite value (no bank text) lives in the favourites file.
  EXPECT_EQ(coeur->ChangeNomChamp(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 3, alpha),
            0);
  EXPECT_EQ(coeur->RetourneIndexChampCourant(1, kChampFavori, alpha), 3);
  const int identifiant = coeur->Bibliotheque(1)->RetourneIdentificateurParNum(alpha);
  EXPECT_NE(kit::LireFichier(Utilisateur(1) + "Favorite")
                .find("!NUM#1001#" + std::to_string(identifiant) + "#3#\n"),
            std::string::npos);

  // A copy: same parameters, its own name and identifier.
  const int copie = coeur->DuplicatePreset(1, beta);
  EXPECT_EQ(copie, 1003);
  EXPECT_EQ(kit::LireFichier(Fichier(1, copie, ".prt")), kit::LireFichier(Fichier(1, beta, ".prt")));
  EXPECT_TRUE(Contient(copie, "!NOM_PRESET#Beta copy#"));
  EXPECT_NE(coeur->Bibliotheque(1)->RetourneIdentificateurParNum(copie),
            coeur->Bibliotheque(1)->RetourneIdentificateurParNum(beta));
  EXPECT_EQ(coeur->DuplicatePreset(7, beta), -1);
  EXPECT_EQ(Arbre(1), "[B2] 3\n  [All] 3\n    Beta #1002\n    Beta copy #1003\n    Gamma #1001\n");

  // Deleting at a place and by number leaves the exact tombstone.
  EXPECT_EQ(coeur->EffacePreset(1, 0, 0, 1), 0);
  EXPECT_TRUE(Tombe(copie));
  EXPECT_EQ(coeur->EffaceChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", alpha),
            0);
  EXPECT_TRUE(Tombe(alpha));
  EXPECT_EQ(Arbre(1), "[B2] 1\n  [All] 1\n    Beta #1002\n");

  // The current item's group takes a new name.
  ASSERT_EQ(coeur->LecturePreset(beta), 0);
  EXPECT_EQ(coeur->ChangeAllNomGroupe(kNiveauGroupe, "B3"), 0);
  EXPECT_TRUE(Contient(beta, "!NOM_BANQUE#B3#"));
  EXPECT_EQ(Arbre(1), "[B3] 1\n  [All] 1\n    Beta #1002\n");
  // A whole bank.
  EXPECT_EQ(coeur->EffaceBanque(kNiveauGroupe, 0), 0);
  EXPECT_TRUE(Tombe(beta));
  EXPECT_EQ(Arbre(1), "");
}

TEST_F(EditionBibliotheque, PatternAndLayerTagsGoToTheirOwnFolders) {
  const int sequence = Sauve(24, "Groove", "Seq Bank");
  const int layer = Sauve(41, "Pad Layer", "Layer Bank");
  EXPECT_EQ(coeur->RenameChamp(24, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Groove",
                               "Shuffle", sequence),
            0);
  EXPECT_NE(kit::LireFichier(Fichier(24, sequence, ".inf")).find("!NOM_PRESET#Shuffle#\n"),
            std::string::npos);
  EXPECT_EQ(coeur->EffacePreset(41, 0, 0, 0), 0);
  EXPECT_EQ(kit::LireFichier(Fichier(41, layer, ".inf")), "!removed#");
  EXPECT_EQ(Fichiers(Utilisateur(1)), std::vector<std::string>{});
}

TEST_F(EditionBibliotheque, SaveThatCannotWriteReportsFailureAndLeavesNoFile) {
  const int numero = Sauve(1, "Kept");
  const InfoPreset avant = P().infoProgramme;
  // The user folder gives way to a plain file: nothing can be created in it.
  std::filesystem::remove_all(racine + "User");
  Ecrit(racine + "User", "not a folder");
  coeur->ChangeNomPreset(1, "New");
  EXPECT_EQ(coeur->NouveauPreset(1, 0), CGestionPreset::kSauveEchec);
  EXPECT_EQ(coeur->EcriturePreset(0, 1), CGestionPreset::kSauveEchec);
  EXPECT_EQ(kit::LireFichier(racine + "User"), "not a folder");
  EXPECT_EQ(Fichiers(racine), std::vector<std::string>{"User"});
  EXPECT_EQ(P().infoProgramme.numero, numero);
  EXPECT_EQ(P().infoProgramme.identificateur, avant.identificateur);
  EXPECT_STREQ(P().infoProgramme.nom, "Kept");
}

TEST_F(EditionBibliotheque, DuplicateOfAnItemWhoseFilesAreGoneWritesNothing) {
  const int numero = Sauve(1, "Gone");
  for (const char* extension : {".prt", ".inf"}) {
    const std::string parametres = kit::LireFichier(Fichier(1, numero, extension));
    std::filesystem::remove(Fichier(1, numero, extension));
    const auto fichiers = Fichiers(Utilisateur(1));
    EXPECT_EQ(coeur->DuplicatePreset(1, numero), -1) << extension;
    EXPECT_EQ(Fichiers(Utilisateur(1)), fichiers);
    Ecrit(Fichier(1, numero, extension), parametres);
  }
}

TEST_F(EditionBibliotheque, UnknownKindCallsNoLibrary) {
  Sauve(1, "One");
  char texte[64] = "x";
  EXPECT_EQ(coeur->RetourneNombrePreset(7, kNiveauGroupe, 0, 0), 0);
  EXPECT_EQ(coeur->RetourneNombreGroupe(7, kNiveauGroupe, 0), 0);
  EXPECT_EQ(coeur->RetourneNomPresetListSelect(7, 0), nullptr);
  EXPECT_EQ(coeur->getListChampEnable(7, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
  coeur->RetourneNomListeChamp(7, 0, texte, 0);
  EXPECT_STREQ(texte, "x");
  EXPECT_EQ(coeur->EffacePreset(7, 0, 0, 0), 1);
  EXPECT_EQ(coeur->NouveauPreset(7, 0), CGestionPreset::kSauveEchec);
  EXPECT_EQ(Fichiers(Utilisateur(1)),
            (std::vector<std::string>{"Modif", "preset1001.inf", "preset1001.prt"}));
}

}  // namespace
}  // namespace tolv
