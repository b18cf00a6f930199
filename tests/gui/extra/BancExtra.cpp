/*
 * Paints test images with cairo as two rectangles side by side, ignoring the colours' alpha; a
 * plain image puts the split at the full width, which leaves the second rectangle empty.
 */
#include "tests/gui/extra/BancExtra.h"

namespace tolv {

using namespace ui;

CBitmap* DeuxTons(int w, int h, int coupure, CColor a, CColor b) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, a.red / 255.0, a.green / 255.0, a.blue / 255.0);
  cairo_rectangle(cr, 0, 0, coupure, h);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, b.red / 255.0, b.green / 255.0, b.blue / 255.0);
  cairo_rectangle(cr, coupure, 0, w - coupure, h);
  cairo_fill(cr);
  cairo_destroy(cr);
  CBitmap* bm = new CBitmap(s, 1.0);
  cairo_surface_destroy(s);
  return bm;
}

CBitmap* Uni(int w, int h, CColor c) { return DeuxTons(w, h, w, c, c); }

}  // namespace tolv
