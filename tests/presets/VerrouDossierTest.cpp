#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BancPresets.h"
#include "presets/VerrouDossier.h"
#include "tests/kit/EnfantBorne.h"
#include "tests/kit/Personne.h"

namespace tolv {
namespace {

using banc::Statut;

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

// ---- the lock handed on fairly

// How a second taker runs beside the test: a thread of the test's process,
// another process, or process 1 of a PID namespace of its own.
enum class Cote { kFil, kProcessus, kEspacePid };

// Runs `corps` in a child process, or as process 1 of a PID namespace of its
// own (`espace`), which ends with what it answers; `fermer` is closed in the
// child first (the test's end of a pipe the child watches). The child never
// outlives the test.
pid_t Lance(bool espace, int fermer, const std::function<int()>& corps) {
  const pid_t p = fork();
  if (p != 0) return p;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (fermer >= 0) close(fermer);
  if (!espace) _exit(corps());
  banc::FinitParEspacePid(corps);
}

// How many tickets the queue of `dossier` holds now (its holder's and its
// waiters'), as the kernel shows another open file of it.
int Tickets(const std::string& dossier) {
  const int fd = open((dossier + CVerrouDossier::kTourniquet).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  // The kernel answers with any lock of a range: the range is narrowed below
  // each answer to find the lowest, which is counted, and so on above it.
  const auto Cherche = [fd](off_t debut, off_t fin, struct flock* l) {
    *l = {};
    l->l_type = F_WRLCK;
    l->l_whence = SEEK_SET;
    l->l_start = debut;
    l->l_len = fin == 0 ? 0 : fin - debut;
    return fcntl(fd, F_OFD_GETLK, l) == 0 && l->l_type != F_UNLCK && l->l_len > 0;
  };
  int n = 0;
  for (off_t x = 1;;) {
    struct flock l {};
    if (!Cherche(x, 0, &l)) break;
    for (struct flock dessous{}; l.l_start > x && Cherche(x, l.l_start, &dessous);) l = dessous;
    ++n;
    x = l.l_start + l.l_len;
  }
  close(fd);
  return n;
}

// Waits until the queue of `dossier` holds `n` tickets; false when it did
// not within ten seconds (no queue there).
bool AttendTickets(const std::string& dossier, int n) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Tickets(dossier) != n) {
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// A holder lets the lock go and takes it again at once while another taker
// waits for it (a thread, another process, a process of another PID
// namespace): the waiter has it first, then the holder, neither refused.
TEST(FolderLock, AWaiterHasTheLockBeforeTheHolderThatLetItGoTakesItAgain) {
  const test::CDelaiMax delai(60);  // a wait without end fails instead of holding up the run
  const std::string refus = banc::EspacePidRefuse();
  for (Cote cote : {Cote::kFil, Cote::kProcessus, Cote::kEspacePid}) {
    SCOPED_TRACE(static_cast<int>(cote));
    if (cote == Cote::kEspacePid && !refus.empty()) {
      std::cout << "no PID namespace on this machine (" << refus << "): that case is left out\n";
      continue;
    }
    banc::DossierTemporaire dossiers;
    const std::string dossier = dossiers.Utilisateur();
    int tube[2], depart[2];
    ASSERT_EQ(pipe2(tube, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(depart, O_CLOEXEC), 0);
    // The waiter: comes once the lock is held (a process started before, so
    // that it holds no copy of the holder's descriptor), says 'w' once it
    // holds the lock, then lets it go.
    const auto Attente = [&] {
      char c;
      if (read(depart[0], &c, 1) != 1) return 2;
      const CVerrouDossier verrou(dossier.c_str());
      return write(tube[1], verrou.Occupe() ? "o" : "w", 1) == 1 ? 0 : 1;
    };
    std::thread fil;
    pid_t autre = -1;
    if (cote == Cote::kFil)
      fil = std::thread([&] { Attente(); });
    else
      autre = Lance(cote == Cote::kEspacePid, -1, Attente);
    auto premier = std::make_unique<CVerrouDossier>(dossier.c_str());
    ASSERT_FALSE(premier->Occupe());
    ASSERT_EQ(write(depart[1], "g", 1), 1);
    EXPECT_TRUE(AttendTickets(dossier, 2));  // the holder's and the waiter's
    premier.reset();                         // let go, and taken again at once
    auto encore = std::make_unique<CVerrouDossier>(dossier.c_str());
    EXPECT_FALSE(encore->Occupe());
    // The waiter said so before this holder had the lock again.
    pollfd p{tube[0], POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, 0) == 1 && read(tube[0], &c, 1) != 1) c = 0;
    EXPECT_EQ(c, 'w');
    encore.reset();  // a waiter that still waits has the lock now
    if (fil.joinable()) fil.join();
    if (autre > 0) {
      EXPECT_EQ(Statut(autre), 0);
    }
    for (int fd : {tube[0], tube[1], depart[0], depart[1]}) close(fd);
  }
}

// A taker stopped in its wait at the head of the queue (a stopped host)
// keeps nobody from the lock: past half the wait, the taker behind it passes
// it by, and has the lock once it is free.
TEST(FolderLock, ATakerStoppedWhileItWaitsKeepsNobodyFromTheLock) {
  const test::CDelaiMax delai(60);
  banc::DossierTemporaire dossiers;
  const std::string dossier = dossiers.Utilisateur();
  const int autre = open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(autre, 0);
  ASSERT_EQ(flock(autre, LOCK_EX), 0);
  const pid_t arrete = Lance(false, autre, [&] {
    const CVerrouDossier verrou(dossier.c_str(), 60000);
    return 0;
  });
  ASSERT_TRUE(AttendTickets(dossier, 1));
  ASSERT_EQ(kill(arrete, SIGSTOP), 0);
  // Stopped before the lock is free: a child that took it in the meantime
  // would hold it while stopped.
  int etat = 0;
  ASSERT_EQ(waitpid(arrete, &etat, WUNTRACED), arrete);
  ASSERT_TRUE(WIFSTOPPED(etat));
  flock(autre, LOCK_UN);
  {
    const CVerrouDossier verrou(dossier.c_str());
    EXPECT_FALSE(verrou.Occupe());
    EXPECT_NE(flock(autre, LOCK_EX | LOCK_NB), 0);  // held by `verrou`
  }
  close(autre);
  kill(arrete, SIGKILL);
  Statut(arrete);
  // Dead, it left its place at once: nothing of it stays to clean.
  EXPECT_EQ(Tickets(dossier), 0);
}

// Anything else at the turnstile's name (a FIFO, a folder, a link to a file
// or to nothing) is never opened for the turnstile, never written and never
// removed: the folder's lock is taken without it, at once, and excludes
// another holder; a library that reads the folder leaves it alone too.
TEST(FolderLock, AnythingElseAtTheTurnstilesNameIsLeftAsItIs) {
  const test::CDelaiMax delai(60);
  const struct {
    const char* quoi;
    std::function<void(const std::string& chemin, const std::string& dehors)> fait;
  } cas[] = {
      {"a FIFO", [](const std::string& c, const std::string&) { ASSERT_EQ(mkfifo(c.c_str(), 0644), 0); }},
      {"a folder", [](const std::string& c, const std::string&) { ASSERT_EQ(mkdir(c.c_str(), 0755), 0); }},
      {"a link to a file",
       [](const std::string& c, const std::string& dehors) {
         banc::Ecrit(dehors, "mine");
         ASSERT_EQ(symlink(dehors.c_str(), c.c_str()), 0);
       }},
      {"a link to nothing",
       [](const std::string& c, const std::string& dehors) {
         ASSERT_EQ(symlink((dehors + ".none").c_str(), c.c_str()), 0);
       }},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.quoi);
    banc::DossierTemporaire dossiers;
    const std::string dossier = dossiers.Utilisateur();
    const std::string chemin = dossier + CVerrouDossier::kTourniquet;
    const std::string dehors = dossiers.Racine() + "outside";
    k.fait(chemin, dehors);
    const std::string avant = banc::Entree(chemin);
    const std::string avantDehors = banc::Entree(dehors);
    const int autre = open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(autre, 0);
    {
      const CVerrouDossier verrou(dossier.c_str());
      EXPECT_FALSE(verrou.Occupe());
      EXPECT_NE(flock(autre, LOCK_EX | LOCK_NB), 0);  // held by `verrou`
      EXPECT_EQ(verrou.Marque(), 0u);                 // no queue, no mark
    }
    EXPECT_EQ(flock(autre, LOCK_EX | LOCK_NB), 0);
    close(autre);
    CVerrouDossier::PrepareTourniquet(dossier.c_str());
    banc::Bibliotheque b(dossiers);
    b.gestion.InitImageDisquePresets();
    EXPECT_EQ(banc::Entree(chemin), avant);
    EXPECT_EQ(banc::Entree(dehors), avantDehors);
    EXPECT_EQ(banc::Entree(dehors + ".none"), "nothing");
  }
}

// Each holder leaves a mark of its own in the queue's file and finds the one
// the holder before it left, whoever that was: this thread, another thread,
// another process. Only the lock's holders write it.
TEST(FolderLock, EachHolderFindsTheMarkTheHolderBeforeItLeft) {
  const test::CDelaiMax delai(60);
  banc::DossierTemporaire dossiers;
  const std::string dossier = dossiers.Utilisateur();
  std::vector<uint64_t> marques;
  const auto Prend = [&](uint64_t attendue) {
    const CVerrouDossier verrou(dossier.c_str());
    ASSERT_FALSE(verrou.Occupe());
    EXPECT_EQ(verrou.MarquePrecedente(), attendue);
    EXPECT_NE(verrou.Marque(), 0u);
    marques.push_back(verrou.Marque());
  };
  Prend(0);  // the first holder finds none
  Prend(marques.back());
  std::thread([&] { Prend(marques.back()); }).join();
  Prend(marques.back());
  const uint64_t avant = marques.back();
  const pid_t p = fork();
  if (p == 0) {
    const CVerrouDossier verrou(dossier.c_str());
    _exit(!verrou.Occupe() && verrou.MarquePrecedente() == avant && verrou.Marque() != 0 &&
                  verrou.Marque() != avant
              ? 0
              : 1);
  }
  ASSERT_GT(p, 0);
  int statut = 0;
  ASSERT_EQ(waitpid(p, &statut, 0), p);
  ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
  {
    const CVerrouDossier verrou(dossier.c_str());
    EXPECT_NE(verrou.MarquePrecedente(), 0u);  // the process's
    EXPECT_NE(verrou.MarquePrecedente(), avant);
    marques.push_back(verrou.Marque());
  }
  std::sort(marques.begin(), marques.end());
  EXPECT_EQ(std::adjacent_find(marques.begin(), marques.end()), marques.end());
  // A taker that waited in vain leaves the mark as it was.
  {
    const CVerrouDossier tenant(dossier.c_str());
    const uint64_t tenue = tenant.Marque();
    std::thread([&] {
      const CVerrouDossier verrou(dossier.c_str(), 50);
      EXPECT_TRUE(verrou.Occupe());
      EXPECT_EQ(verrou.Marque(), 0u);
    }).join();
    marques.assign(1, tenue);
  }
  Prend(marques.back());
}

// A pipe end that says stop once the test closed its other end.
bool Arret(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

// An instance that changes favourites back to back, starring and rejecting
// its items `premier`..`premier` + 7 in turn, until `arret` says stop; it
// writes a byte to `pret` once its first change was answered. Answers how
// many of its changes were refused (at most 100).
int FavorisSansArret(banc::DossierTemporaire& dossiers, int instance, int premier, int pret, int arret) {
  banc::Bibliotheque b(dossiers, kTypeProgrammes, instance);
  b.gestion.InitImageDisquePresets();
  int refus = 0;
  for (int i = 0; !Arret(arret); ++i) {
    const int valeur = (i / 8) % 2 != 0 ? 1 : -1;
    if (b.gestion.ChangeNomChamp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, valeur,
                                 premier + i % 8) != 0)
      ++refus;
    if (i == 0 && write(pret, "x", 1) != 1) return 100;
  }
  return std::min(refus, 100);
}

// The changes a musician makes alone, five times each, beside the others'
// writes: the names of those refused.
std::vector<std::string> ChangementsSeuls(banc::DossierTemporaire& dossiers) {
  banc::Bibliotheque b(dossiers, kTypeProgrammes, 1);
  CGestionPreset& g = b.gestion;
  g.InitImageDisquePresets();
  std::vector<std::string> refuses;
  for (int k = 0; k < 5; ++k) {
    if (g.ChangeNomChamp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, k % 2 != 0 ? 1 : -1,
                         1001) != 0)
      refuses.push_back("a favourite");
    g.ChangeNomPreset(("Alone " + std::to_string(k)).c_str());
    if (g.NouveauPreset(0) != CGestionPreset::kSauveOk) refuses.push_back("a save");
    const std::string exporte = dossiers.Racine() + "alone" + std::to_string(k) + ".ekvo";
    if (g.ExportUser(exporte.c_str(), "Shared", "GLOBAL") != 0) refuses.push_back("an export");
  }
  return refuses;
}

// A musician's lone changes (a favourite, a save, an export) beside other
// instances that write back to back, each letting the lock go for a moment
// only between two changes: none is refused, nor any of the others' writes.
// The others are another process and another thread of the musician's
// process; or, each in a PID namespace of its own, two processes beside the
// musician's, in a third.
TEST(FolderLock, ALoneChangeBesideWritersBackToBackIsNeverRefused) {
  const test::CDelaiMax delai(240);
  const std::string refusEspace = banc::EspacePidRefuse();
  for (bool espaces : {false, true}) {
    SCOPED_TRACE(espaces ? "PID namespaces" : "a process and a thread");
    if (espaces && !refusEspace.empty()) {
      std::cout << "no PID namespace on this machine (" << refusEspace << "): that case is left out\n";
      continue;
    }
    banc::DossierTemporaire dossiers;
    for (int n = 1001; n <= 1024; ++n)
      banc::EcritItem(dossiers.Utilisateur(), {n, "A", "B", "C", "D", "E", "F", "G", n - 990, 0});
    int pret[2], arret[2];
    ASSERT_EQ(pipe2(pret, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(arret, O_CLOEXEC), 0);
    const pid_t processus =
        Lance(espaces, arret[1], [&] { return FavorisSansArret(dossiers, 2, 1009, pret[1], arret[0]); });
    pid_t deuxieme = -1;
    int refusFil = 0;
    std::thread fil;
    if (espaces)
      deuxieme =
          Lance(true, arret[1], [&] { return FavorisSansArret(dossiers, 3, 1017, pret[1], arret[0]); });
    else
      fil = std::thread([&] { refusFil = FavorisSansArret(dossiers, 3, 1017, pret[1], arret[0]); });
    // Once both write.
    char c[2];
    for (size_t lus = 0; lus < 2;) {
      const ssize_t n = read(pret[0], c, 2 - lus);
      ASSERT_GT(n, 0);
      lus += static_cast<size_t>(n);
    }
    if (espaces) {
      int tube[2];
      ASSERT_EQ(pipe2(tube, O_CLOEXEC), 0);
      const pid_t seul = Lance(true, arret[1], [&] {
        const std::vector<std::string> refuses = ChangementsSeuls(dossiers);
        std::string texte;
        for (const std::string& r : refuses) texte += r + "; ";
        return write(tube[1], texte.data(), texte.size()) == static_cast<ssize_t>(texte.size()) ? 0 : 1;
      });
      close(tube[1]);
      std::string refuses;
      char lu[256];
      for (ssize_t n; (n = read(tube[0], lu, sizeof lu)) > 0;) refuses.append(lu, static_cast<size_t>(n));
      close(tube[0]);
      EXPECT_EQ(Statut(seul), 0);
      EXPECT_EQ(refuses, "") << "refused";
    } else {
      EXPECT_EQ(ChangementsSeuls(dossiers), std::vector<std::string>{}) << "refused";
    }
    close(arret[1]);
    if (fil.joinable()) fil.join();
    EXPECT_EQ(Statut(processus), 0) << "refused writes of the other process";
    if (deuxieme > 0) {
      EXPECT_EQ(Statut(deuxieme), 0) << "refused writes of the second process";
    }
    EXPECT_EQ(refusFil, 0) << "refused writes of the other thread";
    close(arret[0]);
    close(pret[0]);
    close(pret[1]);
  }
}

// A wait that only a test's hang guard ends (milliseconds).
constexpr int kAttenteLongueMs = 60000;

// At the end of a scope: pipes closed (their readers end), threads joined,
// whatever the checks said.
struct EnFin {
  std::function<void()> fait;
  ~EnFin() { fait(); }
};

// Five takers come one after the other while the lock is held (threads of
// the test's process, other processes, processes each in a PID namespace of
// its own), each once the one before it has its place in the queue; the
// holder lets the lock go and takes it again at once: the takers have the
// lock in the order they came, none refused, and the holder after them all.
TEST(FolderLock, TakersAreServedInTheOrderTheyCame) {
  const test::CDelaiMax delai(120);
  const std::string refus = banc::EspacePidRefuse();
  if (!refus.empty())
    std::cout << "no PID namespace on this machine (" << refus << "): processes stand for them\n";
  const Cote espace = refus.empty() ? Cote::kEspacePid : Cote::kProcessus;
  const std::vector<Cote> tours[] = {
      {Cote::kFil, Cote::kProcessus, espace, Cote::kFil, Cote::kProcessus},
      {espace, Cote::kFil, Cote::kProcessus, espace, Cote::kFil},
  };
  for (const std::vector<Cote>& cotes : tours) {
    banc::DossierTemporaire dossiers;
    const std::string dossier = dossiers.Utilisateur();
    const size_t n = cotes.size();
    int journal[2];
    ASSERT_EQ(pipe2(journal, O_CLOEXEC), 0);
    std::vector<std::array<int, 2>> departs(n);
    for (auto& d : departs) ASSERT_EQ(pipe2(d.data(), O_CLOEXEC), 0);
    // Taker k: comes once told, and writes its digit once it holds the lock
    // ('o' when refused). The takers wait as long as it takes the test to
    // start them all, however busy the machine: their order is what counts.
    const auto Preneur = [&](size_t k) {
      char c;
      if (read(departs[k][0], &c, 1) != 1) return 2;
      const CVerrouDossier verrou(dossier.c_str(), kAttenteLongueMs);
      const char lettre = verrou.Occupe() ? 'o' : static_cast<char>('1' + k);
      return write(journal[1], &lettre, 1) == 1 ? 0 : 1;
    };
    // The processes first: one started while the test holds the lock would
    // hold a copy of it.
    std::vector<pid_t> processus;
    std::vector<std::thread> fils;
    const EnFin fin{[&] {
      for (auto& d : departs) close(d[1]);
      for (std::thread& f : fils) f.join();
      for (pid_t p : processus) EXPECT_EQ(Statut(p), 0);
      for (auto& d : departs) close(d[0]);
      close(journal[0]);
      close(journal[1]);
    }};
    for (size_t k = 0; k < n; ++k)
      if (cotes[k] != Cote::kFil)
        processus.push_back(Lance(cotes[k] == Cote::kEspacePid, -1, [&, k] { return Preneur(k); }));
    for (size_t k = 0; k < n; ++k)
      if (cotes[k] == Cote::kFil) fils.emplace_back([&, k] { Preneur(k); });
    auto premier = std::make_unique<CVerrouDossier>(dossier.c_str());
    ASSERT_FALSE(premier->Occupe());
    for (size_t k = 0; k < n; ++k) {
      ASSERT_EQ(write(departs[k][1], "g", 1), 1);
      // The holder's ticket and those of the takers so far.
      ASSERT_TRUE(AttendTickets(dossier, static_cast<int>(k) + 2)) << "taker " << k + 1 << " in no queue";
    }
    premier.reset();
    const CVerrouDossier encore(dossier.c_str(), kAttenteLongueMs);
    EXPECT_FALSE(encore.Occupe());
    // Every taker wrote while it held the lock, before this one had it again.
    std::string ordre;
    char lu[16];
    for (pollfd p{journal[0], POLLIN, 0}; poll(&p, 1, 0) == 1;) {
      const ssize_t r = read(journal[0], lu, sizeof lu);
      if (r <= 0) break;
      ordre.append(lu, static_cast<size_t>(r));
    }
    EXPECT_EQ(ordre, "12345");
  }
}

// The journal of the lone taker's process (CVerrouDossier::FixeSuivi): 'R'
// as it has its ticket, 'H' as it has the lock.
int journalSuivi = -1;
void Suit(bool tenu) {
  const char c = tenu ? 'H' : 'R';
  if (write(journalSuivi, &c, 1) != 1) _exit(3);
}

// A writer that takes the lock back to back until `arret` says stop,
// writing `lettre` to `journal` at each take (while it holds the lock) and a
// byte to `pret` after its first: how many of its takes were refused (at
// most 100).
int PrisesSansArret(const std::string& dossier, char lettre, int journal, int pret, int arret) {
  int refus = 0;
  for (int i = 0; !Arret(arret); ++i) {
    {
      const CVerrouDossier verrou(dossier.c_str());
      if (verrou.Occupe())
        ++refus;
      else if (write(journal, &lettre, 1) != 1)
        return 100;
    }
    if (i == 0 && write(pret, "x", 1) != 1) return 100;
  }
  return std::min(refus, 100);
}

// Five writers take the lock back to back, each letting it go for a moment
// only (two threads of the test's process, another process, two processes
// each in a PID namespace of its own). A musician's lone changes beside
// them, in a process of its own (a bare take of the lock, a favourite, a
// save, ten times each), are never refused, and each waits only for the
// takers that came before it: between its ticket and its lock, each writer
// has the lock once at most.
TEST(FolderLock, ALoneChangeBesideFiveWritersWaitsOnlyForThoseBeforeIt) {
  const test::CDelaiMax delai(240);
  const std::string refus = banc::EspacePidRefuse();
  if (!refus.empty())
    std::cout << "no PID namespace on this machine (" << refus << "): processes stand for them\n";
  const Cote espace = refus.empty() ? Cote::kEspacePid : Cote::kProcessus;
  const Cote cotes[] = {Cote::kFil, Cote::kProcessus, espace, Cote::kFil, espace};
  banc::DossierTemporaire dossiers;
  const std::string dossier = dossiers.Utilisateur();
  for (int n = 1001; n <= 1008; ++n)
    banc::EcritItem(dossier, {n, "A", "B", "C", "D", "E", "F", "G", n - 990, 0});
  int journal[2], arret[2], depart[2], pret[2];
  ASSERT_EQ(pipe2(journal, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(pret, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(arret, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(depart, O_CLOEXEC), 0);
  // The processes first: one started while a thread of the test holds the
  // lock would hold a copy of it.
  const pid_t seul = Lance(false, arret[1], [&] {
    char c;
    if (read(depart[0], &c, 1) != 1) return 2;
    journalSuivi = journal[1];
    CVerrouDossier::FixeSuivi(Suit);
    banc::Bibliotheque b(dossiers, kTypeProgrammes, 1);
    CGestionPreset& g = b.gestion;
    g.InitImageDisquePresets();
    int refuses = 0;
    for (int k = 0; k < 10; ++k) {
      if (CVerrouDossier(dossier.c_str()).Occupe()) ++refuses;
      if (g.ChangeNomChamp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, k % 2 != 0 ? 1 : -1,
                           1001) != 0)
        ++refuses;
      g.ChangeNomPreset(("Alone " + std::to_string(k)).c_str());
      if (g.NouveauPreset(0) != CGestionPreset::kSauveOk) ++refuses;
    }
    CVerrouDossier::FixeSuivi(nullptr);
    return 10 + refuses;
  });
  std::vector<pid_t> ecrivains;
  for (size_t k = 0; k < std::size(cotes); ++k)
    if (cotes[k] != Cote::kFil)
      ecrivains.push_back(Lance(cotes[k] == Cote::kEspacePid, arret[1], [&, k] {
        return PrisesSansArret(dossier, static_cast<char>('a' + k), journal[1], pret[1], arret[0]);
      }));
  // The journal read as it comes, by a thread started once no process is
  // to start any more.
  std::string lu;
  std::thread lecteur([&] {
    char tampon[4096];
    for (ssize_t r; (r = read(journal[0], tampon, sizeof tampon)) > 0;)
      lu.append(tampon, static_cast<size_t>(r));
  });
  std::vector<std::thread> fils;
  std::vector<int> refusFils(std::size(cotes), 0);
  for (size_t k = 0; k < std::size(cotes); ++k)
    if (cotes[k] == Cote::kFil)
      fils.emplace_back([&, k] {
        refusFils[k] = PrisesSansArret(dossier, static_cast<char>('a' + k), journal[1], pret[1], arret[0]);
      });
  // Once every writer took the lock.
  char c[std::size(cotes)];
  for (size_t vus = 0; vus < std::size(cotes);) {
    const ssize_t r = read(pret[0], c, std::size(cotes) - vus);
    if (r <= 0) break;
    vus += static_cast<size_t>(r);
  }
  EXPECT_EQ(write(depart[1], "g", 1), 1);
  EXPECT_EQ(Statut(seul), 10) << "lone changes refused";
  close(arret[1]);
  for (std::thread& f : fils) f.join();
  // A writer waits behind the lone changer's save too, whose files are
  // synced to the disk while it holds the lock: how long that takes is the
  // disk's, so a writer's refusal is only told.
  int refusEcrivains = 0;
  for (pid_t p : ecrivains) {
    const int statut = Statut(p);
    EXPECT_LE(statut, 100) << "a writer's process ended by a signal";
    refusEcrivains += statut;
  }
  for (int r : refusFils) refusEcrivains += r;
  close(journal[1]);
  lecteur.join();
  for (int fd : {journal[0], arret[0], depart[0], depart[1], pret[0], pret[1]}) close(fd);

  // Between each 'R' and its 'H', every writer's letter once at most.
  int attentes = 0, pire = 0;
  size_t debut = lu.find('R');
  while (debut != std::string::npos) {
    const size_t fin = lu.find('H', debut);
    ASSERT_NE(fin, std::string::npos) << "a ticket without the lock";
    const std::string entre = lu.substr(debut + 1, fin - debut - 1);
    EXPECT_EQ(entre.find('R'), std::string::npos) << "two tickets at once";
    for (char w = 'a'; w < 'a' + static_cast<char>(std::size(cotes)); ++w) {
      const int fois = static_cast<int>(std::count(entre.begin(), entre.end(), w));
      pire = std::max(pire, fois);
      EXPECT_LE(fois, 1) << "writer " << w << " had the lock " << fois << " times during one wait: " << entre;
    }
    ++attentes;
    debut = lu.find('R', fin);
  }
  EXPECT_GE(attentes, 30);  // a take, a favourite and a save, ten times
  std::cout << attentes << " waits of the lone taker, the most takes of one writer during one: " << pire
            << "; writers' takes refused: " << refusEcrivains << "\n";
}

// After a write refused because another holder kept the lock past the wait
// (told as that: RefusAttente), a failure of the next write that never
// waited for the lock is not told as another's: a copy of a number the index
// does not hold, an export to no path, a save with no current program. Each
// in an instance of its own, beside the others.
TEST(FolderLock, AFailureThatNeverWaitedForTheLockIsNotToldAsAnothersHold) {
  const test::CDelaiMax delai(60);
  banc::DossierTemporaire dossiers;
  const std::string u = dossiers.Utilisateur();
  banc::EcritItem(u, {1001, "Victim", "Pads", "Me", "Live", "Ambient", "Pad", "Calm", 3001, 0});
  using G = CGestionPreset;
  const struct {
    const char* quoi;
    int reponse;
    std::function<int(G&)> echoue;
  } cas[] = {
      {"a copy of a number not listed", G::kCopieEchec, [](G& g) { return g.DuplicatePreset(4321); }},
      {"an export to no path", -1, [](G& g) { return g.ExportUser("", "Shared", "GLOBAL"); }},
      {"a save with no current program", G::kSauveEchec,
       [](G& g) {
         g.SetPtrZoneChunk(nullptr);
         return g.EcriturePreset(0, 0, 0);
       }},
  };
  const int autre = open(u.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(autre, 0);
  ASSERT_EQ(flock(autre, LOCK_EX), 0);
  enum Faute { kPasRefuse = 1, kPasDit = 2, kReponse = 4, kDitAutre = 8 };
  std::vector<std::function<int()>> travaux;
  for (const auto& c : cas)
    travaux.push_back([&, echoue = c.echoue, reponse = c.reponse] {
      banc::Bibliotheque b(dossiers);
      b.gestion.InitImageDisquePresets();
      int f = 0;
      b.gestion.ChangeNomPreset("Refused");
      if (b.gestion.NouveauPreset(0) != G::kSauveEchec) f |= kPasRefuse;
      if (!b.gestion.RefusAttente()) f |= kPasDit;
      if (echoue(b.gestion) != reponse) f |= kReponse;
      if (b.gestion.RefusAttente()) f |= kDitAutre;
      return f;
    });
  const std::vector<int> fautes = test::DansDesEnfants(30, travaux);
  close(autre);
  for (size_t i = 0; i < std::size(cas); ++i)
    EXPECT_EQ(fautes[i], 0) << cas[i].quoi
                            << ": 1 the first save not refused, 2 its refusal not told as another's, "
                               "4 another answer, 8 the failure told as another's hold";
}

}  // namespace
}  // namespace tolv
