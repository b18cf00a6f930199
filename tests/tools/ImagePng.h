#pragma once
// A PNG written by the project's tools, read back for its size and pixels.

#include <cairo.h>

#include <cstdint>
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

}  // namespace tolv::essai
