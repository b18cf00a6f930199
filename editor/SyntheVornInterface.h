#pragma once
// The instrument's own GUI-side plug-in interface: the toolkit's interface
// plus the operations that only this editor uses (copying a preset's sound
// into one keyboard, the pattern and layer libraries, the MIDI map files).
// Each forwards to the slot of the same name of the view's function table.

#include "gui/InterfaceEffetVst.h"

namespace tolv {

class CSyntheVornInterface : public CInterfaceEffetVst {
 public:
  explicit CSyntheVornInterface(CFonctionsVST* fonctions) : CInterfaceEffetVst(fonctions) {}
  int CopyPatchPreset(int sousGroupe, int groupe, int position, int partie) {
    return fonctions_->CopyPatchPreset(sousGroupe, groupe, position, partie);
  }
  int ChangeGroupePresetSequencer(int sousGroupe, int groupe, int position) {
    return fonctions_->ChangeGroupePresetSequencer(sousGroupe, groupe, position);
  }
  int ChangeGroupePresetLayer(int sousGroupe, int groupe, int position) {
    return fonctions_->ChangeGroupePresetLayer(sousGroupe, groupe, position);
  }
  int ImportSequencer(char* chemin) { return fonctions_->ImportSequencer(chemin); }
  int ImportLayer(char* chemin) { return fonctions_->ImportLayer(chemin); }
  const char* GetPtInstall() { return fonctions_->GetPtInstall(); }
  const char* RetourneNomPresetEdite(int genre) { return fonctions_->RetourneNomPresetEdite(genre); }
  const char* RetourneNomChampSauve(int genre, int code) {
    return fonctions_->RetourneNomChampSauve(genre, code);
  }
  int RetourneNombreEffacables(int niveau, int index) {
    return fonctions_->RetourneNombreEffacables(niveau, index);
  }
  void ImportMidiCC(char* chemin) { fonctions_->ImportMidiCC(chemin); }
  void ExportMidiCC(char* chemin) { fonctions_->ExportMidiCC(chemin); }
  int RetournememoInterdite() { return fonctions_->RetournememoInterdite(); }
  int sizeWindow(int largeur, int hauteur) { return fonctions_->sizeWindow(largeur, hauteur); }
};

}  // namespace tolv
