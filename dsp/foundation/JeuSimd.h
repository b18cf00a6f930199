#pragma once
// Instruction sets of the stages that run several voices in SIMD lanes.
//
// The build is one binary for every x86-64 processor: the lane kernels of the
// wider sets live in their own translation units compiled for them, and the
// owner picks one at Init from what the processor (and its operating system)
// runs. The plain set is portable C++ and runs everywhere.

namespace tolv {

enum class EJeuSimd : int { kPlain = 0, kAvx2 = 1, kAvx512 = 2 };

// True when this processor and its operating system run the set.
bool JeuSimdDisponible(EJeuSimd jeu);
// The widest set available.
EJeuSimd JeuSimdMachine();
// "plain", "AVX2" or "AVX-512".
const char* NomJeuSimd(EJeuSimd jeu);

}  // namespace tolv
