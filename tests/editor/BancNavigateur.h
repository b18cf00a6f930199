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

struct BancNavigateur {
  // `racine` holds Factory/ and User/ (each with Sequencer/ and Layer/).
  BancNavigateur(const std::string& racine, int taille) : gui(), coeur(0), fonctions(&coeur) {
    coeur.ChoisitDossiers((racine + "User/").c_str(), (racine + "Factory/").c_str());
    coeur.SyntheVornInitConst(&gui, nullptr);
    edit = std::make_unique<SyntheVornEdit>(&fonctions, taille);
    frame = new ui::CFrame(edit->getTailleImage());
    edit->open(nullptr, frame);
    gui.edit = edit.get();
    edit->idle();
    fonctions.journal.clear();
  }
  ~BancNavigateur() {
    gui.edit = nullptr;
    edit->close();
    frame->forget();
    edit.reset();
  }
  BancNavigateur(const BancNavigateur&) = delete;
  BancNavigateur& operator=(const BancNavigateur&) = delete;

  CGuiVersEditeur gui;
  CSyntheVorn coeur;
  CFonctionsCoeur fonctions;
  std::unique_ptr<SyntheVornEdit> edit;
  ui::CFrame* frame = nullptr;
};

}  // namespace tolv
