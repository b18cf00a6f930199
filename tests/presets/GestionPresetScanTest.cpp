#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BancPresets.h"
#include "EtapesDisque.h"
#include "presets/GestionPreset.h"
#include "presets/LectureAvance.h"

namespace tolv {
namespace {

using banc::Aujourdhui;
using banc::Chemin;
using banc::Entree;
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

// A user number is taken by anything at its tag file's name that cannot be
// read, and by anything at its parameter file's name: every way a number is
// taken, in each library, passes it by and leaves its entries as they were.
TEST(FolderScan, ANumberWhoseFilesCannotBeReadStaysTakenForEveryWayANumberIsTaken) {
  namespace fs = std::filesystem;
  using Pose = void (*)(const std::string& inf, const std::string& prt);
  struct Cas {
    const char* nom;
    Pose pose;
    bool libre;
  };
  static const std::string tag = banc::LignesTag({1001, "Mine", "B", "A", "P", "G", "T", "F", 77, 0});
  const Cas cas[] = {
      {"nothing", [](const std::string&, const std::string&) {}, true},
      {"tombstone", [](const std::string& inf, const std::string&) { banc::Ecrit(inf, "!removed#"); }, true},
      {"damaged", [](const std::string& inf, const std::string&) { banc::Ecrit(inf, "?#"); }, true},
      {"FIFO", [](const std::string& inf, const std::string&) { mkfifo(inf.c_str(), 0644); }, false},
      {"link to /dev/zero",
       [](const std::string& inf, const std::string&) { fs::create_symlink("/dev/zero", inf); }, false},
      {"folder", [](const std::string& inf, const std::string&) { fs::create_directory(inf); }, false},
      {"over its bound",
       [](const std::string& inf, const std::string&) { banc::Ecrit(inf, tag + std::string(1 << 20, '\n')); },
       false},
      {"dangling link",
       [](const std::string& inf, const std::string&) { fs::create_symlink("gone.inf", inf); }, false},
      {"link loop", [](const std::string& inf, const std::string&) { fs::create_symlink(inf, inf); }, false},
      {"parameter file alone",
       [](const std::string&, const std::string& prt) { banc::Ecrit(prt, "!CORPS#p#"); }, false},
      {"tombstone with a parameter file",
       [](const std::string& inf, const std::string& prt) {
         banc::Ecrit(inf, "!removed#");
         banc::Ecrit(prt, "!CORPS#p#");
       },
       false},
      {"damaged with a FIFO for parameters",
       [](const std::string& inf, const std::string& prt) {
         banc::Ecrit(inf, "?#");
         mkfifo(prt.c_str(), 0644);
       },
       false},
  };

  // The exchange file the imports read: one item, identifier 900.
  banc::DossierTemporaire source;
  banc::EcritItem(source.Utilisateur(), {1001, "Sent", "Other", "A", "P", "G", "T", "F", 900, 0});
  const std::string echange = source.Racine() + "one.ekvo";
  {
    banc::Bibliotheque a(source);
    a.gestion.InitImageDisquePresets();
    ASSERT_EQ(a.gestion.ExportUser(echange.c_str(), "Sent", "GLOBAL"), 0);
  }

  using Voie = int (*)(banc::Bibliotheque & b, const std::string& echange);
  const std::pair<const char*, Voie> voies[] = {
      {"save as",
       [](banc::Bibliotheque& b, const std::string&) {
         b.gestion.ChangeNomPreset("New");
         b.gestion.ChangeNomBanque("Bank");
         EXPECT_EQ(b.gestion.NouveauPreset(0), CGestionPreset::kSauveOk);
         return b.proprietaire.courant.numero;
       }},
      {"save",
       [](banc::Bibliotheque& b, const std::string&) {
         b.gestion.ChangeNomPreset("New");
         b.gestion.ChangeNomBanque("Bank");
         EXPECT_EQ(b.gestion.EcriturePreset(0, 0, 0), CGestionPreset::kSauveOk);
         return b.proprietaire.courant.numero;
       }},
      {"duplicate", [](banc::Bibliotheque& b, const std::string&) { return b.gestion.DuplicatePreset(0); }},
      {"import",
       [](banc::Bibliotheque& b, const std::string& chemin) {
         EXPECT_EQ(
             b.gestion.ImportBanque(chemin.c_str(), "GLOBAL", 0, "Varnolt", "Varnolt", "Varnolt", "Varnolt"),
             CGestionPreset::kImportOk);
         return b.gestion.RechercheNumeroFichierWithIdentificateur(900);
       }},
      {"filed as a state loads",
       [](banc::Bibliotheque& b, const std::string&) {
         CopieChamp(b.proprietaire.courant.nom, 64, "Loaded");
         CopieChamp(b.proprietaire.courant.banque, 64, "Bank");
         b.proprietaire.courant.identificateur = 4242;
         b.gestion.MajNomChunk();
         b.gestion.MajAPartirNom(1);
         return b.proprietaire.courant.numero;
       }},
  };

  for (int type : {kTypeProgrammes, kTypeSequences, kTypeLayers}) {
    for (const Cas& c : cas) {
      for (const auto& [voie, prend] : voies) {
        SCOPED_TRACE(std::string(c.nom) + ", " + voie + ", library " + std::to_string(type));
        banc::DossierTemporaire dossiers;
        const std::string d = dossiers.Utilisateur();
        banc::EcritItem(dossiers.Usine(), {0, "Source", "Factory", "A", "P", "G", "T", "F", 10, 1});
        c.pose(Chemin(d, 1001, ".inf"), Chemin(d, 1001, ".prt"));
        const std::string inf = Entree(Chemin(d, 1001, ".inf"));
        const std::string prt = Entree(Chemin(d, 1001, ".prt"));
        banc::Bibliotheque b(dossiers, type);
        b.gestion.InitImageDisquePresets();
        EXPECT_EQ(b.gestion.RechercheNumeroLibre(), c.libre ? 1001 : 1002);
        EXPECT_EQ(prend(b, echange), c.libre ? 1001 : 1002);
        if (c.libre) continue;
        EXPECT_EQ(Entree(Chemin(d, 1001, ".inf")), inf);
        EXPECT_EQ(Entree(Chemin(d, 1001, ".prt")), prt);
        EXPECT_TRUE(fs::is_regular_file(Chemin(d, 1002, ".inf")));
        EXPECT_TRUE(fs::is_regular_file(Chemin(d, 1002, ".prt")));
      }
    }
  }
}

// An item whose parameter file cannot be read would never load: the scan
// passes it over as it passes over a damaged one (a pick of it would
// otherwise find it gone), its number stays taken, and its files stay as they
// are. ElementLisible, which a pick asks before it loads, says the same, and
// refuses a tombstone or a tag file that cannot be read too.
TEST(FolderScan, AnItemWhoseParameterFileCannotBeReadIsNotListedAndKeepsItsNumber) {
  namespace fs = std::filesystem;
  using Pose = void (*)(const std::string& inf, const std::string& prt);
  struct Cas {
    const char* nom;
    Pose pose;
    bool liste;    // listed by the scan
    bool lisible;  // ElementLisible, asked after the scan
  };
  std::vector<Cas> cas = {
      {"as written", [](const std::string&, const std::string&) {}, true, true},
      {"parameter file missing", [](const std::string&, const std::string& prt) { fs::remove(prt); }, false,
       false},
      {"folder for the parameter file",
       [](const std::string&, const std::string& prt) {
         fs::remove(prt);
         fs::create_directory(prt);
       },
       false, false},
      {"FIFO for the parameter file",
       [](const std::string&, const std::string& prt) {
         fs::remove(prt);
         mkfifo(prt.c_str(), 0644);
       },
       false, false},
      {"parameter file a link to /dev/zero",
       [](const std::string&, const std::string& prt) {
         fs::remove(prt);
         fs::create_symlink("/dev/zero", prt);
       },
       false, false},
  };
  // Root reads a file of mode 000: the folder, FIFO and link stand for it then.
  if (geteuid() != 0)
    cas.push_back({"parameter file of mode 000",
                   [](const std::string&, const std::string& prt) { chmod(prt.c_str(), 0); }, false, false});
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    banc::DossierTemporaire dossiers;
    const std::string d = dossiers.Utilisateur();
    banc::EcritItem(d, {1001, "Whole", "B", "A", "P", "G", "T", "F", 77, 0});
    banc::EcritItem(d, {1002, "Other", "B", "A", "P", "G", "T", "F", 78, 0});
    c.pose(Chemin(d, 1001, ".inf"), Chemin(d, 1001, ".prt"));
    const std::string inf = Entree(Chemin(d, 1001, ".inf")), prt = Entree(Chemin(d, 1001, ".prt"));
    banc::Bibliotheque b(dossiers);
    b.gestion.InitImageDisquePresets();
    EXPECT_EQ(b.gestion.RetourneIdentificateurParNum(1001) != -1, c.liste);
    EXPECT_EQ(banc::Arbre(b.gestion).find("Whole") != std::string::npos, c.liste) << banc::Arbre(b.gestion);
    EXPECT_EQ(b.gestion.RetourneNombrePresetTotal(), c.liste ? 2 : 1);
    EXPECT_EQ(b.gestion.RechercheNumeroLibre(), 1003);
    EXPECT_EQ(b.gestion.ElementLisible(1001), c.lisible);
    EXPECT_TRUE(b.gestion.ElementLisible(1002));
    EXPECT_EQ(Entree(Chemin(d, 1001, ".inf")), inf);
    EXPECT_EQ(Entree(Chemin(d, 1001, ".prt")), prt);
    chmod(Chemin(d, 1001, ".prt").c_str(), 0644);
  }

  // After the scan, whatever went from the files since.
  const struct {
    const char* nom;
    Pose pose;
  } apres[] = {
      {"tombstone", [](const std::string& inf, const std::string&) { banc::Ecrit(inf, "!removed#"); }},
      {"tag file missing", [](const std::string& inf, const std::string&) { fs::remove(inf); }},
      {"folder for the tag file",
       [](const std::string& inf, const std::string&) {
         fs::remove(inf);
         fs::create_directory(inf);
       }},
      {"parameter file removed", [](const std::string&, const std::string& prt) { fs::remove(prt); }},
  };
  for (const auto& a : apres) {
    SCOPED_TRACE(a.nom);
    banc::DossierTemporaire dossiers;
    const std::string d = dossiers.Utilisateur();
    banc::EcritItem(d, {1001, "Whole", "B", "A", "P", "G", "T", "F", 77, 0});
    banc::Bibliotheque b(dossiers);
    b.gestion.InitImageDisquePresets();
    ASSERT_TRUE(b.gestion.ElementLisible(1001));
    a.pose(Chemin(d, 1001, ".inf"), Chemin(d, 1001, ".prt"));
    EXPECT_FALSE(b.gestion.ElementLisible(1001));
    EXPECT_EQ(b.gestion.RetourneIdentificateurParNum(1001), 77);  // asking changes nothing
  }
  banc::DossierTemporaire vide;
  banc::Bibliotheque b(vide);
  EXPECT_FALSE(b.gestion.ElementLisible(-1));
  EXPECT_FALSE(b.gestion.ElementLisible(1001));
}

// A repair is a write like any other: the scan reads "Legacy" (1005, a tag
// file without an identifier), and while it goes on another instance deletes
// Legacy and saves "New From B" at its number. The scan writes no identifier
// into B's tag file, which stays byte for byte as B wrote it, and the library
// lists B's program at 1005; a repair that still finds its file as read is
// written.
TEST(FolderScan, ARepairWritesOnlyTheTagFileTheScanRead) {
  struct ProprietaireAutreInstance : banc::ProprietaireFactice {
    std::string dossier;
    bool fait = false;
    int FinLectureInfo(InfoPreset* info) override {
      if (!fait && strcmp(info->nom, "Legacy") == 0) {
        fait = true;  // the other instance's delete and save, as the scan reads on
        banc::EcritItem(dossier, {1005, "New From B", "B Bank", "B", "P", "G", "T", "F", 7777, 0});
      }
      return banc::ProprietaireFactice::FinLectureInfo(info);
    }
  };
  banc::DossierTemporaire dossiers;
  const std::string d = dossiers.Utilisateur();
  banc::EcritItem(d, {1001, "Old Timer", "Mine", "Me", "P", "G", "T", "F", 0, 0});
  banc::EcritItem(d, {1005, "Legacy", "Mine", "Me", "P", "G", "T", "F", 0, 0});
  ProprietaireAutreInstance proprietaire;
  proprietaire.dossier = d;
  CGestionPreset g(&proprietaire, kTypeProgrammes);
  g.SetPtInstall(dossiers.Usine().c_str(), d.c_str());
  g.SetPtrZoneChunk(&proprietaire.courant);

  g.InitImageDisquePresets();
  ASSERT_TRUE(proprietaire.fait);
  banc::DossierTemporaire attendu;
  banc::EcritItem(attendu.Utilisateur(), {1005, "New From B", "B Bank", "B", "P", "G", "T", "F", 7777, 0});
  EXPECT_EQ(kit::LireFichier(Chemin(d, 1005, ".inf")),
            kit::LireFichier(Chemin(attendu.Utilisateur(), 1005, ".inf")));
  EXPECT_EQ(kit::LireFichier(Chemin(d, 1005, ".prt")),
            kit::LireFichier(Chemin(attendu.Utilisateur(), 1005, ".prt")));
  EXPECT_STREQ(g.RetourneNomChampPreset(kChampNom, 1005), "New From B");
  EXPECT_EQ(g.RetourneIdentificateurParNum(1005), 7777);
  // Old Timer's file was as read: its identifier is written.
  const int identifiant = g.RetourneIdentificateurParNum(1001);
  EXPECT_GT(identifiant, 0);
  EXPECT_NE(
      kit::LireFichier(Chemin(d, 1001, ".inf")).find("!IDENTIFICATEUR#" + std::to_string(identifiant) + "#"),
      std::string::npos);
}

// A waiting ".init" tag file is adopted only where nothing is: another
// instance's new item that lands at its number between the scan's look and
// the adoption keeps its own tag file.
TEST(FolderScan, AWaitingTagFileNeverReplacesANewItemLandingAtItsNumber) {
  banc::DossierTemporaire dossiers;
  const std::string u = dossiers.Utilisateur();
  banc::EcritItem(u, {1001, "Here", "B", "A", "P", "G", "T", "F", 11, 0});
  banc::Ecrit(Chemin(u, 1002, ".init"),
              banc::LignesTag({1002, "Waiting", "B", "A", "P", "G", "T", "F", 12, 0}));
  const std::string attente = kit::LireFichier(Chemin(u, 1002, ".init"));
  const banc::Item autre{1002, "Newcomer", "B", "A", "P", "G", "T", "F", 13, 0};
  // The adoption is the scan's first change on the disk: the other
  // instance's files land just before it.
  banc::AvantEtape(0, [&] { banc::EcritItem(u, autre); });
  banc::Bibliotheque b(dossiers);
  b.gestion.InitImageDisquePresets();
  banc::AvantEtape(-1, nullptr);
  EXPECT_EQ(kit::LireFichier(Chemin(u, 1002, ".inf")), banc::LignesTag(autre));
  EXPECT_EQ(kit::LireFichier(Chemin(u, 1002, ".prt")), "!CORPS#p1002#\n");
  EXPECT_STREQ(b.gestion.RetourneNomChampPreset(kChampNom, 1002), "Newcomer");
  EXPECT_EQ(b.gestion.RetourneIdentificateurParNum(1002), 13);
  // The waiting file is left as it was.
  EXPECT_EQ(kit::LireFichier(Chemin(u, 1002, ".init")), attente);
}

// ---- A library of 10,000 user items: what opening it and each write cost,
// counted in openings of item files, looks at them by name and listings of
// folders (EtapesDisque.h), not timed. Each write reads the few tag files it
// needs; none reads every number's.

constexpr int kGrande = 10000;

// Items 1001..1000 + `nombre`, laid out as the library writes them.
void EcritGrandeBibliotheque(const std::string& dossier, int nombre) {
  for (int i = 0; i < nombre; ++i) {
    const int n = 1001 + i;
    const std::string nom = "Item " + std::to_string(n);
    banc::EcritItem(dossier, {n, nom.c_str(), i % 2 ? "Bank A" : "Bank B", "Me", "Live", "Synth", "Lead",
                              "Calm", 100000 + n, 0});
  }
}

template <class F>
banc::Comptes Compte(F&& f) {
  banc::Compte(true);
  f();
  banc::Compte(false);
  return banc::Comptees();
}

// What a library that scans `dossiers` now holds.
uint64_t EmpreinteScan(banc::DossierTemporaire& dossiers) {
  banc::Bibliotheque fraiche(dossiers, kTypeProgrammes, 9);
  fraiche.gestion.InitImageDisquePresets();
  return fraiche.gestion.Empreinte();
}

std::string Texte(const banc::Comptes& c) {
  return "tags " + std::to_string(c.ouverturesTag) + ", parameters " +
         std::to_string(c.ouverturesParametres) + ", looks " + std::to_string(c.regards) + ", listings " +
         std::to_string(c.listages);
}

TEST(LargeLibrary, OpeningOpensEachItemsTwoFilesOnceAndListsEachFolderInAFewCalls) {
  banc::DossierTemporaire dossiers(true);
  EcritGrandeBibliotheque(dossiers.Utilisateur(), kGrande);
  banc::Bibliotheque b(dossiers);
  const banc::Comptes c = Compte([&] { b.gestion.InitImageDisquePresets(); });
  EXPECT_EQ(b.gestion.RetourneNombrePresetTotal(), kGrande);
  // Each item: its tag file and its parameter file opened once, no look by
  // name; the folders listed in a few calls whatever they hold.
  EXPECT_EQ(c.ouverturesTag, kGrande) << Texte(c);
  EXPECT_EQ(c.ouverturesParametres, kGrande) << Texte(c);
  EXPECT_LE(c.regards, 8) << Texte(c);
  EXPECT_LE(c.listages, 12) << Texte(c);
}

// Each write on an opened library of 10,000 items, on one library one after
// the other: the tag files it opens, the looks at item files and the
// listings, each bounded by what the write itself needs; what the library
// then lists is what a fresh scan of the folder lists.
TEST(LargeLibrary, EachWriteReadsOnlyTheTagFilesItNeeds) {
  banc::DossierTemporaire dossiers(true);
  const std::string u = dossiers.Utilisateur();
  EcritGrandeBibliotheque(u, kGrande);
  // A tombstone and a damaged tag file well inside the numbers.
  banc::Ecrit(Chemin(u, 5000, ".inf"), "!removed#");
  std::filesystem::remove(Chemin(u, 5000, ".prt"));
  banc::Ecrit(Chemin(u, 7000, ".inf"), "Garbage\n");
  std::filesystem::remove(Chemin(u, 7000, ".prt"));
  banc::Bibliotheque b(dossiers);
  b.gestion.InitImageDisquePresets();
  ASSERT_EQ(b.gestion.RetourneNombrePresetTotal(), kGrande - 2);
  b.proprietaire.courant = {};
  CopieChamp(b.proprietaire.courant.nom, 64, "Mine");
  b.gestion.SetPtrZoneChunk(&b.proprietaire.courant);
  b.gestion.ChangeNomPreset("Mine");
  b.gestion.ChangeNomBanque("Bank C");
  const std::string exporte = dossiers.Racine() + "one.ekvo";
  ASSERT_EQ(
      b.gestion.ExportSelectedItem(exporte.c_str(), "Bank", "GLOBAL", kChampNom, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, std::vector<int>{4000}.data(), 1),
      0);

  const struct {
    const char* nom;
    std::function<void()> ecrit;
    int tags;  // the tag files it may open
    std::function<void()> verifie;
  } cas[] = {
      {"Save as: the tombstone's number",
       [&] { ASSERT_EQ(b.gestion.EcriturePreset(0, 1, 0), CGestionPreset::kSauveOk); }, 2,
       [&] { EXPECT_STREQ(b.gestion.RetourneNomChampPreset(kChampNom, 5000), "Mine"); }},
      {"Save as: the damaged file's number",
       [&] { ASSERT_EQ(b.gestion.EcriturePreset(0, 1, 0), CGestionPreset::kSauveOk); }, 2,
       [&] { EXPECT_EQ(b.proprietaire.courant.numero, 7000); }},
      {"Save as: past the end",
       [&] { ASSERT_EQ(b.gestion.EcriturePreset(0, 1, 0), CGestionPreset::kSauveOk); }, 2,
       [&] { EXPECT_EQ(b.proprietaire.courant.numero, 1001 + kGrande); }},
      {"save over", [&] { ASSERT_EQ(b.gestion.EcriturePreset(1, 0, 0), CGestionPreset::kSauveOk); }, 2,
       [&] { EXPECT_EQ(b.proprietaire.courant.numero, 1001 + kGrande); }},
      {"tag edit",
       [&] { ASSERT_EQ(b.gestion.ChangeNomChamp("Bank D", "", "", "", "", "", "Edited", 0, 3000), 0); }, 2,
       [&] { EXPECT_STREQ(b.gestion.RetourneNomChampPreset(kChampNom, 3000), "Edited"); }},
      {"rename",
       [&] {
         ASSERT_EQ(b.gestion.RenameChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, "Renamed", 3001),
                   0);
       },
       2, [&] { EXPECT_STREQ(b.gestion.RetourneNomChampPreset(kChampNom, 3001), "Renamed"); }},
      {"delete",
       [&] {
         ASSERT_EQ(b.gestion.EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, 4000),
                   0);
       },
       4,
       [&] {
         EXPECT_EQ(b.gestion.RetourneIdentificateurParNum(4000), -1);
         EXPECT_EQ(kit::LireFichier(Chemin(u, 4000, ".inf")), "!removed#");
       }},
      {"import of an item: the deleted item's number",
       [&] {
         ASSERT_EQ(
             b.gestion.ImportBanque(exporte.c_str(), "GLOBAL", 0, "Varnolt", "Varnolt", "Varnolt", "Varnolt"),
             CGestionPreset::kImportOk);
       },
       2, [&] { EXPECT_STREQ(b.gestion.RetourneNomChampPreset(kChampNom, 4000), "Item 4000"); }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const banc::Comptes n = Compte(c.ecrit);
    EXPECT_LE(n.ouverturesTag, c.tags) << Texte(n);
    EXPECT_LE(n.ouverturesParametres, 2) << Texte(n);
    EXPECT_LE(n.regards, 16) << Texte(n);
    EXPECT_LE(n.listages, 12) << Texte(n);
    c.verifie();
  }
  // The index kept in place is the one a scan of the folder builds.
  EXPECT_EQ(b.gestion.Empreinte(), EmpreinteScan(dossiers));
}

// Another instance's writes since this library last looked at the folder:
// following its notice reads again only the tag files it wrote, and the
// first free number is found where its delete left one.
TEST(LargeLibrary, AnotherInstancesChangesAreReadAloneAndTheirFreedNumbersFound) {
  banc::DossierTemporaire dossiers(true);
  const std::string u = dossiers.Utilisateur();
  EcritGrandeBibliotheque(u, kGrande);
  banc::Bibliotheque a(dossiers, kTypeProgrammes, 1);
  banc::Bibliotheque b(dossiers, kTypeProgrammes, 2);
  a.gestion.InitImageDisquePresets();
  b.gestion.InitImageDisquePresets();
  ASSERT_EQ(a.gestion.RechercheNumeroLibre(), 1001 + kGrande);
  ASSERT_EQ(b.gestion.ChangeNomChamp("Bank E", "", "", "", "", "", "From B", 0, 6000), 0);
  ASSERT_EQ(
      b.gestion.EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 8000),
      0);
  const banc::Comptes c = Compte([&] {
    ASSERT_EQ(a.gestion.LectureModificationDisque(), 1);
    a.gestion.SuitDisque();
  });
  EXPECT_LE(c.ouverturesTag, 3) << Texte(c);
  EXPECT_LE(c.ouverturesParametres, 2) << Texte(c);
  EXPECT_STREQ(a.gestion.RetourneNomChampPreset(kChampNom, 6000), "From B");
  EXPECT_EQ(a.gestion.RetourneIdentificateurParNum(8000), -1);
  EXPECT_EQ(a.gestion.Empreinte(), b.gestion.Empreinte());
  // B deletes another item, and A looks for a number without reading B's notice.
  ASSERT_EQ(
      b.gestion.EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 2500),
      0);
  const banc::Comptes l = Compte([&] { EXPECT_EQ(a.gestion.RechercheNumeroLibre(), 2500); });
  EXPECT_LE(l.ouverturesTag, 1) << Texte(l);
}

// A whole scan of a large library has its files read ahead by other threads:
// of every item, sound or not, it makes what reading the item itself makes.
// Two copies of one library, one scanned each way: the same items, the same
// lists, the same repairs on disk, and each sound item's two files opened
// once.
TEST(LargeLibrary, ReadingAheadMakesOfEveryItemWhatTheScansOwnReadingMakes) {
  const auto Prepare = [](const std::string& u) {
    for (int n = 1001; n <= 1600; ++n) {
      const std::string nom = "Item " + std::to_string(n);
      banc::EcritItem(u, {n, nom.c_str(), n % 3 ? "Bank A" : "Bank B", "Me", "Live", "Synth", "Lead", "Calm",
                          200000 + n, 0});
    }
    banc::Ecrit(Chemin(u, 1100, ".inf"), "!removed#");
    std::filesystem::remove(Chemin(u, 1100, ".prt"));
    banc::Ecrit(Chemin(u, 1110, ".inf"), "Garbage\n");
    banc::Ecrit(Chemin(u, 1120, ".inf"), "");
    banc::Ecrit(Chemin(u, 1130, ".inf"),
                banc::LignesTag({1999, "Elsewhere", "B", "A", "P", "G", "T", "F", 0, 0}));
    std::filesystem::remove(Chemin(u, 1140, ".prt"));
    std::filesystem::remove(Chemin(u, 1150, ".prt"));
    ASSERT_EQ(mkfifo(Chemin(u, 1150, ".prt").c_str(), 0644), 0);
    std::filesystem::remove(Chemin(u, 1160, ".inf"));
    ASSERT_EQ(mkfifo(Chemin(u, 1160, ".inf").c_str(), 0644), 0);
    std::filesystem::remove(Chemin(u, 1170, ".inf"));
    std::filesystem::create_directory(Chemin(u, 1170, ".inf"));
    std::filesystem::remove(Chemin(u, 1180, ".inf"));
    std::filesystem::create_symlink(Chemin(u, 1181, ".inf"), Chemin(u, 1180, ".inf"));
    std::filesystem::remove(Chemin(u, 1190, ".inf"));
    std::filesystem::create_symlink("/dev/zero", Chemin(u, 1190, ".inf"));
    std::filesystem::rename(Chemin(u, 1200, ".inf"), Chemin(u, 1200, ".init"));
    banc::Ecrit(Chemin(u, 1210, ".inf"),
                banc::LignesTag({1210, "Twin", "B", "A", "P", "G", "T", "F", 201001, 0}));
  };
  const auto Scanne = [&](size_t minimum, banc::Comptes* comptes) {
    banc::DossierTemporaire dossiers(true);
    Prepare(dossiers.Utilisateur());
    CLectureAvance::FixeMinimum(minimum);
    banc::Bibliotheque b(dossiers);
    *comptes = Compte([&] { b.gestion.InitImageDisquePresets(); });
    CLectureAvance::FixeMinimum(CLectureAvance::kMinimum);
    std::map<std::string, std::string> disque;
    for (const auto& e : std::filesystem::directory_iterator(dossiers.Utilisateur()))
      if (e.is_regular_file() && e.path().filename() != "LockQueue")
        disque[e.path().filename().string()] = kit::LireFichier(e.path());
    return std::make_tuple(b.gestion.Empreinte(), banc::Arbre(b.gestion), disque);
  };
  banc::Comptes seule, avance;
  const auto attendu = Scanne(1000000, &seule);
  const auto lu = Scanne(1, &avance);
  EXPECT_EQ(std::get<0>(lu), std::get<0>(attendu));
  EXPECT_EQ(std::get<1>(lu), std::get<1>(attendu));
  EXPECT_EQ(std::get<2>(lu), std::get<2>(attendu));
  EXPECT_NE(std::get<1>(lu).find("Twin #1210"), std::string::npos);
  // Each file opened once as the scan's own reading opens it; the parameter
  // files of the few damaged tag files may be looked at ahead too.
  EXPECT_EQ(avance.ouverturesTag, seule.ouverturesTag) << Texte(avance) << " / " << Texte(seule);
  EXPECT_LE(avance.ouverturesParametres, seule.ouverturesParametres + 8) << Texte(avance);
  EXPECT_GE(avance.ouverturesParametres, seule.ouverturesParametres) << Texte(avance);
}

// Writes of the library's own, one after the other: at each take of the
// lock, nobody else took it since the last one, so the listing the library
// keeps of the folder still holds and no Save as or imported item lists the
// folder again while it holds the lock. Another instance's delete between
// two of them is met (its hold left its own mark), and its number taken.
TEST(LargeLibrary, ItsOwnWritesOneAfterTheOtherListNoFolderAndAnotherInstancesDeleteIsMet) {
  banc::DossierTemporaire dossiers(true);
  const std::string u = dossiers.Utilisateur();
  EcritGrandeBibliotheque(u, kGrande);
  // Five programs the library does not hold, in a bank to import.
  banc::DossierTemporaire ailleurs;
  for (int n = 1001; n <= 1005; ++n)
    banc::EcritItem(ailleurs.Utilisateur(),
                    {n, "Brought", "Far", "Me", "Live", "Synth", "Lead", "Calm", 900000 + n, 0});
  const std::string banque = dossiers.Racine() + "five.ekvo";
  {
    banc::Bibliotheque source(ailleurs);
    source.gestion.InitImageDisquePresets();
    ASSERT_EQ(source.gestion.ExportUser(banque.c_str(), "Far", "GLOBAL"), 0);
  }
  banc::Bibliotheque a(dossiers, kTypeProgrammes, 1);
  banc::Bibliotheque b(dossiers, kTypeProgrammes, 2);
  a.gestion.InitImageDisquePresets();
  b.gestion.InitImageDisquePresets();
  a.proprietaire.courant = {};
  a.gestion.SetPtrZoneChunk(&a.proprietaire.courant);
  a.gestion.ChangeNomPreset("Mine");
  a.gestion.ChangeNomBanque("Bank C");
  a.gestion.ChangeNomAuteur("Me");
  a.gestion.ChangeNomProjet("Live");
  a.gestion.ChangeNomGenre("Synth");
  a.gestion.ChangeNomType("Lead");
  a.gestion.ChangeNomFeeling("Calm");
  const auto SauveSous = [&] { ASSERT_EQ(a.gestion.EcriturePreset(0, 1, 0), CGestionPreset::kSauveOk); };

  SauveSous();  // its first hold: the folder is listed under the lock
  EXPECT_EQ(a.proprietaire.courant.numero, 1001 + kGrande);
  const struct {
    const char* nom;
    std::function<void()> ecrit;
    bool liste;  // whether it lists the folder
    int numero;  // where the current program lands (0: not asked)
  } cas[] = {
      {"Save as after its own", SauveSous, false, 1002 + kGrande},
      {"an import of five after its own Save as",
       [&] {
         ASSERT_EQ(
             a.gestion.ImportBanque(banque.c_str(), "GLOBAL", 0, "Varnolt", "Varnolt", "Varnolt", "Varnolt"),
             CGestionPreset::kImportOk);
       },
       false, 0},
      {"Save as after another instance's delete",
       [&] {
         ASSERT_EQ(b.gestion.EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, 2500),
                   0);
         banc::Compte(true);
         SauveSous();
       },
       true, 2500},
      {"Save as after that one", SauveSous, false, 1008 + kGrande},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const banc::Comptes n = Compte(c.ecrit);
    EXPECT_EQ(n.listages > 0, c.liste) << Texte(n);
    if (c.numero != 0) {
      EXPECT_EQ(a.proprietaire.courant.numero, c.numero);
    }
  }
  for (int n = 1003 + kGrande; n <= 1007 + kGrande; ++n)
    EXPECT_STREQ(a.gestion.RetourneNomChampPreset(kChampNom, n), "Brought");
  // What the library holds is what a scan of the folder finds.
  EXPECT_EQ(a.gestion.Empreinte(), EmpreinteScan(dossiers));
}

// A tag file another instance wrote twice since this library read it may
// carry the inode number the first one had (a number freed by one write is
// given to the next file): following that instance's notice, the file is
// read again all the same, as its change time is not the one read. Here the
// file is written over in place, which keeps its inode as such a write does.
TEST(LargeLibrary, FollowingANoticeReadsAgainATagFileThatKeptItsInodeNumber) {
  banc::DossierTemporaire dossiers(true);
  const std::string u = dossiers.Utilisateur();
  EcritGrandeBibliotheque(u, 10);
  banc::Bibliotheque a(dossiers, kTypeProgrammes, 1);
  a.gestion.InitImageDisquePresets();
  ASSERT_STREQ(a.gestion.RetourneNomChampPreset(kChampNom, 1005), "Item 1005");
  // The same item under another name, written in place until the file's
  // change time moves on (it moves by a clock tick).
  const std::string lignes =
      banc::LignesTag({1005, "Renamed", "Bank A", "Me", "Live", "Synth", "Lead", "Calm", 101005, 0});
  const std::string chemin = u + "preset1005.inf";
  struct stat avant {};
  ASSERT_EQ(lstat(chemin.c_str(), &avant), 0);
  struct stat apres {};
  do {
    FILE* f = fopen(chemin.c_str(), "r+");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ftruncate(fileno(f), 0), 0);
    ASSERT_EQ(fwrite(lignes.data(), 1, lignes.size(), f), lignes.size());
    ASSERT_EQ(fclose(f), 0);
    ASSERT_EQ(lstat(chemin.c_str(), &apres), 0);
  } while (apres.st_ctim.tv_sec == avant.st_ctim.tv_sec && apres.st_ctim.tv_nsec == avant.st_ctim.tv_nsec);
  ASSERT_EQ(apres.st_ino, avant.st_ino);
  a.gestion.SuitDisque();
  EXPECT_STREQ(a.gestion.RetourneNomChampPreset(kChampNom, 1005), "Renamed");
}

// The first free number from 1001, with tombstones, damaged tag files and
// items whose parameter file is gone below and above the end of the items,
// and after another instance (another library object, or another process)
// deleted or added items since this library last looked.
TEST(FreeNumber, FirstFreeNumberAroundTombstonesDamagedFilesAndOtherInstancesWrites) {
  enum Autre { kRien, kEfface, kAjoute, kEffaceProcessus, kAjouteProcessus };
  const struct {
    const char* nom;
    std::vector<int> tombes, endommages, sansParametres, parametresSeuls;
    Autre autre;
    int numeroAutre;
    int attendu;
  } cas[] = {
      {"none: past the end", {}, {}, {}, {}, kRien, 0, 1011},
      {"a tombstone below the end", {1005}, {}, {}, {}, kRien, 0, 1005},
      {"a damaged file below a tombstone", {1007}, {1003}, {}, {}, kRien, 0, 1003},
      {"a tag file without parameters is taken", {1004}, {}, {1002}, {}, kRien, 0, 1004},
      {"a parameter file alone is taken", {}, {}, {}, {1011}, kRien, 0, 1012},
      {"a tombstone above the end, after a gap", {1013}, {}, {}, {}, kRien, 0, 1011},
      {"tombstones and damaged files above the end", {1011}, {1012}, {}, {}, kRien, 0, 1011},
      {"another instance deleted below", {1008}, {}, {}, {}, kEfface, 1004, 1004},
      {"another instance took the first free", {1006}, {}, {}, {}, kAjoute, 1006, 1011},
      {"another process deleted below", {}, {}, {}, {}, kEffaceProcessus, 1002, 1002},
      {"another process took the first free", {1009}, {}, {}, {}, kAjouteProcessus, 1009, 1011},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    banc::DossierTemporaire dossiers;
    const std::string u = dossiers.Utilisateur();
    EcritGrandeBibliotheque(u, 10);  // 1001..1010
    for (int n : c.tombes) {
      banc::Ecrit(Chemin(u, n, ".inf"), "!removed#");
      std::filesystem::remove(Chemin(u, n, ".prt"));
    }
    for (int n : c.endommages) {
      banc::Ecrit(Chemin(u, n, ".inf"), "!*NOM_PRESET#Broken#\n");
      std::filesystem::remove(Chemin(u, n, ".prt"));
    }
    for (int n : c.sansParametres) std::filesystem::remove(Chemin(u, n, ".prt"));
    for (int n : c.parametresSeuls) banc::Ecrit(Chemin(u, n, ".prt"), "!CORPS#x#\n");
    banc::Bibliotheque b(dossiers, kTypeProgrammes, 1);
    b.gestion.InitImageDisquePresets();
    b.gestion.RechercheNumeroLibre();  // the library's last look
    const auto efface = [&] {
      banc::Bibliotheque autre(dossiers, kTypeProgrammes, 2);
      autre.gestion.InitImageDisquePresets();
      return autre.gestion.EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, c.numeroAutre) == 0;
    };
    const auto ajoute = [&] {
      banc::Bibliotheque autre(dossiers, kTypeProgrammes, 2);
      autre.gestion.InitImageDisquePresets();
      autre.proprietaire.courant = {};
      CopieChamp(autre.proprietaire.courant.nom, 64, "Other");
      autre.gestion.SetPtrZoneChunk(&autre.proprietaire.courant);
      autre.gestion.ChangeNomPreset("Other");
      return autre.gestion.EcriturePreset(0, 1, 0) == CGestionPreset::kSauveOk &&
             autre.proprietaire.courant.numero == c.numeroAutre;
    };
    if (c.autre == kEfface) {
      ASSERT_TRUE(efface());
    }
    if (c.autre == kAjoute) {
      ASSERT_TRUE(ajoute());
    }
    if (c.autre == kEffaceProcessus || c.autre == kAjouteProcessus) {
      const pid_t p = fork();
      if (p == 0) _exit((c.autre == kEffaceProcessus ? efface() : ajoute()) ? 0 : 1);
      ASSERT_EQ(banc::Statut(p), 0);
    }
    EXPECT_EQ(b.gestion.RechercheNumeroLibre(), c.attendu);
  }
}

}  // namespace
}  // namespace tolv
