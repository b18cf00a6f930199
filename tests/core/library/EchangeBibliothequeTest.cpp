/*
 * Checks that library items exported by one core to a single .ekvo file can be imported by a
 * second core that has its own folders. The fixture's core saves and exports the items; the other
 * core, built by AutreCoeur(), imports them, and the two libraries are then compared by file bytes
 * and by the information read back. A second scenario follows an item with the special identifier,
 * where the flag in EtatInfo() has to be looked at between the import and the next information
 * read.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/core/BibliothequesFixture.h"

namespace tolv {
namespace {

class EchangeBibliotheque : public BibliothequesFixture {
 protected:
  // A second installation beside the first, with its own core.
  std::unique_ptr<CSyntheVorn> AutreCoeur() {
    autre = racine + "Other/";
    CreeDossiers(autre);
    return NouveauCoeur(autre);
  }
  // Empty until AutreCoeur() runs, so call that before building a path from it.
  std::string autre;
};

TEST_F(EchangeBibliotheque, EachKindExportedAndImportedIntoAnEmptyLibrary) {
  struct Cas {
    int genre;
    int (CSyntheVorn::*exporte)(const char*, const char*);
    int (CSyntheVorn::*importe)(const char*);
    int (CSyntheVorn::*autreImport)(const char*);  // a library of another kind refuses the file
  };
  const Cas cas[] = {
      {1, &CSyntheVorn::ExportBanque, &CSyntheVorn::ImportBanque, &CSyntheVorn::ImportLayer},
      {24, &CSyntheVorn::ExportSequencer, &CSyntheVorn::ImportSequencer, &CSyntheVorn::ImportBanque},
      {41, &CSyntheVorn::ExportLayer, &CSyntheVorn::ImportLayer, &CSyntheVorn::ImportSequencer},
  };
  auto cible = AutreCoeur();
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.genre);
    for (int k = 0; k < 3; ++k) {
      // The items get 0, 0.1 and 0.2, so they differ in more than their names.
      EcritFlottant(P(), 1750, 0.1f * k);  // a pattern value
      P().layers[0].valeurs[0] = 0.1f * k;
      EcritFlottant(P(), 1726, 0.1f * k);
      Sauve(c.genre, ("Item " + std::to_string(k)).c_str(), "Mine");
    }
    const std::string chemin = racine + "exchange" + std::to_string(c.genre) + ".ekvo";
    EXPECT_EQ((coeur.get()->*c.exporte)(chemin.c_str(), "Shared"), 0);
    // Tried before the proper import: the layer library refuses the bank file in the first round,
    // and its count in the last round must still be exactly 3.
    EXPECT_EQ((cible.get()->*c.autreImport)(chemin.c_str()), CGestionPreset::kImportAutreType);
    EXPECT_EQ((cible.get()->*c.importe)(chemin.c_str()), CGestionPreset::kImportOk);
    EXPECT_EQ(cible->RetourneNombrePreset(c.genre, kNiveauGroupe, 0, 0), 3);
    // User items number from 1001, and an empty library hands out the same numbers in the same
    // order, so one number finds both copies.
    for (int numero = 1001; numero <= 1003; ++numero) {
      EXPECT_EQ(kit::LireFichier(Fichier(c.genre, numero, ".prt", autre)),
                kit::LireFichier(Fichier(c.genre, numero, ".prt")));
      InfoPreset source{}, importe{};
      ASSERT_EQ(coeur->Bibliotheque(c.genre)->LectureInformationPreset(
                    numero, &source, coeur->Bibliotheque(c.genre)->DossierUtilisateur().c_str()),
                0);
      ASSERT_EQ(cible->Bibliotheque(c.genre)->LectureInformationPreset(
                    numero, &importe, cible->Bibliotheque(c.genre)->DossierUtilisateur().c_str()),
                0);
      EXPECT_STREQ(importe.nom, source.nom);
      // The name given to the export replaces "Mine", under which the items were saved.
      EXPECT_STREQ(importe.banque, "Shared");
      EXPECT_STREQ(importe.type, source.type);
      EXPECT_EQ(importe.identificateur, source.identificateur);
    }
  }
}

TEST_F(EchangeBibliotheque, BankImportTakesItemsWithTheSpecialIdentifierOnlyWhileItRuns) {
  P().infoProgramme.identificateur = kIdentifiantSpecial;
  coeur->ChangeNomPreset(1, "Special");
  ASSERT_EQ(coeur->NouveauPreset(1, 1), CGestionPreset::kSauveOk);  // keeps the identifier
  const std::string chemin = racine + "special.ekvo";
  ASSERT_EQ(coeur->ExportPreset(chemin.c_str(), "Shared"), 0);

  auto cible = AutreCoeur();
  EXPECT_EQ(cible->ImportBanque(chemin.c_str()), CGestionPreset::kImportOk);
  // Must come before the information read below, which sets this flag to 1.
  EXPECT_EQ(cible->EtatInfo().identifiantSpecial, 0);
  InfoPreset importe{};
  ASSERT_EQ(cible->Bibliotheque(1)->LectureInformationPreset(1001, &importe, (autre + "User/").c_str()), 0);
  // Unlike an ordinary item, this one does not arrive under the export's "Shared".
  EXPECT_STREQ(importe.banque, "Brantwood");
  // Outside an import the identifier raises its flag, but the item is ordinary.
  EXPECT_EQ(cible->EtatInfo().identifiantSpecial, 1);
  EXPECT_EQ(cible->FinLectureInfo(&importe), 0);
  EXPECT_EQ(cible->ImportBanque((racine + "missing.ekvo").c_str()), CGestionPreset::kImportIllisible);
}

}  // namespace
}  // namespace tolv
