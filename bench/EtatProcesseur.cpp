// How long the processor's state calls take, setState and getState, as a host
// makes them: before any block, once the host has stopped processing
// (setProcessing(false), setActive(false)), and while an audio thread renders
// 128-sample blocks at 44.1 kHz in real time. Goals: at most 5 ms each with no
// block rendering, at most two block periods (5.8 ms) while blocks render.
//
// Reported per case: the first setState (load_first_ms: it saves the program in
// the fresh user library), the longest of the others and the mean of all
// (load_max_ms, load_mean_ms) and getState (copy_max_ms, copy_mean_ms) over
// the calls, which
// alternate between two states (another cutoff in every layer), and the block
// period (period_ms). The user folder is a fresh temporary one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/BlocsProcesseur.h"
#include "host/DonneesTraitement.h"
#include "host/ObjetsHote.h"
#include "plugin/TolvProcessor.h"
#include "public.sdk/source/common/memorystream.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Horloge = std::chrono::steady_clock;

constexpr double kRate = 44100.0;
constexpr int32 kBloc = 128;

enum Cas { kAvantBlocs, kBlocsArretes, kPendantBlocs };

double Ms(Horloge::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_AppelsEtat(benchmark::State& state) {
  const Cas cas = static_cast<Cas>(state.range(0));
  const std::string dossier = (std::filesystem::temp_directory_path() / "tolv-bench-etat").string();
  std::filesystem::remove_all(dossier);
  setenv("XDG_DATA_HOME", dossier.c_str(), 1);
  const int appels = cas == kPendantBlocs ? 40 : 100;

  for (auto _ : state) {
    tolv::hote::CApplicationHote hote;
    auto* p = new tolv::vst::TolvVST3;
    p->initialize(&hote);
    ProcessSetup setup{kRealtime, kSample32, kBloc, kRate};
    p->setupProcessing(setup);
    p->setActive(true);
    p->setProcessing(true);

    tolv::bench::stBlocStereo bloc(kBloc);
    ProcessData& d = bloc.d;

    // Two states to alternate between.
    std::vector<uint8_t> etats[2];
    {
      MemoryStream flux;
      p->getState(&flux);
      const auto* o = reinterpret_cast<const uint8_t*>(flux.getData());
      etats[0].assign(o, o + flux.getSize());
      etats[1] = etats[0];
      for (int layer = 0; layer < 8; ++layer) {
        const float v = 0.35f;
        std::memcpy(etats[1].data() + 4 * (1 + 1 + 199 * layer + 28), &v, 4);
      }
    }
    if (cas != kAvantBlocs)
      for (int b = 0; b < 400; ++b) p->process(d);  // past the start-up's programming
    if (cas == kBlocsArretes) {
      p->setProcessing(false);
      p->setActive(false);
    }

    std::atomic<bool> fin{false};
    std::thread audio;
    if (cas == kPendantBlocs) {
      audio = std::thread([&] {
        const auto periode =
            std::chrono::duration_cast<Horloge::duration>(std::chrono::duration<double>(kBloc / kRate));
        auto echeance = Horloge::now();
        while (!fin.load(std::memory_order_relaxed)) {
          p->process(d);
          echeance += periode;
          std::this_thread::sleep_until(echeance);
        }
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    double chargeMax = 0, chargeSomme = 0, copieMax = 0, copieSomme = 0, premiere = 0;
    for (int k = 0; k < appels; ++k) {
      std::vector<uint8_t>& etat = etats[k & 1];
      MemoryStream entree(etat.data(), static_cast<TSize>(etat.size()));
      const auto t0 = Horloge::now();
      p->setState(&entree);
      const auto t1 = Horloge::now();
      MemoryStream copie;
      p->getState(&copie);
      const auto t2 = Horloge::now();
      if (k == 0) premiere = Ms(t1 - t0);  // the first load saves the program in the fresh library
      if (k > 0) chargeMax = std::max(chargeMax, Ms(t1 - t0));
      chargeSomme += Ms(t1 - t0);
      copieMax = std::max(copieMax, Ms(t2 - t1));
      copieSomme += Ms(t2 - t1);
      if (cas == kPendantBlocs) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    fin.store(true);
    if (audio.joinable()) audio.join();

    state.counters["load_first_ms"] = premiere;
    state.counters["load_max_ms"] = chargeMax;
    state.counters["load_mean_ms"] = chargeSomme / appels;
    state.counters["copy_max_ms"] = copieMax;
    state.counters["copy_mean_ms"] = copieSomme / appels;
    state.counters["period_ms"] = 1e3 * kBloc / kRate;
    if (cas != kBlocsArretes) {
      p->setProcessing(false);
      p->setActive(false);
    }
    p->terminate();
    p->release();
  }
  state.SetLabel(cas == kAvantBlocs ? "before any block"
                                    : (cas == kBlocsArretes ? "blocks stopped" : "blocks rendering"));
  std::filesystem::remove_all(dossier);
}

}  // namespace

BENCHMARK(BM_AppelsEtat)
    ->Arg(kAvantBlocs)
    ->Arg(kBlocsArretes)
    ->Arg(kPendantBlocs)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
