// The diffusion network's block kernels for AVX-512: 8 samples per vector. This
// file alone is compiled for the set; its code runs only when the processor
// has it (JeuSimd.h).

#include "dsp/effects/DiffusionNoyau.h"

#if defined(__AVX512F__)
namespace tolv {
namespace {
struct LanesAvx512 {
  static constexpr int W = 8;
  typedef double V __attribute__((vector_size(64)));
};
}  // namespace
const stNoyauxDiffusion* NoyauxDiffusionAvx512() { return &NoyauDiffusion<LanesAvx512>::kNoyaux; }
}  // namespace tolv
#else
namespace tolv {
const stNoyauxDiffusion* NoyauxDiffusionAvx512() { return nullptr; }
}  // namespace tolv
#endif
