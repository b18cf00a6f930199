// Writes the listing of every parameter index (names, unit, value texts) for
// the factory state, to the file named on the command line or to stdout. The
// stored copy tests/core/parameters/ListeParametres.txt is made with this tool.
#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/SyntheVorn.h"
#include "core/parameters/ListeParametres.h"
#include "tools/Ecritures.h"
#include "tools/LigneCommande.h"

static int Principal(int argc, char** argv) {
  tolv::outils::CLigneCommande ligne("liste_parametres", "usage: liste_parametres [out.txt]\n");
  const int code = ligne.Controle(argc, argv, {}, 0, 1);
  if (code >= 0) return code;
  auto coeur = std::make_unique<tolv::CSyntheVorn>();
  tolv::PrepareCoeurListe(*coeur);
  const std::string liste = tolv::ListeParametres(*coeur);
  if (ligne.Arguments().empty()) {
    std::fwrite(liste.data(), 1, liste.size(), stdout);
    return 0;
  }
  const std::string& chemin = ligne.Arguments()[0];
  if (chemin.empty()) return ligne.Refuse("output file", chemin, "a file name");
  tolv::outils::CEcritures ecritures(ligne);
  const std::string ecriture = ecritures.Chemin(chemin);
  if (ecriture.empty()) return ecritures.Echec(chemin, errno);
  FILE* f = std::fopen(ecriture.c_str(), "wb");
  if (f == nullptr) return ecritures.Echec(chemin, errno);
  const bool ecrit = std::fwrite(liste.data(), 1, liste.size(), f) == liste.size() && std::fflush(f) == 0;
  const int erreur = errno;
  if (std::fclose(f) != 0 || !ecrit) return ecritures.Echec(chemin, ecrit ? errno : erreur);
  return ecritures.Termine() >= 0 ? 1 : 0;
}

int main(int argc, char** argv) {
  return tolv::outils::GardeMemoire("liste_parametres", [&] { return Principal(argc, argv); });
}
