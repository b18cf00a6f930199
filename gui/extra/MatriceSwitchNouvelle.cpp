/*
 * Shows a grid of connection amounts as pins and turns mouse gestures into changes of those
 * amounts. ModifMatriceSwitch lays out the cells and reads the amounts from the plug-in. After
 * that, drawing and hit tests work from the cached rectangles and the shared array of amounts. A
 * press opens an edit and picks a pin, moves change its amount or stretch a line, and the release
 * fills that line and closes the edit. Rectangles are kept relative to the matrix corner, so mouse
 * points are made local before a test and rectangles are shifted before drawing.
 */
#include "gui/extra/MatriceSwitchNouvelle.h"

#include <cmath>

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
const CColor kBlanc{255, 255, 255, 255};
float borne01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
}  // namespace

CMatriceSwitchNouvelle::CMatriceSwitchNouvelle(const CRect& rect, IControlListener* listener, int tag,
                                               CInterfaceEffetVst* ie, const int (&e)[10], CBitmap* pin,
                                               CBitmap* film, int nbImages, CBitmap* fond)
    : CControl(rect, listener, tag, fond),
      interfaceEffet_(ie),
      modeImageUnique_(film ? 0 : 1),
      nbImagesFilm_(nbImages > 0 ? nbImages : 1),
      rectAffichage_(rect) {
  // The plug-in interface must be stored before this call, which already reads the amounts through
  // it. The image mode and frame count are settled here alone; ModifMatriceSwitch leaves them as
  // they are.
  ModifMatriceSwitch(static_cast<int>(rect.left), static_cast<int>(rect.top), e, pin, film, fond);
}

void CMatriceSwitchNouvelle::ModifMatriceSwitch(int x, int y, const int (&e)[10], CBitmap* pin, CBitmap* film,
                                                CBitmap* fond) {
  positionX_ = x;
  positionY_ = y;
  bitmapFond_ = fond;
  int w = fond ? static_cast<int>(fond->getWidth()) : 0, h = fond ? static_cast<int>(fond->getHeight()) : 0;
  rectVue_ = CRect(x, y, x + w, y + h);
  setViewSize(rectVue_, true);
  setMouseableArea(rectVue_);
  setBackground(fond);
  bitmapPin_ = pin;
  bitmapFilmPin_ = film;
  hauteurPin_ = pin ? static_cast<int>(pin->getHeight()) : 0;
  int lp = pin ? static_cast<int>(pin->getWidth()) : 0;
  nbLignes_ = e[0] > 0 ? e[0] : 0;
  nbColonnes_ = e[1] > 0 ? e[1] : 0;
  nbPins_ = nbLignes_ * nbColonnes_;
  // The allocated count starts at -1, so the first call fills these arrays even for an empty
  // matrix. Going from 2 x 6 to 3 x 4 keeps the 12 entries, whose contents are rewritten below.
  if (nbPins_ != nbPinsAlloues_) {
    rectsSouris_.assign(nbPins_, CRect());
    rectsPin_.assign(nbPins_, CRect());
    valeurs_.assign(nbPins_, 0.f);
    nbPinsAlloues_ = nbPins_;
  }
  // These depend on the shape and not on the pin count, so they are rebuilt on each call. Rows and
  // columns disabled earlier become enabled again.
  rectsLigne_.assign(nbLignes_, CRect());
  rectsColonne_.assign(nbColonnes_, CRect());
  lignesInactives_.assign(nbLignes_, 0);
  colonnesInactives_.assign(nbColonnes_, 0);
  int haut = e[2], gauche = e[3], dx = e[4], dy = e[5], cw = e[6], ch = e[7];
  for (int i = 0; i < nbLignes_; ++i)
    for (int j = 0; j < nbColonnes_; ++j) {
      // Pins are numbered row by row, and the rest of the class relies on it. With 4 columns, row
      // 2 column 1 is pin 9, and 9 / 4 and 9 % 4 give back 2 and 1.
      int p = i * nbColonnes_ + j;
      rectsSouris_[p] = CRect(gauche + j * cw, haut + i * ch, gauche + (j + 1) * cw, haut + (i + 1) * ch);
      int cx = static_cast<int>(rectsSouris_[p].getCenter().x),
          cy = static_cast<int>(rectsSouris_[p].getCenter().y);
      // The offsets run from the cell centre back to the image corner. A cell from 30 to 50 has
      // its centre at 40, so an x offset of 6 puts the image's left edge at 34.
      rectsPin_[p] = CRect(cx - dx, cy - dy, cx - dx + lp, cy - dy + hauteurPin_);
    }
  // The bands take the other pitch than the cells and end one origin further.
  for (int i = 0; i < nbLignes_; ++i)
    rectsLigne_[i] = CRect(gauche, haut + i * cw, 2 * gauche + nbColonnes_ * ch, haut + (i + 1) * cw);
  for (int j = 0; j < nbColonnes_; ++j)
    rectsColonne_[j] = CRect(gauche + j * ch, haut, gauche + (j + 1) * ch, 2 * haut + nbLignes_ * cw);
  for (float& v : valeurs_) v = 0.f;
  if (interfaceEffet_ && nbPins_ > 0) interfaceEffet_->GetMatriceFloat(getTag(), valeurs_.data(), nbPins_);
  // draw indexes the bands with these values unchecked, so a highlight beyond the new size has to
  // go.
  if (ligneEclairee_ >= nbLignes_) ligneEclairee_ = -1;
  if (colonneEclairee_ >= nbColonnes_) colonneEclairee_ = -1;
  // Old pin indices may lie outside the new matrix. Dropping them also ends a drag in progress,
  // since moves need an edited pin.
  indexPinEdite_ = colonnePinEdite_ = lignePinEdite_ = -1;
  colonneSource_ = ligneSource_ = colonneCible_ = ligneCible_ = -1;
}

// Spreads -1..+1 over the frames and rounds down, so the last frame is reached only at +1. With 5
// frames, 0.5 gives 4 x 1.5 / 2 = 3 and 0 gives 2. The negated test also sends a NaN to frame 0.
int CMatriceSwitchNouvelle::ImagePourValeur(float v) const {
  float f = std::floor((nbImagesFilm_ - 1) * (v + 1.f) / 2.f);
  if (!(f > 0.f)) return 0;
  return f > nbImagesFilm_ - 1 ? nbImagesFilm_ - 1 : static_cast<int>(f);
}

void CMatriceSwitchNouvelle::draw(CDrawContext* context) {
  if (bitmapFond_) bitmapFond_->draw(context, rectAffichage_);
  if (modeSouris_ == 1 && ligneActive_) context->drawLine(debutLigne_, finLigne_);
  if (eclairageActif_ != -1) {
    context->setFrameColor(kBlanc);
    // Takes the rectangle by value, so the shift touches a copy and the stored band stays relative
    // to the matrix.
    auto decale = [&](CRect r) { return r.offset(positionX_, positionY_); };
    auto milieuY = [](const CRect& r) { return r.top + static_cast<int>(r.getHeight() / 2); };
    auto milieuX = [](const CRect& r) { return r.left + static_cast<int>(r.getWidth() / 2); };
    if (ligneEclairee_ != -1 && colonneEclairee_ != -1) {
      CRect l = decale(rectsLigne_[ligneEclairee_]), c = decale(rectsColonne_[colonneEclairee_]);
      // With both a row and a column lit, the lines form an elbow: from the left edge of the row
      // to the column, then up to the top of that column.
      CPoint coin(milieuX(c), milieuY(l));
      context->drawLine(CPoint(l.left, milieuY(l)), coin);
      context->drawLine(coin, CPoint(milieuX(c), c.top));
    } else if (ligneEclairee_ != -1) {
      CRect l = decale(rectsLigne_[ligneEclairee_]);
      context->drawLine(CPoint(l.left, milieuY(l)), CPoint(l.right, milieuY(l)));
    } else if (colonneEclairee_ != -1) {
      CRect c = decale(rectsColonne_[colonneEclairee_]);
      context->drawLine(CPoint(milieuX(c), c.top), CPoint(milieuX(c), c.bottom));
    }
  }
  for (int p = 0; p < nbPins_; ++p) {
    float v = valeurs_[p];
    // An amount of 0 means no connection, so the background shows through and no frame is drawn.
    if (v == 0.f) continue;
    CRect r = rectsPin_[p];
    r.offset(positionX_, positionY_);
    if (modeImageUnique_) {
      if (bitmapPin_) bitmapPin_->draw(context, r);
    } else if (bitmapFilmPin_) {
      // Frames are stacked vertically, and their height comes from the single pin image, not from
      // the film. Frame 3 with a 16-pixel pin starts at y 48.
      bitmapFilmPin_->draw(context, r, CPoint(0, ImagePourValeur(v) * hauteurPin_));
    }
  }
  setDirty(false);
}

// Each cell owns its left and bottom edges but not its right and top ones, so a point on a shared
// border belongs to one cell only. Expects a point already passed through local().
int CMatriceSwitchNouvelle::pinSous(const CPoint& p) const {
  for (int i = 0; i < nbLignes_; ++i) {
    if (lignesInactives_[i]) continue;
    for (int j = 0; j < nbColonnes_; ++j) {
      if (colonnesInactives_[j]) continue;
      const CRect& r = rectsSouris_[i * nbColonnes_ + j];
      if (p.x >= r.left && p.x < r.right && p.y > r.top && p.y <= r.bottom) return i * nbColonnes_ + j;
    }
  }
  return -1;
}

// Serves the press and the moves of line mode. Until a pin has been chosen, the point looks for
// the source pin and edits it; afterwards it only moves the target end of the line.
void CMatriceSwitchNouvelle::TraitementSouris(const CPoint& where) {
  finLigne_ = where;
  CPoint p = local(where);
  if (p == precedente_) return;
  int pin = pinSous(p);
  if (pinChoisi_) {
    // Off the cells the target keeps its last pin, so a release there still ends the line on a
    // pin.
    if (pin >= 0) {
      ligneCible_ = pin / nbColonnes_;
      colonneCible_ = pin % nbColonnes_;
    }
    setDirty(true);
    precedente_ = p;
    return;
  }
  if (pin >= 0) {
    indexPinEdite_ = pin;
    lignePinEdite_ = ligneSource_ = pin / nbColonnes_;
    colonnePinEdite_ = colonneSource_ = pin % nbColonnes_;
    float& v = valeurs_[pin];
    if ((boutons_ & kMaskeBoutons) == kRButton) {
      v = 0.f;
      // The control value that stands for amount 0, as (0 + 1) / 2 = 0.5.
      setValue(0.5f);
      remplissage_ = 0;
    } else {
      remplissage_ = 1;
      if (v == 0.f) {
        v = 1.f;
        setValue(1.f);
        valeurAncre_ = 1.f;
      } else if (modeImageUnique_) {
        v = 0.f;
        setValue(0.5f);
        remplissage_ = 0;
      } else {
        // With a filmstrip, a pin already set keeps its amount on the press. The control takes the
        // matching value, 0.75 for an amount of 0.5, and the drag starts from there.
        setValue((v + 1.f) / 2.f);
        valeurAncre_ = getValue();
      }
    }
    pinChoisi_ = 1;
    change_ = 1;
    setDirty(true);
  }
  precedente_ = p;
}

CMouseEventResult CMatriceSwitchNouvelle::onMouseDown(CPoint& where, const CButtonState& buttons) {
  // Without this, a second click on the same spot would count as a repeated point and leave the
  // pin unchanged.
  precedente_ = CPoint(-1, -1);
  debutLigne_ = finLigne_ = where;
  boutons_ = boutonsPrecedents_ = buttons.getButtonState();
  valeurAncre_ = getValue();
  echelle_ = 80;
  if (!(boutons_ & kDoubleClick) && interfaceEffet_) interfaceEffet_->IndiqueBoutons(boutons_, getTag());
  ligneActive_ = remplissage_ = pinChoisi_ = change_ = 0;
  colonneSource_ = ligneSource_ = colonneCible_ = ligneCible_ = -1;
  // Opened before the pin is handled so that its setValue calls fall inside the edit that
  // onMouseUp closes.
  beginEdit();
  invalid();
  TraitementSouris(where);
  if (change_ && interfaceEffet_) interfaceEffet_->SetMatriceFloat(getTag(), valeurs_.data(), nbPins_);
  return kMouseEventHandled;
}

CMouseEventResult CMatriceSwitchNouvelle::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  // Single-image pins are only on or off, so there is nothing to drag.
  if (modeImageUnique_ || !(b & kMaskeBoutons)) return kMouseEventHandled;
  boutonsPrecedents_ = boutons_;
  boutons_ = b;
  if (modeSouris_ == 1) {
    ligneActive_ = 1;
    if (indexPinEdite_ >= 0) TraitementSouris(where);
  } else if (indexPinEdite_ >= 0 && (boutonsPrecedents_ & kMaskeBoutons) != kRButton) {
    // Up and right both raise the value. The distance is taken from the press point, so moves do
    // not accumulate rounding. From value 0.25 (amount -0.5), 30 pixels up and 10 right add 40 /
    // 80, giving 0.75 and amount 0.5.
    long long d = static_cast<long long>((debutLigne_.y - where.y) + (where.x - debutLigne_.x));
    float v = valeurAncre_ + static_cast<float>(d) / echelle_;
    // Snaps to exactly 1 near the top, so that a full amount can be reached despite rounding.
    if (v > 0.999f) v = 1.f;
    setValue(borne01(v));
    valeurs_[indexPinEdite_] = 2.f * getValue() - 1.f;
    if (interfaceEffet_)
      interfaceEffet_->SetMatriceElement(getTag(), valeurs_[indexPinEdite_], indexPinEdite_, lignePinEdite_,
                                         colonnePinEdite_);
    setDirty(true);
  }
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

void CMatriceSwitchNouvelle::remplitLigne() {
  int s = colonneSource_, r = ligneSource_, t = colonneCible_, u = ligneCible_;
  if (s < 0 || r < 0 || t < 0 || u < 0) return;  // a fill needs a pin at each end
  // The fill writes full or empty amounts, whatever amount the source pin had.
  float v = remplissage_ ? 1.f : 0.f;
  auto met = [&](int ligne, int colonne) {
    if (ligne >= 0 && ligne < nbLignes_ && colonne >= 0 && colonne < nbColonnes_)
      valeurs_[ligne * nbColonnes_ + colonne] = v;
  };
  if (u == r) {
    for (int c = s; c <= t; ++c) met(r, c);
  } else if (t == s) {
    for (int l = r; l <= u; ++l) met(l, s);
  } else if (s < t) {
    // Sets one pin per column, at the nearest row. From row 1 column 0 to row 3 column 4 the slope
    // is 0.5, and the columns get rows 1, 2, 2, 3, 3.
    float pente = static_cast<float>(r - u) / static_cast<float>(s - t);
    float origine = r - s * pente;
    for (int c = s; c <= t; ++c) met(static_cast<int>(c * pente + origine + 0.5f), c);
  }
}

CMouseEventResult CMatriceSwitchNouvelle::onMouseUp(CPoint&, const CButtonState&) {
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(0, getTag());
  indexPinEdite_ = -1;
  pinChoisi_ = 0;
  if (modeSouris_ == 1 && ligneActive_) {
    // Has to run before the source is reset below, as it reads both ends of the line. The whole
    // matrix is then sent, because a fill can touch many pins.
    remplitLigne();
    setDirty(true);
    if (interfaceEffet_) interfaceEffet_->SetMatriceFloat(getTag(), valeurs_.data(), nbPins_);
  }
  ligneActive_ = 0;
  colonneSource_ = ligneSource_ = -1;
  if (isDirty()) invalid();
  endEdit();
  boutons_ = 0;
  return kMouseEventHandled;
}

// The wheel changes no amount; it is reported to the plug-in as a double click. Shift does the
// same in onKeyDown.
bool CMatriceSwitchNouvelle::onWheel(const CPoint&, const CMouseWheelAxis&, const float&,
                                     const CButtonState&) {
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(kDoubleClick, getTag());
  return true;
}

int32 CMatriceSwitchNouvelle::onKeyDown(VstKeyCode& key) {
  if (key.modifier == MODIFIER_SHIFT && interfaceEffet_)
    interfaceEffet_->IndiqueBoutons(kDoubleClick, getTag());
  return 1;
}

// Both arguments are ignored: the whole matrix is read again from the plug-in.
void CMatriceSwitchNouvelle::MiseAJourComposant(int, float) {
  if (interfaceEffet_ && nbPins_ > 0) interfaceEffet_->GetMatriceFloat(getTag(), valeurs_.data(), nbPins_);
  setDirty(true);
  invalid();
}

// Returns 1 when the point is inside the view and -1 otherwise. Each output pointer may be null.
// Outside the view the outputs are written only while a pin is being edited.
int CMatriceSwitchNouvelle::EclaireLigneColonne(int sansLigne, int sansColonne, const CPoint& ou, int* ligne,
                                                int* colonne, float* valeur) {
  if (eclairageActif_ != -1) {
    eclairageActif_ = -1;
    setDirty(true);
  }
  auto rapporte = [&](float v) {
    if (valeur) *valeur = v;
    if (ligne) *ligne = ligneEclairee_;
    if (colonne) *colonne = colonneEclairee_;
  };
  if (!rectVue_.pointInside(ou)) {
    if (indexPinEdite_ >= 0) rapporte(valeurs_[indexPinEdite_]);
    return eclairageActif_;
  }
  eclairageActif_ = 1;
  // During an edit the highlight stays where it was and the edited pin's amount is reported, even
  // if the pointer is over another cell.
  if (indexPinEdite_ >= 0) {
    rapporte(valeurs_[indexPinEdite_]);
    return eclairageActif_;
  }
  int pin = pinSous(local(ou));
  float v = 0.f;
  // Between cells or on a disabled row or column, the previous highlight stays and the reported
  // amount is 0.
  if (pin >= 0) {
    ligneEclairee_ = pin / nbColonnes_;
    colonneEclairee_ = pin % nbColonnes_;
    v = valeurs_[pin];
  }
  if (sansLigne || nbLignes_ == 1) ligneEclairee_ = -1;
  if (sansColonne || nbColonnes_ == 1) colonneEclairee_ = -1;
  setDirty(true);
  invalid();
  rapporte(v);
  return 1;
}

void CMatriceSwitchNouvelle::StopEclairage() {
  // Tested before the reset, since afterwards nothing would tell whether a highlight was on
  // screen.
  if (colonneEclairee_ != -1 || ligneEclairee_ != -1 || eclairageActif_ != -1) invalid();
  colonneEclairee_ = ligneEclairee_ = eclairageActif_ = -1;
}

// Any actif other than -1 makes draw show the highlight.
void CMatriceSwitchNouvelle::SetLigneColonneEclairee(int ligne, int colonne, int actif) {
  ligneEclairee_ = ligne >= 0 && ligne < nbLignes_ ? ligne : -1;
  colonneEclairee_ = colonne >= 0 && colonne < nbColonnes_ ? colonne : -1;
  eclairageActif_ = actif;
  setDirty(true);
}

// A non-zero flag only hides the row from pinSous; its pins keep their amounts and are still
// drawn.
void CMatriceSwitchNouvelle::DisableLigne(int ligne, int inactive) {
  if (ligne >= 0 && ligne < nbLignes_) lignesInactives_[ligne] = inactive;
}

void CMatriceSwitchNouvelle::DisableColonne(int colonne, int inactive) {
  if (colonne >= 0 && colonne < nbColonnes_) colonnesInactives_[colonne] = inactive;
}

}  // namespace tolv
