// Evaluation of the delay's modulation inputs, once per frame over the whole
// frame length: per-sample sources sample by sample, per-frame sources (one
// value per frame) as one sum glided in with the 30 ms per-sample coefficient
// from the input's last value, so a stepping control never clicks.
#include <cstring>

#include "dsp/effects/Delai.h"

namespace tolv {
namespace {
inline float Flush37(float x) { return (x > -1e-37f && x < 1e-37f) ? 0.0f : x; }
}  // namespace

// Inputs 0 and 1 add onto what the caller prepared; 2 and 3 are written by their
// first per-sample source; 4 starts from zero.
void CDelai::Evalue(int entree) {
  const stListeEntrees<kSlots>& l = entrees_[entree];
  stModulation& m = modulation_[entree];
  const int L = longueurTrame_;
  float* b = m.buffer;
  if (l.nombre == 0) {
    m.derniere = b[L - 1];
    if (entree >= 2) m.actif = 0;
    return;
  }
  m.actif = 1;
  if (entree == 4) std::memset(b, 0, sizeof(float) * static_cast<size_t>(L));
  bool ecrit = entree <= 1 || entree == 4;
  bool trame = false;
  float somme = 0.0f;
  for (int j = 0; j < l.nombre; ++j) {
    const stEntree& e = l.slot[j];
    if (e.source->rythme == kRythmeTrame) {
      somme += e.amountCible * e.source->Premier();
      trame = true;
      continue;
    }
    const float* s = e.source->buffer;
    const float a = e.amountCible;
    for (int i = 0; i < L; ++i) {
      const float v = s ? a * s[i] : 0.0f;
      b[i] = ecrit ? b[i] + v : v;
    }
    ecrit = true;
  }
  if (!trame) {
    m.derniere = 0.0f;
    return;
  }
  float p = Flush37(m.derniere);
  for (int i = 0; i < L; ++i) {
    p += (somme - p) * coefRapide_;
    b[i] = ecrit ? b[i] + p : p;
  }
  m.derniere = Flush37(p);
}

// Input 5, the input gain: each source gives the factor g u + 1 - g for an amount
// g > 0 (u = 1 opens fully), 1 + g u otherwise (u = 0 opens fully).
void CDelai::EvalueProduit() {
  const stListeEntrees<kSlots>& l = entrees_[5];
  stModulation& m = modulation_[5];
  const int L = longueurTrame_;
  float* b = m.buffer;
  if (l.nombre == 0) {
    m.derniere = b[L - 1];
    m.actif = 0;
    return;
  }
  m.actif = 1;
  auto facteur = [](float g, float u) { return g > 0.0f ? g * u + 1.0f - g : 1.0f + g * u; };
  bool ecrit = false, trame = false;
  float produit = 1.0f;
  for (int j = 0; j < l.nombre; ++j) {
    const stEntree& e = l.slot[j];
    if (e.source->rythme == kRythmeTrame) {
      produit *= facteur(e.amountCible, e.source->Premier());
      trame = true;
      continue;
    }
    const float* s = e.source->buffer;
    for (int i = 0; i < L; ++i) {
      const float f = facteur(e.amountCible, s ? s[i] : 0.0f);
      b[i] = ecrit ? b[i] * f : f;
    }
    ecrit = true;
  }
  if (!trame) {
    m.derniere = 1.0f;
    return;
  }
  float p = Flush37(m.derniere);
  for (int i = 0; i < L; ++i) {
    p += (produit - p) * coefRapide_;
    b[i] = ecrit ? b[i] * p : p;
  }
  m.derniere = Flush37(p);
}

}  // namespace tolv
