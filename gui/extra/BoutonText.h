#pragma once
// The percentage field: a value control that shows its parameter as a
// percentage text (one decimal, "100" at the top) and is edited like a knob,
// by drags (200 pixels up or right cover the range, 200 x the fine factor in
// fine mode), the wheel and the default-value shortcuts. It sends nothing to
// the plug-in itself: every change goes to its control listener.
//
// Shortcut schemes: with the plug-in's scheme 0, Control with the left button
// recalls the default and Control with the right button or Shift stores it;
// with another scheme Shift + Control stores and Alt recalls. Fine mode is the
// right button or Shift (scheme 0), the right button or Control (others).

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CBoutonText : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  CBoutonText(const ui::CRect& rect, ui::IControlListener* listener, int tag, ui::CBitmap* fond,
              ui::CBitmap* fondType1, CInterfaceEffetVst* interfaceEffet, ui::CViewContainer* conteneur,
              int hauteur, int largeur, float facteurFin, const ui::CRect& rectSouris, int masqueZero);

  // The text shown for a value ("100", or the value x 100 with one decimal).
  static void TexteValeur(float valeur, char* texte, int taille);

  void setModeGris(int g) { modeGris_ = g; }
  void setNewPosition(int x, int y);
  void setFont(ui::CFontDesc* police) { police_ = police; }
  void DrawStringCross(ui::CDrawContext* context, const char* texte, const ui::CRect& zone);
  const ui::CRect& getRectSouris() const { return rectSouris_; }
  int getAffiche() const { return affiche_; }

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;
  bool onWheel(const ui::CPoint& where, const ui::CMouseWheelAxis& axis, const float& distance,
               const ui::CButtonState& buttons) override;

  void MiseAJourComposant(int tag, float valeur) override;
  void AddRemoveComposant(int tag, int montre) override;
  int GetIndexVST(int x, int y) override;
  void ChangementTypeComposant(int tag, long type) override;
  ui::CBitmap* GetBackground() override { return getBackground(); }
  int GetTagVST() override { return getTag(); }

 private:
  int finPour(int boutons) const;
  ui::CViewContainer* conteneur_;
  CInterfaceEffetVst* interfaceEffet_;
  float facteurFin_;
  float incrementMolette_;
  ui::CBitmap* bitmapFond_;
  ui::CBitmap* bitmapFondType1_;
  ui::CFontDesc* police_ = nullptr;
  ui::CColor couleurGris_;
  int positionX_, positionY_;
  int masqueZero_;
  int modeGris_ = 0;
  ui::CRect rectAffichage_;
  ui::CRect rectSouris_;
  int affiche_ = 1;
  int appuye_ = 0;
  int typeRaccourcis_ = 0;
  int fin_ = 0;
  [[maybe_unused]] int hauteurCopie_, largeurCopie_;  // stored, never used
  // Drag state.
  ui::CPoint ancre_, dernierePosition_{-1, -1};
  float valeurAncre_ = 0, echelle_ = 200, pas_ = 1.f / 200;
  int boutonsAncre_ = 0;
  int controlAppui_ = 0;
};

}  // namespace tolv
