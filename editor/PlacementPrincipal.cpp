/*
 * Holds the main panel's layout as data, along with a readable name for each widget kind. A row
 * describes a run of widgets of one kind sharing a descriptor: widget i takes the i-th tag and
 * sits i steps from the row's start, in coordinates not yet scaled to the GUI size.
 * SyntheVornEdit::OpenWithLimited walks the rows from first to last and creates the widgets, so
 * row order is creation order. The row that starts with tag 110 also triggers showing the prog
 * panel, so that tag must stay first in its row.
 */
#include "editor/PlacementPrincipal.h"

namespace tolv {

namespace {
// Short aliases keep each table row on one line. A new kind also needs a case in OpenWithLimited,
// whose switch has no default and would create nothing for it.
constexpr GenreWidget K = kGenreBoutonRotatif, S = kGenreSwitch, P = kGenreSwitchXPos, B = kGenreKick,
                      F = kGenreBoutonLineaire, M = kGenreChoix, XY = kGenreComposant2D;
}

// kind, tags, count, x, y, step x, step y, descriptor
const stGroupePlace kPanneauPrincipal[] = {
    // Oscillator 1.
    {P, {59}, 1, 378, 76, 0, 0, 5},
    {P, {52}, 1, 305, 25, 0, 0, 11},
    {K, {0}, 1, 339, 36, 0, 0, 1},
    {S, {53, 54, 55, 56}, 4, 380, 45, 23, 0, 3},
    {S, {61}, 1, 495, 45, 0, 0, 3},
    // The TRI and SAW labels (switches of their own) centred over their wave switches.
    {P, {58}, 1, 379, 35, 0, 0, 7},
    {P, {57}, 1, 402, 35, 0, 0, 6},
    {K, {1}, 1, 520, 36, 0, 0, 1},
    {K, {2}, 1, 560, 36, 0, 0, 0},
    // Oscillator 2.
    {P, {69}, 1, 378, 163, 0, 0, 5},
    {P, {62}, 1, 305, 112, 0, 0, 11},
    {K, {3}, 1, 339, 123, 0, 0, 1},
    {S, {63, 64, 65, 66}, 4, 380, 132, 23, 0, 3},
    {S, {71}, 1, 495, 132, 0, 0, 3},
    {P, {68}, 1, 379, 122, 0, 0, 7},
    {P, {67}, 1, 402, 122, 0, 0, 6},
    {K, {4}, 1, 520, 123, 0, 0, 1},
    {K, {5}, 1, 560, 123, 0, 0, 0},
    // Filter.
    {K, {10}, 1, 681, 77, 0, 0, 0},
    {K, {6}, 1, 638, 36, 0, 0, 0},
    {K, {7}, 1, 638, 122, 0, 0, 0},
    {K, {9}, 1, 724, 36, 0, 0, 1},
    {K, {8}, 1, 724, 122, 0, 0, 1},
    {P, {78}, 1, 679, 115, 0, 0, 4},
    {S, {73, 74, 75, 76, 77}, 5, 646, 200, 23, 0, 3},
    // Envelopes.
    {K, {17, 18, 19, 20}, 4, 818, 36, 40, 0, 0},
    {K, {12, 13, 14, 15}, 4, 818, 123, 40, 0, 0},
    // Noise, drift, sync.
    {S, {79, 80}, 2, 509, 219, 23, 0, 3},
    {K, {21}, 1, 560, 210, 0, 0, 0},
    {K, {31}, 1, 213, 36, 0, 0, 0},
    {S, {72}, 1, 221, 89, 0, 0, 3},
    // Glide and velocity.
    {K, {27}, 1, 318, 210, 0, 0, 0},
    {K, {28, 29}, 2, 358, 210, 44, 0, 1},
    {K, {30}, 1, 442, 210, 0, 0, 1},
    {S, {83, 81, 82, 84, 85}, 5, 198, 218, 23, 0, 3},
    {P, {132}, 1, 297, 247, 0, 0, 5},
    // Global.
    {K, {36}, 1, 838, 210, 0, 0, 0},
    {K, {33}, 1, 878, 210, 0, 0, 1},
    {K, {32}, 1, 918, 210, 0, 0, 0},
    // LFO 1.
    {K, {22, 23}, 2, 42, 36, 81, 0, 0},
    {K, {25, 26}, 2, 42, 95, 81, 0, 0},
    {K, {24}, 1, 82, 66, 0, 0, 0},
    {P, {93, 94}, 2, 28, 63, 124, 0, 5},
    {S, {87, 88, 91, 90, 89, 92}, 6, 31, 171, 23, 0, 3},
    {S, {95, 96, 97, 98, 99, 100}, 6, 31, 226, 23, 0, 3},
    // Bender: joystick, its faders and switches.
    {XY, {497}, 1, 48, 310, 0, 0, 0},
    {F, {46, 47}, 2, 161, 304, 16, 0, 1},
    {F, {48, 49}, 2, 206, 304, 16, 0, 1},
    {F, {50, 51}, 2, 249, 304, 16, 0, 1},
    {P, {114}, 1, 304, 323, 0, 0, 0},
    {P, {115, 116}, 2, 30, 368, 93, 0, 5},
    // Sequencer.
    {K, {39, 40}, 2, 54, 487, 60, 0, 0},
    {K, {41, 42, 43}, 3, 114, 525, 0, 38, 0},
    {P, {102, 103, 104, 105}, 4, 157, 494, 0, 38, 3},
    {P, {101}, 1, 38, 511, 0, 0, 5},
    {S, {109, 107, 108}, 3, 31, 549, 23, 0, 3},
    {S, {412}, 1, 19, 587, 0, 0, 3},
    {B, {413}, 1, 42, 587, 0, 0, 7},
    {B, {411}, 1, 65, 587, 0, 0, 29},  // DEL with its own icon, not STEP's
    {S, {106}, 1, 88, 587, 0, 0, 3},
    {P, {167}, 1, 186, 465, 0, 0, 16},
    {M, {386}, 1, 18, 470, 0, 0, 5},
    // Chorus.
    {S, {110, 111, 112, 113}, 4, 851, 303, 23, 0, 3},
    // Look for a patch, random and smart patches.
    {M, {390}, 1, 386, 281, 0, 0, 15},
    {B, {391}, 1, 432, 281, 0, 0, 17},
    {B, {392}, 1, 409, 319, 0, 0, 18},
};
// The number of rows follows the table by itself, but the count inside a row is typed by hand and
// must match its tags. Tags need not ascend: in the row 87, 88, 91, 90, 89, 92, tag 91 is third
// and lands at x 31 + 2 * 23 = 77.
const int kNombreGroupesPrincipal = static_cast<int>(sizeof kPanneauPrincipal / sizeof kPanneauPrincipal[0]);

// The names are string literals, so callers must not free or modify them.
const char* NomGenre(GenreWidget g) {
  switch (g) {
    case kGenreBoutonRotatif:
      return "knob";
    case kGenreSwitch:
      return "switch";
    case kGenreSwitchXPos:
      return "position";
    case kGenreKick:
      return "push";
    case kGenreBoutonLineaire:
      return "fader";
    case kGenreChoix:
      return "menu";
    case kGenreComposant2D:
      return "xypad";
  }
  // Reached only by a value outside the cases above, such as a cast integer; the result is
  // therefore never null.
  return "?";
}

}  // namespace tolv
