// Stereo placement stage: cost per output sample of placing 1, 8 or 16 sounding
// sources, in the engine's room 0 (direct paths only) and in room 3 (three walls,
// reflections up to the second order), and the worst frame.
#include "dsp/effects/Stereo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kTrame = 44;

void BM_Stereo(benchmark::State& state) {
  const int sources = static_cast<int>(state.range(0));
  const int salle = static_cast<int>(state.range(1));
  auto st = std::make_unique<tolv::CStereo>();
  st->Init(48000.0f, kTrame);
  st->SetByPass(0);
  st->SetLeveldB(1.0f, 1.0f, 0);
  st->SetPositionMicro(0.55f, 0.5f, 0.45f, 0.5f, 2.5132741f);
  st->SetRoom(salle, 990.0f, 0, 2.5f, 1);
  std::vector<std::vector<float>> signaux(tolv::CStereo::kSources, std::vector<float>(kTrame));
  const float* tampons[tolv::CStereo::kSources] = {};
  for (int s = 0; s < sources; ++s) {
    st->SetPanPot(0, 0.5f, s);
    st->SetPositionSourcePolaire(0.5f, (0.15f + 0.7f * s / 15.0f) * 3.14159265f, s);
    st->ActivationSource(s, 1);
    for (int i = 0; i < kTrame; ++i) signaux[s][i] = 0.3f * std::sin(0.05f * (s + 1) * i);
    tampons[s] = signaux[s].data();
  }
  float l[kTrame], r[kTrame], ml[kTrame], mr[kTrame];
  for (int k = 0; k < 400; ++k)
    st->Traitement(tampons, l, r, ml, mr, ml, mr, kTrame, nullptr);  // past the fade
  double pire = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    st->Traitement(tampons, l, r, ml, mr, ml, mr, kTrame, nullptr);
    pire = std::max(pire, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(l);
  }
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kTrame,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["worst_frame_us"] = pire * 1e6;
  st->Fin();
}
BENCHMARK(BM_Stereo)->ArgNames({"sources", "room"})->ArgsProduct({{1, 8, 16}, {0, 3}});

}  // namespace
