#pragma once
// The keys of the preset text formats: every stored field a parameter file can
// name, with its scope (one per layer, one per keyboard block, one per
// program), its field and the parameter index under which the key is given.

#include <cstdint>

#include "core/parameters/ParametresIndex.h"

namespace tolv {

enum class GenreCle : uint8_t {
  Nombre,  // a float, written with "%e"
  Texte,   // a NUL-terminated text inside the keyboard block
};

enum class PorteeCle : uint8_t { Layer, Clavier, Global };

// Files whose writers emit a key in the reference format (the writers here
// emit every key of their scope; see state/FichierParametresEcriture.cpp).
enum FichierCle : uint8_t { kFichierProgramme = 1, kFichierLayer = 2, kFichierSequence = 4 };

struct CleParametre {
  const char* cle;
  int16_t champ;     // layer float, keyboard float or program float
  int16_t index;     // parameter index, -1 for a key that is only read
  uint8_t fichiers;  // FichierCle bits
  GenreCle genre;
};

constexpr int kNbrClesLayer = 168;
constexpr int kNbrClesClavier = 36;
constexpr int kNbrClesGlobal = 149;
extern const CleParametre kClesLayer[kNbrClesLayer];
extern const CleParametre kClesClavier[kNbrClesClavier];
extern const CleParametre kClesGlobal[kNbrClesGlobal];

// Keys that are not parameters.
constexpr const char* kCleVersion = "VERSION_PRESET";
constexpr const char* kCleSequenceur = "SEQUENCEUR";  // the sequencer section (index 164)
constexpr const char* kClePolyphonie = "POLYPHONIE";
constexpr const char* kCleInfoSequenceur = "INFORMATION_SEQUENCER";
constexpr const char* kCleInfoLayer = "INFORMATION_LAYER";
constexpr const char* kCleNumPresetSequenceur = "NUM_PRESET_SEQUENCER";
// The UPPER/LOWER display choice as it stands. The older key
// "SELECT_UPPER_LOWER" carries a sense that depends on the preset's age; files
// written here use this one, which older readers skip as an unknown key.
constexpr const char* kCleUpperLowerDirect = "SELECT_UPPER_LOWER_DIRECT";

// Look-ups by key text (exact, case-sensitive); null when the key is not in that scope.
const CleParametre* CleLayer(const char* cle);
const CleParametre* CleClavier(const char* cle);
const CleParametre* CleGlobal(const char* cle);

// The key given under a parameter index; null when the index has none.
const CleParametre* CleDeIndex(int index, PorteeCle* portee);

}  // namespace tolv
