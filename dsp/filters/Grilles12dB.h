#pragma once
// Parameter grids of the two-pole section: turn a request (frequency, resonance,
// gain) into the IIR design parameters and the correction settings.
//
// Each grid function first presets the IIR and oversampled parameter sets from
// the request (the plain IIR design); when correction is on and the request lies
// on the grid it locates the request on the axes (index and fraction per axis;
// an axis at its last point is not interpolated) and interpolates the stored
// result tables. Any corner with code 1 switches the IIR off (the correction
// alone shapes the response); the design code changes only where the corners
// agree; stored values that stand for "the request" are replaced by it before
// interpolating.

#include "dsp/tables/GrillesFiltrage12dB.h"

namespace tolv {

// One set of design parameters (the IIR set or the oversampled set).
struct stJeuParametres12dB {
  float res1, res2, frequence, gain;
  int code;
};

struct stRequete12dB {
  float frequence;  // Hz
  float resonance;
  float gain;  // dB
};

// What the grid functions read besides the request.
struct stContexteGrille12dB {
  const stJeuGrilles12dB* grilles;
  float fs;
  float echelle;   // fs / 44100: scale of every frequency axis
  int correction;  // correction switch
};

// What the grid functions write (kept by the section between designs).
struct stEtatGrille12dB {
  stJeuParametres12dB iir{0.7f, 0.7f, 1000.0f, 1.0f, 7};
  stJeuParametres12dB surEch{0.7f, 0.7f, 1000.0f, 1.0f, 7};
  int iirOn = 0;
  int longueur = 50;  // correction length L in taps (0: none)
  float position = 0.5f;
  int indexSinc = 14;
  int longueurSinc = 501;  // Ns
  float fraction = 0.0f;   // window fraction
  float volume = 1.0f;     // design volume
  // Position of the last request on the grid.
  int iFreq = 0, iRes = 0, iGain = 0;
  float fFreq = 0.0f, fRes = 0.0f, fGain = 0.0f;
};

// Longest correction the section builds and the clamp of every length read from
// a grid or set directly.
constexpr int kLongueurCorrectionMax = 64;
inline int BorneLongueurCorrection(int l) {
  return l < 0 ? 0 : (l > kLongueurCorrectionMax ? kLongueurCorrectionMax : l);
}
inline int BorneIndexSinc(int i) {
  return i < 0 ? 0 : (i >= kNombreTaillesSinCard ? kNombreTaillesSinCard - 1 : i);
}

void InitParamTableShelf(const stContexteGrille12dB& c, int kind, const stRequete12dB& r,
                         stEtatGrille12dB* e);
void InitParamTableBell(const stContexteGrille12dB& c, int kind, const stRequete12dB& r, stEtatGrille12dB* e);
void InitParamTableLp(const stContexteGrille12dB& c, const stRequete12dB& r, stEtatGrille12dB* e);
void InitParamTableLp6(const stContexteGrille12dB& c, const stRequete12dB& r, stEtatGrille12dB* e);
void InitParamTableHp6(const stContexteGrille12dB& c, const stRequete12dB& r, stEtatGrille12dB* e);
void InitParamTableLoud(int laquelle, const stRequete12dB& r, stEtatGrille12dB* e);  // 0 low, 1 high shelf

// Locating a request on one axis; false when the frequency is below the grid.
bool LocaliseFrequence(const float* axe, int n, float f, float echelle, int* index, float* fraction);
void LocaliseResonance(const float* axe, int n, float r, int* index, float* fraction);
void LocaliseGainBell(float g, int* index, float* fraction);
void LocaliseGainShelf(float g, int* index, float* fraction);

// Interpolated lookups at the position held in e. codeSommet: the code forced at
// the top-frequency, top-gain edge when the IIR stays on (0: keep the code).
void RechercheInterpolation3D(const stGrilleFiltrage12dB& g, const stRequete12dB& r, int codeSommet,
                              stEtatGrille12dB* e);
void RechercheInterpolation2D(const stGrilleFiltrage12dB& g, const stRequete12dB& r, stEtatGrille12dB* e);
void RechercheInterpolation1D(const stGrilleFiltrage12dB& g, const stRequete12dB& r, stEtatGrille12dB* e);

}  // namespace tolv
