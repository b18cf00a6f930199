#pragma once
// The dry/wet modulation list shared by the chorus and the phaser, evaluated
// once per frame into a per-sample buffer. A source of one value per frame adds
// amount x v to a frame sum that is ramped in per sample from the last level
// (one-pole glide); a per-sample source is written (the first) or added sample
// by sample. A slot whose option 1 is not 1 reads its source as 0..1 and maps it
// to -1..1. Returns 1 while the list has connections.

#include "dsp/foundation/Echange.h"

namespace tolv {

template <int N>
int EvalueListeMix(const stListeEntrees<N>& liste, float* buffer, int n, float coefGlisse, float& niveau) {
  const float precedent = (niveau > -1e-37f && niveau < 1e-37f) ? 0.0f : niveau;
  if (liste.nombre == 0) {
    niveau = buffer[n > 0 ? n - 1 : 0];
    return 0;
  }
  bool ecrit = false, trame = false;
  float somme = 0.0f;
  for (int j = 0; j < liste.nombre; ++j) {
    const stEntree& e = liste.slot[j];
    const float a = e.amountCible;
    const bool bipolaire = e.opt1 == 1;
    if (e.source->rythme == kRythmeTrame) {
      const float v = e.source->Premier();
      somme += bipolaire ? a * v : a * 2.0f * (v - 0.5f);
      trame = true;
      continue;
    }
    const float* s = e.source->buffer;
    for (int i = 0; i < n; ++i) {
      const float v = s ? s[i] : 0.0f;
      const float x = bipolaire ? a * v : a * 2.0f * (v - 0.5f);
      buffer[i] = ecrit ? buffer[i] + x : x;
    }
    ecrit = true;
  }
  if (!trame) {
    niveau = 0.0f;
    return 1;
  }
  float p = precedent;
  for (int i = 0; i < n; ++i) {
    p += (somme - p) * coefGlisse;
    buffer[i] = ecrit ? buffer[i] + p : p;
  }
  niveau = (p > -1e-37f && p < 1e-37f) ? 0.0f : p;
  return 1;
}

}  // namespace tolv
