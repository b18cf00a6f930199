#pragma once
// The value bubble: a small view that never takes the mouse, placed by the
// editor near the pointer to show a parameter's name, value text and unit.

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/View.h"

namespace tolv {

class CPopUp : public ui::CView, public CReceptionMiseAJourComposant {
 public:
  CPopUp(const ui::CRect& rect, ui::CBitmap* b0, ui::CBitmap* b1, ui::CBitmap* b2, ui::CBitmap* b3,
         const ui::CPoint& decalage, CInterfaceEffetVst* interfaceEffet, ui::CViewContainer* container);
  ~CPopUp() override;

  // Remembers the parameter (-1: nothing else changes) and builds the text:
  // with `avecNom` the name and " : ", then `texte` when given, else the value
  // text, then a blank and the unit when the value text has two characters or
  // more and the unit is not empty. The text is cut at 255 characters.
  // The bubble keeps its top-left corner and is sized to its text.
  void SetIndexParametre(int index, int avecNom, const char* texte);
  // Takes the first picture as background; sized to the text at the position
  // given last (the picture's height, the text's width and padding).
  void SelectTaille();
  void SetPosition(int x, int y) {
    posX_ = x;
    posY_ = y;
  }
  int getWidthtext() const { return largeurTexte_; }
  void setFont(ui::CFontDesc* f);
  const char* getTexte() const { return texte_; }

  void draw(ui::CDrawContext* context) override;
  void MiseAJourComposant(int, float) override { setDirty(true); }
  void AddRemoveComposant(int tag, int montre) override;
  int GetIndexVST(int, int) override { return -1; }
  int GetTagVST() override { return -1; }

 private:
  static constexpr ui::CCoord kMarge = 8;  // text padding on each side
  static constexpr ui::CCoord kBout = 8;   // rounded ends of the picture, kept unstretched
  void redimensionne();
  CInterfaceEffetVst* interfaceEffet_;
  ui::CBitmap* images_[4];
  ui::CViewContainer* container_;
  int montre_ = 1;
  int indexParametre_ = -1;
  int posX_ = 10, posY_ = 10;
  int largeurTexte_ = 10;
  char texte_[256] = " ";
  ui::CBitmap* imageCourante_;
  ui::CFontDesc* police_;
};

}  // namespace tolv
