// Full reprogramming, layer reprogramming and the tempo pass: a whole stored
// program reaches the engine, voices go back to their owners, and the factory
// program plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/parameters/Courbes.h"
#include "host/signal/SignalKit.h"
#include "tests/core/MoteurCoeurFixture.h"
#include "tools/ProgrammationDemo.h"

namespace tolv {
namespace {

using Reprogrammation = MoteurCoeurFixture;

TEST_F(Reprogrammation, SelectionFollowsTheLowerSwitch) {
  struct Cas {
    float lower;
    std::vector<int> selection;
    int clavier, layer;
  };
  const Cas cas[] = {
      {1.0f, {0, 1, 2, 3}, 0, 0},
      {0.0f, {4, 5, 6, 7}, 1, 7},
      {0.5f, {0, 1, 2, 3, 4, 5, 6, 7}, -1, -1},  // the keyboard stays as the passes left it
  };
  for (const Cas& c : cas) {
    EcritFlottant(P(), 3379, 0.5f);  // UPPER switch between its thresholds: no say
    EcritFlottant(P(), 3380, c.lower);
    ChangementProgramme();
    std::vector<int> selection;
    for (int k = 0; k < kNbrLayers; ++k)
      if (coeur->LayerSelectionne(k)) selection.push_back(k);
    EXPECT_EQ(selection, c.selection) << c.lower;
    if (c.clavier >= 0) {
      EXPECT_EQ(coeur->ClavierCourant(), c.clavier);
      EXPECT_EQ(coeur->LayerCourant(), c.layer);
    }
    EXPECT_EQ(coeur->ReprogrammationEnCours(), 0);
    EXPECT_EQ(coeur->AttenteReprogrammation(), 0);
  }
}

TEST_F(Reprogrammation, TheWholeProgramReachesTheEngine) {
  // Values that only a complete pass programs: a layer's fourth envelope,
  // LFO 2, layer tune and level, both keyboards' arpeggiators, the master effects.
  L(5, 33) = 0.0f;
  L(5, 32) = 1.0f;  // 12 dB low-pass
  L(5, 60) = 0.5f;  // envelope 4 attack
  L(5, 66) = 1.0f;  // layer tune +12
  L(5, 94) = 1.0f;  // LFO 2 rate
  for (int k : {0, 1}) {
    EcritClavier(P().claviers[k], 37, 1.0f);
    EcritClavier(P().claviers[k], 38, static_cast<float>(k));
    EcritClavier(P().claviers[k], 39, 1.0f);  // LOWER down, UPPER up and down
  }
  EcritFlottant(P(), 3351, 1.0f);  // delay on
  EcritFlottant(P(), 3369, 1.0f);  // reverb on
  EcritFlottant(P(), 3373, 0.1f);  // reverb type 2
  EcritFlottant(P(), 3361, 1.0f);  // equaliser filter 1 on
  EcritFlottant(P(), 3399, 1.0f);  // reverb on mix A (route 2)
  EcritFlottant(P(), 3394, 3.0f);  // LOWER: three voices
  ChangementProgramme();
  for (int v : {5, 13}) {
    EXPECT_EQ(V(v).Filtre().Modele(), 10) << v;
    EXPECT_FLOAT_EQ(V(v).TuneLayerCourant(), 2.0f);
  }
  EXPECT_NE(V(5).Enveloppe(3).CoefBaseAttaque(), V(4).Enveloppe(3).CoefBaseAttaque());
  EXPECT_NE(V(5).Lfo(1).FrequenceLibre(), V(4).Lfo(1).FrequenceLibre());
  EXPECT_EQ(M().Claviers().Clavier(0).Arpegiateur().direction, 1);
  EXPECT_EQ(M().Claviers().Clavier(1).Arpegiateur().direction, 2);
  EXPECT_EQ(M().Effets().On(CEffetsMaster::kDelai), 1);
  EXPECT_EQ(M().Effets().On(CEffetsMaster::kReverbe), 1);
  EXPECT_EQ(M().Effets().BandeOn(0), 1);
  EXPECT_EQ(M().Effets().Route(CEffetsMaster::kReverbe), 2);
  EXPECT_EQ(VoixClavier(0), (std::vector<int>{0, 1, 8}));
  EXPECT_EQ(VoixClavier(1), (std::vector<int>{4, 5, 6, 7, 12, 13, 14, 15}));
}

TEST_F(Reprogrammation, VoicesGoBackToTheirOwners) {
  coeur->ProgConnectVoiesSeq(2, 12.0f);  // voice 11 on track 1
  ASSERT_EQ(coeur->ProprietaireVoix(11), 3);
  ChangementProgramme();
  // The factory program gives voice 11 to nobody, and the slots are empty.
  EXPECT_EQ(coeur->ProprietaireVoix(11), 0);
  EXPECT_FLOAT_EQ(coeur->SlotConnexion(2), 0.0f);
  for (int v : {0, 1, 2, 3, 8, 9, 10}) EXPECT_EQ(coeur->ProprietaireVoix(v), 1) << v;
  for (int v : {4, 5, 6, 7, 12, 13, 14, 15}) EXPECT_EQ(coeur->ProprietaireVoix(v), 2) << v;
}

TEST_F(Reprogrammation, ATempoChangeReprogramsTheSyncedValuesWithoutEditingTheLayers) {
  EcritFlottant(P(), 3350, 1.0f);  // delay synced
  EcritFlottant(P(), 3345, 0.5f);
  coeur->ProgLibrairieParametre(364);
  ASSERT_NEAR(M().Effets().Delai().Temps(0), 500.0f * 4.0f / 3.0f, 1e-3);
  L(1, 92) = 1.0f;  // LFO 1 sync in layer 1 only (layers 0..3 selected, layer 0 current)
  L(1, 41) = 1.0f;
  M().TraitementTimeInfo(1, 60.0, 4, 4, 0, 0, 0, 44, 0);
  coeur->ReprogrammationTempo();
  EXPECT_NEAR(M().Effets().Delai().Temps(0), 1000.0f * 4.0f / 3.0f, 1e-3);
  EXPECT_FLOAT_EQ(L(1, 92), 1.0f);
  EXPECT_FLOAT_EQ(L(1, 41), 1.0f);
  EXPECT_FLOAT_EQ(L(2, 92), 0.0f);
  // Layer 1's envelope 1 delay is synced: at 60 BPM the empty knob is an eighth of a second.
  EXPECT_NEAR(V(1).Enveloppe(0).TempsDelayMs(), 125.0f, 1e-3);
}

TEST(ReprogrammationSansMoteur, ACoreWithoutEngineProgramsNothing) {
  CSyntheVorn coeur;
  coeur.InitTotalePresetDefault(1);
  coeur.ProgramLayer();
  for (int i = 0; i < kNbrMarques; ++i) EXPECT_EQ(coeur.Marque(i), 0) << i;
  EXPECT_EQ(coeur.MarqueGlobale(), 0);
  coeur.SetChangementProgramme(1);
  coeur.ReprogrammationSynchrone();  // stores and marks only
  EXPECT_EQ(coeur.LayerSelectionne(0), 1);
  EXPECT_EQ(coeur.LayerSelectionne(4), 0);
}

// The factory program selects no oscillator wave: programmed through the core
// it is silent. With the saw of oscillator 1 switched on in the edited
// keyboard's layers it plays key 60 at 261.6 Hz, on LOWER and, once UPPER is
// selected, on UPPER.
TEST_F(Reprogrammation, TheFactoryProgramPlaysMiddleC) {
  // Renders half a second of key 60; `clavier` receives the keyboard that held it.
  auto joue = [this](int* clavier) {
    LaisseReposer(M(), 0.5);
    M().TraitementNoteMidi(60, 1, 100, 0);
    std::vector<float> g(22044), d(22044);
    for (size_t pos = 0; pos < g.size();)
      pos += static_cast<size_t>(M().Replace(nullptr, nullptr, &g[pos], &d[pos], 44, 0, 2));
    *clavier =
        M().Claviers().Clavier(0).IsNoteMIDIActive(60) + 2 * M().Claviers().Clavier(1).IsNoteMIDIActive(60);
    M().TraitementNoteMidi(60, 0, 0, 0);
    return std::vector<float>(g.begin() + 8800, g.end());
  };
  int clavier = 0;
  EXPECT_LT(kit::Db(kit::Rms(joue(&clavier))), -80.0);
  for (int upper : {0, 1}) {
    if (upper) coeur->setParameter(149, 1.0f);
    Editeur(54, 1.0f);  // "Vco1 Saw" into the selected layers
    const std::vector<float> son = joue(&clavier);
    EXPECT_EQ(clavier, upper ? 2 : 1);  // in the single layout the other keyboard takes key 1 only
    EXPECT_GT(kit::Db(kit::Rms(son)), -40.0) << upper;
    // The voices drift a little (the factory drift is 0.5).
    EXPECT_NEAR(kit::FrequenceParPassagesParZero(son, 44100.0), 261.63, 1.5) << upper;
  }
}

// A full pass programs a run of indices that redo the same group (a filter's,
// an envelope's, an LFO's, an oscillator's wave or width case, the keyboard
// layout...) once, at its last index. Programming every layer and layout index
// again, one by one in pass order, must change nothing in what plays: a chord
// of a program with every layer value set plays bit-identically.
struct stRun {
  int debut, fin;
};
// Runs of indices that program the same: envelopes, noise, LFOs and their
// depths, glide, MURMEL, RHYTHM, the oscillators' width and wave cases,
// joystick depths, the keyboard layout. The filter's and the level and pan
// runs are left out: programming them again after a full pass plays
// differently in any case (the stereo spread, later in the pass, sets the pans).
constexpr stRun kRuns[] = {{11, 15},   {16, 20},   {260, 264}, {265, 269}, {79, 80},   {22, 24},
                           {87, 94},   {25, 26},   {273, 274}, {338, 345}, {275, 276}, {27, 28},
                           {81, 86},   {277, 279}, {282, 283}, {354, 356}, {284, 286}, {292, 293},
                           {362, 363}, {53, 56},   {57, 59},   {63, 66},   {67, 69},   {48, 51},
                           {114, 116}, {118, 121}, {149, 150}, {152, 154}};

TEST(ReprogrammationComplete, EveryIndexProgrammedAgainChangesNothingInWhatPlays) {
  auto rend = [](bool encore) {
    ReinitialiseEtatsProcessus();
    auto moteur = std::make_unique<CAlgoSyntheVorn>();
    moteur->Init(44100.0f);
    auto coeur = std::make_unique<CSyntheVorn>();
    coeur->ChangeNumInstance(42);
    coeur->InitTotalePresetDefault(1);
    ParamProgramme_2_0& p = coeur->ProgrammeCourant();
    // The factory program's settings moved a little, layer by layer, with both
    // oscillators and both LFOs playing.
    for (int L = 0; L < kNbrLayers; ++L) {
      float* x = p.layers[L].valeurs;
      for (int j = 0; j < 168; ++j)
        if (x[j] > 0.0f && x[j] < 1.0f) x[j] *= 0.9f + 0.02f * static_cast<float>((j * 13 + L) % 11);
      x[kLayerOsc1 + kOscSaw] = x[kLayerOsc2 + kOscSquare] = 1.0f;
      x[kLayerLfo1 + kLfoSine] = x[kLayerLfo2 + kLfoTriangle] = 1.0f;
      x[kLayerLfo1 + kLfoProfondeurA] = x[kLayerLfo2 + kLfoProfondeurB] = 0.3f;
    }
    coeur->SetMoteur(moteur.get());
    coeur->SetChangementProgramme(1);
    coeur->ReprogrammationSynchrone();
    if (encore) {
      for (const stRun& run : kRuns)
        for (int i = run.debut; i <= run.fin; ++i) coeur->ProgLibrairieParametre(i);
    }
    LaisseReposer(*moteur, 0.1);
    for (int k : {48, 55, 60, 64, 67}) moteur->TraitementNoteMidi(k, 1, 100, 0);
    std::vector<float> g(13200), d(13200);
    for (size_t pos = 0; pos < g.size();)
      pos += static_cast<size_t>(moteur->Replace(nullptr, nullptr, &g[pos], &d[pos], 44, 0, 2));
    coeur->SetMoteur(nullptr);
    moteur->Fin();
    g.insert(g.end(), d.begin(), d.end());
    return g;
  };
  const std::vector<float> une = rend(false), deux = rend(true);
  EXPECT_GT(kit::Db(kit::Rms(une)), -60.0);
  ASSERT_EQ(une.size(), deux.size());
  size_t differents = 0;
  for (size_t i = 0; i < une.size(); ++i) differents += std::memcmp(&une[i], &deux[i], sizeof(float)) != 0;
  EXPECT_EQ(differents, 0u);
}

}  // namespace
}  // namespace tolv
