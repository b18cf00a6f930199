// A frame glide that skips its steps when settled gives the bits of the stepped
// chain, whether it sits on its target, sticks just short of it, or moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "dsp/foundation/Glissement.h"

namespace tolv {
namespace {

bool MemesBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Glissement, FrameGlideHasTheBitsOfTheSteppedChain) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float x, cible, c;
    bool pose;  // one step leaves x as it is
  } cas[] = {
      {0.25f, 0.25f, 0.05f, true},       // on the target
      {1.0f, 1.0000001f, 0.001f, true},  // stuck one rounding step short of it
      {-0.0f, 0.0f, 0.05f, false},       // -0 steps to +0
      {0.0f, 0.5f, 0.05f, false},        // moving
      {0.5f, 0.0f, 0.9f, false},         // moving fast
      {3.0f, nan, 0.05f, false},         // a broken target
      {1e-38f, 0.0f, 0.05f, false},      // through the denormal range
      {-2.0f, -2.0f, 0.0f, true},        // no glide at all
      {0.1f, 0.7f, 0.0f, true},          // no glide, off its target
  };
  for (const auto& t : cas) {
    EXPECT_EQ(GlissementPose(t.x, t.cible, t.c), t.pose) << t.x << " -> " << t.cible;
    float attendu[44], rendu[44];
    float x = t.x;
    for (int i = 0; i < 44; ++i) {
      x += (t.cible - x) * t.c;
      attendu[i] = x;
    }
    const float fin = GlisseTrame(t.x, t.cible, t.c, 44, [&rendu](int i, float v) { rendu[i] = v; });
    EXPECT_TRUE(MemesBits(fin, x)) << t.x << " -> " << t.cible << ": " << fin << " instead of " << x;
    for (int i = 0; i < 44; ++i)
      ASSERT_TRUE(MemesBits(rendu[i], attendu[i])) << t.x << " -> " << t.cible << ", sample " << i;
  }
}

}  // namespace
}  // namespace tolv
