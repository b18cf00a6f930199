// Every command-line tool and script, run as a user runs it with bad input:
// --help answers on standard output with 0; an unknown option, an argument too
// many or missing, or a bad value is named with what was expected and refused
// with code 2; a file that cannot be written is named with the reason, with
// code 1; and none of them leaves a file behind (a tool once made a folder
// named "--help", another left half a WAV file).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/SyntheVorn.h"
#include "editor/ListeBitmaps.h"
#include "editor/SyntheVornEdit.h"
#include "gui/toolkit/Bitmap.h"
#include "host/signal/SignalKit.h"
#include "tests/kit/Commande.h"
#include "tests/kit/FonctionsVSTFactices.h"
#include "tests/tools/FichiersEntrees.h"
#include "tools/LigneCommande.h"
#include "tools/NotesTexte.h"

namespace {

struct Resultat {
  int code = -1;
  std::string sortie, erreurs;  // standard output, standard error
};

// Runs a command (a line of /bin/sh) in an empty folder of its own; `vide`
// tells whether the folder is still empty afterwards.
Resultat Lance(const std::string& commande, const std::string& dossier, bool& vide) {
  std::filesystem::create_directories(dossier);
  const std::string erreurs = dossier + ".stderr";
  const std::string ligne = "cd '" + dossier + "' && { " + commande + "\n} 2>'" + erreurs + "'";
  const tolv::test::SortieCommande c = tolv::test::LanceCommande(ligne);
  Resultat r;
  r.code = c.code;
  r.sortie = c.texte;
  std::ifstream e(erreurs);
  std::stringstream texte;
  texte << e.rdbuf();
  r.erreurs = texte.str();
  std::error_code ec;
  std::filesystem::remove(erreurs, ec);
  vide = std::filesystem::is_empty(dossier, ec);
  std::filesystem::remove_all(dossier, ec);
  return r;
}

TEST(LigneCommande, NumbersAndNotesAreReadWholeWithinTheirRanges) {
  using tolv::outils::LitEntier;
  using tolv::outils::LitReel;
  struct Cas {
    const char* texte;
    bool entier, reel;  // read by LitEntier(0..100), LitReel(-1..100)
  } const cas[] = {
      {"0", true, true},     {"100", true, true},
      {"+7", true, true},    {"-1", false, true},
      {"101", false, false}, {"2.5", false, true},
      {"1e2", false, true},  {"", false, false},
      {" 5", false, false},  {"5 ", false, false},
      {"5x", false, false},  {"0x10", false, false},
      {"nan", false, false}, {"inf", false, false},
      {".5", false, true},   {"99999999999999999999", false, false},
  };
  for (const Cas& c : cas) {
    long n = 0;
    double x = 0.0;
    EXPECT_EQ(LitEntier(c.texte, 0, 100, n), c.entier) << c.texte;
    EXPECT_EQ(LitReel(c.texte, -1.0, 100.0, x), c.reel) << c.texte;
  }
  EXPECT_EQ(tolv::outils::Champs("a::c", ':'), (std::vector<std::string>{"a", "", "c"}));

  struct Note {
    const char* texte;
    char separateur;
    bool valide;
    int cle, velocite;
  } const notes[] = {
      {"60:0:0.5", ':', true, 60, 100},
      {"60:0.25:1:64", ':', true, 60, 64},
      {"127 0 1 127", ' ', true, 127, 127},
      {"60\t0  1\r", ' ', true, 60, 100},
      {"128:0:1", ':', false, 0, 0},
      {"60:-1:1", ':', false, 0, 0},
      {"60:0:0", ':', false, 0, 0},
      {"60:0:1:0", ':', false, 0, 0},
      {"60:0:1:128", ':', false, 0, 0},
      {"60:0:nan", ':', false, 0, 0},
      {"60:3599:2", ':', false, 0, 0},
      {"60:0:1:90:5", ':', false, 0, 0},
      {"x", ':', false, 0, 0},
      {"60:0:1:", ':', false, 0, 0},
      {"60.5:0:1", ':', false, 0, 0},
      {"60:0:1x", ':', false, 0, 0},
  };
  for (const Note& c : notes) {
    tolv::outils::NoteTexte n;
    EXPECT_EQ(tolv::outils::LitNote(c.texte, c.separateur, n), c.valide) << c.texte;
    if (c.valide) {
      EXPECT_EQ(n.cle, c.cle) << c.texte;
      EXPECT_EQ(n.velocite, c.velocite) << c.texte;
    }
  }
}

// A write that failed leaves no part of its file, and a file it never opened
// (an older one) as it was.
TEST(LigneCommande, AFailedWriteRemovesOnlyWhatItWrote) {
  const std::string ancien = tolv::kit::CheminSortie("echec_ancien.txt");
  const std::string nouveau = tolv::kit::CheminSortie("echec_nouveau.txt");
  std::ofstream(ancien) << "kept";
  const timespec hier[2] = {{std::time(nullptr) - 86400, 0}, {std::time(nullptr) - 86400, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, ancien.c_str(), hier, 0), 0);
  tolv::outils::CLigneCommande ligne("outil", "usage: outil\n");
  std::ofstream(nouveau) << "half";
  testing::internal::CaptureStderr();
  EXPECT_EQ(ligne.EchecEcriture(ancien, EACCES), 1);
  EXPECT_EQ(ligne.EchecEcriture(nouveau, ENOSPC), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "outil: cannot write " + ancien +
                                                        ": Permission denied\noutil: cannot write " +
                                                        nouveau + ": No space left on device\n");
  EXPECT_TRUE(std::filesystem::exists(ancien));
  EXPECT_FALSE(std::filesystem::exists(nouveau));
  std::filesystem::remove(ancien);
}

// `texte` `n` times over.
std::string Repete(const std::string& texte, int n) {
  std::string r;
  for (int k = 0; k < n; ++k) r += texte;
  return r;
}

struct Cas {
  std::string commande;
  int code;
  std::string message;  // found in standard output for code 0, in standard error otherwise
  int lignes = 0;       // lines of standard error, when they are counted (one failure, one message)
};

// Runs the cases eight at a time, each in an empty folder of its own, and
// checks each one's code and message, that a failure printed nothing on
// standard output, and that the folder is still empty.
void VerifieTable(const Cas* table, size_t nombre, const std::string& prefixe) {
  std::vector<Resultat> resultats(nombre);
  std::vector<char> vides(nombre, 0);
  std::atomic<size_t> suivant{0};
  std::vector<std::thread> fils;
  for (int k = 0; k < 8; ++k)
    fils.emplace_back([&] {
      for (size_t i; (i = suivant++) < nombre;) {
        bool vide = false;
        resultats[i] = Lance(table[i].commande, tolv::kit::CheminSortie(prefixe + std::to_string(i)), vide);
        vides[i] = vide;
      }
    });
  for (std::thread& f : fils) f.join();
  for (size_t i = 0; i < nombre; ++i) {
    const Cas& c = table[i];
    const Resultat& r = resultats[i];
    const bool vide = vides[i] != 0;
    SCOPED_TRACE(c.commande);
    EXPECT_EQ(r.code, c.code) << r.sortie << r.erreurs;
    EXPECT_NE((c.code == 0 ? r.sortie : r.erreurs).find(c.message), std::string::npos)
        << r.sortie << r.erreurs;
    if (c.code != 0) {
      EXPECT_EQ(r.sortie, "") << "a refusal or a failure printed on standard output";
    }
    if (c.lignes > 0) {
      EXPECT_EQ(std::count(r.erreurs.begin(), r.erreurs.end(), '\n'), c.lignes) << r.erreurs;
    }
    EXPECT_TRUE(vide) << "a file was left behind";
  }
}

TEST(LigneCommande, EveryToolAndScriptRefusesBadInputAndWritesNothing) {
  const std::string outils = TOLV_DOSSIER_OUTILS, source = TOLV_SOURCE_DIR, ressources = TOLV_RESSOURCES;
  const std::string R = outils + "/tolv_render", H = outils + "/tolv_hote", B = TOLV_BUNDLE_FIXTURE;
  const std::string G = outils + "/tolv_gallery", M = outils + "/tolv_menus", S = outils + "/tolv_snapshot";
  const std::string N = outils + "/tolv_snapshot_browser", U = outils + "/tolv_usine";
  const std::string L = outils + "/liste_parametres", A = outils + "/tolv_artwork";
  const std::string V = outils + "/verifie_rapports", C = outils + "/conception_anneau";
  const std::string I = outils + "/ajuste_impulsions", T = "bash " + source + "/tools/";
  // Notes files outside the folder the commands run in.
  const std::string commentaires = tolv::kit::CheminSortie("notes_commentaires.txt");
  const std::string mauvaise = tolv::kit::CheminSortie("notes_mauvaise.txt");
  std::ofstream(commentaires) << "# only a comment\n\n   # and another\n";
  std::ofstream(mauvaise) << "60 0 1\n60 0\n";
  // A bundle's shape with nothing in it, for the DAW check's own refusals.
  const std::string faux = tolv::kit::CheminSortie("Faux.vst3");
  std::filesystem::create_directories(faux + "/Contents/x86_64-linux");
  std::ofstream(faux + "/Contents/x86_64-linux/Faux.so");
  // The inputs of the rows that judge inputs once (states, bundles, notes
  // files, resource folders): a plug-in that takes no notes, a shared library
  // that is no VST 3 module, and the instrument, whose user folder a refused
  // render must leave as it was.
  const tolv::test::CFichiersEntrees F(ressources, B);
  const std::string E = TOLV_BUNDLE_EFFET, P = TOLV_PAS_UN_MODULE, varnolt = TOLV_BUNDLE_VARNOLT;
  const size_t nBitmaps = tolv::ListeBitmapsEditeur().size();
  // A file that grows past 4 KB fails as on a full disk (with "File too large").
  const std::string petit = "trap '' XFSZ; ulimit -f 8; ";
  const std::string plein = ": cannot write /dev/full: No space left on device";
  const std::string trop = "File too large";
  // For the output side's rows, outside the folders they run in: the user
  // folder of the instrument's instance, and the pictures of the rows that
  // print a listing (the states are the instrument's, F.etat).
  const std::string xdg = tolv::kit::CheminSortie("mauvaises_entrees_xdg");
  const std::string images = tolv::kit::CheminSortie("mauvaises_entrees_images");
  const std::string V3 = std::string("XDG_DATA_HOME=") + xdg + " " + H + " info " + TOLV_BUNDLE_VARNOLT;
  const std::string ecran = ": cannot write standard output: No space left on device";
  const std::string limite = ": cannot write standard output: " + trop;
  // A redirection's file, removed once the tool has ended (it is the shell's, not the tool's).
  auto dans = [](const std::string& commande, const std::string& fichier) {
    return commande + " > " + fichier + "; c=$?; rm " + fichier + "; exit $c";
  };
  // A command run over a folder that holds `fichier` ("old"): standard error
  // lists the folder's files before, then the command's message, then the
  // folder's files after and what `fichier` holds; the file goes at the end.
  auto garde = [](const std::string& fichier, const std::string& commande) {
    return "echo old > " + fichier + " && ls -A >&2 && { " + commande + "\n}; c=$?; ls -A >&2; cat " +
           fichier + " >&2; rm -f " + fichier + "; exit $c";
  };
  // A tool (run by a shell of its own, which it replaces) sent `signal` as
  // soon as an entry whose name matches `debut` appears in the folder: the
  // temporary of its output, or the folder of its plug-in's first start.
  auto interrompt = [](const std::string& signal, const std::string& debut, const std::string& commande) {
    return "sh -c '( i=0; until ls -A | grep -q \"^" + debut +
           "\"; do i=$((i+1)); [ $i -gt 2000 ] && exit; sleep 0.005; done; kill -" + signal +
           " $$ ) >/dev/null 2>&1 & exec " + commande + "'";
  };
  const std::string piege = TOLV_MODULE_PIEGE, rc = F.copieRessources;
  const std::string fige = "tolv_hote: the plug-in failed as it started (Aborted)\n";
  const std::string horsBundle =
      "': expected a .vst3 folder or the .so in it (it is outside a bundle "
      "X.vst3/Contents/x86_64-linux/X.so, so the plug-in would not find its resources)";
  const std::string tailleFausse =
      "': expected the folder of bitmaps tolv_artwork draws, such as build/release/resources (of another "
      "size: bmp09999.png " +
      F.taillePetit + " where " + F.tailleFond + " is drawn)";
  const std::string avantLaFin =
      "': expected at least one note that starts before the end of the 1 s render (all start at or after it)";

  const Cas table[] = {
      // tolv_render
      {R + " --help", 0, "usage: tolv_render"},
      {R + " -h", 0, "usage: tolv_render"},
      {R + " --pas-une-option", 2, "tolv_render: unknown option '--pas-une-option'"},
      {R + " -d", 2, "tolv_render: option '-d' needs a value"},
      {R + " -d abc", 2, "tolv_render: bad duration 'abc': expected seconds, above 0 and at most 3600"},
      {R + " -d -1", 2, "tolv_render: bad duration '-1'"},
      {R + " -d 0", 2, "tolv_render: bad duration '0'"},
      {R + " -d 4000", 2, "tolv_render: bad duration '4000'"},
      {R + " -r abc", 2, "tolv_render: bad rate 'abc': expected a whole number of Hz, 8000 to 192000"},
      {R + " -r 1000", 2, "tolv_render: bad rate '1000'"},
      {R + " -r 48k", 2, "tolv_render: bad rate '48k'"},
      {R + " -r 44100.5", 2, "tolv_render: bad rate '44100.5'"},
      {R + " -b 0", 2, "tolv_render: bad block '0': expected a whole number of samples, 1 to 65536"},
      {R + " -b 2.5", 2, "tolv_render: bad block '2.5'"},
      {R + " -o ''", 2, "tolv_render: bad output file '': expected a file name"},
      {R + " --release x", 2, "tolv_render: bad release 'x': expected 1 to 10000 (ms)"},
      {R + " 60:0", 2,
       "tolv_render: bad note '60:0': expected key:start:length[:velocity], key 0 to 127, start from 0 s, "
       "length above 0 s, ending by 3600 s, velocity 1 to 127"},
      {R + " 60:0:1:200", 2, "tolv_render: bad note '60:0:1:200'"},
      {R + " 60:0:1x", 2, "tolv_render: bad note '60:0:1x'"},
      {R + " 128:0:1", 2, "tolv_render: bad note '128:0:1'"},
      {R + " --slot 0:3:10:2", 2,
       "tolv_render: bad slot '0:3:10:2': expected type:source:destination:amount, type 0 to 12, source 0 to "
       "479, destination 0 to 51, amount -1 to 1"},
      {R + " --arp sideways:1:4", 2,
       "tolv_render: bad arpeggio 'sideways:1:4': expected direction:octaves:rate[:swing[:gate[:chord]]], "
       "direction up, down, updown or random, octaves 1 to 10, rate above 0 to 100 Hz, swing and gate 0 to "
       "1, "
       "chord 1 to 31 of 0-9 and a-c"},
      {R + " --arp up:2:2:0.5:0.5:xyz", 2, "tolv_render: bad arpeggio 'up:2:2:0.5:0.5:xyz'"},
      {R + " --arp up:0:2", 2, "tolv_render: bad arpeggio 'up:0:2'"},
      {R + " --seq 120:0.5:60,x", 2,
       "tolv_render: bad pattern '120:0.5:60,x': expected tempo:gate:step,step,..., tempo 1 to 350 BPM, gate "
       "above 0 to 1.5 steps, 1 to 128 steps, each a key 12 to 108, r (rest) or t (tie)"},
      {R + " --seq 120:0.5:", 2, "tolv_render: bad pattern '120:0.5:'"},
      {R + " --set 9999:1", 2,
       "tolv_render: bad setting '9999:1': expected index:value, index 0 to 598, value 0 to 1"},
      {R + " --set 54:2", 2, "tolv_render: bad setting '54:2'"},
      {R + " -f missing.txt", 2,
       "tolv_render: bad notes file 'missing.txt': expected a readable file of notes (No such file or "
       "directory)"},
      {R + " -f .", 2, "tolv_render: bad notes file '.': expected a readable file of notes (it is a folder)"},
      {R + " -f " + commentaires, 2,
       "tolv_render: bad notes file '" + commentaires +
           "': expected at least one note, key start length [velocity] a line"},
      {R + " -f /dev/null", 2, "tolv_render: bad notes file '/dev/null': expected at least one note"},
      {R + " -f " + mauvaise, 2,
       "tolv_render: bad note in " + mauvaise +
           " line 2 '60 0': expected key start length [velocity], key 0 to 127"},
      {R + " -d 0.1 -o /dev/full", 1, "tolv_render" + plein},
      {R + " -d 0.1 -o nowhere/x.wav", 1,
       "tolv_render: cannot write nowhere/x.wav: No such file or directory"},
      {petit + R + " -d 1 -o big.wav", 1, "tolv_render: cannot write big.wav: " + trop},
      // tolv_hote
      {H + " --help", 0, "usage: tolv_hote"},
      {H + " --pas-une-option", 2, "tolv_hote: unknown option '--pas-une-option'"},
      {H, 2, "tolv_hote: a command is missing"},
      {H + " foo", 2, "tolv_hote: bad command 'foo': expected info, params, program or render"},
      {H + " render", 2, "tolv_hote: BUNDLE is missing"},
      {H + " program", 2, "tolv_hote: STATE is missing"},
      {H + " program nowhere.state", 2,
       "tolv_hote: bad state 'nowhere.state': expected a readable file holding a processor state"},
      {H + " program nowhere.state extra", 2, "tolv_hote: unexpected argument 'extra'"},
      {H + " program nowhere.state -d 1", 2, "tolv_hote: option '-d' is for render only"},
      {H + " render -o x.wav", 2, "tolv_hote: BUNDLE is missing"},
      {H + " render nowhere.vst3", 2,
       "tolv_hote: bad bundle 'nowhere.vst3': expected a .vst3 folder or the .so in it (No such file or "
       "directory)"},
      {H + " render " + B + " -d 0", 2,
       "tolv_hote: bad duration '0': expected seconds, above 0 and at most 3600"},
      {H + " render " + B + " -d -1", 2, "tolv_hote: bad duration '-1'"},
      {H + " render " + B + " -d abc", 2, "tolv_hote: bad duration 'abc'"},
      {H + " render " + B + " -d 99999", 2, "tolv_hote: bad duration '99999'"},
      {H + " render " + B + " -r 0", 2,
       "tolv_hote: bad rate '0': expected a whole number of Hz, 8000 to 192000"},
      {H + " render " + B + " -b 0", 2,
       "tolv_hote: bad block '0': expected a whole number of samples, 1 to 4096"},
      {H + " render " + B + " --set 9999:0.5", 2,
       "tolv_hote: bad parameter id '9999': expected one of the plug-in's parameter ids (tolv_hote info "
       "BUNDLE "
       "lists them)"},
      {H + " render " + B + " --set 0:2", 2,
       "tolv_hote: bad parameter setting '0:2': expected id:value, a parameter id of the plug-in and a value "
       "0 to 1"},
      {H + " render " + B + " -f .", 2, "tolv_hote: bad notes file '.': expected a readable file of notes"},
      {H + " render " + B + " -f " + commentaires, 2, "tolv_hote: bad notes file '" + commentaires + "'"},
      {H + " render " + B + " 60:0", 2, "tolv_hote: bad note '60:0': expected key:start:length[:velocity]"},
      {H + " info " + B + " -d 1", 2, "tolv_hote: option '-d' is for render only"},
      {H + " info " + B + " x", 2, "tolv_hote: unexpected argument 'x'"},
      {H + " params " + B, 2, "tolv_hote: STATE is missing"},
      {H + " params " + B + " nowhere", 2,
       "tolv_hote: bad state 'nowhere': expected a readable file holding a"},
      {H + " render " + B + " -d 0.1 -o /dev/full", 1, "tolv_hote" + plein},
      {petit + H + " render " + B + " -d 1 -o big.wav", 1, "tolv_hote: cannot write big.wav: " + trop},
      // tolv_gallery
      {G + " --help", 0, "usage: tolv_gallery"},
      {G + " --pas-une-option", 2, "tolv_gallery: unknown option '--pas-une-option'"},
      {G, 2, "tolv_gallery: an argument is missing"},
      {G + " /nonexistent g.png", 2,
       "tolv_gallery: bad resource folder '/nonexistent': expected the folder of bitmaps tolv_artwork draws, "
       "such as build/release/resources (no such folder)"},
      {G + " . g.png", 2, "tolv_gallery: bad resource folder '.': expected the folder of bitmaps"},
      {G + " " + ressources + " g.png x", 2, "tolv_gallery: unexpected argument 'x'"},
      {G + " " + ressources + " /dev/full", 1, "tolv_gallery" + plein},
      {petit + G + " " + ressources + " g.png", 1, "tolv_gallery: cannot write g.png: " + trop},
      // tolv_menus
      {M + " --help", 0, "usage: tolv_menus"},
      {M + " --pas-une-option", 2, "tolv_menus: unknown option '--pas-une-option'"},
      {M, 2, "tolv_menus: an argument is missing"},
      {M + " /nonexistent", 2, "tolv_menus: bad resource folder '/nonexistent'"},
      {M + " " + ressources + " autre", 2,
       "tolv_menus: bad library 'autre': expected petite, vide, sansgroupe or grande"},
      {M + " " + ressources + " petite x", 2, "tolv_menus: unexpected argument 'x'"},
      // tolv_snapshot and tolv_snapshot_browser
      {S + " --help", 0, "usage: tolv_snapshot"},
      {S + " --pas-une-option", 2, "tolv_snapshot: unknown option '--pas-une-option'"},
      {S + " " + ressources, 2, "tolv_snapshot: an argument is missing"},
      {S + " . out", 2,
       "tolv_snapshot: bad resource folder '.': expected the folder of bitmaps tolv_artwork draws, such as "
       "build/release/resources (it holds no background bitmap ./bmp09999.png)"},
      {S + " missing out", 2, "tolv_snapshot: bad resource folder 'missing'"},
      {S + " " + ressources + " out 5", 2,
       "tolv_snapshot: bad size index '5': expected 0 to 4 (100, 84, 75, 65 or 50 %)"},
      {S + " " + ressources + " out x", 2, "tolv_snapshot: bad size index 'x'"},
      {S + " " + ressources + " out 1 2", 2, "tolv_snapshot: unexpected argument '2'"},
      {petit + S + " " + ressources + " . 4 > /dev/null", 1,
       "tolv_snapshot: cannot write ./editor_50.png: " + trop},
      {N + " --help", 0, "usage: tolv_snapshot_browser"},
      {N + " --pas-une-option", 2, "tolv_snapshot_browser: unknown option '--pas-une-option'"},
      {N + " . out", 2, "tolv_snapshot_browser: bad resource folder '.'"},
      {N + " " + ressources, 2, "tolv_snapshot_browser: an argument is missing"},
      {N + " " + ressources + " out x", 2, "tolv_snapshot_browser: unexpected argument 'x'"},
      // tolv_usine
      {U + " --help", 0, "usage: tolv_usine"},
      {U + " --pas-une-option", 2, "tolv_usine: unknown option '--pas-une-option'"},
      {U, 2, "tolv_usine: an argument is missing"},
      {U + " nowhere", 2,
       "tolv_usine: bad folder 'nowhere': expected an existing folder for the factory bank"},
      {U + " . x", 2, "tolv_usine: unexpected argument 'x'"},
      {"trap '' XFSZ; ulimit -f 2; " + U + " .", 1, "tolv_usine: cannot write ./preset00"},
      // liste_parametres
      {L + " --help", 0, "usage: liste_parametres"},
      {L + " --pas-une-option", 2, "liste_parametres: unknown option '--pas-une-option'"},
      {L + " a b", 2, "liste_parametres: unexpected argument 'b'"},
      {L + " /dev/full", 1, "liste_parametres" + plein},
      {petit + L + " liste.txt", 1, "liste_parametres: cannot write liste.txt: " + trop},
      // tolv_artwork
      {A + " --help", 0, "usage: tolv_artwork"},
      {A + " --pas-une-option", 2, "tolv_artwork: unknown option '--pas-une-option'"},
      {A, 2, "tolv_artwork: an argument is missing"},
      {A + " a b", 2, "tolv_artwork: unexpected argument 'b'"},
      {A + " a --preview", 2, "tolv_artwork: option '--preview' needs a value"},
      {A + " /dev/full/a", 1, "tolv_artwork: cannot make the output folder '/dev/full/a': Not a directory",
       1},
      // verifie_rapports, conception_anneau, ajuste_impulsions
      {V + " --help", 0, "usage: verifie_rapports"},
      {V + " --pas-une-option", 2, "verifie_rapports: unknown option '--pas-une-option'"},
      {V + " 0", 2, "verifie_rapports: bad limit '0': expected semitones, above 0 and at most 2048"},
      {V + " abc", 2, "verifie_rapports: bad limit 'abc'"},
      {V + " 1 2", 2, "verifie_rapports: unexpected argument '2'"},
      {C + " --help", 0, "usage: conception_anneau"},
      {C + " --pas-une-option", 2, "conception_anneau: unknown option '--pas-une-option'"},
      {C + " abc", 2, "conception_anneau: bad stop-band weight 'abc': expected above 0 and at most 100000"},
      {C + " 1 2", 2, "conception_anneau: unexpected argument '2'"},
      {I + " --help", 0, "usage: ajuste_impulsions"},
      {I + " --pas-une-option", 2, "ajuste_impulsions: unknown option '--pas-une-option'"},
      {I + " x", 2, "ajuste_impulsions: unexpected argument 'x'"},
      // ---- Inputs are bounded and judged once, and a refusal touches nothing.
      // A state file is read up to a bound and judged alike by params and
      // program (before the module is loaded); a bundle that holds no VST 3
      // module is a bad bundle; an output that is an input is refused; a bad
      // notes line is quoted short and printable; bitmaps missing or cut short
      // are named; a plug-in without notes is refused, a note after the
      // render's end named as not played; a render refused for a parameter id
      // leaves the user folder (here the case's own folder) as it was.
      {H + " program /dev/zero", 2,
       "tolv_hote: bad state '/dev/zero': expected a readable file holding a processor state, or a VST 3 "
       "preset file holding one (not a processor state: it goes on past 65536 bytes)"},
      {H + " params " + B + " /dev/zero", 2,
       "tolv_hote: bad state '/dev/zero': expected a readable file holding a processor state, or a VST 3 "
       "preset file holding one (not a processor state: it goes on past 65536 bytes)"},
      {H + " params " + B + " " + F.vide, 2, "(not a processor state: it is empty)"},
      {H + " program " + F.vide, 2, "(not a processor state: it is empty)"},
      {H + " params " + B + " " + F.dechet, 2,
       "(not a processor state: it starts with no version 1.00 up to 2)"},
      {H + " program " + F.dechet, 2, "(not a processor state: it starts with no version 1.00 up to 2)"},
      {H + " params " + B + " " + F.wav, 2,
       "(not a processor state: it starts with no version 1.00 up to 2)"},
      {H + " program " + F.wav, 2, "(not a processor state: it starts with no version 1.00 up to 2)"},
      {H + " program " + F.etatLong, 2,
       "(not a processor state: 46129 bytes where a state of its version has 46128)"},
      {H + " params " + B + " " + F.nomBinaire, 2,
       "(not a processor state: its names and tags are not text)"},
      {H + " program " + F.nomBinaire, 2, "(not a processor state: its names and tags are not text)"},
      {H + " program " + F.enveloppeFausse, 2,
       "(not a processor state: its VST 2 header announces 46129 bytes where 46128 follow)"},
      {H + " program " + F.presetSansEtat, 2,
       "(not a processor state: a VST 3 preset file holding no processor state)"},
      {H + " program .", 2,
       "tolv_hote: bad state '.': expected a readable file holding a processor state, or a VST 3 preset file "
       "holding one (Is a directory)"},
      {H + " program " + F.etat, 0,
       "name\tWarm Pad\nbank\t\nauthor\tTolv\nproject\t\nstyle\t\ntype\t\nfeeling\t\n"},
      {H + " program " + F.etatInverse, 0, "name\tWarm Pad\n"},
      {H + " program " + F.etatPreset, 0, "name\tWarm Pad\n"},
      {H + " program " + F.etatVst2Ancien, 0, "name\tOld Strings\n"},
      {H + " info " + F.texte, 2,
       "tolv_hote: bad bundle '" + F.texte +
           "': expected a .vst3 folder or the .so in it (it is not a shared "
           "library)"},
      {H + " info " + F.dossierVide, 2,
       "tolv_hote: bad bundle '" + F.dossierVide +
           "': expected a .vst3 folder or the .so in it (it holds no Contents/x86_64-linux/Vide.so)"},
      {H + " params " + F.pasElf + " " + F.etat, 2, "(it is not a shared library)"},
      {H + " info " + P, 2,
       "tolv_hote: bad bundle '" + P +
           "': expected a .vst3 folder or the .so in it (it is a shared library but no VST 3 module (it "
           "lacks "
           "GetPluginFactory, ModuleEntry or ModuleExit))"},
      {H + " render " + P + " -d 0.1", 2, "(it is a shared library but no VST 3 module"},
      {H + " info " + F.coupee, 2,
       "tolv_hote: bad bundle '" + F.coupee +
           "': expected a .vst3 folder or the .so in it (it is a shared library cut short)"},
      {H + " info " + F.renomme, 2,
       "(it holds no Contents/x86_64-linux/Renomme.so but TolvFixture.so, and a bundle's .so bears the "
       "bundle's name)"},
      {"cd " + B + "/Contents/x86_64-linux && " + H + " info TolvFixture.so", 0,
       "module: ./TolvFixture.so\n"},
      {H + " render " + E + " 60:0:0.5", 2,
       "tolv_hote: bad bundle '" + E +
           "': expected an instrument, a plug-in that takes notes (it has no event input)"},
      {R + " -f " + F.notes + " -o " + F.notes, 2,
       "tolv_render: bad output file '" + F.notes +
           "': expected a file other than the inputs (it is the notes file)"},
      {H + " render " + B + " -o " + F.notes + " -f " + F.notes, 2,
       "tolv_hote: bad output file '" + F.notes +
           "': expected a file other than the inputs (it is the notes "
           "file)"},
      {H + " render " + F.copie + " -o " + F.copie + "/Contents/x86_64-linux/Copie.so", 2,
       "expected a file other than the inputs (it is the plug-in)"},
      {R + " -f " + F.notesBinaires, 2,
       "tolv_render: bad note in " + F.notesBinaires + " line 2 '\\x01\\x02\\x1B[31m 0 1': expected"},
      {R + " -f " + F.notesLongues, 2,
       "tolv_render: bad note in " + F.notesLongues + " line 2 '" + std::string(40, 'x') + "...': expected"},
      {R + " -f /dev/zero", 2,
       "tolv_render: bad note in /dev/zero line 1 '" + Repete("\\x00", 40) +
           "...': expected key start length [velocity], key 0 to 127, start from 0 s, length above 0 s, "
           "ending "
           "by 3600 s, velocity 1 to 127, a line of at most 65536 bytes"},
      {R + " -d 0.2 -o /dev/null -f " + F.notesBom, 0, "/dev/null: 0.20 s at 48000 Hz, 1 note"},
      {G + " " + F.fond + " g.png", 2,
       "tolv_gallery: bad resource folder '" + F.fond +
           "': expected the folder of bitmaps tolv_artwork draws, such as build/release/resources (it "
           "lacks " +
           std::to_string(nBitmaps - 1) + " of the " + std::to_string(nBitmaps) + " bitmaps: "},
      {S + " " + F.partiel + " out", 2,
       "tolv_snapshot: bad resource folder '" + F.partiel +
           "': expected the folder of bitmaps tolv_artwork "
           "draws, such as build/release/resources (it lacks 1 of the " +
           std::to_string(nBitmaps) + " bitmaps: " + F.manquant + "; unreadable or cut short: " + F.coupe +
           ")"},
      {G + " " + F.partiel + " g.png", 2,
       "bitmaps: " + F.manquant + "; unreadable or cut short: " + F.coupe + ")"},
      {R + " -d 1 -o /dev/null 60:0:0.5 60:5:1 2>&1", 0,
       "tolv_render: note 60:5:1:100 starts at or after the end of the 1 s render: not played\n"},
      {R + " -d 1 -o /dev/null 60:0:0.5 60:5:1 2>/dev/null", 0, "/dev/null: 1.00 s at 48000 Hz, 1 note"},
      {H + " render " + B + " -d 1 -o /dev/null 60:0:0.5 60:5:1 2>&1", 0,
       "tolv_hote: note 60:5:1:100 starts at or after the end of the 1 s render: not played\n"},
      {H + " render " + B + " -d 1 -o /dev/null 60:0:0.5 60:5:1 2>/dev/null", 0,
       "/dev/null: 1.00 s at 48000 Hz through Tolv Fixture, 1 note"},
      {"XDG_DATA_HOME=$PWD " + H + " render " + varnolt + " --set 9999:0.5 60:0:0.5", 2,
       "tolv_hote: bad parameter id '9999': expected one of the plug-in's parameter ids"},
      {"env -u HOME -u TOLV_VST3_INSTALLATION " + T + "build.sh", 2,
       "build: HOME is not set, so there is no ~/.vst3 to install Varnolt.vst3 into: name the folder with "
       "TOLV_VST3_INSTALLATION=FOLDER"},
      // The scripts refuse before they install, build or write anything.
      {"bash " + source + "/.ci/run --help", 0, "usage: bash .ci/run"},
      {"bash " + source + "/.ci/run --pas-une-option", 2, "ci: unknown option '--pas-une-option'"},
      {"bash " + source + "/.ci/run x", 2, "ci: unexpected argument 'x'"},
      {T + "build.sh --help", 0, "usage: bash tools/build.sh"},
      {T + "build.sh --pas-une-option", 2, "build: unknown option '--pas-une-option'"},
      {T + "build.sh x", 2, "build: unexpected argument 'x'"},
      {T + "setup.sh --help", 0, "usage: bash tools/setup.sh [--test | --daw]"},
      {T + "setup.sh --test --daw", 2, "setup: unexpected argument '--daw'"},
      {T + "setup.sh --pas-une-option", 2, "setup: unknown option '--pas-une-option'"},
      {T + "setup.sh --daw x", 2, "setup: unexpected argument 'x'"},
      {T + "test.sh --help", 0, "usage: bash tools/test.sh [--sanitize | --tsan]"},
      {T + "test.sh --pas-une-option", 2, "test: unknown option '--pas-une-option'"},
      {T + "test.sh --sanitize --tsan", 2, "test: unexpected argument '--tsan'"},
      {T + "format.sh --help", 0, "usage: bash tools/format.sh [--check]"},
      {T + "format.sh --pas-une-option", 2, "format: unknown option '--pas-une-option'"},
      {T + "format.sh --check x", 2, "format: unexpected argument 'x'"},
      {T + "fuzz.sh --help", 0, "usage: bash tools/fuzz.sh [SECONDS]"},
      {T + "fuzz.sh --pas-une-option", 2, "fuzz: unknown option '--pas-une-option'"},
      {T + "fuzz.sh 10 20", 2, "fuzz: unexpected argument '20'"},
      {T + "fuzz.sh 10m", 2,
       "fuzz: bad number of seconds '10m': expected a whole number of seconds, 1 to 604800"},
      {T + "fuzz.sh 0", 2, "fuzz: bad number of seconds '0'"},
      {T + "daw_check.sh --help", 0, "usage: bash tools/daw_check.sh BUNDLE.vst3"},
      {T + "daw_check.sh --pas-une-option", 2, "daw_check: unknown option '--pas-une-option'"},
      {T + "daw_check.sh", 2, "daw_check: BUNDLE.vst3 is missing"},
      {T + "daw_check.sh nowhere.vst3", 2,
       "daw_check: bad bundle 'nowhere.vst3': expected a built VST 3 bundle, X.vst3 holding "
       "Contents/x86_64-linux/X.so"},
      {T + "daw_check.sh " + faux + " --rate x", 2,
       "render.sh: bad rate 'x': expected a whole number of Hz, 8000 to 192000"},
      {T + "daw_check.sh " + faux + " --pas-une-option", 2, "render.sh: unknown option '--pas-une-option'"},
      {T + "daw_gui_check.sh --help", 0, "usage: bash tools/daw_gui_check.sh [BUNDLE.vst3]"},
      {T + "daw_gui_check.sh --pas-une-option", 2, "daw_gui_check: unknown option '--pas-une-option'"},
      {T + "daw_gui_check.sh nowhere.vst3", 2, "daw_gui_check: bad bundle 'nowhere.vst3'"},
      {T + "daw_gui_check.sh a b", 2, "daw_gui_check: unexpected argument 'b'"},
      {T + "daw/render.sh --help", 0, "--rate HZ"},
      {T + "daw/render.sh --pas-une-option", 2, "render.sh: unknown option '--pas-une-option'"},
      {T + "daw/render.sh", 2,
       "render.sh: an instrument (--vst3, --lv2, --vst2 or --plugin), --tone or --list is missing"},
      {T + "daw/render.sh --vst3", 2, "render.sh: option '--vst3' needs a value"},
      {T + "daw/render.sh --vst3 x y", 2, "render.sh: unexpected argument 'y'"},
      {T + "daw/render.sh --vst3 x --rate abc", 2,
       "render.sh: bad rate 'abc': expected a whole number of Hz, 8000 to 192000"},
      {T + "daw/render.sh --vst3 x --notes 0:1", 2, "render.sh: bad notes '0:1'"},
      {T + "daw/render.sh --vst3 x --render x", 2,
       "render.sh: bad render method 'x': expected lua, ardour7-export or inprocess"},
      {T + "daw/render.sh --vst3 x --repeat-exports 0", 2,
       "render.sh: bad repeated exports '0': expected 1 to 1000"},
      {T + "daw/render.sh --vst3 x --render inprocess --repeat-exports 2", 2,
       "render.sh: bad render method 'inprocess': expected lua with --repeat-exports (a fresh ardour7-lua "
       "renders each time)"},
      {T + "daw/render.sh --tone 99999", 2,
       "render.sh: bad tone frequency '99999': expected 1 to 24000 (Hz)"},
      // A preset or a parameter asked for and dropped would pass as rendered with it.
      {T + "daw/render.sh --vst3 x --preset ''", 2,
       "render.sh: bad preset '': expected a preset's label, as Ardour lists it\n", 1},
      {T + "daw/render.sh --tone --preset Init", 2,
       "render.sh: bad preset 'Init': expected an instrument's preset (--tone plays no instrument)\n", 1},
      {T + "daw/render.sh --tone --param 3=0.9 --param 4=1", 2,
       "render.sh: bad parameter setting '3=0.9': expected an instrument's parameter (--tone plays no "
       "instrument)\n",
       1},
      {T + "daw/render.sh --help", 0,
       "; 14 the --preset not found, or\nfound and not loaded; 15 a --param the plug-in did not take; 130 or "
       "143\n"
       "stopped by Ctrl-C (SIGINT) or SIGTERM.\n"},
      {T + "daw/open-editor.sh --help", 0, "--screen WxH"},
      // The notes a rig script's usage sends its reader to are beside it.
      {"cd " + source +
           "/tools/daw && for s in render.sh open-editor.sh ardour-fpu.sh engine-halt.sh; do "
           "f=$(bash $s --help | sed -n 's/^See \\([^ ]*\\) next to this file.*/\\1/p'); "
           "[ -f \"$f\" ] || { echo \"$s names '$f'\" >&2; exit 1; }; echo \"$s: $f\"; done",
       0,
       "render.sh: README-rig.md\nopen-editor.sh: README-editor.md\nardour-fpu.sh: README-rig.md\n"
       "engine-halt.sh: README-editor.md\n"},
      {T + "daw/open-editor.sh --pas-une-option", 2, "open-editor.sh: unknown option '--pas-une-option'"},
      {T + "daw/open-editor.sh", 2, "open-editor.sh: --vst3 BUNDLE is missing"},
      {T + "daw/open-editor.sh --vst3", 2, "open-editor.sh: option '--vst3' needs a value"},
      {T + "daw/open-editor.sh --vst3 x --timeout 0", 2,
       "open-editor.sh: bad timeout '0': expected a whole number of seconds, 1 to 3600"},
      {T + "daw/open-editor.sh --vst3 x --screen 10x10", 2, "open-editor.sh: bad screen size '10x10'"},
      {T + "daw/open-editor.sh --vst3 x --drag 1,2", 2, "open-editor.sh: bad drag '1,2': expected X,Y,DY"},
      {T + "daw/open-editor.sh --vst3 nowhere.vst3", 2, "open-editor.sh: bad bundle 'nowhere.vst3'"},
      // A session folder that cannot be entered (as a user: root without
      // its capabilities). Before, the run went on without it.
      {"p=; [ \"$(id -u)\" != 0 ] || p='setpriv --inh-caps=-all --bounding-set=-all --'; mkdir -m 0 s && "
       "$p " +
           T + "daw/open-editor.sh --vst3 x --reuse s; c=$?; rmdir s; exit $c",
       2, "open-editor.sh: bad session folder 's': expected the work folder of an earlier --keep run", 1},
      {T + "daw/selftest.sh --help", 0, "usage: tools/daw/selftest.sh [OUTDIR]"},
      {T + "daw/selftest.sh --pas-une-option", 2, "selftest.sh: unknown option '--pas-une-option'"},
      {T + "daw/selftest.sh a b", 2, "selftest.sh: unexpected argument 'b'"},
      {T + "daw/drive.sh --help", 0, "usage: . tools/daw/drive.sh OUT"},
      {T + "daw/drive.sh", 2, "drive.sh: OUT is missing"},
      {T + "daw/drive.sh --pas-une-option", 2, "drive.sh: unknown option '--pas-une-option'"},
      {T + "daw/drive.sh nowhere", 2,
       "drive.sh: bad live output folder 'nowhere': expected the --out folder of a running open-editor.sh "
       "--live"},
      {"bash -c '. " + source + "/tools/daw/drive.sh nowhere || exit $?; exit 0'", 2,
       "drive.sh: bad live output folder 'nowhere'"},
      // The rig's Ardour settings: run, it answers for itself; sourced, it
      // leaves its caller's arguments and messages alone and sets the flags.
      {source + "/tools/daw/ardour-fpu.sh --help", 0,
       "usage: . tools/daw/ardour-fpu.sh; ardour_fpu_export   (in a script, before it starts Ardour)\n"},
      {T + "daw/ardour-fpu.sh --pas-une-option", 2,
       "ardour-fpu.sh: unknown option '--pas-une-option'\nusage: "},
      {T + "daw/ardour-fpu.sh x", 2, "ardour-fpu.sh: unexpected argument 'x'\nusage: "},
      // The checks' step runner (a step in which Ardour's engine halted runs
      // once more): run, it answers for itself and does nothing.
      {source + "/tools/daw/engine-halt.sh --help", 0,
       "usage: . tools/daw/engine-halt.sh; moteur_essai ESSAI CAPTURE GARDE QUOI COMMAND...\n"},
      {T + "daw/engine-halt.sh --pas-une-option", 2,
       "engine-halt.sh: unknown option '--pas-une-option'\nusage: "},
      {T + "daw/engine-halt.sh", 2,
       "engine-halt.sh: run, it does nothing: source it in the check that runs the steps\nusage: "},
      {T + "daw/ardour-fpu.sh", 2,
       "ardour-fpu.sh: run, it sets nothing: source it in the script that starts Ardour\nusage: "},
      {"printf 'flags\\t: fpu sse sse2 avx fma avx512f\\n' > c && env -u ARDOUR_FPU_FLAGS bash -c '" +
           ("arguments_outil=render.sh; . " + source + "/tools/daw/ardour-fpu.sh") +
           " && RIG_CPUINFO=c ardour_fpu_export && echo \"$arguments_outil $ARDOUR_FPU_FLAGS\"'"
           " render.sh --help --pas-une-option; c=$?; rm c; exit $c",
       0, "render.sh 95\n"},

      // ---- The output side: a write that fails is never a success, nor is
      // a file a tool ends without writing whole. Standard output, checked as
      // each tool ends: to /dev/full, and cut short after 8 KiB.
      {L + " > /dev/full", 1, "liste_parametres" + ecran, 1},
      {petit + dans(L, "liste.txt"), 1, "liste_parametres" + limite, 1},
      {L + " --help > /dev/full", 1, "liste_parametres" + ecran, 1},
      {R + " --help > /dev/full", 1, "tolv_render" + ecran, 1},
      {R + " -d 0.2 -o /dev/null --onsets 60:0:0.1 > /dev/full", 1, "tolv_render" + ecran, 1},
      {H + " --help > /dev/full", 1, "tolv_hote" + ecran, 1},
      {H + " info " + B + " > /dev/full", 1, "tolv_hote" + ecran, 1},
      {petit + dans(V3, "info.txt"), 1, "tolv_hote" + limite, 1},
      {"XDG_DATA_HOME=" + xdg + " " + H + " params " + varnolt + " " + F.etat + " > /dev/full", 1,
       "tolv_hote" + ecran, 1},
      {H + " program " + F.etat + " > /dev/full", 1, "tolv_hote" + ecran, 1},
      {H + " render " + B + " -d 0.1 -o /dev/null > /dev/full", 1, "tolv_hote" + ecran, 1},
      {G + " --help > /dev/full", 1, "tolv_gallery" + ecran, 1},
      {M + " " + ressources + " > /dev/full", 1, "tolv_menus" + ecran, 1},
      {S + " " + ressources + " " + images + "/s 4 > /dev/full", 1, "tolv_snapshot" + ecran, 1},
      {N + " " + ressources + " " + images + "/n > /dev/full", 1, "tolv_snapshot_browser" + ecran, 1},
      {U + " --help > /dev/full", 1, "tolv_usine" + ecran, 1},
      {A + " --help > /dev/full", 1, "tolv_artwork" + ecran, 1},
      {I + " --mesure > /dev/full", 1, "ajuste_impulsions" + ecran, 1},
      {C + " --help > /dev/full", 1, "conception_anneau" + ecran, 1},
      {V + " --help > /dev/full", 1, "verifie_rapports" + ecran, 1},
      {T + "build.sh --help > /dev/full", 1, "build" + ecran, 1},
      {T + "format.sh --help > /dev/full", 1, "format" + ecran, 1},
      {T + "daw/render.sh --help > /dev/full", 1, "render.sh" + ecran, 1},
      {T + "daw/open-editor.sh --help > /dev/full", 1, "open-editor.sh" + ecran, 1},
      {T + "daw/drive.sh --help > /dev/full", 1, "drive.sh" + ecran, 1},
      {"bash -c '. " + source + "/tools/daw/drive.sh --help > /dev/full || exit $?; exit 0'", 1,
       "drive.sh" + ecran, 1},
      // A render whose data a WAV header cannot count, or shorter than one
      // sample, is refused before it is rendered, at the rate given after it too.
      {R + " -r 192000 -d 2800 -o big.wav 60:0:2790", 2,
       "tolv_render: bad duration '2800': expected at most 2796.2 s at 192000 Hz, the longest a WAV file's "
       "header counts",
       1},
      {R + " -r 192000 60:0:3000", 2,
       "tolv_render: bad duration '3001': expected at most 2796.2 s at 192000 Hz, the longest a WAV file's "
       "header counts (without -d the render lasts until a second after the last note)"},
      {R + " -d 1e-9", 2, "tolv_render: bad duration '1e-9': expected at least one sample, 1/48000 s", 1},
      {R + " -d 1e-5 -r 96000", 2,
       "tolv_render: bad duration '1e-5': expected at least one sample, 1/96000 s"},
      {H + " render " + B + " -r 192000 -d 2800", 2,
       "tolv_hote: bad duration '2800': expected at most 2796.2 s at 192000 Hz"},
      {H + " render " + B + " -d 1e-9", 2, "tolv_hote: bad duration '1e-9': expected at least one sample"},
      // Pictures: the file that failed is named with the reason, what the run
      // wrote goes, and no listing is printed for pictures not written.
      {petit + N + " " + ressources + " .", 1,
       "tolv_snapshot_browser: cannot write the preset library it shows into ", 1},
      {petit + S + " " + ressources + " out", 1, "tolv_snapshot: cannot write out/editor_100.png: " + trop,
       1},
      {petit + A + " .", 1, "tolv_artwork: cannot write ./bmp", 1},
      {A + " /dev/null", 1,
       "tolv_artwork: cannot make the output folder '/dev/null' (a file of that name is in the way)", 1},
      {A + " art --preview apercu > /dev/null && LC_ALL=C ls && rm -r art apercu apercu-50.png", 0,
       "apercu\napercu-50.png\nart\n"},
      {A + " --help", 0, "into out.png, and at half size into out-50.png"},
      {"env -u DISPLAY " + G + " " + ressources + " g.png --window", 2,
       "tolv_gallery: no X display for --window (DISPLAY is not set)", 1},
      // Small things: every script runs as a program, the editor driver's
      // example names the build's bundle, a folder the build cannot install
      // into is named with the reason before anything is built, one note is
      // one note.
      {"for f in " + source + "/tools/*.sh " + source +
           "/tools/daw/*.sh; do [ -x \"$f\" ] || { echo \"no run bit: $f\" >&2; exit 1; }; done; echo all "
           "run",
       0, "all run"},
      {source + "/tools/format.sh --help", 0, "usage: bash tools/format.sh [--check]"},
      {T + "daw/open-editor.sh --help", 0, "open-editor.sh --vst3 build/release/vst3/Varnolt.vst3\n"},
      {"TOLV_VST3_INSTALLATION=/proc/nope " + T + "build.sh", 1,
       "build: cannot install into /proc/nope: No such file or directory", 1},
      {R + " -d 0.1 -o /dev/null 60:0:0.05", 0, "/dev/null: 0.10 s at 48000 Hz, 1 note, peak"},
      {H + " render " + B + " -d 0.1 -o /dev/null 60:0:0.05", 0, "through Tolv Fixture, 1 note, peak"},

      // ---- Outputs are whole or absent. An output is none of the inputs nor
      // of the files the tool writes itself, by any name (a link, a hard link,
      // "./"), refused before anything is written.
      {G + " " + rc + " " + rc + "/bmp09999.png", 2,
       "tolv_gallery: bad output file '" + rc +
           "/bmp09999.png': expected a file other than the inputs (it is the bitmap bmp09999.png of the "
           "resource folder)\n"},
      {"ln -s " + rc + "/bmp00001.png g.png && " + G + " " + rc + " ./g.png; c=$?; rm g.png; exit $c", 2,
       "tolv_gallery: bad output file './g.png': expected a file other than the inputs (it is the bitmap "
       "bmp00001.png of the resource folder)\n",
       1},
      {"ln " + rc + "/bmp09999.png editor_50.png && " + S + " " + rc +
           " . 4; c=$?; rm editor_50.png; exit $c",
       2,
       "tolv_snapshot: bad output file './editor_50.png': expected a file other than the inputs (it is the "
       "bitmap bmp09999.png of the resource folder)\n",
       1},
      {"ln -s " + rc + "/bmp00001.png browser_50.png && " + N + " " + rc +
           " .; c=$?; rm browser_50.png; exit $c",
       2, "tolv_snapshot_browser: bad output file './browser_50.png': expected a file other than the inputs",
       1},
      {G + " " + rc + " " + rc + "/galerie.png && " + G + " " + rc + " " + rc + "/galerie.png; c=$?; rm " +
           rc + "/galerie.png; exit $c",
       0, ""},
      {A + " art --preview art/bmp09999.png", 2,
       "tolv_artwork: bad preview file 'art/bmp09999.png': expected a file other than the others it writes "
       "(it is the bitmap bmp09999.png)\n",
       1},
      {A + " art --preview ./art/../art/bmp00001.png", 2, "(it is the bitmap bmp00001.png)\n", 1},
      {"ln -s " + F.notes + " n.txt && " + R + " -f " + F.notes + " -o n.txt; c=$?; rm n.txt; exit $c", 2,
       "tolv_render: bad output file 'n.txt': expected a file other than the inputs (it is the notes file)\n",
       1},
      {"ln " + F.notes + " n.txt && " + H + " render " + B + " -f n.txt -o " + F.notes +
           "; c=$?; rm n.txt; exit $c",
       2, "expected a file other than the inputs (it is the notes file)\n", 1},
      // A write that fails or is cut leaves the file that was there, and no
      // temporary: SIGINT or SIGTERM while the output is written, a file-size
      // limit (SIGXFSZ is no death without a word) on a file or on standard output.
      {garde("s.wav", interrompt("INT", "\\.s\\.wav\\.", R + " -d 180 -o s.wav 60:0:1")), 130,
       "s.wav\ntolv_render: interrupted (SIGINT)\ns.wav\nold\n", 4},
      {garde("s.wav", interrompt("TERM", "\\.s\\.wav\\.", H + " render " + B + " -d 240 -o s.wav 60:0:1")),
       143, "s.wav\ntolv_hote: interrupted (SIGTERM)\ns.wav\nold\n", 4},
      {garde("s.wav", "ulimit -f 8; " + R + " -d 1 -o s.wav"), 1,
       "s.wav\ntolv_render: cannot write s.wav: " + trop + "\ns.wav\nold\n", 4},
      {garde("s.wav", "ulimit -f 8; " + H + " render " + B + " -d 1 -o s.wav"), 1,
       "s.wav\ntolv_hote: cannot write s.wav: " + trop + "\ns.wav\nold\n", 4},
      {garde("l.txt", "ulimit -f 8; " + L + " l.txt"), 1,
       "l.txt\nliste_parametres: cannot write l.txt: " + trop + "\nl.txt\nold\n", 4},
      {"ulimit -f 8; " + dans(L, "liste.txt"), 1, "liste_parametres" + limite + "\n", 1},
      {garde("g.png", "ulimit -f 8; " + G + " " + ressources + " g.png"), 1,
       "g.png\ntolv_gallery: cannot write g.png: " + trop + "\ng.png\nold\n", 4},
      {garde("editor_50.png", "ulimit -f 8; " + S + " " + ressources + " . 4"), 1,
       "editor_50.png\ntolv_snapshot: cannot write ./editor_50.png: " + trop + "\neditor_50.png\nold\n", 4},
      // The preset library the browser snapshots show is removed when it is
      // interrupted, and so are the output folders it made: as the library
      // is written, and as the first picture is.
      {interrompt("INT", "tolv-snapshot-browser-", "env TMPDIR=$PWD " + N + " " + ressources + " out/a"), 130,
       "tolv_snapshot_browser: interrupted (SIGINT)\n", 1},
      {interrompt("TERM", "\\.browser_100\\.png\\.", "env TMPDIR=$PWD " + N + " " + ressources + " ."), 143,
       "tolv_snapshot_browser: interrupted (SIGTERM)\n", 1},
      // A set of pictures takes its place all or nothing: a name that cannot
      // take its file (the half-size copy of a 255-character preview, a
      // folder in the way) is named before anything is drawn, and the files
      // that were there stay as they were.
      {"mkdir art && (cd " + ressources +
           " && for f in bmp*.png; do echo old > \"$OLDPWD/art/$f\"; done) && " + A + " art --preview " +
           std::string(251, 'p') + ".png; c=$?; cat art/* | sort -u >&2; [ $(ls art | wc -l) = " + "$(ls " +
           ressources + " | grep -c '^bmp.*png$') ] && echo all >&2; ls -A >&2; rm -rf art; exit $c",
       1,
       "tolv_artwork: cannot write " + std::string(251, 'p') + "-50.png: File name too long\nold\nall\nart\n",
       4},
      {"mkdir -p snap/editor_65.png && touch snap/editor_65.png/x && for t in 100 84 75 50; do echo old $t > "
       "snap/editor_$t.png; done && " +
           S + " " + ressources +
           " snap; c=$?; cat snap/editor_100.png snap/editor_84.png snap/editor_75.png snap/editor_50.png "
           ">&2; "
           "ls -A snap >&2; rm -rf snap; exit $c",
       1,
       "tolv_snapshot: cannot write snap/editor_65.png: Is a directory\nold 100\nold 84\nold 75\nold 50\n"
       "editor_100.png\neditor_50.png\neditor_65.png\neditor_75.png\neditor_84.png\n",
       10},
      // A module that aborts as it starts is told by every command that loads
      // it; one that hangs is interrupted with its checking child and its
      // temporary folder (here the row's own folder) gone.
      {"TOLV_PIEGE=avorte " + H + " info " + piege, 2, fige, 1},
      {"TOLV_PIEGE=avorte " + H + " params " + piege + " " + F.etat, 2, fige, 1},
      {"TOLV_PIEGE=avorte " + H + " render " + piege + " -d 0.1", 2, fige, 1},
      {"cp " + piege + " piege.so && " +
           interrompt("INT", "tolv-sonde-",
                      "env TMPDIR=$PWD TOLV_PIEGE=bloque " + H + " render $PWD/piege.so") +
           "; c=$?; pgrep -f \"$PWD/piege.so\" >/dev/null && echo survived >&2; rm piege.so; exit $c",
       130, "tolv_hote: interrupted (SIGINT)\n", 1},
      // A FIFO or a device as the bundle, or as the .so in it, or in a
      // bitmap's place of a resource folder, is refused at once: opened, a
      // FIFO would wait for a writer (timeout ends a run that waits).
      {"mkfifo b.vst3 && timeout 20 " + H + " info b.vst3; c=$?; rm b.vst3; exit $c", 2,
       "tolv_hote: bad bundle 'b.vst3': expected a .vst3 folder or the .so in it (it is a FIFO, not a shared "
       "library)\n",
       1},
      {"mkfifo b.so && timeout 20 " + H + " render b.so -d 0.1 -o s.wav; c=$?; rm b.so; exit $c", 2,
       "tolv_hote: bad bundle 'b.so': expected a .vst3 folder or the .so in it (it is a FIFO", 1},
      {"mkdir -p F.vst3/Contents/x86_64-linux && mkfifo F.vst3/Contents/x86_64-linux/F.so && timeout 20 " +
           H + " info F.vst3; c=$?; rm -r F.vst3; exit $c",
       2,
       "tolv_hote: bad bundle 'F.vst3': expected a .vst3 folder or the .so in it (its "
       "Contents/x86_64-linux/F.so is a FIFO, not a shared library)\n",
       1},
      {H + " info /dev/zero", 2,
       "tolv_hote: bad bundle '/dev/zero': expected a .vst3 folder or the .so in it (it is a device, not a "
       "shared library)\n",
       1},
      {"cp -rs " + ressources + " r && rm r/bmp09999.png && mkfifo r/bmp09999.png && timeout 20 " + G +
           " r g.png; c=$?; rm -r r; exit $c",
       2,
       "tolv_gallery: bad resource folder 'r': expected the folder of bitmaps tolv_artwork draws, such as "
       "build/release/resources (its background bitmap r/bmp09999.png is not a regular file)\n",
       1},
      {"cp -rs " + ressources + " r && rm r/bmp00001.png && mkfifo r/bmp00001.png && timeout 20 " + S +
           " r out; c=$?; rm -r r; exit $c",
       2, "(unreadable or cut short: bmp00001.png)\n", 1},
      // A module copied out of its bundle would play without its resources.
      {"cp " + B + "/Contents/x86_64-linux/TolvFixture.so . && " + H +
           " info ./TolvFixture.so; c=$?; rm TolvFixture.so; exit $c",
       2, "tolv_hote: bad bundle './TolvFixture.so" + horsBundle + "\n", 1},
      {"cp " + varnolt + "/Contents/x86_64-linux/Varnolt.so . && " + H +
           " render ./Varnolt.so -d 0.1 -o s.wav; c=$?; rm Varnolt.so; exit $c",
       2, "tolv_hote: bad bundle './Varnolt.so" + horsBundle + "\n", 1},
      // A bitmap of another size than the one drawn.
      {S + " " + F.tailleFausse + " out", 2,
       "tolv_snapshot: bad resource folder '" + F.tailleFausse + tailleFausse, 1},
      {N + " " + F.tailleFausse + " out", 2,
       "tolv_snapshot_browser: bad resource folder '" + F.tailleFausse + tailleFausse, 1},
      {G + " " + F.tailleFausse + " g.png", 2,
       "tolv_gallery: bad resource folder '" + F.tailleFausse + tailleFausse, 1},
      // Notes of which none starts before the end.
      {R + " -d 1 -o s.wav 60:5:1 61:1:1:90", 2, "tolv_render: bad notes '60:5:1:100 61:1:1:90" + avantLaFin,
       1},
      {"echo '60 1 1' > n.txt && " + H + " render " + B + " -d 1 -o s.wav -f n.txt; c=$?; rm n.txt; exit $c",
       2, "tolv_hote: bad note '60:1:1:100" + avantLaFin, 1},
      // An empty output name, a resource folder that is a file, a file name
      // with a line end in a summary line, a silent render.
      {L + " ''", 2, "liste_parametres: bad output file '': expected a file name\n", 1},
      {G + " " + ressources + " ''", 2, "tolv_gallery: bad output file '': expected a file name\n", 1},
      {S + " " + ressources + " ''", 2, "tolv_snapshot: bad output folder '': expected a folder name\n", 1},
      {N + " " + ressources + " ''", 2,
       "tolv_snapshot_browser: bad output folder '': expected a folder name\n", 1},
      {A + " ''", 2, "tolv_artwork: bad output folder '': expected a folder name\n", 1},
      {N + " /dev/null out", 2,
       "tolv_snapshot_browser: bad resource folder '/dev/null': expected the folder of bitmaps tolv_artwork "
       "draws, such as build/release/resources (it is not a folder)\n",
       1},
      {R + " -d 0.1 -o \"$(printf 'a\\nb.wav')\" 60:0:0.05 && rm \"$(printf 'a\\nb.wav')\"", 0,
       "a\\x0Ab.wav: 0.10 s at 48000 Hz, 1 note, peak"},
      {H + " render " + B + " -d 0.1 -o \"$(printf 'a\\nb.wav')\" 60:0:0.05 && rm \"$(printf 'a\\nb.wav')\"",
       0, "a\\x0Ab.wav: 0.10 s at 48000 Hz through Tolv Fixture, 1 note, peak"},
      {R + " -d 0.0001 -o /dev/null 60:0:1", 0, "/dev/null: 0.00 s at 48000 Hz, 1 note, silent\n"},
  };
  VerifieTable(table, sizeof table / sizeof table[0], "mauvaises_entrees_");
  EXPECT_EQ(tolv::kit::LireFichier(F.notes), "60 0 0.1\n") << "a render wrote over its notes file";
  std::filesystem::remove_all(xdg);
  std::filesystem::remove_all(images);
  std::remove(commentaires.c_str());
  std::remove(mauvaise.c_str());
  std::filesystem::remove_all(faux);
}

// CI keeps its compiler cache where the user keeps caches: under
// XDG_CACHE_HOME when it is set and not empty, else under ~/.cache, unless
// CCACHE_DIR names the cache. Each row runs a copy of .ci/run whose first
// step says where the cache is, and stops.
TEST(LigneCommande, TheCiCompilerCacheIsUnderTheUsersCacheFolder) {
  const std::string source = TOLV_SOURCE_DIR;
  auto ci = [&](const std::string& variables) {
    return "mkdir -p c/.ci c/tools/lib && cp " + source + "/.ci/run c/.ci/ && cp " + source +
           "/tools/lib/arguments.sh c/tools/lib/ && "
           "echo 'echo \"ccache in $CCACHE_DIR\" >&2; exit 3' > c/tools/test.sh && "
           "env -u CCACHE_DIR -u XDG_CACHE_HOME " +
           variables + " bash c/.ci/run; c=$?; rm -r c; exit $c";
  };
  const Cas table[] = {
      {ci("XDG_CACHE_HOME=/caches/x"), 3, "ccache in /caches/x/tolv-ccache\n", 1},
      {ci("HOME=/home/u"), 3, "ccache in /home/u/.cache/tolv-ccache\n", 1},
      {ci("XDG_CACHE_HOME= HOME=/home/u"), 3, "ccache in /home/u/.cache/tolv-ccache\n", 1},
      {ci("XDG_CACHE_HOME=/caches/x CCACHE_DIR=/mine"), 3, "ccache in /mine\n", 1},
  };
  VerifieTable(table, sizeof table / sizeof table[0], "cache_ci_");
}

// The output side on a file system that is full (8 KiB, as a disk with
// little room left) or read-only: each tool names the file or the folder with
// the reason, ends with 1 and leaves nothing behind. Both are tmpfs mounted in
// a user and mount namespace of the row's own (unshare -rm), which needs no
// privilege; what is left in them is copied out for the check.
TEST(LigneCommande, WritesOnAFullOrReadOnlyFileSystemFailAndLeaveNothing) {
  const std::string essai = tolv::kit::CheminSortie("systeme_plein_essai");
  std::filesystem::create_directories(essai);
  const tolv::test::SortieCommande possible =
      tolv::test::LanceCommande("unshare -rm sh -c 'mount -t tmpfs -o size=8k tmpfs " + essai + "' 2>&1");
  std::filesystem::remove_all(essai);
  if (possible.code != 0)
    GTEST_SKIP() << "no user and mount namespace to mount a small file system in (" << possible.texte << ")";

  const std::string outils = TOLV_DOSSIER_OUTILS, source = TOLV_SOURCE_DIR, ressources = TOLV_RESSOURCES;
  const std::string R = outils + "/tolv_render", H = outils + "/tolv_hote", B = TOLV_BUNDLE_FIXTURE;
  const std::string G = outils + "/tolv_gallery", S = outils + "/tolv_snapshot", U = outils + "/tolv_usine";
  const std::string N = outils + "/tolv_snapshot_browser", L = outils + "/liste_parametres";
  const std::string A = outils + "/tolv_artwork", T = "bash " + source + "/tools/";
  const std::string xdg = tolv::kit::CheminSortie("systeme_plein_xdg");
  // ./plein is full past 8 KiB, ./ro takes nothing.
  auto monte = [](const std::string& commande) {
    return "mkdir plein ro && unshare -rm sh -c 'mount -t tmpfs -o size=8k tmpfs plein && "
           "mount -t tmpfs -o ro,size=8k tmpfs ro && { " +
           commande + "\n}; c=$?; cp -a plein/. .; exit $c'; c=$?; rmdir plein ro; exit $c";
  };
  const std::string ecran = ": cannot write standard output: No space left on device";
  const std::string plein = ": No space left on device", ro = ": Read-only file system";
  const Cas table[] = {
      {monte(L + " > plein/liste.txt; c=$?; rm plein/liste.txt; exit $c"), 1, "liste_parametres" + ecran, 1},
      {monte("XDG_DATA_HOME=" + xdg + " " + H + " info " + TOLV_BUNDLE_VARNOLT +
             " > plein/info.txt; c=$?; rm plein/info.txt; exit $c"),
       1, "tolv_hote" + ecran, 1},
      {monte(L + " plein/liste.txt"), 1, "liste_parametres: cannot write plein/liste.txt" + plein, 1},
      {monte(L + " ro/liste.txt"), 1, "liste_parametres: cannot write ro/liste.txt" + ro, 1},
      {monte(R + " -d 1 -o plein/x.wav"), 1, "tolv_render: cannot write plein/x.wav" + plein, 1},
      {monte(R + " -d 1 -o ro/x.wav"), 1, "tolv_render: cannot write ro/x.wav" + ro, 1},
      // A file already there survives a write that fails.
      {monte("echo old > plein/x.wav && { " + R +
             " -d 1 -o plein/x.wav; c=$?; ls -A plein >&2; cat plein/x.wav >&2; rm plein/x.wav; exit $c; }"),
       1, "tolv_render: cannot write plein/x.wav" + plein + "\nx.wav\nold\n", 3},
      {monte(H + " render " + B + " -d 1 -o plein/x.wav"), 1, "tolv_hote: cannot write plein/x.wav" + plein,
       1},
      {monte(G + " " + ressources + " plein/g.png"), 1, "tolv_gallery: cannot write plein/g.png" + plein, 1},
      {monte(N + " " + ressources + " plein"), 1,
       "tolv_snapshot_browser: cannot write plein/browser_100.png" + plein, 1},
      {monte(N + " " + ressources + " plein/a/b"), 1,
       "tolv_snapshot_browser: cannot write plein/a/b/browser_100.png" + plein, 1},
      {monte(N + " " + ressources + " ro"), 1,
       "tolv_snapshot_browser: cannot write into the output folder 'ro'" + ro, 1},
      {monte(S + " " + ressources + " plein/a"), 1,
       "tolv_snapshot: cannot write plein/a/editor_100.png" + plein, 1},
      {monte(S + " " + ressources + " ro/a 4"), 1, "tolv_snapshot: cannot make the output folder 'ro/a'" + ro,
       1},
      {monte(A + " plein"), 1, "tolv_artwork: cannot write plein/bmp", 1},
      {monte(A + " ro"), 1, "tolv_artwork: cannot write into the output folder 'ro'" + ro, 1},
      {monte(U + " plein"), 1, "tolv_usine: cannot write plein/preset00", 1},
      {monte("TOLV_VST3_INSTALLATION=$PWD/ro " + T + "build.sh"), 1, "/ro" + ro, 1},
      // The DAW rig tries its output folder before it builds a session.
      {monte(T + "daw/render.sh --vst3 x -o ro/x.wav"), 1,
       "render.sh: cannot write into the output folder 'ro'" + ro + "\n", 1},
      {monte(T + "daw/render.sh --vst3 x -o ro/a/x.wav"), 1,
       "render.sh: cannot make the output folder 'ro/a'" + ro + "\n", 1},
  };
  VerifieTable(table, sizeof table / sizeof table[0], "systeme_plein_");
  std::filesystem::remove_all(xdg);
}

// A tool run with its address space limited to `ko` KiB, in the folder
// `dossier` (made empty, removed afterwards): its code (128 + the signal when
// one ended it), its standard error and the names it left there.
struct SousLimite {
  int code = -1;
  std::string erreurs;
  std::vector<std::string> restes;
};

SousLimite LanceSousLimite(const std::vector<std::string>& arguments, long ko, const std::string& dossier) {
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  const std::string erreurs = dossier + ".stderr";
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const rlimit limite{static_cast<rlim_t>(ko) * 1024, static_cast<rlim_t>(ko) * 1024};
  const pid_t fils = fork();
  if (fils == 0) {
    const int e = open(erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int rien = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (e < 0 || rien < 0 || chdir(dossier.c_str()) != 0 || dup2(rien, 1) < 0 || dup2(e, 2) < 0 ||
        setrlimit(RLIMIT_AS, &limite) != 0)
      _exit(120);
    execv(argv[0], argv.data());
    _exit(121);
  }
  SousLimite r;
  int statut = 0;
  if (fils > 0 && waitpid(fils, &statut, 0) == fils)
    r.code = WIFEXITED(statut) ? WEXITSTATUS(statut) : 128 + WTERMSIG(statut);
  r.erreurs = tolv::kit::LireFichier(erreurs);
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dossier, ec))
    r.restes.push_back(e.path().filename());
  std::sort(r.restes.begin(), r.restes.end());
  std::filesystem::remove(erreurs, ec);
  std::filesystem::remove_all(dossier, ec);
  return r;
}

// The lowest limit (KiB, to 32) from `bas` up under which `reussit` holds.
template <typename F>
long PlusBasseLimite(long bas, long haut, F&& reussit) {
  while (haut - bas > 32) {
    const long milieu = bas + (haut - bas) / 2;
    (reussit(milieu) ? haut : bas) = milieu;
  }
  return haut;
}

// A run that does not fit in memory (under a limit of the address space) is
// told with code 1 and leaves nothing, wherever the memory runs out: the
// limits are swept from just above the lowest the tool starts under (below,
// the loader or the C++ runtime fails before the tool runs: its buffer for
// exceptions, its first stack pages) to the lowest it
// succeeds under, which the render's samples, the engine as it starts (its
// delay and reverb lines), the plug-in core, the plug-in's first start in a
// child and the written file each cross. Every run ends with success, its
// outputs and no temporary, or with 1 and "does not fit in memory"; never
// with an uncaught exception (134).
TEST(LigneCommande, ARenderThatDoesNotFitInMemoryIsTold) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a small address-space limit";
#endif
  const std::string outils = TOLV_DOSSIER_OUTILS;
  const std::string R = outils + "/tolv_render", H = outils + "/tolv_hote", B = TOLV_BUNDLE_FIXTURE;
  const Cas table[] = {
      // A render that does not fit in memory is told, with no file.
      {"ulimit -v 1000000; " + R + " -d 3600 -o big.wav 60:0:1", 1,
       "tolv_render: the 3600 s render at 48000 Hz does not fit in memory\n", 1},
      {"ulimit -v 1000000; " + H + " render " + B + " -d 3600 -o big.wav 60:0:1", 1,
       "tolv_hote: the 3600 s render at 48000 Hz does not fit in memory\n", 1},
  };
  VerifieTable(table, sizeof table / sizeof table[0], "memoire_");

  const std::vector<std::vector<std::string>> commandes = {
      {R, "-d", "20", "-o", "m.wav", "60:0:1"},
      {R, "-d", "20", "--factory", "--set", "54:1", "--onsets", "-o", "m.wav", "60:0:1"},
      {H, "render", B, "-d", "20", "-o", "m.wav", "60:0:1"},
      {outils + "/liste_parametres", "l.txt"},
      {outils + "/tolv_usine", "."},
  };
  for (size_t c = 0; c < commandes.size(); ++c) {
    const std::vector<std::string>& commande = commandes[c];
    SCOPED_TRACE(commande[0] + " " + commande[1]);
    const std::string dossier = tolv::kit::CheminSortie("memoire_balayage_" + std::to_string(c));
    const long depart = PlusBasseLimite(1024, 1l << 22, [&](long ko) {
      return LanceSousLimite({commande[0], "--help"}, ko, dossier).code == 0;
    });
    const long fin = PlusBasseLimite(
        depart, 1l << 22, [&](long ko) { return LanceSousLimite(commande, ko, dossier).code == 0; });
    ASSERT_LT(fin, 1l << 22) << "the run fails under any limit";
    // About 100 limits, 4 at a time, from 256 KiB above the start.
    const long premiere = depart + 256, pas = std::max(32l, (fin - premiere) / 100);
    std::vector<long> limites;
    for (long ko = premiere; ko <= fin; ko += pas) limites.push_back(ko);
    std::vector<SousLimite> issues(limites.size());
    std::atomic<size_t> suivant{0};
    std::vector<std::thread> fils;
    for (int k = 0; k < 4; ++k)
      fils.emplace_back([&, k] {
        for (size_t i; (i = suivant++) < limites.size();)
          issues[i] = LanceSousLimite(commande, limites[i], dossier + "_" + std::to_string(k));
      });
    for (std::thread& f : fils) f.join();
    int echecs = 0;
    for (size_t i = 0; i < limites.size(); ++i) {
      const SousLimite& r = issues[i];
      SCOPED_TRACE("under " + std::to_string(limites[i]) + " KiB");
      if (r.code == 0) {
        for (const std::string& reste : r.restes) EXPECT_NE(reste[0], '.') << "a temporary was left";
        continue;
      }
      ++echecs;
      // Under the lowest limits the loader cannot map the plug-in's module,
      // and the test host names the bundle with the loader's reason.
      if (r.code == 2 && r.erreurs.find("failed to map segment from shared object)\n") != std::string::npos)
        continue;
      EXPECT_EQ(r.code, 1) << r.erreurs;
      EXPECT_NE(r.erreurs.find("does not fit in memory\n"), std::string::npos) << r.erreurs;
      EXPECT_EQ(std::count(r.erreurs.begin(), r.erreurs.end(), '\n'), 1) << r.erreurs;
      EXPECT_TRUE(r.restes.empty()) << r.restes.front();
    }
    EXPECT_GT(echecs, 0) << "the sweep never ran out of memory";
  }
}

// The editor driver's default virtual screen holds Ardour's plug-in window
// around the editor at its default size: the tool places that window at the
// x-off, y-off of its session entry, and Ardour 7.3 puts its own strip of 34
// pixels above the editor (README-editor.md: the window at +40+60 holds the
// editor at +40+94). A smaller screen crops the editor's screenshots and puts
// its lower rows out of the pointer's reach.
TEST(LigneCommande, TheEditorDriversDefaultScreenHoldsTheEditorAtItsDefaultSize) {
  const int kBandeArdour = 34;
  tolv::ui::CBitmap::setResourceFolder(TOLV_RESSOURCES);
  tolv::CFonctionsVSTFactices fonctions;
  const tolv::ui::CRect editeur =
      tolv::SyntheVornEdit(&fonctions, tolv::CSyntheVorn().TailleGui()).getTailleImage();
  const int largeur = static_cast<int>(editeur.getWidth()), hauteur = static_cast<int>(editeur.getHeight());
  ASSERT_GT(largeur, 0);

  const std::string script =
      tolv::kit::LireFichier(std::string(TOLV_SOURCE_DIR) + "/tools/daw/open-editor.sh");
  int x = -1, y = -1;
  const size_t place = script.find("x-off=\\\"");
  ASSERT_NE(place, std::string::npos) << "no x-off in the window entry of open-editor.sh";
  ASSERT_EQ(std::sscanf(script.c_str() + place, "x-off=\\\"%d\\\" y-off=\\\"%d", &x, &y), 2);

  bool vide = false;
  const Resultat aide = Lance("bash " + std::string(TOLV_SOURCE_DIR) + "/tools/daw/open-editor.sh --help",
                              tolv::kit::CheminSortie("ecran_par_defaut"), vide);
  ASSERT_EQ(aide.code, 0) << aide.erreurs;
  const size_t option = aide.sortie.find("--screen WxH");
  ASSERT_NE(option, std::string::npos) << aide.sortie;
  int w = 0, h = 0;
  const size_t defaut = aide.sortie.find("(default ", option);
  ASSERT_NE(defaut, std::string::npos) << aide.sortie;
  ASSERT_EQ(std::sscanf(aide.sortie.c_str() + defaut, "(default %dx%d)", &w, &h), 2) << aide.sortie;

  SCOPED_TRACE("editor " + std::to_string(largeur) + "x" + std::to_string(hauteur) + " in a window at +" +
               std::to_string(x) + "+" + std::to_string(y) + ", default screen " + std::to_string(w) + "x" +
               std::to_string(h));
  EXPECT_GE(w, x + largeur);
  EXPECT_GE(h, y + kBandeArdour + hauteur);
}

// The snapshot tools make a missing output folder, parents included, and
// say so when a file stands where it should be.
TEST(LigneCommande, SnapshotsMakeTheirOutputFolder) {
  const std::string dossier = tolv::kit::CheminSortie("sortie_snapshot");
  std::system(("rm -rf '" + dossier + "'").c_str());
  const std::string sortie = dossier + "/a/b";
  const std::string lance = std::string(TOLV_DOSSIER_OUTILS) + "/tolv_snapshot " + TOLV_RESSOURCES + " " +
                            sortie + " 4 > /dev/null";
  ASSERT_EQ(std::system(lance.c_str()), 0) << lance;
  struct stat s;
  EXPECT_EQ(stat((sortie + "/editor_50.png").c_str(), &s), 0);
  bool vide = false;
  std::system(("mkdir -p '" + dossier + "/c' && touch '" + dossier + "/c/fichier'").c_str());
  const Resultat r = Lance(std::string(TOLV_DOSSIER_OUTILS) + "/tolv_snapshot_browser " + TOLV_RESSOURCES +
                               " " + dossier + "/c/fichier",
                           dossier + "/vide", vide);
  EXPECT_EQ(r.code, 1) << r.sortie;
  EXPECT_NE(
      r.erreurs.find("tolv_snapshot_browser: cannot make the output folder '" + dossier + "/c/fichier'"),
      std::string::npos)
      << r.erreurs;
}

}  // namespace
