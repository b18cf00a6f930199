// Dispatch edges that a script cannot reach: picks from menus of an earlier
// build, and a plug-in push that makes a control report during the pass.

#include <gtest/gtest.h>

#include "editor/SyntheVornEdit.h"
#include "gui/Choix.h"
#include "tests/editor/BancEditeur.h"
#include "tests/kit/BibliothequeFactice.h"

namespace tolv {
namespace {

using namespace ui;

struct Banc {
  Banc() {
    CBitmap::setResourceFolder(DossierBitmapsUnis());
    f.Charge("petite");
    edit = std::make_unique<SyntheVornEdit>(&f, 4);
    frame = new CFrame(edit->getTailleImage());
    edit->open(nullptr, frame);
  }
  ~Banc() {
    edit->close();
    frame->forget();
  }
  CFonctionsBibliotheque f;
  std::unique_ptr<SyntheVornEdit> edit;
  CFrame* frame;
};

// A sub-menu kept from before a rebuild still has its tag, but it is not an
// entry of the menus built now: its picks do nothing.
TEST(Dispatch, PicksFromMenusOfAnEarlierBuildDoNothing) {
  Banc b;
  struct Ancien {
    COptionMenu* menu;
    int entree;
  };
  Ancien anciens[] = {
      {b.edit->menuGroupe()->getSubMenu(0)->getSubMenu(1), 0},  // 383: group 0, sub-group 1
      {b.edit->menuSousGroupe()->getSubMenu(1), 0},             // 384: sub-group 1
      {b.edit->menuLookForPatch()->getSubMenu(0)->getSubMenu(0)->getSubMenu(1), 1},  // 390: a preset
      {b.edit->menuSequencer()->getSubMenu(1), 0},  // 386: sub-group 1 (tag 577)
  };
  for (Ancien& a : anciens) {
    ASSERT_NE(a.menu, nullptr);
    a.menu->remember();
  }
  // The same pick works before the rebuild.
  anciens[0].menu->setValue(0.f);
  b.edit->valueChanged(anciens[0].menu);
  ASSERT_EQ(b.f.journal.back(), "ChangeGroupePreset(1,0,0)");
  b.edit->MiseAjourMenuPreset(1);
  b.edit->MiseAjourMenuPresetSequencer(1);
  b.edit->MiseAJourMenuLookForPatch();
  b.edit->idle();
  b.f.journal.clear();
  for (Ancien& a : anciens) {
    a.menu->setValue(static_cast<float>(a.entree));
    b.edit->valueChanged(a.menu);
  }
  EXPECT_TRUE(b.f.journal.empty()) << b.f.journal.front();
  for (Ancien& a : anciens) a.menu->forget();
}

// A push of the plug-in that makes a control report runs the dispatch inside
// the pass; the dispatch's own pass does not start again.
class FonctionsRapporteuses : public CFonctionsBibliotheque {
 public:
  SyntheVornEdit* edit = nullptr;
  CControl* controle = nullptr;
  int passes = 0;
  void IdleFunction() override {
    ++passes;
    if (edit && controle && passes < 1000) edit->valueChanged(controle);
  }
};

TEST(Dispatch, AControlReportingDuringThePassDoesNotRecurse) {
  CBitmap::setResourceFolder(DossierBitmapsUnis());
  FonctionsRapporteuses f;
  f.Charge("petite");
  SyntheVornEdit edit(&f, 4);
  CFrame* frame = new CFrame(edit.getTailleImage());
  edit.open(nullptr, frame);
  f.edit = &edit;
  f.controle = edit.menuPreset();
  f.controle->setValue(2.f);
  edit.valueChanged(f.controle);
  EXPECT_EQ(f.passes, 1);
  EXPECT_EQ(f.appels("ChangePreset").size(), 2u);
  edit.idle();
  EXPECT_EQ(f.passes, 2);
  edit.close();
  frame->forget();
}

}  // namespace
}  // namespace tolv
