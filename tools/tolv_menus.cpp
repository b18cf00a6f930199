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
#include "tools/LigneCommande.h"

using namespace tolv;
using namespace tolv::ui;

int main(int argc, char** argv) {
  const char* const usage = "usage: tolv_menus <resource folder> [petite|vide|sansgroupe|grande]\n";
  const int code = tolv::outils::ControleOptions(argc, argv, "tolv_menus", usage, {});
  if (code >= 0) return code;
  if (argc < 2) {
    std::fputs(usage, stderr);
    return 2;
  }
  CBitmap::setResourceFolder(argv[1]);
  CFonctionsBibliotheque fonctions;
  fonctions.Charge(argc > 2 ? argv[2] : "petite");
  auto* edit = new SyntheVornEdit(&fonctions, 4);
  CFrame* frame = new CFrame(edit->getTailleImage());
  edit->open(nullptr, frame);
  std::fputs(edit->DumpMenus().c_str(), stdout);
  edit->close();
  frame->forget();
  delete edit;
  return 0;
}
