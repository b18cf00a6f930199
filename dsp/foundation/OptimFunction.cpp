#include "dsp/foundation/OptimFunction.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tolv {

double COptimFunction::PowDouziemeDeux(double x) { return std::pow(kBaseDemiTon, x); }

double COptimFunction::PowDouziemeDeuxPure(double x) { return std::pow(kBaseDemiTon, x); }

double COptimFunction::fast_exp2(double x) {
  // Keep the sign and mantissa of (x - n + 1), a number in 1..2, and put 1023 + n
  // in the exponent field.
  const int n = x >= 0.0 ? static_cast<int>(x) : static_cast<int>(x + 1023.0) - 1023;
  const double m = x - n + 1.0;
  uint64_t bits;
  std::memcpy(&bits, &m, sizeof bits);
  bits = (bits & ~(uint64_t{0x7ff} << 52)) | (static_cast<uint64_t>(1023 + n) << 52);
  double r;
  std::memcpy(&r, &bits, sizeof r);
  return r;
}

bool COptimFunction::testNanRapide(double x) {
  // The saturation table's index is float(x * 8192/14 + 8192); tested in floating
  // point so that an out-of-range value is never converted to int.
  const float i = static_cast<float>(x * 585.1428571428571 + 8192.0);
  return !(i > -1.0f && i < 16385.0f);  // trunc(i) in 0..16384
}

double COptimFunction::Atan(double x) { return std::atan(x); }

}  // namespace tolv
