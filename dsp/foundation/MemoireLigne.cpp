#include "dsp/foundation/MemoireLigne.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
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

// Blocks of 2 MB or more start on a 2 MB boundary, and their whole 2 MB
// stretches are offered to the system as large pages: filling one in costs about
// as much as a single small page, where a machine that pays for the first
// touch of every 4 kB page (a virtual machine with shadow page tables) spends
// milliseconds on each 2 MB. Only whole stretches inside the block are offered,
// so that nothing more becomes resident than the block's own pages.
constexpr size_t kGrandePage = size_t{2} << 20;
#if !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

void* MappeAligne(size_t taille) {
  void* brut =
      mmap(nullptr, taille + kGrandePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (brut == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t b = reinterpret_cast<uintptr_t>(brut);
  const uintptr_t debut = (b + kGrandePage - 1) / kGrandePage * kGrandePage;
  // What lies outside [debut, debut + taille) goes back at once: the block is
  // then one mapping of exactly its rounded size, as LibereResident unmaps it.
  if (debut > b) munmap(brut, debut - b);
  const uintptr_t fin = b + taille + kGrandePage;
  if (fin > debut + taille) munmap(reinterpret_cast<void*>(debut + taille), fin - (debut + taille));
  auto* p = reinterpret_cast<char*>(debut);
  madvise(p, taille / kGrandePage * kGrandePage, MADV_HUGEPAGE);
  // Fills every page in now (zeroed); a system without MADV_POPULATE_WRITE
  // (before Linux 5.14) takes a write of +0 per page instead.
  if (madvise(p, taille, MADV_POPULATE_WRITE) != 0)
    for (size_t o = 0; o < taille; o += Page()) *static_cast<volatile char*>(p + o) = 0;
  return p;
}

}  // namespace

void* AlloueResident(size_t octets) {
  if (!Mappe(octets)) return ::operator new(octets > 0 ? octets : 1);
  if (Arrondi(octets) >= kGrandePage) return MappeAligne(Arrondi(octets));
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
