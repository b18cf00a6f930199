// Stereo delay: cost per stereo sample with feedback and cross-feedback, with
// and without a per-sample modulated time (arg 1: a sine on input 0), and the
// worst frame; arg 2: silence once every echo has died (after 60 s of it).
#include "dsp/effects/Delai.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

constexpr int kTrame = 44;

void BM_Delai(benchmark::State& state) {
  auto d = std::make_unique<tolv::CDelai>();
  d->Init(48000.0f, kTrame);
  d->SetTemps(375.0f, 500.0f, 0.0f, 1.0, 1.0, 0.0, 0.0, 0, 0);
  d->SetLevel(0.5f, 0.5f, 0.2f, 0.2f);
  d->SetDryWet(0.4f);
  d->SetDamp(0.3f);
  float modulation[kTrame];
  tolv::stEchangeAudio source;
  tolv::RemplitEchange(source, modulation, tolv::kRythmeEchantillon, tolv::kBipolaire);
  if (state.range(0) == 1) {
    d->ConnectionEntree(0, &source, 7001, 0, 0);
    d->AmountConnectionEntree(7001, 0, 0, 0.05f);
  }
  const bool silence = state.range(0) == 2;
  float l[kTrame], r[kTrame], sl[kTrame], sr[kTrame];
  for (int i = 0; i < kTrame; ++i) {
    l[i] = silence ? 0.0f : 0.3f * std::sin(0.07f * i);
    r[i] = silence ? 0.0f : 0.3f * std::cos(0.05f * i);
    modulation[i] = std::sin(0.01f * i);
  }
  if (silence)
    for (int t = 0; t < 60 * 48000 / kTrame; ++t)
      d->TraitementStereo(nullptr, nullptr, l, r, sl, sr, nullptr, nullptr, kTrame, 0);
  double pire = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    d->TraitementStereo(nullptr, nullptr, l, r, sl, sr, nullptr, nullptr, kTrame, 0);
    pire = std::max(pire, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(sl);
  }
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kTrame,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["worst_frame_us"] = pire * 1e6;
  d->Fin();
}
BENCHMARK(BM_Delai)->ArgName("case")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
