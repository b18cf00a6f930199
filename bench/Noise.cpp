// Cost of the noise source with all 16 voice channels active, per frame of 44
// samples: white only, and white plus the per-channel pinking filter.
// "ns_per_sample" counts channel samples (16 per frame sample).

#include "dsp/sources/Noise.h"

#include <benchmark/benchmark.h>

namespace {

using tolv::CNoise;

void Bruit(benchmark::State& state, bool rose) {
  constexpr int kN = 44;
  CNoise bruit;
  bruit.Init(44100.0f, kN);
  bruit.SetNewFilter(1, 1);
  for (int v = 0; v < CNoise::kVoies; ++v) {
    bruit.SetType(rose ? CNoise::kRose : CNoise::kBlanc, v);
    bruit.GetStructureEchangeSortie(CNoise::kSortieSelection, v);
    bruit.ActiveVoie(v, 1);
  }
  for (int t = 0; t < 100; ++t) bruit.Traitement();
  for (auto _ : state) {
    bruit.Traitement();
    benchmark::ClobberMemory();
  }
  const double echantillons = static_cast<double>(kN) * CNoise::kVoies;
  state.counters["ns_per_sample"] = benchmark::Counter(
      echantillons, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  bruit.Fin();
}

void BM_Noise16Blanc(benchmark::State& state) { Bruit(state, false); }
void BM_Noise16Rose(benchmark::State& state) { Bruit(state, true); }

BENCHMARK(BM_Noise16Blanc);
BENCHMARK(BM_Noise16Rose);

}  // namespace
