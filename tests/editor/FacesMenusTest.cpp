// What the faces of the MIDI settings panel's parameter menu and of the FIND
// menu say after a pick, over a real controller-side core and a long library:
// the face is read from what the editor draws, not from the menu's state.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "editor/SyntheVornEdit.h"
#include "gui/AfficheTexte.h"
#include "gui/Choix.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/FileSelector.h"
#include "presets/GestionPreset.h"
#include "tests/editor/BancEditeur.h"
#include "tests/editor/BancNavigateur.h"
#include "tests/editor/BibliothequeLongue.h"

namespace tolv {
namespace {

using namespace ui;

void Note(const stTexteDessine& t, void* d) { static_cast<std::vector<stTexteDessine>*>(d)->push_back(t); }

// The texts a fresh render of the window draws inside the face of `menu`.
std::string TexteFace(CFrame* frame, CView* menu) {
  CPoint coin = menu->getViewSize().getTopLeft();
  menu->localToFrame(coin);
  const CRect face(coin.x, coin.y, coin.x + menu->getWidth(), coin.y + menu->getHeight());
  std::vector<stTexteDessine> textes;
  CDrawContext::setObservateurTexte(Note, &textes);
  cairo_surface_destroy(frame->rendu());
  CDrawContext::setObservateurTexte(nullptr, nullptr);
  std::string s;
  for (const stTexteDessine& t : textes)
    if (face.pointInside(t.visible.getCenter())) s += t.texte;
  return s;
}

std::string SansBlancs(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct BancFaces : ::testing::Test {
  std::string racine;
  std::unique_ptr<BancNavigateur> b;
  void SetUp() override {
    CBitmap::setResourceFolder(DossierBitmapsUnis());
    const char* tmp = std::getenv("TMPDIR");
    std::string modele = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolv-faces-XXXXXX";
    ASSERT_NE(mkdtemp(modele.data()), nullptr);
    racine = modele + "/";
    ASSERT_TRUE(EcritBibliothequeLongue(racine, 40, 60));
    b = std::make_unique<BancNavigateur>(racine, 2);
    b->edit->MontrePanneau(SyntheVornEdit::kClavier);
  }
  void TearDown() override {
    b.reset();
    std::error_code ec;
    std::filesystem::remove_all(racine, ec);
  }
};

// Each controller sub-menu's pick: the face names the parameter that
// "Assigned to" names.
TEST_F(BancFaces, TheMidiParameterFaceNamesThePickedParameter) {
  b->edit->menuOption()->choisit(b->edit->menuOption(), 3);  // "Open MIDI settings panel"
  ASSERT_EQ(b->edit->panneau(SyntheVornEdit::kMidi).montre, 1);
  auto* menu = BancNavigateur::Trouve<CChoix>(b->Panneau(SyntheVornEdit::kMidi), 503);
  auto* assigne = BancNavigateur::Trouve<CAfficheTexte>(b->Panneau(SyntheVornEdit::kMidi), 506);
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(assigne, nullptr);
  EXPECT_EQ(TexteFace(b->frame, menu), "");  // nothing picked yet
  ASSERT_EQ(menu->getNbEntries(), 6);
  for (int k = 0; k < menu->getNbEntries(); ++k) {
    COptionMenu* sous = menu->getSubMenu(k);
    ASSERT_NE(sous, nullptr);
    for (int i : {0, static_cast<int>(sous->getNbEntries()) - 1}) {
      SCOPED_TRACE(std::string(menu->getEntry(k)->getTitle()) + " entry " + std::to_string(i));
      menu->choisit(sous, i);
      b->edit->idle();
      const std::string face = TexteFace(b->frame, menu);
      EXPECT_EQ(face, sous->getEntry(i)->getTitle());
      EXPECT_EQ(SansBlancs(face), SansBlancs(assigne->texteCompose()));
    }
  }
  // Opened again from the option menu, the panel shows no parameter.
  b->edit->menuOption()->choisit(b->edit->menuOption(), 3);
  b->edit->idle();
  EXPECT_EQ(TexteFace(b->frame, menu), "");
  // Ctrl+Cmd on a control opens it to learn that control's parameter.
  b->edit->OpenCloseFenetreMIDI(0, 0);
  const int cutoff = b->coeur.getIndexMidifiable(6);
  b->coeur.IndiqueBoutons(kControl | kApple, cutoff);
  b->coeur.IndiqueBoutons(0, cutoff);
  b->edit->idle();
  ASSERT_EQ(b->edit->panneau(SyntheVornEdit::kMidi).montre, 1);
  EXPECT_EQ(TexteFace(b->frame, menu), b->coeur.ParamName(cutoff, 1));
  EXPECT_EQ(SansBlancs(TexteFace(b->frame, menu)), SansBlancs(assigne->texteCompose()));
}

// Opened from a control (Control+Super click), the MIDI settings panel shows
// that control's parameter whole: its controller in each of the three maps and
// each map's channel, from the first opening on, and never what the parameter
// shown before left in a field.
TEST_F(BancFaces, TheMidiPanelOpenedFromAControlShowsThatControlsFields) {
  CSyntheVorn& c = b->coeur;
  constexpr int kCartes[3] = {-1, 0, 7};
  const struct {
    int tag;
    int controleurs[3];  // first, second and third map
    const char* textes[3];
  } boutons[] = {{7, {21, 71, 90}, {"21", "71", "90"}},  // Filter Res.
                 {6, {22, -1, -1}, {"22", "None", "None"}},
                 {7, {21, 71, 90}, {"21", "71", "90"}}};
  for (const auto& k : boutons)
    for (int m = 0; m < 3; ++m) c.SetControlMidi(c.getIndexMidi(k.tag), k.controleurs[m], kCartes[m]);
  c.SetControlChannelMidi(3, 0);
  c.SetControlChannelMidi(9, 7);
  auto champ = [&](int tag) -> std::string {
    auto* t = BancNavigateur::Trouve<CEditTexte>(b->Panneau(SyntheVornEdit::kMidi), tag);
    return t ? t->getText() : "no field";
  };
  for (const auto& k : boutons) {
    SCOPED_TRACE(k.tag);
    b->coeur.IndiqueBoutons(kControl | kApple, k.tag);
    b->coeur.IndiqueBoutons(0, k.tag);
    b->edit->idle();
    ASSERT_EQ(b->edit->panneau(SyntheVornEdit::kMidi).montre, 1);
    EXPECT_EQ(champ(504), k.textes[0]);
    EXPECT_EQ(champ(508), k.textes[1]);
    EXPECT_EQ(champ(512), k.textes[2]);
    EXPECT_EQ(champ(507), "3");
    EXPECT_EQ(champ(511), "9");
    b->edit->OpenCloseFenetreMIDI(0, 0);
  }
  c.DeAllocationControlMIDI();
}

// FIND lists the program library by group; a pick loads a preset's layers into
// a keyboard, and the face then names the group picked from, through the
// rebuilds that every program change (the A/B switch among them) sets off.
TEST_F(BancFaces, TheFindFaceNamesTheGroupPickedFromThroughProgramChanges) {
  CChoix* find = b->edit->menuLookForPatch();
  ASSERT_NE(find, nullptr);
  int bass = -1;
  for (int g = 0; g < find->getNbEntries(); ++g)
    if (std::string(find->getEntry(g)->getTitle()) == " Bass") bass = g;
  ASSERT_GT(bass, 0) << "the library has a Bass group after the first one";
  const std::string premier = find->getEntry(0)->getTitle();
  COptionMenu* preset = find->getSubMenu(bass)->getSubMenu(0)->getSubMenu(1);
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(TexteFace(b->frame, find).substr(0, 4), premier.substr(0, 4));

  find->choisit(preset, 0);  // "Lower"
  b->edit->idle();
  EXPECT_EQ(TexteFace(b->frame, find), " Bass");

  // A and B in turn, then the library rescanned: each rebuilds the menu.
  for (float ab : {1.f, 0.f}) {
    COptionMenu* avant = find->getSubMenu(bass);
    b->fonctions.setParameterAutomated(480, ab);
    for (int i = 0; i < 3; ++i) b->edit->idle();
    EXPECT_NE(find->getSubMenu(bass), avant) << "the A/B switch rebuilt the menu";
    EXPECT_EQ(TexteFace(b->frame, find), " Bass") << "after A/B " << ab;
  }
  b->edit->MiseAJourMenuLookForPatch();
  b->edit->idle();
  EXPECT_EQ(TexteFace(b->frame, find), " Bass");
}

// A command picked in the pattern menu (a delete given up with BACK, Save as
// or View with the browser closed unsaved) leaves the face naming the current
// pattern, as a delete given up leaves the group menu's face on its group.
TEST_F(BancFaces, ACommandLeavesThePatternAndGroupFacesOnTheCurrentItem) {
  // The user pattern in place: its Save and Delete are offered.
  CChoix* motifs = b->edit->menuSequencer();
  b->coeur.ChangeNomPreset(24, "Pat Three");
  ASSERT_EQ(b->coeur.NouveauPreset(24, 0), CGestionPreset::kSauveOk);
  for (int i = 0; i < 3; ++i) b->edit->idle();
  ASSERT_EQ(SansBlancs(TexteFace(b->frame, motifs)), "Pat Three") << b->edit->DumpMenus(386);
  // Picks the entry of `m` whose title starts with `debut`, then closes what it opened.
  auto commande = [&](CChoix* m, const std::string& debut) {
    int k = -1;
    for (int i = 0; i < m->getNbEntries() && k < 0; ++i)
      if (std::string(m->getEntry(i)->getTitle()).rfind(debut, 0) == 0) k = i;
    ASSERT_GE(k, 0) << debut << "\n" << b->edit->DumpMenus(m->getTag());
    ASSERT_TRUE(m->getEntry(k)->isEnabled()) << debut << "\n" << b->edit->DumpMenus(m->getTag());
    m->choisit(m, k);
    b->edit->idle();
    for (SyntheVornEdit::Panneau p :
         {SyntheVornEdit::kConfirmationDeletePreset, SyntheVornEdit::kConfirmationDeleteBank})
      if (b->edit->panneau(p).montre)
        b->Pousse(BancNavigateur::Trouve<CControl>(b->Panneau(p), 471));  // BACK
    if (b->edit->IsFenetrePresetOuverte())
      b->Pousse(BancNavigateur::Trouve<CControl>(b->Panneau(SyntheVornEdit::kViewPreset), 409));  // Close
    for (int i = 0; i < 3; ++i) b->edit->idle();
  };
  const struct {
    CChoix* menu;
    const char* commande;
  } cas[] = {{motifs, "Delete : "},
             {motifs, "Save as ..."},
             {motifs, " View Preset"},
             {b->edit->menuGroupe(), "Delete : "}};
  for (const auto& k : cas) {
    SCOPED_TRACE(std::to_string(k.menu->getTag()) + " " + k.commande);
    const std::string avant = TexteFace(b->frame, k.menu);
    ASSERT_FALSE(SansBlancs(avant).empty());
    commande(k.menu, k.commande);
    EXPECT_EQ(b->edit->IsFenetrePresetOuverte(), 0);
    EXPECT_EQ(TexteFace(b->frame, k.menu), avant);
  }
  EXPECT_EQ(SansBlancs(TexteFace(b->frame, motifs)), "Pat Three");
}

// The rename entry opened from the group or the sub-group menu, left every
// way (Escape, a dialog opened over it, the browser's CLOSE with the browser
// open, its OK): the menu's face names the current group again, not the
// command picked.
TEST_F(BancFaces, ARenameEntryLeftAnyWayLeavesTheGroupFacesOnTheirGroups) {
  SyntheVornEdit* e = b->edit.get();
  enum Facon { kEchap, kAutreDialogue, kFermeNavigateur, kOk };
  const struct {
    const char* nom;
    Facon facon;
  } facons[] = {
      {"Escape", kEchap}, {"help over it", kAutreDialogue}, {"CLOSE", kFermeNavigateur}, {"OK", kOk}};
  for (CChoix* m : {e->menuGroupe(), e->menuSousGroupe()})
    for (const auto& f : facons) {
      SCOPED_TRACE(std::to_string(m->getTag()) + " " + f.nom);
      const std::string avant = TexteFace(b->frame, m);
      ASSERT_FALSE(SansBlancs(avant).empty());
      if (f.facon == kFermeNavigateur) e->OpenViewPreset(1);
      int k = -1;
      for (int i = 0; i < m->getNbEntries() && k < 0; ++i)
        if (std::string(m->getEntry(i)->getTitle()) == "Rename ...") k = i;
      ASSERT_GE(k, 0);
      m->choisit(m, k);
      e->idle();
      ASSERT_EQ(e->panneau(SyntheVornEdit::kEditRename).montre, 1);
      switch (f.facon) {
        case kEchap:
          b->Touche(ui::VKEY_ESCAPE);
          break;
        case kAutreDialogue:
          b->Pousse(BancNavigateur::Trouve<CControl>(b->frame, 482));  // help, then closed
          break;
        case kFermeNavigateur:
          b->Pousse(BancNavigateur::Trouve<CControl>(b->Panneau(SyntheVornEdit::kViewPreset), 409));
          break;
        case kOk:  // the name it had
          b->Pousse(BancNavigateur::Trouve<CControl>(b->Panneau(SyntheVornEdit::kEditRename), 477));
          break;
      }
      for (int i = 0; i < 3; ++i) e->idle();
      EXPECT_EQ(e->panneau(SyntheVornEdit::kEditRename).montre, 0);
      EXPECT_EQ(e->IsFenetrePresetOuverte(), 0);
      EXPECT_EQ(TexteFace(b->frame, m), avant);
    }
}

// A sort picked from a preset menu's sort sub-menu is a command: the menu's
// face goes on naming the current item.
TEST_F(BancFaces, ASortPickLeavesThePresetFacesOnTheCurrentItem) {
  for (CChoix* m : {b->edit->menuGroupe(), b->edit->menuSousGroupe(), b->edit->menuSequencer()}) {
    SCOPED_TRACE(m->getTag());
    int tri = -1;
    for (int i = 0; i < m->getNbEntries(); ++i)
      if (COptionMenu* s = m->getSubMenu(i); s && (s->getTag() >= 237 && s->getTag() <= 239)) tri = i;
    ASSERT_GE(tri, 0);
    const std::string avant = TexteFace(b->frame, m);
    EXPECT_FALSE(SansBlancs(avant).empty());
    const std::string tri1 = m->getSubMenu(tri)->getEntry(1)->getTitle();
    m->choisit(m->getSubMenu(tri), 1);  // the menu may be rebuilt at once
    for (int i = 0; i < 3; ++i) b->edit->idle();
    const std::string apres = TexteFace(b->frame, m);
    EXPECT_NE(apres, tri1);
    if (m->getTag() == 386) {
      EXPECT_EQ(apres, avant);  // the pattern stays
    } else {                    // the groups follow the sort: the face names the ticked one
      ASSERT_NE(m->getCurrent(), nullptr);
      EXPECT_TRUE(m->getCurrent()->isChecked());
      EXPECT_EQ(apres, m->getCurrent()->getTitle());
    }
    for (int i = 0; i < m->getNbEntries(); ++i)
      if (COptionMenu* s = m->getSubMenu(i); s && (s->getTag() >= 237 && s->getTag() <= 239)) tri = i;
    m->choisit(m->getSubMenu(tri), 0);
    for (int i = 0; i < 3; ++i) b->edit->idle();
  }
}

// A pick of an item whose files went since the lists were read (deleted by
// another instance, removed or made unreadable outside the instrument),
// through every way the editor picks a program, a pattern or a layer: nothing
// is loaded, so the programs and every face (the preset, group and pattern
// menus, the name field) go on naming what plays; the missing-item panel says
// which kind of item is no longer there, and the item leaves the menus and
// the browser.
TEST_F(BancFaces, APickOfAnItemWhoseFilesWentLeavesTheFacesAndSaysSo) {
  CSyntheVorn& c = b->coeur;
  SyntheVornEdit* e = b->edit.get();
  using A = SyntheVornEdit;
  // A user program plays; a pattern and a layer of the user's are current,
  // each with another item of its kind beside it.
  c.LecturePresetMaj(1, 1013);
  for (int genre : {24, 41}) {
    c.ChangeNomPreset(genre, genre == 24 ? "Gone Pattern" : "Gone Layer");
    ASSERT_EQ(c.NouveauPreset(genre, 0), CGestionPreset::kSauveOk);
    c.ChangeNomPreset(genre, genre == 24 ? "Kept Pattern" : "Kept Layer");
    ASSERT_EQ(c.NouveauPreset(genre, 0), CGestionPreset::kSauveOk);
  }
  for (int i = 0; i < 3; ++i) e->idle();
  struct Place {
    int s, g, p;
  };
  // The item a pick loses: the program after the current one in its sub-group
  // (where the up arrow goes), the pattern and layer saved first.
  const auto Perdu = [&](int genre, Place* place) {
    const CGestionPreset& l = *c.Bibliotheque(genre);
    if (genre == 1) {
      *place = {l.RetourneGroupeCourant(7), l.RetourneGroupeCourant(8), 0};
      place->p = (l.RetournePresetCourant() + 1) % l.RetourneNombrePreset(7, place->s, place->g);
      return l.SelectionPreset(place->s, place->g, place->p);
    }
    for (int g = 0; g < l.RetourneNombreGroupe(8, 0); ++g)
      for (int sg = 0; sg < l.RetourneNombreSousGroupe(8, g); ++sg)
        for (int k = 0; k < l.RetourneNombrePreset(7, sg, g); ++k)
          if (std::strncmp(l.RetourneNomChampPreset(9, l.SelectionPreset(sg, g, k)), "Gone", 4) == 0) {
            *place = {sg, g, k};
            return l.SelectionPreset(sg, g, k);
          }
    return -1;
  };
  // A double click on the middle of the item's row (its left end holds the favourite mark).
  const auto Navigateur = [&](int genre, int numero) {
    e->OpenViewPreset(genre);
    b->Valeur(BancNavigateur::Trouve<CControl>(b->Panneau(SyntheVornEdit::kViewPreset), 400), 1.f);  // browse
    e->UpdateMenuField(-1);
    e->idle();
    const int ligne = b->Ligne(numero);
    if (ligne < 0) return false;
    CRect r = e->viewPreset()->RectLigne(6, ligne);
    r.left += r.getWidth() / 2;
    b->Clic(r, kLButton | kDoubleClick);
    return true;
  };
  struct Pick {
    const char* nom;
    int genre;
    std::function<bool(const Place&, int numero)> choisit;
  };
  const Pick picks[] = {
      {"preset menu", 1,
       [&](const Place& p, int) {
         e->menuPreset()->choisit(e->menuPreset(), p.p);
         return true;
       }},
      {"group menu", 1,
       [&](const Place& p, int) {
         CChoix* m = e->menuGroupe();
         COptionMenu* sous = m->getSubMenu(p.g) ? m->getSubMenu(p.g)->getSubMenu(p.s) : nullptr;
         if (sous) m->choisit(sous, p.p);
         return sous != nullptr;
       }},
      {"sub-group menu", 1,
       [&](const Place& p, int) {
         CChoix* m = e->menuSousGroupe();
         if (m->getSubMenu(p.s)) m->choisit(m->getSubMenu(p.s), p.p);
         return m->getSubMenu(p.s) != nullptr;
       }},
      {"preset up arrow", 1,
       [&](const Place&, int) {
         CControl* fleche = BancNavigateur::Trouve<CControl>(b->frame, 127);
         b->Pousse(fleche);
         return fleche != nullptr;
       }},
      {"program browser", 1, [&](const Place&, int n) { return Navigateur(1, n); }},
      {"FIND", 1,
       [&](const Place& p, int) {
         CChoix* m = e->menuLookForPatch();
         COptionMenu* g = m->getSubMenu(p.g);
         COptionMenu* s = g ? g->getSubMenu(p.s) : nullptr;
         COptionMenu* preset = s ? s->getSubMenu(p.p) : nullptr;
         if (preset) m->choisit(preset, 0);  // "Lower"
         return preset != nullptr;
       }},
      {"pattern menu", 24,
       [&](const Place& p, int) {
         CChoix* m = e->menuSequencer();
         if (m->getSubMenu(p.s)) m->choisit(m->getSubMenu(p.s), p.p);
         return m->getSubMenu(p.s) != nullptr;
       }},
      {"pattern browser", 24, [&](const Place&, int n) { return Navigateur(24, n); }},
      {"layer browser", 41, [&](const Place&, int n) { return Navigateur(41, n); }},
  };
  const struct {
    const char* nom;
    bool tombe;    // a tombstone in place of the tag file
    bool dossier;  // a folder in place of the parameter file
  } pertes[] = {{"parameter file removed", false, false},
                {"deleted: a tombstone", true, false},
                {"a folder for the parameter file", false, true}};
  const auto Chemin = [&](int genre, int numero, const char* extension) {
    char nom[32];
    std::snprintf(nom, sizeof nom, "preset%.4d%s", numero, extension);
    return racine + "User/" + (genre == 24 ? "Sequencer/" : genre == 41 ? "Layer/" : "") + nom;
  };
  const auto Lit = [](const std::string& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  // The two programs as they sound, and the names of what plays.
  const auto Joue = [&] {
    std::string t;
    for (const ParamProgramme_2_0& p : c.Zone().programmes) {
      t.append(reinterpret_cast<const char*>(p.layers), sizeof p.layers);
      for (int f = 1651; f < 3427; ++f) {  // keyboards, global and sequencer values
        const float v = LitFlottant(p, f);
        t.append(reinterpret_cast<const char*>(&v), sizeof v);
      }
    }
    const ParamProgramme_2_0& p = c.ProgrammeCourant();
    return t + p.infoProgramme.nom + "/" + p.infoSequenceur.nom + "/" + p.infoLayers[c.LayerCourant()].nom;
  };
  CChoix* faces[] = {e->menuGroupe(), e->menuSousGroupe(), e->menuPreset(), e->menuSequencer()};
  const std::map<int, std::string> textes = {{1, "The preset is no longer there."},
                                             {24, "The sequence is no longer there."},
                                             {41, "The layer is no longer there."}};

  for (const Pick& k : picks) {
    for (const auto& perte : pertes) {
      SCOPED_TRACE(std::string(k.nom) + ", " + perte.nom);
      Place place{};
      const int numero = Perdu(k.genre, &place);
      ASSERT_GE(numero, 1000);
      const std::string nom = c.Bibliotheque(k.genre)->RetourneNomChampPreset(9, numero);
      const std::string inf = Chemin(k.genre, numero, ".inf"), prt = Chemin(k.genre, numero, ".prt");
      const std::string texteInf = Lit(inf), textePrt = Lit(prt);
      const std::string joue = Joue();
      std::string avant[4];
      for (int i = 0; i < 4; ++i) avant[i] = TexteFace(b->frame, faces[i]);
      const std::string champNom = c.ParamToValue(416);

      if (perte.tombe) std::ofstream(inf, std::ios::binary) << "!removed#";
      std::remove(prt.c_str());
      if (perte.dossier) std::filesystem::create_directory(prt);
      ASSERT_TRUE(k.choisit(place, numero)) << e->DumpMenus();
      for (int i = 0; i < 3; ++i) e->idle();

      EXPECT_EQ(e->panneau(A::kElementAbsent).montre, 1);
      EXPECT_STREQ(e->TexteMessagePanneau(A::kElementAbsent), textes.at(k.genre).c_str());
      EXPECT_TRUE(Joue() == joue) << "what plays changed";
      EXPECT_EQ(c.ParamToValue(416), champNom);
      // The item is in no list: neither the menus nor the browser.
      EXPECT_EQ(e->DumpMenus().find(" " + nom + "\""), std::string::npos) << e->DumpMenus();
      if (e->IsFenetrePresetOuverte()) {
        EXPECT_EQ(e->viewPreset()->Listes().PositionNumero(numero), -1);
        b->Pousse(BancNavigateur::Trouve<CControl>(b->Panneau(A::kElementAbsent), 471));
        EXPECT_EQ(e->panneau(A::kElementAbsent).montre, 0);
        EXPECT_EQ(e->IsFenetrePresetOuverte(), 1) << "the browser stays open under the notice";
        b->Pousse(BancNavigateur::Trouve<CControl>(b->Panneau(A::kViewPreset), 409));  // Close
      } else {
        b->Pousse(BancNavigateur::Trouve<CControl>(b->Panneau(A::kElementAbsent), 471));
      }
      EXPECT_EQ(e->panneau(A::kElementAbsent).montre, 0);
      EXPECT_EQ(e->IsFenetreOuverte(), 0);
      for (int i = 0; i < 3; ++i) e->idle();
      for (int i = 0; i < 4; ++i) EXPECT_EQ(TexteFace(b->frame, faces[i]), avant[i]) << faces[i]->getTag();

      // The item back as it was, listed again.
      std::filesystem::remove_all(prt);
      std::ofstream(inf, std::ios::binary) << texteInf;
      std::ofstream(prt, std::ios::binary) << textePrt;
      c.InitImageDisquePresets();
      c.MiseAJourIndexCourant();
      c.MiseAJourAffichePreset(1, 1);
      e->MiseAjourMenuPresetSequencer(1);
      for (int i = 0; i < 3; ++i) e->idle();
    }
  }
}

// "User Preset Only" switched on and off again, with a factory program
// playing and no user program at all (the list is empty meanwhile): the
// three program faces name the program that plays, as they did before.
TEST(FacesUsine, TheFacesNameTheProgramThatPlaysAfterUserPresetOnlyGoesOnAndOff) {
  CBitmap::setResourceFolder(DossierBitmapsUnis());
  const char* tmp = std::getenv("TMPDIR");
  std::string modele = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolv-faces-XXXXXX";
  ASSERT_NE(mkdtemp(modele.data()), nullptr);
  const std::string racine = modele + "/";
  ASSERT_TRUE(EcritBibliothequeLongue(racine, 12, 0));
  {
    BancNavigateur b(racine, 2);
    CChoix* menus[3] = {b.edit->menuGroupe(), b.edit->menuSousGroupe(), b.edit->menuPreset()};
    std::string avant[3];
    for (int i = 0; i < 3; ++i) avant[i] = SansBlancs(TexteFace(b.frame, menus[i]));
    const std::string joue = b.coeur.RetourneNomPresetEdite(1);
    EXPECT_EQ(avant[2], joue);
    for (int fois = 0; fois < 2; ++fois) {
      CChoix* g = b.edit->menuGroupe();
      int k = -1;
      for (int i = 0; i < g->getNbEntries() && k < 0; ++i)
        if (std::string(g->getEntry(i)->getTitle()) == "User Preset Only") k = i;
      ASSERT_GE(k, 0) << b.edit->DumpMenus(383);
      g->choisit(g, k);
      for (int i = 0; i < 12; ++i) b.edit->idle();
      EXPECT_EQ(b.coeur.RetourneUsineCourant(1), 1) << "a factory program plays: its Save stays refused";
    }
    EXPECT_EQ(b.coeur.RetourneUseFactory(1, 11), 1);
    EXPECT_EQ(b.coeur.RetourneNomPresetEdite(1), joue);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SansBlancs(TexteFace(b.frame, menus[i])), avant[i]) << i;
  }
  std::error_code ec;
  std::filesystem::remove_all(racine, ec);
}

// Another instance deleted the program and the pattern that play here: once
// this editor's core read the folders again, the lists no longer hold them,
// what plays is as it was, and the faces go on naming it. No entry is ticked
// for it, none stands for it, and its Delete entries are off; a pick from
// the lists then plays the item picked, named so.
TEST_F(BancFaces, AfterAnotherInstanceDeletedWhatPlaysTheFacesStillNameIt) {
  CChoix* motifs = b->edit->menuSequencer();
  b->coeur.LecturePresetMaj(1, 1010);
  for (const char* nom : {"Pat One", "Pat Two"}) {
    b->coeur.ChangeNomPreset(24, nom);
    ASSERT_EQ(b->coeur.NouveauPreset(24, 0), CGestionPreset::kSauveOk);
  }
  for (int i = 0; i < 3; ++i) b->edit->idle();
  CChoix* menus[4] = {b->edit->menuGroupe(), b->edit->menuSousGroupe(), b->edit->menuPreset(), motifs};
  std::string avant[4];
  for (int i = 0; i < 4; ++i) avant[i] = SansBlancs(TexteFace(b->frame, menus[i]));
  ASSERT_EQ(avant[2], "Keys 010");
  ASSERT_EQ(avant[3], "Pat Two");
  const ParamProgramme_2_0 joue = b->coeur.ProgrammeCourant();

  CSyntheVorn autre(0);  // the other instance's controller
  autre.ChoisitDossiers((racine + "User/").c_str(), (racine + "Factory/").c_str());
  autre.SyntheVornInitConst(nullptr, nullptr);
  ASSERT_EQ(
      autre.EffaceChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1010),
      0);
  ASSERT_EQ(autre.EffaceChamp(24, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              joue.infoSequenceur.numero),
            0);
  const uint64_t autreDisque[3] = {1, 2, 3};  // what another core read: not what this one holds
  ASSERT_TRUE(b->coeur.SuitBibliothequesDisque(autreDisque));
  for (int i = 0; i < 3; ++i) b->edit->idle();

  // The sound as it was, under its names.
  EXPECT_EQ(std::memcmp(&b->coeur.ProgrammeCourant(), &joue, offsetof(ParamProgramme_2_0, infoProgramme)), 0);
  EXPECT_STREQ(b->coeur.ProgrammeCourant().infoProgramme.nom, "Keys 010");
  EXPECT_STREQ(b->coeur.ProgrammeCourant().infoSequenceur.nom, "Pat Two");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(SansBlancs(TexteFace(b->frame, menus[i])), avant[i]) << i;
  const std::string programmes = b->edit->DumpMenus(385), sequences = b->edit->DumpMenus(386);
  EXPECT_EQ(programmes.find("Keys 010\"\n"), std::string::npos) << programmes;
  EXPECT_EQ(programmes.find("[x]"), std::string::npos) << programmes;
  EXPECT_NE(programmes.find("\"Delete Preset : Keys 010\" (off)"), std::string::npos) << programmes;
  EXPECT_EQ(sequences.find("\" Pat Two\""), std::string::npos) << sequences;
  for (const char* entree : {"\" - Init -\" [x]", "\" Pat One\" [x]"})
    EXPECT_EQ(sequences.find(entree), std::string::npos) << sequences;
  EXPECT_NE(sequences.find("\"Delete : Pat Two\" (off)"), std::string::npos) << sequences;

  // Picked from the lists: the face names the item picked, ticked, and it can be deleted.
  CChoix* presets = b->edit->menuPreset();
  int k = -1;
  for (int i = 0; i < presets->getNbEntries() && k < 0; ++i)
    if (std::string(presets->getEntry(i)->getTitle()) == " Keys 017") k = i;
  ASSERT_GE(k, 0) << programmes;
  presets->choisit(presets, k);
  for (int i = 0; i < 3; ++i) b->edit->idle();
  EXPECT_STREQ(b->coeur.ProgrammeCourant().infoProgramme.nom, "Keys 017");
  EXPECT_EQ(SansBlancs(TexteFace(b->frame, presets)), "Keys 017");
  EXPECT_NE(b->edit->DumpMenus(385).find("\" Keys 017\" [x]"), std::string::npos) << b->edit->DumpMenus(385);
  EXPECT_NE(b->edit->DumpMenus(385).find("\"Delete Preset : Keys 017\"\n"), std::string::npos)
      << b->edit->DumpMenus(385);
}

// The toolbar's "Export Preset" of the program that plays, whose item another
// instance deleted while the export's file dialog was open: whether this
// editor's core read that instance's notice first (then Export is off, as
// Delete is) or not, the export writes no file, an earlier export at that
// path stays byte for byte, and the missing-item panel says that the preset
// is no longer there; the folder-error panel stays closed.
TEST_F(BancFaces, AnExportOfAProgramAnotherInstanceDeletedWritesNoFileAndSaysSo) {
  for (const bool lue : {true, false}) {
    SCOPED_TRACE(lue ? "the notice read" : "the notice held back");
    TearDown();
    SetUp();
    b->coeur.LecturePresetMaj(1, 1010);
    for (int i = 0; i < 3; ++i) b->edit->idle();
    ASSERT_NE(b->edit->DumpMenus(385).find("\"Export Preset\"\n"), std::string::npos);
    const std::string chemin = racine + "earlier.ekvo";
    {
      std::ofstream f(chemin, std::ios::binary);
      f << "an earlier export\n";
    }
    CNewFileSelector* dialogue = nullptr;
    CNewFileSelector::setCrochetModal([&dialogue](CNewFileSelector& s) { dialogue = &s; });
    CChoix* presets = b->edit->menuPreset();
    int k = -1;
    for (int i = 0; i < presets->getNbEntries(); ++i)
      if (std::string(presets->getEntry(i)->getTitle()) == "Export Preset") k = i;
    ASSERT_GE(k, 0);
    presets->choisit(presets, k);
    b->edit->idle();
    ASSERT_NE(dialogue, nullptr);

    CSyntheVorn autre(0);  // the other instance's controller
    autre.ChoisitDossiers((racine + "User/").c_str(), (racine + "Factory/").c_str());
    autre.SyntheVornInitConst(nullptr, nullptr);
    ASSERT_EQ(
        autre.EffaceChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1010),
        0);
    if (lue) {
      const uint64_t autreDisque[3] = {1, 2, 3};  // what another core read: not what this one holds
      ASSERT_TRUE(b->coeur.SuitBibliothequesDisque(autreDisque));
      for (int i = 0; i < 3; ++i) b->edit->idle();
      const std::string programmes = b->edit->DumpMenus(385);
      EXPECT_NE(programmes.find("\"Export Preset\" (off)"), std::string::npos) << programmes;
      EXPECT_NE(programmes.find("\"Delete Preset : Keys 010\" (off)"), std::string::npos) << programmes;
    }
    dialogue->choisit(chemin);
    for (int i = 0; i < 3; ++i) b->edit->idle();
    CNewFileSelector::setCrochetModal(nullptr);

    std::ifstream f(chemin, std::ios::binary);
    const std::string apres((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(apres, "an earlier export\n");
    EXPECT_EQ(b->edit->panneau(SyntheVornEdit::kElementAbsent).montre, 1);
    EXPECT_STREQ(b->edit->TexteMessagePanneau(SyntheVornEdit::kElementAbsent),
                 "The preset is no longer there.");
    EXPECT_EQ(b->edit->panneau(SyntheVornEdit::kErreurFolder).montre, 0);
    std::vector<std::string> restes;
    for (const auto& e : std::filesystem::directory_iterator(racine))
      if (e.is_regular_file()) restes.push_back(e.path().filename().string());
    EXPECT_EQ(restes, std::vector<std::string>{"earlier.ekvo"});  // no temporary file left
  }
}

}  // namespace
}  // namespace tolv
