#pragma once
// CEM3320 24 dB low-pass model of the voice filter.
//
// The resonant loop heard at its end: two Butterworth low-pass sections in
// series, 24 dB per octave above the cutoff, the saturated feedback from the
// second section giving the resonance peak and, near the top of the resonance
// range, self-oscillation.
// Runs on the shared oversampled frame (Cem3320.h), in place on the frame's buffer.

#include "dsp/filters/Cem3320.h"

namespace tolv {

void CalculFiltreCEM3320_LP24(stTrameCem3320& t);

// Calculator for cutoff modulation m (semitones) and mapped resonance r.
void CalculParametreLP24(const stTrameCem3320& t, float m, double r, stCoefCem3320& c);

}  // namespace tolv
