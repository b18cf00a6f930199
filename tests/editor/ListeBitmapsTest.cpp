// The bitmap list against the descriptor tables: every bitmap a table names
// is listed with the frame count the table implies and its fixed size, and
// the list names nothing that neither the tables nor the editor load.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "editor/ListeBitmaps.h"
#include "editor/TablesDescripteurs.h"

namespace tolv {
namespace {

struct Nomme {
  int frames;  // frames the widget reads (0: not read from the table)
  bool fixe;
};

// Every bitmap of the tables with the frame count its widget reads.
std::map<int, Nomme> bitmapsDesTables() {
  std::map<int, Nomme> m;
  auto ajoute = [&](const stImageTable& i, int frames) {
    if (i.numero) m[i.numero] = Nomme{frames, i.fixe};
  };
  for (const auto& l : kTableBoutonRotatif) ajoute(l.image, l.frames), ajoute(l.image2, l.frames);
  for (const auto& l : kTableBoutonLineaire) ajoute(l.poignee, 1), ajoute(l.piste, 1);
  for (const auto& l : kTableSwitch) ajoute(l.image, l.positions), ajoute(l.image2, l.positions);
  for (const auto& l : kTableSwitchXPos) ajoute(l.image, l.positions), ajoute(l.image2, l.positions);
  for (const auto& l : kTableKick) ajoute(l.image, l.positions), ajoute(l.image2, l.positions);
  for (const auto& l : kTableChoix)
    for (const auto& i : l.images) ajoute(i, 1);
  for (const auto& l : kTableAfficheTexte) ajoute(l.image, 1);
  for (const auto& l : kTablePopUp)
    for (const auto& i : l) ajoute(i, 1);
  for (const auto& i : kImagePad) ajoute(i, 1);
  ajoute(kImageCourbe, 1);
  ajoute(kImageLed, 2);
  ajoute(kFondClavier, 1);
  for (const auto& l : kTableClavier) ajoute(l.image, l.valeurs[0]);
  return m;
}

// What the editor itself loads besides the tables: background, toolbar strip,
// joystick ball, zoom backgrounds and fader handle, panels, the preset
// browser's panel and icons.
const std::set<int> kBitmapsEditeur = {9999, 9990, 111,  5006, 5007, 5002, 8009, 8013, 8023, 8002,
                                       8003, 8006, 8051, 8052, 8053, 8004, 8019, 8000, 419,  415,
                                       429,  427,  428,  8,    416,  408,  409,  410,  8001, 8030,
                                       8031, 8034, 8035, 8036, 8038, 8039, 8040};

TEST(ListeBitmaps, CoversTheTablesWithTheirFramesAndFixedSizes) {
  for (const auto& [numero, n] : bitmapsDesTables()) {
    const stBitmapEditeur* b = BitmapEditeur(numero);
    ASSERT_NE(b, nullptr) << numero;
    EXPECT_EQ(b->frames, n.frames) << numero;
    EXPECT_EQ(b->fixe, n.fixe) << numero;
    EXPECT_GT(b->largeur, 0) << numero;
    EXPECT_GT(b->hauteur, 0) << numero;
  }
  for (int n : kBitmapsEditeur) EXPECT_NE(BitmapEditeur(n), nullptr) << n;
}

TEST(ListeBitmaps, ListsEachNumberOnceAndNothingElse) {
  auto tables = bitmapsDesTables();
  int precedent = -1;
  for (const auto& b : ListeBitmapsEditeur()) {
    EXPECT_GT(b.numero, precedent);
    precedent = b.numero;
    EXPECT_TRUE(tables.count(b.numero) || kBitmapsEditeur.count(b.numero)) << b.numero;
  }
  EXPECT_EQ(BitmapEditeur(2), nullptr);
}

// The window is the background's size: every GUI size divides it into whole
// pixels of the expected window (2048 x 1320 at 100 %).
TEST(ListeBitmaps, BackgroundSetsTheWindow) {
  const stBitmapEditeur* fond = BitmapEditeur(9999);
  ASSERT_NE(fond, nullptr);
  EXPECT_EQ(fond->largeur, 2048);
  EXPECT_EQ(fond->hauteur, 1320);
  EXPECT_EQ(BitmapEditeur(9990)->largeur, fond->largeur);
}

}  // namespace
}  // namespace tolv
