#pragma once
// The fader: a handle picture moving over a track picture, or without a handle
// picture a coloured bar, bound to one parameter tag, vertical or horizontal.
//
// A click off the handle makes it jump there (value 1 - position / travel on a
// vertical fader); a click on it grabs it without a jump. Dragging moves the
// value by the axis offset over the travel (times the fine factor in fine
// mode); the wheel and the default shortcuts work as on the knob.

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CBoutonLineaire : public ui::CVerticalSlider, public CReceptionMiseAJourComposant {
 public:
  CBoutonLineaire(const ui::CRect& rect, ui::IControlListener* listener, int tag, int positionMin,
                  int positionMax, ui::CBitmap* poignee, ui::CBitmap* piste, const ui::CPoint& decalage,
                  CInterfaceEffetVst* interfaceEffet, ui::CViewContainer* container, float facteurFin,
                  const ui::CRect& rectFrame, int horizontal, int bipolaire);

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  bool onWheel(const ui::CPoint& where, const ui::CMouseWheelAxis& axis, const float& distance,
               const ui::CButtonState& buttons) override;

  void MiseAJourComposant(int tag, float valeur) override;
  void AddRemoveComposant(int tag, int montre) override;
  int GetIndexVST(int x, int y) override;
  void ChangementTypeComposant(int tag, long type) override;
  int GetTagVST() override { return getTag(); }
  ui::CBitmap* GetBackground() override { return getBackground(); }

  // Sets handle picture 0, 1 or 2 (non-null pictures only).
  void setImageBouton(int index, ui::CBitmap* image);
  // Setters with no caller in the instrument.
  void setTypeSouris(int mode, int largeurPas, int index, int indexBas, int indexHaut);
  void setFacteurNormal(float f) { facteurNormal_ = f; }
  void setForceInit(int saut) { sautActif_ = saut; }
  void setColor(int index, ui::CColor c);
  void setNewSize(int largeur, int hauteur);
  void setNewPosition(int x, int y);

  int getCourse() const { return course_; }
  int getDebutCourse() const { return debutCourse_; }
  // The handle rectangle for the current value (container coordinates).
  ui::CRect rectPoignee() const;

 private:
  double positionAxe(const ui::CPoint& p) const;
  ui::CViewContainer* container_;
  CInterfaceEffetVst* interfaceEffet_;
  float facteurFin_, facteurNormal_ = 1.f;
  int sautActif_ = 1;
  float pasMolette_;
  int origineX_, origineY_, largeur_, hauteur_;
  int decalageX_;
  int debutCourse_, course_;
  int horizontal_, bipolaire_, dessine_;
  int largeurPoignee_, hauteurPoignee_;
  ui::CColor couleurs_[4];
  ui::CBitmap* images_[3] = {nullptr, nullptr, nullptr};
  ui::CRect boiteLocale_, boiteFrame_, rectDessin_;
  int montre_ = 1;
  int modeSouris_ = 0, largeurPas_ = -1, indexPropre_ = 0, indexBas_ = 0, indexHaut_ = 0;
  int schema_ = 0, fin_ = 0, toucheDefaut_ = 0, sansGlisse_ = 0;
  float valeurDepart_ = 0;
  int ancre_ = 0, ancreTravers_ = 0;
};

}  // namespace tolv
