// The artwork generator against the editor: every bitmap the editor loads is
// drawn at the size and frame count the editor expects, with visible and
// distinct frames; every text it prints fits its box at the five GUI sizes
// and reads against its ground; the background's labels and section frames
// leave the controls of the main panel clear.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "editor/ListeBitmaps.h"
#include "tools/artwork/Artwork.h"

namespace tolv {
namespace {

using namespace artwork;

struct Surface {
  cairo_surface_t* s;
  explicit Surface(cairo_surface_t* x) : s(x) {}
  ~Surface() {
    if (s) cairo_surface_destroy(s);
  }
  uint32_t pixel(int x, int y) const {
    const unsigned char* d = cairo_image_surface_get_data(s);
    return *reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(s) + 4 * x);
  }
};

TEST(Artwork, DrawsEveryBitmapTheEditorLoadsAtItsSize) {
  ASSERT_FALSE(ListeBitmapsEditeur().empty());
  for (const stBitmapEditeur& b : ListeBitmapsEditeur()) {
    const stImage* im = Image(b.numero);
    ASSERT_NE(im, nullptr) << "bitmap " << b.numero << " is not drawn";
    Surface s(Dessine(b.numero));
    ASSERT_NE(s.s, nullptr) << b.numero;
    EXPECT_EQ(cairo_image_surface_get_width(s.s), b.largeur) << b.numero;
    EXPECT_EQ(cairo_image_surface_get_height(s.s), b.hauteur * b.frames) << b.numero;
    EXPECT_EQ(im->frames, b.frames) << b.numero;
    EXPECT_EQ(im->fixe, b.fixe) << b.numero;
  }
  EXPECT_EQ(Dessine(2), nullptr);
}

// No placeholder: every frame shows something, and the frames of a strip
// differ from its first one (each state is visible).
TEST(Artwork, EveryFrameIsDrawnAndEveryStateShows) {
  for (const stImage& im : Images()) {
    Surface s(Dessine(im.numero));
    ASSERT_NE(s.s, nullptr) << im.numero;
    for (int f = 0; f < im.frames; ++f) {
      int encre = 0, differe = 0;
      for (int y = 0; y < im.hauteur; ++y)
        for (int x = 0; x < im.largeur; ++x) {
          uint32_t p = s.pixel(x, f * im.hauteur + y);
          encre += (p >> 24) != 0;
          differe += p != s.pixel(x, y);
        }
      EXPECT_GT(encre, im.largeur * im.hauteur / 20) << im.numero << " frame " << f << " is nearly empty";
      if (f > 0) {
        EXPECT_GT(differe, 0) << im.numero << " frame " << f << " looks like frame 0";
      }
    }
  }
}

// Every printed text at each GUI size: its extent, measured with cairo at the
// size's text size, stays inside its box shrunk likewise, and inside the bitmap.
TEST(Artwork, EveryTextFitsItsBoxAtEveryGuiSize) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(s);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
  int textes = 0;
  for (const stImage& im : Images()) {
    for (const stTexte& t : Textes(im.numero)) {
      ++textes;
      const palette::stStyleTexte& st = palette::kEchelleTexte[t.niveau];
      EXPECT_GE(t.x, -0.01) << t.texte;
      EXPECT_LE(t.x + t.w, im.largeur + 0.01) << im.numero << " " << t.texte;
      double y = t.y - std::floor(t.y / im.hauteur) * im.hauteur;  // within its frame
      EXPECT_LE(y + t.h, im.hauteur + 0.01) << im.numero << " " << t.texte;
      cairo_select_font_face(cr, st.famille, CAIRO_FONT_SLANT_NORMAL,
                             st.gras ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      for (double d : palette::kDiviseurs) {
        cairo_set_font_size(cr, t.taille / d);
        cairo_text_extents_t e;
        cairo_text_extents(cr, t.texte.c_str(), &e);
        EXPECT_LE(e.x_advance, t.w / d + 0.01) << im.numero << " \"" << t.texte << "\" at divisor " << d
                                               << ": " << e.x_advance << " > " << t.w / d;
        EXPECT_LE(t.taille / d * 0.73, t.h / d + 0.01) << im.numero << " \"" << t.texte << "\"";
      }
      // Labels stay clearly legible at the half size (7 pixels and below are not).
      EXPECT_GE(t.taille / 2.0, 8.0) << im.numero << " \"" << t.texte << "\"";
    }
  }
  EXPECT_GT(textes, 150);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

TEST(Artwork, EveryTextReadsAgainstItsGround) {
  for (const stImage& im : Images())
    for (const stTexte& t : Textes(im.numero)) {
      double minimum = t.niveau == palette::kNiveauLabel ? 4.5 : 7.0;
      EXPECT_GE(palette::Contraste(t.couleur, t.fond), minimum) << im.numero << " \"" << t.texte << "\"";
    }
}

// The background's labels (at the half size) cover no control of the main
// panel nor each other; every control lies inside its section's frame and
// outside the others; frames do not overlap.
TEST(Artwork, LabelsAndFramesLeaveTheControlsClear) {
  std::vector<stZone> labels;
  for (const stTexte& t : Textes(9999))
    if (t.niveau == palette::kNiveauLabel) labels.push_back(stZone{t.x / 2, t.y / 2, t.w / 2, t.h / 2});
  ASSERT_GT(labels.size(), 100u);
  auto encres = EncresPanneauPrincipal();
  for (size_t i = 0; i < labels.size(); ++i) {
    const stZone& l = labels[i];
    for (const stEncre& e : encres)
      EXPECT_FALSE(l.coupe(e.zone)) << "label at (" << l.x << ", " << l.y << ") covers control " << e.tag;
    for (size_t j = i + 1; j < labels.size(); ++j)
      EXPECT_FALSE(l.coupe(labels[j])) << "labels at (" << l.x << ", " << l.y << ") and (" << labels[j].x
                                       << ", " << labels[j].y << ") overlap";
  }
  const auto& sections = Sections();
  for (size_t i = 0; i < sections.size(); ++i) {
    for (size_t j = i + 1; j < sections.size(); ++j)
      EXPECT_FALSE(sections[i].cadre.coupe(sections[j].cadre))
          << sections[i].titre << " / " << sections[j].titre;
    for (int tag : sections[i].tags) {
      const stEncre* trouve = nullptr;
      for (const stEncre& e : encres)
        if (e.tag == tag) trouve = &e;
      ASSERT_NE(trouve, nullptr) << sections[i].titre << " " << tag;
      EXPECT_TRUE(sections[i].cadre.contient(trouve->zone)) << sections[i].titre << " does not hold " << tag;
      for (size_t j = 0; j < sections.size(); ++j)
        if (j != i) {
          EXPECT_FALSE(sections[j].cadre.coupe(trouve->zone)) << sections[j].titre << " covers " << tag;
        }
    }
  }
}

// The PWM switch's strip (416) docks into the two oscillator rows: its label
// shares the box height and vertical centre (so the baseline) of the labels
// over the row's other wave switches, and keeps clear of them.
TEST(Artwork, PwmLabelSitsOnTheRowOfTheWaveLabels) {
  const std::vector<stTexte> pwm = Textes(416);
  ASSERT_EQ(pwm.size(), 1u);
  const stTexte& t = pwm[0];
  EXPECT_EQ(t.texte, "PWM");
  int rangs = 0;
  for (const stEncre& e : EncresPanneauPrincipal()) {
    if (e.tag != -416) continue;
    ++rangs;
    SCOPED_TRACE(e.zone.y);
    // The label in the background's half-size units.
    const stZone label{e.zone.x + t.x / 2, e.zone.y + t.y / 2, t.w / 2, t.h / 2};
    int voisins = 0;
    for (const stTexte& l : Textes(9999)) {
      if (l.texte != "SQR" && l.texte != "PULSE" && l.texte != "RING") continue;
      const stZone z{l.x / 2, l.y / 2, l.w / 2, l.h / 2};
      if (std::fabs(z.x - label.x) > 60 || std::fabs(z.y - label.y) > 10) continue;  // another row's
      ++voisins;
      EXPECT_NEAR(z.y + z.h / 2, label.y + label.h / 2, 0.01) << l.texte;
      EXPECT_NEAR(z.h, label.h, 0.01) << l.texte;
      EXPECT_FALSE(z.coupe(label)) << l.texte;
    }
    EXPECT_EQ(voisins, 3);
  }
  EXPECT_EQ(rangs, 2);
}

// The page switch (52, tag 167) is two cells stacked, KEYS over STEPS, each
// in the half of the switch a click on which shows that page: frame 0 (the
// keyboard, what a click on the upper half gives) lights the upper cell
// only, frame 1 (the pattern editor) the lower one.
TEST(Artwork, ThePageSwitchLightsTheCellOfThePageShown) {
  const stImage* im = Image(52);
  ASSERT_NE(im, nullptr);
  ASSERT_EQ(im->frames, 2);
  const ui::CColor a = palette::kAccent;
  const uint32_t accent = 0xFF000000u | (uint32_t{a.red} << 16) | (uint32_t{a.green} << 8) | a.blue;
  Surface s(Dessine(52));
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    int haut = 0, bas = 0;
    for (int y = 0; y < im->hauteur; ++y)
      for (int x = 0; x < im->largeur; ++x)
        if (s.pixel(x, f * im->hauteur + y) == accent) ++(2 * y < im->hauteur ? haut : bas);
    EXPECT_GT(f == 0 ? haut : bas, im->largeur * im->hauteur / 4);
    EXPECT_EQ(f == 0 ? bas : haut, 0);
  }
  std::vector<stTexte> textes;
  for (const stTexte& t : Textes(52))
    if (t.y < im->hauteur) textes.push_back(t);  // frame 0's
  ASSERT_EQ(textes.size(), 2u);
  EXPECT_EQ(textes[0].texte, "KEYS");
  EXPECT_LE(textes[0].y + textes[0].h, im->hauteur / 2.0);
  EXPECT_EQ(textes[1].texte, "STEPS");
  EXPECT_GE(textes[1].y, im->hauteur / 2.0);
}

// With SPLIT on, the LINK strip (429) docks over the corner of the keyboard
// panel (427 for LOWER, 428 for UPPER). At every GUI size, placed as the
// editor places docked panels (int(X x factor) each), the strip keeps a pixel
// clear of the panel's title and of every pixel of the title's underline.
TEST(Artwork, TheLinkStripLeavesTheKeyboardTitleClear) {
  stZone prog{}, lien{};
  for (const stEncre& e : EncresPanneauPrincipal()) {
    if (e.tag == -427) prog = e.zone;
    if (e.tag == -429) lien = e.zone;
  }
  ASSERT_GT(prog.w, 0);
  ASSERT_GT(lien.w, 0);
  const double facteurs[5] = {2.0, 1.66796875, 1.5, 1.3359375, 1.0};
  for (const int numero : {427, 428}) {
    SCOPED_TRACE(numero);
    // The title's box and its underline (the accent pixels), at 100 %.
    std::vector<stZone> titres;
    for (const stTexte& t : Textes(numero))
      if (t.niveau == palette::kNiveauTitre) titres.push_back(stZone{t.x, t.y, t.w, t.h});
    ASSERT_EQ(titres.size(), 1u);
    const ui::CColor a = numero == 427 ? palette::kAccent : palette::kAccent2;
    const uint32_t accent = 0xFF000000u | (uint32_t{a.red} << 16) | (uint32_t{a.green} << 8) | a.blue;
    const stImage* im = Image(numero);
    Surface s(Dessine(numero));
    std::vector<stZone> soulignement;
    for (int y = 0; y < im->hauteur; ++y)
      for (int x = 0; x < im->largeur; ++x)
        if (s.pixel(x, y) == accent) soulignement.push_back(stZone{double(x), double(y), 1, 1});
    EXPECT_GT(soulignement.size(), 40u);
    for (const double f : facteurs) {
      SCOPED_TRACE(f);
      // The strip in the panel's pixels at 100 %, one pixel of that size around it.
      const double d = 2.0 / f;
      const double x = (static_cast<int>(lien.x * f) - static_cast<int>(prog.x * f)) * d;
      const double y = (static_cast<int>(lien.y * f) - static_cast<int>(prog.y * f)) * d;
      const stZone bande{x - d, y - d, 2 * lien.w + 2 * d, 2 * lien.h + 2 * d};
      EXPECT_FALSE(bande.coupe(titres[0]));
      int couverts = 0;
      for (const stZone& p : soulignement) couverts += bande.coupe(p);
      EXPECT_EQ(couverts, 0) << "of " << soulignement.size() << " underline pixels";
    }
  }
}

// Both MIDI channel fields of the MIDI settings panel (507 and 511, at (55,
// 109) and (55, 134) half-size, 56 x 14) have a label of their own that names
// the controller of their row: on the row, right after the field, its text
// ending before the text of the row's controller label begins.
TEST(Artwork, EachMidiChannelFieldHasItsLabel) {
  const std::vector<stTexte> textes = Textes(8000);
  auto texte = [&](const std::string& t) -> const stTexte* {
    for (const stTexte& x : textes)
      if (x.texte == t) return &x;
    return nullptr;
  };
  // The advance of a text as drawn at 100 %.
  auto avance = [](const stTexte& t) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(s);
    const palette::stStyleTexte& st = palette::kEchelleTexte[t.niveau];
    cairo_select_font_face(cr, st.famille, CAIRO_FONT_SLANT_NORMAL,
                           st.gras ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, t.taille);
    cairo_text_extents_t e;
    cairo_text_extents(cr, t.texte.c_str(), &e);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return e.x_advance;
  };
  EXPECT_EQ(texte("Channel"), nullptr) << "a bare \"Channel\" names no controller";
  const struct {
    double y;  // the field's top, half-size
    const char* label;
    const char* ligne;  // the row's controller label
  } champs[2] = {{109, "Channel of the second controller", "Second controller"},
                 {134, "Channel of the third controller", "Third controller"}};
  for (const auto& c : champs) {
    SCOPED_TRACE(c.label);
    const stTexte* l = texte(c.label);
    const stTexte* ligne = texte(c.ligne);
    ASSERT_NE(l, nullptr);
    ASSERT_NE(ligne, nullptr);
    EXPECT_EQ(l->niveau, palette::kNiveauLabel);
    EXPECT_NEAR(l->y + l->h / 2, 2 * c.y + 14, 0.01);         // the field's middle, at 100 %
    EXPECT_NEAR(ligne->y + ligne->h / 2, 2 * c.y + 14, 4.0);  // centred on its own, taller field
    EXPECT_GE(l->x, 2 * (55.0 + 56.0) + 6);                   // after the field, with a gap
    EXPECT_LE(l->x + avance(*l) + 16, ligne->x + ligne->w - avance(*ligne));  // and before the row's label
  }
}

}  // namespace
}  // namespace tolv
