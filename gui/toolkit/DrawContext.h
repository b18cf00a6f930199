#pragma once
// Drawing: fonts, the draw context over a cairo surface and offscreen contexts.
//
// Every view draws through a CDrawContext, whether into the frame's back buffer
// (blitted to the X window) or into an offscreen image for tests and tools; the
// same calls give the same pixels in both. Font options are fixed (grey
// antialiasing, no hinting) so text renders identically everywhere. Axis-aligned
// lines cover the half-open pixel span from their first to their last point.

#include <cairo.h>

#include <string>

#include "gui/toolkit/Geometrie.h"

namespace tolv {
namespace ui {

class CBitmap;

enum CTxtFace { kNormalFace = 0, kBoldFace = 1 << 1, kItalicFace = 1 << 2 };

// A font by family name, size in pixels and style. Every family resolves to
// DejaVu Sans (fonts-dejavu-core), the one face the system relies on, or to
// its condensed cut (fonts-dejavu-extra) when the name holds "Condensed".
class CFontDesc : public CBaseObject {
 public:
  CFontDesc(const char* nom = "DejaVu Sans", CCoord taille = 12, int32 style = 0);
  const std::string& getName() const { return nom_; }
  CCoord getSize() const { return taille_; }
  int32 getStyle() const { return style_; }
  void setSize(CCoord t) { taille_ = t; }
  void setStyle(int32 s) { style_ = s; }

 private:
  std::string nom_;
  CCoord taille_;
  int32 style_;
};
using CFontRef = CFontDesc*;

// Stock fonts, alive for the whole process.
extern CFontRef kSystemFont;
extern CFontRef kNormalFontVeryBig;
extern CFontRef kNormalFontBig;
extern CFontRef kNormalFont;
extern CFontRef kNormalFontSmall;
extern CFontRef kNormalFontSmaller;
extern CFontRef kNormalFontVerySmall;

// The face every font resolves to.
const char* NomFamilleResolue();

enum CHoriTxtAlign { kLeftText = 0, kCenterText, kRightText };

// A text as drawString drew it, for the legibility checks of tests and tools:
// where its ink lies and where it could show (its rectangle within the clip),
// both in device pixels, its size and colour, and the ground it was drawn on
// (the median-luminance pixel under its ink, read before the text was drawn).
struct stTexteDessine {
  std::string texte;
  CRect encre, visible;
  CCoord taille;
  CColor couleur, fond;
};
// Called for every text drawn while it is set; main thread only.
using ObservateurTexte = void (*)(const stTexteDessine& texte, void* donnee);
enum CDrawStyle { kDrawStroked = 0, kDrawFilled, kDrawFilledAndStroked };

class CDrawContext {
 public:
  // Draws on `surface` (not owned); the context keeps its own cairo state.
  explicit CDrawContext(cairo_surface_t* surface);
  virtual ~CDrawContext();
  CDrawContext(const CDrawContext&) = delete;
  CDrawContext& operator=(const CDrawContext&) = delete;

  cairo_t* getCairo() const { return cr_; }
  cairo_surface_t* getSurface() const { return surface_; }

  void setFrameColor(const CColor& c) { couleurTrait_ = c; }
  const CColor& getFrameColor() const { return couleurTrait_; }
  void setFillColor(const CColor& c) { couleurFond_ = c; }
  const CColor& getFillColor() const { return couleurFond_; }
  void setFontColor(const CColor& c) { couleurTexte_ = c; }
  const CColor& getFontColor() const { return couleurTexte_; }
  void setLineWidth(CCoord w) { epaisseur_ = w; }
  CCoord getLineWidth() const { return epaisseur_; }
  // Size 0 keeps the font's own size; style -1 keeps its own style.
  void setFont(const CFontDesc* font, CCoord taille = 0, int32 style = -1);
  const CFontDesc& getFont() const { return police_; }
  void setGlobalAlpha(float a) { alphaGlobal_ = a; }
  float getGlobalAlpha() const { return alphaGlobal_; }

  void drawLine(const CPoint& a, const CPoint& b);
  void drawRect(const CRect& r, CDrawStyle style = kDrawStroked);
  void drawEllipse(const CRect& r, CDrawStyle style = kDrawStroked);
  void drawPoint(const CPoint& p, const CColor& c);
  void drawString(const char* texte, const CRect& r, CHoriTxtAlign align = kCenterText,
                  bool antialias = true);
  CCoord getStringWidth(const char* texte);
  // Process-wide; null stops the observation.
  static void setObservateurTexte(ObservateurTexte observateur, void* donnee);

  // Translation of everything drawn afterwards (views draw in their parent's
  // coordinates); nested pairs restore in reverse order.
  void pushOffset(const CPoint& decalage);
  void popOffset();
  CPoint getOffset() const { return decalage_; }
  // Clip, in current coordinates; pairs like the offset.
  void pushClip(const CRect& r);
  void popClip();

 protected:
  void appliqueCouleur(const CColor& c);
  void observeTexte(const char* texte, CCoord x, CCoord y);
  void appliquePolice();
  cairo_surface_t* surface_;
  cairo_t* cr_;
  CColor couleurTrait_ = kBlackCColor, couleurFond_ = kWhiteCColor, couleurTexte_ = kWhiteCColor;
  CCoord epaisseur_ = 1;
  float alphaGlobal_ = 1.f;
  CFontDesc police_;
  CPoint decalage_;
  CPoint pileDecalage_[64];
  int niveauDecalage_ = 0;
};

// A context drawing into an image of its own (ARGB, premultiplied). The image
// outlives the context through getBitmap().
class COffscreenContext : public CDrawContext {
 public:
  static COffscreenContext* create(CCoord largeur, CCoord hauteur);
  ~COffscreenContext() override;
  // A bitmap of the image drawn so far (a new reference for the caller).
  CBitmap* getBitmap();
  int getWidth() const;
  int getHeight() const;
  // Writes the image as a PNG file; false on failure.
  bool ecritPng(const char* chemin);

 private:
  explicit COffscreenContext(cairo_surface_t* image);
};

}  // namespace ui
}  // namespace tolv
