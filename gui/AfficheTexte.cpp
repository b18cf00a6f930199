#include "gui/AfficheTexte.h"

#include <cstdio>
#include <cstring>

#include "gui/toolkit/Frame.h"

namespace tolv {

using namespace ui;

CAfficheTexte::CAfficheTexte(const CRect& rect, IControlListener*, int tag, CBitmap* fond, long style,
                             CInterfaceEffetVst* ie, CViewContainer* c, const char* p)
    : CParamDisplay(rect, fond, static_cast<int32>(style)), interfaceEffet_(ie), container_(c) {
  setTag(tag);
  value_ = ie ? ie->getParameter(tag) : 0.f;
  if (p) std::snprintf(prefixe_, sizeof prefixe_, "%s", p);
}

void CAfficheTexte::draw(CDrawContext* context) {
  const char* valeur = interfaceEffet_ ? interfaceEffet_->ParamToValue(getTag()) : nullptr;
  std::snprintf(compose_, sizeof compose_, "%s%s", prefixe_, valeur ? valeur : "");
  drawBack(context);
  drawText(context, compose_, size_);
  setDirty(false);
}

void CAfficheTexte::MiseAJourComposant(int, float v) {
  value_ = v;
  setDirty(true);
  invalid();
}

void CAfficheTexte::AddRemoveComposant(int, int m) { MontreCache(this, container_, montre_, m); }

CEditTexte::CEditTexte(const CRect& rect, IControlListener* listener, int tag, CBitmap* fond, long style,
                       CInterfaceEffetVst* ie, CViewContainer* c)
    : CTextEdit(rect, listener, tag, nullptr, fond, static_cast<int32>(style)),
      interfaceEffet_(ie),
      container_(c),
      posX_(static_cast<int>(rect.left)),
      posY_(static_cast<int>(rect.top)) {}

CMouseEventResult CEditTexte::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (CFrame* f = getFrame()) f->setFocusView(this);
  return CTextEdit::onMouseDown(where, buttons);
}

void CEditTexte::MiseAJourComposant(int, float) {
  const char* t = interfaceEffet_ ? interfaceEffet_->ParamToValue(getTag()) : nullptr;
  setText(t ? t : "");
  setDirty(true);
  invalid();
}

void CEditTexte::AddRemoveComposant(int, int m) {
  MontreCache(this, container_, montre_, m);
  invalid();
}

void CEditTexte::setNewPosition(int x, int y) {
  CRect r = getViewSize();
  r.offset(x - posX_, y - posY_);
  setViewSize(r, true);
  setMouseableArea(r);
  posX_ = x;
  posY_ = y;
  setDirty(true);
  invalid();
}

}  // namespace tolv
