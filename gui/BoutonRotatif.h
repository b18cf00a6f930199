#pragma once
// The knob: a filmstrip knob bound to one parameter tag.
//
// A linear drag sets the value (right and up increase it; 200 pixels sweep the
// range, 200 x the fine factor in fine mode), the wheel steps it, and modifier
// clicks store the current value as the parameter's default or recall it. The
// hit area is a circle (or, optionally, a box) around a centre inside the
// picture, so presses on the picture's corners reach the views below.
// The shortcut decoding here is shared with the fader.

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

// Button-state decoding of the knob and fader shortcuts, by scheme (0 is the
// one this instrument uses).
struct stRaccourcis {
  // Fine mode: right button or Control in a non-zero scheme, right button or Shift in scheme 0.
  static bool Fin(int schema, int boutons) { return (boutons & (schema ? 0x28 : 0x18)) != 0; }
  // Scheme 0's default key: Control or double click, but not Control with Apple.
  static bool ToucheDefaut(int boutons) { return (boutons & 0x420) != 0 && (boutons & 0xA0) != 0xA0; }
};

class CBoutonRotatif : public ui::CAnimKnob, public CReceptionMiseAJourComposant {
 public:
  CBoutonRotatif(const ui::CRect& rect, ui::IControlListener* listener, int tag, int nbrFrame,
                 int hauteurFrame, ui::CBitmap* bitmap0, ui::CBitmap* bitmap1, const ui::CPoint& decalage,
                 CInterfaceEffetVst* interfaceEffet, ui::CViewContainer* container, int rayonV, int rayonH,
                 int centreX, int centreY, float facteurFin, const ui::CRect& rectFrame, int inverse);

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  bool onWheel(const ui::CPoint& where, const ui::CMouseWheelAxis& axis, const float& distance,
               const ui::CButtonState& buttons) override;
  ui::int32 onKeyDown(ui::VstKeyCode& key) override;

  void MiseAJourComposant(int tag, float valeur) override;
  void AddRemoveComposant(int tag, int montre) override;
  int GetIndexVST(int x, int y) override;
  void ChangementTypeComposant(int tag, long type) override;
  ui::CBitmap* GetBackground() override { return getBackground(); }
  int GetTagVST() override { return getTag(); }
  void getCentreTaille(int, int x, int y, int* cx, int* cy, int* rx, int* ry) override;
  virtual void setImageSeparee(int, ui::CBitmap*) {}

  // Setters with no caller in the instrument.
  void SetKnobDessin(int d) { dessine_ = d; }
  void setColor(int index, ui::CColor c);
  void setModeRoue(int m) { toucheRect_ = m; }
  void setModeGris(int g) { gris_ = g; }
  void setInversion(int strip, int glisse);
  void setNewPosition(int x, int y);

  const ui::CRect& getBoiteLocale() const { return boiteLocale_; }
  const ui::CRect& getBoiteFrame() const { return boiteFrame_; }

 private:
  void demarreGlisse(const ui::CPoint& where, int boutons);
  ui::CViewContainer* container_;
  CInterfaceEffetVst* interfaceEffet_;
  float facteurFin_;
  float pasMolette_;
  ui::CBitmap* bitmap_[2];
  int origineX_, origineY_;
  [[maybe_unused]] int decalageCentreX_, decalageCentreY_;
  int centreX_, centreY_;
  int rayonH_, rayonV_, rayon_;
  ui::CRect boiteLocale_, boiteFrame_;
  static constexpr float kOpaciteGris = 0.35f;  // a disabled knob's opacity
  int gris_ = 0, toucheRect_ = 0, dessine_ = 0;
  ui::CColor couleurs_[3] = {{127, 127, 127, 255}, {0, 0, 0, 255}, {127, 127, 127, 255}};
  int inversionGlisse_ = 0;
  int montre_ = 1;
  int geste_ = 0;
  int sansGlisse_ = 0;  // a press that stored or recalled the default: moves change nothing
  int schema_ = 0;
  int fin_ = 0, toucheDefaut_ = 0;
  ui::CPoint ancre_, dernierPoint_;
  float valeurDepart_ = 0;
  float pixelsParPlage_ = 200;
  float valeurParPixel_ = 1.f / 200;
  int boutonsInstantane_ = 0;
};

}  // namespace tolv
