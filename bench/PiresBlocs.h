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

  // Time-stamp counter cycles per millisecond since the start.
  double CyclesParMs() const {
    uint64_t finTsc = 0;
    std::chrono::steady_clock::time_point fin;
    Horloge(finTsc, fin);
    const double secondes = std::chrono::duration<double>(fin - debut_).count();
    return secondes > 0.0 ? 1e-3 * static_cast<double>(finTsc - debutTsc_) / secondes : 1.0;
  }

  // Slowest first: CPU and wall time, faults, switches, action, and each step that took time.
  void Imprime(std::FILE* f) const {
    const double cyclesParMs = CyclesParMs();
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
      ImprimeSousEtapes(f, b.trace, cyclesParMs);
      std::fprintf(f, "\n");
    }
  }

 private:
  // A reprogramming's costliest steps: "[p95 0.120 ...]" (p: a parameter index), slowest first.
  static void ImprimeSousEtapes(std::FILE* f, const stTraceBloc& t, double cyclesParMs) {
    constexpr int kMontres = 8;
    int choisis[kMontres];
    int n = 0;
    for (int s = 0; s < kNbrSousEtapes; ++s) {
      if (t.cyclesSous[s] == 0) continue;
      if (n == kMontres && t.cyclesSous[choisis[kMontres - 1]] >= t.cyclesSous[s]) continue;
      int k = n < kMontres ? n++ : kMontres - 1;
      for (; k > 0 && t.cyclesSous[choisis[k - 1]] < t.cyclesSous[s]; --k) choisis[k] = choisis[k - 1];
      choisis[k] = s;
    }
    if (n == 0) return;
    double total = 0.0;
    for (uint32_t c : t.cyclesSous) total += static_cast<double>(c);
    std::fprintf(f, " [reprogram steps %.3f:", total / cyclesParMs);
    for (int k = 0; k < n; ++k) {
      const int s = choisis[k];
      const double ms = static_cast<double>(t.cyclesSous[s]) / cyclesParMs;
      if (s < kNbrIndexTrace)
        std::fprintf(f, " p%d %.3f", s, ms);
      else
        std::fprintf(f, " %s %.3f", NomSousEtape(s), ms);
    }
    std::fprintf(f, "]");
  }

  static void Horloge(uint64_t& tsc, std::chrono::steady_clock::time_point& t) {
    t = std::chrono::steady_clock::now();
    tsc = stTraceBloc::Maintenant();
  }

  stBlocLent blocs_[kNombre];
  uint64_t debutTsc_ = 0;
  std::chrono::steady_clock::time_point debut_;
};

// The reprogramming's steps over the whole run: for each, its total and its
// worst time in one block, and the reprogrammings' own times (median, 99th
// percentile, worst): whether a slow reprogramming is one step's own cost (the
// same step always worst) or the machine's (a different step each time).
class CSousEtapesRun {
 public:
  void Note(const stTraceBloc& t) {
    uint64_t somme = 0;
    for (int s = 0; s < kNbrSousEtapes; ++s) {
      somme += t.cyclesSous[s];
      total_[s] += t.cyclesSous[s];
      pire_[s] = std::max(pire_[s], t.cyclesSous[s]);
    }
    if (somme > 0 && n_ < kMax) reprogrammations_[n_++] = somme;
  }
  void Imprime(std::FILE* f, double cyclesParMs) {
    if (n_ == 0) return;
    std::sort(reprogrammations_, reprogrammations_ + n_);
    std::fprintf(f, "reprogrammings: %d, median %.3f ms, p99 %.3f ms, worst %.3f ms\n", n_,
                 static_cast<double>(reprogrammations_[n_ / 2]) / cyclesParMs,
                 static_cast<double>(reprogrammations_[n_ * 99 / 100]) / cyclesParMs,
                 static_cast<double>(reprogrammations_[n_ - 1]) / cyclesParMs);
    int ordre[kNbrSousEtapes];
    for (int s = 0; s < kNbrSousEtapes; ++s) ordre[s] = s;
    for (int cle = 0; cle < 2; ++cle) {
      std::sort(ordre, ordre + kNbrSousEtapes,
                [&](int a, int b) { return cle == 0 ? total_[a] > total_[b] : pire_[a] > pire_[b]; });
      std::fprintf(f, cle == 0 ? "steps by total (ms per reprogramming, worst):" : "steps by worst:");
      for (int k = 0; k < 16; ++k) {
        const int s = ordre[k];
        char nom[16];
        if (s < kNbrIndexTrace)
          std::snprintf(nom, sizeof nom, "p%d", s);
        else
          std::snprintf(nom, sizeof nom, "%s", NomSousEtape(s));
        std::fprintf(f, " %s %.4f/%.3f", nom, static_cast<double>(total_[s]) / n_ / cyclesParMs,
                     static_cast<double>(pire_[s]) / cyclesParMs);
      }
      std::fprintf(f, "\n");
    }
  }

 private:
  static constexpr int kMax = 65536;
  uint64_t total_[kNbrSousEtapes] = {};
  uint32_t pire_[kNbrSousEtapes] = {};
  uint64_t reprogrammations_[kMax] = {};
  int n_ = 0;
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
