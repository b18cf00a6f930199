#pragma once
// The persisted records of the plug-in core: one layer, one program and the
// whole state the host saves with a project.
//
// These layouts are stored formats (host projects, message payloads between
// processor and controller, default settings), so every size and offset is
// fixed by the checks below. A program is 5,735 four-byte slots; most hold a
// float, a few hold an int or part of a text. Parameter code addresses a slot
// by its float position, so generic access goes through byte copies
// (LitFlottant / EcritFlottant) that never reinterpret a slot; the ints and
// texts have typed members and are never reached through a float.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dsp/foundation/Invariants.h"
#include "presets/InfoPreset.h"

namespace tolv {

constexpr int kNbrLayers = 8;
constexpr int kNbrClaviers = 2;  // 0 LOWER, 1 UPPER
constexpr int kNbrFlottantsLayer = 199;
constexpr int kNbrFlottantsClavier = 58;
constexpr int kNbrFlottantsProgramme = 5735;
constexpr int kNbrPasSequenceur = 128;
constexpr int kNbrPistesSequenceur = 4;

// One layer (A..H) of a program: 199 floats; 0..167 are parameters, 168..198 unused.
struct Layer_1_0 {
  float valeurs[kNbrFlottantsLayer];
};
static_assert(sizeof(Layer_1_0) == 796, "Layer_1_0 is a stored format");

// One keyboard block (58 slots): numbers with two texts inside.
struct Clavier_2_0 {
  float valeurs[21];         // 0 channel, 1 low key, 2 high key, 3 play mode, 4 unison, 5..20 voice flags
  char ordreVoix[64];        // slots 21..36: voice order, NUL-terminated
  float arpeggiateur[11];    // slots 37..47
  char sequenceAccords[32];  // slots 48..55: arpeggio chord sequence, NUL-terminated
  float hold;                // slot 56
  float pitchBendRange;      // slot 57
};
static_assert(sizeof(Clavier_2_0) == kNbrFlottantsClavier * 4, "keyboard block");
static_assert(offsetof(Clavier_2_0, ordreVoix) == 21 * 4 && offsetof(Clavier_2_0, arpeggiateur) == 37 * 4 &&
                  offsetof(Clavier_2_0, sequenceAccords) == 48 * 4 && offsetof(Clavier_2_0, hold) == 56 * 4,
              "keyboard slots");

// One program: 22,940 bytes.
struct ParamProgramme_2_0 {
  float actifGeneral;                  // 0
  Layer_1_0 layers[kNbrLayers];        // 1 + 199k
  Clavier_2_0 claviers[kNbrClaviers];  // 1593 + 58k
  float globaux[3427 - 1709];          // 1709..3426: performance, sequencer, effects, modes
  InfoPreset infoProgramme;            // 3427
  InfoPreset infoSequenceur;           // 3653
  InfoPreset infoLayers[kNbrLayers];   // 3879 + 226k
  char nom[32];                        // 5687..5694
  int32_t modifie;                     // 5695: differs from its stored preset
  int32_t modifieAffiche;              // 5696: the value the editor last showed
  int32_t libre1[3];                   // 5697..5699
  int32_t numPresetSequenceur;         // 5700
  int32_t sequenceurModifie;           // 5701
  int32_t sequenceurModifieAffiche;    // 5702
  int32_t libre2[32];                  // 5703..5734
};
static_assert(sizeof(ParamProgramme_2_0) == 22940, "ParamProgramme_2_0 is a stored format");
static_assert(offsetof(ParamProgramme_2_0, layers) == 4 * 1 &&
                  offsetof(ParamProgramme_2_0, claviers) == 4 * 1593 &&
                  offsetof(ParamProgramme_2_0, globaux) == 4 * 1709,
              "layers, keyboards, globals");
static_assert(offsetof(ParamProgramme_2_0, infoProgramme) == 4 * 3427 &&
                  offsetof(ParamProgramme_2_0, infoSequenceur) == 4 * 3653 &&
                  offsetof(ParamProgramme_2_0, infoLayers) == 4 * 3879,
              "tag records");
static_assert(offsetof(ParamProgramme_2_0, nom) == 4 * 5687 &&
                  offsetof(ParamProgramme_2_0, modifie) == 4 * 5695 &&
                  offsetof(ParamProgramme_2_0, modifieAffiche) == 4 * 5696 &&
                  offsetof(ParamProgramme_2_0, numPresetSequenceur) == 4 * 5700 &&
                  offsetof(ParamProgramme_2_0, sequenceurModifie) == 4 * 5701 &&
                  offsetof(ParamProgramme_2_0, sequenceurModifieAffiche) == 4 * 5702 &&
                  offsetof(ParamProgramme_2_0, libre2) == 4 * 5703,
              "name and marks");

// The tag records the preset libraries edit in a program (its own, its
// pattern's, its layers'), one after another: they travel together.
constexpr int kNbrInfosProgramme = 2 + kNbrLayers;
static_assert(offsetof(ParamProgramme_2_0, infoSequenceur) ==
                      offsetof(ParamProgramme_2_0, infoProgramme) + sizeof(InfoPreset) &&
                  offsetof(ParamProgramme_2_0, infoLayers) ==
                      offsetof(ParamProgramme_2_0, infoProgramme) + 2 * sizeof(InfoPreset) &&
                  offsetof(ParamProgramme_2_0, nom) ==
                      offsetof(ParamProgramme_2_0, infoProgramme) + kNbrInfosProgramme * sizeof(InfoPreset),
              "the tag records are one block");
// A program's tag records as one array, reached from the program itself (so a
// copy of all of them is a copy inside the program, not past its first record).
inline InfoPreset* InfosProgramme(ParamProgramme_2_0& p) {
  return reinterpret_cast<InfoPreset*>(reinterpret_cast<unsigned char*>(&p) +
                                       offsetof(ParamProgramme_2_0, infoProgramme));
}
inline const InfoPreset* InfosProgramme(const ParamProgramme_2_0& p) {
  return reinterpret_cast<const InfoPreset*>(reinterpret_cast<const unsigned char*>(&p) +
                                             offsetof(ParamProgramme_2_0, infoProgramme));
}

// The whole state: 46,128 bytes, version 1.02.
struct ZoneChunk_2_0 {
  float version;                     // 0
  ParamProgramme_2_0 programmes[2];  // 4 (A), 22,944 (B)
  float selecteurAB;                 // 45,884: below 0.5 selects A
  float sustainPedalOption;          // 45,888 SUSTAIN_PEDAL
  float incrWheel;                   // 45,892 INCR_WHEEL
  float choixTailleGui;              // 45,896 CHOIX_TAILLE_GUI
  float popUpActive;                 // 45,900 POP_UP_ACTIVE
  float nomPopUpActive;              // 45,904 NOM_POP_UP_ACTIVE
  float guiFollowPreset;             // 45,908 GUI_FOLLOW_PRESET
  float outputLevelFollowPreset;     // 45,912 OUTPUT_LEVEL_FOLLOW_PRESET
  float freqAsBpm;                   // 45,916 FREQ_AS_BPM
  float rafraichissementVumetre;     // 45,920 RAFRAICHISSEMENT_VUMETRE
  float triGroupes[6];               // 45,924: sub-group/group sort codes of programs, patterns, layers
  float popUpSwitchActive;           // 45,948 POP_UP_SWITCH_ACTIVE
  uint8_t inutilise[8];              // 45,952
  char texte[40];                    // 45,960: carried with the state, read by nothing
  int32_t inutiliseEntier;           // 46,000
  float expressionAsAfter;           // 46,004 EXPRESSION_AS_AFTER
  float disableDownsizeAtLaunch;     // 46,008 DISABLE_DOWNSIZEATLAUNCH
  float valeursPerformance[5];       // 46,012: sustain, foot expression, aftertouch, preset up, preset down
  float surEchantillonnageFiltre;    // 46,032: voice-filter oversampling choice
  uint8_t reserve[92];               // 46,036: cleared by the factory reset
};
static_assert(sizeof(ZoneChunk_2_0) == 46128, "ZoneChunk_2_0 is a stored format");
static_assert(offsetof(ZoneChunk_2_0, programmes) == 4 && offsetof(ZoneChunk_2_0, selecteurAB) == 45884 &&
                  offsetof(ZoneChunk_2_0, sustainPedalOption) == 45888 &&
                  offsetof(ZoneChunk_2_0, freqAsBpm) == 45916 &&
                  offsetof(ZoneChunk_2_0, triGroupes) == 45924 &&
                  offsetof(ZoneChunk_2_0, popUpSwitchActive) == 45948 &&
                  offsetof(ZoneChunk_2_0, texte) == 45960 &&
                  offsetof(ZoneChunk_2_0, inutiliseEntier) == 46000 &&
                  offsetof(ZoneChunk_2_0, expressionAsAfter) == 46004 &&
                  offsetof(ZoneChunk_2_0, valeursPerformance) == 46012 &&
                  offsetof(ZoneChunk_2_0, surEchantillonnageFiltre) == 46032 &&
                  offsetof(ZoneChunk_2_0, reserve) == 46036,
              "state record fields");

// The older state record (versions 1.00 up to 1.02), which a load converts
// into the one above (state/ChunkCopie.cpp): 29,824 bytes; the version, then
// programs A and B of 3,715 floats each (the keyboard blocks at the same float
// positions as above, the program's tag record and name at those below), then
// the A/B selector.
constexpr int kTailleZoneAncienne = 29824;
constexpr int kNbrFlottantsProgrammeAncien = 3715;
constexpr int kPosAncienInfoProgramme = 3419;
constexpr int kPosAncienNom = 3667;
constexpr int kOctetAncienSelecteurAB = 29724;

// Float positions inside a program that the code names (the rest are in the
// parameter tables). The one set of names: the store, the programming and the
// library loads all use these.
enum PositionProgramme : int {
  kPosActifGeneral = 0,
  kPosLayers = 1,
  kPosClaviers = 1593,
  kPosSelectVoice = 1709,
  kPosMuteSolo = 1710,
  kPosVolumeGeneral = 1726,
  kPosGlobalTune = 1727,
  kPosSpray = 1728,
  kPosClockSync = 1729,
  kPosPitchBend = 1730,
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
  kPosWheelJoystick1 = 1742,  // the wheel drives joystick routing 1
  kPosWheelJoystick2 = 1743,  // the wheel drives joystick routing 2
  kPosSelectLfo = 1744,
  kPosSelectEnv = 1745,
  kPosSelectKeybSeqInf = 1746,
  kPosSelectUpperLower = 1748,
  kPosSelectAffichageEffect = 1749,
  kPosSeqClock = 1750,
  kPosSeqGate1 = 1751,  // gates of sequencer tracks 1..4
  kPosSeqPlay = 1755,
  kPosSeqEfface = 1757,  // sequencer delete mode
  kPosSeqTrigged = 1759,
  kPosSeqTuned = 1760,
  kPosSeqOneShot = 1761,
  kPosSeqEcriture = 1762,
  kPosSequencerVoiceSelect = 1763,
  kPosSeqConnexions = 1767,
  kPosSeqNbrClock = 1775,
  kPosPistesVisibles = 1776,  // tracks shown, 1776..1779
  kPosSeqCheckVelo = 1780,
  kPosPistesHauteur = 1781,
  kPosPistesVelocite = 2293,
  kPosPistesTrigger = 2805,
  kPosFinPistes = 3317,
  kPosZoomOctave = 3317,  // the sequencer editor's zoom, just after the tracks
  kPosZoomDecalage = 3318,
  kPosRouteurConnexions = 3319,  // six triples: voice A + 1, voice B + 1, MIDI channel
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
  kPosSelectUpperFlottant = 3379,
  kPosSelectLowerFlottant = 3380,
  kPosSpread = 3381,
  kPosBalanceGroupes = 3382,
  kPosChorus1 = 3383,  // chorus type radio group: 3383..3385
  kPosModeSplitPoint = 3388,
  kPosSelectLegacyLayer = 3389,
  kPosSolo = 3390,
  kPosModeLien = 3392,
  kPosNbrVoixUpper = 3393,
  kPosNbrVoixLower = 3394,
  kPosRoutesEffets = 3395,  // chorus, delay, phaser, equaliser, reverb
  kPosTranspose = 3401,
};

// Keyboard floats the code names (inside Clavier_2_0).
enum PositionClavier : int {
  kClavierCanal = 0,  // MIDI channel, 0 for every channel
  kClavierNoteBasse = 1,
  kClavierNoteHaute = 2,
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

// Layer floats the code names (inside Layer_1_0::valeurs; each has its key in
// state/TableClesParametres.cpp). Oscillators, envelopes and LFOs are blocks of
// equal layout: a block's start plus a field.
enum PositionLayer : int {
  kLayerOsc1 = 0,
  kLayerOsc2 = 13,
  kLayerSynchroOsc2 = 26,
  kLayerModeVelmar = 27,
  kLayerFiltreFrequence = 28,
  kLayerFiltreResonance = 29,
  kLayerFiltreKeyb = 30,
  kLayerFiltreEnveloppe = 31,
  kLayerFiltreType = 32,  // radio group 32..36: LP1, LP2, BP1, BP2, HP
  kLayerFiltreLP1 = 32,
  kLayerFiltreLP2 = 33,
  kLayerFiltreBP1 = 34,
  kLayerFiltreBP2 = 35,
  kLayerFiltreHP = 36,
  kLayerFiltreInverse = 37,  // inverted filter envelope
  kLayerFiltreOverdrive = 38,
  kLayerFiltrePreDrive = 39,
  kLayerEnveloppes = 40,  // four envelopes of kNbrFlottantsEnveloppe floats
  kLayerEquilibre = 64,
  kLayerNiveau = 65,
  kLayerTune = 66,
  kLayerDrift = 67,
  kLayerPanStereo = 68,
  kLayerGlideOsc1 = 69,
  kLayerGlideOsc2 = 70,
  kLayerGlideFiltre = 71,
  kLayerGlideOn = 72,
  kLayerPortamentoOn = 73,
  kLayerGlideRate = 74,
  kLayerGlideAmount = 76,
  kLayerBruitRose = 78,
  kLayerBruitNiveau = 79,
  kLayerLfo1 = 80,  // two LFOs of kNbrFlottantsLfo floats
  kLayerLfo2 = 94,
  kLayerMurmelRate = 108,
  kLayerMurmelDelay = 109,
  kLayerMurmelFade = 110,
  kLayerMurmelWidth = 113,
  kLayerMurmelGlide = 114,
  kLayerMurmelType = 117,
  kLayerMurmelSync = 118,
  kLayerRythmRate = 120,
  kLayerRythmDelay = 121,
  kLayerRythmFade = 122,
  kLayerRythmGlide = 128,
  kLayerRythmPhase = 129,
  kLayerRythmSync = 135,
  kLayerRythmReset = 136,
  kLayerPortamentoLog = 167,
};
// Fields of an oscillator block.
enum ChampOscillateur : int {
  kOscRange = 0,
  kOscCoarse = 1,
  kOscTriangle = 2,
  kOscSaw = 3,
  kOscSquare = 4,
  kOscPulse = 5,
  kOscSawPwm = 6,
  kOscTrianglePwm = 7,
  kOscKeybOn = 8,
  kOscPwmCroise = 9,  // the other oscillator's PWM
  kOscRingMod = 10,
  kOscPulseWidth = 11,
  kOscNiveau = 12,
};
// Fields of an envelope block.
enum ChampEnveloppe : int {
  kEnvDelay = 0,
  kEnvSync = 1,
  kEnvAttaque = 2,
  kEnvDecay = 3,
  kEnvSustain = 4,
  kEnvRelease = 5,
  kNbrFlottantsEnveloppe = 6,
};
// Fields of an LFO block.
enum ChampLfo : int {
  kLfoRate = 0,
  kLfoWidth = 1,
  kLfoDelay = 2,
  kLfoFade = 3,
  kLfoProfondeurA = 4,
  kLfoProfondeurB = 5,
  kLfoSine = 6,
  kLfoTriangle = 7,
  kLfoSquare = 8,
  kLfoRampe = 9,
  kLfoSaw = 10,
  kLfoNoise = 11,
  kLfoSync = 12,
  kLfoReset = 13,
  kNbrFlottantsLfo = 14,
};

// Zone float positions (float index inside ZoneChunk_2_0).
enum PositionZone : int {
  kZoneSelecteur = 11471,
  kZoneTriGroupes = 11481,
  kZoneExpressionAsAfter = 11501,
  kZoneSurEchantillonnage = 11508,
  kZoneDerniere = 11531,
};

// Generic slot access by float position, through byte copies (the slot may be
// part of a typed region; it is never reinterpreted).
inline float LitFlottant(const ParamProgramme_2_0& p, int position) {
  TOLV_ASSERT(position >= 0 && position < kNbrFlottantsProgramme, "a float position inside the program");
  float v;
  memcpy(&v, reinterpret_cast<const unsigned char*>(&p) + 4 * position, 4);
  return v;
}
inline void EcritFlottant(ParamProgramme_2_0& p, int position, float v) {
  TOLV_ASSERT(position >= 0 && position < kNbrFlottantsProgramme, "a float position inside the program");
  memcpy(reinterpret_cast<unsigned char*>(&p) + 4 * position, &v, 4);
}
inline float LitFlottantZone(const ZoneChunk_2_0& z, int position) {
  TOLV_ASSERT(position >= 0 && static_cast<size_t>(position) < sizeof(ZoneChunk_2_0) / 4,
              "a float position inside the state");
  float v;
  memcpy(&v, reinterpret_cast<const unsigned char*>(&z) + 4 * position, 4);
  return v;
}
inline void EcritFlottantZone(ZoneChunk_2_0& z, int position, float v) {
  TOLV_ASSERT(position >= 0 && static_cast<size_t>(position) < sizeof(ZoneChunk_2_0) / 4,
              "a float position inside the state");
  memcpy(reinterpret_cast<unsigned char*>(&z) + 4 * position, &v, 4);
}
// Keyboard slot j (not one of the text slots).
inline float LitClavier(const Clavier_2_0& c, int j) {
  TOLV_ASSERT(j >= 0 && j < kNbrFlottantsClavier, "a float position inside the keyboard block");
  float v;
  memcpy(&v, reinterpret_cast<const unsigned char*>(&c) + 4 * j, 4);
  return v;
}
inline void EcritClavier(Clavier_2_0& c, int j, float v) {
  TOLV_ASSERT(j >= 0 && j < kNbrFlottantsClavier, "a float position inside the keyboard block");
  memcpy(reinterpret_cast<unsigned char*>(&c) + 4 * j, &v, 4);
}
// Copies `nombre` slots from `debut` on, byte for byte.
inline void CopieFlottants(ParamProgramme_2_0& dst, const ParamProgramme_2_0& src, int debut, int nombre) {
  TOLV_ASSERT(debut >= 0 && nombre >= 0 && debut + nombre <= kNbrFlottantsProgramme,
              "a span inside the program");
  memcpy(reinterpret_cast<unsigned char*>(&dst) + 4 * debut,
         reinterpret_cast<const unsigned char*>(&src) + 4 * debut, 4 * static_cast<size_t>(nombre));
}

}  // namespace tolv
