/*
 * Shows a parameter's value as text and provides an entry field tied to a parameter in the same
 * way. Both widgets ask the plug-in interface for the text of their own tag, the display on each
 * draw and the field when an update arrives. The number that comes with an update is therefore not
 * what gets shown.
 */
#include "gui/AfficheTexte.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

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

void CAfficheTexte::setTexteImpose(const char* texte) {
  // The flag is kept apart from the text, so an empty string still replaces the value text and
  // null alone gives it back.
  impose_ = texte != nullptr;
  std::snprintf(texteImpose_, sizeof texteImpose_, "%s", texte ? texte : "");
  setDirty(true);
  invalid();
}

void CAfficheTexte::draw(CDrawContext* context) {
  const char* valeur =
      impose_ ? texteImpose_ : (interfaceEffet_ ? interfaceEffet_->ParamToValue(getTag()) : nullptr);
  // Prefix and value can together outgrow compose_, so they are joined at full length and then
  // cut, leaving one byte for the terminator.
  const std::string t = std::string(prefixe_) + (valeur ? valeur : "");
  const size_t n = std::min(t.size(), sizeof compose_ - 1);
  std::memcpy(compose_, t.data(), n);
  compose_[n] = 0;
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
  // The view moves by the difference from the remembered corner: from x 10 to 25 it shifts by 15,
  // and a repeated call shifts by 0.
  r.offset(x - posX_, y - posY_);
  setViewSize(r, true);
  setMouseableArea(r);
  posX_ = x;
  posY_ = y;
  setDirty(true);
  invalid();
}

}  // namespace tolv
