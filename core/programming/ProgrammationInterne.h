#pragma once
// Shared vocabulary of the engine programming (programming/Programmation*.cpp,
// programming/Reprogrammation.cpp): the group latches, and the
// small value rules every case uses. Not part of the core's interface.

#include <cstdint>

#include "core/parameters/FormatC.h"
#include "core/state/ZoneChunk.h"

namespace tolv {
namespace prog {

// A stored switch is on from 0.5 up.
inline bool On(float x) { return x >= 0.5f; }
// The value limited to 0..1 (NaN gives 0).
inline float Clip(float x) {
  if (!(x > 0.0f)) return 0.0f;
  return x < 1.0f ? x : 1.0f;
}
// 0..1 to -1..1.
inline float Bipolaire(float x) { return Clip(x) * 2.0f - 1.0f; }
// A stored whole number limited to bas..haut (truncation; NaN gives bas when 0 is outside).
inline int Entier(float x, int bas, int haut) {
  int n = EntierSature(x);
  return n < bas ? bas : (n > haut ? haut : n);
}
// A voice number plus one stored in a connection (1..16), or 0 when it names none.
inline int VoixPlusUn(float x) {
  int n = EntierSature(x);
  return n >= 1 && n <= 16 ? n : 0;
}
// A keyboard's MIDI channel: a stored 0 means every channel (-1).
inline int CanalClavier(const Clavier_2_0& c) {
  float x = LitClavier(c, kClavierCanal);
  return x == 0.0f ? -1 : Entier(x, -1, 15);
}

// The indices whose programming lays the keyboards out again (voices to
// keyboards, splits, channels).
inline bool IndexDisposition(int index) {
  switch (index) {
    case 118:
    case 119:
    case 120:
    case 121:
    case 149:
    case 150:
    case 152:
    case 153:
    case 154:
    case 165:
    case 166:
      return true;
    default:
      return false;
  }
}

// What the programming of an index does: its group, and for the groups that
// come in several units, the unit (oscillator, envelope, LFO, slot...).
enum class Groupe : uint8_t {
  Aucun,
  // layer sound
  Tune,
  Oscillateur,
  Filtre,
  Enveloppe,
  Bruit,
  Lfo,
  ProfondeursLfo,
  Glide,
  Drift,
  NiveauPan,
  Murmel,
  Rythm,
  // modulation routing
  RoutesLfo,
  Slot,
  AmountSlot,
  DestModulateur,
  ProfondeurModulateur,
  // global, keyboards, effects
  Volume,
  TuneGlobal,
  PitchBend,
  Molette,
  Spray,
  Joystick,
  ActifGeneral,
  Pedale,
  SurEch,
  Lfo3,
  ProfondeursJoystick,
  VoixClavier,
  ModeClavier,
  Arpeggiateur,
  AccordArp,
  OrdreVoix,
  RateArp,
  Delai,
  Phaser,
  Egaliseur,
  EqOn,
  PreDelai,
  Reverbe,
  ReverbOn,
  ReverbType,
  Route,
  // sequencer and voice connections
  SeqClock,
  SeqGates,
  SeqSelection,
  SeqTrigged,
  SeqTuned,
  SeqData,
  SeqPiste,
  SeqCancel,
  SeqEfface,
  SeqPasSuivant,
  SeqDecal,
  SeqNbrPas,
  SeqTranspose,
  SeqDecalSelect,
  ConnexionSeq,
  ConnexionRouteur,
};
struct stCasProgrammation {
  Groupe groupe;
  int8_t unite;
};
constexpr int kNbrIndexProgrammes = 538;  // 0..537
// The case of an index; Aucun outside 0..537 (programming/TableProgrammation.cpp).
const stCasProgrammation& CasProgrammation(int index);

// Group latches: while a whole program is programmed index by index, each group
// runs once, for the first of its indices (the rest find its latch raised).
enum Verrou : int {
  kVerrouLfo = 0,
  kVerrouSlot = 1,        // + slot 0..5
  kVerrouModulateur = 7,  // + MURMEL A, B, RHYTHM octo, hexa, terna, hoover, stutter
  kVerrouDispositionClavier = 14,
  kNbrVerrous = 16,
};

constexpr int kNbrSlotsLibres = 6;
constexpr int kNbrDestModulateurs = 7;  // MURMEL A, B and the five RHYTHM outputs
constexpr int kNbrSlotsConnexion = 20;  // 0..7 sequencer tracks, 8..19 note router
constexpr int kNbrVoix = 16;

// Voice owners.
enum Proprietaire : int { kLibre = 0, kLower = 1, kUpper = 2, kPisteSequenceur = 3, kRouteur = 4 };

// The float positions it reads are named in state/ZoneChunk.h.

}  // namespace prog
}  // namespace tolv
