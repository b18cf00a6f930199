// The bar meter and the multi-channel meter: thresholds at every calibration
// point of each column table, segment states around the thresholds, the
// continuous scales, the falling level, clip images and the channel columns
// read through the plug-in interface.

#include <gtest/gtest.h>

#include <cmath>

#include "gui/extra/VuMetre.h"
#include "tests/gui/extra/BancExtra.h"

namespace tolv {
namespace {

using namespace ui;

const CColor kEteint{10, 10, 10, 255}, kTiers1{60, 0, 0, 255}, kTiers2{120, 0, 0, 255},
    kPlein{250, 0, 0, 255};
const CColor kClip[4] = {{0, 10, 10, 255}, {0, 60, 0, 255}, {0, 120, 0, 255}, {0, 250, 0, 255}};

// A column of `segments` 8 x 3 segments, 4 pixels apart, over a 20 x 130 background at (50, 20).
struct BancBarre : BancExtra {
  CVuMetre* m;
  explicit BancBarre(int segments, int variante = 0, int largeurFond = 20, int hauteurFond = 130) {
    CBitmap* b[5] = {garde(Uni(largeurFond, hauteurFond, CColor{30, 30, 30, 255})), garde(Uni(8, 3, kEteint)),
                     garde(Uni(8, 3, kTiers1)), garde(Uni(8, 3, kTiers2)), garde(Uni(8, 3, kPlein))};
    fx->vuMetres.push_back(CTypeVuMetre(b, {4, segments, variante, 2, 2, 0, 0}, false));
    m = fabrique->InitVuMetre(50, 20, 7, 0, &ecouteur, nullptr);
  }
  // The colour of segment i (0 at the bottom) in a fresh render.
  CColor segment(int i) { return rendu(53, 22 + (m->getNbSegments() - 1 - i) * 4 + 1); }
};

struct CasTable {
  int segments, variante;
  std::vector<std::pair<int, float>> points;  // entry, dB
};

TEST(VuMetre, ThresholdsOfEveryColumnTableAtItsCalibrationPoints) {
  const CasTable cas[] = {
      {12, 0, {{0, -100}, {2, -50}, {9, 0}, {10, 3}, {11, 6}}},
      {14, 0, {{0, -100}, {2, -60}, {12, -1}, {13, 0}}},
      {25, 0, {{0, -140}, {1, -100}, {15, -7}, {21, 0}, {22, 1}, {24, 6}}},
      {29, 1, {{0, -100}, {11, -13}, {20, -2.5f}, {25, 0}, {26, 0.5f}, {28, 3}}},
      {29, 0, {{0, -84}, {1, -81}, {27, -3}, {28, 0}}},
      {8, 0, {{0, -100}, {5, -50}, {6, -16}, {7, -15}}},
      {30, 0, {{5, -50}, {6, -16}, {22, 0}, {29, 7}}},
  };
  for (const CasTable& c : cas) {
    std::vector<float> db(c.segments);
    TableSeuilsDB(c.segments, c.variante, db.data());
    BancBarre b(c.segments, c.variante);
    for (auto [i, d] : c.points) {
      SCOPED_TRACE(testing::Message() << c.segments << " segments, entry " << i);
      EXPECT_FLOAT_EQ(db[i], d);
      EXPECT_FLOAT_EQ(b.m->getTableLineaire()[i], static_cast<float>(std::pow(10.0, d * 0.05)));
    }
  }
}

TEST(VuMetre, SegmentStatesAroundTheThresholds) {
  BancBarre b(12);
  const float* t = b.m->getTableLineaire();
  struct {
    float niveau;
    int segment, etat;
  } cas[] = {
      {t[0], 0, 0},                         // a level equal to the lower threshold: off
      {t[0] * 1.001f, 0, 3},                // segment 0 has no thirds
      {t[8], 9, 0},                         // -3 dB exactly: the 0 dB segment stays off
      {t[8] + (t[9] - t[8]) * 0.2f, 9, 1},  // first third
      {t[8] + (t[9] - t[8]) * 0.5f, 9, 2},  // second third
      {t[8] + (t[9] - t[8]) * 0.9f, 9, 3},  // full
      {t[11] * 1.001f, 11, 3},              // above the top: every segment full
      {t[11] * 1.001f, 4, 3},
  };
  for (auto& c : cas) {
    b.m->MiseAJourComposant(7, c.niveau);
    EXPECT_EQ(b.m->EtatSegment(c.segment), c.etat) << "level " << c.niveau << " segment " << c.segment;
  }
  b.m->MiseAJourComposant(7, t[8] + (t[9] - t[8]) * 0.5f);
  EXPECT_EQ(b.segment(9), kTiers2);
  EXPECT_EQ(b.segment(10), kEteint);
  EXPECT_EQ(b.segment(3), kPlein);
}

TEST(VuMetre, AZeroUpdateHalvesTheLevelSoTheColumnFalls) {
  BancBarre b(12);
  b.m->MiseAJourComposant(7, 1.f);
  EXPECT_EQ(b.segment(9), kPlein);  // above -3 dB
  for (float attendu : {0.5f, 0.25f, 0.125f}) {
    b.m->MiseAJourComposant(7, 0.f);
    EXPECT_FLOAT_EQ(b.m->getNiveau(), attendu);
  }
  EXPECT_EQ(b.segment(9), kEteint);
  EXPECT_EQ(b.segment(7), kEteint);  // -18 dB: below the -6 dB segment's floor (-9 dB)
  EXPECT_EQ(b.segment(3), kPlein);   // well above -50 dB
}

TEST(VuMetre, ClipImagesTakeTheTopSegments) {
  BancBarre b(12);
  CBitmap* c[4];
  for (int k = 0; k < 4; ++k) c[k] = b.garde(Uni(8, 3, kClip[k]));
  b.m->ClipBitmapVuMetre(c[0], c[1], c[2], c[3], 2);
  b.m->MiseAJourComposant(7, 3.f);  // above +6 dB
  EXPECT_EQ(b.segment(11), kClip[3]);
  EXPECT_EQ(b.segment(10), kClip[3]);
  EXPECT_EQ(b.segment(9), kPlein);
  b.m->MiseAJourComposant(7, 0.1f);
  EXPECT_EQ(b.segment(11), kClip[0]);
}

TEST(VuMetre, ContinuousScales) {
  struct {
    float niveau;
    int echelle;
    float position;
  } cas[] = {{1.f, 0, 0.8f},  {1.41254f, 0, 0.9f}, {2.f, 0, 1.f},   {5.f, 0, 1.f},
             {3e-5f, 0, 0.f}, {3.16e-5f, 0, 0.f},  {0.5f, 1, 0.8f}, {1.f, 1, 1.f},
             {0.f, 1, 0.f},   {0.5f, 2, 0.f},      {NAN, 0, 0.f}};
  for (auto& c : cas)
    EXPECT_NEAR(CVuMetre::PositionContinue(c.niveau, c.echelle), c.position, 1e-6)
        << c.niveau << " on scale " << c.echelle;
}

TEST(VuMetre, ContinuousBarDrawsItsTwoColoursAcrossTheMark) {
  BancBarre b(0, 0, 102, 12);  // wider than high: horizontal
  EXPECT_EQ(b.m->getHorizontal(), 1);
  b.m->MiseAJourComposant(7, 1.41254f);  // position 0.9: lower part to 0.8, upper part to 0.9
  // Right edge 152; the bar grows leftwards over 100 pixels.
  EXPECT_EQ(b.rendu(140, 24), (CColor{0, 132, 57, 255}));
  EXPECT_EQ(b.rendu(65, 24), (CColor{228, 60, 34, 255}));
  EXPECT_EQ(b.rendu(55, 24), (CColor{30, 30, 30, 255}));
  BancBarre v(0, 0, 12, 102);
  EXPECT_EQ(v.m->getHorizontal(), 0);
}

TEST(VuMetre, HidingTakesItOutOfItsContainerAndShowingPutsItBack) {
  BancBarre b(12);
  b.m->AddRemoveComposant(7, 0);
  EXPECT_FALSE(b.frame->isChild(b.m));
  b.m->AddRemoveComposant(7, 0);
  b.m->AddRemoveComposant(7, 1);
  EXPECT_TRUE(b.frame->isChild(b.m));
  EXPECT_EQ(b.frame->getNbViews(), 1);
}

TEST(VuMetre, TableReadingsBothWays) {
  const float t[4] = {0.f, 1.f, 4.f, 10.f};
  struct {
    float p, v;
  } cas[] = {{0.f, 0.f}, {1.f / 3, 1.f}, {0.5f, 2.5f}, {1.f, 10.f}};
  for (auto& c : cas) {
    EXPECT_NEAR(CVuMetre::ParamVersTable(c.p, t, 4), c.v, 1e-5);
    EXPECT_NEAR(CVuMetre::TableVersParam(c.v, t, 4), c.p, 1e-5);
  }
  EXPECT_EQ(CVuMetre::TableVersParam(-1.f, t, 4), 0.f);
  EXPECT_EQ(CVuMetre::TableVersParam(11.f, t, 4), 1.f);
  EXPECT_EQ(CVuMetre::ParamVersTable(2.f, t, 4), 10.f);
}

// ---- Multi-channel meter ----

const CColor kBas{0, 0, 200, 255}, kHaut{200, 200, 0, 255}, kSommet{200, 0, 0, 255};

struct BancMulti : BancExtra {
  CVuMetreMulti* m;
  BancMulti(int canaux, int segments, std::vector<float> niveaux) {
    matrice.matrices[9] = niveaux;
    CBitmap* b[5] = {garde(Uni(6 * canaux + 2, 4 * segments + 4, CColor{30, 30, 30, 255})),
                     garde(Uni(6, 4, CColor{1, 1, 1, 255})), garde(Uni(6, 4, kBas)), garde(Uni(6, 4, kHaut)),
                     garde(Uni(6, 4, kSommet))};
    fx->vuMetresMulti.push_back(CTypeVuMetreMulti(b, canaux, segments, false));
    m = fabrique->InitVuMetreMulti(10, 10, 9, 0, &ecouteur, nullptr);
  }
  // Segment j of channel c in a fresh render (origin x 11, bottom y 10 + 4 n + 3).
  CColor segment(int c, int j) { return rendu(11 + 6 * c + 3, 10 + 4 * m->getNbSegments() + 3 - 4 * j - 2); }
};

TEST(VuMetreMulti, FourteenSegmentsLightUpToTheThresholdsExceeded) {
  struct {
    float niveau;
    int allumes;
  } cas[] = {{0.f, 0}, {1e-5f, 0}, {0.95f, 13}, {1.f, 13}, {1.01f, 14}, {100.f, 14}};
  BancMulti b(1, 14, {0.f});
  for (auto& c : cas) EXPECT_EQ(b.m->SegmentsAllumes(c.niveau), c.allumes) << c.niveau;
}

TEST(VuMetreMulti, ColumnsShowTheLevelsFetchedFromThePlugIn) {
  BancMulti b(3, 14, {0.95f, 0.f, 2.f});
  EXPECT_FLOAT_EQ(b.m->getNiveaux()[0], 0.95f);  // fetched at configuration
  EXPECT_EQ(b.segment(0, 0), kBas);
  EXPECT_EQ(b.segment(0, 10), kBas);
  EXPECT_EQ(b.segment(0, 11), kHaut);
  EXPECT_EQ(b.segment(0, 12), kHaut);
  EXPECT_EQ(b.segment(0, 13), (CColor{30, 30, 30, 255}));
  EXPECT_EQ(b.segment(1, 0), (CColor{30, 30, 30, 255}));
  EXPECT_EQ(b.segment(2, 13), kSommet);
  b.matrice.matrices[9] = {0.f, 0.95f, 0.f};  // each draw fetches again
  EXPECT_EQ(b.segment(1, 12), kHaut);
  EXPECT_EQ(b.segment(2, 0), (CColor{30, 30, 30, 255}));
}

TEST(VuMetreMulti, ShortColumnsUseTheUpperImageThenTheTop) {
  BancMulti b(1, 3, {10.f});
  EXPECT_EQ(b.m->ImageSegment(0), 2);
  EXPECT_EQ(b.m->ImageSegment(1), 2);
  EXPECT_EQ(b.m->ImageSegment(2), 3);
  EXPECT_EQ(b.segment(0, 0), kHaut);
  EXPECT_EQ(b.segment(0, 2), kSommet);
}

TEST(VuMetreMulti, OtherCountsTakeTheGeneralRule) {
  BancMulti b(1, 12, {0.f});
  // Entry 6 of the general rule is -16 dB (the 12-segment bar meter's table would say -9 dB).
  EXPECT_EQ(b.m->SegmentsAllumes(std::pow(10.f, -16.5f / 20)), 6);
  EXPECT_EQ(b.m->SegmentsAllumes(std::pow(10.f, -15.5f / 20)), 7);
}

}  // namespace
}  // namespace tolv
