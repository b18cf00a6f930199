#pragma once
// The folders of the snapshot tools: the resource folder must hold the
// window's background bitmap (the folder tolv_artwork draws, such as
// build/release/resources), and the output folder is made, parents included,
// when it is missing. A fault is named on standard error: a resource folder
// without the background is a bad argument (code 2), an output folder that
// cannot be made a failure (code 1).

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "gui/toolkit/Bitmap.h"

namespace tolv::outils {

constexpr int kBitmapFond = 9999;  // the editor window's background

// Sets the resource folder and makes the output folder: -1 to go on, otherwise
// the code the tool ends with.
inline int PrepareDossiersSnapshot(const char* outil, const std::string& ressources,
                                   const std::string& sortie) {
  if (!std::filesystem::is_directory(ressources)) {
    std::fprintf(stderr, "%s: the resource folder '%s' does not exist\n", outil, ressources.c_str());
    return 2;
  }
  ui::CBitmap::setResourceFolder(ressources);
  const ui::CBitmap fond{ui::CResourceDescription(kBitmapFond)};
  if (!fond.isLoaded()) {
    std::fprintf(stderr,
                 "%s: the resource folder '%s' holds no background bitmap (%s); give the folder "
                 "tolv_artwork draws, such as build/release/resources\n",
                 outil, ressources.c_str(), ui::CBitmap::cheminRessource(kBitmapFond).c_str());
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(sortie, ec);
  if (ec || !std::filesystem::is_directory(sortie)) {
    std::fprintf(stderr, "%s: cannot make the output folder '%s'%s%s\n", outil, sortie.c_str(),
                 ec ? ": " : " (a file of that name is in the way)", ec ? ec.message().c_str() : "");
    return 1;
  }
  return -1;
}

}  // namespace tolv::outils
