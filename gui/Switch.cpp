#include "gui/Switch.h"

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
float borne01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// Frame truncate(value * n), counted from the end with the inverse flag, cut
// from the current background.
void dessinePosition(CDrawContext* context, CBitmap* fond, const CRect& r, float valeur, int n, int inverse,
                     CCoord hauteurFrame) {
  if (!fond) return;
  int image = static_cast<int>(valeur * n);
  if (image > n - 1) image = n - 1;
  if (inverse) image = n - 1 - image;
  fond->draw(context, r, CPoint(0, image * hauteurFrame));
}
}  // namespace

CSwitch::CSwitch(const CRect& rect, IControlListener* listener, int tag, int nbrFrame, int hauteurFrame,
                 int inv, CBitmap* b0, CBitmap* b1, CBitmap* b2, CBitmap* b3, const CPoint& decalage,
                 CInterfaceEffetVst* ie, CViewContainer*, const CRect& rectFrame, int surv)
    : CVerticalSwitch(rect, listener, tag, nbrFrame, hauteurFrame, nbrFrame, b0, decalage),
      positions{nbrFrame < 1 ? 1 : nbrFrame},
      interfaceEffet(ie),
      inverse(inv),
      images{b0, b1, b2, b3},
      boiteFrame(rectFrame),
      rectDessin(rect),
      survol(surv) {
  boiteFrame.offset(decalage.x, decalage.y);
  value = ie ? ie->getParameter(tag) : 0.f;
  int type = ie ? ie->GetTypeComposantGraphique(tag) : 0;
  if (type >= 0 && type <= 3 && images[type]) setBackground(images[type]);
}

void CSwitch::draw(CDrawContext* context) {
  value = positions.borne(value);
  dessinePosition(context, getBackground(), rectDessin, value, positions.n, inverse, hauteurImage);
  setDirty(false);
}

CMouseEventResult CSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  value = positions.borne(value);
  if (positions.n == 2) {
    if (b & kMaskeBoutons) {
      value += 0.5f;
      if (value > positions.haut()) value = positions.demi();
    }
    valueChanged();
  } else {
    if (interfaceEffet) interfaceEffet->IndiqueBoutons(b, getTag());
    valeurDepart = value;
  }
  invalid();
  return CVerticalSwitch::onMouseDown(where, buttons);
}

CMouseEventResult CSwitch::onMouseMoved(CPoint&, const CButtonState& buttons) {
  if (positions.n == 2 || !(buttons & kMaskeBoutons)) return kMouseEventHandled;
  float tenu = positions.demi() + positions.pas();
  value = tenu > positions.haut() ? positions.haut() : tenu;  // a single frame stays put
  if (valeurChangee()) {
    valueChanged();
    invalid();
  }
  return kMouseEventHandled;
}

CMouseEventResult CSwitch::onMouseUp(CPoint& where, const CButtonState& buttons) {
  if (positions.n == 2) {
    endEdit();
    return kMouseEventHandled;
  }
  value = valeurDepart >= 0.5f ? positions.demi() : positions.haut();
  valueChanged();
  if (images[1]) setBackground(value >= 0.5f ? images[1] : images[0]);
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(buttons.getButtonState(), getTag());
  invalid();
  CVerticalSwitch::onMouseUp(where, buttons);
  return kMouseEventHandled;
}

CMouseEventResult CSwitch::onMouseEntered(CPoint&, const CButtonState&) {
  ImageSurvol(this, survol, images[1]);
  return kMouseEventHandled;
}

CMouseEventResult CSwitch::onMouseExited(CPoint&, const CButtonState&) {
  ImageSurvol(this, survol, images[0]);
  return kMouseEventHandled;
}

void CSwitch::MiseAJourComposant(int, float v) {
  if (positions.borne(v) == value) return;  // nothing new to show
  value = positions.borne(v);
  setDirty(true);
  invalid();
}

void CSwitch::ChangementTypeComposant(int, long type) {
  if (type >= 0 && type <= 3 && images[type]) setBackground(images[type]);
  setDirty(true);
}

int CSwitch::GetIndexVST(int x, int y) { return boiteFrame.pointInside(CPoint(x, y)) ? getTag() : -1; }

void CSwitch::setNewPosition(int x, int y) {
  CRect r = getViewSize();
  r.moveTo(x, y);
  rectDessin = r;
  setViewSize(r, true);
  setMouseableArea(r);
  setDirty(true);
  invalid();
}

CSwitchXPos::CSwitchXPos(const CRect& rect, IControlListener* listener, int tag, int nbrFrame,
                         int hauteurFrame, int inv, CBitmap* b0, CBitmap* b1, const CPoint& decalage,
                         CInterfaceEffetVst* ie, int dh, int dl, int dir, int hor, int toujours,
                         CViewContainer* c, const CRect& rectFrame, int surv)
    : CVerticalSwitch(rect, listener, tag, nbrFrame, hauteurFrame, nbrFrame, b0, decalage),
      positions{nbrFrame < 1 ? 1 : nbrFrame},
      interfaceEffet(ie),
      container(c),
      inverse(inv),
      direct(dir),
      horizontal(hor),
      toujoursPas(toujours),
      images{b0, b1, nullptr, nullptr, nullptr, nullptr},
      survol(surv),
      demiHauteur(dh),
      demiLargeur(dl),
      rectDessin(rect) {
  CPoint c1 = rect.getCenter(), c2 = rectFrame.getCenter();
  boiteLocale = CRect(c1.x - dl, c1.y - dh, c1.x + dl, c1.y + dh);
  boiteFrame = CRect(c2.x - dl, c2.y - dh, c2.x + dl, c2.y + dh);
  value = ie ? ie->getParameter(tag) : 0.f;
}

void CSwitchXPos::draw(CDrawContext* context) {
  value = positions.borne(value);
  dessinePosition(context, getBackground(), rectDessin, value, positions.n, inverse, hauteurImage);
  setDirty(false);
}

bool CSwitchXPos::indexSous(const CPoint& where, bool depuisBas, int* index, float* ajoutLigne) const {
  int n = positions.n;
  *ajoutLigne = 0;
  if (horizontal) {
    // Several lines: each row holds n / lines cells and adds row / lines to the value.
    int l = multiLigne ? lignes : 1;
    int cellule = static_cast<int>(boiteLocale.getWidth() * l / n);
    int hauteurLigne = static_cast<int>(boiteLocale.getHeight() / l);
    if (cellule <= 0 || hauteurLigne <= 0) return false;
    *index = static_cast<int>(where.x - boiteLocale.left) / cellule;
    if (multiLigne) *ajoutLigne = (static_cast<int>(where.y - boiteLocale.top) / hauteurLigne) * (1.f / l);
  } else {
    int cellule = static_cast<int>(boiteLocale.getHeight() / n);
    if (cellule <= 0) return false;
    *index = depuisBas ? static_cast<int>(boiteLocale.bottom - where.y) / cellule
                       : static_cast<int>(where.y - boiteLocale.top) / cellule;
  }
  return true;
}

CMouseEventResult CSwitchXPos::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!boiteLocale.pointInside(where)) return kMouseEventNotHandled;
  int index;
  float ajoutLigne;
  // A box narrower (or lower) than its positions has no cells: the press is ignored.
  if (!indexSous(where, autreBout != 0, &index, &ajoutLigne))
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  int b = buttons.getButtonState();
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(b, getTag());
  schema = interfaceEffet ? interfaceEffet->GetTypeRaccourcis() : 0;
  sansGlisse = 0;
  if (schema != 0) {
    fin = (b & 0x28) != 0;
    int mods = b & kMaskeModificateurs;
    if (mods == (kShift | kControl) && interfaceEffet) interfaceEffet->SetValeurDefaut(getTag(), value);
    if (mods == kAlt) {
      if (interfaceEffet) value = borne01(interfaceEffet->GetValeurDefaut(getTag()));
      sansGlisse = 1;
      invalid();
      return kMouseEventHandled;
    }
  } else {
    fin = (b & 0x18) != 0;
    bool controle = (b & kControl) && (b & 0xA0) != 0xA0;
    if (!fin && controle && (b & 0x22) == 0x22) {
      if (interfaceEffet) value = borne01(interfaceEffet->GetValeurDefaut(getTag()));
      valueChanged();
    }
    if (droitInactif) fin = 0;
    if (controle && fin && interfaceEffet) interfaceEffet->SetValeurDefaut(getTag(), value);
  }
  float pas = positions.pas(), demi = positions.demi(), haut = positions.haut();
  value = positions.borne(value);
  valeurDepart = value;
  ancre = where;
  float nouvelle;
  if (horizontal)
    nouvelle = (direct && autreBout) ? haut - index * pas : demi + index * pas;
  else if (direct)
    nouvelle = autreBout ? demi + index * pas : haut - index * pas;
  else
    nouvelle = haut - index * pas;
  if (!direct || autreBout) nouvelle += ajoutLigne;
  if (molette && direct && horizontal && !autreBout) {
    // Thumb-wheel: above the upper line one step down, below the lower line one step up.
    nouvelle = valeurDepart;
    if (where.y < ligneHaute) nouvelle -= pas;
    if (where.y > ligneBasse) nouvelle += pas;
  }
  if (!direct && !autreBout) {
    float ecart = nouvelle - valeurDepart;
    if (toujoursPas || (ecart < 0.75f * pas && -ecart < 0.75f * pas)) {
      int suivante = static_cast<int>((valeurDepart - demi) / pas + 0.5f) + 1;
      if (suivante >= positions.n) suivante = 0;
      nouvelle = demi + suivante * pas;
    }
  }
  value = borne01(nouvelle);
  valueChanged();
  invalid();
  beginEdit();
  return kMouseEventHandled;
}

CMouseEventResult CSwitchXPos::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kMaskeBoutons) || !direct || sansGlisse) return kMouseEventHandled;
  if (where == ancre) {
    if (positions.n == 2 && fin) {
      value = borne01(valeurDepart >= 0.5f ? positions.demi() : positions.haut());
      valueChanged();
      invalid();
    }
    return kMouseEventHandled;
  }
  int index;
  float ajoutLigne;
  if (!indexSous(where, false, &index, &ajoutLigne)) return kMouseEventHandled;
  float nouvelle = horizontal ? (autreBout ? positions.haut() - index * positions.pas()
                                           : positions.demi() + index * positions.pas())
                              : positions.haut() - index * positions.pas();
  nouvelle += ajoutLigne;
  ancre = where;
  value = borne01(nouvelle);
  valueChanged();
  invalid();
  return kMouseEventHandled;
}

CMouseEventResult CSwitchXPos::onMouseUp(CPoint& where, const CButtonState& buttons) {
  if (positions.n == 2 && fin) {
    value = valeurDepart;  // a momentary press returns
    valueChanged();
    invalid();
  }
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(0, getTag());
  sansGlisse = 0;
  CVerticalSwitch::onMouseUp(where, buttons);
  return kMouseEventHandled;
}

CMouseEventResult CSwitchXPos::onMouseEntered(CPoint&, const CButtonState&) {
  ImageSurvol(this, survol, images[1]);
  return kMouseEventHandled;
}

CMouseEventResult CSwitchXPos::onMouseExited(CPoint&, const CButtonState&) {
  ImageSurvol(this, survol, images[0]);
  return kMouseEventHandled;
}

void CSwitchXPos::MiseAJourComposant(int, float v) {
  if (positions.borne(v) == value) return;  // nothing new to show
  value = positions.borne(v);
  setDirty(true);
  invalid();
}

void CSwitchXPos::ChangementTypeComposant(int, long type) {
  if (type >= 0 && type <= 5) {
    typeCourant = static_cast<int>(type);
    if (images[type]) setBackground(images[type]);
  }
  setDirty(true);
  invalid();
}

void CSwitchXPos::AddRemoveComposant(int, int m) {
  MontreCache(this, container, montre, m);
  invalid();
}

int CSwitchXPos::GetIndexVST(int x, int y) { return boiteFrame.pointInside(CPoint(x, y)) ? getTag() : -1; }

void CSwitchXPos::setMouseActive(int, int actif) { setMouseEnabled(actif != 0); }

void CSwitchXPos::SetBitmap0(CBitmap* b0, CBitmap* b1) {
  images[0] = b0;
  images[1] = b1;
  ChangementTypeComposant(getTag(), typeCourant);
}

void CSwitchXPos::SetBitmap(CBitmap* b2, CBitmap* b3, CBitmap* b4, CBitmap* b5) {
  images[2] = b2;
  images[3] = b3;
  images[4] = b4;
  images[5] = b5;
  setDirty(true);
  invalid();
}

void CSwitchXPos::SetThumbWheel(int actif, int marge) {
  molette = actif;
  ligneHaute = static_cast<int>(boiteLocale.top + marge);
  ligneBasse = static_cast<int>(boiteLocale.bottom - marge);
}

void CSwitchXPos::setNewPosition(int x, int y) {
  CRect r = getViewSize();
  r.moveTo(x, y);
  rectDessin = r;
  setViewSize(r, true);
  setMouseableArea(r);
  CPoint c = r.getCenter();
  boiteLocale = CRect(c.x - demiLargeur, c.y - demiHauteur, c.x + demiLargeur, c.y + demiHauteur);
  setDirty(true);
  invalid();
}

}  // namespace tolv
