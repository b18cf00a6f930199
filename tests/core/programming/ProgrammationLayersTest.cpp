// Engine programming of the layers' sound: what a stored layer value leaves in
// voices L and L + 8 of the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/parameters/Courbes.h"
#include "tests/core/MoteurCoeurFixture.h"

namespace tolv {
namespace {

using ProgrammationLayers = MoteurCoeurFixture;

TEST_F(ProgrammationLayers, CoarseTuneSnapsToWholeStepsOnlyInALiveEditWithTheModifier) {
  struct Cas {
    int changementProgramme, pasEntiers;
    float stocke;  // layer float afterwards
    double demiTons;
  };
  const Cas cas[] = {
      {0, 1, 0.5f, 0.0},    // 0.48 semitones rounds to 0 and is written back
      {1, 1, 0.52f, 0.48},  // during a program change the value stays
      {0, 0, 0.52f, 0.48},  // without the whole-step modifier too
  };
  for (const Cas& c : cas) {
    Selection({2});
    L(2, 1) = 0.52f;
    coeur->SetModificateurs(c.pasEntiers, 0, 0, 0);
    coeur->SetChangementProgramme(c.changementProgramme);
    coeur->ProgLibrairieParametre(0);
    EXPECT_NEAR(L(2, 1), c.stocke, 1e-6) << c.changementProgramme << c.pasEntiers;
    for (int v : {2, 10}) EXPECT_NEAR(V(v).Coarse(0), std::pow(2.0, c.demiTons / 12.0), 1e-6) << v;
  }
}

TEST_F(ProgrammationLayers, TwoSelectedLayersAgainstLinkedLayers) {
  Selection({1, 3});
  Hote(3, 0.75f);  // oscillator 2: +6 semitones into the selected layers only
  for (int L = 0; L < kNbrLayers; ++L) {
    const float attendu = (L == 1 || L == 3) ? std::sqrt(2.0f) : 1.0f;
    EXPECT_NEAR(V(L).Coarse(1), attendu, 1e-6) << L;
    EXPECT_NEAR(V(L + 8).Coarse(1), attendu, 1e-6) << L;
  }
  // Linked layers: the store shifts every layer (keeping their differences)
  // and the programming reaches all eight whatever the selection.
  Hote(220, 1.0f);
  Hote(3, 0.625f);
  for (int L = 0; L < kNbrLayers; ++L) {
    const double s = 24.0 * this->L(L, 14) - 12.0;
    for (int v : {L, L + 8}) EXPECT_NEAR(V(v).Coarse(1), std::pow(2.0, s / 12.0), 1e-5) << v;
  }
  EXPECT_NEAR(V(1).Coarse(1), std::pow(2.0, 9.0 / 12.0), 1e-5);  // 0.75 shifted by 0.125
}

TEST_F(ProgrammationLayers, ControllerMapsChooseTheirLayers) {
  // A map bound to a keyboard group reaches that group's layers, whatever the
  // selection; map 0 (all layers) reaches all eight for the indices up to 100.
  struct Cas {
    int groupe, tous, index;
    std::vector<int> layers;  // reached
  };
  const Cas cas[] = {{5, 0, 3, {4, 5, 6, 7}},
                     {2, 0, 3, {0, 1, 2, 3}},
                     {-1, 1, 3, {0, 1, 2, 3, 4, 5, 6, 7}},
                     {-1, 1, 300, {1}}};
  for (const Cas& c : cas) {
    Selection({0, 1, 2, 3, 4, 5, 6, 7});
    for (int k = 0; k < kNbrLayers; ++k) L(k, 14) = L(k, 66) = 0.5f;
    coeur->ProgLibrairieParametre(3);
    coeur->ProgLibrairieParametre(300);
    Selection({1});
    for (int k = 0; k < kNbrLayers; ++k) L(k, 14) = L(k, 66) = 1.0f;
    coeur->SetGroupeClavierForce(c.groupe);
    coeur->SetTousLayers(c.tous);
    coeur->ProgLibrairieParametre(c.index);
    coeur->SetGroupeClavierForce(-1);
    coeur->SetTousLayers(0);
    for (int L = 0; L < kNbrLayers; ++L) {
      const bool atteint = std::find(c.layers.begin(), c.layers.end(), L) != c.layers.end();
      const float attendu = atteint ? 2.0f : 1.0f;
      const float lu = c.index == 3 ? V(L).Coarse(1) : V(L).TuneLayerCourant();
      EXPECT_FLOAT_EQ(lu, attendu) << c.groupe << " " << c.index << " layer " << L;
    }
  }
}

TEST_F(ProgrammationLayers, FilterTypeFromTheModeSwitchesLaterOnesWinning) {
  struct Cas {
    std::initializer_list<int> interrupteurs;  // layer floats 32..36 switched on
    int modele;
  };
  const Cas cas[] = {
      {{}, 9},    {{32}, 10},     {{33}, 9},     {{34}, 13},     {{35}, 12},
      {{36}, 11}, {{32, 36}, 11}, {{32, 33}, 9}, {{34, 35}, 12},
  };
  for (const Cas& c : cas) {
    for (int j = 32; j <= 36; ++j) L(0, j) = 0.0f;
    for (int j : c.interrupteurs) L(0, j) = 1.0f;
    coeur->ProgLibrairieParametre(6);
    EXPECT_EQ(V(0).Filtre().Modele(), c.modele) << c.modele;
    EXPECT_EQ(V(8).Filtre().Modele(), c.modele);
  }
  L(0, 28) = 0.5f;
  coeur->ProgLibrairieParametre(78);
  EXPECT_FLOAT_EQ(V(0).Filtre().CutoffCible(), ParamVersFreqFiltreDynamique(0.5f));
}

TEST_F(ProgrammationLayers, EnvelopeDelayWithTempoSync) {
  // At 120 BPM a beat is 500 ms; the synced knob reads the division table
  // backwards and negated: full +128 beats, empty 1/8 beat.
  struct Cas {
    float delai, synchro;
    float ms;
  };
  const Cas cas[] = {
      {1.0f, 1.0f, 64000.0f},
      {0.0f, 1.0f, 62.5f},
      {0.5f, 1.0f, 500.0f * 4.0f / 3.0f},  // entry 18, -4/3 negated
      {0.5f, 0.0f, ParamVersTempsDelayLFO(0.5f)},
  };
  for (const Cas& c : cas) {
    for (int env : {0, 3}) {
      L(0, 40 + 6 * env) = c.delai;
      L(0, 41 + 6 * env) = c.synchro;
    }
    coeur->ProgLibrairieParametre(333);  // the sync index programs the whole envelope
    coeur->ProgLibrairieParametre(265);
    for (int v : {0, 8}) {
      EXPECT_NEAR(V(v).Enveloppe(0).TempsDelayMs(), c.ms, c.ms * 1e-5f) << c.delai << " " << c.synchro;
      EXPECT_NEAR(V(v).Enveloppe(3).TempsDelayMs(), c.ms, c.ms * 1e-5f);
    }
  }
}

TEST_F(ProgrammationLayers, NoiseColourFollowsThePinkSwitchAlone) {
  struct Cas {
    float blanc, rose;
    int type;
  };
  const Cas cas[] = {{0.0f, 0.4f, 5}, {0.0f, 0.6f, 6}, {1.0f, 0.6f, 6}, {1.0f, 0.0f, 5}};
  for (const Cas& c : cas) {
    L(1, 77) = c.blanc;
    L(1, 78) = c.rose;
    coeur->ProgLibrairieParametre(80);
    EXPECT_EQ(M().Bruit().Type(1), c.type) << c.blanc << " " << c.rose;
    EXPECT_EQ(M().Bruit().Type(9), c.type);
  }
}

TEST_F(ProgrammationLayers, HardSyncExactlyAtHalfLeavesItAsItIs) {
  const float valeurs[] = {0.6f, 0.5f, 0.4f, 0.5f, 1.0f};
  const int attendus[] = {1, 1, 0, 0, 1};
  for (int i = 0; i < 5; ++i) {
    L(0, 26) = valeurs[i];
    coeur->ProgLibrairieParametre(72);
    EXPECT_EQ(V(0).Oscillateur().SynchroActive(1), attendus[i]) << i;
    EXPECT_EQ(V(8).Oscillateur().SynchroActive(1), attendus[i]) << i;
  }
}

TEST_F(ProgrammationLayers, RangeKnobToRangeCodes) {
  const float knob[] = {0.0f, 0.19f, 0.2f, 0.39f, 0.5f, 0.7f, 0.8f, 1.0f};
  const int code[] = {13, 13, 11, 11, 9, 7, 6, 6};
  for (int i = 0; i < 8; ++i) {
    L(0, 13) = knob[i];
    coeur->ProgLibrairieParametre(62);
    EXPECT_EQ(V(0).Range(1), code[i]) << knob[i];
    EXPECT_EQ(V(8).Range(1), code[i]);
  }
}

TEST_F(ProgrammationLayers, LevelPanAndLayerTune) {
  L(2, 65) = 0.5f;   // level
  L(2, 64) = 0.25f;  // balance: the pan position
  L(2, 68) = 1.0f;   // the stereo switch: pan mode 1
  L(2, 66) = 1.0f;   // layer tune +12 semitones
  coeur->ProgLibrairieParametre(337);
  coeur->ProgLibrairieParametre(300);
  Selection({0});  // level, pan and tune follow the layer rule: layer 2 is no longer reached
  L(2, 65) = 1.0f;
  coeur->ProgLibrairieParametre(299);
  for (int v : {2, 10}) {
    EXPECT_FLOAT_EQ(V(v).Vca1(0).NiveauCible(CVca1::kNiveauSortie), ParamVersNiv10(0.5f, nullptr)) << v;
    EXPECT_FLOAT_EQ(M().Balance().Cible(v), 0.25f);
    EXPECT_FLOAT_EQ(V(v).TuneLayerCourant(), 2.0f);
  }
}

}  // namespace
}  // namespace tolv
