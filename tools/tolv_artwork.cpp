// Draws every bitmap the widgets and their descriptors load, by number, as PNG
// files "bmpNNNNN.png" in the folder given (the bundle's resource folder).
//
// Bitmaps are stored at the editor's largest size (the layout's 50 % geometry
// times 2); strips hold their frames top to bottom, each frame a whole number
// of pixels high. The table at the end lists every bitmap with its kind, size
// and frame count.
//
//     tolv_artwork <folder>

#include <cairo.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct Couleur {
  double r, g, b, a = 1.0;
};
const Couleur kFond{0.17, 0.18, 0.20}, kCorps{0.27, 0.28, 0.31}, kArete{0.08, 0.08, 0.09},
    kClair{0.85, 0.86, 0.88}, kAccent{0.96, 0.55, 0.16}, kAccentSombre{0.45, 0.26, 0.09},
    kTexte{0.92, 0.93, 0.95};

void source(cairo_t* cr, const Couleur& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void rectArrondi(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A vertical gradient from `haut` to `bas` over [y, y + h].
void degrade(cairo_t* cr, double y, double h, const Couleur& haut, const Couleur& bas) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgba(p, 0, haut.r, haut.g, haut.b, haut.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bas.r, bas.g, bas.b, bas.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

Couleur mix(const Couleur& a, const Couleur& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

using Dessin = void (*)(cairo_t* cr, int frame, int frames, double w, double h, int variante);

// Knob: a dark cap with an orange value arc and a light pointer, from 7 to 5 o'clock.
void bouton(cairo_t* cr, int f, int n, double w, double h, int variante) {
  double v = n > 1 ? static_cast<double>(f) / (n - 1) : 0;
  double cx = w / 2, cy = h / 2, r = std::fmin(w, h) * 0.5 - 4;
  double a0 = M_PI * 0.75, a1 = M_PI * 2.25, a = a0 + (a1 - a0) * v;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 4);
  source(cr, kArete);
  cairo_arc(cr, cx, cy, r, a0, a1);
  cairo_stroke(cr);
  source(cr, variante ? Couleur{0.35, 0.75, 0.95} : kAccent);
  if (v > 0) {
    cairo_arc(cr, cx, cy, r, a0, a);
    cairo_stroke(cr);
  }
  double rc = r - 7;
  degrade(cr, cy - rc, 2 * rc, {0.42, 0.43, 0.47}, {0.16, 0.17, 0.19});
  cairo_arc(cr, cx, cy, rc, 0, 2 * M_PI);
  cairo_fill_preserve(cr);
  source(cr, kArete);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  source(cr, kClair);
  cairo_set_line_width(cr, 3.5);
  cairo_move_to(cr, cx + std::cos(a) * rc * 0.25, cy + std::sin(a) * rc * 0.25);
  cairo_line_to(cr, cx + std::cos(a) * (rc - 3), cy + std::sin(a) * (rc - 3));
  cairo_stroke(cr);
}

// Fader track: a slot with tick marks; vertical or horizontal by its shape.
void piste(cairo_t* cr, int, int, double w, double h, int) {
  bool vertical = h >= w;
  source(cr, kFond);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  source(cr, kArete);
  if (vertical)
    rectArrondi(cr, w / 2 - 3, 4, 6, h - 8, 3);
  else
    rectArrondi(cr, 4, h / 2 - 3, w - 8, 6, 3);
  cairo_fill(cr);
  source(cr, {0.5, 0.5, 0.55});
  cairo_set_line_width(cr, 1);
  for (int k = 0; k <= 10; ++k) {
    double t = 8 + (vertical ? h - 16 : w - 16) * k / 10.0;
    if (vertical) {
      cairo_move_to(cr, 2, std::floor(t) + 0.5);
      cairo_line_to(cr, w / 2 - 6, std::floor(t) + 0.5);
    } else {
      cairo_move_to(cr, std::floor(t) + 0.5, 2);
      cairo_line_to(cr, std::floor(t) + 0.5, h / 2 - 6);
    }
  }
  cairo_stroke(cr);
}

// Fader handle: a ribbed cap with an orange centre line.
void poignee(cairo_t* cr, int, int, double w, double h, int) {
  degrade(cr, 0, h, {0.70, 0.71, 0.74}, {0.36, 0.37, 0.40});
  rectArrondi(cr, 1, 1, w - 2, h - 2, 3);
  cairo_fill_preserve(cr);
  source(cr, kArete);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  source(cr, kAccent);
  if (h >= w)
    cairo_rectangle(cr, 3, std::floor(h / 2) - 1, w - 6, 2);
  else
    cairo_rectangle(cr, std::floor(w / 2) - 1, 3, 2, h - 6);
  cairo_fill(cr);
}

// Push button: frame 0 up, frame 1 pressed (lit, sunk by one pixel).
void kick(cairo_t* cr, int f, int, double w, double h, int variante) {
  bool presse = f > 0;
  double d = presse ? 1 : 0;
  degrade(cr, 0, h, presse ? kAccent : Couleur{0.40, 0.41, 0.45},
          presse ? kAccentSombre : Couleur{0.20, 0.21, 0.23});
  rectArrondi(cr, 1 + d, 1 + d, w - 2 - d, h - 2 - d, 4);
  cairo_fill_preserve(cr);
  source(cr, kArete);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  source(cr, presse ? kTexte : Couleur{0.75, 0.76, 0.8});
  double cx = w / 2 + d, cy = h / 2 + d, s = std::fmin(w, h) * 0.22;
  if (variante % 2) {  // an arrow
    cairo_move_to(cr, cx - s, cy - s);
    cairo_line_to(cr, cx + s, cy);
    cairo_line_to(cr, cx - s, cy + s);
    cairo_close_path(cr);
    cairo_fill(cr);
  } else {  // a dot
    cairo_arc(cr, cx, cy, s * 0.7, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// Switch of n positions: n cells side by side (or stacked when the picture is
// taller than wide), the frame's position lit. Two positions draw a toggle.
void selecteur(cairo_t* cr, int f, int n, double w, double h, int variante) {
  bool vertical = h > w;
  bool survol = variante == 1;
  source(cr, kArete);
  rectArrondi(cr, 0.5, 0.5, w - 1, h - 1, 4);
  cairo_fill(cr);
  for (int k = 0; k < n; ++k) {
    double x = vertical ? 2 : 2 + (w - 4) * k / n, y = vertical ? 2 + (h - 4) * k / n : 2;
    double cw = vertical ? w - 4 : (w - 4) / n - 2, ch = vertical ? (h - 4) / n - 2 : h - 4;
    bool allume = n == 2 ? (f == 1 ? k == 1 : k == 0) : k == f;
    Couleur c = allume ? (n == 2 && f == 0 ? Couleur{0.35, 0.36, 0.40} : kAccent) : kCorps;
    if (survol) c = mix(c, kClair, 0.2);
    source(cr, c);
    rectArrondi(cr, x, y, cw, ch, 3);
    cairo_fill(cr);
    if (n > 2) {  // the position's number
      char t[16];
      std::snprintf(t, sizeof t, "%d", k + 1);
      cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      cairo_set_font_size(cr, std::fmin(cw, ch) * 0.6);
      cairo_text_extents_t e;
      cairo_text_extents(cr, t, &e);
      source(cr, allume ? kFond : kClair);
      cairo_move_to(cr, x + (cw - e.width) / 2 - e.x_bearing, y + (ch - e.height) / 2 - e.y_bearing);
      cairo_show_text(cr, t);
    }
  }
}

// Menu face: a field with a small triangle at its right; variante 0 light
// (for dark text), 2 dark (for white text), plus 1 for the face while open.
void menu(cairo_t* cr, int, int, double w, double h, int variante) {
  bool presse = variante & 1, sombre = variante & 2;
  if (sombre)
    degrade(cr, 0, h, presse ? Couleur{0.30, 0.31, 0.35} : Couleur{0.22, 0.23, 0.26}, kFond);
  else
    degrade(cr, 0, h, presse ? Couleur{0.70, 0.80, 0.80} : Couleur{0.85, 0.92, 0.92}, {0.72, 0.81, 0.81});
  rectArrondi(cr, 0.5, 0.5, w - 1, h - 1, 3);
  cairo_fill_preserve(cr);
  source(cr, presse ? kAccent : kArete);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  source(cr, kAccent);
  double x = w - 14, y = h / 2;
  cairo_move_to(cr, x - 4, y - 2);
  cairo_line_to(cr, x + 4, y - 2);
  cairo_line_to(cr, x, y + 3);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// Text field: a light inset field.
void champ(cairo_t* cr, int, int, double w, double h, int) {
  source(cr, {0.79, 0.87, 0.87});
  rectArrondi(cr, 0.5, 0.5, w - 1, h - 1, 2);
  cairo_fill_preserve(cr);
  source(cr, {0.16, 0.33, 0.39});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// Value bubble: a dark rounded box.
void bulle(cairo_t* cr, int, int, double w, double h, int variante) {
  source(cr, variante ? Couleur{0.55, 0.12, 0.10, 0.95} : Couleur{0.10, 0.10, 0.12, 0.92});
  rectArrondi(cr, 0, 0, w, h, 5);
  cairo_fill(cr);
}

// XY pad: a grid with a centre cross.
void pad(cairo_t* cr, int, int, double w, double h, int) {
  degrade(cr, 0, h, {0.20, 0.22, 0.26}, {0.11, 0.12, 0.14});
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  source(cr, {1, 1, 1, 0.08});
  cairo_set_line_width(cr, 1);
  for (int k = 1; k < 8; ++k) {
    cairo_move_to(cr, std::floor(w * k / 8) + 0.5, 0);
    cairo_line_to(cr, std::floor(w * k / 8) + 0.5, h);
    cairo_move_to(cr, 0, std::floor(h * k / 8) + 0.5);
    cairo_line_to(cr, w, std::floor(h * k / 8) + 0.5);
  }
  cairo_stroke(cr);
  source(cr, {1, 1, 1, 0.2});
  cairo_move_to(cr, std::floor(w / 2) + 0.5, 0);
  cairo_line_to(cr, std::floor(w / 2) + 0.5, h);
  cairo_move_to(cr, 0, std::floor(h / 2) + 0.5);
  cairo_line_to(cr, w, std::floor(h / 2) + 0.5);
  cairo_stroke(cr);
}

// XY pad element: an orange ball with a highlight.
void balle(cairo_t* cr, int, int, double w, double h, int) {
  double r = std::fmin(w, h) / 2 - 1;
  cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.4, h * 0.4, 1, w / 2, h / 2, r);
  cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.85, 0.6);
  cairo_pattern_add_color_stop_rgb(p, 1, kAccent.r, kAccent.g, kAccent.b);
  cairo_set_source(cr, p);
  cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  source(cr, kArete);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// Curve display background: dark, with faint octave bands (the zoomed
// variants are taller and show more bands).
void courbe(cairo_t* cr, int, int, double w, double h, int variante) {
  source(cr, {0.07, 0.075, 0.085});
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  int bandes = 4 << variante;
  for (int k = 0; k < bandes; k += 2) {
    source(cr, {1, 1, 1, 0.025});
    cairo_rectangle(cr, 0, h * k / bandes, w, h / bandes);
    cairo_fill(cr);
  }
}

// Plain panel background.
void panneau(cairo_t* cr, int, int, double w, double h, int) {
  degrade(cr, 0, h, {0.24, 0.25, 0.28}, {0.14, 0.15, 0.17});
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
}

// Keyboard background: the dark bed between the keys.
void lit(cairo_t* cr, int, int, double w, double h, int) {
  source(cr, {0.05, 0.05, 0.06});
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
}

// A white key. Its left and right notches (where black keys lie over it) stay
// transparent. Frame bits, by the key's frame count: 3 frames: up, down,
// down with the lower neighbour down; 8 frames: 4 this key down, 1 the black
// key below down, 2 the white key below down. The variante holds the notch
// widths (left * 1000 + right) at a notch height of 230 pixels.
void touche(cairo_t* cr, int f, int n, double w, double h, int variante) {
  int gauche = variante / 1000, droite = variante % 1000;
  const double hauteurEncoche = 230;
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
  cairo_line_to(cr, w - droite - 1, droite ? hauteurEncoche : 0);
  cairo_line_to(cr, w - 1, droite ? hauteurEncoche : 0);
  cairo_line_to(cr, w - 1, h - 4);
  cairo_arc(cr, w - 5, h - 4, 4, 0, M_PI / 2);
  cairo_arc(cr, 5, h - 4, 4, M_PI / 2, M_PI);
  cairo_line_to(cr, 1, gauche ? hauteurEncoche : 0);
  cairo_line_to(cr, gauche + 1, gauche ? hauteurEncoche : 0);
  cairo_close_path(cr);
  degrade(cr, 0, h, bas ? Couleur{0.80, 0.80, 0.78} : Couleur{0.99, 0.99, 0.97},
          bas ? Couleur{0.70, 0.69, 0.66} : Couleur{0.88, 0.88, 0.86});
  cairo_fill_preserve(cr);
  source(cr, {0.3, 0.3, 0.3});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  if (bas) {  // a pressed key shows an orange strip at its front
    source(cr, kAccent);
    cairo_rectangle(cr, 4, h - 14, w - 8, 6);
    cairo_fill(cr);
  }
  // Shade cast from below: a held black neighbour lifts its shadow from the
  // notch, a held white neighbour leaves a dark edge.
  if (gauche && !noireBas) {
    source(cr, {0, 0, 0, 0.18});
    cairo_rectangle(cr, gauche + 1, 0, 5, hauteurEncoche + 6);
    cairo_fill(cr);
  }
  if (blancheBas) {
    source(cr, {0, 0, 0, 0.25});
    cairo_rectangle(cr, 1, 0, 3, h - 4);
    cairo_fill(cr);
  }
}

// A black key: frame 0 up, frame 1 down.
void noire(cairo_t* cr, int f, int, double w, double h, int) {
  bool bas = f > 0;
  degrade(cr, 0, h, {0.20, 0.20, 0.22}, bas ? Couleur{0.30, 0.22, 0.15} : Couleur{0.05, 0.05, 0.06});
  rectArrondi(cr, 0.5, -4, w - 1, h + 3.5, 3);
  cairo_fill_preserve(cr);
  source(cr, {0, 0, 0});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  source(cr, bas ? kAccent : Couleur{0.35, 0.35, 0.38});
  cairo_rectangle(cr, 3, h - (bas ? 10 : 14), w - 6, 4);
  cairo_fill(cr);
}

struct Image {
  int numero;
  Dessin dessin;
  int largeur, hauteur;  // of one frame, in pixels
  int frames;
  int variante;
};

// Every bitmap, at the largest size. Sizes not fixed by the widgets'
// geometry are this generator's choice; frame counts are the descriptors'.
const Image kImages[] = {
    // Knobs: 65 frames; hit circle centre (58, 42), radii 32 by 28.
    {3, bouton, 116, 84, 65, 0},
    {6, bouton, 116, 84, 65, 1},
    // Faders: tracks and handles (the zoom fader, the vertical and the horizontal one).
    {5001, piste, 40, 320, 1, 0},
    {5003, poignee, 40, 24, 1, 0},
    {5, piste, 48, 400, 1, 0},
    {7, poignee, 48, 40, 1, 0},
    {8, piste, 400, 48, 1, 0},
    {9, poignee, 40, 48, 1, 0},
    // Two-state switches and toggles.
    {9006, selecteur, 44, 22, 2, 0},
    {9007, selecteur, 44, 22, 2, 1},
    {9001, selecteur, 44, 22, 2, 0},
    {11, selecteur, 112, 28, 4, 0},
    {8020, selecteur, 112, 28, 4, 0},
    // Position switches: horizontal ones are wider than tall, vertical ones taller.
    {10, selecteur, 28, 66, 3, 0},
    {42, selecteur, 112, 28, 4, 0},
    {77, selecteur, 140, 28, 5, 0},
    {13, selecteur, 112, 28, 4, 0},
    {54, selecteur, 56, 28, 2, 0},
    {55, selecteur, 56, 28, 2, 1},
    {30, selecteur, 56, 28, 2, 0},
    {60, selecteur, 56, 28, 2, 0},
    {61, selecteur, 56, 28, 2, 1},
    {62, selecteur, 56, 28, 2, 0},
    {63, selecteur, 56, 28, 2, 1},
    {44, selecteur, 28, 66, 3, 0},
    {26, selecteur, 28, 44, 2, 0},
    {27, selecteur, 28, 44, 2, 1},
    {43, selecteur, 112, 28, 4, 0},
    {1, selecteur, 28, 110, 5, 0},
    {45, selecteur, 224, 28, 8, 0},
    {46, selecteur, 56, 28, 2, 0},
    {47, selecteur, 28, 66, 3, 0},
    {51, selecteur, 28, 88, 4, 0},
    {52, selecteur, 28, 44, 2, 0},
    {32, selecteur, 56, 28, 2, 0},
    {31, selecteur, 56, 28, 2, 0},
    {64, selecteur, 56, 28, 2, 0},
    {65, selecteur, 56, 28, 2, 1},
    {66, selecteur, 56, 28, 2, 0},
    {67, selecteur, 56, 28, 2, 1},
    {68, selecteur, 56, 28, 2, 0},
    {69, selecteur, 56, 28, 2, 1},
    {50, selecteur, 28, 44, 2, 0},
    {53, selecteur, 56, 28, 2, 0},
    {18, selecteur, 56, 28, 2, 0},
    {19, selecteur, 56, 28, 2, 0},
    {8041, selecteur, 28, 44, 2, 0},
    {8042, selecteur, 28, 44, 2, 0},
    {8043, selecteur, 28, 44, 2, 0},
    {8044, selecteur, 28, 44, 2, 0},
    {8045, selecteur, 28, 44, 2, 0},
    {8046, selecteur, 28, 44, 2, 0},
    {8047, selecteur, 28, 44, 2, 0},
    {8048, selecteur, 28, 44, 2, 0},
    {8049, selecteur, 28, 44, 2, 0},
    {8050, selecteur, 28, 44, 2, 0},
    {8057, selecteur, 56, 28, 2, 0},
    {8058, selecteur, 56, 28, 2, 0},
    {78, selecteur, 56, 28, 2, 0},
    // Push buttons (two frames; 8008 one).
    {9008, kick, 44, 22, 2, 0},
    {9009, kick, 44, 22, 2, 1},
    {9010, kick, 44, 22, 2, 1},
    {9011, kick, 44, 22, 2, 0},
    {8008, kick, 48, 28, 1, 0},
    {8011, kick, 48, 28, 2, 1},
    {8010, kick, 48, 28, 2, 0},
    {9016, kick, 44, 22, 2, 1},
    {9017, kick, 44, 22, 2, 0},
    {17, kick, 48, 28, 2, 0},
    {5004, kick, 40, 28, 2, 1},
    {5005, kick, 40, 28, 2, 0},
    {9014, kick, 44, 22, 2, 0},
    {8012, kick, 48, 28, 2, 0},
    {23, kick, 48, 28, 2, 1},
    {24, kick, 48, 28, 2, 0},
    {15, kick, 48, 28, 2, 0},
    {16, kick, 48, 28, 2, 1},
    {70, kick, 48, 28, 2, 0},
    {40, kick, 48, 28, 2, 1},
    {41, kick, 48, 28, 2, 0},
    {9021, kick, 44, 22, 2, 0},
    {8032, kick, 96, 32, 2, 0},
    {8037, kick, 96, 32, 2, 1},
    {8033, kick, 96, 32, 2, 0},
    {8021, kick, 96, 32, 2, 0},
    {8059, kick, 48, 28, 2, 0},
    {8060, kick, 48, 28, 2, 1},
    {8022, kick, 96, 32, 2, 1},
    // Menu faces: the face, the face while open (variante 1).
    {205, menu, 200, 28, 1, 0},
    {9003, menu, 180, 22, 1, 2},
    {9002, menu, 180, 22, 1, 3},
    {9005, menu, 150, 22, 1, 2},
    {9004, menu, 150, 22, 1, 3},
    {9012, menu, 120, 22, 1, 0},
    {9013, menu, 120, 22, 1, 1},
    {57, menu, 140, 28, 1, 0},
    {56, menu, 140, 28, 1, 1},
    {58, menu, 100, 26, 1, 0},
    {59, menu, 100, 26, 1, 1},
    {203, menu, 120, 24, 1, 0},
    {204, menu, 160, 24, 1, 0},
    {9018, menu, 160, 22, 1, 0},
    {206, menu, 200, 28, 1, 0},
    {9015, menu, 60, 22, 1, 2},
    {21, menu, 120, 26, 1, 0},
    {22, menu, 120, 26, 1, 1},
    {34, menu, 120, 26, 1, 0},
    {35, menu, 120, 26, 1, 1},
    {9102, menu, 240, 26, 1, 0},
    {73, menu, 120, 26, 1, 0},
    {74, menu, 120, 26, 1, 1},
    {71, menu, 120, 26, 1, 0},
    {72, menu, 120, 26, 1, 1},
    {207, menu, 200, 24, 1, 0},
    // Text fields.
    {9101, champ, 180, 22, 1, 0},
    {412, champ, 120, 24, 1, 0},
    {413, champ, 120, 24, 1, 0},
    {8018, champ, 240, 28, 1, 0},
    {8024, champ, 240, 28, 1, 0},
    // Value and alert bubbles.
    {8100, bulle, 160, 24, 1, 0},
    {8101, bulle, 160, 24, 1, 0},
    {8102, bulle, 160, 24, 1, 0},
    {8103, bulle, 160, 24, 1, 0},
    {8104, bulle, 240, 28, 1, 1},
    {8105, bulle, 240, 28, 1, 1},
    {8106, bulle, 240, 28, 1, 1},
    {8107, bulle, 240, 28, 1, 1},
    // XY pads and the joystick ball.
    {110, pad, 260, 260, 1, 0},
    {100, pad, 260, 260, 1, 0},
    {111, balle, 36, 36, 1, 0},
    // Sequencer curve display: normal, two-times and four-times zoom backgrounds.
    {5000, courbe, 1400, 360, 1, 0},
    {5006, courbe, 1400, 720, 1, 1},
    {5007, courbe, 1400, 1440, 1, 2},
    // On-screen keyboard: 49 keys from C to C; white keys 50 x 378, black
    // keys 32 (C sharp, D sharp) or 28 wide and 230 high.
    {4000, lit, 1474, 378, 1, 0},
    {4100, touche, 50, 378, 3, 20},
    {4101, noire, 32, 230, 2, 0},
    {4102, touche, 50, 378, 8, 10010},
    {4103, noire, 32, 230, 2, 0},
    {4104, touche, 50, 378, 8, 26000},
    {4105, touche, 50, 378, 3, 26},
    {4106, noire, 28, 230, 2, 0},
    {4107, touche, 50, 378, 8, 8014},
    {4108, noire, 28, 230, 2, 0},
    {4109, touche, 50, 378, 8, 14008},
    {4110, noire, 28, 230, 2, 0},
    {4111, touche, 50, 378, 8, 24000},
    {4112, touche, 50, 378, 3, 0},
    // Window background and toolbar strip.
    {9999, panneau, 1024, 640, 1, 0},
    {9990, panneau, 1024, 30, 1, 0},
};

bool ecrit(const std::string& dossier, const Image& im) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, im.largeur, im.hauteur * im.frames);
  cairo_t* cr = cairo_create(s);
  for (int f = 0; f < im.frames; ++f) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, f * im.hauteur, im.largeur, im.hauteur);
    cairo_clip(cr);
    cairo_translate(cr, 0, f * im.hauteur);
    im.dessin(cr, f, im.frames, im.largeur, im.hauteur, im.variante);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  char nom[32];
  std::snprintf(nom, sizeof nom, "/bmp%05d.png", im.numero);
  bool ok = cairo_surface_write_to_png(s, (dossier + nom).c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tolv_artwork <folder>\n");
    return 2;
  }
  std::string dossier = argv[1];
  mkdir(dossier.c_str(), 0755);
  int echecs = 0;
  for (const Image& im : kImages)
    if (!ecrit(dossier, im)) {
      std::fprintf(stderr, "tolv_artwork: cannot write bitmap %d in %s\n", im.numero, dossier.c_str());
      ++echecs;
    }
  return echecs ? 1 : 0;
}
