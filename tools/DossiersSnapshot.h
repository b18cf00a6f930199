#pragma once
// The folders of the tools that draw the editor or its widgets: the resource
// folder must hold the window's background bitmap (the folder tolv_artwork
// draws, such as build/release/resources), and an output folder is made,
// parents included, when it is missing. A resource folder without the
// background is a bad argument (code 2), an output folder that cannot be made
// or takes no file a failure (code 1).

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "gui/toolkit/Bitmap.h"
#include "tools/Ecritures.h"
#include "tools/LigneCommande.h"

namespace tolv::outils {

constexpr int kBitmapFond = 9999;  // the editor window's background

// Sets the resource folder: -1 to go on, otherwise the code the tool ends with.
inline int PrepareRessources(const CLigneCommande& ligne, const std::string& ressources) {
  constexpr const char* kAttendu =
      "the folder of bitmaps tolv_artwork draws, such as build/release/resources";
  if (!std::filesystem::is_directory(ressources))
    return ligne.Refuse("resource folder", ressources, std::string(kAttendu) + " (no such folder)");
  ui::CBitmap::setResourceFolder(ressources);
  const ui::CBitmap fond{ui::CResourceDescription(kBitmapFond)};
  if (!fond.isLoaded())
    return ligne.Refuse("resource folder", ressources,
                        std::string(kAttendu) + " (it holds no background bitmap " +
                            ui::CBitmap::cheminRessource(kBitmapFond) + ")");
  return -1;
}

// Sets the resource folder and makes the output folder, which must take
// files (tools/Ecritures.h): -1 to go on, otherwise the code the tool ends with.
inline int PrepareDossiersSnapshot(const CLigneCommande& ligne, const std::string& ressources,
                                   const std::string& sortie, CEcritures& ecritures) {
  const int pret = PrepareRessources(ligne, ressources);
  if (pret >= 0) return pret;
  return ecritures.Dossier(sortie);
}

}  // namespace tolv::outils
