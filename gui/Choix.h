#pragma once
// The drop-down choice list: an option menu whose face shows its current
// entry, an entry of a sub-menu (display modes 1 and 2) or a replacement text.
// Sub-menus are CChoix objects with tags of their own; a pick is reported by
// the menu that holds the entry, with the entry's index as its value.

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/OptionMenu.h"

namespace tolv {

class CChoix : public ui::COptionMenu, public CReceptionMiseAJourComposant {
 public:
  CChoix(const ui::CRect& rect, ui::IControlListener* listener, int tag, ui::CBitmap* b0, ui::CBitmap* b1,
         ui::CBitmap* b2, long style, long reglage, CInterfaceEffetVst* interfaceEffet);

  // Appends an entry ("-" makes a separator), enabled when `actif` is not 0.
  void AjoutMenu(const char* texte, int actif);
  void AjoutSousMenu(CChoix* sousMenu, const char* titre);
  void setEntry(int index, const char* texte, int actif);
  void setEnable(int index, int actif);
  void SetSousMenuDisplayMode(int mode, int) { modeAffichage_ = mode; }
  int GetTagGlobal() const { return tagGlobal_; }
  void SetTagGlobal(int t) { tagGlobal_ = t; }
  int GetTagMenu() const { return tagMenu_; }
  void SetTagMenu(int t) { tagMenu_ = t; }
  int GetTagParent() const { return tagParent_; }
  void SetTagParent(int t) { tagParent_ = t; }
  // With a non-zero flag the face shows `texte` instead of an entry; a text of
  // 512 characters or more turns the replacement off and keeps the old text.
  void SetOtherString(int montre, const char* texte);
  float getValueMenu() const;
  float getValueSousMenu() const;

  void draw(ui::CDrawContext* context) override;
  ui::int32 onKeyDown(ui::VstKeyCode&) override { return -1; }
  ui::CMouseEventResult onMouseUp(ui::CPoint&, const ui::CButtonState&) override {
    return ui::kMouseEventNotImplemented;
  }

  void MiseAJourComposant(int tag, float valeur) override;
  void ChangementTypeComposant(int tag, long type) override;
  int GetIndexVST(int x, int y) override;
  int GetTagVST() override { return getTag(); }
  ui::CBitmap* GetBackground() override { return getBackground(); }
  void MiseAJourMenuSousMenu(int tag, float menu, float sousMenu) override;
  void MiseAJourMenuSousMenu2(int tag, float menu, float sousMenu, float sousMenu2) override;
  void MiseAJourEnableMenu(float index, int actif) override;
  const char* GetItemName(int index) override;
  void setNewPosition(int x, int y);

  bool remplacementActif() const { return remplacement_ != 0; }
  const char* texteRemplacement() const { return texteAutre_; }

 private:
  ui::COptionMenu* sousMenuCourant(const ui::COptionMenu* m) const;
  void metAJour(float valeur);
  [[maybe_unused]] CInterfaceEffetVst* interfaceEffet_;
  int origineX_, origineY_;
  ui::CRect rectMenu_;
  ui::CBitmap* images_[3];
  [[maybe_unused]] long reglage_;
  int indexActif_ = 1;
  int remplacement_ = 0;
  char texteAutre_[512] = {};
  int modeAffichage_ = 0;
  int tagGlobal_, tagMenu_ = 0, tagParent_ = 0;
};

}  // namespace tolv
