// The value bubble beside a hovered knob at two GUI sizes: placed by its
// rules (right of and above the mouse, left near the right edge, below near
// the top), drawn where it is placed, and kept as a snapshot for review.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "editor/SyntheVornEdit.h"
#include "gui/Choix.h"
#include "gui/PopUp.h"
#include "gui/toolkit/DrawContext.h"
#include "host/signal/SignalKit.h"
#include "tests/editor/BancEditeur.h"
#include "tests/kit/BibliothequeFactice.h"

namespace tolv {
namespace {

using namespace ui;

CControl* cherche(CView* v, int tag, int profondeur = 0) {
  if (!v || profondeur > 6) return nullptr;
  if (auto* c = dynamic_cast<CControl*>(v); c && c->getTag() == tag) return c;
  if (auto* cont = dynamic_cast<CViewContainer*>(v))
    for (int i = 0; i < cont->getNbViews(); ++i)
      if (CControl* c = cherche(cont->getView(i), tag, profondeur + 1)) return c;
  return nullptr;
}

// The pixel at (x, y) of an ARGB image.
uint32_t Pixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  return *reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(s) + x * 4);
}

struct Cas {
  int taille;  // GUI size index
  int tag;     // knob
  int dx, dy;  // mouse offset from the knob's top-left corner (-1: its centre)
  bool aGauche, dessous;
};

TEST(Bulle, PlacedBesideTheHoveredKnobByItsRulesAtTwoSizes) {
  const char* noms[5] = {"100", "84", "75", "65", "50"};
  // Knob 22 lies near the top-left corner, knob 6 right of x = 489 at both sizes.
  const Cas cas[] = {
      {4, 22, -1, -1, false, false}, {4, 6, -1, -1, true, false}, {4, 22, 10, 0, false, true},
      {2, 22, -1, -1, false, false}, {2, 6, -1, -1, true, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(noms[c.taille]) + " % knob " + std::to_string(c.tag));
    BancEditeur b(c.taille);
    b.fonctions.valeurs[232] = b.fonctions.valeurs[233] = 1.f;
    b.fonctions.valeurs[c.tag] = 0.25f;
    b.ouvre();
    CControl* bouton = cherche(b.frame, c.tag);
    ASSERT_NE(bouton, nullptr);
    CRect r = bouton->getViewSize();
    CPoint coin = r.getTopLeft();
    bouton->getParentView()->localToFrame(coin);
    int mx = static_cast<int>(coin.x) + (c.dx < 0 ? static_cast<int>(r.getWidth() / 2) : c.dx);
    int my = static_cast<int>(coin.y) + (c.dy < 0 ? static_cast<int>(r.getHeight() / 2) : c.dy);
    CPoint souris(mx, my);
    b.frame->onMouseMoved(souris, CButtonState());
    COffscreenContext* ecran = COffscreenContext::create(b.frame->getWidth(), b.frame->getHeight());
    b.frame->dessineZoneInvalide(*ecran);
    for (int i = 0; i < 5; ++i) b.edit->idle();
    EXPECT_EQ(b.edit->popUpAffiche(), 0);
    b.edit->idle();
    ASSERT_EQ(b.edit->popUpAffiche(), 1);
    EXPECT_EQ(b.edit->tagPopUp(), c.tag);
    CPopUp* bulle = b.edit->popUpValeur();
    CRect place = bulle->getViewSize();
    // The bubble's bitmap is not scaled: the same size at every GUI size.
    int w = static_cast<int>(place.getWidth()), h = static_cast<int>(place.getHeight());
    int x = mx + w + 15 <= 489 ? mx + 15 : mx - w - 15;
    int y = my - h >= 45 ? my - h - 15 : my + h + 15;
    EXPECT_EQ(static_cast<int>(place.left), x);
    EXPECT_EQ(static_cast<int>(place.top), y);
    EXPECT_EQ(place.left < mx, c.aGauche);
    EXPECT_EQ(place.top > my, c.dessous);
    EXPECT_EQ(std::string(bulle->getTexte()), "0.25 %");
    // Drawn where it is placed: its outline appears there.
    uint32_t avant = Pixel(ecran->getSurface(), x, y + h / 2);
    CRect zone = b.frame->dessineZoneInvalide(*ecran);
    EXPECT_LE(zone.left, x);
    EXPECT_LE(zone.top, y);
    EXPECT_GE(zone.right, x + w);
    EXPECT_NE(Pixel(ecran->getSurface(), x, y + h / 2), avant);
    const std::string png = kit::CheminSortie(std::string("bubble_") + noms[c.taille] + "_" +
                                              std::to_string(c.tag) + "_" + std::to_string(c.dy) + ".png");
    ecran->ecritPng(png.c_str());
    delete ecran;
  }
}

// The bubble comes with an edit and goes with it: a drag of a knob shows it
// at once and its end takes it away; a menu pick after the drag (the
// plug-in's edited index still names the knob) shows none. Near the left
// edge a long text stays whole inside the window.
TEST(Bulle, ComesAndGoesWithTheEditAndStaysInsideTheWindow) {
  for (int taille : {0, 4}) {
    SCOPED_TRACE(taille);
    BancEditeur b(taille);
    b.fonctions.valeurs[232] = b.fonctions.valeurs[233] = b.fonctions.valeurs[234] = 1.f;
    b.ouvre();
    CControl* bouton = cherche(b.frame, 22);
    ASSERT_NE(bouton, nullptr);
    CPoint coin = bouton->getViewSize().getTopLeft();
    bouton->getParentView()->localToFrame(coin);
    CPoint souris(coin.x + 2, coin.y + bouton->getHeight() / 2);
    b.frame->onMouseMoved(souris, CButtonState());
    b.fonctions.indexEnCours = 22;
    b.edit->controlBeginEdit(bouton);
    b.edit->idle();
    ASSERT_EQ(b.edit->popUpAffiche(), 1);
    const CRect r = b.edit->popUpValeur()->getViewSize();
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, b.frame->getWidth());
    b.edit->controlEndEdit(bouton);
    EXPECT_EQ(b.edit->popUpAffiche(), 0);
    // A pick in the pattern menu: an edit bracket of its own, no bubble.
    CChoix* menu = b.edit->menuSequencer();
    ASSERT_NE(menu, nullptr);
    b.edit->controlBeginEdit(menu);
    b.edit->idle();
    EXPECT_EQ(b.edit->popUpAffiche(), 0);
    b.edit->controlEndEdit(menu);
    EXPECT_EQ(b.edit->popUpAffiche(), 0);
  }
}

}  // namespace
}  // namespace tolv
