/*
 * Lays out, draws and hit-tests a grid of steps held in flat tables that the constructor sizes.
 * One walker, pourChaqueCellule, computes the cell geometry: draw runs it afresh, while
 * disposition stores its result for clicks and position queries. SetNbrBeat or SetNbrStepBeat must
 * therefore run before a click can find a cell. A press goes from the point through the stored
 * rectangles to the step's tag, and leaves as a parameter change.
 */
#include "gui/extra/AffichageStepSeq.h"

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
const CColor kLigneTemps{255, 255, 255, 255};
// Fill and frame by state: off, off highlighted, on, on highlighted.
const CColor kRemplissage[4] = {
    {80, 80, 80, 255}, {130, 130, 130, 255}, {143, 196, 231, 255}, {100, 100, 100, 255}};
const CColor kCadre[4] = {
    {133, 133, 133, 255}, {255, 255, 255, 255}, {199, 227, 248, 255}, {199, 227, 248, 255}};
}  // namespace

CAffichageStepSeq::CAffichageStepSeq(const CRect& rect, IControlListener* listener, int tag,
                                     CInterfaceEffetVst* ie, CBitmap* fond, int pistes, int pas, int)
    : CControl(rect, listener, tag, fond),
      interfaceEffet_(ie),
      fond_(fond),
      pistes_(pistes > 0 && pas > 0 ? pistes : 0),
      pas_(pistes > 0 && pas > 0 ? pas : 0) {
  if (fond) {
    largeur_ = static_cast<int>(fond->getWidth());
    hauteur_ = static_cast<int>(fond->getHeight());
  }
  size_t n = static_cast<size_t>(pistes_) * pas_;
  tags_.assign(n, 0);
  actif_.assign(n, 0);
  surligne_.assign(n, 0);
  division_.assign(n, 1);
  pasParTemps_.assign(n, 4);
  rects_.assign(n, CRect());
  celluleX_.assign(n, 0);
  celluleY_.assign(n, 0);
  // The walker reads pasParTemps_ at the beat number, so there must not be more beats than steps:
  // a track of 3 steps gets 3 beats instead of the default 4.
  if (temps_ > pas_) temps_ = pas_;
}

void CAffichageStepSeq::SetTagStep(int tag, int pas, int piste) {
  if (dans(pas, piste)) tags_[index(pas, piste)] = tag;
}
void CAffichageStepSeq::SetActifStep(int etat, int pas, int piste) {
  if (dans(pas, piste)) actif_[index(pas, piste)] = etat;
}
void CAffichageStepSeq::SetDivisionStep(int marques, int pas, int piste) {
  if (dans(pas, piste)) division_[index(pas, piste)] = marques;
}
// Asks for a redraw itself, unlike the setters for tag, state and marks.
void CAffichageStepSeq::SetHighlightStep(int pas, int piste, int valeur) {
  if (!dans(pas, piste)) return;
  surligne_[index(pas, piste)] = valeur;
  setDirty(true);
  invalid();
}

void CAffichageStepSeq::SetNbrBeat(int temps) {
  if (temps <= 0 || pistes_ == 0) return;
  temps_ = temps > pas_ ? pas_ : temps;
  disposition();
}

void CAffichageStepSeq::SetNbrStepBeat(int pas, int temps, int piste) {
  if (!dans(temps, piste)) return;
  // The walker divides the beat width by this count, so it must be at least 1.
  pasParTemps_[index(temps, piste)] = pas < 1 ? 1 : (pas > pas_ ? pas_ : pas);
  disposition();
}

// The track comes before the step here, the reverse of the setters. A lequel of 0 returns x, any
// other value y, both before zoom.
int CAffichageStepSeq::GetPositionStep(int lequel, int piste, int pas) const {
  if (!dans(pas, piste)) return 0;
  return lequel == 0 ? celluleX_[index(pas, piste)] : celluleY_[index(pas, piste)];
}

// Maps an unzoomed x to the screen, rounds it and clamps it to the widget. With width 400, zoom 2
// and position 0.5 the offset is -200, so 150 maps to 100. A cell wholly outside the visible part
// collapses to zero width at an edge.
int CAffichageStepSeq::ecran(double v) const {
  int x = static_cast<int>(v * zoom_ + decalage_ + 0.5);
  return x < 0 ? 0 : (x > largeur_ ? largeur_ : x);
}

int CAffichageStepSeq::TraiteZoomInH(double x) const { return ecran(static_cast<int>(x)); }

// Inverse of ecran: in the same example, 100 on screen gives (100 + 200) / 2 = 150.
int CAffichageStepSeq::TraiteZoomOutH(double x) const {
  int p = static_cast<int>((static_cast<int>(x) - decalage_) / zoom_ + 0.5);
  return p < 0 ? 0 : (p > largeur_ ? largeur_ : p);
}

void CAffichageStepSeq::setZoom(float zoom, float position) {
  zoom_ = zoom < 1.f ? 1.f : zoom;
  // Position 0 shows the left end and 1 the right end. At zoom 1 the offset is 0 whatever the
  // position.
  decalage_ = -(zoom_ * largeur_ - largeur_) * position;
  setDirty(true);
  invalid();
}

void CAffichageStepSeq::setTypeColorSeq(int) {}

void CAffichageStepSeq::ReDrawAll() {
  setDirty(true);
  invalid();
}

// The step counter s runs on across the beats of a track, so the layout stops when either the
// beats or the track's steps run out. With a width of 400, 4 beats and 4 steps per beat, a step
// takes 25 pixels, of which 20 are drawn after a margin of 2: the first cell spans 2..22, the
// second 27..47.
template <class F>
void CAffichageStepSeq::pourChaqueCellule(F f) const {
  if (pistes_ == 0 || temps_ <= 0) return;
  // Integer division: 100 pixels for 3 tracks gives rows of 33 and leaves one pixel unused at the
  // bottom.
  int h = hauteur_ / pistes_;
  float ch = fractionHauteur_ * h;
  int my = static_cast<int>((h - ch) * 0.5f);
  float bw = static_cast<float>(largeur_) / temps_;
  for (int t = 0; t < pistes_; ++t) {
    float y = static_cast<float>(my + t * h);
    int s = 0;
    for (int b = 0; b < temps_ && s < pas_; ++b) {
      int n = pasParTemps_[index(b, t)];
      float cw = bw / n, dw = fractionLargeur_ * cw;
      int mx = static_cast<int>((cw - dw) * 0.5f);
      float x = mx + b * bw;
      for (int k = 0; k < n && s < pas_; ++k, ++s, x += cw) {
        Cellule c{CRect(ecran(static_cast<int>(x)), y, ecran(static_cast<int>(x + dw)), y + ch),
                  static_cast<int>(x), static_cast<int>(y)};
        f(s, t, c, dw);
      }
    }
  }
}

void CAffichageStepSeq::disposition() {
  pourChaqueCellule([this](int s, int t, const Cellule& c, float) {
    rects_[index(s, t)] = c.rect;
    celluleX_[index(s, t)] = c.x;
    celluleY_[index(s, t)] = c.y;
  });
}

void CAffichageStepSeq::draw(CDrawContext* context) {
  context->pushOffset(getViewSize().getTopLeft());
  if (fond_) fond_->draw(context, CRect(0, 0, largeur_, hauteur_));
  // Runs on the first draw if no update has arrived yet. It sets the dirty flag, which the end of
  // this method clears again.
  if (!premiereMiseAJour_) MiseAJourComposant(getTag(), 0.f);
  context->setFrameColor(kLigneTemps);
  if (temps_ > 0) {
    float pas = static_cast<float>(largeur_) / temps_;
    // The position adds up in float, so beats of 33.3 pixels do not drift. Without a background
    // the width is 0 and the loop ends at once, although pas is then 0 too.
    for (float p = 0; p < largeur_; p += pas) {
      int x = ecran(static_cast<int>(p + 0.5f));
      context->drawLine(CPoint(x, 0), CPoint(x, hauteur_));
    }
  }
  pourChaqueCellule([&](int s, int t, const Cellule& c, float dw) {
    int i = index(s, t);
    // Packs both flags into the colour index: an active, highlighted step gives 2 + 1 = 3.
    int etat = (actif_[i] ? 2 : 0) + (surligne_[i] ? 1 : 0);
    context->setFillColor(kRemplissage[etat]);
    context->setFrameColor(kCadre[etat]);
    context->drawRect(c.rect, kDrawFilledAndStroked);
    int d = division_[i];
    for (int j = 1; j <= d; ++j) {
      // Spreads the marks evenly inside the cell: with dw = 20 and three marks they sit 5, 10 and
      // 15 pixels from its left edge.
      double x = c.rect.left + j * dw / (d + 1);
      context->drawLine(CPoint(x, c.rect.top + 3), CPoint(x, c.rect.bottom - 2));
    }
  });
  context->popOffset();
  setDirty(false);
}

bool CAffichageStepSeq::TestMouseStep(int pas, int piste, const CPoint& p) const {
  if (!dans(pas, piste)) return false;
  const CRect& r = rects_[index(pas, piste)];
  // The left and bottom edges belong to the cell, the right and top ones do not, so a cell of zero
  // width cannot be hit.
  return p.x >= r.left && p.x < r.right && p.y > r.top && p.y <= r.bottom;
}

CMouseEventResult CAffichageStepSeq::onMouseDown(CPoint& where, const CButtonState& buttons) {
  boutons_ = buttons.getButtonState();
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(boutons_, getTag());
  if (boutons_ & kMaskeBoutons) {
    // The stored rectangles are relative to the widget's corner, so the mouse point has to be
    // shifted to match.
    CPoint p(where.x - getViewSize().left, where.y - getViewSize().top);
    for (int t = 0; t < pistes_; ++t)
      for (int s = 0; s < pas_; ++s) {
        if (!TestMouseStep(s, t, p)) continue;
        int i = index(s, t);
        float v = actif_[i] == 1 ? 0.f : 1.f;
        if ((boutons_ & kMaskeBoutons) == kLButton) actif_[i] = v > 0.5f ? 1 : 0;
        if (interfaceEffet_) interfaceEffet_->setParameterAutomated(tags_[i], v);
      }
  }
  invalid();
  return onMouseMoved(where, buttons);
}

CMouseEventResult CAffichageStepSeq::onMouseMoved(CPoint&, const CButtonState&) {
  // Dragging changes no step; this merely passes on a dirty flag left by a call such as
  // MiseAJourComposant, which does not invalidate.
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult CAffichageStepSeq::onMouseUp(CPoint&, const CButtonState&) {
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(0, getTag());
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

void CAffichageStepSeq::MiseAJourComposant(int, float) {
  premiereMiseAJour_ = 1;
  setDirty(true);
}

}  // namespace tolv
