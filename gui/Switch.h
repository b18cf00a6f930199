#pragma once
// Switches: a parameter shown as one of n positions, each a frame of a
// vertical strip. Position k stands for the value (k + 0.5) / n.
//
// CSwitch toggles between its first and last positions (two frames: at the
// press; more frames: it shows the second frame while held and ends on the
// position opposite to where it started). CSwitchXPos picks the position under
// the mouse, steps to the next position when clicked on the current one (or on
// every click), or follows a drag in its direct mode.

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

// Clamps into the first..last position values and picks the frame to draw.
struct stPositions {
  int n;
  float pas() const { return 1.f / n; }
  float demi() const { return 0.5f / n; }
  float haut() const { return 1.f - demi(); }
  float borne(float v) const { return v < demi() ? demi() : (v > haut() ? haut() : v); }
};

class CSwitch : public ui::CVerticalSwitch, public CReceptionMiseAJourComposant {
 public:
  CSwitch(const ui::CRect& rect, ui::IControlListener* listener, int tag, int nbrFrame, int hauteurFrame,
          int inverse, ui::CBitmap* b0, ui::CBitmap* b1, ui::CBitmap* b2, ui::CBitmap* b3,
          const ui::CPoint& decalage, CInterfaceEffetVst* interfaceEffet, ui::CViewContainer* container,
          const ui::CRect& rectFrame, int survol);

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseEntered(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseExited(ui::CPoint& where, const ui::CButtonState& buttons) override;
  void setTransparency(bool) override {}

  void MiseAJourComposant(int tag, float valeur) override;
  void ChangementTypeComposant(int tag, long type) override;
  int GetIndexVST(int x, int y) override;
  int GetTagVST() override { return getTag(); }
  ui::CBitmap* GetBackground() override { return getBackground(); }
  void setNewPosition(int x, int y);

 private:
  stPositions positions_;
  CInterfaceEffetVst* interfaceEffet_;
  int inverse_;
  ui::CBitmap* images_[4];
  ui::CRect boiteFrame_, rectDessin_;
  int survol_;
  float valeurDepart_ = 0;
};

class CSwitchXPos : public ui::CVerticalSwitch, public CReceptionMiseAJourComposant {
 public:
  CSwitchXPos(const ui::CRect& rect, ui::IControlListener* listener, int tag, int nbrFrame, int hauteurFrame,
              int inverse, ui::CBitmap* b0, ui::CBitmap* b1, const ui::CPoint& decalage,
              CInterfaceEffetVst* interfaceEffet, int demiHauteur, int demiLargeur, int direct,
              int horizontal, int toujoursPas, ui::CViewContainer* container, const ui::CRect& rectFrame,
              int survol);

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseEntered(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseExited(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::int32 onKeyDown(ui::VstKeyCode&) override { return -1; }
  ui::int32 onKeyUp(ui::VstKeyCode&) override { return -1; }
  void setTransparency(bool) override {}

  void MiseAJourComposant(int tag, float valeur) override;
  void ChangementTypeComposant(int tag, long type) override;
  void AddRemoveComposant(int tag, int montre) override;
  int GetIndexVST(int x, int y) override;
  int GetTagVST() override { return getTag(); }
  ui::CBitmap* GetBackground() override { return getBackground(); }
  void setMouseActive(int tag, int actif) override;

  void SetBitmap0(ui::CBitmap* b0, ui::CBitmap* b1);
  void SetBitmap(ui::CBitmap* b2, ui::CBitmap* b3, ui::CBitmap* b4, ui::CBitmap* b5);
  void SetPatchDeeS(int p) { autreBout_ = p; }
  void ForceDiscontinue(int f) { toujoursPas_ = f; }
  void SetLineNumber(int n) {
    lignes_ = n;
    multiLigne_ = n > 1;
  }
  void SetThumbWheel(int actif, int marge);
  void DisableBoutonDroit(int d) { droitInactif_ = d; }
  void setNewPosition(int x, int y);

 private:
  // The cell under `where` (and, with several lines, what its row adds to the
  // value); false when the box is too small to hold one pixel per position.
  bool indexSous(const ui::CPoint& where, bool depuisBas, int* index, float* ajoutLigne) const;
  stPositions positions_;
  CInterfaceEffetVst* interfaceEffet_;
  ui::CViewContainer* container_;
  int inverse_, direct_, horizontal_, autreBout_ = 0, toujoursPas_;
  int lignes_ = 1, multiLigne_ = 0, molette_ = 0, ligneHaute_ = 0, ligneBasse_ = 0;
  ui::CBitmap* images_[6];
  int typeCourant_ = 0;
  int montre_ = 1;
  int survol_;
  int demiHauteur_, demiLargeur_;
  ui::CRect boiteLocale_, boiteFrame_, rectDessin_;
  int droitInactif_ = 1;
  int schema_ = 0, fin_ = 0, sansGlisse_ = 0;
  float valeurDepart_ = 0;
  ui::CPoint ancre_;
};

}  // namespace tolv
