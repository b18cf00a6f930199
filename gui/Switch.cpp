/*
 * Turns presses, drags and outside updates into a parameter value for one of n positions, and
 * draws that position as one frame cut from a vertical strip. A press computes value_,
 * valueChanged() passes it on and invalid() asks for a redraw, where dessinePosition maps the
 * value back to a frame. MiseAJourComposant comes from the other side: it sets value_ without
 * calling valueChanged(). What a press records, such as valeurDepart_, steers the moves and the
 * release after it, so the handlers rely on the order down, moved, up.
 */
#include "gui/Switch.h"

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
// Wider than stPositions::borne: it lets through the full 0 to 1 range, not just the span between
// the first and last position values. CSwitchXPos applies it to computed targets, and draw narrows
// the result with borne.
float borne01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// Frame truncate(value * n), counted from the end with the inverse flag, cut
// from the current background.
void dessinePosition(CDrawContext* context, CBitmap* fond, const CRect& r, float valeur, int n, int inverse,
                     CCoord hauteurFrame) {
  if (!fond) return;
  // A position value lies half way into its frame, so truncation finds it reliably: with n = 4,
  // 0.625 gives 2.5 and frame 2, or frame 1 when inverted. A value of 1.0 would give frame 4,
  // hence the cap. Nothing caps from below; the callers apply borne first.
  int image = static_cast<int>(valeur * n);
  if (image > n - 1) image = n - 1;
  if (inverse) image = n - 1 - image;
  fond->draw(context, r, CPoint(0, image * hauteurFrame));
}
}  // namespace

// positions_ holds at least one position because pas() and demi() divide by n, while the base
// class gets nbrFrame as given. Without an interface the value starts at 0 with picture 0.
CSwitch::CSwitch(const CRect& rect, IControlListener* listener, int tag, int nbrFrame, int hauteurFrame,
                 int inv, CBitmap* b0, CBitmap* b1, CBitmap* b2, CBitmap* b3, const CPoint& decalage,
                 CInterfaceEffetVst* ie, CViewContainer*, const CRect& rectFrame, int surv)
    : CVerticalSwitch(rect, listener, tag, nbrFrame, hauteurFrame, nbrFrame, b0, decalage),
      positions_{nbrFrame < 1 ? 1 : nbrFrame},
      interfaceEffet_(ie),
      inverse_(inv),
      images_{b0, b1, b2, b3},
      boiteFrame_(rectFrame),
      rectDessin_(rect),
      survol_(surv) {
  boiteFrame_.offset(decalage.x, decalage.y);
  value_ = ie ? ie->getParameter(tag) : 0.f;
  int type = ie ? ie->GetTypeComposantGraphique(tag) : 0;
  if (type >= 0 && type <= 3 && images_[type]) setBackground(images_[type]);
}

void CSwitch::draw(CDrawContext* context) {
  // The constructor stores the raw parameter value, which may lie outside the position values:
  // with two frames, 0 becomes 0.25 here.
  value_ = positions_.borne(value_);
  dessinePosition(context, getBackground(), rectDessin_, value_, positions_.n, inverse_, hauteurImage_);
  setDirty(false);
}

CMouseEventResult CSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  value_ = positions_.borne(value_);
  if (positions_.n == 2) {
    if (b & kMaskeBoutons) {
      value_ += 0.5f;
      // The two values are 0.25 and 0.75. From 0.25 the sum is 0.75, which is not above haut() and
      // stays; from 0.75 it is 1.25 and falls back to 0.25.
      if (value_ > positions_.haut()) value_ = positions_.demi();
    }
    valueChanged();
  } else {
    if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
    // Kept because onMouseMoved overwrites value_, and the release must decide from where the
    // press began.
    valeurDepart_ = value_;
  }
  invalid();
  return CVerticalSwitch::onMouseDown(where, buttons);
}

CMouseEventResult CSwitch::onMouseMoved(CPoint&, const CButtonState& buttons) {
  if (positions_.n == 2 || !(buttons & kMaskeBoutons)) return kMouseEventHandled;
  // The value of the second position, 0.375 when n = 4. With n = 1 the sum would be 1.5, so
  // haut(), here 0.5, takes over.
  float tenu = positions_.demi() + positions_.pas();
  value_ = tenu > positions_.haut() ? positions_.haut() : tenu;  // a single frame stays put
  if (valeurChangee()) {
    valueChanged();
    invalid();
  }
  return kMouseEventHandled;
}

CMouseEventResult CSwitch::onMouseUp(CPoint& where, const CButtonState& buttons) {
  if (positions_.n == 2) {
    // The new value was already sent at the press, so the release just closes the edit.
    endEdit();
    return kMouseEventHandled;
  }
  // With n = 4, a press begun at 0.125 ends on 0.875, and one begun at 0.625 ends on 0.125,
  // whatever was shown while held.
  value_ = valeurDepart_ >= 0.5f ? positions_.demi() : positions_.haut();
  valueChanged();
  if (images_[1]) setBackground(value_ >= 0.5f ? images_[1] : images_[0]);
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(buttons.getButtonState(), getTag());
  invalid();
  CVerticalSwitch::onMouseUp(where, buttons);
  return kMouseEventHandled;
}

CMouseEventResult CSwitch::onMouseEntered(CPoint&, const CButtonState&) {
  ImageSurvol(this, survol_, images_[1]);
  return kMouseEventHandled;
}

CMouseEventResult CSwitch::onMouseExited(CPoint&, const CButtonState&) {
  ImageSurvol(this, survol_, images_[0]);
  return kMouseEventHandled;
}

void CSwitch::MiseAJourComposant(int, float v) {
  value_ = positions_.borne(v);
  setDirty(true);
  invalid();
}

void CSwitch::ChangementTypeComposant(int, long type) {
  if (type >= 0 && type <= 3 && images_[type]) setBackground(images_[type]);
  setDirty(true);
}

int CSwitch::GetIndexVST(int x, int y) { return boiteFrame_.pointInside(CPoint(x, y)) ? getTag() : -1; }

// rectDessin_ has to follow the view rectangle, since draw places the frame there, and the
// mouseable area has to follow so that presses land on the moved picture.
void CSwitch::setNewPosition(int x, int y) {
  CRect r = getViewSize();
  r.moveTo(x, y);
  rectDessin_ = r;
  setViewSize(r, true);
  setMouseableArea(r);
  setDirty(true);
  invalid();
}

CSwitchXPos::CSwitchXPos(const CRect& rect, IControlListener* listener, int tag, int nbrFrame,
                         int hauteurFrame, int inv, CBitmap* b0, CBitmap* b1, const CPoint& decalage,
                         CInterfaceEffetVst* ie, int dh, int dl, int dir, int hor, int toujours,
                         CViewContainer* c, const CRect& rectFrame, int surv)
    : CVerticalSwitch(rect, listener, tag, nbrFrame, hauteurFrame, nbrFrame, b0, decalage),
      positions_{nbrFrame < 1 ? 1 : nbrFrame},
      interfaceEffet_(ie),
      container_(c),
      inverse_(inv),
      direct_(dir),
      horizontal_(hor),
      toujoursPas_(toujours),
      images_{b0, b1, nullptr, nullptr, nullptr, nullptr},
      survol_(surv),
      demiHauteur_(dh),
      demiLargeur_(dl),
      rectDessin_(rect) {
  // Both boxes measure 2 * dl by 2 * dh. The local one, centred on rect, locates the mouse; the
  // other, centred on rectFrame, answers GetIndexVST.
  CPoint c1 = rect.getCenter(), c2 = rectFrame.getCenter();
  boiteLocale_ = CRect(c1.x - dl, c1.y - dh, c1.x + dl, c1.y + dh);
  boiteFrame_ = CRect(c2.x - dl, c2.y - dh, c2.x + dl, c2.y + dh);
  value_ = ie ? ie->getParameter(tag) : 0.f;
}

void CSwitchXPos::draw(CDrawContext* context) {
  value_ = positions_.borne(value_);
  dessinePosition(context, getBackground(), rectDessin_, value_, positions_.n, inverse_, hauteurImage_);
  setDirty(false);
}

// The index is not limited to 0..n-1. A box 100 wide with 3 positions has cells of 33 pixels, so x
// = 99 gives index 3, and a drag may leave the box altogether; the callers limit the resulting
// value with borne01.
bool CSwitchXPos::indexSous(const CPoint& where, bool depuisBas, int* index, float* ajoutLigne) const {
  int n = positions_.n;
  *ajoutLigne = 0;
  if (horizontal_) {
    // Several lines: each row holds n / lines cells and adds row / lines to the value.
    int l = multiLigne_ ? lignes_ : 1;
    // With 8 positions on 2 lines, a box 120 wide has cells of 30 pixels. Cell 2 of the second row
    // then stands for 0.0625 + 2 * 0.125 + 0.5 = 0.8125, position 6.
    int cellule = static_cast<int>(boiteLocale_.getWidth() * l / n);
    int hauteurLigne = static_cast<int>(boiteLocale_.getHeight() / l);
    if (cellule <= 0 || hauteurLigne <= 0) return false;
    *index = static_cast<int>(where.x - boiteLocale_.left) / cellule;
    if (multiLigne_) *ajoutLigne = (static_cast<int>(where.y - boiteLocale_.top) / hauteurLigne) * (1.f / l);
  } else {
    int cellule = static_cast<int>(boiteLocale_.getHeight() / n);
    if (cellule <= 0) return false;
    *index = depuisBas ? static_cast<int>(boiteLocale_.bottom - where.y) / cellule
                       : static_cast<int>(where.y - boiteLocale_.top) / cellule;
  }
  return true;
}

CMouseEventResult CSwitchXPos::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!boiteLocale_.pointInside(where)) return kMouseEventNotHandled;
  int index;
  float ajoutLigne;
  // A box narrower (or lower) than its positions has no cells: the press is ignored.
  if (!indexSous(where, autreBout_ != 0, &index, &ajoutLigne))
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  int b = buttons.getButtonState();
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  // Read again at each press, so a changed shortcut scheme applies from the next click.
  schema_ = interfaceEffet_ ? interfaceEffet_->GetTypeRaccourcis() : 0;
  sansGlisse_ = 0;
  if (schema_ != 0) {
    fin_ = (b & 0x28) != 0;
    int mods = b & kMaskeModificateurs;
    if (mods == (kShift | kControl) && interfaceEffet_) interfaceEffet_->SetValeurDefaut(getTag(), value_);
    if (mods == kAlt) {
      if (interfaceEffet_) value_ = borne01(interfaceEffet_->GetValeurDefaut(getTag()));
      // Blocks onMouseMoved until the release, so that a small movement does not replace the
      // recalled default.
      sansGlisse_ = 1;
      invalid();
      return kMouseEventHandled;
    }
  } else {
    fin_ = (b & 0x18) != 0;
    bool controle = (b & kControl) && (b & 0xA0) != 0xA0;
    if (!fin_ && controle && (b & 0x22) == 0x22) {
      if (interfaceEffet_) value_ = borne01(interfaceEffet_->GetValeurDefaut(getTag()));
      valueChanged();
    }
    // Must come before the next test: clearing fin_ also rules out storing a default there and the
    // momentary return in onMouseUp. It applies to scheme 0 alone.
    if (droitInactif_) fin_ = 0;
    if (controle && fin_ && interfaceEffet_) interfaceEffet_->SetValeurDefaut(getTag(), value_);
  }
  float pas = positions_.pas(), demi = positions_.demi(), haut = positions_.haut();
  value_ = positions_.borne(value_);
  valeurDepart_ = value_;
  ancre_ = where;
  float nouvelle;
  // Horizontal cells rise from left to right, reversed when both direct_ and autreBout_ are set.
  // In the vertical direct mode the top is high either way, because autreBout_ flips both the
  // counting end and the formula.
  if (horizontal_)
    nouvelle = (direct_ && autreBout_) ? haut - index * pas : demi + index * pas;
  else if (direct_)
    nouvelle = autreBout_ ? demi + index * pas : haut - index * pas;
  else
    nouvelle = haut - index * pas;
  if (!direct_ || autreBout_) nouvelle += ajoutLigne;
  if (molette_ && direct_ && horizontal_ && !autreBout_) {
    // Thumb-wheel: above the upper line one step down, below the lower line one step up.
    nouvelle = valeurDepart_;
    if (where.y < ligneHaute_) nouvelle -= pas;
    if (where.y > ligneBasse_) nouvelle += pas;
  }
  if (!direct_ && !autreBout_) {
    float ecart = nouvelle - valeurDepart_;
    // Within three quarters of a step counts as a click on the current position, which tolerates a
    // start value between two positions. With n = 4 and 0.375, a click on cell 1 gives index 1 + 1
    // = 2 and so 0.625; from the last position it wraps to the first.
    if (toujoursPas_ || (ecart < 0.75f * pas && -ecart < 0.75f * pas)) {
      int suivante = static_cast<int>((valeurDepart_ - demi) / pas + 0.5f) + 1;
      if (suivante >= positions_.n) suivante = 0;
      nouvelle = demi + suivante * pas;
    }
  }
  value_ = borne01(nouvelle);
  valueChanged();
  invalid();
  beginEdit();
  return kMouseEventHandled;
}

CMouseEventResult CSwitchXPos::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kMaskeBoutons) || !direct_ || sansGlisse_) return kMouseEventHandled;
  // The pointer has not moved since the last handled point. A two-position momentary press shows
  // the opposite position meanwhile, and onMouseUp restores valeurDepart_.
  if (where == ancre_) {
    if (positions_.n == 2 && fin_) {
      value_ = borne01(valeurDepart_ >= 0.5f ? positions_.demi() : positions_.haut());
      valueChanged();
      invalid();
    }
    return kMouseEventHandled;
  }
  int index;
  float ajoutLigne;
  if (!indexSous(where, false, &index, &ajoutLigne)) return kMouseEventHandled;
  float nouvelle = horizontal_ ? (autreBout_ ? positions_.haut() - index * positions_.pas()
                                             : positions_.demi() + index * positions_.pas())
                               : positions_.haut() - index * positions_.pas();
  nouvelle += ajoutLigne;
  ancre_ = where;
  value_ = borne01(nouvelle);
  valueChanged();
  invalid();
  return kMouseEventHandled;
}

CMouseEventResult CSwitchXPos::onMouseUp(CPoint& where, const CButtonState& buttons) {
  if (positions_.n == 2 && fin_) {
    value_ = valeurDepart_;  // a momentary press returns
    valueChanged();
    invalid();
  }
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(0, getTag());
  sansGlisse_ = 0;
  CVerticalSwitch::onMouseUp(where, buttons);
  return kMouseEventHandled;
}

CMouseEventResult CSwitchXPos::onMouseEntered(CPoint&, const CButtonState&) {
  ImageSurvol(this, survol_, images_[1]);
  return kMouseEventHandled;
}

CMouseEventResult CSwitchXPos::onMouseExited(CPoint&, const CButtonState&) {
  ImageSurvol(this, survol_, images_[0]);
  return kMouseEventHandled;
}

void CSwitchXPos::MiseAJourComposant(int, float v) {
  value_ = positions_.borne(v);
  setDirty(true);
  invalid();
}

void CSwitchXPos::ChangementTypeComposant(int, long type) {
  if (type >= 0 && type <= 5) {
    // Remembered even when that picture is absent, so that SetBitmap0 can apply the type again.
    typeCourant_ = static_cast<int>(type);
    if (images_[type]) setBackground(images_[type]);
  }
  setDirty(true);
  invalid();
}

void CSwitchXPos::AddRemoveComposant(int, int m) {
  MontreCache(this, container_, montre_, m);
  invalid();
}

int CSwitchXPos::GetIndexVST(int x, int y) { return boiteFrame_.pointInside(CPoint(x, y)) ? getTag() : -1; }

void CSwitchXPos::setMouseActive(int, int actif) { setMouseEnabled(actif != 0); }

void CSwitchXPos::SetBitmap0(CBitmap* b0, CBitmap* b1) {
  images_[0] = b0;
  images_[1] = b1;
  ChangementTypeComposant(getTag(), typeCourant_);
}

// Fills the slots for types 2 to 5 without changing the background; ChangementTypeComposant
// selects among them.
void CSwitchXPos::SetBitmap(CBitmap* b2, CBitmap* b3, CBitmap* b4, CBitmap* b5) {
  images_[2] = b2;
  images_[3] = b3;
  images_[4] = b4;
  images_[5] = b5;
  setDirty(true);
  invalid();
}

// The margins leave a neutral band in the middle: a box from 100 to 120 with a margin of 8 gives
// lines at 108 and 112, and a press between them causes no step.
void CSwitchXPos::SetThumbWheel(int actif, int marge) {
  molette_ = actif;
  ligneHaute_ = static_cast<int>(boiteLocale_.top + marge);
  ligneBasse_ = static_cast<int>(boiteLocale_.bottom - marge);
}

void CSwitchXPos::setNewPosition(int x, int y) {
  CRect r = getViewSize();
  r.moveTo(x, y);
  rectDessin_ = r;
  setViewSize(r, true);
  setMouseableArea(r);
  // The hit box is rebuilt around the new centre, otherwise indexSous would measure from the old
  // place.
  CPoint c = r.getCenter();
  boiteLocale_ = CRect(c.x - demiLargeur_, c.y - demiHauteur_, c.x + demiLargeur_, c.y + demiHauteur_);
  setDirty(true);
  invalid();
}

}  // namespace tolv
