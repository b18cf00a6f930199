#include "tests/gui/Banc.h"

#include <cstring>

#include "gui/toolkit/DrawContext.h"

namespace tolv {

using namespace ui;

CBitmap* Bande(int w, int h, int frames) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h * frames);
  cairo_t* cr = cairo_create(s);
  for (int k = 0; k < frames; ++k) {
    // Red wraps at 256: frame 25 gives 250, frame 26 gives 4 and frame 64 gives 128, so tests must
    // compare modulo 256.
    cairo_set_source_rgb(cr, (10 * k % 256) / 255.0, 100 / 255.0, 200 / 255.0);
    cairo_rectangle(cr, 0, k * h, w, h);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  CBitmap* b = new CBitmap(s, 1.0);
  cairo_surface_destroy(s);
  return b;
}

CColor Pixel(cairo_surface_t* image, int x, int y) {
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(image);
  // Rows are stride bytes apart, which may exceed 4 * width. Nothing checks the range: x and y
  // must lie inside the image.
  const uint8_t* d = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image) + x * 4;
  uint32_t p;
  // ARGB32 is a native-endian 32-bit word with alpha in the top byte; copying it whole keeps the
  // shifts below independent of byte order.
  std::memcpy(&p, d, 4);
  return CColor{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                static_cast<uint8_t>(p >> 24)};
}

Banc::Banc(int largeur, int hauteur) : frame(new CFrame(CRect(0, 0, largeur, hauteur))) {
  fabrique = std::make_unique<CFabriqueTest>(frame);
  fabrique->setInterfaceEffetVst(&interfaceEffet);
}

Banc::~Banc() {
  // The factory was given the frame, so it goes first; the test's bitmaps go last, after the
  // widgets that draw with them.
  fabrique.reset();
  frame->forget();
  for (int i = 0; i < nbrGardees; ++i) gardees[i]->forget();
}

// Takes over the caller's reference until the bench ends; there are 64 slots, so a test may keep
// at most 64 bitmaps.
CBitmap* Banc::garde(CBitmap* b) { return gardees[nbrGardees++] = b; }

CMouseEventResult Banc::presse(double x, double y, int boutons) {
  CPoint p(x, y);
  return frame->onMouseDown(p, boutons);
}

CMouseEventResult Banc::bouge(double x, double y, int boutons) {
  CPoint p(x, y);
  return frame->onMouseMoved(p, boutons);
}

CMouseEventResult Banc::relache(double x, double y, int boutons) {
  CPoint p(x, y);
  return frame->onMouseUp(p, boutons);
}

bool Banc::molette(double x, double y, float distance, int boutons) {
  return frame->onWheel(CPoint(x, y), kMouseWheelAxisY, distance, boutons);
}

int Banc::touche(int caractere, int virt, int modificateur) {
  VstKeyCode k;
  k.character = caractere;
  k.virt = static_cast<uint8_t>(virt);
  k.modifier = static_cast<uint8_t>(modificateur);
  return frame->onKeyDown(k);
}

CColor Banc::rendu(int x, int y) {
  // Each call renders anew and hands over a surface to destroy, hence the pixel is copied out
  // first. Tests also call this just to force a draw.
  cairo_surface_t* image = frame->rendu();
  CColor c = Pixel(image, x, y);
  cairo_surface_destroy(image);
  return c;
}

}  // namespace tolv

// cairo and fontconfig keep a few allocations for the whole process (library
// behaviour, once per process): not ours to report.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libcairo\nleak:libpixman\n";
}
