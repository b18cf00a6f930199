#pragma once
// Modulation lists of the amplifier and mixer family (CVca1 .. CVca6).
//
// Every audio input of an amplifier or mixer has a level-modulation list, and the
// module has one general list. Once per frame a list is evaluated into a frame of
// n gain values. Each connection contributes a term built from its target amount
// a and its source x:
//   additive  a * x'   (x' = 2x - 1 for a unipolar source, x otherwise)
//   product   a * x
//   depth     a * x' + (1 - a) for a > 0, (a + 1) - (1 - x') * a otherwise, with
//             x' = x for a unipolar source and (x + 1) / 2 otherwise: the amount
//             sets how far the source pulls the gain below 1.
// Additive terms add to what came before in the list, the other kinds multiply.
// Terms of one-value-per-frame sources are gathered into one value v that the list
// state follows with a 2 ms per-sample glide; per-sample terms are combined sample
// by sample and then joined with that glide. A list with only per-sample terms
// leaves its state at the frame's last value, so a frame-rate term connected later
// glides on from there.

#include "dsp/foundation/Echange.h"

namespace tolv {

constexpr int kCapaciteListeVca = 15;  // 16 slots, the last a never-read spare
using stListeVca = stListeEntrees<kCapaciteListeVca>;

// Magnitudes below this are flushed to 0 in smoothed levels and list states.
constexpr float kSeuilDenormal = 1e-37f;
inline float Aplanit(float x) { return std::fabs(x) < kSeuilDenormal ? 0.0f : x; }

// Amount glide of audio slots: once per frame, snapping within 1e-4 of the target.
inline float GlisseAmount(stEntree& s, float cF) {
  if (std::fabs(s.amountCourant - s.amountCible) <= 1e-4f)
    s.amountCourant = s.amountCible;
  else
    s.amountCourant += (s.amountCible - s.amountCourant) * cF;
  return s.amountCourant;
}

// One level: the target set from outside and the value that follows it.
struct stNiveauVca {
  float cible = 1.0f;
  float courant = 1.0f;
};

// Smoothing coefficients of the family: 2 ms and 10 ms per sample, 10 ms per frame.
struct stCoefsVca {
  float c2 = 0.0f, c10 = 0.0f, cF = 0.0f;
  void Calcule(float sampleRate, int n) {
    const double echParMs = sampleRate / 1000.0;
    c2 = static_cast<float>(1.0 - std::exp(-1.0 / (2.0 * echParMs)));
    c10 = static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * echParMs)));
    cF = static_cast<float>(1.0 - std::exp(-n / (10.0 * echParMs)));
  }
};

// The evaluated frame of one list and the value carried from frame to frame.
struct stModulationListe {
  float* trame = nullptr;
  int32_t connecte = 0;
  float etat = 0.0f;
};

// How one evaluating function forms and combines its terms.
struct stRegleModulation {
  enum Terme : int { kProduit, kAdditif, kProfondeur };
  Terme termeOrdinaire;  // the term of a slot without the additive option
  bool optionAdditive;   // option 2 = 1 makes the slot an additive term
  bool jonctionSomme;    // frame-rate glide joined to per-sample terms by a sum (else a product)
  float etatVide;        // state of an empty list
};

// Rules of the family's evaluating functions.
namespace regle {
// CVca1: the multiplicative function, and the additive one in mode 0, use product
// terms; the additive one in any other mode uses depth terms.
constexpr stRegleModulation kVca1Produit{stRegleModulation::kProduit, true, false, 1.0f};
constexpr stRegleModulation kVca1Profondeur{stRegleModulation::kProfondeur, true, false, 1.0f};
constexpr stRegleModulation kMixMultiplicative{stRegleModulation::kProduit, false, false, 1.0f};
constexpr stRegleModulation kMixAdditive{stRegleModulation::kAdditif, false, true, 0.0f};
constexpr stRegleModulation kMixMurmel{stRegleModulation::kProfondeur, false, false, 0.0f};
constexpr stRegleModulation kVca2Produit{stRegleModulation::kProduit, false, false, 1.0f};
constexpr stRegleModulation kVca2Profondeur{stRegleModulation::kProfondeur, false, false, 1.0f};
}  // namespace regle

inline float TermeAdditif(float a, float x, bool unipolaire) {
  return a * (unipolaire ? 2.0f * x - 1.0f : x);
}
inline float TermeProfondeur(float a, float x, bool unipolaire) {
  const float xp = unipolaire ? x : (x + 1.0f) * 0.5f;
  return a > 0.0f ? a * xp + (1.0f - a) : (a + 1.0f) - (1.0f - xp) * a;
}

// Evaluates one list into m.trame (n values). c2 is the 2 ms per-sample glide
// coefficient. `relance` (CVca1 only, may be null): when set, the state jumps to
// the frame-rate value instead of gliding, and the flag is cleared.
void EvalueModulation(const stListeVca& liste, const stRegleModulation& r, stModulationListe& m, int n,
                      float c2, int32_t* relance);

}  // namespace tolv
