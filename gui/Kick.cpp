/*
 * Runs a push button whose value goes to 0.75 on a press and back to 0.25 on release, each
 * reported through valueChanged. Updates from the plug-in enter through MiseAJourComposant, which
 * stores and redraws without reporting. Drawing picks a frame from a vertical strip by the value,
 * while the type and the hover state choose which bitmap is the strip.
 */
#include "gui/Kick.h"

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

// Without an interface the value starts at 0 and the type at 0. A type outside 0..3, or one
// without a bitmap, leaves b0 as the background. At least one frame is assumed, which keeps the
// frame limit in draw from going negative.
CKick::CKick(const CRect& rect, IControlListener* listener, int tag, int n, int hauteurFrame, int inv,
             CBitmap* b0, CBitmap* b1, CBitmap* b2, CBitmap* b3, const CPoint& decalage, int ia,
             CInterfaceEffetVst* ie, CViewContainer* c, const CRect& rectFrame, int surv)
    : CKickButton(rect, listener, tag, hauteurFrame, b0, decalage),
      interfaceEffet_(ie),
      container_(c),
      inverse_(inv),
      nbrFrame_(n < 1 ? 1 : n),
      images_{b0, b1, b2, b3},
      boiteFrame_(rectFrame),
      rectDessin_(rect),
      indexActif_(ia),
      survol_(surv) {
  // Moves the mouse area by the same offset the base receives; GetIndexVST tests against the moved
  // rectangle.
  boiteFrame_.offset(decalage.x, decalage.y);
  value_ = ie ? ie->getParameter(tag) : 0.f;
  int type = ie ? ie->GetTypeComposantGraphique(tag) : 0;
  if (type >= 0 && type <= 3 && images_[type]) setBackground(images_[type]);
}

// With 2 frames, 0.25 gives int(0.5) = frame 0 and 0.75 gives int(1.5) = frame 1; inversion swaps
// them. The value itself is confined too, so a stored 1.0 reads 0.75 after drawing.
void CKick::draw(CDrawContext* context) {
  if (value_ < 0.25f) value_ = 0.25f;
  if (value_ > 0.75f) value_ = 0.75f;
  int image = static_cast<int>(nbrFrame_ * value_);
  if (inverse_) image = 1 - image;
  if (value_ > 0.5f) value_ = 0.75f;
  // Inversion can leave the strip: with 4 frames, 0.75 gives 3, then 1 - 3 = -2, which is drawn as
  // frame 0.
  if (image < 0) image = 0;
  if (image > nbrFrame_ - 1) image = nbrFrame_ - 1;
  if (CBitmap* b = getBackground()) b->draw(context, rectDessin_, CPoint(0, image * hauteurImage_));
  setDirty(false);
}

CMouseEventResult CKick::onMouseDown(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  // Buttons are announced before valueChanged, so the table knows them when the press arrives.
  if ((b & kMaskeBoutons) && interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  value_ = 0.75f;
  presse_ = 1;
  valueChanged();
  invalid();
  return CKickButton::onMouseDown(where, buttons);
}

// Holds the pressed value during a drag wherever the pointer is, and reports nothing.
CMouseEventResult CKick::onMouseMoved(CPoint&, const CButtonState& buttons) {
  if (!(buttons & kMaskeBoutons)) return kMouseEventNotHandled;
  value_ = 0.75f;
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult CKick::onMouseUp(CPoint&, const CButtonState&) {
  value_ = 0.25f;
  presse_ = 0;
  // The release value is reported before the buttons are cleared and before the edit is closed.
  valueChanged();
  invalid();
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(0, getTag());
  if (isDirty()) invalid();
  endEdit();
  return kMouseEventHandled;
}

CMouseEventResult CKick::onMouseEntered(CPoint&, const CButtonState&) {
  ImageSurvol(this, survol_, images_[1]);
  return kMouseEventHandled;
}

CMouseEventResult CKick::onMouseExited(CPoint&, const CButtonState&) {
  ImageSurvol(this, survol_, images_[0]);
  return kMouseEventHandled;
}

void CKick::AddRemoveComposant(int, int m) {
  MontreCache(this, container_, montre_, m);
  invalid();
}

void CKick::MiseAJourComposant(int, float v) {
  if (v == value_) return;
  value_ = v;
  setDirty(true);
  invalid();
}

// Only marks the widget dirty; unlike MiseAJourComposant it does not call invalid().
void CKick::ChangementTypeComposant(int, long type) {
  if (type >= 0 && type <= 3 && images_[type]) setBackground(images_[type]);
  setDirty(true);
}

int CKick::GetIndexVST(int x, int y) {
  return indexActif_ && boiteFrame_.pointInside(CPoint(x, y)) ? getTag() : -1;
}

}  // namespace tolv
