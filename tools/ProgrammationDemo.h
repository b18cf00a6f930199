#pragma once
// The programming a bare engine needs to sound, as the plug-in core would give
// it: output gain, every voice enabled and assigned to the LOWER keyboard over the
// whole key range, the oscillators at unit coarse ratio (key 60 sounds at the
// voice's 261.62 Hz reference), oscillator 1 alone in the source mixer, a 24 dB
// low-pass setting, and the joystick at rest. Shared by the render tool, the
// engine benchmark and the engine tests.

#include "engine/AlgoSyntheVorn.h"

namespace tolv {

struct stProgrammeDemo {
  float gain = 1.0f;
  float coupure = 1800.0f;    // Hz
  float resonance = 0.3f;     // 0..4
  float enveloppe = 0.2f;     // -1..1: envelope 2 into the cutoff (x 96 semitones)
  float suiviClavier = 0.5f;  // -1..1: 0.5 follows the keys one semitone per key
  float drive = 0.1f;
  float niveauOsc2 = 0.0f;
  float release = 120.0f;  // ms, envelope 1
};

inline void ProgrammationDemo(CAlgoSyntheVorn& moteur, const stProgrammeDemo& p = stProgrammeDemo{}) {
  moteur.SetGainOut(p.gain, 0.0f, 0.0f);
  moteur.SetProgClavier(0, -1, 0, 127);
  for (int v = 0; v < CAlgoSyntheVorn::kVoix; ++v) {
    moteur.ActivationVoie(v, 1);
    moteur.SetAffectSEM(0, v, 1);
    for (int osc = 0; osc < 2; ++osc) moteur.SetOscillateurCoarseTune(v, osc, 1.0f);
    moteur.SetOscillateurLevel(v, 0, 1.0f);
    moteur.SetOscillateurLevel(v, 1, p.niveauOsc2);
    moteur.SetLevelNoise(v, 0.0f);
    moteur.SetFiltreDynamique(v, CFiltreDynamique::kModeleLP24, p.coupure, p.resonance, p.enveloppe,
                              p.suiviClavier, p.drive, 1);
    moteur.SetEnveloppeRelease(v, 0, p.release);
  }
  moteur.SetStick(0.0f, 0.0f);
}

// The engine starts with its joystick half-way (bend +24 semitones) and glides to
// a new position over some 0.4 s: renders that much silence, with no note, so the
// controls rest where the programming put them before anything plays.
inline void LaisseReposer(CAlgoSyntheVorn& moteur, double secondes = 0.5) {
  float l[64], r[64];
  const long total = static_cast<long>(secondes * moteur.SampleRate());
  for (long pos = 0; pos < total;) pos += moteur.Replace(nullptr, nullptr, l, r, 44, 0, 2);
}

}  // namespace tolv
