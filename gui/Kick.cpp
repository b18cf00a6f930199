#include "gui/Kick.h"

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

CKick::CKick(const CRect& rect, IControlListener* listener, int tag, int n, int hauteurFrame, int inv,
             CBitmap* b0, CBitmap* b1, CBitmap* b2, CBitmap* b3, const CPoint& decalage, int ia,
             CInterfaceEffetVst* ie, CViewContainer* c, const CRect& rectFrame, int surv)
    : CKickButton(rect, listener, tag, hauteurFrame, b0, decalage),
      interfaceEffet(ie),
      container(c),
      inverse(inv),
      nbrFrame(n < 1 ? 1 : n),
      images{b0, b1, b2, b3},
      boiteFrame(rectFrame),
      rectDessin(rect),
      indexActif(ia),
      survol(surv) {
  boiteFrame.offset(decalage.x, decalage.y);
  value = ie ? ie->getParameter(tag) : 0.f;
  int type = ie ? ie->GetTypeComposantGraphique(tag) : 0;
  if (type >= 0 && type <= 3 && images[type]) setBackground(images[type]);
}

void CKick::draw(CDrawContext* context) {
  if (value < 0.25f) value = 0.25f;
  if (value > 0.75f) value = 0.75f;
  int image = static_cast<int>(nbrFrame * value);
  if (inverse) image = 1 - image;
  if (value > 0.5f) value = 0.75f;
  if (image < 0) image = 0;
  if (image > nbrFrame - 1) image = nbrFrame - 1;
  if (CBitmap* b = getBackground()) b->draw(context, rectDessin, CPoint(0, image * hauteurImage));
  setDirty(false);
}

CMouseEventResult CKick::onMouseDown(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if ((b & kMaskeBoutons) && interfaceEffet) interfaceEffet->IndiqueBoutons(b, getTag());
  value = 0.75f;
  presse = 1;
  valueChanged();
  invalid();
  return CKickButton::onMouseDown(where, buttons);
}

CMouseEventResult CKick::onMouseMoved(CPoint&, const CButtonState& buttons) {
  if (!(buttons & kMaskeBoutons)) return kMouseEventNotHandled;
  value = 0.75f;
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult CKick::onMouseUp(CPoint&, const CButtonState&) {
  value = 0.25f;
  presse = 0;
  valueChanged();
  invalid();
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(0, getTag());
  if (isDirty()) invalid();
  endEdit();
  return kMouseEventHandled;
}

CMouseEventResult CKick::onMouseEntered(CPoint&, const CButtonState&) {
  ImageSurvol(this, survol, images[1]);
  return kMouseEventHandled;
}

CMouseEventResult CKick::onMouseExited(CPoint&, const CButtonState&) {
  ImageSurvol(this, survol, images[0]);
  return kMouseEventHandled;
}

void CKick::AddRemoveComposant(int, int m) {
  MontreCache(this, container, montre, m);
  invalid();
}

void CKick::MiseAJourComposant(int, float v) {
  // The frame a value shows, as draw picks it: an update that keeps it draws nothing.
  auto image = [this](float x) {
    return static_cast<int>(nbrFrame * (x < 0.25f ? 0.25f : (x > 0.75f ? 0.75f : x)));
  };
  if (v == value || image(v) == image(value)) return;
  value = v;
  setDirty(true);
  invalid();
}

void CKick::ChangementTypeComposant(int, long type) {
  if (type >= 0 && type <= 3 && images[type]) setBackground(images[type]);
  setDirty(true);
}

int CKick::GetIndexVST(int x, int y) {
  return indexActif && boiteFrame.pointInside(CPoint(x, y)) ? getTag() : -1;
}

}  // namespace tolv
