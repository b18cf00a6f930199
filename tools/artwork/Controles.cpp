// The control bitmaps: knobs, faders, switches, push buttons, menu faces and
// fields, bubbles, the XY pad, the curve display and the keyboard's keys.

#include <cmath>
#include <cstring>

#include "editor/TablesDescripteurs.h"
#include "tools/artwork/Trace.h"

namespace tolv {
namespace artwork {

using namespace palette;

namespace {

// Knob: a dark cap with a value arc from 7 to 5 o'clock around it, and a
// light pointer. The hit centre is the frame's (58, 42) at 100 %; the drawn
// knob stays within 24 pixels of it, so neighbours placed close by stay clear.
void Bouton(cairo_t* cr, int f, int n, double w, double h, const CColor& accent) {
  double v = n > 1 ? static_cast<double>(f) / (n - 1) : 0;
  double cx = w / 2, cy = h / 2, r = 21;
  double a0 = M_PI * 0.75, a1 = M_PI * 2.25, a = a0 + (a1 - a0) * v;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 4);
  Source(cr, kArete);
  cairo_arc(cr, cx, cy, r, a0, a1);
  cairo_stroke(cr);
  if (v > 0) {
    Source(cr, accent);
    cairo_arc(cr, cx, cy, r, a0, a);
    cairo_stroke(cr);
  }
  double rc = 15;
  Source(cr, kArete, 0.6);
  cairo_arc(cr, cx, cy + 1.5, rc + 1, 0, 2 * M_PI);
  cairo_fill(cr);
  Degrade(cr, cy - rc, 2 * rc, kCorpsClair, kCorps);
  cairo_arc(cr, cx, cy, rc, 0, 2 * M_PI);
  cairo_fill_preserve(cr);
  Source(cr, kArete);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  Source(cr, kTexteValeur);
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, cx + std::cos(a) * rc * 0.3, cy + std::sin(a) * rc * 0.3);
  cairo_line_to(cr, cx + std::cos(a) * (rc - 2), cy + std::sin(a) * (rc - 2));
  cairo_stroke(cr);
}

// Fader track: a dark slot with tick marks, vertical or horizontal by shape.
void Piste(cairo_t* cr, double w, double h) {
  bool vertical = h >= w;
  Source(cr, kPuits);
  if (vertical)
    RectArrondi(cr, w / 2 - 3, 2, 6, h - 4, 3);
  else
    RectArrondi(cr, 2, h / 2 - 3, w - 4, 6, 3);
  cairo_fill(cr);
  if (vertical)
    for (int k = 0; k <= 10; ++k) {
      double t = std::floor(12 + (h - 24) * k / 10.0) + 0.5;
      Ligne(cr, 1, t, w / 2 - 6, t, k % 5 ? kCadre : kTexteLabel);
    }
}

// Fader handle: a ribbed cap with an accent line; variante 1 is the lit look.
void Poignee(cairo_t* cr, double w, double h, int variante) {
  Degrade(cr, 0, h, kCorpsClair, kCorps);
  RectArrondi(cr, 1, 1, w - 2, h - 2, 3);
  cairo_fill_preserve(cr);
  Source(cr, kArete);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  Source(cr, variante ? kAccent2 : kAccent);
  if (h >= w)
    cairo_rectangle(cr, 3, std::floor(h / 2) - 1, w - 6, 2);
  else
    cairo_rectangle(cr, std::floor(w / 2) - 1, 3, 2, h - 6);
  cairo_fill(cr);
}

// A lamp: dark when off, glowing accent when on, half lit while held.
void Lampe(cairo_t* cr, double cx, double cy, double r, double allume, const CColor& accent) {
  Source(cr, kArete);
  cairo_arc(cr, cx, cy, r + 1, 0, 2 * M_PI);
  cairo_fill(cr);
  Source(cr, Melange(kPuits, accent, allume));
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  if (allume > 0.9) {
    Source(cr, CColor{255, 230, 190, 255}, 0.6);
    cairo_arc(cr, cx - r * 0.3, cy - r * 0.3, r * 0.35, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// A key cap: raised body, sunk by a pixel when pressed, an optional lamp at
// its left and an optional legend.
void Touche(cairo_t* cr, double w, double h, bool presse, double lampe, const char* legende,
            const CColor& accent = kAccent) {
  double d = presse ? 1 : 0;
  Source(cr, kArete);
  RectArrondi(cr, 0.5, 0.5, w - 1, h - 1, 4);
  cairo_fill(cr);
  Degrade(cr, 1 + d, h - 2, presse ? kCorps : kCorpsClair, presse ? Melange(kCorps, kArete, 0.3) : kCorps);
  RectArrondi(cr, 1.5, 1.5 + d, w - 3, h - 3 - d, 3);
  cairo_fill(cr);
  double x0 = 0;
  if (lampe >= 0) {
    double r = std::fmin(h * 0.16, 4.5);
    Lampe(cr, legende ? 4 + r + 2 : w / 2, h / 2 + d, r, lampe, accent);
    x0 = legende ? 2 * r + 8 : 0;
  }
  if (legende) Texte(cr, legende, kNiveauLabel, x0, d, w - x0, h, kCentre, kTexteValeur, kCorps);
}

// Icons of the toolbar and panel buttons, drawn in a square of side s centred at (cx, cy).
void Icone(cairo_t* cr, const char* nom, double cx, double cy, double s, const CColor& c) {
  Source(cr, c);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  double k = s / 2;
  if (!std::strcmp(nom, "haut") || !std::strcmp(nom, "bas")) {
    double sg = nom[0] == 'h' ? -1 : 1;
    cairo_move_to(cr, cx - k, cy - sg * k * 0.5);
    cairo_line_to(cr, cx + k, cy - sg * k * 0.5);
    cairo_line_to(cr, cx, cy + sg * k * 0.5);
    cairo_close_path(cr);
    cairo_fill(cr);
  } else if (!std::strcmp(nom, "enregistre") || !std::strcmp(nom, "nouveau")) {
    // A tray with an arrow into it; "nouveau" adds a plus.
    cairo_move_to(cr, cx - k, cy + k * 0.1);
    cairo_line_to(cr, cx - k, cy + k);
    cairo_line_to(cr, cx + k, cy + k);
    cairo_line_to(cr, cx + k, cy + k * 0.1);
    cairo_stroke(cr);
    double ax = nom[0] == 'n' ? cx - k * 0.35 : cx;
    cairo_move_to(cr, ax, cy - k);
    cairo_line_to(cr, ax, cy + k * 0.45);
    cairo_move_to(cr, ax - k * 0.45, cy);
    cairo_line_to(cr, ax, cy + k * 0.45);
    cairo_line_to(cr, ax + k * 0.45, cy);
    cairo_stroke(cr);
    if (nom[0] == 'n') {
      cairo_move_to(cr, cx + k * 0.55, cy - k);
      cairo_line_to(cr, cx + k * 0.55, cy - k * 0.2);
      cairo_move_to(cr, cx + k * 0.15, cy - k * 0.6);
      cairo_line_to(cr, cx + k * 0.95, cy - k * 0.6);
      cairo_stroke(cr);
    }
  } else if (!std::strcmp(nom, "liste")) {
    for (int i = -1; i <= 1; ++i) {
      cairo_arc(cr, cx - k * 0.8, cy + i * k * 0.6, 1.3, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_move_to(cr, cx - k * 0.4, cy + i * k * 0.6);
      cairo_line_to(cr, cx + k, cy + i * k * 0.6);
      cairo_stroke(cr);
    }
  } else if (!std::strcmp(nom, "reglages")) {
    for (int i = -1; i <= 1; ++i) {
      double y = cy + i * k * 0.6, xc = cx + (i == 0 ? k * 0.4 : -k * 0.3);
      cairo_move_to(cr, cx - k, y);
      cairo_line_to(cr, cx + k, y);
      cairo_stroke(cr);
      cairo_arc(cr, xc, y, 2.6, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  } else if (!std::strcmp(nom, "ferme")) {
    cairo_move_to(cr, cx - k * 0.6, cy - k * 0.6);
    cairo_line_to(cr, cx + k * 0.6, cy + k * 0.6);
    cairo_move_to(cr, cx + k * 0.6, cy - k * 0.6);
    cairo_line_to(cr, cx - k * 0.6, cy + k * 0.6);
    cairo_stroke(cr);
  } else if (!std::strcmp(nom, "plus") || !std::strcmp(nom, "moins")) {
    cairo_move_to(cr, cx - k * 0.6, cy);
    cairo_line_to(cr, cx + k * 0.6, cy);
    if (nom[0] == 'p') {
      cairo_move_to(cr, cx, cy - k * 0.6);
      cairo_line_to(cr, cx, cy + k * 0.6);
    }
    cairo_stroke(cr);
  } else if (!std::strcmp(nom, "pas")) {  // next step: a triangle and a bar
    cairo_move_to(cr, cx - k * 0.6, cy - k * 0.6);
    cairo_line_to(cr, cx + k * 0.3, cy);
    cairo_line_to(cr, cx - k * 0.6, cy + k * 0.6);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, cx + k * 0.6, cy - k * 0.6);
    cairo_line_to(cr, cx + k * 0.6, cy + k * 0.6);
    cairo_stroke(cr);
  } else if (!std::strcmp(nom, "efface")) {  // delete a step: a cross in a box
    cairo_rectangle(cr, cx - k * 0.7, cy - k * 0.7, k * 1.4, k * 1.4);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - k * 0.35, cy - k * 0.35);
    cairo_line_to(cr, cx + k * 0.35, cy + k * 0.35);
    cairo_move_to(cr, cx + k * 0.35, cy - k * 0.35);
    cairo_line_to(cr, cx - k * 0.35, cy + k * 0.35);
    cairo_stroke(cr);
  } else if (!std::strcmp(nom, "echange")) {  // two opposite arrows
    for (int i : {-1, 1}) {
      double y = cy + i * k * 0.35;
      cairo_move_to(cr, cx - k * 0.8, y);
      cairo_line_to(cr, cx + k * 0.8, y);
      double bout = i < 0 ? cx + k * 0.8 : cx - k * 0.8, sens = i < 0 ? -1 : 1;
      cairo_move_to(cr, bout + sens * k * 0.35, y - k * 0.25);
      cairo_line_to(cr, bout, y);
      cairo_line_to(cr, bout + sens * k * 0.35, y + k * 0.25);
      cairo_stroke(cr);
    }
  } else if (!std::strcmp(nom, "de")) {  // a die: random patch
    RectArrondi(cr, cx - k * 0.8, cy - k * 0.8, k * 1.6, k * 1.6, 2.5);
    cairo_stroke(cr);
    for (double p : {-0.4, 0.0, 0.4}) {
      cairo_arc(cr, cx + p * k, cy + p * k, 1.6, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  } else if (!std::strcmp(nom, "etoile")) {  // smart patch
    for (int i = 0; i < 10; ++i) {
      double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? k * 0.4 : k * 0.9;
      if (i == 0)
        cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
      else
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
  } else if (!std::strcmp(nom, "dossier")) {
    cairo_move_to(cr, cx - k, cy + k * 0.7);
    cairo_line_to(cr, cx - k, cy - k * 0.7);
    cairo_line_to(cr, cx - k * 0.2, cy - k * 0.7);
    cairo_line_to(cr, cx, cy - k * 0.4);
    cairo_line_to(cr, cx + k, cy - k * 0.4);
    cairo_line_to(cr, cx + k, cy + k * 0.7);
    cairo_close_path(cr);
    cairo_stroke(cr);
  } else if (!std::strcmp(nom, "copie")) {  // layers A-D over E-H
    cairo_rectangle(cr, cx - k * 0.9, cy - k * 0.8, k * 1.1, k * 1.1);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - k * 0.2, cy - k * 0.3, k * 1.1, k * 1.1);
    cairo_fill(cr);
  }
}

// A push button face with an icon or a legend; frame 1 is pressed (lit).
void Bouton2(cairo_t* cr, int f, double w, double h, const char* icone, const char* legende) {
  bool presse = f > 0;
  Touche(cr, w, h, presse, -1, nullptr);
  if (presse) {  // held: the accent fills the cap
    Source(cr, kAccent);
    RectArrondi(cr, 1.5, 2.5, w - 3, h - 4, 3);
    cairo_fill(cr);
  }
  CColor c = presse ? kTexteSurAccent : kTexteValeur;
  if (icone) Icone(cr, icone, w / 2, h / 2 + (presse ? 1 : 0), std::fmin(w, h) * 0.5, c);
  if (legende)
    Texte(cr, legende, kNiveauLabel, 0, presse ? 1 : 0, w, h - 1, kCentre, c, presse ? kAccent : kCorps);
}

// Switch of n positions. A two-position switch is a key with a lamp; more
// positions are cells side by side (or stacked when taller than wide), the
// lit one in the accent. `inverse` and the orientation follow the widget:
// frame f shows position p = f (or n - 1 - f inverted); stacked cells put
// the top position at the top, rows put the first position at the left.
void Selecteur(cairo_t* cr, int f, int n, double w, double h, bool inverse, const char* const* textes,
               const CColor& accent) {
  int p = inverse ? n - 1 - f : f;
  if (n == 2 && !(textes && textes[1])) {
    // A toggle: compact when the picture is much wider than tall, set at its right.
    double tw = w > 2.2 * h ? std::fmin(w, 1.5 * h + 6) : w;
    cairo_save(cr);
    cairo_translate(cr, w - tw, 0);
    Touche(cr, tw, h, false, p == 1 ? 1.0 : 0.0, textes ? textes[0] : nullptr, accent);
    cairo_restore(cr);
    return;
  }
  bool vertical = h > w;
  Source(cr, kArete);
  RectArrondi(cr, 0.5, 0.5, w - 1, h - 1, 4);
  cairo_fill(cr);
  int allume = vertical ? n - 1 - p : p;
  for (int k = 0; k < n; ++k) {
    double x = vertical ? 2 : 2 + (w - 4) * k / n, y = vertical ? 2 + (h - 4) * k / n : 2;
    double cw = vertical ? w - 4 : (w - 4) / n - 1.5, ch = vertical ? (h - 4) / n - 1.5 : h - 4;
    Source(cr, k == allume ? accent : kCorps);
    RectArrondi(cr, x, y, cw, ch, 2.5);
    cairo_fill(cr);
    if (textes && textes[k])
      Texte(cr, textes[k], kNiveauLabel, x, y, cw, ch, kCentre, k == allume ? kTexteSurAccent : kTexteValeur,
            k == allume ? accent : kCorps);
  }
}

// The page switch of the keyboard well (167): two cells stacked, KEYS over
// STEPS. Its widget counts the positions from the bottom, so a click on a
// cell shows that page: frame 0 (the keyboard) lights the upper cell, frame 1
// (the pattern editor) the lower one.
void Pages(cairo_t* cr, int f, double w, double h) {
  static const char* const kPages[2] = {"KEYS", "STEPS"};
  Source(cr, kArete);
  RectArrondi(cr, 0.5, 0.5, w - 1, h - 1, 4);
  cairo_fill(cr);
  const double ch = (h - 4) / 2;
  for (int k = 0; k < 2; ++k) {
    const bool allume = k == f;
    const double y = 2 + k * ch;
    Source(cr, allume ? kAccent : kCorps);
    RectArrondi(cr, 2, y, w - 4, ch - 1.5, 2.5);
    cairo_fill(cr);
    Texte(cr, kPages[k], kNiveauLabel, 2, y, w - 4, ch - 1.5, kCentre,
          allume ? kTexteSurAccent : kTexteValeur, allume ? kAccent : kCorps);
  }
}

// A four-frame push switch: 0 off, 1 held from off, 2 held from on, 3 on.
void Interrupteur(cairo_t* cr, int f, double w, double h, const char* legende) {
  static const double kLampe[4] = {0.0, 0.5, 0.5, 1.0};
  Touche(cr, w, h, f == 1 || f == 2, kLampe[f & 3], legende);
}

// Field well: menus, text entry and displays. `menu` adds the chevron at the
// right; `ouvert` shows the accent border of the open or focused field.
void Puits(cairo_t* cr, double w, double h, bool menu, bool ouvert) {
  Source(cr, kPuits);
  RectArrondi(cr, 0.5, 0.5, w - 1, h - 1, 3);
  cairo_fill_preserve(cr);
  Source(cr, ouvert ? kAccent : kCadre);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  Source(cr, kArete, 0.8);  // inner shadow along the top
  cairo_rectangle(cr, 2, 1, w - 4, 1);
  cairo_fill(cr);
  if (menu) {
    double x = w - RetraitFlecheMenu(h), y = h / 2, s = DemiFlecheMenu(h);
    Source(cr, ouvert ? kAccent : kTexteLabel);
    cairo_move_to(cr, x - s, y - s * 0.5);
    cairo_line_to(cr, x + s, y - s * 0.5);
    cairo_line_to(cr, x, y + s * 0.7);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

// Value bubble: a small rounded box, dark and slightly translucent; the alert
// bubble has a warning border.
void Bulle(cairo_t* cr, double w, double h, bool alerte) {
  Source(cr, kBulle);
  RectArrondi(cr, 0.5, 0.5, w - 1, h - 1, 5);
  cairo_fill_preserve(cr);
  Source(cr, alerte ? kAlerte : kCadre);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// XY pad: a grid in a well with a centre cross.
void Pad(cairo_t* cr, double w, double h) {
  Source(cr, kPuits);
  RectArrondi(cr, 0, 0, w, h, 4);
  cairo_fill(cr);
  for (int k = 1; k < 8; ++k) {
    Ligne(cr, std::floor(w * k / 8) + 0.5, 2, std::floor(w * k / 8) + 0.5, h - 2, k == 4 ? kCadre : kPanneau);
    Ligne(cr, 2, std::floor(h * k / 8) + 0.5, w - 2, std::floor(h * k / 8) + 0.5, k == 4 ? kCadre : kPanneau);
  }
  Source(cr, kCadre);
  RectArrondi(cr, 0.5, 0.5, w - 1, h - 1, 4);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The joystick's ball: the accent with a highlight.
void Balle(cairo_t* cr, double w, double h) {
  double r = std::fmin(w, h) / 2 - 1;
  cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.4, h * 0.4, 1, w / 2, h / 2, r);
  cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.85, 0.6);
  cairo_pattern_add_color_stop_rgb(p, 1, kAccent.red / 255.0, kAccent.green / 255.0, kAccent.blue / 255.0);
  cairo_set_source(cr, p);
  cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  Source(cr, kArete);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// Curve display background: a dark well with faint octave bands (the zoomed
// variants are taller and show more of them).
void Courbe(cairo_t* cr, double w, double h, int zoom) {
  Source(cr, kPuits);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  int bandes = 4 * zoom;
  for (int k = 0; k < bandes; k += 2) {
    Source(cr, kPanneau, 0.5);
    cairo_rectangle(cr, 0, h * k / bandes, w, h / bandes);
    cairo_fill(cr);
  }
  Source(cr, kCadre);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  cairo_stroke(cr);
}

// A white key; its notches (where black keys lie over it) stay transparent.
// Frame bits: 3 frames: up, down, down with the lower neighbour down; 8
// frames: 4 this key down, 1 the black key below down, 2 the white key below
// down. Notch widths (left, right) at 100 %, notch height 230 pixels.
void Blanche(cairo_t* cr, int f, int n, double w, double h, int gauche, int droite) {
  const double encoche = 230;
  bool bas, noireBas = false, blancheBas = false;
  if (n == 3) {
    bas = f >= 1;
    blancheBas = f == 2;
  } else {
    bas = f & 4;
    noireBas = f & 1;
    blancheBas = f & 2;
  }
  cairo_new_path(cr);
  cairo_move_to(cr, gauche + 1, 0);
  cairo_line_to(cr, w - droite - 1, 0);
  cairo_line_to(cr, w - droite - 1, droite ? encoche : 0);
  cairo_line_to(cr, w - 1, droite ? encoche : 0);
  cairo_line_to(cr, w - 1, h - 4);
  cairo_arc(cr, w - 5, h - 4, 4, 0, M_PI / 2);
  cairo_arc(cr, 5, h - 4, 4, M_PI / 2, M_PI);
  cairo_line_to(cr, 1, gauche ? encoche : 0);
  cairo_line_to(cr, gauche + 1, gauche ? encoche : 0);
  cairo_close_path(cr);
  Degrade(cr, 0, h, bas ? CColor{214, 212, 204, 255} : CColor{250, 250, 246, 255},
          bas ? CColor{186, 183, 174, 255} : CColor{226, 226, 220, 255});
  cairo_fill_preserve(cr);
  Source(cr, CColor{70, 70, 74, 255});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  if (bas) {
    Source(cr, kAccent);
    cairo_rectangle(cr, 4, h - 14, w - 8, 6);
    cairo_fill(cr);
  }
  if (gauche && !noireBas) {
    Source(cr, CColor{0, 0, 0, 255}, 0.16);
    cairo_rectangle(cr, gauche + 1, 0, 5, encoche + 6);
    cairo_fill(cr);
  }
  if (blancheBas) {
    Source(cr, CColor{0, 0, 0, 255}, 0.22);
    cairo_rectangle(cr, 1, 0, 3, h - 4);
    cairo_fill(cr);
  }
}

// A black key: frame 0 up, frame 1 down.
void Noire(cairo_t* cr, int f, double w, double h) {
  bool bas = f > 0;
  Degrade(cr, 0, h, CColor{52, 52, 58, 255}, bas ? Melange(kArete, kAccentSombre, 0.7) : kArete);
  RectArrondi(cr, 0.5, -4, w - 1, h + 3.5, 3);
  cairo_fill_preserve(cr);
  Source(cr, CColor{0, 0, 0, 255});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  Source(cr, bas ? kAccent : CColor{72, 72, 80, 255});
  cairo_rectangle(cr, 3, h - (bas ? 10 : 14), w - 6, 4);
  cairo_fill(cr);
}

// The keyboard's bed between and behind the keys.
void Lit(cairo_t* cr, double w, double h) {
  Source(cr, kArete);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
}

// Position texts of the switches that carry them in their cells.
const char* const kOctaves[] = {"+2", "+1", "0", "-1", "-2"};
const char* const kQuatre[] = {"1", "2", "3", "4"};
const char* const kHuit[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
const char* const kDrive[] = {"PRE", "POST"};

// A printed label that is itself a switch: the label colour when off, the
// accent when on; the hover picture adds a faint body.
void LabelLumineux(cairo_t* cr, int f, double w, double h, bool inverse, const char* texte, bool survol) {
  bool allume = (inverse ? 1 - f : f) == 1;
  if (survol) {
    Source(cr, kCorps);
    RectArrondi(cr, 0.5, 0.5, w - 1, h - 1, 3);
    cairo_fill(cr);
  }
  Texte(cr, texte, kNiveauLabel, 0, 0, w, h, kCentre, allume ? kAccent2 : kTexteLabel,
        survol ? kCorps : kPanneau);
}

struct stSelecteurInfo {
  bool inverse = false;
  const char* const* textes = nullptr;
};

// Inverse flag of a position switch's bitmap, from the descriptor table.
stSelecteurInfo InfoSelecteur(int numero) {
  stSelecteurInfo i;
  for (const auto& l : kTableSwitchXPos)
    if (l.image.numero == numero || l.image2.numero == numero) i.inverse = l.entiers[0] != 0;
  if (numero == 1) i.textes = kOctaves;
  if (numero == 13 || numero == 42 || numero == 43) i.textes = kQuatre;
  if (numero == 45) i.textes = kHuit;
  if (numero == 54 || numero == 55) i.textes = kDrive;
  return i;
}

}  // namespace

void DessineControle(cairo_t* cr, int numero, int f, int n, double w, double h) {
  switch (numero) {
    case 3:
      return Bouton(cr, f, n, w, h, kAccent);
    case 6:
      return Bouton(cr, f, n, w, h, kAccent2);
    case 5001:
    case 5:
    case 8:
      return Piste(cr, w, h);
    case 5003:
    case 7:
    case 9:
      return Poignee(cr, w, h, 0);
    case 5002:
      return Poignee(cr, w, h, 1);
    // Toolbar.
    case 9001:
      return Touche(cr, w, h, false, f ? 1.0 : 0.0, "?");
    case 9006:
      return Touche(cr, w, h, false, f ? 1.0 : 0.0, "A");
    case 9007:
      return Touche(cr, w, h, false, f ? 1.0 : 0.0, "B");
    case 9008:
      return Bouton2(cr, f, w, h, nullptr, "A>B");
    case 9009:
      return Bouton2(cr, f, w, h, nullptr, "B>A");
    case 9010:
    case 9011:
      return Bouton2(cr, f, w, h, "enregistre", nullptr);
    case 9014:
      return Bouton2(cr, f, w, h, "nouveau", nullptr);
    case 9021:
      return Bouton2(cr, f, w, h, "liste", nullptr);
    case 9016:
      return Bouton2(cr, f, w, h, "haut", nullptr);
    case 9017:
      return Bouton2(cr, f, w, h, "bas", nullptr);
    case 9012:
    case 9013:
      Touche(cr, w, h, numero == 9012, -1, nullptr);
      return Icone(cr, "reglages", w / 2, h / 2, std::fmin(w, h) * 0.55,
                   numero == 9012 ? kTexteValeur : kAccent);
    // Switches with four frames.
    case 11:
      return Interrupteur(cr, f, w, h, nullptr);
    case 8020:
      return Interrupteur(cr, f, w, h, nullptr);
    // Push buttons.
    case 15:
    case 16:
      return Bouton2(cr, f, w, h, "copie", nullptr);
    case 70:
      return Bouton2(cr, f, w, h, "echange", nullptr);
    case 17:
      return Bouton2(cr, f, w, h, "pas", nullptr);
    case 25:
      return Bouton2(cr, f, w, h, "efface", nullptr);
    case 40:
      return Bouton2(cr, f, w, h, "de", nullptr);
    case 41:
      return Bouton2(cr, f, w, h, "etoile", nullptr);
    case 5004:
      return Bouton2(cr, f, w, h, "plus", nullptr);
    case 5005:
      return Bouton2(cr, f, w, h, "moins", nullptr);
    case 8008:
      return Bouton2(cr, 0, w, h, "ferme", nullptr);
    case 8011:
      return Bouton2(cr, f, w, h, nullptr, "OK");
    case 8010:
      return Bouton2(cr, f, w, h, nullptr, "BACK");
    case 8012:
    case 8059:
      return Bouton2(cr, f, w, h, "enregistre", nullptr);
    case 8060:
    case 8032:
      return Bouton2(cr, f, w, h, "nouveau", nullptr);
    case 8021:
      return Bouton2(cr, f, w, h, nullptr, "REPLACE");
    case 8022:
      return Bouton2(cr, f, w, h, "dossier", nullptr);
    case 8033:
      return Bouton2(cr, f, w, h, nullptr, "CLOSE");
    case 8037:  // the browser's Import
      return Bouton2(cr, f, w, h, nullptr, "IMPORT");
    case 23:
      return Bouton2(cr, f, w, h, "haut", nullptr);
    case 24:
      return Bouton2(cr, f, w, h, "bas", nullptr);
    // Menu faces and fields: the face, and the face while open (the second of each pair).
    case 9003:
    case 9005:
    case 9015:
    case 21:
    case 57:
    case 58:
    case 71:
    case 73:
    case 34:
    case 9018:
    case 203:
    case 204:
    case 205:
    case 206:
    case 207:
      // The sort-order chips (9015) are too narrow for an arrow beside their longest entry.
      return Puits(cr, w, h, numero != 204 && numero != 205 && numero != 203 && numero != 9015, false);
    case 9002:
    case 9004:
    case 22:
    case 56:
    case 59:
    case 72:
    case 74:
    case 35:
      return Puits(cr, w, h, true, true);
    case 9101:
    case 9102:
    case 412:
    case 413:
    case 8018:
    case 8024:
      return Puits(cr, w, h, false, false);
    case 8100:
    case 8101:
    case 8102:
    case 8103:
      return Bulle(cr, w, h, false);
    case 8104:
    case 8105:
    case 8106:
    case 8107:
      return Bulle(cr, w, h, true);
    case 110:
    case 100:
      return Pad(cr, w, h);
    case 111:
      return Balle(cr, w, h);
    case 5000:
      return Courbe(cr, w, h, 1);
    case 5006:
      return Courbe(cr, w, h, 2);
    case 5007:
      return Courbe(cr, w, h, 4);
    case 4000:
      return Lit(cr, w, h);
    case 4101:
    case 4103:
    case 4106:
    case 4108:
    case 4110:
      return Noire(cr, f, w, h);
    case 4100:
      return Blanche(cr, f, n, w, h, 0, 20);
    case 4102:
      return Blanche(cr, f, n, w, h, 10, 10);
    case 4104:
      return Blanche(cr, f, n, w, h, 26, 0);
    case 4105:
      return Blanche(cr, f, n, w, h, 0, 26);
    case 4107:
      return Blanche(cr, f, n, w, h, 8, 14);
    case 4109:
      return Blanche(cr, f, n, w, h, 14, 8);
    case 4111:
      return Blanche(cr, f, n, w, h, 24, 0);
    case 4112:
      return Blanche(cr, f, n, w, h, 0, 0);
    case 52:
      return Pages(cr, f, w, h);
    default: {
      // Every other switch of the descriptor tables: by its position count.
      stSelecteurInfo i = InfoSelecteur(numero);
      if (numero >= 60 && numero <= 63)
        return LabelLumineux(cr, f, w, h, i.inverse, numero <= 61 ? "SAW" : "TRI", numero % 2 == 1);
      return Selecteur(cr, f, n, w, h, i.inverse, i.textes, kAccent);
    }
  }
}

}  // namespace artwork
}  // namespace tolv
