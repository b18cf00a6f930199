// Descriptor records: sizes from their bitmaps, -1 halves, fader travel and
// bounded texts.

#include <gtest/gtest.h>

#include <string>

#include "gui/TypesComposants.h"
#include "tests/gui/Banc.h"

namespace tolv {
namespace {

TEST(TypesComposants, KnobRecordResolvesHalfSizesFromOneFrame) {
  CBitmap* bande = Bande(64, 64, 65);
  // The strip holds 65 frames of 64 x 64, and each -1 stands for half a frame: 64 / 2 = 32 for
  // both radii and both centre coordinates.
  CTypeBoutonRotatif d(bande, nullptr, 65, true, -1, -1, -1, -1, 20.f, 1);
  EXPECT_EQ(d.largeurFrame, 64);
  EXPECT_EQ(d.hauteurFrame, 64);
  EXPECT_EQ(d.rayonH, 32);
  EXPECT_EQ(d.rayonV, 32);
  EXPECT_EQ(d.centreX, 32);
  EXPECT_EQ(d.centreY, 32);
  EXPECT_TRUE(d.inverse);
  bande->forget();
}

TEST(TypesComposants, FaderTravelFromHandleAndMarginsOrFromMarginsAlone) {
  CBitmap* poignee = Bande(20, 20);
  CBitmap* piste = Bande(20, 200);
  CBitmap* pisteH = Bande(200, 20);
  struct Cas {
    CBitmap* poignee;
    CBitmap* piste;
    // With a handle, half its 20 pixels is added to the margin of 2 for the start, 12, and taken
    // off the 200-pixel track for the end, 190; without one the margins alone give 2 and 200.
    int horizontal, min, max;
  } cas[] = {{poignee, piste, 0, 12, 190}, {nullptr, piste, 0, 2, 200}, {poignee, pisteH, 1, 12, 190}};
  for (const Cas& c : cas) {
    CTypeBoutonLineaire d(c.poignee, c.piste, 3, 0, 2, 0, 20.f, c.horizontal);
    EXPECT_EQ(d.positionMin, c.min);
    EXPECT_EQ(d.positionMax, c.max);
    EXPECT_EQ(d.largeur, c.horizontal ? 200 : 20);
  }
  for (CBitmap* b : {poignee, piste, pisteH}) b->forget();
}

TEST(TypesComposants, MenuWithoutBackgroundHasNoSizeAndTextsAreBounded) {
  CTypeChoix m(nullptr, 10, 512, ui::kBlackCColor, ui::kWhiteCColor, nullptr, nullptr, nullptr);
  EXPECT_EQ(m.largeur, 0);
  EXPECT_EQ(m.hauteur, 0);
  ui::CColor c;
  CTypeAfficheTexte vide(nullptr, 1, nullptr, c, c, nullptr);
  EXPECT_STREQ(vide.texte, "");
  std::string long_(300, 'x');
  CTypeAfficheTexte coupe(nullptr, 1, nullptr, c, c, long_.c_str());
  // The 300 characters are cut to 255, and reading them back as a string also needs a terminating
  // zero after the cut.
  EXPECT_EQ(std::string(coupe.texte), std::string(255, 'x'));
}

TEST(TypesComposants, KeyboardRecordTruncatesCutWidthsAndKeepsAdvances) {
  stGroupeTouche g[13] = {};
  g[2] = {nullptr, 8, 189, 25, 5, 16.5f, 2.9f, 0, 2.9f, 115, 5, 115};
  g[3] = {nullptr, 2, 115, 16, 0, 16.f, -2.9f, 0, -2.9f, 0, 0, 0};
  CTypeClavierNouveau d(nullptr, g, 0, 0, 3, 7, 0, 0, true);
  EXPECT_EQ(d.decoupeGaucheLargeur[2], 2);
  EXPECT_EQ(d.autre[2], 2);
  // Truncation goes towards zero, so -2.9 becomes -2 where rounding down would give -3.
  EXPECT_EQ(d.decoupeGaucheLargeur[3], -2);
  EXPECT_EQ(d.autre[3], -2);
  // Advances stay fractional; 16.5 is exact in binary, so plain equality holds.
  EXPECT_EQ(d.avance[2], 16.5f);
  EXPECT_EQ(d.nombreTouches(), 49);
}

TEST(TypesComposants, CurveRecordKeepsItsTenValues) {
  CBitmap* fond = Bande(300, 100);
  // The ten numbers all differ, so a checked field that took its neighbour's value would fail.
  CTypeAffichageCourbe d(fond, 128, 16, 8, 27, 23, 24, 2, 30, 17, 4);
  EXPECT_EQ(d.largeur, 300);
  EXPECT_EQ(d.capacite, 128);
  EXPECT_EQ(d.nbrCourbes, 16);
  EXPECT_EQ(d.nbrLignes, 8);
  EXPECT_EQ(d.legendeMarque, 4);
  fond->forget();
}

}  // namespace
}  // namespace tolv
