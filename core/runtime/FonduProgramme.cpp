/*
 * Scales rendered blocks in place: down to zero, silent while the caller passes attente, then back
 * up. Demarre arms it; each Applique call handles a single stage and keeps the gain reached, so a
 * ramp can span several blocks. The end of the rise disarms it through Arrete.
 */
#include "core/runtime/FonduProgramme.h"

#include <cstring>

namespace tolv {

void CFonduProgramme::Demarre(int longueur) {
  if (longueur < 1) longueur = 1;
  if (Actif()) {
    // Down from where the gain is (the silence of the wait included), at the new pace.
    longueur_ = longueur;
    pas_ = 1.0f / static_cast<float>(longueur);
    if (!descend_) {
      descend_ = true;
      // From gain 0.5 with longueur 100, silence takes about 50 samples. During the wait montee_
      // is 0, so the next Applique clamps at once and returns true again.
      descente_ = montee_;
      montee_ = 0.0f;
    }
    return;
  }
  longueur_ = longueur;
  descend_ = true;
  descente_ = 1.0f;
  montee_ = 0.0f;
  pas_ = 1.0f / static_cast<float>(longueur);
  actif_.store(1, std::memory_order_release);
}

CFonduProgramme::Phase CFonduProgramme::EtatPhase(bool attente) const {
  if (!Actif()) return kInactif;
  if (descend_) return kDescente;
  return attente ? kAttente : kMontee;
}

bool CFonduProgramme::Applique(float* out1, float* out2, int n, bool attente) {
  if (!Actif() || n <= 0) return false;
  if (descend_) {
    float g = descente_;
    for (int i = 0; i < n; ++i) {
      g -= pas_;
      // With longueur 4 and n 8 the gains run 0.75, 0.5, 0.25, then 0 to the block's end; the rise
      // starts at a later call at the earliest.
      if (g < 0.0f) g = 0.0f;
      out1[i] *= g;
      if (out2) out2[i] *= g;
    }
    descente_ = g;
    if (g > 0.0f) return false;
    descend_ = false;
    montee_ = 0.0f;
    muet_.store(true, std::memory_order_relaxed);
    return true;
  }
  if (attente) {
    memset(out1, 0, sizeof(float) * static_cast<size_t>(n));
    if (out2) memset(out2, 0, sizeof(float) * static_cast<size_t>(n));
    return false;
  }
  muet_.store(false, std::memory_order_relaxed);
  if (montee_ < 1.0f) {
    float h = montee_;
    for (int i = 0; i < n; ++i) {
      h += pas_;
      if (h > 1.0f) h = 1.0f;
      out1[i] *= h;
      if (out2) out2[i] *= h;
    }
    montee_ = h;
  }
  if (montee_ >= 1.0f) Arrete();
  return false;
}

}  // namespace tolv
