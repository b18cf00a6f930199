#pragma once
// Keeps a stray non-finite sample (NaN, +-inf) out of an effect's state. An
// effect whose lines or filters once hold a NaN would repeat it for good, so the
// guard works at both ends of a frame: the input is checked where it enters and,
// when it holds a non-finite sample, replaced by a copy with those samples at 0;
// the output is checked after the frame and, when it is not finite (a setting
// that blew the state up), cleared, and the caller restarts the effect. A finite
// signal passes untouched, bit for bit; the checks cost one pass over the frame.
// Fixed buffers held by value: nothing allocates.

#include <cstdint>
#include <cstring>

namespace tolv {

// True when every sample of x is finite (the exponent bits are not all set).
inline bool EchantillonsFinis(const float* x, int n) {
  uint32_t nonFinis = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t b;
    std::memcpy(&b, &x[i], sizeof b);
    nonFinis |= static_cast<uint32_t>((b & 0x7F800000u) == 0x7F800000u);
  }
  return nonFinis == 0;
}

// True when every sample of x is +0 or -0 (a null x counts as silent).
inline bool EchantillonsNuls(const float* x, int n) {
  if (!x) return true;
  uint32_t bits = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t b;
    std::memcpy(&b, &x[i], sizeof b);
    bits |= b << 1;  // the sign bit shifted out
  }
  return bits == 0;
}

// Clears every non-finite sample of x in place; true when there was one.
inline bool EffaceNonFinis(float* x, int n) {
  if (!x || EchantillonsFinis(x, n)) return false;
  for (int i = 0; i < n; ++i) {
    uint32_t b;
    std::memcpy(&b, &x[i], sizeof b);
    if ((b & 0x7F800000u) == 0x7F800000u) x[i] = 0.0f;
  }
  return true;
}

class CGardeFinie {
 public:
  static constexpr int kCapacite = 256;  // the longest frame an effect renders at once

  // The input of channel c as it may enter: x itself when finite (or null, or a
  // frame longer than the guard holds: the output check covers that case), else
  // the guard's copy with the non-finite samples at 0.
  const float* Entree(int c, const float* x, int n) {
    if (!x || n > kCapacite || EchantillonsFinis(x, n)) return x;
    std::memcpy(tampon_[c], x, sizeof(float) * static_cast<size_t>(n));
    EffaceNonFinis(tampon_[c], n);
    return tampon_[c];
  }
  // True when an output (r may be null) held a non-finite sample: both are then
  // cleared over n samples and the effect must restart.
  static bool Sortie(float* l, float* r, int n) {
    const bool fini = (!l || EchantillonsFinis(l, n)) && (!r || EchantillonsFinis(r, n));
    if (fini) return false;
    if (l) std::memset(l, 0, sizeof(float) * static_cast<size_t>(n));
    if (r) std::memset(r, 0, sizeof(float) * static_cast<size_t>(n));
    return true;
  }

 private:
  float tampon_[2][kCapacite] = {};
};

}  // namespace tolv
