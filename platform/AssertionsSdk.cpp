/*
 * Counts and prints failed SDK assertions in DEVELOPMENT builds, through the SDK's global handler
 * pointer; both functions exist in other builds too, so callers need no conditional code.
 */
#include "platform/AssertionsSdk.h"

#include <atomic>
#include <cstdio>

#include "base/source/fdebug.h"

namespace tolv::plateforme {

#if DEVELOPMENT
namespace {

std::atomic<int> assertions{0};

bool RefuseLePointArret(const char* message) {
  // Relaxed order is enough: the count guards no other data.
  assertions.fetch_add(1, std::memory_order_relaxed);
  std::fprintf(stderr, "VST 3 SDK assertion: %s\n", message ? message : "");
  return false;  // false: no breakpoint trap
}

}  // namespace

void InstalleGestionAssertionsSdk() { gAssertionHandler = RefuseLePointArret; }
int NombreAssertionsSdk() { return assertions.load(std::memory_order_relaxed); }
#else
void InstalleGestionAssertionsSdk() {}
int NombreAssertionsSdk() { return 0; }
#endif

}  // namespace tolv::plateforme
