// The scripts as a user who put links to them in a folder on PATH starts
// them, from another folder, on a machine of stand-ins: every program a
// script could start (Ardour, the X and JACK servers, apt-get, the build) is
// a script that writes down its call, so a script that starts anything shows
// it.
// - Started through a link (a relative link to a link in another folder to
//   it, in a clone whose path has a space and a newline), a script finds
//   its own folder through the link: --help answers with its usage and 0, an
//   unknown option is named with 2, nothing is started or left behind. Before,
//   render.sh and open-editor.sh, not finding their libraries, ran on and
//   started Ardour; the other scripts ended 1 with bash's complaint.
// - render.sh through a link renders with the rig's own session scripts, as
//   do the rig's scripts through a link whose name ends in a newline.
// - The editor driver sourced through a link builds its window closer from
//   the source beside it.
// - A script one of whose libraries is missing, or is not a file it can read
//   (a folder, a FIFO, a file of mode 000), says which, in one line, ends at
//   once with its code for it and starts nothing. Before, a folder passed the
//   check: render.sh ran on without its signal watcher and passed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/signal/SignalKit.h"
#include "tests/kit/Commande.h"
#include "tests/kit/DossierTemp.h"

namespace {

const std::string kSource = TOLV_SOURCE_DIR;

using tolv::test::Script;

struct Resultat {
  int code = -1;
  std::string sortie, erreurs;
  std::string appels;               // the stand-ins' calls, one a line
  std::vector<std::string> restes;  // what the run left in its folder and in TMPDIR
};

// The programs the scripts start, as stand-ins that write their calls down
// and fail; the scripts' own copies, a clone that holds them at a path with a
// space and a newline in it.
class Machine {
 public:
  Machine() : temp_("tolv-scripts-liens-") {
    const std::string t = temp_.Chemin();
    bin_ = t + "/bin";
    clone_ = t + "/clone a\nb";
    std::filesystem::create_directories(bin_);
    for (const char* p :
         {"ardour", "ardour7-lua", "Xvfb", "jackd", "jack_wait", "xdotool", "openbox", "sox", "gdb", "cmake",
          "ctest", "make", "apt-get", "sudo", "dpkg-query", "clang-format", "gcc"})
      Script(bin_ + "/" + p, "echo \"$(basename \"$0\") $*\" >> \"$JOURNAL\"\nexit 1\n");
    std::filesystem::create_directories(clone_ + "/tools");
    for (const char* d : {"lib", "daw"})
      std::filesystem::copy(kSource + "/tools/" + d, clone_ + "/tools/" + d,
                            std::filesystem::copy_options::recursive);
    for (const auto& e : std::filesystem::directory_iterator(kSource + "/tools"))
      if (e.path().extension() == ".sh")
        std::filesystem::copy(e.path(), clone_ + "/tools/" + e.path().filename().string());
    std::filesystem::create_directories(clone_ + "/.ci");
    std::filesystem::copy(kSource + "/.ci/run", clone_ + "/.ci/run");
    std::filesystem::create_directories(t + "/Faux.vst3/Contents/x86_64-linux");
    std::ofstream(t + "/Faux.vst3/Contents/x86_64-linux/Faux.so");
  }

  const std::string& Dossier() const { return temp_.Chemin(); }
  const std::string& Clone() const { return clone_; }

  // `commande` run in an empty folder of its own, with an empty TMPDIR and
  // PATH = `liens`, the stand-ins, /usr/bin and /bin. `timeout` only ends a
  // hang: the slowest command, selftest.sh's dozen runs of render.sh, takes
  // half a minute at a load of 20 on 8 cores, a few minutes at 10 times the
  // cores' load. Before, 60 s cut it short on a loaded machine.
  Resultat Lance(const std::string& commande, const std::string& liens) const {
    const std::string t = temp_.Chemin(), ici = t + "/ici", tmp = t + "/tmp", journal = t + "/journal";
    for (const std::string& d : {ici, tmp}) {
      std::filesystem::remove_all(d);
      std::filesystem::create_directories(d);
    }
    std::remove(journal.c_str());
    const std::string ligne = "cd '" + ici + "' && env -i HOME='" + t + "' TMPDIR='" + tmp + "' PATH='" +
                              liens + ":" + bin_ + ":/usr/bin:/bin' JOURNAL='" + journal + "' timeout 900 " +
                              commande + " 2>'" + t + "/stderr' </dev/null";
    const tolv::test::SortieCommande c = tolv::test::LanceCommande(ligne);
    Resultat r;
    r.code = c.code;
    r.sortie = c.texte;
    r.erreurs = tolv::kit::LireFichier(t + "/stderr");
    r.appels = tolv::kit::LireFichier(journal);
    for (const std::string& d : {ici, tmp})
      for (const auto& e : std::filesystem::directory_iterator(d)) r.restes.push_back(e.path());
    return r;
  }

 private:
  tolv::test::CDossierTemp temp_;
  std::string bin_, clone_;
};

// A script as a user reaches it through a link of the folder `liens`, and
// what it answers.
struct Outil {
  const char* chemin;  // in the clone
  const char* nom;     // the name its messages start with
  const char* aide;    // the first line of its --help
  bool source;         // sourced rather than run (its link is given to bash)
};

const Outil kOutils[] = {
    {"tools/test.sh", "test", "usage: bash tools/test.sh [--sanitize | --tsan]", false},
    {"tools/setup.sh", "setup", "usage: bash tools/setup.sh [--test | --daw]", false},
    {"tools/build.sh", "build", "usage: bash tools/build.sh", false},
    {"tools/format.sh", "format", "usage: bash tools/format.sh [--check]", false},
    {"tools/fuzz.sh", "fuzz", "usage: bash tools/fuzz.sh [SECONDS]", false},
    {"tools/daw_check.sh", "daw_check", "usage: bash tools/daw_check.sh BUNDLE.vst3 [render.sh options...]",
     false},
    {"tools/daw_gui_check.sh", "daw_gui_check", "usage: bash tools/daw_gui_check.sh [BUNDLE.vst3]", false},
    {".ci/run", "ci", "usage: bash .ci/run", false},
    {"tools/daw/render.sh", "render.sh",
     "tools/daw/render.sh -- render a MIDI part through a plug-in instrument in a", false},
    {"tools/daw/open-editor.sh", "open-editor.sh",
     "open-editor.sh -- open a VST 3 plug-in's own editor inside the real Ardour 7 GUI", false},
    {"tools/daw/selftest.sh", "selftest.sh",
     "usage: tools/daw/selftest.sh [OUTDIR]   (default $TMPDIR/ardour-rig-selftest)", false},
    {"tools/daw/ardour-fpu.sh", "ardour-fpu.sh",
     "usage: . tools/daw/ardour-fpu.sh; ardour_fpu_export   (in a script, before it starts Ardour)", false},
    {"tools/daw/engine-halt.sh", "engine-halt.sh",
     "usage: . tools/daw/engine-halt.sh; moteur_essai ESSAI CAPTURE GARDE QUOI COMMAND...", false},
    {"tools/daw/drive.sh", "drive.sh",
     "usage: . tools/daw/drive.sh OUT   (OUT: the --out folder of a running open-editor.sh --live; SHOTS=dir "
     "for "
     "screenshots, default OUT/shots)",
     true},
};

std::string Nom(const std::string& chemin) { return chemin.substr(chemin.rfind('/') + 1); }

// The folder on PATH of `m`'s links to every script: each a relative link
// to a link, in another folder, to the clone's script.
std::string FaitLiens(const Machine& m) {
  const std::string liens = m.Dossier() + "/liens", directs = m.Dossier() + "/liens directs";
  for (const std::string& d : {liens, directs}) std::filesystem::create_directories(d);
  for (const Outil& o : kOutils) {
    const std::string n = Nom(o.chemin);
    std::filesystem::create_symlink(m.Clone() + "/" + o.chemin, directs + "/" + n);
    std::filesystem::create_symlink("../liens directs/" + n, liens + "/" + n);
  }
  return liens;
}

TEST(ScriptsLiens, EveryScriptStartedThroughALinkAnswersAsFromItsOwnFolder) {
  const Machine m;
  const std::string liens = FaitLiens(m);
  struct Cas {
    const char* arguments;
    int code;
  };
  const Cas cas[] = {{"--help", 0}, {"--pas-une-option", 2}};
  for (const Outil& o : kOutils) {
    for (const Cas& c : cas) {
      SCOPED_TRACE(std::string(o.chemin) + " " + c.arguments);
      // Found on PATH, as its user types its name; the one to source, by its path.
      const std::string n = Nom(o.chemin);
      const std::string commande = o.source ? "bash '" + liens + "/" + n + "'" : n;
      const Resultat r = m.Lance(commande + " " + c.arguments, liens);
      EXPECT_EQ(r.code, c.code) << r.sortie << r.erreurs;
      if (c.code == 0) {
        EXPECT_EQ(r.sortie.substr(0, r.sortie.find('\n')), o.aide) << r.sortie;
        EXPECT_EQ(r.erreurs, "");
      } else {
        EXPECT_EQ(r.sortie, "");
        EXPECT_EQ(r.erreurs.substr(0, r.erreurs.find('\n')),
                  std::string(o.nom) + ": unknown option '--pas-une-option'");
      }
      EXPECT_EQ(r.appels, "") << "nothing started";
      EXPECT_EQ(r.restes, std::vector<std::string>{}) << "nothing left";
    }
  }
}

// Ardour's stand-in that says what the rig's session scripts say when they
// succeed, once it checked it was given them (those of SOURCES_RIG), and a sox that
// measures a loud sound; in a folder of `m` whose path it returns. The
// editor's tools beside them: each writes its call down and fails, but the
// version of convert, which says it is ImageMagick's.
std::string ArdourFactice(const Machine& m) {
  const std::string bin = m.Dossier() + "/ardour";
  std::filesystem::create_directories(bin);
  Script(bin + "/ardour7-lua",
         "cmp -s \"$1\" \"$SOURCES_RIG/$(basename \"$1\")\" || { echo \"not the rig's: $1\"; exit 1; }\n"
         "echo \"$(basename \"$1\")\" >> \"$JOURNAL\"\n"
         "case $(basename \"$1\") in\n"
         "  rig.lua) echo 'RIG status=0'; echo 'RIG export_seconds=1' ;;\n"
         "  export.lua) head -c 200 /dev/zero > \"$RIG_OUT_DIR/$RIG_OUT_NAME.wav\"; echo 'RIG status=0' ;;\n"
         "esac\n");
  Script(bin + "/sox", "echo 'Pk lev dB    -3.00'; echo 'RMS lev dB   -20.00'\n");
  for (const char* p : {"xdpyinfo", "xwd", "xwininfo", "xprop", "compare"})
    Script(bin + "/" + p, "echo \"$(basename \"$0\") $*\" >> \"$JOURNAL\"\nexit 1\n");
  Script(bin + "/convert", "echo \"convert $*\" >> \"$JOURNAL\"\necho ImageMagick\n");
  return bin;
}

// The rig's run, with Ardour's stand-in.
TEST(ScriptsLiens, RenderThroughALinkRendersWithTheRigsOwnSessionScripts) {
  const Machine m;
  const std::string liens = FaitLiens(m), bin = ArdourFactice(m);
  const std::string sortie = m.Dossier() + "/rendu.wav";
  const Resultat r = m.Lance(
      "env SOURCES_RIG='" + kSource + "/tools/daw' render.sh --lv2 urn:stand-in -o '" + sortie + "' 2>&1",
      liens + ":" + bin);
  EXPECT_EQ(r.code, 0) << r.sortie;
  EXPECT_NE(r.sortie.find("RESULT: PASS"), std::string::npos) << r.sortie;
  EXPECT_EQ(r.appels, "rig.lua\nexport.lua\n") << r.sortie;
  EXPECT_EQ(tolv::kit::LireFichier(sortie), std::string(200, '\0'));
  EXPECT_EQ(r.restes, std::vector<std::string>{}) << r.sortie;
}

// The rig's scripts started by a path through a link, to tools/daw or to
// tools, whose name ends in a newline: each keeps it in its own folder's path
// and finds the files beside it. Before, the link to tools/daw lost it:
// render.sh could not open its session script (8), open-editor.sh found no
// render.sh (2), selftest.sh none for any case (127).
TEST(ScriptsLiens, TheRigThroughALinkWhoseNameEndsInANewlineFindsItsOwnFiles) {
  const Machine m;
  const std::string bin = ArdourFactice(m), faux = m.Dossier() + "/Faux.vst3";
  std::filesystem::create_symlink(m.Clone() + "/tools/daw", m.Dossier() + "/daw\n");
  std::filesystem::create_symlink(m.Clone() + "/tools", m.Dossier() + "/outils\n");
  const std::string rig = "env SOURCES_RIG='" + kSource + "/tools/daw' ";
  for (const char* dossier : {"daw\n", "outils\n/daw"}) {
    SCOPED_TRACE(dossier);
    const std::string d = m.Dossier() + "/" + dossier;
    {
      const std::string sortie = m.Dossier() + "/rendu.wav";
      std::filesystem::remove(sortie);
      const Resultat r =
          m.Lance(rig + "'" + d + "/render.sh' --lv2 urn:stand-in -o '" + sortie + "' 2>&1", bin);
      EXPECT_EQ(r.code, 0) << r.sortie;
      EXPECT_NE(r.sortie.find("RESULT: PASS"), std::string::npos) << r.sortie;
      EXPECT_EQ(r.appels, "rig.lua\nexport.lua\n") << r.sortie;
      EXPECT_EQ(tolv::kit::LireFichier(sortie), std::string(200, '\0'));
      EXPECT_EQ(r.restes, std::vector<std::string>{}) << r.sortie;
    }
    {
      // The rig builds the session with the stand-in, which says nothing of
      // the plug-in: the editor's first check fails, once the rig ran. Its
      // output folder's name ends in a newline too.
      const std::string sortie = m.Dossier() + "/sortie\n";
      std::filesystem::remove_all(sortie);
      const Resultat r =
          m.Lance(rig + "'" + d + "/open-editor.sh' --vst3 '" + faux + "' --out '" + sortie + "'", bin);
      EXPECT_EQ(r.code, 1) << r.sortie << r.erreurs;
      EXPECT_EQ(r.sortie.substr(0, r.sortie.find('\n')),
                "FAIL - the rig could not build a session with '" + faux + "' (exit 0; see rig.log)")
          << r.sortie << r.erreurs;
      EXPECT_EQ(r.appels, "convert -version\nrig.lua\nexport.lua\n") << r.sortie << r.erreurs;
      EXPECT_NE(tolv::kit::LireFichier(sortie + "/rig.log").find("RESULT: PASS"), std::string::npos)
          << "the rig's log in the output folder";
    }
    {
      // Each case runs render.sh, which runs the rig's session script; with
      // the stand-ins, what each case checks fails.
      const Resultat r = m.Lance(rig + "'" + d + "/selftest.sh' '" + m.Dossier() + "/essais'", bin);
      EXPECT_EQ(r.code, 1) << r.sortie << r.erreurs;
      EXPECT_EQ(r.sortie.find("exit 127"), std::string::npos) << r.sortie;
      EXPECT_NE(r.appels.find("rig.lua\n"), std::string::npos) << r.sortie;
    }
  }
}

// Before, the driver compiled "<the link's folder>/wmclose.c", which is not
// there. The live folder's name may end in a newline: before, the driver
// lost it, and read its state and built its closer elsewhere.
TEST(ScriptsLiens, TheDriverSourcedThroughALinkBuildsItsWindowCloserFromItsOwnSource) {
  const Machine m;
  const std::string liens = FaitLiens(m);
  const struct {
    const char* nom;
    const char* etat;  // what its state says when it is read
  } dossiers[] = {{"live", "state of live"}, {"live\n", "state of live and a newline"}};
  for (const auto& [nom, etat] : dossiers) {
    SCOPED_TRACE(nom);
    const std::string sortie = m.Dossier() + "/" + nom;
    std::filesystem::create_directories(sortie);
    std::ofstream(sortie + "/state.env") << "echo '" << etat << "'\n";
    const Resultat r = m.Lance("bash -c '. \"$1\" \"$2\" && closewin; echo \"closewin $?\"' _ '" + liens +
                                   "/drive.sh' '" + sortie + "'",
                               liens);
    EXPECT_EQ(r.sortie, std::string(etat) + "\nclosewin 1\n") << r.erreurs;
    const std::string source = std::filesystem::canonical(m.Clone() + "/tools/daw/wmclose.c");
    EXPECT_EQ(r.appels, "gcc " + source + " -o " + sortie + "/wmclose -lX11\n");
  }
}

// Each script copied into a clone in which one of its libraries is missing or
// is not a file it can read, started as its user starts it.
TEST(ScriptsLiens, AScriptWhoseLibraryIsMissingNamesItAndStartsNothing) {
  const Machine m;
  const std::string c = m.Clone(), t = c + "/tools", d = t + "/daw";
  const std::string faux = " '" + m.Dossier() + "/Faux.vst3'";
  struct Cas {
    const char* script;        // in the clone
    std::string arguments;     // as its user gives them
    const char* bibliotheque;  // the library taken away, in the clone
    std::string dit;           // how the script names it
    int code;
  };
  const std::string lit = ": cannot read its library ";
  const Cas table[] = {
      {"tools/test.sh", "", "tools/lib/arguments.sh", "test" + lit + t + "/lib/arguments.sh", 1},
      {"tools/test.sh", "", "tools/lib/signaux.sh", "test" + lit + t + "/lib/signaux.sh", 1},
      {"tools/test.sh", "", "tools/lib/etapes.sh", "test" + lit + t + "/lib/etapes.sh", 1},
      {"tools/daw_check.sh", faux, "tools/lib/arguments.sh", "daw_check" + lit + t + "/lib/arguments.sh", 1},
      {"tools/daw_check.sh", faux, "tools/lib/signaux.sh", "daw_check" + lit + t + "/lib/signaux.sh", 1},
      {"tools/daw_check.sh", faux, "tools/daw/engine-halt.sh", "daw_check" + lit + d + "/engine-halt.sh", 1},
      {"tools/setup.sh", "--test", "tools/lib/arguments.sh", "setup" + lit + t + "/lib/arguments.sh", 1},
      {"tools/build.sh", "", "tools/lib/arguments.sh", "build" + lit + t + "/lib/arguments.sh", 1},
      {"tools/build.sh", "", "tools/lib/etapes.sh", "build" + lit + t + "/lib/etapes.sh", 1},
      {"tools/format.sh", "--check", "tools/lib/arguments.sh", "format" + lit + t + "/lib/arguments.sh", 1},
      {"tools/fuzz.sh", "", "tools/lib/arguments.sh", "fuzz" + lit + t + "/lib/arguments.sh", 1},
      {"tools/daw_gui_check.sh", faux, "tools/lib/arguments.sh",
       "daw_gui_check" + lit + t + "/lib/arguments.sh", 1},
      {"tools/daw_gui_check.sh", faux, "tools/daw/engine-halt.sh",
       "daw_gui_check" + lit + d + "/engine-halt.sh", 1},
      {".ci/run", "", "tools/lib/arguments.sh", "ci" + lit + c + "/.ci/../tools/lib/arguments.sh", 1},
      {"tools/daw/render.sh", "--tone", "tools/lib/arguments.sh",
       "render.sh" + lit + d + "/../lib/arguments.sh", 9},
      {"tools/daw/render.sh", "--tone", "tools/lib/signaux.sh", "render.sh" + lit + d + "/../lib/signaux.sh",
       9},
      {"tools/daw/render.sh", "--tone", "tools/daw/ardour-fpu.sh", "render.sh" + lit + d + "/ardour-fpu.sh",
       9},
      {"tools/daw/open-editor.sh", "--vst3" + faux, "tools/lib/arguments.sh",
       "open-editor.sh" + lit + d + "/../lib/arguments.sh", 2},
      {"tools/daw/open-editor.sh", "--vst3" + faux, "tools/lib/signaux.sh",
       "open-editor.sh" + lit + d + "/../lib/signaux.sh", 2},
      {"tools/daw/open-editor.sh", "--vst3" + faux, "tools/daw/ardour-fpu.sh",
       "open-editor.sh" + lit + d + "/ardour-fpu.sh", 2},
      {"tools/daw/selftest.sh", "", "tools/lib/arguments.sh",
       "selftest.sh" + lit + d + "/../lib/arguments.sh", 1},
      {"tools/daw/ardour-fpu.sh", "", "tools/lib/arguments.sh",
       "ardour-fpu.sh" + lit + d + "/../lib/arguments.sh", 1},
      {"tools/daw/engine-halt.sh", "", "tools/lib/arguments.sh",
       "engine-halt.sh" + lit + d + "/../lib/arguments.sh", 1},
  };
  // What stands at the library's path instead of it. A root process reads a
  // file of mode 000: the script runs with no capability, as a user would.
  enum class Place { kRien, kDossier, kFifo, kIlisible };
  const struct {
    Place place;
    const char* nom;
  } places[] = {{Place::kRien, "nothing"},
                {Place::kDossier, "a folder"},
                {Place::kFifo, "a FIFO"},
                {Place::kIlisible, "mode 000"}};
  const std::string sansDroits = geteuid() == 0 ? "setpriv --inh-caps=-all --bounding-set=-all -- " : "";
  for (const Cas& k : table) {
    for (const auto& p : places) {
      SCOPED_TRACE(std::string(k.script) + " " + k.arguments + " with " + p.nom + " at " + k.bibliotheque);
      const std::string bibliotheque = c + "/" + k.bibliotheque, garde = m.Dossier() + "/garde";
      std::filesystem::rename(bibliotheque, garde);
      switch (p.place) {
        case Place::kRien:
          break;
        case Place::kDossier:
          std::filesystem::create_directory(bibliotheque);
          break;
        case Place::kFifo:
          ASSERT_EQ(mkfifo(bibliotheque.c_str(), 0644), 0);
          break;
        case Place::kIlisible:
          std::filesystem::copy_file(garde, bibliotheque);
          ASSERT_EQ(chmod(bibliotheque.c_str(), 0), 0);
          break;
      }
      const Resultat r = m.Lance((p.place == Place::kIlisible ? sansDroits : std::string()) + "bash '" + c +
                                     "/" + k.script + "' " + k.arguments,
                                 m.Dossier() + "/rien");
      std::filesystem::remove(bibliotheque);
      std::filesystem::rename(garde, bibliotheque);
      EXPECT_EQ(r.code, k.code) << r.sortie << r.erreurs;
      EXPECT_EQ(r.erreurs, k.dit + "\n");
      EXPECT_EQ(r.sortie, "");
      EXPECT_EQ(r.appels, "") << "nothing started";
      EXPECT_EQ(r.restes, std::vector<std::string>{}) << "nothing left";
      EXPECT_FALSE(std::filesystem::exists(c + "/build")) << "no build folder";
    }
  }
}

}  // namespace
