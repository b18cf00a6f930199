#pragma once
// CEM3320 6 dB band-pass model of the voice filter.
//
// The resonant loop of the 24 dB low-pass with a third section outside it: a
// two-pole band-pass over the loop's poles, fed with the loop input (the input
// after the saturated feedback). A two-pole band-pass falls at 6 dB per octave
// on each side; the loop adds the resonance peak and self-oscillation. Unlike
// the other models, the sections' damping follows a low resonance (down to a
// quality of 0.1, widening the band) and the feedback never uses a resonance
// below 0.1. The output numerator is not normalised, so the centre gain grows
// slightly with frequency and damping.
// Runs on the shared oversampled frame (Cem3320.h), in place on the frame's buffer.

#include "dsp/filters/Cem3320.h"

namespace tolv {

void CalculFiltreCEM3320_BP6(stTrameCem3320& t);

// Calculator for cutoff modulation m (semitones) and mapped resonance r.
void CalculParametreBP6(const stTrameCem3320& t, float m, double r, stCoefCem3320& c);

// Damping of the sections for mapped resonance r: 1.414213562 from 0.707 up,
// 1 / r down to 0.1, and 10 below.
double AmortissementBP6(double r);

}  // namespace tolv
