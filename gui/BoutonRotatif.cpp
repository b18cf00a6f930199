/*
 * Turns drags, wheel steps and shortcut presses into a knob value from 0 to 1, and lets the
 * toolkit's animated knob draw it. A press is first tested against the knob's disc or box; it then
 * stores or recalls the default value, starts a drag, or does both. demarreGlisse records the
 * starting value, the point and the scale, from which each move is computed, and the release
 * closes the edit. geste_ ties these steps together, so moves without an accepted press change
 * nothing.
 */
#include "gui/BoutonRotatif.h"

#include <cmath>

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
float borne01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
}  // namespace

// Two boxes are built around the centre offset (cx, cy): boiteLocale_ from rect serves presses,
// and boiteFrame_ from rectFrame serves lookups by point. The smaller radius is kept for the round
// hit test.
CBoutonRotatif::CBoutonRotatif(const CRect& rect, IControlListener* listener, int tag, int nbrFrame,
                               int hauteurFrame, CBitmap* b0, CBitmap* b1, const CPoint& decalage,
                               CInterfaceEffetVst* ie, CViewContainer* c, int rv, int rh, int cx, int cy,
                               float ff, const CRect& rectFrame, int inverse)
    : CAnimKnob(rect, listener, tag, nbrFrame, hauteurFrame, b0, decalage),
      container_(c),
      interfaceEffet_(ie),
      facteurFin_(ff),
      pasMolette_(ie ? ie->RetourneIncrementMolette() : 0.01f),
      bitmap_{b0, b1},
      origineX_(static_cast<int>(rect.left)),
      origineY_(static_cast<int>(rect.top)),
      decalageCentreX_(cx),
      decalageCentreY_(cy),
      centreX_(origineX_ + cx),
      centreY_(origineY_ + cy),
      rayonH_(rh),
      rayonV_(rv),
      rayon_(rh < rv ? rh : rv) {
  value_ = borne01(ie ? ie->getParameter(tag) : 0.f);
  setInverseBitmap(inverse != 0);
  boiteLocale_ = CRect(centreX_ - rayonH_, centreY_ - rayonV_, centreX_ + rayonH_, centreY_ + rayonV_);
  boiteFrame_ = CRect(rectFrame.left + cx - rayonH_, rectFrame.top + cy - rayonV_,
                      rectFrame.left + cx + rayonH_, rectFrame.top + cy + rayonV_);
  if (boiteFrame_.left < 0) boiteFrame_.left = 0;
  if (boiteFrame_.top < 0) boiteFrame_.top = 0;
  int type = ie ? ie->GetTypeComposantGraphique(tag) : 0;
  if (type == 1 && b1) setBackground(b1);
  if (type == 0 && b0) setBackground(b0);
}

void CBoutonRotatif::draw(CDrawContext* context) {
  if (!dessine_) {
    // Disabled: the knob itself at lower opacity, so it keeps its shape on the panel.
    float alpha = context->getGlobalAlpha();
    // Multiplying keeps any opacity already set on the context. The old value is put back
    // afterwards, or whatever is drawn next would be faded too.
    if (gris_) context->setGlobalAlpha(alpha * kOpaciteGris);
    CAnimKnob::draw(context);
    context->setGlobalAlpha(alpha);
  }
  setDirty(false);
}

CMouseEventResult CBoutonRotatif::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (gris_) return kMouseEventHandled;
  if (toucheRect_) {
    if (!boiteLocale_.pointInside(where)) return kMouseEventNotHandled;
  } else {
    double dx = where.x - centreX_, dy = centreY_ - where.y;
    // The distance is truncated before the comparison: with rayon_ 20, a press at 20.9 pixels
    // still counts and one at 21 does not.
    if (static_cast<int>(std::sqrt(dx * dx + dy * dy)) > rayon_) return kMouseEventNotHandled;
  }
  int b = buttons.getButtonState();
  geste_ = 1;
  sansGlisse_ = 0;
  schema_ = interfaceEffet_ ? interfaceEffet_->GetTypeRaccourcis() : 0;
  fin_ = stRaccourcis::Fin(schema_, b);
  if (schema_ != 0) {
    toucheDefaut_ = 0;
    // These two shortcuts go on to demarreGlisse, so after Alt the drag starts from the recalled
    // default.
    int mods = b & kMaskeModificateurs;
    if (mods == (kShift | kControl) && interfaceEffet_) interfaceEffet_->SetValeurDefaut(getTag(), value_);
    if (mods == kAlt && interfaceEffet_) value_ = borne01(interfaceEffet_->GetValeurDefaut(getTag()));
  } else {
    toucheDefaut_ = stRaccourcis::ToucheDefaut(b);
    if (toucheDefaut_ && fin_) {
      if (interfaceEffet_) interfaceEffet_->SetValeurDefaut(getTag(), value_);
      // Storing or recalling the default here ends the gesture before demarreGlisse, so
      // sansGlisse_ makes the following moves do nothing.
      sansGlisse_ = 1;
      return kMouseEventHandled;
    }
    if (toucheDefaut_ && (b & kLButton)) {
      if (interfaceEffet_) value_ = borne01(interfaceEffet_->GetValeurDefaut(getTag()));
      valueChanged();
      invalid();
      sansGlisse_ = 1;
      return kMouseEventHandled;
    }
  }
  demarreGlisse(where, b);
  return kMouseEventHandled;
}

void CBoutonRotatif::demarreGlisse(const CPoint& where, int b) {
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  valeurDepart_ = value_;
  // The full range takes 200 pixels, or 0.005 per pixel. With a fine factor of 10 it takes 2000,
  // or 0.0005 per pixel.
  pixelsParPlage_ = fin_ ? 200.f * facteurFin_ : 200.f;
  valeurParPixel_ = (1.f - 0.f) / pixelsParPlage_;
  boutonsInstantane_ = b;
  ancre_ = where;
  // A point unlikely to be a real position, so that the first move is not taken for a repeat.
  dernierPoint_ = CPoint(-1, -1);
  invalid();
  if (isDirty()) invalid();
  beginEdit();
}

CMouseEventResult CBoutonRotatif::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if (gris_ || !(b & kMaskeBoutons) || !geste_ || sansGlisse_) return kMouseEventHandled;
  fin_ = stRaccourcis::Fin(schema_, b);
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  if (where == dernierPoint_) {
    // The pointer has not moved, so the value stays; the listener is told only when the mouse
    // buttons differ from the recorded ones.
    if ((b & kMaskeBoutons) != (boutonsInstantane_ & kMaskeBoutons)) valueChanged();
    return kMouseEventHandled;
  }
  dernierPoint_ = where;
  // Right and up both raise the value: 30 pixels right and 10 up make 40, which is 0.2 at normal
  // speed, while 30 right and 10 down make 20.
  long long decalage = static_cast<long long>((where.x - ancre_.x) + (ancre_.y - where.y));
  if (b != boutonsInstantane_) {
    // Re-anchor so that the value at the current offset stays where it is.
    pixelsParPlage_ = fin_ ? 200.f * facteurFin_ : 200.f;
    float nouveau = 1.f / pixelsParPlage_;
    // For an uninverted drag from 0.3 at offset 40, going from 0.005 to 0.0005 per pixel moves the
    // start to 0.48. Adding 40 fine pixels, or 0.02, gives 0.5 as before.
    valeurDepart_ += (valeurParPixel_ - nouveau) * static_cast<float>(decalage);
    valeurParPixel_ = nouveau;
    boutonsInstantane_ = b;
  }
  float changement = static_cast<float>(decalage) * valeurParPixel_;
  if (inversionGlisse_) changement = -changement;
  // The value is computed from the start of the drag and not from the last move. After
  // overshooting an end, the pointer must come back by the same distance before the value moves
  // again.
  value_ = valeurDepart_ + changement;
  bounceValue();
  valueChanged();
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult CBoutonRotatif::onMouseUp(CPoint&, const CButtonState& buttons) {
  if (gris_) return kMouseEventHandled;
  int b = buttons.getButtonState();
  if (schema_ != 0) {
    int mods = b & kMaskeModificateurs;
    // The shortcut is tested again at release, so holding Shift with Control at the end of a drag
    // stores the value it ended on.
    if (mods == (kShift | kControl) && interfaceEffet_) interfaceEffet_->SetValeurDefaut(getTag(), value_);
    if (mods == kAlt && interfaceEffet_) value_ = borne01(interfaceEffet_->GetValeurDefaut(getTag()));
  } else if (toucheDefaut_ && fin_ && interfaceEffet_) {
    interfaceEffet_->SetValeurDefaut(getTag(), value_);
  }
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(0, getTag());
  geste_ = 0;
  sansGlisse_ = 0;
  if (isDirty()) invalid();
  endEdit();
  return kMouseEventHandled;
}

bool CBoutonRotatif::onWheel(const CPoint&, const CMouseWheelAxis&, const float& distance,
                             const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if ((b & kMaskeBoutons) && interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  if (interfaceEffet_) pasMolette_ = interfaceEffet_->RetourneIncrementMolette();
  float changement = distance * pasMolette_;
  // The fine key of the wheel depends on the shortcut scheme. With an increment of 0.01 and a
  // factor of 10, a distance of 1 then moves the value by 0.001.
  if (b & (schema_ ? kApple : kShift)) changement /= facteurFin_;
  value_ += changement;
  bounceValue();
  if (valeurChangee() && getListener()) {
    // The wheel has no press or release, so each step that changes the value is a complete edit of
    // its own.
    beginEdit();
    valueChanged();
    endEdit();
  }
  invalid();
  return true;
}

// Returning -1 tells the toolkit that the key was not handled.
int32 CBoutonRotatif::onKeyDown(VstKeyCode&) { return -1; }

void CBoutonRotatif::MiseAJourComposant(int, float v) {
  // An unchanged value shows nothing new: no redraw (the idle pass pushes some every time).
  if (borne01(v) == value_) return;
  value_ = borne01(v);
  setDirty(true);
  invalid();
}

void CBoutonRotatif::AddRemoveComposant(int, int m) { MontreCache(this, container_, montre_, m); }

int CBoutonRotatif::GetIndexVST(int x, int y) {
  // A hidden knob gives -1 even when the point lies inside its box.
  return montre_ && boiteFrame_.pointInside(CPoint(x, y)) ? getTag() : -1;
}

void CBoutonRotatif::ChangementTypeComposant(int, long type) {
  // A type without a picture leaves the current background in place.
  if (type == 1 && bitmap_[1]) setBackground(bitmap_[1]);
  if (type == 0 && bitmap_[0]) setBackground(bitmap_[0]);
  setDirty(true);
  invalid();
}

void CBoutonRotatif::getCentreTaille(int, int x, int y, int* cx, int* cy, int* rx, int* ry) {
  // The point is tested in boiteFrame_, but the centre returned is the one measured from rect.
  // Outside the box all four results are -1, and the four pointers must be valid in both cases.
  if (boiteFrame_.pointInside(CPoint(x, y))) {
    *cx = centreX_;
    *cy = centreY_;
    *rx = rayonH_;
    *ry = rayonV_;
  } else {
    *cx = *cy = *rx = *ry = -1;
  }
}

void CBoutonRotatif::setColor(int index, CColor c) {
  if (index >= 0 && index < 3) couleurs_[index] = c;
}

void CBoutonRotatif::setInversion(int strip, int glisse) {
  // The two inversions are independent: one reverses the picture strip, the other the direction of
  // the drag.
  setInverseBitmap(strip != 0);
  inversionGlisse_ = glisse;
}

void CBoutonRotatif::setNewPosition(int x, int y) {
  int dx = x - origineX_, dy = y - origineY_;
  origineX_ = x;
  origineY_ = y;
  // The round hit test uses the centre, so it moves by the same difference as the view and the
  // boxes.
  centreX_ += dx;
  centreY_ += dy;
  boiteLocale_.offset(dx, dy);
  CRect r = getViewSize();
  r.offset(dx, dy);
  setViewSize(r, true);
  setMouseableArea(r);
  boiteFrame_.offset(dx, dy);
  if (boiteFrame_.left < 0) boiteFrame_.left = 0;
  if (boiteFrame_.top < 0) boiteFrame_.top = 0;
  setDirty(true);
  invalid();
}

}  // namespace tolv
