#include "tools/artwork/Trace.h"

#include <cmath>

namespace tolv {
namespace artwork {

namespace {
std::vector<stTexte>* gTextes = nullptr;
int gNumero = 0;

void Police(cairo_t* cr, palette::NiveauTexte niveau, double echelle) {
  const palette::stStyleTexte& s = palette::kEchelleTexte[niveau];
  cairo_select_font_face(cr, s.famille, CAIRO_FONT_SLANT_NORMAL,
                         s.gras ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, s.taille * echelle);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}
}  // namespace

void Enregistre(std::vector<stTexte>* textes, int numero) {
  gTextes = textes;
  gNumero = numero;
}

void Source(cairo_t* cr, const CColor& c, double alpha) {
  cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0 * alpha);
}

CColor Melange(const CColor& a, const CColor& b, double t) {
  auto m = [t](int x, int y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return CColor{m(a.red, b.red), m(a.green, b.green), m(a.blue, b.blue), m(a.alpha, b.alpha)};
}

void RectArrondi(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::fmin(r, std::fmin(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Degrade(cairo_t* cr, double y, double h, const CColor& haut, const CColor& bas) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgba(p, 0, haut.red / 255.0, haut.green / 255.0, haut.blue / 255.0,
                                    haut.alpha / 255.0);
  cairo_pattern_add_color_stop_rgba(p, 1, bas.red / 255.0, bas.green / 255.0, bas.blue / 255.0,
                                    bas.alpha / 255.0);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void Ligne(cairo_t* cr, double x0, double y0, double x1, double y1, const CColor& c, double e) {
  Source(cr, c);
  cairo_set_line_width(cr, e);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

double LargeurTexte(cairo_t* cr, const char* texte, palette::NiveauTexte niveau, double echelle) {
  cairo_save(cr);
  Police(cr, niveau, echelle);
  cairo_text_extents_t e;
  cairo_text_extents(cr, texte, &e);
  cairo_restore(cr);
  return e.x_advance;
}

double Texte(cairo_t* cr, const char* texte, palette::NiveauTexte niveau, double x, double y, double w,
             double h, Alignement a, const CColor& couleur, const CColor& fond, double echelle) {
  cairo_save(cr);
  Police(cr, niveau, echelle);
  cairo_text_extents_t e;
  cairo_text_extents(cr, texte, &e);
  cairo_font_extents_t f;
  cairo_font_extents(cr, &f);
  // Capitals centred: the baseline sits half a cap height below the box's middle.
  double cap = palette::kEchelleTexte[niveau].taille * echelle * 0.73;
  double bx = a == kGauche ? x : (a == kCentre ? x + (w - e.x_advance) / 2 : x + w - e.x_advance);
  double by = y + h / 2 + cap / 2;
  Source(cr, couleur);
  cairo_move_to(cr, bx, by);
  cairo_show_text(cr, texte);
  if (gTextes) {
    double dx = x, dy = y, dw = w, dh = h, t = palette::kEchelleTexte[niveau].taille * echelle, t2 = 0;
    cairo_user_to_device(cr, &dx, &dy);
    cairo_user_to_device_distance(cr, &dw, &dh);
    cairo_user_to_device_distance(cr, &t, &t2);
    gTextes->push_back(stTexte{gNumero, texte, niveau, t, dx, dy, dw, dh, couleur, fond});
  }
  cairo_restore(cr);
  return e.x_advance;
}

}  // namespace artwork
}  // namespace tolv
