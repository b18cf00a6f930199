#pragma once
// The tag record of one library item (program, sequencer pattern or layer).
//
// Plain data, 904 bytes, copied byte for byte: it lives in the library's index
// and lists and, ten times over, inside every stored program (one for the
// program, one for its pattern, one per layer), so its layout is part of the
// host state format and is fixed by the checks below. Text fields are
// NUL-terminated within their width.

#include <cstddef>
#include <cstdint>

namespace tolv {

struct InfoPreset {
  char nom[64];           // item name
  char banque[64];        // tag code 0
  char auteur[64];        // tag code 1
  char projet[64];        // tag code 2
  char genre[64];         // tag code 5 ("STYLE" in parameter files)
  char type[64];          // tag code 6
  char feeling[64];       // tag code 4
  int32_t favori;         // 0 = none; kept in the favourites file
  char dateCreation[16];  // " dd/mm/yyyy"
  char dateModification[16];
  char commentaire[252];   // at most 250 characters; read, never written
  int32_t usine;           // non-zero for a factory item
  int32_t numero;          // preset number; names the item's files
  int32_t nbrSampleTotal;  // sample information, stored, unused here
  int32_t stereo;
  int32_t freqEch;
  float pitch;
  int32_t identificateur;     // identity across renumbering; below 1: none yet
  int32_t optionFavoris;      // browser option: favourites only
  int32_t optionNegatifs;     // browser option: hide negative favourites
  int32_t optionUsineCachee;  // browser option, stored inverted: non-zero hides factory items
  uint8_t reserve[128];       // copied with the record, never interpreted
};

static_assert(sizeof(InfoPreset) == 904, "InfoPreset is part of the state format");
static_assert(offsetof(InfoPreset, banque) == 64 && offsetof(InfoPreset, auteur) == 128 &&
                  offsetof(InfoPreset, projet) == 192 && offsetof(InfoPreset, genre) == 256 &&
                  offsetof(InfoPreset, type) == 320 && offsetof(InfoPreset, feeling) == 384,
              "tag text fields");
static_assert(offsetof(InfoPreset, favori) == 448 && offsetof(InfoPreset, dateCreation) == 452 &&
                  offsetof(InfoPreset, dateModification) == 468 && offsetof(InfoPreset, commentaire) == 484,
              "favourite, dates and comment");
static_assert(offsetof(InfoPreset, usine) == 736 && offsetof(InfoPreset, numero) == 740 &&
                  offsetof(InfoPreset, nbrSampleTotal) == 744 && offsetof(InfoPreset, stereo) == 748 &&
                  offsetof(InfoPreset, freqEch) == 752 && offsetof(InfoPreset, pitch) == 756 &&
                  offsetof(InfoPreset, identificateur) == 760,
              "numbers");
static_assert(offsetof(InfoPreset, optionFavoris) == 764 && offsetof(InfoPreset, optionNegatifs) == 768 &&
                  offsetof(InfoPreset, optionUsineCachee) == 772 && offsetof(InfoPreset, reserve) == 776,
              "browser options and reserve");

// Tag field codes used by grouping, sorting and the browser columns.
enum CodeChamp : int {
  kChampBanque = 0,
  kChampAuteur = 1,
  kChampProjet = 2,
  kChampTous = 3,  // no grouping ("All")
  kChampFeeling = 4,
  kChampGenre = 5,
  kChampType = 6,
  kChampNom = 9,
};

// The one character set allowed in names and tags everywhere (typed text, tag
// files, imports, state load): digits, ASCII letters, space and & ' ( ) + , - . / [ ] _.
// "#" is left out: it closes every value in the text files, so a name holding
// one would come back cut short.
bool CaractereAutorise(char c);

// Cleans `texte` in place over at most `longueur` characters (stopping at its NUL):
// every character outside the allowed set becomes a space. Returns 1 when a
// character was replaced or when the text is longer than `longueur`, else 0.
int VerifChainePreset(char* texte, unsigned longueur);

// Copies `source` into a field of `taille` bytes, cut to fit and NUL-terminated.
void CopieChamp(char* champ, size_t taille, const char* source);

}  // namespace tolv
