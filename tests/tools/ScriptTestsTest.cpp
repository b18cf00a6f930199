// What tools/test.sh prints, run from a copy of the clone's scripts on a
// machine of stand-ins, so that a run takes a moment: tools/setup.sh has
// nothing to install, `cmake` prints what a configure and a make of two files print (or
// an error), `ctest` what ctest prints of three tests (one failed, or crashed,
// with its output after its line), and `nproc` says 4.
// - The run shows where it is in a few lines (configure, the build a line a
//   step of 10 %, the tests a line a tenth of them; on a terminal, a line
//   that updates itself) and names first the log that keeps what the build
//   and the tests printed, byte for byte.
// - A failed test is named with how it failed and the line of the log its
//   output starts at, and the run ends with ctest's code; a build or a
//   configure that fails shows its errors and runs no test.
// - SIGINT to its process group (Ctrl-C) or SIGTERM to it, while the setup,
//   the build or the tests run, ends it at once with 130 or 143 and one line:
//   every process the step started ended with it.
// - A stop signals only the processes it took (tools/lib/signaux.sh): not one
//   that got the id of one of them once that one ended, nor the session of
//   someone else's that got its step's session's id, nor a process of a
//   nested PID namespace whose mark holds test.sh's id.
// - An X server lock file made during the run fails it, named, once no X
//   server holds its display any more: not while a server of another PID
//   namespace that shares /tmp, whose number is none here, answers on it,
//   nor when the lock was there before the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host/signal/SignalKit.h"
#include "tests/kit/Commande.h"
#include "tests/kit/DossierTemp.h"
#include "tests/kit/Motifs.h"
#include "tests/tools/PiloteArret.h"

namespace {

const std::string kSource = TOLV_SOURCE_DIR;

using tolv::test::Processus;
using tolv::test::Script;

// The times a step took, which vary, as "T".
std::string SansDurees(const std::string& texte) {
  return tolv::test::RemplaceMotif(texte, "[0-9]+\\.[0-9] s|[0-9]+ min [0-9]{2} s", "T");
}

// What each stand-in prints: a make of two files, or a compiler's error
// (ECHEC=build); ctest's three tests, one of which fails and one crashes
// (ECHEC=tests), ctest's complaint with no test run (ECHEC=ctest), or a test
// that leaves a file in TMPDIR (ECHEC=reste); a script `x` beside the texts,
// when there is one, runs once the tests passed (it starts X servers, whose
// output goes elsewhere, and leaves them running). With ATTENTE=<step>, the step
// waits for a signal with a child, which writes the file `attente` once it
// takes SIGINT (bash starts a background child with it ignored); with LENT=1
// that child waits with a child of its own, and takes 1 s to end on SIGTERM.
// With LAISSE=session (or seul), ctest leaves a process that holds its
// output, in its session (or in one of its own), which writes the file
// `attente` once ctest is gone and waited for; with LAISSE=deux, both the
// one in a session of its own and one in ctest's session that holds none of
// its output (a daemon, say); with LAISSE=reprise, the one in a session of
// its own, once a session of someone else's took ctest's id.
const char kConfigure[] =
    "-- The CXX compiler identification is GNU 12.2.0\n"
    "-- Configuring done\n";
const char kConfigureEchec[] =
    "-- The CXX compiler identification is GNU 12.2.0\n"
    "CMake Error at CMakeLists.txt:12 (find_package):\n"
    "  Could not find a package configuration file provided by \"GTest\"\n"
    "-- Configuring incomplete, errors occurred!\n";
const char kBuild[] =
    "[  7%] Building CXX object core/CMakeFiles/tolv_core.dir/Voix.cpp.o\n"
    "[ 50%] Building CXX object core/CMakeFiles/tolv_core.dir/Filtre.cpp.o\n"
    "[ 57%] Linking CXX static library libtolv_core.a\n"
    "[100%] Built target tolv_core\n";
const char kErreur[] =
    "[ 50%] Building CXX object core/CMakeFiles/tolv_core.dir/Filtre.cpp.o\n"
    "core/Filtre.cpp:31:5: error: 'gain' was not declared in this scope\n"
    "   31 |     gain = 0;\n"
    "      |     ^~~~\n"
    "make[2]: *** [core/CMakeFiles/tolv_core.dir/build.make:90: core/Filtre.cpp.o] Error 1\n";
const char kTests[] =
    "Test project /clone/build/release\n"
    "    Start 1: Voix.Joue\n"
    "    Start 2: Filtre/Coupure.Tient/Basse  # GetParam() = 0.5\n"
    "    Start 3: Filtre.Resonne\n"
    "1/3 Test #2: Filtre/Coupure.Tient/Basse  # GetParam() = 0.5 ...   Passed    0.01 sec\n";
const char kTestsFin[] =
    "2/3 Test #1: Voix.Joue ............................................   Passed    0.02 sec\n"
    "3/3 Test #3: Filtre.Resonne .......................................   Passed    0.03 sec\n"
    "\n"
    "100% tests passed, 0 tests failed out of 3\n";
const char kTestsEchecs[] =
    "2/3 Test #1: Voix.Joue ............................................***Failed    0.02 sec\n"
    "Voix.cpp:40: Failure\n"
    "Expected equality of these values:\n"
    "\n"
    "3/3 Test #3: Filtre.Resonne .......................................***Exception: SegFault  0.03 sec\n"
    "\n"
    "33% tests passed, 2 tests failed out of 3\n";
const char kCtestEchec[] = "No tests were found!!!\n";

class Clone {
 public:
  Clone() : temp_("tolv-script-tests-") {
    const std::string t = temp_.Chemin(), bin = t + "/bin";
    std::filesystem::create_directories(t + "/c/tools/lib");
    std::filesystem::create_directory(bin);
    std::filesystem::copy_file(kSource + "/tools/test.sh", t + "/c/tools/test.sh");
    for (const auto& e : std::filesystem::directory_iterator(kSource + "/tools/lib"))
      std::filesystem::copy_file(e.path(), t + "/c/tools/lib/" + e.path().filename().string());
    Script(bin + "/nproc", "echo 4\n");
    // The stand-ins print the texts above, kept beside them.
    const std::string textes = t + "/textes/";
    std::filesystem::create_directory(textes);
    const std::pair<const char*, const char*> fichiers[] = {{"configure", kConfigure},
                                                            {"configure-echec", kConfigureEchec},
                                                            {"build", kBuild},
                                                            {"erreur", kErreur},
                                                            {"tests", kTests},
                                                            {"tests-fin", kTestsFin},
                                                            {"tests-echecs", kTestsEchecs},
                                                            {"ctest-echec", kCtestEchec}};
    for (const auto& [nom, texte] : fichiers) std::ofstream(textes + nom) << texte;
    const std::string entete = "t='" + textes + "'" + R"(
if [ "${ATTENTE:-}" = "$(basename "$0")$1" ] && [ -n "${LENT:-}" ]; then
  env --default-signal=INT sh -c 'trap "sleep 1; kill \$! 2>/dev/null; exit 0" TERM; : > attente; sleep 60 & wait' &
  wait
elif [ "${ATTENTE:-}" = "$(basename "$0")$1" ]; then
  env --default-signal=INT sh -c ': > attente; exec sleep 60' & wait
fi
)";
    // With ORPHELIN=1, setup.sh first starts a program in a session of its
    // own, whose parent ends at once: it is no descendant of setup.sh's.
    Script(
        t + "/c/tools/setup.sh",
        "[ -z \"${ORPHELIN:-}\" ] || setsid -f sleep 60 </dev/null >/dev/null 2>&1\n" + entete + "exit 0\n");
    Script(bin + "/cmake", entete + R"(if [ "$1" = --build ]; then
  if [ "${ECHEC:-}" = build ]; then cat "$t/erreur"; exit 2; fi
  cat "$t/build"; touch "$2/Voix.o" "$2/Filtre.o"
elif [ "${ECHEC:-}" = configure ]; then cat "$t/configure-echec"; exit 1
else mkdir -p "$4"; cat "$t/configure"
fi
)");
    Script(textes + "laisse", R"(while read -r l 2>/dev/null </proc/"$1"/stat; do
  c=(${l##*) })
  [ "${c[19]}" = "$2" ] || break
  sleep 0.01
done
[ -z "${REPRISE:-}" ] || "${0%/*}/reprise" "$1"
: >attente
exec sleep 60
)");
    // Once ctest's id is free: a process of someone else's (AUTRE=1, none
    // of the run's marks) takes it (ns_last_pid, in a PID namespace of the
    // run's own) and makes a session of its own with two children.
    Script(textes + "reprise", R"(a=$1 d=${0%/*}
for f in /proc/self/fd/*; do # none of the step's descriptors
  f=${f##*/}
  [ "$f" -le 2 ] || eval "exec $f>&-" 2>/dev/null
done
exec </dev/null >/dev/null 2>&1
# Another process of the namespace (a `sleep` of a waiting loop) may take
# the id first: tried again once it ended, a moment later (a wait that
# starts no process, on a FIFO nobody writes to).
mkfifo "$d/tube" && exec 9<>"$d/tube"
for ((n = 0; n < 1000; n++)); do
  echo $((a - 1)) >/proc/sys/kernel/ns_last_pid
  env -u MARQUE -u SIGNAUX_ETAPE AUTRE=1 setsid /bin/bash -c 'sleep 300 & sleep 300 & : >"$0"; wait' "$d/pret" &
  [ "$!" != "$a" ] || break
  kill -KILL "$!"; wait "$!"
  read -r -t 0.01 -u 9 || :
done
[ "$!" = "$a" ] || echo "no process got the id $a" >"$d/sans-reprise"
until [ -e "$d/pret" ] || [ -e "$d/sans-reprise" ]; do sleep 0.01; done
)");
    Script(bin + "/ctest", entete + R"(if [ "${ECHEC:-}" = ctest ]; then cat "$t/ctest-echec" >&2; exit 8; fi
if [ -n "${LAISSE:-}" ]; then
  read -r l </proc/$$/stat; c=(${l##*) })
  case $LAISSE in
    seul) setsid -f "$t/laisse" $$ "${c[19]}" ;;
    deux)
      setsid -f "$t/laisse" $$ "${c[19]}"
      (
        for f in /proc/self/fd/*; do
          f=${f##*/}
          [ "$f" -le 2 ] || eval "exec $f>&-" 2>/dev/null
        done
        exec "$t/laisse" $$ "${c[19]}"
      ) </dev/null >/dev/null 2>&1 &
      ;;
    reprise) REPRISE=1 setsid -f "$t/laisse" $$ "${c[19]}" ;;
    *) "$t/laisse" $$ "${c[19]}" & ;;
  esac
fi
cat "$t/tests"
if [ "${ECHEC:-}" = tests ]; then cat "$t/tests-echecs"; exit 8; fi
if [ "${ECHEC:-}" = reste ]; then : > "$TMPDIR/reste"; fi
if [ -x "$t/x" ]; then "$t/x" || exit 9; fi
cat "$t/tests-fin"
)");
    chemin_ = bin + ":/usr/bin:/bin";
  }

  const std::string& Dossier() const { return temp_.Chemin(); }
  std::string Textes() const { return temp_.Chemin() + "/textes/"; }
  std::string Journal() const { return temp_.Chemin() + "/c/build/release/test.log"; }
  std::string Ligne(const std::string& variables) const {
    return "env -i HOME='" + temp_.Chemin() + "' PATH='" + chemin_ + "' MARQUE='" + temp_.Chemin() + "' " +
           variables + " /bin/bash '" + temp_.Chemin() + "/c/tools/test.sh'";
  }

 private:
  tolv::test::CDossierTemp temp_;
  std::string chemin_;
};

// The command with a /tmp of its own (a tmpfs in a user and mount namespace
// of its own, which needs no privilege): the X servers other tests start and
// stop meanwhile leave no lock file there for test.sh's check to see. The
// folder `dossier`, which may be under /tmp, is mounted back in it. The
// network and the process ids are its own too: the X servers it starts meet
// no other on their display's abstract socket, a process id none of its
// processes has is free for a test's lock to hold, and every process it
// leaves ends with its first one, which waits for the command.
std::string AvecTmpPropre(const std::string& dossier, const std::string& commande) {
  return "unshare -rmnpf --kill-child --mount-proc sh -c 'cd \"$0\" && mount -t tmpfs tmpfs /tmp && "
         "mkdir -p \"$0\" && mount --no-canonicalize --bind . \"$0\" && \"$@\"; exit $?' '" +
         dossier + "' " + commande;
}

// What a run prints first, and while its configure and its build pass.
const char kDebut[] = "test: the output of the build and of the tests goes to ";
const char kAvancement[] =
    "test: [1/3] configure: T\n"
    "test: [2/3] build:  50%, 2 files compiled\n"
    "test: [2/3] build: 100%, 2 files compiled\n"
    "test: [2/3] build: 2 files compiled in T (4 jobs)\n"
    "test: [3/3] tests: 1/3, 0 failed\n";
const char kTestsPasses[] =
    "test: [3/3] tests: 2/3, 0 failed\ntest: [3/3] tests: 3/3, 0 failed, in T (4 jobs)\n";

// What a run of `clone` prints: its first line, then `sortie`, in which "@"
// stands for the log and "$" for the clone's folder.
std::string Attendu(const Clone& clone, const std::string& sortie) {
  std::string attendu = kDebut + clone.Journal() + "\n" + sortie;
  for (size_t i; (i = attendu.find('@')) != std::string::npos;) attendu.replace(i, 1, clone.Journal());
  for (size_t i; (i = attendu.find('$')) != std::string::npos;) attendu.replace(i, 1, clone.Dossier());
  return attendu;
}

// Whether the command can run with a /tmp of its own; why not, otherwise.
std::string TmpPropreImpossible() {
  const tolv::test::CDossierTemp essai("tolv-script-tests-");
  const tolv::test::SortieCommande possible =
      tolv::test::LanceCommande(AvecTmpPropre(essai.Chemin(), "true") + " 2>&1");
  return possible.code == 0 ? "" : possible.texte.empty() ? "unshare failed" : possible.texte;
}

TEST(ScriptTests, TheRunSaysWhereItIsAndKeepsTheFullOutputInTheLogItNames) {
  if (const std::string pourquoi = TmpPropreImpossible(); !pourquoi.empty())
    GTEST_SKIP() << "no user and mount namespace to give the run a /tmp of its own (" << pourquoi << ")";
  struct Cas {
    const char* echec;  // what the stand-ins fail at
    int code;
    std::string sortie;     // standard output and error, times as T
    std::string journal;    // the log, byte for byte
    bool terminal = false;  // standard output a terminal (its line ends "\r\n")
  };
  const std::string build = kAvancement;
  const std::string tests = std::string(kConfigure) + kBuild + kTests;
  const Cas table[] = {
      {"", 0, build + kTestsPasses, tests + kTestsFin},
      // On a terminal, a line that updates itself and is blanked for the last.
      {"", 0,
       "test: [1/3] configure: T\n"
       "\rtest: [2/3] build:   7%, 1 file compiled\rtest: [2/3] build:  50%, 2 files compiled"
       "\rtest: [2/3] build:  57%, 2 files compiled\rtest: [2/3] build: 100%, 2 files compiled\r" +
           std::string(41, ' ') +
           "\rtest: [2/3] build: 2 files compiled in T (4 jobs)\n"
           "\rtest: [3/3] tests: 1/3, 0 failed\rtest: [3/3] tests: 2/3, 0 failed\rtest: [3/3] tests: 3/3, 0 "
           "failed\r" +
           std::string(32, ' ') + "\rtest: [3/3] tests: 3/3, 0 failed, in T (4 jobs)\n",
       tests + kTestsFin, true},
      // The log's line 12 is the failed test's, 16 the crashed one's.
      {"tests", 8,
       build + "test: [3/3] tests: 2/3, 1 failed\n"
               "test: [3/3] tests: 3/3, 2 failed, in T (4 jobs)\n"
               "test: failed: Voix.Joue (Failed), its output at @:12\n"
               "test: failed: Filtre.Resonne (Exception: SegFault), its output at @:16\n",
       tests + kTestsEchecs},
      {"reste", 1,
       build + kTestsPasses +
           "test: the tests left 1 entries in their temporary folder $/c/build/release/tmp-tests:\n"
           "    $/c/build/release/tmp-tests/reste\n",
       tests + kTestsFin},
      {"ctest", 8,
       build.substr(0, build.find("test: [3/3]")) +
           "test: [3/3] tests: 0/0, 0 failed, in T (4 jobs)\n"
           "test: ctest failed (status 8); the end of @:\n" +
           kConfigure + kBuild + kCtestEchec,
       std::string(kConfigure) + kBuild + kCtestEchec},
      // The compiler's errors, from the first, and no test runs.
      {"build", 2,
       "test: [1/3] configure: T\n"
       "test: [2/3] build:  50%, 1 file compiled\n"
       "test: build failed; the errors in @:\n" +
           std::string(kErreur).substr(std::string(kErreur).find('\n') + 1),
       std::string(kConfigure) + kErreur},
      {"configure", 1,
       "test: configure failed; the errors in @:\n" +
           std::string(kConfigureEchec).substr(std::string(kConfigureEchec).find('\n') + 1),
       kConfigureEchec},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(std::string("failing at: ") + (c.echec[0] ? c.echec : "nothing") +
                 (c.terminal ? ", on a terminal" : ""));
    const Clone clone;
    const std::string ligne = clone.Ligne(std::string("ECHEC=") + c.echec);
    const tolv::test::SortieCommande r = tolv::test::LanceCommande(
        AvecTmpPropre(clone.Dossier(), c.terminal ? "script -qec \"" + ligne + "\" /dev/null" : ligne) +
        " 2>&1 </dev/null");
    std::string attendu = Attendu(clone, c.sortie);
    for (size_t i = 0; c.terminal && (i = attendu.find('\n', i)) != std::string::npos; i += 2)
      attendu.insert(i, "\r");
    EXPECT_EQ(r.code, c.code) << r.texte;
    EXPECT_EQ(SansDurees(r.texte), attendu);
    EXPECT_EQ(tolv::kit::LireFichier(clone.Journal()), c.journal);
  }
}

// test.sh started as a terminal starts it, in a process group of its own,
// and stopped once the stand-in of `etape` ("setup.sh--test", "cmake--build"
// or "ctest--test-dir") waits with its child: SIGINT to the group, or SIGTERM
// to test.sh alone. SIGINT ends setup.sh of itself, so that the handler finds
// it gone. Before, test.sh ended once the step's first program did: a
// process of the step that took a moment to end on SIGTERM (`lent`) was
// still there (at a load of 30, once, the stand-in's sleep). A program
// setup.sh started in a session of its own (`orphelin`), out of test.sh's
// process tree and group, is found by the mark test.sh gives setup.sh. And
// stopped once ctest ended, while a process a test left (`laisse`) still
// held the step's output, test.sh waited for its reader to read it to its
// end: until that process ended, a minute later here.
TEST(ScriptTests, CtrlCOrSigtermEndsTheRunAndTheStepItRuns) {
  struct Cas {
    const char* etape;
    int signal;
    bool lent = false;
    bool orphelin = false;
    const char* laisse = "";  // ctest ended, a process left in its session, or in one of its own
  };
  const Cas table[] = {
      {"setup.sh--test", SIGINT},
      {"setup.sh--test", SIGTERM},
      {"cmake--build", SIGINT},
      {"cmake--build", SIGTERM},
      {"ctest--test-dir", SIGINT},
      {"ctest--test-dir", SIGTERM},
      {"setup.sh--test", SIGTERM, true},
      {"cmake--build", SIGTERM, true},
      {"ctest--test-dir", SIGTERM, true},
      {"setup.sh--test", SIGINT, false, true},
      {"setup.sh--test", SIGTERM, false, true},
      {"ctest--test-dir", SIGINT, false, false, "session"},
      {"ctest--test-dir", SIGTERM, false, false, "session"},
      {"ctest--test-dir", SIGINT, false, false, "seul"},
      {"ctest--test-dir", SIGTERM, false, false, "seul"},
      {"ctest--test-dir", SIGINT, false, false, "deux"},
      {"ctest--test-dir", SIGTERM, false, false, "deux"},
  };
  for (const Cas& c : table) {
    const std::string nom = c.signal == SIGINT ? "SIGINT" : "SIGTERM";
    const bool laisse = c.laisse[0] != '\0';
    SCOPED_TRACE(nom + (laisse ? " once " : " while ") + c.etape + (laisse ? " ended" : " runs") +
                 (c.lent ? ", a process of it slow to end" : "") +
                 (c.orphelin ? ", a program of it in a session of its own" : "") +
                 (laisse ? std::string(", a process it left holding its output, in ") +
                               (c.laisse == std::string("session") ? "its session"
                                : c.laisse == std::string("seul")  ? "a session of its own"
                                                                   : "a session of its own, and one in its "
                                                                     "session holding none")
                         : ""));
    const Clone clone;
    const std::string t = clone.Dossier(), attente = t + "/c/attente";
    const std::string ligne =
        "exec " +
        clone.Ligne((laisse ? std::string("LAISSE=") + c.laisse : std::string("ATTENTE=") + c.etape) +
                    (c.lent ? " LENT=1" : "") + (c.orphelin ? " ORPHELIN=1" : "")) +
        " >'" + t + "/stdout' 2>'" + t + "/stderr' </dev/null";
    const pid_t pid = tolv::test::LanceEnGroupe(ligne);
    ASSERT_GT(pid, 0);
    int statut = 0;
    // The signal once the step waits, however long a loaded machine takes
    // to get there; within 45 s of it, test.sh is to end (a guard against a
    // hang, short of the minute the step's stand-in waits).
    const tolv::test::Attente vue =
        tolv::test::AttendEtape(pid, statut, [&] { return std::filesystem::exists(attente); });
    EXPECT_EQ(vue, tolv::test::Attente::Vue) << "test.sh ended before " << c.etape << " waited, or hangs";
    bool fini = vue == tolv::test::Attente::Finie;
    if (vue == tolv::test::Attente::Vue) {
      kill(c.signal == SIGINT ? -pid : pid, c.signal);
      fini = tolv::test::FinitDans(pid, statut, 45);
    }
    const std::vector<pid_t> restants = Processus("MARQUE=" + t);
    for (const pid_t p : restants) tolv::test::SignaleMarque(p, SIGKILL, "MARQUE=" + t);
    if (!fini) {
      kill(-pid, SIGKILL);
      waitpid(pid, &statut, 0);
    }
    const int code = WIFEXITED(statut)     ? WEXITSTATUS(statut)
                     : WIFSIGNALED(statut) ? 128 + WTERMSIG(statut)
                                           : -1;
    const std::string sortie = tolv::kit::LireFichier(t + "/stdout");
    EXPECT_TRUE(fini) << sortie;
    EXPECT_EQ(code, 128 + c.signal) << sortie;
    EXPECT_EQ(tolv::kit::LireFichier(t + "/stderr"), "test: interrupted (" + nom + ")\n") << sortie;
    EXPECT_EQ(restants, std::vector<pid_t>{}) << sortie;
  }
}

// Runs test.sh in `clone` with a /tmp of its own, its stand-in ctest leaving
// X servers behind once the tests passed with `serveurs`: bash lines, in
// which `fond COMMAND...` starts a server in the background with none of the
// step's descriptors (the step's reader waits until every writer is gone),
// `pret N` waits until the server of display N has its lock and its socket,
// and `tue N` starts a server of display N and, once it is ready, kills it
// (SIGKILL: its lock and its socket file stay). Those still running end with
// the command. The bash lines `avant` run first, in the same /tmp and PID
// namespace, before test.sh starts.
tolv::test::SortieCommande LanceAvecServeurs(const Clone& clone, const std::string& serveurs,
                                             const std::string& avant = "") {
  tolv::test::Script(clone.Textes() + "x", R"(fond() {
  (
    for f in /proc/self/fd/*; do
      f=${f##*/}
      [ "$f" -le 2 ] || eval "exec $f>&-" 2>/dev/null
    done
    exec "$@" >/dev/null 2>&1 </dev/null
  ) &
}
pret() {
  for _ in $(seq 200); do [ -s "/tmp/.X$1-lock" ] && [ -S "/tmp/.X11-unix/X$1" ] && return; sleep 0.05; done
  echo "no X server on :$1" >&2
  exit 1
}
tue() {
  fond Xvfb ":$1" -nolisten tcp
  pret "$1"
  kill -KILL $!
  wait $! 2>/dev/null || true
}
)" + serveurs);
  tolv::test::Script(clone.Textes() + "avant", avant + "\nexec \"$@\"\n");
  return tolv::test::LanceCommande(
      AvecTmpPropre(clone.Dossier(), "/bin/bash '" + clone.Textes() + "avant' " + clone.Ligne("")) +
      " 2>&1 </dev/null");
}

// What a run of `clone` prints once its tests passed and left the X server
// locks `restes` (one line each, none when empty), which it names.
std::string AttenduRestes(const Clone& clone, const std::string& restes) {
  return Attendu(
      clone,
      kAvancement + std::string(kTestsPasses) +
          (restes.empty() ? ""
                          : "test: X server lock files left in /tmp by servers that are gone:\n" + restes));
}

// Why the X servers of these tests cannot run, or nothing.
std::string SansServeurs() {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return "Xvfb is not installed (tools/setup.sh installs it)";
  if (const std::string pourquoi = TmpPropreImpossible(); !pourquoi.empty())
    return "no user and mount namespace to give the run a /tmp of its own (" + pourquoi + ")";
  return "";
}

// X server lock files made while the tests ran and left in /tmp: the run
// fails and names them only when no server answers on their display. A
// server whose lock holds a number that is no process here (as one started
// in another PID namespace writes) still answers; one killed (SIGKILL: its
// lock and its socket file stay) is gone, as is the server of a lock alone.
// 30000 is no process here: the run has a PID namespace of its own.
TEST(ScriptTests, AnXServerLockFailsTheRunOnlyOnceNoServerAnswersOnItsDisplay) {
  if (const std::string pourquoi = SansServeurs(); !pourquoi.empty()) GTEST_SKIP() << pourquoi;
  struct Cas {
    const char* nom;
    const char* serveurs;
    const char* restes;  // the locks named
  };
  const Cas table[] = {
      {"a running server whose lock holds a number that is no process here",
       "fond Xvfb :79 -nolisten tcp\n"
       "pret 79\n"
       "rm -f /tmp/.X79-lock\n"
       "printf '%10d\\n' 30000 >/tmp/.X79-lock\n",
       ""},
      {"a server killed, its lock and its socket file left", "tue 80\n", "    /tmp/.X80-lock\n"},
      {"a lock alone", "printf '%10d\\n' 30000 >/tmp/.X81-lock\n", "    /tmp/.X81-lock\n"},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.nom);
    const Clone clone;
    const tolv::test::SortieCommande r = LanceAvecServeurs(clone, c.serveurs);
    const std::string restes = c.restes;
    EXPECT_EQ(r.code, restes.empty() ? 0 : 1) << r.texte;
    EXPECT_EQ(SansDurees(r.texte), AttenduRestes(clone, restes));
  }
}

// A lock there before the run began is someone else's, whatever becomes of
// the number it holds: a server of another PID namespace that was killed
// there left it, holding a number that is a process here as the tests begin
// and none once that process ended during the tests (or none from the
// start). Before, the run failed and named it. Made anew while the tests
// ran, by a server of the run's that was killed, it is the run's: named.
TEST(ScriptTests, AnXServerLockMadeBeforeTheRunDoesNotFailIt) {
  if (const std::string pourquoi = SansServeurs(); !pourquoi.empty()) GTEST_SKIP() << pourquoi;
  // `hote N`: a lock of display N, made a minute before the run, holding
  // the number of a process of the run's namespace, which the tests end
  // (`fin N`); one of display N holding a number that is no process.
  const std::string avant =
      "hote() {\n"
      "  ( sleep 600 & echo $! >\"${0%/*}/hote$1\"; wait ) >/dev/null 2>&1 </dev/null &\n"
      "  until [ -s \"${0%/*}/hote$1\" ]; do sleep 0.01; done\n"
      "  printf '%10d\\n' \"$(cat \"${0%/*}/hote$1\")\" >/tmp/.X$1-lock\n"
      "  touch -d '1 minute ago' /tmp/.X$1-lock\n"
      "}\n"
      "perime() { printf '%10d\\n' 30000 >/tmp/.X$1-lock; touch -d '1 minute ago' /tmp/.X$1-lock; }\n";
  const std::string fin =
      "fin() {\n"
      "  p=$(cat \"${0%/*}/hote$1\")\n"
      "  kill \"$p\"\n"
      "  for _ in $(seq 1000); do [ -e \"/proc/$p\" ] || return 0; sleep 0.01; done\n"
      "  echo \"process $p still there\" >&2; exit 1\n"
      "}\n";
  struct Cas {
    const char* nom;
    const char* avant;     // before the run
    const char* serveurs;  // while the tests run
    const char* restes;    // the locks named
  };
  const Cas table[] = {
      {"its number a process here as the tests begin, which ends during them", "hote 83\n", "fin 83\n", ""},
      {"its number no process here from the start", "perime 84\n", "", ""},
      {"made anew during the tests, by a server killed", "perime 85\n", "tue 85\n", "    /tmp/.X85-lock\n"},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.nom);
    const Clone clone;
    const tolv::test::SortieCommande r = LanceAvecServeurs(clone, fin + c.serveurs, avant + c.avant);
    const std::string restes = c.restes;
    EXPECT_EQ(r.code, restes.empty() ? 0 : 1) << r.texte;
    EXPECT_EQ(SansDurees(r.texte), AttenduRestes(clone, restes));
  }
}

// An X server started while the tests ran in a PID namespace of its own that
// shares /tmp (a sandbox's, a container's), still running when the run ends:
// its lock holds its number there, which is no process here, and it answers
// on its display. The run passes.
TEST(ScriptTests, ARunningXServerOfAnotherPidNamespaceDoesNotFailTheRun) {
  if (const std::string pourquoi = SansServeurs(); !pourquoi.empty()) GTEST_SKIP() << pourquoi;
  const Clone clone;
  // Its number set through ns_last_pid: 30000, which is no process of the run's.
  const std::string espace =
      "unshare --pid --fork --mount-proc --kill-child sh -c '"
      "echo 29999 >/proc/sys/kernel/ns_last_pid || exit; ";
  const tolv::test::SortieCommande possible =
      tolv::test::LanceCommande(AvecTmpPropre(clone.Dossier(), espace + "true'") + " 2>&1");
  if (possible.code != 0)
    GTEST_SKIP()
        << "no PID namespace of its own, with a process number chosen, for an X server in the run's ("
        << possible.texte << ")";
  const tolv::test::SortieCommande r =
      LanceAvecServeurs(clone, "fond " + espace +
                                   "Xvfb :78 -nolisten tcp & wait'\n"
                                   "pret 78\n"
                                   "tr -dc 0-9 </tmp/.X78-lock >\"${0%/*}/numero\"\n");
  EXPECT_EQ(r.code, 0) << r.texte;
  EXPECT_EQ(SansDurees(r.texte), Attendu(clone, kAvancement + std::string(kTestsPasses)));
  EXPECT_EQ(tolv::kit::LireFichier(clone.Textes() + "numero"), "30000");
}

// test.sh started through a link to the clone's tools folder, from another
// folder: it runs in the clone the link leads to, not in the link's folder,
// where there is no tools/setup.sh, and prints what a run prints there.
TEST(ScriptTests, StartedThroughALinkToItsFolderItRunsInTheClone) {
  if (const std::string pourquoi = TmpPropreImpossible(); !pourquoi.empty())
    GTEST_SKIP() << "no user and mount namespace to give the run a /tmp of its own (" << pourquoi << ")";
  const Clone clone;
  const std::string t = clone.Dossier(), lien = t + "/liens/outils";
  std::filesystem::create_directories(t + "/liens");
  std::filesystem::create_symlink(t + "/c/tools", lien);
  std::string ligne = clone.Ligne("");
  ligne.replace(ligne.find(t + "/c/tools/test.sh"), t.size() + 16, lien + "/test.sh");
  const tolv::test::SortieCommande r = tolv::test::LanceCommande(
      AvecTmpPropre(t, "sh -c 'cd / && exec \"$@\"' _ " + ligne) + " 2>&1 </dev/null");
  EXPECT_EQ(r.code, 0) << r.texte;
  EXPECT_EQ(SansDurees(r.texte), Attendu(clone, kAvancement + std::string(kTestsPasses)));
  EXPECT_EQ(tolv::kit::LireFichier(clone.Journal()), std::string(kConfigure) + kBuild + kTests + kTestsFin);
  EXPECT_FALSE(std::filesystem::exists(t + "/liens/build")) << "nothing made beside the link";
}

// Before, a stop sent its signals to the ids it had kept, whichever process
// had them then: in a PID namespace of its own, the run's library takes a
// step's processes, as test.sh and daw_check.sh take them before they wait
// for the step (its descendants, or those that carry its mark); one of them
// ends of SIGTERM, and its id goes to a new process (ns_last_pid), before
// the library ends what it took. The new process got SIGTERM; it is now left
// alone, while the other taken one, which ignores SIGTERM, gets SIGKILL.
TEST(ScriptTests, AStopSignalsOnlyTheProcessesItTookNotOneThatGotTheIdOfOneOfThem) {
  const tolv::test::SortieCommande possible = tolv::test::LanceCommande(
      "unshare -rpf --kill-child --mount-proc sh -c 'echo 99 >/proc/sys/kernel/ns_last_pid' 2>&1");
  if (possible.code != 0)
    GTEST_SKIP() << "no PID namespace of its own with a process number chosen (" << possible.texte << ")";
  const tolv::test::CDossierTemp temp("tolv-script-tests-");
  const std::string t = temp.Chemin();
  // The step: `a` ends of SIGTERM, `b` ignores it; both are taken once they
  // started their program, whose environment alone carries the mark (the
  // script's shows none: exported later), and their parent only waits. Once `a` is gone, the process started
  // with ns_last_pid at a - 1 has its id (the namespace's processes start nothing meanwhile).
  Script(t + "/arret", R"sh(. "$1"
cd "${0%/*}"
export ETAPE=1
marque() {
  local v
  while IFS= read -r -d '' v; do [ "$v" != ETAPE=1 ] || return 0; done 2>/dev/null </proc/"$1"/environ
  return 1
}
( sleep 60 & echo $! >a
  (trap '' TERM; exec sleep 60) & echo $! >b
  : >pret
  wait ) 2>/dev/null &
p=$!
until [ -e pret ]; do sleep 0.01; done
read -r a <a; read -r b <b
until marque "$a" && marque "$b"; do sleep 0.01; done
case $2 in
  descendants) pris=$(signaux_descendants "$p") ;;
  marques) pris=$(signaux_marques ETAPE=1) ;;
esac
unset ETAPE
kill -s TERM "$a"
while [ -e "/proc/$a" ]; do sleep 0.01; done
for ((n = 0; n < 100; n++)); do
  echo $((a - 1)) >/proc/sys/kernel/ns_last_pid
  sleep 60 &
  nouveau=$!
  [ "$nouveau" != "$a" ] || break
  kill "$nouveau"; wait "$nouveau"
done
[ "$nouveau" = "$a" ] || { echo "no process got the id $a"; exit 3; }
# shellcheck disable=SC2086 # one id a word
set -- $pris
echo "taken: $#"
signaux_finis "$@"
if signaux_vivant "$nouveau"; then echo "the new process: left"; else wait "$nouveau"; echo "the new process: ended $?"; fi
wait "$p"
if [ -e "/proc/$b" ]; then echo "b: left"; else echo "b: gone"; fi
)sh");
  for (const char* prise : {"descendants", "marques"}) {
    SCOPED_TRACE(std::string("taken as ") + prise);
    const tolv::test::SortieCommande r =
        tolv::test::LanceCommande("unshare -rpf --kill-child --mount-proc /bin/bash '" + t + "/arret' '" +
                                  kSource + "/tools/lib/signaux.sh' " + prise + " 2>&1 </dev/null");
    EXPECT_EQ(r.code, 0) << r.texte;
    EXPECT_EQ(r.texte, "taken: 2\nthe new process: left\nb: gone\n");
    for (const char* f : {"a", "b", "pret"}) std::remove((t + "/" + f).c_str());
  }
}

// test.sh stopped (SIGTERM) in a PID namespace of its own, beside processes
// of someone else's (AUTRE=1) that a stop of the old test.sh took for its
// own:
// - `reprise`: ctest ended and was waited for, a process it left in a
//   session of its own still holding its output, and ctest's id, its step's
//   session's, went to a process that made a session of its own with two
//   children. Before, test.sh ended every process of the session that had
//   the id.
// - `marque`: while setup.sh runs, a process of a PID namespace nested in
//   the run's, whose id there is test.sh's here, carries SIGNAUX_ETAPE with
//   that id, as a test.sh of that namespace marks its step. Before, test.sh
//   marked its step with its bare id, and ended that process too.
// What the run left ends with it; the others are left.
TEST(ScriptTests, AStopLeavesTheProcessesOfSomeoneElseThatCarryTheRunsIds) {
  if (const std::string pourquoi = tolv::test::EspacePidImpossible(); !pourquoi.empty())
    GTEST_SKIP() << "no PID namespace of its own with a process number chosen (" << pourquoi << ")";
  const struct {
    const char* cas;
    const char* variables;
    const char* autres;  // how many processes of someone else's are left
  } table[] = {
      {"reprise", "LAISSE=reprise", "3"},
      {"marque", "ATTENTE=setup.sh--test", "1"},
  };
  for (const auto& [cas, variables, autres] : table) {
    SCOPED_TRACE(cas);
    const Clone clone;
    const std::string t = clone.Dossier();
    Script(t + "/pilote", std::string(tolv::test::kPilote) + R"sh(t=$1 cas=$2; shift 2
lance "$@"
until [ -e "$t/c/attente" ]; do en_cours test.sh "$t/stdout"; done
if [ "$cas" = marque ]; then autre_marque MARQUE; fi
arrete test.sh
cat "$t/stderr" "$t/textes/sans-reprise" 2>/dev/null
compte "MARQUE=$t"
echo "someone else's: $autres; the run's: $restes"
)sh");
    const tolv::test::SortieCommande r = tolv::test::LanceCommande(
        tolv::test::LignePilote(t, cas + std::string(" ") + clone.Ligne(variables)));
    EXPECT_EQ(r.code, 0) << r.texte;
    EXPECT_EQ(r.texte, std::string("test.sh: 143\ntest: interrupted (SIGTERM)\nsomeone else's: ") + autres +
                           "; the run's: 0\n");
  }
}

// A script's child, once waited for, is its child no more: the library does
// not take a process that got its id since (ns_last_pid), whose parent is
// another, for it. Before the check of the parent, a stored child's id,
// reaped, was signalled later whoever had it.
TEST(ScriptTests, AChildWaitedForIsNotTakenForTheProcessThatGotItsId) {
  if (const std::string pourquoi = tolv::test::EspacePidImpossible(); !pourquoi.empty())
    GTEST_SKIP() << "no PID namespace of its own with a process number chosen (" << pourquoi << ")";
  const tolv::test::CDossierTemp temp("tolv-script-tests-");
  const std::string t = temp.Chemin();
  // The new process is a grandchild, whose parent ends at once: its parent
  // is then the namespace's first process, not the script.
  Script(t + "/pris", R"sh(. "$1"
echo 49 >/proc/sys/kernel/ns_last_pid
sleep 60 &
c=$!
signaux_pris "$c" $$ && echo "the child: taken"
kill "$c"; wait "$c"
for ((n = 0; n < 100; n++)); do
  echo $((c - 2)) >/proc/sys/kernel/ns_last_pid
  sh -c 'sleep 60 & echo $! >"$0"' "${0%/*}/nouveau"
  read -r nouveau <"${0%/*}/nouveau"
  [ "$nouveau" != "$c" ] || break
  kill "$nouveau"
done
[ "$nouveau" = "$c" ] || { echo "no process got the id $c"; exit 3; }
if signaux_pris "$c" $$; then echo "the new process: taken"; else echo "the new process: not taken"; fi
kill "$nouveau"
)sh");
  const tolv::test::SortieCommande r = tolv::test::LanceCommande(
      "unshare -rpf --kill-child --mount-proc sh -c '\"$0\" \"$@\" & wait' /bin/bash '" + t + "/pris' '" +
      kSource + "/tools/lib/signaux.sh' 2>&1 </dev/null");
  EXPECT_EQ(r.code, 0) << r.texte;
  EXPECT_EQ(r.texte, "the child: taken\nthe new process: not taken\n");
}

}  // namespace
