#pragma once
// One second-order section: y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2]
//                                   - a1 y[n-1] - a2 y[n-2].
// a0 is always written as 1 and never read by the filters.

namespace tolv {

struct Coefficients12dB {
  double a0, a1, a2, b0, b1, b2;
};

inline void Identite(Coefficients12dB& c) { c = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0}; }

}  // namespace tolv
