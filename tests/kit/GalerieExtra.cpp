#include "tests/kit/GalerieExtra.h"

#include <cmath>
#include <cstdint>

#include "gui/Palette.h"
#include "gui/extra/AffichageDisplay.h"
#include "gui/extra/AffichageGrid.h"
#include "gui/extra/AffichageNivComp.h"
#include "gui/extra/AffichageStepSeq.h"
#include "gui/extra/BoutonRotatifDouble.h"
#include "gui/extra/BoutonText.h"
#include "gui/extra/Clavier.h"
#include "gui/extra/DisplayAide.h"
#include "gui/extra/Led.h"
#include "gui/extra/MatriceSwitch.h"
#include "gui/extra/MatriceSwitchNouvelle.h"
#include "gui/extra/VuMetre.h"
#include "gui/extra/VuMetreAiguille.h"

namespace tolv {

using namespace ui;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Cairo wants channels from 0 to 1, so 255 becomes 1.0 and 128 about 0.502. The source stays set
// on the context until the next call, which lets loops set it once.
void couleur(cairo_t* cr, const CColor& c) {
  cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}
// The fill consumes the current path, so anything still pending from the caller would be filled in
// this colour too; finish other shapes first.
void rectangle(cairo_t* cr, double x, double y, double w, double h, const CColor& c) {
  couleur(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}
// A dark well with a one-pixel frame.
void puits(cairo_t* cr, int w, int h) {
  rectangle(cr, 0, 0, w, h, palette::kCadre);
  rectangle(cr, 1, 1, w - 2, h - 2, palette::kPuits);
}
// Mixes channel by channel: t = 0 gives a, t = 1 gives b, and 100 towards 200 at 0.33 gives 133.
// Keep t within 0 to 1, since a result outside 0 to 255 would wrap in the cast. The alpha of both
// inputs is dropped and the result is opaque.
CColor melange(const CColor& a, const CColor& b, double t) {
  auto m = [t](int x, int y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return CColor{m(a.red, b.red), m(a.green, b.green), m(a.blue, b.blue), 255};
}
const CColor kVert{90, 220, 110, 255};

// A well behind a widget that paints no background, which also sets the text colour it draws with.
class CPuits : public CView {
 public:
  // Pure scenery, so it takes no mouse input that is meant for the widget lying over it.
  CPuits(const CRect& r, CBitmap* fond) : CView(r) {
    setBackground(fond);
    setMouseEnabled(false);
  }
  // The font colour is left set on the shared context on purpose, after the background is painted.
  // It reaches the widget only if that one is drawn later, so the well must be added to the frame
  // first.
  void draw(CDrawContext* c) override {
    CView::draw(c);
    c->setFontColor(palette::kTexteValeur);
  }
};

// Needle filmstrip: n frames of w x h, the needle from the pivot across 0.7 pi of arc.
void aiguilles(cairo_t* cr, int w, int h, int n) {
  // Frames are stacked downwards, and angles run from 0.85 pi on the left to 0.15 pi on the right;
  // with 13 frames, k = 6 is exactly upright. At least two frames are needed, because n - 1 is the
  // divisor.
  for (int k = 0; k < n; ++k) {
    double a = kPi * (0.85 - 0.7 * k / (n - 1)), cx = w / 2.0, cy = k * h + h - 6.0;
    couleur(cr, palette::kAccent);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, cx, cy);
    // The sine is subtracted because y grows downwards. With h = 70 the pivot lies at 64 and the
    // needle is 56 long, so an upright tip stops 8 pixels below the frame's top and never enters
    // the one above.
    cairo_line_to(cr, cx + std::cos(a) * (h - 14), cy - std::sin(a) * (h - 14));
    cairo_stroke(cr);
    rectangle(cr, cx - 3, cy - 3, 6, 6, palette::kCorpsClair);
  }
}

}  // namespace

CDescripteursExtra::CDescripteursExtra(CFrame* frame, double facteur) : CDescripteursTest(frame, facteur) {}

CDescripteursExtra::~CDescripteursExtra() {
  // Gives up the reference kept since dessine created each bitmap. Callers of dessine therefore
  // must not release what they were handed.
  for (CBitmap* b : bitmaps_) b->forget();
}

// Runs the drawing at once, before returning, so the callbacks may safely refer to the caller's
// locals.
CBitmap* CDescripteursExtra::dessine(int w, int h, const std::function<void(cairo_t*)>& dessin) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  dessin(cr);
  // The context goes first so that drawing is finished before the bitmap takes the surface; the
  // later surface destroy drops only this function's own reference.
  cairo_destroy(cr);
  CBitmap* b = new CBitmap(s, 1.0);
  cairo_surface_destroy(s);
  bitmaps_.push_back(b);
  return b;
}

void CDescripteursExtra::CreationTypeVuMetre() {
  // Four segment images step from the body colour to full green, at 0, 0.33, 0.66 and 1, in the
  // order of slots 1 to 4.
  auto segment = [&](CColor c) {
    return dessine(10, 3, [c](cairo_t* cr) { rectangle(cr, 0, 0, 10, 3, c); });
  };
  CBitmap* fond = dessine(16, 122, [](cairo_t* cr) { puits(cr, 16, 122); });
  CBitmap* b[5] = {fond, segment(palette::kCorps), segment(melange(palette::kCorps, kVert, 0.33)),
                   segment(melange(palette::kCorps, kVert, 0.66)), segment(kVert)};
  tableVuMetre_.push_back(CTypeVuMetre(b, {4, 29, 0, 3, 3, 0, 0}, false));
  // The second type brings a background alone; the segment slots are explicitly null because the
  // array would otherwise hold undefined pointers.
  CBitmap* barre[5] = {dessine(160, 14, [](cairo_t* cr) { puits(cr, 160, 14); }), nullptr, nullptr, nullptr,
                       nullptr};
  tableVuMetre_.push_back(CTypeVuMetre(barre, {0, 0, 0, 0, 0, 0, 0}, false));
}

void CDescripteursExtra::CreationTypeVuMetreMulti() {
  // Only 5 x 3 of the 6 x 4 image is painted. The transparent last column and row leave a
  // one-pixel gap between neighbouring segments.
  auto segment = [&](CColor c) { return dessine(6, 4, [c](cairo_t* cr) { rectangle(cr, 0, 0, 5, 3, c); }); };
  CBitmap* b[5] = {dessine(50, 62, [](cairo_t* cr) { puits(cr, 50, 62); }), nullptr, segment(kVert),
                   segment(palette::kAccent), segment(palette::kAlerte)};
  tableVuMetreMulti_.push_back(CTypeVuMetreMulti(b, 8, 14, false));
}

void CDescripteursExtra::CreationTypeVuMetreAiguille() {
  // The order matters: scale type 4 becomes entry 0 and scale type 1 becomes entry 1, which the
  // captions in GalerieExtra describe as 13 and 27 frames.
  for (int type : {4, 1}) {
    int n = CVuMetreAiguille::NombrePoints(type);  // exactly the frames the scale type needs
    CBitmap* fond = dessine(120, 70, [n](cairo_t* cr) {
      puits(cr, 120, 70);
      couleur(cr, palette::kTexteLabel);
      cairo_set_line_width(cr, 1);
      for (int k = 0; k < n; ++k) {
        // Same angle formula and pivot (60, 64) as in aiguilles, so mark k lies under the needle
        // of frame k. For 13 frames the marks are 10.5 degrees apart, at radius 50 to 56, where
        // the needle tip ends.
        double a = kPi * (0.85 - 0.7 * k / (n - 1));
        cairo_move_to(cr, 60 + std::cos(a) * 50, 64 - std::sin(a) * 50);
        cairo_line_to(cr, 60 + std::cos(a) * 56, 64 - std::sin(a) * 56);
      }
      cairo_stroke(cr);
    });
    tableVuMetreAiguille_.push_back(CTypeVuMetreAiguille(
        fond, dessine(120, 70 * n, [n](cairo_t* cr) { aiguilles(cr, 120, 70, n); }), n, type));
  }
}

void CDescripteursExtra::CreationTypeAffichageNivComp() {
  // A light ground, so that the black curves show.
  CBitmap* fond = dessine(120, 120, [](cairo_t* cr) {
    rectangle(cr, 0, 0, 120, 120, CColor{160, 165, 174, 255});
    couleur(cr, CColor{130, 135, 144, 255});
    // Grid lines at 30, 60 and 90 cut the square into quarters. They collect in one path and are
    // filled once; overlaps at the crossings stay filled under cairo's default winding rule.
    for (int k = 1; k < 4; ++k) {
      cairo_rectangle(cr, 30 * k, 0, 1, 120);
      cairo_rectangle(cr, 0, 30 * k, 120, 1);
    }
    cairo_fill(cr);
  });
  tableAffichageNivComp_.push_back(CTypeAffichageNivComp(fond, 2));
}

void CDescripteursExtra::CreationTypeLed() {
  CBitmap* b = dessine(16, 32, [](cairo_t* cr) {
    // Two 16 x 16 frames, off above on. Filling inside the loop clears the path, otherwise the
    // second arc would be joined to the first by a line.
    for (int k = 0; k < 2; ++k) {
      couleur(cr, k ? palette::kAccent : palette::kCorps);
      cairo_arc(cr, 8, 16 * k + 8, 6, 0, 2 * kPi);
      cairo_fill(cr);
    }
  });
  tableLed_.push_back(CTypeLed(b, nullptr, 2, 0, false, nullptr));
}

// These sizes agree with GalerieExtra, which makes a 150 x 30 container and pages 120 pixels wide;
// change both places together.
void CDescripteursExtra::CreationTypeAnimation() { tableAnimation_.push_back(CTypeAnimation(150, 30, 120)); }

// The 56 x 20 image is not only handed to the widget: GalerieExtra fetches it from entry 0 as the
// background of a CPuits of the same size.
void CDescripteursExtra::CreationTypeBoutonText() {
  tableBoutonText_.push_back(
      CTypeBoutonText(dessine(56, 20, [](cairo_t* cr) { puits(cr, 56, 20); }), nullptr, 10.f, 1));
}

void CDescripteursExtra::CreationTypeBoutonRotatifDouble() {
  const int n = 32;
  CBitmap* anneau = dessine(64, 64 * n, [n](cairo_t* cr) {
    for (int k = 0; k < n; ++k) {
      // Cairo angles grow clockwise on screen, so 0.75 pi is the lower left and the sweep covers
      // 270 degrees to the lower right. Frame 0 has no sweep and frame 31 the full one.
      double cy = 64 * k + 32, debut = 0.75 * kPi, fin = debut + 1.5 * kPi * k / (n - 1);
      cairo_set_line_width(cr, 5);
      couleur(cr, palette::kCorps);
      cairo_arc(cr, 32, cy, 26, 0.75 * kPi, 2.25 * kPi);
      cairo_stroke(cr);
      couleur(cr, palette::kAccent);
      // The extra 0.01 radian keeps a sliver of accent in frame 0, where start and end would
      // otherwise coincide and nothing would be stroked.
      cairo_arc(cr, 32, cy, 26, debut, fin + 0.01);
      cairo_stroke(cr);
    }
  });
  CBitmap* disque = dessine(30, 30 * n, [n](cairo_t* cr) {
    for (int k = 0; k < n; ++k) {
      // The pointer uses the ring's formula with the same frame count, so equal values make the
      // pointer and the end of the ring's arc face the same way.
      double cy = 30 * k + 15, a = 0.75 * kPi + 1.5 * kPi * k / (n - 1);
      couleur(cr, palette::kCorpsClair);
      cairo_arc(cr, 15, cy, 13, 0, 2 * kPi);
      cairo_fill(cr);
      couleur(cr, palette::kAccent2);
      cairo_set_line_width(cr, 2);
      cairo_move_to(cr, 15, cy);
      cairo_line_to(cr, 15 + std::cos(a) * 12, cy + std::sin(a) * 12);
      cairo_stroke(cr);
    }
  });
  tableBoutonRotatifDouble_.push_back(
      CTypeBoutonRotatifDouble(anneau, disque, n, n, true, -1, -1, {14, -1, -1, 0, 0}, 4.f));
}

void CDescripteursExtra::CreationTypeClavier() {
  // Two octaves and a closing C: 15 white keys of 14 x 60, black keys 9 x 38 shifted 4.5 to the left.
  const bool noire[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
  CBitmap* fond = dessine(210, 62, [&](cairo_t* cr) {
    rectangle(cr, 0, 0, 210, 62, palette::kArete);
    for (int k = 0; k < 15; ++k) rectangle(cr, 14 * k + 0.5, 0, 13, 60, CColor{226, 228, 232, 255});
    // p is the left edge of the next white key. After the first C it is 14, so C sharp covers 9.5
    // to 18.5, centred on the join. Black keys come in a second pass because they overlap whites
    // already painted. After 24 semitones p is 196, where the closing C starts.
    double p = 0;
    for (int k = 0; k < 24; ++k) {
      if (noire[k % 12])
        rectangle(cr, p - 4.5, 0, 9, 38, palette::kArete);
      else
        p += 14;
    }
  });
  CBitmap* blanche = dessine(14, 60, [](cairo_t* cr) { rectangle(cr, 0.5, 0, 13, 60, palette::kAccent); });
  CBitmap* noireImage =
      dessine(9, 38, [](cairo_t* cr) { rectangle(cr, 0, 0, 9, 38, palette::kAccentSombre); });
  // Slot 0 holds the black key image and slots 1 to 8 the white one. Sizes repeat those of the
  // painted keyboard, so that a pressed key covers its drawn counterpart.
  stToucheClavier t[9] = {{noireImage, 38, 9.f, 0, 0}};
  for (int k = 1; k < 9; ++k) t[k] = stToucheClavier{blanche, 60, 14.f, 0, 0};
  tableClavier_.push_back(CTypeClavier(fond, t, 4.5f, 0, 0, 3, 5, 0, 0, false));
}

void CDescripteursExtra::CreationTypeMatriceSwitch() {
  CBitmap* b[12];
  b[0] = dessine(190, 130, [](cairo_t* cr) {
    puits(cr, 190, 130);
    // Holes sit 28 pixels apart in 4 rows of 6, which gives the 24 values GalerieExtra stores for
    // this matrix.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 6; ++j) {
        couleur(cr, palette::kCorps);
        cairo_arc(cr, 22 + 28 * j, 24 + 28 * i, 4, 0, 2 * kPi);
        cairo_fill(cr);
      }
  });
  // Four strengths for each of two colours, mixed at 1, 0.78, 0.56 and 0.34 towards the accent.
  // One colour fills slots 1 to 4 from strongest to weakest, the other slots 5 to 8.
  for (int k = 0; k < 4; ++k) {
    CColor plus = melange(palette::kPuits, palette::kAccent, 1 - 0.22 * k);
    CColor moins = melange(palette::kPuits, palette::kAccent2, 1 - 0.22 * k);
    auto pin = [&](CColor c) {
      return dessine(14, 14, [c](cairo_t* cr) {
        couleur(cr, c);
        cairo_arc(cr, 7, 7, 6, 0, 2 * kPi);
        cairo_fill(cr);
      });
    };
    b[1 + k] = pin(plus);
    b[5 + k] = pin(moins);
  }
  b[9] = nullptr;
  // White at alpha 28 of 255, about 11 percent, so the lit row and column brighten the matrix
  // while the pins beneath stay readable.
  b[10] = dessine(170, 18, [](cairo_t* cr) { rectangle(cr, 0, 0, 170, 18, CColor{255, 255, 255, 28}); });
  b[11] = dessine(18, 120, [](cairo_t* cr) { rectangle(cr, 0, 0, 18, 120, CColor{255, 255, 255, 28}); });
  tableMatriceSwitch_.push_back(
      CTypeMatriceSwitch(b, {4, 6, 20, 20, 20, 20, 10, 20, 20, 20, 28, 28, 20, 20}, false));
}

void CDescripteursExtra::CreationTypeMatriceSwitchNouvelle() {
  CBitmap* fond = dessine(146, 100, [](cairo_t* cr) {
    puits(cr, 146, 100);
    couleur(cr, palette::kCadre);
    // Five rows and eight columns need six and nine lines. The lengths follow from the 16-pixel
    // pitch: 8 x 16 = 128 across and 5 x 16 = 80 down.
    for (int i = 0; i <= 5; ++i) cairo_rectangle(cr, 10, 12 + 16 * i, 128, 1);
    for (int j = 0; j <= 8; ++j) cairo_rectangle(cr, 10 + 16 * j, 12, 1, 80);
    cairo_fill(cr);
  });
  CBitmap* pin = dessine(10, 10, [](cairo_t* cr) { rectangle(cr, 0, 0, 10, 10, palette::kAccent); });
  CBitmap* film = dessine(10, 50, [](cairo_t* cr) {
    // Five 10 x 10 frames whose dot grows from radius 2 to 4.8, just inside the half-width of 5,
    // so no frame spills into its neighbour.
    for (int k = 0; k < 5; ++k) {
      couleur(cr, melange(palette::kAccent2, palette::kAccent, k / 4.0));
      cairo_arc(cr, 5, 10 * k + 5, 2 + k * 0.7, 0, 2 * kPi);
      cairo_fill(cr);
    }
  });
  CBitmap* b[3] = {fond, pin, film};
  tableMatriceSwitchNouvelle_.push_back(
      CTypeMatriceSwitchNouvelle(b, {5, 5, 8, 8, 8, 5, 5, 16, 16, 0, 0}, false));
}

void CDescripteursExtra::CreationTypeAffichageGrid() {
  tableAffichageGrid_.push_back(CTypeAffichageGrid(
      dessine(600, 104, [](cairo_t* cr) { rectangle(cr, 0, 0, 600, 104, palette::kPuits); }), 4, 0));
}

void CDescripteursExtra::CreationTypeAffichageStepSeq() {
  // The 4 and 16 are also the bounds of the loops that fill the grid in GalerieExtra.
  tableAffichageStepSeq_.push_back(
      CTypeAffichageStepSeq(dessine(320, 100, [](cairo_t* cr) { puits(cr, 320, 100); }), 4, 16, 0));
}

void CDescripteursExtra::CreationTypeDisplay() {
  tableDisplay_.push_back(
      CTypeAffichageDisplay(dessine(300, 104, [](cairo_t* cr) { puits(cr, 300, 104); }), nullptr, 1, 1));
}

int GalerieExtra(CDescripteursExtra& f, CFrame* frame, CInterfaceMatriceFactice& ie,
                 CFonctionsVSTFactices& fonctions, IControlListener* l, int y0,
                 const std::function<void(int, int, const char*)>& legende) {
  int tag = 600;
  // Stores a value under the current tag, then moves on, so right after the call the new widget's
  // tag is tag - 1. The array is indexed without a mask here; the layout ends at tag 665, well
  // under 1024.
  auto valeur = [&](float v) {
    fonctions.valeurs[tag] = v;
    return tag++;
  };

  // Meters.
  int y = y0;
  legende(10, y, "Bar meters: -12, +0.5; 0, +3 dB");
  // Levels are linear amplitudes: 20 log10(0.25) is about -12 dB, 1.06 is +0.5 dB and 1.41254 is
  // +3 dB. Reading tag - 1 in the chained call relies on C++17, which evaluates the creation
  // before the arguments of the call made on its result.
  f.InitVuMetre(10, y + 18, valeur(0), 0, l, nullptr)->MiseAJourComposant(tag - 1, 0.25f);
  f.InitVuMetre(34, y + 18, valeur(0), 0, l, nullptr)->MiseAJourComposant(tag - 1, 1.06f);
  f.InitVuMetre(60, y + 18, valeur(0), 1, l, nullptr)->MiseAJourComposant(tag - 1, 1.f);
  f.InitVuMetre(60, y + 40, valeur(0), 1, l, nullptr)->MiseAJourComposant(tag - 1, 1.41254f);
  legende(240, y, "Channels");
  // Filled before valeur moves the tag on, so the key is the tag this meter is about to receive.
  // The same order holds for both pin matrices.
  ie.matrices[tag] = {0.02f, 0.1f, 0.3f, 0.5f, 0.8f, 0.95f, 1.1f, 0.2f};
  f.InitVuMetreMulti(240, y + 18, valeur(0), 0, l, nullptr);
  legende(310, y, "Needle meters: -6 dB and +1 dB (13 frames), 6 of 10 (27 frames)");
  f.InitVuMetreAiguille(310, y + 18, valeur(0), 0, l, nullptr)->MiseAJourComposant(tag - 1, 0.5f);
  f.InitVuMetreAiguille(436, y + 18, valeur(0), 0, l, nullptr)->MiseAJourComposant(tag - 1, 1.122f);
  // The second needle type gets a plain scale reading of 6, not an amplitude like the two before
  // it.
  f.InitVuMetreAiguille(562, y + 18, valeur(0), 1, l, nullptr)->MiseAJourComposant(tag - 1, 6.f);
  legende(700, y, "Compressor");
  CAffichageNivComp* comp = f.InitAffichageNivComp(700, y + 18, valeur(0), 0, l, nullptr);
  // The first curve follows the diagonal to 0.5, then rises 0.125 over the remaining 0.5, a 4 to 1
  // ratio. The second bends at 0.75 and rises 0.05 over 0.25, which is 5 to 1.
  comp->SetNbThrehold(0, 3);
  comp->SetThreshold(0, 0, 0.f, 0.f);
  comp->SetThreshold(0, 1, 0.5f, 0.5f);
  comp->SetThreshold(0, 2, 1.f, 0.625f);
  comp->SetNbThrehold(1, 3);
  comp->SetThreshold(1, 0, 0.f, 0.f);
  comp->SetThreshold(1, 1, 0.75f, 0.75f);
  comp->SetThreshold(1, 2, 1.f, 0.8f);
  // Twenty input levels from 0.2 to 0.865, with outputs computed to lie on the first curve: 0.9
  // would give 0.6, and the last gives about 0.591.
  for (int k = 0; k < 20; ++k) {
    float e = 0.2f + 0.035f * k;
    comp->SetValueComp(0, e, e < 0.5f ? e : 0.5f + (e - 0.5f) / 4);
  }
  legende(840, y, "LEDs: off, on");
  for (int k = 0; k < 2; ++k) {
    CLed* led = f.InitLed(840 + 24 * k, y + 18, valeur(static_cast<float>(k)), 0, l, nullptr);
    led->setLedParametre(0);
  }
  legende(840, y + 44, "Strip, offset 40");
  auto* cadre = new CViewContainer(CRect(840, y + 62, 990, y + 92));
  cadre->setBackgroundColor(palette::kPanneau);
  frame->addView(cadre);
  // Placed at 0, 0 because positions inside the container are relative to it. The 150-pixel window
  // is wider than one 120-pixel page, so the strip has to join pages.
  CAnimationHorizontale* strip = f.InitAnimation(0, 0, valeur(0), 0, cadre);
  for (int p = 0; p < 3; ++p)
    strip->SetNewBitmapOffscreen(
        f.dessine(120, 30,
                  [p](cairo_t* cr) {
                    rectangle(cr, 0, 0, 120, 30, palette::kPanneau);
                    // Six bars brighten from left to right. Page 1 has its own accent and page 2
                    // half the strength, so a page in the wrong place can be told apart.
                    for (int k = 0; k < 6; ++k)
                      rectangle(cr, 20 * k + 4, 6, 12, 18,
                                melange(palette::kCorps, p == 1 ? palette::kAccent2 : palette::kAccent,
                                        (k + 1) / 6.0 * (p == 2 ? 0.5 : 1)));
                  }),
        p);
  strip->SetNewOffset(CPoint(40, 0));

  // Timeline and spectrum.
  y = y0 + 150;
  legende(10, y, "Timeline: snap grid, three elements, scope trace");
  // Sets aside 40 tags, ten for each of four elements, of which the first five are used. The grid
  // itself takes the tag after this block.
  int t0 = tag;
  tag += 40;
  CAffichageGrid* grille = f.InitAffichageGrid(10, y + 18, valeur(0), 0, l, nullptr);
  const float elements[3][3] = {{0.05f, 0.2f, 0.7f}, {0.3f, 0.42f, 0.35f}, {0.5f, 0.72f, 0.55f}};
  for (int i = 0; i < 4; ++i) {
    int b = t0 + 10 * i;
    grille->AddElement(b, b + 1, b + 2, b + 3, b + 4, -1);
    // The fourth element is registered but gets no values here, so the picture has three elements,
    // as its caption says.
    if (i == 3) continue;
    fonctions.valeurs[b] = elements[i][0];
    fonctions.valeurs[b + 1] = elements[i][1];
    fonctions.valeurs[b + 2] = 1.f;
    fonctions.valeurs[b + 3] = i == 1 ? 1.f : 0.f;
    fonctions.valeurs[b + 4] = elements[i][2];
  }
  grille->SetMesure(4, 2, 4, 1);
  grille->setOnlyRefresh(0, 1);
  grille->setImagePoint(f.dessine(2, 2, [](cairo_t* cr) { rectangle(cr, 0, 0, 2, 2, palette::kAccent2); }),
                        0);
  grille->MiseAJourComposant(grille->getTag(), 0.f);
  // One step per pixel of the 600-pixel grid, stopping at 0.55 of its width. The sine repeats
  // about every 70 steps and decays from 0.8 to roughly 0.35.
  for (int k = 1; k <= 330; ++k)
    grille->MajPositionCourante(k / 600.f, 0.8f * std::sin(k * 0.09f) * std::exp(-k / 400.f));
  legende(640, y, "Spectrum: two curves, bubble");
  CAffichageDisplay* d = f.InitDisplay(640, y + 18, valeur(0.42f), 0, 0, 0, l, nullptr);
  d->setMarges(10, 10, 20.f, 20000.f);
  d->setNbrCourbe(2, 512, 44100.f);
  float bruit[512], pic[512];
  for (int k = 0; k < 512; ++k) {
    // Bins are about 43 Hz wide, and the half-bin shift puts the first at 21.5 Hz. Without it the
    // frequency would start at 0, which breaks both the division and the logarithm below.
    double fr = (k + 0.5) * 44100.0 / 1024;
    bruit[k] = static_cast<float>(0.3 / std::sqrt(fr / 100) * (1 + 0.3 * std::sin(k * 0.7)));
    // A bump of height 0.8 around 1000 Hz, symmetric on a logarithmic frequency axis; the 0.002
    // floor keeps the curve above zero far from the peak.
    pic[k] = static_cast<float>(0.002 + 0.8 * std::exp(-std::pow(std::log(fr / 1000) * 6, 2)));
  }
  for (int c = 0; c < 2; ++c) d->setImagePoint(nullptr, 1, c);
  d->setPointeurZone(bruit, 0);
  d->setPointeurZone(pic, 1);
  d->setNbrOtherGrad(1);
  d->setOtherGrad(0, 2500.f);
  d->AddPopup();
  d->SetPopupPosition(-1, 4, 160, 14);
  d->SetIndexParametre(d->getTag(), 1);

  // Matrices, dual knob, percentage fields, step grid.
  y = y0 + 290;
  legende(10, y, "Pin matrix, row and column lit");
  ie.matrices[tag] = {1.f,  0.f, -0.6f, 0.f,  0.3f, 0.f, 0.f, 0.8f, 0.f,   0.f, -1.f, 0.f,
                      0.6f, 0.f, 0.f,   0.2f, 0.f,  0.f, 0.f, 0.f,  -0.3f, 0.f, 0.f,  1.f};
  f.InitMatriceSwitch(10, y + 18, valeur(0), 0, l, nullptr)->SetLigneColonneEclairee(2, 3, 1);
  legende(216, y, "Newer pin matrix");
  std::vector<float> nouvelle(40, 0.f);
  // Writes the diagonal from column 2, row k to column k + 2, with -1, -0.5, 0, 0.5 and 1, to go
  // through the range of the film's five frames. Entries 1 and 9 are column 1 of the first two
  // rows and do not collide with it.
  for (int k = 0; k < 5; ++k) nouvelle[k * 8 + k + 2] = -1.f + 0.5f * k;
  nouvelle[1] = nouvelle[9] = 1.f;
  ie.matrices[tag] = nouvelle;
  f.InitMatriceSwitchNouvelle(216, y + 18, valeur(0), 0, l, nullptr)->SetLigneColonneEclairee(4, 6, 1);
  legende(380, y, "Dual knobs");
  for (int k = 0; k < 2; ++k) {
    // A dual knob needs two consecutive tags, so both values are stored by hand and the tag
    // advances by 2 instead of going through valeur.
    fonctions.valeurs[tag] = k ? 0.8f : 0.3f;
    fonctions.valeurs[tag + 1] = k ? 0.2f : 0.7f;
    f.InitBoutonRotatifDouble(380 + 74 * k, y + 18, tag, tag + 1, 0, 0, 0, l, nullptr);
    tag += 2;
  }
  legende(530, y, "Percentage fields");
  for (int k = 0; k < 4; ++k) {
    int x = 530 + 62 * (k % 2), yy = y + 18 + 26 * (k / 2);
    CTypeBoutonText* type = f.GetTypeBoutonText(0);
    // Added before the field itself, so that it is painted beneath and its font colour is already
    // set when the field draws.
    frame->addView(new CPuits(CRect(x, yy, x + 56, yy + 20), type->bitmap0));
    const float v[4] = {0.5f, 1.f, 0.f, 0.374f};
    CBoutonText* champ = f.InitBoutonText(x, yy, valeur(v[k]), 0, 0, 0, l, nullptr);
    champ->setFont(kNormalFontSmall);
    if (k == 3) champ->setModeGris(1);
  }
  legende(670, y, "Step grid: a triplet, step 5 playing");
  CAffichageStepSeq* pas = f.InitAffichageStepSeq(670, y + 18, valeur(0), 0, l, nullptr);
  pas->SetNbrBeat(4);
  pas->SetNbrStepBeat(3, 3, 3);
  for (int t = 0; t < 4; ++t)
    for (int s = 0; s < 16; ++s) {
      // A fixed pattern that is the same in each run. For t = 0 the test is 3s % 5 < 2, which
      // turns on steps 0, 2, 5, 7 and so on; t = 1 starts with steps 0 and 1.
      pas->SetActifStep((s * (t + 3) + t) % 5 < 2 ? 1 : 0, s, t);
      // Steps 2, 6, 10 and 14 are divided in two, so split and whole steps appear side by side,
      // both active and inactive.
      pas->SetDivisionStep(s % 4 == 2 ? 2 : 0, s, t);
      if (s == 5) pas->SetHighlightStep(s, t, 1);
    }

  // Older keyboard and help panel.
  y = y0 + 450;
  legende(10, y, "Older keyboard, range D3 to A4");
  CElementClavier* clavier = f.InitClavier(10, y + 18, valeur(0), 0, l, nullptr);
  // A C major chord and an F sharp, so both key images are used. Note 36 lies below the range 38
  // to 57 set next, which shows a held key outside the limits.
  for (int n : {36, 40, 43, 54}) clavier->MiseAJourClavier(clavier->getTag(), n, 1);
  clavier->MiseAJourLimiteClavier(clavier->getTag(), 38, 57);
  legende(250, y, "Help panel");
  auto* aide = new CDisplayAide(CRect(250, y + 18, 560, y + 88), l, 0,
                                f.dessine(310, 70, [](cairo_t* cr) { puits(cr, 310, 70); }), &ie);
  frame->addView(aide);
  aide->setFont(kNormalFontSmaller);
  aide->setNbCharMax(512, 52, 4);
  aide->setMarges(6, 6, 4, 4);
  aide->setPointeurAide(
      "Cutoff: sets the frequency where the filter starts to cut. Turn it down for a darker sound,*"
      "up for a brighter one. Drag with Shift for fine steps.");
  // The help panel ends at y + 88, lower than the keyboard at y + 80, so this leaves two pixels
  // below the last widget.
  return y + 90;
}

}  // namespace tolv
