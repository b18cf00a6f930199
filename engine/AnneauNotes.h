#pragma once
// Ring of note events between the core's event dispatch and the engine's frame
// pass: notes arrive between frames and the keyboards may only change state at a
// frame start, so each event waits here until the next frame drains the ring.
//
// 64 entries, at most 63 pending. A full ring refuses the newest event and
// counts it; a queued event is never overwritten, so the writer can never
// overtake the reader.
//
// Hand-over: one writer and one reader at a time (single producer, single
// consumer). The writer fills the entry, then publishes it by storing the write
// index with release order; the reader loads that index with acquire order, so it
// sees the entry complete, and frees the entry by storing the read index with
// release order, which the writer loads with acquire order before reusing it. The
// writer is the core's dispatch on the audio thread, or the state loader on the
// main thread while the audio thread is not dispatching; the reader is the frame
// pass. No lock, and both indices are lock-free atomics.

#include <atomic>
#include <cstdint>

namespace tolv {

struct stEvenementNote {
  int32_t canal = -1;
  int32_t note = -1;  // -1 with on = 0: all notes off
  int32_t on = 0;
  int32_t velocite = 0;
};

class CAnneauNotes {
 public:
  static constexpr int kTaille = 64;

  // Empties the ring (every entry channel and note -1) and the refusal count.
  // Only while neither side is running.
  void Vide();

  // Queues one event: a note-on (on = 1) has its note clamped to 0..127, anything
  // else is a note-off with the note as given. Returns false when the ring was
  // full and the event was refused.
  bool Ecrit(int note, int on, int velocite, int canal);

  // Takes the oldest pending event. Returns false when none is pending.
  bool Lit(stEvenementNote& e);

  int EnAttente() const;
  int Refuses() const { return refuses_.load(std::memory_order_relaxed); }

 private:
  static_assert(std::atomic<int32_t>::is_always_lock_free, "the ring must not lock");
  stEvenementNote entrees_[kTaille];
  std::atomic<int32_t> ecriture_{0};
  std::atomic<int32_t> lecture_{0};
  std::atomic<int32_t> refuses_{0};
};

}  // namespace tolv
