/*
 * Gives editor tests a real editor fed with generated images. The constructor points the bitmap
 * loader at a folder before it builds the editor, and ouvre and ferme then attach it to a frame
 * and detach it. The folder is filled on first use and shared by later benches.
 */
#include "tests/editor/BancEditeur.h"

#include <cairo.h>

#include <cstdio>

#include "editor/ListeBitmaps.h"
#include "gui/toolkit/Bitmap.h"
#include "tests/kit/DossierTemp.h"

namespace tolv {

using namespace ui;

const std::string& DossierBitmapsUnis() {
  // Declared before dossier, so it is built first and destroyed last.
  static const test::CDossierTemp temporaire("tolv-bitmaps-");
  static const std::string dossier = [] {
    const std::string& d = temporaire.Chemin();
    for (const stBitmapEditeur& b : ListeBitmapsEditeur()) {
      // Frames are stacked vertically in one image.
      int h = b.hauteur * b.frames;
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.largeur, h);
      cairo_t* cr = cairo_create(s);
      cairo_set_source_rgba(cr, 0.5, 0.5, 0.55, b.numero == 9999 ? 1.0 : 0.6);
      cairo_paint(cr);
      cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
      cairo_set_line_width(cr, 1);
      // The half-pixel offset lets the one-wide outline fill whole pixels.
      cairo_rectangle(cr, 0.5, 0.5, b.largeur - 1, h - 1);
      cairo_stroke(cr);
      cairo_destroy(cr);
      char nom[32];
      std::snprintf(nom, sizeof nom, "/bmp%05d.png", b.numero);
      cairo_surface_write_to_png(s, (d + nom).c_str());
      cairo_surface_destroy(s);
    }
    return d;
  }();
  return dossier;
}

BancEditeur::BancEditeur(int taille, const std::string& dossier) {
  CBitmap::setResourceFolder(dossier.empty() ? DossierBitmapsUnis() : dossier);
  edit = std::make_unique<SyntheVornEdit>(&fonctions, taille);
}

BancEditeur::~BancEditeur() {
  ferme();
  edit.reset();
}

void BancEditeur::ouvre() {
  frame = new CFrame(edit->getTailleImage());
  edit->open(nullptr, frame);
}

void BancEditeur::ferme() {
  // Lets the destructor call this after a test has already closed the editor.
  if (!frame) return;
  edit->close();
  frame->forget();
  frame = nullptr;
}

}  // namespace tolv
