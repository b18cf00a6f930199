#include "gui/toolkit/View.h"

#include <algorithm>

#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"

namespace tolv {
namespace ui {

CView::CView(const CRect& r) : size(r), zoneSouris(r) {}

CView::~CView() {
  if (fond) fond->forget();
}

void CView::setViewSize(const CRect& r, bool invalider) {
  if (invalider) invalid();
  size = r;
  if (invalider) invalid();
}

void CView::setMouseEnabled(bool actif) {
  drapeaux = actif ? (drapeaux | kMouseEnabled) : (drapeaux & ~kMouseEnabled);
}
void CView::setWantsFocus(bool v) { drapeaux = v ? (drapeaux | kWantsFocus) : (drapeaux & ~kWantsFocus); }

void CView::setBackground(CBitmap* b) {
  if (b == fond) return;
  if (b) b->remember();
  if (fond) fond->forget();
  fond = b;
  setDirty(true);
}

void CView::invalidRect(const CRect& r) {
  if (parent) parent->invalidRectEnfant(r);
}

void CView::draw(CDrawContext* context) {
  if (fond) fond->draw(context, size);
  setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect&) { draw(context); }

bool CView::hitTest(const CPoint& where, const CButtonState&) { return zoneSouris.pointInside(where); }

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

CFrame* CView::getFrame() const {
  const CView* v = this;
  while (v->parent) v = v->parent;
  return const_cast<CFrame*>(dynamic_cast<const CFrame*>(v));
}

CPoint& CView::localToFrame(CPoint& p) const {
  for (const CViewContainer* c = parent; c; c = c->getParentView())
    p.offset(c->getViewSize().left, c->getViewSize().top);
  return p;
}

CPoint& CView::frameToLocal(CPoint& p) const {
  for (const CViewContainer* c = parent; c; c = c->getParentView())
    p.offset(-c->getViewSize().left, -c->getViewSize().top);
  return p;
}

CViewContainer::CViewContainer(const CRect& r) : CView(r) {}

CViewContainer::~CViewContainer() { removeAll(true); }

bool CViewContainer::addView(CView* vue) {
  if (!vue || vue->isAttached()) return false;
  enfants.push_back(vue);
  vue->setParentView(this);
  vue->setDirty(true);
  vue->invalid();
  return true;
}

bool CViewContainer::removeView(CView* vue, bool forget) {
  auto it = std::find(enfants.begin(), enfants.end(), vue);
  if (it == enfants.end()) return false;
  vue->invalid();
  if (CFrame* f = getFrame()) f->oublieVue(vue);
  if (vueCapture == vue) vueCapture = nullptr;
  if (vueSurvolee == vue) vueSurvolee = nullptr;
  enfants.erase(it);
  vue->setParentView(nullptr);
  if (forget) vue->forget();
  return true;
}

void CViewContainer::removeAll(bool forget) {
  while (!enfants.empty()) removeView(enfants.back(), forget);
}

bool CViewContainer::isChild(const CView* vue) const {
  return std::find(enfants.begin(), enfants.end(), vue) != enfants.end();
}

CView* CViewContainer::getViewAt(const CPoint& where, bool profond) const {
  CPoint local = where - origineEnfants();
  for (auto it = enfants.rbegin(); it != enfants.rend(); ++it) {
    if (!(*it)->getViewSize().pointInside(local)) continue;
    if (profond)
      if (auto* c = dynamic_cast<CViewContainer*>(*it))
        if (CView* v = c->getViewAt(local, true)) return v;
    return *it;
  }
  return nullptr;
}

void CViewContainer::draw(CDrawContext* context) { drawRect(context, size); }

void CViewContainer::drawRect(CDrawContext* context, const CRect& zone) {
  CRect visible = zone;
  visible.bound(size);
  if (visible.isEmpty()) return;
  if (!transparent) {
    context->setFillColor(couleurFond);
    context->drawRect(visible, kDrawFilled);
  }
  if (fond) fond->draw(context, size);
  CPoint o = origineEnfants();
  CRect zoneLocale = visible;
  zoneLocale.offset(-o.x, -o.y);
  context->pushOffset(o);
  context->pushClip(zoneLocale);
  // A child may take itself out while drawing: walk a copy.
  std::vector<CView*> copie = enfants;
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

void CViewContainer::invalidRectEnfant(const CRect& r) {
  CRect dansParent = r;
  dansParent.offset(size.left, size.top);
  dansParent.bound(size);
  CView::invalidRect(dansParent);
}

void CViewContainer::invalideVuesSales() {
  for (CView* v : enfants) {
    if (auto* c = dynamic_cast<CViewContainer*>(v)) c->invalideVuesSales();
    if (v->isDirty()) v->invalid();
  }
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons) {
  CPoint local = where - origineEnfants();
  std::vector<CView*> copie = enfants;
  for (auto it = copie.rbegin(); it != copie.rend(); ++it) {
    CView* v = *it;
    if (!isChild(v) || !v->getMouseEnabled() || !v->hitTest(local, buttons)) continue;
    CPoint p = local;
    CMouseEventResult r = v->onMouseDown(p, buttons);
    if (r == kMouseEventHandled) {
      if (isChild(v)) vueCapture = v;
      return r;
    }
    if (r == kMouseDownEventHandledButDontNeedMovedOrUpEvents) return r;
  }
  return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons) {
  if (!vueCapture) return kMouseEventNotHandled;
  CView* v = vueCapture;
  v->remember();  // the release may take the view out of its container
  CPoint p = where - origineEnfants();
  CMouseEventResult r = v->onMouseUp(p, buttons);
  vueCapture = nullptr;
  v->forget();
  return r;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  CPoint local = where - origineEnfants();
  if (vueCapture) {
    CPoint p = local;
    return vueCapture->onMouseMoved(p, buttons);
  }
  CView* sous = nullptr;
  for (auto it = enfants.rbegin(); it != enfants.rend(); ++it)
    if ((*it)->getMouseEnabled() && (*it)->hitTest(local, buttons)) {
      sous = *it;
      break;
    }
  if (sous != vueSurvolee) {
    CPoint p = local;
    if (vueSurvolee) vueSurvolee->onMouseExited(p, buttons);
    vueSurvolee = sous;
    p = local;
    if (sous) sous->onMouseEntered(p, buttons);
  }
  if (!sous) return kMouseEventNotHandled;
  CPoint p = local;
  return sous->onMouseMoved(p, buttons);
}

CMouseEventResult CViewContainer::onMouseExited(CPoint& where, const CButtonState& buttons) {
  if (vueSurvolee) {
    CPoint p = where - origineEnfants();
    vueSurvolee->onMouseExited(p, buttons);
    vueSurvolee = nullptr;
  }
  return kMouseEventHandled;
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                             const CButtonState& buttons) {
  CPoint local = where - origineEnfants();
  std::vector<CView*> copie = enfants;
  for (auto it = copie.rbegin(); it != copie.rend(); ++it)
    if (isChild(*it) && (*it)->getMouseEnabled() && (*it)->hitTest(local, buttons) &&
        (*it)->onWheel(local, axis, distance, buttons))
      return true;
  return false;
}

}  // namespace ui
}  // namespace tolv
