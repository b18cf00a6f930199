/*
 * Lays out, draws and edits a grid of pins stored row by row in one array of amounts.
 * ModifMatriceSwitch computes the rectangles relative to the matrix corner; draw() adds the
 * position back, and the mouse code subtracts it through local() before testing them. Mouse events
 * pass through onMouseMoved to etapePin, which changes one pin and sends the whole array to the
 * plug-in. MiseAJourComposant goes the other way and reloads the array.
 */
#include "gui/extra/MatriceSwitch.h"

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
// Integer halves: an image 15 wide gives 7, so autour() builds a rectangle 14 wide. A missing
// image gives 0 and an empty rectangle.
int demiLargeur(CBitmap* b) { return b ? static_cast<int>(b->getWidth()) / 2 : 0; }
int demiHauteur(CBitmap* b) { return b ? static_cast<int>(b->getHeight()) / 2 : 0; }
CRect autour(int cx, int cy, int dl, int dh) { return CRect(cx - dl, cy - dh, cx + dl, cy + dh); }
float borne01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
}  // namespace

CMatriceSwitch::CMatriceSwitch(const CRect& rect, IControlListener* listener, int tag, CInterfaceEffetVst* ie,
                               const int (&e)[14], CBitmap* const (&images)[12])
    : CControl(rect, listener, tag, images[9]), interfaceEffet_(ie), rectAffichage_(rect) {
  ModifMatriceSwitch(static_cast<int>(rect.left), static_cast<int>(rect.top), e, images);
}

// Can be called again to move or reshape the matrix. It clears the disabled rows and columns, so
// callers must disable them again afterwards, and it reloads the amounts from the plug-in.
void CMatriceSwitch::ModifMatriceSwitch(int x, int y, const int (&e)[14], CBitmap* const (&images)[12]) {
  positionX_ = x;
  positionY_ = y;
  bitmapFond_ = images[9];
  int w = bitmapFond_ ? static_cast<int>(bitmapFond_->getWidth()) : 0;
  int h = bitmapFond_ ? static_cast<int>(bitmapFond_->getHeight()) : 0;
  rectVue_ = CRect(x, y, x + w, y + h);
  setViewSize(rectVue_, true);
  setMouseableArea(rectVue_);
  setBackground(bitmapFond_);
  for (int k = 0; k < 4; ++k) {
    bitmapsPinPositif_[k] = images[k];
    bitmapsPinNegatif_[k] = images[4 + k];
  }
  bitmapSupplementaire_ = images[8];
  bitmapLigne_ = images[10];
  bitmapColonne_ = images[11];
  nbLignes_ = e[0] > 0 ? e[0] : 0;
  nbColonnes_ = e[1] > 0 ? e[1] : 0;
  nbPins_ = nbLignes_ * nbColonnes_;
  // Going from 2 x 6 to 3 x 4 keeps 12 pins and reuses the arrays; the loops below rewrite each
  // rectangle and amount. The count starts at -1, so the first call enters here even for an empty
  // matrix.
  if (nbPins_ != nbPinsAlloues_) {
    rectsSouris_.assign(nbPins_, CRect());
    rectsPin_.assign(nbPins_, CRect());
    valeurs_.assign(nbPins_, 0.f);
    nbPinsAlloues_ = nbPins_;
  }
  rectsLigne_.assign(nbLignes_, CRect());
  rectsColonne_.assign(nbColonnes_, CRect());
  lignesInactives_.assign(nbLignes_, 0);
  colonnesInactives_.assign(nbColonnes_, 0);
  // The positions and the hit size are listed y before x, but the pitches are column first, then
  // row.
  int hy = e[2], hx = e[3], ly = e[4], lx = e[5], cy = e[6], cx = e[7], py = e[8], px = e[9];
  int pasC = e[10], pasL = e[11], hh = e[12], hw = e[13];
  int pinL = demiLargeur(images[0]), pinH = demiHauteur(images[0]);
  for (int i = 0; i < nbLignes_; ++i)
    for (int j = 0; j < nbColonnes_; ++j) {
      int p = i * nbColonnes_ + j;
      // With hx = 20, a column pitch of 16 and a hit width of 12, column 2 is centred on 52 and
      // spans 46 to 58.
      rectsSouris_[p] = CRect(hx + j * pasC - hw / 2, hy + i * pasL - hh / 2, hx + j * pasC + hw / 2,
                              hy + i * pasL + hh / 2);
      rectsPin_[p] = autour(px + j * pasC, py + i * pasL, pinL, pinH);
    }
  for (int i = 0; i < nbLignes_; ++i)
    rectsLigne_[i] = autour(lx + ((nbColonnes_ - 1) * pasC) / 2, ly + i * pasL, demiLargeur(bitmapLigne_),
                            demiHauteur(bitmapLigne_));
  for (int j = 0; j < nbColonnes_; ++j)
    rectsColonne_[j] = autour(cx + j * pasC, cy + (nbLignes_ * pasL) / 2, demiLargeur(bitmapColonne_),
                              demiHauteur(bitmapColonne_));
  // Zeroed first, so that without a plug-in interface the matrix starts with no connection.
  for (float& v : valeurs_) v = 0.f;
  if (interfaceEffet_ && nbPins_ > 0) interfaceEffet_->GetMatriceFloat(getTag(), valeurs_.data(), nbPins_);
  // A highlight kept from a larger matrix would index past the new rectangles in draw(), so it is
  // dropped.
  if (ligneEclairee_ >= nbLignes_) ligneEclairee_ = -1;
  if (colonneEclairee_ >= nbColonnes_) colonneEclairee_ = -1;
}

// The limits are strict, so an amount exactly on one takes the weaker image: 1 gives 0, 0.75 gives
// 1, 0.25 gives 3 and -0.75 gives 5.
int CMatriceSwitch::ImagePourValeur(float v) {
  if (v > 0.75f) return 0;
  if (v > 0.5f) return 1;
  if (v > 0.25f) return 2;
  if (v > 0.f) return 3;
  if (v < -0.75f) return 4;
  if (v < -0.5f) return 5;
  if (v < -0.25f) return 6;
  if (v < 0.f) return 7;
  return -1;
}

void CMatriceSwitch::draw(CDrawContext* context) {
  if (bitmapFond_) bitmapFond_->draw(context, rectAffichage_);
  // Takes the rectangle by value, so the stored one stays relative to the matrix.
  auto decale = [&](CRect r) { return r.offset(positionX_, positionY_); };
  if (eclairageActif_ != -1) {
    if (ligneEclairee_ != -1 && bitmapLigne_)
      bitmapLigne_->draw(context, decale(rectsLigne_[ligneEclairee_]));
    if (colonneEclairee_ != -1 && bitmapColonne_)
      bitmapColonne_->draw(context, decale(rectsColonne_[colonneEclairee_]));
  }
  for (int p = 0; p < nbPins_; ++p) {
    int i = ImagePourValeur(valeurs_[p]);
    CBitmap* b = i < 0 ? nullptr : (i < 4 ? bitmapsPinPositif_[i] : bitmapsPinNegatif_[i - 4]);
    if (b) b->draw(context, decale(rectsPin_[p]));
  }
  setDirty(false);
}

// Left and bottom edges belong to the pin, right and top do not. Two pins that share an edge
// therefore cannot both match a point on it.
bool CMatriceSwitch::touche(int pin, const CPoint& p) const {
  const CRect& r = rectsSouris_[pin];
  return p.x >= r.left && p.x < r.right && p.y > r.top && p.y <= r.bottom;
}

CMouseEventResult CMatriceSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
  // Resets the last handled position, so that a press at the same place as the previous one is not
  // skipped by etapePin.
  precedente_ = CPoint(-1, -1);
  courante_ = local(where);
  boutons_ = boutonsAppui_ = buttons.getButtonState();
  appui_ = where;
  // Taken before the click changes the value; a drag is measured from this amount.
  valeurAncre_ = getValue();
  echelle_ = 80;
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(boutons_, getTag());
  pinTouche_ = 0;
  pinEdite_ = -1;
  beginEdit();
  invalid();
  // Handles the press at once as a first move, with courante_ already set to the press position.
  return onMouseMoved(where, buttons);
}

void CMatriceSwitch::etapePin() {
  if (courante_ == precedente_) return;
  for (int i = 0; i < nbLignes_; ++i) {
    if (lignesInactives_[i]) continue;
    for (int j = 0; j < nbColonnes_; ++j) {
      int p = i * nbColonnes_ + j;
      if (colonnesInactives_[j] || !touche(p, courante_)) continue;
      // After the first hit, the drag keeps changing pinEdite_, whichever active pin lies under
      // the pointer. Between pins nothing matches and the amount stays.
      if (pinTouche_) {
        // A drag: the edited pin follows the distance from the press.
        long long d = static_cast<long long>((appui_.y - pointeur_.y) + (pointeur_.x - appui_.x));
        // Up and right increase the value. From an anchor of 1, moving 20 pixels down gives 1 -
        // 20/80 = 0.75, an amount of 0.5.
        setValue(borne01(valeurAncre_ + static_cast<float>(d) / echelle_));
        valeurs_[pinEdite_] = 2.f * getValue() - 1.f;
      } else {
        if (boutons_ & kDoubleClick) {
          // The amount is written directly, because the usual 2 x value - 1 would turn a value of
          // 0 into -1.
          valeurs_[p] = 0.f;
          setValue(0.f);
        } else {
          if (valeurs_[p] == 0.f) {
            setValue(1.f);
          } else {
            // Steps of 0.125 are exact in binary, so 1, 0.875, 0.75, 0.625, 0.5 reaches an amount
            // of exactly 0, which the test above recognises as empty. A value below 0.125 wraps to
            // 1.
            float v = getValue() - 0.125f;
            setValue(v < 0.f ? 1.f : v);
          }
          valeurs_[p] = 2.f * getValue() - 1.f;
        }
        pinEdite_ = p;
        pinTouche_ = 1;
      }
      if (interfaceEffet_) interfaceEffet_->SetMatriceFloat(getTag(), valeurs_.data(), nbPins_);
      setDirty(true);
    }
  }
  precedente_ = courante_;
}

CMouseEventResult CMatriceSwitch::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if (!(b & kMaskeBoutons)) return kMouseEventHandled;
  boutons_ = b;
  pointeur_ = where;
  // The right button alone edits nothing. The position is updated after the step, which is why the
  // step works on the previous one.
  if ((b & kMaskeBoutons) != kRButton) etapePin();
  courante_ = local(where);
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult CMatriceSwitch::onMouseUp(CPoint&, const CButtonState&) {
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(0, getTag());
  if (isDirty()) invalid();
  // Closes the edit opened by beginEdit() in onMouseDown.
  endEdit();
  boutons_ = 0;
  return kMouseEventHandled;
}

void CMatriceSwitch::MiseAJourComposant(int, float) {
  if (interfaceEffet_ && nbPins_ > 0) interfaceEffet_->GetMatriceFloat(getTag(), valeurs_.data(), nbPins_);
  setDirty(true);
  invalid();
}

// Returns 1 when the point is inside the view and -1 outside. Inside but between pins, the
// previous row and column stay highlighted.
int CMatriceSwitch::EclaireLigneColonne(int sansLigne, int sansColonne, const CPoint& ou) {
  if (eclairageActif_ != -1) {
    eclairageActif_ = -1;
    setDirty(true);
  }
  if (!rectVue_.pointInside(ou)) return eclairageActif_;
  eclairageActif_ = 1;
  CPoint p = local(ou);
  bool trouve = false;
  for (int i = 0; i < nbLignes_ && !trouve; ++i) {
    if (lignesInactives_[i]) continue;
    for (int j = 0; j < nbColonnes_ && !trouve; ++j) {
      if (colonnesInactives_[j] || !touche(i * nbColonnes_ + j, p)) continue;
      ligneEclairee_ = i;
      colonneEclairee_ = j;
      trouve = true;
    }
  }
  // With a single row or column, a highlight would distinguish nothing, so it is removed.
  if (sansLigne || nbLignes_ == 1) ligneEclairee_ = -1;
  if (sansColonne || nbColonnes_ == 1) colonneEclairee_ = -1;
  setDirty(true);
  return eclairageActif_;
}

void CMatriceSwitch::SetLigneColonneEclairee(int ligne, int colonne, int actif) {
  ligneEclairee_ = ligne >= 0 && ligne < nbLignes_ ? ligne : -1;
  colonneEclairee_ = colonne >= 0 && colonne < nbColonnes_ ? colonne : -1;
  eclairageActif_ = actif;
  setDirty(true);
}

// A disabled row ignores clicks and highlighting by pointer, but its pins are still drawn and
// exchanged with the plug-in.
void CMatriceSwitch::DisableLigne(int ligne, int inactive) {
  if (ligne >= 0 && ligne < nbLignes_) lignesInactives_[ligne] = inactive;
}

void CMatriceSwitch::DisableColonne(int colonne, int inactive) {
  if (colonne >= 0 && colonne < nbColonnes_) colonnesInactives_[colonne] = inactive;
}

}  // namespace tolv
