// The on-screen keyboard: note numbering, sliding, latching with the right
// button and releasing the latch, key cut-outs and the frames shown for held
// keys.

#include <gtest/gtest.h>

#include "gui/ClavierNouveau.h"
#include "tests/gui/Banc.h"

namespace tolv {
namespace {

using namespace ui;

// The editor's keyboard at the half size: octave 3 key 0 to octave 7 key 0.
struct BancClavier : Banc {
  CElementClavierNouveau* k;
  BancClavier() : Banc(800, 300) {
    auto g = [this](int fr, int h, int w, int dx, float av, int lw, int lh, int rw, int rh) {
      return stGroupeTouche{garde(Bande(w, h, fr)), fr, h,  w, dx, av, 0.f, 0,
                            static_cast<float>(lw), lh, rw, rh};
    };
    stGroupeTouche groupes[13] = {g(3, 189, 25, 1, 16, 0, 0, 10, 115),  g(2, 115, 16, 0, 16, 0, 0, 0, 0),
                                  g(8, 189, 25, 5, 16, 5, 115, 5, 115), g(2, 115, 16, 0, 16, 0, 0, 0, 0),
                                  g(8, 189, 25, 13, 12, 13, 115, 0, 0), g(3, 189, 25, 0, 16, 0, 0, 13, 115),
                                  g(2, 115, 14, 0, 14, 0, 0, 0, 0),     g(8, 189, 25, 4, 14, 4, 115, 7, 115),
                                  g(2, 115, 14, 0, 14, 0, 0, 0, 0),     g(8, 189, 25, 7, 16, 7, 115, 4, 115),
                                  g(2, 115, 14, 0, 14, 0, 0, 0, 0),     g(8, 189, 25, 12, 14, 12, 115, 0, 0),
                                  g(3, 189, 25, 0, 25, 0, 0, 0, 0)};
    fabrique->tableClavierNouveau_.push_back(
        CTypeClavierNouveau(garde(Bande(737, 189)), groupes, 0, 0, 3, 7, 0, 0, true));
    k = fabrique->InitClavierNouveau(0, 0, 483, 0, &ecouteur, nullptr);
  }
  std::vector<std::string> notes() const { return fonctions.appels("TraitEvenement"); }
};

TEST(ClavierNouveau, KeysRunFromNote36ToTheTopC84) {
  BancClavier b;
  EXPECT_EQ(b.k->nombreTouches(), 49);
  EXPECT_EQ(b.k->NoteAfficheToNoteMidi(0), 36);
  EXPECT_EQ(b.k->NoteAfficheToNoteMidi(48), 84);
  EXPECT_EQ(b.k->NoteMidiToNoteAffiche(84), 48);
  EXPECT_EQ(b.k->NoteMidiToNoteAffiche(30), -1);
  EXPECT_EQ(b.k->frameTouche(48), 0);
}

TEST(ClavierNouveau, CutOutsLeaveTheUpperPartOfAWhiteKeyToTheBlackKey) {
  BancClavier b;
  EXPECT_EQ(b.k->toucheSous(CPoint(30, 50)), 1);   // C sharp over D's left cut-out
  EXPECT_EQ(b.k->toucheSous(CPoint(30, 150)), 2);  // D below it
  EXPECT_EQ(b.k->toucheSous(CPoint(5, 150)), 0);
  EXPECT_EQ(b.k->toucheSous(CPoint(5, 195)), -1);
}

TEST(ClavierNouveau, SlidingReleasesTheOldKeyBeforePlayingTheNew) {
  BancClavier b;
  b.presse(5, 150);
  b.bouge(40, 150);
  b.bouge(45, 150);  // same key: nothing more
  b.bouge(40, 150);
  b.relache(40, 150);
  EXPECT_EQ(b.notes(),
            (std::vector<std::string>{"TraitEvenement(36,60,-1,-1,2)", "TraitEvenement(36,0,-1,-1,2)",
                                      "TraitEvenement(38,60,-1,-1,2)", "TraitEvenement(38,0,-1,-1,2)"}));
  BancClavier dehors;
  dehors.presse(5, 250);
  dehors.relache(5, 250);
  EXPECT_TRUE(dehors.notes().empty());
}

TEST(ClavierNouveau, TheRightButtonLatchesAKeyThatItsOwnLeftPlayReleases) {
  BancClavier b;
  b.presse(5, 150, kRButton);
  b.relache(5, 150, kRButton);
  b.presse(40, 150);
  b.relache(40, 150);
  b.presse(5, 150);
  b.relache(5, 150);
  EXPECT_EQ(b.notes(),
            (std::vector<std::string>{"TraitEvenement(36,60,-1,-1,8)", "TraitEvenement(38,60,-1,-1,2)",
                                      "TraitEvenement(38,0,-1,-1,2)", "TraitEvenement(36,60,-1,-1,2)",
                                      "TraitEvenement(36,0,-1,-1,2)"}));
}

// A right-button press on a key the keyboard latched releases it while the
// plug-in still shows it lit; a key lit by other notes, or latched and put
// out since (all notes off), is struck as usual.
TEST(ClavierNouveau, ASecondRightPressReleasesTheKeyItLatched) {
  const std::string joue = "TraitEvenement(36,60,-1,-1,8)", relache = "TraitEvenement(36,0,-1,-1,8)";
  struct Cas {
    const char* nom;
    int avant;  // the note lit by the plug-in before the second press: 36, -1 all out, 0 none
    bool premiereALaDroite;
    std::vector<std::string> attendu;
  };
  const Cas cas[] = {
      {"latched and lit: released", 36, true, {joue, relache}},
      {"latched, then all notes off: struck again", -1, true, {joue, joue}},
      {"lit by another source: struck", 36, false, {joue}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    BancClavier b;
    if (c.premiereALaDroite) {
      b.presse(5, 150, kRButton);
      b.relache(5, 150, kRButton);
    }
    if (c.avant == 36) b.k->MiseAJourClavier(483, 36, 1);
    if (c.avant == -1) {
      b.k->MiseAJourClavier(483, 36, 1);
      b.k->MiseAJourClavier(483, -1, 0);
    }
    b.presse(5, 150, kRButton);
    b.relache(5, 150, kRButton);
    EXPECT_EQ(b.notes(), c.attendu);
  }
  // Released by the second press, the key is struck and latched again by a third.
  BancClavier b;
  for (int k = 0; k < 3; ++k) {
    b.presse(5, 150, kRButton);
    b.relache(5, 150, kRButton);
    b.k->MiseAJourClavier(483, 36, k % 2 == 0 ? 1 : 0);
  }
  EXPECT_EQ(b.notes(), (std::vector<std::string>{joue, relache, joue}));
}

TEST(ClavierNouveau, HeldKeysChooseTheFramesOfTheirNeighbours) {
  BancClavier b;
  b.k->MiseAJourClavier(483, 37, 1);  // C sharp 3 held
  EXPECT_EQ(b.k->frameTouche(1), 1);
  EXPECT_EQ(b.k->frameTouche(2), 1);  // D: its black neighbour's shade
  b.k->MiseAJourClavier(483, 38, 1);
  EXPECT_EQ(b.k->frameTouche(2), 5);
  b.k->MiseAJourClavier(483, 36, 1);
  EXPECT_EQ(b.k->frameTouche(2), 7);
  EXPECT_EQ(b.k->frameTouche(0), 1);  // 3 frames: down, the key below it is outside the range
  b.k->MiseAJourClavier(483, 20, 1);  // outside: nothing
  b.k->MiseAJourClavier(483, 90, 1);
  EXPECT_EQ(b.rendu(5, 150).red, 10);  // C shows frame 1
  b.k->MiseAJourClavier(483, -1, 0);
  for (int i = 0; i < 49; ++i) EXPECT_EQ(b.k->etatTouche(i), 0);
}

}  // namespace
}  // namespace tolv
