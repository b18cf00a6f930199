#pragma once
// Fingerprints of stereo renders, so a change of memory layout can be shown to
// leave every output bit as it was.

#include <cstdint>
#include <cstring>
#include <vector>

namespace tolv::test {

// FNV-1a over the bits of each sample pair, left then right.
inline uint64_t HashStereo(const std::vector<float>& l, const std::vector<float>& r) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < l.size(); ++i) {
    uint32_t b[2];
    std::memcpy(&b[0], &l[i], 4);
    std::memcpy(&b[1], &r[i], 4);
    for (uint32_t v : b) h = (h ^ v) * 1099511628211ull;
  }
  return h;
}

// The fingerprint of `rend` run over a noise burst every 0.3 s for `secondes`
// (a whole number of frames of `trame` samples).
template <class Rendu>
uint64_t HashRendu(float rate, double secondes, int trame, Rendu rend) {
  const size_t n = static_cast<size_t>(secondes * rate) / trame * trame;
  std::vector<float> l(n), r(n);
  uint32_t x = 12345u;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    const bool salve = static_cast<double>(i % static_cast<size_t>(0.3 * rate)) < 0.05 * rate;
    l[i] = salve ? static_cast<float>(static_cast<int32_t>(x)) * 2e-10f : 0.0f;
    r[i] = -0.7f * l[i];
  }
  rend(l, r);
  return HashStereo(l, r);
}

}  // namespace tolv::test
