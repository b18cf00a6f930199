// The timeline's mouse: hovering, grabbing and dragging locators, level bars
// and whole spans, creating an element with a click in empty space, deleting
// one with the right button, selecting with Control, and the level tag under
// a point. Edits go to the plug-in as parameter values; the element's
// rectangles follow when the plug-in reports them back (a creation sets them
// at once).

#include <cmath>

#include "gui/extra/AffichageGrid.h"

namespace tolv {

using namespace ui;

namespace {
// Compares only the button bits, so a modifier key does not matter, but the right button held with
// another one does not count.
bool droitSeul(int b) { return (b & kMaskeBoutons) == kRButton; }
}  // namespace

// x loses the zoom and is clamped to 0..W as a whole pixel. y is only shifted and may lie outside
// the widget during a drag.
CPoint CAffichageGrid::convertit(const CPoint& where) const {
  // Mouse points arrive in the parent's coordinates; the widget works in its own.
  return CPoint(TraiteZoomOutH(where.x - getViewSize().left), where.y - getViewSize().top);
}

int CAffichageGrid::plusProche(double v) const {
  return static_cast<int>(static_cast<int>(v / pasSnap_ + 0.5) * pasSnap_ + 0.5);
}

// Sets the part under the mouse: 1 for IN, 2 for OUT, 3 and 4 for the level bars. Later tests
// replace earlier ones, so the second bar wins where both match.
void CAffichageGrid::TestMouseOverLocatorLevel(int i, const CPoint& p) {
  const Element& e = elements_[i];
  if (!e.actif) return;
  double H = hauteur_;
  auto touche = [&](int partie, int indication) {
    partie_ = partie;
    indication_ = indication;
    survole_ = i;
  };
  if (p.x >= e.in.left && p.x < e.in.right && p.y > 0 && p.y <= H) touche(1, 2);
  if (p.x > e.out.left && p.x <= e.out.right && p.y > 0 && p.y <= H) touche(2, 2);
  if (p.x >= e.niveau.left && p.x <= e.niveau.right && p.y > e.niveau.top && p.y <= e.niveau.bottom)
    touche(3, 3);
  if (deuxNiveaux_ && p.x >= e.niveau2.left && p.x <= e.niveau2.right && p.y > e.niveau2.top &&
      p.y <= e.niveau2.bottom)
    touche(4, 3);
}

void CAffichageGrid::TestMouseOverLocatorINT(int i, const CPoint& p) {
  const Element& e = elements_[i];
  if (e.actif && p.x >= e.span.left && p.x <= e.span.right && p.y > 0 && p.y <= hauteur_) {
    survole_ = i;
    indication_ = 9;
  }
}

// The element stays in the table as a free slot, which keeps the other indices valid; creeElement
// takes the first such slot. The flag is cleared at once, so the hit tests that follow already
// skip it.
void CAffichageGrid::supprime(int i) {
  elements_[i].actif = false;
  if (interfaceEffet_) interfaceEffet_->setParameterAutomated(elements_[i].tagActif, 0.f);
}

void CAffichageGrid::TestMouseLocatorIN(int i, const CPoint& p) {
  const Element& e = elements_[i];
  if (!e.actif || !(p.x >= e.in.left && p.x < e.in.right && p.y > 0 && p.y <= hauteur_)) return;
  // Set for a deletion too: the press then counts as handled and creates nothing, and without a
  // drag flag the moves that follow change nothing.
  glisse_ = i;
  ancreX_ = p.x - e.in.left;
  if (droitSeul(boutons_))
    supprime(i);
  else
    glisseIn_ = true;
}

void CAffichageGrid::TestMouseLocatorOUT(int i, const CPoint& p) {
  const Element& e = elements_[i];
  if (!e.actif || !(p.x > e.out.left && p.x <= e.out.right && p.y > 0 && p.y <= hauteur_)) return;
  glisse_ = i;
  // Measured from the right edge, because that is the position the OUT parameter holds.
  ancreX_ = p.x - e.out.right;
  if (droitSeul(boutons_))
    supprime(i);
  else
    glisseOut_ = true;
}

// Expects the locator tests to have run first. The bar tests look only at the height unless the
// bars share the width, so pressing a locator at a bar's height grabs both. The whole span is
// taken only if nothing else was.
void CAffichageGrid::TestMouseLocatorINT(int i, const CPoint& p) {
  const Element& e = elements_[i];
  if (!e.actif || !(p.x >= e.in.left && p.x <= e.out.right && p.y > 0 && p.y <= hauteur_)) return;
  auto dansHauteur = [&](const CRect& r) { return p.y > r.top && p.y <= r.bottom; };
  auto niveau = [&] {
    glisse_ = i;
    glisseNiveau_ = true;
    ancreY_ = p.y - (e.niveau.top + kLH);
  };
  auto niveau2 = [&] {
    glisse_ = i;
    glisseNiveau2_ = true;
    ancreY2_ = p.y - (e.niveau2.top + kLH);
  };
  if (!deuxNiveaux_) {
    if (dansHauteur(e.niveau)) niveau();
  } else if (!e.chevauchement) {
    if (dansHauteur(e.niveau)) niveau();
    if (dansHauteur(e.niveau2)) niveau2();
  } else if (dansHauteur(e.niveau)) {
    if (p.x > e.niveau.left && p.x <= e.niveau.right)
      niveau();
    else
      niveau2();
  }
  if (glisse_ < 0) {
    glisse_ = i;
    ancreX_ = p.x - e.in.left;
    // The length is fixed at the press. Both ends are written during the move, and measuring it
    // again from the reported rectangles would let rounding change it.
    longueur_ = e.out.right - e.in.left;
    if (droitSeul(boutons_))
      supprime(i);  // the level bars are never deleted
    else
      glisseDeplace_ = true;
  }
}

CMouseEventResult CAffichageGrid::onMouseDown(CPoint& where, const CButtonState& buttons) {
  // convertit() gives no negative x, so no real point equals this one and the first traiteMouse of
  // the drag is not skipped as a repeat.
  derniere_ = CPoint(-1, -1);
  CPoint p = convertit(where);
  boutons_ = buttons.getButtonState();
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(boutons_, getTag());
  glisse_ = -1;
  glisseDeplace_ = glisseIn_ = glisseOut_ = glisseNiveau_ = glisseNiveau2_ = false;
  bool bouton = (boutons_ & kMaskeBoutons) != 0;
  // The hovered element is tried first, so that where elements overlap the press acts on the
  // highlighted one.
  if (bouton && survole_ >= 0 && survole_ < getNbElements()) {
    TestMouseLocatorIN(survole_, p);
    TestMouseLocatorOUT(survole_, p);
    TestMouseLocatorINT(survole_, p);
    // Control selects an element that is not selected; on one already selected it clears the whole
    // selection.
    if ((boutons_ & kControl) && glisse_ >= 0 && interfaceEffet_) {
      if (interfaceEffet_->getParameter(elements_[survole_].tagSelection) <= 0.5f)
        interfaceEffet_->setParameter(elements_[survole_].tagSelection, 1.f);
      else
        for (const Element& e : elements_) interfaceEffet_->setParameter(e.tagSelection, 0.f);
    }
  }
  // Otherwise all elements are searched, one kind at a time, so a locator of any element comes
  // before the bars and spans of the others.
  if (glisse_ < 0)
    for (int i = 0; i < getNbElements(); ++i) TestMouseLocatorIN(i, p);
  if (glisse_ < 0)
    for (int i = 0; i < getNbElements(); ++i) TestMouseLocatorOUT(i, p);
  if (glisse_ < 0)
    for (int i = 0; i < getNbElements(); ++i) TestMouseLocatorINT(i, p);
  if (glisse_ < 0 || !bouton) creeElement(p);
  invalid();
  // Opens the edit that onMouseUp closes with endEdit().
  beginEdit();
  return onMouseMoved(where, buttons);
}

// Takes the first inactive slot, one grid step wide and at middle level, and leaves its OUT
// locator grabbed so that the same press can stretch it.
void CAffichageGrid::creeElement(const CPoint& p) {
  int i = 0;
  while (i < getNbElements() && elements_[i].actif) ++i;
  if (i == getNbElements()) return;  // every element is in use
  Element& e = elements_[i];
  e.actif = true;
  gel_ = true;
  glisse_ = i;
  glisseOut_ = true;
  double W = largeur_, H = hauteur_, s = pasSnap_;
  int x = static_cast<int>(p.x);
  // Goes down to the grid line at or before the mouse: with a step of 20, 47 gives 40, and OUT
  // then ends at 60.
  if (snap_) x = static_cast<int>(static_cast<int>(x / s) * s + 0.5);
  int xOut = static_cast<int>(x + s);
  if (xOut > largeur_) xOut = largeur_;
  e.in = CRect(x, 0, x + kLW, H);
  e.out = CRect(xOut - kLW, 0, xOut, H);
  e.span = CRect(e.in.right, 0, e.out.left, H);
  double milieu = (e.in.right + e.out.left) / 2;
  e.niveau = CRect(e.in.right, 0.5 * H - kLH, deuxNiveaux_ ? milieu : e.out.left, 0.5 * H + kLH);
  if (deuxNiveaux_) e.niveau2 = CRect(milieu, 0.5 * H - kLH, e.out.left, 0.5 * H + kLH);
  // Minus the new width, so that OUT stays in place until the mouse moves: pressed at 40 with OUT
  // at 60, the anchor is -20 and traiteMouse finds 60 again.
  ancreX_ = x - e.out.right;
  if (interfaceEffet_) {
    interfaceEffet_->setParameterAutomated(e.tagIn, borne01(e.in.left / W));
    interfaceEffet_->setParameterAutomated(e.tagOut, borne01(e.out.right / W));
    // The top of the bar is its centre minus kLH, which is what the level scale expects: for H =
    // 100, 48 / 96 gives 0.5.
    interfaceEffet_->setParameterAutomated(e.tagNiveau, 1.f - borne01(e.niveau.top / plageNiveau_));
    if (deuxNiveaux_ && e.tagNiveau2 != -1)
      interfaceEffet_->setParameterAutomated(e.tagNiveau2, 1.f - borne01(e.niveau2.top / plageNiveau_));
    // Written after the positions and levels, so the element becomes active in the plug-in with
    // its values in place.
    interfaceEffet_->setParameter(e.tagActif, 1.f);
  }
  // Released before the selection is written, so that a report of those changes can refresh the
  // elements. The new element ends up unselected.
  gel_ = false;
  if (interfaceEffet_) {
    interfaceEffet_->setParameter(e.tagSelection, 1.f);
    interfaceEffet_->setParameter(e.tagSelection, 0.f);
  }
}

void CAffichageGrid::traiteMouse(const CPoint& where, const CButtonState&) {
  // Moving a span writes IN and then OUT; a call arriving between the two would work on a
  // half-moved element.
  if (garde_) return;
  CPoint p = convertit(where);
  if (p == derniere_ || glisse_ < 0 || glisse_ >= getNbElements()) {
    if (glisse_ < 0) derniere_ = p;
    return;
  }
  const Element& e = elements_[glisse_];
  double W = largeur_, s = pasSnap_;
  int px = static_cast<int>(p.x - ancreX_);
  auto envoie = [&](int tag, double v) {
    if (interfaceEffet_) interfaceEffet_->setParameterAutomated(tag, borne01(v));
  };
  if (glisseIn_) {
    int x = px;
    if (!snap_) {
      // Keeps 4 pixels between the locators: with the left edge of OUT at 100, IN cannot start
      // beyond 92.
      if (static_cast<int>(e.out.left - x - kLW) < kLW) x = static_cast<int>(e.out.left - 2 * kLW);
    } else {
      int g = plusProche(x);
      // Snaps the length as a whole number of steps, at least one, counted from OUT. With a step
      // of 20 and OUT ending at 100, x = 47 goes to 40, k is 3 and IN lands on 40.
      int k = static_cast<int>(static_cast<int>(e.out.right - g) / s + 0.5);
      if (k < 1) k = 1;
      x = static_cast<int>(e.out.right - static_cast<int>(k * s + 0.5));
    }
    envoie(e.tagIn, x / W);
  }
  if (glisseOut_) {
    int x = px;
    if (!snap_) {
      if (static_cast<int>(x - e.in.right - kLW) < kLW) x = static_cast<int>(e.in.right + 2 * kLW);
    } else {
      int g = plusProche(x);
      int k = static_cast<int>(static_cast<int>(g - e.in.left) / s + 0.5);
      if (k < 1) k = 1;
      x = static_cast<int>(e.in.left + static_cast<int>(k * s + 0.5));
    }
    envoie(e.tagOut, x / W);
  }
  if (glisseNiveau_) {
    // Names the element by its index before its level is sent.
    if (tagNumStep_ != -1 && interfaceEffet_)
      interfaceEffet_->setParameterAutomated(tagNumStep_, static_cast<float>(glisse_));
    // Inverse of the refresh: for H = 100 a centre at 50 gives 48 / 96, hence level 0.5.
    envoie(e.tagNiveau,
           1.0 - borne01((static_cast<int>(p.y - ancreY_) - kLH) / static_cast<double>(plageNiveau_)));
  }
  if (glisseNiveau2_ && e.tagNiveau2 != -1)
    envoie(e.tagNiveau2,
           1.0 - borne01((static_cast<int>(p.y - ancreY2_) - kLH) / static_cast<double>(plageNiveau_)));
  if (glisseDeplace_) {
    garde_ = true;
    int l = static_cast<int>(longueur_);
    int x = px;
    if (snap_) {
      int k = static_cast<int>(longueur_ / s + 0.5);
      l = static_cast<int>((k > 1 ? k : 1) * s + 0.5);
      x = plusProche(x);
    }
    if (x < 0) x = 0;
    int fin = x + l;
    // At either edge the span stops without shrinking: for W = 640 and a length of 100, x = 600
    // becomes 540 and the end 640.
    if (fin > largeur_) {
      fin = largeur_;
      x = largeur_ - l;
    }
    envoie(e.tagIn, x / W);
    envoie(e.tagOut, fin / W);
    garde_ = false;
  }
  setDirty(true);
  derniere_ = p;
}

CMouseEventResult CAffichageGrid::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (glisse_ >= 0) {
    traiteMouse(where, buttons);
    if (isDirty()) invalid();
    return kMouseEventHandled;
  }
  indication_ = 0;
  int avant = survole_;
  survole_ = -1;
  partie_ = 0;
  CPoint p = convertit(where);
  // The element hovered before is tested first, which keeps the highlight from jumping to another
  // one that overlaps it.
  if (avant >= 0 && avant < getNbElements()) {
    TestMouseOverLocatorLevel(avant, p);
    const Element& e = elements_[avant];
    if (e.actif && p.x >= e.in.right && p.x <= e.out.left && p.y > 0 && p.y <= hauteur_) {
      survole_ = avant;
      indication_ = 9;
    }
  }
  if (survole_ < 0) {
    for (int i = 0; i < getNbElements(); ++i) TestMouseOverLocatorLevel(i, p);
    // Spans are searched only when no locator or bar was found, since a span hit would replace the
    // element chosen.
    if (indication_ == 0)
      for (int i = 0; i < getNbElements(); ++i) TestMouseOverLocatorINT(i, p);
  }
  if (!(avant == -1 && survole_ == -1)) setDirty(true);
  // Nothing is being dragged here, so this only records the point.
  traiteMouse(where, buttons);
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult CAffichageGrid::onMouseUp(CPoint&, const CButtonState&) {
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(0, getTag());
  glisseDeplace_ = glisseIn_ = glisseOut_ = glisseNiveau_ = glisseNiveau2_ = false;
  glisse_ = -1;
  if (isDirty()) invalid();
  endEdit();
  return kMouseEventHandled;
}

// Tests active elements in table order, the first level bar before the second, after removing the
// zoom, so the answer matches what is on screen.
int CAffichageGrid::GetIndexVST(int x, int y) {
  const CRect& r = getViewSize();
  if (!(x >= r.left && x < r.right && y >= r.top && y < r.bottom)) return -1;
  CPoint p = convertit(CPoint(x, y));
  for (const Element& e : elements_) {
    if (!e.actif) continue;
    if (e.niveau.pointInside(p)) return e.tagNiveau;
    if (deuxNiveaux_ && e.niveau2.pointInside(p)) return e.tagNiveau2;
  }
  return -1;
}

}  // namespace tolv
