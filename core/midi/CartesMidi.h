#pragma once
// The core's own MIDI controller maps: nine maps, each assigning up to 16
// parameters to each of the 128 controller numbers, over a fixed list of 138
// assignable parameters (the slots). Map 0 listens to every channel and writes
// all layers; map m = 1..8 listens to its own channel and writes the layers of
// keyboard group m - 1 (map 1 layers A-D, map 8 layers E-H). Only maps 0, 1 and
// 8 receive controllers, learn and are saved in the map file.
//
// An incoming controller sets a target for its controller in each map that
// hears it; once per engine frame every listed controller moves towards its
// target (fast coefficient while more than 0.2 away, slow one closer, exact
// within 0.01) and its value is stored into every assigned parameter, which
// programs the engine.
//
// In the processor the maps belong to the audio thread; the main thread edits
// them through commands and reads the saved maps from a published copy
// (stPlanMidi). The operations on them are members of the core
// (midi/ControleMidi.cpp, midi/ControleMidiFichier.cpp).

#include <atomic>
#include <cstdint>

namespace tolv {

constexpr int kNbrCartesMidi = 9;
constexpr int kNbrSlotsMidi = 138;
constexpr int kNbrControleurs = 128;
constexpr int kSlotsParControleur = 16;
constexpr int kTailleLissage = 128;
constexpr int kTailleApprentissage = 16;
constexpr float kLissageRapide = 0.0224205758f;  // 1 - e^(-1/44.1): per frame, about 44 ms
constexpr float kLissageLent = 0.00283045392f;   // 1 - e^(-1/352.8): about 353 ms
constexpr const char* kNomFichierMidi = "ControlMIDI2";

// The parameter index of each assignable slot.
extern const int16_t sTableIndMidiLimited[kNbrSlotsMidi];

struct stLissageMidi {
  int32_t controleur = -1;  // -1: a finished entry
  float cible = 0.0f;
  float courant = 0.0f;
};

struct stCarteMidi {
  int32_t canal = 0;
  int32_t slotControleur[kNbrSlotsMidi];                          // controller of each slot, -1 none
  int16_t controleurSlots[kNbrControleurs][kSlotsParControleur];  // slots of each controller, -1 free
  stLissageMidi lissage[kTailleLissage];
  int32_t nbrLissage = 0;
  uint8_t marques[kNbrControleurs];  // refresh marks
  int32_t apprentissage[kTailleApprentissage];
  int32_t nbrApprentissage = 0;
  int32_t drapeauApprentissage = 0;
};

struct stCartesMidi {
  stCarteMidi cartes[kNbrCartesMidi];
  int32_t apprentissageEnCours = 0;
  int32_t lissageEnCours = 0;
};

// What the map file holds: the controller of every slot and the channel of
// every map. The file reader fills one on any thread; installing it is one step.
struct stPlanMidi {
  int32_t slotControleur[kNbrCartesMidi][kNbrSlotsMidi];
  int32_t canal[kNbrCartesMidi];
};

// What reading a map file found. A map file holds its version line and at
// least one record; a file with neither is read all the same (it may be an
// older map) but is no map to import.
enum class LecturePlanMidi { kCarte, kPasUneCarte, kAbsent, kIllisible };

// One version of a file: every writer renames a new file over it, so each
// write brings a new inode, size or time.
struct stIdentiteFichier {
  uint64_t peripherique = 0, inode = 0;
  int64_t taille = -1, secondes = 0, nanosecondes = 0;  // taille -1: no file
  bool operator==(const stIdentiteFichier& a) const {
    return peripherique == a.peripherique && inode == a.inode && taille == a.taille &&
           secondes == a.secondes && nanosecondes == a.nanosecondes;
  }
  bool operator!=(const stIdentiteFichier& a) const { return !(*this == a); }
};

// Whether the file could change and still show this identity, taken at the
// moment given (on the system clock, as the file's time; the moment is taken
// before the identity). Many file systems keep a file's time in whole
// seconds (FAT in two, some network mounts coarser still): two writes of one
// size within one of those steps give one time, and an inode freed by a
// rename is soon given again. A time at least kMargeHorodatageNs before the
// moment can no longer be a later write's; a nearer one, or one ahead of the
// clock, can. A missing file's identity is certain.
constexpr int64_t kMargeHorodatageNs = 3'000'000'000;
bool IdentiteIncertaine(const stIdentiteFichier& i, int64_t secondes, int64_t nanosecondes);

// A copy of the maps that the audio thread publishes after each change and the
// main thread reads when it saves them (a sequence count: odd while writing).
class CPlanMidiPublie {
 public:
  void Publie(const stCartesMidi& cartes);
  // False when a copy could not be taken without a change in between (try again later).
  bool Lit(stPlanMidi& plan) const;

 private:
  std::atomic<uint32_t> sequence_{0};
  std::atomic<int16_t> slots_[kNbrCartesMidi][kNbrSlotsMidi] = {};
  std::atomic<int8_t> canaux_[kNbrCartesMidi] = {};
};

}  // namespace tolv
