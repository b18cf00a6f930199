#include "gui/toolkit/FileSelector.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gui/toolkit/Frame.h"

namespace tolv {
namespace ui {

namespace {
constexpr CCoord kLigne = 18, kHautTitre = 26, kHautBas = 64;
constexpr CColor kFond{228, 230, 233, 255}, kCadre{60, 64, 70, 255}, kListe{255, 255, 255, 255},
    kTexte{20, 20, 20, 255}, kSelection{52, 101, 164, 255};

CNewFileSelector::CrochetModal& crochet() {
  static CNewFileSelector::CrochetModal c;
  return c;
}

bool estDossier(const std::string& chemin) {
  struct stat s;
  return stat(chemin.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

std::string joint(const std::string& dossier, const std::string& nom) {
  if (!nom.empty() && nom[0] == '/') return nom;
  if (dossier.empty() || dossier.back() == '/') return dossier + nom;
  return dossier + "/" + nom;
}

// ".." and "." collapse so the folder label stays readable.
std::string normalise(const std::string& chemin) {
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
}  // namespace

void CNewFileSelector::setCrochetModal(CrochetModal c) { crochet() = std::move(c); }

CNewFileSelector* CNewFileSelector::create(CFrame* frame, Style style) {
  if (!frame) return nullptr;
  return new CNewFileSelector(frame, style);
}

bool CNewFileSelector::runModal() {
  choix.clear();
  termine = false;
  std::string dossier = dossierInitial;
  if (dossier.empty() || !estDossier(dossier)) {
    const char* home = std::getenv("HOME");
    dossier = home && estDossier(home) ? home : "/";
  }
  CRect cadre = frame->getViewSize();
  CCoord w = std::fmin(440, cadre.getWidth()), h = std::fmin(320, cadre.getHeight());
  CCoord x = std::floor((cadre.getWidth() - w) / 2), y = std::floor((cadre.getHeight() - h) / 2);
  dialogue = new CDialogueFichier(this, CRect(x, y, x + w, y + h), normalise(dossier));
  frame->addView(dialogue);
  frame->setModalView(dialogue);
  frame->setFocusView(dialogue->getChamp());
  if (crochet())
    crochet()(*this);
  else if (!frame->bouclePendant([this] { return !termine; }))
    annule();
  if (!termine) annule();
  frame->setFocusView(nullptr);
  frame->setModalView(nullptr);
  frame->removeView(dialogue, true);
  dialogue = nullptr;
  return !choix.empty();
}

void CNewFileSelector::choisit(const std::string& chemin) {
  choix.clear();
  if (!chemin.empty()) choix.push_back(chemin);
  termine = true;
}

void CNewFileSelector::annule() {
  choix.clear();
  termine = true;
}

CDialogueFichier::CDialogueFichier(CNewFileSelector* s, const CRect& r, const std::string& d)
    : CViewContainer(r), selecteur(s) {
  setTransparency(true);  // drawRect paints the dialog itself
  CCoord w = r.getWidth(), h = r.getHeight();
  champ = new CTextEdit(CRect(8, h - kHautBas + 6, w - 8, h - kHautBas + 28), this, 0, "");
  champ->setBackColor(kListe);
  champ->setFontColor(kTexte);
  champ->setFrameColor(kCadre);
  champ->setHoriAlign(kLeftText);
  champ->setFont(kNormalFontSmall);
  addView(champ);
  changeDossier(d);
}

void CDialogueFichier::changeDossier(const std::string& d) {
  dossier = d;
  entrees.clear();
  std::vector<std::string> dossiers, fichiers;
  if (DIR* rep = opendir(d.c_str())) {
    while (dirent* e = readdir(rep)) {
      std::string nom = e->d_name;
      if (nom.empty() || nom[0] == '.') continue;
      (estDossier(joint(d, nom)) ? dossiers : fichiers).push_back(nom);
    }
    closedir(rep);
  }
  std::sort(dossiers.begin(), dossiers.end());
  std::sort(fichiers.begin(), fichiers.end());
  if (d != "/") entrees.push_back("../");
  for (auto& n : dossiers) entrees.push_back(n + "/");
  for (auto& n : fichiers) entrees.push_back(n);
  premier = 0;
  selection = -1;
  invalid();
}

CRect CDialogueFichier::rectEntree(int i) const {
  CCoord haut = kHautTitre + 20 + (i - premier) * kLigne;
  return CRect(8, haut, getWidth() - 8, haut + kLigne);
}

CRect CDialogueFichier::rectBoutonOk() const {
  return CRect(getWidth() - 180, getHeight() - 30, getWidth() - 96, getHeight() - 8);
}

CRect CDialogueFichier::rectBoutonAnnuler() const {
  return CRect(getWidth() - 88, getHeight() - 30, getWidth() - 8, getHeight() - 8);
}

void CDialogueFichier::valide() {
  std::string t = champ->enEdition() ? champ->texteEnCours() : champ->getText();
  if (t.empty()) {
    if (selecteur->getStyle() == CNewFileSelector::kSelectDirectory) selecteur->choisit(dossier);
    return;
  }
  std::string chemin = normalise(joint(dossier, t));
  if (estDossier(chemin) && selecteur->getStyle() != CNewFileSelector::kSelectDirectory) {
    changeDossier(chemin);
    champ->setText("");
    return;
  }
  if (selecteur->getStyle() == CNewFileSelector::kSelectFile && access(chemin.c_str(), R_OK) != 0) return;
  selecteur->choisit(chemin);
}

void CDialogueFichier::valueChanged(CControl*) {
  // The path field committed (Return): validate what it holds.
  if (!selecteur->getFrame() || selecteur->getFrame()->getModalView() == this) valide();
}

CMouseEventResult CDialogueFichier::onMouseDown(CPoint& where, const CButtonState& buttons) {
  CPoint p = where - size.getTopLeft();
  if (rectBoutonOk().pointInside(p)) {
    valide();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  if (rectBoutonAnnuler().pointInside(p)) {
    selecteur->annule();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  int visibles = static_cast<int>((getHeight() - kHautTitre - 20 - kHautBas) / kLigne);
  for (int i = premier; i < static_cast<int>(entrees.size()) && i < premier + visibles; ++i) {
    if (!rectEntree(i).pointInside(p)) continue;
    const std::string& e = entrees[i];
    if (e.back() == '/') {
      changeDossier(normalise(joint(dossier, e.substr(0, e.size() - 1))));
    } else {
      selection = i;
      champ->setText(e.c_str());
      if (buttons.isDoubleClick()) valide();
      invalid();
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  CMouseEventResult r = CViewContainer::onMouseDown(where, buttons);
  return r == kMouseEventNotHandled ? kMouseDownEventHandledButDontNeedMovedOrUpEvents : r;
}

bool CDialogueFichier::onWheel(const CPoint&, const CMouseWheelAxis&, const float& distance,
                               const CButtonState&) {
  premier -= static_cast<int>(distance) * 3;
  int maxi = static_cast<int>(entrees.size()) - 1;
  if (premier > maxi) premier = maxi;
  if (premier < 0) premier = 0;
  invalid();
  return true;
}

int32 CDialogueFichier::onKeyDown(VstKeyCode& key) {
  if (key.virt == VKEY_ESCAPE) {
    selecteur->annule();
    return 1;
  }
  return -1;
}

void CDialogueFichier::draw(CDrawContext* context) { drawRect(context, size); }

void CDialogueFichier::drawRect(CDrawContext* context, const CRect& zone) {
  context->pushOffset(size.getTopLeft());
  CRect local(0, 0, getWidth(), getHeight());
  context->setFillColor(kFond);
  context->setFrameColor(kCadre);
  context->setLineWidth(1);
  context->drawRect(local, kDrawFilledAndStroked);
  context->setFont(kNormalFontSmall);
  context->setFontColor(kTexte);
  context->drawString(selecteur->getTitle().c_str(), CRect(8, 4, getWidth() - 8, kHautTitre), kLeftText);
  context->drawString(dossier.c_str(), CRect(8, kHautTitre, getWidth() - 8, kHautTitre + 18), kLeftText);
  CRect liste(8, kHautTitre + 20, getWidth() - 8, getHeight() - kHautBas);
  context->setFillColor(kListe);
  context->drawRect(liste, kDrawFilledAndStroked);
  context->pushClip(liste);
  for (int i = premier; i < static_cast<int>(entrees.size()); ++i) {
    CRect r = rectEntree(i);
    if (r.top >= liste.bottom) break;
    if (i == selection) {
      context->setFillColor(kSelection);
      context->drawRect(r, kDrawFilled);
    }
    context->setFontColor(i == selection ? kWhiteCColor : kTexte);
    CRect t = r;
    t.inset(6, 0);
    context->drawString(entrees[i].c_str(), t, kLeftText);
  }
  context->popClip();
  const char* ok = selecteur->getStyle() == CNewFileSelector::kSelectSaveFile ? "Save" : "Open";
  for (int b = 0; b < 2; ++b) {
    CRect r = b == 0 ? rectBoutonOk() : rectBoutonAnnuler();
    context->setFillColor(kGreyCColor);
    context->drawRect(r, kDrawFilledAndStroked);
    context->setFontColor(kWhiteCColor);
    context->drawString(b == 0 ? ok : "Cancel", r, kCenterText);
  }
  context->popOffset();
  CViewContainer::drawRect(context, zone);
}

}  // namespace ui
}  // namespace tolv
