#pragma once
// Four wandering triangles of CLfoSin advanced together, one per vector lane.
//
// Each triangle's step is a chain of some forty dependent operations, three of
// them divisions; the four chains are independent, so running them side by
// side in vector lanes does the same operations, in the same order and with
// the same roundings (packed and scalar IEEE operations round alike, and
// nothing is contracted), for a fraction of the instructions. The branches of
// the scalar step become masks. The lanes are GCC vectors of four doubles: a
// caller compiled for AVX runs each operation once, a plain build as two SSE2
// halves; the step is always inlined, so it takes its caller's instruction set.
// GestionLfoTriangle stays the definition: a test steps both (in both builds)
// and compares every bit.
//
// Charge takes the four states, Pas advances each by one call's time step,
// Range puts them back; no setting of the LFOs may change in between.

#include <cstdint>

#include "dsp/effects/LfoSin.h"

namespace tolv {

typedef double Double4 __attribute__((vector_size(32)));
typedef float Float4 __attribute__((vector_size(16)));
typedef int64_t Masque4 __attribute__((vector_size(32)));
typedef int32_t Entier4 __attribute__((vector_size(16)));

// a where the mask lane is all ones, b where it is all zeros (bits, so the
// compiler never turns a held mask into per-lane tests).
// (By reference: a plain build has no register for a vector of four doubles.)
[[gnu::always_inline]] inline void Choix(Double4& r, const Masque4& m, const Double4& a, const Double4& b) {
  r = reinterpret_cast<Double4>((reinterpret_cast<const Masque4&>(a) & m) |
                                (reinterpret_cast<const Masque4&>(b) & ~m));
}

// Widenings to four doubles written lane by lane: GCC makes one vcvtps2pd /
// vcvtdq2pd of that under AVX, where __builtin_convertvector goes through two
// halves and memory.
[[gnu::always_inline]] inline void EnDouble(Double4& r, const Float4& x) {
  r = Double4{static_cast<double>(x[0]), static_cast<double>(x[1]), static_cast<double>(x[2]),
              static_cast<double>(x[3])};
}
[[gnu::always_inline]] inline void EnDouble(Double4& r, const Entier4& x) {
  r = Double4{static_cast<double>(x[0]), static_cast<double>(x[1]), static_cast<double>(x[2]),
              static_cast<double>(x[3])};
}
[[gnu::always_inline]] inline void EnMasque(Masque4& r, const Entier4& x) {
  r = Masque4{x[0], x[1], x[2], x[3]};
}

class CTrianglesLfo {
 public:
  [[gnu::always_inline]] inline void Charge(CLfoSin* const lfos[4]) {
    for (int k = 0; k < 4; ++k) {
      const stEtatTriangle e = lfos[k]->EtatTriangle();
      triangle_[k] = e.triangle, minuterie_[k] = e.minuterie;
      vD_[k] = e.vitesseDescente, vM_[k] = e.vitesseMontee;
      finMontee_[k] = e.finMontee, finDescente_[k] = e.finDescente;
      aleatoire_[k] = e.aleatoire;
      quatreFacteur_[k] = 4.0 * e.facteurLogistique;  // exact: a power of two
      coef_[k] = e.coefAleatoire;
      lisse_[k] = e.aleatoireLisse;
      frequence_[k] = e.frequence;
      part_[k] = e.partMontee;
      partF_[k] = e.partMontee;
      unMoinsPart_[k] = 1.0 - static_cast<double>(e.partMontee);
      dt_[k] = e.pasTemps;
      montee_[k] = e.montee ? -1 : 0;
    }
  }

  // sortie[k]: what lfos[k]->GestionLfoTriangle() would return.
  [[gnu::always_inline]] inline void Pas(Double4& sortie) {
    const Double4 un = {1.0, 1.0, 1.0, 1.0};
    Double4 m = minuterie_ - vD_ * dt_;
    const Double4 triangleMontee = triangle_ + vM_ * dt_;
    Choix(triangle_, montee_, triangleMontee, m);
    sortie = triangle_;
    Double4 finCourante;
    Choix(finCourante, montee_, finMontee_, finDescente_);
    const Masque4 fin = m < finCourante;
    Double4 saut;
    Choix(saut, montee_, un - finMontee_, Double4{2.0, 2.0, 2.0, 2.0});
    Choix(m, fin, m + saut, m);
    montee_ ^= fin;
    minuterie_ = m;

    // std::clamp(4 f a (1 - a), 1e-16, 0.9999999999999999), NaN passing as it does.
    const Double4 bas = {1e-16, 1e-16, 1e-16, 1e-16};
    const Double4 haut = {0.9999999999999999, 0.9999999999999999, 0.9999999999999999, 0.9999999999999999};
    const Double4 x = quatreFacteur_ * aleatoire_ * (un - aleatoire_);
    aleatoire_ = x < bas ? bas : (haut < x ? haut : x);

    // The float smoothing of the drift: a double difference rounded to float,
    // subtracted in float.
    Double4 lisse;
    EnDouble(lisse, lisse_);
    const Double4 d = (lisse - (un - 2.0 * aleatoire_)) * coef_;
    lisse_ -= __builtin_convertvector(d, Float4);
    EnDouble(lisse, lisse_);

    // std::max(1e-6, ...) gives 1e-6 for a NaN.
    const Double4 v = frequence_ * (un + 0.5 * lisse);
    const Double4 minimum = {1e-6, 1e-6, 1e-6, 1e-6};
    const Double4 f = minimum < v ? v : minimum;
    const Double4 deuxF = 2.0 * f;
    vD_ = deuxF / unMoinsPart_;
    vM_ = deuxF / part_;
    finDescente_ = -un;
    const Float4 r = __builtin_convertvector(vD_ * (un / f), Float4) * partF_;
    Double4 rD;
    EnDouble(rD, r);
    finMontee_ = un - rD;
  }

  void Pas(double sortie[4]) {
    Double4 t;
    Pas(t);
    for (int k = 0; k < 4; ++k) sortie[k] = t[k];
  }

  [[gnu::always_inline]] inline void Range(CLfoSin* const lfos[4]) const {
    for (int k = 0; k < 4; ++k) {
      stEtatTriangle e = lfos[k]->EtatTriangle();
      e.triangle = triangle_[k], e.minuterie = minuterie_[k];
      e.vitesseDescente = vD_[k], e.vitesseMontee = vM_[k];
      e.finMontee = finMontee_[k], e.finDescente = finDescente_[k];
      e.aleatoire = aleatoire_[k], e.aleatoireLisse = lisse_[k];
      e.montee = montee_[k] ? 1 : 0;
      lfos[k]->SetEtatTriangle(e);
    }
  }

 private:
  Double4 triangle_, minuterie_, vD_, vM_, finMontee_, finDescente_, aleatoire_, quatreFacteur_, coef_;
  Double4 frequence_, part_, unMoinsPart_, dt_;  // frequence_, part_, dt_: float values
  Float4 lisse_, partF_;
  Masque4 montee_;
};

}  // namespace tolv
