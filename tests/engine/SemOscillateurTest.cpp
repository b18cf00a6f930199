// The oscillator pair inside the voice: hard sync through the patch ids.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/engine/SemFixture.h"

namespace tolv::test {
namespace {

constexpr int kN = 44;

// Largest difference between the signal and itself one period later.
double EcartPeriodique(const std::vector<float>& x, int periode) {
  double e = 0.0;
  for (size_t i = 0; i + periode < x.size(); ++i) e = std::max(e, std::fabs(double(x[i]) - x[i + periode]));
  return e;
}

std::vector<float> RendOscillateur2(CSem& sem, bool synchro) {
  // Oscillator 1 at 441 Hz (a 100-sample period), oscillator 2 at 700 Hz.
  sem.OscillateurRange(0, 0);
  sem.OscillateurCoarseTune(0, 441.0f);
  sem.OscillateurFineTune(0, 1.0f);
  sem.OscillateurRange(1, 0);
  sem.OscillateurCoarseTune(1, 700.0f);
  sem.OscillateurFineTune(1, 1.0f);
  sem.OscillateurFormeOnde(1, 1, 0, 0, 0, 0, 0);
  if (synchro) {
    sem.ConnectionModule(14, 5, 0, 0, 0);                  // oscillator 1's sync events into oscillator 2
    sem.InitAmountStructureEchange(14, 5, 0, 1.0f, 0, 0);  // no amount on a sync input
    sem.OscillateurSynchro(1, 1);
  }
  stEchangeAudio* sortie = sem.RechercheStructureEchange(6);
  sem.ActivitePermanente(1);
  std::vector<float> x;
  for (int f = 0; f < 100; ++f) {
    sem.TraitementEnveloppes();
    sem.Traitement();
    if (f >= 20) x.insert(x.end(), sortie->buffer, sortie->buffer + kN);
  }
  return x;
}

TEST_F(SemTest, HardSyncThroughTheIdsLocksOscillator2ToOscillator1) {
  const std::vector<float> libre = RendOscillateur2(*sem, false);
  EXPECT_GT(EcartPeriodique(libre, 100), 0.5);
  sem->Fin();
  sem = std::make_unique<CSem>();
  sem->Init(kFs, 0.0f, tables->GetPtrTable(kTableSinus8192), tables->GetPtrTable(kTableAtan14),
            tables->GetPtrTable(kTablePuissance192), tables->GetPtrTable(kTablePuissance96));
  const std::vector<float> synchro = RendOscillateur2(*sem, true);
  EXPECT_LT(EcartPeriodique(synchro, 100), 0.05);
  EXPECT_GT(*std::max_element(synchro.begin(), synchro.end()), 0.3f);
}

}  // namespace
}  // namespace tolv::test
