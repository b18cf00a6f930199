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

// Float positions inside a program that the code names (the rest are in the
// parameter tables).
enum PositionProgramme : int {
  kPosActifGeneral = 0,
  kPosLayers = 1,
  kPosClaviers = 1593,
  kPosSelectVoice = 1709,
  kPosMuteSolo = 1710,
  kPosGlobalTune = 1727,
  kPosPitchBend = 1730,
  kPosSelectUpperLower = 1748,
  kPosSequencerVoiceSelect = 1763,
  kPosSeqNbrClock = 1775,
  kPosSeqCheckVelo = 1780,
  kPosPistesHauteur = 1781,
  kPosPistesVelocite = 2293,
  kPosPistesTrigger = 2805,
  kPosFinPistes = 3317,
  kPosModeSplitPoint = 3388,
  kPosSelectLegacyLayer = 3389,
  kPosModeLien = 3392,
  kPosTranspose = 3401,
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
  float v;
  memcpy(&v, reinterpret_cast<const unsigned char*>(&p) + 4 * position, 4);
  return v;
}
inline void EcritFlottant(ParamProgramme_2_0& p, int position, float v) {
  memcpy(reinterpret_cast<unsigned char*>(&p) + 4 * position, &v, 4);
}
inline float LitFlottantZone(const ZoneChunk_2_0& z, int position) {
  float v;
  memcpy(&v, reinterpret_cast<const unsigned char*>(&z) + 4 * position, 4);
  return v;
}
inline void EcritFlottantZone(ZoneChunk_2_0& z, int position, float v) {
  memcpy(reinterpret_cast<unsigned char*>(&z) + 4 * position, &v, 4);
}
// Keyboard slot j (not one of the text slots).
inline float LitClavier(const Clavier_2_0& c, int j) {
  float v;
  memcpy(&v, reinterpret_cast<const unsigned char*>(&c) + 4 * j, 4);
  return v;
}
inline void EcritClavier(Clavier_2_0& c, int j, float v) {
  memcpy(reinterpret_cast<unsigned char*>(&c) + 4 * j, &v, 4);
}
// Copies `nombre` slots from `debut` on, byte for byte.
inline void CopieFlottants(ParamProgramme_2_0& dst, const ParamProgramme_2_0& src, int debut, int nombre) {
  memcpy(reinterpret_cast<unsigned char*>(&dst) + 4 * debut,
         reinterpret_cast<const unsigned char*>(&src) + 4 * debut, 4 * static_cast<size_t>(nombre));
}

}  // namespace tolv
