#pragma once
// Parameter files in memory: write through a core's writer into a string,
// read a string through a core's reader.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/SyntheVorn.h"

namespace tolv {

// An empty string when no memory stream opens (every writer writes something).
inline std::string EcritFichier(CSyntheVorn& coeur, int genre) {
  char* tampon = nullptr;
  size_t taille = 0;
  FILE* f = open_memstream(&tampon, &taille);
  if (f == nullptr) return {};
  coeur.SetGenreCourant(genre);
  coeur.EcritureParametres(f);
  fclose(f);
  std::string texte(tampon, taille);
  free(tampon);
  return texte;
}

inline void LitFichier(CSyntheVorn& coeur, int genre, const std::string& texte) {
  std::vector<char> copie(texte.begin(), texte.end());
  FILE* f = copie.empty() ? tmpfile() : fmemopen(copie.data(), copie.size(), "r");
  coeur.SetGenreCourant(genre);
  coeur.LectureParametre(f);
  fclose(f);
}

// The records of a file ("!" to line feed), without their line feeds.
inline std::vector<std::string> Enregistrements(const std::string& texte) {
  std::vector<std::string> lignes;
  size_t debut = 0;
  while (debut < texte.size()) {
    size_t fin = texte.find('\n', debut);
    if (fin == std::string::npos) fin = texte.size();
    lignes.push_back(texte.substr(debut, fin - debut));
    debut = fin + 1;
  }
  return lignes;
}

}  // namespace tolv
