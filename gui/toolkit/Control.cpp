#include "gui/toolkit/Control.h"

#include <cmath>
#include <cstdio>

#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/Frame.h"

namespace tolv {
namespace ui {

CControl::CControl(const CRect& size, IControlListener* l, int32 t, CBitmap* background)
    : CView(size), tag(t), listener(l) {
  if (background) setBackground(background);
}

void CControl::bounceValue() {
  if (value > vmax) value = vmax;
  if (value < vmin) value = vmin;
}

void CControl::valueChanged() {
  if (listener) listener->valueChanged(this);
}

void CControl::beginEdit() {
  if (edition++ == 0 && listener) listener->controlBeginEdit(this);
}

void CControl::endEdit() {
  if (edition == 0) return;
  if (--edition == 0 && listener) listener->controlEndEdit(this);
}

bool CControl::checkDefaultValue(const CButtonState& buttons) {
  if ((buttons & kMaskeBoutons) != kLButton || buttons.getModifierState() != kControl) return false;
  beginEdit();
  value = defaut;
  if (isDirty()) {
    valueChanged();
    invalid();
  }
  endEdit();
  return true;
}

bool CControl::isDirty() const { return oldValue != value || CView::isDirty(); }

void CControl::setDirty(bool s) {
  CView::setDirty(s);
  if (!s) oldValue = value;
}

CAnimKnob::CAnimKnob(const CRect& size, IControlListener* l, int32 t, int32 n, CCoord h, CBitmap* background,
                     const CPoint& offset)
    : CControl(size, l, t, background), nbImages(n > 0 ? n : 1), hauteurImage(h), decalage(offset) {}

void CAnimKnob::draw(CDrawContext* context) {
  if (fond) {
    float v = inverse ? 1.f - value : value;
    int image = static_cast<int>(std::floor((nbImages - 1) * v));
    if (image < 0) image = 0;
    if (image > nbImages - 1) image = nbImages - 1;
    fond->draw(context, size, CPoint(0, image * hauteurImage));
  }
  setDirty(false);
}

CVerticalSlider::CVerticalSlider(const CRect& size, IControlListener* l, int32 t, int32 pmin, int32 pmax,
                                 CBitmap* handle, CBitmap* background, const CPoint& offset)
    : CControl(size, l, t, background), posMin(pmin), posMax(pmax), decalage(offset) {
  setHandle(handle);
}

CVerticalSlider::~CVerticalSlider() {
  if (poignee) poignee->forget();
}

void CVerticalSlider::setHandle(CBitmap* b) {
  if (b == poignee) return;
  if (b) b->remember();
  if (poignee) poignee->forget();
  poignee = b;
}

CVerticalSwitch::CVerticalSwitch(const CRect& size, IControlListener* l, int32 t, int32 n, CCoord h, int32 p,
                                 CBitmap* background, const CPoint& offset)
    : CControl(size, l, t, background),
      nbImages(n > 0 ? n : 1),
      hauteurImage(h),
      positions(p > 0 ? p : 1),
      decalage(offset) {}

void CVerticalSwitch::draw(CDrawContext* context) {
  if (fond) {
    int image = static_cast<int>(std::lround(value * (nbImages - 1)));
    if (image < 0) image = 0;
    if (image > nbImages - 1) image = nbImages - 1;
    fond->draw(context, size, CPoint(0, image * hauteurImage));
  }
  setDirty(false);
}

CMouseEventResult CVerticalSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  if (checkDefaultValue(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  beginEdit();
  return onMouseMoved(where, buttons);
}

CMouseEventResult CVerticalSwitch::onMouseUp(CPoint&, const CButtonState&) {
  endEdit();
  return kMouseEventHandled;
}

CMouseEventResult CVerticalSwitch::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventHandled;
  CCoord cellule = getHeight() / positions;
  int pos = cellule > 0 ? static_cast<int>((where.y - size.top) / cellule) : 0;
  if (pos < 0) pos = 0;
  if (pos > positions - 1) pos = positions - 1;
  value = positions > 1 ? static_cast<float>(pos) / (positions - 1) : 0.f;
  if (isDirty()) {
    valueChanged();
    invalid();
  }
  return kMouseEventHandled;
}

CKickButton::CKickButton(const CRect& size, IControlListener* l, int32 t, CCoord h, CBitmap* background,
                         const CPoint& offset)
    : CControl(size, l, t, background), hauteurImage(h), decalage(offset) {}

void CKickButton::draw(CDrawContext* context) {
  if (fond) fond->draw(context, size, CPoint(0, value > 0.5f ? hauteurImage : 0));
  setDirty(false);
}

CMouseEventResult CKickButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  beginEdit();
  return onMouseMoved(where, buttons);
}

CMouseEventResult CKickButton::onMouseUp(CPoint&, const CButtonState&) {
  value = vmin;
  if (isDirty()) {
    valueChanged();
    invalid();
  }
  endEdit();
  return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (buttons & kLButton) {
    value = size.pointInside(where) ? vmax : vmin;
    if (isDirty()) invalid();
  }
  return kMouseEventHandled;
}

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int32 s)
    : CControl(size, nullptr, 0, background), police(kNormalFont), style(s) {
  police->remember();
}

CParamDisplay::~CParamDisplay() { police->forget(); }

void CParamDisplay::setFont(CFontDesc* f) {
  if (!f || f == police) return;
  f->remember();
  police->forget();
  police = f;
}

void CParamDisplay::drawBack(CDrawContext* context, CBitmap* remplacement) {
  if (CBitmap* b = remplacement ? remplacement : fond)
    b->draw(context, size);
  else if (!transparent && !(style & kNoDrawStyle)) {
    context->setFillColor(couleurFond);
    context->drawRect(size, kDrawFilled);
  }
  if (!(style & kNoFrame) && !transparent) {
    context->setFrameColor(couleurCadre);
    context->setLineWidth(1);
    context->drawRect(size, kDrawStroked);
  }
}

void CParamDisplay::drawText(CDrawContext* context, const char* texte, const CRect& zone) {
  if (!texte || !*texte || (style & kNoTextStyle)) return;
  CRect r = zone;
  r.inset(retrait.x, retrait.y);
  context->setFont(police);
  if (style & kShadowText) {
    CRect ombre = r;
    ombre.offset(1, 1);
    context->setFontColor(couleurOmbre);
    context->drawString(texte, ombre, alignement);
  }
  context->setFontColor(couleurTexte);
  context->drawString(texte, r, alignement);
}

void CParamDisplay::draw(CDrawContext* context) {
  std::string t;
  if (versTexte) {
    t = versTexte(value);
  } else {
    char tampon[32];
    std::snprintf(tampon, sizeof tampon, "%2.2f", value);
    t = tampon;
  }
  drawBack(context);
  drawText(context, t.c_str(), size);
  setDirty(false);
}

CTextEdit::CTextEdit(const CRect& size, IControlListener* l, int32 t, const char* txt, CBitmap* background,
                     int32 s)
    : CParamDisplay(size, background, s), texte(txt ? txt : "") {
  listener = l;
  tag = t;
  setWantsFocus(true);
}

void CTextEdit::setText(const char* t) {
  texte = t ? t : "";
  saisie = texte;  // while editing, the field shows the new text too
  curseur = saisie.size();
  setDirty(true);
}

void CTextEdit::draw(CDrawContext* context) {
  drawBack(context);
  const std::string& montre = edite ? saisie : texte;
  drawText(context, montre.c_str(), size);
  if (edite) {
    // Editing shows a frame in the text colour and a caret after the typed text.
    context->setFrameColor(couleurTexte);
    context->setLineWidth(1);
    context->drawRect(size, kDrawStroked);
    context->setFont(police);
    CCoord largeur = context->getStringWidth(saisie.substr(0, curseur).c_str());
    CCoord totale = context->getStringWidth(saisie.c_str());
    CRect r = size;
    r.inset(retrait.x, retrait.y);
    CCoord x0 = r.left;
    if (alignement == kCenterText) x0 = r.left + (r.getWidth() - totale) / 2;
    if (alignement == kRightText) x0 = r.right - totale;
    CCoord x = std::floor(x0 + largeur);
    context->drawLine(CPoint(x, size.top + 3), CPoint(x, size.bottom - 3));
  }
  setDirty(false);
}

CMouseEventResult CTextEdit::onMouseDown(CPoint&, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  if (!edite) {
    if (CFrame* f = getFrame()) {
      if (f->getFocusView() == this)
        takeFocus();
      else
        f->setFocusView(this);
    } else {
      takeFocus();
    }
  }
  return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus() {
  if (edite) return;
  edite = true;
  annule = false;
  saisie = texte;
  curseur = saisie.size();
  setDirty(true);
  invalid();
}

void CTextEdit::looseFocus() {
  if (!edite) return;
  edite = false;
  if (!annule) {
    texte = saisie;
    valueChanged();
  }
  annule = false;
  setDirty(true);
  invalid();
}

int32 CTextEdit::onKeyDown(VstKeyCode& key) {
  if (!edite) return -1;
  auto finEdition = [this](bool annuler) {
    annule = annuler;
    CFrame* f = getFrame();
    if (f && f->getFocusView() == this)
      f->setFocusView(nullptr);
    else
      looseFocus();
  };
  switch (key.virt) {
    case VKEY_RETURN:
    case VKEY_ENTER:
      finEdition(false);
      return 1;
    case VKEY_ESCAPE:
      finEdition(true);
      return 1;
    case VKEY_BACK:
      if (curseur > 0) saisie.erase(--curseur, 1);
      break;
    case VKEY_DELETE:
      if (curseur < saisie.size()) saisie.erase(curseur, 1);
      break;
    case VKEY_LEFT:
      if (curseur > 0) --curseur;
      break;
    case VKEY_RIGHT:
      if (curseur < saisie.size()) ++curseur;
      break;
    case VKEY_HOME:
      curseur = 0;
      break;
    case VKEY_END:
      curseur = saisie.size();
      break;
    default:
      if (key.character >= 0x20 && key.character < 0x7f &&
          !(key.modifier & (MODIFIER_COMMAND | MODIFIER_CONTROL))) {
        saisie.insert(curseur++, 1, static_cast<char>(key.character));
        break;
      }
      return -1;
  }
  setDirty(true);
  invalid();
  return 1;
}

}  // namespace ui
}  // namespace tolv
