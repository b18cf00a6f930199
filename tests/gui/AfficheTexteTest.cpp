// Text display and text entry.

#include <gtest/gtest.h>

#include "gui/AfficheTexte.h"
#include "tests/gui/Banc.h"

namespace tolv {
namespace {

using namespace ui;

// Two text types that differ only in their last argument: entry 0 has no prefix, entry 1 has "BPM
// ". The tests pick one by its index in the fourth argument of the Init call, so the order of the
// two pushes matters.
struct BancTexte : Banc {
  BancTexte() {
    CColor c{42, 85, 99, 255};
    fabrique->tableAfficheTexte_.push_back(
        CTypeAfficheTexte(garde(Bande(120, 20)), 1, kNormalFont, c, c, nullptr));
    fabrique->tableAfficheTexte_.push_back(
        CTypeAfficheTexte(garde(Bande(120, 20)), 1, kNormalFont, c, c, "BPM "));
  }
};

TEST(AfficheTexte, ShowsThePrefixAndTheValueTextFetchedAtEachDraw) {
  BancTexte b;
  b.fonctions.valeurs[20] = 0.25f;
  CAfficheTexte* nu = b.fabrique->InitAfficheTexte(10, 10, 20, 0, &b.ecouteur, nullptr);
  CAfficheTexte* prefixe = b.fabrique->InitAfficheTexte(10, 40, 20, 1, &b.ecouteur, nullptr);
  // The composed text is filled in by drawing, so a render must come before it is read; the pixel
  // colour returned is of no interest.
  b.rendu(0, 0);
  EXPECT_STREQ(nu->texteCompose(), "0.25");
  EXPECT_STREQ(prefixe->texteCompose(), "BPM 0.25");
  nu->MiseAJourComposant(20, 0.9f);  // the text comes from the plug-in, not from the value
  b.rendu(0, 0);
  EXPECT_STREQ(nu->texteCompose(), "0.25");
  EXPECT_EQ(nu->getValue(), 0.9f);
  EXPECT_EQ(nu->getListener(), nullptr);
}

TEST(AfficheTexte, HidingTwiceOrShowingAShownWidgetTouchesTheContainerOnce) {
  BancTexte b;
  CAfficheTexte* t = b.fabrique->InitAfficheTexte(10, 10, 20, 0, &b.ecouteur, nullptr);
  // The widget is in the frame as soon as it is created, so this show must leave the count at 1.
  t->AddRemoveComposant(20, 1);
  EXPECT_EQ(b.frame->getNbViews(), 1);
  t->AddRemoveComposant(20, 0);
  t->AddRemoveComposant(20, 0);
  EXPECT_EQ(b.frame->getNbViews(), 0);
  b.fabrique->MiseAjourComposantGraphique(20, 0.5f);  // still registered while hidden
  EXPECT_EQ(t->getValue(), 0.5f);
  t->AddRemoveComposant(20, 1);
  EXPECT_EQ(b.frame->getNbViews(), 1);
}

TEST(EditTexte, ACommitReachesTheListenerOnceAndWritesNoParameter) {
  BancTexte b;
  CEditTexte* e = b.fabrique->InitEditTexte(10, 10, 416, 0, &b.ecouteur, nullptr);
  b.fonctions.texteValeur = "Init";
  e->MiseAJourComposant(416, 0.f);
  EXPECT_STREQ(e->getText(), "Init");
  b.presse(20, 20);
  // Puts the caret after "Init" wherever the click left it, so that the next character is
  // appended.
  b.touche(0, VKEY_END);
  b.touche('!');
  b.touche(0, VKEY_RETURN);
  // The notification carries the tag and the untouched value 0, not the text; the listener has to
  // read that with getText.
  EXPECT_EQ(b.ecouteur.journal, (std::vector<std::string>{"valueChanged(416,0.000)"}));
  EXPECT_STREQ(e->getText(), "Init!");
  EXPECT_TRUE(b.fonctions.appels("setParameter").empty());
  e->setNewPosition(50, 60);
  e->setNewPosition(50, 60);
  // The position is absolute, so repeating it moves nothing; the size stays that of the 120 x 20
  // strip.
  EXPECT_EQ(e->getViewSize(), CRect(50, 60, 170, 80));
}

}  // namespace
}  // namespace tolv
