// Renders the whole editor offscreen at each of the five GUI sizes, from the
// bitmaps of a resource folder (made by tolv_artwork), into PNG files
// editor_100.png, editor_84.png, editor_75.png, editor_65.png and
// editor_50.png, and prints the widget listing of each size: tag, kind,
// descriptor, place (main panel or panel name) and rectangle in pixels.
//
//     tolv_snapshot <resource folder> <output folder> [size index]
//
// With a size index (0..4) only that size is rendered. The plug-in side is a
// stand-in whose parameters are all 0; the window shows what a host shows
// after the first idle pass: the keyboard panel under the main panel.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/SyntheVornEdit.h"
#include "gui/toolkit/Bitmap.h"
#include "tests/kit/FonctionsVSTFactices.h"
#include "tools/DossiersSnapshot.h"
#include "tools/LigneCommande.h"

using namespace tolv;
using namespace tolv::ui;

int main(int argc, char** argv) {
  const char* const usage = "usage: tolv_snapshot <resource folder> <output folder> [size index 0..4]\n";
  const int code = tolv::outils::ControleOptions(argc, argv, "tolv_snapshot", usage, {});
  if (code >= 0) return code;
  if (argc < 3) {
    std::fputs(usage, stderr);
    return 2;
  }
  std::string sortie = argv[2];
  const char* noms[5] = {"100", "84", "75", "65", "50"};
  int premiere = 0, derniere = 4;
  if (argc > 4) {
    std::fprintf(stderr, "tolv_snapshot: one size index at most\n%s", usage);
    return 2;
  }
  if (argc > 3) {
    const std::string index = argv[3];
    if (index.size() != 1 || index[0] < '0' || index[0] > '4') {
      std::fprintf(stderr, "tolv_snapshot: bad size index '%s' (0..4)\n", argv[3]);
      return 2;
    }
    premiere = derniere = index[0] - '0';
  }
  const int pret = tolv::outils::PrepareDossiersSnapshot("tolv_snapshot", argv[1], sortie);
  if (pret >= 0) return pret;
  int echecs = 0;
  for (int t = premiere; t <= derniere; ++t) {
    CFonctionsVSTFactices fonctions;
    auto* edit = new SyntheVornEdit(&fonctions, t);
    CFrame* frame = new CFrame(edit->getTailleImage());
    edit->open(nullptr, frame);
    // The page switch at 0 shows the keyboard panel, as the plug-in's first display update does.
    edit->MontrePanneau(SyntheVornEdit::kClavier);
    std::string chemin = sortie + "/editor_" + noms[t] + ".png";
    if (!frame->ecritPng(chemin.c_str())) {
      std::fprintf(stderr, "tolv_snapshot: cannot write %s\n", chemin.c_str());
      ++echecs;
    }
    CRect r = edit->getTailleImage();
    std::printf("# %s%% window %d x %d\n%s", noms[t], static_cast<int>(r.getWidth()),
                static_cast<int>(r.getHeight()), edit->ListeWidgets().c_str());
    edit->close();
    frame->forget();
    delete edit;
  }
  return echecs ? 1 : 0;
}
