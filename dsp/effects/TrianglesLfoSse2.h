#pragma once
// Four wandering triangles of CLfoSin advanced together, two per SSE2 register:
// the chorus's loop on processors without AVX (CTrianglesLfo.h has the wider
// lanes).
//
// Each triangle's step is a chain of some forty dependent operations, three of
// them divisions; the four chains are independent, so running them side by
// side in vector lanes does the same operations, in the same order and with
// the same roundings (packed and scalar IEEE operations round alike, and
// nothing is contracted), for about half the instructions. The branches of
// the scalar step become masks. GestionLfoTriangle stays the definition: a
// test steps both and compares every bit.
//
// Charge takes the four states, Pas advances each by one call's time step,
// Range puts them back; no setting of the LFOs may change in between.

#include <emmintrin.h>

#include "dsp/effects/LfoSin.h"

namespace tolv {

class CTrianglesLfoSse2 {
 public:
  void Charge(CLfoSin* const lfos[4]) {
    for (int k = 0; k < 4; ++k) e_[k] = lfos[k]->EtatTriangle();
    for (int p = 0; p < 2; ++p) {
      const stEtatTriangle& a = e_[2 * p];
      const stEtatTriangle& b = e_[2 * p + 1];
      Paire& q = paires_[p];
      q.triangle = _mm_set_pd(b.triangle, a.triangle);
      q.minuterie = _mm_set_pd(b.minuterie, a.minuterie);
      q.vD = _mm_set_pd(b.vitesseDescente, a.vitesseDescente);
      q.vM = _mm_set_pd(b.vitesseMontee, a.vitesseMontee);
      q.finMontee = _mm_set_pd(b.finMontee, a.finMontee);
      q.finDescente = _mm_set_pd(b.finDescente, a.finDescente);
      q.aleatoire = _mm_set_pd(b.aleatoire, a.aleatoire);
      q.quatreFacteur = _mm_mul_pd(_mm_set1_pd(4.0), _mm_set_pd(b.facteurLogistique, a.facteurLogistique));
      q.coef = _mm_set_pd(b.coefAleatoire, a.coefAleatoire);
      q.lisse = _mm_set_pd(b.aleatoireLisse, a.aleatoireLisse);
      q.frequence = _mm_set_pd(b.frequence, a.frequence);
      q.part = _mm_set_pd(b.partMontee, a.partMontee);
      q.partF = _mm_set_ps(0.0f, 0.0f, b.partMontee, a.partMontee);
      q.unMoinsPart = _mm_sub_pd(_mm_set1_pd(1.0), q.part);
      q.dt = _mm_set_pd(b.pasTemps, a.pasTemps);
      q.montee = _mm_castsi128_pd(_mm_set_epi64x(b.montee ? -1 : 0, a.montee ? -1 : 0));
    }
  }

  // sortie[k]: what lfos[k]->GestionLfoTriangle() would return.
  void Pas(double sortie[4]) {
    for (int p = 0; p < 2; ++p) _mm_storeu_pd(sortie + 2 * p, PasPaire(paires_[p]));
  }

  void Range(CLfoSin* const lfos[4]) {
    for (int p = 0; p < 2; ++p) {
      const Paire& q = paires_[p];
      double v[8][2];
      const __m128d champs[8] = {q.triangle,  q.minuterie,   q.vD,        q.vM,
                                 q.finMontee, q.finDescente, q.aleatoire, q.lisse};
      for (int c = 0; c < 8; ++c) _mm_storeu_pd(v[c], champs[c]);
      for (int l = 0; l < 2; ++l) {
        stEtatTriangle& e = e_[2 * p + l];
        e.triangle = v[0][l], e.minuterie = v[1][l], e.vitesseDescente = v[2][l], e.vitesseMontee = v[3][l];
        e.finMontee = v[4][l], e.finDescente = v[5][l], e.aleatoire = v[6][l];
        e.aleatoireLisse = static_cast<float>(v[7][l]);  // holds a float exactly
        e.montee = _mm_movemask_pd(q.montee) >> l & 1;
      }
    }
    for (int k = 0; k < 4; ++k) lfos[k]->SetEtatTriangle(e_[k]);
  }

 private:
  struct Paire {
    __m128d triangle, minuterie, vD, vM, finMontee, finDescente, aleatoire, quatreFacteur, coef;
    __m128d lisse, frequence, part, unMoinsPart, dt, montee;  // lisse, frequence, part: float values
    __m128 partF;
  };

  static __m128d Choix(__m128d masque, __m128d si, __m128d sinon) {
    return _mm_or_pd(_mm_and_pd(masque, si), _mm_andnot_pd(masque, sinon));
  }

  // CLfoSin::GestionLfoTriangle on two lanes.
  static __m128d PasPaire(Paire& q) {
    const __m128d un = _mm_set1_pd(1.0), deux = _mm_set1_pd(2.0);
    __m128d m = _mm_sub_pd(q.minuterie, _mm_mul_pd(q.vD, q.dt));
    const __m128d triangleMontee = _mm_add_pd(q.triangle, _mm_mul_pd(q.vM, q.dt));
    q.triangle = Choix(q.montee, triangleMontee, m);
    const __m128d sortie = q.triangle;
    const __m128d fin = _mm_cmplt_pd(m, Choix(q.montee, q.finMontee, q.finDescente));
    const __m128d saut = Choix(q.montee, _mm_sub_pd(un, q.finMontee), deux);
    m = Choix(fin, _mm_add_pd(m, saut), m);
    q.montee = _mm_xor_pd(q.montee, fin);
    q.minuterie = m;

    // std::clamp(4 f a (1 - a), 1e-16, 0.9999999999999999), NaN passing as it does.
    const __m128d bas = _mm_set1_pd(1e-16), haut = _mm_set1_pd(0.9999999999999999);
    const __m128d x = _mm_mul_pd(_mm_mul_pd(q.quatreFacteur, q.aleatoire), _mm_sub_pd(un, q.aleatoire));
    q.aleatoire = Choix(_mm_cmplt_pd(x, bas), bas, Choix(_mm_cmplt_pd(haut, x), haut, x));

    // The float smoothing of the drift: a double difference rounded to float,
    // subtracted in float.
    const __m128d d = _mm_mul_pd(_mm_sub_pd(q.lisse, _mm_sub_pd(un, _mm_mul_pd(deux, q.aleatoire))), q.coef);
    q.lisse = _mm_cvtps_pd(_mm_sub_ps(_mm_cvtpd_ps(q.lisse), _mm_cvtpd_ps(d)));

    // std::max(1e-6, ...) gives 1e-6 for a NaN, as maxpd with 1e-6 second.
    const __m128d f = _mm_max_pd(
        _mm_mul_pd(q.frequence, _mm_add_pd(un, _mm_mul_pd(_mm_set1_pd(0.5), q.lisse))), _mm_set1_pd(1e-6));
    const __m128d deuxF = _mm_mul_pd(deux, f);
    q.vD = _mm_div_pd(deuxF, q.unMoinsPart);
    q.vM = _mm_div_pd(deuxF, q.part);
    q.finDescente = _mm_set1_pd(-1.0);
    const __m128 r = _mm_mul_ps(_mm_cvtpd_ps(_mm_mul_pd(q.vD, _mm_div_pd(un, f))), q.partF);
    q.finMontee = _mm_sub_pd(un, _mm_cvtps_pd(r));
    return sortie;
  }

  Paire paires_[2];
  stEtatTriangle e_[4];
};

}  // namespace tolv
