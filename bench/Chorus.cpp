// Master chorus (the bucket-brigade model) and master phaser: cost per stereo
// sample as the engine runs them, and the worst frame; with arg silent 1, the
// cost of silence once the effect has come to rest (after 60 s of it), where
// only the LFOs, the chaotic maps and the glides still run; with arg wide 0, the
// chorus's lanes as a processor without AVX runs them.
#include "dsp/effects/Chorus.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "dsp/effects/Phaser.h"
#include "dsp/foundation/TablesStatiques.h"

namespace {

constexpr int kTrame = 44;

template <typename Rendu>
void Mesure(benchmark::State& state, Rendu rendu, bool silence = false) {
  float l[kTrame], r[kTrame], sl[kTrame], sr[kTrame];
  for (int i = 0; i < kTrame; ++i) {
    l[i] = silence ? 0.0f : 0.3f * std::sin(0.07f * i);
    r[i] = silence ? 0.0f : 0.3f * std::cos(0.05f * i);
  }
  if (silence)
    for (int t = 0; t < 60 * 48000 / kTrame; ++t) rendu(l, r, sl, sr);
  double pire = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    rendu(l, r, sl, sr);
    pire = std::max(pire, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(sl);
  }
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kTrame,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["worst_frame_us"] = pire * 1e6;
}

void BM_Chorus(benchmark::State& state) {
  auto ch = std::make_unique<tolv::CChorus>();
  ch->Init(48000.0f, kTrame);
  if (state.range(2) == 0) ch->SetJeuSimd(tolv::EJeuSimd::kPlain);
  ch->SetParamChorus(10.0f, 0.5f, static_cast<int>(state.range(0)), 2, 1.0f);
  ch->SetDryWet(0.5f);
  ch->SetFreqChorus(0.6f);
  Mesure(
      state,
      [&](float* l, float* r, float* sl, float* sr) {
        ch->Traitement(l, r, sl, sr, nullptr, nullptr, kTrame);
      },
      state.range(1) != 0);
  ch->Fin();
}
BENCHMARK(BM_Chorus)->ArgNames({"algorithm", "silent", "wide"})->ArgsProduct({{3, 5}, {0, 1}, {0, 1}});

void BM_Phaser(benchmark::State& state) {
  tolv::CTablesStatiques tables;
  auto ph = std::make_unique<tolv::CPhaser>();
  ph->Init(48000.0f, tables.GetPtrTable(tolv::kTableSinus8192), kTrame, 1);
  ph->setParametre(1000.0f, 0.6f, 0.8f, 0.3f, 0.5f);
  ph->SetDryWet(0.5f);
  Mesure(
      state, [&](float* l, float* r, float* sl, float* sr) { ph->TraitementStereo(l, r, sl, sr, kTrame); },
      state.range(0) != 0);
  ph->Fin();
}
BENCHMARK(BM_Phaser)->ArgName("silent")->Arg(0)->Arg(1);

}  // namespace
