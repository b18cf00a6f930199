#include "host/AllocationsAudio.h"

#include <atomic>

namespace tolv::hote {

namespace {
thread_local bool enTraitement = false;
std::atomic<long> allocations{0};
}  // namespace

bool EnTraitement() { return enTraitement; }
void MarqueTraitement(bool oui) { enTraitement = oui; }

void NoteAllocation() {
  if (enTraitement) allocations.fetch_add(1, std::memory_order_relaxed);
}

long AllocationsEnTraitement() { return allocations.load(std::memory_order_relaxed); }

}  // namespace tolv::hote
