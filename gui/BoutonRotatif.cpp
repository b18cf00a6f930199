#include "gui/BoutonRotatif.h"

#include <cmath>

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
float borne01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
}  // namespace

CBoutonRotatif::CBoutonRotatif(const CRect& rect, IControlListener* listener, int tag, int nbrFrame,
                               int hauteurFrame, CBitmap* b0, CBitmap* b1, const CPoint& decalage,
                               CInterfaceEffetVst* ie, CViewContainer* c, int rv, int rh, int cx, int cy,
                               float ff, const CRect& rectFrame, int inverse)
    : CAnimKnob(rect, listener, tag, nbrFrame, hauteurFrame, b0, decalage),
      container(c),
      interfaceEffet(ie),
      facteurFin(ff),
      pasMolette(ie ? ie->RetourneIncrementMolette() : 0.01f),
      bitmap{b0, b1},
      origineX(static_cast<int>(rect.left)),
      origineY(static_cast<int>(rect.top)),
      decalageCentreX(cx),
      decalageCentreY(cy),
      centreX(origineX + cx),
      centreY(origineY + cy),
      rayonH(rh),
      rayonV(rv),
      rayon(rh < rv ? rh : rv) {
  value = borne01(ie ? ie->getParameter(tag) : 0.f);
  setInverseBitmap(inverse != 0);
  boiteLocale = CRect(centreX - rayonH, centreY - rayonV, centreX + rayonH, centreY + rayonV);
  boiteFrame = CRect(rectFrame.left + cx - rayonH, rectFrame.top + cy - rayonV, rectFrame.left + cx + rayonH,
                     rectFrame.top + cy + rayonV);
  if (boiteFrame.left < 0) boiteFrame.left = 0;
  if (boiteFrame.top < 0) boiteFrame.top = 0;
  int type = ie ? ie->GetTypeComposantGraphique(tag) : 0;
  if (type == 1 && b1) setBackground(b1);
  if (type == 0 && b0) setBackground(b0);
}

void CBoutonRotatif::draw(CDrawContext* context) {
  if (!dessine) {
    CAnimKnob::draw(context);
    if (gris) {
      context->setFillColor(couleurGris);
      context->setFrameColor(couleurGris);
      context->drawRect(boiteLocale, kDrawFilledAndStroked);
    }
  }
  setDirty(false);
}

CMouseEventResult CBoutonRotatif::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (gris) return kMouseEventHandled;
  if (toucheRect) {
    if (!boiteLocale.pointInside(where)) return kMouseEventNotHandled;
  } else {
    double dx = where.x - centreX, dy = centreY - where.y;
    if (static_cast<int>(std::sqrt(dx * dx + dy * dy)) > rayon) return kMouseEventNotHandled;
  }
  int b = buttons.getButtonState();
  geste = 1;
  sansGlisse = 0;
  schema = interfaceEffet ? interfaceEffet->GetTypeRaccourcis() : 0;
  fin = stRaccourcis::Fin(schema, b);
  if (schema != 0) {
    toucheDefaut = 0;
    int mods = b & kMaskeModificateurs;
    if (mods == (kShift | kControl) && interfaceEffet) interfaceEffet->SetValeurDefaut(getTag(), value);
    if (mods == kAlt && interfaceEffet) value = borne01(interfaceEffet->GetValeurDefaut(getTag()));
  } else {
    toucheDefaut = stRaccourcis::ToucheDefaut(b);
    if (toucheDefaut && fin) {
      if (interfaceEffet) interfaceEffet->SetValeurDefaut(getTag(), value);
      sansGlisse = 1;
      return kMouseEventHandled;
    }
    if (toucheDefaut && (b & kLButton)) {
      if (interfaceEffet) value = borne01(interfaceEffet->GetValeurDefaut(getTag()));
      valueChanged();
      invalid();
      sansGlisse = 1;
      return kMouseEventHandled;
    }
  }
  demarreGlisse(where, b);
  return kMouseEventHandled;
}

void CBoutonRotatif::demarreGlisse(const CPoint& where, int b) {
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(b, getTag());
  valeurDepart = value;
  pixelsParPlage = fin ? 200.f * facteurFin : 200.f;
  valeurParPixel = (1.f - 0.f) / pixelsParPlage;
  boutonsInstantane = b;
  ancre = where;
  dernierPoint = CPoint(-1, -1);
  invalid();
  if (isDirty()) invalid();
  beginEdit();
}

CMouseEventResult CBoutonRotatif::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if (gris || !(b & kMaskeBoutons) || !geste || sansGlisse) return kMouseEventHandled;
  fin = stRaccourcis::Fin(schema, b);
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(b, getTag());
  if (where == dernierPoint) {
    if ((b & kMaskeBoutons) != (boutonsInstantane & kMaskeBoutons)) valueChanged();
    return kMouseEventHandled;
  }
  dernierPoint = where;
  long long decalage = static_cast<long long>((where.x - ancre.x) + (ancre.y - where.y));
  if (b != boutonsInstantane) {
    // Re-anchor so that the value at the current offset stays where it is.
    pixelsParPlage = fin ? 200.f * facteurFin : 200.f;
    float nouveau = 1.f / pixelsParPlage;
    valeurDepart += (valeurParPixel - nouveau) * static_cast<float>(decalage);
    valeurParPixel = nouveau;
    boutonsInstantane = b;
  }
  float changement = static_cast<float>(decalage) * valeurParPixel;
  if (inversionGlisse) changement = -changement;
  value = valeurDepart + changement;
  bounceValue();
  valueChanged();
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult CBoutonRotatif::onMouseUp(CPoint&, const CButtonState& buttons) {
  if (gris) return kMouseEventHandled;
  int b = buttons.getButtonState();
  if (schema != 0) {
    int mods = b & kMaskeModificateurs;
    if (mods == (kShift | kControl) && interfaceEffet) interfaceEffet->SetValeurDefaut(getTag(), value);
    if (mods == kAlt && interfaceEffet) value = borne01(interfaceEffet->GetValeurDefaut(getTag()));
  } else if (toucheDefaut && fin && interfaceEffet) {
    interfaceEffet->SetValeurDefaut(getTag(), value);
  }
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(0, getTag());
  geste = 0;
  sansGlisse = 0;
  if (isDirty()) invalid();
  endEdit();
  return kMouseEventHandled;
}

bool CBoutonRotatif::onWheel(const CPoint&, const CMouseWheelAxis&, const float& distance,
                             const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if ((b & kMaskeBoutons) && interfaceEffet) interfaceEffet->IndiqueBoutons(b, getTag());
  if (interfaceEffet) pasMolette = interfaceEffet->RetourneIncrementMolette();
  float changement = distance * pasMolette;
  if (b & (schema ? kApple : kShift)) changement /= facteurFin;
  value += changement;
  bounceValue();
  if (valeurChangee() && getListener()) {
    beginEdit();
    valueChanged();
    endEdit();
  }
  invalid();
  return true;
}

int32 CBoutonRotatif::onKeyDown(VstKeyCode&) { return -1; }

void CBoutonRotatif::MiseAJourComposant(int, float v) {
  // An unchanged value shows nothing new: no redraw (the idle pass pushes some every time).
  if (borne01(v) == value) return;
  value = borne01(v);
  setDirty(true);
  invalid();
}

void CBoutonRotatif::AddRemoveComposant(int, int m) { MontreCache(this, container, montre, m); }

int CBoutonRotatif::GetIndexVST(int x, int y) {
  return montre && boiteFrame.pointInside(CPoint(x, y)) ? getTag() : -1;
}

void CBoutonRotatif::ChangementTypeComposant(int, long type) {
  if (type == 1 && bitmap[1]) setBackground(bitmap[1]);
  if (type == 0 && bitmap[0]) setBackground(bitmap[0]);
  setDirty(true);
  invalid();
}

void CBoutonRotatif::getCentreTaille(int, int x, int y, int* cx, int* cy, int* rx, int* ry) {
  if (boiteFrame.pointInside(CPoint(x, y))) {
    *cx = centreX;
    *cy = centreY;
    *rx = rayonH;
    *ry = rayonV;
  } else {
    *cx = *cy = *rx = *ry = -1;
  }
}

void CBoutonRotatif::setColor(int index, CColor c) {
  if (index >= 0 && index < 3) couleurs[index] = c;
}

void CBoutonRotatif::setInversion(int strip, int glisse) {
  setInverseBitmap(strip != 0);
  inversionGlisse = glisse;
}

void CBoutonRotatif::setNewPosition(int x, int y) {
  int dx = x - origineX, dy = y - origineY;
  origineX = x;
  origineY = y;
  centreX += dx;
  centreY += dy;
  boiteLocale.offset(dx, dy);
  CRect r = getViewSize();
  r.offset(dx, dy);
  setViewSize(r, true);
  setMouseableArea(r);
  boiteFrame.offset(dx, dy);
  if (boiteFrame.left < 0) boiteFrame.left = 0;
  if (boiteFrame.top < 0) boiteFrame.top = 0;
  setDirty(true);
  invalid();
}

}  // namespace tolv
