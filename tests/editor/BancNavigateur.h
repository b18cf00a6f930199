#pragma once
// The editor over a real controller-side core (no engine) whose preset
// library lies in a folder tree of its own (a long library written by
// EcritBibliothequeLongue unless told otherwise); the core's display updates
// reach the editor as the edit controller passes them on. For the browser's
// tests and snapshots.
//
//     BancNavigateur b(dossier, 4);      // folders already written; size index 4
//     b.edit->OpenViewPreset(1);
//     ... b.fonctions.journal holds the commands that reached the library

#include <memory>
#include <string>

#include "core/SyntheVorn.h"
#include "core/runtime/MiseAJourGraphisme.h"
#include "editor/SyntheVornEdit.h"
#include "gui/toolkit/Frame.h"
#include "tests/editor/FonctionsCoeur.h"

namespace tolv {

// The controller's part: the core's display operations to the open editor.
class CGuiVersEditeur : public CMiseAJourGraphisme {
 public:
  SyntheVornEdit* edit = nullptr;
  void MiseAjourComposantGraphique(int tag, float v) override {
    if (edit) edit->MiseAjourComposantGraphique(tag, v);
  }
  void ChangementTypeComposant(int tag, int t) override {
    if (edit) edit->ChangementTypeComposant(tag, t);
  }
  void setDurty() override {
    if (edit) edit->setDurty();
  }
  void MiseAjourMenuPreset(int d) override {
    if (edit) edit->MiseAjourMenuPreset(d);
  }
  void MiseAjourMenuPresetSequencer(int d) override {
    if (edit) edit->MiseAjourMenuPresetSequencer(d);
  }
  void MiseAJourMenuLookForPatch() override {
    if (edit) edit->MiseAJourMenuLookForPatch();
  }
  void CheckMenuGroupe2() override {
    if (edit) edit->CheckMenuGroupe2();
  }
  void CheckMenuSequencer() override {
    if (edit) edit->CheckMenuSequencer();
  }
  void OpenCloseFenetreMIDI(int ouvert, int index) override {
    if (edit) edit->OpenCloseFenetreMIDI(ouvert, index);
  }
  int OuvrirEchecEcriture(int quoi) override { return edit ? edit->OuvrirEchecEcriture(quoi) : 0; }
  int IsFenetrePresetOuverte() override { return edit ? edit->IsFenetrePresetOuverte() : 0; }
  int IsFenetreOuverte() override { return edit ? edit->IsFenetreOuverte() : 0; }
  void UpdateMenuField(int genre) override {
    if (edit) edit->UpdateMenuField(genre);
  }
  void MiseAJourInfoPresets() override {
    if (edit) edit->MiseAJourInfoPresets();
  }
  void MiseAjourTableViewPreset(int genre) override {
    if (edit) edit->MiseAjourTableViewPreset(genre);
  }
};

// The plug-in's view: every key the frame receives goes to the editor first.
class CClavierVersEditeur : public ui::IKeyboardHook {
 public:
  SyntheVornEdit* edit = nullptr;
  ui::int32 onKeyboardEvent(ui::VstKeyCode& key, bool enfoncee, ui::CFrame*) override {
    return enfoncee && edit && edit->onKeyDown(key) ? 1 : 0;
  }
};

struct BancNavigateur {
  // `racine` holds Factory/ and User/ (each with Sequencer/ and Layer/).
  BancNavigateur(const std::string& racine, int taille) : gui(), coeur(0), fonctions(&coeur) {
    coeur.ChoisitDossiers((racine + "User/").c_str(), (racine + "Factory/").c_str());
    coeur.SyntheVornInitConst(&gui, nullptr);
    edit = std::make_unique<SyntheVornEdit>(&fonctions, taille);
    frame = new ui::CFrame(edit->getTailleImage());
    edit->open(nullptr, frame);
    gui.edit = edit.get();
    clavier.edit = edit.get();
    frame->setKeyboardHook(&clavier);
    edit->idle();
    fonctions.journal.clear();
  }
  ~BancNavigateur() {
    frame->setKeyboardHook(nullptr);
    gui.edit = nullptr;
    edit->close();
    frame->forget();
    edit.reset();
  }
  BancNavigateur(const BancNavigateur&) = delete;
  BancNavigateur& operator=(const BancNavigateur&) = delete;

  // The first control of that kind and tag under a container, or null.
  template <typename T>
  static T* Trouve(ui::CViewContainer* c, int tag) {
    for (int i = 0; c && i < c->getNbViews(); ++i) {
      ui::CView* v = c->getView(i);
      auto* t = dynamic_cast<T*>(v);
      if (t && dynamic_cast<ui::CControl*>(v)->getTag() == tag) return t;
      if (auto* sous = dynamic_cast<ui::CViewContainer*>(v))
        if (T* r = Trouve<T>(sous, tag)) return r;
    }
    return nullptr;
  }
  ui::CViewContainer* Panneau(SyntheVornEdit::Panneau p) const { return edit->panneau(p).container; }
  // A control reports a value (a push button: press then release).
  void Valeur(ui::CControl* c, float v) {
    if (!c) return;
    c->setValue(v);
    edit->valueChanged(c);
  }
  void Pousse(ui::CControl* c) {
    Valeur(c, 1.f);
    Valeur(c, 0.f);
  }
  // A key pressed (and released) as the host hands it to the view.
  int Touche(int virt, char caractere = 0) {
    ui::VstKeyCode k;
    k.virt = static_cast<uint8_t>(virt);
    k.character = caractere;
    const int r = frame->onKeyDown(k);
    frame->onKeyUp(k);
    edit->idle();
    return r;
  }
  void Tape(const std::string& texte) {
    for (char c : texte) Touche(0, c);
  }
  // A click with the left button at the centre of a control, through the frame.
  void ClicSur(ui::CView* v) {
    if (!v) return;
    ui::CPoint c = v->getViewSize().getCenter();
    v->localToFrame(c);
    ui::CPoint z = c;
    frame->onMouseDown(c, ui::kLButton);
    frame->onMouseUp(z, ui::kLButton);
    edit->idle();
  }
  // A click at the browser view's coordinates, through the frame, then an idle pass.
  void Clic(const ui::CRect& r, int boutons = ui::kLButton) {
    const stPanneau& p = edit->panneau(SyntheVornEdit::kViewPreset);
    ui::CPoint a(r.left + 3 + p.gauche, r.top + 3 + p.haut), z = a;
    frame->onMouseDown(a, boutons);
    frame->onMouseUp(z, boutons & ~ui::kDoubleClick);
    edit->idle();
  }
  // The browser's row of the preset with this number, scrolled into view
  // with the wheel (-1 when the list does not hold it).
  int Ligne(int numero) {
    CViewPreset* vue = edit->viewPreset();
    const CListesPreset& l = vue->Listes();
    int i = -1;
    for (int k = 0; k < l.NbrPreset(); ++k)
      if (l.Preset(k)->numero == numero) i = k;
    for (int essai = 0; i >= 0 && essai < 1000; ++essai) {
      const int debut = l.DebutListe(6);
      if (i >= debut && i < debut + CListesPreset::kNbrLignes) return i - debut;
      const ui::CRect r = vue->RectLigne(6, 3);
      const stPanneau& p = edit->panneau(SyntheVornEdit::kViewPreset);
      frame->onWheel(ui::CPoint(r.left + 3 + p.gauche, r.top + 3 + p.haut), ui::kMouseWheelAxisY,
                     i < debut ? 1.f : -1.f, 0);
    }
    return -1;
  }
  // Clicks the preset's row; false when the list does not hold it.
  bool ClicPreset(int numero, int boutons = ui::kLButton) {
    const int ligne = Ligne(numero);
    if (ligne >= 0) Clic(edit->viewPreset()->RectLigne(6, ligne), boutons);
    return ligne >= 0;
  }

  CGuiVersEditeur gui;
  CClavierVersEditeur clavier;
  CSyntheVorn coeur;
  CFonctionsCoeur fonctions;
  std::unique_ptr<SyntheVornEdit> edit;
  ui::CFrame* frame = nullptr;
};

}  // namespace tolv
