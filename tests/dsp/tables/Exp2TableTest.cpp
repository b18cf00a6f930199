// The table of 2^(j/128) in two parts: the high part is the value rounded to
// nearest (the low part stays within half its ulp) and the sum is exact to the
// precision of long double.
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/tables/Exp2Table.h"

namespace tolv {
namespace {

TEST(Exp2Table, EveryEntryIsTheRoundedPowerAndItsRemainder) {
  for (int j = 0; j < 128; ++j) {
    const long double exact = std::exp2l(j / 128.0L);
    const double haut = kExp2Haut[j], bas = kExp2Bas[j];
    EXPECT_LE(std::fabs(bas), std::ldexp(1.0, -53)) << j;  // half an ulp of a value in 1..2
    EXPECT_LE(std::fabs(static_cast<long double>(haut) + bas - exact), std::ldexp(1.0L, -62)) << j;
  }
  EXPECT_EQ(kExp2Haut[0], 1.0);
  EXPECT_EQ(kExp2Bas[0], 0.0);
}

}  // namespace
}  // namespace tolv
