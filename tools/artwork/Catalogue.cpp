// Which bitmaps the generator draws, at which sizes, and the strip drawing.

#include <algorithm>

#include "editor/ListeBitmaps.h"
#include "tools/artwork/Trace.h"

namespace tolv {
namespace artwork {

namespace {

// The preset browser's panel and icons, which the editor's own list leaves to
// the browser: sizes at 100 % from the browser's geometry (seven columns of
// 170 and a preset column of 266 pixels, 17 rows of 26 under a 240-pixel head).
const stImage kNavigateur[] = {
    {8001, 600, 300, 1, false}, {8030, 1500, 760, 1, false}, {8031, 20, 20, 1, false},
    {8034, 20, 20, 2, false},   {8035, 24, 16, 2, false},    {8036, 24, 16, 2, false},
    {8038, 20, 20, 2, false},   {8039, 20, 20, 2, false},    {8040, 20, 20, 2, false},
};

std::vector<stImage> construit() {
  std::vector<stImage> l;
  for (const stBitmapEditeur& b : ListeBitmapsEditeur())
    l.push_back(stImage{b.numero, b.largeur, b.hauteur, b.frames, b.fixe});
  for (const stImage& i : kNavigateur)
    if (!BitmapEditeur(i.numero)) l.push_back(i);
  std::sort(l.begin(), l.end(), [](const stImage& a, const stImage& b) { return a.numero < b.numero; });
  return l;
}

}  // namespace

const std::vector<stImage>& Images() {
  static const std::vector<stImage> l = construit();
  return l;
}

const stImage* Image(int numero) {
  const auto& l = Images();
  auto it =
      std::lower_bound(l.begin(), l.end(), numero, [](const stImage& e, int n) { return e.numero < n; });
  return it != l.end() && it->numero == numero ? &*it : nullptr;
}

cairo_surface_t* Dessine(int numero) {
  const stImage* im = Image(numero);
  if (!im) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, im->largeur, im->hauteur * im->frames);
  cairo_t* cr = cairo_create(s);
  for (int f = 0; f < im->frames; ++f) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, f * im->hauteur, im->largeur, im->hauteur);
    cairo_clip(cr);
    cairo_translate(cr, 0, f * im->hauteur);
    if (numero == 9999)
      DessineFond(cr, im->largeur, im->hauteur);
    else if (numero == 9990)
      DessineBarreOutils(cr, im->largeur, im->hauteur);
    else if (numero == 8031 || numero == 8034 || numero == 8035 || numero == 8036 ||
             (numero >= 8038 && numero <= 8040))
      DessinePanneauFrame(cr, numero, f, im->largeur, im->hauteur);
    else if (EstPanneau(numero))
      DessinePanneau(cr, numero, im->largeur, im->hauteur);
    else
      DessineControle(cr, numero, f, im->frames, im->largeur, im->hauteur);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return s;
}

std::vector<stTexte> Textes(int numero) {
  std::vector<stTexte> t;
  Enregistre(&t, numero);
  if (cairo_surface_t* s = Dessine(numero)) cairo_surface_destroy(s);
  Enregistre(nullptr, 0);
  return t;
}

}  // namespace artwork
}  // namespace tolv
