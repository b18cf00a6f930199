// The product's widget factory: table sizes, scaled geometry, fixed-size
// bitmaps and out-of-range descriptors.

#include <gtest/gtest.h>

#include <vector>

#include "editor/ListeBitmaps.h"
#include "editor/SyntheVornInterfaceGUI.h"
#include "gui/Choix.h"
#include "gui/GestionBitMap.h"
#include "gui/Switch.h"
#include "tests/editor/BancEditeur.h"

namespace tolv {
namespace {

struct Fabrique {
  explicit Fabrique(double diviseur, double facteur) : frame(new ui::CFrame(ui::CRect(0, 0, 800, 600))) {
    ui::CBitmap::setResourceFolder(DossierBitmapsUnis());
    CGestionBitMap::EnregistrementInstance();
    f = std::make_unique<CSyntheVornInterfaceGUI>(frame);
    f->setTypeGUI(1, diviseur, facteur, frame);
  }
  ~Fabrique() {
    frame->forget();
    f.reset();
    CGestionBitMap::LiberationInstance();
  }
  ui::CFrame* frame;
  std::unique_ptr<CSyntheVornInterfaceGUI> f;
};

TEST(SyntheVornInterfaceGUI, TraiteFactorRoundsGeometryAtEachSize) {
  const double facteurs[5] = {2.0, 1.66796875, 1.5, 1.3359375, 1.0};
  const int attendus[5] = {32, 27, 24, 21, 16};
  for (int t = 0; t < 5; ++t) {
    Fabrique a(2.0 / facteurs[t], facteurs[t]);
    EXPECT_EQ(a.f->TraiteFactor(16), attendus[t]) << t;
    ASSERT_NE(a.f->GetTypeBoutonRotatif(0), nullptr);
    EXPECT_EQ(a.f->GetTypeBoutonRotatif(0)->rayonH, attendus[t]) << t;
  }
}

TEST(SyntheVornInterfaceGUI, EveryTableHasItsRowsAndNothingBeyond) {
  Fabrique a(2.0, 1.0);
  CSyntheVornInterfaceGUI& f = *a.f;
  struct {
    const char* genre;
    bool (*dernier)(CSyntheVornInterfaceGUI&, int);
    int nombre;
  } cas[] = {
      {"knob", [](CSyntheVornInterfaceGUI& f, int i) { return f.GetTypeBoutonRotatif(i) != nullptr; }, 2},
      {"fader", [](CSyntheVornInterfaceGUI& f, int i) { return f.GetTypeBoutonLineaire(i) != nullptr; }, 3},
      {"switch", [](CSyntheVornInterfaceGUI& f, int i) { return f.GetTypeSwitch(i) != nullptr; }, 5},
      {"position", [](CSyntheVornInterfaceGUI& f, int i) { return f.GetTypeSwitchXPos(i) != nullptr; }, 39},
      {"push", [](CSyntheVornInterfaceGUI& f, int i) { return f.GetTypeKick(i) != nullptr; }, 30},
      {"menu", [](CSyntheVornInterfaceGUI& f, int i) { return f.GetTypeChoix(i) != nullptr; }, 22},
      {"text", [](CSyntheVornInterfaceGUI& f, int i) { return f.GetTypeAfficheTexte(i) != nullptr; }, 13},
      {"bubble", [](CSyntheVornInterfaceGUI& f, int i) { return f.GetTypePopUp(i) != nullptr; }, 2},
      {"xypad", [](CSyntheVornInterfaceGUI& f, int i) { return f.GetTypeComposant2D(i) != nullptr; }, 2},
      {"curve", [](CSyntheVornInterfaceGUI& f, int i) { return f.GetTypeAffichageCourbe(i) != nullptr; }, 1},
      {"led", [](CSyntheVornInterfaceGUI& f, int i) { return f.GetTypeLed(i) != nullptr; }, 1},
      {"keyboard", [](CSyntheVornInterfaceGUI& f, int i) { return f.GetTypeClavierNouveau(i) != nullptr; },
       1},
      {"old keyboard", [](CSyntheVornInterfaceGUI& f, int i) { return f.GetTypeClavier(i) != nullptr; }, 0},
      {"meter", [](CSyntheVornInterfaceGUI& f, int i) { return f.GetTypeVuMetre(i) != nullptr; }, 0},
  };
  for (const auto& c : cas) {
    EXPECT_TRUE(c.nombre == 0 || c.dernier(f, c.nombre - 1)) << c.genre;
    EXPECT_FALSE(c.dernier(f, c.nombre)) << c.genre;
    EXPECT_FALSE(c.dernier(f, -1)) << c.genre;
  }
  // A builder given an index beyond its table builds and registers nothing.
  int vues = a.frame->getNbViews();
  EXPECT_EQ(f.InitSwitch(0, 0, 53, 5, 0, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(f.InitBoutonRotatif(0, 0, 0, 2, 0, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(a.frame->getNbViews(), vues);
  EXPECT_EQ(f.nombreEcouteurs(53), 0);
  EXPECT_TRUE(f.journal().empty());
}

// Fixed bitmaps keep their pixel size at every GUI size; scaled ones follow the divisor.
TEST(SyntheVornInterfaceGUI, FixedBitmapsKeepTheirSize) {
  for (double d : {1.0, 2.0}) {
    Fabrique a(d, 2.0 / d);
    CTypeSwitch* aide = a.f->GetTypeSwitch(2);
    ASSERT_NE(aide, nullptr);
    EXPECT_EQ(aide->largeurFrame, BitmapEditeur(9001)->largeur);
    EXPECT_EQ(aide->hauteurFrame, BitmapEditeur(9001)->hauteur);
    CTypeSwitch* led = a.f->GetTypeSwitch(3);
    EXPECT_EQ(led->largeurFrame, static_cast<int>(BitmapEditeur(11)->largeur / d));
    EXPECT_EQ(led->nbrFrame, 4);
  }
}

// Every entry a menu can show fits its face at every GUI size, left of the
// face's drop arrow: at worst in the condensed cut the menu falls back to,
// never cut with an ellipsis. The preset, pattern and look-for-patch menus
// hold library names and actions, whatever their length: an ellipsis is their
// rule (the toolkit's tests check it).
TEST(SyntheVornInterfaceGUI, EveryMenuEntryFitsItsFaceAtEverySize) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  ui::CDrawContext mesure(s);
  for (int t = 0; t < 5; ++t) {
    BancEditeur b(t);
    b.ouvre();
    std::vector<ui::CViewContainer*> a_voir = {b.frame};
    for (int p = 0; p < SyntheVornEdit::kNombrePanneaux; ++p)
      if (auto* c = b.edit->panneau(static_cast<SyntheVornEdit::Panneau>(p)).container) a_voir.push_back(c);
    int menus = 0;
    while (!a_voir.empty()) {
      ui::CViewContainer* c = a_voir.back();
      a_voir.pop_back();
      for (int i = 0; i < c->getNbViews(); ++i) {
        ui::CView* v = c->getView(i);
        if (auto* sous = dynamic_cast<ui::CViewContainer*>(v)) a_voir.push_back(sous);
        auto* m = dynamic_cast<CChoix*>(v);
        if (!m || (m->getStyle() & ui::kNoTextStyle)) continue;
        int tag = m->getTag();
        if (tag == 383 || tag == 384 || tag == 385 || tag == 386 || tag == 390) continue;
        ++menus;
        ui::CFontDesc* f = m->getFont();
        ui::CFontDesc etroite((f->getName() + " Condensed").c_str(), f->getSize(), f->getStyle());
        mesure.setFont(f->getName().find("Condensed") == std::string::npos ? &etroite : f);
        double place = m->getWidth() - 4 - m->getMargeDroite();  // the text inset is 2 on each side
        for (int e = 0; e < m->getNbEntries(); ++e) {
          ui::CMenuItem* entree = m->getEntry(e);
          if (entree->isSeparator() || entree->getSubmenu()) continue;
          EXPECT_LE(mesure.getStringWidth(entree->getTitle()), place)
              << "size " << t << ", menu " << m->getTag() << ": \"" << entree->getTitle() << "\"";
        }
      }
    }
    EXPECT_GE(menus, 10) << t;  // the walk reaches the toolbar and the panels
  }
  cairo_surface_destroy(s);
}

}  // namespace
}  // namespace tolv
