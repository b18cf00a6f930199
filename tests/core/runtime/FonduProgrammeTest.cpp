// The program-change fade: its ramps alone, its lengths, and a program swap
// measured in the rendered audio (fade out, silence until the housekeeping has
// reprogrammed, fade in).
#include <array>
#include <cmath>

#include "core/runtime/FonduProgramme.h"
#include "host/signal/SignalKit.h"
#include "tests/core/CoeurDemarreFixture.h"

namespace tolv::essai {
namespace {

// The gains the fade applies, sample after sample, in single precision.
std::vector<float> Rampe(int longueur, bool montee) {
  const float pas = 1.0f / static_cast<float>(longueur);
  std::vector<float> g;
  float x = montee ? 0.0f : 1.0f;
  while (montee ? x < 1.0f : x > 0.0f) {
    x = montee ? std::min(1.0f, x + pas) : std::max(0.0f, x - pas);
    g.push_back(x);
  }
  return g;
}

TEST(FonduProgramme, RampsOutWaitsAndRampsIn) {
  CFonduProgramme f;
  f.Demarre(5512);
  const std::vector<float> descente = Rampe(5512, false), montee = Rampe(5512, true);
  ASSERT_GE(descente.size(), 5512u);
  ASSERT_LE(descente.size(), 5513u);
  std::vector<float> x(44);
  std::vector<float> sortie;
  bool fin = false;
  while (!fin) {
    std::fill(x.begin(), x.end(), 1.0f);
    fin = f.Applique(x.data(), nullptr, 44, false);
    sortie.insert(sortie.end(), x.begin(), x.end());
  }
  for (size_t k = 0; k < descente.size(); ++k) ASSERT_EQ(sortie[k], descente[k]) << k;
  for (size_t k = descente.size(); k < sortie.size(); ++k) ASSERT_EQ(sortie[k], 0.0f);
  EXPECT_EQ(f.EtatPhase(true), CFonduProgramme::kAttente);
  std::fill(x.begin(), x.end(), 1.0f);
  f.Applique(x.data(), x.data(), 44, true);  // out2 may alias: both get the same zeros
  EXPECT_EQ(kit::Crete(x), 0.0);
  sortie.clear();
  while (f.Actif()) {
    std::fill(x.begin(), x.end(), 1.0f);
    f.Applique(x.data(), nullptr, 44, false);
    sortie.insert(sortie.end(), x.begin(), x.end());
  }
  for (size_t k = 0; k < montee.size(); ++k) ASSERT_EQ(sortie[k], montee[k]) << k;
  for (size_t k = montee.size(); k < sortie.size(); ++k) ASSERT_EQ(sortie[k], 1.0f);
}

TEST(FonduProgramme, LengthsFollowTheSampleRate) {
  DossierTemp d;
  auto processeur = CoeurDemarre(d.Utilisateur(), "", true);
  processeur->InitReprogrammationFade();
  EXPECT_EQ(processeur->Fondu().Longueur(), 5512);  // int(44100 x 0.125)
  processeur->setSampleRate(48000.0f);
  processeur->InitReprogrammationFade();
  EXPECT_EQ(processeur->Fondu().Longueur(), 6000);
  processeur->setProgram(3);  // the processor's core swaps programs by message only
  EXPECT_EQ(processeur->Fondu().Longueur(), 6000);

  // The controller's core: its start-up ends with setProgram(0), a sixteenth of a second.
  auto controleur = CoeurDemarre(d.Utilisateur(), "", false);
  EXPECT_EQ(controleur->Fondu().Longueur(), 2756);
  EXPECT_TRUE(controleur->Fondu().Actif());
  controleur->setSampleRate(96000.0f);
  controleur->setProgram(0);  // the same number: nothing
  EXPECT_EQ(controleur->Fondu().Longueur(), 2756);
  controleur->setProgram(1);
  EXPECT_EQ(controleur->Fondu().Longueur(), 6000);
}

class SwapProgramme : public CoeurMoteurFixture {
 protected:
  // A held chord rendered in 512-sample blocks, one housekeeping tick before
  // each block (from the second on); `swap` runs before block `blocSwap`.
  // The fade's phase before each block is kept in `phases`.
  template <class Swap>
  std::vector<float> Joue(int blocSwap, Swap&& swap) {
    SetUp();
    for (int t = 0; t < 10; ++t) coeur->IdleFunctionNonGUI();  // the start-up's reprogramming
    stProgrammeDemo p;
    p.gain = 0.25f;
    ProgrammationDemo(*coeur->Moteur(), p);  // a sound the reference can follow
    LaisseReposer(*coeur->Moteur(), 0.3);
    std::vector<float> l, r;
    int bloc = 0;
    phases.clear();
    Rend({NoteOn(0, 57), NoteOn(0, 64)}, 512L * 60, 512, l, r, [&](long) {
      if (bloc > 0) coeur->IdleFunctionNonGUI();
      phases.push_back(coeur->Fondu().EtatPhase(coeur->AttenteReprogrammation() > 0));
      if (bloc++ == blocSwap) swap();
    });
    return l;
  }
  std::vector<CFonduProgramme::Phase> phases;
};

TEST_F(SwapProgramme, ReceivedProgramFadesOutWaitsForTheReprogrammingAndFadesIn) {
  const std::vector<float> reference = Joue(-1, [] {});
  ParamProgramme_2_0 recu = coeur->ProgrammeCourant();
  snprintf(recu.nom, sizeof recu.nom, "%s", "Recu");
  const long b0 = 512L * 10;
  const std::vector<float> x = Joue(10, [&] { coeur->ProgrammeRecu(&recu); });

  // Until the swap the engine plays the old program: the fade-out is measured
  // against the same render without it.
  for (long k = 0; k < b0; ++k) ASSERT_EQ(x[k], reference[k]);
  const std::vector<float> descente = Rampe(5512, false);
  for (size_t k = 0; k < descente.size(); ++k)
    ASSERT_NEAR(x[b0 + k], reference[b0 + k] * descente[k], 1e-6) << k;
  // Silence until the 10-tick pass after the fade-out (the tick before block
  // 30) has reprogrammed the engine with the received program; then the fade-in
  // (exact ramps: FonduProgramme.RampsOutWaitsAndRampsIn), which ends in block 40.
  const long b1 = 512L * 30;
  for (long k = b0 + static_cast<long>(descente.size()); k < b1; ++k) ASSERT_EQ(x[k], 0.0f) << k;
  for (int b = 11; b <= 20; ++b) EXPECT_EQ(phases[b], CFonduProgramme::kDescente) << b;
  for (int b = 21; b <= 29; ++b) EXPECT_EQ(phases[b], CFonduProgramme::kAttente) << b;
  for (int b = 31; b <= 40; ++b) EXPECT_EQ(phases[b], CFonduProgramme::kMontee) << b;
  for (int b = 41; b < 60; ++b) EXPECT_EQ(phases[b], CFonduProgramme::kInactif) << b;
  EXPECT_TRUE(coeur->FonduInactif());
  EXPECT_STREQ(coeur->ProgrammeCourant().nom, "Recu");
}

TEST_F(SwapProgramme, MidiProgramChangeAndPresetStepsSwapThroughTheFade) {
  // Bank select 2 / 1, then program change 7: the request waits for the next
  // 10-tick pass (before block 20), whose swap starts the fade.
  const std::vector<float> x = Joue(10, [&] {
    VornMidiEvent e;
    for (auto [b0, b1, b2] : {std::array<int, 3>{0xB0, 0, 2}, {0xB0, 32, 1}, {0xC0, 7, 0}}) {
      e.midiData[0] = static_cast<uint8_t>(b0);
      e.midiData[1] = static_cast<uint8_t>(b1);
      e.midiData[2] = static_cast<uint8_t>(b2);
      coeur->processOneEvents(&e);
    }
  });
  EXPECT_EQ(coeur->GroupeBanque(), 2);
  EXPECT_EQ(coeur->SousGroupeBanque(), 1);
  for (int b = 11; b <= 20; ++b) EXPECT_EQ(phases[b], CFonduProgramme::kInactif) << b;
  EXPECT_EQ(phases[21], CFonduProgramme::kDescente);
  EXPECT_EQ(phases[35], CFonduProgramme::kAttente);
  EXPECT_EQ(x[512L * 35], 0.0f);
  EXPECT_TRUE(coeur->FonduInactif());

  // "Preset DOWN" from the editor: the step (seen at the next tick) goes through the fade too.
  Joue(10, [&] { coeur->ParametreEditeur(127, 1.0f); });
  EXPECT_EQ(phases[12], CFonduProgramme::kDescente);
  EXPECT_TRUE(coeur->FonduInactif());
}

}  // namespace
}  // namespace tolv::essai
