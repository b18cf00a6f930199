// The keyboard manager: fan-out of note events to both keyboards, keyboard
// indexes and the output records it hands out.

#include "tests/engine/keyboard/BancClavier.h"

namespace tolv::test {
namespace {

using Gestion = BancClavier;

TEST_F(Gestion, EventsReachBothKeyboardsThroughTheirOwnFilters) {
  // Replaces the ranges and channels set by Demarre. A note has to pass both the key range and the
  // channel of a keyboard, and kOmni passes either channel filter: 40 on channel 5 lies in LOWER's
  // range but reaches neither keyboard.
  g.ProgrammationClavier(0, 0, 59, 3);
  g.ProgrammationClavier(1, 60, 127, 5);
  struct Cas {
    int note, canal;
    bool bas, haut;
  };
  const Cas cas[] = {
      {40, kOmni, true, false}, {80, kOmni, false, true}, {40, 3, true, false},
      {40, 5, false, false},    {80, 5, false, true},     {80, 3, false, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "note " << c.note << " ch " << c.canal);
    Note(c.note, 1, 100, c.canal);
    EXPECT_EQ(g.IsNoteMIDIActive(c.note, 0), c.bas);
    EXPECT_EQ(g.IsNoteMIDIActive(c.note, 1), c.haut);
    // Released on the channel it was pressed on, so that the next case starts with no key held.
    Note(c.note, 0, 0, c.canal);
  }
  Note(40, 1, 100, 3);
  Note(80, 1, 100, 5);
  Note(kToutesNotes, 0, 0, kOmni);  // releases the keys of both keyboards
  EXPECT_EQ(g.IsNoteMIDIActive(40, 0), 0);
  EXPECT_EQ(g.IsNoteMIDIActive(80, 1), 0);
}

TEST_F(Gestion, KeyboardIndexes) {
  // Index -1 addresses both keyboards, so voice 3 joins two lists. Freeing it on UPPER leaves
  // LOWER's list alone.
  g.AffectationSEM(-1, 3);
  EXPECT_EQ(g.IsAlreadyAffected(0, 3), 1);
  EXPECT_EQ(g.IsAlreadyAffected(1, 3), 1);
  g.LiberationSEM(1, 3);
  EXPECT_EQ(g.IsAlreadyAffected(0, 3), 1);
  EXPECT_EQ(g.IsAlreadyAffected(-1, 3), 0);  // asks both, answers for UPPER
  EXPECT_EQ(g.IsAlreadyAffected(2, 3), 0);

  g.TypeClavier(1, kMonoHaute, 2);
  // LOWER has not been given a mode in this test, so this is the mode it starts with.
  EXPECT_EQ(K(0).getTypeAffectation(), kPolyCirculaire);
  EXPECT_EQ(K(1).getTypeAffectation(), kMonoHaute);
  g.TypeClavier(-1, kMonoBasse, 1);
  EXPECT_EQ(K(0).getTypeAffectation(), kMonoBasse);
  EXPECT_EQ(K(1).getTypeAffectation(), kMonoBasse);

  // Positions in the text count from 1: the leading 2 puts index 1 first on UPPER, while LOWER
  // keeps its own order.
  g.SetOrdreSEM(1, "21");
  EXPECT_EQ(K(0).OrdreSEM(0), 0);
  EXPECT_EQ(K(1).OrdreSEM(0), 1);
}

TEST_F(Gestion, KeyboardOutputWithBothIndexesCountsAReaderOnEach) {
  // The call with -1 returns UPPER's record but adds a reader to both keyboards. LOWER then has
  // two readers, and after one release its output must still be written.
  stEchangeAudio* haut = g.GetStructureEchangeSortie(CClavier::kSortieMolette, -1, 0);
  stEchangeAudio* bas = g.GetStructureEchangeSortie(CClavier::kSortieMolette, 0, 0);
  EXPECT_NE(haut, bas);
  EXPECT_EQ(haut, g.GetStructureEchangeSortie(CClavier::kSortieMolette, 1, 0));
  g.LibereStructureEchangeSortie(CClavier::kSortieMolette, 0, 0);  // keyboard 0 keeps the first reader
  g.SetMolette(0.5f, kOmni);
  g.LissageControles(0, 0);
  EXPECT_GT(bas->buffer[0], 0.0f);
  EXPECT_GT(haut->buffer[0], 0.0f);
}

TEST_F(Gestion, PerVoiceRecords) {
  struct Cas {
    int type;
    int polarite;
  };
  const Cas cas[] = {{0, kUnipolaire}, {1, kUnipolaire}, {2, kUnipolaire}, {3, 0},         {4, 0},
                     {5, kBipolaire},  {6, kBipolaire},  {7, kBipolaire},  {8, kBipolaire}};
  for (const Cas& c : cas) {
    for (int v : {0, 15}) {
      stEchangeAudio* r = g.GetStructureEchangeSortie(c.type, 1, v);
      ASSERT_NE(r, nullptr);
      // The caller gets the stored record itself, so what a later pass writes is visible through
      // the pointer.
      EXPECT_EQ(r, &g.Sorties().record[c.type][v]);
      EXPECT_EQ(r->rythme, kRythmeTrame);
      EXPECT_EQ(r->polarite, c.polarite) << "type " << c.type;
      EXPECT_EQ(r->buffer[0], 0.0f);
    }
  }
  // The loop above asked once for the pressure of voice 0. Two releases follow, and the count must
  // stop at 0 instead of going negative.
  EXPECT_EQ(g.Sorties().utilisateursPression[0], 1);
  g.LibereStructureEchangeSortie(kSortiePression, -1, 0);
  g.LibereStructureEchangeSortie(kSortiePression, -1, 0);
  EXPECT_EQ(g.Sorties().utilisateursPression[0], 0);
  EXPECT_EQ(g.GetStructureEchangeSortie(kSortieGate, 0, 16), nullptr);
}

TEST_F(Gestion, SampleRateChangeKeepsTheGlideTime) {
  g.SetPortamentoTime(100.0f, 0, -1);
  g.ChgtFreq(22050.0f);
  // At 22.05 kHz 100 ms is about 50.1 frames, so the step is 0.2534, twice its value at 44.1 kHz.
  // ChgtFreq must recompute it without a new call to SetPortamentoTime.
  EXPECT_FLOAT_EQ(K(0).PasGlide(5), 127.0f / (10.0f * 100.0f * 22.05f / 44.0f));
  g.SetReglage(5, 1.0f);  // a 10 % slower time base for this voice
  g.SetPortamentoTime(100.0f, 0, 5);
  // The longer time base divides the step by 1.1, from 0.2534 to about 0.2304.
  EXPECT_FLOAT_EQ(K(0).PasGlide(5), 127.0f / (10.0f * 100.0f * (1.1f * 22.05f) / 44.0f));
}

}  // namespace
}  // namespace tolv::test
