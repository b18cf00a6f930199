/*
 * Puts two rotary parameters in one control, an outer ring and an inner disc, told apart by the
 * mouse's distance from the centre. A press selects the part, its tag, its drag scale and an
 * anchor; moves derive the value from that anchor, so they depend on the press having run first. A
 * release without movement on the ring takes the value from the angle instead. Each part keeps its
 * own value, while the base control's value and tag follow the part in use. Drawing turns both
 * values into frames of vertical image strips.
 */
#include "gui/extra/BoutonRotatifDouble.h"

#include <cmath>

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
constexpr double kPi = 3.14159265358979323846;
// NaN fails both range tests and then v == v, so it becomes 0.
float borne01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : (v == v ? v : 0.f)); }
// True when this is the one button held; bits outside kMaskeBoutons, such as modifiers, do not
// count.
bool seul(int b, int bouton) { return (b & kMaskeBoutons) == bouton; }
}  // namespace

CBoutonRotatifDouble::CBoutonRotatifDouble(const CRect& rect, IControlListener* listener, int tagExt,
                                           int tagInt, int nbExt, int nbInt, int hExt, int hInt, CBitmap* ext,
                                           CBitmap* inte, int dcx, int dcy, int rayonInt, int demiH,
                                           int demiL, int, int inverse, const CPoint&, CInterfaceEffetVst* ie,
                                           CViewContainer* conteneur, float fin, const CRect& zoneSouris)
    : CControl(rect, listener, tagInt, ext),
      interfaceEffet_(ie),
      facteurFin_(fin > 0.f ? fin : 1.f),
      incrementMolette_(ie ? ie->RetourneIncrementMolette() : 0.01f),
      modeDualKnob_(ie ? ie->RetourneModeDualKnob() : 0),
      tagInterieur_(tagInt),
      tagExterieur_(tagExt),
      nbImagesExterieur_(nbExt > 0 ? nbExt : 1),
      nbImagesInterieur_(nbInt > 0 ? nbInt : 1),
      hauteurImageExterieur_(hExt),
      hauteurImageInterieur_(hInt),
      positionX_(static_cast<int>(rect.left)),
      positionY_(static_cast<int>(rect.top)),
      rayonInterieur_(rayonInt),
      sensInverse_(inverse),
      bitmapExterieur_(ext),
      bitmapInterieur_(inte),
      conteneur_(conteneur),
      tagActif_(tagInt) {
  if (ext) largeurImageExterieur_ = static_cast<int>(ext->getWidth());
  if (inte) largeurImageInterieur_ = static_cast<int>(inte->getWidth());
  // A negative offset selects the middle of the outer image: a width of 80 puts the centre 40
  // pixels from the left edge.
  centreX_ = positionX_ + (dcx < 0 ? largeurImageExterieur_ / 2 : dcx);
  centreY_ = positionY_ + (dcy < 0 ? hauteurImageExterieur_ / 2 : dcy);
  int cote =
      largeurImageExterieur_ < hauteurImageExterieur_ ? largeurImageExterieur_ : hauteurImageExterieur_;
  // Half the shorter side of one ring frame, so the circle fits inside it: 80 x 60 gives 30.
  rayonExterieur_ = cote / 2;
  // These two zones follow zoneSouris and serve TagSurvole and GetIndexVST. Presses and the wheel
  // use the distance from centreX_, centreY_ instead.
  CPoint c = zoneSouris.getCenter();
  int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
  zoneExterieur_ = CRect(cx - demiL, cy - demiH, cx + demiL, cy + demiH);
  zoneInterieur_ = CRect(cx - rayonInt, cy - rayonInt, cx + rayonInt, cy + rayonInt);
  valeurExterieur_ = borne01(ie ? ie->getParameter(tagExt) : 0.f);
  valeurInterieur_ = borne01(ie ? ie->getParameter(tagInt) : 0.f);
}

// Returns the angle in radians, 0 straight below the centre and growing clockwise: left is pi/2,
// top is pi, right is 3*pi/2. The axes are handled apart to avoid dividing by zero; the centre
// itself gives pi.
double CBoutonRotatifDouble::Angle(double x, double y) const {
  double dx = x - centreX_, dy = centreY_ - y;
  if (dx < 0) {
    if (dy < 0) return std::atan(dx / dy);
    if (dy == 0) return kPi / 2;
    return kPi / 2 + std::atan(-dy / dx);
  }
  if (dx == 0) return dy < 0 ? 0 : kPi;
  if (dy < 0) return 3 * kPi / 2 + std::atan(-dy / dx);
  if (dy == 0) return 3 * kPi / 2;
  return 3 * kPi / 2 - std::atan(dy / dx);
}

int CBoutonRotatifDouble::distance(double x, double y) const {
  double dx = x - centreX_, dy = centreY_ - y;
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// Cuts 0..1 into equal shares, one per image. With 10 images 0.95 gives image 9, and 1.0 would
// give 10, hence the upper clamp.
int CBoutonRotatifDouble::ImageExterieur() const {
  if (valeurExterieur_ < 0.f) return 0;
  int image = static_cast<int>(std::floor(valeurExterieur_ * nbImagesExterieur_));
  return image > nbImagesExterieur_ - 1 ? nbImagesExterieur_ - 1 : image;
}

int CBoutonRotatifDouble::ImageInterieur() const {
  // Scales by the last index, unlike the ring, so the last image appears at full value alone: with
  // 10 images 0.95 gives 8 and 1.0 gives 9.
  int image = static_cast<int>(std::floor(valeurInterieur_ * (nbImagesInterieur_ - 1)));
  return image < 0 ? 0 : image;
}

int CBoutonRotatifDouble::TagSurvole() const {
  // Both zones share a centre and can overlap, so the inner one is tested first.
  if (zoneInterieur_.pointInside(survol_)) return tagInterieur_;
  if (zoneExterieur_.pointInside(survol_)) return tagExterieur_;
  return -1;
}

void CBoutonRotatifDouble::SetBackGround(CBitmap* b) {
  bitmapFondSupplementaire_ = b;
  largeurFondSupplementaire_ = b ? static_cast<int>(b->getWidth()) : 0;
  hauteurFondSupplementaire_ = b ? static_cast<int>(b->getHeight()) : 0;
}

void CBoutonRotatifDouble::draw(CDrawContext* context) {
  if (bitmapFondSupplementaire_)
    bitmapFondSupplementaire_->draw(context,
                                    CRect(positionX_, positionY_, positionX_ + largeurFondSupplementaire_,
                                          positionY_ + hauteurFondSupplementaire_));
  // Draws the ring below or above the disc depending on dessinExterieurApres_. The source offset
  // picks the frame: image 3 of height 60 starts at y = 180.
  auto anneau = [&] {
    if (bitmapExterieur_)
      bitmapExterieur_->draw(context,
                             CRect(positionX_, positionY_, positionX_ + largeurImageExterieur_,
                                   positionY_ + hauteurImageExterieur_),
                             CPoint(0, ImageExterieur() * hauteurImageExterieur_));
  };
  if (dessinExterieurApres_ != 1) anneau();
  if (bitmapInterieur_) {
    int l = centreX_ - largeurImageInterieur_ / 2, t = centreY_ - hauteurImageInterieur_ / 2;
    bitmapInterieur_->draw(context, CRect(l, t, l + largeurImageInterieur_, t + hauteurImageInterieur_),
                           CPoint(0, ImageInterieur() * hauteurImageInterieur_));
  }
  if (dessinExterieurApres_ == 1) anneau();
  setDirty(false);
}

CMouseEventResult CBoutonRotatifDouble::onMouseDown(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  bouge_ = 0;
  if (interfaceEffet_) modeDualKnob_ = interfaceEffet_->RetourneModeDualKnob();
  boutons_ = b;
  int d = distance(where.x, where.y);
  // A press outside the ring leaves before any edit begins and before the tag or a value changes.
  if (d > rayonExterieur_) return kMouseEventNotHandled;
  anglePression_ = Angle(where.x, where.y);
  anneauActif_ = d >= rayonInterieur_;
  float* valeur = anneauActif_ ? &valeurExterieur_ : &valeurInterieur_;
  if (anneauActif_) {
    // In mode 0 the sign depends on the half pressed: without inversion, dragging up or right
    // raises the value from the right half and lowers it from the left. Other modes ignore the
    // side. sensInverse_ flips the sign in both cases.
    bool gauche = where.x < centreX_;
    int signe;
    if (sensInverse_ == 0)
      signe = modeDualKnob_ == 0 && gauche ? -1 : 1;
    else
      signe = modeDualKnob_ == 0 && !gauche ? -1 : (modeDualKnob_ == 0 ? 1 : -1);
    // Pixels for the full range: 15 pixels move the ring by 0.1, while the disc needs 20.
    echelleBase_ = 150.f * signe;
    tagActif_ = tagExterieur_;
  } else {
    echelleBase_ = 200.f;
    tagActif_ = tagInterieur_;
  }
  // The base control holds one value and one tag for both parts, so they are switched to the
  // selected part here, before any edit. onMouseUp later reads this tag back.
  setValue(*valeur);
  valeurAncre_ = *valeur;
  setTag(tagActif_);
  defautRappele_ = 0;
  bool commande = (b & (kControl | kApple)) != 0;
  if (seul(b, kLButton) && commande && interfaceEffet_) {
    float v = borne01(interfaceEffet_->GetValeurDefaut(tagActif_));
    setValue(v);
    valeurAncre_ = *valeur = v;
    interfaceEffet_->setParameterAutomated(tagActif_, v);
    invalid();
    // Keeps the release from replacing the recalled default with the value of the click angle.
    defautRappele_ = 1;
  }
  if (seul(b, kRButton) && commande && interfaceEffet_) interfaceEffet_->SetValeurDefaut(tagActif_, *valeur);
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, tagActif_);
  echelle_ = echelleBase_;
  pas_ = 1.f / echelle_;
  boutonsAncre_ = b;
  if (seul(b, kLButton)) ancre_ = where;
  if (seul(b, kRButton)) {
    // Counts as movement from the start, so releasing the right button does not jump to the angle.
    // With a fine factor of 10 the ring then needs 1500 pixels for its full range.
    bouge_ = 1;
    echelle_ = echelleBase_ * facteurFin_;
    pas_ = 1.f / echelle_;
    ancre_ = where;
  }
  if (isDirty()) invalid();
  beginEdit();
  return kMouseEventHandled;
}

CMouseEventResult CBoutonRotatifDouble::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  // Recorded before the button test, so that TagSurvole also works while no button is held.
  survol_ = where;
  int b = buttons.getButtonState();
  if (!(b & kMaskeBoutons)) return kMouseEventHandled;
  boutons_ = b;
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, tagActif_);
  float* valeur = anneauActif_ ? &valeurExterieur_ : &valeurInterieur_;
  if (where != derniereGlisse_) {
    derniereGlisse_ = where;
    // Up and right count as positive and add up; 10 up and 5 left gives 5.
    long long d = static_cast<long long>((ancre_.y - where.y) + (where.x - ancre_.x));
    // One pixel of jitter still counts as a click when the button is released.
    if (d >= 2 || d <= -2) bouge_ = 1;
    if (b != boutonsAncre_) {
      if (seul(b, kRButton)) echelle_ = echelleBase_ * facteurFin_;
      float nouveau = 1.f / echelle_;
      // Moves the anchor so that the value does not jump when the scale changes in mid-drag. With
      // d = 30, going from 1/150 to 1/1500 per pixel adds 0.18 to the anchor: 0.2 before equals
      // 0.18 + 0.02 after.
      valeurAncre_ += static_cast<float>(d) * (pas_ - nouveau);
      pas_ = nouveau;
      boutonsAncre_ = b;
    }
    // The value is computed from the anchor, not from the previous value, and the clamped result
    // is not fed back. After overshooting an end, the mouse must come back by the same distance
    // before the value moves again.
    float v = borne01(valeurAncre_ + static_cast<float>(d) * pas_);
    setValue(v);
    *valeur = v;
    if (interfaceEffet_) interfaceEffet_->setParameterAutomated(tagActif_, v);
    setDirty(true);
    invalid();
  }
  // Outside the movement test, so pressing the modifier during a right drag stores the default
  // even if the pointer stays still.
  if (seul(b, kRButton) && (b & (kControl | kApple)) && interfaceEffet_)
    interfaceEffet_->SetValeurDefaut(tagActif_, *valeur);
  return kMouseEventHandled;
}

CMouseEventResult CBoutonRotatifDouble::onMouseUp(CPoint&, const CButtonState&) {
  if (!bouge_ && !(boutons_ & kControl) && anneauActif_ && !defautRappele_) {
    // A full turn maps to 0..1: a click straight left of the centre gives 0.25, or 0.75 when
    // inverted.
    float v = static_cast<float>(anglePression_ / (2 * kPi));
    if (sensInverse_) v = 1.f - v;
    v = borne01(v);
    valeurExterieur_ = v;
    setValue(v);
    if (interfaceEffet_) interfaceEffet_->setParameterAutomated(tagExterieur_, v);
    setDirty(true);
  }
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(0, getTag());
  if (isDirty()) invalid();
  endEdit();
  return kMouseEventHandled;
}

bool CBoutonRotatifDouble::onWheel(const CPoint& where, const CMouseWheelAxis&, const float& dist,
                                   const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if (interfaceEffet_) incrementMolette_ = interfaceEffet_->RetourneIncrementMolette();
  // Same boundary as in onMouseDown, but without an outer limit: anything beyond the disc goes to
  // the ring.
  bool disque = distance(where.x, where.y) < rayonInterieur_;
  int tag = disque ? tagInterieur_ : tagExterieur_;
  float* valeur = disque ? &valeurInterieur_ : &valeurExterieur_;
  // Shift refines the disc's step alone, as the ring's divisor is 1. With an increment of 0.01 and
  // a factor of 10, one notch moves the disc by 0.001.
  float diviseur = disque ? facteurFin_ : 1.f;
  setValue(*valeur);
  if ((b & kMaskeBoutons) && interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, tag);
  float increment = dist * incrementMolette_;
  if (b & kShift) increment /= diviseur;
  float v = borne01(*valeur + increment);
  setValue(v);
  // The wheel has no release event to close the edit, so each notch opens and closes its own.
  beginEdit();
  if (interfaceEffet_) interfaceEffet_->setParameterAutomated(tag, v);
  endEdit();
  *valeur = v;
  setDirty(true);
  invalid();
  return true;
}

void CBoutonRotatifDouble::MiseAJourComposant(int tag, float valeur) {
  float v = borne01(valeur);
  // Any tag other than the inner one updates the ring.
  float* cible = tag == tagInterieur_ ? &valeurInterieur_ : &valeurExterieur_;
  // Compared after clamping, so a value the control already holds, such as one it has just sent,
  // causes no redraw.
  if (*cible == v) return;
  *cible = v;
  setDirty(true);
  invalid();
}

void CBoutonRotatifDouble::AddRemoveComposant(int, int montre) {
  MontreCache(this, conteneur_, affiche_, montre);
}

int CBoutonRotatifDouble::GetIndexVST(int x, int y) {
  CPoint p(x, y);
  if (zoneInterieur_.pointInside(p)) return tagInterieur_;
  if (zoneExterieur_.pointInside(p)) return tagExterieur_;
  return -1;
}

}  // namespace tolv
