/*
 * Shows step curves as one horizontal bar per step and lets the mouse edit them. Curve values run
 * from 0 (bottom) to 1 (top); a separate trigger row says whether a step is a rest (0), a tie
 * (0.5) or a note (1). Unless nonApparie_ is set, curves 2k and 2k+1 form a pair sharing trigger
 * row k. CalculOffset turns the zoom, margins and step count into the pixel geometry that both
 * draw and the mouse handlers rely on. A press fixes the step and its trigger, then hands over to
 * the move handler, which sets the value.
 */
#include "gui/AffichageCourbe.h"

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
float borne01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
const CColor kCouleursCourbes[8] = {kCouleur1, kCouleur2, kCouleur3, kCouleur4,
                                    kCouleur5, kCouleur6, kCouleur7, kCouleur8};
}  // namespace

CAffichageCourbe::CAffichageCourbe(const CRect& rect, IControlListener* listener, int tag,
                                   CInterfaceEffetVst* ie, int capacite, int nbrCourbes, int nbrLignes,
                                   int decalageNormal, int decalageDouble, int decalageQuadruple,
                                   int legendeX, int legendeY, int legendeEspace, int legendeMarque,
                                   CBitmap* fond)
    : CControl(rect, listener, tag, fond),
      interfaceEffet_(ie),
      x0_(static_cast<int>(rect.left)),
      y0_(static_cast<int>(rect.top)),
      rectCreation_(rect),
      largeurVue_(fond ? static_cast<int>(fond->getWidth()) : 0),
      hauteurVue_(fond ? static_cast<int>(fond->getHeight()) : 0),
      fonds_{fond, nullptr, nullptr},
      decalageGauche_{decalageNormal, decalageDouble, decalageQuadruple},
      legendeX_(legendeX),
      legendeY_(legendeY),
      legendeEspace_(legendeEspace),
      legendeMarque_(legendeMarque),
      capacite_(capacite > 0 ? capacite : 0),
      nbrCourbes_(nbrCourbes > 0 ? nbrCourbes : 0),
      nbrLignes_(nbrLignes > 0 ? nbrLignes : 0),
      courbes_(nbrCourbes_, std::vector<float>(capacite_, 0.f)),
      triggs_(nbrLignes_, std::vector<float>(capacite_, 0.f)),
      montrees_(nbrCourbes_, 0),
      facteursTemps_(nbrCourbes_, 1.f),
      couleurs_(nbrCourbes_),
      couleursGrisees_(nbrCourbes_) {
  // Only the first curve is visible until SelectCourbe shows others.
  if (nbrCourbes_ > 0) montrees_[0] = 1;
  appliqueCouleurs();
}

void CAffichageCourbe::appliqueCouleurs() {
  for (int j = 0; j < nbrCourbes_; ++j) {
    // Curves beyond the eighth share the last colour.
    CColor c = kCouleursCourbes[j < 8 ? j : 7];
    if (j == 0 && schemaCouleur_ != 0) c = kCouleur1bis;
    couleurs_[j] = c;
    couleursGrisees_[j] = Grisee(c);
  }
}

void CAffichageCourbe::SetCouleurGUI(int schema) {
  schemaCouleur_ = schema;
  appliqueCouleurs();
}

namespace {
// Steps shown: the count asked for, within 0..capacity.
int pasBornes(int n, int capacite) { return n < 0 ? 0 : (n > capacite ? capacite : n); }
}  // namespace

void CAffichageCourbe::MiseAJourCourbe(int c, const float* valeurs, int n) {
  if (c < 0 || c >= nbrCourbes_ || !valeurs) return;
  // The step count is common to all curves and rows, so the latest call decides how many steps are
  // drawn and clickable. With a capacity of 32, n = 40 shows 32; stored values past the count are
  // kept.
  nbrPasMontres_ = pasBornes(n, capacite_);
  for (int k = 0; k < nbrPasMontres_; ++k) courbes_[c][k] = valeurs[k];
  setDirty(true);
  invalid();
}

void CAffichageCourbe::MiseAJourTrigg(int l, const float* valeurs, int n) {
  if (l < 0 || l >= nbrLignes_ || !valeurs) return;
  nbrPasMontres_ = pasBornes(n, capacite_);
  for (int k = 0; k < nbrPasMontres_; ++k) triggs_[l][k] = valeurs[k];
  setDirty(true);
}

// Reading also changes the number of steps shown, as the update methods do. Entries of valeurs
// past the capacity are left untouched.
void CAffichageCourbe::ExtractionCourbe(int c, float* valeurs, int n) {
  if (c < 0 || c >= nbrCourbes_ || !valeurs) return;
  nbrPasMontres_ = pasBornes(n, capacite_);
  for (int k = 0; k < nbrPasMontres_; ++k) valeurs[k] = courbes_[c][k];
}

void CAffichageCourbe::ExtractionTrigg(int l, float* valeurs, int n) {
  if (l < 0 || l >= nbrLignes_ || !valeurs) return;
  nbrPasMontres_ = pasBornes(n, capacite_);
  for (int k = 0; k < nbrPasMontres_; ++k) valeurs[k] = triggs_[l][k];
}

void CAffichageCourbe::MiseAJourTimeSlotCourant(int pas) {
  pasCourant_ = pas;
  setDirty(true);
  invalid();
}

// In paired mode track 2 is curve 4, or curve 5 in the velocity view. Too high an index falls back
// to the last curve; without curves the result is -1, which is why users of the index check its
// bounds.
int CAffichageCourbe::indexCourbe(int piste) const {
  int i = uneCourbe_ ? piste : 2 * piste + (vueVelocite_ ? 1 : 0);
  return i >= nbrCourbes_ ? nbrCourbes_ - 1 : i;
}

void CAffichageCourbe::SelectEdit(int piste) { editee_ = indexCourbe(piste); }

void CAffichageCourbe::SelectCourbe(int piste, int m) {
  int i = indexCourbe(piste);
  if (i >= 0 && i < nbrCourbes_) montrees_[i] = m;
  setDirty(true);
  invalid();
}

// Moves each pair's visibility flag to the other member, so the same tracks stay visible. Pass 0
// or 1: the early return compares the values themselves, and it keeps the edited index from being
// shifted twice.
void CAffichageCourbe::SelectVelocite(int drapeau) {
  if (uneCourbe_ || drapeau == vueVelocite_) return;
  for (int k = 0; k + 1 < nbrCourbes_; k += 2) {
    if (drapeau) {
      montrees_[k + 1] = montrees_[k];
      montrees_[k] = 0;
    } else {
      montrees_[k] = montrees_[k + 1];
      montrees_[k + 1] = 0;
    }
  }
  // The edited curve follows to its partner, 4 to 5 or back.
  editee_ += drapeau ? 1 : -1;
  vueVelocite_ = drapeau;
}

void CAffichageCourbe::SetTemps(int c, float facteur) {
  if (c >= 0 && c < nbrCourbes_) facteursTemps_[c] = facteur;
  setDirty(true);
}

void CAffichageCourbe::SelectZoomOctave(int type, float decalage) {
  // The numbering crosses over: type 1 gives mode 4, which uses view 2, and type 2 gives mode 2,
  // which uses view 1.
  modeZoom_ = type == 1 ? 4 : (type == 2 ? 2 : 1);
  decalageZoom_ = modeZoom_ == 1 ? 0.f : decalage;
  setDirty(true);
  invalid();
}

void CAffichageCourbe::setImageBouton(int index, CBitmap* image) {
  if (image && index >= 0 && index <= 2) fonds_[index] = image;
}

void CAffichageCourbe::ChangementTypeComposant(int, long type) {
  if (type >= 0 && type <= 2 && fonds_[type]) setBackground(fonds_[type]);
  setDirty(true);
}

// Each of the three views has its own margins, in the order CalculOffset reads them back: right,
// top, bottom, bar thickness.
void CAffichageCourbe::SetMarge(int vue, int droite, int h, int bas, int epaisseur) {
  if (vue < 0 || vue > 2) return;
  int* m = margesVues_[vue];
  m[0] = droite;
  m[1] = h;
  m[2] = bas;
  m[3] = epaisseur;
}

// Must run before the geometry members are used, since zoom, margins or step count may have
// changed. With dessine at 0 it only computes, and context may then be null. The three output
// pointers are optional.
void CAffichageCourbe::CalculOffset(int* g, int* h, float* dp, int dessine, CDrawContext* context) {
  int vue = modeZoom_ == 4 ? 2 : (modeZoom_ == 2 ? 1 : 0);
  for (int k = 0; k < 4; ++k) margesEnCours_[k] = margesVues_[vue][k];
  int droite = margesEnCours_[0], margeHaut = margesEnCours_[1], bas = margesEnCours_[2],
      epaisseur = margesEnCours_[3];
  CRect vueRect(x0_, y0_, x0_ + largeurVue_, y0_ + hauteurVue_);
  if (vue == 0) {
    largeurUtile_ = largeurVue_ - decalageGauche_[0] - droite;
    hauteurUtile_ = hauteurVue_ - (margeHaut + bas + epaisseur);
    decalagePixel_ = 0;
    if (dessine && fonds_[0]) fonds_[0]->draw(context, vueRect);
  } else {
    // Without an image for this zoom the view's own height is used, which makes the scroll offset
    // 0.
    int H = fonds_[vue] ? static_cast<int>(fonds_[vue]->getHeight()) : hauteurVue_;
    largeurUtile_ = largeurVue_ - decalageGauche_[vue] - droite;
    hauteurUtile_ = H - epaisseur - margeHaut - bas;
    // Pixels of the taller background hidden above the view; 1 shows its top, 0 its bottom. A
    // 400-pixel image in a 100-pixel view at 0.25 hides 300 * 0.75 = 225.
    decalagePixel_ = (H - hauteurVue_) * (1 - decalageZoom_);
    if (dessine && fonds_[vue])
      fonds_[vue]->draw(context, vueRect, CPoint(0, static_cast<int>(decalagePixel_ + 0.5f)));
  }
  // A zero width tells onMouseDown that there is no step to hit.
  pasPixels_ = nbrPasMontres_ > 0 ? static_cast<float>(largeurUtile_) / nbrPasMontres_ : 0.f;
  gauche_ = decalageGauche_[vue] + x0_;
  haut_ = margeHaut + y0_;
  if (g) *g = gauche_;
  if (h) *h = haut_;
  if (dp) *dp = decalagePixel_;
}

void CAffichageCourbe::draw(CDrawContext* context) {
  // Without steps nothing is painted, the background included.
  if (nbrPasMontres_ == 0) {
    setDirty(false);
    return;
  }
  CalculOffset(nullptr, nullptr, nullptr, 1, context);
  int epaisseur = margesEnCours_[3];
  context->setLineWidth(1);
  // Each start is rounded from the exact position, so errors don't add up: at 6.25 pixels a step,
  // steps 1, 2 and 3 start at 6, 13 and 19.
  auto debutPas = [this](int s) { return gauche_ + static_cast<int>(s * pasPixels_ + 0.5f); };
  for (int s = 0; s < nbrPasMontres_; ++s) {
    int x = debutPas(s);
    context->setFrameColor(s % 4 == 0 && s != 0 ? kCouleurNoirMoyen : kCouleurNoirClair);
    context->drawLine(CPoint(x, haut_), CPoint(x, haut_ + hauteurUtile_));
    // Multiples of 16 get a second line and multiples of 32 a third, so the line there is thicker;
    // step 0 has all three.
    if (s % 16 == 0) context->drawLine(CPoint(x + 1, haut_), CPoint(x + 1, haut_ + hauteurUtile_));
    if (s % 32 == 0) context->drawLine(CPoint(x - 1, haut_), CPoint(x - 1, haut_ + hauteurUtile_));
  }
  context->setFrameColor(kCouleurLight);
  // Underlines the current step along the bottom of the view, starting one pixel after its grid
  // line: step 3 at 10 pixels a step covers 31 to 40.
  int a = gauche_ + static_cast<int>(pasCourant_ * pasPixels_ + 1.5f);
  int b = gauche_ + static_cast<int>((pasCourant_ + 1) * pasPixels_ + 0.5f);
  context->drawLine(CPoint(a, y0_ + hauteurVue_ - 2), CPoint(b, y0_ + hauteurVue_ - 2));
  context->drawLine(CPoint(a, y0_ + hauteurVue_ - 1), CPoint(b, y0_ + hauteurVue_ - 1));
  if (modeZoom_ == 1) {
    const float fractions[3] = {0.5f, 0.25f, 0.75f};
    for (int k = 0; k < 3; ++k) {
      context->setFrameColor(k == 0 ? kCouleurNoirMoyen : kCouleurNoirClair);
      int y = haut_ + epaisseur + static_cast<int>(hauteurUtile_ * fractions[k] - decalagePixel_ + 0.5f);
      context->drawLine(CPoint(gauche_, y), CPoint(gauche_ + largeurUtile_, y));
    }
  }
  for (int i = 0; i < nbrCourbes_; ++i) {
    if (!montrees_[i]) continue;
    // Both curves of a pair read the same trigger row, curves 4 and 5 row 2, and share its colour
    // and legend line.
    int r = nonApparie_ ? i : i / 2;
    int c = uneCourbe_ ? i : r;
    if (r >= nbrLignes_ || c >= nbrCourbes_) continue;
    context->setFrameColor(couleurs_[c]);
    int ly = y0_ + legendeY_ + c * legendeEspace_;
    context->drawLine(CPoint(x0_ + legendeX_, ly), CPoint(x0_ + legendeX_ + legendeMarque_, ly));
    context->drawLine(CPoint(x0_ + legendeX_, ly + 1), CPoint(x0_ + legendeX_ + legendeMarque_, ly + 1));
    for (int s = 0; s < nbrPasMontres_; ++s) {
      // Distance of the bar below haut_: with a useful height of 100, thickness 2 and no scroll,
      // 0.75 gives 2 + 25 = 27. onMouseMoved inverts this formula, so change both together.
      int position =
          epaisseur + static_cast<int>((1 - courbes_[i][s]) * hauteurUtile_ - decalagePixel_ + 0.5f);
      // Skips bars scrolled off the top, and rests.
      if (position < 0 || triggs_[r][s] <= 0.4f) continue;
      int L = static_cast<int>(facteursTemps_[i] * pasPixels_);
      // The step after the last is the first, since the pattern is taken as a loop.
      float suivant = triggs_[r][s + 1 < nbrPasMontres_ ? s + 1 : 0];
      // A step followed by a tie is drawn over its full width so that the two join: at 10 pixels
      // and a factor of 0.5, the bar grows from 5 to 10.
      if (suivant > 0.4f && suivant < 0.6f && pasPixels_ > L)
        L = static_cast<int>(pasPixels_);  // a tie follows
      int x = debutPas(s), y = haut_ + position;
      // Testing k == 0 draws one line even when the thickness is 0. Thicker bars grow upwards, and
      // the rest of the step is filled in the greyed colour.
      for (int k = 0; k < epaisseur || k == 0; ++k) {
        context->setFrameColor(couleurs_[c]);
        context->drawLine(CPoint(x + 1, y - k), CPoint(x + L, y - k));
        context->setFrameColor(couleursGrisees_[c]);
        context->drawLine(CPoint(x + L, y - k), CPoint(x + static_cast<int>(pasPixels_), y - k));
      }
      context->setFrameColor(couleurs_[c]);
    }
  }
  setDirty(false);
}

CMouseEventResult CAffichageCourbe::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (editee_ < 0 || editee_ >= nbrCourbes_) return kMouseEventHandled;
  CalculOffset(nullptr, nullptr, nullptr, 0, nullptr);
  // The cast rounds toward zero, so a press just left of the grid would give step 0; the test on
  // where.x below catches it.
  int pas = pasPixels_ > 0 ? static_cast<int>((static_cast<int>(where.x) - gauche_) / pasPixels_) : -1;
  // Presses left of the first or right of the last shown step change nothing.
  if (where.x < gauche_ || pas < 0 || pas >= nbrPasMontres_)
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  int b = buttons.getButtonState();
  boutonsPresse_ = b;
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  pasClique_ = pas;
  if (tagPas_ >= 0 && interfaceEffet_)
    interfaceEffet_->setParameterAutomated(tagPas_, static_cast<float>(pas));
  int ligne = nonApparie_ ? editee_ : editee_ / 2;
  // The other curve of the pair: 4 for 5, 5 for 4.
  partenaire_ = nonApparie_ ? editee_ : (editee_ % 2 ? editee_ - 1 : editee_ + 1);
  bool apparie = !nonApparie_ && partenaire_ < nbrCourbes_;
  if (ligne < nbrLignes_) {
    // A plain press on a note or a tie leaves the trigger alone and changes only the value. When a
    // rest becomes a note or a tie, the partner curve restarts from 0.5, because the press sets
    // only the edited curve.
    float& trigger = triggs_[ligne][pas];
    if ((b & kMaskeBoutons) == kRButton) {
      trigger = 0.f;  // a rest
    } else if (b & kControl) {
      if (trigger == 0.f && apparie) courbes_[partenaire_][pas] = 0.5f;
      trigger = 0.5f;  // a tie
    } else if (trigger == 0.f) {
      trigger = 1.f;  // a new note
      if (apparie) courbes_[partenaire_][pas] = 0.5f;
    }
  }
  invalid();
  // Sets the value at the press point at once, without waiting for a drag.
  onMouseMoved(where, buttons);
  return kMouseEventHandled;
}

// Relies on the step and geometry fixed by the press: dragging sideways stays on that step, and
// only the height counts.
CMouseEventResult CAffichageCourbe::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kMaskeBoutons) || editee_ < 0 || editee_ >= nbrCourbes_) return kMouseEventHandled;
  CPoint p(where.x, static_cast<int>(where.y));
  if (p != dernierPointeur_ && hauteurUtile_ > 0) {
    dernierPointeur_ = p;
    // With haut_ at 20, thickness 2, height 100 and no scroll, y = 47 gives 1 - 25/100 = 0.75.
    // Points outside the grid are held at 0 or 1.
    float v = borne01(1.f - (p.y - haut_ - margesEnCours_[3] + decalagePixel_) / hauteurUtile_);
    // Rounds down to a multiple of 1/96, 0.757 becoming 72/96 = 0.75. Alt held at the press keeps
    // the exact value for the whole drag.
    if (!(boutonsPresse_ & kAlt)) v = static_cast<int>(v * 96) / 96.f;  // 96 levels
    courbes_[editee_][pasClique_] = v;
    valueChanged();
    setDirty(true);
  }
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult CAffichageCourbe::onMouseUp(CPoint&, const CButtonState&) {
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(0, getTag());
  if (isDirty()) invalid();
  endEdit();
  return kMouseEventHandled;
}

// Only repaints; both arguments are ignored, as the values arrive through MiseAJourCourbe and
// MiseAJourTrigg.
void CAffichageCourbe::MiseAJourComposant(int, float) {
  setDirty(true);
  invalid();
}

void CAffichageCourbe::AddRemoveComposant(int, int m) {
  if (m && !montre_) {
    if (!container_) return;
    montre_ = 1;
    container_->addView(this);
  } else if (!m && montre_) {
    // The parent is noted before removal, because adding the view back needs it. The same object
    // is added again, so it must outlive its removal.
    container_ = getParentView();
    if (!container_) return;
    montre_ = 0;
    container_->removeView(this, false);
  }
}

}  // namespace tolv
