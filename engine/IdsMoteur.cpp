#include "engine/IdsMoteur.h"

namespace tolv {
namespace {

// Engine source ids 86..121: {genre, module, output}.
constexpr stIdSourceMoteur kSources86[] = {
    {kSourceClavier, 0, 10},     {kSourceClavier, 0, 11},
    {kSourceClavier, 0, 12},  // 86 modulation wheel, 87, 88
    {kSourceClavier, 0, 13},     {kSourceAucune, 0, 0},
    {kSourceClavier, 0, 15},  // 89, 90, 91
    {kSourceClavier, 1, 10},     {kSourceClavier, 1, 11},
    {kSourceClavier, 1, 12},  // 92..94
    {kSourceClavier, 1, 13},     {kSourceAucune, 0, 0},
    {kSourceClavier, 1, 15},      // 95, 96, 97
    {kSourceGestionnaire, 0, 0},  // 98 pressure
    {kSourceAucune, 0, 0},       {kSourceAucune, 0, 0},
    {kSourceAucune, 0, 0},                                     // 99..101
    {kSourceAucune, 0, 0},                                     // 102
    {kSourceGestionnaire, 0, 3}, {kSourceGestionnaire, 0, 4},  // 103 trigger, 104 gate
    {kSourceGestionnaire, 0, 2}, {kSourceAucune, 0, 0},        // 105 velocity, 106
    {kSourceGestionnaire, 0, 5}, {kSourceGestionnaire, 0, 6},  // 107, 108 oscillator pitches
    {kSourceGestionnaire, 0, 7}, {kSourceGestionnaire, 0, 8},  // 109 filter tracking, 110
    {kSourceClavier, 0, 19},     {kSourceClavier, 0, 20},      // 111, 112
    {kSourceClavier, 0, 21},     {kSourceClavier, 0, 22},      // 113, 114
    {kSourceAucune, 0, 0},       {kSourceAucune, 0, 0},        // 115, 116
    {kSourceClavier, 1, 19},     {kSourceClavier, 1, 22},      // 117, 118
    {kSourceAucune, 0, 0},       {kSourceAucune, 0, 0},
    {kSourceAucune, 0, 0},  // 119..121
};
static_assert(sizeof(kSources86) / sizeof(kSources86[0]) == 36, "ids 86..121");

// Engine source ids 164..185.
constexpr stIdSourceMoteur kSources164[] = {
    {kSourceBruit, 0, 2},
    {kSourceBruit, 0, 1},
    {kSourceBruit, 0, 0},  // 164 pink, 165 white, 166 selected
    {kSourceSequenceurVoix, 0, 10},
    {kSourceSequenceurVoix, 0, 11},  // 167 pitch, 168 velocity
    {kSourceSequenceurVoix, 0, 9},
    {kSourceSequenceurVoix, 0, 8},  // 169 gate, 170 step trigger
    {kSourceSequenceurPiste, 0, 10},
    {kSourceSequenceurPiste, 1, 10},  // 171..174 track pitches
    {kSourceSequenceurPiste, 2, 10},
    {kSourceSequenceurPiste, 3, 10},
    {kSourceSequenceurPiste, 0, 11},
    {kSourceSequenceurPiste, 1, 11},  // 175..178 track velocities
    {kSourceSequenceurPiste, 2, 11},
    {kSourceSequenceurPiste, 3, 11},
    {kSourceGuitare, 0, 26},
    {kSourceGuitare, 0, 27},
    {kSourceGuitare, 0, 28},  // 179 gate, 180 pitch, 181 velocity
    {kSourceJoystick, 0, 0},
    {kSourceJoystick, 0, 1},
    {kSourceJoystick, 0, 2},   // 182 bend, 183, 184 halves
    {kSourceLfoGlobal, 0, 5},  // 185
};
static_assert(sizeof(kSources164) / sizeof(kSources164[0]) == 22, "ids 164..185");

// Engine destination ids 339..367: {genre, input, fan-out}.
constexpr stIdDestinationMoteur kDestinations339[] = {
    {kDestinationBruit, 4, 0, {}},
    {kDestinationBruit, 3, 0, {}},  // 339 level, 340 colour
    {kDestinationSequenceur, 3, 0, {}},
    {kDestinationSequenceur, 1, 0, {}},  // 341 record trigger, 342 pitch
    {kDestinationSequenceur, 2, 0, {}},
    {kDestinationSequenceur, 4, 0, {}},  // 343 velocity, 344 start
    {kDestinationSequenceur, 5, 0, {}},
    {kDestinationSequenceur, 6, 0, {}},  // 345 run, 346 reset
    {kDestinationDelai, 0, 0, {}},
    {kDestinationDelai, 1, 0, {}},  // 347, 348 times
    {kDestinationDelai, 2, 0, {}},
    {kDestinationChorus, 0, 0, {}},  // 349 mix, 350 chorus rate
    {kDestinationPhaser, 0, 0, {}},
    {kDestinationPhaser, 1, 0, {}},  // 351 rate, 352 sweep
    {kDestinationReverbe, 1, 0, {}},
    {kDestinationReverbe, 0, 0, {}},  // 353 mix, 354 pre-delay
    {kDestinationAucune, 0, 0, {}},
    {kDestinationClavierBas, 18, 0, {}},  // 355, 356 glide
    {kDestinationGuitare, 23, 0, {}},
    {kDestinationGuitare, 25, 0, {}},             // 357 gate, 358 pitch
    {kDestinationGuitare, 24, 0, {}},             // 359 velocity
    {kDestinationFrequences, 0, 3, {307, 0, 8}},  // 360 cutoff and both pitches
    {kDestinationFrequences, 0, 2, {0, 8, 0}},    // 361 both pitches
    {kDestinationAucune, 0, 0, {}},
    {kDestinationAucune, 0, 0, {}},  // 362, 363
    {kDestinationAucune, 0, 0, {}},
    {kDestinationAucune, 0, 0, {}},  // 364, 365
    {kDestinationAucune, 0, 0, {}},
    {kDestinationBalance, 0, 0, {}},  // 366, 367
};
static_assert(sizeof(kDestinations339) / sizeof(kDestinations339[0]) == 29, "ids 339..367");

}  // namespace

stIdSourceMoteur SourceMoteur(int id) {
  if ((id >= 0 && id <= 85) || (id >= 122 && id <= 163)) return stIdSourceMoteur{kSourceVoix, 0, id};
  if (id >= 86 && id <= 121) return kSources86[id - 86];
  if (id >= 164 && id <= 185) return kSources164[id - 164];
  return stIdSourceMoteur{};
}

stIdDestinationMoteur DestinationMoteur(int id) {
  if (id >= 0 && id <= 338) return stIdDestinationMoteur{kDestinationVoix, id, 0, {}};
  if (id >= 339 && id <= 367) return kDestinations339[id - 339];
  return stIdDestinationMoteur{};
}

bool EstListePartagee(const stIdDestinationMoteur& d) {
  switch (d.genre) {
    case kDestinationBruit:
      return d.entree == 3;
    case kDestinationSequenceur:
    case kDestinationDelai:
    case kDestinationChorus:
    case kDestinationPhaser:
    case kDestinationReverbe:
      return true;
    default:
      return false;
  }
}

stSelectionVoix SelectionVoix(int voix) {
  if (voix >= 0 && voix < 16) return stSelectionVoix{voix, voix + 1};
  if (voix == -1) return stSelectionVoix{0, 16};
  if (voix <= -2 && voix >= -16) return stSelectionVoix{0, -voix};
  return stSelectionVoix{};
}

}  // namespace tolv
