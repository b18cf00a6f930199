#pragma once
// SDK assertions in the sanitizer (DEVELOPMENT) build.
//
// A failed SDK assertion ends in a breakpoint trap on Linux (the SDK cannot tell
// whether a debugger is attached there), which kills the host. The handler
// installed here writes the assertion to standard error and lets the SDK call
// return. RELEASE builds have no SDK assertions: both calls then do nothing.

namespace tolv::plateforme {

// Installs the handler in this binary's copy of the SDK (idempotent).
void InstalleGestionAssertionsSdk();

// SDK assertions that failed so far in this binary.
int NombreAssertionsSdk();

}  // namespace tolv::plateforme
