#pragma once
// The needle meter: a background and one frame of a filmstrip of needle
// positions. A scale type chosen at construction turns the level into a frame:
// through a calibration table of the meter's own (most of them in dB, compared
// as linear amplitudes) or in proportion to the level.
//
// Types 0 to 6 (points from frame 0 upwards): 0 and 6 have 64 points, 3 has
// 65, 4 has 13 and 5 has 12 (all in dB); 1 has 27 points in its own unit; 2 is
// proportional; any other type always shows frame 0. The tables hold at least
// as many entries as the type has points, and the frame shown always lies in
// the filmstrip, whatever frame count the descriptor gives.

#include <vector>

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CVuMetreAiguille : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  CVuMetreAiguille(const ui::CRect& rect, ui::IControlListener* listener, int tag,
                   CInterfaceEffetVst* interfaceEffet, int nbImages, int typeEchelle, ui::CBitmap* fond,
                   ui::CBitmap* aiguille);

  // The number of calibration points of a scale type (0 for types 2 and others).
  static int NombrePoints(int type);

  // The frame searches: open intervals (the level strictly between two points;
  // above the last point the last frame; else frame 0), half-open intervals
  // (t[k] <= level < t[k+1]) and the proportional rule. The argument of the
  // interval searches is not used: they read the meter's level.
  int RechercheIntervalleOuvert64(float) const { return ouvert(); }
  int RechercheIntervalleOuvert65(float) const { return ouvert(); }
  int RechercheIntervalleOuvert12(float) const { return ouvert(); }
  int RechercheIntervalleOuvert11(float) const { return ouvert(); }
  int RechercheIntervalleDemiOuvert27(float) const;
  int RechercheProportionnelle(float niveau) const;
  // The frame drawn for the current level.
  int ImageCourante() const;

  float getNiveau() const { return niveau_; }
  const float* getTableLineaire() const { return tableLineaire_.data(); }
  const float* getTableDB() const { return tableDB_.data(); }

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  // A different value (NaN always differs) is stored and redrawn; an equal one does nothing.
  void MiseAJourComposant(int tag, float valeur) override;

 private:
  int ouvert() const;
  int dansBande(int image) const;
  ui::CRect rectAffichage_;
  [[maybe_unused]] CInterfaceEffetVst* interfaceEffet_;
  ui::CBitmap* bitmapFond_;
  int hauteurImage_;
  ui::CBitmap* bitmapAiguille_;
  int nbImages_;
  int typeEchelle_;
  int nbPoints_;
  [[maybe_unused]] int positionX_, positionY_;
  float niveau_ = 0;
  std::vector<float> tableDB_, tableLineaire_;
};

}  // namespace tolv
