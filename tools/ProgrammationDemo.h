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

// Master effects as a program would set them, all five on with the default
// routes: a tempo-synced stereo delay on mix A + B (three quarters of a beat and
// one beat, feedback 0.35, 30 % wet), the chorus (algorithm 3, 0.6 Hz), the
// phaser (centre 1 kHz, 0.3 Hz), both equaliser shelves (+3 dB below 200 Hz,
// -2 dB above 6 kHz) and the Large reverb (2 s tail, 25 % wet).
inline void EffetsDemo(CAlgoSyntheVorn& moteur, double tempo = 120.0) {
  moteur.SetTempsDelai(375.0f, 500.0f, 0.75f, 1.0f, static_cast<float>(tempo), 1);
  moteur.SetLevelDelai(0.35f, 0.35f);
  moteur.SetDryWetDelai(0.3f, 1);
  moteur.SetReverbeTemps(30.0f);
  moteur.SetReverbeTypeDiffusion(2);
  moteur.SetReverbeLevel(0.5f, 0.5f, 0.0f, 0.25f, 80.0f);
  moteur.SetReverbOn(1);
  moteur.SetFiltre(0, 200.0f, 0.707f, 3.0f, 1);
  moteur.SetFiltre(1, 6000.0f, 0.707f, -2.0f, 1);
  moteur.SetEQ(1);
  moteur.SetChorus(0.6f, 10.0f, 0.5f, 0.5f, 1.0f, 3, 2, 1);
  moteur.SetPhaser(1, 0.5f, 1000.0f, 0.6f, 0.4f, 0.3f, 0.5f);
}

}  // namespace tolv
