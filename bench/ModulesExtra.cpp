// Cost of the further modules per sample, each initialised and rendering one
// 44-sample frame per iteration with a typical setting.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/extra/Chaos.h"
#include "dsp/extra/EnvFollower.h"
#include "dsp/extra/FiltreDynamique12db.h"
#include "dsp/extra/FiltreFormant.h"
#include "dsp/extra/FiltreStatique.h"
#include "dsp/extra/Lecteur.h"
#include "dsp/extra/OscFM.h"
#include "dsp/extra/PitchTracker.h"
#include "dsp/extra/SampleAndHold.h"
#include "dsp/extra/TransientTracker.h"
#include "dsp/extra/VoltageProcessor.h"
#include "dsp/foundation/TablesStatiques.h"

namespace tolv {
namespace {

// Times the modules one at a time: a benchmark builds one, sets it up, takes a pointer to its
// output structure and passes both to Mesure. There an iteration first steps the sources it was
// given, then calls Traitement for one frame, so new input is in place before the render. OscFM,
// Chaos and Lecteur run without a stepped source; the others read sines through the address of a
// Source's exchange structure. Setup stays outside the timed loop, and Compte turns the iteration
// count into a time per sample once the loop has ended.
constexpr float kFs = 44100.0f;
constexpr int kN = 44;

// A per-sample source playing a sine: 100 frames computed beforehand, handed
// out one per Avance() so that the benchmarks time the modules alone.
struct Source {
  // 100 frames of 44 samples make 4400, about 0.1 s, after which the signal restarts. A frequency
  // that does not fit whole cycles jumps in phase there: 440 Hz runs 440 * 4400 / 44100 = 43.9
  // cycles.
  static constexpr int kTrames = 100;
  std::vector<float> signal = std::vector<float>(kTrames * kN);
  // Points into this object's own signal, so pass a Source by reference: a copy would keep
  // pointing at the first one's samples until its next Avance.
  stEchangeAudio rec;
  int trame = 0;
  explicit Source(double hz) {
    for (size_t i = 0; i < signal.size(); ++i)
      signal[i] = static_cast<float>(0.5 * std::sin(6.283185307179586 * hz * i / kFs));
    RemplitEchange(rec, signal.data(), kRythmeEchantillon, kBipolaire);
  }
  void Avance() {
    // Mesure steps before it renders, so the first frame heard is 1; frame 0 follows frame 99.
    trame = trame + 1 < kTrames ? trame + 1 : 0;
    // Moves a pointer and copies no samples, which keeps the source's share of the timed loop
    // small. The structure's own address, given to the module, does not change.
    rec.buffer = signal.data() + trame * kN;
  }
};

void Compte(benchmark::State& state) {
  // Rate and invert together give seconds per sample: 1000 iterations in 44 us are 44000 samples,
  // hence 1 ns. The count is complete only after the loop.
  state.counters["par_echantillon"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kN),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Input `entree` of a module fed from `x` on connection 1 at full amount.
template <class Module>
void BrancheAudio(Module& m, int entree, Source& x) {
  m.ConnectionEntree(entree, &x.rec, 1);
  // Connection number 1 ties this to the call above. The argument order differs: the input comes
  // first there, the connection first here.
  m.AmountConnectionEntree(1, entree, 0, 1.0f);
}

// The timed loop: the sources step one frame, the module renders it, and the
// cost is reported per sample.
template <class Module, class... Sources>
void Mesure(benchmark::State& state, Module& m, const stEchangeAudio* s, Sources&... sources) {
  for (auto _ : state) {
    (sources.Avance(), ...);
    m.Traitement();
    // Counts the output as used, so the compiler cannot discard the render.
    benchmark::DoNotOptimize(s->buffer[0]);
  }
  Compte(state);
}

// Operators 0..n-1 in a chain (each modulating the next), the last one sent to
// the output, all with envelopes under a held gate.
void OscFM(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Declared before the module, so the table handed to Init is destroyed after it.
  CTablesStatiques tables;
  COscFM fm;
  fm.Init(kFs, 1, tables.GetPtrTable(kTableSinus8192));
  std::vector<float> haut(kN, 1.0f);
  stEchangeAudio porte;
  RemplitEchange(porte, haut.data(), kRythmeTrame, kUnipolaire);
  // The gate stays at 1 and needs no stepping, so Mesure gets no source here.
  fm.ConnectionEntree(COscFM::kEntreeGate, &porte, 1);
  for (int op = 0; op < n; ++op) {
    fm.RatioOperator(op, 1.0f + op);
    fm.DetuneOperator(op, 0.01f * op);
    fm.AmountEnvOperator(op, 1.0f, 0);
    fm.SustainTimeOperator(op, 0.0f);
    fm.SustainOperator(op, 0.7f);
    // With n = 4 this links 0 to 1, 1 to 2 and 2 to 3; with n = 1 it links nothing.
    if (op + 1 < n) fm.LevelOperator(op, op + 1, 0.3f);
  }
  // Operators are numbered 0 to 7 at most, and destination 8 is the output.
  fm.LevelOperator(n - 1, 8, 1.0f);
  const stEchangeAudio* s = fm.GetStructureEchangeSortie(0);
  fm.Actif(1);
  Mesure(state, fm, s);
}
BENCHMARK(OscFM)->Arg(1)->Arg(4)->Arg(8)->ArgName("operateurs");

void Chaos(benchmark::State& state) {
  CChaos c;
  c.Init(kFs, 0);
  c.SetTypeAlgo(static_cast<int>(state.range(0)));
  c.SetFrequence(static_cast<float>(state.range(1)));
  const stEchangeAudio* s = c.GetStructureEchangeSortie(0);
  c.Actif(1);
  Mesure(state, c, s);
}
// Algorithms 4 and 0 run at two frequencies, which shows whether their cost depends on pitch.
BENCHMARK(Chaos)->Args({3, 261})->Args({4, 261})->Args({4, 3000})->Args({0, 261})->Args({0, 3000})->ArgNames(
    {"algo", "Hz"});

void Lecteur(benchmark::State& state) {
  CLecteur l;
  l.Init(kFs, 0);
  std::vector<float> sample(2 * 44100);
  for (size_t i = 0; i < sample.size(); ++i) sample[i] = static_cast<float>(std::sin(0.01 * i));
  l.SetTableSample(sample.data(), static_cast<int>(sample.size()), 1, kFs, 261.0f, 0, 0);
  l.SetFrequence(357.0f);
  const stEchangeAudio* s = l.GetStructureEchangeSortie(0);
  l.Actif(1);
  Mesure(state, l, s);
}
BENCHMARK(Lecteur);

void SampleAndHold(benchmark::State& state) {
  CSampleAndHold sh;
  sh.Init(kFs, kN);
  Source x(440.0);
  BrancheAudio(sh, CSampleAndHold::kEntreeAudio, x);
  sh.SetSampleAndHold(20.0f, 1.0, 0, 120.0f, 1.0f);
  const stEchangeAudio* s = sh.GetStructureEchangeSortie();
  Mesure(state, sh, s, x);
}
BENCHMARK(SampleAndHold);

void VoltageProcessor(benchmark::State& state) {
  CVoltageProcessor vp;
  vp.Init(kFs, kN);
  Source x(440.0);
  BrancheAudio(vp, 0, x);
  vp.SetVoltageProcessor(5.0f, 50.0f, 1.0f, 0, 0);
  vp.SetVoltageProcessorDelay(100.0f);
  const stEchangeAudio* s = vp.GetStructureEchangeSortie();
  Mesure(state, vp, s, x);
}
BENCHMARK(VoltageProcessor);

void FiltreStatique(benchmark::State& state) {
  CFiltreStatique f;
  f.Init(kFs, kN);
  Source x(440.0);
  BrancheAudio(f, 0, x);
  f.SetFiltre(1000.0f, 0.7f, 0.0f, 1);
  const stEchangeAudio* s = f.GetStructureEchangeSortie();
  f.Actif(1);
  Mesure(state, f, s, x);
}
BENCHMARK(FiltreStatique);

// Low-pass with a fixed cutoff, or swept by a per-sample source (a redesign
// on every sample).
void FiltreDynamique12db(benchmark::State& state) {
  CTablesStatiques tables;
  CFiltreDynamique12db f;
  f.Init(kFs, kN, nullptr, tables.GetPtrTable(kTablePuissance96));
  // At 3 Hz the 4400 samples cover 0.3 of a cycle, so mod rises from 0 to 0.5, falls to about 0.48
  // and jumps back to 0; it never goes negative.
  Source x(440.0), mod(3.0);
  BrancheAudio(f, CFiltreDynamique12db::kEntreeAudio, x);
  if (state.range(0)) {
    // Takes number 2 because BrancheAudio has used connection 1 for the audio.
    f.ConnectionEntree(CFiltreDynamique12db::kEntreeCutoff, &mod.rec, 2);
    f.AmountConnectionEntree(2, CFiltreDynamique12db::kEntreeCutoff, 0, 24.0f);
  }
  f.SetFiltre(1000.0f, 2.0f, 0.0f, CFiltreDynamique12db::kPasseBas);
  const stEchangeAudio* s = f.GetStructureEchangeSortie();
  f.Actif(1);
  // mod is stepped even when unconnected, so both cases carry the same source overhead.
  Mesure(state, f, s, x, mod);
}
BENCHMARK(FiltreDynamique12db)->Arg(0)->Arg(1)->ArgName("cutoff_par_echantillon");

void FiltreFormant(benchmark::State& state) {
  CFiltreFormant f;
  f.Init(kFs, kN);
  Source x(110.0);
  BrancheAudio(f, CFiltreFormant::kEntreeAudio, x);
  f.SetFormant(0.3f, 0.7f);
  const stEchangeAudio* s = f.GetStructureEchangeSortie();
  f.Actif(1);
  Mesure(state, f, s, x);
}
BENCHMARK(FiltreFormant);

void EnvFollower(benchmark::State& state) {
  CEnvFollower e;
  e.Init(kFs, kN);
  Source x(440.0);
  BrancheAudio(e, 0, x);
  // No setter is called, so this times the settings that Init leaves.
  const stEchangeAudio* s = e.GetStructureEchangeSortie();
  e.Actif(1);
  Mesure(state, e, s, x);
}
BENCHMARK(EnvFollower);

void TransientTracker(benchmark::State& state) {
  CTransientTracker t;
  t.Init(kFs, kN);
  Source x(440.0);
  BrancheAudio(t, 0, x);
  t.SetTransientTracker(1, 0.3f, 0.3f, 10.0f, 1.0f);
  // The returned pointers are dropped: the calls matter only for what they do in the module.
  // Mesure reads output 2 alone.
  for (int id = 1; id <= 4; ++id) t.GetStructureEchangeSortie(id);
  const stEchangeAudio* s = t.GetStructureEchangeSortie(2);
  t.Actif(1);
  Mesure(state, t, s, x);
}
BENCHMARK(TransientTracker);

void PitchTracker(benchmark::State& state) {
  CPitchTracker p;
  p.Init(kFs, kN);
  Source x(220.0);
  BrancheAudio(p, CPitchTracker::kEntreeAudio, x);
  p.SetQualite(30.0f, 1.0f);
  const stEchangeAudio* s = p.GetStructureEchangeSortie();
  p.Actif(1);
  Mesure(state, p, s, x);
}
BENCHMARK(PitchTracker);

}  // namespace
}  // namespace tolv
