#pragma once
// Where the running plug-in module sits: a VST 3 bundle on Linux is
// <Name>.vst3/Contents/x86_64-linux/<Name>.so, with its resources (bitmaps,
// factory data) in <Name>.vst3/Contents/Resources.

#include <string>

namespace tolv::plateforme {

// Absolute path of the binary that holds this code (the .so inside a module).
std::string CheminBinaire();
// The bundle folder ("/.../Name.vst3"), or empty when this code does not run
// from a bundle (a test or tool linking the libraries directly).
std::string CheminBundle();
// The bundle's Contents/Resources folder, or empty outside a bundle.
std::string CheminRessources();

// The bundle folder for the path of a binary, as above; empty when the path
// does not have the bundle's layout or the names of the bundle and binary differ.
std::string BundleDuBinaire(const std::string& cheminBinaire);

}  // namespace tolv::plateforme
