// Cost of the voice envelope per sample: notes cycling through every stage (gate
// on for 30 frames, off for 30), with and without modulation connections, and a
// stopped envelope that only watches its triggers.
#include "dsp/sources/Enveloppe.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>

namespace {

using tolv::CEnveloppe;
constexpr int kTrame = 44;

struct Source {
  float buffer[kTrame] = {};
  tolv::stEchangeAudio rec;
  Source() { tolv::RemplitEchange(rec, buffer, tolv::kRythmeTrame, tolv::kUnipolaire); }
  void Met(float v) { std::fill(std::begin(buffer), std::end(buffer), v); }
};

void Compte(benchmark::State& state, int64_t trames) {
  // Seconds per sample, printed with an SI prefix (n = ns).
  state.counters["par_echantillon"] = benchmark::Counter(
      static_cast<double>(trames * kTrame), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Enveloppe(benchmark::State& state) {
  const bool module = state.range(0) != 0;
  CEnveloppe env;
  env.Init(44100.0f, kTrame);
  env.SetOrdre(1, 0, 0, 0, 0);
  env.SetVersion(1);
  env.TempsAttaque(5.0f);
  env.TempsDecay(10.0f);
  env.NiveauSustain(0.6f);
  env.TempsRelease(10.0f);
  env.GetStructureEchangeSortie(CEnveloppe::kSortieNiveau);
  Source porte, mod;
  env.ConnectionTrigg(CEnveloppe::kTriggPorte, &porte.rec, 104);
  if (module) {
    mod.Met(0.7f);
    for (int entree :
         {CEnveloppe::kEntreeAttaque, CEnveloppe::kEntreeRelease, CEnveloppe::kEntreeNiveauSortie}) {
      env.ConnectionEntree(entree, &mod.rec, 7001, 1);
      env.AmountConnectionEntree(7001, entree, 0, 0.1f);
    }
  }
  int64_t trames = 0;
  for (auto _ : state) {
    porte.Met((trames / 30) % 2 == 0 ? 1.0f : 0.0f);
    benchmark::DoNotOptimize(env.Traitement());
    ++trames;
  }
  Compte(state, trames);
}
BENCHMARK(Enveloppe)->Arg(0)->Arg(1)->ArgName("modulation");

void EnveloppeArretee(benchmark::State& state) {
  CEnveloppe env;
  env.Init(44100.0f, kTrame);
  env.GetStructureEchangeSortie(CEnveloppe::kSortieNiveau);
  Source porte;
  env.ConnectionTrigg(CEnveloppe::kTriggPorte, &porte.rec, 104);
  int64_t trames = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(env.Traitement());
    ++trames;
  }
  Compte(state, trames);
}
BENCHMARK(EnveloppeArretee);

}  // namespace
