// The needle meter: the calibration points of each scale type, the frame shown
// at the calibration points and between them, the proportional type, frame
// counts that differ from the type's, and the redraw on a changed level only.

#include <gtest/gtest.h>

#include <cmath>

#include "gui/extra/VuMetreAiguille.h"
#include "tests/gui/extra/BancExtra.h"

namespace tolv {
namespace {

using namespace ui;

// A 40 x 30 meter at (20, 20) whose filmstrip has `frames` frames (frame k red 10 k).
struct BancAiguille : BancExtra {
  CVuMetreAiguille* m;
  BancAiguille(int type, int frames) {
    fx->aiguilles.push_back(CTypeVuMetreAiguille(garde(Uni(40, 30, CColor{0, 0, 0, 255})),
                                                 garde(Bande(40, 30, frames)), frames, type));
    m = fabrique->InitVuMetreAiguille(20, 20, 3, 0, &ecouteur, nullptr);
  }
  int image(float niveau) {
    m->MiseAJourComposant(3, niveau);
    return m->ImageCourante();
  }
};

TEST(VuMetreAiguille, CalibrationPointsOfEachType) {
  struct {
    int type, points;
    std::vector<std::pair<int, float>> valeurs;  // entry, dB (type 1: its own unit)
  } cas[] = {
      {0,
       64,
       {{0, -100},
        {2, -60},
        {3, -55},
        {9, -25},
        {10, -21},
        {25, -6},
        {26, -5.5f},
        {31, -3},
        {32, -2.5f},
        {42, 0},
        {52, 2.5f},
        {53, 3},
        {61, 5},
        {62, 5.5f},
        {63, 6}}},
      {1, 27, {{0, 0}, {1, 0.5f}, {19, 9.5f}, {20, 10}, {26, 10}}},
      {3, 65, {{0, -100}, {5, -29}, {6, -28.5f}, {63, 0}, {64, 1}}},
      {4, 13, {{0, -100}, {1, -70}, {11, 0}, {12, 3}}},
      {5, 12, {{0, -100}, {1, -50}, {10, 0}, {11, 3}}},
      {6, 64, {{0, -100}, {59, -2}, {60, -1.5f}, {61, -1}, {62, 0}, {63, 1}}},
  };
  for (auto& c : cas) {
    EXPECT_EQ(CVuMetreAiguille::NombrePoints(c.type), c.points) << "type " << c.type;
    BancAiguille b(c.type, c.points);
    for (auto [i, v] : c.valeurs) {
      SCOPED_TRACE(testing::Message() << "type " << c.type << " entry " << i);
      EXPECT_FLOAT_EQ(b.m->getTableDB()[i], v);
      float lineaire = c.type == 1 ? v : static_cast<float>(std::pow(10.0, v * 0.05f));
      if ((c.type == 4 || c.type == 5) && i == 0) lineaire = 1e-5f;
      EXPECT_FLOAT_EQ(b.m->getTableLineaire()[i], lineaire);
    }
  }
  EXPECT_EQ(CVuMetreAiguille::NombrePoints(2), 0);
  EXPECT_EQ(CVuMetreAiguille::NombrePoints(9), 0);
}

TEST(VuMetreAiguille, FramesAtAndBetweenTheCalibrationPoints) {
  struct {
    int type, frames;
    float niveau;
    int image;
  } cas[] =
      {
          {0, 64, 1.0f, 0},    // exactly on a point: no open interval holds it, the needle rests
          {0, 64, 1.01f, 42},  // just above 0 dB
          {0, 64, 0.f, 0},          {0, 64, 2.5f, 63},  // above +6 dB
          {0, 64, 1e-5f * 1.5f, 0}, {0, 64, 2e-4f, 1},  // between -80 and -60 dB
          {4, 13, 0.6f, 9},                             // between -6 and -3 dB
          {4, 13, 1.5f, 12},        {4, 13, 0.f, 0},    {4, 13, -1.f, 0},
          {4, 13, 2e-5f, 0},  // between 1e-5 (entry 0 set directly) and -70 dB
          {4, 13, 5e-4f, 1},        {5, 12, 0.6f, 8},   {3, 65, 1.05f, 63},
          {3, 65, 1.2f, 64},        {6, 64, 0.95f, 61}, {1, 27, 0.f, 0},
          {1, 27, 0.5f, 1},         {1, 27, 9.75f, 19}, {1, 27, 10.f, 26},
          {1, 27, 50.f, 26},        {1, 27, -1.f, 0},   {2, 40, 0.5f, 20},
          {2, 40, 0.f, 0},          {2, 40, -0.5f, 0},  {2, 40, 1.f, 39},
          {2, 40, 3.f, 39},         {2, 40, NAN, 0},    {7, 10, 0.5f, 0},
          {0, 10, 1.01f, 9},  // a strip shorter than the type: clamped into the strip
          {4, 30, 1.5f, 12},  // a longer strip: the type's own points
          {4, 30, 0.6f, 9},
      };
  for (auto& c : cas) {
    BancAiguille b(c.type, c.frames);
    EXPECT_EQ(b.image(c.niveau), c.image)
        << "type " << c.type << " with " << c.frames << " frames at " << c.niveau;
  }
}

TEST(VuMetreAiguille, DrawsTheBackgroundThenTheNeedleFrame) {
  BancAiguille b(4, 13);
  b.m->MiseAJourComposant(3, 0.6f);
  EXPECT_EQ(b.rendu(30, 30), CouleurImage(9));
}

TEST(VuMetreAiguille, OnlyAChangedLevelAsksForARedraw) {
  BancAiguille b(0, 64);
  b.efface();
  b.m->MiseAJourComposant(3, 0.5f);
  EXPECT_FALSE(b.rienAInvalider());
  b.efface();
  b.m->MiseAJourComposant(3, 0.5f);
  EXPECT_TRUE(b.rienAInvalider());
  b.m->MiseAJourComposant(3, NAN);
  EXPECT_FALSE(b.rienAInvalider());
  b.efface();
  b.m->MiseAJourComposant(3, NAN);  // NaN differs from itself
  EXPECT_FALSE(b.rienAInvalider());
}

}  // namespace
}  // namespace tolv
