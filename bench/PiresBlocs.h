#pragma once
// The slowest blocks of a benchmark run, kept with what they did: the block's
// thread CPU time and wall time, the minor page faults and context switches
// the thread took during it, the main thread's action at the time and the
// time of each step of the block (engine/TraceBloc.h). A fixed array, filled
// on the rendering thread between two blocks and printed after the run.
//
// Step times are time-stamp counter cycles turned into milliseconds with the
// counter's rate measured over the run; they add up to the block's wall time,
// so a block whose CPU time is far above the sum of its steps was charged for
// something outside the process call's code (an interrupt, the kernel).

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/TraceBloc.h"

namespace tolv::bench {

// What the rendering thread has been charged so far: minor page faults and
// context switches (voluntary and not).
struct stComptesFil {
  long fautes = 0, commutations = 0;
  static stComptesFil Maintenant() {
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    return {r.ru_minflt, r.ru_nvcsw + r.ru_nivcsw};
  }
};

struct stBlocLent {
  double cpuMs = 0.0, murMs = 0.0;
  long fautes = 0, commutations = 0;
  long index = -1;
  int action = -1;
  stTraceBloc trace;
};

class CPiresBlocs {
 public:
  static constexpr int kNombre = 12;

  CPiresBlocs() { Horloge(debutTsc_, debut_); }

  void Note(const stBlocLent& b) {
    int plusPetit = 0;
    for (int k = 1; k < kNombre; ++k)
      if (blocs_[k].cpuMs < blocs_[plusPetit].cpuMs) plusPetit = k;
    if (b.cpuMs > blocs_[plusPetit].cpuMs) blocs_[plusPetit] = b;
  }

  // Slowest first: CPU and wall time, faults, switches, action, and each step that took time.
  void Imprime(std::FILE* f) const {
    uint64_t finTsc = 0;
    std::chrono::steady_clock::time_point fin;
    Horloge(finTsc, fin);
    const double secondes = std::chrono::duration<double>(fin - debut_).count();
    const double cyclesParMs =
        secondes > 0.0 ? 1e-3 * static_cast<double>(finTsc - debutTsc_) / secondes : 1.0;
    int ordre[kNombre];
    for (int k = 0; k < kNombre; ++k) ordre[k] = k;
    for (int i = 1; i < kNombre; ++i)
      for (int j = i; j > 0 && blocs_[ordre[j]].cpuMs > blocs_[ordre[j - 1]].cpuMs; --j) {
        const int t = ordre[j];
        ordre[j] = ordre[j - 1];
        ordre[j - 1] = t;
      }
    for (int k : ordre) {
      const stBlocLent& b = blocs_[k];
      if (b.index < 0) continue;
      std::fprintf(f,
                   "block %ld: cpu %.3f ms, wall %.3f ms, %ld page faults, %ld switches, main thread at %d |",
                   b.index, b.cpuMs, b.murMs, b.fautes, b.commutations, b.action);
      for (int e = 0; e < kNbrEtapesBloc; ++e) {
        const double ms = static_cast<double>(b.trace.cycles[e]) / cyclesParMs;
        if (ms >= 0.005 || (e != kEtapeHote && e != kEtapeCommandes && b.trace.entrees[e] > 0 && ms >= 0.001))
          std::fprintf(f, " %s %.3f", NomEtapeBloc(e), ms);
      }
      std::fprintf(f, "\n");
    }
  }

 private:
  static void Horloge(uint64_t& tsc, std::chrono::steady_clock::time_point& t) {
    t = std::chrono::steady_clock::now();
    tsc = stTraceBloc::Maintenant();
  }

  stBlocLent blocs_[kNombre];
  uint64_t debutTsc_ = 0;
  std::chrono::steady_clock::time_point debut_;
};

// The machine's own noise for the run: a thread beside the rendering one runs
// a fixed arithmetic kernel (no memory traffic, about 0.1 ms) once per block
// period and keeps the thread CPU time it is charged each time. Whatever its
// worst time has above its median was charged by the machine (interrupts, the
// kernel, a hypervisor that takes the processor away), not by the code: a
// block of the module can be charged as much.
class CTemoinCpu {
 public:
  ~CTemoinCpu() { Arrete(); }
  void Demarre(double periode, double secondes) {
    temps_.reserve(static_cast<size_t>(secondes / periode) + 16);
    fil_ = std::thread([this, periode] {
      const auto pas = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(periode));
      auto echeance = std::chrono::steady_clock::now();
      while (!fin_.load(std::memory_order_relaxed)) {
        const double t0 = Cpu();
        double x = 1.0001, y = 0.0;
        for (int i = 0; i < 60000; ++i) {
          y += x * 1.0000001;
          x = x * 0.9999999 + 1e-9;
        }
        puits_ = y;
        if (temps_.size() < temps_.capacity()) temps_.push_back(Cpu() - t0);
        echeance += pas;
        std::this_thread::sleep_until(echeance);
      }
    });
  }
  void Arrete() {
    fin_.store(true);
    if (fil_.joinable()) fil_.join();
  }
  // After Arrete: the median and the worst time in milliseconds, and the runs over `seuil` ms.
  double MedianeMs() const { return Tri(temps_.size() / 2); }
  double PireMs() const { return temps_.empty() ? 0.0 : Tri(temps_.size() - 1); }
  long AuDessus(double seuil) const {
    return static_cast<long>(
        std::count_if(temps_.begin(), temps_.end(), [&](double t) { return 1e3 * t > seuil; }));
  }

 private:
  static double Cpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  }
  double Tri(size_t k) const {
    if (temps_.empty()) return 0.0;
    std::vector<double> t = temps_;
    std::nth_element(t.begin(), t.begin() + static_cast<long>(k), t.end());
    return 1e3 * t[k];
  }
  std::thread fil_;
  std::atomic<bool> fin_{false};
  std::vector<double> temps_;
  volatile double puits_ = 0.0;
};

}  // namespace tolv::bench
