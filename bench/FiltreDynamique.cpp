// Cost of one voice filter per sample, for each model at N = 4, 8 and 16, with a
// static cutoff and with a cutoff modulated every sample (which recomputes the
// calculator every sample). The "par_echantillon" counter is the time per
// sample of one voice.

#include "dsp/filters/FiltreDynamique.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "dsp/foundation/TablesStatiques.h"

namespace {

using tolv::CFiltreDynamique;
constexpr int kTrame = 44;
constexpr int kTrames = 100;

void BM_FiltreDynamique(benchmark::State& state) {
  const int modele = static_cast<int>(state.range(0));
  const int surEch = static_cast<int>(state.range(1));
  const bool module = state.range(2) != 0;

  tolv::CTablesStatiques tables;
  CFiltreDynamique f;
  f.Init(44100.0f, kTrame, tables.GetPtrTable(tolv::kTableAtan14),
         tables.GetPtrTable(tolv::kTablePuissance192));
  f.SetFiltre(1200.0f, 2.5f, 0.0f, modele, 1.0f, 0.3f, 1);
  f.SetSurEch(surEch);
  tolv::stEchangeAudio* sortie = f.GetStructureEchangeSortie();

  // A saw at 110 Hz and, for the modulated case, a 5 Hz sine of +-12 semitones.
  float audio[kTrames][kTrame], mod[kTrames][kTrame];
  for (int t = 0; t < kTrames; ++t)
    for (int i = 0; i < kTrame; ++i) {
      const int k = t * kTrame + i;
      audio[t][i] = static_cast<float>(0.5 * (std::fmod(k * 110.0 / 44100.0, 1.0) * 2.0 - 1.0));
      mod[t][i] = static_cast<float>(12.0 * std::sin(2.0 * M_PI * 5.0 * k / 44100.0));
    }
  float bufAudio[kTrame] = {}, bufMod[kTrame] = {};
  tolv::stEchangeAudio srcAudio, srcMod;
  tolv::RemplitEchange(srcAudio, bufAudio, tolv::kRythmeEchantillon, tolv::kBipolaire);
  tolv::RemplitEchange(srcMod, bufMod, tolv::kRythmeEchantillon, tolv::kBipolaire);
  f.ConnectionEntree(CFiltreDynamique::kEntreeAudio, &srcAudio, 1);
  f.AmountConnectionEntree(1, CFiltreDynamique::kEntreeAudio, 0, 1.0f);
  if (module) {
    f.ConnectionEntree(CFiltreDynamique::kEntreeCutoff, &srcMod, 2);
    f.AmountConnectionEntree(2, CFiltreDynamique::kEntreeCutoff, 0, 1.0f);
  }
  f.Actif(1);

  int t = 0;
  for (auto _ : state) {
    for (int i = 0; i < kTrame; ++i) {
      bufAudio[i] = audio[t][i];
      bufMod[i] = mod[t][i];
    }
    f.Traitement();
    benchmark::DoNotOptimize(sortie->buffer[0]);
    t = t + 1 < kTrames ? t + 1 : 0;
  }
  state.counters["par_echantillon"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kTrame,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(module ? "cutoff modulated" : "static cutoff") +
                 ", N=" + std::to_string(1 << surEch));
}

BENCHMARK(BM_FiltreDynamique)
    ->ArgNames({"modele", "s", "module"})
    ->ArgsProduct({{CFiltreDynamique::kModeleLP24, CFiltreDynamique::kModeleLP12,
                    CFiltreDynamique::kModeleHP12, CFiltreDynamique::kModeleBP12,
                    CFiltreDynamique::kModeleBP6},
                   {2, 3, 4},
                   {0, 1}});

}  // namespace
