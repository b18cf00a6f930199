#pragma once
// The widget layer between the editor and the plug-in.
//
// Every widget derives from a toolkit control (its first base) and from the
// update listener below (its second base). The plug-in side never holds a
// widget: its updates reach widgets by tag through the widget factory's
// registry (InterfaceComposantGraphique.h), which calls these operations.
// Widgets reach the plug-in only through CInterfaceEffetVst, and report the
// values the user sets to their control listener (the editor). All of it runs
// on the GUI thread.

#include "gui/toolkit/Bitmap.h"

namespace tolv {

class CReceptionMiseAJourComposant {
 public:
  virtual ~CReceptionMiseAJourComposant() = default;
  // Shows a new normalised value for the tag, without reporting it back.
  virtual void MiseAJourComposant(int tag, float valeur) = 0;
  virtual void MiseAJourMenuSousMenu(int, float, float) {}
  virtual void MiseAJourMenuSousMenu2(int, float, float, float) {}
  virtual void MiseAJourEnableMenu(float, int) {}
  // Takes look 0, 1 or 2.
  virtual void ChangementTypeComposant(int, long) {}
  // Puts the widget into its container (non-zero) or takes it out (0).
  virtual void AddRemoveComposant(int, int) {}
  // Shows the key of a MIDI note as pressed or released; a negative note releases all.
  virtual void MiseAJourClavier(int, int, int) {}
  virtual void MiseAJourLimiteClavier(int, int, int) {}
  // The tag when (x, y), in frame coordinates, lies in the widget's mouse area; else -1.
  virtual int GetIndexVST(int, int) { return -1; }
  virtual ui::CBitmap* GetBackground() { return nullptr; }
  virtual int GetTagVST() { return -1; }
  virtual const char* GetItemName(int) { return nullptr; }
  virtual void setMouseActive(int, int) {}
  virtual void getCentreTaille(int, int, int, int* cx, int* cy, int* rx, int* ry) {
    *cx = *cy = *rx = *ry = -1;
  }
};

}  // namespace tolv
