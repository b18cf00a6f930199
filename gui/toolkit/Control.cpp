/*
 * Implements the value handling shared by the controls, and the drawing, mouse and keyboard
 * behaviour of the basic widgets. A changed value is compared with the last drawn one through
 * isDirty before it is reported or redrawn, and each draw ends with setDirty(false), which makes
 * the drawn value the new reference. A press that opens an edit relies on the release to close it.
 * The text field works differently: it edits a copy of its text, and losing the focus commits or
 * drops that copy.
 */
#include "gui/toolkit/Control.h"

#include <cmath>
#include <cstdio>

#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/Frame.h"

namespace tolv {
namespace ui {

CControl::CControl(const CRect& size, IControlListener* l, int32 t, CBitmap* background)
    : CView(size), tag_(t), listener_(l) {
  if (background) setBackground(background);
}

// Only adjusts the stored value, without reporting it. The minimum is applied last, so it wins if
// the limits are crossed.
void CControl::bounceValue() {
  if (value_ > vmax_) value_ = vmax_;
  if (value_ < vmin_) value_ = vmin_;
}

void CControl::valueChanged() {
  if (listener_) listener_->valueChanged(this);
}

void CControl::beginEdit() {
  // The depth is counted before the listener is looked at, so nesting stays right even without a
  // listener.
  if (edition_++ == 0 && listener_) listener_->controlBeginEdit(this);
}

void CControl::endEdit() {
  if (edition_ == 0) return;
  if (--edition_ == 0 && listener_) listener_->controlEndEdit(this);
}

bool CControl::checkDefaultValue(const CButtonState& buttons) {
  if ((buttons & kMaskeBoutons) != kLButton || buttons.getModifierState() != kControl) return false;
  beginEdit();
  // Written inside the bracket, so the listener sees begin, change, end in that order. The bracket
  // is sent even when the value was already the default.
  value_ = defaut_;
  if (isDirty()) {
    valueChanged();
    invalid();
  }
  endEdit();
  return true;
}

bool CControl::isDirty() const { return oldValue_ != value_ || CView::isDirty(); }

void CControl::setDirty(bool s) {
  CView::setDirty(s);
  // Records what was just drawn. A draw that skipped this would leave the control dirty, and
  // handlers would report values that had not changed.
  if (!s) oldValue_ = value_;
}

CAnimKnob::CAnimKnob(const CRect& size, IControlListener* l, int32 t, int32 n, CCoord h, CBitmap* background,
                     const CPoint& offset)
    : CControl(size, l, t, background), nbImages_(n > 0 ? n : 1), hauteurImage_(h), decalage_(offset) {}

void CAnimKnob::draw(CDrawContext* context) {
  if (fond_) {
    float v = inverse_ ? 1.f - value_ : value_;
    // Rounds down, so the last frame needs the full value: with 64 frames, 0.5 gives 31 and only
    // 1.0 gives 63. The clamps below cover values outside 0..1.
    int image = static_cast<int>(std::floor((nbImages_ - 1) * v));
    if (image < 0) image = 0;
    if (image > nbImages_ - 1) image = nbImages_ - 1;
    fond_->draw(context, size_, CPoint(0, image * hauteurImage_));
  }
  setDirty(false);
}

CVerticalSlider::CVerticalSlider(const CRect& size, IControlListener* l, int32 t, int32 pmin, int32 pmax,
                                 CBitmap* handle, CBitmap* background, const CPoint& offset)
    : CControl(size, l, t, background), posMin_(pmin), posMax_(pmax), decalage_(offset) {
  setHandle(handle);
}

CVerticalSlider::~CVerticalSlider() {
  if (poignee_) poignee_->forget();
}

void CVerticalSlider::setHandle(CBitmap* b) {
  if (b == poignee_) return;
  // The new picture is retained before the old one is released; null simply removes the handle.
  if (b) b->remember();
  if (poignee_) poignee_->forget();
  poignee_ = b;
}

CVerticalSwitch::CVerticalSwitch(const CRect& size, IControlListener* l, int32 t, int32 n, CCoord h, int32 p,
                                 CBitmap* background, const CPoint& offset)
    : CControl(size, l, t, background),
      nbImages_(n > 0 ? n : 1),
      hauteurImage_(h),
      positions_(p > 0 ? p : 1),
      decalage_(offset) {}

void CVerticalSwitch::draw(CDrawContext* context) {
  if (fond_) {
    // Rounds to the nearest frame, unlike the knob, so a stored third that falls just short of its
    // step still shows the right frame.
    int image = static_cast<int>(std::lround(value_ * (nbImages_ - 1)));
    if (image < 0) image = 0;
    if (image > nbImages_ - 1) image = nbImages_ - 1;
    fond_->draw(context, size_, CPoint(0, image * hauteurImage_));
  }
  setDirty(false);
}

CMouseEventResult CVerticalSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  // The default-value click has already closed its own edit, so the result asks for no release
  // event, whose endEdit would have nothing to close.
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
  CCoord cellule = getHeight() / positions_;
  // With a height of 60 and three positions a cell is 20 high: 25 below the top gives position 1
  // and value 0.5, 45 gives position 2 and value 1. Dragging past either end stays on the end
  // position.
  int pos = cellule > 0 ? static_cast<int>((where.y - size_.top) / cellule) : 0;
  if (pos < 0) pos = 0;
  if (pos > positions_ - 1) pos = positions_ - 1;
  // A single position would divide by zero, so it has the value 0.
  value_ = positions_ > 1 ? static_cast<float>(pos) / (positions_ - 1) : 0.f;
  if (isDirty()) {
    valueChanged();
    invalid();
  }
  return kMouseEventHandled;
}

CKickButton::CKickButton(const CRect& size, IControlListener* l, int32 t, CCoord h, CBitmap* background,
                         const CPoint& offset)
    : CControl(size, l, t, background), hauteurImage_(h), decalage_(offset) {}

void CKickButton::draw(CDrawContext* context) {
  if (fond_) fond_->draw(context, size_, CPoint(0, value_ > 0.5f ? hauteurImage_ : 0));
  setDirty(false);
}

CMouseEventResult CKickButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  beginEdit();
  return onMouseMoved(where, buttons);
}

CMouseEventResult CKickButton::onMouseUp(CPoint&, const CButtonState&) {
  value_ = vmin_;
  if (isDirty()) {
    valueChanged();
    invalid();
  }
  endEdit();
  return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (buttons & kLButton) {
    // Dragging out of the rectangle lets the button up, and dragging back in presses it again.
    value_ = size_.pointInside(where) ? vmax_ : vmin_;
    if (isDirty()) invalid();
  }
  return kMouseEventHandled;
}

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int32 s)
    : CControl(size, nullptr, 0, background), police_(kNormalFont), style_(s) {
  // Holds a reference on the default font, so that setFont and the destructor can release
  // whichever font is current in the same way.
  police_->remember();
}

CParamDisplay::~CParamDisplay() { police_->forget(); }

void CParamDisplay::setFont(CFontDesc* f) {
  // Null is ignored, so the display keeps a font at all times.
  if (!f || f == police_) return;
  f->remember();
  police_->forget();
  police_ = f;
}

void CParamDisplay::drawBack(CDrawContext* context, CBitmap* remplacement) {
  if (CBitmap* b = remplacement ? remplacement : fond_)
    b->draw(context, size_);
  else if (!transparent_ && !(style_ & kNoDrawStyle)) {
    context->setFillColor(couleurFond_);
    context->drawRect(size_, kDrawFilled);
  }
  // The transparent flag removes the frame as well as the fill, while kNoDrawStyle removes only
  // the fill. Neither stops a bitmap from being painted.
  if (!(style_ & kNoFrame) && !transparent_) {
    context->setFrameColor(couleurCadre_);
    context->setLineWidth(1);
    context->drawRect(size_, kDrawStroked);
  }
}

void CParamDisplay::drawText(CDrawContext* context, const char* texte, const CRect& zone) {
  if (!texte || !*texte || (style_ & kNoTextStyle)) return;
  CRect r = zone;
  r.inset(retrait_.x, retrait_.y);
  r.right -= margeDroite_;
  context->setFont(police_);
  // Declared out here because texte may point into it until the drawing at the end.
  std::string coupe;
  if (context->getStringWidth(texte) > r.getWidth()) {
    if (police_->getName().find("Condensed") == std::string::npos) {
      CFontDesc etroite((police_->getName() + " Condensed").c_str(), police_->getSize(), police_->getStyle());
      context->setFont(&etroite);
    }
    if (context->getStringWidth(texte) > r.getWidth()) {
      // Drop whole UTF-8 characters from the end until the text and its ellipsis fit.
      coupe = texte;
      // The ellipsis is measured with the text, since it takes room too. If no character fits, the
      // ellipsis is left alone.
      while (!coupe.empty() && context->getStringWidth((coupe + "\u2026").c_str()) > r.getWidth()) {
        while (!coupe.empty() && (static_cast<unsigned char>(coupe.back()) & 0xC0) == 0x80) coupe.pop_back();
        if (!coupe.empty()) coupe.pop_back();  // the lead byte or an ASCII character
      }
      coupe += "\u2026";
      texte = coupe.c_str();
    }
  }
  // The shadow goes first, one unit right and down, so the text covers it.
  if (style_ & kShadowText) {
    CRect ombre = r;
    ombre.offset(1, 1);
    context->setFontColor(couleurOmbre_);
    context->drawString(texte, ombre, alignement_);
  }
  context->setFontColor(couleurTexte_);
  context->drawString(texte, r, alignement_);
}

void CParamDisplay::draw(CDrawContext* context) {
  std::string t;
  if (versTexte_) {
    t = versTexte_(value_);
  } else {
    char tampon[32];
    std::snprintf(tampon, sizeof tampon, "%2.2f", value_);
    t = tampon;
  }
  drawBack(context);
  drawText(context, t.c_str(), size_);
  setDirty(false);
}

CTextEdit::CTextEdit(const CRect& size, IControlListener* l, int32 t, const char* txt, CBitmap* background,
                     int32 s)
    : CParamDisplay(size, background, s), texte_(txt ? txt : "") {
  // The base constructor was given no listener and tag 0, so both are set here; without them a
  // commit would reach nobody.
  listener_ = l;
  tag_ = t;
  setWantsFocus(true);
}

// Replaces the committed text and the working copy together, so a later Escape keeps the new text.
// The listener is not called.
void CTextEdit::setText(const char* t) {
  texte_ = t ? t : "";
  saisie_ = texte_;  // while editing, the field shows the new text too
  curseur_ = saisie_.size();
  setDirty(true);
}

void CTextEdit::draw(CDrawContext* context) {
  drawBack(context);
  const std::string& montre = edite_ ? saisie_ : texte_;
  drawText(context, montre.c_str(), size_);
  if (edite_) {
    // Editing shows a frame in the text colour and a caret after the typed text.
    context->setFrameColor(couleurTexte_);
    context->setLineWidth(1);
    context->drawRect(size_, kDrawStroked);
    // Set again because drawText may have left the condensed font on the context.
    context->setFont(police_);
    CCoord largeur = context->getStringWidth(saisie_.substr(0, curseur_).c_str());
    CCoord totale = context->getStringWidth(saisie_.c_str());
    CRect r = size_;
    r.inset(retrait_.x, retrait_.y);
    CCoord x0 = r.left;
    // The caret starts where the aligned text starts: with left 2, inner width 96 and a text 40
    // wide, x0 is 30, and 10 of text before the cursor puts the caret at 40.
    if (alignement_ == kCenterText) x0 = r.left + (r.getWidth() - totale) / 2;
    if (alignement_ == kRightText) x0 = r.right - totale;
    CCoord x = std::floor(x0 + largeur);
    context->drawLine(CPoint(x, size_.top + 3), CPoint(x, size_.bottom - 3));
  }
  setDirty(false);
}

CMouseEventResult CTextEdit::onMouseDown(CPoint&, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseEventNotHandled;
  if (!edite_) {
    if (CFrame* f = getFrame()) {
      // The focus normally goes through the frame, so that its focus view and this field agree.
      // The direct call serves a field that is already the focus view but is not editing.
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
  // A second call during an edit must not overwrite the working copy with the old text.
  if (edite_) return;
  edite_ = true;
  annule_ = false;
  retour_ = false;
  saisie_ = texte_;
  curseur_ = saisie_.size();
  setDirty(true);
  invalid();
}

void CTextEdit::looseFocus() {
  if (!edite_) return;
  // Cleared before the listener is called, so a focus change made from there comes back to the
  // test above and does not commit twice.
  edite_ = false;
  if (!annule_) {
    texte_ = saisie_;
    valueChanged();
  }
  annule_ = false;
  setDirty(true);
  invalid();
}

int32 CTextEdit::onKeyDown(VstKeyCode& key) {
  if (!edite_) return -1;
  auto finEdition = [this](bool annuler) {
    // Set before the focus is given up, because looseFocus reads it to choose between commit and
    // cancel.
    annule_ = annuler;
    CFrame* f = getFrame();
    if (f && f->getFocusView() == this)
      f->setFocusView(nullptr);
    else
      looseFocus();
  };
  switch (key.virt) {
    case VKEY_RETURN:
    case VKEY_ENTER:
      // Set before the edit ends, so the listener can already ask finiParRetour while it handles
      // the commit.
      retour_ = true;
      finEdition(false);
      return 1;
    case VKEY_ESCAPE:
      finEdition(true);
      return 1;
    case VKEY_BACK:
      // The cursor steps back first: in "abc" with the cursor at 2, "b" goes and the cursor is at
      // 1. The tests here and below keep it between 0 and the text's length.
      if (curseur_ > 0) saisie_.erase(--curseur_, 1);
      break;
    case VKEY_DELETE:
      if (curseur_ < saisie_.size()) saisie_.erase(curseur_, 1);
      break;
    case VKEY_LEFT:
      if (curseur_ > 0) --curseur_;
      break;
    case VKEY_RIGHT:
      if (curseur_ < saisie_.size()) ++curseur_;
      break;
    case VKEY_HOME:
      curseur_ = 0;
      break;
    case VKEY_END:
      curseur_ = saisie_.size();
      break;
    default:
      // Only printable ASCII is typed in. Command and control combinations return -1, marking the
      // key as unused, and skip the redraw.
      if (key.character >= 0x20 && key.character < 0x7f &&
          !(key.modifier & (MODIFIER_COMMAND | MODIFIER_CONTROL))) {
        saisie_.insert(curseur_++, 1, static_cast<char>(key.character));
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
