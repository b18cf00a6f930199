// Cost of one equaliser section per sample, 512-sample blocks, after its design
// has installed: table lookup and correction on and off, and a grid point that
// asks for a 40-tap correction (the longest of the engine's shelves).
#include "dsp/filters/Filtrage12dB.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace tolv;

constexpr int kBloc = 512;
constexpr int kPoints = 21 * 6 * 31;

// A shelf grid asking everywhere for a 40-tap correction on a 301-point sinc.
struct GrilleLongue {
  std::vector<int> longCorr = std::vector<int>(kPoints, 40), indexSinc = std::vector<int>(kPoints, 12),
                   code = std::vector<int>(kPoints, 6);
  std::vector<float> decal = std::vector<float>(kPoints, 0.5f), fraction = std::vector<float>(kPoints, 0.8f),
                     zero = std::vector<float>(kPoints, 0.0f);
  stJeuGrilles12dB jeu = sGrillesNeutres12dB;
  GrilleLongue() {
    jeu.shelf = {21,
                 6,
                 31,
                 longCorr.data(),
                 decal.data(),
                 indexSinc.data(),
                 fraction.data(),
                 code.data(),
                 zero.data(),
                 zero.data(),
                 zero.data(),
                 zero.data(),
                 zero.data()};
  }
};

void Section(benchmark::State& state) {
  const int table = static_cast<int>(state.range(0));
  const int correction = static_cast<int>(state.range(1));
  const bool longue = state.range(2) != 0;
  static GrilleLongue grille;
  CFiltrage12dB s;
  s.Init(44100.0f, kBloc);
  if (longue) s.SetGrilles(&grille.jeu);
  s.SetTypeFiltre(11);
  s.SetTableOn(table);
  s.SetCorrection(correction);
  s.SetParamFiltre(200.0f, 6.0f, 0.7f);
  std::vector<float> x(kBloc);
  for (int i = 0; i < kBloc; ++i) x[i] = 0.5f * std::sin(0.05f * i);
  std::vector<float> y(kBloc);
  for (int i = 0; i < 8; ++i) s.Filtrage12dB(x.data(), y.data(), kBloc);
  for (auto _ : state) {
    s.Filtrage12dB(x.data(), y.data(), kBloc);
    benchmark::DoNotOptimize(y.data());
  }
  // Seconds per sample (shown with an SI prefix: "n" is nanoseconds).
  state.counters["per_sample"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBloc,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  s.Fin();
}

}  // namespace

BENCHMARK(Section)
    ->ArgNames({"table", "correction", "taps40"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 1});
