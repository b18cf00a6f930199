// A lack of memory never crosses from the instrument into its host: the test
// host renders the instrument under address-space limits swept from the
// smallest at which it starts to the first at which the whole render fits,
// with the host's run loop offered and without (the housekeeping then starts
// a thread of the module).
// Each run ends with the render written or an error told (code 1, or 2 when
// the module itself cannot be mapped), never with an abort (an exception out
// of the plug-in ends a host that way, or its first start in the probe child).
// The same holds when the allocator itself runs out at any one allocation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "host/signal/SignalKit.h"
#include "tests/kit/Commande.h"
#include "tests/kit/DossierTemp.h"

extern char** environ;

namespace {

struct stRendu {
  int code;
  std::string texte;  // standard output and error
};

// tolv_hote renders 60 s at 48 kHz under a limit of `ko` KB, in a folder of its own.
stRendu Rendu(const std::string& dossier, int ko, const std::string& commande) {
  const std::string ligne = "cd '" + dossier + "' && (ulimit -v " + std::to_string(ko) + "; XDG_DATA_HOME='" +
                            dossier + "/share' exec " + commande + ") 2>&1";
  const tolv::test::SortieCommande s = tolv::test::LanceCommande(ligne);
  return {s.code, s.texte};
}

TEST(MemoireHote, ARenderUnderAnyAddressSpaceLimitEndsWithoutAbort) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a small address-space limit";
#endif
  tolv::test::CDossierTemp temp("tolv-memoire-hote-");
  const std::string dossier = temp.Chemin();
  const std::string hote = std::string(TOLV_DOSSIER_OUTILS) + "/tolv_hote";
  // The smallest limit at which the host itself starts.
  int depart = 16000;
  while (depart < 200000 && Rendu(dossier, depart, hote + " --help > /dev/null").code != 0) depart += 2000;
  ASSERT_LT(depart, 200000);
  for (const char* boucle : {"", " --no-run-loop"}) {
    SCOPED_TRACE(boucle);
    const std::string render = hote + " render " + TOLV_BUNDLE_VARNOLT + " -r 48000 -d 60 -o x.wav" + boucle;
    int erreurs = 0;
    for (int ko = depart;; ko += 2000) {
      ASSERT_LT(ko, 400000) << "the render never fits";
      const stRendu r = Rendu(dossier, ko, render);
      ASSERT_TRUE(r.code >= 0 && r.code <= 2) << ko << " KB: code " << r.code << "\n" << r.texte;
      for (const char* arret : {"terminate called", "Aborted", "failed as it started"})
        EXPECT_EQ(r.texte.find(arret), std::string::npos) << ko << " KB\n" << r.texte;
      if (r.code == 0) break;
      ++erreurs;
      EXPECT_EQ(r.texte.rfind("tolv_hote: ", 0), 0u) << ko << " KB\n" << r.texte;
    }
    EXPECT_GT(erreurs, 3);  // the sweep went through the limits where the plug-in runs out
  }
}

// A run of tolv_hote with the allocator of tools/fixture/EchecAllocations.cpp
// preloaded: its code (128 + the signal that ended it), its standard error,
// and what it left in its folder, which is its TMPDIR too (the plug-in's user
// folder "share" and the render "out.wav" aside).
struct stIssue {
  int code = -1;
  std::string erreurs;
  std::vector<std::string> restes;
  bool rendu = false;  // out.wav is there
};

// Renders a second of one note through `bundle` in `dossier` (made empty,
// removed afterwards), `variable`=`n` telling the allocator when to fail
// (empty: never).
stIssue RenduEchec(const char* bundle, const std::string& variable, long n, const std::string& dossier) {
  namespace fs = std::filesystem;
  fs::remove_all(dossier);
  fs::create_directories(dossier);
  const std::string erreurs = dossier + ".stderr";
  const std::string hote = std::string(TOLV_DOSSIER_OUTILS) + "/tolv_hote";
  std::vector<std::string> arguments = {hote, "render", bundle, "-d", "1", "-o", "out.wav", "60:0:0.5"};
  std::vector<std::string> environnement = {std::string("LD_PRELOAD=") + TOLV_ECHEC_ALLOCATIONS,
                                            "TMPDIR=" + dossier, "XDG_DATA_HOME=" + dossier + "/share"};
  if (!variable.empty()) environnement.push_back(variable + "=" + std::to_string(n));
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string v = *e;
    if (v.rfind("LD_PRELOAD=", 0) != 0 && v.rfind("TMPDIR=", 0) != 0 && v.rfind("XDG_DATA_HOME=", 0) != 0 &&
        v.rfind("TOLV_", 0) != 0)
      environnement.push_back(v);
  }
  std::vector<char*> argv, envp;
  for (std::string& a : arguments) argv.push_back(a.data());
  for (std::string& e : environnement) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  const pid_t fils = fork();
  if (fils == 0) {
    const int e = open(erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int rien = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (e < 0 || rien < 0 || chdir(dossier.c_str()) != 0 || dup2(rien, 1) < 0 || dup2(e, 2) < 0) _exit(120);
    alarm(60);  // a run that hangs ends (SIGALRM) and fails the case
    execve(argv[0], argv.data(), envp.data());
    _exit(121);
  }
  stIssue r;
  int statut = 0;
  if (fils > 0 && waitpid(fils, &statut, 0) == fils)
    r.code = WIFEXITED(statut) ? WEXITSTATUS(statut) : 128 + WTERMSIG(statut);
  r.erreurs = tolv::kit::LireFichier(erreurs);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dossier, ec)) {
    const std::string nom = e.path().filename();
    if (nom == "out.wav")
      r.rendu = true;
    else if (nom != "share")
      r.restes.push_back(nom);
  }
  fs::remove(erreurs, ec);
  fs::remove_all(dossier, ec);
  return r;
}

// Memory that runs out at the N-th allocation, N swept over a whole render,
// in the host's process and in the child that asks the plug-in as it starts:
// each N ends with the render, or with 1 and "does not fit in memory" (2 only
// where the loader crashed in a library's start), never with an uncaught
// exception, and leaves neither a temporary nor the child's folder. N = 0
// fails the C++ runtime's own start, before the tool runs, and is left out.
// The small instrument of the VST 3 tests (its housekeeping timer on the
// host's run loop, its messages between processor and controller, as the
// instrument has them) is swept at every N; the instrument itself, whose run
// makes some ten thousand allocations (its libraries, their files and
// favourites written as it is made and ended), every `pas`-th N.
struct stBalayage {
  const char* nom;
  const char* bundle;
  long pas;
};

void PrintTo(const stBalayage& balayage, std::ostream* os) { *os << balayage.nom; }

class MemoireHoteBalayage : public testing::TestWithParam<stBalayage> {};

TEST_P(MemoireHoteBalayage, AnAllocationThatFailsAnywhereIsToldAndLeavesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator cannot be replaced by a preloaded one";
#endif
  const stBalayage& balayage = GetParam();
  tolv::test::CDossierTemp temp("tolv-echec-allocations-");
  const std::string base = temp.Chemin() + "/";
  // The host's allocations, counted by the allocator in a run that succeeds.
  const stIssue compte = RenduEchec(balayage.bundle, "TOLV_COMPTE_ALLOCATIONS", 1, base + "compte");
  ASSERT_EQ(compte.code, 0) << compte.erreurs;
  const size_t place = compte.erreurs.rfind("allocations: ");
  ASSERT_NE(place, std::string::npos) << compte.erreurs;
  const long hote = std::stol(compte.erreurs.substr(place + 13));
  // The child's: the fewest after which its start succeeds.
  long bas = 0, haut = 1l << 20;
  while (haut - bas > 1) {
    const long milieu = bas + (haut - bas) / 2;
    (RenduEchec(balayage.bundle, "TOLV_ECHEC_ENFANT", milieu, base + "enfant").code == 0 ? haut : bas) =
        milieu;
  }
  const long enfant = haut;
  ASSERT_LT(enfant, 1l << 20) << "the child's start never succeeds";

  struct stCas {
    const char* variable;
    long n;
  };
  std::vector<stCas> cas;
  // The first allocations one by one (the tool's own start), then every pas-th.
  for (long n = 1; n <= hote + 2; n += n < 64 ? 1 : balayage.pas) cas.push_back({"TOLV_ECHEC_HOTE", n});
  for (long n = 0; n <= enfant + 2; n += n < 64 ? 1 : balayage.pas) cas.push_back({"TOLV_ECHEC_ENFANT", n});
  std::vector<stIssue> issues(cas.size());
  std::atomic<size_t> suivant{0};
  std::vector<std::thread> fils;
  for (int k = 0; k < 4; ++k)
    fils.emplace_back([&, k] {
      for (size_t i; (i = suivant++) < cas.size();)
        issues[i] = RenduEchec(balayage.bundle, cas[i].variable, cas[i].n, base + "run" + std::to_string(k));
    });
  for (std::thread& f : fils) f.join();
  long echecs[2] = {0, 0}, essais[2] = {0, 0};
  for (size_t i = 0; i < cas.size(); ++i) {
    const stIssue& r = issues[i];
    const bool dansEnfant = std::string(cas[i].variable) == "TOLV_ECHEC_ENFANT";
    SCOPED_TRACE(std::string(cas[i].variable) + "=" + std::to_string(cas[i].n));
    ++essais[dansEnfant];
    EXPECT_TRUE(r.restes.empty()) << "left " << r.restes.front() << "\n" << r.erreurs;
    if (r.code == 0) {
      EXPECT_TRUE(r.rendu) << r.erreurs;
      continue;
    }
    ++echecs[dansEnfant];
    EXPECT_FALSE(r.rendu);
    if (r.code == 2) {
      EXPECT_EQ(r.erreurs, "tolv_hote: the plug-in failed as it was loaded (it crashed in the loader)\n");
      continue;
    }
    EXPECT_EQ(r.code, 1) << r.erreurs;
    EXPECT_EQ(std::count(r.erreurs.begin(), r.erreurs.end(), '\n'), 1) << r.erreurs;
    EXPECT_NE(r.erreurs.find("does not fit in memory\n"), std::string::npos) << r.erreurs;
    // The child failing its first allocations says so too.
    if (dansEnfant && cas[i].n < 40) {
      EXPECT_EQ(r.erreurs, "tolv_hote: the plug-in's first start does not fit in memory\n");
    }
  }
  EXPECT_GT(echecs[0], essais[0] / 2) << "the sweep of the host's allocations hardly ran out";
  EXPECT_GT(echecs[1], essais[1] / 2) << "the sweep of the child's allocations hardly ran out";
  std::printf("%s: %ld allocations in the host, %ld in its child\n", balayage.nom, hote, enfant);
}

INSTANTIATE_TEST_SUITE_P(Bundles, MemoireHoteBalayage,
                         testing::Values(stBalayage{"Fixture", TOLV_BUNDLE_FIXTURE, 1},
                                         stBalayage{"Varnolt", TOLV_BUNDLE_VARNOLT, 29}),
                         [](const testing::TestParamInfo<stBalayage>& info) {
                           return std::string(info.param.nom);
                         });

}  // namespace
