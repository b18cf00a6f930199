// Rendering never allocates: every operator new of this test program is counted,
// and a second of playing (notes, controls, balance, patch changes, arpeggios,
// modulation slots, the sequencer and the channel router) adds none; a voice
// renders without allocating too.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "dsp/foundation/EtatProcessus.h"
#include "dsp/foundation/TablesStatiques.h"
#include "engine/AlgoSyntheVorn.h"
#include "engine/Sem.h"
#include "tests/kit/RemplaceNew.h"
#include "tools/ProgrammationDemo.h"

namespace {
std::atomic<long> gAllocations{0};
}

void tolv::test::NoteNew() { gAllocations.fetch_add(1, std::memory_order_relaxed); }

namespace tolv {
namespace {

TEST(AllocationMoteur, PlayingAllocatesNothing) {
  ReinitialiseEtatsProcessus();
  auto moteur = std::make_unique<CAlgoSyntheVorn>();
  moteur->Init(44100.0f);
  moteur->ChgtFreq(48000.0f);
  ProgrammationDemo(*moteur);
  LaisseReposer(*moteur, 0.1);
  float l[44], r[44];
  const long avant = gAllocations.load();
  ASSERT_GT(avant, 0);  // the counter sees the set-up's allocations
  for (int trame = 0; trame < 1100; ++trame) {
    if (trame % 50 == 0) moteur->TraitementNoteMidi(40 + trame / 50, 1, 100, 0);
    if (trame % 50 == 30) moteur->TraitementNoteMidi(40 + trame / 50, 0, 0, 0);
    if (trame % 200 == 10) moteur->SetStick(trame % 400 ? 0.7f : -0.7f, 0.3f);
    if (trame % 100 == 5)
      moteur->SetPanSynthese(trame % 200 ? 1 : 0, (trame % 300) / 300.0f, (trame / 100) % 16);
    if (trame == 500) moteur->GestionConnection(1, 122, 307, 0.0f, 7000, -1, -1, 2, 0);
    if (trame == 510) moteur->GestionConnection(2, 122, 307, 12.0f, 7000, -1, -1, 2, 0);
    if (trame == 900) moteur->GestionConnection(0, 122, 307, 0.0f, 7000, -1, -1, 2, 0);
    if (trame == 300) {
      moteur->SetArpeggiator(0, 1, 1, kArpMonteDescend, 2, 0, kArpLibre);
      moteur->SetArpeggiatorRate(0, 20.0f, 0.0, 120.0f, 0, 0.3f, 0.5f);
      moteur->SetArpeggiatorChordSequence(0, "047");
    }
    if (trame == 700) moteur->SetArpeggiator(0, 0, 1, kArpMonteDescend, 2, 0, kArpLibre);
    if (trame == 600) moteur->SetModulationMenu(-1, 1, 33, 10, 0.5f, 1);
    if (trame == 100) {  // a track plays voice 15, and voice 14 follows MIDI channel 3
      moteur->SetAffectSEMSeq(15, 0, 1, 0);
      moteur->SetSeqNbrClock(8);
      moteur->SetSeqClock(20.0f, 0, 0, 1.0, 120.0f);
      moteur->SetSeqVoiceSelect(1, 0, 0, 0);
      moteur->SetSeqPlay(1);
      moteur->SetAffectSEMGuit(14, 3);
    }
    if (trame % 40 == 7) moteur->TraitementNoteMidi(50 + trame % 12, trame % 80 ? 0 : 1, 90, 3);
    if (trame == 400) moteur->SetSeqRec(1, 1);
    if (trame == 450) moteur->SetSeqTriggPlay(1);
    if (trame == 950) moteur->SetSeqRec(0, -1);
    if (trame == 1000) moteur->SetAffectSEMSeq(15, 0, 0, 0);
    if (trame == 800) moteur->SetModulationMenu(-1, 1, 33, 10, 0.5f, 0);
    moteur->Replace(nullptr, nullptr, l, r, 44, 0, 2);
  }
  EXPECT_EQ(gAllocations.load(), avant);
  moteur->Fin();
}

// With the master effects on and their settings changing while 16 voices play.
TEST(AllocationMoteur, PlayingThroughTheEffectsAllocatesNothing) {
  ReinitialiseEtatsProcessus();
  auto moteur = std::make_unique<CAlgoSyntheVorn>();
  moteur->Init(44100.0f);
  ProgrammationDemo(*moteur);
  EffetsDemo(*moteur);
  LaisseReposer(*moteur, 0.1);
  float l[44], r[44];
  const long avant = gAllocations.load();
  for (int k = 0; k < 16; ++k) moteur->TraitementNoteMidi(36 + 3 * k, 1, 100, 0);
  for (int trame = 0; trame < 1100; ++trame) {
    if (trame == 100) moteur->SetReverbeTypeDiffusion(3);
    if (trame == 200) moteur->SetFiltre(1, 3000.0f, 1.0f, 6.0f, 1);
    if (trame == 300) moteur->SetFXRoute(0, 2);
    if (trame == 400) moteur->SetDryWetDelai(0.5f, 0);
    if (trame == 500) moteur->GestionConnection(1, 122, 349, 0.0f, 7000, -1, -1, 2, 0);
    if (trame == 510) moteur->GestionConnection(2, 122, 349, 0.3f, 7000, -1, -1, 2, 0);
    if (trame == 600) moteur->SetDryWetDelai(0.5f, 1);
    if (trame == 700) moteur->DemandeRestartReverb();
    if (trame == 900) moteur->GestionConnection(0, 122, 349, 0.0f, 7000, -1, -1, 2, 0);
    moteur->Replace(nullptr, nullptr, l, r, 44, 0, 2);
  }
  EXPECT_EQ(gAllocations.load(), avant);
  moteur->Fin();
}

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
