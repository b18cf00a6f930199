#pragma once
// The help panel: a help text over a background image, word-wrapped into
// lines 13 pixels apart. The owner sizes its buffers (setNbCharMax), gives it
// a font and hands it texts; a click is remembered so that the owner can close
// the panel, and passes on to the views below.
//
// Wrapping: a line takes at most the line length in characters; when more
// text follows, it ends at its first asterisk (drawn as a space), else after
// its last full stop or space, else after its first character.

#include <functional>
#include <vector>

#include "gui/InterfaceEffetVst.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CDisplayAide : public ui::CControl {
 public:
  CDisplayAide(const ui::CRect& rect, ui::IControlListener* listener, int tag, ui::CBitmap* fond,
               CInterfaceEffetVst* interfaceEffet);

  void setFont(ui::CFontDesc* police) { police_ = police; }
  void SetTailleGUI(int t) { tailleGUI_ = t; }
  // Text capacity in bytes (terminating zero included), characters per line and
  // the index of the last line drawn. A capacity or a line length below 1 is refused.
  void setNbCharMax(int capacite, int longueurLigne, int derniereLigne);
  // Shows a copy of the text (cut to the capacity); null hides the text.
  void setPointeurAide(const char* texte);
  void setMarges(int gauche, int droite, int haut, int bas);
  void DrawStringCross(ui::CDrawContext* context, const char* texte, const ui::CRect& zone);
  int getContainerClicked();
  // Cuts the current text into the lines drawn, in order (index, text).
  void DecoupeLignes(const std::function<void(int, const char*)>& ligne);
  const char* getTexte() const { return texte_.empty() ? "" : texte_.data(); }

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;

 private:
  ui::CFontDesc* police_ = nullptr;
  ui::CRect rectAffichage_;
  [[maybe_unused]] CInterfaceEffetVst* interfaceEffet_;
  int tailleGUI_ = 0;
  int positionX_, positionY_;
  int pret_ = 0;
  int clique_ = 0;
  int marges_[4] = {1, 1, 1, 1};
  std::vector<char> texte_;
  int longueurLigne_ = 10;
  int texteActif_ = 0;
  int derniereLigne_ = 10;
  std::vector<char> ligne_;
  ui::CBitmap* bitmapFond_;
  int largeurFond_ = 0, hauteurFond_ = 0;
};

}  // namespace tolv
