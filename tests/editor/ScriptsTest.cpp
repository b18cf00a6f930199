// Scripted sessions replayed against the editor with a recording plug-in
// stand-in, each compared with its stored log; and the preset menu trees of
// a small library against their stored dump.
//
// Script lines (tests/editor/scripts/<name>.script):
//   bibliotheque <petite|vide|sansgroupe|grande>   load the stand-in's library, then open
//   param <index> <value>                          the plug-in's parameter value
//   menu <tag> <i1> ... <ik>                       pick entry ik of the sub-menu reached by i1.. in menu
//   <tag> bouton <tag> <value>                           a control of that tag reports the value texte <tag>
//   <text...>                          a text field of that tag commits the text dialogue <path>|annule how
//   the next file dialog answers souris <x> <y>                                 the mouse moves there glisse
//   <tag> <0|1>                             a drag of the control starts or ends idle <n> n idle passes pwm
//   <which> <state> / midi <open> <index> / alerte <flag>   display updates rebuild the plug-in asks for
//   every menu to be rebuilt etat                                           prints the dialog panels shown
//   and the bubble menus / dump <tag>                             the menu trees, or one of them compte <tag>
//   <i1> ...                          a (sub-)menu's entry count and last two entries import <result> what
//   the next pattern import answers
// The log echoes each line ("> ...") followed by what reached the plug-in.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "editor/SyntheVornEdit.h"
#include "gui/Choix.h"
#include "gui/PopUp.h"
#include "gui/toolkit/FileSelector.h"
#include "host/signal/SignalKit.h"
#include "tests/editor/BancEditeur.h"
#include "tests/kit/BibliothequeFactice.h"

namespace tolv {
namespace {

using namespace ui;

std::string lit(const std::string& chemin) {
  std::ifstream f(chemin);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

CControl* cherche(CView* v, int tag, int profondeur = 0) {
  if (!v || profondeur > 6) return nullptr;
  if (auto* c = dynamic_cast<CControl*>(v); c && c->getTag() == tag) return c;
  if (auto* cont = dynamic_cast<CViewContainer*>(v))
    for (int i = 0; i < cont->getNbViews(); ++i)
      if (CControl* c = cherche(cont->getView(i), tag, profondeur + 1)) return c;
  return nullptr;
}

struct Session {
  explicit Session(int taille = 4) : taille(taille) { CBitmap::setResourceFolder(DossierBitmapsUnis()); }
  ~Session() {
    CNewFileSelector::setCrochetModal(nullptr);
    if (frame) {
      edit->close();
      frame->forget();
    }
  }
  void ouvre() {
    edit = std::make_unique<SyntheVornEdit>(&f, taille);
    f.suivi = [this](int genre, int drapeau) {
      if (genre == 1)
        edit->MiseAjourMenuPreset(drapeau);
      else
        edit->MiseAjourMenuPresetSequencer(drapeau);
    };
    frame = new CFrame(edit->getTailleImage());
    edit->open(nullptr, frame);
  }
  CControl* controle(int tag) {
    if (CControl* c = cherche(frame, tag)) return c;
    for (int p = 0; p < SyntheVornEdit::kNombrePanneaux; ++p)
      if (CControl* c = cherche(edit->panneau(static_cast<SyntheVornEdit::Panneau>(p)).container, tag))
        return c;
    return nullptr;
  }
  CChoix* menu(int tag) {
    for (CChoix* m : {edit->menuGroupe(), edit->menuSousGroupe(), edit->menuPreset(), edit->menuSequencer(),
                      edit->menuLookForPatch(), edit->menuOption()})
      if (m && m->getTag() == tag) return m;
    return nullptr;
  }
  std::string etat() {
    std::string e = "panels:";
    for (int p = 0; p < SyntheVornEdit::kNombrePanneaux; ++p) {
      auto P = static_cast<SyntheVornEdit::Panneau>(p);
      if (edit->panneau(P).montre && P >= SyntheVornEdit::kInfoPr && P != SyntheVornEdit::kProg)
        e += std::string(" ") + SyntheVornEdit::NomPanneau(P);
    }
    char t[160];
    std::snprintf(t, sizeof t, "; modal %d; bubble %d tag %d", edit->IsFenetreOuverte(), edit->popUpAffiche(),
                  edit->tagPopUp());
    e += t;
    if (edit->popUpAffiche()) {
      CRect r = edit->popUpValeur()->getViewSize();
      std::snprintf(t, sizeof t, " at %d,%d ", static_cast<int>(r.left), static_cast<int>(r.top));
      e += std::string(t) + ('"' + std::string(edit->popUpValeur()->getTexte()) + '"');
    }
    return e;
  }

  std::string joue(const std::string& script) {
    std::string log;
    std::istringstream lignes(script);
    std::string ligne;
    size_t vu = 0;
    while (std::getline(lignes, ligne)) {
      if (ligne.empty() || ligne[0] == '#') continue;
      log += "> " + ligne + "\n";
      std::istringstream l(ligne);
      std::string cmd;
      l >> cmd;
      if (cmd == "bibliotheque") {
        std::string nom;
        l >> nom;
        f.Charge(nom);
        ouvre();
      } else if (cmd == "param") {
        int i;
        float v;
        l >> i >> v;
        f.valeurs[i] = v;
      } else if (cmd == "menu") {
        int tag, i;
        l >> tag;
        COptionMenu* m = menu(tag);
        std::vector<int> chemin;
        while (l >> i) chemin.push_back(i);
        for (size_t k = 0; m && k + 1 < chemin.size(); ++k) m = m->getSubMenu(chemin[k]);
        if (!m || chemin.empty() || !m->getEntry(chemin.back()))
          log += "(no such entry)\n";
        else
          menu(tag)->choisit(m, chemin.back());
      } else if (cmd == "bouton") {
        int tag;
        float v;
        l >> tag >> v;
        if (CControl* c = controle(tag)) {
          c->setValue(v);
          edit->valueChanged(c);
        } else {
          log += "(no such control)\n";
        }
      } else if (cmd == "texte") {
        int tag;
        l >> tag;
        std::string t;
        std::getline(l, t);
        if (!t.empty() && t[0] == ' ') t.erase(0, 1);
        if (auto* c = dynamic_cast<CTextEdit*>(controle(tag))) {
          c->setText(t.c_str());
          edit->valueChanged(c);
        } else {
          log += "(no such field)\n";
        }
      } else if (cmd == "dialogue") {
        std::string r;
        l >> r;
        CNewFileSelector::setCrochetModal([r](CNewFileSelector& s) {
          if (r == "annule")
            s.annule();
          else
            s.choisit(r);
        });
      } else if (cmd == "souris") {
        int x, y;
        l >> x >> y;
        CPoint p(x, y);
        frame->onMouseMoved(p, CButtonState());
      } else if (cmd == "glisse") {
        int tag, debut;
        l >> tag >> debut;
        if (CControl* c = controle(tag)) {
          f.indexEnCours = debut ? tag : -1;
          if (debut)
            edit->controlBeginEdit(c);
          else
            edit->controlEndEdit(c);
        }
      } else if (cmd == "idle") {
        int n;
        l >> n;
        for (int i = 0; i < n; ++i) edit->idle();
      } else if (cmd == "pwm") {
        int a, b;
        l >> a >> b;
        edit->MiseAjourModePWM(a, b);
        log += std::string("pwm1 ") + std::to_string(edit->panneau(SyntheVornEdit::kPwm1).montre) + " pwm2 " +
               std::to_string(edit->panneau(SyntheVornEdit::kPwm2).montre) + "\n";
      } else if (cmd == "midi") {
        int a, b;
        l >> a >> b;
        edit->OpenCloseFenetreMIDI(a, b);
      } else if (cmd == "alerte") {
        int a;
        l >> a;
        edit->AfficheAlerte(a);
        log += "alert " + std::to_string(edit->alerteMontree()) + " views " +
               std::to_string(edit->popUpAlerte()->isAttached()) + "\n";
      } else if (cmd == "taille") {
        // The owner's timer serves a size picked (this table has no host window).
        const int refaite = edit->ServiceTaille();
        log += "rebuilt " + std::to_string(refaite) + " size " + std::to_string(edit->tailleGUI()) +
               " next " + std::to_string(edit->tailleEnAttente()) + "\n";
      } else if (cmd == "rebuild") {
        edit->MiseAjourMenuPreset(1);
        edit->MiseAjourMenuPresetSequencer(1);
        edit->MiseAJourMenuLookForPatch();
      } else if (cmd == "etat") {
        log += etat() + "\n";
      } else if (cmd == "menus") {
        log += edit->DumpMenus();
      } else if (cmd == "dump") {
        int tag;
        l >> tag;
        log += edit->DumpMenus(tag);
      } else if (cmd == "import") {
        l >> f.resultatImport;
      } else if (cmd == "compte") {
        int tag, i;
        l >> tag;
        COptionMenu* m = menu(tag);
        while (m && l >> i) m = m->getSubMenu(i);
        if (m && m->getNbEntries() > 0) {
          int n = m->getNbEntries();
          log += "entries " + std::to_string(n) + ", " + std::to_string(n - 2) + " \"" +
                 m->getEntry(n - 2)->getTitle() + "\", " + std::to_string(n - 1) + " \"" +
                 m->getEntry(n - 1)->getTitle() + "\"\n";
        } else {
          log += "(no entries)\n";
        }
      } else {
        log += "(unknown command)\n";
      }
      for (; vu < f.journal.size(); ++vu) log += "  " + f.journal[vu] + "\n";
    }
    return log;
  }

  int taille;
  CFonctionsBibliotheque f;
  std::unique_ptr<SyntheVornEdit> edit;
  CFrame* frame = nullptr;
};

// A change of behaviour is a decision: the new log is written next to the
// test output; review the difference and store it.
void compare(const std::string& nom, const std::string& obtenu, const std::string& attendu) {
  const std::string copie = kit::CheminSortie(nom);
  std::ofstream(copie) << obtenu;
  EXPECT_EQ(obtenu, attendu) << "new log in " << copie;
}

class Scripts : public testing::TestWithParam<const char*> {};

TEST_P(Scripts, LogEqualsTheStoredOne) {
  std::string base = std::string(TOLV_SOURCE_DIR "/tests/editor/scripts/") + GetParam();
  Session s;
  compare(std::string(GetParam()) + ".log", s.joue(lit(base + ".script")), lit(base + ".log"));
}

INSTANTIATE_TEST_SUITE_P(Editeur, Scripts,
                         testing::Values("menus_presets", "bibliotheque_vide", "sans_groupe",
                                         "grande_bibliotheque", "options", "confirmations", "textes",
                                         "dialogues", "survol", "panneaux"));

TEST(Menus, SmallLibraryTreeEqualsTheStoredDump) {
  Session s;
  s.f.Charge("petite");
  s.ouvre();
  compare("MenusPetite.txt", s.edit->DumpMenus(), lit(TOLV_SOURCE_DIR "/tests/editor/MenusPetite.txt"));
}

}  // namespace
}  // namespace tolv
