#pragma once
// The older on-screen keyboard: a keyboard image, the image of every key the
// plug-in reports as sounding laid over it, red marks along the bottom edge
// outside the active range, and notes played by pressing or sweeping keys
// (velocity 60 on, 0 off). Sweeping with the left button plays one key at a
// time; with the right button every key swept stays on (latched) as long as
// the plug-in accepted the note. A press or move acts on the pointer position
// recorded at the event before it (the press position for the first).
//
// The layout comes from the descriptor: per key shape (C, D, E, F, G, A, B,
// the black key, the closing C) an image and a hit width and height, the
// origin of the key area and the range of octaves and notes.

#include <vector>

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/TypesComposants.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CElementClavier : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  // An empty range (no key) gives an inert keyboard.
  CElementClavier(const ui::CRect& rect, ui::IControlListener* listener, int tag,
                  CInterfaceEffetVst* interfaceEffet, int premiereOctave, int derniereOctave,
                  int premiereNote, int derniereNote, CTypeClavier* type, ui::CBitmap* fond);

  // Shape codes by semitone: 0..6 white keys C, D, E, F, G, A, B; 7 black.
  static const int stListeImageTouche[12];

  // -1 for a negative note or one whose octave lies outside the range; else its
  // key index (which may still fall outside the keys).
  int NoteMidiToNoteAffiche(int note) const;
  int NoteAfficheToNoteMidi(int touche) const;
  void RechercheImageTouche(int forme, int touche);
  void DessinImage(ui::CDrawContext* context, ui::CBitmap* image, const ui::CRect& zone);

  int getNbTouches() const { return nbTouches_; }
  int getEtatTouche(int k) const { return etatsTouches_[k]; }
  const ui::CRect& getRectSouris(int k) const { return rectsSouris_[k]; }
  const ui::CRect& getRectDessin(int k) const { return rectsDessin_[k]; }
  int getLimiteBasse() const { return toucheLimiteBasse_; }
  int getLimiteHaute() const { return toucheLimiteHaute_; }
  ui::CBitmap* getImageTouche() const { return imageTouche_; }

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;

  void MiseAJourComposant(int tag, float valeur) override;
  void MiseAJourClavier(int, int note, int etat) override;
  void MiseAJourLimiteClavier(int, int bas, int haut) override;
  ui::CBitmap* GetBackground() override { return bitmapFond_; }

 private:
  int toucheSous(const ui::CPoint& p) const;
  ui::CBitmap* imageForme(int forme, int touche) const;
  CInterfaceEffetVst* interfaceEffet_;
  [[maybe_unused]] CTypeClavier* typeClavier_;
  std::vector<int> etatsTouches_, touchesNoires_;
  int toucheLimiteBasse_ = 0, toucheLimiteHaute_ = 0;
  std::vector<ui::CRect> rectsDessin_, rectsSouris_;
  int positionX_, positionY_;
  ui::CBitmap* bitmapsTouches_[8] = {};  // by shape code
  ui::CBitmap* bitmapDernierDo_ = nullptr;
  ui::CBitmap* bitmapFond_;
  int premiereOctave_, derniereOctave_, premiereNote_;
  [[maybe_unused]] int derniereNote_;
  int nbTouches_;
  int toucheCourante_ = -1;
  int verrouille_ = 0;
  ui::CBitmap* imageTouche_ = nullptr;
  ui::CRect rectAffichage_;
  int boutons_ = 0;
  ui::CPoint precedente_{-1, -1}, courante_{-1, -1};
};

}  // namespace tolv
