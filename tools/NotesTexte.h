#pragma once
// The notes of tolv_render and tolv_hote, as text: key:start:length[:velocity]
// on the command line, "key start length [velocity]" a line in a notes file
// ("#" starts a comment); seconds, velocity 100 when left out.

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/LigneCommande.h"

namespace tolv::outils {

struct NoteTexte {
  int cle = 60;
  double debut = 0.0, duree = 0.5;  // seconds
  int velocite = 100;               // 1..127
};

// Longest render; it keeps every sample position well within a long.
constexpr double kSecondesMax = 3600.0;

constexpr const char* kPlagesNote =
    "key 0 to 127, start from 0 s, length above 0 s, ending by 3600 s, velocity 1 to 127";

// False for a field that is not a number or a note outside its ranges.
inline bool LitNote(const std::string& texte, char separateur, NoteTexte& n) {
  std::vector<std::string> champs;
  if (separateur == ' ') {
    std::istringstream in(texte);
    for (std::string c; in >> c;) champs.push_back(c);
  } else {
    champs = Champs(texte, separateur);
  }
  if (champs.size() < 3 || champs.size() > 4) return false;
  long cle = 0, velocite = 100;
  if (!LitEntier(champs[0], 0, 127, cle) || !LitReel(champs[1], 0.0, kSecondesMax, n.debut) ||
      !LitReel(champs[2], 0.0, kSecondesMax, n.duree) ||
      (champs.size() == 4 && !LitEntier(champs[3], 1, 127, velocite)))
    return false;
  n.cle = static_cast<int>(cle);
  n.velocite = static_cast<int>(velocite);
  return n.duree > 0.0 && n.debut + n.duree <= kSecondesMax;
}

// A note of the command line; -1 to go on, otherwise the code to end with.
inline int LitNoteArgument(const CLigneCommande& ligne, const std::string& texte,
                           std::vector<NoteTexte>& notes) {
  NoteTexte n;
  if (!LitNote(texte, ':', n))
    return ligne.Refuse("note", texte, std::string("key:start:length[:velocity], ") + kPlagesNote);
  notes.push_back(n);
  return -1;
}

// The notes of a file, which must hold at least one; -1 to go on, otherwise
// the code to end with.
inline int LitFichierNotes(const CLigneCommande& ligne, const std::string& chemin,
                           std::vector<NoteTexte>& notes) {
  // A folder opens as a stream that reads nothing: it is named as such.
  struct stat s;
  const bool dossier = ::stat(chemin.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
  std::ifstream f;
  if (!dossier) f.open(chemin);
  const int erreur = errno;
  if (!f.is_open())
    return ligne.Refuse("notes file", chemin,
                        std::string("a readable file of notes (") +
                            (dossier ? "it is a folder" : std::strerror(erreur)) + ")");
  std::string texte;
  size_t lues = 0;
  for (int numero = 1; std::getline(f, texte); ++numero) {
    texte = texte.substr(0, texte.find('#'));
    if (texte.find_first_not_of(" \t\r") == std::string::npos) continue;
    NoteTexte n;
    if (!LitNote(texte, ' ', n))
      return ligne.Refuse("note in " + chemin + " line " + std::to_string(numero), texte,
                          std::string("key start length [velocity], ") + kPlagesNote);
    notes.push_back(n);
    ++lues;
  }
  if (lues == 0)
    return ligne.Refuse("notes file", chemin, "at least one note, key start length [velocity] a line");
  return -1;
}

}  // namespace tolv::outils
