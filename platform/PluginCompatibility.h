#pragma once
// The compatibility interface through which a host learns which older plug-ins
// (by class id) a VST 3 class replaces, so that it can open projects saved with
// them and hand their state to the new class. The installed SDK subset predates
// it; this is the interface as hosts query it, with the helpers to write its
// answer.

#include <string>

#include "base/source/fobject.h"
#include "pluginterfaces/base/ibstream.h"

// Factory category of the class that implements it.
#ifndef kPluginCompatibilityClass
#define kPluginCompatibilityClass "Plugin Compatibility Class"
#endif

namespace Steinberg {

class IPluginCompatibility : public FUnknown {
 public:
  // Writes a JSON array of objects {"New": class id, "Old": [class ids]} to the stream.
  virtual tresult PLUGIN_API getCompatibilityJSON(IBStream* stream) = 0;
  static const FUID iid;
};
DECLARE_CLASS_IID(IPluginCompatibility, 0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6)

}  // namespace Steinberg

namespace tolv::plateforme {

// The class id a VST 3 class uses for the VST 2 plug-in it replaces: the bytes of
// "VST", the four-character code (as the VST 2 plug-in's int32, most significant
// byte first), then the first nine characters of the VST 2 plug-in's name in lower
// case, zero where the name is shorter.
Steinberg::FUID IdentifiantVst2(Steinberg::int32 codeVst2, const char* nomVst2);

// The compatibility text for one class: [{"New":"<32 digits>","Old":["<32 digits>"]}],
// without blanks, line break or terminating NUL (87 bytes).
std::string TexteCompatibilite(const Steinberg::FUID& nouvelle, const Steinberg::FUID& ancienne);

// Writes `texte` to the stream in one write; kResultOk when every byte was taken.
Steinberg::tresult EcritTexte(Steinberg::IBStream* flux, const std::string& texte);

}  // namespace tolv::plateforme
