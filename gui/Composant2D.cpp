#include "gui/Composant2D.h"

#include <cmath>
#include <cstdio>

#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/Frame.h"

namespace tolv {

using namespace ui;

namespace {
float borne01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
}  // namespace

CComposant2D::CComposant2D(const CRect& rect, IControlListener* listener, int tag, CInterfaceEffetVst* ie,
                           CBitmap* pad, CBitmap* b2, int cap)
    : CControl(rect, listener, tag, pad),
      interfaceEffet(ie),
      x0(static_cast<int>(rect.left)),
      y0(static_cast<int>(rect.top)),
      bitmap2(b2),
      derniereMiseAJour(ie ? ie->getParameter(tag) : 0.f),
      largeur(pad ? static_cast<int>(pad->getWidth()) : 0),
      hauteur(pad ? static_cast<int>(pad->getHeight()) : 0),
      capacite(cap > 0 ? cap : 0),
      elements(capacite),
      selection(capacite, -1) {
  if (largeur == 0) largeur = 1;
  angle = std::tan(static_cast<float>(hauteur) / largeur);
  demiAngle = angle / 2;
  demiDiagonale = std::sqrt(static_cast<float>(largeur * largeur + hauteur * hauteur)) / 2;
  zoneCinqFois =
      CRect(rect.left - 2 * largeur, rect.top - 2 * hauteur, rect.left + 3 * largeur, rect.top + 3 * hauteur);
  if (zoneCinqFois.left < 0) zoneCinqFois.left = 0;
  if (zoneCinqFois.top < 0) zoneCinqFois.top = 0;
}

float CComposant2D::valeur(int tag) const {
  return borne01(interfaceEffet ? interfaceEffet->getParameter(tag) : 0.f);
}

void CComposant2D::AddElement(CBitmap* active, CBitmap* normale, int tagH, int tagV, int tagFrame,
                              int nbrFrame, int inverseFrame, int largeurHit, int hauteurHit, int cliquable,
                              int modePlage) {
  if (capacite < 1) return;  // no slot at all
  stElement& e = elements[nombre];
  std::vector<float> tx = std::move(e.trajX), ty = std::move(e.trajY);
  e = stElement();
  e.trajX = std::move(tx);
  e.trajY = std::move(ty);
  e.imageActive = active;
  e.imageNormale = normale;
  e.tagH = tagH;
  e.tagV = tagV;
  e.tagFrame = tagFrame;
  e.nbrFrame = nbrFrame < 1 ? 1 : nbrFrame;
  e.inverseFrame = inverseFrame;
  e.largeurHit = largeurHit;
  e.hauteurHit = hauteurHit;
  e.cliquable = cliquable;
  e.modePlage = modePlage;
  e.hauteurFrame = active ? static_cast<int>(active->getHeight() / e.nbrFrame) : 0;
  selection[nombre] = -1;
  int dl = active ? static_cast<int>(active->getWidth() / 2) : 0;
  if (e.hauteurFrame / 2 > demiHauteurMax) demiHauteurMax = e.hauteurFrame / 2;
  if (dl > demiLargeurMax) demiLargeurMax = dl;
  int cx = largeur / 2, cy = hauteur / 2;
  e.hit = e.dessin = CRect(cx - dl, cy - e.hauteurFrame / 2, cx + dl, cy + e.hauteurFrame / 2);
  // The last slot is never counted: a pad holds at most capacity - 1 elements.
  if (nombre + 1 != capacite) ++nombre;
}

void CComposant2D::ActifElement(int tagH, int tagV, int actif) {
  for (int i = 0; i < nombre; ++i)
    if (elements[i].tagH == tagH && elements[i].tagV == tagV) {
      elements[i].actif = actif;
      setDirty(true);
    }
}

void CComposant2D::AlphaElement(int tagH, int tagV, unsigned char opacite) {
  for (int i = 0; i < nombre; ++i)
    if (elements[i].tagH == tagH && elements[i].tagV == tagV) {
      elements[i].opacite = opacite;
      setDirty(true);
    }
}

void CComposant2D::SetDrawRay(int tagH, int tagV, int barre) {
  for (int i = 0; i < nombre; ++i)
    if (elements[i].tagH == tagH && elements[i].tagV == tagV) {
      elements[i].barre = barre;
      setDirty(true);
    }
}

void CComposant2D::AddImage3(int element, CBitmap* image) {
  if (element >= 0 && element <= nombre && element < capacite) elements[element].imageSelection = image;
}

void CComposant2D::ChangementImageSource(int element, int drapeau) {
  if (element < 0 || element >= capacite || elements[element].utiliseActive == drapeau) return;
  elements[element].utiliseActive = drapeau;
  setDirty(true);
  invalid();
}

void CComposant2D::SetTailleTraject(int points) {
  if (points == tailleTrajectoire || points < 1) return;
  tailleTrajectoire = points;
  tamponsAlloues = 1;
  for (int i = 0; i < capacite; ++i) {
    elements[i].trajX.clear();
    elements[i].trajY.clear();
    elements[i].nbrPoints = 0;
    if (i < nombre) {
      elements[i].trajX.assign(points, 0.f);
      elements[i].trajY.assign(points, 0.f);
    }
  }
  pressePapierX.assign(points, 0.f);
  pressePapierY.assign(points, 0.f);
  pressePapierNombre = 0;
}

void CComposant2D::SetTrajectoire(int element, const float* x, const float* y, int n) {
  if (element < 0 || element >= nombre || n < 0) return;
  stElement& e = elements[element];
  if (n > static_cast<int>(e.trajX.size())) n = static_cast<int>(e.trajX.size());
  for (int k = 0; k < n; ++k) {
    e.trajX[k] = x[k];
    e.trajY[k] = y[k];
  }
  e.nbrPoints = n;
}

void CComposant2D::SetTrajectoireInit(int element, float x, float y) {
  if (element < 0 || element >= nombre) return;
  elements[element].origineX = x;
  elements[element].origineY = y;
}

int CComposant2D::nombrePoints(int element) const {
  return element >= 0 && element < nombre ? elements[element].nbrPoints : 0;
}

CRect CComposant2D::rectHit(int element) const {
  return element >= 0 && element < nombre ? elements[element].hit : CRect();
}

int CComposant2D::IsElementSelected(int element) const {
  for (int k = 0; k < nbrSelection; ++k)
    if (selection[k] == element) return k;
  return -1;
}

namespace {
// x from the left edge (inclusive) to the right (exclusive), y above the top edge up to the bottom.
bool tient(const CRect& r, const CPoint& p) {
  return p.x >= r.left && p.x < r.right && p.y > r.top && p.y <= r.bottom;
}
}  // namespace

int CComposant2D::IsElementClicked(int element) const {
  return element >= 0 && element < nombre && tient(elements[element].hit, courant) ? element : -1;
}

int CComposant2D::IsOtherElementClicked(int debut, int dernier) const {
  for (int i = debut + 1; i < nombre; ++i)
    if (elements[i].actif && tient(elements[i].hit, courant) && i > dernier) return i;
  return -1;
}

void CComposant2D::SelectElementSquare(const CRect& carre) {
  nbrSelection = 0;
  for (int i = premierNumero; i < nombre; ++i) {
    if (!elements[i].actif) continue;
    CPoint c = elements[i].hit.getCenter();
    c.offset(x0, y0);
    if (c.x >= carre.left && c.x < carre.right && c.y > carre.top && c.y <= carre.bottom)
      selection[nbrSelection++] = i;
  }
}

void CComposant2D::CalculNewXY(const CPoint& p, int i) {
  const stElement& e = elements[i];
  int dl = e.imageActive ? static_cast<int>(e.imageActive->getWidth() / 2) : 0;
  int uh = hauteur - 2 * (e.hauteurFrame / 2);
  int uw, xs, ys;
  if (e.modePlage == 0) {
    uw = largeur - 2 * dl;
    xs = dl;
    ys = e.hauteurFrame / 2;
  } else {
    uw = largeur / 2 - 2 * dl;
    xs = e.modePlage == 2 ? largeur / 2 : 0;
    ys = 0;
  }
  float kx = static_cast<float>(uw), ky = static_cast<float>(uh);
  if (verrou && fin) {
    kx *= 4;
    ky *= 4;
  }
  // A pad no larger than its element has no travel: the value stays at 0.
  X = kx > 0 ? borne01(static_cast<float>(p.x - xs) / kx) : 0.f;
  Y = ky > 0 ? borne01(static_cast<float>(p.y - ys) / ky) : 0.f;
}

CBitmap* CComposant2D::imageDe(int i) const {
  const stElement& e = elements[i];
  if (e.utiliseActive) return e.imageActive;
  if (IsElementSelected(i) >= 0 && e.imageSelection) return e.imageSelection;
  return e.imageNormale;
}

void CComposant2D::EnregistrerTrajectoire(const CPoint& point, int i) {
  if (i < 0 || i >= nombre) return;
  stElement& e = elements[i];
  float largeurUtile = static_cast<float>(largeur - 2 * demiLargeurMax);
  float hauteurUtile = static_cast<float>(hauteur - 2 * demiHauteurMax);
  for (int k = 0; k < e.nbrPoints; ++k) {
    float px = demiLargeurMax + (e.trajX[k] + e.origineX) * largeurUtile;
    float py = demiHauteurMax + (1 - (e.trajY[k] + e.origineY)) * hauteurUtile;
    if (std::fabs(courant.x - px) > 10 || std::fabs(courant.y - py) > 10) continue;
    courant = point;
    float vx = valeur(e.tagH), vy = valeur(e.tagV);
    CalculNewXY(courant, i);
    e.saisieX = vx - X;
    e.saisieY = Y - (1 - vy);
    return;
  }
}

void CComposant2D::ModifTrajectoire(const CPoint& point) {
  if (elementCourant < 0 || elementCourant >= nombre) return;
  stElement& courante = elements[elementCourant];
  int mode = courante.modePlage;
  courante.modePlage = 1;  // the left-half mapping
  CalculNewXY(point, elementCourant);
  courante.modePlage = mode;
  float vx = X, vy = 1 - Y;
  for (int i = 0; i < nombre; ++i) {
    stElement& e = elements[i];
    for (int k = 0; k < e.nbrPoints; ++k) {
      float dx = e.trajX[k] + e.origineX - vx, dy = e.trajY[k] + e.origineY - vy;
      float d = std::sqrt(dx * dx + dy * dy);
      if (d >= 0.03f || d == 0.f) continue;
      e.trajX[k] = vx + dx / d * 0.1f - e.origineX;
      e.trajY[k] = vy + dy / d * 0.1f - e.origineY;
    }
  }
}

float CComposant2D::pointTrajectoire(int i, int k, int y) const {
  if (i < 0 || i >= nombre || k < 0 || k >= elements[i].nbrPoints) return 0.f;
  return y ? elements[i].trajY[k] : elements[i].trajX[k];
}

void CComposant2D::DrawStringCross(CDrawContext* context, const char* texte, const CRect& r) {
  context->drawString(texte, r, kCenterText);
}

void CComposant2D::draw(CDrawContext* context) {
  if (CBitmap* pad = getBackground()) pad->draw(context, CRect(x0, y0, x0 + largeur, y0 + hauteur));
  if (nombre == 0) {
    setDirty(false);
    return;
  }
  context->setLineWidth(1);
  if (profondeurPiece > 0) {
    float r = (constantePiece1 + (constantePiece2 - constantePiece1) * profondeurPiece) * demiDiagonale;
    float dx = r * std::cos(angle), dy = r * std::sin(angle);
    float chute = dy + dx / std::cos(demiAngle);
    for (const CColor& c : {kColorRoom, kColorRoom1}) {
      context->setFrameColor(c);
      context->drawLine(CPoint(x0 + dx, y0 + dy), CPoint(x0 + dx, y0));
      context->drawLine(CPoint(x0 + largeur - dx, y0 + dy), CPoint(x0 + largeur - dx, y0));
      context->drawLine(CPoint(x0 + dx, y0 + dy), CPoint(x0 + largeur - dx, y0 + dy));
      context->drawLine(CPoint(x0 + dx, y0 + dy), CPoint(x0, y0 + chute));
      context->drawLine(CPoint(x0 + largeur - dx, y0 + dy), CPoint(x0 + largeur, y0 + chute));
    }
  }
  if (carreActif) {
    context->setFrameColor(kColorRayOr);
    CRect c(coin1.x, coin1.y, coin2.x, coin2.y);
    context->drawRect(c.normalize(), kDrawStroked);
  }
  int dl = 0, fh = 0;
  float span = 0, vspan = 0, debut = 0, debutV = 0;
  for (int i = 0; i < nombre; ++i) {
    stElement& e = elements[i];
    if (!e.actif) continue;
    CBitmap* image = imageDe(i);
    float vx = valeur(e.tagH), vy = valeur(e.tagV);
    dl = image ? static_cast<int>(image->getWidth() / 2) : 0;
    fh = e.hauteurFrame;
    if (e.modePlage == 0) {
      span = static_cast<float>(largeur - 2 * dl);
      debut = static_cast<float>(dl);
      debutV = static_cast<float>(fh / 2);
    } else {
      span = static_cast<float>(largeur / 2 - 2 * dl);
      debut = e.modePlage == 2 ? static_cast<float>(largeur / 2) : 0.f;
      debutV = 0;
    }
    vspan = static_cast<float>(hauteur - 2 * (fh / 2));
    float cx = vx * span + debut, cy = debutV + (1 - vy) * vspan;
    float hl = (e.largeurHit >= -1 && e.largeurHit <= 1) ? dl : e.largeurHit / 2.f;
    float hh = (e.hauteurHit >= -1 && e.hauteurHit <= 1) ? fh / 2 : e.hauteurHit / 2.f;
    e.hit = CRect(static_cast<int>(cx - hl), static_cast<int>(cy - hh), static_cast<int>(cx + hl),
                  static_cast<int>(cy + hh));
    e.dessin = CRect(cx - dl, cy - fh / 2, cx + dl, cy + fh / 2);
    int decalageFrame = 0;
    float vFrame = vx;
    if (e.tagFrame >= 0) {
      vFrame = valeur(e.tagFrame);
      float v = e.inverseFrame ? 1 - vFrame : vFrame;
      decalageFrame = static_cast<int>((e.nbrFrame - 1) * v) * fh;
    }
    if (tamponsAlloues && dessineTrajectoires)
      for (int k = 0; k < e.nbrPoints; ++k)
        context->drawPoint(CPoint(std::floor(x0 + (e.trajX[k] + e.origineX) * span + debut),
                                  std::floor(y0 + (1 - (e.trajY[k] + e.origineY)) * vspan + debutV)),
                           kWhiteCColor);
    CRect r = e.dessin;
    r.offset(x0, y0);
    if (image && e.opacite > 0) image->draw(context, r, CPoint(0, decalageFrame), e.opacite / 255.f);
    char texte[64];
    if (numerotation && i >= premierNumero) {
      std::snprintf(texte, sizeof texte, "%d", i - premierNumero + 1);
      CRect t = r;
      t.offset(0, -demiHauteurMax);
      context->setFontColor(kWhiteCColor);
      DrawStringCross(context, texte, t);
      int p = IsElementSelected(i);
      if (p >= 0) {
        std::snprintf(texte, sizeof texte, "%d [%.2f %.2f]", i - premierNumero + 1, vFrame, 1 - vy);
        CCoord haut = y0 + p * 2 * demiLargeurMax + 10;
        DrawStringCross(context, texte, CRect(x0 + 35, haut, x0 + 55, haut + 20));
      }
    }
    if (e.barre) {
      context->setFillColor(kColorRayOr);
      CRect b(x0 + vFrame * span + dl, y0 + hauteur - fh / 4 - fh / 2 + 2, x0 + largeur / 2,
              y0 + hauteur - fh / 4 - 2);
      context->drawRect(b.normalize(), kDrawFilled);
    }
  }
  if (rayonCercle > 0) {
    context->setFrameColor(kColorRayOr);
    CCoord cx = x0 + span / 2 + dl, cy = y0 + vspan / 2 + fh / 2;
    context->drawEllipse(CRect(cx - rayonCercle, cy - rayonCercle, cx + rayonCercle, cy + rayonCercle));
  }
  setDirty(false);
}

void CComposant2D::prepareGlisse(int i) {
  stElement& e = elements[i];
  float vx = valeur(e.tagH), vy = valeur(e.tagV);
  if (demandeEnregistrement && tamponsAlloues && !e.trajX.empty()) {
    enregistrement = 1;
    e.ecriture = 0;
    e.origineX = vx;
    e.origineY = vy;
    e.dernierX = e.dernierY = 0;
  }
  CalculNewXY(courant, i);
  e.saisieX = vx - X;
  e.saisieY = Y - (1 - vy);
  if (verrou) {
    shiftMemo = boutonsPresse & kShift;
    droitMemo = boutonsPresse & kRButton;
    if ((boutonsPresse & kMaskeBoutons) == kRButton) {
      fin = 1;
      setMouseableArea(zoneCinqFois);
    } else {
      fin = 0;
      setMouseableArea(getViewSize());
    }
  }
}

CMouseEventResult CComposant2D::onMouseDown(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  precedent = CPoint(-1, -1);
  courant = CPoint(where.x - x0, where.y - y0);
  boutonsPresse = b;
  demandeEnregistrement = (b & kMaskeBoutons) == kRButton;
  enregistrement = 0;
  sansGlisse = 0;
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(b, getTag());
  if ((b & 0x32E) == 0x22) {
    // Command with the left button alone: every element to the centre.
    for (int i = 0; i < nombre; ++i)
      if (elements[i].cliquable && elements[i].actif && interfaceEffet) {
        interfaceEffet->setParameterAutomated(elements[i].tagH, 0.5f);
        interfaceEffet->setParameterAutomated(elements[i].tagV, 0.5f);
      }
    setDirty(true);
    elementCourant = -1;
    nbrSelection = 0;
    sansGlisse = 1;
    return kMouseEventHandled;
  }
  if ((b & kDoubleClick) && dernierGlisse > 0 && modeTrajectoire) {
    for (int k = 0; k < dernierGlisse && k < capacite; ++k) {
      int i = selection[k];
      if (i < 0 || i >= nombre) continue;
      stElement& e = elements[i];
      for (float& v : e.trajX) v = 0;
      for (float& v : e.trajY) v = 0;
      e.nbrPoints = 0;
      if (interfaceEffet) {
        interfaceEffet->SetMatriceFloat(e.tagH, e.trajX.data(), 0);
        interfaceEffet->SetMatriceFloat(e.tagV, e.trajY.data(), 0);
      }
    }
    sansGlisse = 1;
    return kMouseEventHandled;
  }
  dernierGlisse = 0;
  if (nbrSelection > 0) {
    for (int k = 0; k < nbrSelection; ++k) prepareGlisse(selection[k]);
  } else if (b & kMaskeBoutons) {
    int choix = -1;
    for (int i = 0; i < nombre && choix < 0; ++i)
      if (elements[i].cliquable && elements[i].actif && tient(elements[i].hit, courant)) choix = i;
    if (choix >= 0) {
      int autre = IsOtherElementClicked(choix, dernierClique);
      if (autre >= 0) choix = autre;
      elementCourant = dernierClique = choix;
      selection[0] = choix;
      nbrSelection = 1;
      prepareGlisse(choix);
    }
  }
  if (nbrSelection == 0) {
    coin1 = coin2 = where;
    carreActif = 1;
  }
  invalid();
  if (nbrSelection > 0) beginEdit();
  traiteMouvement(where, b);
  return kMouseEventHandled;
}

void CComposant2D::traiteMouvement(const CPoint& where, int b) {
  courant = CPoint(where.x - x0, where.y - y0);
  if (courant == precedent) {
    if (b != boutons) boutonsPresse = b;
    boutons = b;
    return;
  }
  for (int k = 0; k < nbrSelection; ++k) {
    stElement& e = elements[selection[k]];
    CalculNewXY(courant, selection[k]);
    float nx = borne01(X + e.saisieX), ny = borne01(Y - e.saisieY);
    if (enregistrement && !e.trajX.empty()) {
      float ex = nx - (e.origineX + e.dernierX), ey = (1 - ny) - (e.origineY + e.dernierY);
      if (ex * ex + ey * ey > 0.0009f) {
        int taille = static_cast<int>(e.trajX.size());
        e.trajX[e.ecriture] = nx - e.origineX;
        e.trajY[e.ecriture] = (1 - ny) - e.origineY;
        e.dernierX = e.trajX[e.ecriture];
        e.dernierY = e.trajY[e.ecriture];
        if (e.nbrPoints < e.ecriture + 1) e.nbrPoints = e.ecriture + 1;
        if (e.ecriture < taille - 1) ++e.ecriture;  // a full trajectory keeps overwriting its last point
      }
    } else {
      e.origineX = nx;
      e.origineY = 1 - ny;
      if (interfaceEffet) {
        interfaceEffet->setParameterAutomated(e.tagH, nx);
        interfaceEffet->setParameterAutomated(e.tagV, 1 - ny);
      }
    }
  }
  if (nbrSelection == 0 && carreActif) coin2 = where;
  setDirty(true);
  boutons = b;
  precedent = courant;
  if (verrou && fin) {
    if ((b & kShift) != shiftMemo || (b & kRButton) != droitMemo) {
      shiftMemo = b & kShift;
      droitMemo = b & kRButton;
      if ((b & kMaskeBoutons) == kRButton) fin = 0;
    }
  }
}

CMouseEventResult CComposant2D::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if (!sansGlisse && (fin || (b & kMaskeBoutons))) {
    traiteMouvement(where, b);
    if (isDirty()) invalid();
  }
  return kMouseEventHandled;
}

CMouseEventResult CComposant2D::onMouseUp(CPoint& where, const CButtonState& buttons) {
  if (fin) {
    if (interfaceEffet) interfaceEffet->IndiqueBoutons(0, getTag());
    traiteMouvement(where, buttons.getButtonState());
    if (isDirty()) invalid();
    return kMouseEventHandled;
  }
  if (demandeEnregistrement && modeTrajectoire && nbrSelection > 0 && interfaceEffet)
    for (int k = 0; k < nbrSelection; ++k) {
      stElement& e = elements[selection[k]];
      interfaceEffet->SetMatriceFloat(e.tagH, e.trajX.data(), e.nbrPoints);
      interfaceEffet->SetMatriceFloat(e.tagV, e.trajY.data(), e.nbrPoints);
    }
  CFrame* frame = getFrame();
  if (carreActif) {
    coin2 = where;
    SelectElementSquare(CRect(coin1.x, coin1.y, coin2.x, coin2.y));
    // The pad takes the keys while a square selection is held.
    setWantsFocus(true);
    if (frame) {
      focusSauve = frame->getFocusView() != this ? frame->getFocusView() : focusSauve;
      frame->setFocusView(this);
    }
    carreActif = 0;
  } else {
    if (focusSauve && frame) frame->setFocusView(focusSauve);
    focusSauve = nullptr;
    dernierGlisse = nbrSelection;
    nbrSelection = 0;
  }
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(0, getTag());
  demandeEnregistrement = enregistrement = 0;
  sansGlisse = 0;
  setDirty(true);
  invalid();
  endEdit();
  return kMouseEventHandled;
}

int32 CComposant2D::onKeyDown(VstKeyCode& key) {
  if (largeur <= 0 || hauteur <= 0 || nbrSelection == 0 || !modeTrajectoire || !interfaceEffet) return -1;
  float dx = 0, dy = 0;
  switch (key.virt) {
    case VKEY_LEFT:
      dx = -1.f / largeur;
      break;
    case VKEY_RIGHT:
      dx = 1.f / largeur;
      break;
    case VKEY_UP:
      dy = 1.f / hauteur;
      break;
    case VKEY_DOWN:
      dy = -1.f / hauteur;
      break;
    default:
      break;
  }
  if (dx != 0 || dy != 0) {
    beginEdit();
    for (int k = 0; k < nbrSelection; ++k) {
      stElement& e = elements[selection[k]];
      if (dx != 0)
        interfaceEffet->setParameterAutomated(e.tagH, borne01(interfaceEffet->getParameter(e.tagH) + dx));
      if (dy != 0)
        interfaceEffet->setParameterAutomated(e.tagV, borne01(interfaceEffet->getParameter(e.tagV) + dy));
    }
    endEdit();
    invalid();
    return 1;
  }
  if (key.modifier == MODIFIER_COMMAND || key.modifier == MODIFIER_CONTROL) {
    stElement& premier = elements[selection[0]];
    if ((key.character == 'c' || key.character == 'C') && !pressePapierX.empty()) {
      pressePapierNombre = 0;
      for (int k = 0; k < premier.nbrPoints && k < static_cast<int>(pressePapierX.size()); ++k) {
        pressePapierX[k] = premier.trajX[k];
        pressePapierY[k] = premier.trajY[k];
        pressePapierNombre = k + 1;
      }
    } else if ((key.character == 'v' || key.character == 'V') && pressePapierNombre > 0) {
      for (int s = 0; s < nbrSelection; ++s) {
        stElement& e = elements[selection[s]];
        if (e.trajX.empty()) continue;
        SetTrajectoire(selection[s], pressePapierX.data(), pressePapierY.data(), pressePapierNombre);
        interfaceEffet->SetMatriceFloat(e.tagH, e.trajX.data(), e.nbrPoints);
        interfaceEffet->SetMatriceFloat(e.tagV, e.trajY.data(), e.nbrPoints);
      }
      invalid();
    }
  }
  return -1;
}

void CComposant2D::MiseAJourComposant(int, float v) {
  if (v == derniereMiseAJour) return;  // the same update again shows nothing new
  derniereMiseAJour = v;
  setDirty(true);
  invalid();
}

}  // namespace tolv
