#pragma once
// Where the preset libraries live on Linux. The owner composes the folders once
// and hands each library its pair through SetPtInstall; tests point them at
// temporary folders instead.
//
// User folder: $XDG_DATA_HOME/VORN-lab/Varnolt/User/, with ~/.local/share in
// place of $XDG_DATA_HOME when that is unset or not an absolute path. Factory
// folder: Contents/Resources/Factory/ inside the installed Varnolt.vst3 bundle.
// The pattern and layer libraries use the "Sequencer/" and "Layer/"
// sub-folders of both. Every folder text ends with "/".

#include <string>

namespace tolv {

constexpr const char* kSousDossierSequences = "Sequencer/";
constexpr const char* kSousDossierLayers = "Layer/";

// The user folder from the two environment values (either may be null); empty
// when neither gives an absolute folder.
std::string DossierUtilisateurPresets(const char* xdgDataHome, const char* home);
// The same from this process's environment.
std::string DossierUtilisateurPresets();
// The factory folder inside a bundle folder ("/.../Varnolt.vst3"); empty for an
// empty bundle path.
std::string DossierUsinePresets(const std::string& bundle);

}  // namespace tolv
