// The percentage field: its text, drags and fine drags, the shortcut schemes
// at press and release, greyed mode, the wheel and its mouse area.

#include <gtest/gtest.h>

#include "gui/extra/BoutonText.h"
#include "tests/gui/extra/BancExtra.h"

namespace tolv {
namespace {

using namespace ui;

// A 60 x 20 field at (100, 100), fine factor 10.
struct BancTexte : BancExtra {
  CBoutonText* t;
  explicit BancTexte(float valeur = 0.3f, int schema = 0, int masque = 0) {
    fonctions.valeurs[50] = valeur;
    fonctions.defauts[50] = 0.8f;
    fonctions.schemaRaccourcis = schema;
    fx->boutonsText.push_back(CTypeBoutonText(garde(Uni(60, 20, CColor{0, 0, 0, 255})),
                                              garde(Uni(60, 20, CColor{9, 9, 9, 255})), 10.f, masque));
    t = fabrique->InitBoutonText(100, 100, 50, 0, 0, 0, &ecouteur, nullptr);
  }
  std::vector<std::string> rapports() const {
    std::vector<std::string> r;
    for (auto& e : ecouteur.journal)
      if (e.compare(0, 12, "valueChanged") == 0) r.push_back(e);
    return r;
  }
};

TEST(BoutonText, Texts) {
  struct {
    float v;
    const char* texte;
  } cas[] = {{1.f, "100"},       {0.f, "0.0"},      {0.5f, "50.0"},
             {0.12345f, "12.3"}, {0.9999f, "99.9"}, {0.001f, "0.1"}};
  for (auto& c : cas) {
    char t[32];
    CBoutonText::TexteValeur(c.v, t, sizeof t);
    EXPECT_STREQ(t, c.texte) << c.v;
  }
}

TEST(BoutonText, ZeroMaskShowsABoxInsteadOfText) {
  BancTexte b(0.f, 0, 1);
  EXPECT_NE(b.rendu(130, 110), (CColor{0, 0, 0, 255}));  // the translucent box
  b.t->MiseAJourComposant(50, 0.5f);
  EXPECT_EQ(b.rendu(102, 102), (CColor{0, 0, 0, 255}));
}

TEST(BoutonText, DragsAndFineDrags) {
  struct {
    int boutons, dx, dy;
    float valeur;
  } cas[] = {
      {kLButton, 0, -100, 0.8f},          // 200 pixels up or right cover the range
      {kLButton, 40, -20, 0.6f},          // both directions add
      {kLButton, -100, 0, 0.f},           // clamped
      {kRButton, 0, -100, 0.35f},         // fine: 200 x 10 pixels
      {kLButton | kShift, 200, 0, 0.4f},  // Shift is fine in scheme 0
  };
  for (auto& c : cas) {
    BancTexte b;
    b.presse(130, 110, c.boutons);
    b.bouge(130 + c.dx, 110 + c.dy, c.boutons);
    EXPECT_NEAR(b.t->getValue(), c.valeur, 1e-5) << c.boutons << " " << c.dx << "," << c.dy;
    b.relache(130 + c.dx, 110 + c.dy, c.boutons);
    EXPECT_EQ(b.ecouteur.journal.back(), "end(50)");
  }
}

TEST(BoutonText, ChangingTheFineKeyMidDragKeepsTheValue) {
  BancTexte b;
  b.presse(130, 110);
  b.bouge(150, 110);
  EXPECT_NEAR(b.t->getValue(), 0.4f, 1e-6);
  b.bouge(151, 110, kLButton | kShift);  // the rate changes here, the value does not jump
  EXPECT_NEAR(b.t->getValue(), 0.405f, 1e-6);
  b.bouge(171, 110, kLButton | kShift);  // 20 pixels at 200 x 10 per range
  EXPECT_NEAR(b.t->getValue(), 0.415f, 1e-6);
  b.bouge(191, 110, kLButton);
  EXPECT_NEAR(b.t->getValue(), 0.425f, 1e-6);
  b.bouge(211, 110, kLButton);  // normal rate again
  EXPECT_NEAR(b.t->getValue(), 0.525f, 1e-5);
}

TEST(BoutonText, SchemeZeroShortcuts) {
  {  // Control + left: recall and report at the press.
    BancTexte b;
    b.presse(130, 110, kLButton | kControl);
    EXPECT_FLOAT_EQ(b.t->getValue(), 0.8f);
    EXPECT_EQ(b.rapports(), (std::vector<std::string>{"valueChanged(50,0.800)"}));
    b.relache(130, 110, kLButton | kControl);
    EXPECT_TRUE(b.fonctions.appels("SetValeurDefaut").empty());
  }
  {  // Control + right: store at the press and again at the release.
    BancTexte b;
    b.presse(130, 110, kRButton | kControl);
    b.relache(130, 110, kRButton | kControl);
    EXPECT_EQ(b.fonctions.appels("SetValeurDefaut"),
              (std::vector<std::string>{"SetValeurDefaut(50,0.300)", "SetValeurDefaut(50,0.300)"}));
  }
  {  // Control with Apple is no shortcut.
    BancTexte b;
    b.presse(130, 110, kLButton | kControl | kApple);
    EXPECT_FLOAT_EQ(b.t->getValue(), 0.3f);
  }
}

TEST(BoutonText, OtherSchemeShortcuts) {
  {
    BancTexte b(0.3f, 1);
    b.presse(130, 110, kLButton | kShift | kControl);
    EXPECT_EQ(b.fonctions.appels("SetValeurDefaut"), (std::vector<std::string>{"SetValeurDefaut(50,0.300)"}));
  }
  {
    BancTexte b(0.3f, 1);
    b.presse(130, 110, kLButton | kAlt);
    EXPECT_FLOAT_EQ(b.t->getValue(), 0.8f);
    EXPECT_TRUE(b.rapports().empty());  // recalled without telling the listener
  }
  {  // Control is the fine key here.
    BancTexte b(0.3f, 1);
    b.presse(130, 110, kLButton | kControl);
    b.bouge(130, 10, kLButton | kControl);
    EXPECT_NEAR(b.t->getValue(), 0.35f, 1e-6);
  }
}

TEST(BoutonText, GreyedIgnoresTheMouseButNotTheWheel) {
  BancTexte b;
  b.t->setModeGris(1);
  b.presse(130, 110);
  b.bouge(130, 10);
  b.relache(130, 10);
  EXPECT_FLOAT_EQ(b.t->getValue(), 0.3f);
  EXPECT_TRUE(b.fonctions.journal.empty());
  b.molette(130, 110, 2.f);
  EXPECT_FLOAT_EQ(b.t->getValue(), 0.32f);
  b.molette(130, 110, 10.f, kShift);  // fine in scheme 0
  EXPECT_NEAR(b.t->getValue(), 0.33f, 1e-6);
  EXPECT_EQ(b.rapports().size(), 2u);
}

TEST(BoutonText, PressesOutsideTheTextPassOnAndAHiddenFieldHasNoMouseArea) {
  BancTexte b;
  CPoint dehors(99, 105);
  EXPECT_EQ(b.t->onMouseDown(dehors, kLButton), kMouseEventNotHandled);
  EXPECT_EQ(b.t->GetIndexVST(100, 100), 50);
  b.t->AddRemoveComposant(50, 0);
  EXPECT_EQ(b.t->GetIndexVST(100, 100), -1);
  EXPECT_FALSE(b.frame->isChild(b.t));
  b.t->setNewPosition(200, 150);
  b.t->AddRemoveComposant(50, 1);
  EXPECT_EQ(b.t->GetIndexVST(200, 150), 50);
  EXPECT_EQ(b.t->GetIndexVST(100, 100), -1);
}

}  // namespace
}  // namespace tolv
