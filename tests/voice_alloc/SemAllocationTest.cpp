// Rendering a voice allocates nothing. This binary replaces the global allocation
// operators to count every allocation made while frames are rendered.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "dsp/foundation/EtatProcessus.h"
#include "dsp/foundation/TablesStatiques.h"
#include "engine/Sem.h"
#include "tests/kit/RemplaceNew.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void tolv::test::NoteNew() { gAllocations.fetch_add(1, std::memory_order_relaxed); }

namespace tolv {
namespace {

TEST(SemAllocation, RenderingAllocatesNothing) {
  ReinitialiseEtatsProcessus();
  CTablesStatiques tables;
  auto sem = std::make_unique<CSem>();
  sem->Init(44100.0f, 0.0f, tables.GetPtrTable(kTableSinus8192), tables.GetPtrTable(kTableAtan14),
            tables.GetPtrTable(kTablePuissance192), tables.GetPtrTable(kTablePuissance96));
  // The usual audio path and modulation: oscillators into the mixer, the mixer
  // into the filter, the filter into amplifier 1 under envelope 1; LFO 1 on the
  // pitch, the cutoff and amplifier 2; MURMEL and RHYTHM on amplifier 3.
  const int routes[][2] = {{109 + 1, 0}, {109 + 3, 6}, {306, 52}, {68, 153}, {69, 63}, {0, 122},
                           {307, 122},   {71, 122},    {74, 137}, {73, 143}, {8, 0},   {14, 5}};
  for (const auto& r : routes) {
    sem->ConnectionModule(r[0], r[1], 0, 0, 0);
    sem->InitAmountStructureEchange(r[0], r[1], 0, 0.5f, 0, 0);
  }
  stEchangeAudio* sortie = sem->RechercheStructureEchange(42);
  sem->OscillateurRange(0, 11);
  sem->OscillateurRange(1, 12);
  sem->OscillateurCoarseTune(0, 1.0f);
  sem->OscillateurCoarseTune(1, 1.0f);
  sem->VariationReglageSEM(0.5f);
  sem->LfoFrequence(0, 5.0f, 1.0);
  sem->LfoWave(0, 1, 0, 0, 0, 0, 0);
  sem->AdsrTrig(0, 1);
  sem->ActivationSEM(1);

  const long avant = gAllocations.load();
  ASSERT_GT(avant, 0);  // the counting operators are the ones in use
  for (int f = 0; f < 2000; ++f) {
    if (f == 1000) sem->StopEnveloppes();
    if (f == 1500) sem->ActivitePermanente(1);
    sem->TraitementEnveloppes();
    sem->Traitement();
  }
  EXPECT_EQ(gAllocations.load() - avant, 0);
  EXPECT_NE(sortie, nullptr);
  sem->Fin();
}

// A voice holds every module by value, the further modules included; building
// and destroying one allocates nothing but the voice itself.
TEST(SemAllocation, ConstructionAllocatesNothingButTheVoice) {
  const long avant = gAllocations.load();
  auto sem = std::make_unique<CSem>();
  EXPECT_EQ(gAllocations.load() - avant, 1);
  sem.reset();
  EXPECT_EQ(gAllocations.load() - avant, 1);
}

}  // namespace
}  // namespace tolv
