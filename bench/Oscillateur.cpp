// Cost of one oscillator pair (both channels rendering their mix), per frame of
// 44 samples: plain saws, OSC2 hard-synced to OSC1, and OSC1's pulse under cross
// pulse-width modulation from OSC2. Counters: mean, 99.9th percentile and worst
// frame, in ns per sample for the pair, and the mean per channel.
#include "dsp/sources/Oscillateur.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "dsp/foundation/EtatProcessus.h"

namespace {

using namespace tolv;

enum Cas : int { kSimple = 0, kSynchro = 1, kCroise = 2 };

void BM_PaireOscillateurs(benchmark::State& state) {
  const float f = static_cast<float>(state.range(0));
  const int cas = static_cast<int>(state.range(1));
  ReinitialiseEtatsProcessus();
  COscillateur osc;
  osc.Init(44100.0f, 1, nullptr);
  osc.DeTuneFreq(0, 0.5f, 0.0005f);
  for (int k = 0; k < 2; ++k) {
    osc.SetFormeOnde(k, 1, cas == kCroise && k == 0 ? 1 : 0, 0, 0, 0, 0);
    osc.SetWidth(k, cas == kCroise ? 0.1f : 0.5f, 0, 0);
    osc.GetStructureEchangeSortie(k, COscillateur::kSortieMix);
  }
  osc.SetFrequence(0, f);
  osc.SetFrequence(1, cas == kSynchro ? f * 1.7f : cas == kCroise ? f * 0.443f : f * 1.003f);
  if (cas == kSynchro) osc.SetSynchro(1, 1);
  if (cas == kCroise) {
    stEchangeAudio* autre = osc.GetStructureEchangeSortie(1, COscillateur::kSortieMix);
    osc.ConnectionEntree(0, COscillateur::kEntreeWidth, autre, 7005);
    osc.AmountConnectionEntree(0, 7005, COscillateur::kEntreeWidth, 0, 1.0f);
  }
  osc.Actif(0, 1);
  osc.Actif(1, 1);
  for (int t = 0; t < 100; ++t) osc.Traitement();

  double pire = 0.0, total = 0.0;
  int64_t trames = 0;
  std::vector<double> durees;
  durees.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    const auto debut = std::chrono::steady_clock::now();
    osc.Traitement();
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - debut).count();
    state.SetIterationTime(ns * 1e-9);
    pire = std::max(pire, ns);
    total += ns;
    durees.push_back(ns);
    ++trames;
  }
  // The very worst frame on a shared machine is mostly a preemption; the 99.9th
  // percentile shows the dearest frames of the oscillator itself.
  std::sort(durees.begin(), durees.end());
  const double p999 = durees[static_cast<size_t>(0.999 * (durees.size() - 1))];
  const double ech = COscillateur::kTrame;
  state.counters["paire_ns_ech"] = total / trames / ech;
  state.counters["canal_ns_ech"] = total / trames / ech / 2.0;
  state.counters["pire_trame_paire_ns_ech"] = pire / ech;
  state.counters["p999_trame_paire_ns_ech"] = p999 / ech;
  osc.Fin();
}

BENCHMARK(BM_PaireOscillateurs)
    ->ArgNames({"hz", "cas"})
    ->ArgsProduct({{55, 440, 3520, 7000}, {kSimple, kSynchro, kCroise}})
    ->UseManualTime()
    ->Iterations(20000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
