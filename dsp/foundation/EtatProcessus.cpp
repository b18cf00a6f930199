/*
 * Draws and counts change through atomic read-modify-write steps, so concurrent callers never lose
 * one. Constructors record their object's address in a fixed-size registry, which the final reset
 * walks to restore starting values. Entries are never removed, so a registered object must outlive
 * any later reset.
 */
#include "dsp/foundation/EtatProcessus.h"

#include <array>

namespace tolv {
namespace {

// Sources and counters are static objects registered during static
// initialisation (single-threaded); the registry is only read afterwards.
constexpr int kMaxEnregistres = 128;

struct Registre {
  std::array<CSourceLogistique*, kMaxEnregistres> sources{};
  std::array<CCompteurInstances*, kMaxEnregistres> compteurs{};
  int nSources = 0;
  int nCompteurs = 0;
};

// Built on first call, so constructors running during static initialisation find it ready whatever
// the file order.
Registre& LeRegistre() {
  static Registre r;
  return r;
}

}  // namespace

CSourceLogistique::CSourceLogistique(double r, double depart, double gardeZero, double gardeUn)
    : x_(depart), r_(r), depart_(depart), gardeZero_(gardeZero), gardeUn_(gardeUn) {
  Registre& reg = LeRegistre();
  // Past 128 objects, a source still draws but the reset skips it.
  if (reg.nSources < kMaxEnregistres) reg.sources[reg.nSources++] = this;
}

double CSourceLogistique::Tire() {
  double x = x_.load(std::memory_order_relaxed);
  double suivant;
  do {
    suivant = r_ * x * (1.0 - x);
    // Zero maps to itself and would freeze the sequence; 1 would give r * 1 * 0 = 0 next.
    if (suivant == 0.0) suivant = gardeZero_;
    if (suivant == 1.0) suivant = gardeUn_;
  } while (!x_.compare_exchange_weak(x, suivant, std::memory_order_relaxed));
  return suivant;
}

CCompteurInstances::CCompteurInstances() {
  Registre& reg = LeRegistre();
  if (reg.nCompteurs < kMaxEnregistres) reg.compteurs[reg.nCompteurs++] = this;
}

int CCompteurInstances::Incremente() { return n_.fetch_add(1, std::memory_order_relaxed) + 1; }

void CCompteurInstances::Decremente() {
  int n = n_.load(std::memory_order_relaxed);
  // A failed exchange reloads n, so the new value is recomputed: 2 gives 1, 0 stays 0.
  while (!n_.compare_exchange_weak(n, n > 1 ? n - 1 : 0, std::memory_order_relaxed)) {
  }
}

void ReinitialiseEtatsProcessus() {
  Registre& reg = LeRegistre();
  for (int i = 0; i < reg.nSources; ++i) reg.sources[i]->Reinitialise();
  for (int i = 0; i < reg.nCompteurs; ++i) reg.compteurs[i]->Reinitialise();
}

}  // namespace tolv
