// Linux entry points of a VST 3 module. The host calls ModuleEntry after
// loading the .so and ModuleExit before unloading it; calls are counted, so the
// module's own initialisation (InitModule) runs at the first entry and its
// release (DeinitModule) at the matching last exit. Each module defines
// InitModule and DeinitModule; GetPluginFactory is its own too.
//
// Compiled into every module (not into a static library), so that these
// exported symbols are always linked.

#include <mutex>

#include "platform/AssertionsSdk.h"
#include "platform/SansException.h"
#include "pluginterfaces/base/fplatform.h"

bool InitModule();
bool DeinitModule();

namespace {
std::mutex verrouEntree;
int entrees = 0;
}  // namespace

extern "C" {

// The handle is not kept: the module finds its own path with dladdr (Bundle.h).
// Whatever the module's own initialisation throws is a failed entry (false).
SMTG_EXPORT_SYMBOL bool ModuleEntry(void* /*sharedLibraryHandle*/) {
  return tolv::plateforme::Protege(false, [] {
    std::lock_guard<std::mutex> garde(verrouEntree);
    if (entrees > 0) {
      ++entrees;
      return true;
    }
    tolv::plateforme::InstalleGestionAssertionsSdk();
    if (!InitModule()) return false;  // not entered: a later ModuleEntry tries again
    entrees = 1;
    return true;
  });
}

SMTG_EXPORT_SYMBOL bool ModuleExit() {
  return tolv::plateforme::Protege(false, [] {
    std::lock_guard<std::mutex> garde(verrouEntree);
    if (entrees == 0) return false;  // an exit without its entry
    if (--entrees > 0) return true;
    return DeinitModule();
  });
}

}  // extern "C"
