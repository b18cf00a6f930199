#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "BancPresets.h"
#include "presets/VerrouDossier.h"
#include "tests/kit/EnfantBorne.h"
#include "tests/kit/Personne.h"

namespace tolv {
namespace {

double Secondes(std::chrono::steady_clock::time_point depuis) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - depuis).count();
}

// A holder that keeps the lock (a stopped host, a musician's own flock) is
// waited for a bounded time only; a free lock is taken at once and excludes
// the next taker until it goes.
TEST(FolderLock, AHeldLockIsWaitedForABoundedTimeOnly) {
  banc::DossierTemporaire dossiers;
  const std::string dossier = dossiers.Utilisateur();
  const int autre = open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(autre, 0);
  {
    const auto debut = std::chrono::steady_clock::now();
    const CVerrouDossier libre(dossier.c_str());
    EXPECT_FALSE(libre.Occupe());
    EXPECT_LT(Secondes(debut), 0.5);
    EXPECT_NE(flock(autre, LOCK_EX | LOCK_NB), 0);  // held by `libre`
  }
  ASSERT_EQ(flock(autre, LOCK_EX | LOCK_NB), 0);
  for (int attente : {300, CVerrouDossier::kAttenteMaxMs}) {
    const auto debut = std::chrono::steady_clock::now();
    const CVerrouDossier occupe(dossier.c_str(), attente);
    const double duree = Secondes(debut);
    EXPECT_TRUE(occupe.Occupe());
    EXPECT_FALSE(occupe.DossierFautif());  // another holder's, not the folder's
    EXPECT_GE(duree, attente / 1000.0 - 0.01);
    EXPECT_LT(duree, attente / 1000.0 + 0.5);
  }
  EXPECT_LE(CVerrouDossier::kAttenteMaxMs, 3000);  // a project loads within seconds
  close(autre);
  // No folder: no lock and no wait.
  EXPECT_FALSE(CVerrouDossier((dossiers.Racine() + "none").c_str()).Occupe());
  EXPECT_FALSE(CVerrouDossier::SansVerrou((dossiers.Racine() + "none").c_str()));
  EXPECT_FALSE(CVerrouDossier::SansVerrou(dossier.c_str()));
}

// A folder that is there but cannot be opened (mode 0333: writable, not
// readable, met as the user nobody) gives no lock: it is met as a lock
// another keeps, waited for and refused (Occupe), with the folder named as
// the cause, never taken for a free folder; given back its mode within the
// wait, its lock is taken.
TEST(FolderLock, AFolderThatCannotBeOpenedIsMetAsALockAnotherKeeps) {
  banc::DossierTemporaire dossiers;
  const std::string dossier = dossiers.Utilisateur();
  ASSERT_EQ(chmod(dossiers.Racine().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dossier.c_str(), 0333), 0);
  int tube[2];
  ASSERT_EQ(pipe(tube), 0);
  // The folder's mode given back once the child waits for the lock again.
  std::thread rend([&] {
    char c;
    if (read(tube[0], &c, 1) == 1) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      chmod(dossier.c_str(), 0755);
    }
  });
  enum Faute { kUtilisateur = 1, kLibre = 2, kNonFautif = 4, kAttente = 8, kSansVerrou = 16, kRendu = 32 };
  const int fautes = test::DansUnEnfant(30, [&] {
    close(tube[0]);
    if (!test::DevientPersonne()) return static_cast<int>(kUtilisateur);
    int f = 0;
    {
      const auto debut = std::chrono::steady_clock::now();
      const CVerrouDossier verrou(dossier.c_str(), 300);
      const double duree = Secondes(debut);
      if (!verrou.Occupe()) f |= kLibre;
      if (!verrou.DossierFautif()) f |= kNonFautif;
      if (duree < 0.29 || duree > 0.8) f |= kAttente;
    }
    if (!CVerrouDossier::SansVerrou(dossier.c_str())) f |= kSansVerrou;
    if (write(tube[1], "x", 1) != 1) return f | kRendu;
    const CVerrouDossier verrou(dossier.c_str());
    if (verrou.Occupe() || verrou.DossierFautif()) f |= kRendu;
    return f;
  });
  close(tube[1]);
  rend.join();
  close(tube[0]);
  EXPECT_EQ(fautes, 0) << "1 user not changed, 2 taken for a free folder, 4 not told as the folder's, "
                          "8 not waited for, 16 not seen as giving no lock, 32 not taken once given back";
}

// Every write the musician asks for on a user folder that cannot be opened
// (mode 0333, met as the user nobody), each in an instance of its own, is
// refused as when another keeps the folder's lock past the wait, and the
// folder stays byte for byte as it was; the filing of a state's program,
// which goes on without a lock kept by another, files it.
TEST(FolderLock, EveryWriteOnAFolderThatCannotBeOpenedIsRefusedAsWhenAnotherKeepsItsLock) {
  banc::DossierTemporaire dossiers;
  const std::string u = dossiers.Utilisateur();
  banc::EcritItem(u, {1001, "Victim", "Pads", "Me", "Live", "Ambient", "Pad", "Calm", 3001, 0});
  banc::EcritItem(u, {1002, "Other Pad", "Pads", "Me", "Live", "Ambient", "Pad", "Calm", 3002, 0});
  banc::EcritItem(u, {1003, "Keeper", "Leads", "Me", "Live", "Synth", "Lead", "Bright", 3003, 0});
  banc::Ecrit(u + "Favorite",
              "!TYPE_PRESET#GLOBAL#\n!TYPE_FAVORI#Varnolt#\n!VERSION#2.61#\n!NUM#1001#3001#1#\n");
  // Where nobody may write what is not the user folder's: an exchange file.
  const std::string dehors = dossiers.Racine() + "Out/";
  std::filesystem::create_directory(dehors);
  banc::Ecrit(dehors + "in.ekvo",
              "!TYPE_PRESET#GLOBAL#\n!TYPE_EXPORT#Varnolt#\n!VERSION#2.61#\n!DEBUT_INFORMATION_PRESET#\n"
              "!NOM_PRESET#Solo#\n!NOM_BANQUE#Far#\n!IDENTIFICATEUR#7777#\n!FIN_INFORMATION_PRESET#\n"
              "!DEBUT_PRESET#\n!CORPS#solo#\n!FIN_PRESET#\n");
  ASSERT_EQ(chmod(dehors.c_str(), 0777), 0);
  ASSERT_EQ(chmod(dossiers.Racine().c_str(), 0755), 0);
  const auto Disque = [&] {
    std::map<std::string, std::string> m;
    for (const auto& e : std::filesystem::directory_iterator(dossiers.Racine()))
      if (e.is_regular_file()) m[e.path().string()] = kit::LireFichier(e.path());
    for (const std::string& d : {u, dehors})
      for (const auto& e : std::filesystem::directory_iterator(d))
        m[e.path().string()] = banc::Entree(e.path());
    return m;
  };
  const auto avant = Disque();

  using G = CGestionPreset;
  const struct {
    const char* quoi;
    int reponse;
    std::function<int(G&)> ecrit;
  } cas[] = {
      {"a new save", G::kSauveEchec, [](G& g) { return g.NouveauPreset(0); }},
      {"a save over its item", G::kSauveEchec, [](G& g) { return g.EcriturePreset(0, 0, 0); }},
      {"a copy", G::kCopieEchec, [](G& g) { return g.DuplicatePreset(1001); }},
      {"an import", G::kImportEcriture,
       [&](G& g) {
         return g.ImportBanque((dehors + "in.ekvo").c_str(), "GLOBAL", 0, "Varnolt", "Varnolt", "Varnolt",
                               "Varnolt");
       }},
      {"an export", -1,
       [&](G& g) { return g.ExportUser((dehors + "out.ekvo").c_str(), "Shared", "GLOBAL"); }},
      {"a tag edit", G::kEcritureEchec,
       [](G& g) { return g.ChangeNomChamp("A Bank", "", "", "", "", "", "", 0, 1001); }},
      {"a favourite", G::kEcritureEchec,
       [](G& g) {
         return g.ChangeNomChamp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 2, 1002);
       }},
      {"a rename of a name", G::kEcritureEchec,
       [](G& g) {
         return g.RenameChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              "Renamed", 1001);
       }},
      {"a rename of a bank", G::kEcritureEchec,
       [](G& g) {
         return g.RenameChamp(kChampBanque, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Pads",
                              "Pads Renamed", -1);
       }},
      {"a rename of a sub-group", G::kEcritureEchec,
       [](G& g) { return g.ChangeAllNomGroupe(kNiveauSousGroupe, "Pad Renamed"); }},
      {"a delete", G::kEcritureEchec,
       [](G& g) {
         return g.EffacePreset(g.RetourneGroupeCourant(kNiveauSousGroupe),
                               g.RetourneGroupeCourant(kNiveauGroupe), g.RetournePresetCourant());
       }},
      {"a delete of a group", G::kEcritureEchec,
       [](G& g) { return g.EffaceBanque(kNiveauGroupe, g.RetourneGroupeCourant(kNiveauGroupe)); }},
  };
  // An instance as nobody on the folder: grouped by bank, then type, Victim
  // current; then `ecrit`, whose answer is the exit status (+ 10).
  const auto Instance = [&](const std::function<int(G&)>& ecrit) {
    return [&, ecrit] {
      if (!test::DevientPersonne()) return 1;
      banc::Bibliotheque b(dossiers);
      b.gestion.ChangementTriGroupe(kNiveauGroupe, 0);      // by bank
      b.gestion.ChangementTriGroupe(kNiveauSousGroupe, 3);  // then type
      b.gestion.InitImageDisquePresets();
      for (int p = 0; p < 2; ++p)
        if (b.gestion.SelectionPreset(0, 1, p) == 1001 && b.gestion.ChangeGroupePreset(0, 1, p) != 0)
          return 2;
      if (strcmp(b.proprietaire.courant.nom, "Victim") != 0) return 3;
      b.gestion.ChangeNomPreset("Victim Saved");
      return ecrit(b.gestion) + 10;
    };
  };
  ASSERT_EQ(chmod(u.c_str(), 0333), 0);
  std::vector<std::function<int()>> travaux;
  for (const auto& c : cas) travaux.push_back(Instance(c.ecrit));
  const std::vector<int> statuts = test::DansDesEnfants(60, travaux);
  for (size_t i = 0; i < std::size(cas); ++i) EXPECT_EQ(statuts[i], cas[i].reponse + 10) << cas[i].quoi;
  chmod(u.c_str(), 0755);
  EXPECT_EQ(Disque(), avant);

  // A program of a state that the folder lacks is filed all the same.
  chmod(u.c_str(), 0333);
  EXPECT_EQ(test::DansUnEnfant(30, Instance([](G& g) {
                                 InfoPreset etat{};
                                 CopieChamp(etat.nom, sizeof etat.nom, "Filed");
                                 CopieChamp(etat.banque, sizeof etat.banque, "State Bank");
                                 etat.identificateur = 4242;
                                 g.SetPtrZoneChunk(&etat);
                                 g.MajNomChunk();
                                 return g.RechercheNumeroEnCours(1);
                               })),
            10);
  chmod(u.c_str(), 0755);
  const std::string filed = kit::LireFichier(banc::Chemin(u, 1004, ".inf"));
  EXPECT_NE(filed.find("!NOM_PRESET#Filed#\n"), std::string::npos) << filed;
  EXPECT_NE(filed.find("!IDENTIFICATEUR#4242#\n"), std::string::npos) << filed;
  EXPECT_TRUE(banc::Existe(banc::Chemin(u, 1004, ".prt")));
}

}  // namespace
}  // namespace tolv
