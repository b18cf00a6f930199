/*
 * Plane geometry for the image-source search: walls and sight lines are lines a x + b y + c = 0,
 * with b = 1, or b = 0 and a = 1 when vertical. CalculCoeffMurs must run whenever a wall's end
 * points change, since the side test, the mirror and the intersections read the coefficients it
 * stores. A path is tested by drawing a line, intersecting it with a wall's line, then checking
 * that the hit lies within the segments. The functions keep no state.
 */
#include "dsp/effects/StereoGeometrie.h"

#include <cmath>

namespace tolv {
namespace {
constexpr double kPi = 3.14159265358979323846;
}

void CalculCoeffMurs(Mur* mur) {
  const Coord& p1 = mur->p1;
  const Coord& p2 = mur->p2;
  if (p1.y == p2.y) {  // horizontal first: a wall that is a point counts as horizontal
    mur->interceptX = 0.0f;
    mur->droite = Droite{0.0f, 1.0f, -p1.y};
    mur->angle = 0.0f;
  } else if (p1.x == p2.x) {
    mur->interceptX = p1.x;
    mur->droite = Droite{1.0f, 0.0f, -p1.x};
    mur->angle = static_cast<float>(kPi / 2);
  } else {
    // e is the negated slope: a wall from (1, 0) to (3, 2) gives e = -1, interceptX = 1 and an
    // angle of pi/4.
    const float e = (p1.y - p2.y) / (p2.x - p1.x);
    mur->interceptX = (e * p1.x + p1.y) / e;
    mur->droite = Droite{e, 1.0f, -e * p1.x - p1.y};
    mur->angle = std::atan(-e);
  }
}

void CalculDroite(Droite* d, const Coord& a, const Coord& b) {
  if (a.x == b.x) {
    *d = Droite{1.0f, 0.0f, -a.x};
  } else {
    const float pente = (b.y - a.y) / (a.x - b.x);
    *d = Droite{pente, 1.0f, -pente * a.x - a.y};
  }
}

int IntersectionDeuxDroites(const Droite* d1, Coord* sortie, const Droite* d2) {
  if (d1->b != 0.0f) {
    float x;
    if (d2->b != 0.0f) {
      const float da = d2->a - d1->a;
      // Parallel lines, coincident ones included, have no usable hit, and sortie is left
      // unwritten.
      if (da == 0.0f) return 0;
      x = (d1->c - d2->c) / da;
    } else {
      x = -d2->c / d2->a;
    }
    sortie->x = x;
    sortie->y = -d1->c - d1->a * x;
    return 1;
  }
  if (d2->b == 0.0f) return 0;
  sortie->x = -d1->c / d1->a;
  sortie->y = -d2->c - d2->a * sortie->x;
  return 1;
}

// Compares one coordinate only, so x must already lie on the segment's line. The bounds are
// strict: a hit exactly on an end point is outside, and a segment of zero length contains nothing.
int PointElementSegment(const Coord* x, const Coord* a, const Coord* b) {
  float v, va, vb;
  if (a->x == b->x) {
    v = x->y, va = a->y, vb = b->y;
  } else {
    v = x->x, va = a->x, vb = b->x;
  }
  return ((va < v && v < vb) || (vb < v && v < va)) ? 1 : 0;
}

int CoteReflechissant(const Mur& mur, const Coord& p) {
  if (mur.droite.b == 0.0f) return mur.cote == 0 ? (p.x <= mur.p1.x) : (p.x >= mur.p1.x);
  const float yMur = -mur.droite.a * p.x - mur.droite.c;
  // Side 0 is the left of a sloping wall, as for a vertical one, and below a horizontal one.
  // Rising walls have a < 0, where left means above, hence the swap.
  const bool dessous = (mur.cote != 0) == (mur.droite.a < 0.0f);
  return dessous ? (p.y <= yMur) : (p.y >= yMur);
}

Coord Miroir(const Mur& mur, const Coord& p) {
  Coord image;
  if (mur.droite.a == 0.0f) {
    image.x = p.x;
    image.y = 2.0f * mur.p1.y - p.y;
  } else if (mur.droite.b == 0.0f) {
    image.x = 2.0f * mur.p1.x - p.x;
    image.y = p.y;
  } else {
    // Polar form around the wall's x-intercept: turning by twice the wall angle
    // (less a half turn) reflects the point across the line.
    const double dx = static_cast<double>(mur.interceptX) - p.x;
    double beta, rho;
    if (std::fabs(dx) < 1e-6) {
      beta = kPi / 2;
      rho = p.y;
    } else {
      // rho carries the sign of dx, so atan's half-turn range is enough. For the wall through (1,
      // 0) at pi/4, the point (3, 0) has rho = -2 and phi = -pi/2, giving the image (1, 2).
      beta = std::atan(p.y / dx);
      rho = dx / std::cos(beta);
    }
    const double phi = 2.0 * mur.angle + beta - kPi;
    image.x = static_cast<float>(mur.interceptX + rho * std::cos(phi));
    image.y = static_cast<float>(rho * std::sin(phi));
  }
  return image;
}

}  // namespace tolv
