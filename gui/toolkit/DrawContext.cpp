/*
 * Draws lines, rectangles, ellipses, points and clipped text through cairo, and wraps an image of
 * its own for offscreen work. Colours, thickness and font live in members: a drawing call turns
 * the colour it needs into cairo's source just before painting, while the font is pushed to cairo
 * when it changes. Offsets and clips share cairo's single save stack, so their push and pop calls
 * must nest strictly, and each pop selects the font again. Text can also be reported to one
 * process-wide observer before it is painted.
 */
#include "gui/toolkit/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/toolkit/Bitmap.h"

namespace tolv {
namespace ui {

namespace {
const char* const kFamille = "DejaVu Sans";
const char* const kFamilleEtroite = "DejaVu Sans Condensed";

// Stock fonts live for the whole process (never released: views and
// descriptors may hold them until exit).
CFontDesc* police(CCoord taille, int32 style = 0) { return new CFontDesc(kFamille, taille, style); }
}  // namespace

// These pointers are filled during static initialisation, and a context copies kNormalFont when
// built, so no context may be created before that has run.
CFontRef kSystemFont = police(12);
CFontRef kNormalFontVeryBig = police(18);
CFontRef kNormalFontBig = police(16);
CFontRef kNormalFont = police(14);
CFontRef kNormalFontSmall = police(12);
CFontRef kNormalFontSmaller = police(11);
CFontRef kNormalFontVerySmall = police(9);

const char* NomFamilleResolue() { return kFamille; }

CFontDesc::CFontDesc(const char* n, CCoord t, int32 s) : nom_(n ? n : kFamille), taille_(t), style_(s) {}

namespace {
ObservateurTexte observateurTexte = nullptr;
void* donneeObservateur = nullptr;
}  // namespace

// The context starts with its own copy of the stock font, so later size or style changes on it
// never reach kNormalFont. Setting the options here replaces cairo's defaults; with metric hinting
// off, text advances are not rounded to whole pixels.
CDrawContext::CDrawContext(cairo_surface_t* s) : surface_(s), cr_(cairo_create(s)), police_(*kNormalFont) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
  appliquePolice();
}

// Only the cairo context is released here; the surface stays with whoever supplied it.
CDrawContext::~CDrawContext() { cairo_destroy(cr_); }

// Converts bytes to cairo's 0..1 range and multiplies the global alpha in: alpha 128 with a global
// alpha of 0.5 gives about 0.25. Since drawing calls go through here each time, a changed colour
// or global alpha takes effect on the next one.
void CDrawContext::appliqueCouleur(const CColor& c) {
  cairo_set_source_rgba(cr_, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0 * alphaGlobal_);
}

void CDrawContext::appliquePolice() {
  // Every family resolves to the one face the system ships (its condensed cut
  // for a family that asks for it); the style picks its bold and oblique variants.
  bool etroite = police_.getName().find("Condensed") != std::string::npos;
  cairo_select_font_face(
      cr_, etroite ? kFamilleEtroite : kFamille,
      (police_.getStyle() & kItalicFace) ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
      (police_.getStyle() & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr_, police_.getSize());
}

// Copies the font first, then applies the overrides to the copy, so the caller's object is
// untouched. A null font changes nothing, not even size or style. Style 0 counts as an override
// and forces the plain face.
void CDrawContext::setFont(const CFontDesc* font, CCoord taille, int32 style) {
  if (!font) return;
  police_ = *font;
  if (taille > 0) police_.setSize(taille);
  if (style >= 0) police_.setStyle(style);
  appliquePolice();
}

void CDrawContext::drawLine(const CPoint& a, const CPoint& b) {
  appliqueCouleur(couleurTrait_);
  if (a.y == b.y || a.x == b.x) {
    // Axis-aligned: the half-open span of pixels, epaisseur pixels thick.
    CCoord x0 = std::fmin(a.x, b.x), x1 = std::fmax(a.x, b.x);
    CCoord y0 = std::fmin(a.y, b.y), y1 = std::fmax(a.y, b.y);
    // A horizontal line from x 2 to x 10 at y 5 with thickness 1 fills pixels 2 to 9 of row 5.
    // Thickness grows downwards, or rightwards for a vertical line, and two equal points draw
    // nothing.
    if (a.y == b.y)
      cairo_rectangle(cr_, x0, y0, x1 - x0, epaisseur_);
    else
      cairo_rectangle(cr_, x0, y0, epaisseur_, y1 - y0);
    cairo_fill(cr_);
    return;
  }
  cairo_set_line_width(cr_, epaisseur_);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  // The half-pixel shift runs a slanted line through pixel centres instead of pixel corners.
  cairo_move_to(cr_, a.x + 0.5, a.y + 0.5);
  cairo_line_to(cr_, b.x + 0.5, b.y + 0.5);
  cairo_stroke(cr_);
}

void CDrawContext::drawRect(const CRect& r, CDrawStyle style) {
  if (r.isEmpty()) return;
  // The fill goes first so that the outline is painted over its edge.
  if (style != kDrawStroked) {
    appliqueCouleur(couleurFond_);
    cairo_rectangle(cr_, r.left, r.top, r.getWidth(), r.getHeight());
    cairo_fill(cr_);
  }
  if (style != kDrawFilled) {
    appliqueCouleur(couleurTrait_);
    // Cairo centres a stroke on its path, so the path is inset by half the thickness to keep the
    // outline inside the rectangle. With a width of 10 and thickness 2 it runs from 1 to 9, and
    // the ink covers 0 to 10.
    CCoord d = epaisseur_ / 2;
    cairo_set_line_width(cr_, epaisseur_);
    cairo_rectangle(cr_, r.left + d, r.top + d, r.getWidth() - epaisseur_, r.getHeight() - epaisseur_);
    cairo_stroke(cr_);
  }
}

void CDrawContext::drawEllipse(const CRect& r, CDrawStyle style) {
  if (r.isEmpty()) return;
  auto trace = [&](CCoord retrait) {
    cairo_save(cr_);
    cairo_translate(cr_, r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
    // The floor of 0.01 keeps the scale from reaching zero, which cairo rejects as a
    // non-invertible matrix and which would leave the context in error.
    cairo_scale(cr_, std::fmax(r.getWidth() / 2 - retrait, 0.01),
                std::fmax(r.getHeight() / 2 - retrait, 0.01));
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    // Restoring drops the scale but keeps the path, which is not part of cairo's saved state. The
    // later stroke therefore has an even thickness instead of one stretched with the ellipse.
    cairo_restore(cr_);
  };
  if (style != kDrawStroked) {
    appliqueCouleur(couleurFond_);
    trace(0);
    cairo_fill(cr_);
  }
  if (style != kDrawFilled) {
    appliqueCouleur(couleurTrait_);
    trace(epaisseur_ / 2);
    cairo_set_line_width(cr_, epaisseur_);
    cairo_stroke(cr_);
  }
}

void CDrawContext::drawPoint(const CPoint& p, const CColor& c) {
  appliqueCouleur(c);
  cairo_rectangle(cr_, p.x, p.y, 1, 1);
  cairo_fill(cr_);
}

CCoord CDrawContext::getStringWidth(const char* texte) {
  if (!texte || !*texte) return 0;
  cairo_text_extents_t e;
  cairo_text_extents(cr_, texte, &e);
  // The advance, not the ink width, so leading and trailing spaces count when text is aligned.
  return e.x_advance;
}

void CDrawContext::drawString(const char* texte, const CRect& r, CHoriTxtAlign align, bool antialias) {
  if (!texte || !*texte) return;
  cairo_font_extents_t fe;
  cairo_font_extents(cr_, &fe);
  CCoord largeur = getStringWidth(texte);
  CCoord x = r.left;
  if (align == kCenterText) x = r.left + (r.getWidth() - largeur) / 2;
  if (align == kRightText) x = r.right - largeur;
  // The baseline that centres the ascent plus descent box vertically. For height 20, ascent 11 and
  // descent 3 it lies 14 below the top, leaving 3 free above and below.
  CCoord y = r.top + (r.getHeight() + fe.ascent - fe.descent) / 2;
  // The saved state confines both the clip and the antialiasing change below to this one text.
  // Text wider than the rectangle is cut on both sides when centred, and at its start when
  // right-aligned.
  cairo_save(cr_);
  cairo_rectangle(cr_, r.left, r.top, r.getWidth(), r.getHeight());
  cairo_clip(cr_);
  if (!antialias) {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_get_font_options(cr_, o);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr_, o);
    cairo_font_options_destroy(o);
  }
  appliqueCouleur(couleurTexte_);
  // Must come before the text is shown, because the observer's ground colour is read from the
  // pixels still underneath.
  if (observateurTexte) observeTexte(texte, std::round(x), std::round(y));
  cairo_move_to(cr_, std::round(x), std::round(y));
  cairo_show_text(cr_, texte);
  cairo_restore(cr_);
}

void CDrawContext::setObservateurTexte(ObservateurTexte o, void* d) {
  observateurTexte = o;
  donneeObservateur = d;
}

// Relies on the state drawString has set up: the clip, the font options and a non-null observer.
// Extents come in user coordinates and are converted to device pixels so they can index the image.
void CDrawContext::observeTexte(const char* texte, CCoord x, CCoord y) {
  cairo_text_extents_t e;
  cairo_text_extents(cr_, texte, &e);
  auto device = [this](double ux, double uy) {
    cairo_user_to_device(cr_, &ux, &uy);
    return CPoint(ux, uy);
  };
  auto rect = [&](double x0, double y0, double x1, double y1) {
    CPoint a = device(x0, y0), b = device(x1, y1);
    return CRect(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.x, b.x), std::fmax(a.y, b.y));
  };
  stTexteDessine t;
  t.texte = texte;
  t.encre = rect(x + e.x_bearing, y + e.y_bearing, x + e.x_bearing + e.width, y + e.y_bearing + e.height);
  double cx0, cy0, cx1, cy1;
  cairo_clip_extents(cr_, &cx0, &cy0, &cx1, &cy1);
  t.visible = rect(cx0, cy0, cx1, cy1);
  t.taille = police_.getSize();
  t.couleur = couleurTexte_;
  // Reports the alpha really used: 128 under a global alpha of 0.5 becomes 64.
  t.couleur.alpha = static_cast<uint8_t>(std::lround(couleurTexte_.alpha * alphaGlobal_));
  // The ground: the pixel of median luminance under the visible ink.
  cairo_surface_flush(surface_);
  const int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const unsigned char* d = cairo_image_surface_get_data(surface_);
  CRect zone = t.encre;
  zone.bound(t.visible);
  std::vector<std::pair<double, CColor>> pixels;
  // Without readable ARGB32 pixels, or with no ink visible, the list stays empty and the ground
  // keeps its default value.
  if (d && cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_ARGB32)
    for (int py = std::max(0, static_cast<int>(zone.top));
         py < std::min(h, static_cast<int>(std::ceil(zone.bottom))); ++py)
      for (int px = std::max(0, static_cast<int>(zone.left));
           px < std::min(w, static_cast<int>(std::ceil(zone.right))); ++px) {
        uint32_t v = *reinterpret_cast<const uint32_t*>(d + py * stride + 4 * px);
        int a = static_cast<int>(v >> 24);
        // Undoes the premultiplication: a stored 64 at alpha 128 gives 127. A fully transparent
        // pixel would divide by zero, so it counts as black.
        auto canal = [a](uint32_t c) { return static_cast<uint8_t>(a ? std::min(255u, c * 255u / a) : 0u); };
        CColor c{canal((v >> 16) & 255), canal((v >> 8) & 255), canal(v & 255), 255};
        pixels.push_back({0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue, c});
      }
  if (!pixels.empty()) {
    // A partial sort is enough, since only the middle element is read; for an even count it is the
    // upper of the two middle ones.
    std::nth_element(pixels.begin(), pixels.begin() + pixels.size() / 2, pixels.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    t.fond = pixels[pixels.size() / 2].second;
  }
  observateurTexte(t, donneeObservateur);
}

// Cairo's matrix moves the drawing, while decalage_ keeps the running sum for getOffset. Pushing
// (10, 5) then (3, 2) reports (13, 7), and one pop brings back (10, 5).
void CDrawContext::pushOffset(const CPoint& d) {
  cairo_save(cr_);
  cairo_translate(cr_, d.x, d.y);
  if (niveauDecalage_ < 64) pileDecalage_[niveauDecalage_] = decalage_;
  ++niveauDecalage_;
  decalage_.offset(d.x, d.y);
}

void CDrawContext::popOffset() {
  if (niveauDecalage_ <= 0) return;
  --niveauDecalage_;
  if (niveauDecalage_ < 64) decalage_ = pileDecalage_[niveauDecalage_];
  cairo_restore(cr_);
  // The restore also brought back the font cairo had at the push, whereas police_ may have been
  // changed since; selecting it again keeps the two in step.
  appliquePolice();
}

// Cairo intersects the new clip with the current one, so a nested clip can only shrink the visible
// area.
void CDrawContext::pushClip(const CRect& r) {
  cairo_save(cr_);
  cairo_rectangle(cr_, r.left, r.top, r.getWidth(), r.getHeight());
  cairo_clip(cr_);
}

// No level is counted here, unlike popOffset, so each call must match an earlier pushClip.
void CDrawContext::popClip() {
  cairo_restore(cr_);
  appliquePolice();
}

// Fractions are dropped, so 100.9 gives 100 pixels. Returns null for a side below 1 or above
// 32767, or when cairo cannot make the image; otherwise the caller owns the context.
COffscreenContext* COffscreenContext::create(CCoord largeur, CCoord hauteur) {
  int w = static_cast<int>(largeur), h = static_cast<int>(hauteur);
  if (w <= 0 || h <= 0 || w > 32767 || h > 32767) return nullptr;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return nullptr;
  }
  return new COffscreenContext(image);
}

COffscreenContext::COffscreenContext(cairo_surface_t* image) : CDrawContext(image) {}

// The cairo context holds its own reference of the image, released by the base.
COffscreenContext::~COffscreenContext() { cairo_surface_destroy(surface_); }

CBitmap* COffscreenContext::getBitmap() {
  // Flushing completes pending drawing before the image is handed on.
  cairo_surface_flush(surface_);
  return new CBitmap(surface_, 1.0);
}

int COffscreenContext::getWidth() const { return cairo_image_surface_get_width(surface_); }
int COffscreenContext::getHeight() const { return cairo_image_surface_get_height(surface_); }

bool COffscreenContext::ecritPng(const char* chemin) {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, chemin) == CAIRO_STATUS_SUCCESS;
}

}  // namespace ui
}  // namespace tolv
