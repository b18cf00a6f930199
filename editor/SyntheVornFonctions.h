#pragma once
// The product's function table: the GUI library's table (CFonctionsVST) and
// the operations only this instrument's editor uses. The editor view
// implements it; every operation forwards to the controller's core or to the
// controller itself. Main thread only.

#include "gui/InterfaceEffetVst.h"

namespace tolv {

class CSyntheVornFonctions : public CFonctionsVST {
 public:
  virtual int EcritureOptions() = 0;
  virtual void LectureOptions() = 0;
  virtual int LectureFichierDefaut() = 0;
  virtual void EcritureFichierDefaut() = 0;
  virtual void ChangeGroupePresetSequencer(int sousGroupe, int groupe, int position) = 0;
  virtual int ExportSequencer(char* chemin, char* banque) = 0;
  virtual int ImportSequencer(char* chemin) = 0;
  virtual void ChangeGroupePresetLayer(int sousGroupe, int groupe, int position) = 0;
  virtual int ExportLayer(char* chemin, char* banque) = 0;
  virtual int ImportLayer(char* chemin) = 0;
  virtual void ChangeChunkLayer(int layer) = 0;
  // Blanks every character a preset name may not hold; 1 when it blanked one
  // or the text is longer than `longueur`.
  virtual int VerifChainePreset(char* texte, unsigned longueur) = 0;
  // The editor changed its GUI size: the host's window follows. Always 0.
  virtual int sizeWindow(int largeur, int hauteur) = 0;
  virtual int RetournememoInterdite() = 0;
  virtual void CopyPatchPreset(int sousGroupe, int groupe, int position, int partie) = 0;
  virtual const char* GetPtInstall() = 0;
  virtual const char* GetPathManuel() = 0;
  virtual int getNbrMidifiable() = 0;
  virtual int getIndexMidi(int index) = 0;
  virtual int ImportMidiCC(char* chemin) = 0;
  virtual int ExportMidiCC(char* chemin) = 0;
};

}  // namespace tolv
