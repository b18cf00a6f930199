#pragma once
// What the audio thread publishes after each block for the main thread's
// status reports (the processor's housekeeping tick): which keys sound, which
// voices are gated, the MURMEL outputs of the edited layer and the step
// sequencer's state. Every field is an
// atomic written by the audio thread alone; a reader may see one block's keys
// beside the next block's gates, which a display does not mind.

#include <atomic>
#include <cstdint>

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

  bool NoteActive(int note) const {
    return note >= 0 && note < 128 && (notes[note >> 5].load(std::memory_order_relaxed) >> (note & 31)) & 1u;
  }
};

}  // namespace tolv
