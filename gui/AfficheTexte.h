#pragma once
// Text widgets: a read-only line showing a prefix and the current value text
// of its parameter, and a one-line entry field whose committed text goes to
// its listener (the editor reads it with getText()).

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CAfficheTexte : public ui::CParamDisplay, public CReceptionMiseAJourComposant {
 public:
  // The listener is not kept: the display reports nothing. The prefix is cut at 255 characters.
  CAfficheTexte(const ui::CRect& rect, ui::IControlListener* listener, int tag, ui::CBitmap* fond, long style,
                CInterfaceEffetVst* interfaceEffet, ui::CViewContainer* container, const char* prefixe);
  void draw(ui::CDrawContext* context) override;
  void drawBack(ui::CDrawContext* context, ui::CBitmap* remplacement = nullptr) override {
    CParamDisplay::drawBack(context, remplacement);
  }
  void MiseAJourComposant(int tag, float valeur) override;
  void AddRemoveComposant(int tag, int montre) override;
  // Prefix and value text as last drawn (cut at 255 characters).
  const char* texteCompose() const { return compose_; }
  // A text shown in place of the plug-in's value text (cut at 255
  // characters); null gives the value text back.
  void setTexteImpose(const char* texte);

 private:
  CInterfaceEffetVst* interfaceEffet_;
  ui::CViewContainer* container_;
  int montre_ = 1;
  bool impose_ = false;
  char texteImpose_[256] = {};
  char compose_[256] = {};
  char prefixe_[256] = {};
};

class CEditTexte : public ui::CTextEdit, public CReceptionMiseAJourComposant {
 public:
  CEditTexte(const ui::CRect& rect, ui::IControlListener* listener, int tag, ui::CBitmap* fond, long style,
             CInterfaceEffetVst* interfaceEffet, ui::CViewContainer* container);
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  void MiseAJourComposant(int tag, float valeur) override;
  void AddRemoveComposant(int tag, int montre) override;
  void setNewPosition(int x, int y);

 private:
  CInterfaceEffetVst* interfaceEffet_;
  ui::CViewContainer* container_;
  int montre_ = 1;
  int posX_, posY_;
};

}  // namespace tolv
