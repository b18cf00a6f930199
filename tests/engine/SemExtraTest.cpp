// The further modules of the voice: held, never initialised, reached through
// the patch bay and the setters without ever reading a missing buffer.
#include <vector>

#include "tests/engine/SemFixture.h"

namespace tolv::test {
namespace {

using M = ModuleSem;

bool Autre(M m) {
  switch (m) {
    case M::kLecteur:
    case M::kChaos:
    case M::kOscFM:
    case M::kVoltageProcessor:
    case M::kSampleAndHold:
    case M::kFiltreStatique:
    case M::kFiltre12dB:
    case M::kFiltreFormant:
      return true;
    default:
      return false;
  }
}

void Rendu(CSem& s, int trames) {
  for (int t = 0; t < trames; ++t) {
    s.TraitementEnveloppes();
    s.Traitement();
  }
}

// Their outputs have no buffer: no record is handed out, and a connection
// from them is refused.
TEST_F(SemTest, FurtherModuleOutputsAreRefused) {
  int sources = 0;
  for (int id = 0; id < kNombreIdsSource; ++id) {
    if (!Autre(kIdsSource[id].module)) continue;
    ++sources;
    EXPECT_EQ(sem->RechercheStructureEchange(id), nullptr) << id;
    sem->LibereStructureEchangeSortie(id);
    EXPECT_EQ(sem->ConnectionModule(69, id, 7000, 0, 0), 0) << id;
    EXPECT_EQ(sem->Vca1(0).Liste(CVca1::kGeneral).nombre, 0) << id;
    sem->DeconnectionModule(69, id, 7000);
  }
  EXPECT_EQ(sources, 10);
  sem->ActivationSEM(1);
  Rendu(*sem, 10);
}

// Their inputs take connections like any list (capacity 15, the static filter
// 1, single-source and trigger inputs answer 0), and give the reader back.
TEST_F(SemTest, FurtherModuleInputsTakeAndGiveBackConnections) {
  struct Cas {
    int id;
    int plein;  // connection number that first answers 1 (0: never)
  };
  std::vector<Cas> cas = {{48, 16},  {49, 0},   {51, 16},  {52, 16},  {299, 16},
                          {300, 16}, {301, 16}, {302, 0},  {303, 2},  {314, 16},
                          {315, 16}, {316, 16}, {332, 16}, {333, 16}, {334, 16}};
  for (int id = 55; id <= 66; ++id) cas.push_back({id, 16});
  sem->ActivationSEM(1);
  for (const Cas& c : cas) {
    ASSERT_TRUE(Autre(IdDestination(c.id).module)) << c.id;
    sem->ConnectionModule(c.id, 122, 7000, 0, 0);  // LFO 1
    EXPECT_EQ(sem->Lfo(0).OnOff(), 1) << c.id;
    sem->InitAmountStructureEchange(c.id, 122, 7000, 0.5f, 0, 0);
    Rendu(*sem, 3);
    sem->DeconnectionModule(c.id, 122, 7000);
    EXPECT_EQ(sem->Lfo(0).OnOff(), 0) << c.id;

    stEchangeAudio src;
    for (int k = 1; k <= 16; ++k) {
      const int r = sem->InitStructureEchange(c.id, k, &src, 0, 0);
      EXPECT_EQ(r, c.plein != 0 && k >= c.plein ? 1 : 0) << c.id << " connection " << k;
    }
    for (int k = 1; k <= 16; ++k) sem->LibereStructureEchangeEntree(c.id, k);
  }
}

// Setters reach their modules, which store the values without rendering.
TEST_F(SemTest, FurtherModuleSettersOnlyStore) {
  sem->SetSampleAndHold(0, 5.0f, 1.0, 0, 120.0f, 1.0f);
  EXPECT_FLOAT_EQ(sem->SampleAndHold().RateBase(), 10.0f);
  sem->SetVoltageProcessorDelay(0, 10.0f);
  EXPECT_EQ(sem->VoltageProcessor().DelaiGroupes(), 110);
  sem->SetVoltageProcessor(0, 1.0f, 2.0f, 0.5f, 0, 0);
  sem->SetFiltreFormant(0.5f, 1.0f);
  EXPECT_EQ(sem->FiltreFormant().Zone(), 2);
  sem->SetFiltreStatique(0, 1000.0f, 0.7f, 0.0f, 1);
  sem->SetFiltreDynamique12(0, 1000.0f, 0.7f, 0.0f, 5);
  sem->SetCompatibiliteV111(-1, 1);

  const std::vector<float> sample(100, 0.5f);
  sem->SampleReaderWave(0, sample.data(), 100, 0, 44100.0f, 261.0f, 1, 3);
  EXPECT_EQ(sem->getSampleReaderState(0), -1);  // nothing loaded before Init
  EXPECT_EQ(sem->getSampleReaderFreqEch(0), -1.0f);
  EXPECT_EQ(sem->getSampleReaderState(1), -1);
  sem->SampleReaderLevel(0, 0.5f);
  sem->SampleReaderPosRevers(0, 0.5f, 1);
  sem->SampleReaderRange(0, 13);
  sem->OscChaosRange(0, 13);
  sem->OscChaosOn(0, 1);
  sem->OscChaosType(0, 4);
  sem->OscChaosParameter(0, 0.0f, 0.0f, 0.0f, 0.7f, 1);

  sem->OscFMOn(0, 1);
  sem->OscFMDeTune(0, 0.5f);
  sem->OscFMKeyScaleNumMidi(0, 60);
  sem->OscFMLevelOperator(0, 1, 0, 0.5f);
  sem->OscFMRatioOperator(0, 2, 3.0f);
  sem->OscFMAttackOperator(0, 2, 10.0f);
  const float valeurs[36] = {};
  sem->OscFMKeybScaleOperator(0, 2, 36, valeurs, 1);
  sem->OscFMOldKeybScaleOperator(0, 2, 0.0f, 1.0f, 0.0f, 0.5f, 0.2f, -0.2f, 1);
  EXPECT_EQ(sem->OscFM().Operateur(2), nullptr);  // the operators come with Init
  int n = 7;
  sem->GetKeybScaleOperator(0, 2, &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(sem->GetKeybScaleOperator(1, 2, &n), nullptr);
  EXPECT_EQ(sem->OscFM().IndexCle(), 39);  // stored

  sem->ActivationSEM(1);
  Rendu(*sem, 10);
}

}  // namespace
}  // namespace tolv::test
