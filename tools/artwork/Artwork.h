#pragma once
// The instrument's artwork: every numbered bitmap the editor, its descriptor
// tables and its panels load, drawn with cairo from the shared palette and
// type scale (gui/Palette.h). tolv_artwork writes them as the bundle's PNG
// resources; tests draw them in memory.
//
// Sizes: a bitmap is drawn at the 100 % GUI size (the layout's half-size
// units times two); its frame size and frame count are those of the editor's
// bitmap list (editor/ListeBitmaps.h), so each one fills the place the layout
// gives it. A strip holds its frames top to bottom.

#include <cairo.h>

#include <string>
#include <vector>

#include "gui/Palette.h"

namespace tolv {
namespace artwork {

struct stImage {
  int numero;
  int largeur, hauteur;  // one frame, pixels at 100 %
  int frames;
  bool fixe;  // same pixel size at every GUI size
};

// Every bitmap the generator draws, sorted by number.
const std::vector<stImage>& Images();
// The entry of a number, or null when the generator does not draw it.
const stImage* Image(int numero);

// Draws the whole strip of a number (ARGB32, premultiplied); null for a
// number the generator does not know. The caller destroys the surface.
cairo_surface_t* Dessine(int numero);

// A text drawn into a bitmap: its box and size in the bitmap's pixels, its
// colour and the colour of what it is drawn on.
struct stTexte {
  int numero;
  std::string texte;
  palette::NiveauTexte niveau;
  double taille;  // font size in pixels
  double x, y, w, h;
  ui::CColor couleur, fond;
};

// Draws the number and returns every text it drew.
std::vector<stTexte> Textes(int numero);

// A rectangle in the main panel's half-size units (the background's origin,
// below the toolbar strip).
struct stZone {
  double x, y, w, h;
  double droite() const { return x + w; }
  double bas() const { return y + h; }
  bool coupe(const stZone& o) const { return x < o.droite() && o.x < droite() && y < o.bas() && o.y < bas(); }
  bool contient(const stZone& o) const {
    return o.x >= x && o.y >= y && o.droite() <= droite() && o.bas() <= bas();
  }
};

// A titled section frame of the background and the controls (tags) it holds.
struct stSection {
  const char* titre;
  stZone cadre;
  std::vector<int> tags;
};
const std::vector<stSection>& Sections();

// Where each control of the main panel (and each docked panel, by its bitmap
// number negated) shows ink: the drawn part of its bitmap, at the half size.
struct stEncre {
  int tag;
  stZone zone;
};
std::vector<stEncre> EncresPanneauPrincipal();

}  // namespace artwork
}  // namespace tolv
