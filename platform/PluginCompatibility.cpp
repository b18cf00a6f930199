#include "platform/PluginCompatibility.h"

#include <cctype>
#include <cstdio>

namespace Steinberg {
DEF_CLASS_IID(IPluginCompatibility)
}

namespace tolv::plateforme {

using namespace Steinberg;

FUID IdentifiantVst2(int32 codeVst2, const char* nomVst2) {
  // Built as text, 32 upper-case hexadecimal digits in byte order, then read by
  // the SDK so that the id prints back exactly as hosts store it.
  char texte[33];
  std::snprintf(texte, 15, "565354%08X", static_cast<unsigned>(codeVst2));
  bool fin = nomVst2 == nullptr;
  for (int i = 0; i < 9; ++i) {
    const unsigned char c = fin ? 0 : static_cast<unsigned char>(nomVst2[i]);
    fin = fin || c == 0;
    std::snprintf(texte + 14 + 2 * i, 3, "%02X", fin ? 0u : static_cast<unsigned>(std::tolower(c)));
  }
  FUID id;
  id.fromString(texte);
  return id;
}

std::string TexteCompatibilite(const FUID& nouvelle, const FUID& ancienne) {
  char n[33], a[33];
  nouvelle.toString(n);
  ancienne.toString(a);
  return std::string("[{\"New\":\"") + n + "\",\"Old\":[\"" + a + "\"]}]";
}

tresult EcritTexte(IBStream* flux, const std::string& texte) {
  if (!flux) return kInvalidArgument;
  int32 ecrits = 0;
  const tresult r = flux->write(const_cast<char*>(texte.data()), static_cast<int32>(texte.size()), &ecrits);
  if (r != kResultOk) return r;
  return ecrits == static_cast<int32>(texte.size()) ? kResultOk : kResultFalse;
}

}  // namespace tolv::plateforme
