/*
 * Checks the plane geometry of walls, lines and points: a wall's line equation, mirror images, the
 * side a wall reflects on, segment membership and line crossings. Walls come from FaitMur, which
 * derives the line from the two ends, and distances are measured against that line a*x + b*y + c =
 * 0. The tests share no state and each builds its own walls, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/effects/StereoGeometrie.h"

namespace tolv {
namespace {

// The ends and side must be set before CalculCoeffMurs, which reads them to fill in the line,
// angle and interceptX.
Mur FaitMur(float x1, float y1, float x2, float y2, int cote) {
  Mur m;
  m.p1.x = x1, m.p1.y = y1, m.p2.x = x2, m.p2.y = y2;
  m.cote = cote;
  CalculCoeffMurs(&m);
  return m;
}

// The distance is signed: opposite signs mean opposite sides of the line, which the mirror test
// relies on. Dividing by the norm is needed because the lines are scaled to b = 1, not to unit
// length.
float DistanceALaDroite(const Droite& d, const Coord& p) {
  return (d.a * p.x + d.b * p.y + d.c) / std::sqrt(d.a * d.a + d.b * d.b);
}

TEST(StereoGeometrie, WallLinesAreNormalisedAndPassThroughBothEnds) {
  const Mur murs[] = {FaitMur(-20, 7.5f, 20, 7.5f, 0), FaitMur(3, 3, 3, -1, 0), FaitMur(-20, -10, -7, 10, 1),
                      FaitMur(0, 10, 18, 7, 0)};
  for (const Mur& m : murs) {
    // A vertical wall cannot have b = 1, so it is scaled to a = 1 instead: x = 3 becomes a = 1, b
    // = 0, c = -3.
    EXPECT_TRUE(m.droite.b == 1.0f || (m.droite.a == 1.0f && m.droite.b == 0.0f));
    EXPECT_NEAR(DistanceALaDroite(m.droite, m.p1), 0.0f, 1e-5f);
    EXPECT_NEAR(DistanceALaDroite(m.droite, m.p2), 0.0f, 1e-5f);
  }
  EXPECT_FLOAT_EQ(murs[0].angle, 0.0f);
  EXPECT_FLOAT_EQ(murs[1].angle, static_cast<float>(M_PI / 2));
  EXPECT_FLOAT_EQ(murs[1].interceptX, 3.0f);
  // Slanted wall through (-20, -10) and (-7, 10): crosses y = 0 at x = -13.5.
  EXPECT_NEAR(murs[2].interceptX, -13.5f, 1e-5f);
}

TEST(StereoGeometrie, MirrorIsTheReflectionAcrossTheWallLine) {
  const Mur murs[] = {FaitMur(-20, 7.5f, 20, 7.5f, 0), FaitMur(3, 3, 3, -1, 0), FaitMur(-20, -10, -7, 10, 1),
                      FaitMur(0, 10, 18, 7, 0), FaitMur(-3, 3, -2, -3, 1)};
  const Coord points[] = {{0.0f, 2.0f}, {-3.1f, 1.6f}, {5.0f, -4.0f}, {-13.5f, 3.0f}};
  for (const Mur& m : murs) {
    for (const Coord& p : points) {
      const Coord im = Miroir(m, p);
      // Same distance on the other side, and the segment is perpendicular to the wall.
      EXPECT_NEAR(DistanceALaDroite(m.droite, im), -DistanceALaDroite(m.droite, p), 2e-4f);
      const Coord milieu{(p.x + im.x) / 2, (p.y + im.y) / 2};
      EXPECT_NEAR(DistanceALaDroite(m.droite, milieu), 0.0f, 2e-4f);
    }
  }
  // With a horizontal wall both coordinates are known: x stays 1 and y becomes 2 * 7.5 - 2 = 13.
  const Coord im = Miroir(murs[0], Coord{1.0f, 2.0f});
  EXPECT_FLOAT_EQ(im.x, 1.0f);
  EXPECT_FLOAT_EQ(im.y, 13.0f);
}

TEST(StereoGeometrie, ReflectingSideFollowsTheSideFlag) {
  const Mur basDessous = FaitMur(-20, 7.5f, 20, 7.5f, 0);
  const Mur basDessus = FaitMur(-20, 7.5f, 20, 7.5f, 1);
  EXPECT_EQ(CoteReflechissant(basDessous, Coord{0, 2}), 1);
  EXPECT_EQ(CoteReflechissant(basDessous, Coord{0, 7.5f}), 1);  // boundary included
  EXPECT_EQ(CoteReflechissant(basDessous, Coord{0, 9}), 0);
  EXPECT_EQ(CoteReflechissant(basDessus, Coord{0, 2}), 0);
  const Mur vertical0 = FaitMur(3, 3, 3, -1, 0);
  const Mur vertical1 = FaitMur(3, 3, 3, -1, 1);
  EXPECT_EQ(CoteReflechissant(vertical0, Coord{2, 0}), 1);
  EXPECT_EQ(CoteReflechissant(vertical0, Coord{4, 0}), 0);
  EXPECT_EQ(CoteReflechissant(vertical1, Coord{4, 0}), 1);
  // Room 3's left wall reflects towards the inside of the room.
  const Mur gauche = FaitMur(-20, -10, -7, 10, 1);
  // The flag is not simply the sign of a*x + b*y + c: here flag 1 accepts the right side, where
  // that value is negative. At y = 2 the wall is at x = -12.2, left of the point; at y = 5 it is
  // at -10.25, right of -19.
  EXPECT_EQ(CoteReflechissant(gauche, Coord{0, 2}), 1);
  EXPECT_EQ(CoteReflechissant(gauche, Coord{-19, 5}), 0);
}

TEST(StereoGeometrie, SegmentsExcludeTheirEndsAndParallelLinesDoNotCross) {
  const Coord a{0, 0}, b{2, 2};
  const Coord milieu{1, 1}, bout{2, 2}, dehors{3, 3};
  EXPECT_EQ(PointElementSegment(&milieu, &a, &b), 1);
  EXPECT_EQ(PointElementSegment(&bout, &a, &b), 0);
  EXPECT_EQ(PointElementSegment(&dehors, &b, &a), 0);
  const Coord v1{1, -1}, v2{1, 3}, vm{1, 0.5f};
  EXPECT_EQ(PointElementSegment(&vm, &v1, &v2), 1);  // vertical: compared along y

  // d1 is y = x, d2 the parallel y = x + 1, d3 y = 2 - x and vert x = 1, so the crossings tested
  // all fall on (1, 1).
  Droite d1, d2, d3, vert;
  CalculDroite(&d1, Coord{0, 0}, Coord{2, 2});
  CalculDroite(&d2, Coord{0, 1}, Coord{2, 3});
  CalculDroite(&d3, Coord{0, 2}, Coord{2, 0});
  CalculDroite(&vert, Coord{1, -5}, Coord{1, 5});
  Coord x;
  EXPECT_EQ(IntersectionDeuxDroites(&d1, &x, &d2), 0);
  ASSERT_EQ(IntersectionDeuxDroites(&d1, &x, &d3), 1);
  EXPECT_NEAR(x.x, 1.0f, 1e-6f);
  EXPECT_NEAR(x.y, 1.0f, 1e-6f);
  ASSERT_EQ(IntersectionDeuxDroites(&vert, &x, &d1), 1);
  EXPECT_NEAR(x.y, 1.0f, 1e-6f);
  // The vertical line is tried in both argument positions, since y cannot be solved from a line
  // whose b is 0.
  ASSERT_EQ(IntersectionDeuxDroites(&d3, &x, &vert), 1);
  EXPECT_NEAR(x.y, 1.0f, 1e-6f);
  EXPECT_EQ(IntersectionDeuxDroites(&vert, &x, &vert), 0);
}

}  // namespace
}  // namespace tolv
