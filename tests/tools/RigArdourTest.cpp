// The Ardour processes that the DAW rig (tools/daw/render.sh) starts, seen
// through stand-ins: `ardour7-lua` is a script that writes down which Lua
// script it was given and the ARDOUR_FPU_FLAGS it was started with, says what
// the rig's scripts say when they succeed (or the status a test asks for) and
// writes a file where export.lua would; `sox` measures a level. No Ardour runs
// but in the last test, which runs Ardour's own and skips where it is missing.
// - On a processor with AVX-512F every Ardour process gets the processor's
//   other features in ARDOUR_FPU_FLAGS: Ardour 7.3's AVX-512 mixing writes
//   past the export's buffer and Ardour aborts as the export is freed. A
//   processor without it, or a value the user set, is left to Ardour.
// - --repeat-exports N renders the saved session N times more, each in a
//   process of its own and with no retry; one that aborts after writing its
//   file fails the run and is named with what it printed.
// - An output folder it cannot make or write is named with the reason before
//   any Ardour process runs, and a folder it can write keeps nothing of the try.
// - An earlier output stays byte for byte when a run fails, whatever the step
//   it fails at; a run that passes replaces it, and an earlier dry render too.
// - Ctrl-C (SIGINT to its process group) or SIGTERM, while Ardour builds the
//   session or renders it, or while bash reads a command substitution's
//   output, ends the run at once with 130 or 143 and one line on standard
//   error: no process of the run is left, nor anything of it in TMPDIR, and
//   the earlier output stays.
// - A note, a time, a velocity, a MIDI file or an effect rig.lua could not
//   use is a bad argument: the run ends 2, naming what it expected, before
//   anything runs or is made.
// - daw_check.sh and open-editor.sh, stopped as a terminal stops them at
//   their first steps or while Ardour starts, end 130 or 143 with their one
//   line on standard error and leave no process behind; they leave the
//   processes of someone else's that got their ids (a session that got
//   Ardour's, a nested PID namespace's process whose mark holds the check's).
// - open-editor.sh refuses an output folder it cannot enter in one line.
// - A GUI check step in which the JACK server dropped Ardour, and
//   daw_check.sh's render in which Ardour's engine halted, run once more,
//   naming the cause and keeping the first try; one that fails otherwise, or
//   halts again, still fails.
// - With Ardour: an instrument installed in the home's ~/.vst3 (a copy, or a
//   link to the build's bundle) is listed and found by its name and its UID.
// - With Ardour: the session it saves has the track's outputs connected to
//   the master bus even when Ardour's own auto-connect did not connect them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/signal/SignalKit.h"
#include "plugin/TolvIds.h"
#include "tests/kit/Commande.h"
#include "tests/kit/DossierTemp.h"
#include "tests/kit/Motifs.h"
#include "tests/tools/LectureWav.h"
#include "tests/tools/PiloteArret.h"

namespace {

const std::string kSource = TOLV_SOURCE_DIR;

using tolv::test::Processus;
using tolv::test::Script;

struct Interruption {
  bool fini = false;  // the script ended within `delai` s of the signal
  int code = -1;      // as a shell sees it: 128 + N for signal N
  std::string sortie, erreurs;
  std::vector<pid_t> restants;  // the run's processes still there once it ended
};

// `ligne` (for /bin/sh) started as a terminal starts a command: in a process
// group of its own, SIGINT at its default; once `journal` holds `marque`,
// `signal` goes to the group, as a terminal sends it, or to the command
// alone. The command writes its standard output and error to `sorties`/stdout
// and `sorties`/stderr. The signal waits for the mark however long a loaded
// machine takes to get there (before, it went after 20 s whatever the run
// had reached, and landed in an earlier step); a run that never gets there
// hangs, and is killed unsignalled. The command is to end within `delai`
// seconds of the signal: a guard against a hang too, long enough for a
// loaded machine, short of the 60 s the stand-ins that wait sleep (a script
// that waited for them rather than ending them would end after them).
Interruption Arrete(const std::string& ligne, const std::string& journal, const std::string& marque,
                    int signal, bool groupe, const std::string& sorties, double delai = 45) {
  const pid_t pid = tolv::test::LanceEnGroupe(ligne);
  Interruption r;
  if (pid < 0) return r;
  int statut = 0;
  const tolv::test::Attente vue = tolv::test::AttendEtape(
      pid, statut, [&] { return tolv::kit::LireFichier(journal).find(marque) != std::string::npos; });
  const bool deja = vue == tolv::test::Attente::Finie;
  if (vue == tolv::test::Attente::Vue) {
    kill(groupe ? -pid : pid, signal);
    r.fini = tolv::test::FinitDans(pid, statut, delai);
  } else if (vue == tolv::test::Attente::Bloquee) {
    ADD_FAILURE() << "the run hangs before '" << marque << "' in " << journal;
  }
  r.restants = Processus("JOURNAL=" + journal);
  for (const pid_t p : r.restants) tolv::test::SignaleMarque(p, SIGKILL, "JOURNAL=" + journal);
  if (!deja && !r.fini) {
    kill(-pid, SIGKILL);
    waitpid(pid, &statut, 0);
  }
  r.code = WIFEXITED(statut) ? WEXITSTATUS(statut) : WIFSIGNALED(statut) ? 128 + WTERMSIG(statut) : -1;
  r.sortie = tolv::kit::LireFichier(sorties + "/stdout");
  r.erreurs = tolv::kit::LireFichier(sorties + "/stderr");
  return r;
}

// The names in a folder that are not in `connus`.
std::vector<std::string> Autres(const std::string& dossier, const std::vector<std::string>& connus) {
  std::vector<std::string> autres;
  for (const auto& e : std::filesystem::directory_iterator(dossier)) {
    const std::string nom = e.path().filename();
    if (std::find(connus.begin(), connus.end(), nom) == connus.end()) autres.push_back(nom);
  }
  std::sort(autres.begin(), autres.end());
  return autres;
}

struct Resultat {
  int code = -1;
  std::string sortie;   // render.sh's standard output and error
  std::string journal;  // "<script> <ARDOUR_FPU_FLAGS or unset>" per Ardour process
  std::string travail;  // the run's work folder
};

class Rig {
 public:
  Rig() : temp_("tolv-rig-ardour-") {
    const std::string bin = temp_.Chemin() + "/bin";
    mkdir(bin.c_str(), 0755);
    Script(
        bin + "/ardour7-lua",
        "s=$(basename \"$1\")\n"
        "echo \"$s ${ARDOUR_FPU_FLAGS-unset}\" >> \"$JOURNAL\"\n"
        "[ \"${ATTENTE:-}\" = \"$s\" ] && sleep 60\n"
        "case $s in\n"
        "  rig.lua)\n"
        "    if [ -n \"$RIG_PLUGIN_PRESET\" ]; then\n"
        "      echo \"RIG error=preset not found: '$RIG_PLUGIN_PRESET'\"; echo 'RIG status=14'; exit 0\n"
        "    elif [ -n \"$RIG_PLUGIN_PARAMS\" ]; then\n"
        "      echo \"RIG error=parameter not set: $RIG_PLUGIN_PARAMS\"; echo 'RIG status=15'; exit 0\n"
        "    fi\n"
        "    case ${STATUT_RIG:-0} in\n"
        "      crash) kill -SEGV $$ ;;\n"
        "      0) echo 'RIG status=0'; echo 'RIG export_seconds=1'\n"
        "        if [ \"$RIG_FX_COMPARE\" = 1 ]; then mkdir -p \"$RIG_SESSION_DIR\"; : > "
        "\"$RIG_SESSION_DIR/rig-dry.ardour\"; fi ;;\n"
        "      *) echo \"RIG error=stand-in\"; echo \"RIG status=$STATUT_RIG\" ;;\n"
        "    esac ;;\n"
        "  export.lua)\n"
        "    [ -n \"$RIG_OUT_DIR\" ] || { echo \"RIG error=bad argument #1 to 'set_folder'\"; exit 1; }\n"
        "    case ${STATUT_EXPORT:-0} in\n"
        "      0) { echo \"$RIG_SNAPSHOT\"; head -c 200 /dev/zero; } > \"$RIG_OUT_DIR/$RIG_OUT_NAME.wav\"\n"
        "        echo 'RIG status=0' ;;\n"
        "      nothing) echo 'RIG status=0' ;;\n"
        "      *) echo \"RIG status=$STATUT_EXPORT\" ;;\n"
        "    esac\n"
        "    if [ \"$RIG_OUT_NAME\" = \"${ABANDON:-}\" ]; then\n"
        "      echo 'free(): invalid next size (normal)' >&2; kill -ABRT $$\n"
        "    fi ;;\n"
        "esac\n");
    Script(bin + "/sox", "echo \"Pk lev dB    ${NIVEAU:--3.00}\"; echo 'RMS lev dB   -20.00'\n");
    // The output folder of the render's first export, named through a
    // command substitution: 2 s once when the test waits for it, before it
    // answers, or (dirname-fini) once it answered and closed its output, with
    // SIGINT ignored, to end normally.
    Script(bin + "/dirname",
           "case $* in */render/*.wav)\n"
           "  if [ \"${ATTENTE:-}\" = dirname ] && ! grep -qs '^dirname ' \"$JOURNAL\"; then\n"
           "    echo \"dirname $*\" >> \"$JOURNAL\"; sleep 2\n"
           "  elif [ \"${ATTENTE:-}\" = dirname-fini ] && ! grep -qs '^dirname-fini ' \"$JOURNAL\"; then\n"
           "    trap '' INT; /usr/bin/dirname \"$@\"; exec >&-\n"
           "    echo \"dirname-fini $*\" >> \"$JOURNAL\"; sleep 2; exit 0\n"
           "  fi ;;\n"
           "esac\n"
           "exec /usr/bin/dirname \"$@\"\n");
    // The renames that put a passed render at the output path: 1 s each
    // when the test waits for them, with the signals their shell ignores.
    Script(bin + "/mv",
           "[ \"${ATTENTE:-}\" = mv ] && { echo \"mv $*\" >> \"$JOURNAL\"; sleep 1; }\n"
           "exec /bin/mv \"$@\"\n");
    chemin_ = bin + ":/usr/bin:/bin";
  }

  // render.sh with a stand-in instrument, on a processor whose /proc/cpuinfo
  // "flags" line is `drapeaux`; `environnement` adds variables (VAR=value ...).
  const std::string& Dossier() const { return temp_.Chemin(); }

  Resultat Lance(const std::string& drapeaux, const std::string& environnement, const std::string& options) {
    const std::string t = temp_.Chemin();
    std::ofstream(t + "/cpuinfo") << "processor\t: 0\nflags\t\t: " << drapeaux << "\n\nprocessor\t: 1\n";
    std::remove((t + "/journal").c_str());
    const std::string travail = t + "/travail-" + std::to_string(++runs_);
    const std::string ligne = "ulimit -c 0; cd '" + t + "' && env -i HOME='" + t + "' TMPDIR='" + t +
                              "' PATH='" + chemin_ + "' JOURNAL='" + t + "/journal' RIG_CPUINFO='" + t +
                              "/cpuinfo' " + environnement + " /bin/bash '" + kSource +
                              "/tools/daw/render.sh' --lv2 urn:stand-in --workdir '" + travail + "' -o '" +
                              t + "/rendu.wav' " + options + " 2>&1 </dev/null";
    const tolv::test::SortieCommande c = tolv::test::LanceCommande(ligne);
    return {c.code, c.texte, tolv::kit::LireFichier(t + "/journal"), travail};
  }

  // render.sh started as a terminal starts a command, in a process group of
  // its own, and stopped once the stand-in that runs `script` (an Ardour
  // process, or the output folder's dirname) began (it then waits): SIGINT
  // to the group, as Ctrl-C sends it, SIGTERM to the group or to render.sh
  // alone. Its work folder is made in Dossier().
  Interruption Interrompt(const std::string& script, int signal, bool groupe, const std::string& options) {
    const std::string t = temp_.Chemin(), journal = t + "/journal";
    std::ofstream(t + "/cpuinfo") << "processor\t: 0\nflags\t\t: fpu sse sse2 avx fma\n";
    std::remove(journal.c_str());
    const std::string ligne = "exec env -i HOME='" + t + "' TMPDIR='" + t + "' PATH='" + chemin_ +
                              "' JOURNAL='" + journal + "' RIG_CPUINFO='" + t +
                              "/cpuinfo' ATTENTE=" + script + " /bin/bash '" + kSource +
                              "/tools/daw/render.sh' --lv2 urn:stand-in " + options + " >'" + t +
                              "/stdout' 2>'" + t + "/stderr' </dev/null";
    return Arrete(ligne, journal, script + " ", signal, groupe, t);
  }

 private:
  tolv::test::CDossierTemp temp_;
  std::string chemin_;
  int runs_ = 0;
};

std::string Contient(const std::string& texte, const std::string& partie) {
  return texte.find(partie) != std::string::npos ? "" : "missing \"" + partie + "\" in:\n" + texte;
}

// The files of a folder, by name, with their bytes.
std::map<std::string, std::string> Fichiers(const std::string& dossier) {
  std::map<std::string, std::string> f;
  for (const auto& e : std::filesystem::directory_iterator(dossier))
    f[e.path().filename()] = tolv::kit::LireFichier(e.path());
  return f;
}

void Ecrit(const std::string& dossier, const std::map<std::string, std::string>& fichiers) {
  for (const auto& [nom, octets] : fichiers) std::ofstream(dossier + "/" + nom, std::ios::binary) << octets;
}

// What the stand-in export.lua writes for a snapshot.
std::string Rendu(const std::string& snapshot) { return snapshot + "\n" + std::string(200, '\0'); }

std::string Remplace(std::string texte, const std::string& quoi, const std::string& par) {
  for (size_t i = texte.find(quoi); i != std::string::npos; i = texte.find(quoi, i + par.size()))
    texte.replace(i, quoi.size(), par);
  return texte;
}

TEST(RigArdour, EveryArdourProcessGetsTheProcessorsFeaturesWithoutAvx512) {
  struct Cas {
    const char* drapeaux;
    const char* environnement;
    const char* attendu;  // ARDOUR_FPU_FLAGS as Ardour sees it
  };
  const Cas table[] = {
      // flush-to-zero 0x1, denormals-are-zero 0x2, SSE 0x4, SSE2 0x8, AVX 0x10, FMA 0x40
      {"fpu sse sse2 ssse3 avx fma avx2 avx512f avx512dq avx512bw", "", "95"},
      {"fpu sse sse2 avx avx512f", "", "31"},
      {"fpu sse sse2 avx fma avx2", "", "unset"},                     // Ardour picks no AVX-512 routine
      {"fpu sse sse2 avx fma avx512f", "ARDOUR_FPU_FLAGS=15", "15"},  // the user's own choice
      {"fpu sse sse2 avx fma avx512f", "ARDOUR_FPU_FLAGS=223", "223"},
  };
  Rig rig;
  for (const Cas& c : table) {
    SCOPED_TRACE(std::string(c.drapeaux) + " " + c.environnement);
    const Resultat r = rig.Lance(c.drapeaux, c.environnement, "");
    EXPECT_EQ(r.code, 0) << r.sortie;
    // The build and the render, each its own process.
    const std::string a = c.attendu;
    EXPECT_EQ(r.journal, "rig.lua " + a + "\nexport.lua " + a + "\n") << r.sortie;
    const std::string annonce =
        "ardour: ARDOUR_FPU_FLAGS=" + a +
        (a == "223" ? " (AVX-512 mixing on: exports may abort, README-rig.md, pitfall 9)\n"
                    : " (no AVX-512 mixing: README-rig.md, pitfall 9)\n");
    if (a == "unset")
      EXPECT_EQ(r.sortie.find("ARDOUR_FPU_FLAGS"), std::string::npos) << r.sortie;
    else
      EXPECT_EQ(Contient(r.sortie, annonce), "");
  }
}

TEST(RigArdour, RepeatedExportsRunInFreshProcessesAndOneAbortFailsTheRun) {
  Rig rig;
  const char* avx512 = "fpu sse sse2 avx fma avx512f";
  {
    SCOPED_TRACE("every export ends cleanly");
    const Resultat r = rig.Lance(avx512, "", "--repeat-exports 3");
    EXPECT_EQ(r.code, 0) << r.sortie;
    EXPECT_EQ(r.journal, "rig.lua 95\nexport.lua 95\nexport.lua 95\nexport.lua 95\nexport.lua 95\n")
        << r.sortie;
    for (const char* ligne :
         {"repeated exports: the saved session, 3 times, each in a fresh ardour7-lua\n", "  export 1/3: ok (",
          "  export 3/3: ok (", "repeated exports: all 3 ended cleanly\n", "RESULT: PASS"})
      EXPECT_EQ(Contient(r.sortie, ligne), "");
  }
  {
    SCOPED_TRACE("the second repeated export aborts after writing its file");
    const Resultat r = rig.Lance(avx512, "ABANDON=repeat-2", "--repeat-exports 3");
    EXPECT_EQ(r.code, 5) << r.sortie;
    // Not tried again: the two others still ran, once each.
    EXPECT_EQ(r.journal, "rig.lua 95\nexport.lua 95\nexport.lua 95\nexport.lua 95\nexport.lua 95\n")
        << r.sortie;
    for (const char* ligne :
         {"  export 1/3: ok (", "  export 2/3: FAILED (signal 6 (ABRT): free(): invalid next size (normal); ",
          "  export 3/3: ok (", "RESULT: FAIL -- 1 of 3 repeated exports crashed, hung or wrote no file\n"})
      EXPECT_EQ(Contient(r.sortie, ligne), "");
    EXPECT_EQ(r.sortie.find("RESULT: PASS"), std::string::npos) << r.sortie;
  }
  {
    SCOPED_TRACE("without the option the saved session is rendered once");
    const Resultat r = rig.Lance(avx512, "", "");
    EXPECT_EQ(r.code, 0) << r.sortie;
    EXPECT_EQ(r.journal, "rig.lua 95\nexport.lua 95\n") << r.sortie;
    EXPECT_EQ(r.sortie.find("repeated exports"), std::string::npos) << r.sortie;
  }
}

// Before, the session was built and the export tried three times into a
// folder nothing could be written to, and the run ended "export failed" (5)
// with the reason in Ardour's log only. Root writes through permissions, so
// the folder that cannot be made is one under a file.
TEST(RigArdour, AnOutputFolderItCannotWriteIsNamedBeforeArdourRuns) {
  Rig rig;
  const char* avx = "fpu sse sse2 avx fma";
  std::ofstream(rig.Dossier() + "/fichier") << "x";
  struct Cas {
    const char* sortie;
    const char* message;
  };
  const Cas table[] = {
      {"fichier/rendu.wav", "render.sh: cannot write into the output folder '"},
      {"fichier/a/rendu.wav", "render.sh: cannot make the output folder '"},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.sortie);
    const std::string sortie = rig.Dossier() + "/" + c.sortie;
    const Resultat r = rig.Lance(avx, "", "-o '" + sortie + "'");
    EXPECT_EQ(r.code, 1) << r.sortie;
    const std::string dossier = sortie.substr(0, sortie.rfind('/'));
    EXPECT_EQ(r.sortie, c.message + dossier + "': Not a directory\n");
    EXPECT_EQ(r.journal, "") << "no Ardour process runs";
  }
  {
    SCOPED_TRACE("a folder that is made");
    const Resultat r = rig.Lance(avx, "", "-o '" + rig.Dossier() + "/neuf/rendu.wav'");
    EXPECT_EQ(r.code, 0) << r.sortie;
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(rig.Dossier() + "/neuf"))
      noms.push_back(e.path().filename());
    EXPECT_EQ(noms, std::vector<std::string>{"rendu.wav"});
  }
}

// Before, the rig deleted the file at the output path (and its dry render) as
// it started, so a run that then failed, whatever the step, left nothing
// where the earlier render was: a --preset or --param the instrument does
// not have ended the run before anything was saved or rendered, with the
// earlier render gone. A run that rendered before it failed (a repeated
// export that aborts, a silent render) keeps its render in its work folder.
TEST(RigArdour, AnEarlierOutputStaysByteForByteWhenTheRunFails) {
  Rig rig;
  const char* avx = "fpu sse sse2 avx fma";
  const std::string sortie = rig.Dossier() + "/sortie";
  mkdir(sortie.c_str(), 0755);
  // A bundle without its module: the rig finds that out before any scanner runs.
  const std::string faux = rig.Dossier() + "/Faux.vst3";
  mkdir(faux.c_str(), 0755);
  const std::map<std::string, std::string> avant = {
      {"rendu.wav", std::string("RIFF\0\0\0\0WAVE earlier render\n", 26)},
      {"rendu.dry.wav", std::string("RIFF\0\0\0\0WAVE earlier dry render\n", 30)}};
  struct Cas {
    const char* nom;
    std::string environnement, options;
    int code;
    std::string dit;                  // what the rig says last
    std::vector<std::string> rendus;  // the snapshots the run rendered into its work folder
  };
  const Cas table[] = {
      {"a preset the instrument does not have",
       "",
       "--preset 'No Such Preset'",
       14,
       "RESULT: FAIL (status 14: preset not found: 'No Such Preset')\n",
       {}},
      {"a parameter it does not take",
       "",
       "--param 9999=0.5",
       15,
       "RESULT: FAIL (status 15: parameter not set: 9999=0.5)\n",
       {}},
      {"an instrument Ardour does not list",
       "STATUT_RIG=13",
       "",
       13,
       "RESULT: FAIL (status 13: stand-in)\n",
       {}},
      {"a bundle the scanner cannot index",
       "STATUT_RIG=13",
       "--vst3 '" + faux + "'",
       7,
       "RESULT: FAIL (status 7: the scanner could not index the bundle, so Ardour cannot see it; stand-in)\n",
       {}},
      {"no region", "STATUT_RIG=4", "", 4, "RESULT: FAIL (status 4: stand-in)\n", {}},
      {"Ardour crashes while building the session",
       "STATUT_RIG=crash",
       "",
       8,
       "RESULT: FAIL -- ardour7-lua died before finishing (signal 11 (SEGV)); log ",
       {}},
      {"not instantiated again to render",
       "STATUT_EXPORT=3",
       "",
       3,
       "RESULT: FAIL -- a saved plug-in could not be instantiated when the session was loaded\n",
       {}},
      {"the render writes nothing",
       "STATUT_EXPORT=nothing",
       "--export-tries 1",
       5,
       "RESULT: FAIL -- export failed\n",
       {}},
      {"a repeated export aborts",
       "ABANDON=repeat-1",
       "--repeat-exports 1",
       5,
       "RESULT: FAIL -- 1 of 1 repeated exports crashed, hung or wrote no file\n",
       {"rig"}},
      {"a silent render",
       "NIVEAU=-inf",
       "",
       6,
       "RESULT: FAIL -- output is silent (peak -inf dBFS < -60 dBFS)\n",
       {"rig"}},
      {"a silent render and its dry render",
       "NIVEAU=-inf",
       "--fx-compare",
       6,
       "RESULT: FAIL -- output is silent (peak -inf dBFS < -60 dBFS)\n",
       {"rig", "rig-dry"}},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.nom);
    Ecrit(sortie, avant);
    const Resultat r = rig.Lance(avx, c.environnement, "-o '" + sortie + "/rendu.wav' " + c.options);
    EXPECT_EQ(r.code, c.code) << r.sortie;
    EXPECT_EQ(Contient(r.sortie, c.dit + (c.dit.back() == '\n' ? "workdir kept: " : "")), "");
    EXPECT_EQ(r.sortie.find("RESULT: PASS"), std::string::npos) << r.sortie;
    EXPECT_EQ(Fichiers(sortie), avant) << r.sortie;
    std::map<std::string, std::string> attendus;
    for (const std::string& snapshot : c.rendus)
      attendus[snapshot == "rig" ? "rendu.wav" : "rendu.dry.wav"] = Rendu(snapshot);
    const std::string rendus = r.travail + "/render";
    EXPECT_EQ(std::filesystem::exists(rendus) ? Fichiers(rendus) : decltype(attendus){}, attendus)
        << r.sortie;
  }
}

// A run that passes puts its render where the earlier one was, and the
// earlier dry render goes: replaced by the run's own, or removed. A render
// that cannot be put there fails the run, and leaves nothing beside it.
TEST(RigArdour, ARunThatPassesReplacesTheEarlierOutput) {
  Rig rig;
  const char* avx = "fpu sse sse2 avx fma";
  const std::string sortie = rig.Dossier() + "/sortie";
  mkdir(sortie.c_str(), 0755);
  struct Cas {
    const char* options;
    std::map<std::string, std::string> apres;
  };
  const Cas table[] = {
      {"", {{"rendu.wav", Rendu("rig")}}},
      {"--fx-compare", {{"rendu.wav", Rendu("rig")}, {"rendu.dry.wav", Rendu("rig-dry")}}},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.options);
    Ecrit(sortie, {{"rendu.wav", "earlier render"}, {"rendu.dry.wav", "earlier dry render"}});
    const Resultat r = rig.Lance(avx, "", "-o '" + sortie + "/rendu.wav' " + c.options);
    EXPECT_EQ(r.code, 0) << r.sortie;
    EXPECT_EQ(Contient(r.sortie, "output: " + std::filesystem::canonical(sortie).string() + "/rendu.wav ("),
              "");
    EXPECT_EQ(Fichiers(sortie), c.apres) << r.sortie;
  }
  {
    SCOPED_TRACE("a folder where the render would go");
    const std::string dossier = rig.Dossier() + "/occupe";
    std::filesystem::create_directories(dossier + "/rendu.wav");
    const Resultat r = rig.Lance(avx, "", "-o '" + dossier + "/rendu.wav'");
    EXPECT_EQ(r.code, 1) << r.sortie;
    const std::string vrai = std::filesystem::canonical(dossier).string();
    EXPECT_EQ(
        Contient(r.sortie, "RESULT: FAIL -- cannot write the output into '" + vrai +
                               "': cannot overwrite directory '" + vrai + "/rendu.wav' with non-directory\n"),
        "");
    // Nothing is left beside it, and the folder holds what it held.
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dossier))
      noms.push_back(e.path().lexically_relative(dossier));
    EXPECT_EQ(noms, std::vector<std::string>{"rendu.wav"}) << r.sortie;
  }
}

// Before, Ctrl-C did not stop a run while Ardour worked: timeout runs Ardour
// in a process group of its own, which the terminal's SIGINT does not reach,
// and the rig, waiting for it, went on once it ended, passed and replaced the
// earlier output. SIGTERM ended the rig alone: timeout and Ardour ran on and
// the work folder stayed. And a signal that came while bash read the output
// of the export's `$(dirname ...)` was lost: bash ran the trap from inside
// its parse of the next `$(...)`, where the trap's text failed ("unexpected
// EOF while looking for matching `)'"), the export ran without its folder,
// was tried again, passed and replaced the earlier output. And a SIGINT that
// came while bash waited for a program that ended normally (it ignored the
// signal, or had ended but was not yet reaped) was dropped by bash, and the
// run passed and replaced the earlier output.
TEST(RigArdour, CtrlCOrSigtermEndsTheRunAndAllItStartedAndKeepsTheEarlierOutput) {
  Rig rig;
  const std::string sortie = rig.Dossier() + "/sortie";
  mkdir(sortie.c_str(), 0755);
  const std::map<std::string, std::string> avant = {
      {"rendu.wav", std::string("RIFF\0\0\0\0WAVE earlier", 18)}};
  struct Cas {
    const char* script;  // what the run was doing: Ardour building the session or rendering
                         // it, or bash reading the export folder's $(dirname ...)
    int signal;
    bool groupe;  // to the process group, as a terminal sends it; else to render.sh alone
    bool garde;   // --keep
  };
  const Cas table[] = {
      {"rig.lua", SIGINT, true, false},
      {"rig.lua", SIGTERM, false, false},
      {"export.lua", SIGINT, true, false},
      {"export.lua", SIGTERM, false, false},
      {"rig.lua", SIGINT, true, true},
      {"dirname", SIGINT, true, false},
      {"dirname", SIGTERM, true, false},
      // bash reads $(dirname ...) to its end, then acts on the signal
      {"dirname", SIGTERM, false, false},
      // bash waits for a `dirname` that answered, closed its output and
      // ends normally, SIGINT ignored: before, bash took it for a program
      // that handled the SIGINT and dropped it, and the run passed
      {"dirname-fini", SIGINT, true, false},
      {"dirname-fini", SIGINT, false, false},
  };
  for (const Cas& c : table) {
    const std::string nom = std::string(c.signal == SIGINT ? "SIGINT" : "SIGTERM");
    SCOPED_TRACE(nom + (c.groupe ? " to the group" : " to render.sh") + " while the run is in " + c.script +
                 (c.garde ? ", --keep" : ""));
    Ecrit(sortie, avant);
    const Interruption r = rig.Interrompt(c.script, c.signal, c.groupe,
                                          "-o '" + sortie + "/rendu.wav'" + (c.garde ? " --keep" : ""));
    EXPECT_TRUE(r.fini) << r.sortie << r.erreurs;
    EXPECT_EQ(r.code, 128 + c.signal) << r.sortie;
    EXPECT_EQ(r.erreurs, "render.sh: interrupted (" + nom + ")\n") << r.sortie;
    EXPECT_EQ(r.sortie.find("RESULT"), std::string::npos) << r.sortie;
    EXPECT_EQ(r.restants, std::vector<pid_t>{}) << r.sortie;
    EXPECT_EQ(Fichiers(sortie), avant) << r.sortie;
    std::vector<std::string> travail;
    for (const auto& e : std::filesystem::directory_iterator(rig.Dossier()))
      if (e.path().filename().string().rfind("ardour-rig.", 0) == 0) travail.push_back(e.path());
    if (c.garde) {
      EXPECT_EQ(travail.size(), 1u) << r.sortie;
      if (travail.size() == 1) {
        EXPECT_EQ(Contient(r.sortie, "workdir kept: " + travail[0] + "\n"), "");
      }
    } else {
      EXPECT_EQ(travail, std::vector<std::string>{}) << r.sortie;
    }
    for (const std::string& t : travail) std::filesystem::remove_all(t);
    // Nothing else of the run in TMPDIR.
    EXPECT_EQ(Autres(rig.Dossier(), {"bin", "cpuinfo", "journal", "sortie", "stdout", "stderr"}),
              std::vector<std::string>{})
        << r.sortie;
  }
}

// A signal that comes while a passed render is put at the output path is
// acted on once all of it is there: the render and its dry render, whole,
// and the line says so. Before, a SIGINT then was dropped (bash waited for
// the renames' shell, which ignores it and ends normally): the run passed.
TEST(RigArdour, ASignalWhileThePassedRenderIsPutInPlaceIsActedOnOnceAllOfItIsThere) {
  Rig rig;
  const std::string sortie = rig.Dossier() + "/sortie";
  mkdir(sortie.c_str(), 0755);
  struct Cas {
    int signal;
    bool groupe;
  };
  const Cas table[] = {{SIGINT, true}, {SIGTERM, true}, {SIGINT, false}, {SIGTERM, false}};
  for (const Cas& c : table) {
    const std::string nom = c.signal == SIGINT ? "SIGINT" : "SIGTERM";
    SCOPED_TRACE(nom + (c.groupe ? " to the group" : " to render.sh"));
    Ecrit(sortie, {{"rendu.wav", "earlier render"}, {"rendu.dry.wav", "earlier dry render"}});
    const Interruption r =
        rig.Interrompt("mv", c.signal, c.groupe, "-o '" + sortie + "/rendu.wav' --fx-compare");
    EXPECT_TRUE(r.fini) << r.sortie << r.erreurs;
    EXPECT_EQ(r.code, 128 + c.signal) << r.sortie;
    EXPECT_EQ(r.erreurs, "render.sh: interrupted (" + nom + ") after its output was written whole\n")
        << r.sortie;
    EXPECT_EQ(r.sortie.find("RESULT"), std::string::npos) << r.sortie;
    EXPECT_EQ(r.restants, std::vector<pid_t>{}) << r.sortie;
    const std::map<std::string, std::string> apres = {{"rendu.wav", Rendu("rig")},
                                                      {"rendu.dry.wav", Rendu("rig-dry")}};
    EXPECT_EQ(Fichiers(sortie), apres) << r.sortie;
    // Its work folder gone, and nothing else of the run in TMPDIR.
    EXPECT_EQ(Autres(rig.Dossier(), {"bin", "cpuinfo", "journal", "sortie", "stdout", "stderr"}),
              std::vector<std::string>{})
        << r.sortie;
  }
}

// Before, a note rig.lua could not read (a name "Q9", a start "1.5.2", a
// velocity 200), a file that is no Standard MIDI File, an effect of a type
// rig.lua does not know and a work folder that holds a session passed the
// rig's check: Ardour started, and ended the run 10, 11, 12 or 20 (codes
// listed nowhere) or played something else, and the work folder stayed. Each
// is now refused before anything runs or is made.
TEST(RigArdour, ANoteAFileOrAnEffectTheSessionScriptCouldNotUseIsABadArgument) {
  Rig rig;
  const char* avx = "fpu sse sse2 avx fma";
  const std::string texte = rig.Dossier() + "/texte.mid", garde = rig.Dossier() + "/garde";
  std::ofstream(texte) << "not a MIDI file\n";
  std::filesystem::create_directories(garde + "/session");  // a work folder a run used
  const std::string noms = "0 to 127, or a name from C-1 to G9 (C4 = 60, C#4, Db4)";
  struct Cas {
    std::string options, dit;
  };
  const Cas table[] = {
      {"--notes '0:2:Q9'", "bad note name 'Q9': expected " + noms},
      {"--notes '0:2:C4,G#9'", "bad note name 'G#9': expected " + noms},
      {"--notes '1.5.2:1:C4'", "bad note start '1.5.2': expected a number of beats, 0 or more"},
      {"--notes '0:0:C4'", "bad note length '0': expected a number of beats above 0"},
      {"--notes '0:1:C4:200'", "bad velocity '200': expected 1 to 127"},
      {"--notes ';'", "bad notes ';': expected at least one S:L:N[,N..][:V]"},
      {"--mid '" + texte + "'",
       "bad MIDI file '" + texte + "': expected a readable Standard MIDI File (MThd header, ticks per beat)"},
      {"--fx FOO:x",
       "bad effect 'FOO:x': expected TYPE:SPEC, TYPE VST3, LV2, LXVST, LADSPA or LUA, SPEC without ';' or "
       "'|'"},
      {"--workdir '" + garde + "'",
       "bad work folder '" + garde + "': expected a folder without a session in it (DIR/session)"},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.options);
    const Resultat r = rig.Lance(avx, "", c.options);
    EXPECT_EQ(r.code, 2) << r.sortie;
    EXPECT_EQ(r.sortie, "render.sh: " + c.dit + "\n");
    EXPECT_EQ(r.journal, "") << "no Ardour process runs";
    EXPECT_FALSE(std::filesystem::exists(r.travail)) << r.travail;
    EXPECT_EQ(Autres(rig.Dossier(), {"bin", "cpuinfo", "texte.mid", "garde"}), std::vector<std::string>{});
  }
  // What it can play goes on to Ardour.
  for (const std::string& options : std::vector<std::string>{
           "--notes '0:1:C-1,G9:127 1:.5:Db4;2:1:60:1'", "--mid '" + kSource + "/tools/daw/phrase.mid'"}) {
    SCOPED_TRACE(options);
    const Resultat r = rig.Lance(avx, "", options);
    EXPECT_EQ(r.code, 0) << r.sortie;
    EXPECT_EQ(r.journal, "rig.lua unset\nexport.lua unset\n") << r.sortie;
  }
}

// Before, the session script's statuses 10 (a bad note name, no note), 11
// (a MIDI file it could not read), 12 and 20 ended render.sh with that code,
// which neither README-rig.md's table nor --help listed. The codes render.sh
// can end with: its own exits and its argument checks', the statuses
// rig.lua ends a session with (render.sh ends with them), 130 and 143.
TEST(RigArdour, EveryCodeTheRigCanEndWithIsInItsReadmeTableAndItsHelp) {
  std::set<int> codes = {130, 143};
  // The code is the last group of each pattern; a name starts after no word character.
  const std::pair<const char*, const char*> sources[] = {
      {"tools/daw/render.sh", "(^|[^A-Za-z0-9_])exit ([0-9]+)"},
      {"tools/lib/arguments.sh", "(^|[^A-Za-z0-9_])exit ([0-9]+)"},
      {"tools/daw/rig.lua", "(^|[^A-Za-z0-9_])fail \\(([0-9]+),"}};
  for (const auto& [fichier, motif] : sources)
    for (const auto& m : tolv::test::Correspondances(tolv::kit::LireFichier(kSource + "/" + fichier), motif))
      codes.insert(std::stoi(m.back()));
  ASSERT_TRUE(codes.count(10) && codes.count(15)) << "the scripts were read";
  // README-rig.md: the first column of its exit table ("| 130, 143 |").
  std::set<int> table;
  const std::string readme = tolv::kit::LireFichier(kSource + "/tools/daw/README-rig.md");
  for (const auto& ligne : tolv::test::Correspondances(readme, "\n\\| ([0-9]+(, [0-9]+)*) \\|"))
    for (const auto& nombre : tolv::test::Correspondances(ligne[1], "[0-9]+"))
      table.insert(std::stoi(nombre[0]));
  // --help: "Exit codes: 0 pass; 1 ...; 130 or 143 ..."
  std::string aide = tolv::test::LanceCommande("bash '" + kSource + "/tools/daw/render.sh' --help").texte;
  const size_t debut = aide.find("Exit codes:"), fin = aide.find("Options:");
  ASSERT_NE(debut, std::string::npos) << aide;
  aide = Remplace(aide.substr(debut, fin - debut), "\n", " ");
  std::set<int> dansAide;
  for (const auto& m : tolv::test::Correspondances(aide, "([:;] |or )([0-9]+) "))
    dansAide.insert(std::stoi(m[2]));
  for (const int c : codes) {
    EXPECT_TRUE(table.count(c)) << "exit " << c << " is not in README-rig.md's table";
    EXPECT_TRUE(dansAide.count(c)) << "exit " << c << " is not in render.sh --help:\n" << aide;
  }
}

// A script started as a terminal starts it, with stand-ins on PATH, and
// stopped once the step a stand-in names in the journal began.
struct Etape {
  const char* attente;  // the stand-in that waits (ATTENTE)
  int signal;
  bool groupe;              // to the process group; else to the script alone
  const char* sortie = "";  // what the script prints on its standard output
  bool retourBref = false;  // the handler's wait for the step comes back at once (daw_check.sh)
};

std::string NomSignal(int signal) { return signal == SIGINT ? "SIGINT" : "SIGTERM"; }

// Before, daw_check.sh stopped by the group's SIGTERM while tools/setup.sh
// ran ended 1 with nothing said when setup.sh died of the signal before the
// check's handler gave it its own (kill failed under set -e), and one that
// came right after setup.sh ended, while the check made its build folder,
// printed bash's "Terminated" before its line. A SIGINT that came while bash
// waited for a `realpath` that answered, closed its output and ended
// normally (SIGINT ignored) was dropped: the check ran on to the rig. A
// SIGTERM to the check alone while setup.sh ran ended setup.sh, and left the
// program it waited for running: a package check, or apt-get installing,
// which is now waited for (the setup says so) and not cut short: the check
// signals it not, as it ends what is left of its step (SIGTERM, then
// SIGKILL) only once the setup ended. Before, that came once the handler's
// wait for the setup came back, sometimes before the setup ended (bash had
// interrupted the wait the handler ran from): apt-get got SIGTERM; the rows
// `retourBref` make that wait come back at once, as bash's did at times,
// through bash's startup file (BASH_ENV), which puts a `wait` function before
// the builtin for the check's handler. A program of the step that left the
// check's process tree and its group (`setsid -f`) is found by the mark the
// check gives the step, and ended.
TEST(RigArdour, DawCheckStoppedAtItsFirstStepsEndsWithItsOneLine) {
  tolv::test::CDossierTemp temp("tolv-daw-check-");
  const std::string t = temp.Chemin(), bin = t + "/bin", journal = t + "/journal";
  mkdir(bin.c_str(), 0755);
  std::filesystem::create_directories(t + "/Faux.vst3/Contents/x86_64-linux");
  std::ofstream(t + "/Faux.vst3/Contents/x86_64-linux/Faux.so");
  // setup.sh finds every package installed (but Ardour when apt-get is
  // waited for); the step waited for writes itself down and waits: setup.sh's
  // first package check (`orphelin`: once it started a program of its own
  // in a session of its own, whose parent ends at once), the check's `mkdir
  // -p build` once setup.sh ended, the check's `realpath` of the bundle,
  // which answers first, or apt-get installing, as root, for 2 s, noting a
  // SIGTERM (a real one ends on it) and ignoring SIGINT. The rig is never
  // reached. It waits as the process that was signalled (exec): a child it
  // forked after the signal would miss it.
  Script(bin + "/dpkg-query",
         "if [ \"$ATTENTE\" = orphelin ]; then setsid -f /bin/sleep 60 </dev/null >/dev/null 2>&1; fi\n"
         "if [ \"$ATTENTE\" = dpkg-query ] || [ \"$ATTENTE\" = orphelin ]; then\n"
         "  echo \"$ATTENTE $*\" >> \"$JOURNAL\"; exec /bin/sleep 60\n"
         "fi\n"
         "[ \"$ATTENTE\" = apt-get ] && [ \"${*: -1}\" = ardour ] && exit 1\n"
         "printf 'install ok installed'\n");
  Script(bin + "/realpath",
         "if [ \"$ATTENTE\" = realpath ] && [ \"$2\" = --relative-to=. ]; then\n"
         "  trap '' INT; /usr/bin/realpath \"$@\"; exec >&-\n"
         "  echo \"realpath $*\" >> \"$JOURNAL\"; /bin/sleep 2; exit 0\n"
         "fi\n"
         "exec /usr/bin/realpath \"$@\"\n");
  Script(bin + "/id",
         "[ \"$1\" = -u ] && [ \"$ATTENTE\" = apt-get ] && { echo 0; exit 0; }\nexec /usr/bin/id \"$@\"\n");
  Script(bin + "/apt-get",
         "[ \"$1\" = update ] && exit 0\n"
         "trap '' INT; trap 'echo \"apt-get: SIGTERM\" >> \"$JOURNAL\"' TERM\n"
         "echo \"apt-get $*\" >> \"$JOURNAL\"; /bin/sleep 2; echo 'apt-get installed' >> "
         "\"$JOURNAL\"\n");
  Script(bin + "/mkdir",
         "if [ \"$ATTENTE\" = mkdir ] && [ \"$*\" = '-p build' ]; then echo \"mkdir $*\" >> \"$JOURNAL\"; "
         "exec /bin/sleep 60; fi\n"
         "exec /bin/mkdir \"$@\"\n");
  Script(bin + "/rig", "echo \"rig $*\" >> \"$JOURNAL\"; exit 1\n");
  const std::string installe =
      "setup: installing ardour with apt-get (a few minutes on a fresh machine)\n"
      "setup: interrupted (SIG";
  const std::string attend =
      "): waiting for apt-get to end, as an installation cut short leaves packages half installed\n";
  const std::string aptTerm = installe + "TERM" + attend, aptInt = installe + "INT" + attend;
  // Stopped while it checks the packages, setup.sh says so too.
  const char *setupTerm = "setup: interrupted (SIGTERM)\n", *setupInt = "setup: interrupted (SIGINT)\n";
  std::ofstream(t + "/demarrage") << "wait() {\n"
                                     "  [ \"${FUNCNAME[1]:-}\" = interrompu ] && [ \"${BASH_SOURCE[1]##*/}\" "
                                     "= daw_check.sh ] && return 0\n"
                                     "  builtin wait \"$@\"\n"
                                     "}\n";
  const Etape table[] = {
      {"dpkg-query", SIGTERM, true, setupTerm},
      {"dpkg-query", SIGINT, true, setupInt},
      {"dpkg-query", SIGTERM, false, setupTerm},
      {"orphelin", SIGINT, true, setupInt},
      {"orphelin", SIGTERM, false, setupTerm},
      {"mkdir", SIGTERM, true},
      {"mkdir", SIGINT, true},
      {"realpath", SIGINT, true},
      {"apt-get", SIGTERM, false, aptTerm.c_str()},
      {"apt-get", SIGINT, true, aptInt.c_str()},
      {"apt-get", SIGTERM, false, aptTerm.c_str(), true},
      {"apt-get", SIGINT, true, aptInt.c_str(), true},
  };
  for (const Etape& e : table) {
    SCOPED_TRACE(NomSignal(e.signal) + (e.groupe ? " to the group" : " to daw_check.sh") + " in " +
                 e.attente + (e.retourBref ? ", the handler's wait coming back at once" : ""));
    std::remove(journal.c_str());
    const std::string ligne = "exec env -i HOME='" + t + "' TMPDIR='" + t + "' PATH='" + bin +
                              ":/usr/bin:/bin' JOURNAL='" + journal + "' ATTENTE=" + e.attente +
                              (e.retourBref ? " BASH_ENV='" + t + "/demarrage'" : "") + " TOLV_ARDOUR_RIG='" +
                              bin + "/rig' /bin/bash '" + kSource + "/tools/daw_check.sh' '" + t +
                              "/Faux.vst3' >'" + t + "/stdout' 2>'" + t + "/stderr' </dev/null";
    const Interruption r = Arrete(ligne, journal, std::string(e.attente) + " ", e.signal, e.groupe, t);
    EXPECT_TRUE(r.fini) << r.sortie << r.erreurs;
    EXPECT_EQ(r.code, 128 + e.signal) << r.erreurs;
    EXPECT_EQ(r.erreurs, "daw_check: interrupted (" + NomSignal(e.signal) + ")\n");
    EXPECT_EQ(r.sortie, e.sortie);
    EXPECT_EQ(r.restants, std::vector<pid_t>{});
    const std::string etapes = tolv::kit::LireFichier(journal);
    EXPECT_EQ(etapes.find("rig "), std::string::npos) << "the rig never runs";
    // apt-get was let end its installation
    if (std::string(e.attente) == "apt-get") {
      EXPECT_EQ(Contient(etapes, "apt-get installed\n"), "");
      // and got no signal of the check
      EXPECT_EQ(etapes.find("apt-get: SIGTERM"), std::string::npos) << etapes;
    }
    // Nothing of the run in TMPDIR: not its capture file, nor its standard error's.
    EXPECT_EQ(Autres(t, {"bin", "Faux.vst3", "journal", "stdout", "stderr", "demarrage"}),
              std::vector<std::string>{});
  }
}

// open-editor.sh's programs, as stand-ins in `t`/bin: the X server and
// Ardour wait to be ended, JACK's server too and its tools answer, the X
// tools answer and find no window; and the session a run kept (--reuse), in
// `t`/garde: one VST 3 plug-in on a track. A test then puts its own
// stand-ins in `t`/bin.
void BancEditeur(const std::string& t) {
  const std::string bin = t + "/bin";
  mkdir(bin.c_str(), 0755);
  Script(bin + "/Xvfb", "exec /bin/sleep 60\n");
  for (const char* attend : {"jackd", "ardour"})
    Script(bin + "/" + attend, "echo \"$(basename \"$0\") $*\" >> \"$JOURNAL\"; exec /bin/sleep 60\n");
  for (const char* outil : {"ardour7-lua", "sox", "xdpyinfo", "xdotool", "xwd", "xwininfo", "xprop",
                            "compare", "jack_wait", "jack_property"})
    Script(bin + "/" + outil, "exit 0\n");
  Script(bin + "/convert", "[ \"$1\" = -version ] && echo 'Version: ImageMagick 6'\nexit 0\n");
  std::filesystem::create_directories(t + "/garde/rig/session");
  std::ofstream(t + "/garde/rig/session/rig.ardour")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Session version=\"7003\" name=\"rig\" sample-rate=\"48000\">\n"
         "    <Route version=\"7003\" id=\"100\" name=\"Synth\">\n"
         "      <Processor id=\"200\" name=\"Faux\" active=\"1\" type=\"vst3\">\n"
         "        <Controllable name=\"Cutoff\" id=\"300\" value=\"0.5\"/>\n"
         "      </Processor>\n"
         "    </Route>\n"
         "</Session>\n";
}

// The line that runs open-editor.sh on BancEditeur's session, its journal in
// `t`/journal, with `environnement` (VAR=value ...).
std::string LigneEditeur(const std::string& t, const std::string& environnement) {
  return "env -i HOME='" + t + "' TMPDIR='" + t + "' PATH='" + t + "/bin:/usr/bin:/bin' JOURNAL='" + t +
         "/journal' " + environnement + " /bin/bash '" + kSource +
         "/tools/daw/open-editor.sh' --vst3 Faux --reuse '" + t + "/garde' --out '" + t +
         "/sortie' --timeout 30";
}

// Before, open-editor.sh stopped by the group's SIGTERM while Ardour started
// printed bash's "Terminated" (its `sleep` between two looks for Ardour's
// window died of the signal with it) before its own line. And stopped at its
// end, while it stopped JACK, its handler found the cleaning begun and left
// it: JACK, which had not yet ended, ran on. And a SIGINT that came while
// bash waited for a `seq` that answered, closed its output and ended
// normally (SIGINT ignored) was dropped: the run went on, and failed with
// no line of its own.
TEST(RigArdour, OpenEditorStoppedWhileArdourStartsOrAtItsEndEndsWithItsOneLine) {
  tolv::test::CDossierTemp temp("tolv-open-editor-");
  const std::string t = temp.Chemin(), bin = t + "/bin", journal = t + "/journal";
  // `sleep` notes its calls once the step the test waits for (ATTENTE)
  // began: Ardour's start, or JACK's, which then fails, and JACK, ignoring
  // SIGTERM, is stopped at the run's end.
  BancEditeur(t);
  // JACK fails once it ignores SIGTERM (it writes itself down then): else a
  // loaded machine's run could end it before.
  Script(
      bin + "/jackd",
      "[ \"$ATTENTE\" = jack_wait ] && { trap '' TERM; echo jackd >> \"$JOURNAL\"; }\nexec /bin/sleep 60\n");
  Script(bin + "/jack_wait",
         "[ \"$ATTENTE\" = jack_wait ] || exit 0\n"
         "until grep -qs '^jackd' \"$JOURNAL\"; do /bin/sleep 0.01; done\n"
         "echo jack_wait >> \"$JOURNAL\"; exit 1\n");
  Script(
      bin + "/sleep",
      "grep -qs \"^$ATTENTE\" \"$JOURNAL\" && echo \"sleep $*\" >> \"$JOURNAL\"\nexec /bin/sleep \"$@\"\n");
  // The run's first `seq` (the displays it tries), which answers, closes its
  // output and ends normally 2 s later, SIGINT ignored.
  Script(bin + "/seq",
         "if [ \"$ATTENTE\" = seq ] && ! grep -qs '^seq ' \"$JOURNAL\"; then\n"
         "  trap '' INT; /usr/bin/seq \"$@\"; exec >&-\n"
         "  echo \"seq $*\" >> \"$JOURNAL\"; /bin/sleep 2; exit 0\n"
         "fi\n"
         "exec /usr/bin/seq \"$@\"\n");
  const Etape table[] = {
      {"ardour", SIGTERM, true},    {"ardour", SIGINT, true}, {"ardour", SIGTERM, false},
      {"jack_wait", SIGTERM, true}, {"seq", SIGINT, true},
  };
  for (const Etape& e : table) {
    SCOPED_TRACE(NomSignal(e.signal) + (e.groupe ? " to the group" : " to open-editor.sh") + " after " +
                 e.attente);
    std::remove(journal.c_str());
    const std::string ligne = "exec " + LigneEditeur(t, std::string("ATTENTE=") + e.attente) + " >'" + t +
                              "/stdout' 2>'" + t + "/stderr' </dev/null";
    // Stopped at its end, it gives JACK 5 s to end on SIGTERM: 5 s of looks,
    // slower on a loaded machine.
    const std::string marque = std::string(e.attente) == "seq" ? "seq " : "sleep ";
    const Interruption r = Arrete(ligne, journal, marque, e.signal, e.groupe, t);
    EXPECT_TRUE(r.fini) << r.sortie << r.erreurs;
    EXPECT_EQ(r.code, 128 + e.signal) << r.sortie << r.erreurs;
    EXPECT_EQ(r.erreurs, "open-editor.sh: interrupted (" + NomSignal(e.signal) + ")\n") << r.sortie;
    EXPECT_EQ(r.restants, std::vector<pid_t>{}) << r.sortie;
    // No log copied to the output folder: only what the rig's step wrote there.
    EXPECT_EQ(Autres(t + "/sortie", {"params-before.txt", "rig.log"}), std::vector<std::string>{})
        << r.sortie;
    EXPECT_EQ(Autres(t, {"bin", "garde", "journal", "sortie", "stdout", "stderr"}),
              std::vector<std::string>{});
  }
}

// open-editor.sh stopped (SIGTERM) once Ardour, which setsid gave a process
// session of its own, ended by itself, in a PID namespace of its own. Either
// Ardour left a process in its session, in a process group of its own
// (`laisse`): it is ended with the run, as before. Or nothing of the session
// was left, and Ardour's id went to a process of someone else's that made a
// session of its own with two children (`autre`, through ns_last_pid).
// Before, the run killed all three, as it killed whatever was in the session
// that had Ardour's id, and gave SIGTERM to the group of that id. Ardour ends
// while the run waits in its look for Ardour's windows (`sleep`), which goes
// on once the file `attente` is there.
TEST(RigArdour, OpenEditorEndsWhatArdourLeftInItsSessionNotASessionThatGotArdoursId) {
  if (const std::string pourquoi = tolv::test::EspacePidImpossible(); !pourquoi.empty())
    GTEST_SKIP() << "no PID namespace of its own with a process number chosen (" << pourquoi << ")";
  tolv::test::CDossierTemp temp("tolv-open-editor-");
  const std::string t = temp.Chemin(), bin = t + "/bin", journal = t + "/journal";
  BancEditeur(t);
  Script(bin + "/sleep",
         "if grep -qs '^ardour' \"$JOURNAL\"; then\n"
         "  grep -qs '^sleep' \"$JOURNAL\" || echo \"sleep $*\" >> \"$JOURNAL\"\n"
         "  until [ -e '" +
             t +
             "/attente' ]; do /bin/sleep 0.01; done\n"
             "fi\n"
             "exec /bin/sleep \"$@\"\n");
  Script(bin + "/ardour",
         "echo \"ardour $*\" >> \"$JOURNAL\"\n"
         "until grep -qs '^sleep' \"$JOURNAL\"; do /bin/sleep 0.01; done\n"
         "if [ \"$CAS\" = autre ]; then\n"
         "  setsid -f env -u JOURNAL -u SIGNAUX_ETAPE /bin/bash '" +
             t +
             "/reprise' $$ </dev/null >/dev/null 2>&1\n"
             "else\n"
             "  set -m\n"
             "  /bin/sleep 300 </dev/null >/dev/null 2>&1 &\n"
             "  echo $$ > '" +
             t +
             "/autre'\n"
             "  : > '" +
             t +
             "/attente'\n"
             "fi\n");
  // Once Ardour's id is free, a session of someone else's takes it.
  Script(t + "/reprise",
         "a=$1\n"
         "while [ -e \"/proc/$a\" ]; do /bin/sleep 0.01; done\n"
         // Another process of the namespace (a `sleep` of a waiting loop)
         // may take the id first: tried again once it ended, a moment later
         // (a wait that starts no process, on a FIFO nobody writes to).
         "mkfifo '" +
             t + "/tube' && exec 9<>'" + t +
             "/tube'\n"
             "for ((n = 0; n < 1000; n++)); do\n"
             "  echo $((a - 1)) >/proc/sys/kernel/ns_last_pid\n"
             "  setsid /bin/bash -c '/bin/sleep 300 & /bin/sleep 300 & : >\"$0\"; wait' '" +
             t +
             "/pret' "
             "</dev/null >/dev/null 2>&1 &\n"
             "  [ \"$!\" != \"$a\" ] || break\n"
             "  kill -KILL \"$!\"; wait \"$!\"\n"
             "  read -r -t 0.01 -u 9 || :\n"
             "done\n"
             "[ \"$!\" = \"$a\" ] || echo \"no process got the id $a\" > '" +
             t +
             "/erreur'\n"
             "until [ -e '" +
             t + "/pret' ] || [ -e '" + t +
             "/erreur' ]; do /bin/sleep 0.01; done\n"
             "echo \"$a\" > '" +
             t +
             "/autre'\n"
             ": > '" +
             t + "/attente'\n");
  // The run in the namespace, stopped once `attente` is there; then the
  // processes of the session that had Ardour's id and those of the run.
  Script(t + "/pilote", std::string(tolv::test::kPilote) + R"sh(t=$1; shift
lance "$@"
until [ -e "$t/attente" ]; do en_cours open-editor.sh "$t/stdout"; done
arrete open-editor.sh
cat "$t/stderr" "$t/erreur" 2>/dev/null
read -r a <"$t/autre"
session=0
for f in /proc/[0-9]*/stat; do
  read -r l <"$f" 2>/dev/null || continue
  c=(${l##*) })
  [ "${c[3]}" != "$a" ] || session=$((session + 1))
done
compte "JOURNAL=$t/journal"
echo "in the session of Ardour's id: $session; of the run: $restes"
)sh");
  const struct {
    const char* cas;
    const char* session;  // what is left in the session that has Ardour's id
  } table[] = {
      {"laisse", "0"},
      {"autre", "3"},
  };
  for (const auto& [cas, session] : table) {
    SCOPED_TRACE(cas);
    for (const char* f : {"journal", "attente", "pret", "autre", "erreur", "stdout", "stderr", "tube"})
      std::remove((t + "/" + f).c_str());
    const tolv::test::SortieCommande r =
        tolv::test::LanceCommande(tolv::test::LignePilote(t, LigneEditeur(t, std::string("CAS=") + cas)));
    EXPECT_EQ(r.code, 0) << r.texte;
    EXPECT_EQ(r.texte, std::string("open-editor.sh: 143\nopen-editor.sh: interrupted (SIGTERM)\n") +
                           "in the session of Ardour's id: " + session + "; of the run: 0\n");
  }
}

// daw_check.sh stopped (SIGTERM) while setup.sh checks the packages, in a
// PID namespace of its own, beside a process of a PID namespace nested in
// it (AUTRE=1) whose id there is the check's here and which carries
// SIGNAUX_ETAPE with that id, as a check of that namespace marks its step.
// Before, the check marked its step with its bare id, and ended that process
// with its own.
TEST(RigArdour, DawCheckStoppedLeavesAProcessOfANestedNamespaceThatCarriesItsId) {
  if (const std::string pourquoi = tolv::test::EspacePidImpossible(); !pourquoi.empty())
    GTEST_SKIP() << "no PID namespace of its own with a process number chosen (" << pourquoi << ")";
  tolv::test::CDossierTemp temp("tolv-daw-check-");
  const std::string t = temp.Chemin(), bin = t + "/bin", journal = t + "/journal";
  mkdir(bin.c_str(), 0755);
  std::filesystem::create_directories(t + "/Faux.vst3/Contents/x86_64-linux");
  std::ofstream(t + "/Faux.vst3/Contents/x86_64-linux/Faux.so");
  Script(bin + "/dpkg-query", "echo \"dpkg-query $*\" >> \"$JOURNAL\"; exec /bin/sleep 60\n");
  Script(t + "/pilote", std::string(tolv::test::kPilote) + R"sh(t=$1; shift
lance "$@"
until grep -qs '^dpkg-query' "$t/journal"; do en_cours daw_check.sh "$t/stdout" "$t/stderr"; done
autre_marque JOURNAL
arrete daw_check.sh
cat "$t/stderr"
compte "JOURNAL=$t/journal"
echo "someone else's: $autres; the check's: $restes"
)sh");
  const tolv::test::SortieCommande r = tolv::test::LanceCommande(tolv::test::LignePilote(
      t, "env -i HOME='" + t + "' TMPDIR='" + t + "' PATH='" + bin + ":/usr/bin:/bin' JOURNAL='" + journal +
             "' TOLV_ARDOUR_RIG=/bin/false /bin/bash '" + kSource + "/tools/daw_check.sh' '" + t +
             "/Faux.vst3'"));
  EXPECT_EQ(r.code, 0) << r.texte;
  EXPECT_EQ(r.texte,
            "daw_check.sh: 143\ndaw_check: interrupted (SIGTERM)\n"
            "someone else's: 1; the check's: 0\n");
}

// open-editor.sh given an output folder that is there but that it cannot
// enter (as a user: root without its capabilities) refuses it in one line
// and starts nothing, as it refuses any other argument. Before, it ended 2
// and said nothing.
TEST(RigArdour, OpenEditorRefusesAnOutputFolderItCannotEnterInOneLine) {
  tolv::test::CDossierTemp temp("tolv-open-editor-");
  const std::string t = temp.Chemin(), ferme = t + "/ferme";
  BancEditeur(t);
  mkdir(ferme.c_str(), 0);
  const std::string sansDroits =
      getuid() == 0 ? "setpriv --inh-caps=-all --bounding-set=-all -- " : std::string();
  const tolv::test::SortieCommande r = tolv::test::LanceCommande(
      sansDroits + LigneEditeur(t, "") + " --out '" + ferme + "' 2>'" + t + "/stderr' </dev/null");
  EXPECT_EQ(r.code, 2) << r.texte;
  EXPECT_EQ(r.texte, "");
  EXPECT_EQ(tolv::kit::LireFichier(t + "/stderr"),
            "open-editor.sh: bad output folder '" + ferme + "': expected a folder it can enter\n");
  EXPECT_EQ(tolv::kit::LireFichier(t + "/journal"), "") << "nothing started";
  chmod(ferme.c_str(), 0755);
}

// open-editor.sh names Ardour's virtual keyboard port itself, on the run's
// JACK server, as soon as the port is there: Ardour, finding it named, makes
// no such request, which JACK's client library can mix with another and
// jackd then drops Ardour (README-editor.md, pitfall 11). The stand-in
// Ardour makes its port half a second after it started and names it itself
// when nobody did within 15 s (Ardour 7.3 does within about a second: the
// margin is a loaded machine's); `jack_property` fails while there is no
// port. The run ends once Ardour ended, as one that exits while the session
// loads. The stand-in `jack_wait` answers once jackd wrote itself down, as
// the real one answers once the server is up: jackd's line comes first.
TEST(RigArdour, OpenEditorNamesTheVirtualKeyboardsPortAsSoonAsItIsThere) {
  tolv::test::CDossierTemp temp("tolv-open-editor-");
  const std::string t = temp.Chemin(), bin = t + "/bin", journal = t + "/journal";
  BancEditeur(t);
  Script(bin + "/jack_wait", "until grep -qs '^jackd ' \"$JOURNAL\"; do /bin/sleep 0.01; done\n");
  Script(bin + "/ardour",
         "echo \"ardour $*\" >> \"$JOURNAL\"\n"
         "/bin/sleep 0.5\n"
         "echo 'ardour: its port ardour:x-virtual-keyboard is there' >> \"$JOURNAL\"\n"
         "while ((SECONDS < 15)); do\n"
         "  grep -qs ': named$' \"$JOURNAL\" && { echo 'ardour: finds its port named' >> \"$JOURNAL\"; exit "
         "0; }\n"
         "  /bin/sleep 0.1\n"
         "done\n"
         "echo 'ardour: names its port itself' >> \"$JOURNAL\"\n");
  Script(
      bin + "/jack_property",
      "l=\"jack_property JACK_DEFAULT_SERVER=$JACK_DEFAULT_SERVER JACK_NO_START_SERVER=$JACK_NO_START_SERVER "
      "$(printf '[%s]' \"$@\")\"\n"
      "grep -qs '^ardour: its port' \"$JOURNAL\" || { echo \"$l: no port\" >> \"$JOURNAL\"; exit 1; }\n"
      "echo \"$l: named\" >> \"$JOURNAL\"\n");
  const tolv::test::SortieCommande r = tolv::test::LanceCommande(LigneEditeur(t, "") + " 2>&1 </dev/null");
  const std::vector<pid_t> restants = Processus("JOURNAL=" + journal);
  for (const pid_t p : restants) tolv::test::SignaleMarque(p, SIGKILL, "JOURNAL=" + journal);
  EXPECT_EQ(r.code, 1) << r.texte;
  EXPECT_EQ(Contient(r.texte, "FAIL - Ardour exited while loading the session (exit status 0)\n"), "");
  EXPECT_EQ(restants, std::vector<pid_t>{}) << r.texte;
  // The server open-editor.sh started, as jackd was given it.
  std::string etapes = tolv::kit::LireFichier(journal);
  const auto serveur = tolv::test::Correspondances(etapes, "^jackd -n (open-editor-[0-9]+) ");
  ASSERT_EQ(serveur.size(), 1u) << etapes;
  const std::string appel = "jack_property JACK_DEFAULT_SERVER=" + serveur[0][1] +
                            " JACK_NO_START_SERVER=1 [-s][--port][ardour:x-virtual-keyboard]"
                            "[http://jackaudio.org/metadata/pretty-name][Virtual Keyboard]";
  // The tries that found no port, each the same call (one may write its
  // line once the port is there).
  const std::string essai = appel + ": no port\n",
                    port = "ardour: its port ardour:x-virtual-keyboard is there\n";
  for (size_t i; (i = etapes.find(essai)) != std::string::npos;) etapes.erase(i, essai.size());
  EXPECT_EQ(etapes, "jackd -n " + serveur[0][1] + " --no-realtime -d dummy -r 48000 -p 1024\nardour " + t +
                        "/garde/rig/session/rig.ardour\n" + port + appel +
                        ": named\nardour: finds its port named\n");
}

// `ligne` run while the test plays a JACK server that drops its client: the
// process of each of the first `fois` "jackd PID" lines a stand-in writes in
// `journal` is killed as soon as the line is there (at a later look when it
// was in the middle of its exec).
tolv::test::SortieCommande ServeurTue(const std::string& ligne, const std::string& journal, int fois) {
  std::atomic<bool> fini{false};
  std::thread tueur([&] {
    std::set<pid_t> tues;
    while (!fini) {
      std::istringstream j(tolv::kit::LireFichier(journal));
      for (std::string l; std::getline(j, l);) {
        if (l.rfind("jackd ", 0) != 0 || static_cast<int>(tues.size()) >= fois) continue;
        const pid_t p = std::stoi(l.substr(6));
        if (!tues.count(p) && tolv::test::SignaleMarque(p, SIGKILL, "JOURNAL=" + journal)) tues.insert(p);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const tolv::test::SortieCommande r = tolv::test::LanceCommande(ligne);
  fini = true;
  tueur.join();
  return r;
}

// How often a step's JACK server drops Ardour, and what the step does besides.
struct Arrets {
  const char* nom;
  int fois;       // tries in which the server is killed
  bool autre;     // the step fails for another reason
  int code;       // the check's exit code
  bool aussitot;  // Ardour's log says it halted the instant the step began
};

// Before, a step in which the JACK server dropped Ardour failed the GUI check
// (four FAIL lines: no MIDI into the track, no plug-in window, Ctrl+S and
// Ctrl+Q unanswered). It now runs once more, naming the cause, its first
// try's lines and logs kept; one that fails for another reason, or again,
// still fails. The check's own step runner (daw_gui_check.sh's `etape`) runs
// a step whose live run plays its JACK server and Ardour: the test kills the
// server in the middle of it, Ardour logs "JACK HALTED" as it does, and the
// step prints what drive.sh's checks print then.
TEST(RigArdour, AGuiStepInWhichTheJackServerDroppedArdourRunsOnceMoreAndOnlyThat) {
  tolv::test::CDossierTemp temp("tolv-daw-gui-check-");
  const std::string t = temp.Chemin(), journal = t + "/journal", sortie = t + "/sortie";
  Script(t + "/etape.sh",
         "set -euo pipefail\n"
         ". '" +
             kSource +
             "/tools/daw/engine-halt.sh'\n"
             "eval \"$(sed -n '/^etape() {/,/^}/p' '" +
             kSource +
             "/tools/daw_gui_check.sh')\"\n"
             "arguments_outil=daw_gui_check sortie='" +
             sortie +
             "' echecs=0 travaux=()\n"
             "moteur_dossier=$sortie\n"
             "mkdir -p \"$sortie/learn\"\n"
             "# What the step leaves when the JACK server dropped Ardour.\n"
             "halte() {\n"
             "  echo 'JACK HALTED: JACK server has been closed' > \"$sortie/learn/ardour.log\"\n"
             "  echo 'CheckSize error size = 40 Size() = 8' > \"$sortie/learn/jackd.log\"\n"
             "  echo 'FAIL - controller 1 could not be played into the track'\n"
             "}\n"
             "apprentissage() {\n"
             "  local d=$sortie/learn w j\n"
             "  if [ \"$AUSSITOT\" = 1 ] && [ ! -e \"$sortie/apprentissage-1\" ]; then\n"
             "    halte\n"
             "    j=$((${EPOCHREALTIME//[!0-9]/} - 10000))\n"
             "    printf -v j '@%d.%06d' $((j / 1000000)) $((j % 1000000))\n"
             "    touch -d \"$j\" \"$d/ardour.log\"; return 1\n"
             "  fi\n"
             "  rm -rf \"$d\"; mkdir -p \"$d\"\n"
             "  w=$(mktemp -d \"$TMPDIR/open-editor.XXXXXX\"); travaux+=(\"$w\")\n"
             "  if [ \"$(grep -c '^jackd ' \"$JOURNAL\")\" -lt \"$ARRETS\" ]; then\n"
             "    sleep 60 & j=$!\n"
             "    echo \"jackd $j\" >> \"$JOURNAL\"\n"
             "    wait \"$j\" 2>/dev/null || true\n"
             "    halte; return 1\n"
             "  fi\n"
             "  : > \"$d/ardour.log\"\n"
             "  [ \"$AUTRE\" = 1 ] && { echo 'FAIL - a learnt controller 1 left the cutoff at 0.5'; return "
             "1; }\n"
             "  echo 'ok - a learnt controller 1 moved the cutoff'\n"
             "}\n"
             "etape apprentissage\n"
             "echo \"echecs=$echecs\"\n");
  const Arrets table[] = {
      {"the JACK server killed once", 1, false, 0, false},
      {"the JACK server killed in both tries", 2, false, 1, false},
      {"a step that fails with its JACK server running", 0, true, 1, false},
      // A file system dates a file by a clock that moves once a timer tick
      // (every 10 ms at 100 Hz): a log written as the step begins can bear
      // a time before its start, as the stand-in's does.
      {"the engine halted the instant the step began", 0, false, 0, true},
  };
  for (const Arrets& a : table) {
    SCOPED_TRACE(a.nom);
    std::filesystem::remove_all(sortie);
    std::filesystem::remove_all(t + "/tmp");
    mkdir((t + "/tmp").c_str(), 0755);
    std::remove(journal.c_str());
    std::ofstream(journal).close();
    const tolv::test::SortieCommande r =
        ServeurTue("env TMPDIR='" + t + "/tmp' JOURNAL='" + journal + "' ARRETS=" + std::to_string(a.fois) +
                       " AUTRE=" + (a.autre ? "1" : "0") + " AUSSITOT=" + (a.aussitot ? "1" : "0") +
                       " /bin/bash '" + t + "/etape.sh' 2>&1",
                   journal, a.fois);
    EXPECT_EQ(r.code, 0) << r.texte;
    const std::string reprise =
        "daw_gui_check: the audio engine halted under Ardour (JACK HALTED: JACK server has been closed, in " +
        sortie + "/learn/ardour.log); the check runs once more (its first try: " + sortie +
        "/apprentissage-1)\n";
    if (a.fois == 0 && !a.aussitot) {
      EXPECT_EQ(r.texte.find("once more"), std::string::npos) << r.texte;
      EXPECT_FALSE(std::filesystem::exists(sortie + "/apprentissage-1"));
    } else {
      EXPECT_EQ(r.texte.rfind(reprise, 0), 0u) << r.texte;
      EXPECT_EQ(tolv::kit::LireFichier(sortie + "/apprentissage-1/output.txt"),
                "FAIL - controller 1 could not be played into the track\n");
      EXPECT_EQ(tolv::kit::LireFichier(sortie + "/apprentissage-1/ardour.log"),
                "JACK HALTED: JACK server has been closed\n");
      EXPECT_EQ(tolv::kit::LireFichier(sortie + "/apprentissage-1/jackd.log"),
                "CheckSize error size = 40 Size() = 8\n");
    }
    // The step ran once more only after the first halt; the work folders of
    // a try that passed, or that the next try replaced, are gone.
    const std::vector<std::string> restes = Autres(t + "/tmp", {});
    if (a.code == 0) {
      EXPECT_EQ(r.texte, reprise + "ok - a learnt controller 1 moved the cutoff\nechecs=0\n");
      EXPECT_EQ(restes, std::vector<std::string>{});
    } else {
      ASSERT_EQ(restes.size(), 1u) << r.texte;
      const std::string derniere = a.autre ? "FAIL - a learnt controller 1 left the cutoff at 0.5\n"
                                           : "FAIL - controller 1 could not be played into the track\n";
      EXPECT_EQ(r.texte, (a.fois ? reprise : "") + derniere + "  work folder kept for the failure above: " +
                             t + "/tmp/" + restes[0] + "\nechecs=1\n");
    }
  }
}

// Before, daw_check.sh failed when the audio engine halted under its rig's
// Ardour in the middle of the render. The render is now made once more,
// naming the cause, its first try's lines kept, and the check goes on and
// passes; a render that fails for another reason, or halts again, still
// fails the check with the rig's code. The rig (TOLV_ARDOUR_RIG) is a
// stand-in whose render plays a JACK server that the test kills, and which
// says then what Ardour says; it answers the check's other runs as the rig
// does. The check runs in a copy of the clone's tools, where it writes its
// build folder.
TEST(RigArdour, DawCheckRendersOnceMoreWhenTheEngineHaltedInTheRenderAndOnlyThen) {
  tolv::test::CDossierTemp temp("tolv-daw-check-");
  const std::string t = temp.Chemin(), bin = t + "/bin", journal = t + "/journal", clone = t + "/c";
  mkdir(bin.c_str(), 0755);
  std::filesystem::create_directories(clone + "/tools");
  for (const char* f : {"daw_check.sh", "setup.sh"})
    std::filesystem::copy_file(kSource + "/tools/" + f, clone + "/tools/" + f);
  for (const char* d : {"lib", "daw"})
    std::filesystem::copy(kSource + "/tools/" + d, clone + "/tools/" + d,
                          std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(t + "/Faux.vst3/Contents/x86_64-linux");
  std::ofstream(t + "/Faux.vst3/Contents/x86_64-linux/Faux.so");
  Script(bin + "/dpkg-query", "printf 'install ok installed'\n");
  Script(
      bin + "/rig",
      "echo \"rig $*\" >> \"$JOURNAL\"\n"
      "vst3='' preset='' param='' liste=''\n"
      "while [ $# -gt 0 ]; do\n"
      "  case $1 in\n"
      "    --vst3) vst3=$2; shift ;;\n"
      "    --preset) preset=$2; shift ;;\n"
      "    --param) param=$2; shift ;;\n"
      "    --list) liste=$2; shift ;;\n"
      "    --workdir) mkdir -p \"$2\"; shift ;;\n"
      "  esac\n"
      "  shift\n"
      "done\n"
      "[ -n \"$liste\" ] && { echo '  list=VST3 | Faux | FAUXUID | /m/Faux.so | midi_in=1'; exit 0; }\n"
      "[ \"$vst3\" = NoSuchSynth ] && { echo 'RESULT: FAIL (status 13: plugin not found)'; exit 13; }\n"
      "[ -n \"$preset\" ] && { echo \"RESULT: FAIL (status 14: preset not found: '$preset')\"; exit 14; }\n"
      "[ \"$param\" = 9999=0.5 ] && { echo 'RESULT: FAIL (status 15: parameter 9999 not set to 0.5: no)'; "
      "exit 15; }\n"
      "[ \"$param\" = 34=1 ] && { printf 'envelope\\n0.5 -12.0 659\\n1.0 -12.0 659\\nRESULT: PASS\\n'; exit "
      "0; "
      "}\n"
      "echo \"render $(grep -c '^render' \"$JOURNAL\")\" >> \"$JOURNAL\"\n"
      "echo '  plugin_found=yes'\n"
      "if [ \"$(grep -c '^jackd ' \"$JOURNAL\")\" -lt \"$ARRETS\" ]; then\n"
      "  sleep 60 & j=$!\n"
      "  echo \"jackd $j\" >> \"$JOURNAL\"\n"
      "  wait \"$j\"\n"
      "  echo '  | JACK HALTED: JACK server has been closed'\n"
      "  echo 'RESULT: FAIL -- the export did not end (timeout)'; exit 8\n"
      "fi\n"
      "[ \"$AUTRE\" = 1 ] && { echo 'RESULT: FAIL -- ardour7-lua died before finishing (signal 11 (SEGV))'; "
      "exit 8; }\n"
      "echo 'RESULT: PASS -- rendered'\n");
  const Arrets table[] = {
      {"the JACK server killed once", 1, false, 0, false},
      {"the JACK server killed in both tries", 2, false, 8, false},
      {"a render that fails with its JACK server running", 0, true, 8, false},
  };
  const std::string garde = clone + "/build/daw-check-render-1";
  const std::string reprise =
      "daw_check: the audio engine halted under Ardour (JACK HALTED: JACK server has been "
      "closed); the render runs once more (its first try: " +
      garde + ")\n";
  const std::string premier =
      "  plugin_found=yes\n  | JACK HALTED: JACK server has been closed\n"
      "RESULT: FAIL -- the export did not end (timeout)\n";
  for (const Arrets& a : table) {
    SCOPED_TRACE(a.nom);
    std::filesystem::remove_all(clone + "/build");
    std::remove(journal.c_str());
    std::ofstream(journal).close();
    const std::string ligne = "env -i HOME='" + t + "' TMPDIR='" + t + "' PATH='" + bin +
                              ":/usr/bin:/bin' JOURNAL='" + journal + "' ARRETS=" + std::to_string(a.fois) +
                              " AUTRE=" + (a.autre ? "1" : "0") + " TOLV_ARDOUR_RIG='" + bin +
                              "/rig' /bin/bash '" + clone + "/tools/daw_check.sh' '" + t + "/Faux.vst3' 2>'" +
                              t + "/stderr' </dev/null";
    const tolv::test::SortieCommande r = ServeurTue(ligne, journal, a.fois);
    EXPECT_EQ(r.code, a.code) << r.texte << tolv::kit::LireFichier(t + "/stderr");
    const std::string j = tolv::kit::LireFichier(journal);
    const bool reprend = a.fois > 0;
    EXPECT_EQ(j.find("render 1") != std::string::npos, reprend) << j;
    EXPECT_EQ(j.find("render 2"), std::string::npos) << j;
    if (reprend) {
      EXPECT_EQ(tolv::kit::LireFichier(garde + "/output.txt"), premier);
      const std::string second = a.fois == 1 ? "  plugin_found=yes\nRESULT: PASS -- rendered\n" : premier;
      EXPECT_EQ(Contient(r.texte, reprise + second), "") << "the rerun named, then the second try's lines";
      EXPECT_EQ(r.texte.find(premier + reprise), std::string::npos)
          << "the first try's lines are kept, not shown";
    } else {
      EXPECT_EQ(r.texte.find("once more"), std::string::npos) << r.texte;
      EXPECT_FALSE(std::filesystem::exists(garde));
    }
    if (a.code == 0) {
      EXPECT_EQ(Contient(r.texte,
                         "RESULT: PASS -- Faux installed in $HOME/.vst3 is listed, found by its name and "
                         "its UID (FAUXUID), and an unknown name ends 13\n"),
                "");
    } else {
      EXPECT_EQ(r.texte.find("pitch bend"), std::string::npos) << "the check stops at the render:\n"
                                                               << r.texte;
    }
  }
}

// Needs Ardour 7 and sox (tools/setup.sh --daw installs them): the rig's VST 3
// scanner and ardour7-lua run for real.
bool ArdourInstalle() {
  return tolv::test::LanceCommande(
             "PATH=/usr/bin:/bin; command -v ardour7-lua && command -v sox && "
             "test -x /usr/lib/ardour7/ardour-vst3-scanner")
             .code == 0;
}

// Before, a name or a UID was looked for in ~/.vst3 and the other standard
// folders by taking each "*.vst3" the search met for a bundle, ~/.vst3 itself
// first: it was never searched, so the instrument installed there was not
// listed and a name, the UID or a name nobody has ended 7 (the scanner could
// not index ~/.vst3) instead of finding it, or 13. Each run stops before
// anything is saved or rendered; the earlier output stays as it was.
TEST(RigArdour, AnInstrumentInTheHomesVst3FolderIsListedAndFoundByItsNameAndUid) {
  if (!ArdourInstalle()) GTEST_SKIP() << "Ardour is not installed (tools/setup.sh --daw installs it)";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "Ardour's scanner cannot load a module built with the sanitizer, whose runtime it lacks";
#endif
  char uid[33];
  tolv::vst::TolvProcessorUID.toString(uid);
  const std::string info =
      "  plugin_info=type=VST3 name='Varnolt' uid=UID maker='VORN-lab' category='Instrument' "
      "path=MODULE audio_in=0 midi_in=1 audio_out=2 midi_out=0 is_instrument=true\n";
  struct Cas {
    std::string options;
    int code;
    std::vector<std::string> dit;
  };
  const std::vector<Cas> tous = {
      {"--list VST3",
       0,
       {"  list=VST3 | Varnolt | UID | MODULE | audio_in=0 midi_in=1 audio_out=2 midi_out=0\n",
        "  status=0\n"}},
      {"--vst3 Varnolt --preset 'No Such Preset'",
       14,
       {info, "RESULT: FAIL (status 14: preset not found: 'No Such Preset')\n"}},
      {"--vst3 UID --param 9999=0.5", 15, {info, "RESULT: FAIL (status 15: parameter 9999 not set to 0.5: "}},
      {"--vst3 NoSuchSynth",
       13,
       {"  candidate=Varnolt | UID | MODULE\n",
        "RESULT: FAIL (status 13: plugin not found: VST3 NoSuchSynth)\n"}},
  };
  struct Installation {
    const char* nom;
    bool lien;  // a link to the build's bundle, else a copy of it
    std::vector<Cas> cas;
  };
  const Installation installations[] = {
      {"a copy", false, tous},
      {"a link to the build's bundle", true, {tous[1]}},
  };
  for (const Installation& inst : installations) {
    SCOPED_TRACE(inst.nom);
    tolv::test::CDossierTemp t("tolv-rig-ardour-");
    const std::string home = t.Chemin() + "/home", sortie = t.Chemin() + "/sortie";
    std::filesystem::create_directories(home + "/.vst3");
    std::filesystem::create_directories(sortie);
    const std::string bundle = home + "/.vst3/Varnolt.vst3";
    if (inst.lien)
      std::filesystem::create_directory_symlink(TOLV_BUNDLE_VARNOLT, bundle);
    else
      std::filesystem::copy(TOLV_BUNDLE_VARNOLT, bundle, std::filesystem::copy_options::recursive);
    // Ardour names the module by its folder's real path and the bundle's name in it.
    const std::string module =
        std::filesystem::canonical(home).string() + "/.vst3/Varnolt.vst3/Contents/x86_64-linux/Varnolt.so";
    const std::map<std::string, std::string> avant = {
        {"rendu.wav", std::string("RIFF\0\0\0\0WAVE earlier", 18)}};
    Ecrit(sortie, avant);
    int n = 0;
    for (const Cas& c : inst.cas) {
      const std::string options = Remplace(c.options, "UID", uid);
      SCOPED_TRACE(options);
      const std::string ligne =
          "ulimit -c 0; cd '" + t.Chemin() + "' && env -i HOME='" + home + "' TMPDIR='" + t.Chemin() +
          "' PATH=/usr/bin:/bin /bin/bash '" + kSource + "/tools/daw/render.sh' " + options + " --workdir '" +
          t.Chemin() + "/travail-" + std::to_string(++n) + "' -o '" + sortie + "/rendu.wav' 2>&1 </dev/null";
      const tolv::test::SortieCommande r = tolv::test::LanceCommande(ligne);
      EXPECT_EQ(r.code, c.code) << r.texte;
      for (const std::string& d : c.dit)
        EXPECT_EQ(Contient(r.texte, Remplace(Remplace(d, "UID", uid), "MODULE", module)), "");
      EXPECT_EQ(Fichiers(sortie), avant) << r.texte;
    }
  }
}

// Ardour connects a new track's outputs to the master bus in a thread of its
// own, some time after the track is made. Before, the rig saved the session
// whether or not that had happened: on a loaded machine one render in some
// hundred came out silent (exit 6, peak -inf dBFS), the instrument sounding
// on its track all along, and every later render of that saved session was
// silent too. Ardour told not to auto-connect (its rc file in the work
// folder's config) shows it every time.
TEST(RigArdour, TheSavedTrackReachesTheMasterBusWhenArdoursAutoConnectDidNotConnectIt) {
  if (!ArdourInstalle()) GTEST_SKIP() << "Ardour is not installed (tools/setup.sh --daw installs it)";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "Ardour's scanner cannot load a module built with the sanitizer, whose runtime it lacks";
#endif
  struct Cas {
    const char* options;
    const char* piste;
    size_t echantillons;  // the render's length: the notes or the tone, and the 1.5 s tail, at 48 kHz
  };
  const Cas table[] = {
      {"--vst3 Varnolt", "Instrument", 264000},  // 2 bars at 120 BPM
      {"--tone", "Tone", 168000},                // a 2 s tone
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.options);
    tolv::test::CDossierTemp t("tolv-rig-ardour-");
    const std::string home = t.Chemin() + "/home", travail = t.Chemin() + "/travail";
    std::filesystem::create_directories(home + "/.vst3");
    std::filesystem::copy(TOLV_BUNDLE_VARNOLT, home + "/.vst3/Varnolt.vst3",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(travail + "/config/ardour7");
    std::ofstream(travail + "/config/ardour7/config")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ardour>\n  <Config>\n"
           "    <Option name=\"output-auto-connect\" value=\"0\"/>\n  </Config>\n</Ardour>\n";
    const std::string ligne = "ulimit -c 0; cd '" + t.Chemin() + "' && env -i HOME='" + home + "' TMPDIR='" +
                              t.Chemin() + "' PATH=/usr/bin:/bin /bin/bash '" + kSource +
                              "/tools/daw/render.sh' " + c.options + " --workdir '" + travail + "' -o '" +
                              t.Chemin() + "/rendu.wav' 2>&1 </dev/null";
    const tolv::test::SortieCommande r = tolv::test::LanceCommande(ligne);
    EXPECT_EQ(r.code, 0) << r.texte;
    const std::string p = c.piste;
    EXPECT_EQ(
        Contient(r.texte,
                 "  connected=Ardour had not connected the track's outputs to the master bus (its "
                 "auto-connect thread came late or not at all; waited 2.0 s): the rig connected " +
                     p + "/audio_out 1 -> Master/audio_in 1, " + p + "/audio_out 2 -> Master/audio_in 2\n"),
        "");
    // The saved session holds both connections, so every render of it hears the track.
    const std::string session = tolv::kit::LireFichier(travail + "/session/rig.ardour");
    for (const char* n : {"1", "2"}) {
      const std::string connexion = "<Port type=\"audio\" name=\"" + p + "/audio_out " + n +
                                    "\">\n          <Connection other=\"Master/audio_in " + n + "\"/>";
      EXPECT_NE(session.find(connexion), std::string::npos) << "missing in the saved session:\n" << connexion;
    }
    const tolv::essai::Wav w = tolv::essai::LitWav(t.Chemin() + "/rendu.wav");
    EXPECT_EQ(w.canaux, 2);
    EXPECT_EQ(w.frequence, 48000);
    EXPECT_EQ(w.gauche.size(), c.echantillons);
    float crete = 0.0f;
    for (const float x : w.gauche) crete = std::max(crete, std::fabs(x));
    EXPECT_GT(crete, 0.316f) << "peak above -10 dBFS";
  }
}

}  // namespace
