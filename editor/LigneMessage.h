#pragma once
// A line of text the editor writes into a panel (what a failed write was
// doing, why a name was not taken), drawn over the panel's bitmap in the type
// scale of the artwork; a line feed in the text starts a second line.
// It takes no mouse: clicks reach the panel's buttons.

#include <string>

#include "gui/Palette.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CLigneMessage : public ui::CParamDisplay {
 public:
  CLigneMessage(const ui::CRect& r, palette::NiveauTexte niveau, double diviseur);
  void setTexte(const char* texte);
  const char* texte() const { return texte_.c_str(); }
  void draw(ui::CDrawContext* context) override;

 private:
  std::string texte_;
};

}  // namespace tolv
