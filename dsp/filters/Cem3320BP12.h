#pragma once
// CEM3320 12 dB band-pass model of the voice filter.
//
// The four-pole resonant low-pass loop, unchanged, with a third section outside
// it: a Butterworth high-pass over the same poles, fed with the loop's first
// section. The signal heard has passed one two-pole low-pass and one two-pole
// high-pass: a band-pass falling at 12 dB per octave on each side, with the
// loop's resonance. Every output sample is multiplied by 1.25.
// Runs on the shared oversampled frame (Cem3320.h), in place on the frame's buffer.

#include "dsp/filters/Cem3320.h"

namespace tolv {

void CalculFiltreCEM3320_BP12(stTrameCem3320& t);

constexpr float kGainSortieBP12 = 1.25f;

// Calculator for cutoff modulation m (semitones) and mapped resonance r.
void CalculParametreBP12(const stTrameCem3320& t, float m, double r, stCoefCem3320& c);

}  // namespace tolv
