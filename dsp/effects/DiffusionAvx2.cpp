// The diffusion network's block kernels for AVX2: 4 samples per vector. This
// file alone is compiled for the set; its code runs only when the processor
// has it (JeuSimd.h).

#include "dsp/effects/DiffusionNoyau.h"

#if defined(__AVX2__)
namespace tolv {
namespace {
struct LanesAvx2 {
  static constexpr int W = 4;
  typedef double V __attribute__((vector_size(32)));
};
}  // namespace
const stNoyauxDiffusion* NoyauxDiffusionAvx2() { return &NoyauDiffusion<LanesAvx2>::kNoyaux; }
}  // namespace tolv
#else
namespace tolv {
const stNoyauxDiffusion* NoyauxDiffusionAvx2() { return nullptr; }
}  // namespace tolv
#endif
