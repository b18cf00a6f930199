// Resident memory per instance of the audio processor at 44.1, 48, 96 and 192
// kHz: four new instances set up at the rate play a phrase of chords (3 s of
// 128-sample blocks, every effect's lines written), and the growth of the
// process's resident set, divided by four, is reported as resident_MB. The
// instances are released (and the heap trimmed) before the next rate.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BlocsProcesseur.h"
#include "host/DonneesTraitement.h"
#include "host/ObjetsHote.h"
#include "plugin/TolvProcessor.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr int32 kBloc = 128;
constexpr int kInstances = 4;

void Phrase(tolv::vst::TolvVST3& p, double rate) {
  tolv::bench::stBlocStereo bloc(kBloc);
  ProcessData& d = bloc.d;
  tolv::hote::CChangementsParametres parametres;
  tolv::hote::CListeEvenements evenements;
  d.inputParameterChanges = &parametres;
  d.inputEvents = &evenements;
  const long blocs = static_cast<long>(3.0 * rate / kBloc);
  for (long b = 0; b < blocs; ++b) {
    evenements.Vide();
    const long cycle = b % static_cast<long>(0.5 * rate / kBloc);
    for (int k = 0; k < 4 && (cycle == 0 || cycle == 100); ++k) {
      Event e{};
      const int16 note = static_cast<int16>(48 + 4 * k + static_cast<int>(b / 400) % 5);
      if (cycle == 0) {
        e.type = Event::kNoteOnEvent;
        e.noteOn.pitch = note;
        e.noteOn.velocity = 0.8f;
      } else {
        e.type = Event::kNoteOffEvent;
        e.noteOff.pitch = note;
      }
      evenements.addEvent(e);
    }
    p.process(d);
  }
}

void BM_MemoireInstance(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  const std::string dossier = (std::filesystem::temp_directory_path() / "tolv-bench-memoire").string();
  setenv("XDG_DATA_HOME", dossier.c_str(), 1);
  for (auto _ : state) {
    tolv::hote::CApplicationHote hote(false);
    malloc_trim(0);
    const double avant = tolv::bench::ResidentMio();
    tolv::vst::TolvVST3* p[kInstances];
    for (auto*& q : p) {
      q = new tolv::vst::TolvVST3;
      q->initialize(&hote);
      ProcessSetup setup{kRealtime, kSample32, kBloc, rate};
      q->setupProcessing(setup);
      q->setActive(true);
      q->setProcessing(true);
      Phrase(*q, rate);
    }
    state.counters["resident_MB"] = (tolv::bench::ResidentMio() - avant) / kInstances;
    for (auto* q : p) {
      q->setProcessing(false);
      q->setActive(false);
      q->terminate();
      q->release();
    }
    malloc_trim(0);
  }
}
BENCHMARK(BM_MemoireInstance)
    ->Arg(44100)
    ->Arg(48000)
    ->Arg(96000)
    ->Arg(192000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
