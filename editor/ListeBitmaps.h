#pragma once
// Every bitmap the editor, its descriptor tables and its panels load, with the
// size it must have at the 100 % GUI size, so that the artwork generator can
// be checked against the layout it must fill.
//
// Sizes are in pixels at the 100 % size (the layout's half-size units times
// two); a fixed bitmap keeps that pixel size at every GUI size. A strip holds
// `frames` frames of largeur x hauteur, top to bottom.

#include <vector>

namespace tolv {

struct stBitmapEditeur {
  int numero;
  int largeur, hauteur;  // one frame, pixels at 100 %
  int frames;            // frames in the strip, as the drawing code reads them
  bool fixe;             // same pixel size at every GUI size
  bool place;            // placed by this editor (else only named by the descriptor tables)
};

// Sorted by number, each number once.
const std::vector<stBitmapEditeur>& ListeBitmapsEditeur();
// The entry of a number, or null.
const stBitmapEditeur* BitmapEditeur(int numero);

}  // namespace tolv
