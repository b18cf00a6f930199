// The README's render examples, run exactly as printed there from a folder
// laid out as the clone (build/release/tools/tolv_render is this build's
// tool), each checked against what the README says it prints or plays. Every
// example line of the README is in the table and every line of the table is
// in the README, so an example cannot change or appear without being run
// here. The README's pictures are the ones its commands draw now, and its
// commands write under build/, which git ignores. And no command line of the
// README calls a tool by its bare name: the tools are not on the PATH; nor do
// the DAW rig's READMEs call its scripts so. Every command the three READMEs
// give is one Debian's packages install or one of the clone's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/signal/SignalKit.h"
#include "tests/kit/Commande.h"
#include "tests/kit/Motifs.h"
#include "tests/tools/ImagePng.h"
#include "tests/tools/LectureWav.h"

namespace {

using tolv::essai::LitWav;
using tolv::essai::Wav;

// A README's lines as its reader meets them: the command lines of its blocks
// (each line of a shell block, a line after a "$ " prompt in another), its
// lines indented by four spaces outside the blocks, and the text outside the
// blocks, for its `code` spans (a span may run over a line break).
struct LignesReadme {
  std::vector<std::string> commandes, indentees;
  std::string hors;
};

LignesReadme LitReadme(const std::string& chemin) {
  LignesReadme r;
  std::istringstream in(tolv::kit::LireFichier(chemin));
  bool bloc = false, shell = false;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("```", 0) == 0) {
      shell = !bloc && l == "```sh";
      bloc = !bloc;
    } else if (bloc) {
      if (shell || l.rfind("$ ", 0) == 0) r.commandes.push_back(l);
    } else {
      if (l.size() > 4 && l.rfind("    ", 0) == 0 && l[4] != ' ') r.indentees.push_back(l);
      r.hors += l + "\n";
    }
  }
  return r;
}

struct Attaque {
  double ms = 0.0;
  int cle = -1;  // -1: a chord
  double hz = 0.0;
};

struct Sortie {
  int code = -1;
  std::string texte;
  std::vector<Attaque> attaques;
};

// Runs a README line as printed in the test's own folder; its onset lines read back.
Sortie Lance(const std::string& ligne, const std::string& dossier) {
  const tolv::test::SortieCommande c =
      tolv::test::LanceCommande("cd '" + dossier + "' && " + ligne + " 2>&1");
  Sortie s;
  s.code = c.code;
  s.texte = c.texte;
  std::istringstream lignes(c.texte);
  for (std::string l; std::getline(lignes, l);) {
    Attaque a;
    if (std::sscanf(l.c_str(), "onset %lf ms key %d (%lf Hz)", &a.ms, &a.cle, &a.hz) == 3 ||
        std::sscanf(l.c_str(), "onset %lf ms chord", &a.ms) == 1)
      s.attaques.push_back(a);
  }
  return s;
}

double FrequenceCle(int cle) { return 261.6256 * std::pow(2.0, (cle - 60) / 12.0); }

std::vector<float> Extrait(const Wav& w, double debut, double duree) {
  const size_t a = static_cast<size_t>(debut * w.frequence), n = static_cast<size_t>(duree * w.frequence);
  if (a + n > w.gauche.size()) return {};
  return std::vector<float>(w.gauche.begin() + static_cast<long>(a),
                            w.gauche.begin() + static_cast<long>(a + n));
}

double DbA(const Wav& w, double debut, double duree, double hz) {
  return tolv::kit::Db(tolv::kit::MagnitudeA(Extrait(w, debut, duree), hz, w.frequence));
}

// The keys of the onsets.
std::vector<int> Cles(const Sortie& s) {
  std::vector<int> c;
  for (const Attaque& a : s.attaques) c.push_back(a.cle);
  return c;
}
// Onsets on a grid of gaps `premier`, `second`, `premier`... from the first one,
// each within the 1 ms block it is found in and a little more.
void EcartsAlternes(const Sortie& s, double premier, double second) {
  double attendu = 0.0;
  for (size_t k = 1; k < s.attaques.size(); ++k) {
    attendu += k % 2 ? premier : second;
    EXPECT_NEAR(s.attaques[k].ms - s.attaques[0].ms, attendu, 1.5) << "onset " << k;
  }
}

struct Exemple {
  const char* ligne;  // as the README prints it
  const char* wav;
  std::function<void(const Sortie&, const Wav&)> verifie;
};

TEST(ExemplesReadme, EachRenderExamplePrintsAndPlaysWhatTheReadmeSays) {
  const std::string dossier = tolv::kit::CheminSortie("exemples-readme");
  ASSERT_EQ(
      std::system(("rm -rf '" + dossier + "' && mkdir -p '" + dossier + "/build/release/tools' && ln -s '" +
                   TOLV_OUTIL_RENDU + "' '" + dossier + "/build/release/tools/tolv_render'")
                      .c_str()),
      0);
  const Exemple table[] = {
      // Key 60 for half a second, in a file one second longer.
      {"build/release/tools/tolv_render -r 48000 -o c4.wav 60:0:0.5", "c4.wav",
       [](const Sortie&, const Wav& w) {
         EXPECT_EQ(w.frequence, 48000);
         EXPECT_EQ(w.gauche.size(), 72000u);
         EXPECT_NEAR(tolv::kit::FrequenceParPassagesParZero(Extrait(w, 0.1, 0.3), 48000.0), 261.6, 1.0);
         EXPECT_LT(tolv::kit::Db(tolv::kit::Crete(Extrait(w, 1.0, 0.5))), -80.0);
       }},
      // LFO 1 on the cutoff: the 12th partial of key 48 comes and goes twice a
      // second (the same note without the slot is the next example).
      {"build/release/tools/tolv_render -r 48000 -o lfo.wav --slot 0:3:10:0.5 48:0:2", "lfo.wav",
       [](const Sortie&, const Wav& w) {
         std::vector<double> niveaux;
         for (double t = 0.5; t < 1.5; t += 0.05) niveaux.push_back(DbA(w, t, 0.05, 12 * FrequenceCle(48)));
         const auto [bas, haut] = std::minmax_element(niveaux.begin(), niveaux.end());
         EXPECT_GT(*haut - *bas, 30.0);
         for (size_t k = 0; k + 10 < niveaux.size(); ++k)  // 0.5 s later, the same
           EXPECT_NEAR(niveaux[k], niveaux[k + 10], 3.0) << k;
       }},
      {"build/release/tools/tolv_render -r 48000 -o still.wav 48:0:2", "still.wav",
       [](const Sortie&, const Wav& w) {
         std::vector<double> niveaux;
         for (double t = 0.5; t < 1.5; t += 0.05) niveaux.push_back(DbA(w, t, 0.05, 12 * FrequenceCle(48)));
         const auto [bas, haut] = std::minmax_element(niveaux.begin(), niveaux.end());
         EXPECT_LT(*haut - *bas, 3.0);
       }},
      {"build/release/tools/tolv_render -r 44100 -o arp.wav --release 10 --onsets --arp up:2:2:0.5:0.5 "
       "60:0:3.3 64:0:3.3 "
       "67:0:3.3",
       nullptr,
       [](const Sortie& s, const Wav&) {
         EXPECT_EQ(Cles(s), (std::vector<int>{60, 64, 67, 72, 76, 79, 60}));
         EcartsAlternes(s, 625.0, 375.0);
       }},
      {"build/release/tools/tolv_render -r 44100 -o updown.wav --release 10 --onsets --arp updown:1:4 "
       "60:0:1.4 64:0:1.4 67:0:1.4",
       nullptr,
       [](const Sortie& s, const Wav&) {
         EXPECT_EQ(Cles(s), (std::vector<int>{60, 64, 67, 64, 60, 64}));
         EcartsAlternes(s, 250.0, 250.0);
       }},
      // Both keys at +0, +4 and +7, then +0 again: a chord at every onset, and
      // at each step the two keys of that step stand above the keys of the others.
      {"build/release/tools/tolv_render -r 44100 -o chord.wav --release 10 --onsets --arp up:1:4:0:0.5:047 "
       "60:0:0.9 64:0:0.9",
       "chord.wav",
       [](const Sortie& s, const Wav& w) {
         EXPECT_EQ(Cles(s), (std::vector<int>{-1, -1, -1, -1}));
         EcartsAlternes(s, 250.0, 250.0);
         const std::vector<std::set<int>> pas = {{60, 64}, {64, 68}, {67, 71}, {60, 64}};
         for (size_t k = 0; k < pas.size() && k < s.attaques.size(); ++k) {
           const double t = s.attaques[k].ms / 1000.0 + 0.02;
           for (int cle : {60, 64, 67, 68, 71}) {
             const double db = DbA(w, t, 0.1, FrequenceCle(cle));
             if (pas[k].count(cle))
               EXPECT_GT(db, -25.0) << "step " << k << " key " << cle;
             else
               EXPECT_LT(db, -40.0) << "step " << k << " key " << cle;
           }
         }
       }},
      {"build/release/tools/tolv_render -r 44100 -o seq.wav --release 10 --onsets --seq 120:0.5:60,67,64,72",
       nullptr,
       [](const Sortie& s, const Wav&) {
         EXPECT_EQ(Cles(s), (std::vector<int>{60, 67, 64, 72, 60, 67, 64, 72}));
         EcartsAlternes(s, 500.0, 500.0);
       }},
      {"build/release/tools/tolv_render -r 44100 -o c4.wav --onsets --factory --set 54:1 60:0:1", nullptr,
       [](const Sortie& s, const Wav&) {
         ASSERT_EQ(s.attaques.size(), 1u);
         EXPECT_EQ(s.attaques[0].cle, 60);
         EXPECT_NEAR(s.attaques[0].hz, 261.6, 2.0);
       }},
      {"build/release/tools/tolv_render -r 44100 -o c4-upper.wav --onsets --factory --set 149:1 --set 54:1 "
       "60:0:1",
       nullptr,
       [](const Sortie& s, const Wav&) {
         ASSERT_EQ(s.attaques.size(), 1u);
         EXPECT_EQ(s.attaques[0].cle, 60);
         EXPECT_NEAR(s.attaques[0].hz, 261.6, 2.0);
       }},
  };

  // The README's example lines: indented, starting with the tool's path, not its usage.
  const std::string readme = tolv::kit::LireFichier(std::string(TOLV_SOURCE_DIR) + "/README.md");
  std::set<std::string> lignes;
  std::istringstream in(readme);
  for (std::string l; std::getline(in, l);)
    if (l.rfind("    build/release/tools/tolv_render ", 0) == 0 && l.find('[') == std::string::npos)
      lignes.insert(l.substr(4));
  std::set<std::string> connues;
  for (const Exemple& e : table) connues.insert(e.ligne);
  for (const std::string& l : lignes) EXPECT_TRUE(connues.count(l)) << "README example not run here: " << l;

  for (const Exemple& e : table) {
    SCOPED_TRACE(e.ligne);
    EXPECT_TRUE(lignes.count(e.ligne)) << "not in the README as printed";
    const Sortie s = Lance(e.ligne, dossier);
    ASSERT_EQ(s.code, 0) << s.texte;
    e.verifie(s, e.wav ? LitWav(dossier + "/" + e.wav) : Wav{});
  }
}

// The README's pictures against what its gallery and snapshot commands draw,
// run as printed (the snapshot at the 75 % size, index 2) from a folder laid
// out as the clone; each command writes under build/. The drawing may differ
// by a few edge pixels between machines' font rasterisers, no more.
TEST(ExemplesReadme, ThePicturesAreTheOnesItsCommandsDraw) {
  const std::string dossier = tolv::kit::CheminSortie("exemples-readme-images");
  const std::string outils = TOLV_DOSSIER_OUTILS;
  ASSERT_EQ(std::system(("rm -rf '" + dossier + "' && mkdir -p '" + dossier +
                         "/build/release/tools' && ln -s '" + outils + "/tolv_gallery' '" + outils +
                         "/tolv_snapshot' '" + dossier + "/build/release/tools/' && ln -s '" +
                         TOLV_RESSOURCES + "' '" + dossier + "/build/release/resources'")
                            .c_str()),
            0);
  const std::string readme = tolv::kit::LireFichier(std::string(TOLV_SOURCE_DIR) + "/README.md");
  // The first line starting with `debut`, without its indent.
  auto ligne = [&](const std::string& debut) {
    const size_t p = readme.find("\n    " + debut);
    return p == std::string::npos ? std::string() : readme.substr(p + 5, readme.find('\n', p + 1) - p - 5);
  };
  struct Image {
    const char* commande;  // how the README's line starts
    const char* remplace;  // a usage part of it, at its end, replaced to run it
    const char* par;
    const char* dessin;  // what it draws, in the folder it names last (or the file it names last)
    const char* copie;   // the README's copy
  } const images[] = {
      {"build/release/tools/tolv_gallery ", "", "", "", "docs/gallery.png"},
      {"build/release/tools/tolv_snapshot ", " [size index]", " 2", "editor_75.png", "docs/editor-75.png"},
  };
  for (const Image& i : images) {
    SCOPED_TRACE(i.commande);
    std::string l = ligne(i.commande);
    ASSERT_FALSE(l.empty()) << "no such command in the README";
    EXPECT_NE(readme.find("](" + std::string(i.copie) + ")"), std::string::npos)
        << "the README shows no " << i.copie;
    if (*i.remplace) {
      ASSERT_NE(l.find(i.remplace), std::string::npos) << l;
      l.erase(l.find(i.remplace), std::string(i.remplace).size());
    }
    const std::string sortie = l.substr(l.rfind(' ') + 1);
    l += i.par;
    EXPECT_EQ(sortie.rfind("build/", 0), 0u) << "the command writes into the clone, outside build/: " << l;
    const Sortie s = Lance(l + " > /dev/null", dossier);
    ASSERT_EQ(s.code, 0) << l << "\n" << s.texte;
    const tolv::essai::ImagePng dessin(dossier + "/" + sortie + (*i.dessin ? "/" : "") + i.dessin);
    const tolv::essai::ImagePng copie(std::string(TOLV_SOURCE_DIR) + "/" + i.copie);
    ASSERT_TRUE(dessin.lue() && copie.lue());
    ASSERT_EQ(dessin.largeur(), copie.largeur());
    ASSERT_EQ(dessin.hauteur(), copie.hauteur());
    const long differents = tolv::essai::PixelsDifferents(dessin, copie, 24);
    EXPECT_LE(differents, dessin.largeur() * dessin.hauteur() / 10000)
        << differents << " pixels of " << i.copie
        << " differ from what the README's command draws now; draw it "
        << "again with that command and copy it over";
  }
  // The browser's pictures too go under build/.
  const std::string navigateur = ligne("build/release/tools/tolv_snapshot_browser ");
  ASSERT_FALSE(navigateur.empty());
  EXPECT_EQ(navigateur.substr(navigateur.rfind(' ') + 1).rfind("build/", 0), 0u) << navigateur;
  if (!HasFailure()) std::system(("rm -rf '" + dossier + "'").c_str());
}

// README-editor.md's live drive example clicks what it says, in the editor
// at its default size, 75 % (the widgets' rectangles as the snapshot tool
// lists them at that size, index 2, in the editor's pixels as drive.sh
// takes them): its click before `shot menu` opens a menu, and its press
// held holds a key. Before, the click landed on the edge of the cutoff knob,
// and the menu's picture was the one taken before it.
TEST(ExemplesReadme, TheLiveDriveExampleClicksAMenuAndHoldsAKey) {
  const std::string dossier = tolv::kit::CheminSortie("exemples-readme-widgets");
  const tolv::test::SortieCommande liste = tolv::test::LanceCommande(
      std::string("'") + TOLV_OUTIL_SNAPSHOT + "' '" + TOLV_RESSOURCES + "' '" + dossier + "' 2");
  std::system(("rm -rf '" + dossier + "'").c_str());
  ASSERT_EQ(liste.code, 0) << liste.texte;
  struct Widget {
    std::string genre;
    int x, y, l, h;
  };
  std::vector<Widget> widgets;
  for (const auto& m : tolv::test::Correspondances(
           liste.texte, "\n[0-9]+ ([a-z]+) [0-9]+ [a-z-]+ (-?[0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+)"))
    widgets.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
  ASSERT_GT(widgets.size(), 100u) << liste.texte;
  const std::string readme =
      tolv::kit::LireFichier(std::string(TOLV_SOURCE_DIR) + "/tools/daw/README-editor.md");
  struct Geste {
    const char* motif;  // the line, its X and Y
    const char* genre;  // the one widget under the pointer
  } const gestes[] = {
      {"\nclk ([0-9]+) ([0-9]+); shot menu ", "menu"},
      {"\ndrg ([0-9]+) ([0-9]+) -?[0-9]+ held ", "keyboard"},
  };
  for (const Geste& g : gestes) {
    SCOPED_TRACE(g.motif);
    const auto lignes = tolv::test::Correspondances(readme, g.motif);
    ASSERT_EQ(lignes.size(), 1u) << "one such line in the live example";
    const int x = std::stoi(lignes[0][1]), y = std::stoi(lignes[0][2]);
    std::vector<std::string> dessous;
    for (const Widget& w : widgets)
      if (x >= w.x && x < w.x + w.l && y >= w.y && y < w.y + w.h) dessous.push_back(w.genre);
    EXPECT_EQ(dessous, std::vector<std::string>{g.genre}) << "at " << x << "," << y;
  }
}

// The README's command lines (indented by four spaces, after any VAR=value)
// start with no tool's bare name, and a path into build/release/tools/ names a
// tool this build makes.
TEST(ExemplesReadme, CommandLinesCallToolsByTheirPathFromTheClone) {
  std::set<std::string> outils;
  for (const auto& e : std::filesystem::directory_iterator(TOLV_DOSSIER_OUTILS))
    if (e.is_regular_file() && access(e.path().c_str(), X_OK) == 0)
      outils.insert(e.path().filename().string());
  ASSERT_TRUE(outils.count("tolv_render") && outils.count("tolv_hote"));
  const std::string prefixe = "build/release/tools/";
  std::istringstream in(tolv::kit::LireFichier(std::string(TOLV_SOURCE_DIR) + "/README.md"));
  int commandes = 0;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("    ", 0) != 0) continue;
    std::istringstream mots(l);
    std::string premier;
    while (mots >> premier && premier.find('=') != std::string::npos) continue;  // VAR=value
    EXPECT_EQ(outils.count(premier), 0u) << "called by its bare name: " << l;
    if (premier.rfind(prefixe, 0) == 0) {
      ++commandes;
      EXPECT_EQ(outils.count(premier.substr(prefixe.size())), 1u) << "no such tool: " << l;
    }
  }
  EXPECT_GT(commandes, 0);
}

// The commands the DAW rig's READMEs print (every line of a shell block, a
// line after a "$ " prompt in another block, a `code` span that gives a
// script arguments) run as printed from the clone's top: none starts with
// the bare name of one of the rig's files (or of the program a C file of it
// builds), none is sourced by a bare name, a path into tools/ is a file of
// the clone, and so is each C file given to gcc.
TEST(ExemplesReadme, TheDawReadmesCallTheRigsScriptsByTheirPathFromTheClone) {
  const std::string source = TOLV_SOURCE_DIR;
  std::set<std::string> noms;
  for (const auto& e : std::filesystem::directory_iterator(source + "/tools/daw")) {
    if (!e.is_regular_file()) continue;
    noms.insert(e.path().filename().string());
    if (e.path().extension() == ".c") noms.insert(e.path().stem().string());
  }
  ASSERT_TRUE(noms.count("open-editor.sh") && noms.count("drive.sh") && noms.count("sendmidi"));
  // The words of a command and the place of the program it runs: after a
  // prompt, a source dot and VAR=value settings.
  struct Commande {
    std::vector<std::string> mots;
    size_t programme = 0;
  };
  auto lit = [](const std::string& texte) {
    Commande c;
    std::istringstream mots(texte);
    for (std::string w; mots >> w;) c.mots.push_back(w);
    size_t& i = c.programme;
    if (i < c.mots.size() && (c.mots[i] == "$" || c.mots[i] == ".")) ++i;
    while (i < c.mots.size() && c.mots[i].find('=') != std::string::npos) ++i;
    if (i < c.mots.size() && c.mots[i] == ".") ++i;
    return c;
  };
  // The faults of one command, empty when it runs from the clone's top.
  auto fautes = [&](const Commande& c) {
    std::string f;
    if (c.programme == c.mots.size()) return f;
    const std::string& p = c.mots[c.programme];
    if (noms.count(p)) f += " bare name '" + p + "';";
    if (p.rfind("tools/", 0) == 0 && !std::filesystem::exists(source + "/" + p)) f += " no file '" + p + "';";
    if (p == "gcc")
      for (const std::string& m : c.mots)
        if (m.size() > 2 && m.compare(m.size() - 2, 2, ".c") == 0 &&
            !std::filesystem::exists(source + "/" + m))
          f += " no file '" + m + "' from the clone's top;";
    return f;
  };
  int commandes = 0;
  for (const char* readme : {"README-editor.md", "README-rig.md"}) {
    SCOPED_TRACE(readme);
    const LignesReadme lignes = LitReadme(source + "/tools/daw/" + readme);
    const std::string& hors = lignes.hors;
    for (const std::string& l : lignes.commandes) {
      ++commandes;
      EXPECT_EQ(fautes(lit(l.substr(0, l.find(" #")))), "") << l;
    }
    for (size_t a = hors.find('`'); a != std::string::npos; a = hors.find('`', a + 1)) {
      const size_t b = hors.find('`', a + 1);
      if (b == std::string::npos) break;
      std::string span = hors.substr(a + 1, b - a - 1);
      std::replace(span.begin(), span.end(), '\n', ' ');
      a = b;
      // A script's name alone names it; with arguments it is a command.
      const Commande c = lit(span);
      if (c.programme + 1 >= c.mots.size()) continue;
      const std::string& p = c.mots[c.programme];
      if (!noms.count(p) && p != "gcc" && p.rfind("tools/", 0) != 0 && p.rfind("./", 0) != 0) continue;
      ++commandes;
      EXPECT_EQ(fautes(c), "") << "`" << span << "`";
    }
  }
  EXPECT_GT(commandes, 20);
}

// The commands the three READMEs give (an indented line of README.md, a line
// of a shell block or after a "$ " prompt, a `code` span that starts with an
// environment setting) run on Debian 12 with the packages the setup installs:
// each program is the clone's own (a path in it, a file of the build, a
// program a C file of the rig builds, a function of the editor's driver), a
// word of the shell, or a command of the table, which the package it names
// installs (checked with dpkg where that package is installed). Before, two
// lines started Ardour as `ardour7`, which Debian's ardour does not install.
TEST(ExemplesReadme, EachCommandOfTheReadmesIsInstalledByItsPackageOrIsTheClones) {
  const std::string source = TOLV_SOURCE_DIR;
  struct Commande {
    const char* nom;     // a bare name (in a bin folder of the package), or an absolute path
    const char* paquet;  // the Debian package that installs it
  };
  const Commande table[] = {
      {"bash", "bash"},
      {"apt-get", "apt"},
      {"touch", "coreutils"},
      {"ardour", "ardour"},
      {"/usr/lib/ardour7/ardour-vst3-scanner", "ardour"},
  };
  const std::set<std::string> shell = {".", "while", "for", "if", "cd", "export"};
  std::set<std::string> pilote;  // the functions drive.sh gives the shell that sources it
  for (const auto& m : tolv::test::Correspondances(tolv::kit::LireFichier(source + "/tools/daw/drive.sh"),
                                                   "\n([a-z_]+) \\(\\) \\{"))
    pilote.insert(m[1]);
  ASSERT_TRUE(pilote.count("shot") && pilote.count("clk")) << "drive.sh's functions not found";

  // The program a command line runs: after a prompt, VAR=value settings, env
  // with its options and settings.
  auto programme = [](const std::string& ligne) {
    std::istringstream in(ligne.substr(0, ligne.find(" #")));
    std::vector<std::string> mots;
    for (std::string w; in >> w;) mots.push_back(w);
    auto reglage = [](const std::string& w) {
      return !tolv::test::Correspondances(w, "^[A-Za-z_][A-Za-z0-9_]*=").empty();
    };
    size_t i = 0;
    if (i < mots.size() && mots[i] == "$") ++i;
    while (i < mots.size() && reglage(mots[i])) ++i;
    if (i < mots.size() && mots[i] == "env")
      for (++i; i < mots.size() && (mots[i][0] == '-' || reglage(mots[i]));) ++i;
    return i < mots.size() ? mots[i] : std::string();
  };
  std::set<std::string> nommees;
  // Why `p` does not run where the README says, empty when it does.
  auto faute = [&](const std::string& p) -> std::string {
    if (p.empty() || shell.count(p) || pilote.count(p)) return "";
    for (const Commande& c : table)
      if (p == c.nom) {
        nommees.insert(c.nom);
        return "";
      }
    if (p.rfind("build/", 0) == 0) return "";  // the build's tools (CommandLinesCallToolsByTheirPath...)
    if (p.rfind("./", 0) == 0)
      return std::filesystem::exists(source + "/tools/daw/" + p.substr(2) + ".c") ? ""
                                                                                  : "no C file builds it";
    if (p[0] != '/' && p.find('/') != std::string::npos)
      return std::filesystem::exists(source + "/" + p) ? "" : "no such path in the clone";
    return "no package of the table installs it";
  };

  int commandes = 0;
  for (const char* readme : {"README.md", "tools/daw/README-rig.md", "tools/daw/README-editor.md"}) {
    SCOPED_TRACE(readme);
    const LignesReadme lignes = LitReadme(source + "/" + readme);
    std::vector<std::string> lignesCommande = lignes.commandes;
    // README.md's command lines are indented, outside blocks.
    if (std::string(readme) == "README.md")
      lignesCommande.insert(lignesCommande.end(), lignes.indentees.begin(), lignes.indentees.end());
    for (const std::string& l : lignesCommande) {
      ++commandes;
      EXPECT_EQ(faute(programme(l)), "") << l;
    }
    for (const auto& m : tolv::test::Correspondances(lignes.hors, "`(env |[A-Z_][A-Z0-9_]*=)[^`]*`")) {
      std::string span = m[0].substr(1, m[0].size() - 2);
      std::replace(span.begin(), span.end(), '\n', ' ');
      if (span.find("$(") != std::string::npos) continue;  // a piece of a script, quoted
      ++commandes;
      EXPECT_EQ(faute(programme(span)), "") << "`" << span << "`";
    }
  }
  EXPECT_GT(commandes, 40);

  // Each command of the table, named by a README, in its package's files.
  for (const Commande& c : table) {
    SCOPED_TRACE(c.nom);
    EXPECT_TRUE(nommees.count(c.nom)) << "no README names it: take it off the table";
    const tolv::test::SortieCommande etat = tolv::test::LanceCommande(
        std::string("dpkg-query -W -f '${db:Status-Status}' ") + c.paquet + " 2>/dev/null");
    if (etat.code != 0 || etat.texte != "installed") {
      std::printf("%s: %s is not installed here; not checked against its files\n", c.nom, c.paquet);
      continue;
    }
    const tolv::test::SortieCommande fichiers =
        tolv::test::LanceCommande(std::string("dpkg -L ") + c.paquet + " 2>/dev/null");
    ASSERT_EQ(fichiers.code, 0);
    bool installe = false;
    std::istringstream lignes(fichiers.texte);
    for (std::string f; std::getline(lignes, f);) {
      const std::string nom = c.nom, bin = "/bin/" + nom;
      installe |= nom[0] == '/'
                      ? f == nom
                      : f.size() >= bin.size() && f.compare(f.size() - bin.size(), bin.size(), bin) == 0;
    }
    EXPECT_TRUE(installe) << c.paquet << " does not install " << c.nom;
  }
}

}  // namespace
