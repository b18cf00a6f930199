/*
 * Builds the preset folder paths as text alone, without touching the disk; an empty result means
 * no folder.
 */
#include "presets/DossiersPreset.h"

#include <cstdlib>

namespace tolv {

namespace {
bool Absolu(const char* chemin) { return chemin != nullptr && chemin[0] == '/'; }

// Keeps a lone "/", so "/a//" gives "/a" and "//" gives "/".
std::string SansBarreFinale(std::string chemin) {
  while (chemin.size() > 1 && chemin.back() == '/') chemin.pop_back();
  return chemin;
}
}  // namespace

std::string DossierUtilisateurPresets(const char* xdgDataHome, const char* home) {
  std::string base;
  if (Absolu(xdgDataHome)) {
    base = SansBarreFinale(xdgDataHome);
  } else if (Absolu(home)) {
    base = SansBarreFinale(home) + "/.local/share";
  } else {
    return std::string();
  }
  // Only an XDG_DATA_HOME of slashes alone reaches this; emptied, it avoids a doubled slash.
  if (base == "/") base.clear();
  return base + "/VORN-lab/Varnolt/User/";
}

std::string DossierUtilisateurPresets() {
  // An unset variable comes as null, which Absolu refuses.
  return DossierUtilisateurPresets(getenv("XDG_DATA_HOME"), getenv("HOME"));
}

std::string DossierUsinePresets(const std::string& bundle) {
  if (bundle.empty()) return std::string();
  std::string base = SansBarreFinale(bundle);
  if (base == "/") base.clear();
  return base + "/Contents/Resources/Factory/";
}

}  // namespace tolv
