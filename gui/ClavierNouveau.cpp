#include "gui/ClavierNouveau.h"

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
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
      interfaceEffet(ie),
      x0(static_cast<int>(rect.left)),
      y0(static_cast<int>(rect.top)),
      octaveDebut(od),
      octaveFin(of),
      toucheDebut(td),
      toucheFin(tf) {
  nbrTouches = tf + 12 * (of - od) - td + 1;
  if (nbrTouches < 0) nbrTouches = 0;
  for (int k = 0; k < 13; ++k) {
    images[k] = t ? t->bitmap[k] : nullptr;
    nbrFrame[k] = t && t->nbrFrame[k] > 0 ? t->nbrFrame[k] : 1;
    hauteurFrame[k] = images[k] ? static_cast<int>(images[k]->getHeight() / nbrFrame[k]) : 0;
  }
  touches.resize(nbrTouches);
  if (!t) return;
  float x = 0;
  int i = 0;
  for (int o = od; o <= of; ++o)
    for (int k = 0; k < 12; ++k) {
      if ((o == od && k < td) || (o == of && k > tf) || i >= nbrTouches) continue;
      stTouche& tc = touches[i];
      tc.demiTon = k;
      int gauche = static_cast<int>(x + 0.5f) + t->debutH - t->decalageH[k];
      int droite = gauche + t->largeur[k];
      int dv = t->decalageVertical;
      tc.hit = CRect(gauche, dv, droite, dv + t->hauteur[k]);
      tc.decoupe[0] = CRect(gauche, dv, gauche + t->decoupeGaucheLargeur[k], dv + t->decoupeGaucheHauteur[k]);
      tc.decoupe[1] = CRect(droite - t->decoupeDroiteLargeur[k], dv, droite, dv + t->decoupeDroiteHauteur[k]);
      int img = imageDe(i);
      int gd = static_cast<int>(x - t->decoupeGaucheLargeur[k] + x0 + t->debutH + 0.5f);
      int hd = y0 + dv - t->decalageV[k];
      CCoord lw = images[img] ? images[img]->getWidth() : 0;
      tc.dessin = CRect(gd, hd, gd + lw, hd + hauteurFrame[img]);
      x += t->avance[k];
      ++i;
    }
}

int CElementClavierNouveau::imageDe(int touche) const {
  return touches[touche].demiTon == 0 && touche == nbrTouches - 1 ? 12 : touches[touche].demiTon;
}

int CElementClavierNouveau::NoteMidiToNoteAffiche(int note) const {
  int octave = note / 12;
  if (octave < octaveDebut || octave > octaveFin) return -1;
  return note - toucheDebut - 12 * octaveDebut;
}

int CElementClavierNouveau::toucheSous(const CPoint& p) const {
  for (int i = 0; i < nbrTouches; ++i)
    if (tient(touches[i].hit, p) && !tient(touches[i].decoupe[0], p) && !tient(touches[i].decoupe[1], p))
      return i;
  return -1;
}

int CElementClavierNouveau::frameTouche(int i) const {
  auto s = [this](int j) { return j >= 0 && j < nbrTouches && touches[j].etat ? 1 : 0; };
  int n = nbrFrame[imageDe(i)];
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
  DessinImage(context, images[img], touches[touche].dessin,
              CPoint(0, frameTouche(touche) * hauteurFrame[img]));
}

void CElementClavierNouveau::draw(CDrawContext* context) {
  if (CBitmap* fond = getBackground()) fond->draw(context, getViewSize());
  // Octave by octave: its black keys first, then its white keys over them.
  for (int debut = 0; debut < nbrTouches;) {
    int fin = debut + 1;
    while (fin < nbrTouches && touches[fin].demiTon != 0) ++fin;
    for (int passe = 0; passe < 2; ++passe)
      for (int i = debut; i < fin; ++i)
        if (blanche(touches[i].demiTon) == (passe == 1)) RechercheImageTouche(context, touches[i].demiTon, i);
    debut = fin;
  }
  setDirty(false);
}

CMouseEventResult CElementClavierNouveau::onMouseDown(CPoint& where, const CButtonState& buttons) {
  precedent = CPoint(-1, -1);
  toucheCourante = -1;
  courant = CPoint(where.x - x0, where.y - y0);
  boutons = boutonsPresse = buttons.getButtonState();
  verrou = 0;
  beginEdit();
  invalid();
  onMouseMoved(where, buttons);
  return kMouseEventHandled;
}

CMouseEventResult CElementClavierNouveau::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  int b = buttons.getButtonState();
  if (!(b & kMaskeBoutons)) return kMouseEventHandled;
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(b, getTag());
  courant = CPoint(where.x - x0, where.y - y0);
  if (courant != precedent) {
    precedent = courant;
    int t = toucheSous(courant);
    // Off the keys or on the same key nothing is played: the note keeps sounding.
    if (t >= 0 && t != toucheCourante && interfaceEffet) {
      if (toucheCourante >= 0 && !verrou)
        interfaceEffet->NoteOnOff(NoteAfficheToNoteMidi(toucheCourante), 0, -1, b);
      verrou = 0;
      toucheCourante = t;
      int r = interfaceEffet->NoteOnOff(NoteAfficheToNoteMidi(t), 60, -1, b);
      if ((b & kMaskeBoutons) == kRButton) verrou = r;
    }
  }
  boutons = b;
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult CElementClavierNouveau::onMouseUp(CPoint&, const CButtonState& buttons) {
  if (interfaceEffet) {
    interfaceEffet->IndiqueBoutons(0, getTag());
    if (toucheCourante >= 0 && !verrou)
      interfaceEffet->NoteOnOff(NoteAfficheToNoteMidi(toucheCourante), 0, -1, buttons.getButtonState());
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
  if (note >= 0) {
    int octave = note / 12;
    int t = note - toucheDebut - 12 * octaveDebut;
    if (octave >= octaveDebut && octave <= octaveFin && t >= 0 && t < nbrTouches) touches[t].etat = etat;
  } else {
    for (stTouche& t : touches) t.etat = 0;
  }
  invalid();
  setDirty(true);
}

}  // namespace tolv
