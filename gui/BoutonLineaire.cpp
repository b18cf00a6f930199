/*
 * Turns presses, drags and wheel steps along one axis into a value from 0 to 1, and draws that
 * value as a handle picture or a bar. Positions are measured in pixels from the start of the
 * travel and divided by its length. A press records the value and an anchor, each later move is
 * worked out from those two, and the release ends the edit. Updates from the plug-in set the value
 * and redraw without notifying the listener.
 */
#include "gui/BoutonLineaire.h"

#include "gui/BoutonRotatif.h"
#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
float borne01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
}  // namespace

// The travel begins pmin pixels from the view's corner and is pmax - pmin pixels long. Without a
// handle picture dessine_ is set and the handle size becomes that of the whole view.
CBoutonLineaire::CBoutonLineaire(const CRect& rect, IControlListener* listener, int tag, int pmin, int pmax,
                                 CBitmap* poignee, CBitmap* piste, const CPoint& decalage,
                                 CInterfaceEffetVst* ie, CViewContainer* c, float ff, const CRect& rectFrame,
                                 int hor, int bip)
    : CVerticalSlider(rect, listener, tag, pmin, pmax, poignee, piste, decalage),
      container_(c),
      interfaceEffet_(ie),
      facteurFin_(ff),
      pasMolette_(ie ? ie->RetourneIncrementMolette() : 0.01f),
      origineX_(static_cast<int>(rect.left)),
      origineY_(static_cast<int>(rect.top)),
      largeur_(static_cast<int>(rect.getWidth())),
      hauteur_(static_cast<int>(rect.getHeight())),
      decalageX_(static_cast<int>(decalage.x)),
      debutCourse_(pmin),
      course_(pmax - pmin),
      horizontal_(hor),
      bipolaire_(bip),
      dessine_(poignee == nullptr),
      rectDessin_(rect) {
  value_ = ie ? ie->getParameter(tag) : 0.f;
  images_[0] = poignee;
  if (poignee) {
    largeurPoignee_ = static_cast<int>(poignee->getWidth());
    hauteurPoignee_ = static_cast<int>(poignee->getHeight());
    for (CColor& k : couleurs_) k = kWhiteCColor;
  } else {
    largeurPoignee_ = largeur_;
    hauteurPoignee_ = hauteur_;
    couleurs_[0] = couleurs_[1] = kBlackCColor;
    couleurs_[2] = couleurs_[3] = kGreyCColor;
  }
  boiteLocale_ = rect;
  boiteLocale_.offset(decalageX_, 0);
  boiteFrame_ = rectFrame;
  boiteFrame_.offset(decalageX_, 0);
}

// Pixels from the start of the travel along the fader's axis: with origin 100 and debutCourse_ 10,
// a pointer at 130 gives 20. The result can be negative or exceed course_.
double CBoutonLineaire::positionAxe(const CPoint& p) const {
  return horizontal_ ? p.x - origineX_ - debutCourse_ : p.y - origineY_ - debutCourse_;
}

// The handle is centred on the value's position. Since y grows downwards, the vertical case uses 1
// - value_: with course_ 100, a value of 0.25 puts the centre 75 pixels below the start of the
// travel.
CRect CBoutonLineaire::rectPoignee() const {
  CCoord l, t;
  if (horizontal_) {
    l = origineX_ + decalageX_ + debutCourse_ + static_cast<int>(course_ * value_) - largeurPoignee_ / 2;
    t = origineY_;
  } else {
    l = origineX_ + decalageX_;
    t = origineY_ + debutCourse_ + static_cast<int>(course_ * (1 - value_)) - hauteurPoignee_ / 2;
  }
  return CRect(l, t, l + largeurPoignee_, t + hauteurPoignee_);
}

CMouseEventResult CBoutonLineaire::onMouseDown(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  schema_ = interfaceEffet_ ? interfaceEffet_->GetTypeRaccourcis() : 0;
  fin_ = stRaccourcis::Fin(schema_, b);
  sansGlisse_ = 0;
  if (schema_ == 0) {
    toucheDefaut_ = stRaccourcis::ToucheDefaut(b);
    if (toucheDefaut_ && fin_) {
      if (interfaceEffet_) interfaceEffet_->SetValeurDefaut(getTag(), value_);
    } else if (toucheDefaut_ && (b & kLButton)) {
      if (interfaceEffet_) value_ = borne01(interfaceEffet_->GetValeurDefaut(getTag()));
      valueChanged();
      invalid();
      // The default is now in place, so the moves that follow this press must not drag the value
      // away from it.
      sansGlisse_ = 1;
      return kMouseEventHandled;
    }
  } else {
    toucheDefaut_ = 0;
    // The comparison is exact, so a further modifier held down turns both shortcuts off.
    int mods = b & kMaskeModificateurs;
    if (mods == (kShift | kControl) && interfaceEffet_) interfaceEffet_->SetValeurDefaut(getTag(), value_);
    if (mods == kAlt && interfaceEffet_) value_ = borne01(interfaceEffet_->GetValeurDefaut(getTag()));
  }
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  // A bar has no handle to grab, so a press on it jumps to the pointer. With a picture the jump
  // needs sautActif_ and a press outside the handle.
  bool saut = dessine_ || (sautActif_ && !rectPoignee().pointInside(where));
  if (saut && course_ > 0) {
    int position = static_cast<int>(positionAxe(where));
    if (position < 0) position = 0;
    if (position > course_) position = course_;
    // The position is already limited to the travel, and course_ is known to be above zero, so the
    // division is valid. On a vertical fader with course_ 100, a press 30 pixels down gives p 0.3
    // and the value 0.7.
    float p = static_cast<float>(position) / course_;
    value_ = horizontal_ ? p : 1.f - p;
    valeurDepart_ = value_;
    // Anchoring at the limited position lets the drag go on from the value just set.
    ancre_ = position;
    if (valeurChangee()) valueChanged();
  } else {
    // A grab, or a fader without travel: nothing moves until the mouse does.
    valeurDepart_ = value_;
    ancre_ = static_cast<int>(positionAxe(where));
  }
  if (!horizontal_) ancreTravers_ = static_cast<int>(where.x - origineX_);
  invalid();
  if (isDirty()) invalid();
  beginEdit();
  return kMouseEventHandled;
}

CMouseEventResult CBoutonLineaire::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if (!(b & kMaskeBoutons)) return kMouseEventNotHandled;
  fin_ = stRaccourcis::Fin(schema_, b);
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  if (course_ > 0 && !sansGlisse_) {
    int decalage = static_cast<int>(positionAxe(where) - ancre_);
    // The factor divides the movement: with course_ 100, 20 pixels change the value by 0.2 at
    // factor 1 and by 0.02 at factor 10.
    float k = fin_ ? facteurFin_ : facteurNormal_;
    float pas = static_cast<float>(decalage) / (course_ * k);
    int travers = static_cast<int>(where.x - origineX_ - ancreTravers_);
    // A row drag needs mode 1, a vertical fader, fine mode off and a sideways move of at least one
    // column width. The default largeurPas_ of -1 keeps it off.
    bool ligne = modeSouris_ == 1 && !horizontal_ && !fin_ && largeurPas_ > 0 &&
                 (travers >= largeurPas_ || -travers >= largeurPas_);
    if (ligne) {
      // Row drag: the move sets a neighbouring parameter instead of this one.
      int n = travers / largeurPas_;
      // The division truncates towards zero, so with columns of 20 pixels a move of 45 gives n 2
      // and one of -45 gives -2. Adding n to the tag relies on the faders of a row having
      // consecutive tags; the index bounds stop the drag at the ends of the row.
      if (indexPropre_ + n >= indexBas_ && indexPropre_ + n <= indexHaut_ && interfaceEffet_)
        interfaceEffet_->setParameter(
            getTag() + n, borne01(valeurDepart_ - static_cast<float>(decalage) / (course_ * facteurNormal_)));
    } else {
      value_ = horizontal_ ? valeurDepart_ + pas : valeurDepart_ - pas;
      // The drag can run past either end, so the value is brought back into range before it is
      // compared and reported.
      bounceValue();
      if (valeurChangee()) valueChanged();
    }
  }
  if (isDirty()) invalid();
  if (schema_ == 0 && toucheDefaut_ && fin_ && interfaceEffet_)
    interfaceEffet_->SetValeurDefaut(getTag(), value_);
  return kMouseEventHandled;
}

CMouseEventResult CBoutonLineaire::onMouseUp(CPoint&, const CButtonState&) {
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(0, getTag());
  sansGlisse_ = 0;
  if (isDirty()) invalid();
  endEdit();
  return kMouseEventHandled;
}

bool CBoutonLineaire::onWheel(const CPoint&, const CMouseWheelAxis&, const float& distance,
                              const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if ((b & kMaskeBoutons) && interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  // Read again at each wheel event, so a changed increment applies at once.
  if (interfaceEffet_) pasMolette_ = interfaceEffet_->RetourneIncrementMolette();
  float k = (b & kShift) ? facteurFin_ : facteurNormal_;
  // With an increment of 0.01, a distance of 1 and a fine factor of 10, the value moves by 0.001.
  value_ += pasMolette_ * distance / k;
  bounceValue();
  if (valeurChangee() && getListener()) {
    // A wheel step has no press or release around it, so it opens and closes its own edit.
    beginEdit();
    valueChanged();
    endEdit();
  }
  invalid();
  return true;
}

void CBoutonLineaire::draw(CDrawContext* context) {
  if (getBackground()) getBackground()->draw(context, rectDessin_);
  if (dessine_) {
    context->setFillColor(couleurs_[1]);
    context->setFrameColor(couleurs_[0]);
    context->drawRect(rectDessin_, kDrawFilledAndStroked);
    CRect barre;
    int gauche = origineX_ + decalageX_;
    if (!horizontal_) {
      // The bar runs from the value's level down to the bottom edge, and the added 0.5 rounds to
      // the nearest pixel.
      barre = CRect(gauche, origineY_ + debutCourse_ + static_cast<int>(course_ * (1 - value_) + 0.5),
                    gauche + largeurPoignee_, rectDessin_.bottom);
    } else if (!bipolaire_) {
      barre = CRect(gauche, rectDessin_.top, debutCourse_ + gauche + static_cast<int>(course_ * value_ + 0.5),
                    rectDessin_.bottom);
    } else if (value_ > 0.5f) {
      // A bipolar bar grows from the middle: with course_ 100 and debutCourse_ 0, a value of 0.75
      // reaches 25 pixels to the right, and 0.25 reaches 25 to the left.
      int centre = static_cast<int>(rectDessin_.left) + largeurPoignee_ / 2;
      barre = CRect(centre, rectDessin_.top,
                    centre + debutCourse_ + static_cast<int>(course_ * (value_ - 0.5f)), rectDessin_.bottom);
    } else {
      int centre = static_cast<int>(rectDessin_.right) - largeurPoignee_ / 2;
      barre = CRect(debutCourse_ + centre - static_cast<int>(course_ * (0.5f - value_)), rectDessin_.top,
                    centre, rectDessin_.bottom);
    }
    context->setFillColor(couleurs_[3]);
    context->setFrameColor(couleurs_[2]);
    // The start offset can push one edge past the other near the resting value, so the edges are
    // put in order before drawing.
    context->drawRect(barre.normalize(), kDrawFilledAndStroked);
  } else if (CBitmap* p = getHandle()) {
    p->draw(context, rectPoignee());
  }
  setDirty(false);
}

void CBoutonLineaire::MiseAJourComposant(int, float v) {
  value_ = borne01(v);
  setDirty(true);
  invalid();
}

void CBoutonLineaire::AddRemoveComposant(int, int m) { MontreCache(this, container_, montre_, m); }

// The test uses boiteFrame_, built from the separate rectangle given at construction, and not the
// view's own rectangle. A point outside gives -1.
int CBoutonLineaire::GetIndexVST(int x, int y) {
  return boiteFrame_.pointInside(CPoint(x, y)) ? getTag() : -1;
}

void CBoutonLineaire::ChangementTypeComposant(int, long type) {
  if (type >= 0 && type <= 2 && images_[type]) setHandle(images_[type]);
  CBitmap* p = getHandle();
  CBitmap* piste = getBackground();
  if (p && piste) {
    largeurPoignee_ = static_cast<int>(p->getWidth());
    hauteurPoignee_ = static_cast<int>(p->getHeight());
    double taillePoignee = horizontal_ ? p->getWidth() : p->getHeight();
    double taillePiste = horizontal_ ? piste->getWidth() : piste->getHeight();
    // Half a handle is kept free at both ends so that the picture stays on the track: a track of
    // 120 and a handle of 20 give a start of 10 and a travel of 100.
    debutCourse_ = static_cast<int>(taillePoignee * 0.5);
    course_ = static_cast<int>(taillePiste - taillePoignee * 0.5) - debutCourse_;
  }
  invalid();
  setDirty(true);
}

void CBoutonLineaire::setImageBouton(int index, CBitmap* image) {
  // This stores the picture without showing it; ChangementTypeComposant makes the switch.
  if (index >= 0 && index <= 2 && image) images_[index] = image;
}

void CBoutonLineaire::setTypeSouris(int mode, int pas, int index, int bas, int haut) {
  modeSouris_ = mode;
  largeurPas_ = pas;
  indexPropre_ = index;
  indexBas_ = bas;
  indexHaut_ = haut;
}

void CBoutonLineaire::setColor(int index, CColor c) {
  if (index >= 0 && index < 4) couleurs_[index] = c;
}

void CBoutonLineaire::setNewSize(int l, int h) {
  if (!dessine_) return;
  // A negative width or height keeps the current one. The differences then move the right and
  // bottom edges, so the top left corner stays in place.
  int nl = l >= 0 ? l : largeur_, nh = h >= 0 ? h : hauteur_;
  if (horizontal_ && l > 0) course_ = l;
  if (!horizontal_ && h > 0) course_ = h;
  int dl = nl - largeur_, dh = nh - hauteur_;
  largeur_ = nl;
  hauteur_ = nh;
  boiteLocale_.right += dl;
  boiteLocale_.bottom += dh;
  CRect r = getViewSize();
  r.right += dl;
  r.bottom += dh;
  setViewSize(r, true);
  setMouseableArea(r);
  rectDessin_ = r;
  boiteFrame_.right += dl;
  boiteFrame_.bottom += dh;
  largeurPoignee_ = static_cast<int>(boiteLocale_.getWidth());
  hauteurPoignee_ = static_cast<int>(boiteLocale_.getHeight());
  setDirty(true);
  invalid();
}

void CBoutonLineaire::setNewPosition(int x, int y) {
  int dx = x - origineX_, dy = y - origineY_;
  // positionAxe and rectPoignee measure from this origin, so it has to move together with the view
  // and the boxes, or the pointer and the handle would no longer agree.
  origineX_ = x;
  origineY_ = y;
  boiteLocale_.offset(dx, dy);
  CRect r = getViewSize();
  r.offset(dx, dy);
  setViewSize(r, true);
  setMouseableArea(r);
  rectDessin_.offset(dx, dy);
  boiteFrame_.offset(dx, dy);
  setDirty(true);
  invalid();
}

}  // namespace tolv
