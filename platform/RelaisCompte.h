#pragma once
// The reference count of the small handler objects a plug-in hands to the
// host's run loop (timers, file descriptors). The host may keep one a little
// longer than its owner lives, so each counts its own references and deletes
// itself at the last release; the owner only cuts its link to it.

#include <atomic>

#include "pluginterfaces/base/funknown.h"

namespace tolv::plateforme {

template <class... Interfaces>
class CRelaisCompte : public Interfaces... {
 public:
  Steinberg::uint32 PLUGIN_API addRef() override { return references_.fetch_add(1) + 1; }
  Steinberg::uint32 PLUGIN_API release() override {
    const Steinberg::uint32 reste = references_.fetch_sub(1) - 1;
    if (reste == 0) delete this;
    return reste;
  }

 protected:
  virtual ~CRelaisCompte() = default;

 private:
  std::atomic<Steinberg::uint32> references_{1};
};

}  // namespace tolv::plateforme
