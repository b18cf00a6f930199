#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BancPresets.h"
#include "presets/GestionPreset.h"
#include "tests/kit/EntreesNonRegulieres.h"

namespace tolv {
namespace {

using banc::Aujourdhui;
using banc::Chemin;
using banc::Ecrit;
using banc::Existe;

TEST(TagFiles, ValidationTellsSoundFilesFromTombstonesAndDamagedOnesAndDeletesNothing) {
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque b(dossiers);
  const std::string d = dossiers.Utilisateur();
  struct Cas {
    const char* contenu;  // null: no tag file
    int existe;
    int lecture;
  };
  const Cas cas[] = {
      {"!NOM_PRESET#Ok#\n", 0, 0},
      {"!removed#", 2, 2},
      {"!*NOM_PRESET#Broken#\n", 2, 2},   // a character outside the key set
      {"", 2, 2},                         // an empty first token
      {"Garbage in a tag file\n", 2, 2},  // not a tag key
      {"!AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA#\n", 2, 2},  // 64 characters
      {nullptr, 1, 1},
  };
  int numero = 1001;
  for (const Cas& c : cas) {
    if (c.contenu) {
      Ecrit(Chemin(d, numero, ".inf"), c.contenu);
      Ecrit(Chemin(d, numero, ".prt"), "!CORPS#x#\n");
    }
    InfoPreset info{};
    EXPECT_EQ(b.gestion.ExisteInformationPreset(1, numero, d.c_str()), c.existe) << numero;
    EXPECT_EQ(b.gestion.LectureInformationPreset(numero, &info, d.c_str()), c.lecture) << numero;
    if (c.contenu) {
      EXPECT_EQ(kit::LireFichier(Chemin(d, numero, ".inf")), c.contenu) << numero;
      EXPECT_TRUE(Existe(Chemin(d, numero, ".prt"))) << numero;
    }
    ++numero;
  }
  // A waiting tag file is validated under its own name.
  Ecrit(Chemin(d, 1100, ".init"), "!NOM_PRESET#Ok#\n");
  EXPECT_EQ(b.gestion.ExisteInformationPreset(0, 1100, d.c_str()), 0);
  EXPECT_EQ(b.gestion.ExisteInformationPreset(1, 1100, d.c_str()), 1);
}

TEST(TagFiles, MissingLinesReadAsDefaultsAndTheNumberComesFromTheFileName) {
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque b(dossiers);
  const std::string d = dossiers.Utilisateur();
  Ecrit(Chemin(d, 1003, ".inf"), "!NOM_PRESET#Only Name#\n!NUMERO_PRESET#1007#\n");
  InfoPreset info;
  memset(&info, 0x55, sizeof info);
  info.optionFavoris = 1;
  EXPECT_EQ(b.gestion.LectureInformationPreset(1003, &info, d.c_str()), 0);
  EXPECT_STREQ(info.nom, "Only Name");
  EXPECT_STREQ(info.banque, "BankDefault");
  EXPECT_STREQ(info.auteur, "VORN-lab");
  for (const char* t : {info.projet, info.genre, info.type, info.feeling}) EXPECT_STREQ(t, "-Init-");
  EXPECT_STREQ(info.dateCreation, "-");
  EXPECT_STREQ(info.dateModification, "-");
  EXPECT_STREQ(info.commentaire, "-");
  EXPECT_EQ(info.numero, 1003);
  EXPECT_EQ(info.identificateur, 0);
  EXPECT_EQ(info.usine, 0);
  EXPECT_EQ(info.favori, 0);
  EXPECT_EQ(info.optionFavoris, 1);  // browser options stay
  EXPECT_EQ(info.reserve[0], 0x55);
  EXPECT_EQ(b.proprietaire.debutsLecture, 1);
}

TEST(TagFiles, TextsOutsideTheAllowedSetAreCleanedOnRead) {
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque b(dossiers);
  const std::string d = dossiers.Utilisateur();
  Ecrit(Chemin(d, 1001, ".inf"),
        "!NOM_PRESET#Pad\x7f*\xe9"
        "1#\n!NOM_BANQUE#B;ank#\n");
  InfoPreset info{};
  ASSERT_EQ(b.gestion.LectureInformationPreset(1001, &info, d.c_str()), 0);
  EXPECT_STREQ(info.nom, "Pad   1");
  EXPECT_STREQ(info.banque, "B ank");
}

InfoPreset RecordExemple() {
  InfoPreset info{};
  CopieChamp(info.nom, 64, "Lead [2]");
  CopieChamp(info.banque, 64, "Bank");
  CopieChamp(info.auteur, 64, "Me");
  CopieChamp(info.projet, 64, "Proj");
  CopieChamp(info.genre, 64, "");  // an empty text is written as "-"
  CopieChamp(info.type, 64, "Type");
  CopieChamp(info.feeling, 64, "Feel");
  CopieChamp(info.dateCreation, 16, " 01/02/2003");
  CopieChamp(info.dateModification, 16, " 04/05/2006");
  info.stereo = 1;
  info.freqEch = 44100;
  info.nbrSampleTotal = -1;
  info.pitch = 261.62f;
  info.numero = 1001;
  return info;
}

TEST(TagFiles, WriterEmitsTheLinesInOrderWithBothModificationDates) {
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque b(dossiers, kTypeProgrammes, 7);
  const std::string d = dossiers.Utilisateur();
  InfoPreset info = RecordExemple();
  ASSERT_EQ(b.gestion.EcritureInformationPreset(&info, -1, 0), 0);
  EXPECT_EQ(info.identificateur, 5000);  // given before the file was written
  EXPECT_EQ(std::string(info.dateModification), Aujourdhui());
  const std::string attendu =
      "!NOM_PRESET#Lead [2]#\n!NOM_BANQUE#Bank#\n!NOM_AUTEUR#Me#\n!NOM_PROJET#Proj#\n!NOM_GENRE#-#\n"
      "!NOM_TYPE#Type#\n!NOM_FEELING#Feel#\n!DATE_CREATION# 01/02/2003#\n!DATE_MODIFICATION# 04/05/2006#\n"
      "!STEREO#01#\n!FREQECH#44100#\n!NBRSAMPLETOTAL#-1#\n!PITCH#2.616200e+02#\n!IDENTIFICATEUR#5000#\n"
      "!DATE_MODIFICATION#" +
      Aujourdhui() + "#\n!USINE#00#\n!NUMERO_PRESET#1001#\n";
  EXPECT_EQ(kit::LireFichier(Chemin(d, 1001, ".inf")), attendu);
  EXPECT_EQ(kit::LireFichier(d + "Modif"), "!NUM_INSTANCE_MOD#000007#\n");

  InfoPreset relu{};
  ASSERT_EQ(b.gestion.LectureInformationPreset(1001, &relu, d.c_str()), 0);
  EXPECT_EQ(std::string(relu.dateModification), Aujourdhui());
  EXPECT_STREQ(relu.genre, "-");
  EXPECT_EQ(relu.identificateur, 5000);

  // Keeping the date writes the stored date twice.
  CopieChamp(info.dateModification, 16, " 09/09/2009");
  ASSERT_EQ(b.gestion.EcritureInformationPreset(&info, -1, 1), 0);
  EXPECT_NE(kit::LireFichier(Chemin(d, 1001, ".inf"))
                .find("!IDENTIFICATEUR#5000#\n!DATE_MODIFICATION# 09/09/2009#"),
            std::string::npos);
}

TEST(TagFiles, WriterGivesIdentifiersAndNeverWritesFactoryItems) {
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque b(dossiers);
  struct Cas {
    int numero;
    int indice;
    int identificateur;
    int resultat;
    int identificateurApres;
  };
  const Cas cas[] = {
      {1001, -1, 32766, 0, 5000},  // 32766 counts as none from 1001 on
      {1000, -1, 32766, 0, 32766}, {1002, -1, 77, 0, 77}, {12, -1, 0, 1, 0},  // a factory number
      {12, 1500, 0, 1, 0},  // a user hint does not make a factory number a user file
      {1003, 12, 0, 1, 0},  // a factory hint
  };
  for (const Cas& c : cas) {
    InfoPreset info = RecordExemple();
    info.numero = c.numero;
    info.identificateur = c.identificateur;
    EXPECT_EQ(b.gestion.EcritureInformationPreset(&info, c.indice, 0), c.resultat) << c.numero;
    EXPECT_EQ(info.identificateur, c.identificateurApres) << c.numero;
  }
  EXPECT_FALSE(Existe(Chemin(dossiers.Usine(), 12, ".inf")));
  EXPECT_FALSE(Existe(Chemin(dossiers.Utilisateur(), 12, ".inf")));
  EXPECT_FALSE(Existe(Chemin(dossiers.Utilisateur(), 1003, ".inf")));
}

TEST(TagFiles, ExportCopyLeavesOutTheOldDateAndStampsToday) {
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque b(dossiers);
  InfoPreset info = RecordExemple();
  info.identificateur = 42;
  ASSERT_EQ(b.gestion.EcritureInformationPresetDummy(&info), 0);
  const std::string attendu =
      "!NOM_PRESET#Lead [2]#\n!NOM_BANQUE#Bank#\n!NOM_AUTEUR#Me#\n!NOM_PROJET#Proj#\n!NOM_GENRE#-#\n"
      "!NOM_TYPE#Type#\n!NOM_FEELING#Feel#\n!DATE_CREATION# 01/02/2003#\n"
      "!STEREO#01#\n!FREQECH#44100#\n!NBRSAMPLETOTAL#-1#\n!PITCH#2.616200e+02#\n!IDENTIFICATEUR#42#\n"
      "!DATE_MODIFICATION#" +
      Aujourdhui() + "#\n!USINE#00#\n!NUMERO_PRESET#1001#\n";
  EXPECT_EQ(kit::LireFichier(dossiers.Utilisateur() + "presetDummy.inf"), attendu);
  EXPECT_FALSE(Existe(dossiers.Utilisateur() + "Modif"));
}

TEST(Favourites, FileListsTheNonZeroValuesWithTheKindName) {
  struct Cas {
    int type;
    const char* nom;
  };
  for (const Cas& c :
       {Cas{kTypeProgrammes, "GLOBAL"}, Cas{kTypeSequences, "PATTERN"}, Cas{kTypeLayers, "GLOBAL"}}) {
    banc::DossierTemporaire dossiers;
    banc::EcritItem(dossiers.Utilisateur(), {1001, "A", "B", "C", "D", "E", "F", "G", 11, 0});
    banc::EcritItem(dossiers.Utilisateur(), {1002, "A", "B", "C", "D", "E", "F", "G", 12, 0});
    banc::EcritItem(dossiers.Utilisateur(), {1003, "A", "B", "C", "D", "E", "F", "G", 13, 0});
    Ecrit(dossiers.Utilisateur() + "Favorite", "!NUM#1001#11#3#\n!NUM#1003#13#-2#\n");
    {
      banc::Bibliotheque b(dossiers, c.type);
      b.gestion.InitImageDisquePresets();
      // A favourite set writes the whole list.
      EXPECT_EQ(
          b.gestion.ChangeNomChamp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 4, 1002),
          0);
    }
    EXPECT_EQ(
        kit::LireFichier(dossiers.Utilisateur() + "Favorite"),
        std::string("!TYPE_PRESET#") + c.nom +
            "#\n!TYPE_FAVORI#Varnolt#\n!VERSION#2.61#\n!NUM#1001#11#3#\n!NUM#1002#12#4#\n!NUM#1003#13#-2#"
            "\n");
  }
}

TEST(Favourites, LibraryThatNeverScannedLeavesTheFileAlone) {
  banc::DossierTemporaire dossiers;
  const std::string fichier = dossiers.Utilisateur() + "Favorite";
  Ecrit(fichier, "!NUM#1001#11#3#\n");
  { banc::Bibliotheque b(dossiers); }
  EXPECT_EQ(kit::LireFichier(fichier), "!NUM#1001#11#3#\n");
}

TEST(Favourites, UnwritableFolderWritesNothingAndStillFreesEverything) {
  banc::DossierTemporaire dossiers;
  banc::EcritItem(dossiers.Utilisateur(), {1001, "A", "B", "C", "D", "E", "F", "G", 11, 0});
  auto b = std::make_unique<banc::Bibliotheque>(dossiers);
  b->gestion.InitImageDisquePresets();
  if (!dossiers.BloqueEcriture(dossiers.Utilisateur()))
    GTEST_SKIP() << "cannot make a folder unwritable here";
  b.reset();
  EXPECT_FALSE(Existe(dossiers.Utilisateur() + "Favorite"));
}

// Anything at "Favorite" that cannot be read, besides the kinds of the kit.
enum class Illisible { kFifo, kLienZero, kDossier, kLienPendant, kBoucle, kTropGrand };

void PoseIllisible(const std::string& chemin, Illisible genre) {
  namespace fs = std::filesystem;
  using namespace test::entrees;
  switch (genre) {
    case Illisible::kFifo:
      RemplaceEntree(chemin, GenreNonRegulier::kFifo);
      break;
    case Illisible::kLienZero:
      RemplaceEntree(chemin, GenreNonRegulier::kLienZero);
      break;
    case Illisible::kDossier:
      RemplaceEntree(chemin, GenreNonRegulier::kDossier);
      break;
    case Illisible::kLienPendant:
      fs::create_symlink("gone", chemin);
      break;
    case Illisible::kBoucle:
      fs::create_symlink(chemin, chemin);
      break;
    case Illisible::kTropGrand:
      Ecrit(chemin, "!NUM#1001#11#3#\n" + std::string(1 << 20, '\n'));
      break;
  }
}

// The favourites file is the musician's: a library writes it only when one of
// its favourites changed, never over one that is there but cannot be read
// (the change then holds while the library lives, and is told once), and
// through a link to a regular file, which stays a link.
TEST(Favourites, WrittenOnlyWhenChangedNeverOverOneThatCannotBeReadAndThroughALink) {
  namespace fs = std::filesystem;
  auto favori = [](banc::Bibliotheque& b, int valeur) {
    return b.gestion.ChangeNomChamp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, valeur,
                                    1001);
  };
  for (int type : {kTypeProgrammes, kTypeSequences, kTypeLayers}) {
    SCOPED_TRACE(type);
    {
      // No change: the file stays as it was, whatever its lines.
      banc::DossierTemporaire dossiers;
      banc::EcritItem(dossiers.Utilisateur(), {1001, "A", "B", "C", "D", "E", "F", "G", 11, 0});
      const std::string fichier = dossiers.Utilisateur() + "Favorite";
      Ecrit(fichier, "!NUM#1001#11#3#\n!NUM#1500#9#1#\n");
      {
        banc::Bibliotheque b(dossiers, type);
        b.gestion.InitImageDisquePresets();
        EXPECT_EQ(b.gestion.RetourneIndexChampCourant(kChampFavori, 1001), 3);
        EXPECT_EQ(favori(b, 3), 0);  // the value it has
      }
      EXPECT_EQ(kit::LireFichier(fichier), "!NUM#1001#11#3#\n!NUM#1500#9#1#\n");
    }
    // Unreadable when the library read the folder, or only when it writes
    // (it reads the file again then).
    for (const bool apresLecture : {false, true})
      for (Illisible genre : {Illisible::kFifo, Illisible::kLienZero, Illisible::kDossier,
                              Illisible::kLienPendant, Illisible::kBoucle, Illisible::kTropGrand}) {
        SCOPED_TRACE(static_cast<int>(genre) + (apresLecture ? 10 : 0));
        banc::DossierTemporaire dossiers;
        banc::EcritItem(dossiers.Utilisateur(), {1001, "A", "B", "C", "D", "E", "F", "G", 11, 0});
        const std::string fichier = dossiers.Utilisateur() + "Favorite";
        if (apresLecture) Ecrit(fichier, "!NUM#1001#11#3#\n");
        if (!apresLecture) PoseIllisible(fichier, genre);
        std::string avant = banc::Entree(fichier);
        {
          banc::Bibliotheque b(dossiers, type);
          b.gestion.InitImageDisquePresets();
          EXPECT_EQ(banc::Entree(fichier), avant);
          if (apresLecture) {
            std::filesystem::remove(fichier);
            PoseIllisible(fichier, genre);
            avant = banc::Entree(fichier);
          }
          EXPECT_EQ(favori(b, 4), CGestionPreset::kEcritureEchec);  // told
          EXPECT_EQ(favori(b, 5), 0);                               // not told again
          EXPECT_EQ(banc::Entree(fichier), avant);
          b.gestion.InitImageDisquePresets();
          EXPECT_EQ(b.gestion.RetourneIndexChampCourant(kChampFavori, 1001), 5);  // held in memory
        }
        EXPECT_EQ(banc::Entree(fichier), avant);
        EXPECT_FALSE(Existe(fichier + ".tmp"));
      }
    {
      // A link to a regular file elsewhere: the file takes the change, the link stays.
      banc::DossierTemporaire dossiers;
      banc::EcritItem(dossiers.Utilisateur(), {1001, "A", "B", "C", "D", "E", "F", "G", 11, 0});
      const std::string fichier = dossiers.Utilisateur() + "Favorite";
      const std::string cible = dossiers.Racine() + "synced/Favorite";
      fs::create_directory(dossiers.Racine() + "synced");
      Ecrit(cible, "!NUM#1001#11#3#\n");
      fs::create_symlink(cible, fichier);
      {
        banc::Bibliotheque b(dossiers, type);
        b.gestion.InitImageDisquePresets();
        EXPECT_EQ(favori(b, 2), 0);
      }
      EXPECT_EQ(banc::Entree(fichier), "link " + cible);
      EXPECT_NE(kit::LireFichier(cible).find("!NUM#1001#11#2#\n"), std::string::npos);
      EXPECT_FALSE(Existe(cible + ".tmp"));
      EXPECT_FALSE(Existe(fichier + ".tmp"));
    }
  }
}

// The items 1001..1016 of the favourites tests, identifiers 11..26.
void EcritItemsFavoris(const banc::DossierTemporaire& dossiers) {
  for (int n = 1001; n <= 1016; ++n)
    banc::EcritItem(dossiers.Utilisateur(), {n, "A", "B", "C", "D", "E", "F", "G", n - 990, 0});
}

std::string LignesFavoris(const char* nomType, const std::vector<std::pair<int, int>>& valeurs) {
  std::string s = std::string("!TYPE_PRESET#") + nomType + "#\n!TYPE_FAVORI#Varnolt#\n!VERSION#2.61#\n";
  for (const auto& [numero, valeur] : valeurs)
    s += "!NUM#" + std::to_string(numero) + "#" + std::to_string(numero - 990) + "#" +
         std::to_string(valeur) + "#\n";
  return s;
}

int Favori(CGestionPreset& g, int numero, int valeur) {
  return g.ChangeNomChamp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, valeur, numero);
}

// Every instance writes the favourites file: a change writes the file as it is
// on disk with that library's own changes applied, then the change notice. Two
// libraries on one folder (two instances) that star and unstar items in turn,
// neither reading the folder again in between, keep each other's stars: the
// file ends with every value last set, and each library, once it read the
// notice and the folder again, shows them all.
TEST(Favourites, TwoLibrariesOnOneFolderKeepEachOthersStarsInTurn) {
  const struct {
    int type;
    const char* nom;
  } genres[] = {{kTypeProgrammes, "GLOBAL"}, {kTypeSequences, "PATTERN"}, {kTypeLayers, "GLOBAL"}};
  for (const auto& genre : genres) {
    SCOPED_TRACE(genre.type);
    banc::DossierTemporaire dossiers;
    EcritItemsFavoris(dossiers);
    const std::string fichier = dossiers.Utilisateur() + "Favorite";
    const std::string modif = dossiers.Utilisateur() + "Modif";
    Ecrit(fichier, "!NUM#1004#14#-1#\n");  // set before either started
    banc::Bibliotheque a(dossiers, genre.type, 1);
    banc::Bibliotheque b(dossiers, genre.type, 2);
    a.gestion.InitImageDisquePresets();
    b.gestion.InitImageDisquePresets();
    const struct {
      banc::Bibliotheque* qui;
      int numero, valeur;
      std::vector<std::pair<int, int>> fichier;  // what the file holds then
    } pas[] = {
        {&a, 1001, 1, {{1001, 1}, {1004, -1}}},
        {&b, 1002, 1, {{1001, 1}, {1002, 1}, {1004, -1}}},
        {&a, 1003, -1, {{1001, 1}, {1002, 1}, {1003, -1}, {1004, -1}}},
        {&b, 1002, 0, {{1001, 1}, {1003, -1}, {1004, -1}}},
        {&a, 1001, 0, {{1003, -1}, {1004, -1}}},
        {&b, 1001, 1, {{1001, 1}, {1003, -1}, {1004, -1}}},  // b's view: it was never set
        {&b, 1004, 1, {{1001, 1}, {1003, -1}, {1004, 1}}},
    };
    for (const auto& p : pas) {
      SCOPED_TRACE(p.numero);
      ASSERT_EQ(Favori(p.qui->gestion, p.numero, p.valeur), 0);
      EXPECT_EQ(kit::LireFichier(fichier), LignesFavoris(genre.nom, p.fichier));
      EXPECT_EQ(kit::LireFichier(modif),
                p.qui == &a ? "!NUM_INSTANCE_MOD#000001#\n" : "!NUM_INSTANCE_MOD#000002#\n");
    }
    for (banc::Bibliotheque* l : {&a, &b}) {
      EXPECT_EQ(l->gestion.LectureModificationDisque(), l == &a ? 1 : 0);
      l->gestion.InitImageDisquePresets();
      for (const auto& [numero, valeur] :
           std::vector<std::pair<int, int>>{{1001, 1}, {1002, 0}, {1003, -1}, {1004, 1}, {1005, 0}})
        EXPECT_EQ(l->gestion.RetourneIndexChampCourant(kChampFavori, numero), valeur) << numero;
    }
  }
}

// Two instances changing favourites at the same moment, as two threads of one
// host or two host processes: each library stars, rejects and unstars its own
// items round after round, and the file ends with every value last set, the
// other's as well as its own, however the writes met.
TEST(Favourites, TwoLibrariesChangingFavouritesAtOnceKeepEveryValueLastSet) {
  constexpr int kTours = 6;
  // Item i's value in round r: it changes at every round.
  const auto Valeur = [](int tour, int numero) { return (tour + numero) % 3 - 1; };
  const auto Change = [&](banc::DossierTemporaire& dossiers, int type, int instance, int premier) {
    banc::Bibliotheque l(dossiers, type, instance);
    l.gestion.InitImageDisquePresets();
    int echecs = 0;
    for (int tour = 0; tour < kTours; ++tour)
      for (int numero = premier; numero < premier + 8; ++numero)
        if (Favori(l.gestion, numero, Valeur(tour, numero)) != 0) ++echecs;
    return echecs;
  };
  for (int type : {kTypeProgrammes, kTypeSequences, kTypeLayers}) {
    for (bool processus : {false, true}) {
      SCOPED_TRACE(std::to_string(type) + (processus ? " processes" : " threads"));
      banc::DossierTemporaire dossiers;
      EcritItemsFavoris(dossiers);
      int echecsAutre = 0;
      if (processus) {
        const pid_t fils = fork();
        ASSERT_GE(fils, 0);
        if (fils == 0) _exit(Change(dossiers, type, 2, 1009) == 0 ? 0 : 1);
        EXPECT_EQ(Change(dossiers, type, 1, 1001), 0);
        int statut = 0;
        ASSERT_EQ(waitpid(fils, &statut, 0), fils);
        ASSERT_TRUE(WIFEXITED(statut));
        echecsAutre = WEXITSTATUS(statut);
      } else {
        std::thread autre([&] { echecsAutre = Change(dossiers, type, 2, 1009); });
        EXPECT_EQ(Change(dossiers, type, 1, 1001), 0);
        autre.join();
      }
      EXPECT_EQ(echecsAutre, 0);
      std::vector<std::pair<int, int>> attendu;
      for (int numero = 1001; numero <= 1016; ++numero)
        if (Valeur(kTours - 1, numero) != 0) attendu.emplace_back(numero, Valeur(kTours - 1, numero));
      EXPECT_EQ(kit::LireFichier(dossiers.Utilisateur() + "Favorite"),
                LignesFavoris(type == kTypeSequences ? "PATTERN" : "GLOBAL", attendu));
      for (const auto& e : std::filesystem::directory_iterator(dossiers.Utilisateur()))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();  // no write left half done
    }
  }
}

// The favourites file of another instance renamed into place just as this
// one finds the path empty is the file that came, not one that cannot be
// read: the library goes on writing its stars, and they reach the file.
TEST(Favourites, AFileArrivingAsTheLibraryFindsNoneIsNoUnreadableFile) {
  banc::DossierTemporaire dossiers;
  EcritItemsFavoris(dossiers);
  const std::string fichier = dossiers.Utilisateur() + "Favorite";
  banc::Bibliotheque l(dossiers, kTypeProgrammes, 1);
  l.gestion.InitImageDisquePresets();
  std::atomic<bool> fin{false};
  std::thread autre([&] {  // the file comes and goes, outside the folder's lock
    const std::string neuf = fichier + ".autre";
    while (!fin) {
      Ecrit(neuf, "!NUM#1016#26#1#\n");
      rename(neuf.c_str(), fichier.c_str());
      unlink(fichier.c_str());
    }
  });
  int echecs = 0;
  for (int i = 0; i < 2000; ++i)
    if (Favori(l.gestion, 1001 + i % 8, (i / 8) % 2 != 0 ? 1 : -1) != 0) ++echecs;
  fin = true;
  autre.join();
  EXPECT_EQ(echecs, 0);
  ASSERT_EQ(Favori(l.gestion, 1001, -1), 0);  // it was starred last
  EXPECT_NE(kit::LireFichier(fichier).find("!NUM#1001#11#-1#"), std::string::npos);
}

TEST(ChangeNotice, TwoLibrariesSeeEachOthersChangesOnceAndReadingNeverWritesANotice) {
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque a(dossiers, kTypeProgrammes, 1);
  banc::Bibliotheque b(dossiers, kTypeProgrammes, 2);
  const std::string modif = dossiers.Utilisateur() + "Modif";
  a.gestion.InitImageDisquePresets();
  b.gestion.InitImageDisquePresets();
  EXPECT_EQ(b.gestion.LectureModificationDisque(), 0);  // no notice yet

  InfoPreset info = RecordExemple();
  banc::Ecrit(Chemin(dossiers.Utilisateur(), 1001, ".prt"), "!CORPS#x#\n");
  ASSERT_EQ(a.gestion.EcritureInformationPreset(&info, -1, 0), 0);
  EXPECT_EQ(kit::LireFichier(modif), "!NUM_INSTANCE_MOD#000001#\n");

  EXPECT_EQ(b.gestion.LectureModificationDisque(), 1);  // another instance changed the disk
  b.gestion.InitImageDisquePresets();
  EXPECT_EQ(b.gestion.RetourneNombrePresetTotal(), 1);
  EXPECT_EQ(kit::LireFichier(modif), "!NUM_INSTANCE_MOD#000001#\n!NUM_INSTANCE#000002#\n");

  EXPECT_EQ(a.gestion.LectureModificationDisque(), 0);  // its own change
  const std::string lu = "!NUM_INSTANCE_MOD#000001#\n!NUM_INSTANCE#000002#\n!NUM_INSTANCE#000001#\n";
  EXPECT_EQ(kit::LireFichier(modif), lu);
  // Seen before, but changed just now: it stays for an instance that checks less often.
  EXPECT_EQ(b.gestion.LectureModificationDisque(), 0);
  EXPECT_EQ(kit::LireFichier(modif), lu);
  const auto Vieillit = [&](int secondes) {
    const timespec t[2] = {{time(nullptr) - secondes, 0}, {time(nullptr) - secondes, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, modif.c_str(), t, 0), 0);
  };
  Vieillit(CGestionPreset::kVieNotice - 2);
  EXPECT_EQ(b.gestion.LectureModificationDisque(), 0);
  EXPECT_EQ(kit::LireFichier(modif), lu);
  Vieillit(CGestionPreset::kVieNotice);
  EXPECT_EQ(b.gestion.LectureModificationDisque(), 0);  // seen before and left alone long enough: removed
  EXPECT_FALSE(Existe(modif));
  EXPECT_EQ(a.gestion.LectureModificationDisque(), 0);

  Ecrit(modif, "!removed#");
  EXPECT_EQ(a.gestion.LectureModificationDisque(), 0);
  EXPECT_FALSE(Existe(modif));

  // A notice with no author line asks for a rescan.
  Ecrit(modif, "!NUM_INSTANCE#000009#\n");
  EXPECT_EQ(a.gestion.LectureModificationDisque(), 1);
}

}  // namespace
}  // namespace tolv
