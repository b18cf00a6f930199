// Every command-line tool run as a user first runs it: --help prints the usage
// and ends with 0, an unknown option is refused with its name and code 2, and
// neither leaves a file behind (a tool once made a folder named "--help").
// A bad value is named with its option, refused with code 2 and writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/signal/SignalKit.h"

namespace {

struct Resultat {
  int code = -1;
  std::string sortie;  // standard output then standard error
};

// Runs a command in an empty folder of its own; `vide` tells whether the folder
// is still empty afterwards.
Resultat Lance(const std::string& commande, const std::string& dossier, bool& vide) {
  mkdir(dossier.c_str(), 0755);
  const std::string ligne = "cd '" + dossier + "' && " + commande + " 2>&1";
  Resultat r;
  FILE* f = popen(ligne.c_str(), "r");
  if (f == nullptr) return r;
  char tampon[512];
  size_t n;
  while ((n = fread(tampon, 1, sizeof tampon, f)) > 0) r.sortie.append(tampon, n);
  const int etat = pclose(f);
  r.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
  vide = std::system(("test -z \"$(ls -A '" + dossier + "')\"").c_str()) == 0;
  std::system(("rm -rf '" + dossier + "'").c_str());
  return r;
}

struct Outil {
  const char* nom;
  std::string commande;
};

TEST(LigneCommande, EveryToolAnswersHelpAndRefusesAnUnknownOption) {
  const std::string outils = TOLV_DOSSIER_OUTILS, source = TOLV_SOURCE_DIR;
  const Outil table[] = {
      {"ajuste_impulsions", outils + "/ajuste_impulsions"},
      {"conception_anneau", outils + "/conception_anneau"},
      {"liste_parametres", outils + "/liste_parametres"},
      {"tolv_artwork", outils + "/tolv_artwork"},
      {"tolv_gallery", outils + "/tolv_gallery"},
      {"tolv_hote", outils + "/tolv_hote"},
      {"tolv_menus", outils + "/tolv_menus"},
      {"tolv_render", outils + "/tolv_render"},
      {"tolv_snapshot", outils + "/tolv_snapshot"},
      {"tolv_usine", outils + "/tolv_usine"},
      {"verifie_rapports", outils + "/verifie_rapports"},
      {"tools/build.sh", "bash " + source + "/tools/build.sh"},
      {"tools/setup.sh", "bash " + source + "/tools/setup.sh"},
      {"tools/test.sh", "bash " + source + "/tools/test.sh"},
      {"tools/daw_check.sh", "bash " + source + "/tools/daw_check.sh"},
      {"tools/daw_gui_check.sh", "bash " + source + "/tools/daw_gui_check.sh"},
      {"tools/format.sh", "bash " + source + "/tools/format.sh"},
      {"tools/fuzz.sh", "bash " + source + "/tools/fuzz.sh"},
  };
  const std::string dossier = tolv::kit::CheminSortie("ligne_commande");
  for (const Outil& o : table) {
    SCOPED_TRACE(o.nom);
    bool vide = false;
    for (const char* aide : {"--help", "-h"}) {
      const Resultat r = Lance(o.commande + " " + aide, dossier, vide);
      EXPECT_EQ(r.code, 0) << aide << ": " << r.sortie;
      EXPECT_EQ(r.sortie.rfind("usage: ", 0), 0u) << aide << ": " << r.sortie;
      EXPECT_TRUE(vide) << aide << " left a file behind";
    }
    const Resultat r = Lance(o.commande + " --pas-une-option", dossier, vide);
    EXPECT_EQ(r.code, 2) << r.sortie;
    EXPECT_NE(r.sortie.find("unknown option '--pas-une-option'"), std::string::npos) << r.sortie;
    EXPECT_TRUE(vide) << "an unknown option left a file behind";
  }
}

struct Refus {
  std::string commande;
  int code;
  const char* message;  // found in what the tool prints
};

TEST(LigneCommande, EveryBadValueIsNamedAndNothingIsWritten) {
  const std::string outils = TOLV_DOSSIER_OUTILS, source = TOLV_SOURCE_DIR, rendu = outils + "/tolv_render";
  const std::string snapshot = outils + "/tolv_snapshot", navigateur = outils + "/tolv_snapshot_browser";
  const std::string ressources = TOLV_RESSOURCES;
  // Each runs in an empty folder, "." being a resource folder with no bitmap.
  const Refus table[] = {
      {rendu + " -d abc", 2, "tolv_render: bad duration 'abc': -d takes seconds, above 0 and at most 3600"},
      {rendu + " -d -1", 2, "tolv_render: bad duration '-1'"},
      {rendu + " -d 0", 2, "tolv_render: bad duration '0'"},
      {rendu + " -d 4000", 2, "tolv_render: bad duration '4000'"},
      {rendu + " -r abc", 2, "tolv_render: bad rate 'abc': -r takes 8000 to 192000 (Hz)"},
      {rendu + " -r 1000", 2, "tolv_render: bad rate '1000'"},
      {rendu + " -r 48k", 2, "tolv_render: bad rate '48k'"},
      {rendu + " -b 0", 2, "tolv_render: bad block '0': -b takes a whole number of samples, 1 to 65536"},
      {rendu + " -b 2.5", 2, "tolv_render: bad block '2.5'"},
      {rendu + " --release x", 2, "tolv_render: bad release 'x': --release takes 1 to 10000 (ms)"},
      {rendu + " 60:0", 2, "tolv_render: bad note '60:0': key:start:length[:velocity]"},
      {rendu + " 60:0:1:200", 2, "tolv_render: bad note '60:0:1:200'"},
      {rendu + " 60:0:1x", 2, "tolv_render: bad note '60:0:1x'"},
      {rendu + " --slot 0:3:10:2", 2, "tolv_render: bad slot '0:3:10:2': type:source:destination:amount"},
      {rendu + " --arp sideways:1:4", 2, "tolv_render: bad arpeggio 'sideways:1:4'"},
      {rendu + " --seq 120:0.5:60,x", 2, "tolv_render: bad pattern '120:0.5:60,x'"},
      {rendu + " --set 9999:1", 2, "tolv_render: bad setting '9999:1': index:value"},
      {rendu + " -f missing.txt", 2, "tolv_render: bad notes file 'missing.txt': it cannot be read"},
      {snapshot + " . out", 2,
       "tolv_snapshot: the resource folder '.' holds no background bitmap (./bmp09999.png)"},
      {snapshot + " missing out", 2, "tolv_snapshot: the resource folder 'missing' does not exist"},
      {snapshot + " " + ressources + " out 5", 2, "tolv_snapshot: bad size index '5' (0..4)"},
      {snapshot + " " + ressources + " out x", 2, "tolv_snapshot: bad size index 'x' (0..4)"},
      {navigateur + " . out", 2, "tolv_snapshot_browser: the resource folder '.' holds no background bitmap"},
      {"bash " + source + "/tools/fuzz.sh 10m", 2, "fuzz: '10m' is not a number of seconds"},
  };
  const std::string dossier = tolv::kit::CheminSortie("mauvaises_valeurs");
  for (const Refus& r : table) {
    SCOPED_TRACE(r.commande);
    bool vide = false;
    const Resultat res = Lance(r.commande, dossier, vide);
    EXPECT_EQ(res.code, r.code) << res.sortie;
    EXPECT_NE(res.sortie.find(r.message), std::string::npos) << res.sortie;
    EXPECT_TRUE(vide) << "a refused value left a file behind";
  }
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
  EXPECT_NE(r.sortie.find("tolv_snapshot_browser: cannot make the output folder '" + dossier + "/c/fichier'"),
            std::string::npos)
      << r.sortie;
}

}  // namespace
