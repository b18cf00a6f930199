#include "gui/AfficheTexte.h"

#include <cstdio>
#include <cstring>

#include "gui/toolkit/Frame.h"

namespace tolv {

using namespace ui;

CAfficheTexte::CAfficheTexte(const CRect& rect, IControlListener*, int tag, CBitmap* fond, long style,
                             CInterfaceEffetVst* ie, CViewContainer* c, const char* p)
    : CParamDisplay(rect, fond, static_cast<int32>(style)), interfaceEffet(ie), container(c) {
  setTag(tag);
  value = ie ? ie->getParameter(tag) : 0.f;
  if (p) std::snprintf(prefixe, sizeof prefixe, "%s", p);
}

void CAfficheTexte::draw(CDrawContext* context) {
  const char* valeur = interfaceEffet ? interfaceEffet->ParamToValue(getTag()) : nullptr;
  std::snprintf(compose, sizeof compose, "%s%s", prefixe, valeur ? valeur : "");
  drawBack(context);
  drawText(context, compose, size);
  setDirty(false);
}

void CAfficheTexte::MiseAJourComposant(int, float v) {
  value = v;
  setDirty(true);
  invalid();
}

void CAfficheTexte::AddRemoveComposant(int, int m) { MontreCache(this, container, montre, m); }

CEditTexte::CEditTexte(const CRect& rect, IControlListener* listener, int tag, CBitmap* fond, long style,
                       CInterfaceEffetVst* ie, CViewContainer* c)
    : CTextEdit(rect, listener, tag, nullptr, fond, static_cast<int32>(style)),
      interfaceEffet(ie),
      container(c),
      posX(static_cast<int>(rect.left)),
      posY(static_cast<int>(rect.top)) {}

CMouseEventResult CEditTexte::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (CFrame* f = getFrame()) f->setFocusView(this);
  return CTextEdit::onMouseDown(where, buttons);
}

void CEditTexte::MiseAJourComposant(int, float) {
  const char* t = interfaceEffet ? interfaceEffet->ParamToValue(getTag()) : nullptr;
  setText(t ? t : "");
  setDirty(true);
  invalid();
}

void CEditTexte::AddRemoveComposant(int, int m) {
  MontreCache(this, container, montre, m);
  invalid();
}

void CEditTexte::setNewPosition(int x, int y) {
  CRect r = getViewSize();
  r.offset(x - posX, y - posY);
  setViewSize(r, true);
  setMouseableArea(r);
  posX = x;
  posY = y;
  setDirty(true);
  invalid();
}

}  // namespace tolv
