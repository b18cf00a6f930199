// The drawing and window layer without a window: pixels, fonts, mouse routing,
// focus and text entry, option menus, timers and the file selector.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/Palette.h"
#include "gui/toolkit/FileSelector.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/OptionMenu.h"
#include "tests/gui/Banc.h"
#include "tests/kit/DossierTemp.h"

namespace tolv {
namespace {

using namespace ui;

TEST(DrawContext, AxisLinesCoverTheirHalfOpenSpanAndRectanglesTheirEdges) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
  {
    CDrawContext c(s);
    c.setFrameColor(kWhiteCColor);
    c.drawLine(CPoint(2, 5), CPoint(6, 5));
    c.drawLine(CPoint(10, 2), CPoint(10, 4));
    c.setFrameColor(CColor{255, 0, 0, 255});
    c.drawRect(CRect(12, 12, 16, 16));
  }
  EXPECT_EQ(Pixel(s, 1, 5).alpha, 0);
  for (int x = 2; x < 6; ++x) EXPECT_EQ(Pixel(s, x, 5), kWhiteCColor) << x;
  EXPECT_EQ(Pixel(s, 6, 5).alpha, 0);
  EXPECT_EQ(Pixel(s, 2, 4).alpha, 0);
  EXPECT_EQ(Pixel(s, 10, 3), kWhiteCColor);
  EXPECT_EQ(Pixel(s, 10, 4).alpha, 0);
  EXPECT_EQ(Pixel(s, 12, 12), (CColor{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(s, 15, 15), (CColor{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(s, 13, 13).alpha, 0);  // the inside stays empty
  cairo_surface_destroy(s);
}

TEST(DrawContext, EveryFontResolvesToTheInstalledDejaVuSans) {
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(NomFamilleResolue()));
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r;
  FcPattern* trouve = FcFontMatch(nullptr, p, &r);
  ASSERT_NE(trouve, nullptr);
  FcChar8* famille = nullptr;
  ASSERT_EQ(FcPatternGetString(trouve, FC_FAMILY, 0, &famille), FcResultMatch);
  EXPECT_STREQ(reinterpret_cast<const char*>(famille), "DejaVu Sans");
  FcPatternDestroy(trouve);
  FcPatternDestroy(p);
}

// A text display's text never inks past its box (inset and right margin):
// a text too wide takes the condensed cut, then loses its end to an ellipsis,
// whole UTF-8 characters at a time.
TEST(ParamDisplay, TextStaysInsideItsBoxLeftOfItsMargin) {
  struct Cas {
    const char* texte;
    CCoord largeur, marge;
  } cas[] = {
      {"Bass", 80, 0},
      {"Bass", 80, 20},
      {"A preset name far too long for its field", 80, 0},
      {"A preset name far too long for its field", 120, 18},
      {"\xc3\x89t\xc3\xa9 \xc3\xa0 l'\xc3\xa9"
       "cole \xc3\xa9l\xc3\xa9gante",
       60, 10},
      {"WWWWWWWW", 20, 4},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.texte);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 20);
    {
      CDrawContext ctx(s);
      CParamDisplay d(CRect(10, 0, 10 + c.largeur, 20), nullptr, kNoFrame);
      d.setBackColor(kTransparentCColor);
      d.setFontColor(kWhiteCColor);
      d.setFont(kNormalFont);
      d.setMargeDroite(c.marge);
      d.drawText(&ctx, c.texte, d.getViewSize());
    }
    cairo_surface_flush(s);
    int gauche = 200, droite = -1;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 200; ++x)
        if (Pixel(s, x, y).alpha > 40) {
          gauche = std::min(gauche, x);
          droite = std::max(droite, x);
        }
    EXPECT_GE(droite, gauche) << "no text drawn";
    EXPECT_GE(gauche, 10 + 2);
    EXPECT_LT(droite, 10 + c.largeur - 2 - c.marge);
    cairo_surface_destroy(s);
  }
}

TEST(Bitmap, DrawsTheFrameAtItsSourceOffsetAndScalesBySitsFactor) {
  CBitmap* b = Bande(4, 3, 3);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  {
    CDrawContext c(s);
    b->draw(&c, CRect(1, 1, 5, 4), CPoint(0, 6));  // frame 2
  }
  EXPECT_EQ(Pixel(s, 1, 1).red, 20);
  EXPECT_EQ(Pixel(s, 4, 3).red, 20);
  EXPECT_EQ(Pixel(s, 5, 1).alpha, 0);
  EXPECT_EQ(Pixel(s, 1, 4).alpha, 0);
  b->setScaleFactor(2.0);
  EXPECT_EQ(b->getWidth(), 2);
  EXPECT_EQ(b->getHeight(), 4.5);
  cairo_surface_destroy(s);
  b->forget();
}

// A resource's size comes from its file's header; its pixels are read at the
// first use, premultiplied as cairo draws them; a file that is no PNG gives
// an empty bitmap.
TEST(Bitmap, ReadsTheSizeFirstAndThePixelsWhenFirstUsed) {
  const test::CDossierTemp temporaire("tolv-bitmap-");
  ASSERT_FALSE(temporaire.Chemin().empty());
  const std::string& dossier = temporaire.Chemin();
  cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 6, 4);
  cairo_t* cr = cairo_create(png);
  cairo_set_source_rgba(cr, 1, 0.5, 0, 0.5);  // half-transparent orange
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(png, (dossier + "/bmp00007.png").c_str());
  cairo_surface_destroy(png);
  std::FILE* f = std::fopen((dossier + "/bmp00008.png").c_str(), "w");
  std::fputs("not a picture at all, long enough for a header", f);
  std::fclose(f);
  std::string avant = CBitmap::getResourceFolder();
  CBitmap::setResourceFolder(dossier);
  CBitmap* b = new CBitmap(CResourceDescription(7));
  CBitmap* faux = new CBitmap(CResourceDescription(8));
  CBitmap* absent = new CBitmap(CResourceDescription(9));
  EXPECT_EQ(b->getWidth(), 6);
  EXPECT_EQ(b->getHeight(), 4);
  EXPECT_TRUE(b->isLoaded());
  std::remove((dossier + "/bmp00007.png").c_str());  // read only when used: now it is gone
  EXPECT_EQ(b->getSurface(), nullptr);
  b->forget();
  for (CBitmap* vide : {faux, absent}) {
    EXPECT_FALSE(vide->isLoaded());
    EXPECT_EQ(vide->getWidth(), 0);
    EXPECT_EQ(vide->getSurface(), nullptr);
    vide->forget();
  }
  // The pixels as cairo holds them: 0xAARRGGBB premultiplied.
  png = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 6, 4);
  cr = cairo_create(png);
  cairo_set_source_rgba(cr, 1, 0.5, 0, 0.5);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(png);
  uint32_t attendu = *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(png));
  cairo_surface_write_to_png(png, (dossier + "/bmp00007.png").c_str());
  cairo_surface_destroy(png);
  b = new CBitmap(CResourceDescription(7));
  ASSERT_NE(b->getSurface(), nullptr);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(b->getSurface())), attendu);
  b->forget();
  CBitmap::setResourceFolder(avant);
}

// Dirty views far apart or crossing are redrawn each in its own rectangle,
// one inside or beside another as their union; past eight rectangles the
// closest merge, all covered.
TEST(Frame, RedrawsSeparateZonesAloneAndMergesOverlappingOnes) {
  CFrame* frame = new CFrame(CRect(0, 0, 400, 300));
  auto vue = [frame](CRect r) {
    auto* v = new CView(r);
    frame->addView(v);
    return v;
  };
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 300);
  CDrawContext c(s);
  frame->dessineZoneInvalide(c);
  struct Cas {
    std::vector<CRect> rects;
    double pixels;
    CRect bornes;
  } cas[] = {
      {{CRect(10, 10, 30, 30), CRect(300, 200, 340, 240)}, 400 + 1600, CRect(10, 10, 340, 240)},
      {{CRect(10, 10, 30, 30), CRect(20, 20, 40, 40)}, 800, CRect(10, 10, 40, 40)},
      {{CRect(10, 10, 30, 30), CRect(20, 10, 40, 30)}, 600, CRect(10, 10, 40, 30)},
      {{CRect(10, 10, 60, 60), CRect(20, 20, 30, 30)}, 2500, CRect(10, 10, 60, 60)},
      {{CRect(0, 0, 10, 10), CRect(30, 0, 40, 10), CRect(60, 0, 70, 10), CRect(90, 0, 100, 10),
        CRect(120, 0, 130, 10), CRect(150, 0, 160, 10), CRect(180, 0, 190, 10), CRect(210, 0, 220, 10),
        CRect(380, 290, 390, 300)},
       1100,
       CRect(0, 0, 390, 300)},  // the first two merged into one of 40 by 10
  };
  for (const Cas& k : cas) {
    for (const CRect& r : k.rects) vue(r)->invalid();
    double pixels = 0;
    EXPECT_EQ(frame->dessineZoneInvalide(c, &pixels), k.bornes);
    EXPECT_EQ(pixels, k.pixels);
    EXPECT_TRUE(frame->dessineZoneInvalide(c).isEmpty());
  }
  cairo_surface_destroy(s);
  frame->forget();
}

// A view that records what reaches it and answers presses as it is told.
class CVueTemoin : public CView {
 public:
  CVueTemoin(const CRect& r, CMouseEventResult reponse) : CView(r), reponse(reponse) {}
  CMouseEventResult onMouseDown(CPoint& p, const CButtonState&) override {
    journal += "down(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
    return reponse;
  }
  CMouseEventResult onMouseMoved(CPoint& p, const CButtonState&) override {
    journal += "move(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
    return kMouseEventHandled;
  }
  CMouseEventResult onMouseUp(CPoint&, const CButtonState&) override {
    journal += "up";
    return kMouseEventHandled;
  }
  CMouseEventResult onMouseEntered(CPoint&, const CButtonState&) override {
    journal += "enter";
    return kMouseEventHandled;
  }
  CMouseEventResult onMouseExited(CPoint&, const CButtonState&) override {
    journal += "exit";
    return kMouseEventHandled;
  }
  CMouseEventResult reponse;
  std::string journal;
};

TEST(Frame, UnhandledPressesFallThroughAndTheHandlerKeepsTheGestureInItsParentsCoordinates) {
  Banc b;
  auto* panneau = new CViewContainer(CRect(100, 100, 300, 300));
  b.frame->addView(panneau);
  auto* dessous = new CVueTemoin(CRect(0, 0, 50, 50), kMouseEventHandled);
  auto* dessus = new CVueTemoin(CRect(0, 0, 50, 50), kMouseEventNotHandled);
  panneau->addView(dessous);
  panneau->addView(dessus);
  b.presse(110, 120);
  b.bouge(400, 90);  // outside everything: still the gesture's view
  b.relache(400, 90);
  b.bouge(120, 120, 0);  // no gesture: moves go to the view under the pointer
  EXPECT_EQ(dessus->journal, "down(10,20)entermove(20,20)");
  EXPECT_EQ(dessous->journal, "down(10,20)move(300,-10)up");
  EXPECT_EQ(b.frame->getViewAt(CPoint(120, 120), true), dessus);
}

TEST(Control, EditBracketsReachTheListenerOncePerGestureAndAStrayEndIsIgnored) {
  CEcouteurTest e;
  auto* c = new CControl(CRect(0, 0, 10, 10), &e, 7);
  c->endEdit();
  c->beginEdit();
  c->beginEdit();
  c->endEdit();
  c->endEdit();
  c->endEdit();
  EXPECT_EQ(e.journal, (std::vector<std::string>{"begin(7)", "end(7)"}));
  c->forget();
}

TEST(TextEdit, ReturnCommitsOnceEscapeCancelsAndAPressElsewhereCommits) {
  Banc b;
  auto* champ = new CTextEdit(CRect(10, 10, 110, 30), &b.ecouteur, 3, "old");
  b.frame->addView(champ);
  EXPECT_EQ(b.presse(20, 20), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
  EXPECT_EQ(b.frame->getFocusView(), champ);
  b.touche(0, VKEY_BACK);
  b.touche('n');
  b.touche('e');
  b.touche('w');
  EXPECT_TRUE(b.ecouteur.journal.empty());
  b.touche(0, VKEY_RETURN);
  EXPECT_STREQ(champ->getText(), "olnew");
  EXPECT_EQ(b.ecouteur.journal.size(), 1u);
  EXPECT_EQ(b.frame->getFocusView(), nullptr);

  b.presse(20, 20);
  b.touche('x');
  b.touche(0, VKEY_ESCAPE);
  EXPECT_STREQ(champ->getText(), "olnew");
  EXPECT_EQ(b.ecouteur.journal.size(), 1u);

  b.presse(20, 20);
  b.touche('!');
  b.presse(500, 500);
  EXPECT_STREQ(champ->getText(), "olnew!");
  EXPECT_EQ(b.ecouteur.journal.size(), 2u);
}

// A menu with a separator, a disabled entry and a sub-menu:
//   0 "One", 1 "-", 2 "Two" (disabled), 3 "Three", 4 "More" -> {"A", "B"}
struct BancMenu : Banc {
  COptionMenu* menu;
  COptionMenu* sous;
  CEcouteurTest ecouteurSous;
  BancMenu() {
    menu = new COptionMenu(CRect(20, 20, 120, 40), &ecouteur, 11);
    sous = new COptionMenu(CRect(), &ecouteurSous, 12);
    sous->addEntry("A");
    sous->addEntry("B");
    menu->addEntry("One");
    menu->addEntry("-");
    menu->addEntry("Two", CMenuItem::kDisabled);
    menu->addEntry("Three");
    menu->addEntry(sous, "More");
    sous->forget();
    frame->addView(menu);
  }
  CMenuPopup* popup() { return dynamic_cast<CMenuPopup*>(frame->getModalView()); }
  CPoint centre(int niveau, int i) { return popup()->rectEntree(niveau, i).getCenter(); }
};

TEST(OptionMenu, PicksCountSeparatorsAndSkipDisabledEntries) {
  BancMenu b;
  b.presse(30, 30);
  ASSERT_NE(b.popup(), nullptr);
  EXPECT_TRUE(b.menu->estOuvert());
  CPoint p = b.centre(0, 2);  // disabled: nothing happens
  b.presse(p.x, p.y);
  b.relache(p.x, p.y);
  ASSERT_NE(b.popup(), nullptr);
  p = b.centre(0, 1);  // separator: nothing either
  b.presse(p.x, p.y);
  b.relache(p.x, p.y);
  ASSERT_NE(b.popup(), nullptr);
  p = b.centre(0, 3);
  b.presse(p.x, p.y);
  b.relache(p.x, p.y);
  EXPECT_EQ(b.popup(), nullptr);
  EXPECT_FALSE(b.menu->estOuvert());
  EXPECT_EQ(b.ecouteur.journal, (std::vector<std::string>{"begin(11)", "valueChanged(11,3.000)", "end(11)"}));
  EXPECT_STREQ(b.menu->getCurrent()->getTitle(), "Three");
}

TEST(OptionMenu, ASubMenuPickIsReportedByTheSubMenuInsideTheTopMenusBracket) {
  BancMenu b;
  b.presse(30, 30);
  CPoint p = b.centre(0, 4);
  b.bouge(p.x, p.y, 0);
  ASSERT_EQ(b.popup()->nombreNiveaux(), 2);
  p = b.centre(1, 1);
  b.bouge(p.x, p.y, 0);
  b.presse(p.x, p.y);
  b.relache(p.x, p.y);
  EXPECT_EQ(b.popup(), nullptr);
  EXPECT_EQ(b.ecouteurSous.journal, (std::vector<std::string>{"valueChanged(12,1.000)"}));
  EXPECT_EQ(b.ecouteur.journal, (std::vector<std::string>{"begin(11)", "end(11)"}));
  EXPECT_EQ(b.sous->getCurrentIndex(), 1);
  // The branch taken is current above the pick: a face can name it.
  EXPECT_EQ(b.menu->getCurrentIndex(), 4);
}

// Two levels whose entries are `titres` long, the face at `x` in a window
// `largeur` wide: the sub-menu opens beside its parent, to its right where
// the window has room, else to its left; where neither side has room it
// lies against the window's edge on the roomier side.
TEST(OptionMenu, ASubMenuOpensBesideItsParentWhereTheWindowHasRoom) {
  enum Cote { kDroite, kGauche, kBordGauche, kBordDroit };
  struct Cas {
    int largeur;
    double x;
    const char* titre;
    Cote cote;
  } const kCas[] = {
      {800, 20, "Entry", kDroite},
      {800, 690, "Entry", kGauche},
      {800, 400, "A rather long entry title", kGauche},
      {380, 150, "A rather long entry title", kBordGauche},
      {380, 20, "A rather long entry title", kBordDroit},
  };
  for (const Cas& c : kCas) {
    SCOPED_TRACE(std::to_string(c.largeur) + " / " + std::to_string(c.x));
    Banc b(c.largeur, 400);
    auto* menu = new COptionMenu(CRect(c.x, 20, c.x + 100, 40), &b.ecouteur, 11);
    auto* sous = new COptionMenu(CRect(), &b.ecouteur, 12);
    for (int i = 0; i < 3; ++i) sous->addEntry(c.titre);
    menu->addEntry(c.titre);
    menu->addEntry(sous, c.titre);
    sous->forget();
    b.frame->addView(menu);
    b.presse(c.x + 10, 30);
    auto* popup = dynamic_cast<CMenuPopup*>(b.frame->getModalView());
    ASSERT_NE(popup, nullptr);
    CPoint p = popup->rectEntree(0, 1).getCenter();
    b.bouge(p.x, p.y, 0);
    ASSERT_EQ(popup->nombreNiveaux(), 2);
    const CRect parent = popup->boite(0), boite = popup->boite(1);
    EXPECT_GE(boite.left, 0);
    EXPECT_LE(boite.right, c.largeur);
    EXPECT_EQ(boite.top, parent.top + 18);  // level with its entry
    switch (c.cote) {
      case kDroite:
        EXPECT_EQ(boite.left, parent.right);
        break;
      case kGauche:
        EXPECT_EQ(boite.right, parent.left);
        break;
      case kBordGauche:
        EXPECT_EQ(boite.left, 0);
        EXPECT_LT(boite.right, parent.right);
        break;
      case kBordDroit:
        EXPECT_EQ(boite.right, c.largeur);
        EXPECT_GT(boite.left, parent.left);
        break;
    }
    popup->ferme();
  }
}

// Whatever type the faces use, an open menu lists every level in the one menu type.
TEST(OptionMenu, EveryLevelListsInTheMenuTypeWhateverTheFacesType) {
  for (double taille : {8.0, 30.0}) {
    BancMenu b;
    auto* police = new CFontDesc("DejaVu Sans Condensed", taille, kBoldFace);
    b.menu->setFont(police);
    police->forget();
    b.presse(30, 30);
    CPoint p = b.centre(0, 4);
    b.bouge(p.x, p.y, 0);
    ASSERT_EQ(b.popup()->nombreNiveaux(), 2);
    std::vector<stTexteDessine> textes;
    CDrawContext::setObservateurTexte(
        [](const stTexteDessine& t, void* d) { static_cast<std::vector<stTexteDessine>*>(d)->push_back(t); },
        &textes);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600);
    {
      CDrawContext c(s);
      b.popup()->draw(&c);
    }
    cairo_surface_destroy(s);
    CDrawContext::setObservateurTexte(nullptr, nullptr);
    ASSERT_EQ(textes.size(), 6u);  // four entries, no separator text, and two in the sub-menu
    for (const stTexteDessine& t : textes) EXPECT_EQ(t.taille, palette::kTypeMenu.taille) << t.texte;
    b.popup()->ferme();
  }
}

TEST(OptionMenu, EscapeOrAPressOutsideClosesWithoutAPick) {
  BancMenu b;
  b.presse(30, 30);
  b.touche(0, VKEY_ESCAPE);
  EXPECT_EQ(b.popup(), nullptr);
  b.presse(30, 30);
  b.presse(700, 500);
  EXPECT_EQ(b.popup(), nullptr);
  EXPECT_TRUE(b.ecouteur.journal.empty());
  // Keys walk the enabled entries: down, down lands on "Three" past the separator and "Two".
  b.presse(30, 30);
  b.touche(0, VKEY_DOWN);
  b.touche(0, VKEY_DOWN);
  b.touche(0, VKEY_RETURN);
  EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{3.f}));
}

// A view that holds the keyboard (as the preset browser's list does) under an
// open menu: the menu has the keys while it is open, the view after it closed.
TEST(OptionMenu, AnOpenMenuHasTheKeysBeforeTheFocusView) {
  struct CVueClavier : CView {
    CVueClavier() : CView(CRect(0, 0, 800, 600)) { setWantsFocus(true); }
    int32 onKeyDown(VstKeyCode&) override {
      ++touches;
      return 1;
    }
    int touches = 0;
  };
  BancMenu b;
  auto* vue = new CVueClavier;
  b.frame->addView(vue);
  b.frame->removeView(b.menu, false);
  b.frame->addView(b.menu);  // the menu's face above the view
  b.frame->setFocusView(vue);
  b.presse(30, 30);
  ASSERT_NE(b.popup(), nullptr);
  EXPECT_EQ(b.frame->getFocusView(), vue);
  b.touche(0, VKEY_DOWN);
  b.touche(0, VKEY_DOWN);
  b.touche(0, VKEY_RETURN);
  EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{3.f}));
  EXPECT_EQ(b.popup(), nullptr);
  EXPECT_EQ(vue->touches, 0);
  b.touche(0, VKEY_DOWN);
  EXPECT_EQ(vue->touches, 1);
}

TEST(OptionMenu, CurrentEntryFollowsIndexesAndSkipsSeparators) {
  BancMenu b;
  EXPECT_FALSE(b.menu->setCurrent(1));
  EXPECT_TRUE(b.menu->setCurrent(1, false));  // the second entry that is not a separator
  EXPECT_EQ(b.menu->getCurrentIndex(), 2);
  b.menu->setValue(3.4f);
  EXPECT_EQ(b.menu->getCurrentIndex(), 3);
}

TEST(Timer, FiresOncePerElapsedPeriodAndNotAfterStop) {
  int appels = 0;
  CTimer t([&](CTimer*) { ++appels; }, 50);
  uint64_t debut = CTimer::HorlogeMs();
  CTimer::TraiteEcheances(debut + 10);
  EXPECT_EQ(appels, 0);
  CTimer::TraiteEcheances(debut + 60);
  CTimer::TraiteEcheances(debut + 70);
  EXPECT_EQ(appels, 1);
  CTimer::TraiteEcheances(debut + 200);
  EXPECT_EQ(appels, 2);
  t.stop();
  CTimer::TraiteEcheances(debut + 1000);
  EXPECT_EQ(appels, 2);
}

TEST(FileSelector, TheDialogIsDrivenThroughTheHookAndCancelsWithoutOne) {
  const test::CDossierTemp temporaire("tolv-selecteur-");
  ASSERT_FALSE(temporaire.Chemin().empty());
  const std::string& dossier = temporaire.Chemin();
  std::FILE* f = std::fopen((dossier + "/banque.ekvo").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  Banc b;
  CNewFileSelector* s = CNewFileSelector::create(b.frame);
  s->setInitialDirectory(dossier.c_str());
  EXPECT_FALSE(s->runModal());  // offscreen, no hook: cancelled

  CNewFileSelector::setCrochetModal([&](CNewFileSelector& sel) {
    CDialogueFichier* d = sel.getDialogue();
    ASSERT_EQ(d->getEntrees().size(), 2u);  // "../" and the file
    EXPECT_EQ(d->getEntrees()[1], "banque.ekvo");
    CPoint p = d->rectEntree(1).getCenter(), ok = d->rectBoutonOk().getCenter();
    p.offset(d->getViewSize().left, d->getViewSize().top);
    ok.offset(d->getViewSize().left, d->getViewSize().top);
    b.presse(p.x, p.y);
    b.presse(ok.x, ok.y);
  });
  EXPECT_TRUE(s->runModal());
  ASSERT_EQ(s->getNumSelectedFiles(), 1);
  EXPECT_EQ(std::string(s->getSelectedFile(0)), dossier + "/banque.ekvo");
  EXPECT_EQ(b.frame->getModalView(), nullptr);
  EXPECT_EQ(b.frame->getNbViews(), 0);

  CNewFileSelector::setCrochetModal([&](CNewFileSelector&) { b.touche(0, VKEY_ESCAPE); });
  EXPECT_FALSE(s->runModal());
  CNewFileSelector::setCrochetModal(nullptr);
  s->forget();
}

}  // namespace
}  // namespace tolv
