#include "gui/PopUp.h"

#include <cstdio>
#include <cstring>

#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/DrawContext.h"

namespace tolv {

using namespace ui;

CPopUp::CPopUp(const CRect& rect, CBitmap* b0, CBitmap* b1, CBitmap* b2, CBitmap* b3, const CPoint&,
               CInterfaceEffetVst* ie, CViewContainer* c)
    : CView(rect),
      interfaceEffet(ie),
      images{b0, b1, b2, b3},
      container(c),
      imageCourante(b0),
      police(kNormalFont) {
  police->remember();
  if (b0) setBackground(b0);
  setMouseEnabled(false);
}

CPopUp::~CPopUp() { police->forget(); }

void CPopUp::setFont(CFontDesc* f) {
  if (!f) return;
  f->remember();
  police->forget();
  police = f;
}

void CPopUp::redimensionne() {
  CCoord w = imageCourante ? imageCourante->getWidth() : getWidth();
  CCoord h = imageCourante ? imageCourante->getHeight() : getHeight();
  setViewSize(CRect(posX, posY, posX + w, posY + h), true);
  setMouseableArea(getViewSize());
}

void CPopUp::SetIndexParametre(int index, int avecNom, const char* t) {
  indexParametre = index;
  if (index == -1) return;
  texte[0] = 0;
  size_t n = 0;
  auto ajoute = [&](const char* s) {
    if (!s) return;
    int k = std::snprintf(texte + n, sizeof texte - n, "%s", s);
    if (k > 0) n = n + static_cast<size_t>(k) < sizeof texte ? n + k : sizeof texte - 1;
  };
  if (avecNom && interfaceEffet) {
    ajoute(interfaceEffet->ParamName(index, 0));
    ajoute(" : ");
  }
  if (t) {
    ajoute(t);
  } else if (interfaceEffet) {
    const char* valeur = interfaceEffet->ParamToValue(index);
    if (valeur && std::strlen(valeur) >= 2) {
      ajoute(valeur);
      ajoute(" ");
      ajoute(interfaceEffet->ParamToUnit(index));
    }
  }
  redimensionne();
  setDirty(true);
}

void CPopUp::SelectTaille() {
  imageCourante = images[0];
  if (imageCourante) setBackground(imageCourante);
  redimensionne();
}

void CPopUp::draw(CDrawContext* context) {
  context->setFont(police);
  context->setFontColor(kWhiteCColor);
  largeurTexte = static_cast<int>(context->getStringWidth(texte) + 15.0);
  CCoord h = imageCourante ? imageCourante->getHeight() : getHeight();
  CRect r(posX, posY, posX + largeurTexte, posY + h);
  setViewSize(r, false);
  if (imageCourante) imageCourante->draw(context, r);
  // A fixed outline colour: the bubble looks the same whatever was drawn before it.
  context->setFrameColor(kBlackCColor);
  context->setLineWidth(1);
  context->drawRect(r, kDrawStroked);
  context->drawString(texte, r, kCenterText);
  setDirty(false);
}

void CPopUp::AddRemoveComposant(int, int m) { MontreCache(this, container, montre, m); }

}  // namespace tolv
