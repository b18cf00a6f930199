#pragma once
// The compressor display: up to eight transfer curves as black polylines and,
// for up to eight channels, the recent pairs of input and output level as small
// green crosses over a background image. Values are fractions of the curve
// area: x = 0 left, 1 right; y = 0 bottom, 1 top.
//
// The pairs go into rings of 20 slots per channel that share one write
// position, so channels fed in turn each get every other slot; a draw shows 18
// slots, leaving out the oldest and the newest.

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CAffichageNivComp : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  static constexpr int kCourbes = 8, kPoints = 8, kAnneau = 20;

  // `conteneur` is the container the factory adds the display to (for AddRemoveComposant).
  CAffichageNivComp(const ui::CRect& rect, ui::IControlListener* listener, int tag,
                    CInterfaceEffetVst* interfaceEffet, int nbCourbes, ui::CBitmap* fond,
                    ui::CViewContainer* conteneur = nullptr);

  // Indexes and counts outside the tables are ignored or clamped into them.
  void SetNbThrehold(int courbe, int nombre);
  void SetThreshold(int courbe, int point, float x, float y);
  void SetValueComp(int canal, float entree, float sortie);
  // Clears the channel's rings and the write position, once in the display's life.
  void ReinitValueComp(int canal);
  void setImageBouton(int look, ui::CBitmap* image);
  void SetCouleurGUI(int) {}
  void MiseAJourLevelComp(int, float, float) {}

  int getPositionEcriture() const { return positionEcriture_; }
  int getNbCourbes() const { return nbCourbes_; }
  // The ring slot shown k-th (k = 0..17), from the oldest shown to the newest shown.
  int SlotAffiche(int k) const { return (positionEcriture_ + 1 + k) % kAnneau; }
  float getEntree(int canal, int slot) const { return niveauxEntree_[canal][slot]; }
  float getSortie(int canal, int slot) const { return niveauxSortie_[canal][slot]; }

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;

  void MiseAJourComposant(int tag, float valeur) override;
  void AddRemoveComposant(int tag, int montre) override;
  void ChangementTypeComposant(int tag, long type) override;
  int GetTagVST() override { return getTag(); }

 private:
  CInterfaceEffetVst* interfaceEffet_;
  [[maybe_unused]] int positionX_, positionY_;
  ui::CBitmap* imagesFond_[3] = {};
  int largeurFond_ = 0, hauteurFond_ = 0;
  int nbPointsSeuil_[kCourbes] = {};
  float seuilX_[kCourbes][kPoints] = {}, seuilY_[kCourbes][kPoints] = {};
  float niveauxEntree_[kCourbes][kAnneau] = {}, niveauxSortie_[kCourbes][kAnneau] = {};
  ui::CViewContainer* conteneur_;
  int affiche_ = 1;
  int nbCourbes_;
  int positionEcriture_ = 0;
  int reinitFaite_ = 0;
  ui::CRect rectAffichage_;
};

}  // namespace tolv
