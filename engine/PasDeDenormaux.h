#pragma once
// Flush-to-zero and denormals-are-zero for the scope of a render: the SSE control
// register is set on entry and restored on exit. Writing the register costs far
// more than reading it (the processor orders the write against the floating-point
// work around it), so a scope that finds both flags already set (the host's own
// setting, or an enclosing scope such as the processor's whole block) writes
// nothing at all. Rendering thread only: the register is the calling thread's.

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace tolv {

class CPasDeDenormaux {
 public:
  static constexpr unsigned kDrapeaux = 0x8040u;  // flush-to-zero (bit 15), denormals-are-zero (bit 6)

  CPasDeDenormaux() {
#if defined(__SSE2__)
    ancien_ = _mm_getcsr();
    ecrit_ = (ancien_ & kDrapeaux) != kDrapeaux;
    if (ecrit_) _mm_setcsr(ancien_ | kDrapeaux);
#endif
  }
  ~CPasDeDenormaux() {
#if defined(__SSE2__)
    if (ecrit_) _mm_setcsr(ancien_);
#endif
  }
  CPasDeDenormaux(const CPasDeDenormaux&) = delete;
  CPasDeDenormaux& operator=(const CPasDeDenormaux&) = delete;

 private:
  unsigned ancien_ = 0;
  bool ecrit_ = false;
};

}  // namespace tolv
