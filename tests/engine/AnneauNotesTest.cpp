/*
 * Exercises the note ring from both ends: Ecrit queues an event or refuses it, and Lit takes out
 * the oldest or returns false when none waits. Each test calls Vide before its first write. Two
 * tests use one thread to pin down clamping and capacity; the last has a writer and a reader share
 * the ring with no lock around their calls.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/AnneauNotes.h"

namespace tolv {
namespace {

TEST(AnneauNotes, EventsLeaveInTheOrderReceivedWithNoteOnsClamped) {
  CAnneauNotes a;
  a.Vide();
  a.Ecrit(0, 1, 100, 2);
  a.Ecrit(200, 1, 90, 3);
  a.Ecrit(0, 0, 0, 2);
  a.Ecrit(-1, 0, 0, -1);  // all notes off
  a.Ecrit(-5, 1, 10, 0);
  EXPECT_EQ(a.EnAttente(), 5);
  // Note-ons are held to 0..127, so 200 leaves as 127 and -5 as 0, while the note-off keeps its -1
  // in note and channel.
  const stEvenementNote attendus[] = {
      {2, 0, 1, 100}, {3, 127, 1, 90}, {2, 0, 0, 0}, {-1, -1, 0, 0}, {0, 0, 1, 10}};
  for (const stEvenementNote& att : attendus) {
    stEvenementNote e;
    ASSERT_TRUE(a.Lit(e));
    EXPECT_EQ(e.canal, att.canal);
    EXPECT_EQ(e.note, att.note);
    EXPECT_EQ(e.on, att.on);
    EXPECT_EQ(e.velocite, att.velocite);
  }
  stEvenementNote e;
  EXPECT_FALSE(a.Lit(e));
  EXPECT_EQ(a.EnAttente(), 0);
}

TEST(AnneauNotes, AFullRingRefusesTheNewestAndKeepsEveryQueuedEvent) {
  CAnneauNotes a;
  a.Vide();
  // The ring takes 63 events; notes 100 and 101 are then counted as refused and must not show up
  // in the drain.
  for (int k = 0; k < 63; ++k) EXPECT_TRUE(a.Ecrit(k, 1, 1, 0));
  EXPECT_FALSE(a.Ecrit(100, 1, 1, 0));
  EXPECT_FALSE(a.Ecrit(101, 1, 1, 0));
  EXPECT_EQ(a.Refuses(), 2);
  EXPECT_EQ(a.EnAttente(), 63);
  stEvenementNote e;
  for (int k = 0; k < 63; ++k) {
    ASSERT_TRUE(a.Lit(e));
    EXPECT_EQ(e.note, k);
  }
  EXPECT_FALSE(a.Lit(e));
  // Room again after draining, across the wrap of the indices.
  EXPECT_TRUE(a.Ecrit(5, 1, 1, 0));
  ASSERT_TRUE(a.Lit(e));
  EXPECT_EQ(e.note, 5);
}

// One writer thread and one reader thread: every accepted event arrives once, in
// order, whole.
TEST(AnneauNotes, WriterAndReaderOnTwoThreadsHandOverWholeEventsInOrder) {
  CAnneauNotes a;
  a.Vide();
  constexpr int kEvenements = 20000;
  std::vector<int> recus;
  recus.reserve(kEvenements);
  std::thread lecteur([&] {
    stEvenementNote e;
    while (static_cast<int>(recus.size()) < kEvenements) {
      if (a.Lit(e)) {
        EXPECT_EQ(e.velocite, e.note % 128);
        EXPECT_EQ(e.canal, e.note % 16);
        recus.push_back(e.note);
      }
    }
  });
  for (int k = 0; k < kEvenements;) {
    // Sent as note-offs, since a note-on would clamp k to 127. A refusal leaves k unchanged, so
    // the same event is tried again.
    if (a.Ecrit(k, 0, k % 128, k % 16)) ++k;
  }
  lecteur.join();
  for (int k = 0; k < kEvenements; ++k) ASSERT_EQ(recus[static_cast<size_t>(k)], k);
}

}  // namespace
}  // namespace tolv
