// The widget factory: registry order, fan-out, hit tests, descriptor lookup
// and the builders' placement.

#include <gtest/gtest.h>

#include <string>

#include "gui/BoutonRotatif.h"
#include "gui/Choix.h"
#include "gui/Kick.h"
#include "gui/Switch.h"
#include "tests/gui/Banc.h"

namespace tolv {
namespace {

using namespace ui;

// A listener that writes what reaches it into a shared journal.
class CTemoin : public CReceptionMiseAJourComposant {
 public:
  CTemoin(std::string* j, const char* n, CRect zone = CRect(), const char* item = nullptr)
      : journal(j), nom(n), zone(zone), item(item) {}
  void MiseAJourComposant(int tag, float v) override {
    *journal += nom + ":" + std::to_string(tag) + "=" + std::to_string(v).substr(0, 4) + " ";
  }
  void MiseAJourEnableMenu(float v, int n) override {
    *journal += nom + ":enable(" + std::to_string(v).substr(0, 3) + "," + std::to_string(n) + ") ";
  }
  // The tag starts at -1, so a witness whose tag was not set reports a miss even inside its zone.
  int GetIndexVST(int x, int y) override { return zone.pointInside(CPoint(x, y)) ? tag : -1; }
  const char* GetItemName(int) override { return item; }
  std::string* journal;
  std::string nom;
  CRect zone;
  const char* item;
  int tag = -1;
};

TEST(InterfaceComposantGraphique, FanOutReachesTheTagsWidgetsInBuildOrder) {
  Banc b;
  std::string j;
  CTemoin a(&j, "a"), c(&j, "c"), d(&j, "d", CRect(), "second");
  b.fabrique->addParameterListener(7, &a);
  b.fabrique->addParameterListener(3, &d);
  b.fabrique->addParameterListener(7, &c);
  b.fabrique->MiseAjourComposantGraphique(7, 0.5f);
  b.fabrique->MiseAjourComposantGraphique(8, 0.5f);  // no widget: nothing
  b.fabrique->MiseAJourEnableMenu(7, 2.f, 1);
  // Tag 3 was registered between the two listeners of tag 7 and must not appear. Within a tag the
  // order is that of registration, and the first fan-out finishes before the second begins.
  EXPECT_EQ(j, "a:7=0.50 c:7=0.50 a:enable(2.0,1) c:enable(2.0,1) ");
  // Both widgets of tag 7 return a null item name, so the lookup has no text to give.
  EXPECT_EQ(b.fabrique->getCurrentItem(7), nullptr);
  EXPECT_STREQ(b.fabrique->getCurrentItem(3), "second");
  // Removal takes out the given listener only; the other one on the same tag stays registered.
  b.fabrique->removeParameterListener(7, &a);
  EXPECT_EQ(b.fabrique->nombreEcouteurs(7), 1);
}

TEST(InterfaceComposantGraphique, HitTestPrefersTheSmallerTag) {
  Banc b;
  std::string j;
  // The zones overlap from 50 to 100 on both axes. The larger tag is registered first below, so
  // the answer at (60, 60) shows that the tag decides and not the order of registration.
  CTemoin t40(&j, "40", CRect(0, 0, 100, 100)), t12(&j, "12", CRect(50, 50, 150, 150));
  t40.tag = 40;
  t12.tag = 12;
  EXPECT_EQ(b.fabrique->GetIndexVST(60, 60), -1);  // empty registry
  b.fabrique->addParameterListener(40, &t40);
  b.fabrique->addParameterListener(12, &t12);
  EXPECT_EQ(b.fabrique->GetIndexVST(60, 60), 12);
  EXPECT_EQ(b.fabrique->GetIndexVST(10, 10), 40);
  EXPECT_EQ(b.fabrique->GetIndexVST(300, 300), -1);
}

// Puts one descriptor in each table so that index 0 can be built. The bitmaps pass through garde
// before the descriptors refer to them.
struct BancFabrique : Banc {
  BancFabrique() {
    fabrique->tableBoutonRotatif_.push_back(
        CTypeBoutonRotatif(garde(Bande(64, 64, 65)), nullptr, 65, true, -1, -1, -1, -1, 20.f, 0));
    fabrique->tableSwitch_.push_back(
        CTypeSwitch(garde(Bande(30, 20, 2)), nullptr, 2, 0, 0, nullptr, nullptr, nullptr));
    fabrique->tableKick_.push_back(
        CTypeKick(garde(Bande(30, 20, 2)), nullptr, 2, 0, 0, nullptr, nullptr, nullptr));
    fabrique->tableChoix_.push_back(
        CTypeChoix(kNormalFont, 10, 512, kBlackCColor, kWhiteCColor, nullptr, nullptr, nullptr));
  }
};

TEST(InterfaceComposantGraphique, ViewHitTestNeedsAMarkedMouseEnabledControlWithAListener) {
  BancFabrique b;
  CBoutonRotatif* k = b.fabrique->InitBoutonRotatif(10, 10, 5, 0, 0, 0, &b.ecouteur, nullptr);
  CBoutonRotatif* sansEcouteur = b.fabrique->InitBoutonRotatif(100, 10, 6, 0, 0, 0, nullptr, nullptr);
  CKick* kick = b.fabrique->InitKick(200, 10, 1, 8, 0, 0, 0, &b.ecouteur, nullptr);  // not marked
  // This control is built directly and not by the factory, so it lacks the mark the lookup needs
  // although it has a listener and a tag.
  CControl etranger(CRect(0, 0, 5, 5), &b.ecouteur, 9);
  // The view alone decides: coordinates far outside the knob still give its tag.
  EXPECT_EQ(b.fabrique->GetViewIndexVST(k, -50, 9999), 5);
  EXPECT_EQ(b.fabrique->GetViewIndexVST(sansEcouteur, 0, 0), -1);
  EXPECT_EQ(b.fabrique->GetViewIndexVST(kick, 0, 0), -1);
  EXPECT_EQ(b.fabrique->GetViewIndexVST(&etranger, 0, 0), -1);
  k->setMouseEnabled(false);
  EXPECT_EQ(b.fabrique->GetViewIndexVST(k, 0, 0), -1);
}

TEST(InterfaceComposantGraphique, ActivePositionComesFromTheKnobOnly) {
  BancFabrique b;
  b.fabrique->InitBoutonRotatif(10, 10, 5, 0, 0, 0, &b.ecouteur, nullptr);
  b.fabrique->InitSwitch(100, 10, 6, 0, 0, 0, &b.ecouteur, nullptr);
  int p[4] = {7, 7, 7, 7};
  b.fabrique->GetViewPositionActive(5, 20, 20, &p[0], &p[1], &p[2], &p[3]);
  // The knob covers 10 to 74 on both axes, so its centre is 42 and its radius is 32, half of its
  // 64 pixels.
  EXPECT_EQ(p[0], 42);
  EXPECT_EQ(p[1], 42);
  EXPECT_EQ(p[2], 32);
  b.fabrique->GetViewPositionActive(6, 110, 15, &p[0], &p[1], &p[2], &p[3]);
  // A widget that is found but is no knob overwrites the outputs with -1.
  EXPECT_EQ(p[0], -1);
  EXPECT_EQ(p[3], -1);
  int q[4] = {7, 7, 7, 7};
  b.fabrique->GetViewPositionActive(99, 0, 0, &q[0], &q[1], &q[2], &q[3]);
  // With no widget for the tag, the outputs are not written at all, so a caller has to initialise
  // them.
  EXPECT_EQ(q[0], 7);
}

TEST(InterfaceComposantGraphique, DescriptorTablesFillOnceAndOutOfRangeIndexesBuildNothing) {
  Banc b;
  EXPECT_EQ(b.fabrique->GetTypeBoutonRotatif(0), nullptr);
  EXPECT_EQ(b.fabrique->GetTypeBoutonRotatif(0), nullptr);
  // An empty table cannot be told from one that was not filled yet, so each lookup runs the
  // creation again. Once the table has an entry the counter stays at 2, even for indexes out of
  // range.
  EXPECT_EQ(b.fabrique->creationsBoutonRotatif, 2);  // still empty: asked again
  b.fabrique->tableBoutonRotatif_.push_back(
      CTypeBoutonRotatif(b.garde(Bande(64, 64, 65)), nullptr, 65, true, -1, -1, -1, -1, 20.f, 0));
  EXPECT_NE(b.fabrique->GetTypeBoutonRotatif(0), nullptr);
  EXPECT_EQ(b.fabrique->GetTypeBoutonRotatif(1), nullptr);
  EXPECT_EQ(b.fabrique->GetTypeBoutonRotatif(-1), nullptr);
  EXPECT_EQ(b.fabrique->creationsBoutonRotatif, 2);
  // The table holds one descriptor and index 3 is past its end. The builder returns null before
  // adding a view or registering a listener, as the last two checks confirm.
  EXPECT_EQ(b.fabrique->InitBoutonRotatif(0, 0, 5, 3, 0, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(b.fabrique->InitSwitch(0, 0, 5, 0, 0, 0, &b.ecouteur, nullptr), nullptr);
  EXPECT_EQ(b.frame->getNbViews(), 0);
  EXPECT_EQ(b.fabrique->nombreEcouteurs(5), 0);
}

TEST(InterfaceComposantGraphique, BuildersPlaceWidgetsAndTheirMouseAreas) {
  BancFabrique b;
  auto* panneau = new CViewContainer(CRect(200, 100, 500, 400));
  b.frame->addView(panneau);
  // On the frame: the mouse area is the widget's rectangle whatever the offsets say.
  CSwitch* s1 = b.fabrique->InitSwitch(10, 10, 6, 0, 77, 77, &b.ecouteur, nullptr);
  EXPECT_EQ(s1->getParentView(), b.frame);
  EXPECT_EQ(s1->GetIndexVST(12, 12), 6);
  // In a container: placed in its coordinates, hit in the frame's through the offsets.
  CSwitch* s2 = b.fabrique->InitSwitch(10, 10, 7, 0, 200, 100, &b.ecouteur, panneau);
  EXPECT_EQ(s2->getParentView(), panneau);
  // The switch starts at (10, 10) in the panel, which the offsets 200 and 100 turn into (210, 110)
  // on the frame. A point given in panel coordinates therefore misses.
  EXPECT_EQ(s2->GetIndexVST(212, 112), 7);
  EXPECT_EQ(s2->GetIndexVST(12, 12), -1);
  // A descriptor of negative width gives a normalised rectangle.
  b.fabrique->tableSwitch_[0].largeurFrame = -30;
  CSwitch* s3 = b.fabrique->InitSwitch(100, 50, 8, 0, 0, 0, &b.ecouteur, nullptr);
  EXPECT_EQ(s3->getViewSize(), CRect(70, 50, 100, 70));
  // A menu without a background is empty at the origin.
  CChoix* m = b.fabrique->InitChoix(40, 40, 9, 0, 0, nullptr, &b.ecouteur, nullptr);
  EXPECT_EQ(m->getViewSize(), CRect());
  EXPECT_EQ(b.fabrique->nombreEcouteurs(9), 1);
}

TEST(InterfaceComposantGraphique, InitChoixAddsTheTitlesAndShowsTheParameter) {
  BancFabrique b;
  // The value has to be in place before InitChoix, which reads it to select the current entry: 2
  // is the third title.
  b.fonctions.valeurs[9] = 2.f;
  // The titles are writable arrays because the builder takes char pointers that are not const.
  char t0[] = "Saw", t1[] = "Square", t2[] = "Sine";
  char* titres[] = {t0, t1, t2};
  CChoix* m = b.fabrique->InitChoix(40, 40, 9, 0, 3, titres, &b.ecouteur, nullptr);
  EXPECT_EQ(m->getNbEntries(), 3);
  EXPECT_STREQ(m->getCurrent()->getTitle(), "Sine");
  EXPECT_EQ(m->getFont(), kNormalFont);
}

}  // namespace
}  // namespace tolv
