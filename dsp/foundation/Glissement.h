#pragma once
// One-pole glides stepped once per sample: x += (cible - x) * c.
//
// Each step waits for the one before it, so a frame of them is a serial chain
// of some ten cycles a sample. The target stays put for the frame, and a glide
// that one step leaves where it is (on its target, or as near as rounding lets
// it come) stays there on every step of the frame: the steps are then skipped
// and every sample sees that value, with the same bits as the stepped chain.

#include <cstdint>
#include <cstring>

namespace tolv {

// True when one step from x changes no bit of it.
inline bool GlissementPose(float x, float cible, float c) {
  const float pas = x + (cible - x) * c;
  uint32_t a, b;
  std::memcpy(&a, &pas, sizeof a);
  std::memcpy(&b, &x, sizeof b);
  return a == b;
}

// n steps from x toward cible; f(i, x) takes sample i's value. Returns the
// glide after the frame.
template <class F>
inline float GlisseTrame(float x, float cible, float c, int n, F f) {
  if (GlissementPose(x, cible, c)) {
    for (int i = 0; i < n; ++i) f(i, x);
    return x;
  }
  for (int i = 0; i < n; ++i) {
    x += (cible - x) * c;
    f(i, x);
  }
  return x;
}

}  // namespace tolv
