#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BancPresets.h"
#include "EtapesDisque.h"
#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"
#include "presets/OuvertureFichier.h"
#include "presets/VerrouDossier.h"
#include "tests/kit/EnfantBorne.h"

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

  // A source whose files are gone writes nothing and is said gone: the
  // library follows the disk. A number the index does not hold copies nothing.
  const int fichiers = NombreFichiers(dossiers.Utilisateur());
  std::filesystem::remove(Chemin(dossiers.Usine(), 3, ".prt"));
  EXPECT_EQ(g.DuplicatePreset(3), CGestionPreset::kCopieChange);
  EXPECT_EQ(g.DuplicatePreset(1500), CGestionPreset::kCopieEchec);
  EXPECT_EQ(NombreFichiers(dossiers.Utilisateur()), fichiers);
  EXPECT_EQ(g.RetourneNombrePresetTotal(), 3);
  EXPECT_EQ(g.RetourneIdentificateurParNum(3), -1);
}

// ---- Several instances making new items in one user folder at once.

// An owner that takes its time to write a parameter file, as a whole program
// written line by line does: writers that chose one number at once are in
// their writes at once.
class ProprietaireLent : public banc::ProprietaireFactice {
 public:
  void EcritureParametres(FILE* fichier) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
    banc::ProprietaireFactice::EcritureParametres(fichier);
  }
};

// One instance's library over the bench's folders, with identifiers of its own.
struct Instance {
  Instance(banc::DossierTemporaire& dossiers, int k) : gestion(&proprietaire, kTypeProgrammes) {
    gestion.SetPtInstall(dossiers.Usine().c_str(), dossiers.Utilisateur().c_str());
    gestion.SetNumInstance(k + 1);
    gestion.SetPtrZoneChunk(&proprietaire.courant);
    proprietaire.prochainIdent = 100000 * (k + 1);
  }
  ProprietaireLent proprietaire;
  CGestionPreset gestion;
};

// An exchange file of items named `noms`, with identifiers from `identificateur`
// and the parameter body "!CORPS#<name>#".
std::string Echange(const std::vector<std::string>& noms, int identificateur) {
  std::string s = "!TYPE_PRESET#GLOBAL#\n!TYPE_EXPORT#Varnolt#\n!VERSION#2.61#\n";
  for (const std::string& nom : noms) {
    s += "!DEBUT_INFORMATION_PRESET#\n!NOM_PRESET#" + nom + "#\n!NOM_BANQUE#Far#\n!IDENTIFICATEUR#" +
         std::to_string(identificateur++) + "#\n!FIN_INFORMATION_PRESET#\n!DEBUT_PRESET#\n!CORPS#" + nom +
         "#\n!FIN_PRESET#\n";
  }
  return s;
}

// The items of a user folder as (name, parameter file) pairs, by number.
std::map<int, std::pair<std::string, std::string>> Items(const std::string& dossier) {
  std::map<int, std::pair<std::string, std::string>> items;
  for (const auto& e : std::filesystem::directory_iterator(dossier)) {
    const std::string nom = e.path().filename().string();
    if (nom.size() != 14 || nom.rfind("preset", 0) != 0 || nom.substr(10) != ".inf") continue;
    const int numero = std::stoi(nom.substr(6, 4));
    const std::string tag = kit::LireFichier(e.path().string());
    const size_t debut = tag.find("!NOM_PRESET#");
    if (debut == std::string::npos) continue;
    const size_t fin = tag.find('#', debut + 12);
    items[numero] = {tag.substr(debut + 12, fin - debut - 12),
                     kit::LireFichier(Chemin(dossier, numero, ".prt"))};
  }
  return items;
}

bool Temporaires(const std::string& dossier) {
  for (const auto& e : std::filesystem::directory_iterator(dossier))
    if (e.path().string().find(".tmp") != std::string::npos) return true;
  return false;
}

// Two and four instances make new items in one user folder at the same moment,
// each in its own thread, by every way a new number is taken: each item gets
// a number of its own, every instance is told it was made, and every item on
// disk is the one its instance made (its name with its own values).
TEST(SavingTogether, InstancesMakingNewItemsAtOnceEachGetNumbersOfTheirOwn) {
  constexpr int kItems = 6;  // per instance
  struct Voie {
    const char* nom;
    // Makes instance k's items; false when one was not told made.
    std::function<bool(Instance&, int k, const std::string& racine)> fait;
  };
  const auto Nom = [](const char* voie, int k, int i) {
    return std::string(voie) + " " + std::to_string(k) + " " + std::to_string(i);
  };
  const Voie voies[] = {
      {"Save as",
       [&](Instance& x, int k, const std::string&) {
         bool ok = true;
         for (int i = 0; i < kItems; ++i) {
           x.gestion.ChangeNomPreset(Nom("Save as", k, i).c_str());
           x.proprietaire.corps = Nom("Save as", k, i);
           ok = x.gestion.NouveauPreset(0) == CGestionPreset::kSauveOk && ok;
         }
         return ok;
       }},
      // Save of a program the library holds no item of: a new item too.
      {"Save",
       [&](Instance& x, int k, const std::string&) {
         bool ok = true;
         for (int i = 0; i < kItems; ++i) {
           x.gestion.ChangeNomPreset(Nom("Save", k, i).c_str());
           x.proprietaire.corps = Nom("Save", k, i);
           x.proprietaire.courant.identificateur = 0;
           ok = x.gestion.EcriturePreset(0, 0, 0) == CGestionPreset::kSauveOk && ok;
         }
         return ok;
       }},
      // Instance k copies its own item "Copy k", numbered 1001 + k.
      {"Copy",
       [&](Instance& x, int k, const std::string&) {
         bool ok = true;
         for (int i = 0; i < kItems; ++i) ok = x.gestion.DuplicatePreset(1001 + k) >= 1001 && ok;
         return ok;
       }},
      {"Import one",
       [&](Instance& x, int k, const std::string& racine) {
         bool ok = true;
         for (int i = 0; i < kItems; ++i) {
           const std::string chemin = racine + "one-" + std::to_string(k) + "-" + std::to_string(i) + ".ekvo";
           ok = x.gestion.ImportBanque(chemin.c_str(), "GLOBAL", 0, "Varnolt", "Varnolt", "Varnolt",
                                       "Varnolt") == CGestionPreset::kImportOk &&
                ok;
         }
         return ok;
       }},
      {"Import bank",
       [&](Instance& x, int k, const std::string& racine) {
         const std::string chemin = racine + "bank-" + std::to_string(k) + ".ekvo";
         return x.gestion.ImportBanque(chemin.c_str(), "GLOBAL", 0, "Varnolt", "Varnolt", "Varnolt",
                                       "Varnolt") == CGestionPreset::kImportOk;
       }},
      // A state loads whose program the library lacks: it is filed.
      {"Filed",
       [&](Instance& x, int k, const std::string&) {
         bool ok = true;
         for (int i = 0; i < kItems; ++i) {
           InfoPreset& c = x.proprietaire.courant;
           CopieChamp(c.nom, 64, Nom("Filed", k, i).c_str());
           CopieChamp(c.banque, 64, "Travels");
           c.identificateur = 700000 + 100 * k + i;
           x.gestion.MajNomChunk();
           x.proprietaire.corps = Nom("Filed", k, i);
           x.gestion.MajAPartirNom(1);
           ok = c.numero >= 1001 && x.gestion.RetourneNomChampPreset(kChampNom, c.numero) != nullptr &&
                Nom("Filed", k, i) == x.gestion.RetourneNomChampPreset(kChampNom, c.numero) && ok;
         }
         return ok;
       }},
  };

  for (const Voie& voie : voies) {
    for (int nombre : {2, 4}) {
      SCOPED_TRACE(std::string(voie.nom) + ", " + std::to_string(nombre) + " instances");
      banc::DossierTemporaire dossiers;
      const std::string d = dossiers.Utilisateur();
      // What each instance's items are to be.
      std::multiset<std::pair<std::string, std::string>> attendus, sources;
      for (int k = 0; k < nombre; ++k) {
        const std::string copie = "Copy " + std::to_string(k);
        banc::EcritItem(d, {1001 + k, copie.c_str(), "B", "A", "P", "G", "T", "F", 50 + k, 0});
        sources.insert({copie, "!CORPS#p" + std::to_string(1001 + k) + "#\n"});
        std::vector<std::string> banque;
        for (int i = 0; i < kItems; ++i) {
          banc::Ecrit(dossiers.Racine() + "one-" + std::to_string(k) + "-" + std::to_string(i) + ".ekvo",
                      Echange({Nom("Import one", k, i)}, 300000 + 100 * k + i));
          banque.push_back(Nom("Import bank", k, i));
          const std::string nom = std::string(voie.nom) == "Copy" ? copie + " copy" : Nom(voie.nom, k, i);
          const std::string corps = std::string(voie.nom) == "Copy"
                                        ? "!CORPS#p" + std::to_string(1001 + k) + "#\n"
                                        : "!CORPS#" + Nom(voie.nom, k, i) + "#\n";
          attendus.insert({nom, corps});
        }
        banc::Ecrit(dossiers.Racine() + "bank-" + std::to_string(k) + ".ekvo",
                    Echange(banque, 400000 + 100 * k));
      }
      std::vector<std::unique_ptr<Instance>> instances;
      for (int k = 0; k < nombre; ++k) {
        instances.push_back(std::make_unique<Instance>(dossiers, k));
        instances.back()->gestion.InitImageDisquePresets();
      }
      std::atomic<bool> depart{false};
      std::vector<char> faits(static_cast<size_t>(nombre), 0);
      std::vector<std::thread> fils;
      for (int k = 0; k < nombre; ++k)
        fils.emplace_back([&, k] {
          while (!depart.load()) std::this_thread::yield();
          faits[static_cast<size_t>(k)] = voie.fait(*instances[static_cast<size_t>(k)], k, dossiers.Racine());
        });
      depart = true;
      for (std::thread& f : fils) f.join();

      for (int k = 0; k < nombre; ++k) EXPECT_TRUE(faits[static_cast<size_t>(k)]) << "instance " << k;
      std::multiset<std::pair<std::string, std::string>> surDisque;
      for (const auto& [numero, item] : Items(d)) surDisque.insert(item);
      for (const auto& source : sources) {
        const auto s = surDisque.find(source);
        EXPECT_NE(s, surDisque.end()) << source.first;
        if (s != surDisque.end()) surDisque.erase(s);
      }
      EXPECT_EQ(surDisque, attendus);
      EXPECT_FALSE(Temporaires(d));
    }
  }
}

// The ways a library makes a new item, each on instance `x` over a folder that
// holds user item 1001 "Mine" (identifier 77, loaded) and the exchange file
// "in.ekvo" of one item "Brought": whether it was told made.
struct VoieNouvelle {
  const char* nom;
  std::function<bool(banc::Bibliotheque& x, const std::string& racine)> fait;
  // The name of the item it makes.
  const char* item;
};
const VoieNouvelle kVoiesNouvelles[] = {
    {"Save as",
     [](banc::Bibliotheque& x, const std::string&) {
       x.gestion.ChangeNomPreset("Twin");
       return x.gestion.NouveauPreset(0) == CGestionPreset::kSauveOk;
     },
     "Twin"},
    {"Copy",
     [](banc::Bibliotheque& x, const std::string&) { return x.gestion.DuplicatePreset(1001) >= 1001; },
     "Mine copy"},
    {"Import",
     [](banc::Bibliotheque& x, const std::string& racine) {
       return x.gestion.ImportBanque((racine + "in.ekvo").c_str(), "GLOBAL", 0, "Varnolt", "Varnolt",
                                     "Varnolt", "Varnolt") == CGestionPreset::kImportOk;
     },
     "Brought"},
    {"Filed",
     [](banc::Bibliotheque& x, const std::string&) {
       InfoPreset& c = x.proprietaire.courant;
       CopieChamp(c.nom, 64, "Unknown");
       c.identificateur = 4343;
       x.gestion.MajNomChunk();
       x.gestion.MajAPartirNom(1);
       return c.numero >= 1001;
     },
     "Unknown"},
};

void PrepareVoies(banc::DossierTemporaire& dossiers, banc::Bibliotheque& b) {
  banc::EcritItem(dossiers.Utilisateur(), {1001, "Mine", "B", "A", "P", "G", "T", "F", 77, 0});
  banc::Ecrit(dossiers.Racine() + "in.ekvo", Echange({"Brought"}, 987654));
  b.gestion.InitImageDisquePresets();
  ASSERT_EQ(b.gestion.LecturePreset(1001, 0), 0);
  b.gestion.MiseAJourIndexCourant(1001);
}

// Another writer, one that went on without the folder's lock, lands an item
// at the first number a write is about to bring a parameter file to.
bool autrePlace = false;
FILE* OuvreApresUnAutre(const char* chemin) {
  const std::string c = chemin;
  const std::string fin = ".prt.tmp";
  if (!autrePlace && c.size() > fin.size() && c.compare(c.size() - fin.size(), fin.size(), fin) == 0) {
    autrePlace = true;
    const std::string place = c.substr(0, c.size() - 4);
    banc::Ecrit(place.substr(0, place.size() - 4) + ".inf",
                banc::LignesTag({std::stoi(place.substr(place.size() - 8, 4)), "Other", "B", "A", "P", "G",
                                 "T", "F", 999, 0}));
    banc::Ecrit(place, "!CORPS#other#\n");
  }
  return OuvreEcriture(chemin);
}

// A number another writer takes while a new item's files are written moves
// the item to the next free number, by every way a new number is taken; the
// other's item stays as it landed.
TEST(SavingTogether, ANumberTakenMeanwhileMovesTheItemToTheNextFreeOne) {
  for (const VoieNouvelle& voie : kVoiesNouvelles) {
    SCOPED_TRACE(voie.nom);
    banc::DossierTemporaire dossiers;
    banc::Bibliotheque b(dossiers);
    PrepareVoies(dossiers, b);
    autrePlace = false;
    FixeOuvreurEcriture(OuvreApresUnAutre);
    const bool fait = voie.fait(b, dossiers.Racine());
    FixeOuvreurEcriture(nullptr);
    EXPECT_TRUE(autrePlace);
    EXPECT_TRUE(fait);
    const auto items = Items(dossiers.Utilisateur());
    const auto Item = [&](int n) {
      return items.count(n) ? items.at(n) : std::make_pair(std::string(), std::string());
    };
    EXPECT_EQ(Item(1002), std::make_pair(std::string("Other"), std::string("!CORPS#other#\n")));
    EXPECT_EQ(Item(1003).first, voie.item);
    EXPECT_EQ(items.size(), 3u);
    EXPECT_FALSE(Temporaires(dossiers.Utilisateur()));
  }
}

// A folder error is told for what the folder causes only: a folder made
// read-only, a full disk, or its lock kept by another past the wait refuse a
// new item by every way it is made, and leave the disk and the library as they
// were; the lock is waited for a bounded time only. (An item a state needs is
// filed all the same past the lock's wait: RefindCurrent's tests.)
FILE* Refuse(const char*) {
  errno = EROFS;
  return nullptr;
}
ssize_t EcritPlein(void*, const char*, size_t) {
  errno = ENOSPC;
  return -1;
}
int FermePlein(void* c) { return close(static_cast<int>(reinterpret_cast<intptr_t>(c))); }
FILE* OuvrePlein(const char* chemin) {
  const int fd = open(chemin, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  cookie_io_functions_t f = {nullptr, EcritPlein, nullptr, FermePlein};
  FILE* flux = fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), "w", f);
  if (flux == nullptr) close(fd);
  return flux;
}

TEST(SavingTogether, ANewItemIsRefusedOnlyForWhatTheFolderCauses) {
  enum Panne { kLectureSeule, kPlein, kVerrouTenu };
  const struct {
    const char* nom;
    Panne panne;
  } pannes[] = {
      {"read-only folder", kLectureSeule}, {"full disk", kPlein}, {"lock kept by another", kVerrouTenu}};
  // The ways that tell the musician; the save over an item too.
  std::vector<VoieNouvelle> voies(kVoiesNouvelles, kVoiesNouvelles + 3);
  voies.push_back({"Save over",
                   [](banc::Bibliotheque& x, const std::string&) {
                     x.gestion.ChangeNomPreset("Mine again");
                     return x.gestion.EcriturePreset(0, 0, 0) == CGestionPreset::kSauveOk;
                   },
                   "Mine again"});
  for (const auto& panne : pannes) {
    for (const VoieNouvelle& voie : voies) {
      SCOPED_TRACE(std::string(panne.nom) + ": " + voie.nom);
      banc::DossierTemporaire dossiers;
      const std::string d = dossiers.Utilisateur();
      banc::Bibliotheque b(dossiers);
      PrepareVoies(dossiers, b);
      const auto avant = Items(d);
      const std::string arbre = banc::Arbre(b.gestion);
      // In a child: a wait without end fails the test instead of holding up the run.
      int autre = -1;
      if (panne.panne == kVerrouTenu) {
        autre = open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(flock(autre, LOCK_EX), 0);
      }
      const int r = test::DansUnEnfant(15.0, [&] {
        FixeOuvreurEcriture(panne.panne == kLectureSeule ? Refuse
                            : panne.panne == kPlein      ? OuvrePlein
                                                         : nullptr);
        const auto debut = std::chrono::steady_clock::now();
        const bool fait = voie.fait(b, dossiers.Racine());
        const double duree = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        if (fait) return 1;
        if (duree > CVerrouDossier::kAttenteMaxMs / 1000.0 + 1.0) return 2;
        if (Items(d) != avant || Temporaires(d)) return 3;
        if (banc::Arbre(b.gestion) != arbre || b.proprietaire.courant.numero != 1001) return 4;
        return 0;
      });
      if (autre >= 0) close(autre);
      EXPECT_EQ(r, 0);
    }
  }
  // With the folder free, the same ways are done.
  for (const VoieNouvelle& voie : voies) {
    SCOPED_TRACE(voie.nom);
    banc::DossierTemporaire dossiers;
    banc::Bibliotheque b(dossiers);
    PrepareVoies(dossiers, b);
    EXPECT_TRUE(voie.fait(b, dossiers.Racine()));
  }
}

// A save over the item the program came from writes over it only while its
// files on disk are still that item's: once another instance deleted it and
// its number went to a new item, the save makes a new item of its own.
TEST(SavingTogether, ASaveOverAnItemDeletedElsewhereNeverWritesOverTheItemNowAtItsNumber) {
  banc::DossierTemporaire dossiers;
  const std::string d = dossiers.Utilisateur();
  banc::Bibliotheque b(dossiers);
  PrepareVoies(dossiers, b);
  // Elsewhere: 1001 deleted, then "Other" saved at its number.
  banc::EcritItem(d, {1001, "Other", "B", "A", "P", "G", "T", "F", 999, 0});
  const std::string autre = kit::LireFichier(Chemin(d, 1001, ".inf"));
  b.gestion.ChangeNomPreset("Mine again");
  b.proprietaire.corps = "mine";
  ASSERT_EQ(b.gestion.EcriturePreset(0, 0, 0), CGestionPreset::kSauveOk);
  EXPECT_EQ(kit::LireFichier(Chemin(d, 1001, ".inf")), autre);
  EXPECT_EQ(kit::LireFichier(Chemin(d, 1001, ".prt")), "!CORPS#p1001#\n");
  EXPECT_EQ(b.proprietaire.courant.numero, 1002);
  EXPECT_EQ(Items(d).at(1002), std::make_pair(std::string("Mine again"), std::string("!CORPS#mine#\n")));
  // A tombstone at its number, left by another instance (which writes under
  // the folder's lock, as every instance does): the same.
  {
    const CVerrouDossier autre(d.c_str());
    banc::Ecrit(Chemin(d, 1002, ".inf"), "!removed#");
    std::filesystem::remove(Chemin(d, 1002, ".prt"));
  }
  ASSERT_EQ(b.gestion.EcriturePreset(0, 0, 0), CGestionPreset::kSauveOk);
  EXPECT_EQ(b.proprietaire.courant.numero, 1002);  // the tombstone's number is free again
  EXPECT_EQ(Items(d).at(1002).first, "Mine again");
}

// Two libraries on one folder. The current item of the second, "Alpha", is
// the only one of its bank (a factory bank name), author, type, feeling and
// project. The values a save writes are its own while the item is there (a
// save over it keeps that bank); once the first library deleted it and the
// second, told by the change notice, read the folder again, they are a new
// item's: the bank, the author and the project of a new item, all the other
// tags its own. Each save writes what was said.
TEST(SavingTogether, TheValuesASaveWritesFollowAnotherLibrarysDeleteOfTheCurrentItem) {
  banc::DossierTemporaire dossiers;
  const std::string d = dossiers.Utilisateur();
  banc::EcritItem(
      d, {1001, "Alpha", "FactorySeq", "Solo", "Solo Proj", "Solo Genre", "A-Type", "Z-Feel", 77, 0});
  banc::EcritItem(d, {1002, "Other", "B", "A", "P", "G", "T", "F", 78, 0});
  banc::Bibliotheque a(dossiers, kTypeProgrammes, 1), b(dossiers, kTypeProgrammes, 2);
  a.gestion.InitImageDisquePresets();
  b.gestion.InitImageDisquePresets();
  ASSERT_EQ(b.gestion.LecturePreset(1001, 0), 0);
  b.gestion.MiseAJourIndexCourant(1001);
  static constexpr int kCodes[] = {kChampNom,   kChampBanque, kChampAuteur, kChampProjet,
                                   kChampGenre, kChampType,   kChampFeeling};
  static constexpr const char* kLignes[] = {"!NOM_PRESET#", "!NOM_BANQUE#", "!NOM_AUTEUR#", "!NOM_PROJET#",
                                            "!NOM_GENRE#",  "!NOM_TYPE#",   "!NOM_FEELING#"};
  auto sauvees = [&b] {
    char v[10][64];
    b.gestion.ValeursSauvees(v);
    std::vector<std::string> t;
    for (int code : kCodes) t.push_back(v[code]);
    return t;
  };
  auto ecrites = [&d](int numero) {
    const std::string tag = kit::LireFichier(Chemin(d, numero, ".inf"));
    std::vector<std::string> t;
    for (const char* ligne : kLignes) {
      const size_t debut = tag.find(ligne);
      if (debut == std::string::npos) {
        t.emplace_back("-");
        continue;
      }
      const size_t fin = tag.find('#', debut + std::strlen(ligne));
      t.push_back(tag.substr(debut + std::strlen(ligne), fin - debut - std::strlen(ligne)));
    }
    return t;
  };
  const std::vector<std::string> siens = {"Alpha",      "FactorySeq", "Solo",  "Solo Proj",
                                          "Solo Genre", "A-Type",     "Z-Feel"};
  EXPECT_EQ(sauvees(), siens);
  ASSERT_EQ(b.gestion.EcriturePreset(0, 0, 0), CGestionPreset::kSauveOk);
  EXPECT_EQ(b.proprietaire.courant.numero, 1001);
  EXPECT_EQ(ecrites(1001), siens);

  ASSERT_EQ(a.gestion.LectureModificationDisque(), 1);
  a.gestion.InitImageDisquePresets();
  ASSERT_EQ(
      a.gestion.EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1001),
      0);
  ASSERT_EQ(b.gestion.LectureModificationDisque(), 1);
  b.gestion.InitImageDisquePresets();
  b.gestion.MajApresRelecture();
  const std::vector<std::string> nouveau = {"Alpha", "User", "User", "Any", "Solo Genre", "A-Type", "Z-Feel"};
  EXPECT_EQ(sauvees(), nouveau);
  ASSERT_EQ(b.gestion.EcriturePreset(0, 0, 0), CGestionPreset::kSauveOk);
  const int numero = b.proprietaire.courant.numero;
  EXPECT_NE(numero, 1002);
  EXPECT_EQ(ecrites(numero), nouveau);
  // Saved again, it is that new item's values: the same texts.
  EXPECT_EQ(sauvees(), nouveau);
}

// A writer killed at any step of a save over an item, of a new item, of a
// copy or of an import (a host that crashes): the next reader of the folder
// finds the item wholly as it was or wholly as written, never the tags of one
// with the parameters of the other, and nothing left of it keeps its number
// from use.
TEST(Saving, AWriterKilledAtAnyStepLeavesTheItemWholeOldOrNew) {
  enum Ecriture { kDessus, kNouveau, kCopie, kImport };
  struct Cas {
    const char* nom;
    Ecriture ecriture;
    int numero;            // the item written
    const char* nomApres;  // its name and parameters once written
    const char* corpsApres;
  };
  const Cas cas[] = {
      {"over an item", kDessus, 1001, "New", "!CORPS#new#\n"},
      {"a new item", kNouveau, 1002, "New", "!CORPS#new#\n"},
      {"a copy", kCopie, 1002, "Old copy", "!CORPS#p1001#\n"},
      {"an import", kImport, 1002, "Imported", "!CORPS#Imported#\n"},
  };
  for (const Cas& c : cas) {
    bool avant = false, apres = false;
    for (int etape = 0;; ++etape) {
      ASSERT_LT(etape, 60) << c.nom;
      banc::DossierTemporaire dossiers;
      const std::string u = dossiers.Utilisateur();
      banc::EcritItem(u, {1001, "Old", "Bank", "A", "P", "G", "T", "F", 77, 0});
      const std::string tagAvant = kit::LireFichier(Chemin(u, 1001, ".inf"));
      const std::string echange = dossiers.Racine() + "in.ekvo";
      banc::Ecrit(echange, Echange({"Imported"}, 900));
      const int statut = test::DansUnEnfant(20, [&] {
        banc::Bibliotheque b(dossiers);
        CGestionPreset& g = b.gestion;
        g.InitImageDisquePresets();
        if (g.LecturePreset(1001, 0) != 0) return 2;
        g.ChangeNomPreset("New");
        b.proprietaire.corps = "new";
        banc::TueAvantEtape(etape);
        bool ok = false;
        if (c.ecriture == kDessus) ok = g.EcriturePreset(1, 0, 0) == CGestionPreset::kSauveOk;
        if (c.ecriture == kNouveau) ok = g.NouveauPreset(0) == CGestionPreset::kSauveOk;
        if (c.ecriture == kCopie) ok = g.DuplicatePreset(1001) == 1002;
        if (c.ecriture == kImport)
          ok = g.ImportBanque(echange.c_str(), "GLOBAL", 0, "Varnolt", "Varnolt", "Varnolt", "Varnolt") ==
               CGestionPreset::kImportOk;
        banc::TueAvantEtape(-1);
        return ok ? 0 : 3;
      });
      ASSERT_TRUE(statut == 0 || statut == -1) << c.nom << " step " << etape << ": " << statut;

      // The next reader.
      banc::Bibliotheque lecteur(dossiers);
      CGestionPreset& g = lecteur.gestion;
      g.InitImageDisquePresets();
      const std::string prt =
          Existe(Chemin(u, c.numero, ".prt")) ? kit::LireFichier(Chemin(u, c.numero, ".prt")) : "";
      const char* nom = g.RetourneIdentificateurParNum(c.numero) > 0
                            ? g.RetourneNomChampPreset(kChampNom, c.numero)
                            : nullptr;
      const bool neuf = nom != nullptr && strcmp(nom, c.nomApres) == 0 && prt == c.corpsApres;
      bool ancien;
      if (c.ecriture == kDessus) {
        ancien = kit::LireFichier(Chemin(u, 1001, ".inf")) == tagAvant && prt == "!CORPS#p1001#\n";
      } else {
        // Nothing of it: its number is the first free one.
        ancien = nom == nullptr && prt.empty() && g.RechercheNumeroLibre() == c.numero;
        // The source stays as it was.
        EXPECT_EQ(kit::LireFichier(Chemin(u, 1001, ".inf")), tagAvant) << c.nom << " step " << etape;
        EXPECT_EQ(kit::LireFichier(Chemin(u, 1001, ".prt")), "!CORPS#p1001#\n") << c.nom << " step " << etape;
      }
      EXPECT_TRUE(ancien || neuf) << c.nom << " step " << etape << ": tags "
                                  << kit::LireFichier(Chemin(u, c.numero, ".inf")) << "parameters " << prt;
      // Nothing of the batch is left waiting.
      for (const auto& e : std::filesystem::directory_iterator(u)) {
        const std::string n = e.path().filename().string();
        EXPECT_FALSE(n == ".Journal" ||
                     (n.rfind("preset", 0) == 0 && n.size() > 4 && n.compare(n.size() - 4, 4, ".tmp") == 0))
            << c.nom << " step " << etape << ": " << n;
      }
      avant = avant || (ancien && !neuf);
      apres = apres || neuf;
      if (statut == 0) {
        EXPECT_TRUE(neuf) << c.nom;
        break;
      }
    }
    // Killed before its files landed and after.
    EXPECT_TRUE(avant) << c.nom;
    EXPECT_TRUE(apres) << c.nom;
  }
}

// A link planted at a temporary name, or at the journal's, is never written
// through (to a file outside the user folder, or making one there): the file
// is made new at a common name, and under the next name drawn where a
// writer's own name is taken (the link stays), and what lands is a regular
// file.
TEST(Saving, ALinkAtATemporaryNameIsNeverWrittenThrough) {
  const banc::TiragesConnus tirages;
  const std::set<std::string> ecrivains = {banc::NomEssai("Modif", 0), banc::NomEssai("Favorite", 0)};
  const std::string noms[] = {"preset1004.prt.tmp", "preset1004.inf.tmp", "preset1001.inf.tmp",
                              ".Journal",           *ecrivains.begin(),   *ecrivains.rbegin()};
  for (bool pendant : {false, true}) {
    SCOPED_TRACE(pendant ? "links to nothing" : "links to files");
    banc::DossierTemporaire dossiers;
    const std::string u = dossiers.Utilisateur();
    for (int n : {1001, 1002, 1003}) banc::EcritItem(u, {n, "Old", "Bank", "A", "P", "G", "T", "F", n, 0});
    std::vector<std::string> dehors;
    for (const std::string& nom : noms) {
      dehors.push_back(dossiers.Racine() + "outside-" + nom);
      if (!pendant) banc::Ecrit(dehors.back(), "outside");
      std::filesystem::create_symlink(dehors.back(), u + nom);
    }
    banc::Bibliotheque b(dossiers);
    CGestionPreset& g = b.gestion;
    g.InitImageDisquePresets();
    ASSERT_EQ(g.LecturePreset(1001, 0), 0);
    g.ChangeNomPreset("New");
    b.proprietaire.corps = "new";
    EXPECT_EQ(g.NouveauPreset(0), CGestionPreset::kSauveOk);
    EXPECT_EQ(g.ChangeNomChamp("Moved", "", "", "", "", "", "", -2, 1001), 0);
    for (const std::string& d : dehors) EXPECT_EQ(banc::Entree(d), pendant ? "nothing" : "file outside") << d;
    EXPECT_EQ(banc::Entree(Chemin(u, 1004, ".prt")), "file !CORPS#new#\n");
    EXPECT_EQ(kit::LireFichier(Chemin(u, 1004, ".inf")).rfind("!NOM_PRESET#New#\n", 0), 0u);
    EXPECT_NE(kit::LireFichier(Chemin(u, 1001, ".inf")).find("!NOM_BANQUE#Moved#\n"), std::string::npos);
    for (const auto& e : std::filesystem::directory_iterator(u)) {
      const std::string nom = e.path().filename().string();
      if (ecrivains.count(nom) != 0) {
        EXPECT_TRUE(e.is_symlink()) << nom;  // a writer removes no file it did not make
        continue;
      }
      EXPECT_TRUE(e.is_regular_file() && !e.is_symlink()) << nom;
      EXPECT_EQ(nom.find(".tmp"), std::string::npos) << nom;
    }
  }
}

}  // namespace
}  // namespace tolv
