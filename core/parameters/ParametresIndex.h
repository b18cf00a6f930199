#pragma once
// Where each parameter index keeps its value.
//
// Every value the host, the editor, a MIDI controller or a command can change
// is a parameter: an index 0..598 with one float. The table says, for every
// index, which float holds it: a float of the layers, of a keyboard block, of
// the current program or of the state record itself. The store and the read of
// the core (parameters/ParametresStockage.cpp) dispatch on it; the indices with side
// effects have their own cases there, and the defaults use the same places.

#include <cmath>
#include <cstdint>

namespace tolv {

constexpr int kNbrIndexParametres = 599;  // 0..598
constexpr int kNbrParametresVst = 244;    // 0..243 are the host's
constexpr int kNbrMarques = 594;          // widget tags and dirty marks: 0..593

// Indices and widget tags the core names outside its dispatch tables (the
// names of the host's indices are in parameters/TableNomsParametres.cpp).
enum IndexNomme : int {
  kIndexCoarseOsc1 = 0,           // coarse tune of oscillator 1
  kIndexCoarseOsc2 = 3,           // coarse tune of oscillator 2
  kIndexVelociteAmp = 29,         // velocity to amplifier amount (slot 1)
  kIndexVelociteFiltre = 30,      // velocity to filter amount (slot 2)
  kIndexPitchBend = 34,           // the pitch bend
  kIndexJoystickVertical = 44,    // the joystick's vertical axis (also its widget tag)
  kIndexSourceSlot1 = 128,        // source of modulation slot 1
  kIndexSourceSlot2 = 130,        // source of modulation slot 2
  kIndexSequenceur = 164,         // the whole sequencer section
  kIndexTuneLayer = 300,          // the layer's tune
  kTagMenuGroupe = 383,           // program browser: group menu
  kTagMenuSousGroupe = 384,       // program browser: sub-group menu
  kTagMenuPreset = 385,           // program browser: preset menu
  kTagMarqueUsine = 396,          // the current program is a factory program
  kTagNomSousGroupe = 402,        // browser sub-group name
  kTagNomGroupe = 403,            // browser group name
  kTagChampNom = 416,             // the name field of the program's tags
  kTagNomSequence = 451,          // name of the current pattern
  kTagNomPreset = 453,            // name of the preset at the browser's selection ("*" when modified)
  kTagPadXY = 497,                // the XY pad
  kIndexCourbesSequenceur = 518,  // the sequencer's curve display
  kIndexCopieLayer = 530,         // copies the layer transfer buffer into the chosen layers
};

enum class GenreParametre : uint8_t {
  Aucun,                // stores nothing, reads 0 (unless a special case says otherwise)
  LayerRelatif,         // layer float; shifted in all layers when the store is relative
  LayerSelection,       // layer float; always stored into the chosen layers
  LayerLecture,         // layer float of the current layer, read only
  Clavier,              // keyboard float of the current keyboard
  ClavierLecture,       // keyboard float of the current keyboard, read only
  ClavierUpperLecture,  // keyboard float of the UPPER keyboard, read only
  Programme,            // program float
  ProgrammeLecture,     // program float, read only
  ProgrammeEcriture,    // program float, stored but read back as 0
  Zone,                 // float of the state record (common to A and B)
  ZoneLecture,          // float of the state record, read only
};

struct PlaceParametre {
  GenreParametre genre;
  int16_t position;  // layer, keyboard, program or zone float
};

// The place of an index; Aucun outside 0..598.
const PlaceParametre& PlaceDe(int index);

// The range in which the host reads a parameter of its own (0..243), in the
// values the model stores: [0, 1] for a normalised value; for a whole number
// the host reads by rank (a play mode, a channel, a key, a count) its smallest
// and largest value. A value outside is one the host cannot show: a state, a
// received program or the default settings bring it into this range. A
// subnormal float, which no host, knob or file of the instrument gives, is
// taken as zero first: a normal float or zero is what the host and the engine
// then read.
struct stPlageHote {
  float bas, haut;
};
stPlageHote PlageHote(int index);
inline float DansPlageHote(int index, float v) {
  const stPlageHote p = PlageHote(index);
  if (std::fpclassify(v) == FP_SUBNORMAL) v = 0.0f;
  if (!(v > p.bas)) return p.bas;  // NaN takes the low bound
  return v > p.haut ? p.haut : v;
}

inline bool EstParametreLayer(GenreParametre g) {
  return g == GenreParametre::LayerRelatif || g == GenreParametre::LayerSelection ||
         g == GenreParametre::LayerLecture;
}
inline bool EstParametreClavier(GenreParametre g) {
  return g == GenreParametre::Clavier || g == GenreParametre::ClavierLecture;
}

}  // namespace tolv
