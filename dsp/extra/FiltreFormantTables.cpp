// Formant table of the vowel filter: five vowel zones (columns) of four
// formants; frequency in Hz, gain in dB, Q.
#include "dsp/extra/FiltreFormant.h"

namespace tolv {

const float sFormantF[CFiltreFormant::kFormants][CFiltreFormant::kZones] = {
    {980, 410, 2430, 400, 150},      // F1
    {100, 580, 500, 1500, 460},      // F2
    {1500, 1200, 3700, 840, 1600},   // F3
    {2500, 2180, 5000, 2600, 2050},  // F4
};
const float sFormantG[CFiltreFormant::kFormants][CFiltreFormant::kZones] = {
    {18, 18, 15, 18, 18},     // G1
    {-12, -6, -12, -9, -12},  // G2
    {12, 11, 11, 11, 18},     // G3
    {6, 5, 8, 8, 10},         // G4
};
const float sFormantR[CFiltreFormant::kFormants][CFiltreFormant::kZones] = {
    {6, 9.4f, 12, 9.4f, 9},          // R1
    {0.5f, 1.4f, 1.4f, 1.4f, 1.4f},  // R2
    {40, 20, 20, 20, 20},            // R3
    {16, 20, 20, 20, 16},            // R4
};

// Output level in dB at articulation 0, 0.1, .. 1.0; the twelfth entry is read
// with weight 0 at full articulation.
const float sFormantLevelArticulation3[12] = {0,   -2,  -3,  -5,  -10, -17,
                                              -24, -32, -40, -45, -50, 0};  // zones 0-3
const float sFormantLevelArticulation4[12] = {0, -2, -3, -5, -10, -17, -24, -32, -42, -47, -55, 0};  // zone 4

}  // namespace tolv
