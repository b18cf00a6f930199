#include "gui/toolkit/DrawContext.h"

#include <cmath>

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

CFontRef kSystemFont = police(12);
CFontRef kNormalFontVeryBig = police(18);
CFontRef kNormalFontBig = police(16);
CFontRef kNormalFont = police(14);
CFontRef kNormalFontSmall = police(12);
CFontRef kNormalFontSmaller = police(11);
CFontRef kNormalFontVerySmall = police(9);

const char* NomFamilleResolue() { return kFamille; }

CFontDesc::CFontDesc(const char* n, CCoord t, int32 s) : nom(n ? n : kFamille), taille(t), style(s) {}

CDrawContext::CDrawContext(cairo_surface_t* s) : surface(s), cr(cairo_create(s)), police(*kNormalFont) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  appliquePolice();
}

CDrawContext::~CDrawContext() { cairo_destroy(cr); }

void CDrawContext::appliqueCouleur(const CColor& c) {
  cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0 * alphaGlobal);
}

void CDrawContext::appliquePolice() {
  // Every family resolves to the one face the system ships (its condensed cut
  // for a family that asks for it); the style picks its bold and oblique variants.
  bool etroite = police.getName().find("Condensed") != std::string::npos;
  cairo_select_font_face(
      cr, etroite ? kFamilleEtroite : kFamille,
      (police.getStyle() & kItalicFace) ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
      (police.getStyle() & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, police.getSize());
}

void CDrawContext::setFont(const CFontDesc* font, CCoord taille, int32 style) {
  if (!font) return;
  police = *font;
  if (taille > 0) police.setSize(taille);
  if (style >= 0) police.setStyle(style);
  appliquePolice();
}

void CDrawContext::drawLine(const CPoint& a, const CPoint& b) {
  appliqueCouleur(couleurTrait);
  if (a.y == b.y || a.x == b.x) {
    // Axis-aligned: the half-open span of pixels, epaisseur pixels thick.
    CCoord x0 = std::fmin(a.x, b.x), x1 = std::fmax(a.x, b.x);
    CCoord y0 = std::fmin(a.y, b.y), y1 = std::fmax(a.y, b.y);
    if (a.y == b.y)
      cairo_rectangle(cr, x0, y0, x1 - x0, epaisseur);
    else
      cairo_rectangle(cr, x0, y0, epaisseur, y1 - y0);
    cairo_fill(cr);
    return;
  }
  cairo_set_line_width(cr, epaisseur);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
  cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
  cairo_stroke(cr);
}

void CDrawContext::drawRect(const CRect& r, CDrawStyle style) {
  if (r.isEmpty()) return;
  if (style != kDrawStroked) {
    appliqueCouleur(couleurFond);
    cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
    cairo_fill(cr);
  }
  if (style != kDrawFilled) {
    appliqueCouleur(couleurTrait);
    CCoord d = epaisseur / 2;
    cairo_set_line_width(cr, epaisseur);
    cairo_rectangle(cr, r.left + d, r.top + d, r.getWidth() - epaisseur, r.getHeight() - epaisseur);
    cairo_stroke(cr);
  }
}

void CDrawContext::drawEllipse(const CRect& r, CDrawStyle style) {
  if (r.isEmpty()) return;
  auto trace = [&](CCoord retrait) {
    cairo_save(cr);
    cairo_translate(cr, r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
    cairo_scale(cr, std::fmax(r.getWidth() / 2 - retrait, 0.01),
                std::fmax(r.getHeight() / 2 - retrait, 0.01));
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  };
  if (style != kDrawStroked) {
    appliqueCouleur(couleurFond);
    trace(0);
    cairo_fill(cr);
  }
  if (style != kDrawFilled) {
    appliqueCouleur(couleurTrait);
    trace(epaisseur / 2);
    cairo_set_line_width(cr, epaisseur);
    cairo_stroke(cr);
  }
}

void CDrawContext::drawPoint(const CPoint& p, const CColor& c) {
  appliqueCouleur(c);
  cairo_rectangle(cr, p.x, p.y, 1, 1);
  cairo_fill(cr);
}

CCoord CDrawContext::getStringWidth(const char* texte) {
  if (!texte || !*texte) return 0;
  cairo_text_extents_t e;
  cairo_text_extents(cr, texte, &e);
  return e.x_advance;
}

void CDrawContext::drawString(const char* texte, const CRect& r, CHoriTxtAlign align, bool antialias) {
  if (!texte || !*texte) return;
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  CCoord largeur = getStringWidth(texte);
  CCoord x = r.left;
  if (align == kCenterText) x = r.left + (r.getWidth() - largeur) / 2;
  if (align == kRightText) x = r.right - largeur;
  CCoord y = r.top + (r.getHeight() + fe.ascent - fe.descent) / 2;
  cairo_save(cr);
  cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
  cairo_clip(cr);
  if (!antialias) {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_get_font_options(cr, o);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
  }
  appliqueCouleur(couleurTexte);
  cairo_move_to(cr, std::round(x), std::round(y));
  cairo_show_text(cr, texte);
  cairo_restore(cr);
}

void CDrawContext::pushOffset(const CPoint& d) {
  cairo_save(cr);
  cairo_translate(cr, d.x, d.y);
  if (niveauDecalage < 64) pileDecalage[niveauDecalage] = decalage;
  ++niveauDecalage;
  decalage.offset(d.x, d.y);
}

void CDrawContext::popOffset() {
  if (niveauDecalage <= 0) return;
  --niveauDecalage;
  if (niveauDecalage < 64) decalage = pileDecalage[niveauDecalage];
  cairo_restore(cr);
  appliquePolice();
}

void CDrawContext::pushClip(const CRect& r) {
  cairo_save(cr);
  cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
  cairo_clip(cr);
}

void CDrawContext::popClip() {
  cairo_restore(cr);
  appliquePolice();
}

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
COffscreenContext::~COffscreenContext() { cairo_surface_destroy(surface); }

CBitmap* COffscreenContext::getBitmap() {
  cairo_surface_flush(surface);
  return new CBitmap(surface, 1.0);
}

int COffscreenContext::getWidth() const { return cairo_image_surface_get_width(surface); }
int COffscreenContext::getHeight() const { return cairo_image_surface_get_height(surface); }

bool COffscreenContext::ecritPng(const char* chemin) {
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png(surface, chemin) == CAIRO_STATUS_SUCCESS;
}

}  // namespace ui
}  // namespace tolv
