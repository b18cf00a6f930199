#pragma once
// Patch-bay ids of the voice: which member module, which slot (oscillator channel
// or index among the modules of one kind) and which port each source id and each
// destination id names. Blocks of ids leave room for more modules of a kind than
// the voice holds; those reserved ids name nothing and every operation on them
// does nothing. The tables are plain data (SemIds.cpp); CSem does the dispatch.

#include <cstdint>

namespace tolv {

// Member modules of the voice that ids can name.
enum class ModuleSem : uint8_t {
  kAucun,        // reserved or unassigned id
  kOscillateur,  // slot = channel 0 or 1
  kLecteur,      // sample player
  kChaos,        // chaotic oscillator
  kOscFM,        // FM oscillator
  kVca1,         // amplifiers 1..3, slot 0..2
  kVca2,
  kVca3,  // the source mixer
  kVca4,
  kVca6,
  kEnveloppe,  // slot 0..3
  kLfo,        // slot 0..2
  kMurmel,
  kRythm,
  kVoltageProcessor,
  kSampleAndHold,
  kFiltreStatique,
  kFiltreDynamique,  // the voice filter
  kFiltre12dB,
  kFiltreFormant,
  kRingMod,
};

// How an input takes its connections.
enum class GenreEntree : uint8_t {
  kListe,        // ConnectionEntree / DeconnectionEntree by key
  kTriggCle,     // envelope and LFO triggers: ConnectionTrigg with a key
  kTriggUnique,  // MURMEL and RHYTHM triggers: one source, no key
};

struct stIdSource {
  ModuleSem module;
  int8_t slot;
  int8_t port;  // output port; unused by single-output modules
};

struct stIdDestination {
  ModuleSem module;
  int8_t slot;
  int8_t port;  // input port or input type
  GenreEntree genre;
  bool amount;  // whether InitAmountStructureEchange acts on the id
};

constexpr int kNombreIdsSource = 164;       // 0..163; 86..121 are the engine's
constexpr int kNombreIdsDestination = 339;  // 0..338

extern const stIdSource kIdsSource[kNombreIdsSource];
extern const stIdDestination kIdsDestination[kNombreIdsDestination];

// Row of an id, or a row naming nothing for an id outside the voice's range.
const stIdSource& IdSource(int id);
const stIdDestination& IdDestination(int id);

}  // namespace tolv
