#pragma once
// The step grid: T tracks drawn as rows, each row cut into beats and each beat
// into its own number of steps. Every step is a cell showing whether it is on
// and whether it is highlighted (the step being played, say), with optional
// division marks inside it. A click on a cell sends the step's parameter 1.0
// (off step) or 0.0 (on step); only a plain left click also flips the cell.
//
// Step tables hold T x S entries, step s of track t at s x T + t; the steps per
// beat of beat b of track t sit at b x T + t. The owner gives each step its tag,
// state and marks; the widget reads no step value from the plug-in. Drawing and
// mouse positions are the widget's own (its top-left corner is (0, 0)).

#include <vector>

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CAffichageStepSeq : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  // A grid without tracks or steps is refused: it keeps no table and does nothing.
  CAffichageStepSeq(const ui::CRect& rect, ui::IControlListener* listener, int tag,
                    CInterfaceEffetVst* interfaceEffet, ui::CBitmap* fond, int pistes, int pas,
                    int troisieme);

  // Steps and tracks outside the tables are ignored.
  void SetTagStep(int tag, int pas, int piste);
  void SetActifStep(int etat, int pas, int piste);
  void SetDivisionStep(int marques, int pas, int piste);
  void SetHighlightStep(int pas, int piste, int valeur);
  // Beats (at most the steps a track holds) and steps per beat (1 to that many);
  // both lay the cells out again. A track never lays out more steps than it holds.
  void SetNbrBeat(int temps);
  void SetNbrStepBeat(int pas, int temps, int piste);
  int GetPositionStep(int lequel, int piste, int pas) const;
  void setZoom(float zoom, float position);
  int TraiteZoomInH(double x) const;
  int TraiteZoomOutH(double x) const;
  void setTypeColorSeq(int);
  void ReDrawAll();
  void MajPositionCourante(int, int, int) { setDirty(true); }

  int getNbrBeat() const { return temps_; }
  int getEtat(int pas, int piste) const { return dans(pas, piste) ? actif_[index(pas, piste)] : 0; }
  const ui::CRect& getRectCellule(int pas, int piste) const { return rects_[index(pas, piste)]; }

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;
  // Whether the point (widget coordinates) lies in the step's cell.
  bool TestMouseStep(int pas, int piste, const ui::CPoint& p) const;

  void MiseAJourComposant(int tag, float valeur) override;
  int GetIndexVST(int, int) override { return -1; }
  int GetTagVST() override { return getTag(); }

 private:
  struct Cellule {
    ui::CRect rect;  // screen x, y
    int x, y;        // unzoomed left and top
  };
  // Lays the cells out; `f(pas, piste, cellule, largeurDessinee)` for each one laid out.
  template <class F>
  void pourChaqueCellule(F f) const;
  void disposition();
  bool dans(int pas, int piste) const { return pas >= 0 && pas < pas_ && piste >= 0 && piste < pistes_; }
  int index(int pas, int piste) const { return pas * pistes_ + piste; }
  int ecran(double v) const;
  CInterfaceEffetVst* interfaceEffet_;
  ui::CBitmap* fond_;
  int pistes_, pas_;
  int largeur_ = 0, hauteur_ = 0;
  std::vector<int> tags_, actif_, surligne_, division_, pasParTemps_;
  std::vector<ui::CRect> rects_;
  std::vector<int> celluleX_, celluleY_;
  int temps_ = 4;
  float fractionLargeur_ = 0.8f, fractionHauteur_ = 0.8f;
  float zoom_ = 1.f, decalage_ = 0.f;
  int premiereMiseAJour_ = 0;
  int boutons_ = 0;
};

}  // namespace tolv
