// Writes the listing of every parameter index (names, unit, value texts) for
// the factory state, to the file named on the command line or to stdout. The
// stored copy tests/core/parameters/ListeParametres.txt is made with this tool.
#include <cstdio>
#include <memory>

#include "core/SyntheVorn.h"
#include "core/parameters/ListeParametres.h"
#include "tools/LigneCommande.h"

int main(int argc, char** argv) {
  const char* const usage = "usage: liste_parametres [out.txt]\n";
  const int code = tolv::outils::ControleOptions(argc, argv, "liste_parametres", usage, {});
  if (code >= 0) return code;
  auto coeur = std::make_unique<tolv::CSyntheVorn>();
  tolv::PrepareCoeurListe(*coeur);
  std::string liste = tolv::ListeParametres(*coeur);
  FILE* f = argc > 1 ? fopen(argv[1], "wb") : stdout;
  if (f == nullptr) {
    perror(argv[1]);
    return 1;
  }
  fwrite(liste.data(), 1, liste.size(), f);
  if (f != stdout) fclose(f);
  return 0;
}
