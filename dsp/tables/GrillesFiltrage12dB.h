#pragma once
// Stored data of the two-pole section's parameter grids: the axes, the sinc
// lengths, the bell's Air band, the loudness contour and the result tables of each
// grid. A grid is a set of parallel result tables over its axes (frequency
// slowest, gain fastest): per point the IIR design code (1 = no IIR), the IIR
// frequency, gain and resonances (values that stand for "use the request"), the
// correction length, its sinc length index, sinc position and window fraction,
// and an output volume.
//
// The product ships neutral result tables: every point uses the request with the
// family's own design code and no correction, so the section is a plain IIR
// design. Fitted tables can be handed to a section instead (SetGrilles).

namespace tolv {

struct stGrilleFiltrage12dB {
  int nFreq, nRes, nGain;     // 1 for an absent axis
  const int* longCorr;        // correction length in taps; < 1: none
  const float* decalSinCard;  // sinc position 0..1
  const int* longSinCard;     // index into sTableTailleSinCard
  const float* tauxFenetre;   // unweighted share of the FIR
  const int* typeIIR;         // design code, 1 = no IIR
  const float* freqIIR;       // Hz; <= 0: the request
  const float* gainIIR;       // dB; 3-D grids: 0, other grids: <= -400 stand for the request
  const float* res1IIR;       // <= 0: the request
  const float* res2IIR;
  const float* vol;  // linear design volume
};

struct stJeuGrilles12dB {
  stGrilleFiltrage12dB bell;      // 21 x 12 x 31
  stGrilleFiltrage12dB shelf;     // 21 x 6 x 31
  stGrilleFiltrage12dB shelfIIR;  // 21 x 6 x 31
  stGrilleFiltrage12dB lp;        // 24 x 15
  stGrilleFiltrage12dB lp6;       // 24
  stGrilleFiltrage12dB hp6;       // 16
};

// The product's grids (neutral).
extern const stJeuGrilles12dB sGrillesNeutres12dB;

// Sinc lengths (all odd), indexed 0..19.
constexpr int kNombreTaillesSinCard = 20;
extern const int sTableTailleSinCard[kNombreTaillesSinCard];

// Axes, in Hz at 44.1 kHz (scaled by fs/44100 before use).
extern const float sTableFreqBell[24];   // 21 points, then three zeros
extern const float sTableFreqShelf[24];  // 21 points, then three zeros
extern const float sTableResBell[12];
extern const float sTableResShelf[6];
extern const float sTableFreqLp[24];
extern const float sTableFreqLp6[24];
extern const float sTableResLp[15];
extern const float sTableFreqHp6[16];

// Air band of the bell (above the top frequency), indexed by gain.
constexpr int kPointsAir = 10;
extern const float sTableGainProgAir[kPointsAir];
extern const float sTableFreqAir[kPointsAir];
extern const float sTableResAir[kPointsAir];
extern const float sTableGainAir[kPointsAir];
extern const float sTableDecalAir44[kPointsAir], sTableDecalAir48[kPointsAir], sTableDecalAir88[kPointsAir],
    sTableDecalAir96[kPointsAir];
extern const float sTableLongAir44[kPointsAir], sTableLongAir48[kPointsAir], sTableLongAir88[kPointsAir],
    sTableLongAir96[kPointsAir];
extern const float sTableVolAir44[kPointsAir], sTableVolAir48[kPointsAir], sTableVolAir88[kPointsAir],
    sTableVolAir96[kPointsAir];

// Loudness contour: a low and a high shelf steered by frequency and gain.
extern const float sTableParamFreqLoud[9];
extern const float sTablePondGainLoudHS[9];
extern const float sTablePondGainLoudLS[9];
extern const float sTableParamGainLoud[7];
extern const float sTableGainLoudHS[7], sTableQ2Res1LoudHS[7], sTableQ1Res2LoudHS[7], sTableFreqLoudHS[7];
extern const float sTableGainLoudLS[7], sTableQ2Res1LoudLS[7], sTableQ1Res2LoudLS[7], sTableFreqLoudLS[7];

}  // namespace tolv
