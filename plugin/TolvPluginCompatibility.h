#pragma once
// The compatibility class: tells a host that the processor replaces the VST 2
// version of the instrument, so that projects saved with that version open with
// this one (the processor reads their wrapped state).

#include "platform/PluginCompatibility.h"

namespace tolv::vst {

class TolvPluginCompatibility : public Steinberg::FObject, public Steinberg::IPluginCompatibility {
 public:
  // Factory creation function (the context is not used).
  static Steinberg::FUnknown* Cree(void* contexte);

  // [{"New":"<processor id>","Old":["<legacy id>"]}] in one write, without NUL.
  Steinberg::tresult PLUGIN_API getCompatibilityJSON(Steinberg::IBStream* stream) override;

  OBJ_METHODS(TolvPluginCompatibility, Steinberg::FObject)
  DEFINE_INTERFACES
  DEF_INTERFACE(Steinberg::IPluginCompatibility)
  END_DEFINE_INTERFACES(Steinberg::FObject)
  REFCOUNT_METHODS(Steinberg::FObject)
};

}  // namespace tolv::vst
