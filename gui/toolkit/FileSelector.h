#pragma once
// A file selector: our own modal dialog on the frame, a folder list and a path
// field with Open (or Save) and Cancel. The path field has the keyboard while
// the dialog is open: Return validates what it holds (the dialog stays open
// on a path it refuses), Escape cancels the dialog.
//
// runModal() shows the dialog as the frame's modal view and runs the frame's
// event loop until the user closes it. A test seam (setCrochetModal) replaces
// that loop: the hook receives the selector with its dialog open and may
// drive the dialog with events or choose a path directly. Without a window
// and without a hook the dialog is cancelled at once.

#include <functional>
#include <string>
#include <vector>

#include "gui/toolkit/Control.h"

namespace tolv {
namespace ui {

class CFrame;
class CNewFileSelector;

class CDialogueFichier : public CViewContainer {
 public:
  CDialogueFichier(CNewFileSelector* selecteur, const CRect& size, const std::string& dossier);
  void draw(CDrawContext* context) override;
  void drawRect(CDrawContext* context, const CRect& zone) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
               const CButtonState& buttons) override;
  int32 onKeyDown(VstKeyCode& key) override;

  const std::string& getDossier() const { return dossier_; }
  void changeDossier(const std::string& d);
  const std::vector<std::string>& getEntrees() const { return entrees_; }
  CTextEdit* getChamp() const { return champ_; }
  // Frame-independent geometry (dialog coordinates) for tests and tools.
  CRect rectEntree(int i) const;
  CRect rectBoutonOk() const;
  CRect rectBoutonAnnuler() const;
  // Validates the path field: a folder is entered, a file chosen.
  void valide();

 private:
  CNewFileSelector* selecteur_;
  std::string dossier_;
  std::vector<std::string> entrees_;  // folders end with '/'
  int premier_ = 0;
  int selection_ = -1;
  CTextEdit* champ_;
};

class CNewFileSelector : public CBaseObject {
 public:
  enum Style { kSelectFile = 0, kSelectSaveFile, kSelectDirectory };
  static CNewFileSelector* create(CFrame* frame, Style style = kSelectFile);

  void setTitle(const char* t) { titre_ = t ? t : ""; }
  const std::string& getTitle() const { return titre_; }
  void setAllowMultiFileSelection(bool v) { multiple_ = v; }
  void setInitialDirectory(const char* d) { dossierInitial_ = d ? d : ""; }
  Style getStyle() const { return style_; }

  // Shows the dialog until the user closes it; true when a file was chosen.
  // It runs its own event loop: for offscreen use and tools, never in a host.
  bool runModal();
  // Shows the dialog and returns at once: the frame's events, which the
  // host's run loop delivers, drive it. Its owner polls estTermine() (from
  // its idle timer), reads the choice, then calls retire(); a modal hook set
  // by setCrochetModal answers at once, as it does for runModal.
  bool lance();
  bool estTermine() const { return termine_; }
  // Takes the dialog off the frame (cancelling it when it is still open).
  void retire();
  int32 getNumSelectedFiles() const { return static_cast<int32>(choix_.size()); }
  const char* getSelectedFile(int32 i) const {
    return i >= 0 && i < getNumSelectedFiles() ? choix_[i].c_str() : nullptr;
  }

  // Ends the running dialog with `chemin` chosen, or with nothing.
  void choisit(const std::string& chemin);
  void annule();
  CDialogueFichier* getDialogue() const { return dialogue_; }
  CFrame* getFrame() const { return frame_; }

  using CrochetModal = std::function<void(CNewFileSelector&)>;
  static void setCrochetModal(CrochetModal crochet);

 private:
  CNewFileSelector(CFrame* f, Style s) : frame_(f), style_(s) {}
  void montre();
  CFrame* frame_;
  Style style_;
  std::string titre_, dossierInitial_;
  bool multiple_ = false;
  bool termine_ = false;
  std::vector<std::string> choix_;
  CDialogueFichier* dialogue_ = nullptr;
};

}  // namespace ui
}  // namespace tolv
