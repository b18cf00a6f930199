#pragma once
// A stereo test signal for the effects' silent path: noise bursts, each
// followed by a silence (12, 4 and 1 s) whose zeros are partly -0, so that
// sound comes back after long silences, and
// a run of two instances side by side frame by frame.

#include <xmmintrin.h>

#include <cstdint>
#include <vector>

#include "tests/dsp/effects/HashRendu.h"

namespace tolv::test {

inline void SignalSilences(float rate, std::vector<float>& l, std::vector<float>& r) {
  const double silences[] = {12.0, 4.0, 1.0};
  l.clear(), r.clear();
  uint32_t x = 777u;
  for (double s : silences) {
    for (int i = 0; i < static_cast<int>(0.1 * rate); ++i) {
      x = x * 1664525u + 1013904223u;
      l.push_back(static_cast<float>(static_cast<int32_t>(x)) * 2e-10f);
      r.push_back(-0.6f * l.back());
    }
    for (int i = 0; i < static_cast<int>(s * rate); ++i) {
      l.push_back(i % 7 == 3 ? -0.0f : 0.0f);
      r.push_back(i % 5 == 1 ? -0.0f : 0.0f);
    }
  }
}

// The fingerprints of `rend(instance, l, r, k)` run frame by frame over the
// signal for the instance with its shortcuts (a) and without them (b), with
// denormals flushed as the engine renders (FTZ and DAZ).
template <class Effet, class Rendu>
void CompareSilences(float rate, int trame, Effet& a, Effet& b, Rendu rend, uint64_t& hashA,
                     uint64_t& hashB) {
  std::vector<float> l, r;
  SignalSilences(rate, l, r);
  const size_t n = l.size() / static_cast<size_t>(trame) * static_cast<size_t>(trame);
  l.resize(n), r.resize(n);
  std::vector<float> la = l, ra = r, lb = l, rb = r;
  const unsigned csr = _mm_getcsr();
  _mm_setcsr(csr | 0x8040u);
  for (size_t p = 0; p < n; p += static_cast<size_t>(trame)) {
    rend(a, la.data() + p, ra.data() + p, trame);
    rend(b, lb.data() + p, rb.data() + p, trame);
  }
  _mm_setcsr(csr);
  hashA = HashStereo(la, ra);
  hashB = HashStereo(lb, rb);
}

}  // namespace tolv::test
