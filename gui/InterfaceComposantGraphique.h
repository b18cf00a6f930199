#pragma once
// The widget factory and tag registry.
//
// For each of 25 widget kinds the factory keeps a table of descriptors, filled
// on first use by the kind's virtual CreationType<Kind> (the product's
// descriptor class overrides them). Its builders Init<Kind> create a widget
// from a descriptor at a position, add it on top of a container (the frame
// when none is given) and register it under its tag. Fan-out operations pass
// an update for a tag to every widget registered under it, in build order;
// hit tests find the tag under a frame position.
//
// The factory owns its tables and registry entries, never the widgets: a
// widget belongs to its container, and a registry entry is a plain pointer
// that must not be used once the frame's views are released.

#include <map>
#include <set>
#include <vector>

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/TypesComposants.h"
#include "gui/toolkit/Control.h"
#include "gui/toolkit/Frame.h"

namespace tolv {

class CBoutonRotatif;
class CBoutonLineaire;
class CSwitch;
class CSwitchXPos;
class CKick;
class CChoix;
class CPopUp;
class CAfficheTexte;
class CEditTexte;
class CComposant2D;
class CAffichageCourbe;
class CElementClavierNouveau;
class CAffichageGrid;
class CAffichageStepSeq;
class CAffichageDisplay;
class CVuMetre;
class CVuMetreMulti;
class CVuMetreAiguille;
class CAffichageNivComp;
class CAnimationHorizontale;
class CLed;
class CMatriceSwitch;
class CMatriceSwitchNouvelle;
class CBoutonRotatifDouble;
class CBoutonText;
class CElementClavier;

class CInterfaceComposantGraphique {
 public:
  explicit CInterfaceComposantGraphique(ui::CFrame* frame);

  virtual void CreationTypeBoutonLineaire() {}
  virtual void CreationTypeBoutonText() {}
  virtual void CreationTypeBoutonRotatif() {}
  virtual void CreationTypeBoutonRotatifDouble() {}
  virtual void CreationTypeSwitch() {}
  virtual void CreationTypeSwitchXPos() {}
  virtual void CreationTypeLed() {}
  virtual void CreationTypeKick() {}
  virtual void CreationTypeComposant2D() {}
  virtual void CreationTypeAffichageCourbe() {}
  virtual void CreationTypeAffichageNivComp() {}
  virtual void CreationTypeAffichageGrid() {}
  virtual void CreationTypeAffichageStepSeq() {}
  virtual void CreationTypeChoix() {}
  virtual void CreationTypeAfficheTexte() {}
  virtual void CreationTypePopUp() {}
  virtual void CreationTypeAnimation() {}
  virtual void CreationTypeClavierNouveau() {}
  virtual void CreationTypeClavier() {}
  virtual void CreationTypeMatriceSwitch() {}
  virtual void CreationTypeMatriceSwitchNouvelle() {}
  virtual void CreationTypeVuMetre() {}
  virtual void CreationTypeVuMetreMulti() {}
  virtual void CreationTypeVuMetreAiguille() {}
  virtual void CreationTypeDisplay() {}

  virtual ~CInterfaceComposantGraphique() = default;

  // The first non-null GetItemName of the tag's widgets, else null.
  virtual const char* getCurrentItem(int tag);
  virtual void MiseAjourComposantGraphique(int tag, float valeur);
  virtual void ChangementTypeComposantGraphique(int tag, long type);
  virtual void AddRemoveComposant(int tag, int montre);
  virtual void MiseAJourClavier(int tag, int note, int etat);
  virtual void MiseAJourLimiteClavier(int tag, int bas, int haut);
  virtual void MiseAJourMenuSousMenu(int tag, float a, float b);
  virtual void MiseAJourMenuSousMenu2(int tag, float a, float b, float c);
  // The tag is not passed on.
  virtual void MiseAJourEnableMenu(int tag, float valeur, int actif);
  // The first tag (smallest tag first, then build order) whose widget answers for (x, y); else -1.
  virtual int GetIndexVST(int x, int y);
  // The view's tag when it accepts the mouse, was built by this factory as a
  // parameter control and has a control listener; else -1. x, y are not used.
  virtual int GetViewIndexVST(ui::CView* vue, int x, int y);
  // Every widget of the tag writes the outputs in turn; none leaves them as they are.
  virtual void GetViewPositionActive(int tag, int x, int y, int* cx, int* cy, int* rx, int* ry);
  virtual void SetMouseComposantGraphique(int tag, int actif);

  // The index-th descriptor of a kind (its table filled first when empty);
  // null outside the table, and the builders then build nothing.
  virtual CTypeBoutonLineaire* GetTypeBoutonLineaire(int index);
  virtual CTypeBoutonRotatif* GetTypeBoutonRotatif(int index);
  virtual CTypeBoutonRotatifDouble* GetTypeBoutonRotatifDouble(int index);
  virtual CTypeBoutonText* GetTypeBoutonText(int index);
  virtual CTypeSwitch* GetTypeSwitch(int index);
  virtual CTypeSwitchXPos* GetTypeSwitchXPos(int index);
  virtual CTypeLed* GetTypeLed(int index);
  virtual CTypeKick* GetTypeKick(int index);
  virtual CTypeComposant2D* GetTypeComposant2D(int index);
  virtual CTypeAffichageCourbe* GetTypeAffichageCourbe(int index);
  virtual CTypeAffichageNivComp* GetTypeAffichageNivComp(int index);
  virtual CTypeAffichageGrid* GetTypeAffichageGrid(int index);
  virtual CTypeAffichageStepSeq* GetTypeAffichageStepSeq(int index);
  virtual CTypeChoix* GetTypeChoix(int index);
  virtual CTypeAfficheTexte* GetTypeAfficheTexte(int index);
  virtual CTypePopUp* GetTypePopUp(int index);
  virtual CTypeAnimation* GetTypeAnimation(int index);
  virtual CTypeClavier* GetTypeClavier(int index);
  virtual CTypeClavierNouveau* GetTypeClavierNouveau(int index);
  virtual CTypeMatriceSwitch* GetTypeMatriceSwitch(int index);
  virtual CTypeMatriceSwitchNouvelle* GetTypeMatriceSwitchNouvelle(int index);
  virtual CTypeVuMetre* GetTypeVuMetre(int index);
  virtual CTypeVuMetreMulti* GetTypeVuMetreMulti(int index);
  virtual CTypeVuMetreAiguille* GetTypeVuMetreAiguille(int index);
  virtual CTypeAffichageDisplay* GetTypeDisplay(int index);

  void setInterfaceEffetVst(CInterfaceEffetVst* ie) { interfaceEffet_ = ie; }
  CInterfaceEffetVst* getInterfaceEffetVst() const { return interfaceEffet_; }
  ui::CFrame* getFrame() const { return frame_; }
  // After every entry of the same tag.
  void addParameterListener(int tag, CReceptionMiseAJourComposant* l);
  // Removes every entry of that tag and listener.
  void removeParameterListener(int tag, CReceptionMiseAJourComposant* l);
  int nombreEcouteurs(int tag) const { return static_cast<int>(registre_.count(tag)); }

  // Builders. (x, y): top-left corner in the coordinates of the container
  // that receives the widget; (offX, offY): that container's origin in the
  // frame, used for the widget's mouse area in frame coordinates.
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

  // Builders of the further widgets, which this editor does not place (gui/extra/).
  CAffichageGrid* InitAffichageGrid(long x, long y, long tag, long type, ui::IControlListener* listener,
                                    ui::CViewContainer* container);
  CAffichageStepSeq* InitAffichageStepSeq(long x, long y, long tag, long type, ui::IControlListener* listener,
                                          ui::CViewContainer* container);
  // The two ints are not used.
  CAffichageDisplay* InitDisplay(long x, long y, long tag, long type, int, int,
                                 ui::IControlListener* listener, ui::CViewContainer* container);
  CVuMetre* InitVuMetre(long x, long y, long tag, long type, ui::IControlListener* listener,
                        ui::CViewContainer* container);
  CVuMetreMulti* InitVuMetreMulti(long x, long y, long tag, long type, ui::IControlListener* listener,
                                  ui::CViewContainer* container);
  CVuMetreAiguille* InitVuMetreAiguille(long x, long y, long tag, long type, ui::IControlListener* listener,
                                        ui::CViewContainer* container);
  CAffichageNivComp* InitAffichageNivComp(long x, long y, long tag, long type, ui::IControlListener* listener,
                                          ui::CViewContainer* container);
  CAnimationHorizontale* InitAnimation(long x, long y, long tag, long type, ui::CViewContainer* container);
  CLed* InitLed(long x, long y, long tag, long type, ui::IControlListener* listener,
                ui::CViewContainer* container);
  CMatriceSwitch* InitMatriceSwitch(long x, long y, long tag, long type, ui::IControlListener* listener,
                                    ui::CViewContainer* container);
  CMatriceSwitchNouvelle* InitMatriceSwitchNouvelle(long x, long y, long tag, long type,
                                                    ui::IControlListener* listener,
                                                    ui::CViewContainer* container);
  // Registered under both tags: the ring's (tag) and the disc's (tag2).
  CBoutonRotatifDouble* InitBoutonRotatifDouble(long x, long y, long tag, long tag2, long type, int offX,
                                                int offY, ui::IControlListener* listener,
                                                ui::CViewContainer* container);
  CBoutonText* InitBoutonText(long x, long y, long tag, long type, int offX, int offY,
                              ui::IControlListener* listener, ui::CViewContainer* container);
  CElementClavier* InitClavier(long x, long y, long tag, long type, ui::IControlListener* listener,
                               ui::CViewContainer* container);

 protected:
  // Filled by the product's CreationType<Kind>.
  std::vector<CTypeBoutonLineaire> tableBoutonLineaire_;
  std::vector<CTypeBoutonRotatifDouble> tableBoutonRotatifDouble_;
  std::vector<CTypeBoutonRotatif> tableBoutonRotatif_;
  std::vector<CTypeBoutonText> tableBoutonText_;
  std::vector<CTypeSwitch> tableSwitch_;
  std::vector<CTypeSwitchXPos> tableSwitchXPos_;
  std::vector<CTypeLed> tableLed_;
  std::vector<CTypeKick> tableKick_;
  std::vector<CTypeComposant2D> tableComposant2D_;
  std::vector<CTypeAffichageCourbe> tableAffichageCourbe_;
  std::vector<CTypeAffichageNivComp> tableAffichageNivComp_;
  std::vector<CTypeAffichageGrid> tableAffichageGrid_;
  std::vector<CTypeAffichageStepSeq> tableAffichageStepSeq_;
  std::vector<CTypeChoix> tableChoix_;
  std::vector<CTypeAfficheTexte> tableAfficheTexte_;
  std::vector<CTypePopUp> tablePopUp_;
  std::vector<CTypeAnimation> tableAnimation_;
  std::vector<CTypeClavier> tableClavier_;
  std::vector<CTypeClavierNouveau> tableClavierNouveau_;
  std::vector<CTypeMatriceSwitch> tableMatriceSwitch_;
  std::vector<CTypeMatriceSwitchNouvelle> tableMatriceSwitchNouvelle_;
  std::vector<CTypeVuMetre> tableVuMetre_;
  std::vector<CTypeVuMetreMulti> tableVuMetreMulti_;
  std::vector<CTypeVuMetreAiguille> tableVuMetreAiguille_;
  std::vector<CTypeAffichageDisplay> tableDisplay_;

 private:
  // The container a builder uses and the widget's rectangle in frame coordinates.
  ui::CViewContainer* choisitContainer(ui::CViewContainer* c) const;
  ui::CRect rectFrame(const ui::CRect& r, ui::CViewContainer* c, int offX, int offY) const;
  void place(ui::CView* vue, ui::CViewContainer* c, bool marque, int tag, CReceptionMiseAJourComposant* l);

  std::multimap<int, CReceptionMiseAJourComposant*> registre_;
  CInterfaceEffetVst* interfaceEffet_ = nullptr;
  ui::CFrame* frame_;
  std::set<const ui::CView*> marques_;  // parameter controls built here
};

}  // namespace tolv
