// Cost of one frame of the voice's amplifiers and of a whole voice.
#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/foundation/TablesStatiques.h"
#include "engine/Sem.h"
#include "engine/Vca1.h"
#include "engine/VcaMixeur.h"

namespace tolv {
namespace {

// At 44,100 Hz, 44 samples last about 1 ms. The input vectors have this length and both amplifiers
// are initialised with it, so the sizes must change together.
constexpr int kN = 44;

void BM_MixeurEtAmpli(benchmark::State& state) {
  std::vector<float> a(kN, 0.3f), b(kN, -0.2f), env(kN, 0.7f);
  stEchangeAudio ra, rb, re;
  RemplitEchange(ra, a.data(), kRythmeEchantillon, kBipolaire);
  RemplitEchange(rb, b.data(), kRythmeEchantillon, kBipolaire);
  RemplitEchange(re, env.data(), kRythmeEchantillon, kUnipolaire);
  CVca3 mix;
  CVca1 ampli;
  mix.Init(44100.0f, kN);
  ampli.Init(44100.0f, kN);
  mix.SetVersion(2, 0);
  ampli.SetVersion(2, 0);
  ampli.SetVolume(0.0f, CVca1::kNiveauGeneral);
  // The last argument numbers the connection; the amount set below must repeat that number and the
  // same input, here 1 and 4.
  mix.ConnectionEntree(4, &ra, 1);
  mix.ConnectionEntree(5, &rb, 2);
  mix.AmountConnectionEntree(1, 4, 0, 1.0f);
  mix.AmountConnectionEntree(2, 5, 0, 1.0f);
  ampli.ConnectionEntree(CVca1::kAudio, mix.GetStructureEchangeSortie(), 3);
  ampli.AmountConnectionEntree(3, CVca1::kAudio, 0, 1.0f);
  ampli.ConnectionEntree(CVca1::kGeneral, &re, 4);
  ampli.AmountConnectionEntree(4, CVca1::kGeneral, 0, 1.0f);
  ampli.GetStructureEchangeSortie();
  mix.Actif(1);
  ampli.Actif(1);
  for (auto _ : state) {
    // The mixer runs first because the amplifier's audio input is the mixer's output structure.
    mix.Traitement();
    ampli.Traitement();
    benchmark::DoNotOptimize(ampli.GetStructureEchangeSortie()->buffer[0]);
    // Pairs with the get in the line above, so gets and releases stay balanced however many
    // iterations run.
    ampli.LibereStructureEchangeSortie();
  }
}
BENCHMARK(BM_MixeurEtAmpli);

void BM_Voix(benchmark::State& state) {
  // Declared before the voice and so destroyed after it, which keeps the table pointers passed to
  // Init valid throughout.
  CTablesStatiques tables;
  CSem sem;
  sem.Init(44100.0f, 0.0f, tables.GetPtrTable(kTableSinus8192), tables.GetPtrTable(kTableAtan14),
           tables.GetPtrTable(kTablePuissance192), tables.GetPtrTable(kTablePuissance96));
  const int routes[][2] = {{110, 0}, {306, 52}, {68, 153}, {69, 63}, {0, 122}};
  for (const auto& r : routes) {
    sem.ConnectionModule(r[0], r[1], 0, 0, 0);
    sem.InitAmountStructureEchange(r[0], r[1], 0, 1.0f, 0, 0);
  }
  sem.RechercheStructureEchange(42);
  sem.OscillateurRange(0, 11);
  sem.OscillateurCoarseTune(0, 1.0f);
  sem.ActivitePermanente(1);
  // Wiring and tuning stay outside the loop, so only envelopes and voice processing are timed.
  for (auto _ : state) {
    sem.TraitementEnveloppes();
    sem.Traitement();
  }
  sem.Fin();
}
BENCHMARK(BM_Voix);

}  // namespace
}  // namespace tolv
