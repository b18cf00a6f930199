#pragma once
// A stereo block cut into frames of at most `longueur` samples, each handed to
// `trame(inL, inR, outL, outR, k)`. A missing right input reads the left one; a
// missing right output stays missing.

#include <algorithm>

namespace tolv {

template <class Trame>
inline void ParTrames(const float* inL, const float* inR, float* outL, float* outR, int n, int longueur,
                      Trame&& trame) {
  if (!inR) inR = inL;
  while (n > 0) {
    const int k = std::min(n, longueur);
    trame(inL, inR, outL, outR, k);
    inL += k, inR += k, outL += k;
    if (outR) outR += k;
    n -= k;
  }
}

}  // namespace tolv
