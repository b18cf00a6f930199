// Every text the running editor draws over its artwork (menu faces and open
// menus, fields, the dialog panels' widgets, the preset browser, the value
// bubble), at the five GUI sizes and in the states a musician meets: each
// text's ink lies where it can show (inside its box, inside the window), and
// it reads against the ground measured under it: 4.5:1 at least, 3:1 for a
// dimmed entry. The browser's favourite and rejection marks, on and off, read
// at 3:1 at least. The pictures stay in the test output folder to be looked at.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The favourite and rejection marks beside every shown preset row, on and
// off, whatever the row's state: the mark's strongest pixel reads at 3:1 at
// least against the well under it (a pixel of the mark's box that the mark
// leaves bare). Counts each mark kind (star on, star off, cross on, cross off).
void VerifieMarques(BancNavigateur& b, const std::string& etat, int vus[4]) {
  SCOPED_TRACE(etat);
  CViewPreset* vue = b.edit->viewPreset();
  const stPanneau& p = b.edit->panneau(SyntheVornEdit::kViewPreset);
  cairo_surface_t* image = b.frame->rendu();
  cairo_surface_flush(image);
  const unsigned char* d = cairo_image_surface_get_data(image);
  const int pas = cairo_image_surface_get_stride(image);
  auto pixel = [&](int x, int y) {
    const uint32_t v = *reinterpret_cast<const uint32_t*>(d + y * pas + 4 * x);
    return CColor{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
  };
  const CListesPreset& l = vue->Listes();
  for (int ligne = 0; ligne < CListesPreset::kNbrLignes; ++ligne) {
    const CListesPreset::EntreePreset* e = l.Preset(l.DebutListe(6) + ligne);
    if (!e) break;
    const CRect r = vue->RectLigne(6, ligne);
    for (int marque = 0; marque < 2; ++marque) {
      const int x0 = (marque == 0 ? vue->XFavori(0) : vue->XRejete(0)) + static_cast<int>(p.gauche);
      const int x1 = (marque == 0 ? vue->XFavori(1) : vue->XRejete(1)) + static_cast<int>(p.gauche);
      const int y0 = static_cast<int>(r.top) + static_cast<int>(p.haut);
      const int y1 = static_cast<int>(r.bottom) + static_cast<int>(p.haut);
      const CColor fond = pixel(x0, y0);
      double meilleur = 1.0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) meilleur = std::max(meilleur, palette::Contraste(pixel(x, y), fond));
      const bool allume = marque == 0 ? e->favori > 0 : e->favori < 0;
      ++vus[2 * marque + (allume ? 0 : 1)];
      EXPECT_GE(meilleur, 3.0) << (marque == 0 ? "star" : "cross") << (allume ? " on" : " off") << " of row "
                               << ligne << " on (" << int(fond.red) << ", " << int(fond.green) << ", "
                               << int(fond.blue) << ")";
    }
  }
  cairo_surface_destroy(image);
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
      if (panneau == SyntheVornEdit::kMidi) {
        // The line a second row's LEARN brings under the rows.
        CControl* learn = BancNavigateur::Trouve<CControl>(frame, 509);
        ASSERT_NE(learn, nullptr);
        learn->setValue(1.f);
        edit->valueChanged(learn);
        ASSERT_STRNE(edit->TexteMessagePanneau(panneau), "");
        Verifie(frame, "panel_midi_second_row_" + n);
      }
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
    // A favourite and a rejected preset among the rows (not 1003, whose dates are checked below).
    vue->InitTablePreset(1);
    for (int ligne : {1, 3}) {
      const CListesPreset::EntreePreset* e = vue->Listes().Preset(vue->Listes().DebutListe(6) + ligne);
      ASSERT_NE(e, nullptr);
      if (e->numero != 1003)
        b.coeur.ChangeNomChamp(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               ligne == 1 ? 1 : -1, e->numero);
    }
    vue->InitTablePreset(1);
    b.edit->idle();
    b.Clic(vue->RectLigne(6, 2));
    b.Clic(vue->RectLigne(6, 4), kLButton | kControl);
    EXPECT_EQ(b.edit->voileMontre(), 1);
    EXPECT_GT(Verifie(b.frame, "browser_" + n), 60u);
    int marques[4] = {};
    VerifieMarques(b, "browser_marks_" + n, marques);
    for (int k = 0; k < 4; ++k) EXPECT_GT(marques[k], 0) << "mark kind " << k << " not shown";
    // A refused name said under the lists, then each reason the name entry gives, over the browser.
    b.edit->champNomVue()->setText("Semi; Colon");
    b.edit->valueChanged(b.edit->champNomVue());
    ASSERT_STRNE(b.edit->TexteMessagePanneau(SyntheVornEdit::kViewPreset), "");
    Verifie(b.frame, "browser_refused_name_" + n);
    CChoix* banques = b.edit->menuChampVue(SyntheVornEdit::kBanque);
    b.Valeur(banques, static_cast<float>(banques->getNbEntries() - 1));
    auto* saisie = BancNavigateur::Trouve<CTextEdit>(b.Panneau(SyntheVornEdit::kEditNom), 423);
    ASSERT_EQ(b.frame->getFocusView(), saisie);
    const struct {
      const char* nom;
      std::string texte;
    } refus[] = {{"characters", "Semi; Colon"}, {"empty", ""}, {"long", std::string(64, 'x')}};
    for (const auto& r : refus) {
      saisie->setText(r.texte.c_str());
      b.Touche(VKEY_RETURN);
      ASSERT_STRNE(b.edit->TexteMessagePanneau(SyntheVornEdit::kEditNom), "") << r.nom;
      Verifie(b.frame, std::string("name_entry_refused_") + r.nom + "_" + n);
    }
    b.Touche(VKEY_ESCAPE);
    ASSERT_EQ(b.edit->panneau(SyntheVornEdit::kEditNom).montre, 0);
    // The rename entry's own refusal: a group is never named as the factory bank.
    CChoix* groupes = b.edit->menuGroupe();
    for (int i = 0; i < groupes->getNbEntries(); ++i)
      if (!std::strcmp(groupes->getEntry(i)->getTitle(), "Rename ..."))
        b.Valeur(groupes, static_cast<float>(i));
    auto* renomme = BancNavigateur::Trouve<CTextEdit>(b.Panneau(SyntheVornEdit::kEditRename), 423);
    ASSERT_EQ(b.frame->getFocusView(), renomme);
    renomme->setText("Factory");
    b.Touche(VKEY_RETURN);
    ASSERT_STRNE(b.edit->TexteMessagePanneau(SyntheVornEdit::kEditRename), "");
    Verifie(b.frame, "rename_entry_refused_factory_" + n);
    b.Touche(VKEY_ESCAPE);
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

// Every menu face the window holds under `c`, panels included.
void Menus(CViewContainer* c, std::vector<CChoix*>& menus) {
  for (int i = 0; c && i < c->getNbViews(); ++i) {
    CView* v = c->getView(i);
    if (auto* m = dynamic_cast<CChoix*>(v)) menus.push_back(m);
    if (auto* sous = dynamic_cast<CViewContainer*>(v)) Menus(sous, menus);
  }
}

// Opens `menu` down its first branches (the option menu down to its GUI
// sizes) and checks the open levels: the texts of every level are drawn in
// the one menu type, and each sub-menu lies beside its parent, not over it.
void VerifieMenuOuvert(CFrame* f, CChoix* menu, const std::string& etat) {
  SCOPED_TRACE(etat);
  ASSERT_TRUE(menu->popup());
  CMenuPopup* popup = Popup(f);
  COptionMenu* m = menu;
  for (int k = 0; m && k < 6; ++k) {
    int entree = -1;
    if (menu->getTag() == 464) {
      entree = k == 0 ? 0 : (k == 1 ? 9 : -1);  // Display, then GUI size
    } else {
      for (int i = 0; entree < 0 && i < m->getNbEntries(); ++i)
        if (m->getSubMenu(i) && m->getSubMenu(i)->getNbEntries() > 0 && m->getEntry(i)->isEnabled())
          entree = i;
    }
    if (entree < 0 || !m->getSubMenu(entree)) break;
    CPoint p = popup->rectEntree(k, entree).getCenter();
    popup->onMouseMoved(p, 0);
    ASSERT_EQ(popup->nombreNiveaux(), k + 2);
    m = m->getSubMenu(entree);
  }
  for (int k = 1; k < popup->nombreNiveaux(); ++k) {
    const CRect a = popup->boite(k - 1), b = popup->boite(k);
    const bool recouvre = std::max(a.left, b.left) < std::min(a.right, b.right) &&
                          std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
    EXPECT_FALSE(recouvre) << "level " << k << " (" << b.left << ", " << b.top << " - " << b.right << ", "
                           << b.bottom << ") over its parent (" << a.left << ", " << a.top << " - " << a.right
                           << ", " << a.bottom << ")";
  }
  std::vector<stTexteDessine> textes;
  CDrawContext::setObservateurTexte(Note, &textes);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f->getWidth(), f->getHeight());
  {
    CDrawContext c(s);
    popup->draw(&c);
  }
  cairo_surface_destroy(s);
  CDrawContext::setObservateurTexte(nullptr, nullptr);
  EXPECT_FALSE(textes.empty());
  for (const stTexteDessine& t : textes)
    EXPECT_EQ(t.taille, palette::kTypeMenu.taille) << "\"" << t.texte << "\" in another type";
  Verifie(f, etat);
  popup->ferme();
}

// Every menu of the editor, open at every GUI size, over a long library: the
// main window's, the MIDI settings panel's and the browser's.
TEST(FenetreTextes, EveryMenuListsInOneTypeBesideItsParentAtEverySize) {
  CBitmap::setResourceFolder(TOLV_RESSOURCES);
  const char* tmp = std::getenv("TMPDIR");
  std::string modele = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolv-menus-XXXXXX";
  ASSERT_NE(mkdtemp(modele.data()), nullptr);
  const std::string racine = modele + "/";
  ASSERT_TRUE(EcritBibliothequeLongue(racine, 40, 120));
  for (int t = 0; t < 5; ++t) {
    const std::string n = kNoms[t];
    BancNavigateur b(racine, t);
    b.edit->MontrePanneau(SyntheVornEdit::kClavier);
    std::vector<CChoix*> menus;
    Menus(b.frame, menus);
    ASSERT_GE(menus.size(), 6u);
    for (CChoix* m : menus)
      if (m->getNbEntries() > 0)
        VerifieMenuOuvert(b.frame, m, "open_" + std::to_string(m->getTag()) + "_" + n);
    b.edit->menuOption()->choisit(b.edit->menuOption(), 3);  // the MIDI settings panel
    menus.clear();
    Menus(b.Panneau(SyntheVornEdit::kMidi), menus);
    ASSERT_EQ(menus.size(), 1u);
    VerifieMenuOuvert(b.frame, menus[0], "open_midi_" + n);
    b.edit->OpenCloseFenetreMIDI(0, 0);
    b.edit->OpenViewPreset(1);
    b.edit->idle();
    menus.clear();
    Menus(b.Panneau(SyntheVornEdit::kViewPreset), menus);
    for (CChoix* m : menus)
      if (m->getNbEntries() > 0)
        VerifieMenuOuvert(b.frame, m, "open_browser_" + std::to_string(m->getTag()) + "_" + n);
  }
  std::error_code ec;
  std::filesystem::remove_all(racine, ec);
}

}  // namespace
}  // namespace tolv
