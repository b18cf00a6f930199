#pragma once
// The product's widget factory: the toolkit's factory with this instrument's
// descriptor tables (TablesDescripteurs.h) turned into descriptors at the GUI
// size the editor gives it.
//
// The editor creates one factory per open, calls setTypeGUI, and builds every
// widget from descriptors by index; each kind's table is filled on first use
// with the divisor and factor of that moment. An index outside a table gives
// no descriptor, so the builders build nothing.

#include <vector>

#include "gui/InterfaceComposantGraphique.h"

namespace tolv {

struct stImageTable;

// One widget the factory built: for listings and tests.
struct stWidgetConstruit {
  ui::CView* vue;
  const char* genre;
  int tag;
  int descripteur;
};

// Colours of the tables.
extern const ui::CColor kColorAffValue;
extern const ui::CColor kColorFondValue;
extern const ui::CColor kCColorBlanc;

class CSyntheVornInterfaceGUI : public CInterfaceComposantGraphique {
 public:
  explicit CSyntheVornInterfaceGUI(ui::CFrame* frame);
  ~CSyntheVornInterfaceGUI() override;

  // The editor always passes size index 1; a frame of null makes the bitmap
  // cache scale bitmaps at every paint instead of once. Fonts follow the
  // divisor (the palette's type scale), not the index.
  void setTypeGUI(int index, double diviseur, double facteur, ui::CFrame* frame);
  // Geometry inside descriptors: int(v * factor + 0.6).
  int TraiteFactor(int v) const { return static_cast<int>(v * facteur_ + 0.6); }
  int gestionFullReduced(int n) const { return n; }
  int tailleGUI() const { return indexTaille_; }
  double diviseur() const { return diviseur_; }
  double facteur() const { return facteur_; }
  // The font of a table row: the value size, or the label size for the
  // rows that name the small stock font; at 100 % size over fixed bitmaps.
  ui::CFontDesc* policeDe(int police, bool fixe) const;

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

  // The toolkit's builders, each noting what it built in the journal.
  CBoutonRotatif* InitBoutonRotatif(long x, long y, long tag, long type, int offX, int offY,
                                    ui::IControlListener* listener, ui::CViewContainer* container);
  CBoutonLineaire* InitBoutonLineaire(long x, long y, long tag, long type, int offX, int offY,
                                      ui::IControlListener* listener, ui::CViewContainer* container);
  CSwitch* InitSwitch(long x, long y, long tag, long type, int offX, int offY, ui::IControlListener* listener,
                      ui::CViewContainer* container);
  CSwitchXPos* InitSwitchXPos(long x, long y, long tag, long type, int offX, int offY,
                              ui::IControlListener* listener, ui::CViewContainer* container);
  CKick* InitKick(long x, long y, int indexActif, long tag, long type, int offX, int offY,
                  ui::IControlListener* listener, ui::CViewContainer* container);
  CChoix* InitChoix(long x, long y, long tag, long type, long nombre, char** titres,
                    ui::IControlListener* listener, ui::CViewContainer* container);
  CPopUp* InitPopUp(long x, long y, long tag, long type, ui::CViewContainer* container);
  CAfficheTexte* InitAfficheTexte(long x, long y, long tag, long type, ui::IControlListener* listener,
                                  ui::CViewContainer* container);
  CEditTexte* InitEditTexte(long x, long y, long tag, long type, ui::IControlListener* listener,
                            ui::CViewContainer* container);
  CComposant2D* InitComposant2D(long x, long y, long tag, long type, ui::IControlListener* listener,
                                ui::CViewContainer* container);
  CAffichageCourbe* InitAffichageCourbe(long x, long y, long tag, long type, ui::IControlListener* listener,
                                        ui::CViewContainer* container);
  CElementClavierNouveau* InitClavierNouveau(long x, long y, long tag, long type,
                                             ui::IControlListener* listener, ui::CViewContainer* container);
  const std::vector<stWidgetConstruit>& journal() const { return journal_; }

 private:
  int indexTaille_ = 0;
  double diviseur_ = 1.0;
  double facteur_ = 1.0;
  ui::CFrame* frameImages_ = nullptr;
  void choisitPolices();
  ui::CFontDesc* polices_[4] = {};
  std::vector<stWidgetConstruit> journal_;
};

}  // namespace tolv
