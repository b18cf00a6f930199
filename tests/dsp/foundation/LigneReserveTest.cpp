#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/foundation/LigneReserve.h"

namespace tolv {
namespace {

constexpr size_t kTaille = 1000;

bool ToutNul(const double* ligne, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (ligne[i] != 0.0 || std::signbit(ligne[i])) return false;
  return true;
}

void Remplit(double* ligne, double v) {
  for (size_t i = 0; i < kTaille; ++i) ligne[i] = v + static_cast<double>(i);
}

// A line cleared by a swap, cleared in place while its spare is being cleaned,
// then by a swap again once the spare is clean: every time it holds +0 only.
TEST(LigneReserve, ClearsByASwapUntilTheSpareIsBackThenInPlace) {
  double* ligne = new double[kTaille];
  CLigneReserve reserve;
  reserve.Alloue(kTaille);
  Remplit(ligne, 1.0);
  const double* premiere = ligne;
  reserve.Efface(ligne, kTaille);
  EXPECT_NE(ligne, premiere);  // the spare came in
  EXPECT_TRUE(ToutNul(ligne, kTaille));
  EXPECT_FALSE(reserve.Propre());

  EXPECT_EQ(reserve.Nettoie(300), 0u);  // the whole budget went to the old line
  EXPECT_FALSE(reserve.Propre());
  Remplit(ligne, -2.0);
  const double* deuxieme = ligne;
  reserve.Efface(ligne, kTaille);
  EXPECT_EQ(ligne, deuxieme);  // the spare is not clean yet: cleared in place
  EXPECT_TRUE(ToutNul(ligne, kTaille));

  EXPECT_EQ(reserve.Nettoie(800), 100u);  // 700 were left
  EXPECT_TRUE(reserve.Propre());
  EXPECT_EQ(reserve.Nettoie(50), 50u);
  Remplit(ligne, 3.0);
  reserve.Efface(ligne, kTaille);
  EXPECT_EQ(ligne, premiere);  // the first line, cleaned stretch by stretch
  EXPECT_TRUE(ToutNul(ligne, kTaille));
  delete[] ligne;
}

TEST(LigneReserve, WithoutAFittingSpareTheLineIsClearedInPlace) {
  struct Cas {
    size_t reserve;  // 0: none
  };
  for (const Cas& c : {Cas{0}, Cas{kTaille / 2}, Cas{kTaille * 2}}) {
    std::vector<double> ligne(kTaille);
    Remplit(ligne.data(), 1.0);
    double* p = ligne.data();
    CLigneReserve reserve;
    if (c.reserve > 0) reserve.Alloue(c.reserve);
    reserve.Efface(p, kTaille);
    EXPECT_EQ(p, ligne.data()) << c.reserve;
    EXPECT_TRUE(ToutNul(p, kTaille)) << c.reserve;
    EXPECT_TRUE(reserve.Propre()) << c.reserve;
  }
}

}  // namespace
}  // namespace tolv
