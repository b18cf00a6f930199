#pragma once
// The core's engine lock: whoever holds it may touch the engine, the programs
// and everything the audio thread renders from. The audio thread only ever
// tries it (one atomic exchange, never a wait and never a system call); the
// main thread may wait for it. Taking it orders memory (acquire), giving it
// back publishes every write made under it (release).

#include <atomic>

namespace tolv {

class CVerrouMoteur {
 public:
  // Any thread: takes the lock when it is free. Never waits.
  bool Essaie() { return !pris_.exchange(true, std::memory_order_acquire); }
  // Main thread only: waits (sleeping in short steps) until the lock is taken.
  void Prend();
  void Rend() { pris_.store(false, std::memory_order_release); }
  bool Pris() const { return pris_.load(std::memory_order_relaxed); }

 private:
  static_assert(std::atomic<bool>::is_always_lock_free, "the engine lock must not lock");
  std::atomic<bool> pris_{false};
};

// Gives a taken lock back as it goes out of scope, also when what runs under
// it throws (an allocation that fails), so that no later caller waits for good.
class CRendVerrou {
 public:
  explicit CRendVerrou(CVerrouMoteur& verrou, bool pris = true) : verrou_(verrou), pris_(pris) {}
  ~CRendVerrou() {
    if (pris_) verrou_.Rend();
  }
  CRendVerrou(const CRendVerrou&) = delete;
  CRendVerrou& operator=(const CRendVerrou&) = delete;

 private:
  CVerrouMoteur& verrou_;
  bool pris_;
};

}  // namespace tolv
