// The program-change fade: its ramps alone, its lengths, and a program swap
// measured in the rendered audio (fade out, silence until the housekeeping has
// reprogrammed, fade in).
#include <array>
#include <cmath>

#include "core/FonduProgramme.h"
#include "tests/core/CoeurDemarreFixture.h"
#include "tests/kit/SignalKit.h"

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
  // A held chord rendered in 512-sample blocks, one housekeeping tick after
  // each block; `swap` runs before block `blocSwap`.
  template <class Swap>
  std::vector<float> Joue(int blocSwap, Swap&& swap) {
    SetUp();
    for (int t = 0; t < 10; ++t) coeur->IdleFunctionNonGUI();  // the start-up's reprogramming
    std::vector<float> l, r;
    int bloc = 0;
    Rend({NoteOn(0, 57), NoteOn(0, 64)}, 512L * 60, 512, l, r, [&](long) {
      if (bloc > 0) coeur->IdleFunctionNonGUI();
      if (bloc++ == blocSwap) swap();
    });
    return l;
  }
};

TEST_F(SwapProgramme, ReceivedProgramFadesOutWaitsForTheReprogrammingAndFadesIn) {
  const std::vector<float> reference = Joue(-1, [] {});
  ParamProgramme_2_0 recu = coeur->ProgrammeCourant();
  snprintf(recu.nom, sizeof recu.nom, "%s", "Recu");
  const long b0 = 512L * 10;
  const std::vector<float> x = Joue(10, [&] { coeur->ProgrammeRecu(&recu); });

  for (long k = 0; k < b0; ++k) ASSERT_EQ(x[k], reference[k]);
  const std::vector<float> descente = Rampe(5512, false);
  for (size_t k = 0; k < descente.size(); ++k)
    ASSERT_NEAR(x[b0 + k], reference[b0 + k] * descente[k], 1e-6) << k;
  // Silent from the end of the fade-out to the start of the fade-in, which
  // starts at a block boundary within ten ticks.
  long b1 = b0 + static_cast<long>(descente.size());
  while (b1 < static_cast<long>(x.size()) && x[b1] == 0.0f) ++b1;
  EXPECT_EQ(b1 % 512, 0);
  EXPECT_LE(b1 - (b0 + 5512), 512 * 11);
  const std::vector<float> montee = Rampe(5512, true);
  for (size_t k = 0; k < montee.size(); ++k) ASSERT_NEAR(x[b1 + k], reference[b1 + k] * montee[k], 1e-6) << k;
  for (size_t k = b1 + montee.size(); k < x.size(); ++k) ASSERT_EQ(x[k], reference[k]);
  EXPECT_TRUE(coeur->FonduInactif());
  EXPECT_STREQ(coeur->ProgrammeCourant().nom, "Recu");
}

TEST_F(SwapProgramme, MidiProgramChangeAndPresetStepsSwapThroughTheFade) {
  const std::vector<float> reference = Joue(-1, [] {});
  // Bank select 2 / 1, then program change 7.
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
  // The request waits for the next 10-tick pass, then the fade runs.
  const long debut = 512L * 20;
  EXPECT_LT(std::fabs(x[debut + 6000]), 1e-9f);
  EXPECT_GT(kit::Rms(std::vector<float>(reference.begin() + debut + 6000, reference.begin() + debut + 6500)),
            1e-3);
  EXPECT_TRUE(coeur->FonduInactif());
  EXPECT_EQ(std::vector<float>(x.end() - 512, x.end()),
            std::vector<float>(reference.end() - 512, reference.end()));

  // "Preset DOWN" from the editor: the step goes through the fade too.
  const std::vector<float> y = Joue(10, [&] { coeur->ParametreEditeur(127, 1.0f); });
  EXPECT_LT(std::fabs(y[512L * 12 + 6000]), 1e-9f);
  EXPECT_TRUE(coeur->FonduInactif());
}

}  // namespace
}  // namespace tolv::essai
