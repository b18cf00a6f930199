// The panels: centred dialog panels with their titles, messages and the
// labels of their controls, the docked strips of the main panel and the
// preset browser's panel and icons. Positions are at 100 %: twice the
// layout's half-size coordinates for scaled widgets, pixels for unscaled ones.

#include <cmath>
#include <cstring>

#include "tools/artwork/Trace.h"

namespace tolv {
namespace artwork {

using namespace palette;

namespace {

// A panel's body: raised, framed, with an optional title band.
void Corps(cairo_t* cr, double w, double h, const char* titre, double titreX = 24, double titreY = 14) {
  Source(cr, kArete);
  RectArrondi(cr, 0, 0, w, h, 8);
  cairo_fill(cr);
  Degrade(cr, 1, h - 2, Melange(kPanneau, kCorps, 0.25), kPanneau);
  RectArrondi(cr, 1, 1, w - 2, h - 2, 7);
  cairo_fill(cr);
  Source(cr, kCadre);
  RectArrondi(cr, 1.5, 1.5, w - 3, h - 3, 7);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  if (titre) {
    double l =
        Texte(cr, titre, kNiveauTitre, titreX, titreY, w - 2 * titreX, 28, kGauche, kTexteValeur, kPanneau);
    Source(cr, kAccent);
    cairo_rectangle(cr, titreX, titreY + 30, std::fmin(l, 60), 2);
    cairo_fill(cr);
  }
}

void Ligne2(cairo_t* cr, const char* t, double x, double y, double w, Alignement a = kGauche,
            NiveauTexte n = kNiveauValeur) {
  Texte(cr, t, n, x, y, w, 24, a, n == kNiveauLabel ? kTexteLabel : kTexteValeur, kPanneau);
}

// A simple strip for the docked panels.
void Bande(cairo_t* cr, double w, double h) {
  Source(cr, kPanneau);
  RectArrondi(cr, 0, 0, w, h, 4);
  cairo_fill(cr);
  Source(cr, kCadre);
  RectArrondi(cr, 0.5, 0.5, w - 1, h - 1, 4);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void Aide(cairo_t* cr, double w, double h) {
  Corps(cr, w, h, "HELP", 96, 18);
  const char* lignes[] = {
      "Drag a knob or fader up or down to change it; hold the right button or Shift for fine steps.",
      "Ctrl + click returns a control to its default value; Ctrl + right click stores the current value as "
      "default.",
      "The value bubble shows the name and value of the control under the mouse (Display menu).",
      "Presets: the toolbar menus pick a group, a sub-group and a preset; the arrows step through them.",
      "Save writes the current program over its preset; Save as opens the browser to save it anew.",
      "A and B are two programs: switch between them, or copy one over the other.",
      "Layers: eight layers A to H play on the LOWER and UPPER keyboards, singly, split or doubled.",
      "Sequencer: record with REC, step with STEP, delete with DEL; PAGE: KEYS shows the keyboard, STEPS the "
      "pattern editor.",
      "The Misc menu sets the wheel step, the sustain pedal polarity and the filter quality.",
      "Open MIDI settings (option menu) to assign controllers by learning or by number.",
  };
  double y = 100;
  for (const char* l : lignes) {
    Ligne2(cr, l, 96, y, w - 150);
    y = y + 52;
  }
}

void Apropos(cairo_t* cr, double w, double h) {
  Corps(cr, w, h, nullptr);
  Texte(cr, "VARNOLT", kNiveauTitre, 0, 60, w, 60, kCentre, kTexteValeur, kPanneau, 2.6);
  Ligne2(cr, "POLYPHONIC SYNTHESIZER", 0, 116, w, kCentre, kNiveauLabel);
  Ligne2(cr, "Version", 560, 152, 156, kDroite, kNiveauLabel);
  Ligne2(cr, "16 voices  -  two oscillators a voice  -  CEM3320-style filter", 0, 240, w, kCentre);
  Ligne2(cr, "eight layers on two keyboards  -  four-track step sequencer  -  stereo room", 0, 280, w,
         kCentre);
  Ligne2(cr, "VST 3 instrument for Linux", 0, 360, w, kCentre, kNiveauLabel);
}

void Message(cairo_t* cr, double w, double h, const char* titre, const char* l1, const char* l2) {
  Corps(cr, w, h, titre, 0, 14);
  // Centred title: redraw over the band.
  (void)h;
  Ligne2(cr, l1, 40, 52, w - 80, kCentre);
  if (l2) Ligne2(cr, l2, 40, 150, w - 80, kCentre, kNiveauLabel);
}

void Midi(cairo_t* cr, double w, double h) {
  Corps(cr, w, h, "MIDI SETTINGS", 240, 34);
  Ligne2(cr, "Parameter", 120, 92, 220, kDroite, kNiveauLabel);
  Ligne2(cr, "Assigned to", 120, 124, 210, kDroite, kNiveauLabel);
  Ligne2(cr, "LEARN", 900, 136, 84, kCentre, kNiveauLabel);
  const char* lignes[] = {"Controller", "Second controller", "Third controller"};
  for (int i = 0; i < 3; ++i) Ligne2(cr, lignes[i], 236, 172 + 50 * i, 380, kDroite, kNiveauLabel);
  // Right after each MIDI channel field (507 and 511, at the left end of the
  // second and third controller rows), naming the controller it is for: the
  // row's own label stands at the far end, by the controller's number.
  const char* canaux[] = {"Channel of the second controller", "Channel of the third controller"};
  for (int i = 0; i < 2; ++i) Ligne2(cr, canaux[i], 232, 220 + 50 * i, 236, kGauche, kNiveauLabel);
  Ligne2(cr, "Pick a parameter, then turn LEARN on and move a controller,", 60, 360, w - 120, kCentre);
  Ligne2(cr, "or type the controller number in its field.", 60, 396, w - 120, kCentre);
  Ligne2(cr, "Maps are saved with the instrument and shared by its instances.", 60, 460, w - 120, kCentre,
         kNiveauLabel);
  Ligne2(cr, "Import map", 104, 646, 120, kCentre, kNiveauLabel);
  Ligne2(cr, "Export map", 218, 646, 120, kCentre, kNiveauLabel);
  Ligne2(cr, "Clear all", 448, 646, 100, kCentre, kNiveauLabel);
  Ligne2(cr, "Clear", 696, 646, 100, kCentre, kNiveauLabel);
}

void VoixArp(cairo_t* cr, double w, double h) {
  Corps(cr, w, h, "ARPEGGIATOR", 300, 38);
  Ligne2(cr, "OCTAVES", 420, 86, 140, kDroite, kNiveauLabel);
  Ligne2(cr, "ORDER MODE", 498, 138, 272, kGauche, kNiveauLabel);
  Ligne2(cr, "CHORD", 498, 220, 272, kGauche, kNiveauLabel);
  Ligne2(cr, "VOICE ORDER", 44, 138, 272, kGauche, kNiveauLabel);
}

void Info(cairo_t* cr, double w, double h) {
  Corps(cr, w, h, "PRESET INFORMATION");
  const char* noms[] = {"NAME", "BANK", "AUTHOR", "TYPE", "STYLE", "FEELING"};
  for (int i = 0; i < 6; ++i) Ligne2(cr, noms[i], 20, 56 + 36 * i, 110, kDroite, kNiveauLabel);
}

void Navigateur(cairo_t* cr, double w, double h) {
  Corps(cr, w, h, nullptr);
  Source(cr, kPuits);  // the list area under the seven columns
  RectArrondi(cr, 30, 196, w - 60, h - 230, 4);
  cairo_fill(cr);
  // Dark tabs under the light column titles the browser draws (its geometry at
  // 100 %: columns of 170 from x 40 every 176, the preset column 266 wide,
  // titles centred between y 180 and 240).
  Source(cr, kCorps);
  for (int k = 0; k < 7; ++k) {
    RectArrondi(cr, 40 + 176 * k, 198, k == 6 ? 266 : 170, 24, 3);
    cairo_fill(cr);
  }
  Ligne2(cr, "PRESETS", 130, 20, 200, kGauche, kNiveauTitre);
  // The editor's mode switches (399, 400 at x 28) and library switches (569 at x 648, 570 at x 760).
  Ligne2(cr, "SAVE", 92, 50, 120, kGauche, kNiveauLabel);
  Ligne2(cr, "BROWSE", 92, 98, 120, kGauche, kNiveauLabel);
  Ligne2(cr, "PROGRAMS", 520, 162, 120, kDroite, kNiveauLabel);
  Ligne2(cr, "PATTERNS", 796, 162, 120, kGauche, kNiveauLabel);
}

// The keyboard panel. With SPLIT on, the LINK strip docks at (16, 34) over
// its left corner (one pixel either way at the smaller sizes): the title and
// its underline stay above y 29.
void Prog(cairo_t* cr, double w, double h, bool superieur) {
  Bande(cr, w, h);
  double l =
      Texte(cr, superieur ? "UPPER" : "LOWER", kNiveauTitre, 12, 2, 84, 22, kGauche, kTexteValeur, kPanneau);
  Source(cr, superieur ? kAccent2 : kAccent);
  cairo_rectangle(cr, 12, 26, l, 2);
  cairo_fill(cr);
  Ligne2(cr, "VOICES", 150, 12, 76, kDroite, kNiveauLabel);
  Ligne2(cr, "SPLIT", 96, 34, 40, kCentre, kNiveauLabel);
  Ligne2(cr, "DOUBLE", 130, 82, 64, kCentre, kNiveauLabel);
  Ligne2(cr, "LOWER", 226, 82, 56, kCentre, kNiveauLabel);
  Ligne2(cr, "UPPER", 358, 82, 56, kCentre, kNiveauLabel);
  Ligne2(cr, "STEREO", 436, 104, 62, kCentre, kNiveauLabel);
}

void ZoomSequenceur(cairo_t* cr, double w, double h) {
  Bande(cr, w, h);
  Ligne2(cr, "EDIT", 10, 30, 60, kCentre, kNiveauLabel);
  Ligne2(cr, "SHOW", 68, 30, 60, kCentre, kNiveauLabel);
  for (int i = 0; i < 4; ++i) {
    char t[4] = {static_cast<char>('1' + i), 0};
    Ligne2(cr, t, 0, 64 + 34 * i, 16, kCentre, kNiveauLabel);
  }
  Ligne2(cr, "VELO", 40, 292, 60, kCentre, kNiveauLabel);
  Ligne2(cr, "ZOOM", 1280, 346, 48, kCentre, kNiveauLabel);
  Ligne2(cr, "STEPS", 1330, 180, 100, kCentre, kNiveauLabel);
  Ligne2(cr, "SHIFT", 1340, 236, 120, kCentre, kNiveauLabel);
  Ligne2(cr, "TRANSPOSE", 1326, 294, 140, kCentre, kNiveauLabel);
  Ligne2(cr, "STEP", 1390, 56, 60, kGauche, kNiveauLabel);
}

// Small icons of the browser: frames stacked; `allume` gives the lit frame.
void IconeNavigateur(cairo_t* cr, int numero, int f, double w, double h) {
  bool allume = (numero == 8038) ? f == 1 : f == 0;
  CColor c = allume ? kAccent : kTexteLabel;
  switch (numero) {
    case 8031:
      Source(cr, kCorps);
      RectArrondi(cr, 1, 1, w - 2, h - 2, 3);
      cairo_fill(cr);
      Texte(cr, "F", kNiveauLabel, 0, 0, w, h, kCentre, kTexteValeur, kCorps);
      return;
    case 8034:
      Source(cr, c);
      cairo_arc(cr, w / 2, h / 2, std::fmin(w, h) / 2 - 3, 0, 2 * M_PI);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      return;
    case 8035:
    case 8036: {
      bool haut = numero == 8036;
      Source(cr, f ? kAccent : kTexteLabel);
      cairo_move_to(cr, 3, haut ? h - 3 : 3);
      cairo_line_to(cr, w - 3, haut ? h - 3 : 3);
      cairo_line_to(cr, w / 2, haut ? 3 : h - 3);
      cairo_close_path(cr);
      cairo_fill(cr);
      return;
    }
    case 8038:
      Source(cr, allume ? kAccent : kCorps);
      RectArrondi(cr, 1, 1, w - 2, h - 2, 3);
      cairo_fill(cr);
      Texte(cr, "F", kNiveauLabel, 0, 0, w, h, kCentre, allume ? kTexteSurAccent : kTexteValeur,
            allume ? kAccent : kCorps);
      return;
    // The marks off are drawn in the inactive text's grey: they must still
    // read (3:1 at least) on the list's well beside every row.
    case 8039:  // rejection mark: a cross
      Source(cr, allume ? kAlerte : kTexteInactif);
      cairo_set_line_width(cr, 2.5);
      cairo_move_to(cr, 4, 4);
      cairo_line_to(cr, w - 4, h - 4);
      cairo_move_to(cr, w - 4, 4);
      cairo_line_to(cr, 4, h - 4);
      cairo_stroke(cr);
      return;
    case 8040:  // favourite: a star
      Source(cr, allume ? kAccent : kTexteInactif);
      for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? w * 0.2 : w * 0.45;
        double x = w / 2 + r * std::cos(a), y = h / 2 + 1 + r * std::sin(a);
        i ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
      }
      cairo_close_path(cr);
      cairo_fill(cr);
      return;
  }
}

}  // namespace

bool EstPanneau(int numero) {
  switch (numero) {
    case 8000:
    case 8001:
    case 8002:
    case 8003:
    case 8004:
    case 8006:
    case 8009:
    case 8013:
    case 8019:
    case 8023:
    case 8030:
    case 8051:
    case 8052:
    case 8053:
    case 408:
    case 409:
    case 410:
    case 415:
    case 416:
    case 419:
    case 427:
    case 428:
    case 429:
    case 8031:
    case 8034:
    case 8035:
    case 8036:
    case 8038:
    case 8039:
    case 8040:
      return true;
  }
  return false;
}

void DessinePanneau(cairo_t* cr, int numero, double w, double h) {
  switch (numero) {
    case 8000:
      return Midi(cr, w, h);
    case 8001:
      return Info(cr, w, h);
    case 8002:
      Corps(cr, w, h, "NEW PRESET", 0, 14);
      Ligne2(cr, "Start the new preset from:", 40, 52, w - 80, kCentre);
      Ligne2(cr, "the init settings  or  the current sound", 40, 150, w - 80, kCentre, kNiveauLabel);
      return;
    case 8003:
      return Corps(cr, w, h, nullptr);
    case 8004:
      // Both lines are the editor's: what could not be written, and what to
      // check or do, by the cause.
      return Corps(cr, w, h, "FOLDER ERROR", 0, 14);
    case 8006:
      return Message(cr, w, h, "DELETE", "Delete the selection? This cannot be undone.", nullptr);
    case 8009:
      return Aide(cr, w, h);
    case 8013:
      return VoixArp(cr, w, h);
    case 8019:
      return Message(cr, w, h, "GUI SIZE", "The host keeps the window at its present size.",
                     "The new size comes at the next opening.");
    case 8023:
      return Apropos(cr, w, h);
    case 8030:
      return Navigateur(cr, w, h);
    case 8051:
      // The second line is the editor's: it gives the reason.
      return Message(cr, w, h, "IMPORT PROBLEM", "The file could not be imported.", nullptr);
    case 8052:
      // The first line is the editor's: why nothing was written.
      Corps(cr, w, h, "SAVE", 0, 14);
      Ligne2(cr, "Save as keeps your sound as a new user preset.", 40, 150, w - 80, kCentre, kNiveauLabel);
      return;
    case 8053:
      // The first line is the editor's: which kind of item was picked.
      Corps(cr, w, h, "NOT FOUND", 0, 14);
      Ligne2(cr, "It was deleted or its files were removed: the sound is unchanged.", 40, 150, w - 80,
             kCentre, kNiveauLabel);
      return;
    case 408:
      Source(cr, kArete);
      cairo_rectangle(cr, 0, 0, w, h);
      return cairo_fill(cr);
    case 409:
      return ZoomSequenceur(cr, w, h);
    case 410:
      return Bande(cr, w, h);
    case 415:
      Bande(cr, w, h);
      return (void)Texte(cr, "BALANCE", kNiveauLabel, 0, h - 18, w, 16, kCentre, kTexteLabel, kPanneau);
    case 416: {
      // Placed as the background places the labels over the row's other wave
      // switches: a box 8 half-size units high, 8.5 above the switch (which
      // sits 15 units down the strip), as wide as the text and 1 unit more
      // on each side, centred on the strip.
      Bande(cr, w, h);
      const double l = LargeurTexte(cr, "PWM", kNiveauLabel, 1) + 4;
      return (void)Texte(cr, "PWM", kNiveauLabel, (w - l) / 2, 2 * (15 - 8.5), l, 16, kCentre, kTexteLabel,
                         kPanneau);
    }
    case 419:
      return Bande(cr, w, h);
    case 427:
    case 428:
      return Prog(cr, w, h, numero == 428);
    case 429:
      Bande(cr, w, h);
      return (void)Texte(cr, "LINK", kNiveauLabel, 0, 2, w, 18, kCentre, kTexteLabel, kPanneau);
  }
}

void DessinePanneauFrame(cairo_t* cr, int numero, int f, double w, double h) {
  IconeNavigateur(cr, numero, f, w, h);
}

}  // namespace artwork
}  // namespace tolv
