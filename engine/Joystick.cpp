/*
 * Glides stepped stick targets into per-sample frames that readers take through shared records.
 * Init has to come first, since it creates the frames and sets the coefficients; LissageControles
 * then runs once per frame and hands each group that has readers to Glisse. Prend and Rend only
 * change reader counts and flags, so a frame is filled or cleared at the next LissageControles.
 */
#include "engine/Joystick.h"

#include <cmath>
#include <cstring>

namespace tolv {

void CJoystick::Init(float sampleRate, int longueurTrame) {
  longueurTrame_ = longueurTrame;
  for (int k = 0; k < 3; ++k) {
    AlloueBuffer(buffers_[k], longueurTrame);
    RemplitEchange(records_[k], buffers_[k], kRythmeEchantillon, k == kBend ? kBipolaire : kUnipolaire);
  }
  cibleBend_ = bend_ = cibleHorizontale_ = horizontal_ = 0.5f;
  bendActif_ = bendEfface_ = utilisateursBend_ = 0;
  moitiesActives_ = moitiesEffacees_ = utilisateursMoities_ = 0;
  bendPose_ = moitiesPosees_ = 0;
  ChgtFreq(sampleRate);
}

void CJoystick::ChgtFreq(float sampleRate) {
  const double echParMs = sampleRate / 1000.0;
  // One-pole step for a 50 ms time constant: at 44100 Hz, 1 - exp(-1/2205), about 0.00045 of the
  // remaining gap per sample.
  coefLent_ = static_cast<float>(1.0 - std::exp(-1.0 / (50.0 * echParMs)));
  coefRapide_ = static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * echParMs)));
}

void CJoystick::Fin() {
  for (int k = 0; k < 3; ++k) {
    LibereBuffer(buffers_[k]);
    // Readers may still hold the record's address, so its pointer must not outlive the freed
    // frame.
    records_[k].buffer = nullptr;
  }
}

stEchangeAudio* CJoystick::Prend(int sortie) {
  if (sortie == kBend) {
    // Setting bendEfface_ here too means a reader that leaves before the next frame still gets the
    // buffer cleared.
    bendActif_ = bendEfface_ = 1;
    ++utilisateursBend_;
  } else if (sortie == kGauche || sortie == kDroite) {
    moitiesActives_ = moitiesEffacees_ = 1;
    ++utilisateursMoities_;
  } else {
    return nullptr;
  }
  return &records_[sortie];
}

void CJoystick::Rend(int sortie) {
  if (sortie != kBend && sortie != kGauche && sortie != kDroite) return;
  int32_t* utilisateurs = sortie == kBend ? &utilisateursBend_ : &utilisateursMoities_;
  int32_t* actif = sortie == kBend ? &bendActif_ : &moitiesActives_;
  // A surplus release stops at zero instead of driving the count negative.
  if (*utilisateurs <= 1) {
    *utilisateurs = 0;
    *actif = 0;
  } else {
    --*utilisateurs;
  }
}

template <typename Ecrit>
void CJoystick::Glisse(float& courant, float cible, int32_t& pose, Ecrit ecrit) {
  const float d = std::fabs(courant - cible);
  if (d < 1e-4f) {  // at rest: no glide at all
    // The frame already holds this very value: writing it again changes nothing.
    if (pose && std::memcmp(&courant, &cible, sizeof cible) == 0) return;
    courant = cible;
    for (int i = 0; i < longueurTrame_; ++i) ecrit(i, cible);
    pose = 1;
    return;
  }
  pose = 0;
  // Chosen once per frame from the gap left: a move from 0 to 1 at 44100 Hz with 44-sample frames
  // runs fast for seven frames, then slow once the gap is about 0.497.
  const float c = d > 0.5f ? coefRapide_ : coefLent_;
  float x = courant;  // in a local: the buffers could alias the member
  for (int i = 0; i < longueurTrame_; ++i) {
    x -= (x - cible) * c;
    // Flushes values close to the denormal range, which can slow the arithmetic when gliding
    // towards 0.
    if (std::fabs(x) < 1e-37f) x = 0.0f;
    ecrit(i, x);
  }
  courant = x;
}

void CJoystick::LissageControles() {
  if (!buffers_[kBend]) return;
  float* bend = buffers_[kBend];
  if (bendActif_) {
    Glisse(bend_, cibleBend_, bendPose_, [bend](int i, float v) { bend[i] = v; });
    bendEfface_ = 1;
  } else if (bendEfface_) {
    bendEfface_ = 0;
    bend_ = cibleBend_;
    // The frame is about to hold zeros; a flag left set would let Glisse skip the write for the
    // next reader at rest.
    bendPose_ = 0;
    Efface(bend, longueurTrame_);
  }
  float* gauche = buffers_[kGauche];
  float* droite = buffers_[kDroite];
  if (moitiesActives_) {
    Glisse(horizontal_, cibleHorizontale_, moitiesPosees_, [gauche, droite](int i, float x) {
      gauche[i] = x < 0.0f ? -2.0f * x : 0.0f;
      droite[i] = x < 0.0f ? 0.0f : 2.0f * x;
    });
    moitiesEffacees_ = 1;
  } else if (moitiesEffacees_) {
    moitiesEffacees_ = 0;
    horizontal_ = cibleHorizontale_;
    moitiesPosees_ = 0;
    Efface(gauche, longueurTrame_);
    Efface(droite, longueurTrame_);
  }
}

}  // namespace tolv
