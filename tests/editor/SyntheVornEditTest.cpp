// The editor object: window sizes, open and close, keys, help texts.

#include <gtest/gtest.h>

#include <cstring>

#include "editor/ListeBitmaps.h"
#include "editor/SyntheVornEdit.h"
#include "gui/GestionBitMap.h"
#include "tests/editor/BancEditeur.h"

namespace tolv {
namespace {

// The truncation to int matters: three of the five divisors are not whole, so a scaled width can
// have a fraction, which the window drops. Size 0 is the full background and size 4 half of it.
TEST(SyntheVornEdit, WindowIsTheBackgroundAtEachSizePlusTheToolbar) {
  const stBitmapEditeur* fond = BitmapEditeur(9999);
  const double diviseurs[5] = {1.0, 1024.0 / 854.0, 4.0 / 3.0, 1024.0 / 684.0, 2.0};
  for (int t = 0; t < 5; ++t) {
    BancEditeur b(t);
    ui::CRect r = b.edit->getTailleImage();
    EXPECT_EQ(r.getWidth(), static_cast<int>(fond->largeur / diviseurs[t])) << t;
    // The 30 pixels are added after the division, so the toolbar keeps its height while the
    // background shrinks.
    EXPECT_EQ(r.getHeight(), static_cast<int>(fond->hauteur / diviseurs[t] + 30)) << t;
  }
  // Out of range: divisor and factor 1.
  BancEditeur b(5);
  EXPECT_EQ(b.edit->getTailleImage().getWidth(), fond->largeur);
  EXPECT_EQ(b.edit->facteurTailleGUI(), 1.0);
}

TEST(SyntheVornEdit, OpenBuildsEverythingAndCloseReleasesIt) {
  BancEditeur b(4);
  b.ouvre();
  EXPECT_EQ(b.edit->estOuvert(), 1);
  EXPECT_EQ(b.edit->MustUpdateComposants(), 1);
  // Asking clears the request: the first call after an open answers 1, the next 0, so the order of
  // these two checks counts.
  EXPECT_EQ(b.edit->MustUpdateComposants(), 0);
  EXPECT_TRUE(b.edit->panneau(SyntheVornEdit::kProg).montre);
  EXPECT_FALSE(b.edit->panneau(SyntheVornEdit::kHelp).montre);
  EXPECT_NE(b.edit->fontePetite(), nullptr);
  // Kept for the second open below, where an equal count shows that no view was lost or doubled.
  int vues = b.frame->getNbViews();
  EXPECT_GT(vues, 120);
  b.ferme();
  EXPECT_EQ(b.edit->estOuvert(), 0);
  EXPECT_EQ(b.edit->getFabrique(), nullptr);
  EXPECT_EQ(b.edit->getInterfaceEffet(), nullptr);
  // A second open on a new frame builds the same window again.
  b.ouvre();
  EXPECT_EQ(b.frame->getNbViews(), vues);
  b.ferme();
}

TEST(SyntheVornEdit, OutOfRangeSizeMakesNoFonts) {
  BancEditeur b(-1);
  b.ouvre();
  EXPECT_EQ(b.edit->fontePetite(), nullptr);
  EXPECT_EQ(b.edit->fonteGrande(), nullptr);
}

TEST(SyntheVornEdit, UpAndDownStepPresetsOtherKeysAreLeftToTheHost) {
  BancEditeur b(4);
  ui::VstKeyCode k;
  k.virt = ui::VKEY_DOWN;
  EXPECT_EQ(b.edit->onKeyDown(k), 0);  // closed: nothing used
  b.ouvre();
  // Drops whatever the open recorded, so that the four calls counted below come from the two keys
  // alone.
  b.fonctions.journal.clear();
  EXPECT_EQ(b.edit->onKeyDown(k), 1);
  k.virt = ui::VKEY_UP;
  EXPECT_EQ(b.edit->onKeyDown(k), 1);
  auto appels = b.fonctions.appels("setParameterAutomated");
  // Each key sends its parameter at 1 and then back at 0: 127 for Down, 126 for Up. ASSERT stops
  // the test here, as the lines below index four entries.
  ASSERT_EQ(appels.size(), 4u);
  EXPECT_EQ(appels[0], "setParameterAutomated(127,1.000)");
  EXPECT_EQ(appels[1], "setParameterAutomated(127,0.000)");
  EXPECT_EQ(appels[2], "setParameterAutomated(126,1.000)");
  EXPECT_EQ(appels[3], "setParameterAutomated(126,0.000)");
  for (int v : {int(ui::VKEY_SPACE), int(ui::VKEY_RETURN), int(ui::VKEY_LEFT), 0}) {
    k.virt = static_cast<uint8_t>(v);
    // The case 0 stands for a key that carries a plain character and no virtual code.
    k.character = v == 0 ? ' ' : 0;
    EXPECT_EQ(b.edit->onKeyDown(k), 0) << v;
  }
  EXPECT_EQ(b.fonctions.appels("setParameterAutomated").size(), 4u);
}

TEST(SyntheVornEdit, HelpPanelClosesOnAClick) {
  BancEditeur b(4);
  b.ouvre();
  b.edit->MontrePanneau(SyntheVornEdit::kHelp);
  EXPECT_TRUE(b.edit->panneau(SyntheVornEdit::kHelp).montre);
  EXPECT_EQ(b.edit->mouse(10, 10), 1);
  EXPECT_FALSE(b.edit->panneau(SyntheVornEdit::kHelp).montre);
}

TEST(SyntheVornEdit, FolderErrorPanelOnlyWhileOpenAndOnce) {
  BancEditeur b(4);
  // The editor is still closed here; the call has to return without a window to draw on, as does
  // the one after the close at the end.
  b.edit->OuvrirErreurFolder();
  b.ouvre();
  int vues = b.frame->getNbViews();
  b.edit->OuvrirErreurFolder();
  b.edit->OuvrirErreurFolder();
  // Two calls add two views, not four: the second finds the panel already shown.
  EXPECT_EQ(b.frame->getNbViews(), vues + 2);  // the panel and the veil under it
  EXPECT_EQ(b.edit->voileMontre(), 1);
  EXPECT_EQ(b.edit->IsFenetreOuverte(), 1);
  b.ferme();
  b.edit->OuvrirErreurFolder();
}

// Texts by tag, their short forms at the 75 % size, and a copy that never
// writes past the destination.
TEST(SyntheVornEdit, ContextHelpTexts) {
  // Size 4 gives the long texts; size 2, with divisor 4/3, is the 75 % size with the short ones.
  BancEditeur b(4), c(2);
  const char* defaut = b.edit->TexteAideContext(-1);
  EXPECT_EQ(std::strncmp(defaut, "Move the mouse over", 19), 0);
  // A tag without a text of its own gets the default one, whether negative, too large or a gap in
  // the range, such as 12.
  EXPECT_STREQ(b.edit->TexteAideContext(550), defaut);
  EXPECT_STREQ(b.edit->TexteAideContext(12), defaut);
  EXPECT_STREQ(b.edit->TexteAideContext(57), b.edit->TexteAideContext(0));
  EXPECT_STREQ(b.edit->TexteAideContext(116), b.edit->TexteAideContext(44));
  EXPECT_EQ(std::strlen(b.edit->TexteAideContext(166)), 228u);
  EXPECT_EQ(std::strlen(c.edit->TexteAideContext(166)), 130u);
  // Index 227 is the last of the 228 characters: the text ends in a space, which counts in its
  // length.
  EXPECT_EQ(b.edit->TexteAideContext(166)[227], ' ');
  EXPECT_NE(std::strcmp(b.edit->TexteAideContext(217), c.edit->TexteAideContext(217)), 0);
  size_t longest = 0;
  // The range runs past both ends of the tags, so each value must give a readable string, never
  // null.
  for (int tag = -5; tag < 700; ++tag)
    longest = std::max(longest, std::strlen(b.edit->TexteAideContext(tag)));
  EXPECT_EQ(longest, 269u);

  char tampon[20];
  std::memset(tampon, 'x', sizeof tampon);
  // A size of 10 leaves room for nine characters and the terminator; the 'x' at index 10 is the
  // first byte beyond and must survive.
  EXPECT_EQ(b.edit->GetAideContext(tampon, 10, 31), 1);
  EXPECT_STREQ(tampon, "For the c");
  EXPECT_EQ(tampon[10], 'x');
  char grand[300];
  b.edit->GetAideContext(grand, sizeof grand, 31);
  EXPECT_STREQ(grand, "For the current layer, increases the internal analog micro variation");
}

}  // namespace
}  // namespace tolv
