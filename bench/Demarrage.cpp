// Start-up and memory of an instance, beside a peer instrument's. A project
// with many instances opens as fast as each further instance starts and fits
// in memory as far as each adds, so that is what is measured:
//
// BM_DemarrageProcesseur/rate: a first audio processor, then kInstances more,
// each from creation through initialize, setupProcessing at the rate,
// setActive and setProcessing to the end of its first 128-sample block (which
// makes the start-up's engine programming). Reported: further_ms (median wall
// time of a further instance), further_cpu_ms (its process CPU time: work, not
// waiting), further_MiB (resident memory each adds, the growth over the
// further instances divided by their count), further_faults (minor page faults
// each takes), and first_ms / first_MiB, the first instance's, which also pays
// for what the module shares (the engine's lookup tables). All instances are
// released before the next rate, the shared tables with the last one.
//
// BM_DemarrageControleur/rate: the same for the edit controller (creation,
// initialize, the processor's state handed over), the other half of what a
// host makes per instance; its first instance pays for the parameter texts.
//
// BM_DemarragePair/rate (built when lilv is found): the same measures for the
// peer LV2 instrument Debian ships as synthv1-lv2, hosted through lilv (URI
// below; TOLV_PAIR_URI names another): instantiate at the rate, connect every
// port, activate, one 128-frame run with an empty MIDI sequence, the work it
// schedules done at once. The lilv world is loaded once, as a host loads a
// module once; the peer's first instance also pays for its toolkit's start.
// It runs with HOME and the XDG folders under the temporary folder, headless.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BlocsProcesseur.h"
#include "host/DonneesTraitement.h"
#include "host/ObjetsHote.h"
#include "plugin/TolvController.h"
#include "plugin/TolvProcessor.h"
#include "public.sdk/source/common/memorystream.h"

#if defined(TOLV_AVEC_LILV)
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>
#endif

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr int32 kBloc = 128;
constexpr int kInstances = 8;

using tolv::bench::ResidentMio;

double Secondes(clockid_t horloge) {
  timespec t{};
  clock_gettime(horloge, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

long FautesMineures() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// One instance's start-up: wall and process CPU milliseconds, page faults and
// resident growth around `demarre`.
struct stMesure {
  double ms = 0.0, cpuMs = 0.0, mo = 0.0;
  long fautes = 0;
};

template <class Demarre>
stMesure Mesure(Demarre demarre) {
  stMesure m;
  const double mo = ResidentMio();
  const long fautes = FautesMineures();
  const double cpu = Secondes(CLOCK_PROCESS_CPUTIME_ID);
  const double t = Secondes(CLOCK_MONOTONIC);
  demarre();
  m.ms = 1e3 * (Secondes(CLOCK_MONOTONIC) - t);
  m.cpuMs = 1e3 * (Secondes(CLOCK_PROCESS_CPUTIME_ID) - cpu);
  m.fautes = FautesMineures() - fautes;
  m.mo = ResidentMio() - mo;
  return m;
}

double Mediane(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

// The first instance, then kInstances more (kept alive together), into the counters.
template <class Cree, class Libere>
void Serie(benchmark::State& state, Cree cree, Libere libere) {
  for (auto _ : state) {
    malloc_trim(0);
    std::vector<void*> instances;
    const stMesure premiere = Mesure([&] { instances.push_back(cree()); });
    std::vector<double> ms, cpuMs;
    const double mo = ResidentMio();
    long fautes = 0;
    for (int k = 0; k < kInstances; ++k) {
      const stMesure m = Mesure([&] { instances.push_back(cree()); });
      ms.push_back(m.ms);
      cpuMs.push_back(m.cpuMs);
      fautes += m.fautes;
    }
    state.counters["first_ms"] = premiere.ms;
    state.counters["first_MiB"] = premiere.mo;
    state.counters["further_ms"] = Mediane(ms);
    state.counters["further_cpu_ms"] = Mediane(cpuMs);
    state.counters["further_MiB"] = (ResidentMio() - mo) / kInstances;
    state.counters["further_faults"] = static_cast<double>(fautes) / kInstances;
    for (void* i : instances) libere(i);
    malloc_trim(0);
  }
}

void DossiersTemporaires() {
  const std::filesystem::path d = std::filesystem::temp_directory_path() / "tolv-bench-demarrage";
  std::filesystem::create_directories(d / "run");
  std::filesystem::permissions(d / "run", std::filesystem::perms::owner_all);
  setenv("HOME", d.c_str(), 1);
  setenv("XDG_DATA_HOME", (d / "share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (d / "config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (d / "run").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// ---- The audio processor ----

// What the host hands every instance's blocks, made once (the host's, not the
// instances' memory).
struct stBlocHote {
  tolv::hote::CApplicationHote hote;  // offers a run loop, which nothing pumps here
  tolv::bench::stBlocStereo bloc{kBloc};
  tolv::hote::CChangementsParametres parametres;
  tolv::hote::CListeEvenements evenements;
};
stBlocHote& BlocHote() {
  static stBlocHote b;
  return b;
}

struct stProcesseur {
  tolv::vst::TolvVST3* p = nullptr;

  explicit stProcesseur(double rate) {
    auto& [hote, bloc, parametres, evenements] = BlocHote();
    p = new tolv::vst::TolvVST3;
    p->initialize(&hote);
    ProcessSetup setup{kRealtime, kSample32, kBloc, rate};
    p->setupProcessing(setup);
    p->setActive(true);
    p->setProcessing(true);
    bloc.d.inputParameterChanges = &parametres;
    bloc.d.inputEvents = &evenements;
    p->process(bloc.d);
  }
  ~stProcesseur() {
    p->setProcessing(false);
    p->setActive(false);
    p->terminate();
    p->release();
  }
};

void BM_DemarrageProcesseur(benchmark::State& state) {
  DossiersTemporaires();
  const double rate = static_cast<double>(state.range(0));
  Serie(
      state, [rate]() -> void* { return new stProcesseur(rate); },
      [](void* i) { delete static_cast<stProcesseur*>(i); });
}
BENCHMARK(BM_DemarrageProcesseur)->Arg(44100)->Arg(48000)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- The edit controller ----

struct stControleur {
  tolv::vst::TolvController* c = nullptr;

  explicit stControleur(const std::vector<uint8_t>& etat) {
    c = new tolv::vst::TolvController;
    c->initialize(&BlocHote().hote);
    MemoryStream flux(const_cast<uint8_t*>(etat.data()), static_cast<TSize>(etat.size()));
    c->setComponentState(&flux);
  }
  ~stControleur() {
    c->terminate();
    c->release();
  }
};

void BM_DemarrageControleur(benchmark::State& state) {
  DossiersTemporaires();
  std::vector<uint8_t> etat;
  {
    stProcesseur p(static_cast<double>(state.range(0)));
    MemoryStream flux;
    p.p->getState(&flux);
    etat.assign(flux.getData(), flux.getData() + flux.getSize());
  }
  Serie(
      state, [&etat]() -> void* { return new stControleur(etat); },
      [](void* i) { delete static_cast<stControleur*>(i); });
}
BENCHMARK(BM_DemarrageControleur)->Arg(44100)->Arg(48000)->Iterations(1)->Unit(benchmark::kMillisecond);

#if defined(TOLV_AVEC_LILV)
// ---- The peer, through lilv ----

class CHotePair {
 public:
  CHotePair() {
    DossiersTemporaires();
    monde_ = lilv_world_new();
    lilv_world_load_all(monde_);
    const char* uri = std::getenv("TOLV_PAIR_URI");
    LilvNode* n = lilv_new_uri(monde_, uri ? uri : "http://synthv1.sourceforge.net/lv2");
    plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(monde_), n);
    lilv_node_free(n);
    map_.handle = this;
    map_.map = &CHotePair::Map;
    ordonnanceur_.handle = this;
    ordonnanceur_.schedule_work = &CHotePair::Ordonne;
  }
  ~CHotePair() { lilv_world_free(monde_); }
  bool Present() const { return plugin_ != nullptr; }

  struct stInstance {
    LilvInstance* instance = nullptr;
    const LV2_Worker_Interface* travailleur = nullptr;
    std::vector<std::vector<float>> audio;
    std::vector<float> controles;
    std::vector<uint8_t> midi;
  };

  stInstance* Cree(double rate) {
    rate_ = rate;
    const int32_t bloc = kBloc, sequence = 65536;
    const float frequence = static_cast<float>(rate);
    const LV2_URID entier = Map(this, LV2_ATOM__Int), flottant = Map(this, LV2_ATOM__Float);
    LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, Map(this, LV2_BUF_SIZE__minBlockLength), sizeof bloc, entier, &bloc},
        {LV2_OPTIONS_INSTANCE, 0, Map(this, LV2_BUF_SIZE__maxBlockLength), sizeof bloc, entier, &bloc},
        {LV2_OPTIONS_INSTANCE, 0, Map(this, LV2_BUF_SIZE__nominalBlockLength), sizeof bloc, entier, &bloc},
        {LV2_OPTIONS_INSTANCE, 0, Map(this, LV2_BUF_SIZE__sequenceSize), sizeof sequence, entier, &sequence},
        {LV2_OPTIONS_INSTANCE, 0, Map(this, LV2_PARAMETERS__sampleRate), sizeof frequence, flottant,
         &frequence},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    LV2_Feature fMap{LV2_URID__map, &map_}, fTravail{LV2_WORKER__schedule, &ordonnanceur_},
        fOptions{LV2_OPTIONS__options, options}, fBorne{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* traits[] = {&fMap, &fTravail, &fOptions, &fBorne, nullptr};

    stInstance* i = new stInstance;
    i->instance = lilv_plugin_instantiate(plugin_, rate, traits);
    if (i->instance == nullptr) return i;
    i->travailleur = static_cast<const LV2_Worker_Interface*>(
        lilv_instance_get_extension_data(i->instance, LV2_WORKER__interface));
    courante_ = i;
    const uint32_t ports = lilv_plugin_get_num_ports(plugin_);
    i->controles.assign(ports, 0.0f);
    std::vector<float> defauts(ports, 0.0f), minimums(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin_, minimums.data(), nullptr, defauts.data());
    LilvNode* audio = lilv_new_uri(monde_, LV2_CORE__AudioPort);
    LilvNode* atome = lilv_new_uri(monde_, LV2_ATOM__AtomPort);
    LilvNode* controle = lilv_new_uri(monde_, LV2_CORE__ControlPort);
    LilvNode* entree = lilv_new_uri(monde_, LV2_CORE__InputPort);
    i->audio.reserve(ports);
    i->midi.assign(sizeof(LV2_Atom_Sequence), 0);
    sortieAtome_.assign(65536, 0);  // the host's, shared by every instance
    for (uint32_t k = 0; k < ports; ++k) {
      const LilvPort* p = lilv_plugin_get_port_by_index(plugin_, k);
      void* tampon = nullptr;
      if (lilv_port_is_a(plugin_, p, audio)) {
        i->audio.emplace_back(static_cast<size_t>(kBloc), 0.0f);
        tampon = i->audio.back().data();
      } else if (lilv_port_is_a(plugin_, p, controle)) {
        const float v = std::isnan(defauts[k]) ? (std::isnan(minimums[k]) ? 0.0f : minimums[k]) : defauts[k];
        i->controles[k] = v;
        tampon = &i->controles[k];
      } else if (lilv_port_is_a(plugin_, p, atome)) {
        if (lilv_port_is_a(plugin_, p, entree)) {
          auto* s = reinterpret_cast<LV2_Atom_Sequence*>(i->midi.data());
          s->atom.type = Map(this, LV2_ATOM__Sequence);
          s->atom.size = sizeof(LV2_Atom_Sequence_Body);
          tampon = s;
        } else {
          auto* a = reinterpret_cast<LV2_Atom*>(sortieAtome_.data());
          a->type = Map(this, LV2_ATOM__Chunk);
          a->size = static_cast<uint32_t>(sortieAtome_.size() - sizeof(LV2_Atom));
          tampon = a;
        }
      }
      lilv_instance_connect_port(i->instance, k, tampon);
    }
    lilv_node_free(audio);
    lilv_node_free(atome);
    lilv_node_free(controle);
    lilv_node_free(entree);
    lilv_instance_activate(i->instance);
    FaitTravail();
    lilv_instance_run(i->instance, kBloc);
    FaitTravail();
    courante_ = nullptr;
    return i;
  }
  static void Libere(stInstance* i) {
    if (i->instance != nullptr) {
      lilv_instance_deactivate(i->instance);
      lilv_instance_free(i->instance);
    }
    delete i;
  }

 private:
  static LV2_URID Map(LV2_URID_Map_Handle h, const char* uri) {
    auto* hote = static_cast<CHotePair*>(h);
    for (size_t k = 0; k < hote->uris_.size(); ++k)
      if (hote->uris_[k] == uri) return static_cast<LV2_URID>(k + 1);
    hote->uris_.emplace_back(uri);
    return static_cast<LV2_URID>(hote->uris_.size());
  }
  // Work asked for while an instance starts is done before its start-up ends.
  static LV2_Worker_Status Ordonne(LV2_Worker_Schedule_Handle h, uint32_t taille, const void* donnees) {
    auto* hote = static_cast<CHotePair*>(h);
    const auto* o = static_cast<const uint8_t*>(donnees);
    hote->travaux_.emplace_back(o, o + taille);
    return LV2_WORKER_SUCCESS;
  }
  static LV2_Worker_Status Repond(LV2_Worker_Respond_Handle, uint32_t, const void*) {
    return LV2_WORKER_SUCCESS;
  }
  void FaitTravail() {
    stInstance* i = courante_;
    while (!travaux_.empty()) {
      std::vector<uint8_t> t = std::move(travaux_.front());
      travaux_.erase(travaux_.begin());
      if (i && i->travailleur && i->travailleur->work)
        i->travailleur->work(lilv_instance_get_handle(i->instance), &CHotePair::Repond, this,
                             static_cast<uint32_t>(t.size()), t.data());
    }
  }

  LilvWorld* monde_ = nullptr;
  const LilvPlugin* plugin_ = nullptr;
  LV2_URID_Map map_{};
  LV2_Worker_Schedule ordonnanceur_{};
  std::vector<std::string> uris_;
  std::vector<std::vector<uint8_t>> travaux_;
  std::vector<uint8_t> sortieAtome_;
  stInstance* courante_ = nullptr;
  double rate_ = 44100.0;
};

CHotePair& HotePair() {
  static CHotePair hote;
  return hote;
}

void BM_DemarragePair(benchmark::State& state) {
  CHotePair& hote = HotePair();
  if (!hote.Present()) {
    state.SkipWithError("the peer instrument is not installed (Debian: synthv1-lv2)");
    return;
  }
  const double rate = static_cast<double>(state.range(0));
  Serie(
      state, [&hote, rate]() -> void* { return hote.Cree(rate); },
      [](void* i) { CHotePair::Libere(static_cast<CHotePair::stInstance*>(i)); });
}
BENCHMARK(BM_DemarragePair)->Arg(44100)->Arg(48000)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
