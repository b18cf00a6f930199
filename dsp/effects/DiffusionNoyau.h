#pragma once
// The diffusion network's block kernels (CDiffusion::Bloc), one set per
// instruction set: each included by one source file compiled for its set,
// with a lane type of that file's own, so no instantiation is shared between
// sets. Every lane goes through the operations of one sample in the plain
// code, in its order (the build never contracts a multiply and an add).

#include <cstring>

namespace tolv {

struct stNoyauxDiffusion {
  int largeur;  // samples per vector
  // One allpass section over k samples: p1 and p2 its two stretches of line,
  // which do not overlap.
  void (*section)(double* p1, double* p2, double g, int k);
  // sortie[i] = the float of the sum over the taps t, in order, of
  // gains[t] x sorties[t][o + i], for i < k.
  void (*sorties)(const double* const* sorties, const double* gains, int nbSorties, int o, int k,
                  float* sortie);
};
const stNoyauxDiffusion* NoyauxDiffusionPlain();
const stNoyauxDiffusion* NoyauxDiffusionAvx2();    // null when the build has no AVX2 kernels
const stNoyauxDiffusion* NoyauxDiffusionAvx512();  // null when the build has no AVX-512 kernels

// Lanes: a type with W, the lane count, and V, a vector of W doubles.
template <class Lanes>
struct NoyauDiffusion {
  static constexpr int W = Lanes::W;
  typedef typename Lanes::V V;
  typedef double V2 __attribute__((vector_size(16)));

  static void Section(double* p1, double* p2, double g, int k) {
    const V gg = V{} + g;
    int i = 0;
    for (; i + W <= k; i += W) {
      V va, vf;
      std::memcpy(&va, p1 + i, sizeof va);
      std::memcpy(&vf, p2 + i, sizeof vf);
      const V e = vf - va * gg;
      const V vd = va + gg * e;
      std::memcpy(p1 + i, &vd, sizeof vd);
      std::memcpy(p2 + i, &e, sizeof e);
    }
    for (; i + 2 <= k; i += 2) {
      V2 va, vf;
      std::memcpy(&va, p1 + i, sizeof va);
      std::memcpy(&vf, p2 + i, sizeof vf);
      const V2 e = vf - va * (V2{} + g);
      const V2 vd = va + (V2{} + g) * e;
      std::memcpy(p1 + i, &vd, sizeof vd);
      std::memcpy(p2 + i, &e, sizeof e);
    }
    for (; i < k; ++i) {
      const double va = p1[i];
      const double e = p2[i] - va * g;
      p1[i] = va + g * e;
      p2[i] = e;
    }
  }

  static void Sorties(const double* const* sorties, const double* gains, int nbSorties, int o, int k,
                      float* sortie) {
    int i = 0;
    for (; i + W <= k; i += W) {
      V somme = V{};
      for (int t = 0; t < nbSorties; ++t) {
        V v;
        std::memcpy(&v, sorties[t] + o + i, sizeof v);
        somme += (V{} + gains[t]) * v;
      }
      for (int j = 0; j < W; ++j) sortie[i + j] = static_cast<float>(somme[j]);
    }
    for (; i < k; ++i) {
      double somme = 0.0;
      for (int t = 0; t < nbSorties; ++t) somme += gains[t] * sorties[t][o + i];
      sortie[i] = static_cast<float>(somme);
    }
  }

  static constexpr stNoyauxDiffusion kNoyaux = {W, Section, Sorties};
};

}  // namespace tolv
