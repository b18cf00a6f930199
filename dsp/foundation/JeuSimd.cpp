#include "dsp/foundation/JeuSimd.h"

namespace tolv {

bool JeuSimdDisponible(EJeuSimd jeu) {
  switch (jeu) {
    case EJeuSimd::kPlain:
      return true;
#if defined(__x86_64__) && defined(__GNUC__)
    // The compiler's run-time check also asks the OS whether it saves the wide
    // registers (XGETBV). The init call makes it safe before static constructors.
    case EJeuSimd::kAvx2:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2");
    case EJeuSimd::kAvx512:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx512f");
#endif
    default:
      return false;
  }
}

EJeuSimd JeuSimdMachine() {
  if (JeuSimdDisponible(EJeuSimd::kAvx512)) return EJeuSimd::kAvx512;
  if (JeuSimdDisponible(EJeuSimd::kAvx2)) return EJeuSimd::kAvx2;
  return EJeuSimd::kPlain;
}

const char* NomJeuSimd(EJeuSimd jeu) {
  switch (jeu) {
    case EJeuSimd::kAvx2:
      return "AVX2";
    case EJeuSimd::kAvx512:
      return "AVX-512";
    default:
      return "plain";
  }
}

}  // namespace tolv
