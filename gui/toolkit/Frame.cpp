#include "gui/toolkit/Frame.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/FenetreX11.h"

namespace tolv {
namespace ui {

CFrame::CFrame(const CRect& r) : CViewContainer(CRect(0, 0, r.getWidth(), r.getHeight())) {}

CFrame::~CFrame() {
  close();
  focus_ = nullptr;
  modale_ = nullptr;
  removeAll(true);
}

bool CFrame::open(uint32_t parentFenetre, const char* display) {
  if (fenetre_) return true;
  fenetre_ = CFenetreX11::ouvre(this, parentFenetre, display);
  if (!fenetre_) return false;
  setDirty(true);
  fenetre_->peint();
  return true;
}

void CFrame::close() { fenetre_.reset(); }

uint32_t CFrame::getWindowId() const { return fenetre_ ? fenetre_->id() : 0; }
int CFrame::getFileDescriptor() const { return fenetre_ ? fenetre_->descripteur() : -1; }

void CFrame::onFileDescriptorReady() {
  if (fenetre_) fenetre_->traiteEvenements();
}

void CFrame::onTimer() {
  CTimer::TraiteEcheances();
  if (fenetre_) fenetre_->traiteEvenements();  // also repaints what became invalid
}

bool CFrame::bouclePendant(const std::function<bool()>& encore) {
  if (!fenetre_) return false;
  while (encore() && fenetre_ && fenetre_->attendEvenements(50)) {
    CTimer::TraiteEcheances();
    fenetre_->traiteEvenements();
  }
  return true;
}

cairo_surface_t* CFrame::captureFenetre() { return fenetre_ ? fenetre_->capture() : nullptr; }

void CFrame::synchroniseFenetre() {
  if (fenetre_) fenetre_->synchronise();
}

void CFrame::setSize(CCoord largeur, CCoord hauteur) {
  size_ = CRect(0, 0, largeur, hauteur);
  zoneSouris_ = size_;
  if (fenetre_) fenetre_->redimensionne(static_cast<int>(largeur), static_cast<int>(hauteur));
  setDirty(true);
}

bool CFrame::estDans(const CView* vue, const CView* ancetre) const {
  for (const CView* v = vue; v; v = v->getParentView())
    if (v == ancetre) return true;
  return false;
}

void CFrame::setFocusView(CView* vue) {
  if (vue == focus_) return;
  CView* ancien = focus_;
  focus_ = vue;
  if (ancien) ancien->looseFocus();
  if (focus_ && focus_ == vue) focus_->takeFocus();
}

void CFrame::oublieVue(CView* vue) {
  if (focus_ && estDans(focus_, vue)) {
    CView* ancien = focus_;
    focus_ = nullptr;
    ancien->looseFocus();
  }
  if (modale_ && estDans(modale_, vue)) modale_ = nullptr;
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons) {
  positionSouris_ = where;
  sourisDedans_ = true;
  if (modale_) {
    CPoint p = where;
    CMouseEventResult r = modale_->onMouseDown(p, buttons);
    if (r == kMouseEventHandled && modale_) vueCapture_ = modale_;
    return r;
  }
  // A press outside a focus view that asked for the focus (a text field)
  // takes the focus away from it, and the text field commits.
  if (focus_ && focus_->wantsFocus()) {
    CPoint coin = focus_->getViewSize().getTopLeft();
    focus_->localToFrame(coin);
    CRect r(coin.x, coin.y, coin.x + focus_->getWidth(), coin.y + focus_->getHeight());
    if (!r.pointInside(where)) setFocusView(nullptr);
  }
  return CViewContainer::onMouseDown(where, buttons);
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const CButtonState& buttons) {
  positionSouris_ = where;
  sourisDedans_ = true;
  return CViewContainer::onMouseUp(where, buttons);
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  positionSouris_ = where;
  sourisDedans_ = true;
  if (modale_ && !vueCapture_) {
    CPoint p = where;
    return modale_->onMouseMoved(p, buttons);
  }
  return CViewContainer::onMouseMoved(where, buttons);
}

bool CFrame::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                     const CButtonState& buttons) {
  positionSouris_ = where;
  sourisDedans_ = true;
  if (modale_) return modale_->onWheel(where, axis, distance, buttons);
  return CViewContainer::onWheel(where, axis, distance, buttons);
}

int32 CFrame::onKeyDown(VstKeyCode& key) {
  // An open menu or dialog answers first, unless the focus view is its own
  // (a dialog's text field): its arrows and Return are not the editor's, nor
  // those of a view that kept the keyboard under it (the browser's list).
  if (modale_ && (!focus_ || !estDans(focus_, modale_))) {
    if (modale_->onKeyDown(key) == 1) return 1;
    return crochetClavier_ && crochetClavier_->onKeyboardEvent(key, true, this) == 1 ? 1 : -1;
  }
  if (crochetClavier_ && crochetClavier_->onKeyboardEvent(key, true, this) == 1) return 1;
  return focus_ && focus_->onKeyDown(key) == 1 ? 1 : -1;
}

int32 CFrame::onKeyUp(VstKeyCode& key) {
  if (crochetClavier_ && crochetClavier_->onKeyboardEvent(key, false, this) == 1) return 1;
  return focus_ && focus_->onKeyUp(key) == 1 ? 1 : -1;
}

void CFrame::sortieSouris() {
  sourisDedans_ = false;
  CPoint p = positionSouris_;
  CViewContainer::onMouseExited(p, 0);
}

void CFrame::setDirty(bool s) {
  CView::setDirty(s);
  if (s) invalidRectEnfant(size_);
}

// A new zone joins a zone it overlaps when their union is no larger than the
// two apart (one inside the other, or side by side); zones that only cross
// stay apart, their common part drawn twice (each redraw starts from the
// opaque background, so twice looks as once). When no place is left, the two
// zones whose union adds the least area merge.
void CFrame::invalidRectEnfant(const CRect& r) {
  CRect z = r;
  z.bound(size_);
  if (z.isEmpty()) return;
  z = CRect(std::floor(z.left), std::floor(z.top), std::ceil(z.right), std::ceil(z.bottom));
  zoneInvalide_.unite(z);
  auto aire = [](const CRect& a) { return a.getWidth() * a.getHeight(); };
  for (bool fusion = true; fusion;) {
    fusion = false;
    for (int i = 0; i < nbrZones_; ++i) {
      CRect u = zones_[i];
      u.unite(z);
      if (zones_[i].rectOverlap(z) && aire(u) <= aire(zones_[i]) + aire(z)) {
        z = u;
        zones_[i] = zones_[--nbrZones_];
        fusion = true;
        break;
      }
    }
  }
  if (nbrZones_ == kZonesMax) {
    int bi = 0, bj = 1;
    double meilleur = -1;
    for (int i = 0; i < nbrZones_; ++i)
      for (int j = i + 1; j < nbrZones_; ++j) {
        CRect u = zones_[i];
        u.unite(zones_[j]);
        double ajout = aire(u) - aire(zones_[i]) - aire(zones_[j]);
        if (meilleur < 0 || ajout < meilleur) meilleur = ajout, bi = i, bj = j;
      }
    zones_[bi].unite(zones_[bj]);
    zones_[bj] = zones_[--nbrZones_];
  }
  zones_[nbrZones_++] = z;
}

CRect CFrame::dessineZoneInvalide(CDrawContext& context, double* pixels) {
  invalideVuesSales();
  CRect z = zoneInvalide_;
  zoneInvalide_ = CRect();
  int n = nbrZones_;
  nbrZones_ = 0;
  if (pixels) *pixels = 0;
  for (int i = 0; i < n; ++i) {
    const CRect& r = zones_[i];
    context.pushClip(r);
    drawRect(&context, r);
    context.popClip();
    if (pixels) *pixels += r.getWidth() * r.getHeight();
  }
  if (z.isEmpty()) return z;
  return CRect(std::floor(z.left), std::floor(z.top), std::ceil(z.right), std::ceil(z.bottom));
}

cairo_surface_t* CFrame::rendu() {
  int w = static_cast<int>(getWidth()), h = static_cast<int>(getHeight());
  cairo_surface_t* image = CreeSurfaceImage(w, h);
  {
    CDrawContext context(image);
    drawRect(&context, size_);
  }
  cairo_surface_flush(image);
  return image;
}

bool CFrame::ecritPng(const char* chemin) {
  cairo_surface_t* image = rendu();
  bool ok = cairo_surface_write_to_png(image, chemin) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(image);
  return ok;
}

namespace {
std::vector<CTimer*>& minuteries() {
  static std::vector<CTimer*> liste;
  return liste;
}
}  // namespace

CTimer::CTimer(Rappel r, uint32_t p, bool demarre) : rappel_(std::move(r)), periode_(p) {
  if (demarre) start();
}

CTimer::~CTimer() { stop(); }

void CTimer::start() {
  echeance_ = HorlogeMs() + periode_;
  if (!actif_) minuteries().push_back(this);
  actif_ = true;
}

void CTimer::stop() {
  if (!actif_) return;
  auto& l = minuteries();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
  actif_ = false;
}

uint64_t CTimer::HorlogeMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
}

void CTimer::TraiteEcheances(uint64_t maintenant) {
  if (maintenant == 0) maintenant = HorlogeMs();
  // A callback may stop or start timers: walk a copy and check each is still listed.
  std::vector<CTimer*> copie = minuteries();
  for (CTimer* t : copie) {
    auto& l = minuteries();
    if (std::find(l.begin(), l.end(), t) == l.end() || maintenant < t->echeance_) continue;
    t->echeance_ = maintenant + t->periode_;
    if (t->rappel_) t->rappel_(t);
  }
}

}  // namespace ui
}  // namespace tolv
