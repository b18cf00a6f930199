/*
 * Turns drags, wheel steps and default-value shortcuts on a percentage text into a parameter value
 * from 0 to 1. A press fixes an anchor (point, value, rate), later moves recompute the value from
 * that anchor, and the release closes the edit that the press opened. Drag and wheel changes go
 * out through valueChanged, while MiseAJourComposant brings values in without calling it. Every
 * value passes through borne01 before it is set.
 */
#include "gui/extra/BoutonText.h"

#include <cstdio>

#include "gui/extra/CouleursExtra.h"
#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
// NaN fails both range tests and the v == v test, so it becomes 0 instead of reaching the
// control's value.
float borne01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : (v == v ? v : 0.f)); }
}  // namespace

CBoutonText::CBoutonText(const CRect& rect, IControlListener* listener, int tag, CBitmap* fond,
                         CBitmap* fondType1, CInterfaceEffetVst* ie, CViewContainer* conteneur, int hauteur,
                         int largeur, float fin, const CRect& rectSouris, int masqueZero)
    : CControl(rect, listener, tag, fond),
      conteneur_(conteneur),
      interfaceEffet_(ie),
      facteurFin_(fin > 0.f ? fin : 1.f),
      incrementMolette_(ie ? ie->RetourneIncrementMolette() : 0.01f),
      bitmapFond_(fond),
      bitmapFondType1_(fondType1),
      couleurGris_(couleurs_extra::kGrisVoile),
      positionX_(static_cast<int>(rect.left)),
      positionY_(static_cast<int>(rect.top)),
      masqueZero_(masqueZero),
      rectAffichage_(rect),
      rectSouris_(rectSouris),
      hauteurCopie_(hauteur),
      largeurCopie_(largeur) {
  // The field starts at the parameter's current value, or at 0 when there is no plug-in interface.
  setValue(borne01(ie ? ie->getParameter(tag) : 0.f));
  if (ie && ie->GetTypeComposantGraphique(tag) == 1 && fondType1) setBackground(fondType1);
}

// Cuts to a tenth of a percent instead of rounding: 0.4567 gives 456.7, then 456, then "45.6".
// Values just below 1 therefore show "99.9", and only exactly 1 shows "100".
void CBoutonText::TexteValeur(float v, char* texte, int taille) {
  if (v == 1.f) {
    std::snprintf(texte, taille, "100");
    return;
  }
  float mille = v * 1000.f;
  // Converting a NaN or an out-of-range float to int is undefined in C++, so such values show as
  // 0.
  int entier = mille == mille && mille > -2e9f && mille < 2e9f ? static_cast<int>(mille) : 0;
  std::snprintf(texte, taille, "%.1f", static_cast<double>(static_cast<float>(entier * 0.1)));
}

// The result is a bit mask to be tested for non-zero, not a 0 or 1 flag.
int CBoutonText::finPour(int b) const {
  return b & (typeRaccourcis_ ? (kRButton | kControl) : (kRButton | kShift));
}

void CBoutonText::draw(CDrawContext* context) {
  if (police_) context->setFont(police_, police_->getSize());
  if (masqueZero_ && getValue() == 0.f) {
    context->setFillColor(couleurGris_);
    context->drawRect(rectAffichage_, kDrawFilled);
  } else {
    char texte[32];
    TexteValeur(getValue(), texte, sizeof texte);
    DrawStringCross(context, texte, rectAffichage_);
  }
  // The veil goes on last, so it lies over the text or the zero box.
  if (modeGris_) {
    context->setFillColor(couleurGris_);
    context->setFrameColor(couleurGris_);
    context->drawRect(rectAffichage_, kDrawFilledAndStroked);
  }
  setDirty(false);
}

void CBoutonText::DrawStringCross(CDrawContext* context, const char* texte, const CRect& zone) {
  context->drawString(texte, zone, kCenterText, true);
}

CMouseEventResult CBoutonText::onMouseDown(CPoint& where, const CButtonState& buttons) {
  // A greyed field still reports the press as handled but starts no edit, so appuye_ stays as it
  // was.
  if (modeGris_) return kMouseEventHandled;
  if (!rectAffichage_.pointInside(where)) return kMouseEventNotHandled;
  int b = buttons.getButtonState();
  appuye_ = 1;
  typeRaccourcis_ = interfaceEffet_ ? interfaceEffet_->GetTypeRaccourcis() : 0;
  fin_ = finPour(b);
  int mods = b & kMaskeModificateurs;
  if (typeRaccourcis_) {
    if (mods == (kShift | kControl) && interfaceEffet_)
      interfaceEffet_->SetValeurDefaut(getTag(), getValue());
    if (mods == kAlt && interfaceEffet_) setValue(borne01(interfaceEffet_->GetValeurDefaut(getTag())));
  } else {
    // Control counts here only when the Apple key is not held with it.
    controlAppui_ = (b & kControl) && !((b & kControl) && (b & kApple));
    if (controlAppui_ && !fin_ && (b & kLButton)) {
      if (interfaceEffet_) setValue(borne01(interfaceEffet_->GetValeurDefaut(getTag())));
      valueChanged();
    } else if (controlAppui_ && fin_ && interfaceEffet_) {
      interfaceEffet_->SetValeurDefaut(getTag(), getValue());
    }
  }
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  // The anchor is read after the shortcuts, so a drag that follows a recall starts from the
  // recalled default.
  valeurAncre_ = getValue();
  // The range takes 200 pixels, or 200 times the factor in fine mode: a factor of 10 gives 2000
  // pixels, a step of 0.0005 per pixel.
  echelle_ = fin_ ? 200.f * facteurFin_ : 200.f;
  pas_ = 1.f / echelle_;
  boutonsAncre_ = b;
  ancre_ = where;
  // Forgets the last point of the previous drag, so that the first move of this one is not taken
  // for a repeat.
  dernierePosition_ = CPoint(-1, -1);
  invalid();
  beginEdit();
  return kMouseEventHandled;
}

CMouseEventResult CBoutonText::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if (modeGris_ || !(b & kMaskeBoutons) || !appuye_) return kMouseEventHandled;
  fin_ = finPour(b);
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  if (where == dernierePosition_) {
    if ((b & kMaskeBoutons) != (boutonsAncre_ & kMaskeBoutons)) valueChanged();
    return kMouseEventHandled;
  }
  dernierePosition_ = where;
  // Screen y grows downward, hence the opposite signs: 10 pixels up and 5 to the right give d =
  // 15.
  long long d = static_cast<long long>((ancre_.y - where.y) + (where.x - ancre_.x));
  if (b != boutonsAncre_) {
    // A new rate from here on, without a jump of the value.
    echelle_ = fin_ ? 200.f * facteurFin_ : 200.f;
    float nouveau = 1.f / echelle_;
    // Shifts the anchor value by what the rate change would add or remove at this distance. With
    // anchor 0.5, d = 20 and a step going from 0.005 to 0.0005, the anchor becomes 0.59, and 0.59
    // + 20 x 0.0005 is still 0.6.
    valeurAncre_ += static_cast<float>(d) * (pas_ - nouveau);
    pas_ = nouveau;
    boutonsAncre_ = b;
  }
  // Only the result is clamped, not the distance. From 0.5, a drag of 150 pixels gives 1.25, shown
  // as 1, and the pointer must come back below 100 pixels before the value drops.
  setValue(borne01(valeurAncre_ + static_cast<float>(d) * pas_));
  valueChanged();
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult CBoutonText::onMouseUp(CPoint&, const CButtonState& buttons) {
  if (modeGris_) return kMouseEventHandled;
  int b = buttons.getButtonState();
  int mods = b & kMaskeModificateurs;
  if (typeRaccourcis_) {
    if (mods == (kShift | kControl) && interfaceEffet_)
      interfaceEffet_->SetValeurDefaut(getTag(), getValue());
    if (mods == kAlt && interfaceEffet_) setValue(borne01(interfaceEffet_->GetValeurDefaut(getTag())));
  } else if (controlAppui_ && fin_ && interfaceEffet_) {
    interfaceEffet_->SetValeurDefaut(getTag(), getValue());
  }
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(0, getTag());
  appuye_ = 0;
  if (isDirty()) invalid();
  endEdit();
  return kMouseEventHandled;
}

bool CBoutonText::onWheel(const CPoint&, const CMouseWheelAxis&, const float& distance,
                          const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if ((b & kMaskeBoutons) && interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  if (interfaceEffet_) incrementMolette_ = interfaceEffet_->RetourneIncrementMolette();
  float increment = distance * incrementMolette_;
  // The constructor replaces a factor that is not positive by 1, so this division never meets
  // zero.
  if (b & (typeRaccourcis_ ? kApple : kShift)) increment /= facteurFin_;
  float avant = getValue();
  setValue(borne01(avant + increment));
  // A wheel step that changes nothing, such as one upward at 1, opens no edit and notifies nobody.
  if (getValue() != avant && getListener()) {
    beginEdit();
    valueChanged();
    endEdit();
  }
  invalid();
  return true;
}

// Leaves out valueChanged, so an update coming from outside is not sent back to the listener as a
// user edit.
void CBoutonText::MiseAJourComposant(int, float valeur) {
  setValue(borne01(valeur));
  setDirty(true);
  invalid();
}

void CBoutonText::AddRemoveComposant(int, int montre) { MontreCache(this, conteneur_, affiche_, montre); }

int CBoutonText::GetIndexVST(int x, int y) {
  return affiche_ && rectSouris_.pointInside(CPoint(x, y)) ? getTag() : -1;
}

// A type other than 0 or 1, or a missing bitmap, keeps the present background.
void CBoutonText::ChangementTypeComposant(int, long type) {
  if (type == 1 && bitmapFondType1_) setBackground(bitmapFondType1_);
  if (type == 0 && bitmapFond_) setBackground(bitmapFond_);
  setDirty(true);
  invalid();
}

// Takes an absolute position and moves the text, view, mouse and lookup rectangles by the same
// difference, which keeps their sizes and relative offsets. positionX_ and positionY_ must be
// updated last, as the next difference is measured from them: going from x = 10 to 15 shifts by 5,
// and repeating the call shifts by 0.
void CBoutonText::setNewPosition(int x, int y) {
  int dx = x - positionX_, dy = y - positionY_;
  rectAffichage_.offset(dx, dy);
  CRect r = getViewSize();
  r.offset(dx, dy);
  setViewSize(r, true);
  CRect zone = getMouseableArea();
  zone.offset(dx, dy);
  setMouseableArea(zone);
  rectSouris_.offset(dx, dy);
  positionX_ = x;
  positionY_ = y;
  setDirty(true);
  invalid();
}

}  // namespace tolv
