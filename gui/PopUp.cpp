#include "gui/PopUp.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gui/Palette.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/DrawContext.h"

namespace tolv {

using namespace ui;

CPopUp::CPopUp(const CRect& rect, CBitmap* b0, CBitmap* b1, CBitmap* b2, CBitmap* b3, const CPoint&,
               CInterfaceEffetVst* ie, CViewContainer* c)
    : CView(rect),
      interfaceEffet_(ie),
      images_{b0, b1, b2, b3},
      container_(c),
      imageCourante_(b0),
      police_(kNormalFont) {
  police_->remember();
  if (b0) setBackground(b0);
  setMouseEnabled(false);
}

CPopUp::~CPopUp() { police_->forget(); }

void CPopUp::setFont(CFontDesc* f) {
  if (!f) return;
  f->remember();
  police_->forget();
  police_ = f;
}

// The bubble is as wide as its text and a few pixels of padding (at least its
// two rounded ends), as high as its picture.
void CPopUp::redimensionne() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  CCoord w;
  {
    CDrawContext mesure(s);
    mesure.setFont(police_);
    w = std::ceil(mesure.getStringWidth(texte_)) + 2 * kMarge;
  }
  cairo_surface_destroy(s);
  if (w < 2 * kBout + 1) w = 2 * kBout + 1;
  CCoord h = imageCourante_ ? imageCourante_->getHeight() : getHeight();
  setViewSize(CRect(posX_, posY_, posX_ + w, posY_ + h), true);
  setMouseableArea(getViewSize());
}

void CPopUp::SetIndexParametre(int index, int avecNom, const char* t) {
  indexParametre_ = index;
  if (index == -1) return;
  texte_[0] = 0;
  size_t n = 0;
  auto ajoute = [&](const char* s) {
    if (!s) return;
    int k = std::snprintf(texte_ + n, sizeof texte_ - n, "%s", s);
    if (k > 0) n = n + static_cast<size_t>(k) < sizeof texte_ ? n + k : sizeof texte_ - 1;
  };
  if (avecNom && interfaceEffet_) {
    ajoute(interfaceEffet_->ParamName(index, 0));
    ajoute(" : ");
  }
  if (t) {
    ajoute(t);
  } else if (interfaceEffet_) {
    // The value always follows the colon; its unit only a value text of two
    // characters or more.
    const char* valeur = interfaceEffet_->ParamToValue(index);
    ajoute(valeur);
    if (valeur && std::strlen(valeur) >= 2) {
      const char* unite = interfaceEffet_->ParamToUnit(index);
      if (unite && *unite) {
        ajoute(" ");
        ajoute(unite);
      }
    }
  }
  redimensionne();
  setDirty(true);
}

void CPopUp::SelectTaille() {
  imageCourante_ = images_[0];
  if (imageCourante_) setBackground(imageCourante_);
  redimensionne();
}

// The bubble is its picture stretched to the text: the rounded ends of the
// picture are kept as they are and its plain middle is repeated between them,
// so the box is as wide as the text and a few pixels of padding, never wider
// than the frame.
// The picture stretched to the box: its rounded ends are kept as they are
// and its plain middle is repeated between them.
void CPopUp::draw(CDrawContext* context) {
  CRect r = getViewSize();
  largeurTexte_ = static_cast<int>(r.getWidth());
  CCoord wImage = imageCourante_ ? imageCourante_->getWidth() : 0;
  if (imageCourante_ && wImage > 2 * kBout) {
    CCoord milieu = wImage - 2 * kBout;
    imageCourante_->draw(context, CRect(r.left, r.top, r.left + kBout, r.bottom));
    for (CCoord x = r.left + kBout; x < r.right - kBout; x += milieu)
      imageCourante_->draw(context, CRect(x, r.top, std::fmin(x + milieu, r.right - kBout), r.bottom),
                           CPoint(kBout, 0));
    imageCourante_->draw(context, CRect(r.right - kBout, r.top, r.right, r.bottom),
                         CPoint(wImage - kBout, 0));
  }
  context->setFont(police_);
  context->setFontColor(palette::kTexteValeur);
  context->drawString(texte_, r, kCenterText);
  setDirty(false);
}

void CPopUp::AddRemoveComposant(int, int m) { MontreCache(this, container_, montre_, m); }

}  // namespace tolv
