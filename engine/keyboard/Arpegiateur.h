#pragma once
// State of a keyboard's arpeggiator (the steps are CClavier members, in
// ClavierArpegiateur.cpp).
//
// While the arpeggiator runs, key presses and releases only change the
// keyboard's held list; once per frame, at the start of LissageControles, the
// arpeggiator takes the held list over into its own lists (when its play type
// lets it) and, when a step falls due, plays held keys through the keyboard's
// own voice allocation (GestionNoteOn / GestionNoteOff). The monophonic kind
// plays one key per step, walking the list up, down, up and down or at random
// over a number of octaves; the polyphonic kind plays every held key at each
// step, raised by the next interval of a chord text. Steps come from the
// keyboard's clock (free run: two alternating step lengths for swing) or from
// the step sequencer's pulse. Every key it starts has a gate timer in frames.

#include <cstdint>

#include "engine/keyboard/Note.h"

namespace tolv {

enum DirectionArp : int { kArpMonte = 0, kArpDescend = 1, kArpMonteDescend = 2, kArpAleatoire = 3 };
// Play types: when a change of the held keys is taken over.
enum TypeJeuArp : int { kArpChangeParNote = 4, kArpLibre = 5, kArpChangeParCycle = 6 };

struct stArpegiateur {
  static constexpr int kPasMax = 32;      // step values and chord characters
  static constexpr int kOctavesMax = 11;  // keys above 127 are skipped anyway

  double dureeTrame = 1.0;          // ms per frame
  double phase = 0.0;               // ms into the current step
  double longueur[2] = {1.0, 1.0};  // ms of the two steps of a swing pair; infinite: no rate
  int32_t demi = 0;                 // 0 in the first step of the pair, 2 in the second
  int32_t octave = 0;
  int32_t octaves = 1;
  int32_t limitePas = 0;         // steps after which the walk restarts; 0 none
  int32_t debut = 1;             // the next step starts a new run
  int32_t cleMono = kAucuneCle;  // key the monophonic kind plays
  int32_t maintienMono = 0;      // frames before that key is released
  int32_t tramesGate = 0;        // gate length in frames
  float msGate = 100.0f;         // gate length in ms
  int32_t repetitions = 0;       // passes per octave step (0 acts as 1)
  int32_t cycle = 1;
  int32_t direction = kArpMonte;
  int32_t occupe = 0;            // SetArpeggiatorRate in progress
  int32_t changementPermis = 0;  // a change of the held keys may be taken over
  int32_t typeJeu = kArpLibre;
  int32_t position = 0;  // into the key list (mono) or the chord text (poly)
  int32_t compteurPas = 0;
  int32_t descend = 0;
  int32_t reglageFenetre = 1;
  int32_t polyphonique = 0;
  int32_t ordreAge = 0;  // walk the keys oldest first

  // Keys started by the polyphonic kind with their gate timers (-1: free entry).
  int32_t nombreJouees = 0;
  int32_t jouees[kCles];
  int32_t minuteries[kCles];

  // Chord text: intervals '0'..'9', 'a'..'c' (10..12).
  int32_t longueurAccord = 4;
  char accord[kPasMax] = {'0', '0', '0', '0'};

  // The arpeggiator's copy of the held list.
  int32_t nombre = 0;
  int32_t cles[kCles];       // ascending
  int32_t clesAge[kCles];    // oldest first
  int32_t velocites[kCles];  // by ascending index
  int32_t canaux[kCles];

  // Step values: two modulation values (outputs 29 and 30) and a mute per step.
  float pasA[kPasMax] = {};
  float pasB[kPasMax] = {};
  int32_t pasC[kPasMax] = {};
  int32_t nombrePas = 0, modePas = 0, indexPas = 0, pasAffiche = 0, pasUtilises = 1;

  int32_t unissonCopie = 1;

  void Init() {
    *this = stArpegiateur{};
    for (int i = 0; i < kCles; ++i) {
      jouees[i] = cles[i] = clesAge[i] = kAucuneCle;
      minuteries[i] = velocites[i] = 0;
      canaux[i] = kOmni;
    }
  }
};

}  // namespace tolv
