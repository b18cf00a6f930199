// Cost of programming the engine from the parameter model: one host-automated
// layer parameter (all eight layers linked, so 16 voices), one keyboard-layout
// change, the tempo pass, and the full reprogramming of a program change (the
// factory program with a sequencer track and a router voice).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/SyntheVorn.h"
#include "engine/AlgoSyntheVorn.h"

namespace {

struct Banc {
  Banc() {
    moteur->Init(44100.0f);
    coeur->InitTotalePresetDefault(1);
    tolv::ParamProgramme_2_0& p = coeur->ProgrammeCourant();
    tolv::EcritFlottant(p, 1763, 0.625f);  // track 1 plays voice 11
    tolv::EcritFlottant(p, 3319, 6.0f);    // voice 5 on the router
    coeur->SetMoteur(moteur.get());
    coeur->SetChangementProgramme(1);
    coeur->ReprogrammationSynchrone();
  }
  ~Banc() {
    coeur->SetMoteur(nullptr);
    moteur->Fin();
  }
  std::unique_ptr<tolv::CAlgoSyntheVorn> moteur = std::make_unique<tolv::CAlgoSyntheVorn>();
  std::unique_ptr<tolv::CSyntheVorn> coeur = std::make_unique<tolv::CSyntheVorn>();
};

void BM_AutomationLayer(benchmark::State& state) {
  Banc b;
  b.coeur->MemorisationParametre(220, 1.0f);  // linked layers
  const int index = static_cast<int>(state.range(0));
  float v = 0.3f;
  for (auto _ : state) {
    b.coeur->MemorisationParametre(index, v);
    b.coeur->ProgLibrairieParametre(index);
    v = v < 0.7f ? v + 0.01f : 0.3f;
  }
}
// Cutoff, an envelope, an LFO, the LFO routes, a modulation slot amount.
BENCHMARK(BM_AutomationLayer)->Arg(6)->Arg(13)->Arg(22)->Arg(97)->Arg(294);

void BM_AutomationGlobale(benchmark::State& state) {
  Banc b;
  const int index = static_cast<int>(state.range(0));
  float v = 0.3f;
  for (auto _ : state) {
    b.coeur->MemorisationParametre(index, v);
    b.coeur->ProgLibrairieParametre(index);
    v = v < 0.7f ? v + 0.01f : 0.3f;
  }
}
// Spray, joystick depths, oversampling, delay, phaser, equaliser, reverb time and type, chorus.
BENCHMARK(BM_AutomationGlobale)
    ->Arg(36)
    ->Arg(48)
    ->Arg(243)
    ->Arg(301)
    ->Arg(310)
    ->Arg(316)
    ->Arg(323)
    ->Arg(373)
    ->Arg(110);

void BM_DispositionClavier(benchmark::State& state) {
  Banc b;
  float v = 0.0f;
  for (auto _ : state) {
    b.coeur->MemorisationParametre(120, v);
    b.coeur->ProgLibrairieParametre(120);
    v = v < 0.9f ? v + 0.1f : 0.0f;
  }
}
BENCHMARK(BM_DispositionClavier);

void BM_ReprogrammationTempo(benchmark::State& state) {
  Banc b;
  for (auto _ : state) b.coeur->ReprogrammationTempo();
}
BENCHMARK(BM_ReprogrammationTempo);

void BM_ReprogrammationSynchrone(benchmark::State& state) {
  Banc b;
  for (auto _ : state) {
    b.coeur->SetChangementProgramme(1);
    b.coeur->ReprogrammationSynchrone();
  }
}
BENCHMARK(BM_ReprogrammationSynchrone)->Unit(benchmark::kMicrosecond);

}  // namespace
