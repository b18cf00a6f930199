#pragma once
// The folders of the tools that draw the editor or its widgets: the resource
// folder must hold every bitmap the editor loads, whole (the folder
// tolv_artwork draws, such as build/release/resources), and an output folder
// is made, parents included, when it is missing. A resource folder without
// the background or with any bitmap missing or unreadable is a bad argument
// (code 2, the bitmaps named), an output folder that cannot be made or takes
// no file a failure (code 1).

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "editor/ListeBitmaps.h"
#include "gui/toolkit/Bitmap.h"
#include "tools/Ecritures.h"
#include "tools/LigneCommande.h"

namespace tolv::outils {

constexpr int kBitmapFond = 9999;  // the editor window's background

// 0 for a PNG file that is whole as far as its ends tell (the signature and
// the header chunk first, the end chunk last), 1 for a missing file, 2 for
// one that cannot be read or is not whole.
inline int ExaminePng(const std::string& chemin) {
  std::FILE* f = std::fopen(chemin.c_str(), "rb");
  if (f == nullptr) return errno == ENOENT ? 1 : 2;
  static const unsigned char kDebut[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  static const unsigned char kFin[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  unsigned char debut[16], fin[12];
  const bool entier = std::fread(debut, 1, sizeof debut, f) == sizeof debut &&
                      std::fseek(f, -12, SEEK_END) == 0 && std::fread(fin, 1, sizeof fin, f) == sizeof fin &&
                      std::memcmp(debut, kDebut, 16) == 0 && std::memcmp(fin, kFin, 12) == 0;
  std::fclose(f);
  return entier ? 0 : 2;
}

// The first few of a list of file names, then how many more.
inline std::string Quelques(const std::vector<std::string>& noms) {
  std::string texte;
  for (size_t k = 0; k < noms.size() && k < 3; ++k) texte += (k ? ", " : "") + noms[k];
  if (noms.size() > 3) texte += " and " + std::to_string(noms.size() - 3) + " more";
  return texte;
}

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
  // A bitmap missing or cut short would be drawn as nothing, and a widget
  // sized by it as a rectangle of size 0.
  std::vector<std::string> manquants, illisibles;
  for (const stBitmapEditeur& b : ListeBitmapsEditeur()) {
    const std::string chemin = ui::CBitmap::cheminRessource(b.numero);
    const int etat = ExaminePng(chemin);
    if (etat != 0)
      (etat == 1 ? manquants : illisibles).push_back(chemin.substr(chemin.find_last_of('/') + 1));
  }
  if (!manquants.empty() || !illisibles.empty()) {
    std::string raison;
    if (!manquants.empty())
      raison = "it lacks " + std::to_string(manquants.size()) + " of the " +
               std::to_string(ListeBitmapsEditeur().size()) + " bitmaps: " + Quelques(manquants);
    if (!illisibles.empty())
      raison += std::string(raison.empty() ? "" : "; ") + "unreadable or cut short: " + Quelques(illisibles);
    return ligne.Refuse("resource folder", ressources, std::string(kAttendu) + " (" + raison + ")");
  }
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
