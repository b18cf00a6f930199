// Built with -mavx2 and called only where the processor has AVX2. It calls no
// inline function of the headers: their copies from this file could otherwise
// serve every caller.
#include "dsp/foundation/GestionFifo.h"

namespace tolv {

bool CGestionFifo::AjouteSplineTrameAvx2(const stLectureSpline& l, double g, double* a, int n) const {
  const int i0 = r_ - l.d - (n - 1);  // ring index of b(d) for the frame's first sample
  if (i0 - 2 < 0) return false;
  const double* x = ring_ + i0;
  typedef double Double4 __attribute__((vector_size(32)));
  const Double4 w0 = {l.w0, l.w0, l.w0, l.w0}, w1 = {l.w1, l.w1, l.w1, l.w1}, w2 = {l.w2, l.w2, l.w2, l.w2};
  const Double4 signe = {l.signe, l.signe, l.signe, l.signe}, gg = {g, g, g, g};
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    Double4 x0, x1, x2, acc;
    __builtin_memcpy(&x0, x + k, sizeof x0);
    __builtin_memcpy(&x1, x + k - 1, sizeof x1);
    __builtin_memcpy(&x2, x + k - 2, sizeof x2);
    __builtin_memcpy(&acc, a + k, sizeof acc);
    acc += gg * (signe * (w0 * x0 + w1 * x1 + w2 * x2));
    __builtin_memcpy(a + k, &acc, sizeof acc);
  }
  for (; k < n; ++k) a[k] += g * (l.signe * (l.w0 * x[k] + l.w1 * x[k - 1] + l.w2 * x[k - 2]));
  return true;
}

}  // namespace tolv
