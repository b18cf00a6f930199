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
#include <system_error>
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

// One parameter swept across its range, a new value before each 64-sample
// block at 44.1 kHz (0, 0.25, 0.5, 0.75, 1 and back: switches and menus cross
// their thresholds), with the voices sounding: what a change costs on the
// audio thread. Indices 0..243 come from the host (ParametreHote), 244..598
// from the editor (ParametreEditeur, run at the next block). The eight changes
// run 16 times; a change costs its fastest block over the 16 rounds
// (preemption only ever adds), change_us is the costliest of the eight and
// still_us the fastest block without a change. worst_block_us is the raw
// worst block, machine hiccups included.
class CCoeurPartage {
 public:
  static CCoeurPartage& Instance() {
    static CCoeurPartage c;
    return c;
  }
  tolv::CSyntheVorn& Coeur() { return *coeur_; }
  double Bloc() {
    const auto t0 = Horloge::now();
    coeur_->processReplacing(nullptr, sorties_, 64);
    return std::chrono::duration<double>(Horloge::now() - t0).count();
  }
  // The 16 keys struck again (a layout change may have taken voices away), past their attacks.
  void Rejoue() {
    tolv::VornMidiEvent note;
    note.midiData[2] = 100;
    for (int on : {0, 1})
      for (int v = 0; v < 16; ++v) {
        note.midiData[0] = on ? 0x90 : 0x80;
        note.midiData[1] = static_cast<uint8_t>(36 + 3 * v);
        coeur_->processOneEvents(&note);
        if (v % 4 == 3) Bloc();  // within the note ring's room
      }
    for (int k = 0; k < 44100 / 4 / 64; ++k) Bloc();
  }
  ~CCoeurPartage() {
    coeur_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dossier_, ec);
  }

 private:
  CCoeurPartage()
      : dossier_((std::filesystem::temp_directory_path() / "tolv-bench-bascule").string() + "/"),
        coeur_(std::make_unique<tolv::CSyntheVorn>(1)) {
    coeur_->ChoisitDossiers((dossier_ + "User/").c_str(), "");
    coeur_->SyntheVornInitConst(nullptr, nullptr);
    for (int t = 0; t < 10; ++t) coeur_->IdleFunctionNonGUI();  // the start-up's reprogramming
    coeur_->ParametreHote(54, 1.0f);                            // oscillator 1 saw: the voices sound
    Bloc();
    for (int i = 0; i < 599; ++i) depart_[i] = coeur_->getParameter(i);
  }

 public:
  float depart_[599] = {};

 private:
  std::string dossier_;
  std::unique_ptr<tolv::CSyntheVorn> coeur_;
  float l_[64] = {}, r_[64] = {};
  float* sorties_[2] = {l_, r_};
};

void BM_ChangementParametre(benchmark::State& state) {
  static constexpr float kValeurs[8] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f};
  const bool editeur = state.range(0) != 0;
  const int index = static_cast<int>(state.range(1));
  CCoeurPartage& partage = CCoeurPartage::Instance();
  tolv::CSyntheVorn& coeur = partage.Coeur();
  partage.Rejoue();
  double repos = 1.0;
  for (int k = 0; k < 64; ++k) repos = std::min(repos, partage.Bloc());
  auto Change = [&](int k) {
    if (editeur)
      coeur.ParametreEditeur(index, kValeurs[k]);
    else
      coeur.ParametreHote(index, kValeurs[k]);
    return partage.Bloc();
  };
  for (int k = 0; k < 8; ++k) Change(k);  // a first round from the program's own value, not timed
  double pire = 0.0;
  double changement[8] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
  for (auto _ : state) {
    for (int k = 0; k < 8; ++k) {
      const double d = Change(k);
      pire = std::max(pire, d);
      changement[k] = std::min(changement[k], d);
    }
  }
  // The program as it started, for the next index.
  if (editeur)
    coeur.ParametreEditeur(index, partage.depart_[index]);
  else
    coeur.ParametreHote(index, partage.depart_[index]);
  partage.Bloc();
  state.counters["change_us"] = *std::max_element(changement, changement + 8) * 1e6;
  state.counters["still_us"] = repos * 1e6;
  state.counters["worst_block_us"] = pire * 1e6;
}
BENCHMARK(BM_ChangementParametre)
    ->ArgNames({"editor", "index"})
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int i = 0; i < 244; ++i) b->Args({0, i});
      for (int i = 244; i < 599; ++i) b->Args({1, i});
    })
    ->Iterations(16)
    ->Unit(benchmark::kMicrosecond);

// A program swap as the controller sends it (the same program: the fade out, the swap and
// full reprogramming on the main thread, the fade in), with the housekeeping
// ticking every other 64-sample block: the worst block on the audio thread
// (the block after the swap restarts the engine) and the swap's duration.
void BM_EchangeProgramme(benchmark::State& state) {
  CCoeurPartage& partage = CCoeurPartage::Instance();
  tolv::CSyntheVorn& coeur = partage.Coeur();
  partage.Rejoue();
  const auto programme = std::make_unique<tolv::ParamProgramme_2_0>(coeur.ProgrammeCourant());
  double pire = 0.0, pireMin = 1.0;
  long blocs = 0;
  for (auto _ : state) {
    coeur.ProgrammeRecu(programme.get());
    double pireEchange = 0.0;
    for (int k = 0; k < 4000 && (k < 8 || !coeur.FonduInactif() || coeur.AttenteReprogrammation()); ++k) {
      pireEchange = std::max(pireEchange, partage.Bloc());
      ++blocs;
      if (k % 2 == 1) coeur.IdleFunctionNonGUI();
    }
    pire = std::max(pire, pireEchange);
    pireMin = std::min(pireMin, pireEchange);
  }
  state.counters["worst_block_us"] = pire * 1e6;
  state.counters["worst_block_fastest_swap_us"] = pireMin * 1e6;
  state.counters["blocks_per_swap"] = static_cast<double>(blocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EchangeProgramme)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
