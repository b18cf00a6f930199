#pragma once
// The modulation matrix: its exported menu tables and the per-voice state the
// engine keeps for it (the operations are CAlgoSyntheVorn members, in
// AlgoSyntheVornMatrice.cpp).
//
// Every voice has thirteen slots: six free ones (source and destination picked
// from the two menus below) and seven whose source is fixed (MURMEL X and Y,
// the five RHYTHM outputs). A slot type picks the base of the connection key
// (source id + base) so that one source can reach one input several times. Next
// to the slots come fixed routes with a switch each: six per LFO 1 and LFO 2,
// cross pulse width and ring modulation between the oscillators, keyboard
// tracking of each oscillator and key triggering of the LFOs and RHYTHM.
//
// The connection a slot or route makes is remembered until it is removed, and
// the removal names exactly that connection (destination, key, source, voices),
// whatever menus the call that switches it off carries: a connection made is
// always released, and its source's reader with it.
//
// The editor builds its menus from the same tables: the label tables, and per
// sub-menu a label table ("-" for a separator) and an index table (the menu
// index, -1 for a separator).

#include <cstdint>

namespace tolv {

constexpr int kEntreesMenuSource = 32;
constexpr int kEntreesMenuDestination = 52;
constexpr int kRoutesLfo = 6;
constexpr int kTypesSlot = 13;  // 0..5 free slots, 6..7 MURMEL X, Y, 8..12 RHYTHM
constexpr int kSlotsLibres = 6;

extern const int32_t sTableMenuSource[kEntreesMenuSource];            // source id, -1 none
extern const int32_t sTableTypeSource[kEntreesMenuSource];            // option 1 of the connection
extern const int32_t sTableAlgoSource[kEntreesMenuSource];            // option 2 of the connection
extern const char* const sTableLabelSource[kEntreesMenuSource];       // "" for the filler entries
extern const int32_t sTableMenuDestination[kEntreesMenuDestination];  // destination id, -1 none
extern const float sTableAmountSource[kEntreesMenuDestination];       // scale of the slot amount
extern const char* const sTableLabelDestination[kEntreesMenuDestination];
extern const int32_t sTableDestLFO[8];  // LFO route 0..5 -> destination id
extern const float sTableAmountLFO[8];  // LFO route -> scale

// Slot types: key base and, for the fixed slots, the source menu index they use (-1: the given one).
extern const int32_t sTableBaseSlot[kTypesSlot];
extern const int32_t sTableSourceSlot[kTypesSlot];

// Editor menus.
struct stSousMenu {
  const char* const* labels;
  const float* index;
  int32_t nombre;
};
extern const char* const sTableSubMenuSource[4];
extern const int32_t sTableSubMenuSourceIndirection[4];
extern const char* const sTableSubMenuOscSource[15];
extern const float sTableMenuSourceOscIndirection[15];
extern const char* const sTableSubMenuEnvSource[7];
extern const float sTableMenuSourceEnvIndirection[7];
extern const char* const sTableSubMenuModuSource[14];
extern const float sTableMenuSourceModuIndirection[14];
extern const char* const sTableSubMenuOscDestination[11];
extern const float sTableMenuDestinationOscIndirection[11];
extern const char* const sTableSubMenuFiltDestination[3];
extern const float sTableMenuDestinationFiltIndirection[3];
extern const char* const sTableSubMenuEnvDestination[23];
extern const float sTableMenuDestinationEnvIndirection[23];
extern const char* const sTableSubMenuModuDestination[11];
extern const float sTableMenuDestinationModuIndirection[11];
extern const char* const sTableSubMenuMixLevDestination[4];
extern const float sTableMenuDestinationMixLevIndirection[4];
extern const char* const sTableSubMenuEffectDestination[7];
extern const float sTableMenuDestinationEffectIndirection[7];
// The three source sub-menus and the six destination sub-menus, in the order above.
extern const stSousMenu sSousMenusSource[3];
extern const stSousMenu sSousMenusDestination[6];

// One connection a slot or route has made.
struct stConnexionMatrice {
  int32_t source = -1;
  int32_t destination = -1;
  int32_t base = 0;
  int32_t voixSource = -1;  // -1: the voice's own output
  int32_t opt1 = 0, opt2 = 0;
};

// Per-voice matrix state; everything off after the engine's Init.
struct stEtatMatrice {
  static constexpr int kVoix = 16;
  int32_t connecte[kVoix][kTypesSlot] = {};
  stConnexionMatrice connexion[kVoix][kTypesSlot] = {};
  int32_t lfoConnecte[2][kVoix][kRoutesLfo] = {};
  // Fixed-route switches: last value given, per oscillator or LFO where there are two.
  int32_t pwm[2][kVoix] = {};
  int32_t anneau[2][kVoix] = {};
  int32_t triggLfo[2][kVoix] = {};
  int32_t triggRythm[kVoix] = {};

  void Init() { *this = stEtatMatrice{}; }
};

}  // namespace tolv
