/*
 * Finds numbered PNG files, decodes them into cairo surfaces and paints them. Construction reads
 * 24 bytes of the file to learn the size; the first call that needs the surface decodes the pixels
 * and clears that provisional size, so a bitmap holds either a pending size or an image, or
 * neither. The pixel memory is allocated here but handed to the surface, which frees it with its
 * last reference. The resource folder is shared by all bitmaps and must be set before they are
 * built.
 */
#include "gui/toolkit/Bitmap.h"

#include <png.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  // 42 gives bmp00042.png and 100000 gives bmp0100000.png.
  std::snprintf(nom, sizeof nom, numero < 100000 ? "bmp%05d.png" : "bmp%07d.png", numero);
  return dossierRessources() + "/" + nom;
}

// The size from the PNG header: the signature, then the IHDR chunk's width
// and height (big-endian) at bytes 16 to 23.
CBitmap::CBitmap(const CResourceDescription& desc) : description_(desc) {
  std::FILE* f = std::fopen(cheminRessource(desc.u).c_str(), "rb");
  if (!f) return;
  unsigned char t[24];
  bool lu = std::fread(t, 1, sizeof t, f) == sizeof t;
  std::fclose(f);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The short-read test comes first because the buffer is not filled in that case. Leaving here
  // keeps the size at 0, so no decode is tried later.
  if (!lu || std::memcmp(t, kSignature, 8) != 0 || std::memcmp(t + 12, "IHDR", 4) != 0) return;
  auto mot = [&t](int i) {
    // The bytes are widened to unsigned before shifting, so a high top byte cannot overflow a
    // signed int. 00 00 01 2C gives 300.
    return static_cast<int>((uint32_t{t[i]} << 24) | (uint32_t{t[i + 1]} << 16) | (uint32_t{t[i + 2]} << 8) |
                            uint32_t{t[i + 3]});
  };
  int w = mot(16), h = mot(20);
  if (w <= 0 || h <= 0 || w > 32767 || h > 32767) return;
  largeurPx_ = w;
  hauteurPx_ = h;
}

namespace {
constexpr size_t kGrandePage = size_t{2} << 20;
// Cairo identifies user data by the key's address, so its content does not matter.
const cairo_user_data_key_t kClePixels{};

void LiberePixels(void* p) { std::free(p); }

// A surface over pixels of our own, or null.
cairo_surface_t* SurfaceSur(unsigned char*& pixels, int w, int h, int stride) {
  size_t n = static_cast<size_t>(stride) * static_cast<size_t>(h);
  if (n >= kGrandePage) {
    // aligned_alloc wants a multiple of the alignment: 1920 by 1080 needs 8294400 bytes and is
    // rounded up to four pages of 2 MiB. The madvise call is only a hint, so its result is not
    // checked.
    size_t arrondi = (n + kGrandePage - 1) / kGrandePage * kGrandePage;
    pixels = static_cast<unsigned char*>(std::aligned_alloc(kGrandePage, arrondi));
    if (pixels) madvise(pixels, arrondi, MADV_HUGEPAGE);
  } else {
    pixels = static_cast<unsigned char*>(std::malloc(n ? n : 1));
  }
  if (!pixels) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, w, h, stride);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(s, &kClePixels, pixels, LiberePixels) != CAIRO_STATUS_SUCCESS) {
    // The release callback is not attached on this path, so the pixels are freed by hand, after
    // the surface that points to them is gone.
    cairo_surface_destroy(s);
    std::free(pixels);
    pixels = nullptr;
    return nullptr;
  }
  return s;
}

// Reads a PNG file into a premultiplied ARGB32 surface (cairo's layout: the
// bytes B, G, R, A on this little-endian machine); null on failure.
cairo_surface_t* LitPng(const std::string& chemin) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, chemin.c_str())) return nullptr;
  image.format = PNG_FORMAT_BGRA;
  int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
  unsigned char* pixels = nullptr;
  cairo_surface_t* s = stride > 0 ? SurfaceSur(pixels, w, h, stride) : nullptr;
  if (!s || !png_image_finish_read(&image, nullptr, pixels, stride, nullptr)) {
    png_image_free(&image);
    if (s) cairo_surface_destroy(s);
    return nullptr;
  }
  for (int y = 0; y < h; ++y) {
    unsigned char* p = pixels + static_cast<size_t>(y) * stride;
    for (int x = 0; x < w; ++x, p += 4) {
      unsigned a = p[3];
      if (a == 255) continue;
      for (int k = 0; k < 3; ++k) {  // c * a / 255, rounded as cairo does
        unsigned t = p[k] * a + 0x80;
        // Gives the rounded quotient without a division: for c = 200 and a = 128, t is 25728 and
        // the result is 100.
        p[k] = static_cast<unsigned char>(((t >> 8) + t) >> 8);
      }
    }
  }
  // Cairo must be told when pixels were written behind its back.
  cairo_surface_mark_dirty(s);
  return s;
}
}  // namespace

cairo_surface_t* CreeSurfaceImage(int largeur, int hauteur) {
  int w = largeur > 0 ? largeur : 1, h = hauteur > 0 ? hauteur : 1;
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
  unsigned char* pixels = nullptr;
  cairo_surface_t* s = stride > 0 ? SurfaceSur(pixels, w, h, stride) : nullptr;
  // Falls back to cairo's own allocation, which comes already cleared and returns an error surface
  // rather than null.
  if (!s) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  std::memset(pixels, 0, static_cast<size_t>(stride) * h);
  cairo_surface_mark_dirty(s);
  return s;
}

void CBitmap::lit() {
  // Cleared before reading, so a file that fails to decode is not tried again at every draw. An
  // apresLecture override therefore sees a bitmap of size 0.
  largeurPx_ = hauteurPx_ = 0;
  cairo_surface_t* lue = LitPng(cheminRessource(description_.u));
  if (lue) image_ = apresLecture(lue);
}

CBitmap::CBitmap(cairo_surface_t* img, double facteurEchelle) : description_(-1) {
  setSurface(img, facteurEchelle);
}

CBitmap::~CBitmap() {
  if (image_) cairo_surface_destroy(image_);
}

void CBitmap::setSurface(cairo_surface_t* nouvelle, double facteurEchelle) {
  // The new reference is taken before the old one is dropped, so passing the current image again
  // does not destroy it.
  if (nouvelle) cairo_surface_reference(nouvelle);
  if (image_) cairo_surface_destroy(image_);
  image_ = nouvelle;
  largeurPx_ = hauteurPx_ = 0;
  setScaleFactor(facteurEchelle);
}

CCoord CBitmap::getWidth() const {
  return (image_ ? cairo_image_surface_get_width(image_) : largeurPx_) / echelle_;
}
CCoord CBitmap::getHeight() const {
  return (image_ ? cairo_image_surface_get_height(image_) : hauteurPx_) / echelle_;
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& offset, float alpha) {
  // The getSurface call comes last: it may decode the file, which is pointless without a context
  // or area, and it fills image_ for the code below.
  if (!context || dest.isEmpty() || !getSurface()) return;
  cairo_t* cr = context->getCairo();
  cairo_save(cr);
  cairo_rectangle(cr, dest.left, dest.top, dest.getWidth(), dest.getHeight());
  cairo_clip(cr);
  // Puts the offset point on the corner of dest: with top 10 and offset 300, the image starts at
  // -290 and its row 300 lands on 10. It precedes the scaling, so offsets are in bitmap units, not
  // pixels.
  cairo_translate(cr, dest.left - offset.x, dest.top - offset.y);
  if (echelle_ != 1.0) cairo_scale(cr, 1.0 / echelle_, 1.0 / echelle_);
  cairo_set_source_surface(cr, image_, 0, 0);
  // The filter belongs to the source pattern, so it has to be set after the source. Unscaled
  // images are copied without smoothing.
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
