#pragma once
// The per-voice output records through which a voice hears whatever drives it
// (a keyboard, a MIDI channel of the router or a sequencer track): nine
// one-value-per-frame records per voice, plus the per-voice pressure state and
// the new-note and mono-change-note entries. The keyboard manager owns one block
// for the 16 voices; the drivers write into it for the voices assigned to them
// and the voices read the records through the patch bay.

#include <cstdint>

#include "dsp/foundation/Echange.h"

namespace tolv {

constexpr int kVoix = 16;

enum TypeSortieVoix : int {
  kSortiePression = 0,   // smoothed pressure, every sample; written only while read
  kSortieReservee = 1,   // never written; reads 0
  kSortieVelocite = 2,   // velocity x range / 127 in sample 0
  kSortieTrigger = 3,    // 1.0 in sample 0 during the frame of a (re)trigger
  kSortieGate = 4,       // every sample 1.0 from trigger to release
  kSortiePitchOsc1 = 5,  // tracking values: (pitch - centre) x scale / 12
  kSortiePitchOsc2 = 6,
  kSortieSuiviFiltre = 7,
  kSortiePitch4 = 8,
  kTypesSortieVoix = 9,
};

struct stSortiesVoix {
  float pressionCible[kVoix] = {};
  float pressionCourante[kVoix] = {};
  int32_t utilisateursPression[kVoix] = {};
  int32_t pressionEcrite[kVoix] = {};
  int32_t monoChangeNote[kVoix] = {};
  int32_t nouvelleNote[kVoix] = {};

  stEchangeAudio record[kTypesSortieVoix][kVoix];
  float* buffer[kTypesSortieVoix][kVoix] = {};
  int longueurTrame = 0;

  stSortiesVoix() = default;
  stSortiesVoix(const stSortiesVoix&) = delete;
  stSortiesVoix& operator=(const stSortiesVoix&) = delete;
  ~stSortiesVoix() { Fin(); }

  void Init(int longueur);
  void Fin();

  float* Buffer(int type, int v) { return buffer[type][v]; }
  const float* Buffer(int type, int v) const { return buffer[type][v]; }
  // Voice v's pressure for a frame of n samples: while it is read, glides toward
  // its target x plage (one-pole, coefficient coef) in every sample; once nobody
  // reads it any more, it is cleared once.
  void LissePression(int v, float plage, float coef, int n);
  // A voice is free when sample 0 of its gate is exactly 0.
  bool EstLibre(int v) const { return buffer[kSortieGate][v][0] == 0.0f; }
};

}  // namespace tolv
