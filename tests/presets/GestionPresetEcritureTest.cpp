#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "BancPresets.h"
#include "presets/GestionPreset.h"

namespace tolv {
namespace {

using banc::Aujourdhui;
using banc::Chemin;
using banc::Existe;

// The current tag values a user typed.
void Tape(CGestionPreset& g, const char* nom, const char* banque, const char* type) {
  g.ChangeNomPreset(nom);
  g.ChangeNomBanque(banque);
  g.ChangeNomType(type);
  g.ChangeNomGenre("Genre");
  g.ChangeNomFeeling("Feel");
}

int NombreFichiers(const std::string& dossier) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dossier)) n += e.is_regular_file();
  return n;
}

TEST(Saving, NewItemOfEachKindLoadsBackEqual) {
  for (int type : {kTypeProgrammes, kTypeSequences, kTypeLayers}) {
    banc::DossierTemporaire dossiers;
    banc::Bibliotheque b(dossiers, type);
    CGestionPreset& g = b.gestion;
    g.InitImageDisquePresets();
    b.proprietaire.courant.pitch = 261.62f;
    b.proprietaire.courant.stereo = 1;
    Tape(g, "My Sound", "Mine", "Lead");
    g.ChangeNomAuteur("Me");
    g.ChangeNomProjet("Song");
    b.proprietaire.corps = "kind " + std::to_string(type);
    ASSERT_EQ(g.NouveauPreset(0), CGestionPreset::kSauveOk);
    const InfoPreset sauve = b.proprietaire.courant;
    EXPECT_EQ(sauve.numero, 1001);
    EXPECT_EQ(sauve.identificateur, 5000);
    EXPECT_EQ(sauve.usine, 0);
    EXPECT_EQ(std::string(sauve.dateCreation), Aujourdhui());
    EXPECT_EQ(std::string(sauve.dateModification), Aujourdhui());
    EXPECT_STREQ(sauve.commentaire, "-");
    EXPECT_EQ(kit::LireFichier(Chemin(dossiers.Utilisateur(), 1001, ".prt")),
              "!CORPS#kind " + std::to_string(type) + "#\n");
    char nom[64];
    g.RetourneNomPresetCourant(nom);
    EXPECT_STREQ(nom, "My Sound");

    // Loaded by another library object, as the next session would.
    banc::Bibliotheque autre(dossiers, type);
    autre.gestion.InitImageDisquePresets();
    ASSERT_EQ(autre.gestion.LecturePreset(1001, 0), 0);
    const InfoPreset& lu = autre.proprietaire.courant;
    for (int code :
         {kChampNom, kChampBanque, kChampAuteur, kChampProjet, kChampGenre, kChampType, kChampFeeling})
      EXPECT_STREQ(ChampInfo(lu, code), ChampInfo(sauve, code)) << code;
    EXPECT_STREQ(lu.dateCreation, sauve.dateCreation);
    EXPECT_STREQ(lu.dateModification, sauve.dateModification);
    EXPECT_EQ(lu.identificateur, sauve.identificateur);
    EXPECT_EQ(lu.numero, 1001);
    EXPECT_EQ(autre.proprietaire.lu, "!CORPS#kind " + std::to_string(type) + "#\n");
  }
}

TEST(Saving, OverAnItemKeepsItsNumberIdentifierCreationDateAndFavourite) {
  banc::DossierTemporaire dossiers;
  banc::EcritItem(dossiers.Utilisateur(), {1001, "Old", "Factory", "A", "P", "G", "T", "F", 77, 0});
  banc::EcritItem(dossiers.Utilisateur(), {1002, "Other", "B", "A", "P", "G", "T", "F", 78, 0});
  banc::Ecrit(dossiers.Utilisateur() + "Favorite", "!NUM#1001#77#4#\n");
  banc::Bibliotheque b(dossiers);
  CGestionPreset& g = b.gestion;
  g.InitImageDisquePresets();
  ASSERT_EQ(g.LecturePreset(1001, 0), 0);
  g.ChangeNomPreset("New Name");
  b.proprietaire.corps = "changed";
  ASSERT_EQ(g.EcriturePreset(1, 0, 0), CGestionPreset::kSauveOk);
  const InfoPreset& c = b.proprietaire.courant;
  EXPECT_EQ(c.numero, 1001);
  EXPECT_EQ(c.identificateur, 77);
  EXPECT_STREQ(c.banque, "Factory");  // a factory bank name stays on an existing item
  EXPECT_STREQ(c.dateCreation, " 01/02/2020");
  EXPECT_EQ(std::string(c.dateModification), Aujourdhui());
  EXPECT_EQ(kit::LireFichier(Chemin(dossiers.Utilisateur(), 1001, ".prt")), "!CORPS#changed#\n");
  EXPECT_STREQ(g.RetourneNomChampPreset(kChampNom, 1001), "New Name");
  EXPECT_EQ(g.RetourneIndexChampCourant(kChampFavori, 1001), 4);
  EXPECT_NE(kit::LireFichier(dossiers.Utilisateur() + "Favorite").find("!NUM#1001#77#4#\n"),
            std::string::npos);
  EXPECT_FALSE(Existe(Chemin(dossiers.Utilisateur(), 1003, ".inf")));
  EXPECT_EQ(g.RetourneNombrePresetTotal(), 2);
}

TEST(Saving, NewItemsLeaveTheFactoryBanksAndNeverWriteFactoryFiles) {
  struct Cas {
    const char* banque;
    const char* projet;
    bool auteurChoisi;
    bool projetChoisi;
    const char* banqueApres;
    const char* auteurApres;
    const char* projetApres;
  };
  const Cas cas[] = {
      {"FactorySeq", "Proj", false, false, "User", "User", "Any"},
      {"FactorySeq", "Proj", true, false, "User", "Me", "Any"},
      {" Factory", "Proj", true, true, "User", "Me", "Proj"},
      {"Mine", "Factory", true, true, "Mine", "Me", "Any"},
      {"Mine", "Proj", false, false, "Mine", "Author", "Proj"},
  };
  for (const Cas& c : cas) {
    banc::DossierTemporaire dossiers;
    banc::EcritItem(dossiers.Usine(), {0, "Init", "Factory", "VORN-lab", "Core", "G", "T", "F", 100, 1});
    const std::string usine = kit::LireFichier(Chemin(dossiers.Usine(), 0, ".inf"));
    banc::Bibliotheque b(dossiers);
    CGestionPreset& g = b.gestion;
    g.InitImageDisquePresets();
    ASSERT_EQ(g.LecturePreset(0, 0), 0);  // a factory item: saving it makes a user item
    g.ChangeNomBanque(c.banque);
    b.proprietaire.courant.identificateur = 100;
    CopieChamp(g.RetourneNomChampCourant(kChampAuteur), 64, "Author");
    CopieChamp(g.RetourneNomChampCourant(kChampProjet), 64, c.projet);
    if (c.auteurChoisi) g.ChangeNomAuteur("Me");
    if (c.projetChoisi) g.ChangeNomProjet(c.projet);
    ASSERT_EQ(g.EcriturePreset(1, 0, 0), CGestionPreset::kSauveOk) << c.banque;
    const InfoPreset& r = b.proprietaire.courant;
    EXPECT_EQ(r.numero, 1001);
    EXPECT_EQ(r.identificateur, 100);  // kept: the factory item stays as it was
    EXPECT_STREQ(r.banque, c.banqueApres) << c.banque;
    EXPECT_STREQ(r.auteur, c.auteurApres) << c.banque;
    EXPECT_STREQ(r.projet, c.projetApres) << c.banque;
    EXPECT_STREQ(g.RetourneNomChampCourant(kChampBanque), c.banqueApres);
    EXPECT_EQ(kit::LireFichier(Chemin(dossiers.Usine(), 0, ".inf")), usine);
    // Saving again goes over the new user item, not the factory one.
    ASSERT_EQ(g.EcriturePreset(1, 0, 0), CGestionPreset::kSauveOk);
    EXPECT_EQ(r.numero, 1001);
    EXPECT_FALSE(Existe(Chemin(dossiers.Utilisateur(), 1002, ".inf")));
  }
}

TEST(Saving, NumbersAndIdentifiers) {
  banc::DossierTemporaire dossiers;
  const std::string d = dossiers.Utilisateur();
  banc::Ecrit(Chemin(d, 1001, ".inf"), "!removed#");
  banc::EcritItem(d, {1002, "Two", "B", "A", "P", "G", "T", "F", 12, 0});
  banc::Bibliotheque b(dossiers);
  CGestionPreset& g = b.gestion;
  g.InitImageDisquePresets();
  Tape(g, "Keep", "B", "T");
  b.proprietaire.courant.identificateur = 0;
  ASSERT_EQ(g.EcriturePreset(1, 1, 0), CGestionPreset::kSauveOk);
  EXPECT_EQ(b.proprietaire.courant.numero, 1001);  // the tombstone's number
  EXPECT_EQ(b.proprietaire.courant.identificateur, 5000);
  b.proprietaire.courant.identificateur = 4242;
  ASSERT_EQ(g.EcriturePreset(0, 1, 0), CGestionPreset::kSauveOk);  // always a new identifier
  EXPECT_EQ(b.proprietaire.courant.numero, 1003);
  EXPECT_EQ(b.proprietaire.courant.identificateur, 5001);
  ASSERT_EQ(g.EcriturePreset(1, 1, 1), CGestionPreset::kSauveOk);  // no parameter file
  EXPECT_TRUE(Existe(Chemin(d, 1004, ".inf")));
  EXPECT_FALSE(Existe(Chemin(d, 1004, ".prt")));
}

TEST(Saving, NoNumberLeftAbove20000) {
  banc::DossierTemporaire dossiers(true);
  const std::string d = dossiers.Utilisateur();
  for (int n = 1001; n <= 20000; ++n) {
    FILE* f = fopen(Chemin(d, n, ".inf").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("!NOM_PRESET#x#", f);
    fclose(f);
  }
  banc::Bibliotheque b(dossiers);
  Tape(b.gestion, "Late", "B", "T");
  EXPECT_EQ(b.gestion.EcriturePreset(0, 1, 0), CGestionPreset::kSauvePlein);
  EXPECT_FALSE(Existe(Chemin(d, 20001, ".inf")));
  EXPECT_FALSE(Existe(Chemin(d, 20001, ".prt")));
}

TEST(Saving, FailedWriteReportsFailureAndLeavesNoNewFile) {
  banc::DossierTemporaire dossiers;
  const std::string d = dossiers.Utilisateur();
  banc::EcritItem(d, {1002, "Two", "B", "A", "P", "G", "T", "F", 12, 0});
  banc::Bibliotheque b(dossiers);
  CGestionPreset& g = b.gestion;
  g.InitImageDisquePresets();
  const std::string arbre = banc::Arbre(g);

  // The tag file's temporary place is taken by a folder (a folder at the tag
  // file's own name keeps its number taken): the parameter file that was
  // already written must go again.
  std::filesystem::create_directory(Chemin(d, 1001, ".inf.tmp"));
  Tape(g, "New", "B", "T");
  const InfoPreset avant = b.proprietaire.courant;
  EXPECT_EQ(g.NouveauPreset(0), CGestionPreset::kSauveEchec);
  EXPECT_FALSE(Existe(Chemin(d, 1001, ".prt")));
  EXPECT_FALSE(Existe(Chemin(d, 1001, ".prt.tmp")));
  EXPECT_FALSE(Existe(Chemin(d, 1001, ".inf")));
  EXPECT_TRUE(std::filesystem::is_directory(Chemin(d, 1001, ".inf.tmp")));
  EXPECT_EQ(memcmp(&avant, &b.proprietaire.courant, sizeof avant), 0);
  EXPECT_EQ(banc::Arbre(g), arbre);
  EXPECT_EQ(g.RetourneNombrePresetTotal(), 1);
  std::filesystem::remove(Chemin(d, 1001, ".inf.tmp"));

  // A read-only user folder.
  const int fichiers = NombreFichiers(d);
  if (!dossiers.BloqueEcriture(d)) GTEST_SKIP() << "cannot make a folder unwritable here";
  EXPECT_EQ(g.NouveauPreset(0), CGestionPreset::kSauveEchec);
  EXPECT_EQ(NombreFichiers(d), fichiers);
  EXPECT_EQ(banc::Arbre(g), arbre);
}

TEST(Saving, UserFolderPathLongerThan200Characters) {
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque b(dossiers);
  const std::string long201 = dossiers.Racine() + std::string(201 - dossiers.Racine().size() - 1, 'x') + "/";
  ASSERT_EQ(long201.size(), 201u);
  b.gestion.SetPtInstall(dossiers.Usine().c_str(), long201.c_str());
  Tape(b.gestion, "X", "B", "T");
  EXPECT_EQ(b.gestion.EcriturePreset(0, 1, 0), CGestionPreset::kSauveDossier);
  b.gestion.SetPtInstall(dossiers.Usine().c_str(), "");
  EXPECT_EQ(b.gestion.EcriturePreset(0, 1, 0), CGestionPreset::kSauveDossier);
}

TEST(Duplicating, CopiesTheFilesToTheFreeNumber) {
  banc::DossierTemporaire dossiers;
  banc::EcritItem(dossiers.Usine(), {3, "Brass", "Factory", "VORN-lab", "Factory", "G", "T", "F", 103, 1});
  const std::string soixante(60, 'n');
  banc::EcritItem(dossiers.Utilisateur(), {1001, soixante.c_str(), "Mine", "Me", "P", "G", "T", "F", 11, 0});
  // A parameter file of a few blocks with every byte value.
  std::string corps;
  for (int i = 0; i < 3000; ++i) corps += static_cast<char>(i % 256);
  banc::Ecrit(Chemin(dossiers.Usine(), 3, ".prt"), corps);
  banc::Bibliotheque b(dossiers);
  CGestionPreset& g = b.gestion;
  g.InitImageDisquePresets();
  ASSERT_EQ(g.ChangeGroupePreset(0, 0, 1), 0);  // the user item is current

  EXPECT_EQ(g.DuplicatePreset(3), 1002);
  InfoPreset copie;
  ASSERT_EQ(g.LectureInformationPreset(1002, &copie, dossiers.Utilisateur().c_str()), 0);
  EXPECT_STREQ(copie.nom, "Brass copy");
  EXPECT_STREQ(copie.banque, "User");
  EXPECT_STREQ(copie.auteur, "VORN-lab");
  EXPECT_STREQ(copie.projet, "Any");
  EXPECT_EQ(copie.usine, 0);
  EXPECT_EQ(copie.identificateur, 5000);
  EXPECT_STREQ(copie.dateCreation, " 01/02/2020");
  EXPECT_EQ(kit::LireFichier(Chemin(dossiers.Utilisateur(), 1002, ".prt")), corps);
  EXPECT_EQ(g.RetourneNombrePresetTotal(), 3);
  EXPECT_EQ(b.proprietaire.courant.numero, 1001);  // the current item stays current
  char nom[64];
  g.RetourneNomPresetCourant(nom);
  EXPECT_EQ(std::string(nom), soixante);

  // A long name keeps its " copy" whole.
  EXPECT_EQ(g.DuplicatePreset(1001), 1003);
  EXPECT_STREQ(g.RetourneNomChampPreset(kChampNom, 1003), (std::string(58, 'n') + " copy").c_str());

  // A source whose files are gone writes nothing.
  const int fichiers = NombreFichiers(dossiers.Utilisateur());
  std::filesystem::remove(Chemin(dossiers.Usine(), 3, ".prt"));
  EXPECT_EQ(g.DuplicatePreset(3), -1);
  EXPECT_EQ(g.DuplicatePreset(1500), -1);
  EXPECT_EQ(NombreFichiers(dossiers.Utilisateur()), fichiers);
  EXPECT_EQ(g.RetourneNombrePresetTotal(), 4);
}

}  // namespace
}  // namespace tolv
