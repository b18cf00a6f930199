// The modulation matrix's menu tables, laid out row by row as the menus read.
#include "engine/MatriceModulation.h"

namespace tolv {

// clang-format off
// Source menu: {id, option 1, option 2}, label.
const int32_t sTableMenuSource[kEntreesMenuSource] = {
    -1,   // 0  None
    63,   // 1  Env 1
    67,   // 2  Env 2
    122,  // 3  LFO1
    127,  // 4  LFO2
    185,  // 5  LFO JS (global monophonic LFO)
    166,  // 6  Noise (the voice's selected colour)
    105,  // 7  Velocit
    98,   // 8  Pressur
    107,  // 9  Keyb (key pitch of oscillator 1)
    171,  // 10 SeqPit1
    175,  // 11 SeqVel1
    86,   // 12 ModWhee (LOWER wheel)
    71,   // 13 Env 3
    75,   // 14 Env 4
    137,  // 15 MURMEL X
    138,  // 16 MURMEL Y
    172, 173, 174,  // 17..19 SeqPit2..4
    176, 177, 178,  // 20..22 SeqVel2..4
    143, 144, 145, 146, 147,  // 23..27 RHYTHM outputs
    0,    // 28 Osc1
    6,    // 29 Osc2
    0, 0,  // 30, 31 filler
};
const int32_t sTableTypeSource[kEntreesMenuSource] = {
    0, 1, 1, 2, 2, 2, 2, 1, 1, 1, 2, 2, 1, 1, 1, 2,
    2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 2, 2, 0, 0,
};
const int32_t sTableAlgoSource[kEntreesMenuSource] = {
    0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0,
};
const char* const sTableLabelSource[kEntreesMenuSource] = {
    "None", "Env 1", "Env 2", "LFO1", "LFO2", "LFO JS", "Noise", "Velocit",
    "Pressur", "Keyb", "SeqPit1", "SeqVel1", "ModWhee", "Env 3", "Env 4", "MURMEL X",
    "MURMEL Y", "SeqPit2", "SeqPit3", "SeqPit4", "SeqVel2", "SeqVel3", "SeqVel4", "Rh Octo",
    "Rh Hexa", "Rh Tern", "Rh Hoov", "Rh Stut", "Osc1", "Osc2", "", "",
};

// Destination menu: id, scale, label.
const int32_t sTableMenuDestination[kEntreesMenuDestination] = {
    -1,                    // 0  none
    200, 201, 202, 199,    // 1..4  envelope 1 attack, decay, sustain, release
    212, 213, 214, 211,    // 5..8  envelope 2
    67,                    // 9  amplifier level
    307, 308, 309,         // 10..12 filter cutoff, resonance, drive
    1, 109,                // 13, 14 oscillator 1 width, level
    9, 111,                // 15, 16 oscillator 2 width, level
    360, 361,              // 17 cutoff and both pitches, 18 both pitches
    113,                   // 19 noise level
    270, 271, 272,         // 20..22 LFO 1 rate, level, width
    275, 276, 277,         // 23..25 LFO 2
    347, 348,              // 26, 27 delay left, right
    350, 351,              // 28 chorus rate, 29 phaser rate
    356,                   // 30 glide (LOWER keyboard)
    0, 8,                  // 31, 32 oscillator 1, 2 pitch
    367,                   // 33 balance
    352,                   // 34 phaser sweep
    295, 285,              // 35 RHYTHM rate, 36 MURMEL rate
    349,                   // 37 delay mix
    287,                   // 38 MURMEL chaos
    206, 218,              // 39, 40 envelope 1, 2 level
    224, 225, 226, 223, 230,  // 41..45 envelope 3
    236, 237, 238, 235, 242,  // 46..50 envelope 4
    0,                     // 51 filler
};
const float sTableAmountSource[kEntreesMenuDestination] = {
    0,
    1, 1, 1, 1,
    1, 1, 1, 1,
    1,
    48, 1, 1,
    1, 1,
    1, 1,
    48, 48,
    2,
    48, 1, 1,
    48, 1, 1,
    1, 1,
    24, 24,
    1,
    48, 48,
    1,
    12,
    24, 48,
    1,
    1,
    1, 1,
    1, 1, 1, 1, 1,
    1, 1, 1, 1, 1,
    0,
};
const char* const sTableLabelDestination[kEntreesMenuDestination] = {
    "",
    "Env1 At", "Env1 Dc", "Env1 Su", "Env1 Re",
    "Env2 At", "Env2 Dc", "Env2 Su", "Env2 Re",
    "VCA Levl",
    "VCF Freq", "VCF Res", "VCF Drv",
    "Os1 Wdth", "Os1 Levl",
    "Os2 Wdth", "Os2 Levl",
    "Glbl Frq", "Os1/2Frq",
    "Nois Lvl",
    "LFO1 Frq", "LFO1 Lvl", "LFO1 Wdt",
    "LFO2 Frq", "LFO2 Lvl", "LFO2 Wdt",
    "DelayL", "DelayR",
    "Chor Rat", "Phas Rat",
    "Glide ",
    "Os1 Frq", "Os2 Frq",
    "Balance",
    "Phas Swp",
    "Rhyt Frq", "MRL Frq",
    "Del Mix",
    "MRL Chao",
    "Env1 Le", "Env2 Le",
    "Env3 At", "Env3 Dc", "Env3 Su", "Env3 Re", "Env3 Le",
    "Env4 At", "Env4 Dc", "Env4 Su", "Env4 Re", "Env4 Le",
    "",
};

// LFO routes: oscillator 1 pitch, oscillator 2 pitch, oscillator 1 width,
// oscillator 2 width, filter cutoff, amplifier level.
const int32_t sTableDestLFO[8] = {0, 8, 1, 9, 307, 67, 0, 0};
const float sTableAmountLFO[8] = {48, 48, 1, 1, 96, 1, 0, 0};

// Slot types 0..5 free slots 1..6, 6, 7 MURMEL X, Y, 8..12 RHYTHM Octo, Hexa, Tern, Hoov, Stut.
const int32_t sTableBaseSlot[kTypesSlot] = {
    7000, 8000, 9000, 10000, 11000, 12000, 15000, 16000, 17000, 18000, 19000, 20000, 21000};
const int32_t sTableSourceSlot[kTypesSlot] = {-1, -1, -1, -1, -1, -1, 15, 16, 23, 24, 25, 26, 27};

// Editor sub-menus.
const char* const sTableSubMenuSource[4] = {"None", "Oscillators", "Envelopes", "Modulators"};
const int32_t sTableSubMenuSourceIndirection[4] = {0, 1, 2, 3};

const char* const sTableSubMenuOscSource[15] = {
    "LFO1", "LFO2", "MURMEL X", "MURMEL Y", "LFO JS", "-",
    "Rh Octo", "Rh Hexa", "Rh Tern", "Rh Hoov", "Rh Stut", "-",
    "Osc1", "Osc2", "Noise"};
const float sTableMenuSourceOscIndirection[15] = {
    3, 4, 15, 16, 5, -1,
    23, 24, 25, 26, 27, -1,
    28, 29, 6};

const char* const sTableSubMenuEnvSource[7] = {"Env 1", "-", "Env 2", "-", "Env 3", "-", "Env 4"};
const float sTableMenuSourceEnvIndirection[7] = {1, -1, 2, -1, 13, -1, 14};

const char* const sTableSubMenuModuSource[14] = {
    "Velocit", "Pressur", "Keyb", "ModWhee", "-",
    "SeqPit1", "SeqPit2", "SeqPit3", "SeqPit4", "-",
    "SeqVel1", "SeqVel2", "SeqVel3", "SeqVel4"};
const float sTableMenuSourceModuIndirection[14] = {
    7, 8, 9, 12, -1,
    10, 17, 18, 19, -1,
    11, 20, 21, 22};

const char* const sTableSubMenuOscDestination[11] = {
    "Os1 Frq", "Os1 Wdth", "Os1 Levl", "-",
    "Os2 Frq", "Os2 Wdth", "Os2 Levl", "-",
    "Glbl Frq", "Os1/2Frq", "Nois Lvl"};
const float sTableMenuDestinationOscIndirection[11] = {
    31, 13, 14, -1,
    32, 15, 16, -1,
    17, 18, 19};

const char* const sTableSubMenuFiltDestination[3] = {"VCF Freq", "VCF Res", "VCF Drv"};
const float sTableMenuDestinationFiltIndirection[3] = {10, 11, 12};

const char* const sTableSubMenuEnvDestination[23] = {
    "Env1 At", "Env1 Dc", "Env1 Su", "Env1 Re", "Env1 Le", "-",
    "Env2 At", "Env2 Dc", "Env2 Su", "Env2 Re", "Env2 Le", "-",
    "Env3 At", "Env3 Dc", "Env3 Su", "Env3 Re", "Env3 Le", "-",
    "Env4 At", "Env4 Dc", "Env4 Su", "Env4 Re", "Env4 Le"};
const float sTableMenuDestinationEnvIndirection[23] = {
    1, 2, 3, 4, 39, -1,
    5, 6, 7, 8, 40, -1,
    41, 42, 43, 44, 45, -1,
    46, 47, 48, 49, 50};

const char* const sTableSubMenuModuDestination[11] = {
    "LFO1 Frq", "LFO1 Lvl", "LFO1 Wdt", "-",
    "LFO2 Frq", "LFO2 Lvl", "LFO2 Wdt", "-",
    "Rhyt Frq", "MRL Frq", "MRL Chao"};
const float sTableMenuDestinationModuIndirection[11] = {
    20, 21, 22, -1,
    23, 24, 25, -1,
    35, 36, 38};

const char* const sTableSubMenuMixLevDestination[4] = {"VCA Levl", "-", "Glide ", "Balance"};
const float sTableMenuDestinationMixLevIndirection[4] = {9, -1, 30, 33};

const char* const sTableSubMenuEffectDestination[7] = {
    "DelayL", "DelayR", "Del Mix", "-",
    "Chor Rat", "Phas Rat", "Phas Swp"};
const float sTableMenuDestinationEffectIndirection[7] = {
    26, 27, 37, -1,
    28, 29, 34};

const stSousMenu sSousMenusSource[3] = {
    {sTableSubMenuOscSource, sTableMenuSourceOscIndirection, 15},
    {sTableSubMenuEnvSource, sTableMenuSourceEnvIndirection, 7},
    {sTableSubMenuModuSource, sTableMenuSourceModuIndirection, 14},
};
const stSousMenu sSousMenusDestination[6] = {
    {sTableSubMenuOscDestination, sTableMenuDestinationOscIndirection, 11},
    {sTableSubMenuFiltDestination, sTableMenuDestinationFiltIndirection, 3},
    {sTableSubMenuEnvDestination, sTableMenuDestinationEnvIndirection, 23},
    {sTableSubMenuModuDestination, sTableMenuDestinationModuIndirection, 11},
    {sTableSubMenuMixLevDestination, sTableMenuDestinationMixLevIndirection, 4},
    {sTableSubMenuEffectDestination, sTableMenuDestinationEffectIndirection, 7},
};
// clang-format on

}  // namespace tolv
