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

namespace ui {
class CView;
class CViewContainer;
}  // namespace ui

// Shows (m non-zero) or hides a widget by adding it to or taking it out of its
// container, never releasing it; `montre` says which it is now. Without a
// container nothing changes.
void MontreCache(ui::CView* vue, ui::CViewContainer* container, int& montre, int m);

// A widget with a hover look takes `image` (when it has one) as the mouse
// enters or leaves, and is redrawn either way.
void ImageSurvol(ui::CView* vue, int survol, ui::CBitmap* image);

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
