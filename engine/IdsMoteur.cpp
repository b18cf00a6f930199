#include "engine/IdsMoteur.h"

namespace tolv {
namespace {

// clang-format off
// Engine source ids 86..121: {genre, module, output}.
constexpr stIdSourceMoteur kSources86[] = {
    {kSourceClavier, 0, 10},  // 86 LOWER modulation wheel
    {kSourceClavier, 0, 11},  // 87 LOWER
    {kSourceClavier, 0, 12},  // 88 LOWER
    {kSourceClavier, 0, 13},  // 89 LOWER
    {kSourceAucune, 0, 0},  // 90
    {kSourceClavier, 0, 15},  // 91 LOWER
    {kSourceClavier, 1, 10},  // 92 UPPER modulation wheel
    {kSourceClavier, 1, 11},  // 93 UPPER
    {kSourceClavier, 1, 12},  // 94 UPPER
    {kSourceClavier, 1, 13},  // 95 UPPER
    {kSourceAucune, 0, 0},  // 96
    {kSourceClavier, 1, 15},  // 97 UPPER
    {kSourceGestionnaire, 0, 0},  // 98 pressure
    {kSourceAucune, 0, 0},  // 99
    {kSourceAucune, 0, 0},  // 100
    {kSourceAucune, 0, 0},  // 101
    {kSourceAucune, 0, 0},  // 102
    {kSourceGestionnaire, 0, 3},  // 103 trigger
    {kSourceGestionnaire, 0, 4},  // 104 gate
    {kSourceGestionnaire, 0, 2},  // 105 velocity
    {kSourceAucune, 0, 0},  // 106
    {kSourceGestionnaire, 0, 5},  // 107 pitch of oscillator 1
    {kSourceGestionnaire, 0, 6},  // 108 pitch of oscillator 2
    {kSourceGestionnaire, 0, 7},  // 109 pitch for the filter tracking
    {kSourceGestionnaire, 0, 8},  // 110 fourth pitch
    {kSourceClavier, 0, 19},  // 111 LOWER
    {kSourceClavier, 0, 20},  // 112 LOWER
    {kSourceClavier, 0, 21},  // 113 LOWER
    {kSourceClavier, 0, 22},  // 114 LOWER
    {kSourceAucune, 0, 0},  // 115
    {kSourceAucune, 0, 0},  // 116
    {kSourceClavier, 1, 19},  // 117 UPPER
    {kSourceClavier, 1, 22},  // 118 UPPER
    {kSourceAucune, 0, 0},  // 119
    {kSourceAucune, 0, 0},  // 120
    {kSourceAucune, 0, 0},  // 121
};
static_assert(sizeof(kSources86) / sizeof(kSources86[0]) == 36, "ids 86..121");

// Engine source ids 164..185.
constexpr stIdSourceMoteur kSources164[] = {
    {kSourceBruit, 0, 2},  // 164 noise, pink
    {kSourceBruit, 0, 1},  // 165 noise, white
    {kSourceBruit, 0, 0},  // 166 noise, selected colour
    {kSourceSequenceurVoix, 0, 10},  // 167 sequencer pitch, track = voice argument
    {kSourceSequenceurVoix, 0, 11},  // 168 sequencer velocity
    {kSourceSequenceurVoix, 0, 9},  // 169 sequencer gate
    {kSourceSequenceurVoix, 0, 8},  // 170 sequencer step trigger
    {kSourceSequenceurPiste, 0, 10},  // 171 pitch of track 1
    {kSourceSequenceurPiste, 1, 10},  // 172 pitch of track 2
    {kSourceSequenceurPiste, 2, 10},  // 173 pitch of track 3
    {kSourceSequenceurPiste, 3, 10},  // 174 pitch of track 4
    {kSourceSequenceurPiste, 0, 11},  // 175 velocity of track 1
    {kSourceSequenceurPiste, 1, 11},  // 176 velocity of track 2
    {kSourceSequenceurPiste, 2, 11},  // 177 velocity of track 3
    {kSourceSequenceurPiste, 3, 11},  // 178 velocity of track 4
    {kSourceGuitare, 0, 26},  // 179 router gate
    {kSourceGuitare, 0, 27},  // 180 router pitch
    {kSourceGuitare, 0, 28},  // 181 router velocity
    {kSourceJoystick, 0, 0},  // 182 joystick bend
    {kSourceJoystick, 0, 1},  // 183 joystick left half
    {kSourceJoystick, 0, 2},  // 184 joystick right half
    {kSourceLfoGlobal, 0, 5},  // 185 global LFO
};
static_assert(sizeof(kSources164) / sizeof(kSources164[0]) == 22, "ids 164..185");

// Engine destination ids 339..367: {genre, input, fan-out count, fan-out ids}.
constexpr stIdDestinationMoteur kDestinations339[] = {
    {kDestinationBruit, 4, 0, {}},  // 339 noise level of the voice
    {kDestinationBruit, 3, 0, {}},  // 340 noise colour
    {kDestinationSequenceur, 3, 0, {}},  // 341 sequencer record trigger
    {kDestinationSequenceur, 1, 0, {}},  // 342 sequencer record pitch
    {kDestinationSequenceur, 2, 0, {}},  // 343 sequencer record velocity
    {kDestinationSequenceur, 4, 0, {}},  // 344 sequencer start
    {kDestinationSequenceur, 5, 0, {}},  // 345 sequencer run
    {kDestinationSequenceur, 6, 0, {}},  // 346 sequencer reset
    {kDestinationDelai, 0, 0, {}},  // 347 delay left time
    {kDestinationDelai, 1, 0, {}},  // 348 delay right time
    {kDestinationDelai, 2, 0, {}},  // 349 delay mix
    {kDestinationChorus, 0, 0, {}},  // 350 chorus rate
    {kDestinationPhaser, 0, 0, {}},  // 351 phaser rate
    {kDestinationPhaser, 1, 0, {}},  // 352 phaser sweep
    {kDestinationReverbe, 1, 0, {}},  // 353 reverb mix
    {kDestinationReverbe, 0, 0, {}},  // 354 reverb pre-delay
    {kDestinationAucune, 0, 0, {}},  // 355
    {kDestinationClavierBas, 18, 0, {}},  // 356 glide of the voice, LOWER keyboard
    {kDestinationGuitare, 23, 0, {}},  // 357 router gate
    {kDestinationGuitare, 25, 0, {}},  // 358 router pitch
    {kDestinationGuitare, 24, 0, {}},  // 359 router velocity
    {kDestinationFrequences, 0, 3, {307, 0, 8}},  // 360 cutoff and both pitches
    {kDestinationFrequences, 0, 2, {0, 8, 0}},  // 361 both pitches
    {kDestinationAucune, 0, 0, {}},  // 362
    {kDestinationAucune, 0, 0, {}},  // 363
    {kDestinationAucune, 0, 0, {}},  // 364
    {kDestinationAucune, 0, 0, {}},  // 365
    {kDestinationAucune, 0, 0, {}},  // 366
    {kDestinationBalance, 0, 0, {}},  // 367 balance of the voice
};
static_assert(sizeof(kDestinations339) / sizeof(kDestinations339[0]) == 29, "ids 339..367");
// clang-format on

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
