// Cost of the keyboards per engine frame: a burst of note events through the
// manager, the per-frame pass (glide on every voice, controllers read) and the
// end-of-frame trigger reset.

#include <benchmark/benchmark.h>

#include "engine/keyboard/GestionClaviers.h"

namespace {

struct VoixMuette {
  void ActivitePermanente(int) {}
};

void Trame(benchmark::State& state) {
  using namespace tolv;
  const int mode = static_cast<int>(state.range(0));
  VoixMuette voix[kVoix];
  CGestionClaviers g;
  g.Init(44100.0f, 44, LienVoix(voix));
  g.SetVersion(2);
  g.ProgrammationClavier(0, 0, 127, kOmni);
  for (int v = 0; v < kVoix; ++v) g.AffectationSEM(0, v);
  g.TypeClavier(0, mode, mode >= kMonoBasse && mode <= kMonoDerniere ? 4 : 1);
  g.SetPortamentoOnOff(1, -1, -1);
  g.SetPortamentoTime(200.0f, -1, -1);
  for (int type : {10, 11, 12, 13}) g.GetStructureEchangeSortie(type, -1, 0);
  for (int v = 0; v < kVoix; ++v) g.GetStructureEchangeSortie(kSortiePression, -1, v);
  int cle = 36, trame = 0;
  for (auto _ : state) {
    // four events per frame: two keys down, two up, walking the keyboard
    g.TraitementNote(stNote{cle, 1, 100, kOmni});
    g.TraitementNote(stNote{cle + 7, 1, 90, kOmni});
    g.TraitementNote(stNote{cle, 0, 0, kOmni});
    if (++trame % 8 == 0) g.TraitementNote(stNote{kToutesNotes, 0, 0, kOmni});
    cle = cle >= 84 ? 36 : cle + 1;
    g.SetMolette(static_cast<float>(trame % 100) / 100.0f, kOmni);
    g.LissageControles(0, 0);
    benchmark::DoNotOptimize(g.Sorties().Buffer(kSortiePitchOsc1, 3)[0]);
    g.ReInitTrigg();
  }
}
BENCHMARK(Trame)->Arg(0)->Arg(1)->Arg(7)->Arg(4)->Arg(6);

}  // namespace
