// The bitmap cache: one bitmap per number and GUI size, rescaled with whole
// frames, shared while editors are counted in, emptied by the last.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gui/GestionBitMap.h"
#include "tests/gui/Banc.h"
#include "tests/kit/DossierTemp.h"

namespace tolv {
namespace {

using namespace ui;

class GestionBitMap : public ::testing::Test {
 protected:
  // The images are written and the resource folder is switched before any bitmap is requested. One
  // editor is then registered, so each test starts with a count of one.
  void SetUp() override {
    ASSERT_FALSE(temporaire.Chemin().empty());
    dossier = temporaire.Chemin();
    ecrit(111, 40, 31);
    ecrit(112, 40, 31);
    ecrit(50, 50, 100);
    ecrit(51, 50, 100);
    ancien = CBitmap::getResourceFolder();
    CBitmap::setResourceFolder(dossier);
    CGestionBitMap::EnregistrementInstance();
  }
  // Tests end with different instance counts, so releases are repeated until none is left. That
  // empties the cache, which is static and would otherwise carry bitmaps into the next test.
  void TearDown() override {
    while (CGestionBitMap::compteurInstance() > 0) CGestionBitMap::LiberationInstance();
    CBitmap::setResourceFolder(ancien);
  }
  void ecrit(int n, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    char nom[32];
    // The number is padded to five digits, so 111 is written as bmp00111.png.
    std::snprintf(nom, sizeof nom, "/bmp%05d.png", n);
    cairo_surface_write_to_png(s, (dossier + nom).c_str());
    cairo_surface_destroy(s);
  }
  test::CDossierTemp temporaire{"tolv-gestion-bitmaps-"};
  std::string dossier, ancien;
  Banc banc;
};

TEST_F(GestionBitMap, TheFirstRequestFixesTheBitmapOfANumberAtItsSize) {
  EXPECT_EQ(CGestionBitMap::IsBitMapLoaded(111, 0, 0, 2.0), 0);
  CBitmap* a = CGestionBitMap::getBitmap(111, 0, 0, 2.0, banc.frame, 1);
  // The frame count of 3 has no effect here: the bitmap cached by the first request is returned as
  // it is.
  EXPECT_EQ(CGestionBitMap::getBitmap(111, 0, 0, 2.0, banc.frame, 3), a);
  EXPECT_EQ(CGestionBitMap::nombreImages(), 1);
  // The two offsets are not part of the key, unlike the GUI size tested on the next line.
  EXPECT_EQ(CGestionBitMap::IsBitMapLoaded(111, 5, 7, 2.0), 1);
  EXPECT_EQ(CGestionBitMap::IsBitMapLoaded(111, 0, 0, 1.0), 0);
  EXPECT_EQ(a->getWidth(), 20);
  EXPECT_EQ(a->getHeight(), 16);  // 31 / 2 + 0.5
}

// A second editor at another GUI size gets bitmaps of its own size, and the
// first one's stay as they were.
TEST_F(GestionBitMap, AnotherSizeGetsItsOwnBitmap) {
  CBitmap* moitie = CGestionBitMap::getBitmap(111, 0, 0, 2.0, banc.frame, 1);
  CGestionBitMap::EnregistrementInstance();
  CBitmap* plein = CGestionBitMap::getBitmap(111, 0, 0, 1.0, banc.frame, 1);
  EXPECT_NE(plein, moitie);
  EXPECT_EQ(plein->getWidth(), 40);
  EXPECT_EQ(plein->getHeight(), 31);
  EXPECT_EQ(moitie->getWidth(), 20);
  EXPECT_EQ(CGestionBitMap::getSizeBitmap(111, 0, 0, 2.0).x, 20);
  EXPECT_EQ(CGestionBitMap::getSizeBitmap(111, 0, 0, 1.0).x, 40);
  EXPECT_EQ(CGestionBitMap::nombreImages(), 2);
  CGestionBitMap::LiberationInstance();
  // Releasing one of two editors drops nothing, not even the bitmap made at the size the second
  // one used.
  EXPECT_EQ(CGestionBitMap::nombreImages(), 2);
}

TEST_F(GestionBitMap, RescalingRoundsStripsToWholeFrames) {
  const double s = 1.199063;
  struct Cas {
    int numero, frames;
    bool avecFrame;
    double largeur, hauteur;
  } cas[] = {{50, 4, true, 42, 84}, {112, 1, true, 33, 26}, {51, 4, false, 42, 84}};
  for (const Cas& c : cas) {
    CBitmap* b = CGestionBitMap::getBitmap(c.numero, 0, 0, s, c.avecFrame ? banc.frame : nullptr, c.frames);
    EXPECT_NEAR(b->getWidth(), c.largeur, 1e-9) << c.numero;
    EXPECT_NEAR(b->getHeight(), c.hauteur, 1e-9) << c.numero;
    EXPECT_EQ(static_cast<int>(b->getHeight()) % c.frames, 0);
    // Redrawn at the target size (scale 1), or drawn scaled at every paint without a frame.
    EXPECT_EQ(b->getScaleFactor() == 1.0, c.avecFrame) << c.numero;
  }
}

TEST_F(GestionBitMap, SizeOfAnUncachedNumberIsTheStoredOneAndCachesNothing) {
  // Without a size argument and without a cached entry, the answer is the size of the image file,
  // 50 by 100.
  CPoint t = CGestionBitMap::getSizeBitmap(50, 0, 0);
  EXPECT_EQ(t.x, 50);
  EXPECT_EQ(t.y, 100);
  EXPECT_EQ(CGestionBitMap::nombreImages(), 0);
  CGestionBitMap::getBitmap(50, 0, 0, 2.0, banc.frame, 4);
  t = CGestionBitMap::getSizeBitmap(50, 0, 0, 2.0);
  // The width is 26 and not the 25 that int(50 / 2 + 0.5) would give, because it uses the ratio
  // left after the height was rounded to whole frames.
  EXPECT_EQ(t.x, 26);  // int(50 / (100 / 52) + 0.5)
  EXPECT_EQ(t.y, 52);  // 4 * int(100 / 2 / 4 + 0.5)
}

TEST_F(GestionBitMap, TheLastEditorEmptiesTheCacheAndAMissingResourceIsEmpty) {
  // A number without a file still yields a usable object of zero width, not null, and it takes a
  // place in the cache. That is why two images are counted below.
  CBitmap* manquant = CGestionBitMap::getBitmap(4242, 0, 0, 2.0, banc.frame, 1);
  EXPECT_EQ(manquant->getWidth(), 0);
  CGestionBitMap::getBitmap(111, 0, 0, 2.0, banc.frame, 1);
  CGestionBitMap::EnregistrementInstance();
  // The count goes from two to one here, so the cache must survive; only the next release brings
  // it to zero.
  CGestionBitMap::LiberationInstance();
  EXPECT_EQ(CGestionBitMap::nombreImages(), 2);
  CGestionBitMap::LiberationInstance();
  EXPECT_EQ(CGestionBitMap::nombreImages(), 0);
  EXPECT_EQ(CGestionBitMap::IsBitMapLoaded(111, 0, 0, 2.0), 0);
}

}  // namespace
}  // namespace tolv
