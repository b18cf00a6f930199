// Whole-engine cost: the real-time factor and the worst 44-sample frame for 1, 4,
// 8 and 16 sustained voices at 44.1, 48 and 96 kHz with host blocks of 32, 128 and
// 512 samples; 16 voices through the master effects; and the cost of a resonant
// note's decaying tail, which must not rise when the signal sinks into the
// denormal range.
//
// BM_Rtf compares the engine with its reference mode (each voice whole, its
// filter alone, no skipped work) in one run: RTF (compute time over audio time)
// for no voice (idle), 1, 4, 8 and 16 voices, without and with the master
// effects, at 44.1 and 96 kHz, host block 128, on every path the processor has
// (mode: 0 reference, 1 portable (as a processor without AVX2 runs), 2 the
// plain vector lanes, 3 AVX2, 4 AVX-512); the label names the path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/AlgoSyntheVorn.h"
#include "tools/ProgrammationDemo.h"

namespace {

using Horloge = std::chrono::steady_clock;

std::unique_ptr<tolv::CAlgoSyntheVorn> Moteur(float rate, const tolv::stProgrammeDemo& p) {
  auto m = std::make_unique<tolv::CAlgoSyntheVorn>();
  m->Init(44100.0f);
  m->ChgtFreq(rate);
  tolv::ProgrammationDemo(*m, p);
  tolv::LaisseReposer(*m);
  return m;
}

// Renders `echantillons` in host blocks; returns the slowest Replace call (one
// frame at most) in seconds and, when `durees` is given, appends every call's
// duration (its capacity is reserved beforehand, so timing allocates nothing).
// Without `chronometre` no call is timed (a clock read costs some 25 ns on a
// virtual machine, a tenth of an idle frame) and 0 is returned.
double Rend(tolv::CAlgoSyntheVorn& m, long echantillons, int bloc, std::vector<float>& l,
            std::vector<float>& r, std::vector<double>* durees = nullptr, bool chronometre = true) {
  double pire = 0.0;
  for (long pos = 0; pos < echantillons;) {
    const int b = static_cast<int>(std::min<long>(bloc, echantillons - pos));
    for (int k = 0; k < b;) {
      const int n = std::min(b - k, m.RetourneLongueurTrame());
      if (!chronometre) {
        k += m.Replace(nullptr, nullptr, l.data() + k, r.data() + k, n, 0, 2);
        continue;
      }
      const auto t0 = Horloge::now();
      k += m.Replace(nullptr, nullptr, l.data() + k, r.data() + k, n, 0, 2);
      const double d = std::chrono::duration<double>(Horloge::now() - t0).count();
      pire = std::max(pire, d);
      if (durees && durees->size() < durees->capacity()) durees->push_back(d);
    }
    pos += b;
  }
  return pire;
}

// Plays on past the attacks and the start-up fades, then renders a quarter
// second per iteration in host blocks of `bloc` and reports the real-time
// factor, the worst and the 99.9th-percentile frame (the worst includes the
// machine's own hiccups), the frame budget and the cost per sample.
void MesureTempsReel(benchmark::State& state, tolv::CAlgoSyntheVorn& m, float rate, int bloc) {
  std::vector<float> l(static_cast<size_t>(bloc)), r(static_cast<size_t>(bloc));
  Rend(m, static_cast<long>(rate / 2), bloc, l, r);
  const long parIteration = static_cast<long>(rate / 4);
  double pire = 0.0, secondes = 0.0;
  std::vector<double> durees;
  durees.reserve(static_cast<size_t>(parIteration) * 8);
  for (auto _ : state) {
    const auto t0 = Horloge::now();
    pire = std::max(pire, Rend(m, parIteration, bloc, l, r, &durees));
    secondes += std::chrono::duration<double>(Horloge::now() - t0).count();
    benchmark::DoNotOptimize(l.data());
  }
  const double audio = static_cast<double>(parIteration) * state.iterations() / rate;
  state.counters["rt_factor"] = audio / secondes;
  state.counters["worst_frame_us"] = pire * 1e6;
  if (!durees.empty()) {
    std::sort(durees.begin(), durees.end());
    state.counters["p999_frame_us"] = durees[durees.size() * 999 / 1000] * 1e6;
  }
  state.counters["frame_budget_us"] = 44.0 / rate * 1e6;
  state.counters["ns_per_sample"] = secondes * 1e9 / (static_cast<double>(parIteration) * state.iterations());
}

void BM_Moteur(benchmark::State& state) {
  const float rate = static_cast<float>(state.range(0));
  const int bloc = static_cast<int>(state.range(1));
  const int voix = static_cast<int>(state.range(2));
  tolv::stProgrammeDemo p;
  p.niveauOsc2 = 1.0f;
  auto m = Moteur(rate, p);
  for (int k = 0; k < voix; ++k) m->TraitementNoteMidi(36 + 3 * k, 1, 100, 0);
  MesureTempsReel(state, *m, rate, bloc);
  m->Fin();
}
BENCHMARK(BM_Moteur)
    ->ArgNames({"rate", "block", "voices"})
    ->ArgsProduct({{44100, 48000, 96000}, {32, 128, 512}, {1, 4, 8, 16}})
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The ways the engine can run, for BM_Rtf: the reference mode, what a
// processor without AVX2 runs, and the filter lanes on each set.
enum EModeRtf { kModeReference, kModePortable, kModePlain, kModeAvx2, kModeAvx512 };

void BM_Rtf(benchmark::State& state) {
  const float rate = static_cast<float>(state.range(0));
  const int voix = static_cast<int>(state.range(1));
  const bool effets = state.range(2) != 0;
  const auto mode = static_cast<EModeRtf>(state.range(3));
  const tolv::EJeuSimd jeux[] = {tolv::EJeuSimd::kAvx2, tolv::EJeuSimd::kAvx512};
  if (mode >= kModeAvx2 && !tolv::JeuSimdDisponible(jeux[mode - kModeAvx2])) {
    state.SkipWithError("instruction set not available here");
    return;
  }
  tolv::stProgrammeDemo p;
  p.niveauOsc2 = 1.0f;
  auto m = Moteur(rate, p);
  if (effets) tolv::EffetsDemo(*m);
  m->SetReference(mode == kModeReference ? 1 : 0);
  if (mode == kModePortable) m->SetJeuSimdMeilleur(tolv::EJeuSimd::kPlain);
  if (mode == kModePlain) m->SetJeuSimd(tolv::EJeuSimd::kPlain);
  if (mode >= kModeAvx2) m->SetJeuSimd(jeux[mode - kModeAvx2]);
  for (int k = 0; k < voix; ++k) m->TraitementNoteMidi(36 + 3 * k, 1, 100, 0);
  const int bloc = 128;
  std::vector<float> l(bloc), r(bloc);
  // Past the attacks and the start-up fades; idle is timed as an instance
  // left alone, once the effects' tails (the reverb's rings some 30 s after the
  // chorus's start-up noise) have ended.
  Rend(*m, static_cast<long>(rate * (voix == 0 ? 40.0f : 0.5f)), bloc, l, r, nullptr, false);
  const long parIteration = static_cast<long>(rate / 4);
  double secondes = 0.0;
  for (auto _ : state) {
    const auto t0 = Horloge::now();
    Rend(*m, parIteration, bloc, l, r, nullptr, false);
    secondes += std::chrono::duration<double>(Horloge::now() - t0).count();
    benchmark::DoNotOptimize(l.data());
  }
  const double audio = static_cast<double>(parIteration) * state.iterations() / rate;
  state.counters["rtf"] = secondes / audio;
  if (voix > 0)
    state.counters["ns_per_voice_sample"] =
        secondes * 1e9 / (static_cast<double>(parIteration) * state.iterations() * voix);
  state.SetLabel(mode == kModeReference ? "reference" : mode == kModePlain ? "plain lanes" : m->NomJeuSimd());
  m->Fin();
}
BENCHMARK(BM_Rtf)
    ->ArgNames({"rate", "voices", "effects", "mode"})
    ->ArgsProduct({{44100, 96000},
                   {0, 1, 4, 8, 16},
                   {0, 1},
                   {kModeReference, kModePortable, kModePlain, kModeAvx2, kModeAvx512}})
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 16 sustained voices through the master section as a program sets it
// (delay, reverb and both equaliser shelves on, default routes).
void BM_MoteurEffets(benchmark::State& state) {
  const float rate = static_cast<float>(state.range(0));
  tolv::stProgrammeDemo p;
  p.niveauOsc2 = 1.0f;
  auto m = Moteur(rate, p);
  tolv::EffetsDemo(*m);
  for (int k = 0; k < 16; ++k) m->TraitementNoteMidi(36 + 3 * k, 1, 100, 0);
  MesureTempsReel(state, *m, rate, 128);
  m->Fin();
}
BENCHMARK(BM_MoteurEffets)
    ->ArgName("rate")
    ->Arg(44100)
    ->Arg(48000)
    ->Arg(96000)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A resonant low note held for half a second, then released: the release tail
// (arg 1) costs the same per sample as the held note (arg 0).
void BM_QueueResonante(benchmark::State& state) {
  const float rate = 48000.0f;
  tolv::stProgrammeDemo p;
  p.resonance = 3.8f;
  p.release = 4000.0f;
  auto m = Moteur(rate, p);
  std::vector<float> l(512), r(512);
  m->TraitementNoteMidi(36, 1, 100, 0);
  Rend(*m, static_cast<long>(rate / 2), 512, l, r);
  if (state.range(0) == 1) {
    m->TraitementNoteMidi(36, 0, 0, 0);
    Rend(*m, static_cast<long>(rate * 2), 512, l, r);  // deep into the tail
  }
  const long parIteration = static_cast<long>(rate / 4);
  double secondes = 0.0;
  for (auto _ : state) {
    const auto t0 = Horloge::now();
    Rend(*m, parIteration, 512, l, r);
    secondes += std::chrono::duration<double>(Horloge::now() - t0).count();
  }
  state.counters["ns_per_sample"] = secondes * 1e9 / (static_cast<double>(parIteration) * state.iterations());
  m->Fin();
}
BENCHMARK(BM_QueueResonante)->ArgName("tail")->Arg(0)->Arg(1)->Iterations(16)->Unit(benchmark::kMillisecond);

}  // namespace
