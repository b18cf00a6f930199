#pragma once
// Drawing helpers shared by the artwork: palette colours on cairo, rounded
// shapes, gradients and the text of the type scale (recorded for the tests).

#include <cairo.h>

#include <vector>

#include "tools/artwork/Artwork.h"

namespace tolv {
namespace artwork {

using ui::CColor;

void Source(cairo_t* cr, const CColor& c, double alpha = 1.0);
CColor Melange(const CColor& a, const CColor& b, double t);
void RectArrondi(cairo_t* cr, double x, double y, double w, double h, double r);
// A vertical gradient from `haut` to `bas` over [y, y + h] as the source.
void Degrade(cairo_t* cr, double y, double h, const CColor& haut, const CColor& bas);
// A 1-pixel line on pixel centres (device pixels).
void Ligne(cairo_t* cr, double x0, double y0, double x1, double y1, const CColor& c, double epaisseur = 1.0);

enum Alignement { kGauche, kCentre, kDroite };

// Draws a text of the type scale centred vertically in the box (x, y, w, h),
// at the level's 100 % size times `echelle`, in `couleur` over `fond` (the
// colour under it, for the contrast checks). Returns the text's width.
double Texte(cairo_t* cr, const char* texte, palette::NiveauTexte niveau, double x, double y, double w,
             double h, Alignement a, const CColor& couleur, const CColor& fond, double echelle = 1.0);
// Width of a text of the scale at `echelle`.
double LargeurTexte(cairo_t* cr, const char* texte, palette::NiveauTexte niveau, double echelle = 1.0);

// While a recorder is set, Texte appends what it draws (device coordinates).
void Enregistre(std::vector<stTexte>* textes, int numero);

// Draw helpers of each kind, in their own files.
void DessineControle(cairo_t* cr, int numero, int frame, int frames, double w, double h);
void DessineFond(cairo_t* cr, double w, double h);
void DessineBarreOutils(cairo_t* cr, double w, double h);
void DessinePanneau(cairo_t* cr, int numero, double w, double h);
bool EstPanneau(int numero);
// The browser's small icons, frame by frame.
void DessinePanneauFrame(cairo_t* cr, int numero, int frame, double w, double h);

}  // namespace artwork
}  // namespace tolv
