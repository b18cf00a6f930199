#pragma once
// The process-wide bitmap cache.
//
// Every bitmap of the editor is a numbered resource (bmpNNNNN.png in the
// resource folder given to ui::CBitmap::setResourceFolder). The cache loads
// each number once per GUI size (its bitmap divisor), rescaled for that size,
// and hands the same bitmap to every later request of that number and size in
// every editor of the process; an editor at another size gets bitmaps of its
// own size. Editors count themselves in and out; when the last one goes the
// cache releases everything. Main thread only.

#include <map>
#include <utility>

#include "gui/toolkit/Bitmap.h"

namespace tolv {

namespace ui {
class CFrame;
}

// A bitmap redrawn at the size a divisor asks for. Strips of several frames
// keep a whole number of equal frames: the height is rounded to a multiple of
// the frame count and the width follows the divisor that height gives.
class XBitmap : public ui::CBitmap {
 public:
  XBitmap(const ui::CResourceDescription& desc, double diviseur, ui::CFrame* frame, int nbrFrame);

 protected:
  cairo_surface_t* apresLecture(cairo_surface_t* lue) override;

 private:
  double effectif_ = 1.0;  // pixels read per pixel kept
};

class CGestionBitMap {
 public:
  // The cached bitmap of `numero` at `diviseur`, loaded on a miss from resource
  // numero + b * 100000 + c * 1000000 (the first request of a number and size
  // fixes its frame count). The pointer carries no reference of its own.
  static ui::CBitmap* getBitmap(int numero, int b, int c, double diviseur, ui::CFrame* frame, int nbrFrame);
  static ui::CBitmap* getBitmapAtLaunch(int avecFrame, int numero, int b, int c, double diviseur,
                                        ui::CFrame* frame, int nbrFrame);
  // Width and height (x, y) of the bitmap cached at `diviseur`, or of the
  // stored resource at its natural size when not cached (nothing is cached then).
  static ui::CPoint getSizeBitmap(int numero, int b, int c, double diviseur = 1.0);
  // 1 when the number is cached at that divisor.
  static int IsBitMapLoaded(int numero, int b, int c, double diviseur = 1.0);
  static void EnregistrementInstance();
  static void LiberationInstance();
  static void forgetAll();
  static int nombreImages() { return static_cast<int>(ListeImages.size()); }
  static int compteurInstance() { return mCompteurInstance; }

 private:
  // Keyed by number and divisor.
  static std::map<std::pair<int, double>, ui::CBitmap*> ListeImages;
  static int mCompteurInstance;
};

}  // namespace tolv
