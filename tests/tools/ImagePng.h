#pragma once
// A PNG written by the project's tools, read back for its size and pixels.

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tolv::essai {

struct ImagePng {
  cairo_surface_t* s = nullptr;
  explicit ImagePng(const std::string& chemin) : s(cairo_image_surface_create_from_png(chemin.c_str())) {}
  ~ImagePng() { cairo_surface_destroy(s); }
  ImagePng(const ImagePng&) = delete;
  ImagePng& operator=(const ImagePng&) = delete;
  bool lue() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
  int largeur() const { return cairo_image_surface_get_width(s); }
  int hauteur() const { return cairo_image_surface_get_height(s); }
  uint32_t pixel(int x, int y) const {
    const unsigned char* d = cairo_image_surface_get_data(s);
    return *reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(s) + 4 * x);
  }
};

// The pixels of two images of one size that differ by more than `tolerance`
// in a channel; `pire` receives the largest difference, and `carte` (RGB24,
// of the same size), when given, is painted white where they differ.
inline long PixelsDifferents(const ImagePng& a, const ImagePng& b, int tolerance, int* pire = nullptr,
                             cairo_surface_t* carte = nullptr) {
  unsigned char* d = carte ? cairo_image_surface_get_data(carte) : nullptr;
  const int stride = carte ? cairo_image_surface_get_stride(carte) : 0;
  long differents = 0;
  int plus = 0;
  for (int y = 0; y < a.hauteur(); ++y)
    for (int x = 0; x < a.largeur(); ++x) {
      const uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
      int e = 0;
      for (int k = 0; k < 32; k += 8)
        e = std::max(e, std::abs(static_cast<int>((p >> k) & 255) - static_cast<int>((q >> k) & 255)));
      plus = std::max(plus, e);
      differents += e > tolerance;
      if (d) *reinterpret_cast<uint32_t*>(d + y * stride + 4 * x) = e > tolerance ? 0xFFFFFF : 0;
    }
  if (carte) cairo_surface_mark_dirty(carte);
  if (pire) *pire = plus;
  return differents;
}

}  // namespace tolv::essai
