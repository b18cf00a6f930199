#pragma once
// CEM3320 12 dB low-pass model of the voice filter.
//
// The four-pole resonant loop of the 24 dB low-pass, heard at its two-pole
// point: the response falls at 12 dB per octave while the resonance peak and
// the self-oscillation are those of the four-pole loop.
// Runs on the shared oversampled frame (Cem3320.h), in place on the frame's buffer.

#include "dsp/filters/Cem3320.h"

namespace tolv {

void CalculFiltreCEM3320_LP12(stTrameCem3320& t);

// Calculator for cutoff modulation m (semitones) and mapped resonance r.
void CalculParametreLP12(const stTrameCem3320& t, float m, double r, stCoefCem3320& c);

}  // namespace tolv
