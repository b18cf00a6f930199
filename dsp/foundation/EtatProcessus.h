#pragma once
// Process-wide state shared by every instance of a module class: the class's
// logistic-map random source and its live-instance counter.
//
// Several plug-in instances may construct modules on different threads, so both
// live in atomics; relaxed order is enough (no other data is published through
// them) and gives exactly the single-thread sequence when only one thread draws.
// Tests reset every registered source and counter with ReinitialiseEtatsProcessus()
// so that results never depend on test order.

#include <atomic>
#include <cstdint>

namespace tolv {

// x <- r x (1 - x), started at a fixed seed; an exact 0 or 1 is replaced by a guard.
class CSourceLogistique {
 public:
  CSourceLogistique(double r, double depart, double gardeZero, double gardeUn);
  CSourceLogistique(const CSourceLogistique&) = delete;
  CSourceLogistique& operator=(const CSourceLogistique&) = delete;

  double Tire();  // advances the map once and returns the new value
  double Valeur() const { return x_.load(std::memory_order_relaxed); }
  void Fixe(double x) { x_.store(x, std::memory_order_relaxed); }
  void Reinitialise() { Fixe(depart_); }

 private:
  std::atomic<double> x_;
  const double r_, depart_, gardeZero_, gardeUn_;
};

// Live instances of one class; a decrement from 1 or less leaves 0.
class CCompteurInstances {
 public:
  CCompteurInstances();
  CCompteurInstances(const CCompteurInstances&) = delete;
  CCompteurInstances& operator=(const CCompteurInstances&) = delete;

  int Incremente();  // returns the count after the increment
  void Decremente();
  int Valeur() const { return n_.load(std::memory_order_relaxed); }
  void Reinitialise() { n_.store(0, std::memory_order_relaxed); }

 private:
  std::atomic<int> n_{0};
};

// Resets every random source to its seed and every instance counter to 0.
// For tests only: call it while no module is alive.
void ReinitialiseEtatsProcessus();

}  // namespace tolv
