// Prints the editor's preset menu trees and option menu, with each entry's
// index, title, check mark, enabled state and the tag of the sub-menu it
// opens, for a small library held in memory.
//
//     tolv_menus <resource folder> [petite|vide|sansgroupe|grande]

#include <cstdio>
#include <string>

#include "editor/SyntheVornEdit.h"
#include "gui/toolkit/Bitmap.h"
#include "tests/kit/BibliothequeFactice.h"
#include "tools/DossiersSnapshot.h"
#include "tools/LigneCommande.h"

using namespace tolv;
using namespace tolv::ui;

static int Principal(int argc, char** argv) {
  tolv::outils::CLigneCommande ligne("tolv_menus",
                                     "usage: tolv_menus <resource folder> [petite|vide|sansgroupe|grande]\n");
  const int code = ligne.Controle(argc, argv, {}, 1, 2);
  if (code >= 0) return code;
  const std::string bibliotheque = ligne.Arguments().size() > 1 ? ligne.Arguments()[1] : "petite";
  if (bibliotheque != "petite" && bibliotheque != "vide" && bibliotheque != "sansgroupe" &&
      bibliotheque != "grande")
    return ligne.Refuse("library", bibliotheque, "petite, vide, sansgroupe or grande");
  const int pret = tolv::outils::PrepareRessources(ligne, ligne.Arguments()[0]);
  if (pret >= 0) return pret;
  CFonctionsBibliotheque fonctions;
  fonctions.Charge(bibliotheque);
  auto* edit = new SyntheVornEdit(&fonctions, 4);
  CFrame* frame = new CFrame(edit->getTailleImage());
  edit->open(nullptr, frame);
  std::fputs(edit->DumpMenus().c_str(), stdout);
  edit->close();
  frame->forget();
  delete edit;
  return 0;
}

int main(int argc, char** argv) {
  return tolv::outils::GardeMemoire("tolv_menus", [&] { return Principal(argc, argv); });
}
