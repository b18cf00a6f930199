#pragma once
// The instrument's look in one place: a few named colours, each with one
// meaning, and one type scale of three sizes. The toolkit's drawing and the
// artwork generator (tools/tolv_artwork) both read them, so a bitmap and the
// text a widget draws over it always agree.
//
// Colours: the window is a dark grey, section panels a step lighter, section
// frames one more step; labels are a light grey, values and titles a brighter
// tone; orange means "on", selection and value arcs; cyan is the second
// accent (modulation, the second keyboard); red is kept for warnings. Fields
// (menus, text entry, displays) are dark wells with light text and show focus
// by an accent border.
//
// Type: DejaVu Sans throughout, its condensed face for the tight labels
// printed under the controls. Sizes are given at the 100 % GUI size; a GUI
// size draws them divided by its bitmap divisor (so 50 % halves them), and the
// smallest, the label at 50 %, stays at 8 pixels, clearly readable.
//
// Header only (constants and inline helpers), so the toolkit can use it
// without a link dependency on the widget layer.

#include <cmath>

#include "gui/toolkit/Geometrie.h"

namespace tolv {
namespace palette {

// Surfaces.
constexpr ui::CColor kFond{26, 28, 32, 255};         // window background, toolbar strip
constexpr ui::CColor kPanneau{36, 39, 44, 255};      // section panels, docked panels
constexpr ui::CColor kCadre{64, 69, 78, 255};        // section frames, separators
constexpr ui::CColor kPuits{16, 17, 20, 255};        // fields: menus, text entry, displays
constexpr ui::CColor kCorps{54, 58, 66, 255};        // control bodies (switch cells, buttons)
constexpr ui::CColor kCorpsClair{84, 89, 100, 255};  // raised edges, hover
constexpr ui::CColor kArete{10, 10, 12, 255};        // outlines, shadows

// Text.
constexpr ui::CColor kTexteLabel{178, 184, 194, 255};    // control labels
constexpr ui::CColor kTexteValeur{236, 238, 242, 255};   // values, section titles, field text
constexpr ui::CColor kTexteInactif{150, 155, 164, 255};  // disabled entries (still 4.5:1 on a well)
constexpr ui::CColor kTexteSurAccent{18, 18, 20, 255};   // text on an accent fill

// Accents.
constexpr ui::CColor kAccent{246, 142, 42, 255};       // on, selection, value arcs, focus
constexpr ui::CColor kAccentSombre{120, 66, 18, 255};  // pressed depth of the accent
constexpr ui::CColor kAccent2{84, 196, 232, 255};      // modulation, second keyboard
constexpr ui::CColor kAlerte{244, 100, 86, 255};       // warnings: clip, delete

// The value bubble: a dark box, slightly translucent.
constexpr ui::CColor kBulle{12, 13, 16, 226};
// The veil over the editor while a dialog panel is shown: what lies under the
// panel's edge recedes instead of reading as cut text.
constexpr ui::CColor kVoile{6, 7, 9, 176};

// The three levels of the type scale.
enum NiveauTexte { kNiveauTitre = 0, kNiveauLabel, kNiveauValeur };

struct stStyleTexte {
  const char* famille;
  double taille;  // pixels at the 100 % GUI size
  bool gras;
};

constexpr stStyleTexte kEchelleTexte[3] = {
    {"DejaVu Sans", 20.0, true},             // section titles
    {"DejaVu Sans Condensed", 16.0, false},  // control labels: 8 pixels at 50 %
    {"DejaVu Sans", 17.0, false},            // values, field texts, menus
};

// The open menus' type: their rows are laid out in window pixels at every GUI
// size, so every menu of the editor lists its entries in this one type,
// whatever the size of the face it opens from.
constexpr stStyleTexte kTypeMenu = {"DejaVu Sans", 14.0, false};

// Text size in pixels of a level at a GUI size given by its bitmap divisor
// (1.0 at 100 %, 2.0 at 50 %).
inline double TailleTexte(NiveauTexte n, double diviseur) {
  return kEchelleTexte[n].taille / (diviseur > 0 ? diviseur : 1.0);
}

// The five GUI sizes' bitmap divisors, largest first.
constexpr double kDiviseurs[5] = {1.0, 1024.0 / 854.0, 4.0 / 3.0, 1024.0 / 684.0, 2.0};

// A menu face shows its drop arrow at its right end: the arrow's centre from
// the right edge and its half width, for a face `h` pixels high at 100 %.
inline double RetraitFlecheMenu(double h) { return std::fmin(h * 0.55, 12.0); }
inline double DemiFlecheMenu(double h) { return std::fmin(h * 0.16, 4.0); }
// The room the arrow takes from the right edge, text must stay left of it.
inline double LargeurFlecheMenu(double h) { return RetraitFlecheMenu(h) + DemiFlecheMenu(h) + 2.0; }

// Relative luminance of a colour (sRGB, as contrast rules define it).
inline double Luminance(const ui::CColor& c) {
  auto lineaire = [](int v) {
    double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lineaire(c.red) + 0.7152 * lineaire(c.green) + 0.0722 * lineaire(c.blue);
}

// A translucent colour over an opaque one.
inline ui::CColor Compose(const ui::CColor& dessus, const ui::CColor& dessous) {
  double a = dessus.alpha / 255.0;
  auto m = [a](int h, int b) { return static_cast<uint8_t>(std::lround(h * a + b * (1 - a))); };
  return ui::CColor{m(dessus.red, dessous.red), m(dessus.green, dessous.green), m(dessus.blue, dessous.blue),
                    255};
}

// Contrast ratio of two opaque colours, 1 to 21.
inline double Contraste(const ui::CColor& a, const ui::CColor& b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::fmax(la, lb) + 0.05) / (std::fmin(la, lb) + 0.05);
}

}  // namespace palette
}  // namespace tolv
