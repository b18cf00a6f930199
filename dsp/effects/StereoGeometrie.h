#pragma once
// Plane geometry of the stereo room: points, lines, wall segments, image sources
// and sound paths, with the few tests the image-source method needs.
//
// The room is the square -7..+7 in x and y (+y is the front, angles count
// counter-clockwise from +x). A wall is a segment whose line is kept normalised
// (b = 1, or a = 1 and b = 0 for a vertical wall) and which reflects only towards
// one side. An image source is the mirror of its parent in one wall; a path is
// the direct line or a chain of reflections from a microphone to the source.

#include <cstdint>

namespace tolv {

struct Coord {
  float x = 0.0f;
  float y = 0.0f;
  float r = 0.0f;      // radius of a polar placement; 0 when placed by x, y
  float angle = 0.0f;  // angle of a polar placement; 0 when placed by x, y
};

// a x + b y + c = 0, with b = 1, or a = 1 and b = 0.
struct Droite {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
};

struct Mur {
  Coord p1, p2;
  float interceptX = 0.0f;  // x where the line crosses y = 0
  Droite droite;
  float angle = 0.0f;  // atan of the slope: pi/2 vertical, 0 horizontal
  int32_t cote = 0;    // which side of the line reflects (see CoteReflechissant)
};

struct PointImage {
  int32_t index = 0;
  int32_t mur = -1;     // wall of the last reflection; -1 for the source itself
  int32_t parent = -1;  // index in the previous level
  int32_t murPrecedent = -1;
  Coord position;
  int32_t valide = 0;
  int32_t visible = 0;
};

struct Reflexion {
  float delai = 0.0f;  // ms
  int32_t ordre = 0;   // 0 direct, 1 or 2 reflections
  float gain = 0.0f;   // 0: the path does not exist or is hidden
  int32_t mur = -1;
};

// Fills the line fields of a wall from its two end points.
void CalculCoeffMurs(Mur* mur);
// The line through a and b (vertical when a.x == b.x).
void CalculDroite(Droite* d, const Coord& a, const Coord& b);
// Crossing of two lines; returns 0 for parallel lines.
int IntersectionDeuxDroites(const Droite* d1, Coord* sortie, const Droite* d2);
// 1 when x lies strictly between a and b (by x, or by y when a.x == b.x).
int PointElementSegment(const Coord* x, const Coord* a, const Coord* b);
// 1 when p lies on the reflecting side of the wall (boundary included).
int CoteReflechissant(const Mur& mur, const Coord& p);
// Mirror of p in the wall's line (no side test).
Coord Miroir(const Mur& mur, const Coord& p);

}  // namespace tolv
