#include "editor/ListeBitmaps.h"

#include <algorithm>

namespace tolv {

namespace {

// Sizes come from the layout: the half-size rectangle each bitmap must fill
// between its neighbours, times two. Knob frames keep their hit geometry
// (centre (58, 42), radii 32 by 28) but the drawn knob stays within 24 pixels
// of the centre, as the oscillator switches sit 12 half-size units right of
// it. Toggle 30 draws itself in its right half (the left half transparent):
// the LFO reset toggle starts below the centre of the delay knob.
std::vector<stBitmapEditeur> construit() {
  const bool P = true, T = false;  // placed by the editor, or only named by the tables
  std::vector<stBitmapEditeur> l = {
      // Knobs.
      {3, 116, 84, 65, false, P},
      {6, 116, 84, 65, false, P},
      // Faders: track and handle of the zoom fader (5002: its third handle
      // look), the vertical bender faders and the horizontal split fader.
      // Whole pictures: the fader reads no frames.
      {5001, 28, 300, 1, false, P},
      {5003, 28, 20, 1, false, P},
      {5002, 28, 20, 1, false, P},
      {5, 28, 240, 1, false, P},
      {7, 28, 20, 1, false, P},
      {8, 1472, 16, 1, false, P},
      {9, 20, 16, 1, false, P},
      // Toolbar switches and buttons (fixed).
      {9001, 42, 28, 2, true, P},
      {9006, 42, 28, 2, true, P},
      {9007, 42, 28, 2, true, P},
      {9008, 42, 28, 2, true, P},
      {9009, 42, 28, 2, true, P},
      {9010, 42, 28, 2, true, P},
      {9011, 42, 28, 2, true, P},
      {9014, 42, 28, 2, true, P},
      {9016, 32, 14, 2, true, P},
      {9017, 32, 14, 2, true, P},
      {9021, 42, 28, 2, true, P},
      // Toolbar menus (fixed): groups, presets, options, sort orders.
      {9002, 128, 20, 1, true, P},
      {9003, 128, 20, 1, true, P},
      {9004, 208, 18, 1, true, P},
      {9005, 208, 18, 1, true, P},
      {9012, 42, 28, 1, true, P},
      {9013, 42, 28, 1, true, P},
      {9015, 66, 24, 1, true, P},
      {9101, 180, 22, 1, true, T},
      // Toolbar strip (fixed, the widest window's width) and window background.
      {9990, 2048, 30, 1, true, P},
      {9999, 2048, 1320, 1, false, P},
      // Switches: four frames (off, on, and both with the pointer over them).
      {11, 40, 24, 4, false, P},
      {8020, 72, 36, 4, false, P},
      // Position switches: one frame per position.
      {1, 60, 124, 5, false, P},
      {10, 28, 66, 3, false, P},
      {13, 168, 28, 4, false, P},
      {26, 48, 30, 2, false, P},
      {27, 48, 30, 2, false, P},
      {30, 60, 24, 2, false, P},
      {31, 60, 24, 2, false, P},
      {52, 72, 40, 2, false, P},
      {54, 88, 24, 2, false, P},
      {55, 88, 24, 2, false, P},
      {60, 44, 18, 2, false, P},
      {61, 44, 18, 2, false, P},
      {62, 44, 18, 2, false, P},
      {63, 44, 18, 2, false, P},
      {18, 56, 28, 2, false, T},
      {19, 56, 28, 2, false, T},
      {32, 56, 28, 2, false, T},
      {42, 112, 28, 4, false, T},
      {43, 112, 28, 4, false, T},
      {44, 28, 66, 3, false, T},
      {45, 224, 28, 8, false, T},
      {46, 56, 28, 2, false, T},
      {47, 28, 66, 3, false, T},
      {50, 28, 44, 2, false, T},
      {51, 28, 88, 4, false, T},
      {53, 56, 28, 2, false, T},
      {64, 56, 28, 2, false, T},
      {65, 56, 28, 2, false, T},
      {66, 56, 28, 2, false, T},
      {67, 56, 28, 2, false, T},
      {68, 56, 28, 2, false, T},
      {69, 56, 28, 2, false, T},
      {77, 140, 28, 5, false, T},
      {78, 56, 28, 2, true, T},
      {8041, 28, 44, 2, false, T},
      {8042, 28, 44, 2, false, T},
      {8043, 28, 44, 2, false, T},
      {8044, 28, 44, 2, false, T},
      {8045, 28, 44, 2, false, T},
      {8046, 28, 44, 2, false, T},
      {8047, 28, 44, 2, false, T},
      {8048, 28, 44, 2, false, T},
      {8049, 28, 44, 2, false, T},
      {8050, 28, 44, 2, false, T},
      {8057, 56, 28, 2, false, T},
      {8058, 56, 28, 2, false, T},
      // Push buttons: frame 0 up, frame 1 pressed (8008 has one frame).
      {15, 48, 28, 2, false, P},
      {16, 48, 28, 2, false, P},
      {17, 40, 24, 2, false, P},
      {25, 40, 24, 2, false, P},
      {40, 48, 32, 2, false, P},
      {41, 48, 32, 2, false, P},
      {70, 48, 24, 2, false, P},
      {5004, 20, 20, 2, false, P},
      {5005, 20, 20, 2, false, P},
      {8008, 40, 40, 1, false, P},
      {8010, 48, 28, 2, false, P},
      {8011, 48, 28, 2, false, P},
      {8022, 96, 32, 2, false, P},
      {8033, 96, 32, 2, false, P},
      {23, 48, 28, 2, false, T},
      {24, 48, 28, 2, false, T},
      {8012, 48, 28, 2, false, T},
      {8021, 96, 32, 2, false, T},
      {8032, 96, 32, 2, false, T},
      {8037, 96, 32, 2, false, T},
      {8059, 48, 28, 2, false, T},
      {8060, 48, 28, 2, false, T},
      // Menu faces and text fields.
      {21, 88, 32, 1, false, P},
      {22, 88, 32, 1, false, P},
      {56, 300, 32, 1, false, P},
      {57, 300, 32, 1, false, P},
      {58, 240, 28, 1, false, P},
      {59, 240, 28, 1, false, P},
      {71, 120, 28, 1, false, P},
      {72, 120, 28, 1, false, P},
      {73, 140, 28, 1, false, P},
      {74, 140, 28, 1, false, P},
      {204, 112, 28, 1, false, P},
      {205, 272, 32, 1, false, P},
      {9102, 216, 32, 1, false, P},
      {34, 120, 26, 1, false, T},
      {35, 120, 26, 1, false, T},
      {203, 120, 24, 1, false, T},
      {206, 200, 28, 1, false, T},
      {207, 200, 24, 1, false, T},
      {412, 120, 24, 1, false, T},
      {413, 120, 24, 1, false, T},
      {8018, 240, 28, 1, false, T},
      {8024, 240, 28, 1, false, T},
      {9018, 160, 22, 1, false, T},
      // Value bubble and alert bubble (fixed).
      {8100, 160, 22, 1, true, P},
      {8101, 160, 22, 1, true, P},
      {8102, 160, 22, 1, true, P},
      {8103, 160, 22, 1, true, P},
      {8104, 240, 28, 1, true, P},
      {8105, 240, 28, 1, true, P},
      {8106, 240, 28, 1, true, P},
      {8107, 240, 28, 1, true, P},
      // XY pads and the joystick ball.
      {110, 208, 108, 1, false, P},
      {111, 24, 24, 1, false, P},
      {100, 260, 260, 1, false, T},
      // Sequencer curve display: normal, two-times and four-times zoom backgrounds.
      {5000, 1156, 336, 1, false, P},
      {5006, 1156, 672, 1, false, P},
      {5007, 1156, 1344, 1, false, P},
      // On-screen keyboard: 49 keys from C to C. Key 4110 is fetched with
      // three frames; its strip has the two the keyboard reads.
      {4000, 1474, 378, 1, false, P},
      {4100, 50, 378, 3, false, P},
      {4101, 32, 230, 2, false, P},
      {4102, 50, 378, 8, false, P},
      {4103, 32, 230, 2, false, P},
      {4104, 50, 378, 8, false, P},
      {4105, 50, 378, 3, false, P},
      {4106, 28, 230, 2, false, P},
      {4107, 50, 378, 8, false, P},
      {4108, 28, 230, 2, false, P},
      {4109, 50, 378, 8, false, P},
      {4110, 28, 230, 2, false, P},
      {4111, 50, 378, 8, false, P},
      {4112, 50, 378, 3, false, P},
      // Centred panels.
      {8000, 1000, 740, 1, false, P},
      {8002, 800, 260, 1, false, P},
      {8003, 284, 92, 1, false, P},
      {8004, 800, 260, 1, false, P},
      {8006, 800, 260, 1, false, P},
      {8009, 1200, 800, 1, false, P},
      {8013, 800, 320, 1, false, P},
      {8019, 800, 260, 1, false, P},
      {8023, 1000, 480, 1, false, P},
      {8051, 800, 260, 1, false, P},
      {8052, 800, 260, 1, false, P},
      {8053, 800, 260, 1, false, P},
      // The preset browser's panel (seven columns of 170 and a preset column
      // of 266 pixels, 17 rows of 26 under a 240-pixel head), its icons
      // (scroll arrows, factory mark, header toggles, reject and favourite
      // marks; the three header toggles sit 20 pixels apart, so each is 20
      // wide) and the preset information panel.
      {8001, 600, 300, 1, false, P},
      {8030, 1500, 760, 1, false, P},
      {8031, 20, 20, 1, false, P},
      {8034, 20, 20, 2, false, P},
      {8035, 24, 16, 2, false, P},
      {8036, 24, 16, 2, false, P},
      {8038, 20, 20, 2, false, P},
      {8039, 20, 20, 2, false, P},
      {8040, 20, 20, 2, false, P},
      // Docked panels (8, the split fader's panel, is also its track).
      {408, 1480, 380, 1, false, P},
      {409, 1512, 372, 1, false, P},
      {410, 1484, 384, 1, false, P},
      {415, 116, 84, 1, false, P},
      {416, 44, 60, 1, false, P},
      {419, 64, 32, 1, false, P},
      {427, 498, 136, 1, false, P},
      {428, 498, 136, 1, false, P},
      {429, 68, 48, 1, false, P},
  };
  std::sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a.numero < b.numero; });
  return l;
}

}  // namespace

const std::vector<stBitmapEditeur>& ListeBitmapsEditeur() {
  static const std::vector<stBitmapEditeur> liste = construit();
  return liste;
}

const stBitmapEditeur* BitmapEditeur(int numero) {
  const auto& l = ListeBitmapsEditeur();
  auto it = std::lower_bound(l.begin(), l.end(), numero, [](const auto& e, int n) { return e.numero < n; });
  return it != l.end() && it->numero == numero ? &*it : nullptr;
}

}  // namespace tolv
