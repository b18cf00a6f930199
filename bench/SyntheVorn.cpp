// The core's block renderer under load: 16 sustained voices, 50 host
// parameters (the continuous ones, 0..49) automated along smooth curves in
// every block and 16 MIDI controllers smoothed without pause (each gets a new
// value every block), against the time a block lasts.
// The reported worst block includes the machine's own hiccups; the 99.9th
// percentile shows the renderer itself.
#include "core/SyntheVorn.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/AlgoSyntheVorn.h"
#include "tools/ProgrammationDemo.h"

namespace {

using Horloge = std::chrono::steady_clock;

void BM_BlocsAutomation(benchmark::State& state) {
  const float rate = static_cast<float>(state.range(0));
  const int bloc = static_cast<int>(state.range(1));
  const int automatises = static_cast<int>(state.range(2));
  const int controleurs = static_cast<int>(state.range(3));

  const std::string dossier = (std::filesystem::temp_directory_path() / "tolv-bench-coeur").string() + "/";
  auto coeur = std::make_unique<tolv::CSyntheVorn>(1);
  coeur->ChoisitDossiers((dossier + "User/").c_str(), "");
  coeur->SyntheVornInitConst(nullptr, nullptr);
  coeur->setSampleRate(rate);
  tolv::stProgrammeDemo p;
  p.niveauOsc2 = 1.0f;
  p.gain = 0.2f;
  tolv::ProgrammationDemo(*coeur->Moteur(), p);
  // Controllers 20.. on 16 layer parameters of map 0 (every layer).
  for (int k = 0; k < controleurs; ++k) coeur->SetControlMidi(k, 20 + k, -1);

  std::vector<float> l(static_cast<size_t>(bloc)), r(static_cast<size_t>(bloc));
  float* sorties[2] = {l.data(), r.data()};
  long n = 0;
  auto Bloc = [&]() {
    for (int i = 0; i < automatises; ++i) coeur->ParametreHote(i, static_cast<float>((n + i) % 64) / 64.0f);
    tolv::VornMidiEvent e;
    e.midiData[0] = 0xB0;
    for (int k = 0; k < controleurs; ++k) {
      e.midiData[1] = static_cast<uint8_t>(20 + k);
      e.midiData[2] = static_cast<uint8_t>((n * 7 + k * 13) % 128);
      coeur->processOneEvents(&e);
    }
    const auto t0 = Horloge::now();
    coeur->processReplacing(nullptr, sorties, bloc);
    ++n;
    return std::chrono::duration<double>(Horloge::now() - t0).count();
  };
  tolv::VornMidiEvent note;
  note.midiData[0] = 0x90;
  note.midiData[2] = 100;
  for (int v = 0; v < 16; ++v) {
    note.midiData[1] = static_cast<uint8_t>(36 + 3 * v);
    coeur->processOneEvents(&note);
  }
  for (long k = 0; k < static_cast<long>(rate / 2) / bloc; ++k) Bloc();  // past the attacks

  const long blocsParIteration = static_cast<long>(rate / 4) / bloc;
  std::vector<double> durees;
  durees.reserve(static_cast<size_t>(blocsParIteration) * 8);
  double pire = 0.0, secondes = 0.0;
  for (auto _ : state) {
    for (long k = 0; k < blocsParIteration; ++k) {
      const double d = Bloc();
      pire = std::max(pire, d);
      secondes += d;
      if (durees.size() < durees.capacity()) durees.push_back(d);
    }
    benchmark::DoNotOptimize(l.data());
  }
  const double budget = bloc / rate;
  state.counters["block_budget_us"] = budget * 1e6;
  state.counters["worst_block_us"] = pire * 1e6;
  std::sort(durees.begin(), durees.end());
  if (!durees.empty()) state.counters["p999_block_us"] = durees[durees.size() * 999 / 1000] * 1e6;
  state.counters["mean_block_us"] =
      secondes / static_cast<double>(blocsParIteration * state.iterations()) * 1e6;
  state.counters["worst_over_budget"] = pire / budget;
  coeur.reset();
  std::error_code ec;
  std::filesystem::remove_all(dossier, ec);
}
BENCHMARK(BM_BlocsAutomation)
    ->ArgNames({"rate", "block", "params", "ccs"})
    ->Args({44100, 64, 0, 0})
    ->Args({44100, 64, 50, 16})
    ->Args({44100, 512, 0, 0})
    ->Args({44100, 512, 50, 16})
    ->Args({96000, 128, 50, 16})
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
