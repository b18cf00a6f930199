/*
 * Defines the constant data behind the two-pole section's grids: a neutral result set, the axes
 * that locate a point in a grid, and the curves for the Air band and the loudness contour. The
 * neutral set costs little memory, because its six grids point into a few uniform arrays and
 * differ only in extents, design code, gain marker and volume. Everything is fixed at compile
 * time, so no start-up order matters. The grids hold bare pointers without sizes, so extents and
 * arrays must be changed together.
 */
#include "dsp/tables/GrillesFiltrage12dB.h"

#include <array>
#include <cstddef>

namespace tolv {
namespace {

// 7812 points. With frequency slowest and gain fastest, the last bell point is (20 * 12 + 11) * 31
// + 30 = 7811, the last valid index of the shared arrays. A larger grid needs this raised first,
// or it would read past their end.
constexpr int kPointsBell = 21 * 12 * 31;  // the largest grid
constexpr int kPointsShelf = 21 * 6 * 31;

// The empty braces matter: before C++20 a constexpr function may not leave a local uninitialised.
template <typename T, std::size_t N>
constexpr std::array<T, N> Uniforme(T v) {
  std::array<T, N> a{};
  for (std::size_t i = 0; i < N; ++i) a[i] = v;
  return a;
}

// Neutral result tables share their storage: a grid only reads its own extent.
constexpr auto kZeroEntier = Uniforme<int, kPointsBell>(0);
// Zero stands for the request in the frequency and resonance fields, and also in the gain field of
// the three-axis grids.
constexpr auto kZero = Uniforme<float, kPointsBell>(0.0f);
constexpr auto kUn = Uniforme<float, kPointsBell>(1.0f);
// The position is present at every point but idle in the neutral set, where the correction length
// is 0.
constexpr auto kCentre = Uniforme<float, kPointsBell>(0.5f);
// In these grids 0 dB would be a real gain, hence the separate marker. The 360 entries just cover
// the 24 x 15 low-pass grid and are too few for a three-axis one.
constexpr auto kRequeteGain = Uniforme<float, 24 * 15>(-400.0f);  // "the request" in 1-D and 2-D grids
constexpr auto kCodeBell = Uniforme<int, kPointsBell>(12);
constexpr auto kCodeShelf = Uniforme<int, kPointsShelf>(6);
constexpr auto kCodeLp = Uniforme<int, 24 * 15>(5);
constexpr auto kCodeLp6 = Uniforme<int, 24>(4);
constexpr auto kCodeHp6 = Uniforme<int, 16>(2);

constexpr stGrilleFiltrage12dB Neutre(int nFreq, int nRes, int nGain, const int* code, const float* gain,
                                      const float* vol) {
  // Values are matched to the struct by position. Several neighbours share a pointer type, so
  // reordering the fields would still compile and silently swap tables.
  return {nFreq,
          nRes,
          nGain,
          kZeroEntier.data(),
          kCentre.data(),
          kZeroEntier.data(),
          kZero.data(),
          code,
          kZero.data(),
          gain,
          kZero.data(),
          kZero.data(),
          vol};
}

}  // namespace

const stJeuGrilles12dB sGrillesNeutres12dB = {
    Neutre(21, 12, 31, kCodeBell.data(), kZero.data(), kUn.data()),
    Neutre(21, 6, 31, kCodeShelf.data(), kZero.data(), kZero.data()),
    Neutre(21, 6, 31, kCodeShelf.data(), kZero.data(), kZero.data()),
    Neutre(24, 15, 1, kCodeLp.data(), kRequeteGain.data(), kZero.data()),
    Neutre(24, 1, 1, kCodeLp6.data(), kRequeteGain.data(), kZero.data()),
    Neutre(16, 1, 1, kCodeHp6.data(), kRequeteGain.data(), kZero.data()),
};

// An odd length has a centre tap: 5 taps leave 2 on each side. Grids store the index, not the
// length, so inserting an entry would shift the meaning of stored indices.
const int sTableTailleSinCard[kNombreTaillesSinCard] = {5,   11,  21,  31,  41,  51,  61,  71,  81,  91,
                                                        101, 201, 301, 401, 501, 601, 701, 801, 925, 1801};

// A search must stop after the grid's 21 points, since the zero padding breaks the rising order.
const float sTableFreqBell[24] = {20,    100,   200,   300,   500,   700,   1000,  1400,
                                  2000,  3000,  4000,  5000,  7000,  10000, 12000, 14000,
                                  16000, 17000, 18000, 19000, 20000, 0,     0,     0};
const float sTableFreqShelf[24] = {20,    100,   200,   300,   500,   700,   1000,  1400,
                                   2000,  3000,  4000,  5000,  7000,  10000, 12000, 14000,
                                   16000, 17000, 18000, 19000, 20000, 0,     0,     0};
const float sTableResBell[12] = {0.05f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 1.0f, 1.4f, 2.0f, 3.0f, 5.0f, 7.0f};
const float sTableResShelf[6] = {0.3f, 0.5f, 0.7f, 1.0f, 1.4f, 2.0f};
const float sTableFreqLp[24] = {20,    100,   200,   500,   1000,  2000,  3000,  4000,
                                5000,  6000,  7000,  8000,  9000,  10000, 11000, 12000,
                                13000, 14000, 15000, 16000, 17000, 18000, 19000, 20000};
const float sTableFreqLp6[24] = {20,    100,   200,   500,   1000,  2000,  3000,  4000,
                                 5000,  6000,  7000,  8000,  9000,  10000, 11000, 12000,
                                 13000, 14000, 15000, 16000, 17000, 18000, 19000, 20000};
const float sTableResLp[15] = {0.01f, 0.05f, 0.1f, 0.3f,  0.5f,  0.7f,  1.0f, 2.0f,
                               4.0f,  6.0f,  9.0f, 12.0f, 20.0f, 30.0f, 40.0f};
const float sTableFreqHp6[16] = {20,   40,   80,   160,  300,  500,  1000, 2000,
                                 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};

// Indices 0 to 4 describe cuts and 5 to 9 flat or boost. The pair -0.01 and 0 keeps the two sides
// apart: between them the frequency goes from 30000 to 50000 and the resonance from 10 to 0.35.
const float sTableGainProgAir[kPointsAir] = {-15, -10, -5, -2, -0.01f, 0, 2, 5, 10, 15};
const float sTableFreqAir[kPointsAir] = {25000, 30000, 30000, 25000, 30000,
                                         50000, 50000, 45000, 40000, 30000};
const float sTableResAir[kPointsAir] = {5, 8, 10, 12, 10, 0.35f, 0.35f, 0.35f, 0.38f, 0.875f};
const float sTableGainAir[kPointsAir] = {-40, -38, -31, -23, 0, 0, 10, 15, 20, 30};
// A macro is used because one built-in array cannot initialise another.
#define TOLV_DECAL_AIR \
  { 0.4442f, 0.3862f, 0.395f, 0.44695f, 0.499995f, 0.5f, 0.55115f, 0.5572f, 0.55545f, 0.5551f }
#define TOLV_LONG_AIR \
  { 44, 44, 44, 44, 44, 24, 24, 24, 24, 24 }
#define TOLV_VOL_AIR \
  { 1.003275f, 1.008858f, 1.01697f, 1.017677f, 1, 1, 1, 1, 1, 1 }
// The four rate variants hold the same values.
const float sTableDecalAir44[kPointsAir] = TOLV_DECAL_AIR, sTableDecalAir48[kPointsAir] = TOLV_DECAL_AIR,
            sTableDecalAir88[kPointsAir] = TOLV_DECAL_AIR, sTableDecalAir96[kPointsAir] = TOLV_DECAL_AIR;
const float sTableLongAir44[kPointsAir] = TOLV_LONG_AIR, sTableLongAir48[kPointsAir] = TOLV_LONG_AIR,
            sTableLongAir88[kPointsAir] = TOLV_LONG_AIR, sTableLongAir96[kPointsAir] = TOLV_LONG_AIR;
const float sTableVolAir44[kPointsAir] = TOLV_VOL_AIR, sTableVolAir48[kPointsAir] = TOLV_VOL_AIR,
            sTableVolAir88[kPointsAir] = TOLV_VOL_AIR, sTableVolAir96[kPointsAir] = TOLV_VOL_AIR;
#undef TOLV_DECAL_AIR
#undef TOLV_LONG_AIR
#undef TOLV_VOL_AIR

const float sTableParamFreqLoud[9] = {20, 80, 200, 500, 1000, 3000, 7000, 12000, 20000};
// Mirror image of the low-shelf weights. The pair is not a crossfade summing to 1: at 1000 Hz both
// are 0.6.
const float sTablePondGainLoudHS[9] = {0, 0.18f, 0.35f, 0.49f, 0.6f, 0.7f, 0.8f, 0.9f, 1};
const float sTablePondGainLoudLS[9] = {1, 0.9f, 0.8f, 0.7f, 0.6f, 0.49f, 0.35f, 0.18f, 0};
const float sTableParamGainLoud[7] = {-18, -12, -6, 0, 6, 12, 18};
// Index 3 is the flat centre; gains change sign around it while resonances and frequencies are
// symmetric. At +6 dB (index 4) the high shelf reads 12 dB at 12000 Hz, the low shelf 8 dB at 60
// Hz.
const float sTableGainLoudHS[7] = {-29, -18, -12, 0, 12, 18, 29};
const float sTableQ2Res1LoudHS[7] = {0.26f, 0.38f, 0.45f, 0.5f, 0.45f, 0.38f, 0.26f};
const float sTableQ1Res2LoudHS[7] = {0.45f, 0.43f, 0.42f, 0.41f, 0.42f, 0.43f, 0.45f};
const float sTableFreqLoudHS[7] = {7000, 10000, 12000, 14000, 12000, 10000, 7000};
const float sTableGainLoudLS[7] = {-8, -8, -8, 0, 8, 8, 8};
const float sTableQ2Res1LoudLS[7] = {1.4f, 0.7f, 0.5f, 0.4f, 0.5f, 0.7f, 1.4f};
const float sTableQ1Res2LoudLS[7] = {0.1f, 0.2f, 0.3f, 0.4f, 0.3f, 0.2f, 0.1f};
const float sTableFreqLoudLS[7] = {30, 40, 60, 80, 60, 40, 30};

}  // namespace tolv
