// Note entry of a keyboard: channel and key filters, held keys and their age,
// the hold pedal, range changes, the reference note and the voice order.

#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/keyboard/BancClavier.h"

namespace tolv::test {
namespace {

using Notes = BancClavier;

TEST_F(Notes, ChannelAndKeyFilters) {
  struct Cas {
    int canalClavier, basse, haute;
    int note, canal;
    bool tenue;
  };
  const Cas cas[] = {
      {kOmni, 0, 127, 60, 5, true},  // omni keyboard takes every channel
      {3, 0, 127, 60, 3, true},      // same channel
      {3, 0, 127, 60, 4, false},     // other channel
      {3, 0, 127, 60, kOmni, true},  // an omni event reaches every keyboard
      {kOmni, 36, 59, 36, 0, true},  // range is inclusive at both ends
      {kOmni, 36, 59, 59, 0, true},  {kOmni, 36, 59, 35, 0, false},
      {kOmni, 36, 59, 60, 0, false}, {kOmni, 0, 127, 0, 0, true},  // key 0 is a real key
      {kOmni, 0, 127, 127, 0, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "keyboard ch " << c.canalClavier << " range " << c.basse << ".."
                                    << c.haute << ", note " << c.note << " ch " << c.canal);
    Demarre(44100.0f);
    Prepare(4, kPolyCirculaire);
    g.ProgrammationClavier(0, c.basse, c.haute, c.canalClavier);
    Note(c.note, 1, 100, c.canal);
    EXPECT_EQ(K().IsNoteMIDIActive(c.note), c.tenue);
    EXPECT_EQ(Gate(0), c.tenue ? 1.0f : 0.0f);
  }
}

TEST_F(Notes, NotesOutsideTheKeyRangeAreRefusedAndRangesClamped) {
  Prepare(4, kPolyCirculaire);
  for (int note : {-2, 128, 1000, -100}) Appuie(note);
  EXPECT_EQ(K().Touches().Nombre(), 0);
  EXPECT_EQ(Gate(0), 0.0f);

  g.ProgrammationClavier(0, -5, 300, kOmni);
  EXPECT_EQ(K().CleBasse(), 0);
  EXPECT_EQ(K().CleHaute(), 127);
}

TEST_F(Notes, OldestKeyStaysOldestAfterManyPresses) {
  Prepare(4, kPolyCirculaire);
  Appuie(50);
  for (int i = 0; i < 300; ++i) {
    Appuie(70);
    Relache(70);
  }
  Appuie(40);  // newer, and lower
  EXPECT_EQ(K().ReturnOlderNote(), 50);
  Relache(50);
  EXPECT_EQ(K().ReturnOlderNote(), 40);
}

TEST_F(Notes, NoteOnForAHeldKeyWithoutPedalIsIgnored) {
  Prepare(4, kPolyCirculaire);
  Appuie(60, 90);
  Trame();
  Appuie(60, 20);
  EXPECT_EQ(Trigger(0), 0.0f);
  EXPECT_EQ(Gate(1), 0.0f);
  EXPECT_EQ(K().VelociteVoix(0), 90);
}

TEST_F(Notes, PedalRetriggersAKeyStruckAgainAndDropsItsDeferredRelease) {
  Prepare(4, kPolyCirculaire);
  Appuie(60, 90);
  g.SetFootSwitch(1, kOmni, 0);
  Relache(60);
  Trame();
  EXPECT_TRUE(K().IsNoteMIDIActive(60));
  EXPECT_EQ(Gate(0), 1.0f);
  EXPECT_EQ(K().Touches().NombreDifferees(), 1);

  Appuie(60, 30);
  EXPECT_EQ(Trigger(0), 1.0f);  // same voice, started again
  EXPECT_EQ(Gate(1), 0.0f);
  EXPECT_EQ(K().VelociteVoix(0), 30);
  EXPECT_EQ(K().Touches().NombreDifferees(), 0);

  g.SetFootSwitch(0, kOmni, 0);
  EXPECT_TRUE(K().IsNoteMIDIActive(60));  // still physically down
  EXPECT_EQ(Gate(0), 1.0f);
  Relache(60);
  EXPECT_EQ(Gate(0), 0.0f);
}

TEST_F(Notes, PedalDefersTheReleaseOfAll128Keys) {
  Prepare(16, kPolyCirculaire);
  for (int k = 0; k < kCles; ++k) Appuie(k);
  g.SetFootSwitch(1, kOmni, 0);
  for (int k = 0; k < kCles; ++k) Relache(k);
  EXPECT_EQ(K().Touches().Nombre(), kCles);
  EXPECT_EQ(K().Touches().NombreDifferees(), kCles);

  g.SetFootSwitch(0, kOmni, 0);
  EXPECT_EQ(K().Touches().Nombre(), 0);
  EXPECT_EQ(K().NotesSonnantes(), 0);
  for (int v = 0; v < kVoix; ++v) EXPECT_EQ(Gate(v), 0.0f) << "voice " << v;
}

TEST_F(Notes, PedalFollowsTheKeyboardChannel) {
  struct Cas {
    int canalClavier, canalPedale;
    bool accepte;
  };
  const Cas cas[] = {{kOmni, 4, true}, {kOmni, kOmni, true}, {4, 4, true}, {4, 5, false}, {4, kOmni, false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "keyboard ch " << c.canalClavier << ", pedal ch " << c.canalPedale);
    Demarre(44100.0f);
    Prepare(4, kPolyCirculaire);
    g.ProgrammationClavier(0, 0, 127, c.canalClavier);
    Note(60, 1, 100, kOmni);
    g.SetFootSwitch(1, c.canalPedale, 0);
    Note(60, 0, 0, kOmni);
    EXPECT_EQ(K().IsNoteMIDIActive(60), c.accepte);
  }
}

TEST_F(Notes, AllNotesOffReleasesEverythingEvenUnderThePedal) {
  Prepare(4, kPolyCirculaire);
  Appuie(60);
  Appuie(64);
  g.SetFootSwitch(1, kOmni, 0);
  Relache(64);
  Note(kToutesNotes, 0);
  EXPECT_EQ(K().Touches().Nombre(), 0);
  EXPECT_EQ(Gate(0), 0.0f);
  EXPECT_EQ(Gate(1), 0.0f);
  // 64 struck again after that: the pedal's release must not end it.
  Appuie(64);
  g.SetFootSwitch(0, kOmni, 0);
  EXPECT_TRUE(K().IsNoteMIDIActive(64));
  EXPECT_EQ(Positions(64).size(), 1u);
  EXPECT_EQ(K().NotesSonnantes(), 1);
}

TEST_F(Notes, ASilentKeyStruckAgainUnderThePedalStaysHeld) {
  Prepare(2, kMonoBasse);
  Appuie(60);
  Appuie(64);  // silent: 60 has priority
  g.SetFootSwitch(1, kOmni, 0);
  Relache(64);
  Appuie(64);
  g.SetFootSwitch(0, kOmni, 0);
  EXPECT_TRUE(K().IsNoteMIDIActive(64));
  Relache(60);
  EXPECT_EQ(Positions(64), std::vector<int>{0});
}

TEST_F(Notes, NarrowingTheRangeReleasesTheKeysThatLeaveIt) {
  Prepare(8, kPolyCirculaire);
  for (int k : {20, 50, 60, 100}) Appuie(k);
  g.ProgrammationClavier(0, 0, 59, kOmni);
  for (int k : {20, 50}) EXPECT_TRUE(K().IsNoteMIDIActive(k)) << k;
  for (int k : {60, 100}) EXPECT_FALSE(K().IsNoteMIDIActive(k)) << k;
  EXPECT_EQ(K().NotesSonnantes(), 2);

  g.ProgrammationClavier(0, 0, 127, kOmni);  // widening releases nothing
  EXPECT_TRUE(K().IsNoteMIDIActive(50));
  g.ProgrammationClavier(0, 30, 127, kOmni);  // raising the lowest key
  EXPECT_FALSE(K().IsNoteMIDIActive(20));
  EXPECT_TRUE(K().IsNoteMIDIActive(50));
}

// A key whose note-off the new channel would refuse is released with the change,
// as a key leaving the range is; keys the new channel still hears stay held.
TEST_F(Notes, ChangingTheChannelReleasesTheKeysItWouldStrand) {
  Prepare(8, kPolyCirculaire);
  g.ProgrammationClavier(0, 0, 127, 3);
  Note(60, 1, 100, 3);
  Note(64, 1, 100, kOmni);
  g.ProgrammationClavier(0, 0, 127, 5);
  Note(60, 0, 0, 3);  // its note-off on the old channel no longer passes
  EXPECT_FALSE(K().IsNoteMIDIActive(60));
  EXPECT_TRUE(K().IsNoteMIDIActive(64));
  EXPECT_EQ(Positions(60), std::vector<int>{});
  EXPECT_EQ(K().NotesSonnantes(), 1);

  Note(67, 1, 100, 5);
  g.ProgrammationClavier(0, 0, 127, kOmni);  // omni hears every channel: nothing goes
  EXPECT_TRUE(K().IsNoteMIDIActive(67));
  EXPECT_TRUE(K().IsNoteMIDIActive(64));
}

TEST_F(Notes, ReferenceNoteFollowsTheMode) {
  struct Cas {
    int mode;
    int reference;
  };
  // keys pressed in the order 64, 72, 55
  const Cas cas[] = {{kPolyCirculaire, 55}, {kMonoBasse, 55}, {kMonoHaute, 72}, {kMonoDerniere, 64}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    Demarre(44100.0f);
    Prepare(4, c.mode);
    for (int k : {64, 72, 55}) Appuie(k);
    EXPECT_EQ(K().CleReference(), c.reference);
    EXPECT_FLOAT_EQ(K().GetModuleNoteBasse(), (c.reference - 60) / 96.0f);
  }
  Demarre(44100.0f);
  Appuie(72);
  EXPECT_FLOAT_EQ(g.GetModuleNoteBasse(0), 0.125f);
  Relache(72);
  EXPECT_EQ(g.GetModuleNoteBasse(0), 0.0f);
}

TEST_F(Notes, OrderTexts) {
  struct Cas {
    const char* texte;
    int ordre[kVoix];
  };
  const Cas cas[] = {
      {"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"21", {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"gfedcba987654321", {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      // a repeated voice: the missing ones follow and the last overwrites the end
      {"11", {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15}},
      // '0' and other characters name no voice; their entry stays empty
      {"3x0", {2, -1, -1, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string("text \"") + c.texte + "\"");
    g.SetOrdreSEM(0, c.texte);
    for (int i = 0; i < kVoix; ++i) EXPECT_EQ(K().OrdreSEM(i), c.ordre[i]) << "entry " << i;
  }
  g.SetOrdreSEM(0, "21");
  g.SetOrdreSEM(0, "gfedcba9876543211");  // 17 characters: ignored
  EXPECT_EQ(K().OrdreSEM(0), 1);
  EXPECT_EQ(K().OrdreSEM(15), 15);
}

TEST_F(Notes, VoiceListFollowsTheOrder) {
  for (int v : {5, 2, 9, 0}) g.AffectationSEM(0, v);
  const int attendu[] = {0, 2, 5, 9};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(K().VoixListe(i), attendu[i]);

  g.SetOrdreSEM(0, "a963");  // 9, 8, 5, 2 first
  const int reordonne[] = {9, 5, 2, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(K().VoixListe(i), reordonne[i]);
  EXPECT_EQ(K().IsInfOdreSEM(9, 0), 1);

  g.LiberationSEM(0, 5);
  EXPECT_EQ(K().NombreSEM(), 3);
  EXPECT_EQ(K().VoixListe(1), 2);
  EXPECT_EQ(g.IsAlreadyAffected(0, 5), 0);
  EXPECT_EQ(g.IsAlreadyAffected(0, 2), 1);
}

TEST_F(Notes, FreeingAVoiceReleasesIt) {
  Prepare(2, kPolyCirculaire);
  Appuie(72);
  g.LissageControles(0, 0);
  EXPECT_EQ(Gate(0), 1.0f);
  g.LiberationSEM(0, 0);
  EXPECT_EQ(Gate(0), 0.0f);
  EXPECT_EQ(Lit(kSortiePitchOsc1, 0), 0.0f);  // tracking back at key 60
}

TEST_F(Notes, AVoiceTakenAwayWhileSoundingComesBackFree) {
  Prepare(2, kPolyDerniere);
  Appuie(60);
  g.LiberationSEM(0, 0);
  g.AffectationSEM(0, 0);
  EXPECT_EQ(K().NumNoteTrig(0), kAucuneCle);
  EXPECT_TRUE(Positions(60).empty());  // no voice claims a key with its gate closed
  EXPECT_EQ(Gate(0), 0.0f);
}

}  // namespace
}  // namespace tolv::test
