/*
 * Shows a pad on which each element stands for two parameters, and lets the mouse or the arrow
 * keys move one element or a selected group. Positions are not stored: draw reads the parameters,
 * places the elements and refreshes the hit rectangles that the next press is tested against. A
 * press picks elements through prepareGlisse, traiteMouvement then sets their parameters or
 * records a trajectory, and onMouseUp closes the gesture. Trajectory points are kept as offsets
 * from an origin per element. Vertical parameters grow upwards while pad coordinates grow
 * downwards, hence the recurring 1 - y.
 */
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
      interfaceEffet_(ie),
      x0_(static_cast<int>(rect.left)),
      y0_(static_cast<int>(rect.top)),
      bitmap2_(b2),
      largeur_(pad ? static_cast<int>(pad->getWidth()) : 0),
      hauteur_(pad ? static_cast<int>(pad->getHeight()) : 0),
      capacite_(cap > 0 ? cap : 0),
      elements_(capacite_),
      selection_(capacite_, -1) {
  // A missing or empty pad picture gets width 1, since the width is a divisor just below.
  if (largeur_ == 0) largeur_ = 1;
  angle_ = std::tan(static_cast<float>(hauteur_) / largeur_);
  demiAngle_ = angle_ / 2;
  demiDiagonale_ = std::sqrt(static_cast<float>(largeur_ * largeur_ + hauteur_ * hauteur_)) / 2;
  // Five pads wide and high with the pad in the middle, cut off at 0: a pad 100 wide at x = 150
  // would span -50 to 450 and is kept to 0 to 450. prepareGlisse uses it as the mouse area in fine
  // mode.
  zoneCinqFois_ = CRect(rect.left - 2 * largeur_, rect.top - 2 * hauteur_, rect.left + 3 * largeur_,
                        rect.top + 3 * hauteur_);
  if (zoneCinqFois_.left < 0) zoneCinqFois_.left = 0;
  if (zoneCinqFois_.top < 0) zoneCinqFois_.top = 0;
}

// Clamped to 0..1, and 0 when there is no interface, so the drawing and dragging code can use the
// result without further tests.
float CComposant2D::valeur(int tag) const {
  return borne01(interfaceEffet_ ? interfaceEffet_->getParameter(tag) : 0.f);
}

void CComposant2D::AddElement(CBitmap* active, CBitmap* normale, int tagH, int tagV, int tagFrame,
                              int nbrFrame, int inverseFrame, int largeurHit, int hauteurHit, int cliquable,
                              int modePlage) {
  if (capacite_ < 1) return;  // no slot at all
  stElement& e = elements_[nombre_];
  // The trajectory buffers are moved out and back around the reset, so reusing a slot clears its
  // settings but keeps its allocation.
  std::vector<float> tx = std::move(e.trajX), ty = std::move(e.trajY);
  e = stElement();
  e.trajX = std::move(tx);
  e.trajY = std::move(ty);
  e.imageActive = active;
  e.imageNormale = normale;
  e.tagH = tagH;
  e.tagV = tagV;
  e.tagFrame = tagFrame;
  // At least one frame, because the picture's height is divided by this count.
  e.nbrFrame = nbrFrame < 1 ? 1 : nbrFrame;
  e.inverseFrame = inverseFrame;
  e.largeurHit = largeurHit;
  e.hauteurHit = hauteurHit;
  e.cliquable = cliquable;
  e.modePlage = modePlage;
  e.hauteurFrame = active ? static_cast<int>(active->getHeight() / e.nbrFrame) : 0;
  selection_[nombre_] = -1;
  int dl = active ? static_cast<int>(active->getWidth() / 2) : 0;
  if (e.hauteurFrame / 2 > demiHauteurMax_) demiHauteurMax_ = e.hauteurFrame / 2;
  if (dl > demiLargeurMax_) demiLargeurMax_ = dl;
  int cx = largeur_ / 2, cy = hauteur_ / 2;
  // A provisional place in the middle of the pad, relative to its origin; draw replaces it once
  // the element is shown as active.
  e.hit = e.dessin = CRect(cx - dl, cy - e.hauteurFrame / 2, cx + dl, cy + e.hauteurFrame / 2);
  // The last slot is never counted: a pad holds at most capacity - 1 elements.
  if (nombre_ + 1 != capacite_) ++nombre_;
}

void CComposant2D::ActifElement(int tagH, int tagV, int actif) {
  // Elements are found by their pair of tags, and if several share the pair they all change.
  // AlphaElement and SetDrawRay search the same way.
  for (int i = 0; i < nombre_; ++i)
    if (elements_[i].tagH == tagH && elements_[i].tagV == tagV) {
      elements_[i].actif = actif;
      setDirty(true);
    }
}

void CComposant2D::AlphaElement(int tagH, int tagV, unsigned char opacite) {
  for (int i = 0; i < nombre_; ++i)
    if (elements_[i].tagH == tagH && elements_[i].tagV == tagV) {
      elements_[i].opacite = opacite;
      setDirty(true);
    }
}

void CComposant2D::SetDrawRay(int tagH, int tagV, int barre) {
  for (int i = 0; i < nombre_; ++i)
    if (elements_[i].tagH == tagH && elements_[i].tagV == tagV) {
      elements_[i].barre = barre;
      setDirty(true);
    }
}

void CComposant2D::AddImage3(int element, CBitmap* image) {
  // The index equal to nombre_ is accepted too. On a full pad that is the uncounted last slot;
  // otherwise it is the next free slot, whose image the next AddElement resets.
  if (element >= 0 && element <= nombre_ && element < capacite_) elements_[element].imageSelection = image;
}

void CComposant2D::ChangementImageSource(int element, int drapeau) {
  if (element < 0 || element >= capacite_ || elements_[element].utiliseActive == drapeau) return;
  elements_[element].utiliseActive = drapeau;
  setDirty(true);
  invalid();
}

void CComposant2D::SetTailleTraject(int points) {
  // Asking for the current size again returns at once and keeps the recorded points; a different
  // size erases them along with the clipboard.
  if (points == tailleTrajectoire_ || points < 1) return;
  tailleTrajectoire_ = points;
  tamponsAlloues_ = 1;
  for (int i = 0; i < capacite_; ++i) {
    elements_[i].trajX.clear();
    elements_[i].trajY.clear();
    elements_[i].nbrPoints = 0;
    // Only elements already added get buffers, so the elements come first and this call after
    // them. One added later has empty vectors and is not recorded until a call with another size.
    if (i < nombre_) {
      elements_[i].trajX.assign(points, 0.f);
      elements_[i].trajY.assign(points, 0.f);
    }
  }
  pressePapierX_.assign(points, 0.f);
  pressePapierY_.assign(points, 0.f);
  pressePapierNombre_ = 0;
}

void CComposant2D::SetTrajectoire(int element, const float* x, const float* y, int n) {
  if (element < 0 || element >= nombre_ || n < 0) return;
  stElement& e = elements_[element];
  // Extra points are dropped to fit the buffer, so an element without buffers ends up with 0
  // points. The values are offsets from the element's origin, not pad positions.
  if (n > static_cast<int>(e.trajX.size())) n = static_cast<int>(e.trajX.size());
  for (int k = 0; k < n; ++k) {
    e.trajX[k] = x[k];
    e.trajY[k] = y[k];
  }
  e.nbrPoints = n;
}

void CComposant2D::SetTrajectoireInit(int element, float x, float y) {
  if (element < 0 || element >= nombre_) return;
  elements_[element].origineX = x;
  elements_[element].origineY = y;
}

int CComposant2D::nombrePoints(int element) const {
  return element >= 0 && element < nombre_ ? elements_[element].nbrPoints : 0;
}

CRect CComposant2D::rectHit(int element) const {
  return element >= 0 && element < nombre_ ? elements_[element].hit : CRect();
}

// The result is the rank in the selection, not a yes or no: rank 0 is a selected element, so test
// for >= 0. draw also uses the rank to place the value text.
int CComposant2D::IsElementSelected(int element) const {
  for (int k = 0; k < nbrSelection_; ++k)
    if (selection_[k] == element) return k;
  return -1;
}

namespace {
// x from the left edge (inclusive) to the right (exclusive), y above the top edge up to the bottom.
bool tient(const CRect& r, const CPoint& p) {
  return p.x >= r.left && p.x < r.right && p.y > r.top && p.y <= r.bottom;
}
}  // namespace

int CComposant2D::IsElementClicked(int element) const {
  return element >= 0 && element < nombre_ && tient(elements_[element].hit, courant_) ? element : -1;
}

// Lets repeated clicks walk through stacked elements. With 0, 1 and 2 under the pointer and 0
// clicked last, the calls (0, 0) and (0, 1) give 1 then 2; (0, 2) gives -1 and the caller falls
// back to 0.
int CComposant2D::IsOtherElementClicked(int debut, int dernier) const {
  for (int i = debut + 1; i < nombre_; ++i)
    if (elements_[i].actif && tient(elements_[i].hit, courant_) && i > dernier) return i;
  return -1;
}

void CComposant2D::SelectElementSquare(const CRect& carre) {
  nbrSelection_ = 0;
  for (int i = premierNumero_; i < nombre_; ++i) {
    if (!elements_[i].actif) continue;
    CPoint c = elements_[i].hit.getCenter();
    // Hit rectangles are relative to the pad, whereas the square's corners are raw mouse
    // positions, so the centre is shifted before comparing.
    c.offset(x0_, y0_);
    if (c.x >= carre.left && c.x < carre.right && c.y > carre.top && c.y <= carre.bottom)
      selection_[nbrSelection_++] = i;
  }
}

// Converts a point relative to the pad into X_ and Y_, both 0..1 with Y_ counted from the top. The
// next call overwrites them, so they must be read at once. Half the image is taken off at each end
// of the travel: on a pad 200 wide with an image 20 wide, x = 100 gives (100 - 10) / 180 = 0.5.
void CComposant2D::CalculNewXY(const CPoint& p, int i) {
  const stElement& e = elements_[i];
  int dl = e.imageActive ? static_cast<int>(e.imageActive->getWidth() / 2) : 0;
  int uh = hauteur_ - 2 * (e.hauteurFrame / 2);
  int uw, xs, ys;
  if (e.modePlage == 0) {
    uw = largeur_ - 2 * dl;
    xs = dl;
    ys = e.hauteurFrame / 2;
  } else {
    // Range modes other than 0 use half the pad's width: mode 2 the right half, the others the
    // left. draw applies the same spans and starts, and the two must stay in agreement or elements
    // would leave the pointer.
    uw = largeur_ / 2 - 2 * dl;
    xs = e.modePlage == 2 ? largeur_ / 2 : 0;
    ys = 0;
  }
  float kx = static_cast<float>(uw), ky = static_cast<float>(uh);
  if (verrou_ && fin_) {
    // Four times the travel makes the value change a quarter as fast for the same mouse movement.
    kx *= 4;
    ky *= 4;
  }
  // A pad no larger than its element has no travel: the value stays at 0.
  X_ = kx > 0 ? borne01(static_cast<float>(p.x - xs) / kx) : 0.f;
  Y_ = ky > 0 ? borne01(static_cast<float>(p.y - ys) / ky) : 0.f;
}

CBitmap* CComposant2D::imageDe(int i) const {
  const stElement& e = elements_[i];
  // utiliseActive wins over the selection picture; the normal picture is used when neither
  // applies.
  if (e.utiliseActive) return e.imageActive;
  if (IsElementSelected(i) >= 0 && e.imageSelection) return e.imageSelection;
  return e.imageNormale;
}

void CComposant2D::EnregistrerTrajectoire(const CPoint& point, int i) {
  if (i < 0 || i >= nombre_) return;
  stElement& e = elements_[i];
  float largeurUtile = static_cast<float>(largeur_ - 2 * demiLargeurMax_);
  float hauteurUtile = static_cast<float>(hauteur_ - 2 * demiHauteurMax_);
  for (int k = 0; k < e.nbrPoints; ++k) {
    float px = demiLargeurMax_ + (e.trajX[k] + e.origineX) * largeurUtile;
    float py = demiHauteurMax_ + (1 - (e.trajY[k] + e.origineY)) * hauteurUtile;
    // Looks for the first recorded point within 10 pixels of the pointer on both axes, then takes
    // hold of the element from the new point. Without a match nothing changes.
    if (std::fabs(courant_.x - px) > 10 || std::fabs(courant_.y - py) > 10) continue;
    courant_ = point;
    float vx = valeur(e.tagH), vy = valeur(e.tagV);
    CalculNewXY(courant_, i);
    // The gap between the element's value and the pointer's is kept for the drag: with value 0.6
    // and pointer 0.55 it is 0.05, so moving the pointer to 0.65 gives 0.70.
    e.saisieX = vx - X_;
    e.saisieY = Y_ - (1 - vy);
    return;
  }
}

void CComposant2D::ModifTrajectoire(const CPoint& point) {
  if (elementCourant_ < 0 || elementCourant_ >= nombre_) return;
  stElement& courante = elements_[elementCourant_];
  int mode = courante.modePlage;
  // The range mode is swapped only for the conversion and put back right after, since draw and
  // later drags depend on it.
  courante.modePlage = 1;  // the left-half mapping
  CalculNewXY(point, elementCourant_);
  courante.modePlage = mode;
  float vx = X_, vy = 1 - Y_;
  for (int i = 0; i < nombre_; ++i) {
    stElement& e = elements_[i];
    for (int k = 0; k < e.nbrPoints; ++k) {
      float dx = e.trajX[k] + e.origineX - vx, dy = e.trajY[k] + e.origineY - vy;
      float d = std::sqrt(dx * dx + dy * dy);
      // A point exactly under the pointer has no direction to be pushed in, and skipping it avoids
      // a division by zero.
      if (d >= 0.03f || d == 0.f) continue;
      // Points nearer than 0.03 are pushed out to a distance of 0.1 in the same direction: one
      // lying 0.02 to the right ends 0.1 to the right. Subtracting the origin turns the position
      // back into an offset.
      e.trajX[k] = vx + dx / d * 0.1f - e.origineX;
      e.trajY[k] = vy + dy / d * 0.1f - e.origineY;
    }
  }
}

float CComposant2D::pointTrajectoire(int i, int k, int y) const {
  if (i < 0 || i >= nombre_ || k < 0 || k >= elements_[i].nbrPoints) return 0.f;
  return y ? elements_[i].trajY[k] : elements_[i].trajX[k];
}

void CComposant2D::DrawStringCross(CDrawContext* context, const char* texte, const CRect& r) {
  context->drawString(texte, r, kCenterText);
}

void CComposant2D::draw(CDrawContext* context) {
  if (CBitmap* pad = getBackground()) pad->draw(context, CRect(x0_, y0_, x0_ + largeur_, y0_ + hauteur_));
  if (nombre_ == 0) {
    setDirty(false);
    return;
  }
  context->setLineWidth(1);
  if (profondeurPiece_ > 0) {
    // The depth blends linearly between the two constants, and the result is scaled by half the
    // pad's diagonal.
    float r = (constantePiece1_ + (constantePiece2_ - constantePiece1_) * profondeurPiece_) * demiDiagonale_;
    float dx = r * std::cos(angle_), dy = r * std::sin(angle_);
    float chute = dy + dx / std::cos(demiAngle_);
    for (const CColor& c : {kColorRoom, kColorRoom1}) {
      context->setFrameColor(c);
      context->drawLine(CPoint(x0_ + dx, y0_ + dy), CPoint(x0_ + dx, y0_));
      context->drawLine(CPoint(x0_ + largeur_ - dx, y0_ + dy), CPoint(x0_ + largeur_ - dx, y0_));
      context->drawLine(CPoint(x0_ + dx, y0_ + dy), CPoint(x0_ + largeur_ - dx, y0_ + dy));
      context->drawLine(CPoint(x0_ + dx, y0_ + dy), CPoint(x0_, y0_ + chute));
      context->drawLine(CPoint(x0_ + largeur_ - dx, y0_ + dy), CPoint(x0_ + largeur_, y0_ + chute));
    }
  }
  if (carreActif_) {
    context->setFrameColor(kColorRayOr);
    CRect c(coin1_.x, coin1_.y, coin2_.x, coin2_.y);
    // The second corner may lie on any side of the first while dragging, so the rectangle is put
    // in order before drawing.
    context->drawRect(c.normalize(), kDrawStroked);
  }
  int dl = 0, fh = 0;
  float span = 0, vspan = 0, debut = 0, debutV = 0;
  for (int i = 0; i < nombre_; ++i) {
    stElement& e = elements_[i];
    // Inactive elements are skipped entirely and keep the rectangles of their last active drawing.
    if (!e.actif) continue;
    CBitmap* image = imageDe(i);
    float vx = valeur(e.tagH), vy = valeur(e.tagV);
    dl = image ? static_cast<int>(image->getWidth() / 2) : 0;
    fh = e.hauteurFrame;
    if (e.modePlage == 0) {
      span = static_cast<float>(largeur_ - 2 * dl);
      debut = static_cast<float>(dl);
      debutV = static_cast<float>(fh / 2);
    } else {
      span = static_cast<float>(largeur_ / 2 - 2 * dl);
      debut = e.modePlage == 2 ? static_cast<float>(largeur_ / 2) : 0.f;
      debutV = 0;
    }
    vspan = static_cast<float>(hauteur_ - 2 * (fh / 2));
    // Value 1 is at the top: with a pad 200 high and frames 20 high, vy = 1 gives 10 and vy = 0
    // gives 10 + 180 = 190.
    float cx = vx * span + debut, cy = debutV + (1 - vy) * vspan;
    // A hit size from -1 to 1 means the size of the picture; a larger one such as 30 reaches 15
    // pixels to each side of the centre, whatever the picture.
    float hl = (e.largeurHit >= -1 && e.largeurHit <= 1) ? dl : e.largeurHit / 2.f;
    float hh = (e.hauteurHit >= -1 && e.hauteurHit <= 1) ? fh / 2 : e.hauteurHit / 2.f;
    e.hit = CRect(static_cast<int>(cx - hl), static_cast<int>(cy - hh), static_cast<int>(cx + hl),
                  static_cast<int>(cy + hh));
    e.dessin = CRect(cx - dl, cy - fh / 2, cx + dl, cy + fh / 2);
    int decalageFrame = 0;
    // The horizontal value serves the label and the bar unless the element has a frame tag, whose
    // own value then replaces it.
    float vFrame = vx;
    if (e.tagFrame >= 0) {
      vFrame = valeur(e.tagFrame);
      float v = e.inverseFrame ? 1 - vFrame : vFrame;
      // Truncation means the last frame appears only at the full value: 11 frames at 0.5 give
      // frame 5, which starts at 100 in the strip when frames are 20 high.
      decalageFrame = static_cast<int>((e.nbrFrame - 1) * v) * fh;
    }
    if (tamponsAlloues_ && dessineTrajectoires_)
      for (int k = 0; k < e.nbrPoints; ++k)
        context->drawPoint(CPoint(std::floor(x0_ + (e.trajX[k] + e.origineX) * span + debut),
                                  std::floor(y0_ + (1 - (e.trajY[k] + e.origineY)) * vspan + debutV)),
                           kWhiteCColor);
    CRect r = e.dessin;
    r.offset(x0_, y0_);
    if (image && e.opacite > 0) image->draw(context, r, CPoint(0, decalageFrame), e.opacite / 255.f);
    char texte[64];
    if (numerotation_ && i >= premierNumero_) {
      std::snprintf(texte, sizeof texte, "%d", i - premierNumero_ + 1);
      CRect t = r;
      t.offset(0, -demiHauteurMax_);
      context->setFontColor(kWhiteCColor);
      DrawStringCross(context, texte, t);
      int p = IsElementSelected(i);
      if (p >= 0) {
        std::snprintf(texte, sizeof texte, "%d [%.2f %.2f]", i - premierNumero_ + 1, vFrame, 1 - vy);
        CCoord haut = y0_ + p * 2 * demiLargeurMax_ + 10;
        DrawStringCross(context, texte, CRect(x0_ + 35, haut, x0_ + 55, haut + 20));
      }
    }
    if (e.barre) {
      context->setFillColor(kColorRayOr);
      CRect b(x0_ + vFrame * span + dl, y0_ + hauteur_ - fh / 4 - fh / 2 + 2, x0_ + largeur_ / 2,
              y0_ + hauteur_ - fh / 4 - 2);
      // The bar runs from the value to the middle of the pad and may lie on either side of it,
      // hence the normalising.
      context->drawRect(b.normalize(), kDrawFilled);
    }
  }
  if (rayonCercle_ > 0) {
    context->setFrameColor(kColorRayOr);
    // Outside the loop, so these sizes are those left by the last active element. In range mode 0
    // they give the middle: width 200 and half image 10 make 90 + 10 = 100.
    CCoord cx = x0_ + span / 2 + dl, cy = y0_ + vspan / 2 + fh / 2;
    context->drawEllipse(CRect(cx - rayonCercle_, cy - rayonCercle_, cx + rayonCercle_, cy + rayonCercle_));
  }
  setDirty(false);
}

void CComposant2D::prepareGlisse(int i) {
  stElement& e = elements_[i];
  float vx = valeur(e.tagH), vy = valeur(e.tagV);
  // Recording needs the right button alone at the press and allocated buffers. The values at this
  // moment become the origin, and writing restarts at the first slot.
  if (demandeEnregistrement_ && tamponsAlloues_ && !e.trajX.empty()) {
    enregistrement_ = 1;
    e.ecriture = 0;
    e.origineX = vx;
    e.origineY = vy;
    e.dernierX = e.dernierY = 0;
  }
  CalculNewXY(courant_, i);
  // Remembers the gap between value and pointer, which traiteMouvement adds back to each new
  // position.
  e.saisieX = vx - X_;
  e.saisieY = Y_ - (1 - vy);
  if (verrou_) {
    shiftMemo_ = boutonsPresse_ & kShift;
    droitMemo_ = boutonsPresse_ & kRButton;
    if ((boutonsPresse_ & kMaskeBoutons) == kRButton) {
      fin_ = 1;
      // The larger mouse area lets a fine drag, which needs more distance, continue beyond the
      // pad; the other branch restores the normal one.
      setMouseableArea(zoneCinqFois_);
    } else {
      fin_ = 0;
      setMouseableArea(getViewSize());
    }
  }
}

CMouseEventResult CComposant2D::onMouseDown(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  precedent_ = CPoint(-1, -1);
  courant_ = CPoint(where.x - x0_, where.y - y0_);
  boutonsPresse_ = b;
  demandeEnregistrement_ = (b & kMaskeBoutons) == kRButton;
  enregistrement_ = 0;
  sansGlisse_ = 0;
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  if ((b & 0x32E) == 0x22) {
    // Command with the left button alone: every element to the centre.
    for (int i = 0; i < nombre_; ++i)
      if (elements_[i].cliquable && elements_[i].actif && interfaceEffet_) {
        interfaceEffet_->setParameterAutomated(elements_[i].tagH, 0.5f);
        interfaceEffet_->setParameterAutomated(elements_[i].tagV, 0.5f);
      }
    setDirty(true);
    elementCourant_ = -1;
    nbrSelection_ = 0;
    // Makes onMouseMoved ignore the rest of this press, so a slight movement cannot disturb the
    // centred values.
    sansGlisse_ = 1;
    return kMouseEventHandled;
  }
  // A double click erases the trajectories of the elements dragged last. onMouseUp resets only the
  // selection count, so their indices are still in selection_ and dernierGlisse_ tells how many to
  // read.
  if ((b & kDoubleClick) && dernierGlisse_ > 0 && modeTrajectoire_) {
    for (int k = 0; k < dernierGlisse_ && k < capacite_; ++k) {
      int i = selection_[k];
      if (i < 0 || i >= nombre_) continue;
      stElement& e = elements_[i];
      for (float& v : e.trajX) v = 0;
      for (float& v : e.trajY) v = 0;
      e.nbrPoints = 0;
      if (interfaceEffet_) {
        interfaceEffet_->SetMatriceFloat(e.tagH, e.trajX.data(), 0);
        interfaceEffet_->SetMatriceFloat(e.tagV, e.trajY.data(), 0);
      }
    }
    sansGlisse_ = 1;
    return kMouseEventHandled;
  }
  dernierGlisse_ = 0;
  // A selection left by the square is still held here, so a press anywhere on the pad drags the
  // whole group.
  if (nbrSelection_ > 0) {
    for (int k = 0; k < nbrSelection_; ++k) prepareGlisse(selection_[k]);
  } else if (b & kMaskeBoutons) {
    int choix = -1;
    for (int i = 0; i < nombre_ && choix < 0; ++i)
      if (elements_[i].cliquable && elements_[i].actif && tient(elements_[i].hit, courant_)) choix = i;
    if (choix >= 0) {
      // The first clickable element found gives way to one further down the stack, so clicking
      // again on the same spot reaches the covered elements.
      int autre = IsOtherElementClicked(choix, dernierClique_);
      if (autre >= 0) choix = autre;
      elementCourant_ = dernierClique_ = choix;
      selection_[0] = choix;
      nbrSelection_ = 1;
      prepareGlisse(choix);
    }
  }
  // Nothing was taken, so the press starts a selection square, with its corners kept in the
  // coordinates of the mouse event.
  if (nbrSelection_ == 0) {
    coin1_ = coin2_ = where;
    carreActif_ = 1;
  }
  invalid();
  if (nbrSelection_ > 0) beginEdit();
  // precedent_ was set to (-1, -1) above, so this call treats the press itself as a movement.
  traiteMouvement(where, b);
  return kMouseEventHandled;
}

void CComposant2D::traiteMouvement(const CPoint& where, int b) {
  courant_ = CPoint(where.x - x0_, where.y - y0_);
  if (courant_ == precedent_) {
    if (b != boutons_) boutonsPresse_ = b;
    boutons_ = b;
    return;
  }
  for (int k = 0; k < nbrSelection_; ++k) {
    stElement& e = elements_[selection_[k]];
    CalculNewXY(courant_, selection_[k]);
    float nx = borne01(X_ + e.saisieX), ny = borne01(Y_ - e.saisieY);
    if (enregistrement_ && !e.trajX.empty()) {
      float ex = nx - (e.origineX + e.dernierX), ey = (1 - ny) - (e.origineY + e.dernierY);
      // The limit is the square of 0.03: a new point is stored only after moving that far from the
      // previous one, or from the origin for the first. While recording, the parameters are not
      // changed.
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
      // Moving the origin along with the element carries its recorded points with it.
      e.origineX = nx;
      e.origineY = 1 - ny;
      if (interfaceEffet_) {
        interfaceEffet_->setParameterAutomated(e.tagH, nx);
        interfaceEffet_->setParameterAutomated(e.tagV, 1 - ny);
      }
    }
  }
  if (nbrSelection_ == 0 && carreActif_) coin2_ = where;
  setDirty(true);
  boutons_ = b;
  precedent_ = courant_;
  if (verrou_ && fin_) {
    // Fine mode ends only when Shift or the right button differs from the remembered state and the
    // right button is then held alone.
    if ((b & kShift) != shiftMemo_ || (b & kRButton) != droitMemo_) {
      shiftMemo_ = b & kShift;
      droitMemo_ = b & kRButton;
      if ((b & kMaskeBoutons) == kRButton) fin_ = 0;
    }
  }
}

CMouseEventResult CComposant2D::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  // In fine mode movements count even with no button held, because onMouseUp leaves the gesture
  // open.
  if (!sansGlisse_ && (fin_ || (b & kMaskeBoutons))) {
    traiteMouvement(where, b);
    if (isDirty()) invalid();
  }
  return kMouseEventHandled;
}

CMouseEventResult CComposant2D::onMouseUp(CPoint& where, const CButtonState& buttons) {
  // A release in fine mode does not finish the gesture: the selection is kept and endEdit is not
  // called yet.
  if (fin_) {
    if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(0, getTag());
    traiteMouvement(where, buttons.getButtonState());
    if (isDirty()) invalid();
    return kMouseEventHandled;
  }
  // Must come before the flags and the selection count are cleared below, as they decide which
  // trajectories are sent to the plug-in.
  if (demandeEnregistrement_ && modeTrajectoire_ && nbrSelection_ > 0 && interfaceEffet_)
    for (int k = 0; k < nbrSelection_; ++k) {
      stElement& e = elements_[selection_[k]];
      interfaceEffet_->SetMatriceFloat(e.tagH, e.trajX.data(), e.nbrPoints);
      interfaceEffet_->SetMatriceFloat(e.tagV, e.trajY.data(), e.nbrPoints);
    }
  CFrame* frame = getFrame();
  if (carreActif_) {
    coin2_ = where;
    SelectElementSquare(CRect(coin1_.x, coin1_.y, coin2_.x, coin2_.y));
    // The pad takes the keys while a square selection is held.
    setWantsFocus(true);
    if (frame) {
      // If the pad already has the focus, the view saved earlier is kept; otherwise the pad would
      // later hand the focus back to itself.
      focusSauve_ = frame->getFocusView() != this ? frame->getFocusView() : focusSauve_;
      frame->setFocusView(this);
    }
    carreActif_ = 0;
  } else {
    if (focusSauve_ && frame) frame->setFocusView(focusSauve_);
    focusSauve_ = nullptr;
    // The number of dragged elements outlives the selection so that a following double click can
    // find them.
    dernierGlisse_ = nbrSelection_;
    nbrSelection_ = 0;
  }
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(0, getTag());
  demandeEnregistrement_ = enregistrement_ = 0;
  sansGlisse_ = 0;
  setDirty(true);
  invalid();
  endEdit();
  return kMouseEventHandled;
}

// Works on the held selection, in trajectory mode only. The arrows move by one pixel's share of
// the whole pad, for example 1 / 200 = 0.005 on a pad 200 wide, and the result is clamped to 0..1.
int32 CComposant2D::onKeyDown(VstKeyCode& key) {
  if (largeur_ <= 0 || hauteur_ <= 0 || nbrSelection_ == 0 || !modeTrajectoire_ || !interfaceEffet_)
    return -1;
  float dx = 0, dy = 0;
  switch (key.virt) {
    case VKEY_LEFT:
      dx = -1.f / largeur_;
      break;
    case VKEY_RIGHT:
      dx = 1.f / largeur_;
      break;
    case VKEY_UP:
      dy = 1.f / hauteur_;
      break;
    case VKEY_DOWN:
      dy = -1.f / hauteur_;
      break;
    default:
      break;
  }
  if (dx != 0 || dy != 0) {
    beginEdit();
    for (int k = 0; k < nbrSelection_; ++k) {
      stElement& e = elements_[selection_[k]];
      if (dx != 0)
        interfaceEffet_->setParameterAutomated(e.tagH, borne01(interfaceEffet_->getParameter(e.tagH) + dx));
      if (dy != 0)
        interfaceEffet_->setParameterAutomated(e.tagV, borne01(interfaceEffet_->getParameter(e.tagV) + dy));
    }
    endEdit();
    invalid();
    return 1;
  }
  if (key.modifier == MODIFIER_COMMAND || key.modifier == MODIFIER_CONTROL) {
    stElement& premier = elements_[selection_[0]];
    // Copying takes the first selected element's points, and needs the clipboard that
    // SetTailleTraject allocates.
    if ((key.character == 'c' || key.character == 'C') && !pressePapierX_.empty()) {
      pressePapierNombre_ = 0;
      for (int k = 0; k < premier.nbrPoints && k < static_cast<int>(pressePapierX_.size()); ++k) {
        pressePapierX_[k] = premier.trajX[k];
        pressePapierY_[k] = premier.trajY[k];
        pressePapierNombre_ = k + 1;
      }
    } else if ((key.character == 'v' || key.character == 'V') && pressePapierNombre_ > 0) {
      // Pasting writes to each selected element that has buffers. The clipboard holds offsets, so
      // the copied shape appears around each element's own origin.
      for (int s = 0; s < nbrSelection_; ++s) {
        stElement& e = elements_[selection_[s]];
        if (e.trajX.empty()) continue;
        SetTrajectoire(selection_[s], pressePapierX_.data(), pressePapierY_.data(), pressePapierNombre_);
        interfaceEffet_->SetMatriceFloat(e.tagH, e.trajX.data(), e.nbrPoints);
        interfaceEffet_->SetMatriceFloat(e.tagV, e.trajY.data(), e.nbrPoints);
      }
      invalid();
    }
  }
  return -1;
}

// The value itself is not needed, as draw reads the parameters again through the interface.
void CComposant2D::MiseAJourComposant(int, float) {
  setDirty(true);
  invalid();
}

}  // namespace tolv
