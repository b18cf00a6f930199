// The processor's blocks while an editor and a host work the instrument at
// full speed: the instrument's module (processor and controller, connected
// as a DAW connects them) through the test host, an audio thread rendering
// 128-sample blocks at 44.1 kHz in real time with 16 held notes and host
// automation, and the main thread doing, one after the other and as fast as
// it can (about 3,000 actions a second), what an editor and a host do, most
// of it cheap: in each round of 32, a host state load (the processor's, then
// the controller's, of states whose program is a user item the user folder
// has or, one round in eight, lacks, which the controller files), a state
// save of both sides, a program pick in the controller's library (the factory
// bank, copied into the user folder), two A/B switches and two edited-layer
// changes made as the editor makes them, and knob edits: layer knobs (sent to
// the processor as messages) and host parameters (through performEdit, which
// the host hands to the next block). The host's run loop is pumped for a
// millisecond once a round (every TOLV_EDITEUR_POMPE actions when given);
// with TOLV_EDITEUR_SANS_BOUCLE=1 the
// host offers none and the housekeeping runs on the module's thread.
//
// Reported: the worst and the 99.9th-percentile process() call in the audio
// thread's own CPU time (worst_ms, p999_ms) against the block's budget
// (budget_ms, 2.9 ms), the blocks above half of it, allocations and file
// calls (opens, reads, look-ups, scans) made inside process(), the most
// program-swap steps one block took (swap_steps_max: one at most), the
// blocks that found the engine lock taken while heard (silent_blocks_heard,
// each cause named on stderr) and the main thread's actions. The run lasts 4 s unless
// TOLV_EDITEUR_SECONDES says otherwise, with blocks of TOLV_EDITEUR_BLOC
// samples when given; TOLV_EDITEUR_PIRES=1 lists the slowest blocks with the
// time of each step (bench/PiresBlocs.h). A single slow block whose time sits
// in one step that is fast everywhere else was charged by the machine (on a
// virtual machine, a hypervisor that takes the processor away is charged to
// the thread that had it, tens of milliseconds at times): a reference thread
// beside the audio one (bench/PiresBlocs.h, CTemoinCpu; TOLV_EDITEUR_TEMOIN=0
// leaves it out) reports in probe_worst_ms what the machine alone charged a
// fixed 0.1 ms kernel in the same run, to read worst_ms against.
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
#include "host/InstanceVst3.h"
#include "host/ObjetsHote.h"
#include "plugin/TolvController.h"
#include "plugin/TolvProcessor.h"
#include "presets/GroupesPreset.h"
#include "tests/kit/RemplaceFichiers.h"
#include "tests/kit/RemplaceNew.h"
#include "tests/plugin/ModuleLie.h"

void tolv::test::NoteNew() { tolv::hote::NoteAllocation(); }

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Horloge = std::chrono::steady_clock;

constexpr double kRate = 44100.0;
constexpr int32 kBlocParDefaut = 128;
// The main thread's round: one state load, one save of both sides, one
// program pick, two A/B switches and two layer changes among 32 actions; the
// others are knob edits, half through the host.
constexpr int kNbrActions = 32;
enum Action {
  kEtat,
  kEtatManquant,
  kSauvegarde,
  kChoixProgramme,
  kAB,
  kLayerEdite,
  kEditionEditeur,
  kEditionHote
};
constexpr int kBoutonsLayer[4] = {260, 265, 280, 300};
constexpr int kBoutonsHote[4] = {28, 36, 50, 64};

// The host's side of performEdit: the last value of each host parameter the
// controller edited, taken by the next block (as a DAW passes them on).
struct stRelais {
  std::atomic<double> valeurs[128] = {};
  std::atomic<uint32_t> drapeaux[4] = {};
  static void Edition(void* d, ParamID id, double valeur) {
    auto* r = static_cast<stRelais*>(d);
    if (id >= 128) return;
    r->valeurs[id].store(valeur, std::memory_order_relaxed);
    r->drapeaux[id >> 5].fetch_or(1u << (id & 31), std::memory_order_release);
  }
  void VersBloc(tolv::hote::CChangementsParametres& p) {
    for (uint32_t mot = 0; mot < 4; ++mot)
      for (uint32_t bits = drapeaux[mot].exchange(0, std::memory_order_acquire); bits != 0;
           bits &= bits - 1) {
        const uint32_t id = 32 * mot + static_cast<uint32_t>(__builtin_ctz(bits));
        p.Ajoute(id, 0, valeurs[id].load(std::memory_order_relaxed));
      }
  }
};

double CpuFil() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A copy of `etat` whose current program is the user item `nom`, numbered
// `numero`, with `identificateur` (a project made where the item exists).
std::vector<uint8_t> AvecProgrammeUtilisateur(std::vector<uint8_t> etat, const char* nom, int numero,
                                              int identificateur, float coupure) {
  auto zone = std::make_unique<tolv::ZoneChunk_2_0>();
  if (etat.size() != sizeof *zone) return etat;
  std::memcpy(zone.get(), etat.data(), sizeof *zone);
  tolv::ParamProgramme_2_0& p = zone->programmes[zone->selecteurAB < 0.5f ? 0 : 1];
  tolv::CopieChamp(p.infoProgramme.nom, sizeof p.infoProgramme.nom, nom);
  tolv::CopieChamp(p.infoProgramme.banque, sizeof p.infoProgramme.banque, "Bench");
  p.infoProgramme.usine = 0;
  p.infoProgramme.numero = numero;
  p.infoProgramme.identificateur = identificateur;
  std::memcpy(etat.data(), zone.get(), sizeof *zone);
  for (int layer = 0; layer < 8; ++layer)
    std::memcpy(etat.data() + 4 * (1 + 1 + 199 * layer + 28), &coupure, 4);
  return etat;
}

// The factory bank's programs as user items 1000 on (the linked module finds
// no bundle of its own): the picks load programs as varied as a musician's.
// False when none could be copied.
bool CopieUsine(const std::string& utilisateur) {
  std::error_code e;
  std::filesystem::create_directories(utilisateur, e);
  int copies = 0;
  for (int n = 0; n < 100; ++n) {
    char nom[32];
    std::snprintf(nom, sizeof nom, "preset%04d", n);
    const std::string source = std::string(TOLV_USINE) + "/" + nom;
    std::FILE* inf = std::fopen((source + ".inf").c_str(), "rb");
    if (inf == nullptr) continue;
    const std::string cible = utilisateur + "preset" + std::to_string(1000 + n);
    std::FILE* sortie = std::fopen((cible + ".inf").c_str(), "wb");
    char ligne[256];
    while (sortie != nullptr && std::fgets(ligne, sizeof ligne, inf) != nullptr) {
      if (std::strncmp(ligne, "!USINE#", 7) == 0)
        std::fputs("!USINE#00#\n", sortie);
      else if (std::strncmp(ligne, "!NUMERO_PRESET#", 15) == 0)
        std::fprintf(sortie, "!NUMERO_PRESET#%d#\n", 1000 + n);
      else if (std::strncmp(ligne, "!IDENTIFICATEUR#", 16) == 0)
        std::fprintf(sortie, "!IDENTIFICATEUR#%d#\n", 5000 + n);
      else
        std::fputs(ligne, sortie);
    }
    std::fclose(inf);
    if (sortie == nullptr || std::fclose(sortie) != 0) return false;
    std::filesystem::copy_file(source + ".prt", cible + ".prt", e);
    if (e) return false;
    ++copies;
  }
  return copies > 0;
}

void BM_BlocsSousEditeur(benchmark::State& state) {
  const char* duree = std::getenv("TOLV_EDITEUR_SECONDES");
  const double secondes = duree ? std::max(1.0, std::atof(duree)) : 4.0;
  const bool sansBoucle = std::getenv("TOLV_EDITEUR_SANS_BOUCLE") != nullptr;
  const char* tailleBloc = std::getenv("TOLV_EDITEUR_BLOC");
  const int32 kBloc = tailleBloc ? std::clamp(std::atoi(tailleBloc), 16, 4096) : kBlocParDefaut;
  const char* entrePompes = std::getenv("TOLV_EDITEUR_POMPE");
  const long pompe = entrePompes ? std::max(1L, std::atol(entrePompes)) : kNbrActions;
  const std::string dossier = (std::filesystem::temp_directory_path() / "tolv-bench-editeur").string();
  std::filesystem::remove_all(dossier);
  setenv("XDG_DATA_HOME", dossier.c_str(), 1);
  if (!CopieUsine(dossier + "/VORN-lab/Varnolt/User/")) {
    state.SkipWithError("the factory programs could not be copied into the user folder");
    return;
  }

  for (auto _ : state) {
    tolv::hote::CApplicationHote hote(!sansBoucle);
    tolv::hote::CModuleVst3 module;
    if (!tolv::vst::test::ChargeModuleLie(module)) {
      state.SkipWithError(module.Erreur().c_str());
      return;
    }
    auto instance = std::make_unique<tolv::hote::CInstanceVst3>(module, hote);
    if (!instance->Cree() || instance->Prepare(kRate, kBloc) != kResultOk) {
      state.SkipWithError("the instance could not be made");
      return;
    }
    auto* processeur = static_cast<tolv::vst::TolvVST3*>(instance->Processeur());
    auto* controleur = dynamic_cast<tolv::vst::TolvController*>(instance->Controleur());
    if (controleur == nullptr || controleur->Coeur() == nullptr) {
      state.SkipWithError("the controller has no core");
      return;
    }
    tolv::CSyntheVorn& coeur = *processeur->Coeur();
    tolv::CSyntheVorn& coeurControleur = *controleur->Coeur();

    stRelais relais;
    instance->Gestionnaire().Relaie(stRelais::Edition, &relais);
    std::atomic<bool> fin{false}, rendu{false};
    std::atomic<int> actionEnCours{-1};
    std::vector<double> temps;
    temps.reserve(static_cast<size_t>(secondes * kRate / kBloc) + 16);
    const long allocationsAvant = tolv::hote::AllocationsEnTraitement();
    const long fichiersAvant = tolv::hote::FichiersEnTraitement();
    tolv::stTraceBloc trace;
    tolv::bench::CPiresBlocs pires;
    coeur.AttacheTrace(&trace);
    tolv::bench::CTemoinCpu temoin;
    const char* sansTemoin = std::getenv("TOLV_EDITEUR_TEMOIN");
    const bool avecTemoin = sansTemoin == nullptr || std::strcmp(sansTemoin, "0") != 0;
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
        hoteBloc.Commence(b);
        for (int k = 0; k < 6; ++k)
          hoteBloc.parametres.Ajoute(static_cast<ParamID>(6 + 7 * k), 0,
                                     0.5 + 0.4 * std::sin(0.01 * (b + 37 * k)));
        relais.VersBloc(hoteBloc.parametres);
        tolv::hote::MarqueTraitement(true);
        trace.Debut();
        const double t0 = CpuFil();
        processeur->process(d);
        const double t1 = CpuFil();
        trace.Fin();
        tolv::hote::MarqueTraitement(false);
        temps.push_back(t1 - t0);
        tolv::bench::stBlocLent lent;
        lent.cpuMs = lent.murMs = 1e3 * (t1 - t0);
        lent.index = b;
        lent.action = actionEnCours.load(std::memory_order_relaxed);
        lent.trace = trace;
        pires.Note(lent);
        rendu.store(true, std::memory_order_release);
        echeance += periode;
        std::this_thread::sleep_until(echeance);
      }
      fin.store(true);
    });

    // The states the host loads: the instance's own, and its program as a
    // user item that the folder holds (filed by the first load) or lacks.
    const std::vector<uint8_t> depart = instance->EtatProcesseur();
    std::vector<uint8_t> etats[3] = {
        depart, AvecProgrammeUtilisateur(depart, "Bench Kept", 1500, 9100, 0.35f), {}};
    long actions = 0, manquants = 0;
    // The editor's gesture: the edit goes out as the editor view sends it
    // (host-automatable indices through the host, the others as a message).
    auto edite = [&](int id, float v) {
      tolv::vst::TolvController::CLot lot(controleur);
      coeurControleur.SetChangementProgramme(0);
      coeurControleur.SetOrigineGUI(1);
      if (id <= 127) {
        controleur->setParamNormalized(static_cast<ParamID>(id), v);
        controleur->beginEdit(static_cast<ParamID>(id));
        controleur->performEdit(static_cast<ParamID>(id), v);
        controleur->endEdit(static_cast<ParamID>(id));
      } else {
        controleur->performEdit(static_cast<ParamID>(id), v);
      }
      coeurControleur.SetChangementProgramme(1);
      coeurControleur.SetOrigineGUI(0);
    };
    while (!rendu.load(std::memory_order_acquire) && !fin.load())
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    while (!fin.load()) {
      if (!sansBoucle && actions % pompe == 0) {
        actionEnCours.store(-1, std::memory_order_relaxed);
        hote.Boucle().Pompe(1);
      }
      const long tour = actions / kNbrActions;
      int genre = kEditionHote;
      switch (actions % kNbrActions) {
        case 0:
          genre = tour % 8 == 7 ? kEtatManquant : kEtat;
          break;
        case 8:
          genre = kSauvegarde;
          break;
        case 16:
          genre = kChoixProgramme;
          break;
        case 4:
        case 20:
          genre = kAB;
          break;
        case 12:
        case 28:
          genre = kLayerEdite;
          break;
        default:
          genre = actions & 1 ? kEditionEditeur : kEditionHote;
          break;
      }
      actionEnCours.store(genre, std::memory_order_relaxed);
      const float onde = 0.5f + 0.4f * std::sin(0.07f * static_cast<float>(actions));
      switch (genre) {
        case kEtat:            // a project whose program the user folder has
        case kEtatManquant: {  // and one whose program it lacks: the controller files it
          std::vector<uint8_t>& etat = etats[genre == kEtat ? tour & 1 : 2];
          if (genre == kEtatManquant) {
            const std::string nom = "Bench Missing " + std::to_string(++manquants);
            etat = AvecProgrammeUtilisateur(depart, nom.c_str(), 1700, 20000 + static_cast<int>(manquants),
                                            0.6f);
          }
          instance->ChargeEtatProcesseur(etat);
          instance->EtatVersControleur(etat);
          break;
        }
        case kSauvegarde:
          instance->EtatProcesseur();
          instance->EtatControleur();
          break;
        case kChoixProgramme: {  // a program picked in the controller's library
          tolv::vst::TolvController::CLot lot(controleur);
          const int n =
              coeurControleur.RetourneNombrePreset(tolv::kTypeProgrammes, tolv::kNiveauSousGroupe, 0, 0);
          coeurControleur.ChangeGroupePreset(0, 0, n > 0 ? static_cast<int>(tour % n) : 0);
          break;
        }
        case kAB:
          edite(223, (actions / 4) & 1 ? 1.0f : 0.0f);
          break;
        case kLayerEdite:
          edite(257, static_cast<float>(tour % 8) / 7.0f);
          break;
        case kEditionEditeur:  // a layer knob
          edite(kBoutonsLayer[(actions / 2) % 4], onde);
          break;
        default:  // a program knob the host automates
          edite(kBoutonsHote[(actions / 2) % 4], onde);
          break;
      }
      ++actions;
    }
    audio.join();
    instance->Gestionnaire().Relaie(nullptr, nullptr);
    temoin.Arrete();
    coeur.AttacheTrace(nullptr);
    if (std::getenv("TOLV_EDITEUR_PIRES")) pires.Imprime(stderr);

    std::vector<double> tri = temps;
    std::sort(tri.begin(), tri.end());
    const double budget = kBloc / kRate;
    state.counters["blocks"] = static_cast<double>(temps.size());
    state.counters["main_actions"] = static_cast<double>(actions);
    state.counters["allocations"] =
        static_cast<double>(tolv::hote::AllocationsEnTraitement() - allocationsAvant);
    state.counters["file_calls"] = static_cast<double>(tolv::hote::FichiersEnTraitement() - fichiersAvant);
    state.counters["worst_ms"] = tri.empty() ? 0.0 : 1e3 * tri.back();
    state.counters["p999_ms"] = tri.empty() ? 0.0 : 1e3 * tri[tri.size() * 999 / 1000];
    state.counters["budget_ms"] = 1e3 * budget;
    state.counters["swap_steps_max"] = coeur.EtapesEchangeParBlocMax();
    // Blocks that found the engine lock taken: silence, heard when the fade was not holding the output
    // silent.
    state.counters["silent_blocks_heard"] = coeur.BlocsSansVerrouEntendus();
    for (int cause = 0; cause < tolv::CSyntheVorn::kNbrCausesVerrou; ++cause)
      if (coeur.BlocsSansVerrouEntendus(cause) > 0)
        std::fprintf(stderr, "heard silent blocks (%s): %u\n", tolv::CSyntheVorn::NomCauseVerrou(cause),
                     coeur.BlocsSansVerrouEntendus(cause));
    state.counters["blocks_over_half_budget"] = static_cast<double>(
        std::count_if(temps.begin(), temps.end(), [&](double t) { return t > 0.5 * budget; }));
    if (avecTemoin) {
      state.counters["probe_median_ms"] = temoin.MedianeMs();
      state.counters["probe_worst_ms"] = temoin.PireMs();
    }
    instance.reset();
  }
  std::filesystem::remove_all(dossier);
}
BENCHMARK(BM_BlocsSousEditeur)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
