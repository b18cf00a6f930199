#pragma once
// The joystick's three engine sources: the bend record (the stick's second value,
// source 182) and the two halves of its first value (sources 183, -2x while x < 0,
// and 184, 2x while x > 0). The stick's values arrive as stepped targets; once per
// frame the smoothing glides them sample by sample (10 ms for moves over 0.5,
// 50 ms for smaller ones, none within 1e-4) into the records that readers hold.
// A record nobody reads is zeroed once and then left alone; the two halves are
// computed together and share one reader count.

#include <cstdint>

#include "dsp/foundation/Echange.h"

namespace tolv {

class CJoystick {
 public:
  enum Sortie : int { kBend = 0, kGauche = 1, kDroite = 2 };

  CJoystick() = default;
  ~CJoystick() { Fin(); }
  CJoystick(const CJoystick&) = delete;
  CJoystick& operator=(const CJoystick&) = delete;

  void Init(float sampleRate, int longueurTrame);  // allocates the three frames
  void ChgtFreq(float sampleRate);
  void Fin();

  void SetStick(float x, float y) {
    cibleHorizontale_ = x;
    cibleBend_ = y;
  }
  void LissageControles();  // once per frame

  // Counts one reader and returns the record; null for an unknown output.
  stEchangeAudio* Prend(int sortie);
  void Rend(int sortie);

  int BendActif() const { return bendActif_; }
  int MoitiesActives() const { return moitiesActives_; }
  int UtilisateursBend() const { return utilisateursBend_; }
  int UtilisateursMoities() const { return utilisateursMoities_; }
  float BendCourant() const { return bend_; }
  float HorizontalCourant() const { return horizontal_; }
  const stEchangeAudio& Record(int sortie) const { return records_[sortie]; }

 private:
  // Glides `courant` towards `cible` over one frame, calling ecrit(i, value);
  // `pose` is set while the frame holds `courant` at rest, so that the next
  // frame at rest on the same value need not write it again.
  template <typename Ecrit>
  void Glisse(float& courant, float cible, int32_t& pose, Ecrit ecrit);

  stEchangeAudio records_[3];
  float* buffers_[3] = {};
  int longueurTrame_ = 44;
  float coefLent_ = 0.0f;    // 50 ms per sample
  float coefRapide_ = 0.0f;  // 10 ms per sample
  float cibleBend_ = 0.5f, bend_ = 0.5f;
  float cibleHorizontale_ = 0.5f, horizontal_ = 0.5f;
  int32_t bendActif_ = 0, bendEfface_ = 0, utilisateursBend_ = 0;
  int32_t moitiesActives_ = 0, moitiesEffacees_ = 0, utilisateursMoities_ = 0;
  int32_t bendPose_ = 0, moitiesPosees_ = 0;  // the frame holds the value at rest
};

}  // namespace tolv
