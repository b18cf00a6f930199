#include "gui/toolkit/Bitmap.h"

#include <cstdio>

#include "gui/toolkit/DrawContext.h"

namespace tolv {
namespace ui {

namespace {
std::string& dossierRessources() {
  static std::string dossier = ".";
  return dossier;
}
}  // namespace

void CBitmap::setResourceFolder(const std::string& dossier) { dossierRessources() = dossier; }
const std::string& CBitmap::getResourceFolder() { return dossierRessources(); }

std::string CBitmap::cheminRessource(int32 numero) {
  char nom[32];
  std::snprintf(nom, sizeof nom, numero < 100000 ? "bmp%05d.png" : "bmp%07d.png", numero);
  return dossierRessources() + "/" + nom;
}

CBitmap::CBitmap(const CResourceDescription& desc) : description_(desc) {
  cairo_surface_t* lue = cairo_image_surface_create_from_png(cheminRessource(desc.u).c_str());
  if (cairo_surface_status(lue) == CAIRO_STATUS_SUCCESS) {
    image_ = lue;
  } else {
    cairo_surface_destroy(lue);
  }
}

CBitmap::CBitmap(cairo_surface_t* img, double facteurEchelle) : description_(-1) {
  setSurface(img, facteurEchelle);
}

CBitmap::~CBitmap() {
  if (image_) cairo_surface_destroy(image_);
}

void CBitmap::setSurface(cairo_surface_t* nouvelle, double facteurEchelle) {
  if (nouvelle) cairo_surface_reference(nouvelle);
  if (image_) cairo_surface_destroy(image_);
  image_ = nouvelle;
  setScaleFactor(facteurEchelle);
}

CCoord CBitmap::getWidth() const { return image_ ? cairo_image_surface_get_width(image_) / echelle_ : 0; }
CCoord CBitmap::getHeight() const { return image_ ? cairo_image_surface_get_height(image_) / echelle_ : 0; }

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& offset, float alpha) {
  if (!image_ || !context || dest.isEmpty()) return;
  cairo_t* cr = context->getCairo();
  cairo_save(cr);
  cairo_rectangle(cr, dest.left, dest.top, dest.getWidth(), dest.getHeight());
  cairo_clip(cr);
  cairo_translate(cr, dest.left - offset.x, dest.top - offset.y);
  if (echelle_ != 1.0) cairo_scale(cr, 1.0 / echelle_, 1.0 / echelle_);
  cairo_set_source_surface(cr, image_, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), echelle_ != 1.0 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  float a = alpha * context->getGlobalAlpha();
  if (a >= 1.f)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, a < 0 ? 0 : a);
  cairo_restore(cr);
}

}  // namespace ui
}  // namespace tolv
