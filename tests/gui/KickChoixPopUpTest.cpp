// Push button, choice list and value bubble.

#include <gtest/gtest.h>

#include <string>

#include "gui/Choix.h"
#include "gui/Kick.h"
#include "gui/PopUp.h"
#include "gui/toolkit/OptionMenu.h"
#include "tests/gui/Banc.h"

namespace tolv {
namespace {

using namespace ui;

struct BancKick : Banc {
  CKick* k;
  // The index is handed to InitKick; with 0 the button no longer answers hit tests, as sansIndex
  // shows below.
  explicit BancKick(int indexActif = 1) {
    fabrique->tableKick_.push_back(
        CTypeKick(garde(Bande(30, 20, 2)), nullptr, 2, 0, 0, nullptr, nullptr, nullptr));
    k = fabrique->InitKick(50, 50, indexActif, 3, 0, 0, 0, &ecouteur, nullptr);
  }
};

TEST(Kick, ALeftClickSendsThreeQuartersThenAQuarterAndARightClickOnlyTheFirst) {
  BancKick b;
  b.presse(60, 60);
  b.bouge(61, 60);
  b.relache(61, 60);
  // The press sends 0.75 and the release 0.25; the move in between sends nothing.
  EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{0.75f, 0.25f}));
  EXPECT_EQ(b.ecouteur.journal.front(), "valueChanged(3,0.750)");
  EXPECT_EQ(b.ecouteur.journal.back(), "end(3)");
  BancKick droit;
  // The right press is reported as not handled, yet its 0.75 has already been sent. The release
  // adds no value, so the button does not send its 0.25.
  EXPECT_EQ(droit.presse(60, 60, kRButton), kMouseEventNotHandled);
  droit.relache(60, 60, kRButton);
  EXPECT_EQ(droit.ecouteur.valeurs, (std::vector<float>{0.75f}));
}

TEST(Kick, APluginValueAboveHalfShowsThePressedFrameAndHoldsThreeQuarters) {
  BancKick b;
  b.k->MiseAJourComposant(3, 0.6f);
  EXPECT_EQ(b.rendu(55, 55).red, 10);  // frame 1
  // The value received is not kept as such: 0.6 is above one half and becomes the pressed value
  // 0.75. Nothing is sent back to the listener, which would otherwise return the plug-in's own
  // change to it.
  EXPECT_EQ(b.k->getValue(), 0.75f);
  EXPECT_TRUE(b.ecouteur.valeurs.empty());
  EXPECT_EQ(b.k->GetIndexVST(55, 55), 3);
  BancKick sansIndex(0);
  EXPECT_EQ(sansIndex.k->GetIndexVST(55, 55), -1);
}

struct BancChoix : Banc {
  CChoix* m;
  BancChoix() {
    fabrique->tableChoix_.push_back(CTypeChoix(kNormalFont, 10, 512, kBlackCColor, kWhiteCColor,
                                               garde(Bande(100, 20)), nullptr, nullptr));
    m = fabrique->InitChoix(20, 20, 9, 0, 0, nullptr, &ecouteur, nullptr);
  }
  // Works only while the menu is open, since the entries are located through the frame's modal
  // view.
  CPoint entree(int niveau, int i) {
    return dynamic_cast<CMenuPopup*>(frame->getModalView())->rectEntree(niveau, i).getCenter();
  }
};

TEST(Choix, PicksCountSeparatorsAndPluginValuesSelectByTruncation) {
  BancChoix b;
  b.m->AjoutMenu("A", 1);
  b.m->AjoutMenu("-", 1);
  b.m->AjoutMenu("B", 1);
  b.presse(30, 30);
  CPoint p = b.entree(0, 2);
  b.presse(p.x, p.y);
  b.relache(p.x, p.y);
  // The separator takes index 1, so "B" is sent as 2.
  EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{2.f}));
  // The pick already left the menu on entry 2; going back to 0 first makes the next update
  // visible. Then 2.7 is cut to 2, where rounding would give 3, an index without an entry.
  b.m->MiseAJourComposant(9, 0.f);
  b.m->MiseAJourComposant(9, 2.7f);
  EXPECT_STREQ(b.m->getCurrent()->getTitle(), "B");
  EXPECT_STREQ(b.m->GetItemName(2), "B");
  EXPECT_EQ(b.m->GetItemName(3), nullptr);
  EXPECT_EQ(b.m->GetIndexVST(25, 25), 9);
}

TEST(Choix, NestedUpdatesUncheckAndSelectThroughTheLevels) {
  BancChoix b;
  CChoix* sous = new CChoix(CRect(), &b.ecouteur, 10, nullptr, nullptr, nullptr, 0, 0, &b.interfaceEffet);
  CChoix* sous2 = new CChoix(CRect(), &b.ecouteur, 11, nullptr, nullptr, nullptr, 0, 0, &b.interfaceEffet);
  sous2->AjoutMenu("x", 1);
  sous2->AjoutMenu("y", 1);
  sous->AjoutMenu("p", 1);
  sous->AjoutSousMenu(sous2, "q");
  b.m->AjoutMenu("top", 1);
  b.m->AjoutSousMenu(sous, "sub");
  sous->checkEntry(0, true);
  // The two values are positions, one per level: entry 1 of the main menu, then entry 1 of the
  // submenu. The check mark set on entry 0 of the submenu is cleared on the way.
  b.m->MiseAJourMenuSousMenu(9, 1.f, 1.f);
  EXPECT_FALSE(sous->getEntry(0)->isChecked());
  EXPECT_EQ(b.m->getCurrentIndex(), 1);
  EXPECT_EQ(sous->getCurrentIndex(), 1);
  // Takes one more position for the third level and selects "y" there.
  b.m->MiseAJourMenuSousMenu2(9, 1.f, 1.f, 1.f);
  EXPECT_EQ(sous2->getCurrentIndex(), 1);
  b.m->SetSousMenuDisplayMode(1, 0);
  EXPECT_EQ(b.m->getValueSousMenu(), 1.f);
  // The value names the entry and 0 disables it. Entry 1 holds the submenu, whose own entries are
  // disabled with it, while its neighbour at 0 is left alone.
  b.m->MiseAJourEnableMenu(1.f, 0);
  EXPECT_FALSE(b.m->getEntry(1)->isEnabled());
  EXPECT_FALSE(sous->getEntry(0)->isEnabled());
  EXPECT_TRUE(b.m->getEntry(0)->isEnabled());
  // The test gives up its own references to the submenus only after the last check that uses them.
  sous->forget();
  sous2->forget();
}

TEST(Choix, AReplacementTextOf512CharactersTurnsTheReplacementOff) {
  BancChoix b;
  // The limit of 511 characters leaves room for the terminator in 512. A longer text is refused,
  // not cut: the previous one stays stored, but the replacement is switched off.
  b.m->SetOtherString(1, std::string(511, 'a').c_str());
  EXPECT_TRUE(b.m->remplacementActif());
  b.m->SetOtherString(1, std::string(512, 'b').c_str());
  EXPECT_FALSE(b.m->remplacementActif());
  EXPECT_EQ(std::string(b.m->texteRemplacement()), std::string(511, 'a'));
}

TEST(PopUp, TextFromNameValueAndUnitBoundedTo255Characters) {
  Banc b;
  b.fabrique->tablePopUp_.push_back(CTypePopUp(b.garde(Bande(80, 20)), nullptr, nullptr, nullptr));
  CPopUp* p = b.fabrique->InitPopUp(10, 10, 484, 0, nullptr);
  EXPECT_FALSE(p->getMouseEnabled());
  // The unit follows a value of two characters or more. A text given by the caller replaces both
  // value and unit, but the name is still put before it.
  struct Cas {
    const char* valeur;
    int avecNom;
    const char* texte;
    const char* attendu;
  } cas[] = {{"ab", 1, nullptr, "Param 5 : ab %"},
             {"a", 1, nullptr, "Param 5 : a"},  // a short value still follows the colon, without unit
             {"0.50", 0, nullptr, "0.50 %"},
             {"0.50", 1, "On", "Param 5 : On"}};
  for (const Cas& c : cas) {
    b.fonctions.texteValeur = c.valeur;
    p->SetIndexParametre(5, c.avecNom, c.texte);
    EXPECT_STREQ(p->getTexte(), c.attendu);
  }
  // A negative index is ignored, so the previous text remains.
  p->SetIndexParametre(-1, 1, "ignored");
  EXPECT_STREQ(p->getTexte(), "Param 5 : On");
  std::string long_(400, 'z');
  p->SetIndexParametre(5, 1, long_.c_str());
  // The prefix "Param 5 : " takes 10 characters, which leaves 245 of the 400 to reach the bound of
  // 255.
  EXPECT_EQ(std::string(p->getTexte()), "Param 5 : " + std::string(245, 'z'));
  // The bubble keeps its corner and its picture's height and is as wide as its text and padding.
  p->SetPosition(200, 100);
  p->SelectTaille();
  CRect r = p->getViewSize();
  EXPECT_EQ(r.getTopLeft(), CPoint(200, 100));
  EXPECT_EQ(r.getHeight(), 20);
  EXPECT_GT(r.getWidth(), 245 * 5);  // far wider than its 80-pixel picture
  // Changing the text also fits the width again without a call to SelectTaille, and the corner
  // must not move.
  p->SetIndexParametre(5, 0, "On");
  EXPECT_EQ(p->getViewSize().getTopLeft(), CPoint(200, 100));
  EXPECT_GT(p->getViewSize().getWidth(), 16);  // the padding and the text
  EXPECT_LT(p->getViewSize().getWidth(), 60);
  // The point lies inside the bubble, which still reports no parameter.
  EXPECT_EQ(p->GetIndexVST(210, 110), -1);
}

}  // namespace
}  // namespace tolv
