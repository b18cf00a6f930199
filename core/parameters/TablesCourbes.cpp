/*
 * Holds the constant data behind the parameter curves, the tempo divisions and their display
 * texts; no code runs here. The include is essential: a const array at namespace scope has
 * internal linkage unless an extern declaration comes first, so without the header other units
 * would fail to link. The curve points are spaced unevenly in value, which gives some parts of a
 * knob finer control than others. The ratio and text tables are parallel arrays, matched by
 * position alone.
 */
#include "core/parameters/TablesCourbes.h"

namespace tolv {

// clang-format off
const float sTableFreqFiltreDynamique[11]   = {5, 10, 30, 50, 100, 300, 500, 1000, 3000, 5000, 18000};
// With linear interpolation, 0.25 lies halfway between points 2 and 3, so the result is 1.5.
const float sTableResFiltreDynamiqueRes[11] = {0.2f, 0.707f, 1, 2, 3, 5, 7, 10, 15, 20, 40};
const float sTableResFiltreDynamiqueSelf[11]= {0.1f, 0.2f, 0.3f, 0.7f, 1, 1.5f, 2.5f, 3, 3.5f, 3.7f, 4};
// Differs from sTableTempsDelayLfo below only in letter case. Both give 700 ms at 0.5, but this
// one runs from 0 to 10000 and the other from 0.01 to 5000, so a mix-up shows mainly away from the
// middle.
const float sTableTempsDelayLFO[11]         = {0, 10, 50, 100, 300, 700, 1000, 1500, 2000, 5000, 10000};
const float sTableTempsDecay[11]            = {0.2f, 1, 5, 10, 50, 100, 500, 1000, 3000, 5000, 10000};
const float sTableTempsRelease[11]          = {0.2f, 5, 10, 30, 50, 100, 500, 1000, 5000, 10000, 15000};
const float sTableTempsGlide[11]            = {1, 5, 10, 50, 100, 200, 300, 500, 700, 1000, 5000};
const float sTableTempsPreDelay[11]         = {1, 3, 5, 7, 10, 20, 30, 50, 100, 500, 700};
const float sTableTempsDelayLfo[11]         = {0.01f, 10, 100, 300, 500, 700, 1000, 1500, 2000, 3000, 5000};
const float sTableTempsTrack[11]            = {1, 3, 5, 7, 10, 30, 50, 70, 100, 300, 500};
const float sTableFreqPhaser[11]            = {1000, 1500, 1700, 2000, 2500, 2700, 3000, 4000, 5000, 6000, 8000};
const float sTableFreqFiltreStatique[11]    = {50, 100, 200, 300, 500, 1000, 2000, 3000, 5000, 10000, 20000};
const float sTableFreqFiltreStatiqueHPF[11] = {30, 50, 100, 300, 500, 700, 1000, 2000, 3000, 5000, 10000};
// The fifth point is +3 dB as stored: the curve rises to +3 dB at 0.4 and falls back to 0 dB at 0.5.
const float sTableGainFiltreStatique[11]    = {-30, -15, -12, -6, 3, 0, 3, 6, 12, 15, 30};
// Seven points make six segments, so 0.25 lands at position 1.5 and gives 0.46.
const float sTableResFiltreStatique[7]      = {0.3f, 0.4f, 0.52f, 0.7f, 1, 1.4f, 2};
const float sTableNiv10[11]                 = {0, 0.01f, 0.05f, 0.1f, 0.3f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1};
// The top is 0.7; the value 0.5 is reached at 0.9.
const float sTableNiv05[11]                 = {0, 0.07f, 0.13f, 0.17f, 0.2f, 0.23f, 0.27f, 0.3f, 0.4f, 0.5f, 0.7f};
const float sTableNiv20[11]                 = {0, 0.01f, 0.05f, 0.1f, 0.3f, 0.5f, 0.8f, 1, 1.3f, 1.5f, 2};
const float sTableWidth[11]                 = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1};
const float sTableResonnance[11]            = {0.7f, 1, 3, 5, 7, 10, 12, 15, 17, 18, 20};
const float sTablePenteRes[11]              = {0, 0.5f, 1, 3, 5, 7, 10, 12, 15, 17, 20};
const float sTableSeuilAbsVoise[11]         = {-15, -10, -7, -5, -3, 0, 3, 5, 7, 10, 15};
const float sTableSeuilGate[11]             = {-100, -70, -50, -30, -20, -15, -10, -5, -3, -1, 0};
const float sTableSeuilVoise[11]            = {-30, -25, -20, -15, -10, -5, -3, -1, 0, 1, 5};
const float sTableHystVoise[11]             = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const float sTableFreqLfo[13]               = {0.0005f, 0.03f, 0.05f, 0.1f, 0.3f, 0.5f, 1, 3, 5, 10, 30, 50, 100};
const float sTableClkRate[14]               = {0.1f, 0.5f, 0.7f, 1, 2, 3, 4, 8, 10, 12, 16, 18, 20, 48};
// Points are whole counts but interpolated values need not be: 0.6 lies at position 5.4, between 8
// and 16, and gives 11.2.
const float sTableNbrClock[10]              = {2, 3, 4, 5, 6, 8, 16, 32, 64, 128};
// One semitone per point up to 12, then jumps to 24 and 48; with fourteen segments, 0.5 gives 7.
const float sTablePitchBendRange[15]        = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 24, 48};
const float sTableLowFreqOsc1[11]           = {1, 1.5f, 2, 3, 4, 5, 6, 7, 10, 12, 16.35f};
const float sTableLowFreqOsc3[11]           = {0.02f, 0.03f, 0.04f, 0.05f, 0.07f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 4};

// Quotients are written with 5.0f and 4.0f because integer division would turn 5 / 3 into 1. Too
// few entries would still compile and leave zeros at the end.
const float sTableDecompTempoDelay[kNbrDecompTempoDelay] = {
    -128, -32, -16, -12, -8, -7, -6,                      //  0-6
    -5.5f, -5, -4.5f, -4, -3.5f, -3, -2.5f,               //  7-13
    -2, -1.75f, -5.0f / 3, -1.5f, -4.0f / 3, -1.25f,      // 14-19
    1,                                                    // 20
    1.25f, 4.0f / 3, 1.5f, 5.0f / 3, 1.75f, 2, 2.5f,      // 21-27
    3, 3.5f, 4, 4.5f, 5, 5.5f, 6, 7, 8,                   // 28-36
};
// Texts show the resulting factor, not the stored ratio: entry 16 holds -5/3, a division by 5/3,
// and reads "*3/5".
const char* const sTableDecompTempoAffDelay[kNbrDecompTempoDelay] = {
    "/128", "/32", "/16", "/12", "/8", "/7", "/6",
    "*2/11", "/5", "*2/9", "/4", "*2/7", "/3", "*2/5",
    "/2", "*4/7", "*3/5", "*2/3", "*3/4", "*4/5",
    "",
    "*5/4", "*4/3", "*3/2", "*5/3", "*7/4", "*2", "*5/2",
    "*3", "*7/2", "*4", "*9/2", "*5", "*11/2", "*6", "*7", "*8",
};
// The delay entries 4 to 36.
const float sTableDecompTempoClk[kNbrDecompTempoClk] = {
    -8, -7, -6,
    -5.5f, -5, -4.5f, -4, -3.5f, -3, -2.5f,
    -2, -1.75f, -5.0f / 3, -1.5f, -4.0f / 3, -1.25f,
    1,
    1.25f, 4.0f / 3, 1.5f, 5.0f / 3, 1.75f, 2, 2.5f,
    3, 3.5f, 4, 4.5f, 5, 5.5f, 6, 7, 8,
};
// Unity is entry 16 here but entry 20 in the delay tables, so their indices are not
// interchangeable.
const char* const sTableDecompTempoAffClk[kNbrDecompTempoClk] = {
    "/8", "/7", "/6",
    "*2/11", "/5", "*2/9", "/4", "*2/7", "/3", "*2/5",
    "/2", "*4/7", "*3/5", "*2/3", "*3/4", "*4/5",
    "",
    "*5/4", "*4/3", "*3/2", "*5/3", "*7/4", "*2", "*5/2",
    "*3", "*7/2", "*4", "*9/2", "*5", "*11/2", "*6", "*7", "*8",
};

// Thirteen dividing ratios come before nine multiplying ones; -1 is absent because it would
// duplicate 1.
const float sTableSyncLfo[kNbrZonesSyncLfo] = {
    -128, -64, -32, -24, -16, -12, -8, -7, -6, -5, -4, -3, -2,
    1, 2, 3, 4, 5, 6, 7, 8, 9,
};
// clang-format on

}  // namespace tolv
