/*
 * Draws a tree of views and routes mouse events down it, each container turning points into its
 * children's coordinates by subtracting its own top-left corner. Redraw requests travel the other
 * way, climbing from invalidRect to the parent's invalidRectEnfant; CView::invalidRect does
 * nothing when there is no parent. Children sit in enfants_ from bottom to top, so drawing walks
 * forward and searches under the pointer walk backward. vueCapture_ and vueSurvolee_ hold no
 * reference, so removeView clears them before it releases the view.
 */
#include "gui/toolkit/View.h"

#include <algorithm>

#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"

namespace tolv {
namespace ui {

CView::CView(const CRect& r) : size_(r), zoneSouris_(r) {}

CView::~CView() {
  if (fond_) fond_->forget();
}

// Invalidates before and after the change, so that both the area left and the area entered are
// repainted. The mouse area is a separate rectangle, moved by setMouseableArea.
void CView::setViewSize(const CRect& r, bool invalider) {
  if (invalider) invalid();
  size_ = r;
  if (invalider) invalid();
}

void CView::setMouseEnabled(bool actif) {
  drapeaux_ = actif ? (drapeaux_ | kMouseEnabled) : (drapeaux_ & ~kMouseEnabled);
}
void CView::setWantsFocus(bool v) { drapeaux_ = v ? (drapeaux_ | kWantsFocus) : (drapeaux_ & ~kWantsFocus); }

void CView::setBackground(CBitmap* b) {
  if (b == fond_) return;
  // The new bitmap is retained before the old one is released, in case the old one held the last
  // other reference to it.
  if (b) b->remember();
  if (fond_) fond_->forget();
  fond_ = b;
  setDirty(true);
}

void CView::invalidRect(const CRect& r) {
  if (parent_) parent_->invalidRectEnfant(r);
}

void CView::draw(CDrawContext* context) {
  if (fond_) fond_->draw(context, size_);
  // Until the flag is cleared, each invalideVuesSales asks for this view again.
  setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect&) { draw(context); }

bool CView::hitTest(const CPoint& where, const CButtonState&) { return zoneSouris_.pointInside(where); }

// A container takes this answer as a refusal and offers the press to the next view below.
CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseEntered(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseExited(CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
bool CView::onWheel(const CPoint&, const CMouseWheelAxis&, const float&, const CButtonState&) {
  return false;
}
int32 CView::onKeyDown(VstKeyCode&) { return -1; }
int32 CView::onKeyUp(VstKeyCode&) { return -1; }

// Climbs to the root, and gives null when that root is not a CFrame, as for a tree not yet placed
// on one.
CFrame* CView::getFrame() const {
  const CView* v = this;
  while (v->parent_) v = v->parent_;
  return const_cast<CFrame*>(dynamic_cast<const CFrame*>(v));
}

// Adds the corner of each ancestor: (5,5) in a container at (10,20), itself in a root at (0,0),
// becomes (15,25).
CPoint& CView::localToFrame(CPoint& p) const {
  for (const CViewContainer* c = parent_; c; c = c->getParentView())
    p.offset(c->getViewSize().left, c->getViewSize().top);
  return p;
}

CPoint& CView::frameToLocal(CPoint& p) const {
  for (const CViewContainer* c = parent_; c; c = c->getParentView())
    p.offset(-c->getViewSize().left, -c->getViewSize().top);
  return p;
}

CViewContainer::CViewContainer(const CRect& r) : CView(r) {}

CViewContainer::~CViewContainer() { removeAll(true); }

// On false the caller still owns its reference; on true that same reference becomes the
// container's, so no remember is made. The parent is set before invalid, which could not climb
// without it.
bool CViewContainer::addView(CView* vue) {
  if (!vue || vue->isAttached()) return false;
  enfants_.push_back(vue);
  vue->setParentView(this);
  vue->setDirty(true);
  vue->invalid();
  return true;
}

bool CViewContainer::removeView(CView* vue, bool forget) {
  auto it = std::find(enfants_.begin(), enfants_.end(), vue);
  if (it == enfants_.end()) return false;
  // Done while the parent is still set, since the request climbs through it.
  vue->invalid();
  if (CFrame* f = getFrame()) f->oublieVue(vue);
  if (vueCapture_ == vue) vueCapture_ = nullptr;
  if (vueSurvolee_ == vue) vueSurvolee_ = nullptr;
  enfants_.erase(it);
  vue->setParentView(nullptr);
  // Comes last, as it may destroy the view.
  if (forget) vue->forget();
  return true;
}

void CViewContainer::removeAll(bool forget) {
  while (!enfants_.empty()) removeView(enfants_.back(), forget);
}

bool CViewContainer::isChild(const CView* vue) const {
  return std::find(enfants_.begin(), enfants_.end(), vue) != enfants_.end();
}

// Goes by view rectangles alone, whatever hitTest or the mouse flag would say. In a deep search, a
// nested container with no child under the point is itself the answer.
CView* CViewContainer::getViewAt(const CPoint& where, bool profond) const {
  CPoint local = where - origineEnfants();
  for (auto it = enfants_.rbegin(); it != enfants_.rend(); ++it) {
    if (!(*it)->getViewSize().pointInside(local)) continue;
    if (profond)
      if (auto* c = dynamic_cast<CViewContainer*>(*it))
        if (CView* v = c->getViewAt(local, true)) return v;
    return *it;
  }
  return nullptr;
}

void CViewContainer::draw(CDrawContext* context) { drawRect(context, size_); }

// The zone is in parent coordinates. For a container from (10,20) to (110,120), a zone from (0,0)
// to (60,60) is cut to (10,20)-(60,60), which the children see as (0,0)-(50,40).
void CViewContainer::drawRect(CDrawContext* context, const CRect& zone) {
  CRect visible = zone;
  visible.bound(size_);
  if (visible.isEmpty()) return;
  if (!transparent_) {
    context->setFillColor(couleurFond_);
    context->drawRect(visible, kDrawFilled);
  }
  if (fond_) fond_->draw(context, size_);
  CPoint o = origineEnfants();
  CRect zoneLocale = visible;
  zoneLocale.offset(-o.x, -o.y);
  context->pushOffset(o);
  context->pushClip(zoneLocale);
  // A child may take itself out while drawing: walk a copy.
  std::vector<CView*> copie = enfants_;
  for (CView* v : copie) {
    if (!v->getViewSize().rectOverlap(zoneLocale)) continue;
    v->drawRect(context, zoneLocale);
    v->setDirty(false);
  }
  context->popClip();
  context->popOffset();
  setDirty(false);
}

void CViewContainer::invalidRect(const CRect& r) { CView::invalidRect(r); }

// Shifts the child's rectangle into parent coordinates and cuts it to this container: with the
// container from (10,20) to (110,120), a child's (90,0)-(130,30) becomes (100,20)-(140,50), then
// (100,20)-(110,50).
void CViewContainer::invalidRectEnfant(const CRect& r) {
  CRect dansParent = r;
  dansParent.offset(size_.left, size_.top);
  dansParent.bound(size_);
  CView::invalidRect(dansParent);
}

// Goes into nested containers even when they are not dirty themselves, so a dirty view deep down
// is still found. The flags stay set until drawing clears them.
void CViewContainer::invalideVuesSales() {
  for (CView* v : enfants_) {
    if (auto* c = dynamic_cast<CViewContainer*>(v)) c->invalideVuesSales();
    if (v->isDirty()) v->invalid();
  }
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons) {
  CPoint local = where - origineEnfants();
  std::vector<CView*> copie = enfants_;
  for (auto it = copie.rbegin(); it != copie.rend(); ++it) {
    CView* v = *it;
    // isChild comes first: an earlier handler may have removed and freed this view, and that test
    // compares pointers without touching the object.
    if (!isChild(v) || !v->getMouseEnabled() || !v->hitTest(local, buttons)) continue;
    // A fresh copy for each child, since a handler takes the point by reference and may change it.
    CPoint p = local;
    CMouseEventResult r = v->onMouseDown(p, buttons);
    if (r == kMouseEventHandled) {
      // The handler may have taken its own view out; capturing it then would leave a dangling
      // pointer.
      if (isChild(v)) vueCapture_ = v;
      return r;
    }
    // Ends the search without a capture, so the following moves are routed by hover.
    if (r == kMouseDownEventHandledButDontNeedMovedOrUpEvents) return r;
  }
  return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons) {
  if (!vueCapture_) return kMouseEventNotHandled;
  CView* v = vueCapture_;
  v->remember();  // the release may take the view out of its container
  CPoint p = where - origineEnfants();
  CMouseEventResult r = v->onMouseUp(p, buttons);
  // The gesture ends whatever the child answered.
  vueCapture_ = nullptr;
  v->forget();
  return r;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  CPoint local = where - origineEnfants();
  // During a gesture the hovered view is left as it was; enter and exit notices resume with the
  // first move after the release.
  if (vueCapture_) {
    CPoint p = local;
    return vueCapture_->onMouseMoved(p, buttons);
  }
  CView* sous = nullptr;
  for (auto it = enfants_.rbegin(); it != enfants_.rend(); ++it)
    if ((*it)->getMouseEnabled() && (*it)->hitTest(local, buttons)) {
      sous = *it;
      break;
    }
  if (sous != vueSurvolee_) {
    CPoint p = local;
    if (vueSurvolee_) vueSurvolee_->onMouseExited(p, buttons);
    vueSurvolee_ = sous;
    p = local;
    if (sous) sous->onMouseEntered(p, buttons);
  }
  if (!sous) return kMouseEventNotHandled;
  CPoint p = local;
  return sous->onMouseMoved(p, buttons);
}

// Hands the exit down to the hovered child, then forgets it so that the pointer's return gives a
// new enter notice.
CMouseEventResult CViewContainer::onMouseExited(CPoint& where, const CButtonState& buttons) {
  if (vueSurvolee_) {
    CPoint p = where - origineEnfants();
    vueSurvolee_->onMouseExited(p, buttons);
    vueSurvolee_ = nullptr;
  }
  return kMouseEventHandled;
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                             const CButtonState& buttons) {
  CPoint local = where - origineEnfants();
  std::vector<CView*> copie = enfants_;
  // Offers the wheel from the top down until a view uses it, skipping views that an earlier
  // handler took out.
  for (auto it = copie.rbegin(); it != copie.rend(); ++it)
    if (isChild(*it) && (*it)->getMouseEnabled() && (*it)->hitTest(local, buttons) &&
        (*it)->onWheel(local, axis, distance, buttons))
      return true;
  return false;
}

}  // namespace ui
}  // namespace tolv
