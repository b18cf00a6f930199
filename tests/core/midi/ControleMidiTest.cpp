// The core's MIDI controller maps: learn, channels, assignment rules, the
// smoothing steps, and the same smoothing inside rendered blocks.
#include <cmath>

#include "tests/core/CoeurDemarreFixture.h"

namespace tolv::essai {
namespace {

constexpr float kSur127 = 0.007874016f;

class ControleMidi : public ::testing::Test {
 protected:
  void SetUp() override { coeur = CoeurDemarre(dossier.Utilisateur(), "", false); }
  // The smoothing sequence the maps must follow from `depart` to `cible`.
  static std::vector<float> Suite(float depart, float cible) {
    std::vector<float> v;
    float x = depart;
    for (;;) {
      const float d = x - cible;
      x = x - d * (std::fabs(d) > 0.2f ? 0.0224205758f : 0.00283045392f);
      if (std::fabs(x - cible) < 0.01f) {
        v.push_back(cible);
        return v;
      }
      v.push_back(x);
    }
  }
  DossierTemp dossier;
  std::unique_ptr<CSyntheVorn> coeur;
};

TEST_F(ControleMidi, LearnedControllerMovesItsParameterWithTheSmoothingSteps) {
  const int slot = CSyntheVorn::getIndexMidi(10);
  ASSERT_EQ(slot, 10);
  coeur->setMIDI_Index(slot);
  EXPECT_EQ(coeur->CibleApprentissage(), 10);
  coeur->ApprentissageControlMIDI(slot, -1);
  coeur->ProgrammationControler(74, 64, 3);  // completes the learn and gives the first value
  EXPECT_EQ(coeur->GetControlMidi(slot, -1), 74);
  EXPECT_EQ(coeur->CartesMidi().apprentissageEnCours, 0);
  coeur->LissageControlMIDI();
  EXPECT_EQ(coeur->getParameter(10), 64 * kSur127);  // the first value, without a ramp

  coeur->LissageControlMIDI();
  EXPECT_EQ(coeur->CartesMidi().cartes[0].nbrLissage, 0);  // reached, finished and closed up

  // A jump from 0 to 127 before the next step: fast steps down to a distance
  // of 0.2, then slow ones, exact once within 0.01.
  coeur->ProgrammationControler(74, 0, 0);
  coeur->ProgrammationControler(74, 127, 0);
  const std::vector<float> saut = Suite(0.0f, 127 * kSur127);
  int rapides = 0;
  for (size_t k = 0; k < saut.size(); ++k) {
    coeur->LissageControlMIDI();
    ASSERT_EQ(coeur->getParameter(10), saut[k]) << k;
    if (k + 1 < saut.size() && 1.0f - saut[k] > 0.2f) ++rapides;
  }
  EXPECT_EQ(coeur->CartesMidi().cartes[0].nbrLissage, 0);
  EXPECT_EQ(rapides, 70);  // (1 - 0.0224)^70 = 0.2045 of the jump is left, ^71 = 0.1999
  EXPECT_GT(saut.size(), 500u);
}

TEST_F(ControleMidi, MapsHearTheirChannels) {
  coeur->SetControlMidi(20, 7, -1);  // map 0, any channel
  coeur->SetControlMidi(21, 7, 0);   // map 1, channel 1
  coeur->SetControlMidi(22, 7, 7);   // map 8, channel 8
  const stCartesMidi& k = coeur->CartesMidi();
  coeur->ProgrammationControler(7, 100, 5);
  EXPECT_EQ(k.cartes[0].nbrLissage, 1);
  EXPECT_EQ(k.cartes[1].nbrLissage, 0);
  EXPECT_EQ(k.cartes[8].nbrLissage, 0);
  coeur->ProgrammationControler(7, 100, 1);
  EXPECT_EQ(k.cartes[1].nbrLissage, 1);
  coeur->ProgrammationControler(7, 100, 8);
  EXPECT_EQ(k.cartes[8].nbrLissage, 1);
  coeur->ProgrammationControler(9, 100, 0);  // no slot: not listed
  EXPECT_EQ(k.cartes[0].nbrLissage, 1);
}

TEST_F(ControleMidi, LearnOfMapsOneAndEightCompletesByChannel) {
  coeur->ApprentissageControlMIDI(30, 0);
  coeur->ApprentissageControlMIDI(31, 7);
  coeur->ProgrammationControler(40, 10, 3);
  EXPECT_EQ(coeur->GetControlMidi(30, 0), 40);
  EXPECT_EQ(coeur->GetControlMidi(31, 7), -1);
  EXPECT_EQ(coeur->CartesMidi().apprentissageEnCours, 1);
  coeur->ProgrammationControler(41, 10, 9);
  EXPECT_EQ(coeur->GetControlMidi(31, 7), 41);
  EXPECT_EQ(coeur->CartesMidi().apprentissageEnCours, 0);

  for (int s = 0; s < 16; ++s) coeur->ApprentissageControlMIDI(50 + s, -1);
  coeur->ProgrammationControler(42, 10, 0);
  for (int s = 0; s < 15; ++s) EXPECT_EQ(coeur->GetControlMidi(50 + s, -1), 42) << s;
  EXPECT_EQ(coeur->GetControlMidi(65, -1), -1);  // the sixteenth is never learned

  coeur->ApprentissageControlMIDI(70, -1);
  coeur->ArretApprentissageControlMIDI();
  coeur->ProgrammationControler(43, 10, 0);
  EXPECT_EQ(coeur->GetControlMidi(70, -1), -1);
}

TEST_F(ControleMidi, AssignmentsRefuseWhatTheTablesDoNotHold) {
  const stCarteMidi& c0 = coeur->CartesMidi().cartes[0];
  struct Cas {
    int slot, controleur, carte;
  };
  for (const Cas& c : {Cas{-1, 5, -1}, Cas{138, 5, -1}, Cas{3, 128, -1}, Cas{3, 5, 8}, Cas{3, 5, -2}})
    coeur->SetControlMidi(c.slot, c.controleur, c.carte);
  for (int cc = 0; cc < 128; ++cc)
    for (int16_t s : c0.controleurSlots[cc]) ASSERT_EQ(s, -1);
  coeur->SetControlChannelMidi(16, 0);
  coeur->SetControlChannelMidi(-1, 0);
  EXPECT_EQ(coeur->GetChannellMidi(0), 1);
  coeur->UpDateControlMidiFromVST3(10, 128, 0);
  coeur->UpDateControlMidiFromVST3(500, 5, 0);
  EXPECT_EQ(coeur->GetControlMidi(10, -1), -1);
  coeur->ProgrammationControler(-3, 10, 0);
  coeur->ProgrammationControler(130, 10, 0);
  coeur->ProgrammationControler(5, 10, 16);

  // A new controller frees the old assignment first.
  coeur->SetControlMidi(3, 20, -1);
  coeur->SetControlMidi(3, 21, -1);
  EXPECT_EQ(c0.controleurSlots[20][0], -1);
  EXPECT_EQ(c0.controleurSlots[21][0], 3);
  coeur->UpDateControlMidiFromVST3(4, 21, 0);  // the host's learn follows the same rule
  EXPECT_EQ(c0.controleurSlots[21][1], 4);
  coeur->SetControlMidi(3, -1, -1);
  EXPECT_EQ(coeur->GetControlMidi(3, -1), -1);
  EXPECT_EQ(c0.controleurSlots[21][0], -1);

  // Sixteen slots per controller; a seventeenth keeps its controller but is not entered.
  for (int s = 0; s < 17; ++s) coeur->SetControlMidi(40 + s, 30, -1);
  for (int e = 0; e < 16; ++e) EXPECT_EQ(c0.controleurSlots[30][e], 40 + e);
  EXPECT_EQ(coeur->GetControlMidi(56, -1), 30);
  coeur->LiberationControlMidi(30, -1);
  EXPECT_EQ(coeur->GetControlMidi(40, -1), -1);
  EXPECT_EQ(coeur->CarteMidiModifiee(), 1);
}

TEST_F(ControleMidi, SmoothingRunsOnceAnEngineFrameInRenderedBlocks) {
  // In the processor the steps follow the engine's frames, whatever the host's blocks.
  DossierTemp d;
  auto processeur = CoeurDemarre(d.Utilisateur(), "", true);
  processeur->SetControlMidi(10, 74, -1);
  VornMidiEvent e;
  e.midiData[0] = 0xB0;
  e.midiData[1] = 74;
  for (int v : {0, 127}) {  // both before the block's first frame: a ramp from 0 to 1
    e.midiData[2] = static_cast<uint8_t>(v);
    processeur->processOneEvents(&e);
  }
  std::vector<float> l(88), r(88);
  float* s[2] = {l.data(), r.data()};
  processeur->processReplacing(nullptr, s, 88);
  const std::vector<float> attendu = Suite(0.0f, 127 * kSur127);
  size_t pas = 2;
  EXPECT_EQ(processeur->getParameter(10), attendu[pas - 1]);
  for (int paire = 0; paire < 15; ++paire) {
    processeur->processReplacing(nullptr, s, 7);   // starts a frame
    processeur->processReplacing(nullptr, s, 81);  // ends it and starts the next
    pas += 2;
    ASSERT_EQ(processeur->getParameter(10), attendu[pas - 1]) << paire;
  }
}

}  // namespace
}  // namespace tolv::essai
