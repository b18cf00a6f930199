/*
 * Maps a parameter index to the place where its value is stored, and to the value range given for
 * the host. Tables of index and position pairs, grouped by kind of storage, are merged by
 * ConstruitPlaces into kPlaces, an array addressed directly by the index, so PlaceDe needs one
 * bounds check and one read. The merge happens during compilation and nothing changes afterwards,
 * so lookups need no setup call. PlageHote does not use that array: it scans a short list of index
 * ranges and falls back to 0..1, so a parameter with another range needs an entry there as well.
 */
#include <array>
#include <cstddef>

#include "core/parameters/ParametresIndex.h"

namespace tolv {

namespace {

struct Paire {
  // Both fields are 16 bits wide, which bounds what a table can hold; the largest position listed
  // here is 11508, in kZone.
  int16_t index;
  int16_t position;
};

// clang-format off
// Layer parameters, relative group: index, layer float.
constexpr Paire kLayerRelatif[] = {
    {0, 1}, {1, 11}, {2, 12}, {3, 14}, {4, 24}, {5, 25}, {6, 28}, {7, 29},
    {8, 30}, {9, 31}, {10, 38}, {11, 40}, {12, 42}, {13, 43}, {14, 44}, {15, 45},
    {16, 46}, {17, 48}, {18, 49}, {19, 50}, {20, 51}, {21, 79}, {22, 80}, {23, 82},
    {24, 83}, {25, 84}, {26, 85}, {27, 74}, {28, 76}, {29, 151}, {30, 154}, {31, 67},
    {260, 52}, {261, 54}, {262, 55}, {263, 56}, {264, 57}, {265, 58}, {266, 60}, {267, 61},
    {268, 62}, {269, 63}, {270, 81}, {271, 94}, {272, 95}, {273, 96}, {274, 97}, {275, 98},
    {276, 99}, {277, 108}, {278, 109}, {279, 110}, {280, 111}, {281, 112}, {282, 113}, {283, 114},
    {284, 120}, {285, 121}, {286, 122}, {287, 123}, {288, 124}, {289, 125}, {290, 126}, {291, 127},
    {292, 129}, {293, 128}, {298, 64}, {299, 65}, {300, 66},
};

// Layer parameters, selection group: index, layer float.
constexpr Paire kLayerSelection[] = {
    {52, 0}, {53, 2}, {54, 3}, {55, 4}, {56, 5}, {57, 6}, {58, 7}, {59, 8},
    {60, 9}, {61, 10}, {62, 13}, {63, 15}, {64, 16}, {65, 17}, {66, 18}, {67, 19},
    {68, 20}, {69, 21}, {70, 22}, {71, 23}, {72, 26}, {73, 32}, {74, 33}, {75, 34},
    {76, 35}, {77, 36}, {78, 39}, {79, 77}, {80, 78}, {81, 69}, {82, 70}, {83, 71},
    {84, 72}, {85, 73}, {86, 75}, {87, 86}, {88, 87}, {89, 88}, {90, 89}, {91, 90},
    {92, 91}, {93, 92}, {94, 93}, {95, 137}, {96, 138}, {97, 139}, {98, 140}, {99, 141},
    {100, 142}, {132, 167}, {255, 27}, {333, 41}, {334, 47}, {335, 53}, {336, 59}, {337, 68},
    {338, 100}, {339, 101}, {340, 102}, {341, 103}, {342, 104}, {343, 105}, {344, 106}, {345, 107},
    {346, 143}, {347, 144}, {348, 145}, {349, 146}, {350, 147}, {351, 148}, {352, 115}, {353, 116},
    {354, 117}, {355, 119}, {356, 118}, {357, 130}, {358, 131}, {359, 132}, {360, 133}, {361, 134},
    {362, 136}, {363, 135},
};

// Layer values that no index stores: the fixed routing of slots 1 and 2, slots 3 to 6.
constexpr Paire kLayerLecture[] = {
    {128, 149}, {129, 150}, {130, 152}, {131, 153}, {294, 157}, {295, 160}, {296, 163}, {297, 166},
    {375, 155}, {376, 156}, {377, 158}, {378, 159}, {379, 161}, {380, 162}, {381, 164}, {382, 165},
};

// Keyboard parameters of the current keyboard: index, keyboard float.
constexpr Paire kClavier[] = {
    {151, 3}, {152, 0}, {155, 4}, {156, 47}, {157, 46}, {245, 42}, {246, 44},
    {247, 45}, {248, 37}, {249, 38}, {250, 39}, {251, 40}, {252, 41}, {253, 43},
};

// Program parameters: index, program float.
constexpr Paire kProgramme[] = {
    {32, 1726}, {33, 1727}, {36, 1728}, {37, 3382}, {38, 3381}, {39, 1750}, {40, 1751}, {41, 1752},
    {42, 1753}, {43, 1754}, {46, 1735}, {47, 1736}, {48, 1737}, {49, 1738}, {50, 1739}, {51, 1740},
    {101, 1729}, {106, 1755}, {107, 1759}, {108, 1760}, {109, 1761}, {110, 3344}, {114, 1741}, {115, 1742},
    {116, 1743}, {121, 3390}, {165, 3393}, {166, 3394}, {167, 1746}, {168, 1776}, {169, 1777}, {170, 1778},
    {171, 1779}, {172, 1780}, {173, 3318}, {174, 3317}, {195, 3321}, {196, 3324}, {197, 3327}, {198, 3330},
    {199, 3333}, {200, 3336}, {218, 1749}, {219, 1744}, {256, 1747}, {259, 1745}, {301, 3345}, {302, 3346},
    {303, 3347}, {304, 3348}, {305, 3349}, {306, 3337}, {307, 3340}, {308, 3342}, {309, 3343}, {310, 3353},
    {311, 3354}, {312, 3355}, {313, 3356}, {314, 3357}, {315, 3358}, {316, 3363}, {317, 3364}, {318, 3365},
    {319, 3366}, {320, 3367}, {321, 3368}, {322, 3370}, {323, 3371}, {324, 3372}, {325, 3375}, {364, 3350},
    {365, 3351}, {366, 3352}, {367, 3338}, {368, 3339}, {369, 3360}, {370, 3361}, {371, 3362}, {372, 3369},
    {373, 3373}, {374, 3374}, {393, 3386}, {394, 3387}, {411, 1757}, {596, 1756}, {597, 1758}, {598, 1732},
};

// Program floats of the indices whose store has side effects.
constexpr Paire kProgrammeSpecial[] = {
    {34, 1730}, {35, 1731}, {44, 1733}, {45, 1734}, {111, 3383}, {112, 3384}, {113, 3385}, {117, 0},
    {118, 3377}, {119, 3378}, {120, 3388}, {149, 3379}, {150, 3380}, {220, 3392}, {221, 3401}, {257, 1709},
    {326, 3399}, {327, 3396}, {328, 3395}, {329, 3398}, {330, 3397}, {412, 1762}, {415, 1775},
};

// Program values that no index stores: track and router connections, mute/solo, display choice.
constexpr Paire kProgrammeLecture[] = {
    {175, 1767}, {176, 1768}, {177, 1769}, {178, 1770}, {179, 1771}, {180, 1772}, {181, 1773}, {182, 1774},
    {183, 3319}, {184, 3320}, {185, 3322}, {186, 3323}, {187, 3325}, {188, 3326}, {189, 3328}, {190, 3329},
    {191, 3331}, {192, 3332}, {193, 3334}, {194, 3335},
    {201, 1710}, {202, 1711}, {203, 1712}, {204, 1713}, {205, 1714}, {206, 1715}, {207, 1716}, {208, 1717},
    {209, 1718}, {210, 1719}, {211, 1720}, {212, 1721}, {213, 1722}, {214, 1723}, {215, 1724}, {216, 1725},
    {258, 1748},
};

// Floats of the state record, common to programs A and B: index, zone float.
constexpr Paire kZone[] = {
    {123, 11503}, {124, 11504}, {125, 11505}, {126, 11506}, {127, 11507}, {223, 11471}, {224, 11472},
    {225, 11474}, {226, 11473}, {227, 11502}, {228, 11501}, {230, 11477}, {232, 11475}, {233, 11487},
    {234, 11476}, {235, 11479}, {237, 11481}, {238, 11482}, {239, 11483}, {240, 11484}, {241, 11485},
    {242, 11486}, {243, 11508},
};
// clang-format on

template <size_t N>
constexpr void Place(std::array<PlaceParametre, kNbrIndexParametres>& t, const Paire (&paires)[N],
                     GenreParametre genre) {
  // A later pair for the same index silently replaces an earlier one, so each index belongs in one
  // table only. An index at or past kNbrIndexParametres stops the build, because kPlaces is
  // evaluated as a constant expression.
  for (const Paire& p : paires) t[p.index] = PlaceParametre{genre, p.position};
}

// No index occurs twice across the tables and the single assignments below, so the order of these
// calls does not affect the result. Keep it that way when adding a parameter, since nothing
// reports a collision.
constexpr std::array<PlaceParametre, kNbrIndexParametres> ConstruitPlaces() {
  std::array<PlaceParametre, kNbrIndexParametres> t{};
  // Marks every slot as having no place first, so gaps between the tables stay recognisable: 244
  // is in no table and keeps Aucun.
  for (auto& p : t) p = PlaceParametre{GenreParametre::Aucun, 0};
  Place(t, kLayerRelatif, GenreParametre::LayerRelatif);
  Place(t, kLayerSelection, GenreParametre::LayerSelection);
  Place(t, kLayerLecture, GenreParametre::LayerLecture);
  Place(t, kClavier, GenreParametre::Clavier);
  // Covers indices 133 to 148 with keyboard floats 5 to 20, stopping just before 149, which
  // kProgrammeSpecial places. ProgGlobal relies on the same base when it passes index - 133 as the
  // voice.
  for (int v = 0; v < 16; ++v)
    t[133 + v] = PlaceParametre{GenreParametre::ClavierLecture, static_cast<int16_t>(5 + v)};
  // This entry and the next have their own genre, so code that switches on the genre must tell
  // them apart from kClavier and from the sixteen entries above.
  t[153] = PlaceParametre{GenreParametre::ClavierUpperLecture, 1};
  t[254] = PlaceParametre{GenreParametre::ClavierUpperLecture, 56};  // stored into both keyboards
  Place(t, kProgramme, GenreParametre::Programme);
  // Gets the same genre as kProgramme, so a caller of PlaceDe cannot see from the result that
  // these stores have side effects. The positions of 326 to 330 match kPosRoute in
  // ProgrammationGlobale.cpp and must move together with it.
  Place(t, kProgrammeSpecial, GenreParametre::Programme);
  Place(t, kProgrammeLecture, GenreParametre::ProgrammeLecture);
  t[122] = PlaceParametre{GenreParametre::ProgrammeEcriture, 3402};
  t[217] = PlaceParametre{GenreParametre::ProgrammeEcriture, 3389};
  Place(t, kZone, GenreParametre::Zone);
  // Fills the gap that kZone leaves between 230 and 232, under a separate genre.
  t[231] = PlaceParametre{GenreParametre::ZoneLecture, 11478};
  return t;
}

// Being constexpr, this forces the whole merge to run at compile time, so the array is ready
// before any dynamic initialisation can call PlaceDe.
constexpr std::array<PlaceParametre, kNbrIndexParametres> kPlaces = ConstruitPlaces();
// Gives an out-of-range index the same answer as a gap inside the array.
constexpr PlaceParametre kAucune{GenreParametre::Aucun, 0};

}  // namespace

// The reference points to static storage and stays valid for the whole run. Test the genre before
// using the position: 0 is also a real position, as for index 52, the first selection-group float.
const PlaceParametre& PlaceDe(int index) {
  // Must precede the cast below, which would turn -1 into a huge subscript.
  if (index < 0 || index >= kNbrIndexParametres) return kAucune;
  return kPlaces[static_cast<size_t>(index)];
}

stPlageHote PlageHote(int index) {
  struct Plage {
    // Both bounds are inclusive; a range of one index repeats it.
    int16_t premier, dernier;
    stPlageHote plage;
  };
  // The host parameters read by rank (plugin/TableParametresHote.cpp names them).
  static constexpr Plage kRangs[] = {
      {128, 128, {0, 31}},   {129, 129, {0, 51}}, {130, 130, {0, 31}},  {131, 131, {0, 51}},
      {151, 151, {0, 7}},    {152, 152, {0, 16}}, {153, 154, {0, 127}}, {155, 155, {0, 5}},
      {156, 156, {0, 4}},    {157, 157, {0, 3}},  {165, 166, {0, 16}},  {175, 200, {0, 16}},
      {221, 221, {-50, 50}}, {223, 223, {0, 1}},  {225, 225, {0, 4}},   {237, 242, {0, 10}},
      {243, 243, {0, 2}},
  };
  // The ranges do not overlap, so their order is free. Index 180 falls in 175..200 and gets 0..16.
  for (const Plage& p : kRangs)
    if (index >= p.premier && index <= p.dernier) return p.plage;
  // Indices in the gaps, such as 222 and 224, end here, and so do negative or unknown ones; no
  // index is rejected.
  return {0.0f, 1.0f};
}

}  // namespace tolv
