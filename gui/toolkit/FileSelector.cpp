/*
 * Runs a file or folder chooser drawn as a modal view inside the plug-in's own frame, over a
 * listing read with opendir and stat. The selector puts up the dialog, and the dialog's handlers
 * answer through choisit() or annule(), which record the result and set termine_. Removal is left
 * to retire(), so a dialog is not taken down from inside its own key or mouse handler. runModal()
 * does the whole sequence in one call, while lance() returns with the dialog still up, to be ended
 * by a later retire().
 */
#include "gui/toolkit/FileSelector.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gui/Palette.h"
#include "gui/toolkit/Frame.h"

namespace tolv {
namespace ui {

namespace {
// kHautBas is the strip under the list that holds the path field and, below it, the two buttons.
constexpr CCoord kLigne = 18, kHautTitre = 26, kHautBas = 64;
// Dark like the instrument: a panel, the list and the name field as wells with
// light text, the selected entry on the accent.
constexpr CColor kFond = palette::kPanneau, kCadre = palette::kCadre, kListe = palette::kPuits,
                 kTexte = palette::kTexteValeur, kSelection = palette::kAccent,
                 kTexteSelection = palette::kTexteSurAccent;

// One hook for the process, shared by every selector and built on first use.
CNewFileSelector::CrochetModal& crochet() {
  static CNewFileSelector::CrochetModal c;
  return c;
}

// stat follows symbolic links, so a link to a folder counts as a folder; a path that cannot be
// examined counts as none.
bool estDossier(const std::string& chemin) {
  struct stat s;
  return stat(chemin.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// An absolute name replaces the folder, which lets a full path be typed in the field.
std::string joint(const std::string& dossier, const std::string& nom) {
  if (!nom.empty() && nom[0] == '/') return nom;
  if (dossier.empty() || dossier.back() == '/') return dossier + nom;
  return dossier + "/" + nom;
}

// ".." and "." collapse so the folder label stays readable.
std::string normalise(const std::string& chemin) {
  // Splits on '/' and keeps a stack of parts: "/a/b/../c" pushes a and b, pops b, pushes c and
  // gives "/a/c". A ".." at the root is dropped, and the result begins with '/' even for relative
  // input.
  std::vector<std::string> parties;
  size_t i = 0;
  while (i <= chemin.size()) {
    size_t j = chemin.find('/', i);
    if (j == std::string::npos) j = chemin.size();
    std::string p = chemin.substr(i, j - i);
    if (p == "..") {
      if (!parties.empty()) parties.pop_back();
    } else if (!p.empty() && p != ".") {
      parties.push_back(p);
    }
    i = j + 1;
  }
  std::string r;
  for (auto& p : parties) r += "/" + p;
  return r.empty() ? "/" : r;
}

// The path field keeps the keyboard while its dialog is open. Return hands
// what is typed to the dialog without ending the edit, so that a path it
// refuses (a missing file, a folder it enters, nothing typed) leaves the
// field ready for more keys; Escape closes the dialog, rather than ending
// the edit and leaving an open dialog without the keyboard.
class CChampChemin : public CTextEdit {
 public:
  CChampChemin(const CRect& size, CDialogueFichier* dialogue)
      : CTextEdit(size, nullptr, 0, ""), dialogue_(dialogue) {}
  int32 onKeyDown(VstKeyCode& key) override {
    if (enEdition()) {
      if (key.virt == VKEY_RETURN || key.virt == VKEY_ENTER) {
        dialogue_->valide();
        return 1;
      }
      // Goes straight to the dialog, whose handler cancels the selector.
      if (key.virt == VKEY_ESCAPE) return dialogue_->onKeyDown(key);
    }
    return CTextEdit::onKeyDown(key);
  }

 private:
  CDialogueFichier* dialogue_;
};
}  // namespace

void CNewFileSelector::setCrochetModal(CrochetModal c) { crochet() = std::move(c); }

CNewFileSelector* CNewFileSelector::create(CFrame* frame, Style style) {
  if (!frame) return nullptr;
  return new CNewFileSelector(frame, style);
}

// Clears the previous result before showing the dialog, since termine_ is what the modal loop
// waits on. A missing start folder falls back to HOME, then to "/".
void CNewFileSelector::montre() {
  choix_.clear();
  termine_ = false;
  std::string dossier = dossierInitial_;
  if (dossier.empty() || !estDossier(dossier)) {
    const char* home = std::getenv("HOME");
    dossier = home && estDossier(home) ? home : "/";
  }
  CRect cadre = frame_->getViewSize();
  // At most 440 by 320, shrunk to a smaller frame and centred on whole pixels: a 601-wide frame
  // gives x = floor(80.5) = 80.
  CCoord w = std::fmin(440, cadre.getWidth()), h = std::fmin(320, cadre.getHeight());
  CCoord x = std::floor((cadre.getWidth() - w) / 2), y = std::floor((cadre.getHeight() - h) / 2);
  dialogue_ = new CDialogueFichier(this, CRect(x, y, x + w, y + h), normalise(dossier));
  frame_->addView(dialogue_);
  frame_->setModalView(dialogue_);
  frame_->setFocusView(dialogue_->getChamp());
}

// Does nothing without a dialog, so a second call is harmless. A dialog still unanswered counts as
// cancelled. Focus and modality are released while the view still exists, before the frame removes
// it.
void CNewFileSelector::retire() {
  if (!dialogue_) return;
  if (!termine_) annule();
  frame_->setFocusView(nullptr);
  frame_->setModalView(nullptr);
  frame_->removeView(dialogue_, true);
  dialogue_ = nullptr;
}

bool CNewFileSelector::runModal() {
  montre();
  // A hook takes the place of the event loop and answers by itself; retire() cancels if it did
  // not. A loop that reports failure also counts as a cancel.
  if (crochet())
    crochet()(*this);
  else if (!frame_->bouclePendant([this] { return !termine_; }))
    annule();
  retire();
  return !choix_.empty();
}

bool CNewFileSelector::lance() {
  montre();
  if (crochet()) crochet()(*this);
  return true;
}

// An empty path ends the dialog with no choice, the same outcome as a cancel.
void CNewFileSelector::choisit(const std::string& chemin) {
  choix_.clear();
  if (!chemin.empty()) choix_.push_back(chemin);
  termine_ = true;
}

void CNewFileSelector::annule() {
  choix_.clear();
  termine_ = true;
}

CDialogueFichier::CDialogueFichier(CNewFileSelector* s, const CRect& r, const std::string& d)
    : CViewContainer(r), selecteur_(s) {
  setTransparency(true);  // drawRect paints the dialog itself
  CCoord w = r.getWidth(), h = r.getHeight();
  champ_ = new CChampChemin(CRect(8, h - kHautBas + 6, w - 8, h - kHautBas + 28), this);
  champ_->setBackColor(kListe);
  champ_->setFontColor(kTexte);
  champ_->setFrameColor(kCadre);
  champ_->setHoriAlign(kLeftText);
  champ_->setFont(kNormalFontSmall);
  addView(champ_);
  changeDossier(d);
}

// A folder that cannot be opened gives a list without its contents, but "../" remains as the way
// back.
void CDialogueFichier::changeDossier(const std::string& d) {
  dossier_ = d;
  entrees_.clear();
  std::vector<std::string> dossiers, fichiers;
  if (DIR* rep = opendir(d.c_str())) {
    while (dirent* e = readdir(rep)) {
      std::string nom = e->d_name;
      // Skips hidden entries along with "." and ".."; the parent is added by hand below, except at
      // the root.
      if (nom.empty() || nom[0] == '.') continue;
      (estDossier(joint(d, nom)) ? dossiers : fichiers).push_back(nom);
    }
    closedir(rep);
  }
  std::sort(dossiers.begin(), dossiers.end());
  std::sort(fichiers.begin(), fichiers.end());
  if (d != "/") entrees_.push_back("../");
  // The trailing '/' marks a folder, and onMouseDown relies on it to tell folders from files.
  for (auto& n : dossiers) entrees_.push_back(n + "/");
  for (auto& n : fichiers) entrees_.push_back(n);
  premier_ = 0;
  selection_ = -1;
  invalid();
}

// Relative to the dialog and to the scroll position: with premier_ = 2, entry 5 starts at 26 + 20
// + 3 * 18 = 100.
CRect CDialogueFichier::rectEntree(int i) const {
  CCoord haut = kHautTitre + 20 + (i - premier_) * kLigne;
  return CRect(8, haut, getWidth() - 8, haut + kLigne);
}

CRect CDialogueFichier::rectBoutonOk() const {
  return CRect(getWidth() - 180, getHeight() - 30, getWidth() - 96, getHeight() - 8);
}

CRect CDialogueFichier::rectBoutonAnnuler() const {
  return CRect(getWidth() - 88, getHeight() - 30, getWidth() - 8, getHeight() - 8);
}

// Shared by Return, the OK button and a double click. It may leave the dialog open: on empty text
// outside folder selection, on entering a folder, or on an unreadable file.
void CDialogueFichier::valide() {
  std::string t = champ_->enEdition() ? champ_->texteEnCours() : champ_->getText();
  if (t.empty()) {
    if (selecteur_->getStyle() == CNewFileSelector::kSelectDirectory) selecteur_->choisit(dossier_);
    return;
  }
  std::string chemin = normalise(joint(dossier_, t));
  if (estDossier(chemin) && selecteur_->getStyle() != CNewFileSelector::kSelectDirectory) {
    changeDossier(chemin);
    // Emptied so that the name just entered is not applied again inside the new folder.
    champ_->setText("");
    return;
  }
  // Only opening needs a readable file; a save may name one that does not exist yet.
  if (selecteur_->getStyle() == CNewFileSelector::kSelectFile && access(chemin.c_str(), R_OK) != 0) return;
  selecteur_->choisit(chemin);
}

CMouseEventResult CDialogueFichier::onMouseDown(CPoint& where, const CButtonState& buttons) {
  // The press arrives in the parent's coordinates, while the rectangles are relative to the
  // dialog.
  CPoint p = where - size_.getTopLeft();
  if (rectBoutonOk().pointInside(p)) {
    valide();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  if (rectBoutonAnnuler().pointInside(p)) {
    selecteur_->annule();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  // Whole rows only: at a height of 320, 210 / 18 gives 11. A twelfth is drawn cut off and takes
  // no click.
  int visibles = static_cast<int>((getHeight() - kHautTitre - 20 - kHautBas) / kLigne);
  for (int i = premier_; i < static_cast<int>(entrees_.size()) && i < premier_ + visibles; ++i) {
    if (!rectEntree(i).pointInside(p)) continue;
    const std::string& e = entrees_[i];
    if (e.back() == '/') {
      // The new path is a separate string, complete before changeDossier clears the list that e
      // refers into.
      changeDossier(normalise(joint(dossier_, e.substr(0, e.size() - 1))));
    } else {
      selection_ = i;
      champ_->setText(e.c_str());
      if (buttons.isDoubleClick()) valide();
      invalid();
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  CMouseEventResult r = CViewContainer::onMouseDown(where, buttons);
  // A press nobody used is still reported as handled, so it ends at the dialog.
  return r == kMouseEventNotHandled ? kMouseDownEventHandledButDontNeedMovedOrUpEvents : r;
}

bool CDialogueFichier::onWheel(const CPoint&, const CMouseWheelAxis&, const float& distance,
                               const CButtonState&) {
  premier_ -= static_cast<int>(distance) * 3;
  int maxi = static_cast<int>(entrees_.size()) - 1;
  // The order matters: an empty list makes maxi -1, which the next test brings back to 0. The last
  // entry can scroll up to the top row.
  if (premier_ > maxi) premier_ = maxi;
  if (premier_ < 0) premier_ = 0;
  invalid();
  return true;
}

int32 CDialogueFichier::onKeyDown(VstKeyCode& key) {
  if (key.virt == VKEY_ESCAPE) {
    selecteur_->annule();
    return 1;
  }
  return -1;
}

void CDialogueFichier::draw(CDrawContext* context) { drawRect(context, size_); }

void CDialogueFichier::drawRect(CDrawContext* context, const CRect& zone) {
  context->pushOffset(size_.getTopLeft());
  CRect local(0, 0, getWidth(), getHeight());
  context->setFillColor(kFond);
  context->setFrameColor(kCadre);
  context->setLineWidth(1);
  context->drawRect(local, kDrawFilledAndStroked);
  context->setFont(kNormalFontSmall);
  context->setFontColor(kTexte);
  context->drawString(selecteur_->getTitle().c_str(), CRect(8, 4, getWidth() - 8, kHautTitre), kLeftText);
  context->drawString(dossier_.c_str(), CRect(8, kHautTitre, getWidth() - 8, kHautTitre + 18), kLeftText);
  CRect liste(8, kHautTitre + 20, getWidth() - 8, getHeight() - kHautBas);
  context->setFillColor(kListe);
  context->drawRect(liste, kDrawFilledAndStroked);
  // Keeps the last, partly visible row from painting over the field below the list.
  context->pushClip(liste);
  for (int i = premier_; i < static_cast<int>(entrees_.size()); ++i) {
    CRect r = rectEntree(i);
    if (r.top >= liste.bottom) break;
    if (i == selection_) {
      context->setFillColor(kSelection);
      context->drawRect(r, kDrawFilled);
    }
    context->setFontColor(i == selection_ ? kTexteSelection : kTexte);
    CRect t = r;
    t.inset(6, 0);
    context->drawString(entrees_[i].c_str(), t, kLeftText);
  }
  context->popClip();
  const char* ok = selecteur_->getStyle() == CNewFileSelector::kSelectSaveFile ? "Save" : "Open";
  for (int b = 0; b < 2; ++b) {
    CRect r = b == 0 ? rectBoutonOk() : rectBoutonAnnuler();
    context->setFillColor(kGreyCColor);
    context->drawRect(r, kDrawFilledAndStroked);
    context->setFontColor(kWhiteCColor);
    context->drawString(b == 0 ? ok : "Cancel", r, kCenterText);
  }
  context->popOffset();
  // Children are drawn last, over the panel, and after the offset is popped because zone is in the
  // parent's coordinates.
  CViewContainer::drawRect(context, zone);
}

}  // namespace ui
}  // namespace tolv
