// Lifecycles of the editor: repeated open and close, several editors at once
// closed in any order, and the redraw an idle pass costs.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/SyntheVornEdit.h"
#include "editor/SyntheVornInterfaceGUI.h"
#include "gui/GestionBitMap.h"
#include "gui/toolkit/DrawContext.h"
#include "tests/editor/BancEditeur.h"

namespace tolv {
namespace {

using namespace ui;

// Open and close many times on new frames; under the address sanitizer this
// also shows that nothing leaks or is used after release.
TEST(CycleEditeur, OpenCloseManyTimes) {
  BancEditeur b(4);
  for (int i = 0; i < 20; ++i) {
    b.ouvre();
    b.edit->idle();
    cairo_surface_destroy(b.frame->rendu());
    b.ferme();
  }
  EXPECT_EQ(b.edit->estOuvert(), 0);
}

// Eight editors of different sizes open at once, closed in a scrambled order;
// the bitmap cache empties with the last one.
TEST(CycleEditeur, EightEditorsClosedInAnyOrder) {
  std::vector<std::unique_ptr<BancEditeur>> bancs;
  for (int i = 0; i < 8; ++i) {
    bancs.push_back(std::make_unique<BancEditeur>(i % 5));
    bancs.back()->ouvre();
  }
  // Each size has bitmaps of its own: the window of a 50 % editor is half
  // the 100 % one whatever opened first.
  EXPECT_EQ(bancs[4]->edit->getTailleImage().getWidth() * 2, bancs[0]->edit->getTailleImage().getWidth());
  for (int i : {5, 2, 7, 0, 3, 6, 1, 4}) {
    bancs[i]->ferme();
    bancs[i].reset();
  }
  EXPECT_EQ(CGestionBitMap::nombreImages(), 0);
  EXPECT_EQ(CGestionBitMap::compteurInstance(), 0);
}

// The idle pass pushes unchanged values: no widget asks for a redraw.
class FonctionsPoussantTout : public CFonctionsVSTFactices {
 public:
  SyntheVornEdit* edit = nullptr;
  void IdleFunction() override {
    for (int tag = 0; tag < 594; ++tag) edit->MiseAjourComposantGraphique(tag, valeurs[tag]);
  }
};

TEST(CycleEditeur, IdleWithNothingChangedRedrawsNothing) {
  CBitmap::setResourceFolder(DossierBitmapsUnis());
  FonctionsPoussantTout fonctions;
  SyntheVornEdit edit(&fonctions, 4);
  fonctions.edit = &edit;
  CFrame* frame = new CFrame(edit.getTailleImage());
  edit.open(nullptr, frame);
  COffscreenContext* c = COffscreenContext::create(frame->getWidth(), frame->getHeight());
  CRect premier = frame->dessineZoneInvalide(*c);
  EXPECT_EQ(premier.getWidth(), frame->getWidth());
  for (int i = 0; i < 3; ++i) {
    edit.idle();
    CRect z = frame->dessineZoneInvalide(*c);
    EXPECT_TRUE(z.isEmpty()) << z.left << " " << z.top << " " << z.right << " " << z.bottom;
  }
  // A new value for the cutoff redraws that knob's rectangle only.
  fonctions.valeurs[6] = 0.75f;
  edit.idle();
  CRect z = frame->dessineZoneInvalide(*c);
  EXPECT_FALSE(z.isEmpty());
  EXPECT_LE(z.getWidth(), 60);
  EXPECT_LE(z.getHeight(), 44);
  delete c;
  edit.close();
  frame->forget();
}

}  // namespace
}  // namespace tolv
