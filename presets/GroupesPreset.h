#pragma once
// The records a preset library builds from its sorted list: the two-level
// grouping tree the browser and the menus show (groups by one tag field,
// sub-groups by another, positions in name order) and the value lists of the
// browser's column filter. All of them are rebuilt together, on the main thread.

#include <map>
#include <vector>

#include "presets/InfoPreset.h"

namespace tolv {

// Library kinds: one library per kind in each core.
enum TypeBibliotheque : int {
  kTypeProgrammes = 1,
  kTypeSequences = 24,
  kTypeLayers = 41,
};

// Tree levels of the operations that serve both: 8 the group level, any other
// value (the editor passes 7) the sub-group level.
constexpr int kNiveauSousGroupe = 7;
constexpr int kNiveauGroupe = 8;

// Understood by RetourneIndexChampCourant only: the favourite value.
constexpr int kChampFavori = 10;

// Browser options toggled by ChangementUsine and read by RetourneUseFactory.
constexpr int kOptionUsine = 11;
constexpr int kOptionFavoris = 12;
constexpr int kOptionNegatifs = 13;

// One distinct value of one tag field.
struct ChampElement {
  char texte[64];
};

// One item of a sub-group: its name, its number and its index in the sorted list.
struct PositionPreset {
  char nom[64];
  int32_t numero;
  int32_t indice;
};
static_assert(sizeof(PositionPreset) == 72, "position entry");

// A sub-group: its tag value, its item count and its items by position 0, 1, 2...
// (one array: a sub-group may hold all 20,000 items of a library, rebuilt
// after each write).
struct Groupe1 {
  char nom[64] = {};
  int nbrPreset = 0;
  std::vector<PositionPreset> positions;
};

// A group: its tag value, its sub-groups by number 0, 1, 2... and the sum of
// their item counts.
struct Groupe2 {
  char nom[64] = {};
  int nbrSousGroupe = 0;
  int nbrPreset = 0;
  std::map<int, Groupe1> sousGroupes;
};

// The distinct values of one tag field in strcmp order, with the browser's
// enabled flag of each (always as many flags as values).
struct ListeChamp {
  std::vector<ChampElement> valeurs;
  std::vector<int> actives;
};

// A place in the tree, always in this order.
struct PlacePreset {
  int sousGroupe;
  int groupe;
  int position;
};

// Address of the text of tag field `code` (0, 1, 2, 4, 5, 6, or 9 for the
// name) in a record; null for every other code.
char* ChampInfo(InfoPreset& info, int code);
const char* ChampInfo(const InfoPreset& info, int code);

// Whether a text is a whole name or tag: 1 to 63 characters, each one of the
// allowed set (CaractereAutorise).
bool TexteNomValide(const char* texte);

}  // namespace tolv
