// The audio processor under a host's stress: an audio thread renders 128-sample
// blocks at 44.1 kHz in real time with 16 held notes (re-struck now and then)
// and host automation of 12 parameters in every block, while the main thread,
// as fast as it can, edits parameters from the editor, takes and loads the
// processor's state, sends programs and every other message the controller
// sends, changes programs by MIDI program change and steps through the
// preset library (both read a library preset on the main thread into a swap
// slot, which the audio thread swaps in at the program-change fade's silence,
// as it does a loaded state), and once a second writes the change notices
// another instance would leave in the user folders, so that the housekeeping
// rescans the libraries (every 3 s). The host offers its run loop,
// which the main thread pumps for a millisecond between two actions, so the
// housekeeping tick runs there; with TOLV_STRESS_SANS_BOUCLE=1 the host offers
// none and the tick runs on the module's own thread (the preset steps are then
// left out: the bench would send the core's editor command beside that thread,
// a second producer of its command queue).
//
// The module's process takes notes only and its controller has no program
// list, so the program change reaches the core where process hands it MIDI:
// the audio thread gives the core's MIDI input a program change (0xC0) at the
// start of the block after the main thread asked for it. The preset step is
// the editor's "preset down" button as the processor's core receives it (a
// press and a release of parameter 127 as editor commands). The user folder
// holds a library of programs for both to load.
//
// Reported: blocks silenced for want of the engine lock (lock waits; "heard"
// when the program-change fade did not hold the output silent), in all and by
// what the main thread held the lock for (program changes and preset steps
// count under "swap"), blocks that came out silent outside a fade while notes
// were held (a program or state load also ends the held notes, so the silence
// until their next strike counts here too), the worst and the
// 99.9th-percentile block in thread CPU time against the budget (128 samples
// at 44.1 kHz, 2.9 ms), allocations made inside process(), and the audio
// thread's longest lateness at a block start (late_max_ms: a thread held up
// for over 100 ms looks like a host that stopped rendering, and the main
// thread then takes the lock). The label names the program in place at the end.
// TOLV_STRESS_SECONDES sets the length (20 s unless given); TOLV_STRESS_ACTIONS,
// a mask of the main thread's eleven kinds of action (all unless given; bit 8
// the program change, bit 9 the preset step, bit 10 the change notice), finds
// which one costs the audio thread. TOLV_STRESS_PIRES=1 lists the slowest blocks with the action the main
// thread was at (-1: pumping the run loop), their minor page faults and
// context switches, and the time of each step of the block (bench/PiresBlocs.h);
// page_faults counts the minor page faults taken inside process() in all;
// blocks_over_half_budget the blocks above 1.45 ms. TOLV_STRESS_TEMOIN=1 runs
// a reference thread beside the audio one (bench/PiresBlocs.h, CTemoinCpu):
// probe_worst_ms is how much thread CPU time the machine alone charged a
// fixed 0.1 ms kernel in the same run.
#include "plugin/TolvProcessor.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BlocsProcesseur.h"
#include "bench/PiresBlocs.h"
#include "core/SyntheVorn.h"
#include "host/AllocationsAudio.h"
#include "host/DonneesTraitement.h"
#include "host/MessageHote.h"
#include "host/ObjetsHote.h"
#include "plugin/MessagesTolv.h"
#include "public.sdk/source/common/memorystream.h"
#include "tests/kit/RemplaceNew.h"

void tolv::test::NoteNew() { tolv::hote::NoteAllocation(); }

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Horloge = std::chrono::steady_clock;

constexpr double kRate = 44100.0;
constexpr int32 kBloc = 128;
constexpr int kNbrActions = 11;
constexpr long kToutesActions = (1L << kNbrActions) - 1;
constexpr int kActionProgrammeMidi = 8, kActionPasPreset = 9, kActionNotice = 10;
constexpr int kNbrProgrammesBibliotheque = 10;

double CpuFil() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void Message(tolv::vst::TolvVST3& p, const char* id, const void* donnees, uint32 taille) {
  tolv::hote::CMessageHote m;
  m.setMessageID(id);
  m.getAttributes()->setBinary(id, donnees, taille);
  p.notify(&m);
}
void MessageTexte(tolv::vst::TolvVST3& p, const char* id, const std::string& texte) {
  Message(p, id, texte.c_str(), static_cast<uint32>(texte.size() + 1));
}
void MessageEntier(tolv::vst::TolvVST3& p, const char* id, int64 v) {
  tolv::hote::CMessageHote m;
  m.setMessageID(id);
  m.getAttributes()->setInt(id, v);
  p.notify(&m);
}

std::vector<uint8_t> Etat(tolv::vst::TolvVST3& p) {
  MemoryStream flux;
  p.getState(&flux);
  const auto* o = reinterpret_cast<const uint8_t*>(flux.getData());
  return o ? std::vector<uint8_t>(o, o + flux.getSize()) : std::vector<uint8_t>{};
}
void Charge(tolv::vst::TolvVST3& p, std::vector<uint8_t>& etat) {
  MemoryStream flux(etat.data(), static_cast<TSize>(etat.size()));
  p.setState(&flux);
}

// One user program of the library: its parameters and its tag record.
bool EcritProgramme(const std::string& dossier, int numero, const std::string& parametres) {
  const std::string base = dossier + "preset" + std::to_string(numero);
  FILE* f = std::fopen((base + ".prt").c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(parametres.data(), 1, parametres.size(), f) == parametres.size();
  ok = std::fclose(f) == 0 && ok;
  f = std::fopen((base + ".inf").c_str(), "wb");
  if (f == nullptr) return false;
  std::fprintf(f, "!NOM_PRESET#Stress %d#\n!NOM_BANQUE#Stress#\n!NOM_AUTEUR#Bench#\n!NOM_PROJET#Any#\n",
               numero);
  std::fprintf(f, "!NOM_GENRE#Any#\n!NOM_TYPE#Pad#\n!NOM_FEELING#Warm#\n!DATE_CREATION# 01/12/2026#\n");
  std::fprintf(f, "!STEREO#01#\n!FREQECH#-1#\n!NBRSAMPLETOTAL#-1#\n!PITCH#261.619995#\n!IDENTIFICATEUR#%d#\n",
               numero - 999);
  std::fprintf(f, "!DATE_MODIFICATION# 01/12/2026#\n!USINE#00#\n!NUMERO_PRESET#%d#\n", numero);
  return std::fclose(f) == 0 && ok;
}

void BM_StressHote(benchmark::State& state) {
  const char* duree = std::getenv("TOLV_STRESS_SECONDES");
  const double secondes = duree ? std::max(1.0, std::atof(duree)) : 20.0;
  const char* masque = std::getenv("TOLV_STRESS_ACTIONS");
  const bool sansBoucle = std::getenv("TOLV_STRESS_SANS_BOUCLE") != nullptr;
  long actionsChoisies = (masque ? std::strtol(masque, nullptr, 0) : kToutesActions) & kToutesActions;
  if (sansBoucle) actionsChoisies &= ~(1L << kActionPasPreset);
  const std::string dossier = (std::filesystem::temp_directory_path() / "tolv-bench-stress").string();
  setenv("XDG_DATA_HOME", dossier.c_str(), 1);
  // Programs for the program changes and the preset steps to load: user items
  // 1000 on (the library reads consecutive numbers), all with the same tags so
  // that they fill the library's first sub-group, the default program as parameters.
  const std::string utilisateur = dossier + "/VORN-lab/Varnolt/User/";
  std::filesystem::remove_all(utilisateur);
  std::filesystem::create_directories(utilisateur);
  std::string programmeDefaut;
  {
    tolv::CSyntheVorn modele;
    modele.InitTotalePresetDefault(1);
    modele.SetPtrZoneChunk(0.0f);
    char* tampon = nullptr;
    size_t taille = 0;
    if (FILE* f = open_memstream(&tampon, &taille)) {
      modele.EcritureParametresGen(f, 0);
      std::fclose(f);
      programmeDefaut.assign(tampon, taille);
      std::free(tampon);
    }
  }
  bool ecrits = !programmeDefaut.empty();
  for (int k = 0; k < kNbrProgrammesBibliotheque && ecrits; ++k)
    ecrits = EcritProgramme(utilisateur, 1000 + k, programmeDefaut);
  if (!ecrits) {
    state.SkipWithError("the preset library could not be written");
    return;
  }

  for (auto _ : state) {
    tolv::hote::CApplicationHote hote(!sansBoucle);
    auto* p = new tolv::vst::TolvVST3;
    p->initialize(&hote);
    ProcessSetup setup{kRealtime, kSample32, kBloc, kRate};
    p->setupProcessing(setup);
    p->setActive(true);
    p->setProcessing(true);
    tolv::CSyntheVorn& coeur = *p->Coeur();

    std::vector<uint8_t> etats[2] = {Etat(*p), {}};
    etats[1] = etats[0];
    for (int layer = 0; layer < 8; ++layer) {  // a second program: another cutoff everywhere
      const float v = 0.35f;
      std::memcpy(etats[1].data() + 4 * (1 + 1 + 199 * layer + 28), &v, 4);
    }

    std::atomic<bool> fin{false};
    std::atomic<bool> rendu{false};  // the first block has rendered
    std::atomic<int> actionEnCours{-1};
    std::atomic<int> programmeMidi{0};  // the program change asked of the next block, plus 1 (0: none)
    std::vector<double> temps;
    temps.reserve(static_cast<size_t>(secondes * kRate / kBloc) + 16);
    long silencieux = 0, blocs = 0;
    double retardMax = 0.0;  // the audio thread's longest lateness at a block start, seconds
    const long allocationsAvant = tolv::hote::AllocationsEnTraitement();
    uint32_t sansVerrouAvant[tolv::CSyntheVorn::kNbrCausesVerrou],
        entendusAvant[tolv::CSyntheVorn::kNbrCausesVerrou];
    for (int c = 0; c < tolv::CSyntheVorn::kNbrCausesVerrou; ++c) {
      sansVerrouAvant[c] = coeur.BlocsSansVerrou(c);
      entendusAvant[c] = coeur.BlocsSansVerrouEntendus(c);
    }

    tolv::stTraceBloc trace;
    tolv::bench::CPiresBlocs pires;
    auto sousEtapes = std::make_unique<tolv::bench::CSousEtapesRun>();
    long fautes = 0, blocsFautifs = 0;  // minor page faults inside process(), blocks that took any
    coeur.AttacheTrace(&trace);
    tolv::bench::CTemoinCpu temoin;
    const bool avecTemoin = std::getenv("TOLV_STRESS_TEMOIN") != nullptr;
    if (avecTemoin) temoin.Demarre(kBloc / kRate, secondes);

    std::thread audio([&] {
      tolv::bench::stBlocHote hoteBloc(kBloc, kRate);
      ProcessData& d = hoteBloc.bloc.d;
      const auto periode =
          std::chrono::duration_cast<Horloge::duration>(std::chrono::duration<double>(kBloc / kRate));
      auto echeance = Horloge::now();
      const auto arret =
          echeance + std::chrono::duration_cast<Horloge::duration>(std::chrono::duration<double>(secondes));
      for (long b = 0; Horloge::now() < arret; ++b) {
        const int cycle = hoteBloc.Commence(b);
        const int automatises[12] = {6, 7, 9, 12, 13, 22, 25, 27, 32, 35, 37, 45};
        for (int k = 0; k < 12; ++k)
          hoteBloc.parametres.Ajoute(static_cast<ParamID>(automatises[k]), 0,
                                     0.5 + 0.4 * std::sin(0.01 * (b + 37 * k)));
        // A program change asked by the main thread, where the module's
        // process hands the core its MIDI (the block's event queue).
        if (const int n = programmeMidi.exchange(0, std::memory_order_relaxed); n > 0) {
          tolv::VornMidiEvent m;
          m.byteSize = 3;
          m.midiData[0] = 0xC0;
          m.midiData[1] = static_cast<uint8_t>(n - 1);
          coeur.processOneEvents(&m);
        }
        retardMax = std::max(retardMax, std::chrono::duration<double>(Horloge::now() - echeance).count());
        const bool fonduAvant = !coeur.FonduInactif();
        tolv::hote::MarqueTraitement(true);
        const auto comptes0 = tolv::bench::stComptesFil::Maintenant();
        const auto mur0 = Horloge::now();
        trace.Debut();
        const double t0 = CpuFil();
        p->process(d);
        const double t1 = CpuFil();
        trace.Fin();
        const auto mur1 = Horloge::now();
        const auto comptes1 = tolv::bench::stComptesFil::Maintenant();
        tolv::hote::MarqueTraitement(false);
        temps.push_back(t1 - t0);
        {
          tolv::bench::stBlocLent lent;
          lent.cpuMs = 1e3 * (t1 - t0);
          lent.murMs = 1e3 * std::chrono::duration<double>(mur1 - mur0).count();
          lent.fautes = comptes1.fautes - comptes0.fautes;
          lent.commutations = comptes1.commutations - comptes0.commutations;
          lent.index = b;
          lent.action = actionEnCours.load(std::memory_order_relaxed);
          lent.trace = trace;
          fautes += lent.fautes;
          if (lent.fautes > 0) ++blocsFautifs;
          pires.Note(lent);
          sousEtapes->Note(trace);
        }
        rendu.store(true, std::memory_order_release);
        ++blocs;
        const bool notes =
            cycle >= 20 && cycle < tolv::bench::stBlocHote::kRelache && b > tolv::bench::stBlocHote::kCycle;
        bool zero = true;
        for (int i = 0; i < kBloc && zero; ++i)
          zero = hoteBloc.bloc.gauche[i] == 0.0f && hoteBloc.bloc.droite[i] == 0.0f;
        if (zero && notes && !fonduAvant && coeur.FonduInactif()) ++silencieux;
        echeance += periode;
        std::this_thread::sleep_until(echeance);
      }
      fin.store(true);
    });

    long actions = 0, programmesMidi = 0, pasPresets = 0, notices = 0;
    Horloge::time_point derniereNotice{};
    int programme = 0;
    std::vector<uint8_t> lu;
    // The mix starts once blocks render: a load before the first block takes
    // the lock at once, and that block would count as a heard lock wait.
    while (!rendu.load(std::memory_order_acquire) && !fin.load())
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    while (!fin.load()) {
      if (!sansBoucle) {
        actionEnCours.store(-1, std::memory_order_relaxed);
        hote.Boucle().Pompe(1);  // the housekeeping tick when it is due
      }
      const int genre = static_cast<int>(actions % kNbrActions);
      if (!((actionsChoisies >> genre) & 1)) {
        ++actions;
        if (actionsChoisies == 0 && sansBoucle) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      actionEnCours.store(genre, std::memory_order_relaxed);
      switch (genre) {
        case 0:
          for (int k = 0; k < 10; ++k)
            MessageTexte(*p, tolv::vst::kUpdateParameter, "300#" + std::to_string(0.3 + 0.04 * k));
          break;
        case 1:
          lu = Etat(*p);
          break;
        case 2:
          Charge(*p, etats[++programme & 1]);
          break;
        case 3:
          Message(*p, tolv::vst::kChunkPreset, etats[++programme & 1].data() + 4,
                  tolv::vst::kTailleProgramme);
          break;
        case 4:
          MessageTexte(*p, tolv::vst::kTraitEvenement, "67#100#0#-1#0");
          MessageTexte(*p, tolv::vst::kTraitEvenement, "67#0#0#-1#0");
          MessageEntier(*p, tolv::vst::kIdleIntMessage, actions & 1);
          MessageTexte(*p, tolv::vst::kMajCurrentVoiceSelect, "0#1#1#1#1#1#1#1#1#");
          break;
        case 5:
          Message(*p, tolv::vst::kChunkLayer, etats[0].data() + 4, tolv::vst::kTailleLayer);
          Message(*p, tolv::vst::kChunkPresetSequenceur, etats[0].data() + 4, tolv::vst::kTailleProgramme);
          break;
        case 6: {
          std::vector<float> piste(tolv::vst::kTaillePistes / 4, 0.5f);
          Message(*p, tolv::vst::kMiseAJourAlgoSequenceurPitch, piste.data(), tolv::vst::kTaillePistes);
          Message(*p, tolv::vst::kMiseAJourAlgoSequenceurVelo, piste.data(), tolv::vst::kTaillePistes);
          Message(*p, tolv::vst::kMiseAJourAlgoSequenceurTrig, piste.data(), tolv::vst::kTaillePistes);
          break;
        }
        case 7:
          MessageEntier(*p, tolv::vst::kReprogrammation, 3);
          break;
        case kActionProgrammeMidi:
          programmeMidi.store(1 + static_cast<int>(++programmesMidi % kNbrProgrammesBibliotheque),
                              std::memory_order_relaxed);
          break;
        case kActionPasPreset:  // "preset down", pressed and released
          coeur.ParametreEditeur(127, 1.0f);
          coeur.ParametreEditeur(127, 0.0f);
          ++pasPresets;
          break;
        default:  // kActionNotice
          if (Horloge::now() - derniereNotice >= std::chrono::seconds(1)) {
            derniereNotice = Horloge::now();
            for (const char* sous : {"", "Sequencer/", "Layer/"})
              if (FILE* f = std::fopen((utilisateur + sous + "Modif").c_str(), "wb")) {
                std::fputs("!NUM_INSTANCE_MOD#000001#\n", f);
                std::fclose(f);
              }
            ++notices;
          }
          break;
      }
      ++actions;
    }
    audio.join();
    temoin.Arrete();
    coeur.AttacheTrace(nullptr);

    if (std::getenv("TOLV_STRESS_PIRES")) {
      pires.Imprime(stderr);
      sousEtapes->Imprime(stderr, pires.CyclesParMs());
    }
    std::vector<double> tri = temps;
    std::sort(tri.begin(), tri.end());
    const double budget = kBloc / kRate;
    state.counters["blocks"] = static_cast<double>(blocs);
    state.counters["main_actions"] = static_cast<double>(actions);
    state.counters["program_changes"] = static_cast<double>(programmesMidi);
    state.counters["preset_steps"] = static_cast<double>(pasPresets);
    state.counters["change_notices"] = static_cast<double>(notices);
    state.counters["silent_outside_fade"] = static_cast<double>(silencieux);
    // Lock waits by what the main thread held the lock for: all of them, and
    // those outside the fade's silence ("heard").
    double attentes = 0.0, entendues = 0.0;
    for (int c = 0; c < tolv::CSyntheVorn::kNbrCausesVerrou; ++c) {
      const double n = coeur.BlocsSansVerrou(c) - sansVerrouAvant[c];
      const double e = coeur.BlocsSansVerrouEntendus(c) - entendusAvant[c];
      attentes += n;
      entendues += e;
      const std::string nom = tolv::CSyntheVorn::NomCauseVerrou(c);
      if (n > 0) state.counters["lock_waits_" + nom] = n;
      if (e > 0) state.counters["lock_waits_heard_" + nom] = e;
    }
    state.counters["lock_waits"] = attentes;
    state.counters["lock_waits_heard"] = entendues;
    state.counters["allocations"] =
        static_cast<double>(tolv::hote::AllocationsEnTraitement() - allocationsAvant);
    state.counters["worst_ms"] = 1e3 * tri.back();
    state.counters["worst_block"] =
        static_cast<double>(std::max_element(temps.begin(), temps.end()) - temps.begin());
    state.counters["p999_ms"] = 1e3 * tri[tri.size() * 999 / 1000];
    state.counters["budget_ms"] = 1e3 * budget;
    state.counters["late_max_ms"] = 1e3 * retardMax;
    state.counters["page_faults"] = static_cast<double>(fautes);
    state.counters["blocks_with_page_faults"] = static_cast<double>(blocsFautifs);
    state.counters["blocks_over_half_budget"] = static_cast<double>(
        std::count_if(temps.begin(), temps.end(), [&](double t) { return t > 0.5 * budget; }));
    if (avecTemoin) {
      state.counters["probe_median_ms"] = temoin.MedianeMs();
      state.counters["probe_worst_ms"] = temoin.PireMs();
      state.counters["probe_over_half_budget"] = static_cast<double>(temoin.AuDessus(500.0 * budget));
    }

    // The program in place at the end, from the state (the main thread's way in).
    const std::vector<uint8_t> etatFinal = Etat(*p);
    if (etatFinal.size() >= 4 + sizeof(tolv::ParamProgramme_2_0)) {
      auto final = std::make_unique<tolv::ParamProgramme_2_0>();
      std::memcpy(final.get(), etatFinal.data() + 4, sizeof(tolv::ParamProgramme_2_0));
      final->infoProgramme.nom[sizeof final->infoProgramme.nom - 1] = 0;
      state.SetLabel(std::string("program at the end: ") + final->infoProgramme.nom);
    }

    p->setProcessing(false);
    p->setActive(false);
    p->terminate();
    p->release();
  }
}
BENCHMARK(BM_StressHote)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
