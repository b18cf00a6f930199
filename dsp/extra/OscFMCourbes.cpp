// Key-scaling curve of the FM operators built from two bent segments.
//
// Each segment from (x0, y0) to (x2, y2) becomes seven straight lines: the two
// legs of a control point C on the segment box's other diagonal, at the level
// the bend gives, and five lines between matching points of the legs (the
// chords of a quadratic Bezier curve). The fourteen lines, each valid up to
// its end key index, are evaluated at every key index.
#include <cmath>

#include "dsp/extra/OscFM.h"

namespace tolv {
namespace {

struct stDroite {
  double pente, origine;
  double En(double x) const { return pente * x + origine; }
};

stDroite Par(double xa, double ya, double xb, double yb) {
  if (xb == xa) return {0.0, ya};
  const double pente = (yb - ya) / (xb - xa);
  return {pente, ya - pente * xa};
}

// Seven lines of one segment and the six x positions where consecutive lines
// meet.
void Segment(double x0, double y0, double x2, double y2, double k, stDroite* lignes, double* jonctions) {
  if (y0 == y2) {
    for (int j = 0; j < 7; ++j) lignes[j] = {0.0, y0};
  } else {
    const double B = (y0 + y2) * 0.5 + k * std::fabs(y0 - y2) * 0.5;
    const double X = x0 + (B - y2) * (x2 - x0) / (y0 - y2);
    const stDroite L1 = Par(x0, y0, X, B), L2 = Par(X, B, x2, y2);
    lignes[0] = L1;
    for (int j = 1; j <= 5; ++j) {
      const double xa = x0 + j * (X - x0) / 6.0, xb = X + j * (x2 - X) / 6.0;
      lignes[j] = Par(xa, L1.En(xa), xb, L2.En(xb));
    }
    lignes[6] = L2;
  }
  for (int j = 0; j < 6; ++j) {
    const double dp = lignes[j].pente - lignes[j + 1].pente;
    // Parallel consecutive lines coincide (no bend): any junction gives the same curve.
    jonctions[j] = std::fabs(dp) > 1e-12 ? (lignes[j + 1].origine - lignes[j].origine) / dp
                                         : x0 + (j + 1) * (x2 - x0) / 7.0;
  }
}

// Key index of a position on the axis -1..1 (rounded, over 107 steps).
int IndexCle(double x) {
  if (!(x > -2.0)) x = -2.0;
  if (x > 2.0) x = 2.0;
  return static_cast<int>((x + 1.0) * 0.5 * 107.0 + 0.5);
}

}  // namespace

void CalculDroitesArc(float a, float b, float c, float d, float e, float f, float* courbe) {
  stDroite lignes[14];
  double fins[14];
  Segment(-1.0, a, c, d, e, lignes, fins);
  fins[6] = c;
  Segment(c, d, 1.0, b, f, lignes + 7, fins + 7);
  fins[13] = 1.0;
  int finIndex[14];
  for (int j = 0; j < 14; ++j) finIndex[j] = IndexCle(fins[j]);
  for (int i = 0; i < stContextOp::kCourbe; ++i) {
    int j = 0;
    while (j < 13 && finIndex[j] < i) ++j;
    courbe[i] = static_cast<float>(lignes[j].En(i * 0.018518519 - 1.0));
  }
}

}  // namespace tolv
