// Cost of the preset library's operations as its size grows: a user folder
// of 100, 1,000, 10,000 and 20,000 programs (numbers 1001 up, tag and
// parameter files as the library writes them; at 20,000 the numbers' limit:
// 1,000 factory programs, 18,400 user programs and 600 deleted ones, whose
// numbers a Save as and an import take) on the disk of the temporary folder
// (TMPDIR), each operation through the library as the editor calls it: the
// library's open, a Save as, a save over, a favourite, a tag edit, a rename,
// a delete, an export of one program and an import of a 500-program bank
// (one iteration; its figures per program).
//
// Besides the time, each write reports the user folder's lock hold
// (hold_ms: the mean from the flock that takes the lock to the close that
// lets it go, hold_max_ms the longest, takes the holds an operation makes;
// an import takes the lock once a program). With TOLV_BENCH_APPELS=1 set and
// strace installed, each operation is run once more with strace attached to
// the thread (and the threads it starts: an open reads ahead on a few), and
// calls reports the system calls it made (per program for
// the import; the times of such a run are not to be read). The goals, on an
// idle machine with a warm disk cache: at 20,000 programs an open under
// 300 ms, and every write, a delete and each program of an import making at
// most twice the calls and holding the lock at most twice as long as at 100
// programs.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "bench/ProprietaireBanc.h"
#include "presets/GestionPreset.h"

namespace {

long long NanosecondesMonotones() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// ---- the folder lock's holds, seen through the C library's flock and close
// of this program: a folder's lock is an exclusive flock on a descriptor of
// the folder (VerrouDossier.h), let go when that descriptor is closed.
constexpr int kDescripteurs = 4096;
long long prisA_[kDescripteurs];  // when the lock on that descriptor was taken; 0: none
struct Tenues {
  long prises = 0;
  long long totalNs = 0;
  long long maxNs = 0;
} tenues_;

}  // namespace

extern "C" int flock(int fd, int operation) noexcept {
  static auto suivante = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
  const int r = suivante(fd, operation);
  struct stat s {};
  if (r == 0 && (operation & LOCK_EX) != 0 && fd >= 0 && fd < kDescripteurs && fstat(fd, &s) == 0 &&
      S_ISDIR(s.st_mode))
    prisA_[fd] = NanosecondesMonotones();
  return r;
}

extern "C" int close(int fd) {
  static auto suivante = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "close"));
  if (fd >= 0 && fd < kDescripteurs && prisA_[fd] != 0) {
    const long long duree = NanosecondesMonotones() - prisA_[fd];
    prisA_[fd] = 0;
    ++tenues_.prises;
    tenues_.totalNs += duree;
    if (duree > tenues_.maxNs) tenues_.maxNs = duree;
  }
  return suivante(fd);
}

namespace {

using tolv::CGestionPreset;
using tolv::InfoPreset;

// Its items' parameter files hold one line, which a load reads to its end.
class Proprietaire final : public tolv::bench::CProprietaireBanc {
 public:
  Proprietaire() : CProprietaireBanc(5000000) {}
  void EcritureParametres(FILE* f) override { fputs("!CORPS#p#\n", f); }
  void LectureParametre(FILE* f) override {
    char tampon[256];
    while (fread(tampon, 1, sizeof tampon, f) > 0) {
    }
  }
};

void EcritTexte(const std::string& chemin, const std::string& texte) {
  std::ofstream(chemin, std::ios::binary) << texte;
}

// The tag file of program `n` as the library writes it (its identifier
// `identificateur`).
std::string Tags(int n, int i, int identificateur) {
  const char* types[] = {"Pad", "Bass", "Lead", "Keys", "Brass", "FX", "Pluck", "Arp"};
  char texte[1024];
  snprintf(texte, sizeof texte,
           "!NOM_PRESET#Item %d#\n!NOM_BANQUE#Bank %d#\n!NOM_AUTEUR#Author %d#\n!NOM_PROJET#Project %d#\n"
           "!NOM_GENRE#Genre %d#\n!NOM_TYPE#%s#\n!NOM_FEELING#Feel %d#\n!DATE_CREATION# 01/02/2020#\n"
           "!DATE_MODIFICATION# 01/02/2020#\n!STEREO#00#\n!FREQECH#0#\n!NBRSAMPLETOTAL#0#\n"
           "!PITCH#0.000000e+00#\n!IDENTIFICATEUR#%d#\n!DATE_MODIFICATION# 01/02/2020#\n!USINE#%.2d#\n"
           "!NUMERO_PRESET#%.4d#\n",
           (i * 7919) % 10007, i % 40, i % 13, i % 9, i % 11, types[i % 8], i % 5, identificateur, n < 1000,
           n);
  return texte;
}

// A library of `programmes` programs (the sizes above) in a temporary folder,
// their identifiers from `identificateurs` up.
struct Bibliotheque {
  explicit Bibliotheque(int programmes, int identificateurs = 100) {
    std::string modele = (std::filesystem::temp_directory_path() / "tolv-bench-bibliotheque-XXXXXX").string();
    racine = std::string(mkdtemp(modele.data())) + "/";
    std::filesystem::create_directories(racine + "Factory");
    std::filesystem::create_directories(racine + "User");
    const bool limite = programmes >= 20000;
    const int usine = limite ? 1000 : 0;
    utilisateur = limite ? 18400 : programmes;
    const int effaces = limite ? 600 : 0;
    for (int i = 0; i < usine; ++i) {
      char nom[64];
      snprintf(nom, sizeof nom, "Factory/preset%.4d", i);
      EcritTexte(racine + nom + ".inf", Tags(i, i, identificateurs + i));
      EcritTexte(racine + nom + ".prt", "!CORPS#p#\n");
    }
    for (int i = 0; i < utilisateur + effaces; ++i) {
      char nom[64];
      snprintf(nom, sizeof nom, "User/preset%.4d", 1001 + i);
      if (i < utilisateur) {
        EcritTexte(racine + nom + ".inf", Tags(1001 + i, usine + i, identificateurs + usine + i));
        EcritTexte(racine + nom + ".prt", "!CORPS#p#\n");
      } else {
        EcritTexte(racine + nom + ".inf", "!removed#");
      }
    }
    // Written back before anything is measured: the measures are of a warm
    // cache, not of the writeback of the files just made.
    sync();
    Ouvre();
  }
  ~Bibliotheque() {
    gestion.reset();
    std::filesystem::remove_all(racine);
  }
  // A new library object over the folders (not read yet).
  void Nouvelle() {
    gestion = std::make_unique<CGestionPreset>(&proprietaire, tolv::kTypeProgrammes);
    gestion->SetPtInstall((racine + "Factory/").c_str(), (racine + "User/").c_str());
    gestion->SetPtrZoneChunk(&courant);
  }
  void Ouvre() {
    Nouvelle();
    gestion->InitImageDisquePresets();
  }
  // A user program in the middle of the library.
  int Milieu() const { return 1001 + utilisateur / 2; }
  std::string racine;
  int utilisateur = 0;
  Proprietaire proprietaire;
  InfoPreset courant{};
  std::unique_ptr<CGestionPreset> gestion;
};

// ---- system calls, counted by strace attached to this thread and the ones it
// starts (TOLV_BENCH_APPELS).
bool CompteAppels() {
  const char* v = std::getenv("TOLV_BENCH_APPELS");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

// Whether this thread is traced now.
bool Trace() {
  std::ifstream statut("/proc/thread-self/status");
  std::string ligne;
  while (std::getline(statut, ligne))
    if (ligne.rfind("TracerPid:", 0) == 0) return std::atoi(ligne.c_str() + 10) != 0;
  return false;
}

// The system calls this thread makes in `op` as strace counts them
// (including the few of the attach's end and the detach); -1 when strace
// could not be attached.
long AppelsBruts(const std::function<void()>& op) {
  std::string sortie = (std::filesystem::temp_directory_path() / "tolv-bench-appels-XXXXXX").string();
  const int fd = mkstemp(sortie.data());
  if (fd < 0) return -1;
  close(fd);
  const std::string tid = std::to_string(gettid());
  const pid_t s = fork();
  if (s == 0) {
    const int nul = open("/dev/null", O_WRONLY);
    if (nul >= 0) dup2(nul, 2);
    execlp("strace", "strace", "-f", "-c", "-o", sortie.c_str(), "-p", tid.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  long appels = -1;
  bool attache = false;
  for (int i = 0; i < 5000 && s > 0 && !attache; ++i) {
    attache = Trace();
    if (!attache) {
      int statut = 0;
      if (waitpid(s, &statut, WNOHANG) == s) break;  // strace ended without attaching
      usleep(1000);
    }
  }
  if (attache) op();
  if (s > 0) {
    kill(s, SIGINT);
    waitpid(s, nullptr, 0);
  }
  if (attache) {
    std::ifstream f(sortie);
    std::string ligne;
    while (std::getline(f, ligne)) {
      std::istringstream mots(ligne);
      std::string m[6];
      int n = 0;
      while (n < 6 && mots >> m[n]) ++n;
      // "% time seconds usecs/call calls [errors] total"
      if (n >= 5 && m[n - 1] == "total") appels = std::atol(m[3].c_str());
    }
  }
  std::filesystem::remove(sortie);
  return appels;
}

// The system calls of `op`, less those of counting nothing.
long Appels(const std::function<void()>& op) {
  static const long vide = AppelsBruts([] {});
  const long n = AppelsBruts(op);
  return n < 0 || vide < 0 ? -1 : n - vide;
}

void RapporteTenues(benchmark::State& state, long long iterations) {
  if (tenues_.prises == 0) return;
  state.counters["hold_ms"] = static_cast<double>(tenues_.totalNs) / tenues_.prises / 1e6;
  state.counters["hold_max_ms"] = static_cast<double>(tenues_.maxNs) / 1e6;
  state.counters["takes"] = static_cast<double>(tenues_.prises) / static_cast<double>(iterations);
}

// Runs the operation `op` (its argument: the iteration's rank) through the
// benchmark's loop, its lock holds and calls reported.
void Mesure(benchmark::State& state, const std::function<void(int)>& op) {
  int rang = 0;
  if (CompteAppels()) {
    const long appels = Appels([&] { op(rang++); });
    if (appels >= 0) state.counters["calls"] = static_cast<double>(appels);
  }
  tenues_ = {};
  long long iterations = 0;
  for (auto _ : state) {
    op(rang++);
    ++iterations;
  }
  RapporteTenues(state, iterations);
}

void BM_Ouverture(benchmark::State& state) {
  Bibliotheque b(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    b.Nouvelle();
    state.ResumeTiming();
    b.gestion->InitImageDisquePresets();
  }
  state.counters["programs"] = b.gestion->RetourneNombrePresetTotal();
  if (CompteAppels()) {
    b.Nouvelle();
    const long appels = Appels([&] { b.gestion->InitImageDisquePresets(); });
    if (appels >= 0) state.counters["calls"] = static_cast<double>(appels);
  }
}

void BM_SauveSous(benchmark::State& state) {
  Bibliotheque b(static_cast<int>(state.range(0)));
  b.gestion->ChangeNomPreset("Saved as");
  Mesure(state, [&](int) { benchmark::DoNotOptimize(b.gestion->EcriturePreset(0, 1, 0)); });
}

void BM_SauveDessus(benchmark::State& state) {
  Bibliotheque b(static_cast<int>(state.range(0)));
  b.gestion->ChangeNomPreset("Saved");
  b.gestion->EcriturePreset(0, 1, 0);  // its own item, then saved over
  Mesure(state, [&](int) { benchmark::DoNotOptimize(b.gestion->EcriturePreset(1, 0, 0)); });
}

void BM_Favori(benchmark::State& state) {
  Bibliotheque b(static_cast<int>(state.range(0)));
  const int numero = b.Milieu();
  Mesure(state, [&](int rang) {
    benchmark::DoNotOptimize(b.gestion->ChangeNomChamp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                       nullptr, 1 + rang % 2, numero));
  });
}

void BM_Tags(benchmark::State& state) {
  Bibliotheque b(static_cast<int>(state.range(0)));
  const int numero = b.Milieu();
  Mesure(state, [&](int rang) {
    benchmark::DoNotOptimize(
        b.gestion->ChangeNomChamp(rang % 2 ? "Bank odd" : "Bank even", "", "", "", "", "", "", 0, numero));
  });
}

void BM_Renomme(benchmark::State& state) {
  Bibliotheque b(static_cast<int>(state.range(0)));
  const int numero = b.Milieu();
  Mesure(state, [&](int rang) {
    const std::string nom = "Renamed " + std::to_string(rang);
    benchmark::DoNotOptimize(b.gestion->RenameChamp(tolv::kChampNom, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, nom.c_str(), numero));
  });
}

void BM_Efface(benchmark::State& state) {
  Bibliotheque b(static_cast<int>(state.range(0)));
  const int premier = b.Milieu();
  Mesure(state, [&](int rang) {
    benchmark::DoNotOptimize(b.gestion->EffaceChamp(tolv::kChampNom, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, premier + rang));
  });
}

void BM_Exporte(benchmark::State& state) {
  Bibliotheque b(static_cast<int>(state.range(0)));
  b.gestion->ChangeNomPreset("Exported");
  b.gestion->EcriturePreset(0, 1, 0);  // the current program, exported
  const std::string chemin = b.racine + "one.ekvo";
  Mesure(state,
         [&](int) { benchmark::DoNotOptimize(b.gestion->ExportPreset(chemin.c_str(), "Bank", "GLOBAL")); });
}

// An import of a bank of 500 programs: one iteration (the library grows by
// 500), its figures per program.
void BM_Importe500(benchmark::State& state) {
  constexpr int kBanque = 500;
  std::string banque;
  {
    Bibliotheque source(kBanque, 1000000);  // identifiers the library does not hold
    banque = (std::filesystem::temp_directory_path() / "tolv-bench-banque-XXXXXX").string();
    const int fd = mkstemp(banque.data());
    if (fd >= 0) close(fd);
    source.gestion->ExportUser(banque.c_str(), "Imported", "GLOBAL");
  }
  Bibliotheque b(static_cast<int>(state.range(0)));
  const auto Importe = [&] {
    benchmark::DoNotOptimize(
        b.gestion->ImportBanque(banque.c_str(), "GLOBAL", 0, "Varnolt", "Varnolt", "Varnolt", "Varnolt"));
  };
  if (CompteAppels()) {
    // The counted import is the measured one: the library grows once.
    for (auto _ : state) {
      const long appels = Appels(Importe);
      if (appels >= 0) state.counters["calls"] = static_cast<double>(appels) / kBanque;
    }
  } else {
    tenues_ = {};
    for (auto _ : state) {
      const long long debut = NanosecondesMonotones();
      Importe();
      state.counters["per_program_ms"] = static_cast<double>(NanosecondesMonotones() - debut) / kBanque / 1e6;
    }
    RapporteTenues(state, 1);
  }
  std::filesystem::remove(banque);
}

#define TOLV_TAILLES Arg(100)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Ouverture)->TOLV_TAILLES->Iterations(3);
BENCHMARK(BM_SauveSous)->TOLV_TAILLES->Iterations(10);
BENCHMARK(BM_SauveDessus)->TOLV_TAILLES->Iterations(10);
BENCHMARK(BM_Favori)->TOLV_TAILLES->Iterations(10);
BENCHMARK(BM_Tags)->TOLV_TAILLES->Iterations(10);
BENCHMARK(BM_Renomme)->TOLV_TAILLES->Iterations(10);
BENCHMARK(BM_Efface)->TOLV_TAILLES->Iterations(5);
BENCHMARK(BM_Exporte)->TOLV_TAILLES->Iterations(10);
BENCHMARK(BM_Importe500)->TOLV_TAILLES->Iterations(1);
#undef TOLV_TAILLES

}  // namespace
