// The render's denormal scope: flags set inside, the caller's register back on
// exit, and a scope inside another (or under a host that sets both flags)
// leaves the register as it found it.
#include "engine/PasDeDenormaux.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tolv {
namespace {

#if defined(__SSE2__)
float Moitie(volatile float x) { return x * 0.5f; }
// The register without its exception flags, which the arithmetic sets.
unsigned Controle() { return _mm_getcsr() & ~0x3fu; }

TEST(PasDeDenormaux, FlushesInsideAndRestoresTheCallersRegister) {
  const unsigned avant = _mm_getcsr();
  const unsigned sans = avant & ~CPasDeDenormaux::kDrapeaux & ~0x3fu;
  for (unsigned depart : {sans, sans | 0x8000u, sans | 0x0040u, sans | CPasDeDenormaux::kDrapeaux}) {
    _mm_setcsr(depart);
    {
      CPasDeDenormaux portee;
      EXPECT_EQ(Controle(), depart | CPasDeDenormaux::kDrapeaux) << std::hex << depart;
      EXPECT_EQ(Moitie(2e-38f), 0.0f);  // the subnormal result is flushed
      {
        CPasDeDenormaux interieure;
        EXPECT_EQ(Controle(), depart | CPasDeDenormaux::kDrapeaux);
      }
      EXPECT_EQ(Controle(), depart | CPasDeDenormaux::kDrapeaux);
    }
    EXPECT_EQ(Controle(), depart) << std::hex << depart;
  }
  _mm_setcsr(sans);
  EXPECT_GT(Moitie(2e-38f), 0.0f);  // outside, subnormals stay
  _mm_setcsr(avant);
}
#endif

}  // namespace
}  // namespace tolv
