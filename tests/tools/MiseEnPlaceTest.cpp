// What tools/setup.sh installs and how, on a machine of stand-ins: `id`,
// `dpkg-query` (every package missing, or none), `apt-get` and `sudo` are
// scripts that write down how they were called, and PATH holds nothing else
// (but the few programs build.sh needs before it sets up), so no real package
// is looked at or installed. The musician's command asks for the instrument's
// packages alone and the developers' come with --test; a user who is neither
// root nor a sudoer gets the apt-get line to run as root, with code 2, before
// any apt-get or sudo runs; the packages are named before apt-get starts;
// stopped while apt-get installs, it says so, waits for it and ends 130 or 143;
// stopped while it checks which packages are there, or the instant its
// handler is set, it says so and ends so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/signal/SignalKit.h"
#include "tests/kit/Commande.h"
#include "tests/kit/DossierTemp.h"

namespace {

struct Resultat {
  int code = -1;
  std::string sortie;  // standard output then standard error, in order
  std::string appels;  // the stand-ins' calls, one a line
};

using tolv::test::Script;

// A machine whose user is `uid` (0: root), that has sudo or not (`sudo`: "" none,
// "refuse" a sudo that asks for a password it cannot get, "ok" one that lets
// the user through) and lacks every package (`manquants`) or none.
class Machine {
 public:
  Machine(int uid, const std::string& sudo, bool manquants) : temp_("tolv-mise-en-place-") {
    bin_ = temp_.Chemin() + "/bin";
    journal_ = temp_.Chemin() + "/appels";
    std::filesystem::create_directory(bin_);
    const std::string note = "echo \"$(basename \"$0\") $*\" >> '" + journal_ + "'\n";
    Script(bin_ + "/id", "if [ \"$1\" = -u ]; then echo " + std::to_string(uid) + "; else echo users; fi\n");
    Script(bin_ + "/dpkg-query", manquants ? "exit 1\n" : "printf 'install ok installed'\n");
    Script(bin_ + "/apt-get", note + "echo 'apt-get ran' >&2\n");
    if (sudo == "refuse")
      Script(bin_ + "/sudo", note + "echo 'sudo: a password is required' >&2\nexit 1\n");
    else if (sudo == "ok")
      Script(bin_ + "/sudo", note + "[ \"$1\" = -n ] && shift\nexec \"$@\"\n");
    for (const char* outil :
         {"bash", "basename", "env", "date", "dirname", "realpath", "nproc", "true", "mkdir", "mktemp", "rm"})
      std::filesystem::create_symlink(std::string("/usr/bin/") + outil, bin_ + "/" + outil);
  }

  Resultat Lance(const std::string& commande) const {
    const std::string ligne = "cd '" + temp_.Chemin() + "' && env -i HOME='" + temp_.Chemin() + "' PATH='" +
                              bin_ + "' /usr/bin/bash " + commande + " 2>&1 </dev/null";
    const tolv::test::SortieCommande c = tolv::test::LanceCommande(ligne);
    Resultat r;
    r.code = c.code;
    r.sortie = c.texte;
    r.appels = tolv::kit::LireFichier(journal_);
    return r;
  }

 private:
  tolv::test::CDossierTemp temp_;
  std::string bin_, journal_;
};

const std::string kSource = TOLV_SOURCE_DIR;
const std::vector<std::string> kInstrument = {
    "cmake",         "g++",         "make",       "pkg-config",        "juce-modules-source-data",
    "libcairo2-dev", "libxcb1-dev", "libpng-dev", "fonts-dejavu-core", "fonts-dejavu-extra"};
const std::vector<std::string> kDeveloppeur = {"libgtest-dev", "libbenchmark-dev",   "xvfb",   "clang",
                                               "clang-format", "libclang-rt-14-dev", "ccache", "locales"};

bool Nomme(const std::string& texte, const std::string& paquet) {
  return (" " + texte + " ").find(" " + paquet + " ") != std::string::npos;
}

TEST(MiseEnPlace, AUserWhoCannotInstallGetsTheLineToRunAsRoot) {
  struct Cas {
    const char* sudo;
    std::string commande;
  };
  const Cas table[] = {
      {"", kSource + "/tools/setup.sh"},
      {"refuse", kSource + "/tools/setup.sh"},
      {"", kSource + "/tools/build.sh"},
      {"refuse", kSource + "/tools/build.sh"},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.commande + (c.sudo[0] ? " with a sudo that refuses" : " without sudo"));
    const Resultat r = Machine(1000, c.sudo, true).Lance(c.commande);
    EXPECT_EQ(r.code, 2) << r.sortie;
    std::string ligne = "    apt-get update && apt-get install -y --no-install-recommends";
    for (const std::string& p : kInstrument) ligne += " " + p;
    EXPECT_NE(r.sortie.find(ligne + "\n"), std::string::npos) << r.sortie;
    EXPECT_NE(r.sortie.find("as root"), std::string::npos) << r.sortie;
    EXPECT_EQ(r.sortie.find("apt-get ran"), std::string::npos) << r.sortie;
    // Only the refusing sudo's quiet question (-n) was asked.
    EXPECT_EQ(r.appels, c.sudo[0] ? "sudo -n true\n" : "") << r.sortie;
  }
}

TEST(MiseEnPlace, TheMusiciansCommandInstallsTheInstrumentsPackagesAndTheTestsAddTheRest) {
  struct Cas {
    int uid;
    const char* sudo;
    const char* mode;
    bool developpeur;
  };
  const Cas table[] = {
      {0, "", "", false},
      {0, "", "--test", true},
      {1000, "ok", "", false},
      {1000, "ok", "--test", true},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(std::string("uid ") + std::to_string(c.uid) + " setup.sh " + c.mode);
    const Resultat r = Machine(c.uid, c.sudo, true).Lance(kSource + "/tools/setup.sh " + c.mode);
    EXPECT_EQ(r.code, 0) << r.sortie;
    // The packages are named before apt-get starts.
    const size_t annonce = r.sortie.find("setup: installing cmake g++ ");
    EXPECT_NE(annonce, std::string::npos) << r.sortie;
    EXPECT_LT(annonce, r.sortie.find("apt-get ran")) << r.sortie;
    const size_t install = r.appels.find("apt-get install -y -qq --no-install-recommends ");
    ASSERT_NE(install, std::string::npos) << r.appels;
    const std::string paquets = r.appels.substr(install, r.appels.find('\n', install) - install);
    if (c.uid != 0) {  // both through sudo, apt-get's settings past sudo's reset of the environment
      EXPECT_NE(r.appels.find("sudo apt-get update -qq\n"), std::string::npos) << r.appels;
      EXPECT_NE(r.appels.find("sudo env DEBIAN_FRONTEND=noninteractive apt-get install"), std::string::npos)
          << r.appels;
    } else {
      EXPECT_EQ(r.appels.find("sudo"), std::string::npos) << r.appels;
    }
    for (const std::string& p : kInstrument) EXPECT_TRUE(Nomme(paquets, p)) << p << " in " << paquets;
    for (const std::string& p : kDeveloppeur)
      EXPECT_EQ(Nomme(paquets, p), c.developpeur) << p << " in " << paquets;
  }
}

// setup.sh as root, started as a terminal starts it (a process group of its
// own, SIGINT at its default), sent `signal` to its group (or to setup.sh
// alone) once `marque` is in the stand-ins' journal: apt-get began
// installing ("install"), and ends at once of the signal.
// The folder `dossier`/bin of a root machine's stand-ins for the stop tests:
// `id`, `dpkg-query` and `apt-get` with those bodies, and bash and env; its path.
std::string BinRacine(const std::string& dossier, const std::string& dpkgQuery, const std::string& aptGet) {
  const std::string bin = dossier + "/bin";
  std::filesystem::create_directory(bin);
  Script(bin + "/id", "if [ \"$1\" = -u ]; then echo 0; else echo root; fi\n");
  Script(bin + "/dpkg-query", dpkgQuery);
  Script(bin + "/apt-get", aptGet);
  for (const char* outil : {"bash", "env"})
    std::filesystem::create_symlink(std::string("/usr/bin/") + outil, bin + "/" + outil);
  return bin;
}

struct Arret {
  bool fini = false;  // within 45 s of the signal (a guard against a hang)
  int code = -1;      // as a shell sees it: 128 + N for signal N
  std::string sortie;
};

Arret ArreteSetup(const std::string& dossier, int signal, const std::string& marque = "install",
                  bool groupe = true) {
  const std::string bin = dossier + "/bin", journal = dossier + "/appels";
  std::remove(journal.c_str());
  const std::string ligne = "exec env -i HOME='" + dossier + "' PATH='" + bin + "' JOURNAL='" + journal +
                            "' /usr/bin/bash '" + kSource + "/tools/setup.sh' >'" + dossier +
                            "/sortie' 2>&1 </dev/null";
  const pid_t pid = tolv::test::LanceEnGroupe(ligne);
  Arret a;
  if (pid < 0) return a;
  int statut = 0;
  // The signal once the step is there, however long a loaded machine takes
  // (the guard only ends a hang, and signals nothing).
  const tolv::test::Attente vue = tolv::test::AttendEtape(
      pid, statut, [&] { return tolv::kit::LireFichier(journal).find(marque) != std::string::npos; });
  const bool deja = vue == tolv::test::Attente::Finie;
  if (vue == tolv::test::Attente::Vue) kill(groupe ? -pid : pid, signal);
  a.fini = deja || (vue == tolv::test::Attente::Vue && tolv::test::FinitDans(pid, statut, 45));
  if (!a.fini) {
    kill(-pid, SIGKILL);
    waitpid(pid, &statut, 0);
  }
  a.code = WIFEXITED(statut) ? WEXITSTATUS(statut) : WIFSIGNALED(statut) ? 128 + WTERMSIG(statut) : -1;
  a.sortie = tolv::kit::LireFichier(dossier + "/sortie");
  return a;
}

// Before, an apt-get that ended at once of the terminal's Ctrl-C was often
// gone before setup.sh's handler looked for it, which then said nothing and
// ended 130 (4 runs of 7). Repeated, as that depends on which comes first.
TEST(MiseEnPlace, StoppedWhileAptGetEndsOfTheSameSignalItSaysSo) {
  tolv::test::CDossierTemp temp("tolv-mise-en-place-");
  const std::string t = temp.Chemin();
  BinRacine(t, "exit 1\n",
            "[ \"$1\" = update ] && exit 0\necho \"apt-get $*\" >> \"$JOURNAL\"\nexec /bin/sleep 60\n");
  const std::string annonce =
      "setup: installing cmake g++ make pkg-config juce-modules-source-data libcairo2-dev "
      "libxcb1-dev libpng-dev fonts-dejavu-core fonts-dejavu-extra with apt-get (a few "
      "minutes on a fresh machine)\n";
  for (const int signal : {SIGINT, SIGTERM}) {
    const std::string nom = signal == SIGINT ? "SIGINT" : "SIGTERM";
    for (int fois = 1; fois <= 5; ++fois) {
      SCOPED_TRACE(nom + " to the group, run " + std::to_string(fois));
      const Arret a = ArreteSetup(t, signal);
      EXPECT_TRUE(a.fini) << a.sortie;
      EXPECT_EQ(a.code, 128 + signal) << a.sortie;
      EXPECT_EQ(a.sortie,
                annonce + "setup: interrupted (" + nom +
                    "): waiting for apt-get to end, as an installation cut short leaves packages half "
                    "installed\n");
    }
  }
}

// Before, setup.sh set its handler only just before apt-get started: stopped
// while it checked which packages were there (its first tenths of a second,
// longer on a slow machine; here a dpkg-query that takes a moment for each
// package), it ended 130 or 143 with no line. SIGTERM to setup.sh alone
// comes while bash reads dpkg-query's answer, and is acted on once it read it.
TEST(MiseEnPlace, StoppedWhileItChecksWhichPackagesAreThereItSaysSo) {
  tolv::test::CDossierTemp temp("tolv-mise-en-place-");
  const std::string t = temp.Chemin();
  BinRacine(t, "echo \"dpkg-query $*\" >> \"$JOURNAL\"\n/bin/sleep 0.2\nexit 1\n",
            "echo \"apt-get $*\" >> \"$JOURNAL\"\n");
  struct Cas {
    int signal;
    bool groupe;
  };
  for (const Cas& c : {Cas{SIGINT, true}, Cas{SIGTERM, true}, Cas{SIGTERM, false}}) {
    const std::string nom = c.signal == SIGINT ? "SIGINT" : "SIGTERM";
    SCOPED_TRACE(nom + (c.groupe ? " to the group" : " to setup.sh"));
    const Arret a = ArreteSetup(t, c.signal, "dpkg-query ", c.groupe);
    EXPECT_TRUE(a.fini) << a.sortie;
    EXPECT_EQ(a.code, 128 + c.signal) << a.sortie;
    EXPECT_EQ(a.sortie, "setup: interrupted (" + nom + ")\n");
    // No apt-get ran.
    EXPECT_EQ(tolv::kit::LireFichier(t + "/appels").find("apt-get"), std::string::npos);
  }
}

// Stopped the instant its handler is set, before anything runs (the signal
// comes as the script sets its trap for it: bash's startup file, BASH_ENV,
// puts a `trap` before the builtin that has the script send it to itself
// then), it says so and ends 130 or 143 at once: no apt-get runs.
TEST(MiseEnPlace, StoppedTheInstantItsHandlerIsSetItSaysSoAndRunsNothing) {
  tolv::test::CDossierTemp temp("tolv-mise-en-place-");
  const std::string t = temp.Chemin(), journal = t + "/appels";
  const std::string bin = BinRacine(t, "exit 1\n", "echo \"apt-get $*\" >> \"$JOURNAL\"\n");
  std::ofstream(t + "/demarrage") << "trap() {\n"
                                     "  builtin trap \"$@\" || return\n"
                                     "  [ \"${!#}\" = \"$SIGNAL\" ] && [[ $1 == *interrompu* ]] && kill -s "
                                     "\"$SIGNAL\" $$\n"
                                     "  return 0\n"
                                     "}\n";
  for (const int signal : {SIGINT, SIGTERM}) {
    const std::string nom = signal == SIGINT ? "INT" : "TERM";
    SCOPED_TRACE(nom);
    std::remove(journal.c_str());
    const pid_t pid =
        tolv::test::LanceEnGroupe("exec env -i HOME='" + t + "' PATH='" + bin + "' JOURNAL='" + journal +
                                  "' BASH_ENV='" + t + "/demarrage' SIGNAL=" + nom + " /usr/bin/bash '" +
                                  kSource + "/tools/setup.sh' >'" + t + "/sortie' 2>&1 </dev/null");
    ASSERT_GT(pid, 0);
    int statut = 0;
    const bool fini = tolv::test::FinitDans(pid, statut, 30);
    if (!fini) {
      kill(-pid, SIGKILL);
      waitpid(pid, &statut, 0);
    }
    const std::string sortie = tolv::kit::LireFichier(t + "/sortie");
    EXPECT_TRUE(fini) << sortie;
    EXPECT_TRUE(WIFSIGNALED(statut) && WTERMSIG(statut) == signal) << sortie;
    EXPECT_EQ(sortie, "setup: interrupted (SIG" + nom + ")\n");
    EXPECT_EQ(tolv::kit::LireFichier(journal), "") << "no apt-get";
  }
}

TEST(MiseEnPlace, AMachineThatHasEverythingRunsNothing) {
  for (const char* mode : {"", "--test", "--daw"}) {
    SCOPED_TRACE(mode);
    const Resultat r = Machine(1000, "", false).Lance(kSource + "/tools/setup.sh " + mode);
    EXPECT_EQ(r.code, 0) << r.sortie;
    EXPECT_EQ(r.sortie, "");
    EXPECT_EQ(r.appels, "");
  }
}

}  // namespace
