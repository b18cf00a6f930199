// The spectrum display: its scales, the frequency axis, curve counts and data,
// remanence, graduations, the bubble text, and a drawn curve.

#include <gtest/gtest.h>

#include <cmath>

#include "gui/extra/AffichageDisplay.h"
#include "tests/gui/extra/BancExtra.h"

namespace tolv {
namespace {

using namespace ui;

// A 220 x 90 display at (0, 0): the plot spans 200 pixels between margins of 10.
struct BancDisplay : BancExtra {
  CAffichageDisplay* d;
  explicit BancDisplay(int colonnes = 1, int ligne = 1) {
    fx->displays.push_back(
        CTypeAffichageDisplay(garde(Uni(220, 90, CColor{0, 0, 0, 255})), nullptr, colonnes, ligne));
    d = fabrique->InitDisplay(0, 0, 33, 0, 0, 0, &ecouteur, nullptr);
  }
};

TEST(AffichageDisplay, PseudoDecibelScales) {
  using D = CAffichageDisplay;
  struct {
    float v;
    const float* table;
    float hauteur;
  } cas[] = {{0.001f, D::sTablePseudodB1, 0.f},
             {0.01f, D::sTablePseudodB1, 4.f / 12},
             {1.f, D::sTablePseudodB1, 1.f},
             {5.f, D::sTablePseudodB1, 1.f},
             {0.0005f, D::sTablePseudodB1, 0.f},
             {NAN, D::sTablePseudodB1, 0.f},
             {0.1f, D::sTablePseudodB2, 4.f / 12},
             {10.f, D::sTablePseudodB2, 1.f},
             {0.055f, D::sTablePseudodB1, (6 + (0.055f - 0.0316f) / (0.05623f - 0.0316f)) / 12}};
  for (auto& c : cas) EXPECT_NEAR(D::PseudodB(c.v, c.table), c.hauteur, 1e-6) << c.v;
  const float t[3] = {1.f, 2.f, 4.f};
  EXPECT_FLOAT_EQ(D::TableVersParam(3.f, t, 3), 0.75f);
  EXPECT_FLOAT_EQ(D::ParamVersTable(0.75f, t, 3), 3.f);
  EXPECT_FLOAT_EQ(D::TableVersParam(0.5f, t, 3), 0.f);
  EXPECT_FLOAT_EQ(D::ParamVersTable(2.f, t, 3), 4.f);
  // The pseudo-log pieces meet at 0.05 and 0.25.
  EXPECT_NEAR(D::PseudoLog(0.0499999f), D::PseudoLog(0.05f), 1e-3);
  EXPECT_NEAR(D::PseudoLog(0.2499999f), D::PseudoLog(0.25f), 1e-3);
  EXPECT_NEAR(D::PseudoLog(1.f), 6.908755f, 1e-5);
  EXPECT_FLOAT_EQ(D::PseudoLog(-1.f), -D::PseudoLog(1.f));
}

TEST(AffichageDisplay, LogarithmicAxis) {
  BancDisplay b;
  b.d->setNbrCourbe(2, 1024, 44100.f);
  EXPECT_EQ(b.d->getPositionBin(0), -1.f);
  EXPECT_GE(b.d->getPositionBin(1), 0.f);  // 21.5 Hz: just inside 20 Hz..20 kHz
  EXPECT_NEAR(b.d->getPositionBin(1), 200 * std::log10(21.533 / 20) / 3, 1e-2);
  EXPECT_GE(b.d->getPositionBin(928), 0.f);   // 19.98 kHz
  EXPECT_EQ(b.d->getPositionBin(929), -1.f);  // 20.004 kHz
  // Fixed graduations at 100, 500, 1000, 5000 and 10000 Hz, from the start.
  BancDisplay c;
  int attendu[5] = {46, 93, 113, 159, 179};  // 200 x log10(f / 20) / 3, truncated
  for (int i = 0; i < 5; ++i) EXPECT_EQ(c.d->getGraduationFixe(i), attendu[i]) << i;
}

TEST(AffichageDisplay, CurveCountsAndData) {
  BancDisplay b;
  b.d->setNbrCourbe(6, 64, 44100.f);
  EXPECT_EQ(b.d->getNbrCourbes(), 6);
  b.d->setNbrCourbe(7, 64, 44100.f);
  EXPECT_EQ(b.d->getNbrCourbes(), 5);
  b.d->setNbrCourbe(2, 64, 44100.f);
  b.d->setNbrCourbe(4, 64, 44100.f);  // more curves, same bins: the new ones get their tables
  std::vector<float> donnees(64, 0.5f);
  b.d->setPointeurZone(donnees.data(), 3);
  b.d->setPointeurZone(donnees.data(), 4);  // beyond the count: ignored
  b.d->setPointeurZone(donnees.data(), 9);
  b.d->setImagePoint(nullptr, 1, 3);  // a stamped curve without its point image draws nothing
  EXPECT_NO_FATAL_FAILURE(b.rendu(10, 10));
}

TEST(AffichageDisplay, RemanenceKeepsTheLastCurveAndFadesIt) {
  BancDisplay b;
  b.d->setNbrCourbe(1, 32, 44100.f);
  std::vector<float> donnees(32, 0.5f);
  b.d->setPointeurZone(donnees.data(), 0);
  b.d->StartRemanence(1, 0);
  std::vector<float> autres(32, 0.01f);
  b.d->setPointeurZone(autres.data(), 0);  // not copied while remanence is on
  for (int k = 0; k < 65; ++k) b.rendu(0, 0);
  EXPECT_NEAR(b.d->getNiveauRemanence(0), std::pow(0.9, 65), 1e-5);  // the alpha of the 66th draw
  b.rendu(0, 0);
  EXPECT_EQ(b.d->getNiveauRemanence(0), 0.f);  // 0.9^66 < 0.001: drawn at 0 from the 67th draw on
  b.d->StartRemanence(0, 0);
  EXPECT_EQ(b.d->getNiveauRemanence(0), 1.f);
}

TEST(AffichageDisplay, FurtherGraduationsStayInTheirTable) {
  BancDisplay b;
  b.d->setNbrOtherGrad(17);
  EXPECT_EQ(b.d->getNbrOtherGrad(), 0);
  b.d->setNbrOtherGrad(16);
  for (int i = 0; i <= 16; ++i) b.d->setOtherGrad(i, 1000.f);  // index 16 would lie past the table
  EXPECT_EQ(b.d->getGraduation(15), b.d->getGraduationFixe(2));
  b.d->setNbrOtherGrad(2);
  b.d->setOtherGrad(0, 2000.f);
  EXPECT_EQ(b.rendu(10 + b.d->getGraduation(0), 45), (CColor{170, 255, 0, 255}));
  EXPECT_EQ(b.rendu(10 + b.d->getGraduationFixe(0), 45), (CColor{255, 39, 255, 255}));
}

TEST(AffichageDisplay, BubbleText) {
  BancDisplay b;
  b.fonctions.valeurs[12] = 0.25f;
  b.d->SetIndexParametre(12, 1);
  EXPECT_STREQ(b.d->getTexteBulle(), "Param 12 : 0.25 %");
  b.d->SetIndexParametre(12, 0);
  EXPECT_STREQ(b.d->getTexteBulle(), "0.25 %");
  b.d->SetIndexParametre(-1, 1);
  EXPECT_STREQ(b.d->getTexteBulle(), "0.25 %");
  b.fonctions.texteValeur = std::string(300, 'x');  // a long value text stays within the bubble's text
  b.d->SetIndexParametre(12, 1);
  EXPECT_EQ(std::string(b.d->getTexteBulle()).size(), 127u);
  b.d->SetPopupPosition(-1, -1, 100, 20);
  EXPECT_EQ(b.d->getRectBulle(), CRect(60, 70, 160, 90));
}

TEST(AffichageDisplay, AFlatCurveIsDrawnAtItsHeight) {
  BancDisplay b(1, 1);
  b.d->setNbrCourbe(1, 256, 44100.f);
  b.d->setEchelLog(0, 0);
  b.d->setImagePoint(nullptr, 1, 0);
  std::vector<float> donnees(256, 0.1f);  // -20 dB: two thirds up on the first table
  b.d->setPointeurZone(donnees.data(), 0);
  // Height 30 (the smoothing leaves it a hair below, so the truncated row is 29).
  EXPECT_EQ(b.rendu(100, 29), (CColor{240, 240, 240, 255}));
  EXPECT_EQ(b.rendu(100, 40), (CColor{0, 0, 0, 255}));
  EXPECT_EQ(b.d->GetIndexVST(219, 89), 33);
  EXPECT_EQ(b.d->GetIndexVST(220, 10), -1);
}

}  // namespace
}  // namespace tolv
