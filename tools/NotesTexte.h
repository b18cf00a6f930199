#pragma once
// The notes of tolv_render and tolv_hote, as text: key:start:length[:velocity]
// on the command line, "key start length [velocity]" a line in a notes file
// ("#" starts a comment); seconds, velocity 100 when left out.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/Ecritures.h"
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

// Longest line of a notes file: a note takes a few dozen characters, and a
// file without line ends (a device, a binary file) is refused once past it.
constexpr size_t kLigneNotesMax = 65536;
// Longest part of a bad line a message quotes.
constexpr size_t kExtraitLigne = 40;

// The notes of a file, which must hold at least one; -1 to go on, otherwise
// the code to end with. A UTF-8 byte-order mark before the first line is
// skipped, as editors may write one.
inline int LitFichierNotes(const CLigneCommande& ligne, const std::string& chemin,
                           std::vector<NoteTexte>& notes) {
  // A folder opens as a stream that reads nothing: it is named as such.
  struct stat s;
  const bool dossier = ::stat(chemin.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
  std::ifstream f;
  if (!dossier) f.open(chemin, std::ios::binary);
  const int erreur = errno;
  if (!f.is_open())
    return ligne.Refuse("notes file", chemin,
                        std::string("a readable file of notes (") +
                            (dossier ? "it is a folder" : std::strerror(erreur)) + ")");
  const std::string attendu = std::string("key start length [velocity], ") + kPlagesNote;
  std::string texte;
  size_t lues = 0;
  for (int numero = 1;; ++numero) {
    // One line, read up to its end or up to the longest a line may be.
    texte.clear();
    bool fin = false;
    for (int c; texte.size() <= kLigneNotesMax;) {
      if ((c = f.get()) == std::char_traits<char>::eof()) {
        fin = true;
        break;
      }
      if (c == '\n') break;
      texte += static_cast<char>(c);
    }
    if (fin && texte.empty()) break;
    const std::string quoi = "note in " + chemin + " line " + std::to_string(numero);
    if (texte.size() > kLigneNotesMax)
      return ligne.Refuse(quoi, TexteLisible(texte, kExtraitLigne),
                          attendu + ", a line of at most " + std::to_string(kLigneNotesMax) + " bytes");
    if (numero == 1 && texte.compare(0, 3, "\xEF\xBB\xBF") == 0) texte.erase(0, 3);
    const std::string note = texte.substr(0, texte.find('#'));
    if (note.find_first_not_of(" \t\r") != std::string::npos) {
      NoteTexte n;
      if (!LitNote(note, ' ', n)) return ligne.Refuse(quoi, TexteLisible(note, kExtraitLigne), attendu);
      notes.push_back(n);
      ++lues;
    }
    if (fin) break;
  }
  if (f.bad()) return ligne.Refuse("notes file", chemin, "a readable file of notes (a read failed)");
  if (lues == 0)
    return ligne.Refuse("notes file", chemin, "at least one note, key start length [velocity] a line");
  return -1;
}

// What both players render: the options -r, -b, -d, -o and -f they share.
struct stOptionsRendu {
  double frequence = 48000.0;  // Hz, whole
  int bloc = 256;              // samples
  double duree = -1.0;         // seconds; 0 or below: until a second after the last note
  std::string texteDuree;      // -d as given
  std::string sortie;
  std::string fichierNotes;  // empty: none
  std::vector<NoteTexte> notes;
};

// Reads `option` with its value `v` when it is one of the shared render
// options (blocks up to `blocMax` samples): -1 to go on, otherwise the code
// to end with; -2 when the option is not one of them.
inline int LitOptionRendu(const CLigneCommande& ligne, const std::string& option, const std::string& v,
                          long blocMax, stOptionsRendu& o) {
  long n = 0;
  if (option == "-r") {
    if (!LitEntier(v, 8000, 192000, n))
      return ligne.Refuse("rate", v, "a whole number of Hz, 8000 to 192000");
    o.frequence = static_cast<double>(n);
  } else if (option == "-b") {
    if (!LitEntier(v, 1, blocMax, n))
      return ligne.Refuse("block", v, "a whole number of samples, 1 to " + std::to_string(blocMax));
    o.bloc = static_cast<int>(n);
  } else if (option == "-d") {
    double x = 0.0;
    if (!LitReel(v, 0.0, kSecondesMax, x) || x <= 0.0)
      return ligne.Refuse("duration", v, "seconds, above 0 and at most 3600");
    o.duree = x;
    o.texteDuree = v;
  } else if (option == "-o") {
    if (v.empty()) return ligne.Refuse("output file", v, "a file name");
    o.sortie = v;
  } else if (option == "-f") {
    o.fichierNotes = v;
    return LitFichierNotes(ligne, v, o.notes);
  } else {
    return -2;
  }
  return -1;
}

// The notes that play: those that start before the render's end, when the
// render is `total` samples long and `echantillon` gives a start's sample.
// Each note given that starts later is named on standard error as not played;
// the demo phrase's own notes (`donnees` false) are only left out, since a
// short render of it cuts it on purpose.
// When none of the notes given plays, nothing is named here: the caller
// refuses them all with RefuseNotesHorsRendu.
template <typename Echantillon>
size_t NotesJouees(const CLigneCommande& ligne, const std::vector<NoteTexte>& notes, bool donnees, long total,
                   double duree, Echantillon echantillon) {
  size_t jouees = 0;
  for (const NoteTexte& n : notes)
    if (echantillon(n.debut) < total) ++jouees;
  if (jouees == 0) return 0;
  for (const NoteTexte& n : notes) {
    if (echantillon(n.debut) < total || !donnees) continue;
    std::fprintf(stderr, "%s: note %d:%g:%g:%d starts at or after the end of the %g s render: not played\n",
                 ligne.Outil(), n.cle, n.debut, n.duree, n.velocite, duree);
  }
  return jouees;
}

// Notes given of which none starts before the render's end, which would give
// a silent file: refused as a notes file without a note is, naming them
// (the first few). Returns 2.
inline int RefuseNotesHorsRendu(const CLigneCommande& ligne, const std::vector<NoteTexte>& notes,
                                double duree) {
  std::string texte;
  char une[96];
  for (size_t k = 0; k < notes.size() && k < 3; ++k) {
    const NoteTexte& n = notes[k];
    std::snprintf(une, sizeof une, "%s%d:%g:%g:%d", k ? " " : "", n.cle, n.debut, n.duree, n.velocite);
    texte += une;
  }
  if (notes.size() > 3) texte += " and " + std::to_string(notes.size() - 3) + " more";
  std::snprintf(une, sizeof une, "%g", duree);
  return ligne.Refuse(notes.size() == 1 ? "note" : "notes", texte,
                      std::string("at least one note that starts before the end of the ") + une +
                          " s render (all start at or after it)");
}

}  // namespace tolv::outils
