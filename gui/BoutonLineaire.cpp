#include "gui/BoutonLineaire.h"

#include "gui/BoutonRotatif.h"
#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
float borne01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
}  // namespace

CBoutonLineaire::CBoutonLineaire(const CRect& rect, IControlListener* listener, int tag, int pmin, int pmax,
                                 CBitmap* poignee, CBitmap* piste, const CPoint& decalage,
                                 CInterfaceEffetVst* ie, CViewContainer* c, float ff, const CRect& rectFrame,
                                 int hor, int bip)
    : CVerticalSlider(rect, listener, tag, pmin, pmax, poignee, piste, decalage),
      container(c),
      interfaceEffet(ie),
      facteurFin(ff),
      pasMolette(ie ? ie->RetourneIncrementMolette() : 0.01f),
      origineX(static_cast<int>(rect.left)),
      origineY(static_cast<int>(rect.top)),
      largeur(static_cast<int>(rect.getWidth())),
      hauteur(static_cast<int>(rect.getHeight())),
      decalageX(static_cast<int>(decalage.x)),
      debutCourse(pmin),
      course(pmax - pmin),
      horizontal(hor),
      bipolaire(bip),
      dessine(poignee == nullptr),
      rectDessin(rect) {
  value = ie ? ie->getParameter(tag) : 0.f;
  images[0] = poignee;
  if (poignee) {
    largeurPoignee = static_cast<int>(poignee->getWidth());
    hauteurPoignee = static_cast<int>(poignee->getHeight());
    for (CColor& k : couleurs) k = kWhiteCColor;
  } else {
    largeurPoignee = largeur;
    hauteurPoignee = hauteur;
    couleurs[0] = couleurs[1] = kBlackCColor;
    couleurs[2] = couleurs[3] = kGreyCColor;
  }
  boiteLocale = rect;
  boiteLocale.offset(decalageX, 0);
  boiteFrame = rectFrame;
  boiteFrame.offset(decalageX, 0);
}

double CBoutonLineaire::positionAxe(const CPoint& p) const {
  return horizontal ? p.x - origineX - debutCourse : p.y - origineY - debutCourse;
}

CRect CBoutonLineaire::rectPoignee() const {
  CCoord l, t;
  if (horizontal) {
    l = origineX + decalageX + debutCourse + static_cast<int>(course * value) - largeurPoignee / 2;
    t = origineY;
  } else {
    l = origineX + decalageX;
    t = origineY + debutCourse + static_cast<int>(course * (1 - value)) - hauteurPoignee / 2;
  }
  return CRect(l, t, l + largeurPoignee, t + hauteurPoignee);
}

CMouseEventResult CBoutonLineaire::onMouseDown(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  schema = interfaceEffet ? interfaceEffet->GetTypeRaccourcis() : 0;
  fin = stRaccourcis::Fin(schema, b);
  sansGlisse = 0;
  if (schema == 0) {
    toucheDefaut = stRaccourcis::ToucheDefaut(b);
    if (toucheDefaut && fin) {
      if (interfaceEffet) interfaceEffet->SetValeurDefaut(getTag(), value);
    } else if (toucheDefaut && (b & kLButton)) {
      if (interfaceEffet) value = borne01(interfaceEffet->GetValeurDefaut(getTag()));
      valueChanged();
      invalid();
      sansGlisse = 1;
      return kMouseEventHandled;
    }
  } else {
    toucheDefaut = 0;
    int mods = b & kMaskeModificateurs;
    if (mods == (kShift | kControl) && interfaceEffet) interfaceEffet->SetValeurDefaut(getTag(), value);
    if (mods == kAlt && interfaceEffet) value = borne01(interfaceEffet->GetValeurDefaut(getTag()));
  }
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(b, getTag());
  bool saut = dessine || (sautActif && !rectPoignee().pointInside(where));
  if (saut && course > 0) {
    int position = static_cast<int>(positionAxe(where));
    if (position < 0) position = 0;
    if (position > course) position = course;
    float p = static_cast<float>(position) / course;
    value = horizontal ? p : 1.f - p;
    valeurDepart = value;
    ancre = position;
    if (valeurChangee()) valueChanged();
  } else {
    // A grab, or a fader without travel: nothing moves until the mouse does.
    valeurDepart = value;
    ancre = static_cast<int>(positionAxe(where));
  }
  if (!horizontal) ancreTravers = static_cast<int>(where.x - origineX);
  invalid();
  if (isDirty()) invalid();
  beginEdit();
  return kMouseEventHandled;
}

CMouseEventResult CBoutonLineaire::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if (!(b & kMaskeBoutons)) return kMouseEventNotHandled;
  fin = stRaccourcis::Fin(schema, b);
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(b, getTag());
  if (course > 0 && !sansGlisse) {
    int decalage = static_cast<int>(positionAxe(where) - ancre);
    float k = fin ? facteurFin : facteurNormal;
    float pas = static_cast<float>(decalage) / (course * k);
    int travers = static_cast<int>(where.x - origineX - ancreTravers);
    bool ligne = modeSouris == 1 && !horizontal && !fin && largeurPas > 0 &&
                 (travers >= largeurPas || -travers >= largeurPas);
    if (ligne) {
      // Row drag: the move sets a neighbouring parameter instead of this one.
      int n = travers / largeurPas;
      if (indexPropre + n >= indexBas && indexPropre + n <= indexHaut && interfaceEffet)
        interfaceEffet->setParameter(
            getTag() + n, borne01(valeurDepart - static_cast<float>(decalage) / (course * facteurNormal)));
    } else {
      value = horizontal ? valeurDepart + pas : valeurDepart - pas;
      bounceValue();
      if (valeurChangee()) valueChanged();
    }
  }
  if (isDirty()) invalid();
  if (schema == 0 && toucheDefaut && fin && interfaceEffet) interfaceEffet->SetValeurDefaut(getTag(), value);
  return kMouseEventHandled;
}

CMouseEventResult CBoutonLineaire::onMouseUp(CPoint&, const CButtonState&) {
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(0, getTag());
  sansGlisse = 0;
  if (isDirty()) invalid();
  endEdit();
  return kMouseEventHandled;
}

bool CBoutonLineaire::onWheel(const CPoint&, const CMouseWheelAxis&, const float& distance,
                              const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if ((b & kMaskeBoutons) && interfaceEffet) interfaceEffet->IndiqueBoutons(b, getTag());
  if (interfaceEffet) pasMolette = interfaceEffet->RetourneIncrementMolette();
  float k = (b & kShift) ? facteurFin : facteurNormal;
  value += pasMolette * distance / k;
  bounceValue();
  if (valeurChangee() && getListener()) {
    beginEdit();
    valueChanged();
    endEdit();
  }
  invalid();
  return true;
}

void CBoutonLineaire::draw(CDrawContext* context) {
  if (getBackground()) getBackground()->draw(context, rectDessin);
  if (dessine) {
    context->setFillColor(couleurs[1]);
    context->setFrameColor(couleurs[0]);
    context->drawRect(rectDessin, kDrawFilledAndStroked);
    CRect barre;
    int gauche = origineX + decalageX;
    if (!horizontal) {
      barre = CRect(gauche, origineY + debutCourse + static_cast<int>(course * (1 - value) + 0.5),
                    gauche + largeurPoignee, rectDessin.bottom);
    } else if (!bipolaire) {
      barre = CRect(gauche, rectDessin.top, debutCourse + gauche + static_cast<int>(course * value + 0.5),
                    rectDessin.bottom);
    } else if (value > 0.5f) {
      int centre = static_cast<int>(rectDessin.left) + largeurPoignee / 2;
      barre = CRect(centre, rectDessin.top, centre + debutCourse + static_cast<int>(course * (value - 0.5f)),
                    rectDessin.bottom);
    } else {
      int centre = static_cast<int>(rectDessin.right) - largeurPoignee / 2;
      barre = CRect(debutCourse + centre - static_cast<int>(course * (0.5f - value)), rectDessin.top, centre,
                    rectDessin.bottom);
    }
    context->setFillColor(couleurs[3]);
    context->setFrameColor(couleurs[2]);
    context->drawRect(barre.normalize(), kDrawFilledAndStroked);
  } else if (CBitmap* p = getHandle()) {
    p->draw(context, rectPoignee());
  }
  setDirty(false);
}

void CBoutonLineaire::MiseAJourComposant(int, float v) {
  if (borne01(v) == value) return;  // nothing new to show
  value = borne01(v);
  setDirty(true);
  invalid();
}

void CBoutonLineaire::AddRemoveComposant(int, int m) { MontreCache(this, container, montre, m); }

int CBoutonLineaire::GetIndexVST(int x, int y) {
  return boiteFrame.pointInside(CPoint(x, y)) ? getTag() : -1;
}

void CBoutonLineaire::ChangementTypeComposant(int, long type) {
  if (type >= 0 && type <= 2 && images[type]) setHandle(images[type]);
  CBitmap* p = getHandle();
  CBitmap* piste = getBackground();
  if (p && piste) {
    largeurPoignee = static_cast<int>(p->getWidth());
    hauteurPoignee = static_cast<int>(p->getHeight());
    double taillePoignee = horizontal ? p->getWidth() : p->getHeight();
    double taillePiste = horizontal ? piste->getWidth() : piste->getHeight();
    debutCourse = static_cast<int>(taillePoignee * 0.5);
    course = static_cast<int>(taillePiste - taillePoignee * 0.5) - debutCourse;
  }
  invalid();
  setDirty(true);
}

void CBoutonLineaire::setImageBouton(int index, CBitmap* image) {
  if (index >= 0 && index <= 2 && image) images[index] = image;
}

void CBoutonLineaire::setTypeSouris(int mode, int pas, int index, int bas, int haut) {
  modeSouris = mode;
  largeurPas = pas;
  indexPropre = index;
  indexBas = bas;
  indexHaut = haut;
}

void CBoutonLineaire::setColor(int index, CColor c) {
  if (index >= 0 && index < 4) couleurs[index] = c;
}

void CBoutonLineaire::setNewSize(int l, int h) {
  if (!dessine) return;
  int nl = l >= 0 ? l : largeur, nh = h >= 0 ? h : hauteur;
  if (horizontal && l > 0) course = l;
  if (!horizontal && h > 0) course = h;
  int dl = nl - largeur, dh = nh - hauteur;
  largeur = nl;
  hauteur = nh;
  boiteLocale.right += dl;
  boiteLocale.bottom += dh;
  CRect r = getViewSize();
  r.right += dl;
  r.bottom += dh;
  setViewSize(r, true);
  setMouseableArea(r);
  rectDessin = r;
  boiteFrame.right += dl;
  boiteFrame.bottom += dh;
  largeurPoignee = static_cast<int>(boiteLocale.getWidth());
  hauteurPoignee = static_cast<int>(boiteLocale.getHeight());
  setDirty(true);
  invalid();
}

void CBoutonLineaire::setNewPosition(int x, int y) {
  int dx = x - origineX, dy = y - origineY;
  origineX = x;
  origineY = y;
  boiteLocale.offset(dx, dy);
  CRect r = getViewSize();
  r.offset(dx, dy);
  setViewSize(r, true);
  setMouseableArea(r);
  rectDessin.offset(dx, dy);
  boiteFrame.offset(dx, dy);
  setDirty(true);
  invalid();
}

}  // namespace tolv
