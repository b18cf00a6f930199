#pragma once
// Bitmaps: images loaded by resource number from a resource folder, or made
// from an offscreen drawing.
//
// Resource n is the file "bmp%05d.png" (n below 100000) or "bmp%07d.png" in the
// folder given to setResourceFolder. A bitmap carries a scale factor: its size
// is the image's pixel size divided by it, and drawing scales the pixels by its
// inverse, so an image of 2x pixels with factor 2 draws at 1x size.
//
// A resource's pixels are read when first needed (drawn, or its surface
// asked for): building a bitmap reads only the file's header, so a window
// lays out every bitmap at once and decodes only what it shows.

#include <cairo.h>

#include <string>

#include "gui/toolkit/Geometrie.h"

namespace tolv {
namespace ui {

class CDrawContext;

// A new image surface (ARGB32, cleared) whose pixels the bitmaps own: large
// ones are laid out on huge pages, so the first touch of their memory costs a
// few page faults instead of one per 4 KiB (what opening a window mostly
// waits for).
cairo_surface_t* CreeSurfaceImage(int largeur, int hauteur);

struct CResourceDescription {
  int32 u = 0;
  CResourceDescription(int32 numero = 0) : u(numero) {}
};

class CBitmap : public CBaseObject {
 public:
  // Reads the resource's size; a missing file or one that is not a PNG gives
  // an empty bitmap (0 by 0). The pixels are read at the first use.
  explicit CBitmap(const CResourceDescription& desc);
  // Takes a reference of `image` (ARGB32).
  explicit CBitmap(cairo_surface_t* image, double facteurEchelle = 1.0);
  ~CBitmap() override;

  CCoord getWidth() const;
  CCoord getHeight() const;
  // The image is there or can be read (its header was).
  bool isLoaded() const { return image_ != nullptr || largeurPx_ > 0; }
  const CResourceDescription& getResourceDescription() const { return description_; }

  double getScaleFactor() const { return echelle_; }
  void setScaleFactor(double s) { echelle_ = s > 0 ? s : 1.0; }
  // The image, read from its resource first if it was not yet.
  cairo_surface_t* getSurface() const {
    if (!image_ && largeurPx_ > 0) const_cast<CBitmap*>(this)->lit();
    return image_;
  }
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

 protected:
  // Turns the image just read (a reference the bitmap owns) into the one it
  // keeps; the default keeps it as it is.
  virtual cairo_surface_t* apresLecture(cairo_surface_t* lue) { return lue; }
  // Pixel size of the image still to be read (0 once read, or for none).
  int largeurPx_ = 0, hauteurPx_ = 0;

 private:
  void lit();
  CResourceDescription description_;
  cairo_surface_t* image_ = nullptr;
  double echelle_ = 1.0;
};

}  // namespace ui
}  // namespace tolv
