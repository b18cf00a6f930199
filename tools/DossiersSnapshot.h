#pragma once
// The folders of the tools that draw the editor or its widgets: the resource
// folder must hold every bitmap the editor loads, whole (the folder
// tolv_artwork draws, such as build/release/resources), and an output folder
// is made, parents included, when it is missing. A resource folder without
// the background or with any bitmap missing, unreadable (a FIFO or a device
// in its place, which is never waited on, included) or of a size other than
// the one drawn is a bad argument (code 2, the bitmaps named, with both
// sizes), as is an output that is one of its files; an output folder that cannot be made or takes
// no file a failure (code 1).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The state of a bitmap's PNG file: 0 when it is whole as far as its ends
// tell (the signature and the header chunk first, the end chunk last), 1 when
// it is missing, 2 when it cannot be read or is not whole; `largeur` and
// `hauteur` then hold the size its header gives.
inline int ExaminePng(const std::string& chemin, unsigned& largeur, unsigned& hauteur) {
  // Opened without waiting: a FIFO in a bitmap's place would hold the tool up
  // until a writer came; it and a device are no bitmap.
  const int fd = ::open(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 1 : 2;
  struct stat s {};
  std::FILE* f = ::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) ? ::fdopen(fd, "rb") : nullptr;
  if (f == nullptr) {
    ::close(fd);
    return 2;
  }
  static const unsigned char kDebut[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  static const unsigned char kFin[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  unsigned char debut[24], fin[12];
  const bool entier = std::fread(debut, 1, sizeof debut, f) == sizeof debut &&
                      std::fseek(f, -12, SEEK_END) == 0 && std::fread(fin, 1, sizeof fin, f) == sizeof fin &&
                      std::memcmp(debut, kDebut, 16) == 0 && std::memcmp(fin, kFin, 12) == 0;
  std::fclose(f);
  auto grand = [&debut](int o) {
    return static_cast<unsigned>(debut[o]) << 24 | static_cast<unsigned>(debut[o + 1]) << 16 |
           static_cast<unsigned>(debut[o + 2]) << 8 | static_cast<unsigned>(debut[o + 3]);
  };
  largeur = grand(16);
  hauteur = grand(20);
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
  std::error_code ec;
  if (!std::filesystem::is_directory(ressources, ec))
    return ligne.Refuse(
        "resource folder", ressources,
        std::string(kAttendu) +
            (std::filesystem::exists(ressources, ec) ? " (it is not a folder)" : " (no such folder)"));
  ui::CBitmap::setResourceFolder(ressources);
  unsigned l = 0, h = 0;
  if (ExaminePng(ui::CBitmap::cheminRessource(kBitmapFond), l, h) == 2 &&
      !std::filesystem::is_regular_file(ui::CBitmap::cheminRessource(kBitmapFond), ec))
    return ligne.Refuse("resource folder", ressources,
                        std::string(kAttendu) + " (its background bitmap " +
                            ui::CBitmap::cheminRessource(kBitmapFond) + " is not a regular file)");
  const ui::CBitmap fond{ui::CResourceDescription(kBitmapFond)};
  if (!fond.isLoaded())
    return ligne.Refuse("resource folder", ressources,
                        std::string(kAttendu) + " (it holds no background bitmap " +
                            ui::CBitmap::cheminRessource(kBitmapFond) + ")");
  // A bitmap missing or cut short would be drawn as nothing, and a widget
  // sized by it as a rectangle of size 0.
  // One of another size would be drawn cut or stretched, and the window or the
  // boxes sized by it misplaced.
  std::vector<std::string> manquants, illisibles, tailles;
  for (const stBitmapEditeur& b : ListeBitmapsEditeur()) {
    const std::string chemin = ui::CBitmap::cheminRessource(b.numero);
    unsigned largeur = 0, hauteur = 0;
    const int etat = ExaminePng(chemin, largeur, hauteur);
    const std::string nom = chemin.substr(chemin.find_last_of('/') + 1);
    if (etat != 0)
      (etat == 1 ? manquants : illisibles).push_back(nom);
    else if (largeur != static_cast<unsigned>(b.largeur) ||
             hauteur != static_cast<unsigned>(b.hauteur * b.frames))
      tailles.push_back(nom + " " + std::to_string(largeur) + "x" + std::to_string(hauteur) + " where " +
                        std::to_string(b.largeur) + "x" + std::to_string(b.hauteur * b.frames) + " is drawn");
  }
  if (!manquants.empty() || !illisibles.empty() || !tailles.empty()) {
    std::string raison;
    if (!manquants.empty())
      raison = "it lacks " + std::to_string(manquants.size()) + " of the " +
               std::to_string(ListeBitmapsEditeur().size()) + " bitmaps: " + Quelques(manquants);
    if (!illisibles.empty())
      raison += std::string(raison.empty() ? "" : "; ") + "unreadable or cut short: " + Quelques(illisibles);
    if (!tailles.empty())
      raison += std::string(raison.empty() ? "" : "; ") + "of another size: " + Quelques(tailles);
    return ligne.Refuse("resource folder", ressources, std::string(kAttendu) + " (" + raison + ")");
  }
  return -1;
}

// Refuses an output that is one of the bitmaps of the resource folder
// (bmpNNNNN.png, the files a tool that draws reads), by any name: -1 to go on,
// otherwise 2. Another file of the folder, such as a gallery written there
// before, may be written over.
inline int RefuseSortieRessource(const CLigneCommande& ligne, const std::string& sortie,
                                 const std::string& ressources) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(ressources, ec)) return -1;
  Fichiers entrees;
  for (fs::directory_iterator i(ressources, ec), fin; !ec && i != fin; i.increment(ec)) {
    const std::string nom = i->path().filename().string();
    const bool bitmap = nom.size() > 7 && nom.compare(0, 3, "bmp") == 0 &&
                        nom.compare(nom.size() - 4, 4, ".png") == 0 &&
                        nom.find_first_not_of("0123456789", 3) == nom.size() - 4;
    if (bitmap && i->is_regular_file(ec))
      entrees.push_back({"bitmap " + nom + " of the resource folder", i->path().string()});
  }
  return RefuseSortieEntree(ligne, sortie, entrees);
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
