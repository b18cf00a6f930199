#pragma once
// The on-screen keyboard: one picture per key kind, several frames each, the
// frame chosen from the key's held state and its lower neighbours' (so a held
// key and the shade it casts are drawn).
//
// Pressing or sliding over keys plays notes through the plug-in interface
// (velocity 60); a key played with the right button alone stays latched after
// the release when the plug-in accepted the note, until a left-button play of
// it, or a second right-button press on it while it is still lit, releases it.
// Keys light up only through MiseAJourClavier, never by playing them.

#include <vector>

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/TypesComposants.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CElementClavierNouveau : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  CElementClavierNouveau(const ui::CRect& rect, ui::IControlListener* listener, int tag,
                         CInterfaceEffetVst* interfaceEffet, int octaveDebut, int octaveFin, int toucheDebut,
                         int toucheFin, const CTypeClavierNouveau* type, ui::CBitmap* fond);

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;

  void MiseAJourComposant(int tag, float valeur) override;
  void MiseAJourClavier(int tag, int note, int etat) override;
  ui::CBitmap* GetBackground() override { return getBackground(); }

  int NoteMidiToNoteAffiche(int note) const;
  int NoteAfficheToNoteMidi(int touche) const { return touche + toucheDebut_ + 12 * octaveDebut_; }
  void RechercheImageTouche(ui::CDrawContext* context, int demiTon, int touche);
  void DessinImage(ui::CDrawContext* context, ui::CBitmap* image, const ui::CRect& r,
                   const ui::CPoint& decalage);

  int nombreTouches() const { return nbrTouches_; }
  // The key under a point relative to the keyboard's origin, or -1.
  int toucheSous(const ui::CPoint& p) const;
  int etatTouche(int touche) const { return touches_[touche].etat; }
  // The frame drawn for a key.
  int frameTouche(int touche) const;
  const ui::CRect& rectHitTouche(int touche) const { return touches_[touche].hit; }
  const ui::CRect& rectDessinTouche(int touche) const { return touches_[touche].dessin; }

 private:
  struct stTouche {
    int demiTon;
    int etat = 0;
    bool verrouillee = false;  // latched by this keyboard and not released by it since
    ui::CRect hit, decoupe[2], dessin;
  };
  int imageDe(int touche) const;
  // Releases a key this keyboard plays: the note-off, and the key is no longer its latch.
  void Relache(int touche, int boutons);
  CInterfaceEffetVst* interfaceEffet_;
  int x0_, y0_;
  ui::CBitmap* images_[13];
  int nbrFrame_[13], hauteurFrame_[13];
  int octaveDebut_, octaveFin_, toucheDebut_;
  [[maybe_unused]] int toucheFin_;
  int nbrTouches_;
  std::vector<stTouche> touches_;
  ui::CPoint precedent_{-1, -1}, courant_;
  int boutons_ = 0, boutonsPresse_ = 0;
  int toucheCourante_ = -1;
  int verrou_ = 0;
};

}  // namespace tolv
