#include "dsp/foundation/MemoireLigne.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace tolv {
namespace {

size_t Page() {
  static const size_t page = [] {
    const long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<size_t>(p) : size_t{4096};
  }();
  return page;
}

bool Mappe(size_t octets) { return octets >= Page(); }
size_t Arrondi(size_t octets) { return (octets + Page() - 1) / Page() * Page(); }

}  // namespace

void* AlloueResident(size_t octets) {
  if (!Mappe(octets)) return ::operator new(octets > 0 ? octets : 1);
  // Fresh anonymous pages read +0; MAP_POPULATE maps them all now.
  void* p = mmap(nullptr, Arrondi(octets), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                 -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return p;
}

void LibereResident(void* bloc, size_t octets) {
  if (bloc == nullptr) return;
  if (!Mappe(octets))
    ::operator delete(bloc);
  else
    munmap(bloc, Arrondi(octets));
}

double* AlloueLigne(size_t n) {
  if (n == 0) return nullptr;
  if (!Mappe(n * sizeof(double))) return new double[n]();
  return static_cast<double*>(AlloueResident(n * sizeof(double)));
}

void LibereLigne(double* ligne, size_t n) {
  if (ligne == nullptr) return;
  if (!Mappe(n * sizeof(double)))
    delete[] ligne;
  else
    LibereResident(ligne, n * sizeof(double));
}

}  // namespace tolv
