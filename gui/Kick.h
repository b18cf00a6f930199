/*
 * Declares a push button that joins two roles: a toolkit control handling the mouse, and a
 * listener through which the plug-in changes its value, look and visibility by tag.
 */
#pragma once
// The push button: reports 0.75 while pressed and 0.25 when released.

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

// Holds plain pointers to the interface, container and bitmaps and declares no destructor of its
// own, so it deletes none of them.
class CKick : public ui::CKickButton, public CReceptionMiseAJourComposant {
 public:
  CKick(const ui::CRect& rect, ui::IControlListener* listener, int tag, int nbrFrame, int hauteurFrame,
        int inverse, ui::CBitmap* b0, ui::CBitmap* b1, ui::CBitmap* b2, ui::CBitmap* b3,
        const ui::CPoint& decalage, int indexActif, CInterfaceEffetVst* interfaceEffet,
        ui::CViewContainer* container, const ui::CRect& rectFrame, int survol);

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseEntered(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseExited(ui::CPoint& where, const ui::CButtonState& buttons) override;
  // Answers -1 for every key, so the button has no keyboard action.
  ui::int32 onKeyDown(ui::VstKeyCode&) override { return -1; }
  ui::int32 onKeyUp(ui::VstKeyCode&) override { return -1; }
  void setTransparency(bool) override {}

  void AddRemoveComposant(int tag, int montre) override;
  void MiseAJourComposant(int tag, float valeur) override;
  void ChangementTypeComposant(int tag, long type) override;
  int GetIndexVST(int x, int y) override;
  int GetTagVST() override { return getTag(); }
  ui::CBitmap* GetBackground() override { return getBackground(); }

 private:
  CInterfaceEffetVst* interfaceEffet_;
  ui::CViewContainer* container_;
  int inverse_, nbrFrame_;
  // Indexed by type 0..3; entries 0 and 1 also serve as the normal and hover images.
  ui::CBitmap* images_[4];
  // boiteFrame_ is shifted by the constructor's offset for hit tests, while rectDessin_ keeps the
  // unshifted rectangle for drawing.
  ui::CRect boiteFrame_, rectDessin_;
  int indexActif_, survol_;
  // Starts as shown, so a first request to show adds nothing and a first request to hide removes
  // the view.
  int montre_ = 1;
  int presse_ = 0;
};

}  // namespace tolv
