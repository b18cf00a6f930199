#pragma once
// Shared vocabulary of the engine programming (programming/Programmation*.cpp,
// programming/Reprogrammation.cpp): the float positions it reads, the group latches, and the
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
  float x = LitClavier(c, 0);
  return x == 0.0f ? -1 : Entier(x, -1, 15);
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

// Program floats read by the programming (the store's own are in parameters/ParametresStockage.cpp).
enum : int {
  kPosVolumeGeneral = 1726,
  kPosSpray = 1728,
  kPosClockSync = 1729,
  kPosMolette = 1731,
  kPosJoystickV = 1733,
  kPosJoystickH = 1734,
  kPosLfo3Grossier = 1735,
  kPosLfo3Fin = 1736,
  kPosLfo3VersOsc = 1737,
  kPosBendVersOsc = 1738,
  kPosLfo3VersFiltre = 1739,
  kPosBendVersFiltre = 1740,
  kPosSelectJoystick = 1741,
  kPosSeqClock = 1750,
  kPosSeqGate1 = 1751,
  kPosSeqPlay = 1755,
  kPosSeqTrigged = 1759,
  kPosSeqTuned = 1760,
  kPosSeqOneShot = 1761,
  kPosSeqEcriture = 1762,
  kPosSeqConnexions = 1767,
  kPosChorusVitesse = 3337,
  kPosChorusType = 3338,
  kPosChorusAlgo = 3339,
  kPosChorusAmount = 3340,
  kPosChorusDryWet = 3342,
  kPosChorusStereo = 3343,
  kPosChorusOn = 3344,
  kPosDelaiTempsG = 3345,
  kPosDelaiTempsD = 3346,
  kPosDelaiRetourG = 3347,
  kPosDelaiRetourD = 3348,
  kPosDelaiDryWet = 3349,
  kPosDelaiSync = 3350,
  kPosDelaiOn = 3351,
  kPosPhaserOn = 3352,
  kPosPhaserVitesse = 3353,
  kPosPhaserAmount = 3354,
  kPosPhaserStereo = 3355,
  kPosPhaserResonance = 3356,
  kPosPhaserBalayage = 3357,
  kPosPhaserDryWet = 3358,
  kPosEqOn = 3360,
  kPosEqFiltre1On = 3361,
  kPosEqFiltre2On = 3362,
  kPosEqFreq1 = 3363,
  kPosEqFreq2 = 3366,
  kPosReverbOn = 3369,
  kPosPreDelai = 3370,
  kPosReverbTemps = 3371,
  kPosReverbAmorti = 3372,
  kPosReverbType = 3373,
  kPosReverbFiltre = 3374,
  kPosReverbNiveau = 3375,
  kPosSplit = 3377,
  kPosDouble = 3378,
  kPosSelectLowerFlottant = 3380,
  kPosSpread = 3381,
  kPosBalanceGroupes = 3382,
  kPosChorus1 = 3383,
  kPosSolo = 3390,
  kPosNbrVoixUpper = 3393,
  kPosNbrVoixLower = 3394,
  kPosRoutesEffets = 3395,       // chorus, delay, phaser, equaliser, reverb
  kPosRouteurConnexions = 3319,  // six triples: voice A + 1, voice B + 1, MIDI channel
};

// Keyboard floats.
enum : int {
  kClavierMode = 3,
  kClavierUnisson = 4,
  kClavierVoix = 5,  // + voice 0..15
  kClavierArpOn = 37,
  kClavierArpMonte = 38,
  kClavierArpDescend = 39,
  kClavierArpOctave = 40,
  kClavierArpPoly = 41,
  kClavierArpRate = 42,
  kClavierArpSync = 43,
  kClavierArpSwing = 44,
  kClavierArpGate = 45,
  kClavierArpType = 46,
  kClavierArpNbrOctaves = 47,
  kClavierHold = 56,
};

// Layer floats.
enum : int {
  kLayerEquilibre = 64,
  kLayerNiveau = 65,
  kLayerPanStereo = 68,
};

}  // namespace prog
}  // namespace tolv
