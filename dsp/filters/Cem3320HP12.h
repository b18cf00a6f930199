#pragma once
// CEM3320 12 dB high-pass model of the voice filter.
//
// The four-pole resonant low-pass loop, unchanged, with a third section outside
// it: a Butterworth high-pass over the same poles, fed with the loop input (the
// input after the saturated feedback). The output is read there, so the
// response is a 12 dB per octave high-pass with the loop's resonance. The seed
// is one hundredth of the low-pass models'.
// Runs on the shared oversampled frame (Cem3320.h), in place on the frame's buffer.

#include "dsp/filters/Cem3320.h"

namespace tolv {

void CalculFiltreCEM3320_HP12(stTrameCem3320& t);

// The seed is one hundredth of the other models'.
constexpr double kFacteurGraineHP12 = 0.01;

// Calculator for cutoff modulation m (semitones) and mapped resonance r.
void CalculParametreHP12(const stTrameCem3320& t, float m, double r, stCoefCem3320& c);

}  // namespace tolv
