// The voice filter's models in SIMD lanes against the filters run one by one:
// time per voice sample (counter "par_voix_ech") for 1, 2, 4, 8 and 16 voices,
// each model, oversampling factors 4, 8 and 16, a static cutoff or one modulated
// every sample, on the reference ("alone"), on every instruction set the
// processor runs and in the SSE2 lanes a processor without AVX2 runs (jeu 3).
// BM_Rapports: the cost of one semitone ratio of the cutoff modulation ("par_rapport"),
// the C library's pow alone against each set's lanes.

#include "dsp/filters/Cem3320Voies.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "dsp/filters/FiltreDynamique.h"
#include "dsp/foundation/OptimFunction.h"
#include "dsp/foundation/TablesStatiques.h"

namespace {

using tolv::CFiltreDynamique;
constexpr int kTrame = 44;
constexpr int kTrames = 100;
constexpr int kVoixMax = 16;
constexpr int kSeul = -1;     // the reference: each filter alone
constexpr int kPortable = 3;  // what a processor without AVX2 runs: chunks of SSE2 lanes

struct Filtres {
  Filtres(tolv::CTablesStatiques& tables, int voix, int modele, int surEch, bool module) : voix(voix) {
    for (int v = 0; v < voix; ++v) {
      CFiltreDynamique& f = filtre[v];
      f.Init(44100.0f, kTrame, tables.GetPtrTable(tolv::kTableAtan14),
             tables.GetPtrTable(tolv::kTablePuissance192));
      f.SetFiltre(1200.0f + 50.0f * v, 2.5f, 0.0f, modele, 1.0f, 0.3f, 1);
      f.SetSurEch(surEch);
      sortie[v] = f.GetStructureEchangeSortie();
      tolv::RemplitEchange(srcAudio[v], bufAudio[v], tolv::kRythmeEchantillon, tolv::kBipolaire);
      tolv::RemplitEchange(srcMod[v], bufMod[v], tolv::kRythmeEchantillon, tolv::kBipolaire);
      f.ConnectionEntree(CFiltreDynamique::kEntreeAudio, &srcAudio[v], 1);
      f.AmountConnectionEntree(1, CFiltreDynamique::kEntreeAudio, 0, 1.0f);
      if (module) {
        f.ConnectionEntree(CFiltreDynamique::kEntreeCutoff, &srcMod[v], 2);
        f.AmountConnectionEntree(2, CFiltreDynamique::kEntreeCutoff, 0, 1.0f);
      }
      f.Actif(1);
    }
    // A saw at 110 Hz and a 5 Hz sine of +-12 semitones, shifted per voice.
    for (int t = 0; t < kTrames; ++t)
      for (int i = 0; i < kTrame; ++i) {
        const int k = t * kTrame + i;
        audio[t][i] = static_cast<float>(0.5 * (std::fmod(k * 110.0 / 44100.0, 1.0) * 2.0 - 1.0));
        mod[t][i] = static_cast<float>(12.0 * std::sin(2.0 * M_PI * 5.0 * k / 44100.0));
      }
  }

  void Trame(int t, tolv::CCem3320Voies* voies) {
    for (int v = 0; v < voix; ++v)
      for (int i = 0; i < kTrame; ++i) {
        bufAudio[v][i] = audio[(t + v) % kTrames][i];
        bufMod[v][i] = mod[(t + 3 * v) % kTrames][i];
      }
    if (!voies) {
      for (int v = 0; v < voix; ++v) filtre[v].Traitement();
      return;
    }
    tolv::stTrameCem3320* trames[kVoixMax];
    int n = 0;
    for (int v = 0; v < voix; ++v)
      if (filtre[v].PrepareTrame()) trames[n++] = &filtre[v].TrameModele();
    voies->Traitement(trames, n);
    for (int v = 0; v < voix; ++v) filtre[v].TermineTrame();
  }

  int voix;
  CFiltreDynamique filtre[kVoixMax];
  tolv::stEchangeAudio* sortie[kVoixMax] = {};
  tolv::stEchangeAudio srcAudio[kVoixMax], srcMod[kVoixMax];
  float bufAudio[kVoixMax][kTrame] = {}, bufMod[kVoixMax][kTrame] = {};
  float audio[kTrames][kTrame], mod[kTrames][kTrame];
};

void BM_Cem3320Voies(benchmark::State& state) {
  const int jeu = static_cast<int>(state.range(0));
  const int voix = static_cast<int>(state.range(1));
  const int modele = static_cast<int>(state.range(2));
  const int surEch = static_cast<int>(state.range(3));
  const bool module = state.range(4) != 0;
  if (jeu != kSeul && jeu != kPortable && !tolv::JeuSimdDisponible(static_cast<tolv::EJeuSimd>(jeu))) {
    state.SkipWithError("instruction set not available");
    return;
  }
  tolv::CTablesStatiques tables;
  auto f = std::make_unique<Filtres>(tables, voix, modele, surEch, module);
  tolv::CCem3320Voies voies;
  if (jeu == kPortable)
    voies.InitMeilleur(tolv::EJeuSimd::kPlain);
  else if (jeu != kSeul)
    voies.Init(static_cast<tolv::EJeuSimd>(jeu));
  int t = 0;
  for (auto _ : state) {
    f->Trame(t, jeu == kSeul ? nullptr : &voies);
    benchmark::DoNotOptimize(f->sortie[0]->buffer[0]);
    t = t + 1 < kTrames ? t + 1 : 0;
  }
  state.counters["par_voix_ech"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kTrame * voix,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(jeu == kSeul       ? "alone"
                             : jeu == kPortable ? "SSE2 lanes"
                                                : tolv::NomJeuSimd(static_cast<tolv::EJeuSimd>(jeu))) +
                 ", " + (module ? "cutoff modulated" : "static cutoff") +
                 ", N=" + std::to_string(1 << surEch));
}

BENCHMARK(BM_Cem3320Voies)
    ->ArgNames({"jeu", "voix", "modele", "s", "module"})
    ->ArgsProduct(
        {{kSeul, 0, 1, 2, kPortable}, {1, 2, 4, 8, 16}, {CFiltreDynamique::kModeleLP24}, {2, 3, 4}, {0, 1}})
    ->ArgsProduct({{kSeul, 0, 1, 2, kPortable},
                   {16},
                   {CFiltreDynamique::kModeleLP12, CFiltreDynamique::kModeleHP12,
                    CFiltreDynamique::kModeleBP12, CFiltreDynamique::kModeleBP6},
                   {3},
                   {0, 1}});

// Ratios of a +-12 semitone sine, as the cutoff modulation of BM_Cem3320Voies.
void BM_Rapports(benchmark::State& state) {
  const int jeu = static_cast<int>(state.range(0));
  if (jeu != kSeul && !tolv::JeuSimdDisponible(static_cast<tolv::EJeuSimd>(jeu))) {
    state.SkipWithError("instruction set not available");
    return;
  }
  constexpr int kN = 4096;
  alignas(64) static float m[kN];
  alignas(64) static double r[kN];
  for (int i = 0; i < kN; ++i) m[i] = static_cast<float>(12.0 * std::sin(2.0 * M_PI * 5.0 * i / 44100.0 + i));
  tolv::CCem3320Voies voies;
  if (jeu != kSeul) voies.Init(static_cast<tolv::EJeuSimd>(jeu));
  for (auto _ : state) {
    if (jeu == kSeul)
      for (int i = 0; i < kN; ++i) r[i] = tolv::COptimFunction::PowDouziemeDeux(m[i]);
    else
      voies.Noyaux().rapports(m, r, kN);
    benchmark::DoNotOptimize(r[kN - 1]);
    benchmark::ClobberMemory();
  }
  state.counters["par_rapport"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kN,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(jeu == kSeul ? "alone" : tolv::NomJeuSimd(static_cast<tolv::EJeuSimd>(jeu)));
}

BENCHMARK(BM_Rapports)->ArgNames({"jeu"})->Arg(kSeul)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
