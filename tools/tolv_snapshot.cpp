// Renders the whole editor offscreen at each of the five GUI sizes, from the
// bitmaps of a resource folder (made by tolv_artwork), into PNG files
// editor_100.png, editor_84.png, editor_75.png, editor_65.png and
// editor_50.png, and once they are written prints the widget listing of each
// size: tag, kind, descriptor, place (main panel or panel name) and rectangle
// in pixels. A picture that cannot be written is named with the reason, and
// the run removes what it wrote; the pictures take their places all or
// nothing (tools/Ecritures.h).
//
//     tolv_snapshot <resource folder> <output folder> [size index]
//
// With a size index (0..4) only that size is rendered. The plug-in side is a
// stand-in whose parameters are all 0; the window shows what a host shows
// after the first idle pass: the keyboard panel under the main panel.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/SyntheVornEdit.h"
#include "gui/toolkit/Bitmap.h"
#include "tests/kit/FonctionsVSTFactices.h"
#include "tools/DossiersSnapshot.h"
#include "tools/Ecritures.h"
#include "tools/LigneCommande.h"

using namespace tolv;
using namespace tolv::ui;

static int Principal(int argc, char** argv) {
  tolv::outils::CLigneCommande ligne(
      "tolv_snapshot", "usage: tolv_snapshot <resource folder> <output folder> [size index 0..4]\n");
  const int code = ligne.Controle(argc, argv, {}, 2, 3);
  if (code >= 0) return code;
  const std::string sortie = ligne.Arguments()[1];
  const char* noms[5] = {"100", "84", "75", "65", "50"};
  int premiere = 0, derniere = 4;
  if (ligne.Arguments().size() > 2) {
    long index = 0;
    if (!tolv::outils::LitEntier(ligne.Arguments()[2], 0, 4, index))
      return ligne.Refuse("size index", ligne.Arguments()[2], "0 to 4 (100, 84, 75, 65 or 50 %)");
    premiere = derniere = static_cast<int>(index);
  }
  for (int t = premiere; t <= derniere; ++t) {
    const int refus = tolv::outils::RefuseSortieRessource(ligne, sortie + "/editor_" + noms[t] + ".png",
                                                          ligne.Arguments()[0]);
    if (refus >= 0) return refus;
  }
  tolv::outils::CEcritures ecritures(ligne);
  const int pret = tolv::outils::PrepareDossiersSnapshot(ligne, ligne.Arguments()[0], sortie, ecritures);
  if (pret >= 0) return pret;
  std::vector<std::string> cibles;
  for (int t = premiere; t <= derniere; ++t) cibles.push_back(sortie + "/editor_" + noms[t] + ".png");
  const int place = ecritures.Controle(cibles);
  if (place >= 0) return place;
  // The listing is printed once every picture it describes is written.
  std::string liste;
  for (int t = premiere; t <= derniere; ++t) {
    CFonctionsVSTFactices fonctions;
    auto* edit = new SyntheVornEdit(&fonctions, t);
    CFrame* frame = new CFrame(edit->getTailleImage());
    edit->open(nullptr, frame);
    // The page switch at 0 shows the keyboard panel, as the plug-in's first display update does.
    edit->MontrePanneau(SyntheVornEdit::kClavier);
    std::string chemin = sortie + "/editor_" + noms[t] + ".png";
    errno = 0;
    const std::string ecriture = ecritures.Chemin(chemin);
    const bool ecrit = !ecriture.empty() && frame->ecritPng(ecriture.c_str());
    const int erreur = errno;
    CRect r = edit->getTailleImage();
    char titre[64];
    std::snprintf(titre, sizeof titre, "# %s%% window %d x %d\n", noms[t], static_cast<int>(r.getWidth()),
                  static_cast<int>(r.getHeight()));
    liste += titre + edit->ListeWidgets();
    edit->close();
    frame->forget();
    delete edit;
    if (!ecrit) return ecritures.Echec(chemin, erreur);
  }
  if (ecritures.Termine() >= 0) return 1;
  std::fputs(liste.c_str(), stdout);
  return 0;
}

int main(int argc, char** argv) {
  return tolv::outils::GardeMemoire("tolv_snapshot", [&] { return Principal(argc, argv); });
}
