#include "host/AllocationsAudio.h"

#include <atomic>
#include <execinfo.h>

namespace tolv::hote {

namespace {
thread_local bool enTraitement = false;
std::atomic<long> allocations{0};
std::atomic<long> fichiers[kNbrAppelsFichier] = {};
std::atomic<const char*> premierAppel{nullptr};
}  // namespace

bool EnTraitement() { return enTraitement; }
void MarqueTraitement(bool oui) { enTraitement = oui; }

void NoteAllocation() {
  if (enTraitement) allocations.fetch_add(1, std::memory_order_relaxed);
}

long AllocationsEnTraitement() { return allocations.load(std::memory_order_relaxed); }

void NoteFichier(eAppelFichier genre, const char* appel) {
  if (!enTraitement || genre < 0 || genre >= kNbrAppelsFichier) return;
  fichiers[genre].fetch_add(1, std::memory_order_relaxed);
  { static int n=0; if (n++ < 3) { void* b[40]; int k=backtrace(b,40); backtrace_symbols_fd(b,k,2);} }
  const char* rien = nullptr;
  premierAppel.compare_exchange_strong(rien, appel, std::memory_order_relaxed);
}

long FichiersEnTraitement(eAppelFichier genre) {
  return genre >= 0 && genre < kNbrAppelsFichier ? fichiers[genre].load(std::memory_order_relaxed) : 0;
}

long FichiersEnTraitement() {
  long n = 0;
  for (const auto& f : fichiers) n += f.load(std::memory_order_relaxed);
  return n;
}

const char* PremierAppelFichier() {
  const char* a = premierAppel.load(std::memory_order_relaxed);
  return a != nullptr ? a : "";
}

}  // namespace tolv::hote
