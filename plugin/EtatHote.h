#pragma once
// The processor's state in a host stream, read by the processor (setState) and
// by the controller (setComponentState): either the state record as it is
// (46,128 bytes), or the record as the VST 2 version of the instrument saved it,
// wrapped in the VST 2 compatibility header:
//
//   offset  size  field
//        0     4  "VstW"
//        4     4  header length, big-endian
//        8     4  version
//       12     4  bypass
//       16   156  VST 2 bank header
//      172     4  state size N, big-endian
//      176     N  the state as the VST 2 version stored it
//
// Every read checks its byte count; the wrapped size is read unsigned and must
// be 1 .. kTailleEtatMax and no longer than what the stream still holds. The
// controller's own state (a byte-order byte and 128 UTF-16 code units) is here too.

#include <cstdint>
#include <vector>

#include "pluginterfaces/base/ibstream.h"

namespace tolv::vst {

constexpr uint32_t kTailleEtatMax = 1u << 20;  // 1 MB
constexpr int kDebutEtatEnveloppe = 176;

// Reads the state from the stream into `etat` (resized to the state's size):
// the raw record needs `tailleBrute` bytes, a wrapped one its own size. False,
// with `etat` emptied, for any stream that is neither.
bool LitEtatProcesseur(Steinberg::IBStream* flux, uint32_t tailleBrute, std::vector<uint8_t>& etat);

// Writes n bytes in one write; false unless all were taken.
bool EcritOctets(Steinberg::IBStream* flux, const void* donnees, int32_t n);

// The controller's state: 1 byte of byte order (0: little-endian) and 128 code units.
constexpr int kUnitesTexteControleur = 128;
constexpr int kTailleEtatControleur = 1 + 2 * kUnitesTexteControleur;
bool LitEtatControleur(Steinberg::IBStream* flux, char16_t texte[kUnitesTexteControleur]);
bool EcritEtatControleur(Steinberg::IBStream* flux, const char16_t texte[kUnitesTexteControleur]);

}  // namespace tolv::vst
