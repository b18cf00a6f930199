// The engine's keyboard interface: play modes, voice assignment, bend range and
// the keyboard queries.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "engine/AlgoSyntheVorn.h"
#include "host/signal/SignalKit.h"
#include "tools/ProgrammationDemo.h"

namespace tolv {
namespace {

// Drives a whole engine through its keyboard calls and checks the notes, voices and pitches that
// result. Note, mode and assignment calls go in, then Trame renders one 44-sample frame so that
// the gate and pitch buffers can be read. Hauteur measures the pitch of the rendered sound
// instead, and needs the engine switched to 48000 Hz first. The process state is reset before each
// engine is built, so no test inherits it from the one before.
class ClaviersMoteurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReinitialiseEtatsProcessus();
    moteur = std::make_unique<CAlgoSyntheVorn>();
    moteur->Init(44100.0f);
  }
  void TearDown() override { moteur->Fin(); }
  void Trame() {
    float l[44], r[44];
    moteur->Replace(nullptr, nullptr, l, r, 44, 0, 2);
  }
  float Gate(int v) { return moteur->Claviers().Sorties().Buffer(kSortieGate, v)[0]; }
  // Searches the filter's input list 2 for key 182 and returns its target amount. A missing entry
  // gives -1, which matches neither amount the tests expect, 12 or 48.
  float AmountBendCoupure(int v) {
    const stListeEntrees<CFiltreDynamique::N>& l = moteur->Voix(v).Filtre().ListeEntree(2);
    for (int j = 0; j < l.nombre; ++j)
      if (l.slot[j].cle == 182) return l.slot[j].amountCible;
    return -1.0f;
  }
  // Renders 546 frames and counts zero crossings after skipping the first 6000 samples, 125 ms at
  // 48000 Hz, where the note starts. The note is then released and the engine left to rest, so the
  // next call doesn't measure its tail.
  double Hauteur(int cle) {
    moteur->TraitementNoteMidi(cle, 1, 100, 0);
    std::vector<float> l(24024), r(l.size());  // a whole number of frames
    for (size_t pos = 0; pos < l.size();)
      pos += static_cast<size_t>(moteur->Replace(nullptr, nullptr, l.data() + pos, r.data() + pos, 44, 0, 2));
    moteur->TraitementNoteMidi(cle, 0, 0, 0);
    LaisseReposer(*moteur, 0.2);
    return kit::FrequenceParPassagesParZero(std::vector<float>(l.begin() + 6000, l.end()), 48000.0);
  }

  std::unique_ptr<CAlgoSyntheVorn> moteur;
};

TEST_F(ClaviersMoteurTest, SamePlayModeTwiceReleasesTheNotesOnce) {
  moteur->SetProgClavier(0, -1, 0, 127);
  moteur->SetAffectSEM(0, 0, 1);
  moteur->TraitementNoteMidi(60, 1, 100, 0);
  Trame();
  ASSERT_EQ(moteur->IsNoteActive(60), 1);
  moteur->SelectModeJeux(0, 0, 1);
  EXPECT_EQ(moteur->IsNoteActive(60), 0);
  // No frame has run since the mode change, so the release itself must have cleared the gate
  // buffer.
  EXPECT_EQ(Gate(0), 0.0f);
  moteur->TraitementNoteMidi(60, 1, 100, 0);
  Trame();
  moteur->SelectModeJeux(0, 0, 1);  // nothing changes: no all-notes-off
  EXPECT_EQ(moteur->IsNoteActive(60), 1);
  EXPECT_EQ(Gate(0), 1.0f);
  moteur->SelectModeJeux(0, 0, 2);
  EXPECT_EQ(moteur->IsNoteActive(60), 0);
}

TEST_F(ClaviersMoteurTest, VoiceAssignmentActsOnlyOnARealChange) {
  moteur->SetProgClavier(1, -1, 0, 127);
  moteur->SetAffectSEM(1, 3, 1);
  moteur->SetAffectSEM(1, 3, 1);
  EXPECT_EQ(moteur->Claviers().Clavier(1).NombreSEM(), 1);
  // Route gives 1 for LOWER's mix, 2 for UPPER's and 0 for a voice on neither.
  EXPECT_EQ(moteur->Route(3), 2);
  moteur->TraitementNoteMidi(64, 1, 100, 0);
  Trame();
  ASSERT_EQ(Gate(3), 1.0f);
  const float pitch = moteur->Claviers().Sorties().Buffer(kSortiePitchOsc1, 3)[0];
  // Releasing it from LOWER, where it is not, leaves UPPER's note and route alone.
  moteur->SetAffectSEM(0, 3, 0);
  EXPECT_EQ(Gate(3), 1.0f);
  EXPECT_EQ(moteur->Claviers().Sorties().Buffer(kSortiePitchOsc1, 3)[0], pitch);
  EXPECT_EQ(moteur->Route(3), 2);
  // Assigned to LOWER as well, then released from it: back in UPPER's mix.
  moteur->SetAffectSEM(0, 3, 1);
  EXPECT_EQ(moteur->Route(3), 1);
  moteur->SetAffectSEM(0, 3, 0);
  EXPECT_EQ(moteur->Route(3), 2);
  moteur->SetAffectSEM(1, 3, 0);
  EXPECT_EQ(moteur->Route(3), 0);
  EXPECT_EQ(Gate(3), 0.0f);
  EXPECT_EQ(moteur->IsSEMAffected(3), 0);
}

TEST_F(ClaviersMoteurTest, KeyboardQueries) {
  moteur->SetProgClavier(0, -1, 0, 59);
  moteur->SetProgClavier(1, -1, 48, 127);
  for (int cle : {50, 70}) moteur->TraitementNoteMidi(cle, 1, 100, 0);
  moteur->TraitementNoteMidi(55, 1, 100, 0);
  Trame();
  EXPECT_EQ(moteur->IsNoteActive(55), 2);  // inside both ranges
  EXPECT_EQ(moteur->IsNoteActive(70), 1);
  EXPECT_EQ(moteur->IsNoteActive(40), 0);
  // Reading the flag clears it, so the second call gives 0 until another change, here the foot
  // switch, raises it.
  EXPECT_EQ(moteur->IsGUIClavierChanged(), 1);
  EXPECT_EQ(moteur->IsGUIClavierChanged(), 0);
  moteur->SetFootSwitch(1, -1, 0);
  EXPECT_EQ(moteur->IsGUIClavierChanged(), 1);
  EXPECT_EQ(moteur->WhichKeybAffected(55), 0);  // no voice plays either keyboard
  moteur->SetAffectSEM(0, 0, 1);
  moteur->SetAffectSEM(1, 1, 1);
  struct Cas {
    int cle, attendu;
  };
  // The answer adds 1 for LOWER and 2 for UPPER: key 40 lies only in 0..59, key 70 only in
  // 48..127, and key 55 in both, giving 3.
  for (const Cas c : {Cas{40, 1}, Cas{55, 3}, Cas{70, 2}})
    EXPECT_EQ(moteur->WhichKeybAffected(c.cle), c.attendu);
  EXPECT_EQ(moteur->IsSEMAffected(1), 1);
  EXPECT_EQ(moteur->IsClip(), 0);
}

TEST_F(ClaviersMoteurTest, BendRangeChangesOnlyTheAmountItNames) {
  moteur->ChgtFreq(48000.0f);
  ProgrammationDemo(*moteur);
  // With a bend range of 48 semitones, a stick at 1/48 bends by one semitone: 261.62 Hz becomes
  // about 277.18 Hz.
  moteur->SetStick(0.0f, 1.0f / 48.0f);
  LaisseReposer(*moteur);
  const double demiTon = 261.62 * 1.0594631;
  EXPECT_NEAR(Hauteur(60), demiTon, 0.3);
  moteur->SetPitchBendRange(0, -1, 24.0f);  // the pitches: half a semitone now
  EXPECT_NEAR(Hauteur(60), 261.62 * std::pow(1.0594631, 0.5), 0.3);
  for (int v = 0; v < 16; ++v) EXPECT_EQ(AmountBendCoupure(v), 48.0f) << v;
  moteur->SetPitchBendRange(1, 4, 12.0f);  // the cutoff of voice 4 only
  EXPECT_EQ(AmountBendCoupure(4), 12.0f);
  EXPECT_EQ(AmountBendCoupure(5), 48.0f);
  // PlageBend gives the range set last, 12, although that call named one voice's cutoff; the pitch
  // measured next still follows the earlier 24.
  EXPECT_EQ(moteur->PlageBend(), 12.0f);
  EXPECT_NEAR(Hauteur(60), 261.62 * std::pow(1.0594631, 0.5), 0.3);
}

}  // namespace
}  // namespace tolv
