#pragma once
// Commands from the main thread to the core's block renderer: small fixed
// records in a single-producer queue (runtime/FileSPSC.h), drained at the start of each
// block by whoever holds the engine lock, with their payloads (a program, a
// layer, a sequencer track, the maps of a map file) in a pool of four fixed
// buffers. The producer takes a free buffer, fills it and names it in the
// command; the consumer gives it back when the command has run (an atomic flag
// per buffer, release on give-back, acquire on take).

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/runtime/FileSPSC.h"
#include "core/state/ZoneChunk.h"
#include "dsp/foundation/Invariants.h"

namespace tolv {

struct stCommande {
  enum Genre : int32_t {
    kParametreEditeur,  // a: index, valeur: setParameter with the GUI-origin flag (message "UpdateParameter")
    kEvenementEditeur,  // a..e: note, velocity, channel, pedal, modifier flags (message "TraitEvenement")
    kSelectionLayers,   // a: edited layer, b: selection bits of layers 0..7 ("MajCurrentVoiceSelect")
    kFondu,             // the program-change fade, b: the request's number; a: what the block swaps
                        // in at the silence (CSyntheVorn::GenreEchange: 1 the payload program,
                        // 2 the record in slot c, 3 its two programs), 0: the main thread swaps
    kLayer,             // payload Layer_1_0 into the layer transfer buffer ("ChunkLayer")
    kSequence,          // payload program over the current one, then the sequencer ("ChunkPresetSequenceur")
    kPiste,             // a: kind 0..2, payload 512 floats ("MiseAJourAlgoSequenceur...")
    kPlanMidi,          // payload stPlanMidi: the maps of a map file
    kInfos,             // payload: the current program's tag records ("ChunkInfoPreset")
  };
  int32_t genre = kParametreEditeur;
  int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
  float valeur = 0.0f;
  int32_t charge = -1;  // payload buffer, -1 none
};

class CCommandesCoeur {
 public:
  static constexpr int kNbrCharges = 4;
  static constexpr size_t kTailleCharge = sizeof(ParamProgramme_2_0);

  CCommandesCoeur() : charges_(new Tampon[kNbrCharges]) {}

  // Producer. A free payload buffer, or -1 when all four are in flight.
  int PrendCharge() {
    for (int i = 0; i < kNbrCharges; ++i) {
      int libre = 0;
      if (occupee_[i].load(std::memory_order_acquire) == 0 &&
          occupee_[i].compare_exchange_strong(libre, 1, std::memory_order_acquire))
        return i;
    }
    return -1;
  }
  void* Charge(int i) {
    TOLV_ASSERT(i >= 0 && i < kNbrCharges, "a payload buffer taken by PrendCharge");
    return charges_[i].octets;
  }
  const void* Charge(int i) const {
    TOLV_ASSERT(i >= 0 && i < kNbrCharges, "a payload buffer taken by PrendCharge");
    return charges_[i].octets;
  }
  // Either side: the buffer is free again.
  void RendCharge(int i) {
    if (i >= 0 && i < kNbrCharges) occupee_[i].store(0, std::memory_order_release);
  }

  bool Ecrit(const stCommande& c) {
    if (!file_.Ecrit(c)) return false;
    ecrites_.store(ecrites_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return true;
  }
  bool Lit(stCommande& c) {
    if (!file_.Lit(c)) return false;
    lues_.store(lues_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    return true;
  }
  // Commands written (producer's count) and read (consumer's count) so far, wrapping.
  uint32_t Ecrites() const { return ecrites_.load(std::memory_order_relaxed); }
  uint32_t Lues() const { return lues_.load(std::memory_order_acquire); }
  // The consumer has read every command written before the producer's count `ecrites`.
  bool LuJusque(uint32_t ecrites) const { return static_cast<int32_t>(Lues() - ecrites) >= 0; }
  bool Vide() const { return file_.Vide(); }

 private:
  struct Tampon {
    alignas(8) unsigned char octets[kTailleCharge];
  };
  CFileSPSC<stCommande, 1024> file_;
  std::unique_ptr<Tampon[]> charges_;
  std::atomic<int> occupee_[kNbrCharges] = {};
  std::atomic<uint32_t> ecrites_{0}, lues_{0};
};

}  // namespace tolv
