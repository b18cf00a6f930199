#pragma once
// Stereo balance of the 16 voices. Each voice has a target balance (0 left .. 1
// right) and a pan mode set by the programming, and a modulation input of 7 slots
// (destination 367). Once per frame the pass places every voice in the stereo
// stage at half the stage's radius, at the angle (0.85 - 0.7 b) pi: a sounding
// voice glides there with a 1 ms time constant applied per frame (its modulated
// balance being (1 + m) b, clamped to 0..1), a silent voice jumps to its target.
// A new pan mode reaches the stage only once the balance has settled.

#include <cstdint>

#include "dsp/foundation/Echange.h"

namespace tolv {

class CStereo;

class CBalanceVoix {
 public:
  static constexpr int kVoix = 16;
  static constexpr int kSlots = 7;

  // Every balance 0.5, pan modes 0, empty lists whose free slots read `silence`.
  void Init(stEchangeAudio* silence);
  void ChgtFreq(float sampleRate, int longueurTrame);  // 1 - exp(-n / (fs / 1000))
  // Tells the stage the start-up placement: centre front, pan mode 0.
  void PlaceDepart(CStereo& stereo);

  void SetPanSynthese(int modePan, float balance, int voix);
  // One frame; `sonne[v]` is the voice's activity flag.
  void TraitementBalance(CStereo& stereo, const int32_t* sonne);

  // The modulation input of one voice. Connection returns 1 when the list was
  // full (the slot then sits in the spare place and is not read).
  int Connection(int voix, stEchangeAudio* source, int cle, int opt1, int opt2);
  void InitAmount(int voix, int cle, float amount);
  void Deconnection(int voix, int cle);
  const stListeEntrees<kSlots>& Liste(int voix) const { return listes_[voix]; }

  float Cible(int voix) const { return cible_[voix]; }
  float Lissee(int voix) const { return lissee_[voix]; }
  int ModeApplique(int voix) const { return modeApplique_[voix]; }

 private:
  float Modulation(int voix) const;
  static void Place(CStereo& stereo, int mode, float balance, int voix);

  float cible_[kVoix] = {};
  float lissee_[kVoix] = {};
  int32_t modeApplique_[kVoix] = {};
  int32_t mode_[kVoix] = {};
  int32_t poses_ = 0;  // every voice silent and placed on its target in its mode
  float coef_ = 1.0f;
  stListeEntrees<kSlots> listes_[kVoix];
};

}  // namespace tolv
