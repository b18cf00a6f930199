/*
 * Draws a filmstrip LED and a strip of scrolling pages, both updated by tag through the same
 * receiver interface. For the LED, a pushed value or the plug-in's indicator ends up in the
 * control value, which ImagePourValeur turns into a frame for draw(). The strip keeps no value:
 * its owner sets page images and an offset, and draw() lays the pages out from them.
 */
#include "gui/extra/Led.h"

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

CLed::CLed(const CRect& rect, IControlListener* listener, int tag, int nbImages, int hauteurImage,
           int inverse, CBitmap* image0, CBitmap* image1, const CPoint& decalage, CInterfaceEffetVst* ie,
           CViewContainer* conteneur)
    : CVerticalSwitch(rect, listener, tag, nbImages, hauteurImage, nbImages, image0, decalage),
      rectAffichage_(rect),
      interfaceEffet_(ie),
      inverse_(inverse),
      conteneur_(conteneur),
      nbFrames_(nbImages > 0 ? nbImages : 1),
      hauteurFrame_(hauteurImage) {
  imagesLed_[0] = image0;
  imagesLed_[1] = image1;
  // A starting value from the parameter itself. While ledParametre_ is non-zero, each draw
  // replaces it with the indicator state.
  setValue(ie ? ie->getParameter(tag) : 0.f);
  zoneSourisLed_ = rect;
  zoneSourisLed_.offset(decalage.x, decalage.y);
}

// With 4 frames the margin is 0.125: a value of 0 becomes 0.125 and gives 0.125 x 4 = 0.5, frame
// 0; a value of 1 becomes 0.875 and gives 3.5, frame 3. Inverted, these become frames 3 and 0.
int CLed::ImagePourValeur(float& v) const {
  float e = 0.5f / nbFrames_;
  if (!(v >= e)) v = e;  // NaN too
  if (v > 1.f - e) v = 1.f - e;
  int image = static_cast<int>(v * nbFrames_);
  if (image > nbFrames_ - 1) image = nbFrames_ - 1;
  return inverse_ ? nbFrames_ - 1 - image : image;
}

void CLed::draw(CDrawContext* context) {
  if (ledParametre_ && interfaceEffet_) setValue(interfaceEffet_->getEtatLed(getTag()));
  if (CBitmap* fond = getBackground()) {
    float v = getValue();
    int image = ImagePourValeur(v);
    if (v != getValue()) setValue(v);
    // Frames are stacked vertically: frame 2 of height 10 is read from y = 20.
    fond->draw(context, rectAffichage_, CPoint(0, image * hauteurFrame_));
  }
  setDirty(false);
}

CMouseEventResult CLed::onMouseDown(CPoint&, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  bool gaucheSeul = (b & kLButton) && !(b & (kMButton | kRButton | kShift | kControl));
  if (!gaucheSeul) return kMouseEventNotHandled;
  if (interfaceEffet_) interfaceEffet_->setParameterAutomated(getTag(), 0.f);
  return kMouseEventHandled;
}

CMouseEventResult CLed::onMouseUp(CPoint&, const CButtonState&) { return kMouseEventNotHandled; }

// The switch base would follow the pointer; a LED takes no drag.
CMouseEventResult CLed::onMouseMoved(CPoint&, const CButtonState&) { return kMouseEventNotHandled; }

// The comparison uses the raw value and the store uses the clamped one. With 4 frames, a pushed 0
// differs from the stored 0.125 and repaints.
void CLed::MiseAJourComposant(int, float valeur) {
  if (valeur == getValue()) return;
  ImagePourValeur(valeur);
  setValue(valeur);
  setDirty(true);
  invalid();
}

// A type outside 0..2 or an empty slot leaves the current image in place.
void CLed::ChangementTypeComposant(int, long type) {
  if (type >= 0 && type <= 2 && imagesLed_[type]) setBackground(imagesLed_[type]);
  setDirty(false);
}

// A 20 x 10 LED moved to (100, 50) has its centre at (110, 55) and a mouse zone from (90, 45) to
// (130, 65).
void CLed::setNewPosition(int x, int y) {
  int w = static_cast<int>(rectAffichage_.getWidth()), h = static_cast<int>(rectAffichage_.getHeight());
  CRect r(x, y, x + w, y + h);
  rectAffichage_ = r;
  setViewSize(r, true);
  setMouseableArea(r);
  int cx = static_cast<int>((r.left + r.right) / 2), cy = static_cast<int>((r.top + r.bottom) / 2);
  zoneSourisLed_ = CRect(cx - w, cy - h, cx + w, cy + h);
  setDirty(true);
  invalid();
}

int CLed::GetIndexVST(int x, int y) { return zoneSourisLed_.pointInside(CPoint(x, y)) ? getTag() : -1; }

void CLed::AddRemoveComposant(int, int montre) { MontreCache(this, conteneur_, affiche_, montre); }

// ---- Scrolling strip ----

CAnimationHorizontale::CAnimationHorizontale(const CRect& rect, int largeurPage, CInterfaceEffetVst* ie,
                                             CViewContainer* conteneur)
    : CView(rect),
      interfaceEffet_(ie),
      conteneur_(conteneur),
      rectAffichage_(rect),
      hauteur_(static_cast<int>(rect.getHeight())),
      largeur_(static_cast<int>(rect.getWidth())),
      largeurPage_(largeurPage) {}

// Gives back the references taken in SetNewBitmapOffscreen.
CAnimationHorizontale::~CAnimationHorizontale() {
  for (CBitmap* b : bitmapsPages_)
    if (b) b->forget();
}

void CAnimationHorizontale::SetNewOffset(const CPoint& decalage) {
  decalageStrip_ = decalage;
  setDirty(true);
  invalid();
}

// Ignoring the image already held matters: the old reference is released before the new one is
// taken, which could destroy a bitmap passed in again. Null empties the page.
void CAnimationHorizontale::SetNewBitmapOffscreen(CBitmap* image, int page) {
  if (page < 0 || page > 2 || image == bitmapsPages_[page]) return;
  if (bitmapsPages_[page]) bitmapsPages_[page]->forget();
  if (image) image->remember();
  bitmapsPages_[page] = image;
}

// With pages of 200, a view of 300 and an offset of 150, page 0 fills 0..50 from its x = 150, page
// 1 fills 50..250 and page 2 fills 250..300.
void CAnimationHorizontale::draw(CDrawContext* context) {
  int o = static_cast<int>(decalageStrip_.x), s = largeurPage_, w = largeur_, h = hauteur_;
  auto page = [&](int p, double x0, double x1, double depuis) {
    if (bitmapsPages_[p]) bitmapsPages_[p]->draw(context, CRect(x0, 0, x1, h).normalize(), CPoint(depuis, 0));
  };
  if (w > s) {
    page(0, 0, s - o, o);
    page(1, s - o, 2 * s - o, 0);
    page(2, 2 * s - o, w, 0);
  } else {
    page(0, 0, w - o, o);
    page(1, w - o, w, 0);
  }
  setDirty(false);
}

void CAnimationHorizontale::MiseAJourComposant(int, float) { setDirty(true); }

void CAnimationHorizontale::AddRemoveComposant(int, int montre) {
  MontreCache(this, conteneur_, affiche_, montre);
}

}  // namespace tolv
