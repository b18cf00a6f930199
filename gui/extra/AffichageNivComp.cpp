/*
 * Keeps curve points and level pairs in fixed tables and turns them into lines and crosses when
 * draw runs. The setters fill the tables without asking for a redraw; MiseAJourComposant marks the
 * control dirty and invalidates it, so it has to follow them for new data to show. Coordinates are
 * scaled by the size of the background bitmap given to the constructor. The mouse handlers change
 * none of this data.
 */
#include "gui/extra/AffichageNivComp.h"

#include <cmath>

#include "gui/extra/CouleursExtra.h"
#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

CAffichageNivComp::CAffichageNivComp(const CRect& rect, IControlListener* listener, int tag,
                                     CInterfaceEffetVst* ie, int nbCourbes, CBitmap* fond,
                                     CViewContainer* conteneur)
    : CControl(rect, listener, tag, fond),
      interfaceEffet_(ie),
      positionX_(static_cast<int>(rect.left)),
      positionY_(static_cast<int>(rect.top)),
      conteneur_(conteneur),
      nbCourbes_(nbCourbes < 0 ? 0 : (nbCourbes > kCourbes ? kCourbes : nbCourbes)),
      rectAffichage_(rect) {
  imagesFond_[0] = fond;
  // This size is the scale of the curves and crosses. Putting another image in slot 0 through
  // setImageBouton leaves it unchanged.
  if (fond) {
    largeurFond_ = static_cast<int>(fond->getWidth());
    hauteurFond_ = static_cast<int>(fond->getHeight());
  }
}

void CAffichageNivComp::SetNbThrehold(int courbe, int nombre) {
  if (courbe < 0 || courbe >= kCourbes) return;
  nbPointsSeuil_[courbe] = nombre < 0 ? 0 : (nombre > kPoints ? kPoints : nombre);
}

void CAffichageNivComp::SetThreshold(int courbe, int point, float x, float y) {
  if (courbe < 0 || courbe >= kCourbes || point < 0 || point >= kPoints) return;
  seuilX_[courbe][point] = x;
  seuilY_[courbe][point] = y;
}

void CAffichageNivComp::SetValueComp(int canal, float entree, float sortie) {
  if (canal < 0 || canal >= kCourbes) return;
  niveauxEntree_[canal][positionEcriture_] = entree;
  niveauxSortie_[canal][positionEcriture_] = sortie;
  positionEcriture_ = (positionEcriture_ + 1) % kAnneau;
}

void CAffichageNivComp::ReinitValueComp(int canal) {
  if (reinitFaite_ || canal < 0 || canal >= kCourbes) return;
  reinitFaite_ = 1;
  for (int s = 0; s < kAnneau; ++s) niveauxEntree_[canal][s] = niveauxSortie_[canal][s] = 0.f;
  positionEcriture_ = 0;
}

void CAffichageNivComp::setImageBouton(int look, CBitmap* image) {
  if (image && look >= 0 && look <= 2) imagesFond_[look] = image;
}

void CAffichageNivComp::draw(CDrawContext* context) {
  // rectAffichage_ already holds the view's position, so the background is drawn before the offset
  // is pushed; afterwards it would be shifted twice.
  if (imagesFond_[0]) imagesFond_[0]->draw(context, rectAffichage_);
  context->pushOffset(getViewSize().getTopLeft());
  double w = largeurFond_, h = hauteurFond_;
  context->setFrameColor(couleurs_extra::kNoir);
  for (int i = 0; i < nbCourbes_; ++i) {
    int n = nbPointsSeuil_[i];
    if (n <= 0) continue;
    // Turns y over, since drawing coordinates grow downwards: with h = 100, a level of 0.25 lands
    // at 75.
    auto point = [&](int j) { return CPoint(w * seuilX_[i][j], h - h * seuilY_[i][j]); };
    // A curve with one point does not enter the loop below, so this zero-length line is all that
    // is drawn for it.
    context->drawLine(point(0), point(0));
    for (int j = 1; j < n; ++j) context->drawLine(point(j - 1), point(j));
  }
  context->setFrameColor(couleurs_extra::kVert);
  for (int c = 0; c < nbCourbes_; ++c) {
    for (int k = 0; k < kAnneau - 2; ++k) {
      // With the write position at 5, k = 0..17 gives slots 6..19 and then 0..3.
      int s = SlotAffiche(k);
      double qx = w * niveauxEntree_[c][s], qy = h - h * niveauxSortie_[c][s];
      // Must come before the casts, because converting NaN or an out-of-range double to int is
      // undefined. Comparisons with NaN are false, so the negated test skips it too.
      if (!(std::fabs(qx) < 1e6 && std::fabs(qy) < 1e6)) continue;  // levels far outside 0..1, or NaN
      CPoint q(static_cast<int>(qx), static_cast<int>(qy));
      context->drawLine(q, CPoint(q.x + 1, q.y));
      context->drawLine(q, CPoint(q.x - 1, q.y));
      context->drawLine(q, CPoint(q.x, q.y + 1));
      context->drawLine(q, CPoint(q.x, q.y - 1));
    }
  }
  context->popOffset();
  setDirty(false);
}

CMouseEventResult CAffichageNivComp::onMouseDown(CPoint& where, const CButtonState& buttons) {
  return onMouseMoved(where, buttons);
}

CMouseEventResult CAffichageNivComp::onMouseMoved(CPoint&, const CButtonState&) { return kMouseEventHandled; }

CMouseEventResult CAffichageNivComp::onMouseUp(CPoint&, const CButtonState&) {
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(0, getTag());
  if (isDirty()) invalid();
  endEdit();
  return kMouseEventHandled;
}

void CAffichageNivComp::MiseAJourComposant(int, float) {
  setDirty(true);
  invalid();
}

void CAffichageNivComp::AddRemoveComposant(int, int montre) {
  MontreCache(this, conteneur_, affiche_, montre);
}

void CAffichageNivComp::ChangementTypeComposant(int, long type) {
  // A type without an image keeps the current background, but the control is still marked dirty.
  if (type >= 0 && type <= 2 && imagesFond_[type]) setBackground(imagesFond_[type]);
  setDirty(true);
}

}  // namespace tolv
