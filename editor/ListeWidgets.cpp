/*
 * Writes the journal of built controls out as text, one line per control: tag, kind, descriptor,
 * place, then left, top, width and height.
 */
#include <cstdio>

#include "editor/SyntheVornEdit.h"
#include "editor/SyntheVornInterfaceGUI.h"
#include "gui/Choix.h"

namespace tolv {

using namespace ui;

const char* SyntheVornEdit::NomPanneau(Panneau p) {
  // Indexed by Panneau, so the names must stand in the enum's order; one name too few would leave
  // a null pointer at the end.
  static const char* const kNoms[kNombrePanneaux] = {
      "folder-error",  "keyboard",       "seq-zoom",     "info-strip", "voices-arp", "preset-info",
      "browser",       "help",           "about",        "new-preset", "name-entry", "rename-entry",
      "delete-preset", "delete-bank",    "delete-seqs",  "midi",       "pwm1",       "pwm2",
      "split-fader",   "solo1",          "solo2",        "balance",    "bang",       "prog",
      "relaunch",      "import-problem", "factory-save", "item-gone"};
  return p >= 0 && p < kNombrePanneaux ? kNoms[p] : "?";
}

std::string SyntheVornEdit::ListeWidgets() const {
  std::string l;
  if (!interfaceGUI_) return l;
  for (const stWidgetConstruit& w : interfaceGUI_->journal()) {
    CRect r = w.vue->getViewSize();
    const char* place = "main";
    CViewContainer* parent = w.vue->getParentView();
    if (!parent) {
      // Without a parent the control is not in the view tree: a CChoix is listed as a menu,
      // anything else as kept, and its rectangle goes out unshifted.
      place = dynamic_cast<CChoix*>(w.vue) ? "menu" : "kept";
    } else if (parent != frame_) {
      // A parent that is no panel's container leaves the place at "main"; the shift below is
      // applied all the same.
      for (int p = 0; p < kNombrePanneaux; ++p)
        if (panneaux_[p].container == parent) place = NomPanneau(static_cast<Panneau>(p));
      // Panels lie directly on the frame: their rectangle is in frame pixels.
      r.offset(parent->getViewSize().left, parent->getViewSize().top);
    }
    char ligne[160];
    std::snprintf(ligne, sizeof ligne, "%d %s %d %s %d %d %d %d\n", w.tag, w.genre, w.descripteur, place,
                  static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.getWidth()),
                  static_cast<int>(r.getHeight()));
    l += ligne;
  }
  return l;
}

}  // namespace tolv
