/*
 * Lays out a range of piano keys, draws them from image strips and turns mouse gestures into note
 * messages. The constructor computes the rectangles once: the hit areas are relative to the
 * keyboard's origin, the drawing areas include it. A press resets the gesture state and passes
 * through onMouseMoved, so pressing and sliding share one path for striking and releasing. The
 * mouse methods never write a key's etat; only MiseAJourClavier does, and draw picks the frames
 * from it.
 */
#include "gui/ClavierNouveau.h"

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
// Bit n is set when semitone n is a white key: semitone 4 reads 1 (white), semitone 1 reads 0
// (black).
constexpr int kMasqueBlanches = 0x1AB5;  // C, D, E, F, G, A, B
bool blanche(int demiTon) { return (kMasqueBlanches >> demiTon) & 1; }
// x from the left edge (inclusive) to the right (exclusive), y strictly between top and bottom.
bool tient(const CRect& r, const CPoint& p) {
  return p.x >= r.left && p.x < r.right && p.y > r.top && p.y < r.bottom;
}
}  // namespace

CElementClavierNouveau::CElementClavierNouveau(const CRect& rect, IControlListener* listener, int tag,
                                               CInterfaceEffetVst* ie, int od, int of, int td, int tf,
                                               const CTypeClavierNouveau* t, CBitmap* fond)
    : CControl(rect, listener, tag, fond),
      interfaceEffet_(ie),
      x0_(static_cast<int>(rect.left)),
      y0_(static_cast<int>(rect.top)),
      octaveDebut_(od),
      octaveFin_(of),
      toucheDebut_(td),
      toucheFin_(tf) {
  // Both end keys are included: octaves 2 to 4 with first and last semitone 0 give 0 + 12 * 2 - 0
  // + 1 = 25 keys. A reversed range gives none.
  nbrTouches_ = tf + 12 * (of - od) - td + 1;
  if (nbrTouches_ < 0) nbrTouches_ = 0;
  for (int k = 0; k < 13; ++k) {
    images_[k] = t ? t->bitmap[k] : nullptr;
    nbrFrame_[k] = t && t->nbrFrame[k] > 0 ? t->nbrFrame[k] : 1;
    hauteurFrame_[k] = images_[k] ? static_cast<int>(images_[k]->getHeight() / nbrFrame_[k]) : 0;
  }
  touches_.resize(nbrTouches_);
  // Without a type the keys exist but keep empty rectangles, so no point can hit them.
  if (!t) return;
  float x = 0;
  int i = 0;
  for (int o = od; o <= of; ++o)
    for (int k = 0; k < 12; ++k) {
      if ((o == od && k < td) || (o == of && k > tf) || i >= nbrTouches_) continue;
      stTouche& tc = touches_[i];
      tc.demiTon = k;
      // x remains a float and is rounded afresh for each key, so rounding does not build up along
      // the keyboard.
      int gauche = static_cast<int>(x + 0.5f) + t->debutH - t->decalageH[k];
      int droite = gauche + t->largeur[k];
      int dv = t->decalageVertical;
      tc.hit = CRect(gauche, dv, droite, dv + t->hauteur[k]);
      // The two notches are cut from the top left and top right corners of the hit area;
      // toucheSous leaves them to the neighbouring keys.
      tc.decoupe[0] = CRect(gauche, dv, gauche + t->decoupeGaucheLargeur[k], dv + t->decoupeGaucheHauteur[k]);
      tc.decoupe[1] = CRect(droite - t->decoupeDroiteLargeur[k], dv, droite, dv + t->decoupeDroiteHauteur[k]);
      int img = imageDe(i);
      int gd = static_cast<int>(x - t->decoupeGaucheLargeur[k] + x0_ + t->debutH + 0.5f);
      int hd = y0_ + dv - t->decalageV[k];
      CCoord lw = images_[img] ? images_[img]->getWidth() : 0;
      tc.dessin = CRect(gd, hd, gd + lw, hd + hauteurFrame_[img]);
      x += t->avance[k];
      ++i;
    }
}

int CElementClavierNouveau::imageDe(int touche) const {
  // A C that ends the keyboard has a picture of its own, the thirteenth, because no key follows
  // it.
  return touches_[touche].demiTon == 0 && touche == nbrTouches_ - 1 ? 12 : touches_[touche].demiTon;
}

int CElementClavierNouveau::NoteMidiToNoteAffiche(int note) const {
  int octave = note / 12;
  if (octave < octaveDebut_ || octave > octaveFin_) return -1;
  return note - toucheDebut_ - 12 * octaveDebut_;
}

int CElementClavierNouveau::toucheSous(const CPoint& p) const {
  for (int i = 0; i < nbrTouches_; ++i)
    if (tient(touches_[i].hit, p) && !tient(touches_[i].decoupe[0], p) && !tient(touches_[i].decoupe[1], p))
      return i;
  return -1;
}

int CElementClavierNouveau::frameTouche(int i) const {
  // Neighbours beyond either end count as released, so the first keys need no special case.
  auto s = [this](int j) { return j >= 0 && j < nbrTouches_ && touches_[j].etat ? 1 : 0; };
  int n = nbrFrame_[imageDe(i)];
  int frame;
  if (n == 3)
    frame = s(i) ? 1 + s(i - 1) : 0;
  else if (n == 2)
    frame = s(i);
  else
    frame = 4 * s(i) + s(i - 1) + 2 * s(i - 2);
  return frame < n ? frame : n - 1;
}

void CElementClavierNouveau::DessinImage(CDrawContext* context, CBitmap* image, const CRect& r,
                                         const CPoint& decalage) {
  if (image) image->draw(context, r, decalage);
}

void CElementClavierNouveau::RechercheImageTouche(CDrawContext* context, int, int touche) {
  int img = imageDe(touche);
  DessinImage(context, images_[img], touches_[touche].dessin,
              CPoint(0, frameTouche(touche) * hauteurFrame_[img]));
}

void CElementClavierNouveau::draw(CDrawContext* context) {
  if (CBitmap* fond = getBackground()) fond->draw(context, getViewSize());
  // Octave by octave: its black keys first, then its white keys over them.
  for (int debut = 0; debut < nbrTouches_;) {
    int fin = debut + 1;
    while (fin < nbrTouches_ && touches_[fin].demiTon != 0) ++fin;
    for (int passe = 0; passe < 2; ++passe)
      for (int i = debut; i < fin; ++i)
        if (blanche(touches_[i].demiTon) == (passe == 1))
          RechercheImageTouche(context, touches_[i].demiTon, i);
    debut = fin;
  }
  setDirty(false);
}

CMouseEventResult CElementClavierNouveau::onMouseDown(CPoint& where, const CButtonState& buttons) {
  // An impossible previous point makes the onMouseMoved call below treat the press as a movement
  // and strike the key.
  precedent_ = CPoint(-1, -1);
  toucheCourante_ = -1;
  courant_ = CPoint(where.x - x0_, where.y - y0_);
  boutons_ = boutonsPresse_ = buttons.getButtonState();
  verrou_ = 0;
  beginEdit();
  invalid();
  // The right button alone on a key it latched, still sounding (lit): the
  // press releases it instead of striking it again; the gesture then goes on
  // as after a latched play (its release sends nothing).
  const int b = boutons_ & kMaskeBoutons;
  const int t = b == kRButton ? toucheSous(courant_) : -1;
  if (t >= 0 && touches_[t].verrouillee && touches_[t].etat != 0 && interfaceEffet_) {
    interfaceEffet_->IndiqueBoutons(boutons_, getTag());
    Relache(t, boutons_);
    toucheCourante_ = t;
    // Marks the gesture as latched, so neither the next slide nor the button release sends a
    // second note-off for this key.
    verrou_ = 1;
    precedent_ = courant_;
    return kMouseEventHandled;
  }
  onMouseMoved(where, buttons);
  return kMouseEventHandled;
}

// Velocity 0 is the note-off. The interface is used unchecked, so callers must have tested it
// first.
void CElementClavierNouveau::Relache(int touche, int boutons) {
  touches_[touche].verrouillee = false;
  interfaceEffet_->NoteOnOff(NoteAfficheToNoteMidi(touche), 0, -1, boutons);
}

CMouseEventResult CElementClavierNouveau::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if (!(b & kMaskeBoutons)) return kMouseEventHandled;
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  courant_ = CPoint(where.x - x0_, where.y - y0_);
  if (courant_ != precedent_) {
    precedent_ = courant_;
    int t = toucheSous(courant_);
    // Off the keys or on the same key nothing is played: the note keeps sounding.
    if (t >= 0 && t != toucheCourante_ && interfaceEffet_) {
      // The old key is released before the new one sounds, and verrou_ still describes the old key
      // here; clearing it earlier would also release latched notes.
      if (toucheCourante_ >= 0 && !verrou_) Relache(toucheCourante_, b);
      verrou_ = 0;
      toucheCourante_ = t;
      int r = interfaceEffet_->NoteOnOff(NoteAfficheToNoteMidi(t), 60, -1, b);
      // Only the right button alone can latch, and only when the plug-in's answer is not 0. With
      // other buttons verrou_ stays 0 and the key is released on leaving it.
      if ((b & kMaskeBoutons) == kRButton) verrou_ = r;
      if (verrou_) touches_[t].verrouillee = true;
    }
  }
  boutons_ = b;
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult CElementClavierNouveau::onMouseUp(CPoint&, const CButtonState& buttons) {
  if (interfaceEffet_) {
    interfaceEffet_->IndiqueBoutons(0, getTag());
    if (toucheCourante_ >= 0 && !verrou_) Relache(toucheCourante_, buttons.getButtonState());
  }
  if (isDirty()) invalid();
  endEdit();
  return kMouseEventHandled;
}

void CElementClavierNouveau::MiseAJourComposant(int, float) {
  setDirty(true);
  invalid();
}

void CElementClavierNouveau::MiseAJourClavier(int, int note, int etat) {
  // A negative note switches all the keys off. Otherwise the index is checked as well as the
  // octave, since the first and last octaves may be partial.
  if (note >= 0) {
    int octave = note / 12;
    int t = note - toucheDebut_ - 12 * octaveDebut_;
    if (octave >= octaveDebut_ && octave <= octaveFin_ && t >= 0 && t < nbrTouches_) touches_[t].etat = etat;
  } else {
    for (stTouche& t : touches_) t.etat = 0;
  }
  invalid();
  setDirty(true);
}

}  // namespace tolv
