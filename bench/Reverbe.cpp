// Master reverb: cost per stereo sample while sound enters it, and deep in a
// tail after the input has stopped (arg 1: 12 s later, the tail near -200 dB):
// the tail must cost no more, or denormals are slowing it down; arg 2: 60 s
// later, the tail ended, silence costs next to nothing. No FTZ / DAZ here,
// unlike in the engine.
#include "dsp/effects/Reverbe.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kTrame = 44;

void BM_Reverbe(benchmark::State& state) {
  const float rate = 48000.0f;
  auto rev = std::make_unique<tolv::CReverbe>();
  rev->Init(rate, kTrame);
  rev->SetTypeDiffusion(2.0f);
  rev->SetLevel(0.5f, 0.5f, 0.25f, 0.75f, 80.0f);
  rev->SetDryWet(0.3f);
  float l[kTrame], r[kTrame], sl[kTrame], sr[kTrame];
  unsigned graine = 7;
  auto bruit = [&graine](float* x) {
    for (int i = 0; i < kTrame; ++i) {
      graine = graine * 1103515245u + 12345u;
      x[i] = 0.3f * (static_cast<float>((graine >> 8) & 0xffff) / 32768.0f - 1.0f);
    }
  };
  const bool queue = state.range(0) >= 1;
  const int pretrames = static_cast<int>(rate / kTrame);  // one second of sound
  for (int t = 0; t < pretrames; ++t) {
    bruit(l), bruit(r);
    rev->TraitementStereo(nullptr, nullptr, l, r, sl, sr, kTrame, 0);
  }
  std::fill(l, l + kTrame, 0.0f);
  std::fill(r, r + kTrame, 0.0f);
  const int secondes = state.range(0) == 2 ? 60 : 12;
  if (queue)
    for (int t = 0; t < secondes * pretrames; ++t)
      rev->TraitementStereo(nullptr, nullptr, l, r, sl, sr, kTrame, 0);
  double pire = 0.0;
  for (auto _ : state) {
    if (!queue) bruit(l), bruit(r);
    const auto t0 = std::chrono::steady_clock::now();
    rev->TraitementStereo(nullptr, nullptr, l, r, sl, sr, kTrame, 0);
    pire = std::max(pire, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(sl);
  }
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kTrame,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["worst_frame_us"] = pire * 1e6;
  rev->Fin();
}
BENCHMARK(BM_Reverbe)->ArgName("tail")->Arg(0)->Arg(1)->Arg(2)->Iterations(20000);

}  // namespace
