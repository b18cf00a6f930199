// The help panel: word wrapping, the last line drawn, the text kept within its
// capacity, sizes refused, hiding without a redraw, and the click flag.

#include <gtest/gtest.h>

#include "gui/extra/DisplayAide.h"
#include "tests/gui/extra/BancExtra.h"

namespace tolv {
namespace {

using namespace ui;

// Built directly, without the factory. The constructor sets a font but no sizes, so a test must
// call setNbCharMax before the panel will keep a text.
struct BancAide : BancExtra {
  CDisplayAide* a;
  BancAide() {
    a = new CDisplayAide(CRect(10, 10, 210, 110), &ecouteur, 40,
                         garde(Uni(200, 100, CColor{20, 20, 20, 255})), &matrice);
    frame->addView(a);
    a->setFont(kNormalFontSmall);
  }
  // Sizes come first because a text given to an unsized panel is not stored. The callback also
  // checks that line numbers run 0, 1, 2 without a gap.
  std::vector<std::string> lignes(const char* texte, int longueur, int derniere = 10, int capacite = 256) {
    a->setNbCharMax(capacite, longueur, derniere);
    a->setPointeurAide(texte);
    std::vector<std::string> r;
    a->DecoupeLignes([&](int i, const char* l) {
      EXPECT_EQ(i, static_cast<int>(r.size()));
      r.push_back(l);
    });
    return r;
  }
};

using Lignes = std::vector<std::string>;

// With no break point in reach, one letter is split off at a time until the rest fits: 52 letters
// at length 40 give 12 single letters, then 40. A trailing space counts towards the length, so
// "one. two " fills 9 exactly.
TEST(DisplayAide, WordWrapping) {
  const std::string cinquante = "abcdefghij*" + std::string(39, 'x');
  struct {
    const char* texte;
    int longueur, derniere;
    Lignes attendu;
  } cas[] = {
      {"abcde fghij", 8, 10, {"abcde ", "fghij"}},
      {"abcdefghij*klmnopqrstu", 40, 10, {"abcdefghij*klmnopqrstu"}},      // fits: the asterisk stays
      {cinquante.c_str(), 40, 10, {"abcdefghij ", std::string(39, 'x')}},  // breaks after the asterisk
      {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
       40,
       20,
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
        "mnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"}},
      {"abcdefghij", 5, 10, {"a", "b", "c", "d", "e", "fghij"}},
      {"one. two three four five", 9, 10, {"one. two ", "three ", "four five"}},
      {"aaaa bbbb cccc dddd eeee", 5, 2, {"aaaa ", "bbbb ", "cccc "}},  // last line 2: three lines
      {"", 5, 10, {}},
  };
  for (auto& c : cas) {
    BancAide b;
    EXPECT_EQ(b.lignes(c.texte, c.longueur, c.derniere), c.attendu) << c.texte;
  }
}

// The capacity includes the terminator: 6 keeps five characters. The second text is again cut to
// five, which shows that both refused calls left the capacity at 6.
TEST(DisplayAide, TextsAreCutToTheCapacityAndBadSizesRefused) {
  BancAide b;
  EXPECT_EQ(b.lignes("abcdefghijklmnop", 40, 10, 6), Lignes{"abcde"});
  b.a->setNbCharMax(64, 0, 10);  // refused: the panel keeps its sizes
  b.a->setNbCharMax(0, 10, 10);
  b.a->setPointeurAide("abc def ghi jkl");
  EXPECT_STREQ(b.a->getTexte(), "abc d");
  EXPECT_NO_FATAL_FAILURE(b.rendu(20, 20));
}

// Black at (50, 50) means that even the panel's own background image was not drawn. The later
// point (150, 90) lies away from the short text and shows that image.
TEST(DisplayAide, NothingIsDrawnBeforeItIsSizedAndGivenAFont) {
  BancAide b;
  b.a->setPointeurAide("abc");  // not sized: nothing stored, nothing drawn
  EXPECT_EQ(b.rendu(50, 50), (CColor{0, 0, 0, 255}));
  b.a->setNbCharMax(32, 10, 3);
  b.a->setPointeurAide("abc");
  EXPECT_EQ(b.rendu(150, 90), (CColor{20, 20, 20, 255}));
}

// The second efface drops any mark left by showing the text, so the last check can only see the
// one made by hiding it.
TEST(DisplayAide, HidingWithoutATextShownDoesNotRedraw) {
  BancAide b;
  b.a->setNbCharMax(32, 10, 3);
  b.efface();
  b.a->setPointeurAide(nullptr);
  EXPECT_TRUE(b.rienAInvalider());
  b.a->setPointeurAide("abc");
  b.efface();
  b.a->setPointeurAide(nullptr);
  EXPECT_FALSE(b.rienAInvalider());
}

// Reading the flag clears it, hence 1 and then 0.
TEST(DisplayAide, AClickIsRememberedOnceAndPassesOn) {
  BancAide b;
  EXPECT_EQ(b.presse(50, 50), kMouseEventNotHandled);
  EXPECT_EQ(b.a->getContainerClicked(), 1);
  EXPECT_EQ(b.a->getContainerClicked(), 0);
}

}  // namespace
}  // namespace tolv
