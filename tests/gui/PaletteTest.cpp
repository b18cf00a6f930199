// The palette and the type scale: every text colour reads against what it is
// drawn on, the type scale stays legible at the smallest GUI size and its
// faces are the installed DejaVu cuts.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "gui/Palette.h"

namespace tolv {
namespace {

using namespace palette;
using ui::CColor;

TEST(Palette, ContrastFollowsTheLuminanceFormula) {
  EXPECT_NEAR(Contraste(CColor{0, 0, 0, 255}, CColor{255, 255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(Contraste(CColor{119, 119, 119, 255}, CColor{255, 255, 255, 255}), 4.48, 0.01);
  EXPECT_EQ(Compose(CColor{255, 255, 255, 128}, CColor{0, 0, 0, 255}), (CColor{128, 128, 128, 255}));
}

// Every pair of text and ground that the toolkit and the artwork draw: 4.5:1
// at least, 7:1 for values and section titles.
TEST(Palette, EveryTextReadsAgainstItsGround) {
  struct Paire {
    const char* quoi;
    CColor texte, fond;
    double minimum;
  } paires[] = {
      {"label on a section panel", kTexteLabel, kPanneau, 4.5},
      {"label on the window", kTexteLabel, kFond, 4.5},
      {"label on a control body", kTexteLabel, kCorps, 4.5},
      {"title on a section panel", kTexteValeur, kPanneau, 7.0},
      {"title on the window", kTexteValeur, kFond, 7.0},
      {"value in a field", kTexteValeur, kPuits, 7.0},
      {"value on a control body", kTexteValeur, kCorps, 7.0},
      {"disabled entry in a field", kTexteInactif, kPuits, 4.5},
      {"disabled entry on a panel", kTexteInactif, kPanneau, 4.5},
      {"text on the accent", kTexteSurAccent, kAccent, 7.0},
      {"text on the second accent", kTexteSurAccent, kAccent2, 7.0},
      {"accent text in a field", kAccent, kPuits, 4.5},
      {"accent text on a panel", kAccent, kPanneau, 4.5},
      {"second accent text in a field", kAccent2, kPuits, 4.5},
      {"warning text in a field", kAlerte, kPuits, 4.5},
      {"warning text on a panel", kAlerte, kPanneau, 4.5},
      {"value in the bubble over a panel", kTexteValeur, Compose(kBulle, kPanneau), 7.0},
      {"value in the bubble over the keyboard", kTexteValeur, Compose(kBulle, CColor{250, 250, 246, 255}),
       7.0},
  };
  for (const Paire& p : paires)
    EXPECT_GE(Contraste(p.texte, p.fond), p.minimum) << p.quoi << ": " << Contraste(p.texte, p.fond);
}

TEST(Palette, TheTypeScaleStaysLegibleAtHalfSize) {
  // Three levels, ordered title > value > label, and no text below 7 pixels at 50 %.
  EXPECT_GT(kEchelleTexte[kNiveauTitre].taille, kEchelleTexte[kNiveauValeur].taille);
  EXPECT_GT(kEchelleTexte[kNiveauValeur].taille, kEchelleTexte[kNiveauLabel].taille);
  for (int n = 0; n < 3; ++n) EXPECT_GE(TailleTexte(static_cast<NiveauTexte>(n), kDiviseurs[4]), 8.0);
  EXPECT_DOUBLE_EQ(TailleTexte(kNiveauLabel, 1.0), 16.0);
  EXPECT_DOUBLE_EQ(TailleTexte(kNiveauLabel, 2.0), 8.0);
}

// fontconfig substitutes missing families silently: check that each family
// of the scale is the installed DejaVu cut (the labels' cut is the condensed one).
TEST(Palette, TheTypeScaleFacesAreInstalled) {
  for (const stStyleTexte& s : kEchelleTexte) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(s.famille));
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult r;
    FcPattern* trouve = FcFontMatch(nullptr, p, &r);
    ASSERT_NE(trouve, nullptr) << s.famille;
    FcChar8* fichier = nullptr;
    ASSERT_EQ(FcPatternGetString(trouve, FC_FILE, 0, &fichier), FcResultMatch);
    std::string chemin = reinterpret_cast<const char*>(fichier);
    bool etroite = std::string(s.famille).find("Condensed") != std::string::npos;
    EXPECT_NE(chemin.find(etroite ? "DejaVuSansCondensed" : "DejaVuSans"), std::string::npos) << chemin;
    FcPatternDestroy(trouve);
    FcPatternDestroy(p);
  }
}

}  // namespace
}  // namespace tolv
