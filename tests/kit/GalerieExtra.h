#pragma once
// Descriptors and artwork of the further widgets for the gallery tool (the
// instrument's tables have none of these kinds): every bitmap is drawn here
// in the shared palette, the needle strips with exactly the frame count their
// scale type needs, and the widgets are placed in their main states.

#include <cairo.h>

#include <functional>
#include <vector>

#include "tests/kit/DescripteursTest.h"
#include "tests/kit/InterfaceMatriceFactice.h"

namespace tolv {

class CDescripteursExtra : public CDescripteursTest {
 public:
  CDescripteursExtra(ui::CFrame* frame, double facteur);
  ~CDescripteursExtra() override;

  void CreationTypeVuMetre() override;
  void CreationTypeVuMetreMulti() override;
  void CreationTypeVuMetreAiguille() override;
  void CreationTypeAffichageNivComp() override;
  void CreationTypeLed() override;
  void CreationTypeAnimation() override;
  void CreationTypeBoutonText() override;
  void CreationTypeBoutonRotatifDouble() override;
  void CreationTypeClavier() override;
  void CreationTypeMatriceSwitch() override;
  void CreationTypeMatriceSwitchNouvelle() override;
  void CreationTypeAffichageGrid() override;
  void CreationTypeAffichageStepSeq() override;
  void CreationTypeDisplay() override;

  // A bitmap drawn by `dessin` on a w x h transparent image, kept by the table.
  ui::CBitmap* dessine(int w, int h, const std::function<void(cairo_t*)>& dessin);

 private:
  std::vector<ui::CBitmap*> bitmaps_;
};

// Places the further widgets from y0 down in the frame, with captions given
// to `legende` (x, y, text), tags from 600 up; returns the bottom edge.
int GalerieExtra(CDescripteursExtra& fabrique, ui::CFrame* frame, CInterfaceMatriceFactice& interfaceEffet,
                 CFonctionsVSTFactices& fonctions, ui::IControlListener* ecouteur, int y0,
                 const std::function<void(int, int, const char*)>& legende);

}  // namespace tolv
