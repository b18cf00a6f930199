/*
 * Constant data from which the widget factory makes its descriptors: a row gives one descriptor,
 * and its place in the table is the index the editor asks for. Rows name their bitmaps through the
 * small builders I, F and N, which fill the number, the frame count and the fixed-size mark.
 * Moving a row changes which widget an index gives, and a new length has to be written both here
 * and in the header. The header must stay included, as its extern declarations give these const
 * tables external linkage.
 */
#include "editor/TablesDescripteurs.h"

namespace tolv {

namespace {
// Bitmap that follows the GUI size. I(205) is {205, 1, false} and I(3, 65) is {3, 65, false}. The
// second argument is the frame count used for the fetch, and nothing here compares it with the
// row's own position or frame count.
constexpr stImageTable I(int numero, int frames = 1) { return {numero, frames, false}; }
// Bitmap that keeps its size. The frame count is 1 whatever the widget, so a two-position row such
// as the one of F(9001) counts its positions in its own field and not in the bitmap's.
constexpr stImageTable F(int numero) { return {numero, 1, true}; }
// Stands where a row has no bitmap. Number 0 makes the factory's image() give null, so 0 cannot
// name a real bitmap.
constexpr stImageTable N{0, 1, false};
}  // namespace

// image, second image, frames, transparency, (16, 14) (29, 21) scaled, fine factor, last flag
const stLigneBoutonRotatif kTableBoutonRotatif[2] = {
    {I(3, 65), I(3, 65), 65, true, {16, 14, 29, 21}, 20.f, 0},
    {I(6, 65), I(6, 65), 65, true, {16, 14, 29, 21}, 20.f, 0},
};

// handle, track, four integers, fine factor, orientation
const stLigneBoutonLineaire kTableBoutonLineaire[3] = {
    {I(5003, 2), I(5001, 2), {0, 0, 0, 0}, 20.f, 0},
    {I(7, 2), I(5, 2), {0, 0, 2, 0}, 20.f, 0},
    {I(9, 2), I(8, 2), {0, 0, 2, 0}, 20.f, 1},
};

// Indexes run from left to right, then down: the row of F(9001) is 2 and the row of I(8020, 4) is
// 4. Rows 0 and 1 hold the same two bitmaps in opposite order, so a change of 9006 or 9007 shows
// in both. In the two scaled rows the frame count, 4, equals the number of positions.
const stLigneSwitch kTableSwitch[5] = {
    {F(9006), F(9007), 2, {0, 0}}, {F(9007), F(9006), 2, {0, 0}}, {F(9001), N, 2, {0, 0}},
    {I(11, 4), N, 4, {0, 1}},      {I(8020, 4), N, 4, {0, 1}},
};

// Scaled bitmaps are fetched with the row's position count as frame count.
const stLigneSwitchXPos kTableSwitchXPos[39] = {
    {I(10, 3), N, 3, {1, 0}, {1, 0, 0}},         //  0
    {I(42, 4), N, 4, {0, 0}, {0, 1, 0}},         //  1
    {I(77, 5), N, 5, {0, 0}, {0, 1, 0}},         //  2
    {I(13, 4), N, 4, {0, 0}, {0, 1, 1}},         //  3
    {I(54, 2), I(55, 2), 2, {1, 1}, {0, 1, 1}},  //  4
    {I(30, 2), N, 2, {0, 0}, {0, 1, 1}},         //  5
    {I(60, 2), I(61, 2), 2, {1, 1}, {0, 1, 1}},  //  6
    {I(62, 2), I(63, 2), 2, {1, 1}, {0, 1, 1}},  //  7
    {I(44, 3), N, 3, {0, 0}, {0, 0, 0}},         //  8
    {I(26, 2), I(27, 2), 2, {0, 0}, {0, 0, 1}},  //  9
    {I(43, 4), N, 4, {0, 0}, {0, 1, 0}},         // 10
    {I(1, 5), N, 5, {1, 0}, {1, 0, 0}},          // 11
    {I(45, 8), N, 8, {0, 0}, {0, 1, 0}},         // 12
    {I(46, 2), N, 2, {0, 0}, {0, 1, 1}},         // 13
    {I(47, 3), N, 3, {0, 0}, {0, 0, 0}},         // 14
    {I(51, 4), N, 4, {0, 0}, {0, 0, 0}},         // 15
    {I(52, 2), N, 2, {0, 0}, {0, 0, 0}},         // 16
    {I(32, 2), N, 2, {1, 0}, {0, 1, 1}},         // 17
    {I(31, 2), N, 2, {1, 0}, {0, 1, 1}},         // 18
    {I(64, 2), I(65, 2), 2, {1, 1}, {0, 1, 1}},  // 19
    {I(66, 2), I(67, 2), 2, {0, 1}, {0, 1, 1}},  // 20
    {I(68, 2), I(69, 2), 2, {0, 1}, {0, 1, 1}},  // 21
    {I(50, 2), N, 2, {0, 1}, {0, 0, 1}},         // 22
    {I(53, 2), N, 2, {0, 1}, {0, 1, 1}},         // 23
    {I(18, 2), N, 2, {0, 1}, {0, 1, 1}},         // 24
    {I(19, 2), N, 2, {0, 1}, {0, 1, 1}},         // 25
    {I(8041, 2), N, 2, {0, 1}, {0, 0, 1}},       // 26
    {I(8042, 2), N, 2, {0, 1}, {0, 0, 1}},       // 27
    {I(8043, 2), N, 2, {0, 1}, {0, 0, 1}},       // 28
    {I(8044, 2), N, 2, {0, 1}, {0, 0, 1}},       // 29
    {I(8045, 2), N, 2, {0, 1}, {0, 0, 1}},       // 30
    {I(8046, 2), N, 2, {0, 1}, {0, 0, 1}},       // 31
    {I(8047, 2), N, 2, {0, 1}, {0, 0, 1}},       // 32
    {I(8048, 2), N, 2, {0, 1}, {0, 0, 1}},       // 33
    {I(8049, 2), N, 2, {0, 1}, {0, 0, 1}},       // 34
    {I(8050, 2), N, 2, {0, 1}, {0, 0, 1}},       // 35
    {I(8057, 2), N, 2, {0, 1}, {0, 1, 1}},       // 36
    {I(8058, 2), N, 2, {0, 1}, {0, 1, 1}},       // 37
    {F(78), N, 2, {0, 1}, {0, 1, 1}},            // 38
};

// Scaled bitmaps are fetched with two frames, 8008 with one.
const stLigneSwitch kTableKick[30] = {
    {F(9008), F(9009), 2, {0, 0}},    //  0
    {F(9010), F(9011), 2, {0, 0}},    //  1
    {I(8008, 1), N, 1, {0, 1}},       //  2
    {I(8011, 2), N, 2, {0, 1}},       //  3
    {I(8010, 2), N, 2, {0, 1}},       //  4
    {F(9016), N, 2, {0, 1}},          //  5
    {F(9017), N, 2, {0, 1}},          //  6
    {I(17, 2), N, 2, {0, 1}},         //  7
    {I(5004, 2), N, 2, {0, 1}},       //  8
    {I(5005, 2), N, 2, {0, 1}},       //  9
    {F(9014), N, 2, {0, 0}},          // 10
    {I(8012, 2), N, 2, {0, 0}},       // 11
    {I(23, 2), N, 2, {0, 0}},         // 12
    {I(24, 2), N, 2, {0, 0}},         // 13
    {I(15, 2), I(16, 2), 2, {0, 0}},  // 14
    {I(16, 2), I(15, 2), 2, {0, 0}},  // 15
    {I(70, 2), N, 2, {0, 1}},         // 16
    {I(40, 2), N, 2, {0, 1}},         // 17
    {I(41, 2), N, 2, {0, 1}},         // 18
    {F(9021), N, 2, {0, 0}},          // 19
    {I(8032, 2), N, 2, {0, 0}},       // 20
    {I(8037, 2), N, 2, {0, 1}},       // 21
    {I(8033, 2), N, 2, {0, 1}},       // 22
    {I(8032, 2), N, 2, {0, 1}},       // 23
    {I(8012, 2), N, 2, {0, 0}},       // 24
    {I(8021, 2), N, 2, {0, 0}},       // 25
    {I(8059, 2), N, 2, {0, 1}},       // 26
    {I(8060, 2), N, 2, {0, 1}},       // 27
    {I(8022, 2), N, 2, {0, 1}},       // 28
    {I(25, 2), N, 2, {0, 1}},         // 29: the sequencer's DEL, an icon of its own
};

// font, two integers, text colour, background, face bitmaps (fetched with one frame)
const stLigneChoix kTableChoix[22] = {
    {kPoliceFabrique, {10, 512}, kCouleurAffValue, kCouleurFondValue, {I(205), N, N}},               //  0
    {kPoliceNormale, {10, 1536}, kCouleurBlanc, kCouleurFondValue, {F(9003), F(9002), F(9002)}},     //  1
    {kPolicePetite, {10, 1536}, kCouleurBlanc, kCouleurFondValue, {F(9005), F(9004), F(9004)}},      //  2
    {kPoliceNormale, {10, 1048}, kCouleurAffValue, kCouleurFondValue, {N, N, N}},                    //  3
    {kPoliceNormale, {10, 1032}, kCouleurAffValue, kCouleurFondValue, {F(9012), F(9013), F(9013)}},  //  4
    {kPoliceFabrique, {10, 1032}, kCouleurAffValue, kCouleurFondValue, {I(57), I(56), I(56)}},       //  5
    {kPoliceFabrique, {8, 512}, kCouleurAffValue, kCouleurFondValue, {I(205), N, N}},                //  6
    {kPoliceFabrique, {8, 512}, kCouleurAffValue, kCouleurFondValue, {I(205), N, N}},                //  7
    {kPoliceFabrique, {10, 8}, kCouleurRouge, kCouleurVert, {I(58), I(59), I(59)}},                  //  8
    {kPoliceFabrique, {4, 512}, kCouleurAffValue, kCouleurFondValue, {I(203), N, N}},                //  9
    {kPoliceFabrique, {4, 512}, kCouleurAffValue, kCouleurFondValue, {I(204), N, N}},                // 10
    {kPoliceFabrique, {10, 8}, kCouleurAffValue, kCouleurFondValue, {I(9018), N, N}},                // 11
    {kPoliceFabrique, {4, 512}, kCouleurAffValue, kCouleurFondValue, {I(205), N, N}},                // 12
    {kPoliceFabrique, {4, 512}, kCouleurAffValue, kCouleurFondValue, {I(206), N, N}},                // 13
    {kPoliceFabrique, {4, 512}, kCouleurBlanc, kCouleurBlanc, {F(9015), N, N}},                      // 14
    {kPoliceNormale, {10, 1032}, kCouleurRouge, kCouleurVert, {I(21), I(22), I(22)}},                // 15
    {kPoliceNormale, {10, 1032}, kCouleurRouge, kCouleurVert, {I(34), I(35), I(35)}},                // 16
    {kPoliceFabrique, {10, 512}, kCouleurAffValue, kCouleurFondValue, {I(9102), N, N}},              // 17
    {kPoliceNormale, {10, 8}, kCouleurRouge, kCouleurVert, {I(73), I(74), I(74)}},                   // 18
    {kPoliceNormale, {10, 8}, kCouleurRouge, kCouleurVert, {I(71), I(72), I(72)}},                   // 19
    {kPoliceNormale, {10, 512}, kCouleurAffValue, kCouleurFondValue, {I(9102), N, N}},               // 20
    {kPolicePetite, {4, 512}, kCouleurAffValue, kCouleurFondValue, {I(207), N, N}},                  // 21
};

// bitmap, style integer, font, text colour, background (no initial text)
const stLigneAfficheTexte kTableAfficheTexte[13] = {
    {I(205), 1, kPoliceFabrique, kCouleurAffValue, kCouleurFondValue},   //  0
    {F(9101), 1, kPolicePetite, kCouleurBlanc, kCouleurFondValue},       //  1
    {I(205), 1, kPoliceFabrique, kCouleurAffValue, kCouleurFondValue},   //  2
    {I(205), 1, kPoliceFabrique, kCouleurAffValue, kCouleurFondValue},   //  3
    {I(205), 1, kPoliceFabrique, kCouleurAffValue, kCouleurFondValue},   //  4
    {I(205), 1, kPoliceFabrique, kCouleurAffValue, kCouleurFondValue},   //  5
    {I(205), 1, kPoliceFabrique, kCouleurAffValue, kCouleurFondValue},   //  6
    {I(9102), 1, kPolicePetite, kCouleurAffValue, kCouleurFondValue},    //  7
    {I(412), 5, kPoliceFabrique, kCouleurBlanc, kCouleurFondValue},      //  8
    {I(413), 5, kPoliceFabrique, kCouleurAffValue, kCouleurFondValue},   //  9
    {I(204), 1, kPoliceFabrique, kCouleurAffValue, kCouleurFondValue},   // 10
    {I(8018), 1, kPoliceFabrique, kCouleurAffValue, kCouleurFondValue},  // 11
    {I(8024), 1, kPoliceFabrique, kCouleurAffValue, kCouleurFondValue},  // 12
};

// One line per descriptor, four bitmaps in each: kTablePopUp[1][2] is F(8106). All eight are
// fixed, so these pictures do not follow the GUI size.
const stImageTable kTablePopUp[2][4] = {{F(8100), F(8101), F(8102), F(8103)},
                                        {F(8104), F(8105), F(8106), F(8107)}};

// Goes with kCapacitePad and kDrapeauPad by index: 0 stands for 110, 2 and true, 1 for 100, 19 and
// false. An entry added to or moved in one array has to be added or moved in the other two.
const stImageTable kImagePad[2] = {I(110), I(100)};
const int kCapacitePad[2] = {2, 19};
const bool kDrapeauPad[2] = {true, false};

const stImageTable kImageCourbe = I(5000);
// The place in the array decides the treatment: 128, 16 and 8 go through unchanged, while 27 and
// the six after it are geometry and pass through TraiteFactor. At a factor of 1.5, 27 becomes
// int(40.5 + 0.6) = 41; at 2 it becomes int(54.6) = 54. A value inserted among the first three
// would shift the border between the two kinds.
const int kEntiersCourbe[10] = {128, 16, 8, 27, 23, 24, 2, 30, 17, 4};

// The same strip of two frames as row 5 of kTableSwitchXPos, so replacing bitmap 30 changes both
// widgets.
const stImageTable kImageLed = I(30, 2);

// The keyboard's background and its thirteen key groups: frames, height,
// width, x offset, advance, unused, y offset, left cut width and height,
// right cut width and height (group 10 is fetched with three frames but its
// strip has two, the count the keyboard reads).
const stImageTable kFondClavier = I(4000);
// The rows come in two shapes. Those 115 high have two frames and no cuts; those 189 high are 25
// wide and may have cuts 115 high, as group 2 has, 5 wide on either side. In the eight-frame rows
// the x offset equals the left cut width (13 and 13 in group 4), so change the two together. The
// frame count stays as written, while 115 at a factor of 2 becomes int(230.6) = 230.
const stLigneClavier kTableClavier[13] = {
    {I(4100, 3), {3, 189, 25, 1, 16, 0, 0, 0, 0, 10, 115}},
    {I(4101, 2), {2, 115, 16, 0, 16, 0, 0, 0, 0, 0, 0}},
    {I(4102, 8), {8, 189, 25, 5, 16, 6, 0, 5, 115, 5, 115}},
    {I(4103, 2), {2, 115, 16, 0, 16, 0, 0, 0, 0, 0, 0}},
    {I(4104, 8), {8, 189, 25, 13, 12, 13, 0, 13, 115, 0, 0}},
    {I(4105, 3), {3, 189, 25, 0, 16, 0, 0, 0, 0, 13, 115}},
    {I(4106, 2), {2, 115, 14, 0, 14, 0, 0, 0, 0, 0, 0}},
    {I(4107, 8), {8, 189, 25, 4, 14, 4, 0, 4, 115, 7, 115}},
    {I(4108, 2), {2, 115, 14, 0, 14, 0, 0, 0, 0, 0, 0}},
    {I(4109, 8), {8, 189, 25, 7, 16, 7, 0, 7, 115, 4, 115}},
    {I(4110, 3), {2, 115, 14, 0, 14, 0, 0, 0, 0, 0, 0}},
    {I(4111, 8), {8, 189, 25, 12, 14, 12, 0, 12, 115, 0, 0}},
    {I(4112, 3), {3, 189, 25, 0, 25, 0, 0, 0, 0, 0, 0}},
};

}  // namespace tolv
