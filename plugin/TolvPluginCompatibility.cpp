/*
 * Answers the host's compatibility query with text built on each call from the processor id and
 * the VST 2 identity.
 */
#include "plugin/TolvPluginCompatibility.h"

#include "platform/SansException.h"
#include "plugin/TolvIds.h"

namespace tolv::vst {

using namespace Steinberg;

FUnknown* TolvPluginCompatibility::Cree(void*) {
  // Both base classes derive from FUnknown, so without the cast the conversion to it would be
  // ambiguous.
  return static_cast<IPluginCompatibility*>(new TolvPluginCompatibility);
}

tresult PLUGIN_API TolvPluginCompatibility::getCompatibilityJSON(IBStream* stream) {
  if (stream == nullptr) return kInvalidArgument;
  return plateforme::Protege([&] {
    return plateforme::EcritTexte(
        stream,
        plateforme::TexteCompatibilite(TolvProcessorUID, plateforme::IdentifiantVst2(kCodeVst2, kNomVst2)));
  });
}

}  // namespace tolv::vst
