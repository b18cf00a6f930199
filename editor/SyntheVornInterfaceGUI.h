#pragma once
// The product's widget factory: the toolkit's factory with this instrument's
// descriptor tables (TablesDescripteurs.h) turned into descriptors at the GUI
// size the editor gives it.
//
// The editor creates one factory per open, calls setTypeGUI, and builds every
// widget from descriptors by index; each kind's table is filled on first use
// with the divisor and factor of that moment. An index outside a table gives
// no descriptor, so the builders build nothing.

#include "gui/InterfaceComposantGraphique.h"

namespace tolv {

struct stImageTable;

// Colours of the tables.
extern const ui::CColor kColorAffValue;
extern const ui::CColor kColorFondValue;
extern const ui::CColor kCColorBlanc;

class CSyntheVornInterfaceGUI : public CInterfaceComposantGraphique {
 public:
  explicit CSyntheVornInterfaceGUI(ui::CFrame* frame);

  // The editor always passes size index 1; a frame of null makes the bitmap
  // cache scale bitmaps at every paint instead of once.
  void setTypeGUI(int index, double diviseur, double facteur, ui::CFrame* frame);
  // Geometry inside descriptors: int(v * factor + 0.6).
  int TraiteFactor(int v) const { return static_cast<int>(v * facteur_ + 0.6); }
  int gestionFullReduced(int n) const { return n; }
  int tailleGUI() const { return indexTaille_; }
  double diviseur() const { return diviseur_; }
  double facteur() const { return facteur_; }
  ui::CFontDesc* police() const { return police_; }

  // A table bitmap from the cache (null for number 0).
  ui::CBitmap* image(const stImageTable& i) const;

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
  void CreationTypeLed() override;
  void CreationTypeClavierNouveau() override;
  void CreationTypeClavier() override {}

 private:
  int indexTaille_ = 0;
  double diviseur_ = 1.0;
  double facteur_ = 1.0;
  ui::CFrame* frameImages_ = nullptr;
  ui::CFontDesc* police_ = ui::kNormalFont;
};

}  // namespace tolv
