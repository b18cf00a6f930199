#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BancPresets.h"
#include "presets/GestionPreset.h"
#include "presets/VerrouDossier.h"
#include "tests/kit/EnfantBorne.h"

namespace tolv {
namespace {

using banc::Chemin;
using banc::Existe;

struct Exemple {
  Exemple() : b(dossiers) {
    banc::EcritBibliothequeExemple(dossiers);
    banc::EcritItem(dossiers.Utilisateur(),
                    {1030, "Keys A", "Other", "Me", "Live", "Keys", "Keys", "Warm", 3000, 0});
    b.gestion.InitImageDisquePresets();
  }
  // The current record as a state load leaves it.
  void Charge(const char* nom, const char* banque, int identificateur) {
    InfoPreset& c = b.proprietaire.courant;
    CopieChamp(c.nom, 64, nom);
    CopieChamp(c.banque, 64, banque);
    CopieChamp(c.type, 64, "Loaded");
    c.identificateur = identificateur;
    c.numero = 77;
    b.gestion.MajNomChunk();
  }
  int Fichiers() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dossiers.Utilisateur()))
      n += e.is_regular_file();
    return n;
  }
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque b;
  InfoPreset& courant() { return b.proprietaire.courant; }
};

TEST(RefindCurrent, ByIdentifierTakesTheItemsTags) {
  Exemple e;
  e.Charge("Renamed", "Elsewhere", 2014);
  EXPECT_EQ(e.b.gestion.MajAPartirNom(0), 1);
  EXPECT_EQ(e.courant().numero, 1014);
  EXPECT_STREQ(e.courant().nom, "Alpha 2");
  EXPECT_STREQ(e.courant().type, "Keys");
  EXPECT_STREQ(e.b.gestion.RetourneNomChampCourant(kChampNom), "Alpha 2");
  EXPECT_STREQ(e.b.gestion.RetourneNomChampCourant(kChampBanque), "My Bank");
  char nom[64];
  e.b.gestion.RetourneNomPresetCourant(nom);
  EXPECT_STREQ(nom, "Alpha 2");
}

TEST(RefindCurrent, ByNameTheHighestNumberWinsAndTheTagValuesStay) {
  Exemple e;
  e.Charge("Keys A", "My Bank", 999);
  EXPECT_EQ(e.b.gestion.RechercheNumeroEnCours(0), 1);
  EXPECT_EQ(e.courant().numero, 1030);
  EXPECT_EQ(e.courant().identificateur, 3000);
  EXPECT_STREQ(e.courant().banque, "My Bank");
  EXPECT_STREQ(e.b.gestion.RetourneNomChampCourant(kChampType), "Loaded");
}

TEST(RefindCurrent, NamesAndBanksOutsideTheRulesChangeNothing) {
  Exemple e;
  const int avant = e.Fichiers();
  const std::string long64(64, 'a');
  struct Cas {
    const char* nom;
    const char* banque;
  };
  const Cas cas[] = {{"", "My Bank"}, {long64.c_str(), "My Bank"}, {"NaP", "My Bank"},
                     {"Keys A", ""},  {"Keys!A", "My Bank"},       {"Keys A", "My\tBank"}};
  for (const Cas& c : cas) {
    InfoPreset& courant = e.courant();
    memset(courant.nom, 0, 64);
    memcpy(courant.nom, c.nom, strnlen(c.nom, 64));  // a 64-character name fills the field
    CopieChamp(courant.banque, 64, c.banque);
    courant.identificateur = 2000;
    courant.numero = 77;
    EXPECT_EQ(e.b.gestion.RechercheNumeroEnCours(1), 0) << c.nom;
    EXPECT_EQ(courant.numero, 77) << c.nom;
  }
  EXPECT_EQ(e.Fichiers(), avant);  // nothing was saved
  // The full stop belongs to the allowed set, in names as in banks.
  e.Charge("Lead v1.2", "Fact.Seq", 2013);
  EXPECT_EQ(e.b.gestion.RechercheNumeroEnCours(0), 1);
  EXPECT_EQ(e.courant().numero, 1013);
}

TEST(RefindCurrent, UnknownProgramIsSavedOnlyWithTheCreateFlag) {
  Exemple e;
  const int avant = e.Fichiers();
  e.Charge("Brand New", "My Bank", 0);
  EXPECT_EQ(e.b.gestion.MajAPartirNom(0), 0);
  EXPECT_EQ(e.courant().numero, 77);
  EXPECT_EQ(e.Fichiers(), avant);

  EXPECT_EQ(e.b.gestion.MajAPartirNom(1), 0);   // saved: not found
  EXPECT_EQ(e.courant().numero, 1004);          // the tombstone's number
  EXPECT_EQ(e.courant().identificateur, 5002);  // two identifiers went to the scan's repairs
  EXPECT_TRUE(Existe(Chemin(e.dossiers.Utilisateur(), 1004, ".inf")));
  EXPECT_EQ(kit::LireFichier(Chemin(e.dossiers.Utilisateur(), 1004, ".prt")), "!CORPS#corps#\n");
  char nom[64];
  e.b.gestion.RetourneNomPresetCourant(nom);
  EXPECT_STREQ(nom, "Brand New");
  EXPECT_EQ(e.b.gestion.RetourneNombrePresetTotal(), 30);

  // Next time it is found.
  EXPECT_EQ(e.b.gestion.MajAPartirNom(1), 1);
  EXPECT_EQ(e.courant().numero, 1004);
}

// Libraries that scanned an empty user folder before any of them filed (the
// instances, and the two cores of each, that open one project at once): the
// first files the unknown program; each other one finds that item on disk,
// by the record's identifier or, without one, by its name, and files nothing.
// It takes the item into its index without the owner's tag parser (which
// would touch the owner's program), and finds it in memory from then on.
TEST(RefindCurrent, AnUnknownProgramIsFiledOnceByLibrariesThatScannedBeforeIt) {
  for (const int identificateur : {4242, 0}) {
    SCOPED_TRACE(identificateur);
    banc::DossierTemporaire dossiers;
    banc::Bibliotheque a(dossiers), b(dossiers, kTypeProgrammes, 2);
    for (banc::Bibliotheque* x : {&a, &b}) {
      x->gestion.InitImageDisquePresets();
      CopieChamp(x->proprietaire.courant.nom, 64, "Dup Test");
      CopieChamp(x->proprietaire.courant.banque, 64, "Travels");
      x->proprietaire.courant.identificateur = identificateur;
      x->proprietaire.courant.numero = 1007;
      x->proprietaire.prochainIdent = x == &a ? 5000 : 6000;
      x->gestion.MajNomChunk();
    }
    EXPECT_EQ(a.gestion.MajAPartirNom(1), 0);
    ASSERT_EQ(a.proprietaire.courant.numero, 1001);
    const int filed = a.proprietaire.courant.identificateur;
    EXPECT_EQ(filed, identificateur > 0 ? identificateur : 5000);

    const int lectures = b.proprietaire.debutsLecture;
    EXPECT_EQ(b.gestion.MajAPartirNom(1), 0);  // found on disk: the library changed
    EXPECT_EQ(b.proprietaire.debutsLecture, lectures);
    EXPECT_EQ(b.proprietaire.courant.numero, 1001);
    EXPECT_EQ(b.proprietaire.courant.identificateur, filed);
    EXPECT_EQ(b.gestion.RetourneNombrePresetTotal(), 1);
    char nom[64];
    b.gestion.RetourneNomPresetCourant(nom);
    EXPECT_STREQ(nom, "Dup Test");
    EXPECT_EQ(b.gestion.MajAPartirNom(1), 1);
    EXPECT_FALSE(Existe(Chemin(dossiers.Utilisateur(), 1002, ".inf")));
  }
}

// Eight libraries, on eight threads, file the same unknown program at once:
// one item pair is written.
TEST(RefindCurrent, LibrariesFilingAtOnceWriteOneItem) {
  banc::DossierTemporaire dossiers;
  std::vector<std::unique_ptr<banc::Bibliotheque>> bibliotheques;
  for (int k = 0; k < 8; ++k) {
    bibliotheques.push_back(std::make_unique<banc::Bibliotheque>(dossiers, kTypeProgrammes, k + 1));
    banc::Bibliotheque& x = *bibliotheques.back();
    x.gestion.InitImageDisquePresets();
    CopieChamp(x.proprietaire.courant.nom, 64, "Dup Test");
    CopieChamp(x.proprietaire.courant.banque, 64, "Travels");
    x.proprietaire.courant.identificateur = 4242;
    x.gestion.MajNomChunk();
  }
  std::atomic<bool> depart{false};
  std::vector<std::thread> fils;
  for (auto& x : bibliotheques)
    fils.emplace_back([&depart, b = x.get()] {
      while (!depart.load()) std::this_thread::yield();
      b->gestion.MajAPartirNom(1);
    });
  depart = true;
  for (std::thread& f : fils) f.join();
  std::vector<std::string> items;
  for (const auto& e : std::filesystem::directory_iterator(dossiers.Utilisateur()))
    if (e.path().filename().string().rfind("preset", 0) == 0) items.push_back(e.path().filename().string());
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<std::string>{"preset1001.inf", "preset1001.prt"}));
  for (auto& x : bibliotheques) EXPECT_EQ(x->proprietaire.courant.numero, 1001);
}

// A user folder whose lock another holder keeps (a stopped host, a musician's
// own flock) holds a filing up for a bounded time only; the item is then
// looked for on disk once more: one another writer filed meanwhile is taken,
// an unknown one is filed.
TEST(RefindCurrent, AFolderLockedByAnotherHoldsAFilingUpForABoundedTimeOnly) {
  banc::DossierTemporaire dossiers;
  const std::string d = dossiers.Utilisateur();
  banc::Bibliotheque b(dossiers);
  b.gestion.InitImageDisquePresets();
  const int autre = open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(autre, 0);
  ASSERT_EQ(flock(autre, LOCK_EX), 0);
  banc::EcritItem(d, {1001, "Held", "Travels", "A", "P", "G", "T", "F", 4242, 0});  // filed meanwhile
  // In a child: a wait without end fails the test instead of holding up the run.
  const int r = test::DansUnEnfant(15.0, [&] {
    const auto Depose = [&](const char* nom, int identificateur) {
      CopieChamp(b.proprietaire.courant.nom, 64, nom);
      CopieChamp(b.proprietaire.courant.banque, 64, "Travels");
      b.proprietaire.courant.identificateur = identificateur;
      b.gestion.MajNomChunk();
      const auto debut = std::chrono::steady_clock::now();
      b.gestion.MajAPartirNom(1);
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count() <
             CVerrouDossier::kAttenteMaxMs / 1000.0 + 1.0;
    };
    if (!Depose("Held", 4242) || b.proprietaire.courant.numero != 1001 || Existe(Chemin(d, 1002, ".inf")))
      return 1;
    if (!Depose("Unknown", 4343) || b.proprietaire.courant.numero != 1002 || !Existe(Chemin(d, 1002, ".prt")))
      return 2;
    return 0;
  });
  close(autre);
  EXPECT_EQ(r, 0);
}

TEST(RefindCurrent, DefaultProgramTakesItsFixedNumberAndIdentifierWithoutAFile) {
  Exemple e;
  const int avant = e.Fichiers();
  e.Charge("default", "Init", 0);
  EXPECT_EQ(e.b.gestion.RechercheNumeroEnCours(0), 0);
  EXPECT_EQ(e.courant().numero, 77);
  EXPECT_EQ(e.b.gestion.RechercheNumeroEnCours(1), 1);
  EXPECT_EQ(e.courant().numero, 0);
  EXPECT_EQ(e.courant().identificateur, 319735350);
  EXPECT_EQ(e.Fichiers(), avant);
}

TEST(RefindCurrent, AfterARescanTheCurrentItemKeepsItsPlace) {
  Exemple e;
  ASSERT_EQ(e.b.gestion.LecturePreset(1018, 0), 0);  // Bell
  e.b.gestion.MiseAJourIndexCourant(1018);
  // Another installation adds an item that sorts before it.
  banc::EcritItem(e.dossiers.Utilisateur(),
                  {1010, "Aaa", "A", "Me", "Live", "Keys", "Keys", "Warm", 4000, 0});
  e.b.gestion.SuitDisque();
  EXPECT_EQ(e.courant().numero, 1018);
  EXPECT_EQ(e.b.gestion.RetournePresetCourant(), 7);
  char nom[64];
  e.b.gestion.RetourneNomPresetCourant(nom);
  EXPECT_STREQ(nom, "Bell");
}

}  // namespace
}  // namespace tolv
