// Every text the running editor draws over its artwork (menu faces and open
// menus, fields, the dialog panels' widgets, the preset browser, the value
// bubble), at the five GUI sizes and in the states a musician meets: each
// text's ink lies where it can show (inside its box, inside the window), and
// it reads against the ground measured under it: 4.5:1 at least, 3:1 for a
// dimmed entry. The pictures stay in the test output folder to be looked at.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/SyntheVornEdit.h"
#include "gui/AfficheTexte.h"
#include "gui/Choix.h"
#include "gui/Palette.h"
#include "gui/PopUp.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/OptionMenu.h"
#include "host/signal/SignalKit.h"
#include "tests/editor/BancNavigateur.h"
#include "tests/editor/BibliothequeLongue.h"
#include "tests/kit/DossierTemp.h"
#include "tests/kit/FonctionsVSTFactices.h"

namespace tolv {
namespace {

using namespace ui;

const char* const kNoms[5] = {"100", "84", "75", "65", "50"};

void Note(const stTexteDessine& t, void* d) { static_cast<std::vector<stTexteDessine>*>(d)->push_back(t); }

// Renders the whole window with every text observed, keeps the picture and
// checks each text; returns how many were drawn.
size_t Verifie(CFrame* frame, const std::string& etat) {
  SCOPED_TRACE(etat);
  std::vector<stTexteDessine> textes;
  CDrawContext::setObservateurTexte(Note, &textes);
  cairo_surface_t* image = frame->rendu();
  CDrawContext::setObservateurTexte(nullptr, nullptr);
  const std::string dossier = kit::CheminSortie("window-texts");
  std::filesystem::create_directories(dossier);
  cairo_surface_write_to_png(image, (dossier + "/" + etat + ".png").c_str());
  cairo_surface_destroy(image);
  const CRect fenetre(0, 0, frame->getWidth(), frame->getHeight());
  for (const stTexteDessine& t : textes) {
    const double tol = 0.75;  // antialiasing may touch the next pixel
    EXPECT_TRUE(t.encre.left >= t.visible.left - tol && t.encre.right <= t.visible.right + tol &&
                t.encre.top >= t.visible.top - tol && t.encre.bottom <= t.visible.bottom + tol)
        << "\"" << t.texte << "\" cut: ink " << t.encre.left << ", " << t.encre.top << " - " << t.encre.right
        << ", " << t.encre.bottom << " in " << t.visible.left << ", " << t.visible.top << " - "
        << t.visible.right << ", " << t.visible.bottom;
    EXPECT_TRUE(t.encre.left >= -tol && t.encre.top >= -tol && t.encre.right <= fenetre.right + tol &&
                t.encre.bottom <= fenetre.bottom + tol)
        << "\"" << t.texte << "\" runs out of the window";
    const CColor encre = palette::Compose(t.couleur, t.fond);
    const double minimum = t.couleur == palette::kTexteInactif ? 3.0 : 4.5;
    EXPECT_GE(palette::Contraste(encre, t.fond), minimum)
        << "\"" << t.texte << "\" (" << int(encre.red) << ", " << int(encre.green) << ", " << int(encre.blue)
        << ") on (" << int(t.fond.red) << ", " << int(t.fond.green) << ", " << int(t.fond.blue) << ")";
  }
  return textes.size();
}

CMenuPopup* Popup(CFrame* f) { return dynamic_cast<CMenuPopup*>(f->getModalView()); }

// Opens `menu` and hovers entry `chemin[k]` of level k, opening each sub-menu.
void Ouvre(CFrame* f, COptionMenu* menu, const std::vector<int>& chemin) {
  ASSERT_TRUE(menu->popup());
  for (size_t k = 0; k < chemin.size(); ++k) {
    CPoint p = Popup(f)->rectEntree(static_cast<int>(k), chemin[k]).getCenter();
    Popup(f)->onMouseMoved(p, 0);
  }
}

// The window with the stand-in plug-in: the main panel, each dialog panel in
// turn and the option menu open down to its GUI sizes.
TEST(FenetreTextes, PanelsAndTheOptionMenuAtEverySize) {
  CBitmap::setResourceFolder(TOLV_RESSOURCES);
  for (int t = 0; t < 5; ++t) {
    CFonctionsVSTFactices fonctions;
    auto edit = std::make_unique<SyntheVornEdit>(&fonctions, t);
    CFrame* frame = new CFrame(edit->getTailleImage());
    edit->open(nullptr, frame);
    edit->MontrePanneau(SyntheVornEdit::kClavier);
    const std::string n = kNoms[t];
    EXPECT_GT(Verifie(frame, "main_" + n), 3u);
    for (int p = 0; p < SyntheVornEdit::kNombrePanneaux; ++p) {
      auto panneau = static_cast<SyntheVornEdit::Panneau>(p);
      // The browser has a test of its own; the information entry panel is never shown.
      if (!SyntheVornEdit::EstDialogue(panneau) || panneau == SyntheVornEdit::kViewPreset ||
          panneau == SyntheVornEdit::kSaisieInformation)
        continue;
      edit->MontrePanneau(panneau);
      EXPECT_EQ(edit->voileMontre(), 1);
      Verifie(frame, std::string("panel_") + SyntheVornEdit::NomPanneau(panneau) + "_" + n);
      edit->CachePanneau(panneau);
      EXPECT_EQ(edit->voileMontre(), 0);
    }
    // Display, then its GUI size sub-menu; then Misc.
    Ouvre(frame, edit->menuOption(), {0, 9});
    ASSERT_EQ(Popup(frame)->nombreNiveaux(), 3);
    EXPECT_GT(Verifie(frame, "menu_display_" + n), 15u);
    Popup(frame)->ferme();
    Ouvre(frame, edit->menuOption(), {1});
    Verifie(frame, "menu_misc_" + n);
    Popup(frame)->ferme();
    edit->close();
    frame->forget();
  }
}

// The editor over a long preset library: the toolbar's faces, the group
// menu three levels deep, the browser with its menu and its confirmation
// box, and the value bubble with the name for a knob at the window's left.
TEST(FenetreTextes, BrowserPresetMenusAndBubbleAtEverySize) {
  CBitmap::setResourceFolder(TOLV_RESSOURCES);
  const test::CDossierTemp temporaire("tolv-window-texts-");
  ASSERT_FALSE(temporaire.Chemin().empty());
  const std::string racine = temporaire.Chemin() + "/";
  ASSERT_TRUE(EcritBibliothequeLongue(racine, 40, 300));
  {  // One user preset with dates of its own.
    const std::string inf = racine + "User/preset1003.inf";
    std::string s;
    FILE* f = std::fopen(inf.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    std::fclose(f);
    s.replace(s.find("!DATE_MODIFICATION# 01/12/2026#"), 31, "!DATE_MODIFICATION# 05/06/2027#");
    f = std::fopen(inf.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(s.c_str(), f);
    std::fclose(f);
  }
  for (int t = 0; t < 5; ++t) {
    const std::string n = kNoms[t];
    BancNavigateur b(racine, t);
    b.edit->MontrePanneau(SyntheVornEdit::kClavier);
    // The faces show what their menus tick.
    for (CChoix* m : {b.edit->menuGroupe(), b.edit->menuSousGroupe(), b.edit->menuPreset()}) {
      ASSERT_NE(m->getCurrent(), nullptr);
      EXPECT_TRUE(m->getCurrent()->isChecked())
          << m->getTag() << " shows \"" << m->getCurrent()->getTitle() << "\"";
    }
    Ouvre(b.frame, b.edit->menuGroupe(), {1, 0});
    EXPECT_EQ(Popup(b.frame)->nombreNiveaux(), 3);
    Verifie(b.frame, "menu_groups_" + n);
    Popup(b.frame)->ferme();

    // The bubble with the parameter's name, for the LFO rate knob near the left edge.
    b.fonctions.setParameterAutomated(232, 1.f);
    b.fonctions.setParameterAutomated(233, 1.f);
    b.fonctions.setParameterAutomated(234, 1.f);
    CControl* bouton = BancNavigateur::Trouve<CControl>(b.frame, 22);
    ASSERT_NE(bouton, nullptr);
    CPoint souris = bouton->getViewSize().getCenter();
    b.frame->onMouseMoved(souris, 0);
    for (int i = 0; i < 7; ++i) b.edit->idle();
    ASSERT_EQ(b.edit->popUpAffiche(), 1);
    const CRect bulle = b.edit->popUpValeur()->getViewSize();
    EXPECT_GE(bulle.left, 0);
    EXPECT_LE(bulle.right, b.frame->getWidth());
    EXPECT_GE(bulle.top, 0);
    EXPECT_LE(bulle.bottom, b.frame->getHeight());
    const std::string texte = b.edit->popUpValeur()->getTexte();
    const size_t deux = texte.find(" : ");
    ASSERT_NE(deux, std::string::npos) << texte;
    EXPECT_GT(texte.size(), deux + 3) << "no value after the colon: \"" << texte << "\"";
    Verifie(b.frame, "bubble_" + n);
    CPoint ailleurs(2, 2);
    b.frame->onMouseMoved(ailleurs, 0);
    b.edit->idle();

    // The browser: two presets selected, then a user preset's menu, then its delete box.
    b.edit->OpenViewPreset(1);
    b.fonctions.setParameterAutomated(400, 1.f);
    b.edit->idle();
    CViewPreset* vue = b.edit->viewPreset();
    b.Clic(vue->RectLigne(6, 2));
    b.Clic(vue->RectLigne(6, 4), kLButton | kControl);
    EXPECT_EQ(b.edit->voileMontre(), 1);
    EXPECT_GT(Verifie(b.frame, "browser_" + n), 60u);
    // Right-clicked alone, a preset fills every field of the information strip,
    // its dates too.
    ASSERT_TRUE(b.ClicPreset(1003));
    ASSERT_TRUE(b.ClicPreset(1003, kRButton));
    ASSERT_TRUE(vue->MenuOuvert());
    auto* modifie = BancNavigateur::Trouve<CAfficheTexte>(b.Panneau(SyntheVornEdit::kViewPreset), 461);
    ASSERT_NE(modifie, nullptr);
    Verifie(b.frame, "browser_menu_" + n);
    EXPECT_STREQ(modifie->texteCompose(), " 05/06/2027");
    EXPECT_STREQ(b.edit->champNomVue()->getText(), "Keys 003");
    b.Clic(vue->RectEffacer());
    ASSERT_TRUE(vue->ConfirmEffacer());
    Verifie(b.frame, "browser_confirm_" + n);
  }
}

}  // namespace
}  // namespace tolv
