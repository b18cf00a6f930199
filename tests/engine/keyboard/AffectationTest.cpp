// Voice allocation: the assignment modes, unison, stealing and take-over, the
// change of mode or unison and the permanent activity of monophonic voices.

#include <vector>

#include "tests/engine/keyboard/BancClavier.h"

namespace tolv::test {
namespace {

using Affectation = BancClavier;
using V = std::vector<int>;

TEST_F(Affectation, CircularModeStealsFromTheOldestKeyAndHandsTheVoiceBack) {
  Prepare(4, kPolyCirculaire);
  const int C = 60, D = 62, E = 64, F = 65, G = 67;
  for (int k : {C, D, E, F}) Appuie(k);
  EXPECT_EQ(Positions(C), V{0});
  EXPECT_EQ(Positions(F), V{3});
  Trame();

  Appuie(G);  // every voice busy: C, the oldest, loses its voice
  EXPECT_EQ(Positions(G), V{0});
  EXPECT_TRUE(Positions(C).empty());
  EXPECT_TRUE(K().IsNoteMIDIActive(C));
  EXPECT_EQ(K().NotesSonnantes(), 4);
  Trame();

  Relache(G);  // C takes its voice back, without a new trigger
  EXPECT_EQ(Positions(C), V{0});
  EXPECT_EQ(Gate(0), 1.0f);
  EXPECT_EQ(Trigger(0), 0.0f);
  EXPECT_EQ(g.IsSemMonoChangeNote(0), C);
}

TEST_F(Affectation, StealingSkipsHeldKeysThatHaveNoVoice) {
  Prepare(4, kPolyCirculaire);
  for (int k : {60, 62, 64, 65, 67}) Appuie(k);  // 67 took 60's voice
  Appuie(69);  // 60 is the oldest but voiceless: 62, the next oldest, gives way
  EXPECT_EQ(Positions(69), V{1});
  EXPECT_EQ(Positions(67), V{0});
}

// Position in the list taken by each new key; every key is released before the next.
std::vector<int> Sequence(BancClavier& b, int n, int mode, int notes) {
  std::vector<int> positions;
  for (int i = 0; i < n; ++i) b.g.AffectationSEM(0, i);
  b.g.TypeClavier(0, mode, 1);
  for (int i = 0; i < notes; ++i) {
    const int cle = 40 + i;
    b.g.TraitementNote(stNote{cle, 1, 100, kOmni});
    for (int p = 0; p < n; ++p)
      if (b.g.Clavier(0).VoixSonne(b.g.Clavier(0).VoixListe(p))) positions.push_back(p);
    b.g.TraitementNote(stNote{cle, 0, 0, kOmni});
  }
  return positions;
}

TEST_F(Affectation, SearchOrderOfThePolyphonicModes) {
  EXPECT_EQ(Sequence(*this, 4, kPolyCirculaire, 6), (V{0, 1, 2, 3, 0, 1}));
  Demarre(44100.0f);
  EXPECT_EQ(Sequence(*this, 4, kPolyReset, 3), (V{0, 0, 0}));
  Demarre(44100.0f);
  // 8 voices: a window of 7 positions sliding by one when the search runs past it
  EXPECT_EQ(Sequence(*this, 8, kPolyFenetre, 16), (V{0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
  Demarre(44100.0f);
  EXPECT_EQ(Sequence(*this, 2, kPolyFenetre, 4), (V{0, 1, 0, 1}));
  Demarre(44100.0f);
  // 16 voices: a window of 13
  const V seize = Sequence(*this, 16, kPolyFenetre, 16);
  EXPECT_EQ(V(seize.begin() + 12, seize.end()), (V{12, 1, 2, 3}));
  Demarre(44100.0f);
  // random: x goes 0.1 -> 0.36 -> 0.9216, giving indexes int(8x) = 2 then 7
  EXPECT_EQ(Sequence(*this, 8, kPolyAleatoire, 2), (V{2, 7}));
}

TEST_F(Affectation, ResetModeTakesTheFirstFreeVoiceCircularModeTheNext) {
  struct Cas {
    int mode;
    int position;
  };
  for (const Cas c : {Cas{kPolyReset, 0}, Cas{kPolyCirculaire, 2}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    Demarre(44100.0f);
    Prepare(4, c.mode);
    Appuie(60);
    Appuie(62);
    Relache(60);
    Appuie(64);
    EXPECT_EQ(Positions(64), V{c.position});
  }
}

TEST_F(Affectation, LastAssignModeGivesAKeyItsFormerVoice) {
  Prepare(4, kPolyDerniere);
  for (int k : {0, 60, 62}) {
    Appuie(k);
    Relache(k);
  }
  Appuie(0);  // key 0 is a key like any other
  EXPECT_EQ(Positions(0), V{0});
  Appuie(60);
  EXPECT_EQ(Positions(60), V{1});
  Appuie(70);  // never played: the rotation continues after the last voice used
  EXPECT_EQ(Positions(70), V{2});
}

TEST_F(Affectation, LowPriorityMonophonic) {
  Prepare(4, kMonoBasse);
  Appuie(60);
  EXPECT_EQ(Positions(60), V{0});
  EXPECT_EQ(Trigger(0), 1.0f);
  Trame();

  Appuie(64);  // higher: stays silent
  EXPECT_EQ(Positions(60), V{0});
  EXPECT_EQ(Trigger(0), 0.0f);

  Relache(60);  // 64 takes the voice over without a trigger
  EXPECT_EQ(Positions(64), V{0});
  EXPECT_EQ(Trigger(0), 0.0f);
  EXPECT_EQ(Gate(0), 1.0f);

  Appuie(55);  // lower: retriggers
  EXPECT_EQ(Positions(55), V{0});
  EXPECT_EQ(Trigger(0), 1.0f);
  EXPECT_EQ(g.IsSemNewNote(0), 55);

  Relache(55);
  Relache(64);
  EXPECT_EQ(Gate(0), 0.0f);
  EXPECT_EQ(K().NotesSonnantes(), 0);
}

TEST_F(Affectation, MonophonicModesTakeAnyKeyFromSilence) {
  struct Cas {
    int mode;
    int premiere, seconde;
    int sonne;  // key sounding after both presses
  };
  const Cas cas[] = {
      {kMonoBasse, 127, 126, 126},
      {kMonoHaute, 0, 1, 1},
      {kMonoHaute, 64, 60, 64},
      {kMonoDerniere, 64, 60, 60},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ": " << c.premiere << " then " << c.seconde);
    Demarre(44100.0f);
    Prepare(2, c.mode);
    Appuie(c.premiere);
    EXPECT_EQ(Positions(c.premiere), V{0});
    Appuie(c.seconde);
    EXPECT_EQ(Positions(c.sonne), V{0});
  }
}

TEST_F(Affectation, LastPriorityFallsBackToTheOldestVoicelessKey) {
  Prepare(2, kMonoDerniere);
  for (int k : {60, 50, 70}) Appuie(k);
  Relache(70);
  EXPECT_EQ(Positions(60), V{0});
}

TEST_F(Affectation, UnisonTakesSeveralVoicesForOneNote) {
  Prepare(8, kPolyCirculaire, 3);
  Appuie(60);
  EXPECT_EQ(Positions(60), (V{0, 1, 2}));
  EXPECT_EQ(K().NotesSonnantes(), 1);
  Appuie(62);
  EXPECT_EQ(Positions(62), (V{3, 4, 5}));
  Appuie(64);  // two voices left; the third is stolen from 60, the oldest
  EXPECT_EQ(Positions(64), (V{0, 6, 7}));
  EXPECT_EQ(Positions(60), (V{1, 2}));
  EXPECT_EQ(K().NotesSonnantes(), 3);
}

TEST_F(Affectation, ReducingMonophonicUnisonReleasesTheSurplusVoices) {
  Prepare(6, kMonoBasse, 4);
  Appuie(60);
  EXPECT_EQ(Positions(60), (V{0, 1, 2, 3}));
  for (int v = 0; v < 6; ++v) EXPECT_EQ(voix[v].permanente, v < 4 ? 1 : 0) << v;

  g.TypeClavier(0, kMonoBasse, 2);
  EXPECT_EQ(Positions(60), (V{0, 1}));
  const float gates[] = {1, 1, 0, 0, 0, 0};
  for (int v = 0; v < 6; ++v) {
    EXPECT_EQ(Gate(v), gates[v]) << v;
    EXPECT_EQ(voix[v].permanente, v < 2 ? 1 : 0) << v;
  }
  // only the voices of the list are ever told
  for (int v = 6; v < kVoix; ++v) EXPECT_EQ(voix[v].appels, 0) << v;
}

TEST_F(Affectation, ChangingModeReleasesEverythingAndEndsPermanentActivity) {
  Prepare(4, kMonoHaute, 2);
  Appuie(60);
  g.TypeClavier(0, kPolyCirculaire, 2);
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(Gate(v), 0.0f);
    EXPECT_EQ(voix[v].permanente, 0);
  }
  EXPECT_EQ(K().NotesSonnantes(), 0);
  EXPECT_EQ(K().getTypeAffectation(), kPolyCirculaire);
}

// A voice that leaves a monophonic keyboard is no longer one of its silent
// running voices: it must not go on running for ever, whatever plays it next.
TEST_F(Affectation, AVoiceLeavingAMonophonicKeyboardEndsItsPermanentActivity) {
  Prepare(4, kMonoBasse, 2);
  ASSERT_EQ(voix[0].permanente, 1);
  g.LiberationSEM(0, 0);
  EXPECT_EQ(voix[0].permanente, 0);
  EXPECT_EQ(voix[1].permanente, 1);  // the others keep theirs
  g.TypeClavier(0, kPolyCirculaire, 1);
  for (int v = 0; v < 4; ++v) EXPECT_EQ(voix[v].permanente, 0) << v;
}

TEST_F(Affectation, KeysWithoutVoicesStillRaiseTheKeyboardOutputs) {
  g.TypeClavier(0, kPolyCirculaire, 1);  // no voice assigned
  stEchangeAudio* trig = g.GetStructureEchangeSortie(CClavier::kSortieTriggerClavier, 0, 0);
  stEchangeAudio* gate = g.GetStructureEchangeSortie(CClavier::kSortieGateClavier, 0, 0);
  Appuie(60);
  EXPECT_EQ(trig->buffer[0], 1.0f);
  EXPECT_EQ(gate->buffer[0], 1.0f);
  Relache(60);
  EXPECT_EQ(gate->buffer[0], 0.0f);
}

TEST_F(Affectation, AllNotesOffWithNothingSoundingDoesNothing) {
  Prepare(2, kPolyCirculaire);
  K().GestionNoteOff(kToutesNotes, 0);
  EXPECT_EQ(K().NotesSonnantes(), 0);
  EXPECT_EQ(Gate(0), 0.0f);
}

}  // namespace
}  // namespace tolv::test
