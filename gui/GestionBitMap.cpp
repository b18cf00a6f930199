/*
 * Keeps one static cache of bitmaps, shared by all instances and keyed by number and divisor.
 * Scaling takes two stages: the constructor fixes the final size, then apresLecture resamples the
 * pixels to it. The cache holds a reference to each bitmap it hands out and drops them all when
 * the instance count falls to zero, so each registration needs one matching release.
 */
#include "gui/GestionBitMap.h"

#include <cairo.h>

#include "gui/toolkit/DrawContext.h"

namespace tolv {

using namespace ui;

std::map<std::pair<int, double>, CBitmap*> CGestionBitMap::ListeImages;
int CGestionBitMap::mCompteurInstance = 0;

// The size at the divisor is known from the file's header; the pixels are
// read and scaled once, when the bitmap is first drawn.
XBitmap::XBitmap(const CResourceDescription& desc, double s, CFrame* frame, int f) : CBitmap(desc) {
  if (!isLoaded() || s <= 0) return;
  setScaleFactor(1.0);
  if (s == 1.0) return;
  int W = largeurPx_, H = hauteurPx_;
  int h;
  double effectif = s;
  if (f > 1) {
    // Rounds the height of one frame so that the strip stays a whole multiple of f: 300 pixels, 4
    // frames and divisor 2 give 38 per frame, 152 in all. The effective divisor becomes 300/152,
    // about 1.97, and the width follows it to keep the proportions.
    h = f * static_cast<int>(H / s / f + 0.5);
    if (h < f) h = f;
    effectif = static_cast<double>(H) / h;
  } else {
    h = static_cast<int>(H / s + 0.5);
    if (h < 1) h = 1;
  }
  int w = static_cast<int>(W / effectif + 0.5);
  if (w < 1) w = 1;
  if (!frame) {  // drawn scaled at every paint instead
    setScaleFactor(effectif);
    return;
  }
  effectif_ = effectif;
  largeurPx_ = w;
  hauteurPx_ = h;
}

cairo_surface_t* XBitmap::apresLecture(cairo_surface_t* lue) {
  // Takes over lue: it is either returned unchanged or destroyed once its scaled copy has been
  // drawn.
  if (effectif_ == 1.0) return lue;
  int w = static_cast<int>(cairo_image_surface_get_width(lue) / effectif_ + 0.5);
  int h = static_cast<int>(cairo_image_surface_get_height(lue) / effectif_ + 0.5);
  cairo_surface_t* d = CreeSurfaceImage(w, h);
  cairo_t* cr = cairo_create(d);
  cairo_scale(cr, 1.0 / effectif_, 1.0 / effectif_);
  cairo_set_source_surface(cr, lue, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(lue);
  cairo_surface_flush(d);
  return d;
}

CBitmap* CGestionBitMap::getBitmap(int numero, int b, int c, double diviseur, CFrame* frame, int nbrFrame) {
  auto cle = std::make_pair(numero, diviseur);
  auto it = ListeImages.find(cle);
  // The caller shares the cache's own reference; no extra one is taken here.
  if (it != ListeImages.end()) return it->second;
  CBitmap* bitmap =
      new XBitmap(CResourceDescription(numero + b * 100000 + c * 1000000), diviseur, frame, nbrFrame);
  ListeImages[cle] = bitmap;
  return bitmap;
}

CBitmap* CGestionBitMap::getBitmapAtLaunch(int avecFrame, int numero, int b, int c, double diviseur,
                                           CFrame* frame, int nbrFrame) {
  return getBitmap(numero, b, c, diviseur, avecFrame ? frame : nullptr, nbrFrame);
}

CPoint CGestionBitMap::getSizeBitmap(int numero, int b, int c, double diviseur) {
  auto it = ListeImages.find(std::make_pair(numero, diviseur));
  if (it != ListeImages.end()) return CPoint(it->second->getWidth(), it->second->getHeight());
  CBitmap* lu = new CBitmap(CResourceDescription(numero + b * 100000 + c * 1000000));
  CPoint taille(lu->getWidth(), lu->getHeight());
  lu->forget();
  return taille;
}

int CGestionBitMap::IsBitMapLoaded(int numero, int, int, double diviseur) {
  return ListeImages.count(std::make_pair(numero, diviseur)) ? 1 : 0;
}

void CGestionBitMap::EnregistrementInstance() { ++mCompteurInstance; }

void CGestionBitMap::LiberationInstance() {
  if (--mCompteurInstance == 0) forgetAll();
}

void CGestionBitMap::forgetAll() {
  // Pointers handed out earlier must not be used after this unless their holder took a reference
  // of its own.
  for (auto& paire : ListeImages) paire.second->forget();
  ListeImages.clear();
}

}  // namespace tolv
