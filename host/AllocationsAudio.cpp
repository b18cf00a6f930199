/*
 * Counts allocations and file calls made by a thread while its own processing mark is set. The
 * mark is per thread, while the atomic totals are shared by all threads and only grow, so a caller
 * measures by difference.
 */
#include "host/AllocationsAudio.h"

#include <atomic>

namespace tolv::hote {

namespace {
// A flag, not a depth: in nested pairs, the inner MarqueTraitement(false) already ends the
// counting.
thread_local bool enTraitement = false;
std::atomic<long> allocations{0};
std::atomic<long> fichiers[kNbrAppelsFichier] = {};
}  // namespace

bool EnTraitement() { return enTraitement; }
void MarqueTraitement(bool oui) { enTraitement = oui; }

void NoteAllocation() {
  if (enTraitement) allocations.fetch_add(1, std::memory_order_relaxed);
}

long AllocationsEnTraitement() { return allocations.load(std::memory_order_relaxed); }

void NoteFichier(eAppelFichier genre) {
  if (enTraitement && genre >= 0 && genre < kNbrAppelsFichier)
    fichiers[genre].fetch_add(1, std::memory_order_relaxed);
}

long FichiersEnTraitement(eAppelFichier genre) {
  return genre >= 0 && genre < kNbrAppelsFichier ? fichiers[genre].load(std::memory_order_relaxed) : 0;
}

long FichiersEnTraitement() {
  long n = 0;
  for (const auto& f : fichiers) n += f.load(std::memory_order_relaxed);
  return n;
}

}  // namespace tolv::hote
