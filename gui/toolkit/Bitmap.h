#pragma once
// Bitmaps: images loaded by resource number from a resource folder, or made
// from an offscreen drawing.
//
// Resource n is the file "bmp%05d.png" (n below 100000) or "bmp%07d.png" in the
// folder given to setResourceFolder. A bitmap carries a scale factor: its size
// is the image's pixel size divided by it, and drawing scales the pixels by its
// inverse, so an image of 2x pixels with factor 2 draws at 1x size.

#include <cairo.h>

#include <string>

#include "gui/toolkit/Geometrie.h"

namespace tolv {
namespace ui {

class CDrawContext;

struct CResourceDescription {
  int32 u = 0;
  CResourceDescription(int32 numero = 0) : u(numero) {}
};

class CBitmap : public CBaseObject {
 public:
  // Loads the resource; a missing or unreadable file gives an empty bitmap (0 by 0).
  explicit CBitmap(const CResourceDescription& desc);
  // Takes a reference of `image` (ARGB32).
  explicit CBitmap(cairo_surface_t* image, double facteurEchelle = 1.0);
  ~CBitmap() override;

  CCoord getWidth() const;
  CCoord getHeight() const;
  bool isLoaded() const { return image_ != nullptr; }
  const CResourceDescription& getResourceDescription() const { return description_; }

  double getScaleFactor() const { return echelle_; }
  void setScaleFactor(double s) { echelle_ = s > 0 ? s : 1.0; }
  cairo_surface_t* getSurface() const { return image_; }
  // Replaces the image (a reference is taken) and its scale factor.
  void setSurface(cairo_surface_t* nouvelle, double facteurEchelle);

  // Paints the part of the bitmap that starts at `offset` (bitmap coordinates)
  // into `dest`, clipped to it, with opacity `alpha` (1 = opaque).
  virtual void draw(CDrawContext* context, const CRect& dest, const CPoint& offset = CPoint(),
                    float alpha = 1.f);

  // The folder every resource is read from (default: the current folder).
  static void setResourceFolder(const std::string& dossier);
  static const std::string& getResourceFolder();
  static std::string cheminRessource(int32 numero);

 private:
  CResourceDescription description_;
  cairo_surface_t* image_ = nullptr;
  double echelle_ = 1.0;
};

}  // namespace ui
}  // namespace tolv
