// Draws every bitmap the editor, its descriptor tables and its panels load,
// by number, as PNG files "bmpNNNNN.png" in the folder given (the bundle's
// resource folder). The drawing lives in tools/artwork/.
//
//     tolv_artwork <folder> [--preview out.png]
//
// With --preview it also composes the main panel at 100 % from the bitmaps
// alone (background, toolbar strip, every main-panel control at a middle
// frame and the docked strips it shows), to judge the artwork without an editor,
// and a copy at half size beside it (out-50.png). A folder that cannot be
// made or written is named once; a file that cannot be written is named with
// the reason, and the run removes what it wrote. Every file is written under
// a temporary name beside it, and they take their places once all are written,
// all or nothing (tools/Ecritures.h): a name that cannot take its file (too
// long, a folder in the way) is named before anything is drawn. A preview
// that would be one of the bitmaps is refused.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/PlacementPrincipal.h"
#include "editor/TablesDescripteurs.h"
#include "tools/Ecritures.h"
#include "tools/LigneCommande.h"
#include "tools/artwork/Artwork.h"

using namespace tolv;
using namespace tolv::artwork;

namespace {

// Pastes frame `f` of bitmap `n` with its top-left corner at (x, y).
void Colle(cairo_t* cr, int n, int f, double x, double y) {
  const stImage* im = Image(n);
  cairo_surface_t* s = im ? Dessine(n) : nullptr;
  if (!s) return;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, im->largeur, im->hauteur);
  cairo_clip(cr);
  cairo_set_source_surface(cr, s, x, y - f * im->hauteur);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

int BitmapDe(GenreWidget g, int d) {
  switch (g) {
    case kGenreBoutonRotatif:
      return kTableBoutonRotatif[d].image.numero;
    case kGenreSwitch:
      return kTableSwitch[d].image.numero;
    case kGenreSwitchXPos:
      return kTableSwitchXPos[d].image.numero;
    case kGenreKick:
      return kTableKick[d].image.numero;
    case kGenreBoutonLineaire:
      return kTableBoutonLineaire[d].piste.numero;
    case kGenreChoix:
      return kTableChoix[d].images[0].numero;
    case kGenreComposant2D:
      return kImagePad[d].numero;
  }
  return 0;
}

// The file of bitmap `numero` in the folder.
std::string NomBitmap(int numero) {
  char nom[32];
  std::snprintf(nom, sizeof nom, "bmp%05d.png", numero);
  return nom;
}

// The half-size copy of the preview beside it: "x.png" (or "x") gives "x-50.png".
std::string CheminDemi(const std::string& chemin) {
  const bool png = chemin.size() > 4 && chemin.compare(chemin.size() - 4, 4, ".png") == 0;
  return (png ? chemin.substr(0, chemin.size() - 4) : chemin) + "-50.png";
}

// Writes the preview and its half-size copy; a write that fails is named by
// `echec` and `erreur`.
bool Apercu(const std::string& chemin, tolv::outils::CEcritures& ecritures, std::string& echec, int& erreur) {
  const stImage* fond = Image(9999);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, fond->largeur, fond->hauteur + 30);
  cairo_t* cr = cairo_create(s);
  Colle(cr, 9990, 0, 0, 0);
  Colle(cr, 9999, 0, 0, 30);
  const int docke[][3] = {{427, 494, 275}, {415, 743, 291}, {416, 472, 30},
                          {416, 472, 117}, {8, 260, 453},   {408, 259, 461}};
  for (const auto& d : docke) Colle(cr, d[0], 0, d[1] * 2, d[2] * 2 + 30);
  Colle(cr, 4000, 0, 259 * 2, 461 * 2 + 30);
  // The toolbar at the 100 % size: (bitmap, x, y).
  const int barre[][3] = {{9016, 676, 0}, {9017, 676, 14}, {9010, 712, 0}, {9014, 756, 0}, {9021, 800, 0},
                          {9006, 844, 0}, {9008, 888, 0},  {9007, 932, 0}, {9012, 976, 0}, {9001, 1020, 0},
                          {9003, 120, 7}, {9015, 49, 3},   {9003, 324, 9}, {9015, 252, 3}, {9005, 464, 10}};
  for (const auto& b : barre) Colle(cr, b[0], 0, b[1], b[2]);
  int k = 0;
  for (int i = 0; i < kNombreGroupesPrincipal; ++i) {
    const stGroupePlace& g = kPanneauPrincipal[i];
    int n = BitmapDe(g.genre, g.descripteur);
    const stImage* im = Image(n);
    for (int j = 0; j < g.nombre; ++j, ++k) {
      int f = im ? (k * 7) % im->frames : 0;
      if (g.genre == kGenreBoutonRotatif) f = (k * 13) % 65;
      if (g.genre == kGenreSwitch && im && im->frames == 4) f = k % 2 ? 3 : 0;
      double x = (g.x + g.pasX * j) * 2, y = (g.y + g.pasY * j) * 2 + 30;
      Colle(cr, n, f, x, y);
      if (g.genre == kGenreBoutonLineaire)
        Colle(cr, kTableBoutonLineaire[g.descripteur].poignee.numero, 0, x, y + 40 + (k * 37) % 160);
      if (g.genre == kGenreComposant2D) Colle(cr, 111, 0, x + 120, y + 50);
    }
  }
  cairo_destroy(cr);
  errno = 0;
  const std::string ecriture = ecritures.Chemin(chemin);
  bool ok = !ecriture.empty() && cairo_surface_write_to_png(s, ecriture.c_str()) == CAIRO_STATUS_SUCCESS;
  if (!ok) echec = chemin, erreur = errno;
  // And at the half size beside it, as the smallest GUI size shows it.
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_surface_t* d = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w / 2, h / 2);
  cairo_t* c2 = cairo_create(d);
  cairo_scale(c2, 0.5, 0.5);
  cairo_set_source_surface(c2, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(c2), CAIRO_FILTER_GOOD);
  cairo_paint(c2);
  cairo_destroy(c2);
  const std::string demi = CheminDemi(chemin);
  errno = 0;
  if (ok) {
    const std::string ecritureDemi = ecritures.Chemin(demi);
    if (ecritureDemi.empty() || cairo_surface_write_to_png(d, ecritureDemi.c_str()) != CAIRO_STATUS_SUCCESS) {
      ok = false;
      echec = demi;
      erreur = errno;
    }
  }
  cairo_surface_destroy(d);
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

static int Principal(int argc, char** argv) {
  tolv::outils::CLigneCommande ligne(
      "tolv_artwork",
      "usage: tolv_artwork <folder> [--preview out.png]\n"
      "  --preview out.png  also writes the main panel composed from the bitmaps\n"
      "                     into out.png, and at half size into out-50.png\n");
  const int code = ligne.Controle(argc, argv, {{"--preview", true}}, 1, 1);
  if (code >= 0) return code;
  std::string apercu;
  bool avecApercu = false;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--preview") == 0) avecApercu = true, apercu = argv[++i];
  if (avecApercu && apercu.empty()) return ligne.Refuse("preview file", apercu, "a file name");
  const std::string dossier = ligne.Arguments()[0];
  // The preview and its half-size copy are none of the bitmaps, by any name.
  if (avecApercu) {
    tolv::outils::Fichiers bitmaps;
    for (const stImage& im : Images())
      bitmaps.push_back({"bitmap " + NomBitmap(im.numero), dossier + "/" + NomBitmap(im.numero)});
    for (const std::string& chemin : {apercu, CheminDemi(apercu)}) {
      tolv::outils::Fichiers autres = bitmaps;
      if (chemin != apercu) autres.push_back({"preview", apercu});
      const int refus = tolv::outils::RefuseSortieEntree(ligne, chemin, {}, "preview file", autres);
      if (refus >= 0) return refus;
    }
  }
  // The bitmaps are one set: a folder that takes none is named once, and the
  // first bitmap that cannot be written ends the run without the others.
  tolv::outils::CEcritures ecritures(ligne);
  const int pret = ecritures.Dossier(dossier);
  if (pret >= 0) return pret;
  // Every name of the set can take its file before any is drawn.
  std::vector<std::string> cibles;
  for (const stImage& im : Images()) cibles.push_back(dossier + "/" + NomBitmap(im.numero));
  if (avecApercu) cibles.insert(cibles.end(), {apercu, CheminDemi(apercu)});
  const int place = ecritures.Controle(cibles);
  if (place >= 0) return place;
  for (const stImage& im : Images()) {
    cairo_surface_t* s = Dessine(im.numero);
    const std::string chemin = dossier + "/" + NomBitmap(im.numero);
    errno = 0;
    const std::string ecriture = s ? ecritures.Chemin(chemin) : "";
    const bool ecrit =
        !ecriture.empty() && cairo_surface_write_to_png(s, ecriture.c_str()) == CAIRO_STATUS_SUCCESS;
    const int erreur = errno;
    if (s) cairo_surface_destroy(s);
    if (!ecrit) return ecritures.Echec(chemin, erreur);
  }
  std::string echec;
  int erreur = 0;
  if (avecApercu && !Apercu(apercu, ecritures, echec, erreur)) return ecritures.Echec(echec, erreur);
  return ecritures.Termine() >= 0 ? 1 : 0;
}

int main(int argc, char** argv) {
  return tolv::outils::GardeMemoire("tolv_artwork", [&] { return Principal(argc, argv); });
}
