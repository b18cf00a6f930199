#pragma once
// The dual knob: one rotary control on two parameters, an outer ring (a
// filmstrip the size of the control) and an inner disc (a smaller filmstrip
// on the ring's centre). The distance of a press from the centre picks the
// part a drag edits; a plain click on the ring jumps the ring to the clicked
// angle (0 straight below the centre, a quarter to the left, a half above,
// three quarters to the right). It sets its parameters itself.
//
// Drags: 200 pixels cover the disc's range, 150 the ring's (signed by the side
// of the press and the drag mode); the right button alone is fine mode (the
// fine factor times as many pixels). Changing buttons during a drag moves the
// anchor, so the value never jumps.

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CBoutonRotatifDouble : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  // Frame counts below 1 act as one frame.
  CBoutonRotatifDouble(const ui::CRect& rect, ui::IControlListener* listener, int tagExterieur,
                       int tagInterieur, int nbImagesExterieur, int nbImagesInterieur,
                       int hauteurImageExterieur, int hauteurImageInterieur, ui::CBitmap* exterieur,
                       ui::CBitmap* interieur, int decalageCentreX, int decalageCentreY, int rayonInterieur,
                       int demiHauteurZone, int demiLargeurZone, int, int sensInverse, const ui::CPoint&,
                       CInterfaceEffetVst* interfaceEffet, ui::CViewContainer* conteneur, float facteurFin,
                       const ui::CRect& zoneSouris);

  // The angle of a point around the knob: 0 straight below, clockwise on
  // screen through the left (pi/2), the top (pi) and the right (3 pi/2).
  double Angle(double x, double y) const;
  // Frames drawn for the current values.
  int ImageExterieur() const;
  int ImageInterieur() const;
  // The part under the last pointer position seen: the disc's tag, the ring's, or -1.
  int TagSurvole() const;

  void ForceDrawExtAfter(int d) { dessinExterieurApres_ = d; }
  void SetBackGround(ui::CBitmap* b);
  float getValeurInterieur() const { return valeurInterieur_; }
  float getValeurExterieur() const { return valeurExterieur_; }
  int getCentreX() const { return centreX_; }
  int getCentreY() const { return centreY_; }

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;
  bool onWheel(const ui::CPoint& where, const ui::CMouseWheelAxis& axis, const float& distance,
               const ui::CButtonState& buttons) override;

  void MiseAJourComposant(int tag, float valeur) override;
  void AddRemoveComposant(int tag, int montre) override;
  int GetIndexVST(int x, int y) override;
  int GetTagVST() override { return getTag(); }
  ui::CBitmap* GetBackground() override { return getBackground(); }

 private:
  int distance(double x, double y) const;
  CInterfaceEffetVst* interfaceEffet_;
  float facteurFin_;
  float incrementMolette_;
  int modeDualKnob_;
  int dessinExterieurApres_ = 0;
  int tagInterieur_, tagExterieur_;
  int nbImagesExterieur_, nbImagesInterieur_;
  int hauteurImageExterieur_, hauteurImageInterieur_;
  int hauteurFondSupplementaire_ = 0;
  int largeurImageExterieur_ = 0, largeurImageInterieur_ = 0;
  int largeurFondSupplementaire_ = 0;
  int positionX_, positionY_;
  int centreX_, centreY_;
  int rayonInterieur_, rayonExterieur_;
  int sensInverse_;
  ui::CBitmap* bitmapExterieur_;
  ui::CBitmap* bitmapFondSupplementaire_ = nullptr;
  ui::CBitmap* bitmapInterieur_;
  float valeurInterieur_ = 0, valeurExterieur_ = 0;
  int defautRappele_ = 0;
  ui::CViewContainer* conteneur_;
  int affiche_ = 1;
  ui::CRect zoneExterieur_, zoneInterieur_;
  // Mouse state.
  int boutons_ = 0, boutonsAncre_ = 0;
  ui::CPoint ancre_, derniereGlisse_{-1, -1}, survol_{-1, -1};
  float valeurAncre_ = 0, echelle_ = 200, pas_ = 1.f / 200, echelleBase_ = 200;
  double anglePression_ = 0;
  int bouge_ = 0;
  int tagActif_;
  bool anneauActif_ = false;
};

}  // namespace tolv
