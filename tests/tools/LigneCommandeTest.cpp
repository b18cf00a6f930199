// Every command-line tool run as a user first runs it: --help prints the usage
// and ends with 0, an unknown option is refused with its name and code 2, and
// neither leaves a file behind (a tool once made a folder named "--help").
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

}  // namespace
