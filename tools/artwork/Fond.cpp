// The window background (9999) and the toolbar strip (9990): the section
// frames, their titles and the labels printed beside every control of the
// main panel, laid out from the editor's own placement table so that each
// frame and label sits where the controls are.

#include <cmath>
#include <map>

#include "editor/ListeBitmaps.h"
#include "editor/PlacementPrincipal.h"
#include "editor/TablesDescripteurs.h"
#include "tools/artwork/Trace.h"

namespace tolv {
namespace artwork {

using namespace palette;

namespace {

// Labels: the text and the side of the control's ink it goes on.
enum Cote { kSous, kSur, kADroite, kGaucheDe, kSousPaire, kSousAGauche, kSousADroite };
struct stLabel {
  int tag;
  const char* texte;
  Cote cote;
};

const stLabel kLabels[] = {
    // Oscillators (the TRI and SAW labels over the first two wave switches
    // are switches themselves, for the waves' modulation).
    {52, "RANGE", kSous},
    {0, "TUNE", kSous},
    {55, "SQR", kSur},
    {56, "PULSE", kSur},
    {61, "RING", kSur},
    {1, "WIDTH", kSous},
    {2, "LEVEL", kSous},
    {59, "KEYB", kADroite},
    {62, "RANGE", kSous},
    {3, "TUNE", kSous},
    {65, "SQR", kSur},
    {66, "PULSE", kSur},
    {71, "RING", kSur},
    {4, "WIDTH", kSous},
    {5, "LEVEL", kSous},
    {69, "KEYB", kADroite},
    {31, "DRIFT", kSous},
    {72, "SYNC", kSous},
    // Filter.
    {6, "CUTOFF", kSous},
    {7, "RESO", kSous},
    {10, "DRIVE", kADroite},
    {9, "ENV AMT", kSous},
    {8, "KEY AMT", kSous},
    {73, "LP12", kSur},
    {74, "LP24", kSur},
    {75, "BP6", kSur},
    {76, "BP12", kSur},
    {77, "HP12", kSur},
    // Envelopes.
    {17, "ATTACK", kSous},
    {18, "DECAY", kSous},
    {19, "SUSTAIN", kSous},
    {20, "RELEASE", kSous},
    {12, "ATTACK", kSous},
    {13, "DECAY", kSous},
    {14, "SUSTAIN", kSous},
    {15, "RELEASE", kSous},
    // Noise, glide and velocity, output.
    {79, "WHITE", kSur},
    {80, "PINK", kSur},
    {21, "LEVEL", kSous},
    {27, "RATE", kSous},
    {28, "AMOUNT", kSous},
    {29, "VEL AMP", kSous},
    {30, "VEL FLT", kSous},
    {83, "FILT", kSur},
    {81, "OSC1", kSur},
    {82, "OSC2", kSur},
    {84, "GLIDE", kSur},
    {85, "PORT", kSur},
    {132, "MODE", kGaucheDe},
    {36, "SPREAD", kSous},
    {33, "TUNE", kSous},
    {32, "VOLUME", kSous},
    // LFO 1.
    {22, "RATE", kSur},
    {23, "DELAY", kSur},
    {25, "DEPTH A", kSous},
    {26, "DEPTH B", kSous},
    {24, "FADE", kSous},
    {93, "SYNC", kSousADroite},
    {94, "RESET", kSousAGauche},
    {87, "SIN", kSur},
    {88, "TRI", kSur},
    {91, "SAW", kSur},
    {90, "RAMP", kSur},
    {89, "SQR", kSur},
    {92, "S&H", kSur},
    {95, "OSC1", kSur},
    {96, "OSC2", kSur},
    {97, "PW1", kSur},
    {98, "PW2", kSur},
    {99, "FILT", kSur},
    {100, "VCA", kSur},
    // Bender.
    {497, "JOYSTICK", kSur},
    {46, "LFO 3", kSousPaire},
    {48, "TO OSC", kSousPaire},
    {50, "TO FILTER", kSousPaire},
    {114, "KEYB", kSur},
    {115, "WHEEL L", kSous},
    {116, "WHEEL R", kSous},
    // Sequencer.
    {39, "CLOCK", kSous},
    {40, "GATE 1", kSous},
    {41, "GATE 2", kSous},
    {42, "GATE 3", kSous},
    {43, "GATE 4", kSous},
    {102, "T1", kADroite},
    {103, "T2", kADroite},
    {104, "T3", kADroite},
    {105, "T4", kADroite},
    {101, "SYNC", kSous},
    {109, "ONCE", kSur},
    {107, "TRIG", kSous},  // between ONCE and TUNED above it would touch both
    {108, "TUNED", kSur},
    {412, "REC", kSur},
    {413, "STEP", kSur},
    {411, "DEL", kSur},
    {106, "READY", kSur},
    {386, "PATTERN", kSur},
    {167, "PAGE", kADroite},
    // Keyboards and effects.
    {390, "FIND", kGaucheDe},
    {391, "RANDOM", kSous},  // above it would sit on the section's title line
    {392, "SMART", kGaucheDe},
    {110, "CHORUS", kSur},
    // Roman numerals with thin spaces between their strokes: set tight they
    // run together into blocks at the small sizes.
    {111, "I", kSur},
    {112, "I\u2009I", kSur},
    {113, "I\u2009I\u2009I", kSur},
};

const stSection kSectionsDef[] = {
    {"LFO 1",
     {12, 12, 178, 232},
     {22, 23, 24, 25, 26, 93, 94, 87, 88, 89, 90, 91, 92, 95, 96, 97, 98, 99, 100}},
    {"OSCILLATORS", {194, 12, 428, 180}, {31, 72, 52, 0,  53, 54, 55, 56, 61, 58, 57, 1,  2,   59,
                                          62, 3,  63, 64, 65, 66, 71, 68, 67, 4,  5,  69, -416}},
    {"FILTER", {626, 12, 180, 214}, {6, 7, 8, 9, 10, 78, 73, 74, 75, 76, 77}},
    {"FILTER ENVELOPE", {810, 12, 202, 84}, {17, 18, 19, 20}},
    {"AMP ENVELOPE", {810, 100, 202, 84}, {12, 13, 14, 15}},
    {"GLIDE & VELOCITY", {194, 196, 304, 66}, {27, 28, 29, 30, 81, 82, 83, 84, 85, 132}},
    {"NOISE", {502, 196, 120, 66}, {79, 80, 21}},
    {"OUTPUT", {810, 188, 202, 74}, {36, 33, 32}},
    {"BENDER", {12, 266, 322, 176}, {497, 46, 47, 48, 49, 50, 51, 114, 115, 116}},
    {"KEYBOARDS", {338, 266, 472, 90}, {390, 391, 392, -427, -429, -419, -415}},
    {"EFFECTS", {814, 266, 198, 90}, {110, 111, 112, 113}},
    {"SEQUENCER",
     {12, 446, 244, 208},
     {39, 40, 41, 42, 43, 102, 103, 104, 105, 101, 109, 107, 108, 412, 413, 411, 106, 167, 386}},
};

// The logo plate fills the space the main panel leaves free; the keyboard
// well lies under the docked keyboard and sequencer panels.
const stZone kPlaque{338, 362, 674, 78};
const stZone kPuitsClavier{256, 446, 762, 208};

// The bitmap a widget of the main panel is built from.
int BitmapDe(GenreWidget g, int d) {
  switch (g) {
    case kGenreBoutonRotatif:
      return kTableBoutonRotatif[d].image.numero;
    case kGenreSwitch:
      return kTableSwitch[d].image.numero;
    case kGenreSwitchXPos:
      return kTableSwitchXPos[d].image.numero;
    case kGenreKick:
      return kTableKick[d].image.numero;
    case kGenreBoutonLineaire:
      return kTableBoutonLineaire[d].piste.numero;
    case kGenreChoix:
      return kTableChoix[d].images[0].numero;
    case kGenreComposant2D:
      return kImagePad[d].numero;
  }
  return 0;
}

// The ink of a bitmap placed at (x, y) at the half size.
stZone Encre(int numero, GenreWidget g, double x, double y) {
  const stBitmapEditeur* b = BitmapEditeur(numero);
  double w = b ? b->largeur / 2.0 : 0, h = b ? b->hauteur / 2.0 : 0;
  if (g == kGenreBoutonRotatif) return stZone{x + w / 2 - 12, y + h / 2 - 12, 24, 24};
  if (numero >= 60 && numero <= 63) return stZone{x + 3, y, w - 6, h};  // a printed label: its text
  bool bascule = b && b->frames == 2 && w > 2.2 * h && numero != 54 && (numero < 60 || numero > 63);
  if (bascule && g == kGenreSwitchXPos) {
    double tw = std::fmin(w, 1.5 * h + 3);
    return stZone{x + w - tw, y, tw, h};
  }
  return stZone{x, y, w, h};
}

struct stDocke {
  int numero;
  double x, y;
};
// Docked panels that the main panel shows (the prog panel, and the strips
// that appear with the keyboard modes), at the half size.
const stDocke kDockes[] = {{427, 494, 275}, {429, 502, 292}, {419, 608, 328}, {419, 674, 328},
                           {415, 743, 291}, {416, 472, 30},  {416, 472, 117}};

}  // namespace

const std::vector<stSection>& Sections() {
  static const std::vector<stSection> s(std::begin(kSectionsDef), std::end(kSectionsDef));
  return s;
}

std::vector<stEncre> EncresPanneauPrincipal() {
  std::vector<stEncre> e;
  for (int i = 0; i < kNombreGroupesPrincipal; ++i) {
    const stGroupePlace& g = kPanneauPrincipal[i];
    for (int k = 0; k < g.nombre; ++k)
      e.push_back(
          {g.tags[k], Encre(BitmapDe(g.genre, g.descripteur), g.genre, g.x + g.pasX * k, g.y + g.pasY * k)});
  }
  for (const stDocke& d : kDockes) {
    const stBitmapEditeur* b = BitmapEditeur(d.numero);
    e.push_back({-d.numero, stZone{d.x, d.y, b ? b->largeur / 2.0 : 0, b ? b->hauteur / 2.0 : 0}});
  }
  return e;
}

// Labels are drawn at the half size's geometry on a cairo context scaled by
// two, so that 1 unit is a pixel at 50 % and text keeps the 100 % scale.
void DessineFond(cairo_t* cr, double w, double h) {
  Source(cr, kFond);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_scale(cr, 2, 2);
  const double demi = 0.5;  // text sizes at 100 % on a context scaled by two

  // The keyboard well and the logo plate.
  Source(cr, kArete);
  RectArrondi(cr, kPuitsClavier.x, kPuitsClavier.y, kPuitsClavier.w, kPuitsClavier.h, 3);
  cairo_fill(cr);
  Source(cr, kPanneau);
  RectArrondi(cr, kPlaque.x, kPlaque.y, kPlaque.w, kPlaque.h, 3);
  cairo_fill_preserve(cr);
  Source(cr, kCadre);
  cairo_set_line_width(cr, demi);
  cairo_stroke(cr);
  Texte(cr, "VARNOLT", kNiveauTitre, kPlaque.x + 16, kPlaque.y + 14, 200, 34, kGauche, kTexteValeur, kPanneau,
        demi * 2.6);
  Texte(cr, "POLYPHONIC SYNTHESIZER", kNiveauLabel, kPlaque.x + 18, kPlaque.y + 48, 200, 14, kGauche,
        kTexteLabel, kPanneau, demi);
  Texte(cr, "2 OSCILLATORS  -  CEM FILTER  -  8 LAYERS  -  2 KEYBOARDS  -  4-TRACK SEQUENCER", kNiveauLabel,
        kPlaque.x + 250, kPlaque.y + 30, 410, 14, kDroite, kTexteLabel, kPanneau, demi);
  Source(cr, kAccent);
  cairo_rectangle(cr, kPlaque.x + 250, kPlaque.y + 46, 410, 1);
  cairo_fill(cr);

  // Section frames with their titles and a hairline after the title.
  for (const stSection& s : Sections()) {
    const stZone& z = s.cadre;
    Source(cr, kPanneau);
    RectArrondi(cr, z.x + 0.25, z.y + 0.25, z.w - 0.5, z.h - 0.5, 3);
    cairo_fill_preserve(cr);
    Source(cr, kCadre);
    cairo_set_line_width(cr, demi);
    cairo_stroke(cr);
    double l = Texte(cr, s.titre, kNiveauTitre, z.x + 6, z.y + 1, z.w - 12, 11, kGauche, kTexteValeur,
                     kPanneau, demi);
    Source(cr, kCadre);
    cairo_rectangle(cr, z.x + 10 + l, z.y + 6.5, z.droite() - 6 - (z.x + 10 + l), demi);
    cairo_fill(cr);
  }

  // Labels beside the controls.
  std::map<int, stZone> encres;
  for (const stEncre& e : EncresPanneauPrincipal()) encres[e.tag] = e.zone;
  for (const stLabel& l : kLabels) {
    auto it = encres.find(l.tag);
    if (it == encres.end()) continue;
    const stZone& z = it->second;
    double lw = LargeurTexte(cr, l.texte, kNiveauLabel, demi) + 2;
    double cx = z.x + z.w / 2;
    stZone r{};
    switch (l.cote) {
      case kSous:
        r = {cx - lw / 2, z.bas() + 0.5, lw, 8};
        break;
      case kSousAGauche:  // under, from the control's left edge
        r = {z.x, z.bas() + 0.5, lw, 8};
        break;
      case kSousADroite:  // under, up to the control's right edge
        r = {z.droite() - lw, z.bas() + 0.5, lw, 8};
        break;
      case kSousPaire:  // under this control and the next one, 16 units to its right
        r = {cx + 8 - lw / 2, z.bas() + 0.5, lw, 8};
        break;
      case kSur:
        r = {cx - lw / 2, z.y - 8.5, lw, 8};
        break;
      case kADroite:
        r = {z.droite() + 2, z.y + z.h / 2 - 4, lw, 8};
        break;
      case kGaucheDe:
        r = {z.x - 2 - lw, z.y + z.h / 2 - 4, lw, 8};
        break;
    }
    Texte(cr, l.texte, kNiveauLabel, r.x, r.y, r.w, r.h, kCentre, kTexteLabel, kPanneau, demi);
  }
  cairo_restore(cr);
}

// The toolbar strip: its own band, a step darker than the sections, with a
// hairline under it.
void DessineBarreOutils(cairo_t* cr, double w, double h) {
  Degrade(cr, 0, h, Melange(kFond, kPanneau, 0.6), kFond);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  Source(cr, kArete);
  cairo_rectangle(cr, 0, h - 1, w, 1);
  cairo_fill(cr);
}

}  // namespace artwork
}  // namespace tolv
