#pragma once
// What the audio thread publishes after each block for the main thread's
// status reports (the processor's housekeeping tick): which keys sound, which
// voices are gated, the MURMEL outputs of the edited layer and the step
// sequencer's state. Every field is an
// atomic written by the audio thread alone; a reader may see one block's keys
// beside the next block's gates, which a display does not mind.
//
// The sequencer's tracks (three kinds of 512 floats) are published on request
// only: the main thread sets `demandePistes`; the next block copies the
// engine's tracks into the current program and into `pistes`, then sets
// `pistesPretes` (release); the main thread reads `pistes` once it sees
// `pistesPretes` (acquire) and clears it. Only one side touches `pistes` at a time.

#include <atomic>
#include <cstdint>

#include "core/state/ZoneChunk.h"

namespace tolv {

struct stEtatPublie {
  std::atomic<uint32_t> notes[4] = {};       // bit n: key n sounds on either keyboard
  std::atomic<int32_t> clavierChange{0};     // set when the keyboards changed; the reader clears it
  std::atomic<uint32_t> voixDeclenchees{0};  // bit v: voice v's gate is above 0.5
  std::atomic<float> murmel[2] = {};
  std::atomic<int32_t> layerEdite{0};           // written by the main thread: the layer whose MURMEL is read
  std::atomic<uint32_t> pistesEnregistrees{0};  // bit t: sequencer track t holds a recording
  std::atomic<int32_t> pasSuivant{0};           // a step went by; the reader clears it
  std::atomic<int32_t> pasCourant{0};
  std::atomic<int32_t> nombrePas{0};
  std::atomic<int32_t> sequenceurEnMarche{0};
  std::atomic<int32_t> enregistrement{0};  // the current program's sequencer is in record mode

  std::atomic<int32_t> demandePistes{0};
  std::atomic<int32_t> pistesPretes{0};
  float pistes[3][kNbrPasSequenceur * kNbrPistesSequenceur] = {};  // pitch, velocity, trigger

  bool NoteActive(int note) const {
    return note >= 0 && note < 128 && (notes[note >> 5].load(std::memory_order_relaxed) >> (note & 31)) & 1u;
  }
};

}  // namespace tolv
