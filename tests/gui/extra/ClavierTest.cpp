// The older keyboard: its keys and layout, the hit test (black keys first),
// left sweeps, latched right sweeps, the keys shown from the plug-in's
// reports, the range marks and an empty range.

#include <gtest/gtest.h>

#include "gui/extra/Clavier.h"
#include "tests/gui/extra/BancExtra.h"

namespace tolv {
namespace {

using namespace ui;

const CColor kBlanche{240, 240, 240, 255}, kNoire{20, 20, 20, 255}, kDernierDo{0, 200, 0, 255};

// Octave 3 note 5 to octave 5 note 0 at (0, 0): white keys 14 x 60, black keys
// 10 x 40 shifted 5 to the left; the C image is blue, the closing C green.
struct BancClavier : BancExtra {
  CElementClavier* k;
  BancClavier(int od = 3, int of = 5, int nd = 5, int nf = 0) : BancExtra(400, 100) {
    CBitmap* blanche = garde(Uni(14, 60, kBlanche));
    CBitmap* noire = garde(Uni(10, 40, kNoire));
    CBitmap* doImage = garde(Uni(14, 60, CColor{0, 0, 200, 255}));
    stToucheClavier t[9] = {
        {noire, 40, 10.f, 0, 0},   {blanche, 60, 14.f, 0, 0}, {blanche, 60, 14.f, 0, 0},
        {blanche, 60, 14.f, 0, 0}, {doImage, 60, 14.f, 0, 0}, {blanche, 60, 14.f, 0, 0},
        {blanche, 60, 14.f, 0, 0}, {blanche, 60, 14.f, 0, 0}, {garde(Uni(14, 60, kDernierDo)), 0, 0.f, 0, 0}};
    fx->claviers.push_back(
        CTypeClavier(garde(Uni(300, 70, CColor{90, 90, 90, 255})), t, 5.f, 0, 0, od, of, nd, nf, false));
    k = fabrique->InitClavier(0, 0, 70, 0, &ecouteur, nullptr);
  }
  std::vector<std::string> notes() const { return fonctions.appels("TraitEvenement"); }
};

TEST(Clavier, KeysAndLayout) {
  BancClavier b;
  EXPECT_EQ(b.k->getNbTouches(), 20);
  EXPECT_EQ(b.k->NoteAfficheToNoteMidi(0), 41);
  EXPECT_EQ(b.k->NoteAfficheToNoteMidi(19), 60);
  struct {
    int note, touche;
  } cas[] = {{41, 0}, {60, 19}, {36, -5}, {35, -1}, {72, -1}, {-3, -1}, {61, 20}};
  for (auto& c : cas) EXPECT_EQ(b.k->NoteMidiToNoteAffiche(c.note), c.touche) << c.note;
  EXPECT_EQ(b.k->getRectSouris(0), CRect(0, 0, 14, 60));   // F
  EXPECT_EQ(b.k->getRectSouris(1), CRect(9, 0, 19, 40));   // F sharp, shifted 5 left
  EXPECT_EQ(b.k->getRectSouris(2), CRect(14, 0, 28, 60));  // G
  EXPECT_EQ(b.k->getRectSouris(19).left, 11 * 14);         // the closing C after eleven white keys
  b.k->MiseAJourClavier(70, 60, 1);
  EXPECT_EQ(b.rendu(160, 50), kDernierDo);  // the last key, a C, takes the closing-C image
}

TEST(Clavier, SweepsPlayOneKeyAtATimeOrLatchWithTheRightButton) {
  struct {
    int boutons;
    std::vector<std::string> notes;
  } cas[] = {
      {kLButton,
       {"TraitEvenement(41,60,-1,-1,2)", "TraitEvenement(41,0,-1,-1,2)", "TraitEvenement(42,60,-1,-1,2)",
        "TraitEvenement(42,0,-1,-1,2)", "TraitEvenement(43,60,-1,-1,2)", "TraitEvenement(43,0,-1,-1,2)"}},
      {kRButton,
       {"TraitEvenement(41,60,-1,-1,8)", "TraitEvenement(42,60,-1,-1,8)", "TraitEvenement(43,60,-1,-1,8)"}},
  };
  for (auto& c : cas) {
    BancClavier b;
    b.presse(5, 50, c.boutons);  // F
    b.bouge(6, 50, c.boutons);   // each move acts on the position of the event before it
    b.bouge(15, 20, c.boutons);  // still F: nothing
    b.bouge(16, 20, c.boutons);  // F sharp, over G's top
    b.bouge(20, 50, c.boutons);
    b.bouge(21, 50, c.boutons);  // G
    b.relache(21, 50, c.boutons);
    EXPECT_EQ(b.notes(), c.notes) << c.boutons;
  }
}

TEST(Clavier, LatchedKeysStayOnThroughALaterLeftPress) {
  BancClavier b;
  b.presse(5, 50, kRButton);
  b.relache(5, 50, kRButton);
  b.presse(20, 50, kLButton);
  b.relache(20, 50, kLButton);
  EXPECT_EQ(b.notes(),
            (std::vector<std::string>{"TraitEvenement(41,60,-1,-1,8)", "TraitEvenement(43,60,-1,-1,2)",
                                      "TraitEvenement(43,0,-1,-1,2)"}));
  b.fonctions.journal.clear();
  b.fonctions.retourNote = 0;  // the plug-in refused: nothing stays latched
  b.presse(5, 50, kRButton);
  b.relache(5, 50, kRButton);
  EXPECT_EQ(b.notes(),
            (std::vector<std::string>{"TraitEvenement(41,60,-1,-1,8)", "TraitEvenement(41,0,-1,-1,8)"}));
}

TEST(Clavier, KeysShownFollowThePlugInsReports) {
  BancClavier b;
  b.k->MiseAJourClavier(70, 42, 1);
  b.k->MiseAJourClavier(70, 43, 1);
  b.k->MiseAJourClavier(70, 90, 1);    // outside the range: ignored
  EXPECT_EQ(b.rendu(11, 20), kNoire);  // (keys are laid in key order: G covers the black key from x = 14)
  EXPECT_EQ(b.rendu(22, 50), kBlanche);
  EXPECT_EQ(b.k->getEtatTouche(1), 1);
  b.k->MiseAJourClavier(70, -1, 0);
  for (int t = 0; t < 20; ++t) EXPECT_EQ(b.k->getEtatTouche(t), 0);
  EXPECT_EQ(b.rendu(22, 50), (CColor{90, 90, 90, 255}));
}

TEST(Clavier, RangeMarks) {
  BancClavier b;
  EXPECT_EQ(b.rendu(5, 68), (CColor{90, 90, 90, 255}));  // limits at the first and last keys: no marks
  b.k->MiseAJourLimiteClavier(70, 43, 55);
  EXPECT_EQ(b.k->getLimiteBasse(), 2);
  EXPECT_EQ(b.k->getLimiteHaute(), 14);
  EXPECT_EQ(b.rendu(5, 68), (CColor{255, 0, 0, 255}));
  EXPECT_EQ(b.rendu(5, 67), (CColor{90, 90, 90, 255}));
  EXPECT_EQ(b.rendu(150, 66), (CColor{255, 0, 0, 255}));
  b.k->MiseAJourLimiteClavier(70, 10, 99);  // outside: kept
  EXPECT_EQ(b.k->getLimiteBasse(), 2);
  EXPECT_EQ(b.k->getLimiteHaute(), 14);
}

TEST(Clavier, AnEmptyRangeGivesAnInertKeyboard) {
  BancClavier b(5, 3, 0, 0);
  EXPECT_EQ(b.k->getNbTouches(), 0);
  b.presse(5, 50);
  b.bouge(6, 50);
  b.relache(6, 50);
  b.k->MiseAJourClavier(70, 60, 1);
  EXPECT_TRUE(b.notes().empty());
  EXPECT_NO_FATAL_FAILURE(b.rendu(5, 5));
}

}  // namespace
}  // namespace tolv
