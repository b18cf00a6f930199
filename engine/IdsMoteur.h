#pragma once
// The patch bay's engine ids. One numbering is shared by the engine and the
// voice: source ids 0..85 and 122..163 and destination ids 0..338 belong to the
// voice; source ids 86..121 and 164..185 and destination ids 339..367 to the
// engine (keyboards, keyboard manager, noise, sequencer, router, joystick, global
// LFO, effects, balance). These tables say which module and which of its outputs
// or inputs an engine id names; the tables themselves are in IdsMoteur.cpp.
//
// A connection key is a source id plus a slot-type base (0 fixed routes, 1000 and
// 2000 the LFO routes, 7000..12000 the free slots, 15000.. the MURMEL and RHYTHM
// slots): inside one input list a key names one connection.

#include <cstdint>

namespace tolv {

enum GenreSource : int32_t {
  kSourceAucune,           // no module answers this id
  kSourceVoix,             // the voice's own output of that id
  kSourceClavier,          // module = keyboard 0 (LOWER) or 1 (UPPER), sortie = its output
  kSourceGestionnaire,     // keyboard manager's per-voice record, sortie = type 0..8
  kSourceBruit,            // noise source, the voice's channel, sortie = output 0..2
  kSourceSequenceurVoix,   // sequencer, track = the voice argument
  kSourceSequenceurPiste,  // sequencer, module = track
  kSourceGuitare,          // channel-per-voice router
  kSourceJoystick,         // sortie = CJoystick::Sortie
  kSourceLfoGlobal,        // global monophonic LFO, output 5
};

enum GenreDestination : int32_t {
  kDestinationAucune,
  kDestinationVoix,        // the voice's own input of that id
  kDestinationBruit,       // entree 4: the voice's channel level; 3: colour (shared)
  kDestinationSequenceur,  // shared
  kDestinationDelai,       // shared
  kDestinationChorus,      // shared
  kDestinationPhaser,      // shared
  kDestinationReverbe,     // shared
  kDestinationClavierBas,  // LOWER keyboard input 18 of the voice
  kDestinationGuitare,     // router input of the voice
  kDestinationFrequences,  // fans out to the voice destinations listed
  kDestinationBalance,     // the engine's own balance input of the voice
};

struct stIdSourceMoteur {
  int32_t genre = kSourceAucune;
  int32_t module = 0;
  int32_t sortie = 0;
};

struct stIdDestinationMoteur {
  int32_t genre = kDestinationAucune;
  int32_t entree = 0;
  int32_t nombre = 0;            // kDestinationFrequences: how many voice ids
  int32_t destinations[3] = {};  // kDestinationFrequences: the voice ids, in order
};

stIdSourceMoteur SourceMoteur(int id);
stIdDestinationMoteur DestinationMoteur(int id);

// One list shared by all voices (noise colour, sequencer and effect inputs).
// Several voices may wire the same source id into it with the same slot type, so
// the key it holds also names the voice that owns the connection; switching one
// voice's slot off, or re-weighting it, then never touches another voice's.
bool EstListePartagee(const stIdDestinationMoteur& d);
constexpr int32_t kPasClePartagee = 100000;
inline int32_t ClePartagee(int32_t cle, int32_t voix) { return cle + kPasClePartagee * (voix + 1); }

// Voices named by a voice argument: 0..15 one voice, -1 all 16, -n the first n
// (n = 2..16). Anything else names no voice.
struct stSelectionVoix {
  int32_t debut = 0;
  int32_t fin = 0;  // one past the last
};
stSelectionVoix SelectionVoix(int voix);

}  // namespace tolv
