/*
 * Pins the lookups that decode a patch-bay id into a module kind, a module number and a port, and
 * a voice selector into a half-open range of voices. The expectations are literal tables and no
 * engine is built, so a failure points at the mapping itself. An id that maps to nothing must come
 * back as kSourceAucune or kDestinationAucune. The last test also checks that keys for shared
 * input lists depend on the voice.
 */
#include <gtest/gtest.h>

#include "engine/IdsMoteur.h"

namespace tolv {
namespace {

TEST(IdsMoteur, EngineSourceTable) {
  struct Cas {
    int id, genre, module, sortie;
  };
  // The port does not always grow with the id: 104 gives port 4 but 105 gives port 2. From 171 to
  // 174 the id moves the module from 0 to 3 while the port stays at 10.
  const Cas cas[] = {
      {0, kSourceVoix, 0, 0},
      {85, kSourceVoix, 0, 85},
      {122, kSourceVoix, 0, 122},
      {163, kSourceVoix, 0, 163},
      {86, kSourceClavier, 0, 10},
      {91, kSourceClavier, 0, 15},
      {92, kSourceClavier, 1, 10},
      {97, kSourceClavier, 1, 15},
      {98, kSourceGestionnaire, 0, 0},
      {103, kSourceGestionnaire, 0, 3},
      {104, kSourceGestionnaire, 0, 4},
      {105, kSourceGestionnaire, 0, 2},
      {107, kSourceGestionnaire, 0, 5},
      {108, kSourceGestionnaire, 0, 6},
      {109, kSourceGestionnaire, 0, 7},
      {110, kSourceGestionnaire, 0, 8},
      {111, kSourceClavier, 0, 19},
      {114, kSourceClavier, 0, 22},
      {117, kSourceClavier, 1, 19},
      {118, kSourceClavier, 1, 22},
      {164, kSourceBruit, 0, 2},
      {165, kSourceBruit, 0, 1},
      {166, kSourceBruit, 0, 0},
      {167, kSourceSequenceurVoix, 0, 10},
      {169, kSourceSequenceurVoix, 0, 9},
      {170, kSourceSequenceurVoix, 0, 8},
      {171, kSourceSequenceurPiste, 0, 10},
      {174, kSourceSequenceurPiste, 3, 10},
      {175, kSourceSequenceurPiste, 0, 11},
      {178, kSourceSequenceurPiste, 3, 11},
      {179, kSourceGuitare, 0, 26},
      {181, kSourceGuitare, 0, 28},
      {182, kSourceJoystick, 0, 0},
      {183, kSourceJoystick, 0, 1},
      {184, kSourceJoystick, 0, 2},
      {185, kSourceLfoGlobal, 0, 5},
  };
  for (const Cas& c : cas) {
    const stIdSourceMoteur s = SourceMoteur(c.id);
    EXPECT_EQ(s.genre, c.genre) << c.id;
    EXPECT_EQ(s.module, c.module) << c.id;
    EXPECT_EQ(s.sortie, c.sortie) << c.id;
  }
  // 90 and 96 sit inside the kSourceClavier runs 86 to 91 and 92 to 97, so testing only the ends
  // of a run would wrongly accept them.
  for (int id : {-1, 90, 96, 99, 100, 101, 102, 106, 115, 116, 119, 120, 121, 186, 5000})
    EXPECT_EQ(SourceMoteur(id).genre, kSourceAucune) << id;
}

TEST(IdsMoteur, EngineDestinationTable) {
  struct Cas {
    int id, genre, entree;
    bool partagee;
  };
  // Sharing cannot be told from the kind alone: 339 and 340 are both kDestinationBruit, yet only
  // 340 lands in a shared list.
  const Cas cas[] = {
      {0, kDestinationVoix, 0, false},        {338, kDestinationVoix, 338, false},
      {339, kDestinationBruit, 4, false},     {340, kDestinationBruit, 3, true},
      {341, kDestinationSequenceur, 3, true}, {342, kDestinationSequenceur, 1, true},
      {343, kDestinationSequenceur, 2, true}, {346, kDestinationSequenceur, 6, true},
      {347, kDestinationDelai, 0, true},      {349, kDestinationDelai, 2, true},
      {350, kDestinationChorus, 0, true},     {351, kDestinationPhaser, 0, true},
      {352, kDestinationPhaser, 1, true},     {353, kDestinationReverbe, 1, true},
      {354, kDestinationReverbe, 0, true},    {356, kDestinationClavierBas, 18, false},
      {357, kDestinationGuitare, 23, false},  {358, kDestinationGuitare, 25, false},
      {359, kDestinationGuitare, 24, false},  {367, kDestinationBalance, 0, false},
  };
  for (const Cas& c : cas) {
    const stIdDestinationMoteur d = DestinationMoteur(c.id);
    EXPECT_EQ(d.genre, c.genre) << c.id;
    EXPECT_EQ(d.entree, c.entree) << c.id;
    EXPECT_EQ(EstListePartagee(d), c.partagee) << c.id;
  }
  // A fan-out id carries a list of plain destination ids instead of one port. The count is
  // asserted first because the reads below index that list.
  const stIdDestinationMoteur global = DestinationMoteur(360);
  ASSERT_EQ(global.nombre, 3);
  EXPECT_EQ(global.destinations[0], 307);
  EXPECT_EQ(global.destinations[1], 0);
  EXPECT_EQ(global.destinations[2], 8);
  const stIdDestinationMoteur pitches = DestinationMoteur(361);
  ASSERT_EQ(pitches.nombre, 2);
  EXPECT_EQ(pitches.destinations[0], 0);
  EXPECT_EQ(pitches.destinations[1], 8);
  for (int id : {-1, 355, 362, 366, 368}) EXPECT_EQ(DestinationMoteur(id).genre, kDestinationAucune) << id;
}

TEST(IdsMoteur, VoiceSelectionsAndSharedKeys) {
  struct Cas {
    int voix, debut, fin;
  };
  // A negative selector -n means the first n voices, so -2 gives 0 to 2, except -1, which means
  // all 16. Values from 16 up or below -16 select nothing.
  const Cas cas[] = {{0, 0, 1},    {15, 15, 16}, {-1, 0, 16}, {-2, 0, 2},
                     {-16, 0, 16}, {16, 0, 0},   {-17, 0, 0}, {-100, 0, 0}};
  for (const Cas& c : cas) {
    const stSelectionVoix s = SelectionVoix(c.voix);
    EXPECT_EQ(s.fin - s.debut, c.fin - c.debut) << c.voix;
    // An empty range is judged by its length only; where it starts is left open.
    if (c.fin > c.debut) {
      EXPECT_EQ(s.debut, c.debut) << c.voix;
    }
  }
  // Keys of two voices differ, and stay apart from every plain key.
  EXPECT_NE(ClePartagee(7122, 0), ClePartagee(7122, 8));
  EXPECT_GT(ClePartagee(0, 0), 21185);
}

}  // namespace
}  // namespace tolv
