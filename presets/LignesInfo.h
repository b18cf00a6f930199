#pragma once
// The text lines of tag files and exchange files: "!" key "#" value "#" LF.
//
// The token reader is shared by the library (keys of at most 63 characters,
// values of at most 249) and by its owner's tag-line parser (at most 250
// characters a token). The parser itself is the owner's callback; the owner
// can hand its work to LectureLigneInfo, which keeps the few values the
// parameter-file reader needs in an EtatLectureInfo of its own.
//
// Numbers are written and read in the "C" form whatever the process locale.

#include <cstddef>
#include <cstdio>

#include "presets/InfoPreset.h"

namespace tolv {

// Reads one token into `sortie` (room for `taille` bytes, NUL included).
// Before the token, line feeds, carriage returns, '!' and '#' are skipped; the
// token ends at a line feed, carriage return or '#' (result 0), or after
// taille - 1 stored characters (result 0; the rest is the next token), or at a
// NUL byte or the end of the file (result 1). Inside it, '!' and control
// characters below 32 are dropped. The text is NUL-terminated in every case.
int LectureJeton(FILE* fichier, char* sortie, int taille);
// The same over `longueur` bytes of memory from *position, which moves on.
int LectureJetonTexte(const char* texte, size_t longueur, size_t* position, char* sortie, int taille);

// Longest token of the owner's tag-line parser.
constexpr int kTailleJetonInfo = 251;

// Values the tag-line parser keeps besides the record.
struct EtatLectureInfo {
  int anneeModification = 0;   // year of the last "DATE_MODIFICATION" value
  int drapeauAnnee = 0;        // 1 when 2011 < that year <= 2013
  int identifiantSpecial = 0;  // set by the identifier 706097906; cleared by the owner
};

constexpr int kIdentifiantSpecial = 706097906;

// Parses one tag line into `info`: -1 when the last token read hit the end of
// the file, 2 at "DEBUT_INFORMATION_PRESET", 3 at "FIN_INFORMATION_PRESET", 1
// when a "NUMERO_PRESET" value differs from the record's number, else 0.
// Values are cut to their field; unknown keys are skipped token by token.
int LectureLigneInfo(FILE* fichier, InfoPreset* info, EtatLectureInfo* etat);

// Whether `cle` is a key of the tag lines (the first token of a sound tag file).
bool CleInfoConnue(const char* cle);

// A decimal text as an int, clamped to the int range; 0 when it holds no number.
int EntierTexte(const char* texte);

// Today's local date as " dd/mm/yyyy".
void DateDuJour(char* date, size_t taille);

// `valeur` as printf's "%e" (scientifique) or "%.<precision>f" would write it in
// the "C" locale.
void TexteFlottant(char* sortie, size_t taille, double valeur, bool scientifique, int precision);

}  // namespace tolv
