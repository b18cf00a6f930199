/*
 * Lays out a piano keyboard from per-shape records, draws the sounding keys over a background
 * image and turns pointer sweeps into note calls to the plug-in. The constructor computes two
 * rectangles per key, which drawing and hit testing then share by key index. Pressed keys are not
 * lit directly: NoteOnOff goes out, and a key lights when MiseAJourClavier sets its state. Key
 * indexes start at 0 on the lowest key, and the two conversion methods link them to MIDI notes.
 */
#include "gui/extra/Clavier.h"

#include "gui/extra/CouleursExtra.h"
#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

const int CElementClavier::stListeImageTouche[12] = {0, 7, 1, 7, 2, 3, 7, 4, 7, 5, 7, 6};

namespace {
// The descriptor's key records are black, D, G, A, C, F, E, B, closing C: the record of each shape code.
const int kRecordDeForme[8] = {4, 1, 6, 5, 2, 3, 7, 0};
}  // namespace

CElementClavier::CElementClavier(const CRect& rect, IControlListener* listener, int tag,
                                 CInterfaceEffetVst* ie, int po, int dO, int pn, int dn, CTypeClavier* type,
                                 CBitmap* fond)
    : CControl(rect, listener, tag, fond),
      interfaceEffet_(ie),
      typeClavier_(type),
      positionX_(static_cast<int>(rect.left)),
      positionY_(static_cast<int>(rect.top)),
      bitmapFond_(fond),
      premiereOctave_(po),
      derniereOctave_(dO),
      premiereNote_(pn),
      derniereNote_(dn),
      rectAffichage_(rect) {
  // Both ends count: octaves 3 to 5 with first and last note 0 give 0 + 24 - 0 + 1 = 25 keys,
  // notes 36 to 60.
  int n = dn + 12 * (dO - po) - pn + 1;
  nbTouches_ = n > 0 && type ? n : 0;
  etatsTouches_.assign(nbTouches_, 0);
  touchesNoires_.assign(nbTouches_, 0);
  rectsDessin_.assign(nbTouches_, CRect());
  rectsSouris_.assign(nbTouches_, CRect());
  // With the limits on the first and last keys, the red marks have no length until a limit
  // arrives.
  toucheLimiteHaute_ = nbTouches_ > 0 ? nbTouches_ - 1 : 0;
  if (!type) return;
  for (int f = 0; f < 8; ++f) bitmapsTouches_[f] = type->touches[kRecordDeForme[f]].bitmap;
  bitmapDernierDo_ = type->touches[8].bitmap;
  // p is the left edge of the next white key. Only white keys advance it, by their unrounded
  // width, so rounding errors do not add up along the keyboard.
  float p = 0;
  double X = type->origineX, Y = type->origineY, s = type->decalageGauche;
  for (int k = 0; k < nbTouches_; ++k) {
    int note = NoteAfficheToNoteMidi(k);
    // The double modulo keeps the table index in 0 to 11 even for a negative note.
    int forme = stListeImageTouche[((note % 12) + 12) % 12];
    const stToucheClavier& t = type->touches[kRecordDeForme[forme]];
    int w = static_cast<int>(t.largeur + 0.5f);
    CBitmap* image = bitmapsTouches_[forme];  // a closing C takes the size of the C image
    double iw = image ? image->getWidth() : 0, ih = image ? image->getHeight() : 0;
    touchesNoires_[k] = forme == 7;
    if (forme == 7) {
      // Mouse rectangles are relative to the control's corner, while drawing rectangles include
      // its position; the pointer handlers subtract that position to match. A black key straddles
      // the joint between two white ones: with p = 20 and a shift s of 6, it starts at 14 from the
      // key origin.
      rectsSouris_[k] = CRect(CPoint(p + X - s, Y), CPoint(w, t.hauteur));
      rectsDessin_[k] = CRect(CPoint(positionX_ + p + X - t.dx - s, positionY_ + Y - t.dy), CPoint(iw, ih));
    } else if (forme == 0) {
      rectsSouris_[k] = CRect(CPoint(static_cast<int>(p) + X, Y), CPoint(w, t.hauteur));
      rectsDessin_[k] = CRect(CPoint(positionX_ + p + X, positionY_ + Y), CPoint(iw, ih));
      p += t.largeur;
    } else {
      rectsSouris_[k] = CRect(CPoint(p + X, Y), CPoint(w, t.hauteur));
      rectsDessin_[k] = CRect(CPoint(positionX_ + p + X - t.dx, positionY_ + Y - t.dy), CPoint(iw, ih));
      p += t.largeur;
    }
  }
}

CBitmap* CElementClavier::imageForme(int forme, int touche) const {
  // A C at the very top of the range has its own image; any other last key uses its normal shape.
  if (forme == 0 && touche == nbTouches_ - 1) return bitmapDernierDo_;
  return forme >= 0 && forme < 8 ? bitmapsTouches_[forme] : nullptr;
}

// The test works on whole octaves only. With first octave 3 and first note 4, note 36 passes and
// gives -4, so callers must check the index against the key count.
int CElementClavier::NoteMidiToNoteAffiche(int note) const {
  if (note < 0) return -1;
  int octave = note / 12;
  if (octave < premiereOctave_ || octave > derniereOctave_) return -1;
  return note - premiereNote_ - 12 * premiereOctave_;
}

int CElementClavier::NoteAfficheToNoteMidi(int touche) const {
  return touche + premiereNote_ + 12 * premiereOctave_;
}

void CElementClavier::RechercheImageTouche(int forme, int touche) {
  imageTouche_ = imageForme(forme, touche);
}

void CElementClavier::DessinImage(CDrawContext* context, CBitmap* image, const CRect& zone) {
  if (image) image->draw(context, zone, CPoint(0, 0), 1.f);
}

void CElementClavier::draw(CDrawContext* context) {
  if (bitmapFond_) bitmapFond_->draw(context, rectAffichage_);
  if (nbTouches_ > 0) {
    context->setFrameColor(couleurs_extra::kRouge);
    double b = rectAffichage_.bottom;
    // One line marks the keys below the low limit, and two stacked lines mark those above the high
    // one.
    context->drawLine(CPoint(rectsDessin_[0].left, b - 2),
                      CPoint(rectsDessin_[toucheLimiteBasse_].left, b - 2));
    double droite = rectsDessin_[nbTouches_ - 1].right, limite = rectsDessin_[toucheLimiteHaute_].right;
    context->drawLine(CPoint(limite, b - 3), CPoint(droite, b - 3));
    context->drawLine(CPoint(limite, b - 4), CPoint(droite, b - 4));
    for (int k = 0; k < nbTouches_; ++k) {
      // Keys at rest are already part of the background image, so only sounding ones are drawn.
      if (!etatsTouches_[k]) continue;
      RechercheImageTouche(stListeImageTouche[((NoteAfficheToNoteMidi(k) % 12) + 12) % 12], k);
      DessinImage(context, imageTouche_, rectsDessin_[k]);
    }
  }
  setDirty(false);
}

// Black keys are searched first because their rectangles overlap the white ones, which would
// otherwise win. The left edge belongs to a key; the right, top and bottom edges do not.
int CElementClavier::toucheSous(const CPoint& p) const {
  auto dedans = [&](int k) {
    const CRect& r = rectsSouris_[k];
    return p.x >= r.left && p.x < r.right && p.y > r.top && p.y < r.bottom;
  };
  for (int k = 0; k < nbTouches_; ++k)
    if (touchesNoires_[k] && dedans(k)) return k;
  for (int k = 0; k < nbTouches_; ++k)
    if (dedans(k)) return k;
  return -1;
}

CMouseEventResult CElementClavier::onMouseDown(CPoint& where, const CButtonState& buttons) {
  precedente_ = CPoint(-1, -1);
  // Without this reset, pressing the key played last would look like staying on it and would sound
  // nothing.
  toucheCourante_ = -1;
  courante_ = CPoint(where.x - positionX_, where.y - positionY_);
  boutons_ = buttons.getButtonState();
  verrouille_ = 0;
  beginEdit();
  invalid();
  // precedente_ was just reset, so this call sees a new position and plays the key under the press
  // at once.
  return onMouseMoved(where, buttons);
}

CMouseEventResult CElementClavier::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if (!(b & kMaskeBoutons)) return kMouseEventHandled;
  if (interfaceEffet_) interfaceEffet_->IndiqueBoutons(b, getTag());
  // Tests the point saved by the event before. After a press at A, a move to B only records B, and
  // the next event plays it.
  if (courante_ != precedente_) {
    int k = toucheSous(courante_);
    // Off the keys, k is -1 and the current note keeps sounding until another key is reached or
    // the button is released.
    if (k >= 0 && k != toucheCourante_) {
      // The old note is released before the new one starts, unless it is latched.
      if (toucheCourante_ >= 0 && !verrouille_ && interfaceEffet_)
        interfaceEffet_->NoteOnOff(NoteAfficheToNoteMidi(toucheCourante_), 0, -1, b);
      verrouille_ = 0;
      toucheCourante_ = k;
      int r = interfaceEffet_ ? interfaceEffet_->NoteOnOff(NoteAfficheToNoteMidi(k), 60, -1, b) : 0;
      // Uses the buttons saved with the tested point, not those of this event. A result of 0 from
      // the plug-in leaves the note unlatched, so it is released normally.
      if ((boutons_ & kMaskeBoutons) == kRButton) verrouille_ = r;
    }
    precedente_ = courante_;
  }
  courante_ = CPoint(where.x - positionX_, where.y - positionY_);
  boutons_ = b;
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult CElementClavier::onMouseUp(CPoint&, const CButtonState& buttons) {
  // A latched note gets no note-off here and stays on after the release.
  if (toucheCourante_ >= 0 && !verrouille_ && interfaceEffet_)
    interfaceEffet_->NoteOnOff(NoteAfficheToNoteMidi(toucheCourante_), 0, -1, buttons.getButtonState());
  if (isDirty()) invalid();
  endEdit();
  return kMouseEventHandled;
}

void CElementClavier::MiseAJourComposant(int, float) {
  setDirty(true);
  invalid();
}

// A negative note clears every key, and a note outside the keyboard changes no key.
void CElementClavier::MiseAJourClavier(int, int note, int etat) {
  if (note < 0) {
    for (int& e : etatsTouches_) e = 0;
  } else {
    int k = NoteMidiToNoteAffiche(note);
    if (k >= 0 && k < nbTouches_) etatsTouches_[k] = etat;
  }
  invalid();
  setDirty(true);
}

// Each limit is handled separately: one that falls outside the keys leaves its previous mark in
// place.
void CElementClavier::MiseAJourLimiteClavier(int, int bas, int haut) {
  int k = NoteMidiToNoteAffiche(bas);
  if (k >= 0 && k < nbTouches_) toucheLimiteBasse_ = k;
  k = NoteMidiToNoteAffiche(haut);
  if (k >= 0 && k < nbTouches_) {
    toucheLimiteHaute_ = k;
    setDirty(true);
  }
}

}  // namespace tolv
