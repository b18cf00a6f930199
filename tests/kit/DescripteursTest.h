#pragma once
// A descriptor table for tests and tools: one or two descriptors of each kind
// the editor builds, with the bitmaps of the resource folder loaded through
// the bitmap cache at a GUI factor (2.0 is the largest size, 1.0 the half
// size: bitmaps divided by 2.0 / factor, geometry times the factor).

#include "gui/InterfaceComposantGraphique.h"

namespace tolv {

class CDescripteursTest : public CInterfaceComposantGraphique {
 public:
  CDescripteursTest(ui::CFrame* frame, double facteur);
  // int(v * factor + 0.6): descriptor geometry at the GUI factor.
  int T(int v) const { return static_cast<int>(v * facteur + 0.6); }
  ui::CBitmap* bitmap(int numero, int frames = 1);

  void CreationTypeBoutonRotatif() override;
  void CreationTypeBoutonLineaire() override;
  void CreationTypeSwitch() override;
  void CreationTypeSwitchXPos() override;
  void CreationTypeKick() override;
  void CreationTypeChoix() override;
  void CreationTypeAfficheTexte() override;
  void CreationTypePopUp() override;
  void CreationTypeComposant2D() override;
  void CreationTypeAffichageCourbe() override;
  void CreationTypeClavierNouveau() override;

 private:
  double facteur;
  ui::CFrame* frame;
};

}  // namespace tolv
