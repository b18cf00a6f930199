// Display updates from the plug-in: the voice-count entries, the keyboard
// mode panels and the sequencer curve held while its steps are being deleted.

#include <gtest/gtest.h>

#include "editor/SyntheVornEdit.h"
#include "gui/Choix.h"
#include "tests/editor/BancEditeur.h"

namespace tolv {
namespace {

using P = SyntheVornEdit::Panneau;

// Each row is applied to the same open editor, so the rows depend on their order. For keyboard 0,
// a mode from 0 to 4 leaves 4 - mode of the upper entries enabled: mode 3 keeps only "5", mode 1
// keeps "5" to "7".
TEST(MisesAJour, VoiceCountEntriesFollowTheOtherKeyboardsMode) {
  BancEditeur b(4);
  b.ouvre();
  CChoix* m = b.edit->menuPolyphonie();
  ASSERT_NE(m, nullptr);
  struct Cas {
    int clavier, mode;
    bool actifs[4];  // "5" to "8"
  };
  // The last row of each kind leans on the one before it. Mode 5 follows a row with all four on,
  // and keyboard 1 with mode 0 follows one with all four off, where keyboard 0 would have switched
  // them on.
  const Cas cas[] = {
      {0, 4, {false, false, false, false}}, {0, 3, {true, false, false, false}},
      {0, 2, {true, true, false, false}},   {0, 1, {true, true, true, false}},
      {0, 0, {true, true, true, true}},     {0, 5, {true, true, true, true}},  // another mode changes nothing
      {0, 4, {false, false, false, false}}, {1, 0, {false, false, false, false}},  // keyboard 1: nothing
  };
  for (const Cas& c : cas) {
    b.edit->MiseAjourMenuPolyUpperLower(c.clavier, c.mode);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(m->getEntry(5 + i)->isEnabled(), c.actifs[i]) << c.clavier << c.mode << i;
    // Entries 0 to 4 stay enabled in every row, whatever the mode.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(m->getEntry(i)->isEnabled());
  }
}

TEST(MisesAJour, SplitAndDoubleModesShowTheirDockedPanels) {
  BancEditeur b(4);
  b.ouvre();
  struct Cas {
    int mode, solo;
    bool split, balance, bang, solo1, solo2;
  };
  // The solo flag matters in mode 1: 0 shows kSolo2 and 1 shows kSolo1, while mode 7 shows kSolo1
  // even with 0. The closing mode 0 row must hide what the mode 7 row left shown.
  const Cas cas[] = {
      {2, 0, true, true, true, false, false},    {1, 0, false, true, true, false, true},
      {1, 1, false, true, true, true, false},    {7, 0, false, true, true, true, false},
      {0, 0, false, false, false, false, false},
  };
  for (const Cas& c : cas) {
    b.edit->MiseAjourModeSplitDouble(c.mode, c.solo);
    const bool montres[5] = {c.split, c.balance, c.bang, c.solo1, c.solo2};
    // Must keep the order of montres, since both arrays are read with the same index.
    const P panneaux[5] = {SyntheVornEdit::kFaderSplit, SyntheVornEdit::kBalance, SyntheVornEdit::kBang,
                           SyntheVornEdit::kSolo1, SyntheVornEdit::kSolo2};
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(b.edit->panneau(panneaux[i]).montre != 0, montres[i]) << c.mode << " " << c.solo << " " << i;
  }
}

TEST(MisesAJour, CurveUpdatesWaitWhileAllStepsAreBeingDeleted) {
  BancEditeur b(4);
  b.ouvre();
  float pas[16], lu[16];
  for (int i = 0; i < 16; ++i) pas[i] = 0.25f;
  // A non-zero level, so that kept steps can be told from cleared ones.
  b.edit->MiseAJourCourbeSequencer(0, pas, 16);
  // The delete-all-steps confirmation is pending: the display keeps its steps.
  b.fonctions.journal.clear();
  ui::CControl* effacer = nullptr;
  // A panel may have no container, hence the test on c in the inner loop.
  for (int p = 0; p < SyntheVornEdit::kNombrePanneaux && !effacer; ++p) {
    ui::CViewContainer* c = b.edit->panneau(static_cast<P>(p)).container;
    for (int i = 0; c && i < c->getNbViews(); ++i)
      if (auto* k = dynamic_cast<ui::CControl*>(c->getView(i)); k && k->getTag() == 410) effacer = k;
  }
  ASSERT_NE(effacer, nullptr);
  b.edit->valueChanged(effacer);
  EXPECT_TRUE(b.edit->panneau(SyntheVornEdit::kConfirmationDeleteAllSeq).montre);
  float zero[16] = {};
  // Same call as after the confirmation, but here the zeros must be dropped: step 3 still reads
  // 0.25.
  b.edit->MiseAJourCourbeSequencer(0, zero, 16);
  b.edit->LectureCourbeSequencer(0, lu, 16);
  EXPECT_FLOAT_EQ(lu[3], 0.25f);
  // Confirmed: the plug-in sends the cleared steps, and they show.
  effacer = nullptr;
  ui::CViewContainer* conf = b.edit->panneau(SyntheVornEdit::kConfirmationDeleteAllSeq).container;
  for (int i = 0; i < conf->getNbViews(); ++i)
    if (auto* k = dynamic_cast<ui::CControl*>(conf->getView(i)); k && k->getTag() == 477) effacer = k;
  ASSERT_NE(effacer, nullptr);
  effacer->setValue(0.f);
  b.edit->valueChanged(effacer);
  // The control holds 0 and has tag 477, yet the plug-in receives 1 on parameter 410, the tag of
  // the first button.
  EXPECT_EQ(b.fonctions.appels("setParameterAutomated").back(), "setParameterAutomated(410,1.000)");
  b.edit->MiseAJourCourbeSequencer(0, zero, 16);
  b.edit->LectureCourbeSequencer(0, lu, 16);
  EXPECT_FLOAT_EQ(lu[3], 0.f);
}

}  // namespace
}  // namespace tolv
