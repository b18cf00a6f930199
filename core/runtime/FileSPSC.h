#pragma once
// A bounded queue of fixed records between two threads: one writer and one
// reader at a time, no lock, no allocation after construction.
//
// The writer fills the slot at its index, then publishes it by storing the
// write index with release order; the reader loads that index with acquire
// order, so it sees the slot complete, and frees the slot by storing the read
// index with release order, which the writer loads with acquire order before
// it reuses the slot. "One reader at a time" may be two threads taking turns,
// provided they hand over through something that orders memory (the core's
// engine lock does: the audio thread reads while it holds it, the main thread
// reads only while it holds it).

#include <atomic>
#include <cstdint>

namespace tolv {

template <class T, int N>
class CFileSPSC {
  static_assert(N >= 2 && (N & (N - 1)) == 0, "a power of two");
  static_assert(std::atomic<uint32_t>::is_always_lock_free, "the queue must not lock");

 public:
  static constexpr int kCapacite = N - 1;

  // Writer. False (nothing queued) when the queue is full.
  bool Ecrit(const T& valeur) {
    const uint32_t w = ecriture_.load(std::memory_order_relaxed);
    if (((w + 1) & (N - 1)) == lecture_.load(std::memory_order_acquire)) return false;
    entrees_[w] = valeur;
    ecriture_.store((w + 1) & (N - 1), std::memory_order_release);
    return true;
  }

  // Reader. False when nothing is queued.
  bool Lit(T& valeur) {
    const uint32_t r = lecture_.load(std::memory_order_relaxed);
    if (r == ecriture_.load(std::memory_order_acquire)) return false;
    valeur = entrees_[r];
    lecture_.store((r + 1) & (N - 1), std::memory_order_release);
    return true;
  }

  bool Vide() const {
    return lecture_.load(std::memory_order_acquire) == ecriture_.load(std::memory_order_acquire);
  }

 private:
  T entrees_[N];
  std::atomic<uint32_t> ecriture_{0};
  std::atomic<uint32_t> lecture_{0};
};

}  // namespace tolv
