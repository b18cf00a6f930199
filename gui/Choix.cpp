/*
 * Keeps a drop-down menu and its nested sub-menus in step with values sent from outside, and picks
 * what the closed menu shows. Value updates go through metAJour, which stores the value, makes it
 * the current entry and requests a redraw. Sub-menu picks are applied after that call, because
 * sousMenuCourant finds a sub-menu through the current entry. draw walks the same chain of current
 * entries, unless a replacement text is on.
 */
#include "gui/Choix.h"

#include <cstring>

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

CChoix::CChoix(const CRect& rect, IControlListener* listener, int tag, CBitmap* b0, CBitmap* b1, CBitmap* b2,
               long style, long r, CInterfaceEffetVst* ie)
    : COptionMenu(rect, listener, tag, b0, b1, static_cast<int32>(style)),
      interfaceEffet_(ie),
      origineX_(static_cast<int>(rect.left)),
      origineY_(static_cast<int>(rect.top)),
      rectMenu_(rect),
      images_{b0, b1, b2},
      reglage_(r),
      tagGlobal_(tag) {}

void CChoix::AjoutMenu(const char* texte, int actif) {
  addEntry(texte, actif ? CMenuItem::kNoFlags : CMenuItem::kDisabled);
}

void CChoix::AjoutSousMenu(CChoix* sousMenu, const char* titre) { addEntry(sousMenu, titre); }

void CChoix::setEntry(int index, const char* texte, int actif) {
  CMenuItem* e = getEntry(index);
  if (!e) return;
  e->setEnabled(actif != 0);
  e->setTitle(texte);
  bool separateur = texte && std::strcmp(texte, "-") == 0;
  e->setIsSeparator(separateur);
  e->setIsTitle(!separateur);
}

void CChoix::setEnable(int index, int actif) {
  if (CMenuItem* e = getEntry(index)) e->setEnabled(actif != 0);
}

void CChoix::SetOtherString(int montre, const char* texte) {
  // The size test leaves room for the terminating zero, so 511 characters is the longest text
  // copied. A null text also turns the replacement off.
  if (!texte || std::strlen(texte) >= sizeof texteAutre_) {
    remplacement_ = 0;
    return;
  }
  std::strcpy(texteAutre_, texte);
  remplacement_ = montre;
  setDirty(true);
}

// Gives null for a null menu, for no current entry and for an entry without a sub-menu, so the
// result can be passed back in to go one level deeper.
COptionMenu* CChoix::sousMenuCourant(const COptionMenu* m) const {
  CMenuItem* e = m ? m->getCurrent() : nullptr;
  return e ? e->getSubmenu() : nullptr;
}

float CChoix::getValueMenu() const {
  if ((modeAffichage_ == 1 || modeAffichage_ == 2) && sousMenuCourant(this))
    return static_cast<float>(courant_);
  return value_;
}

float CChoix::getValueSousMenu() const {
  if (modeAffichage_ == 1 || modeAffichage_ == 2)
    if (COptionMenu* s = sousMenuCourant(this)) return s->getValue();
  return value_;
}

void CChoix::metAJour(float v) {
  value_ = v;
  COptionMenu::setValue(v);
  setCurrent(static_cast<int>(v), true);
  COptionMenu::looseFocus();
  invalid();
}

void CChoix::MiseAJourComposant(int, float v) { metAJour(v); }

void CChoix::MiseAJourMenuSousMenu(int, float menu, float sousMenu) {
  // Check marks are cleared here and one level down before the new pick, since the sub-menu being
  // left could otherwise keep its old mark.
  for (int i = 0; i < getNbEntries(); ++i) {
    getEntry(i)->setChecked(false);
    if (COptionMenu* s = getSubMenu(i))
      for (int k = 0; k < s->getNbEntries(); ++k) s->getEntry(k)->setChecked(false);
  }
  metAJour(menu);
  if (COptionMenu* s = sousMenuCourant(this)) s->setCurrent(static_cast<int>(sousMenu), true);
  invalid();
}

void CChoix::MiseAJourMenuSousMenu2(int, float menu, float sousMenu, float sousMenu2) {
  metAJour(menu);
  if (COptionMenu* s = sousMenuCourant(this)) {
    s->setCurrent(static_cast<int>(sousMenu), true);
    if (COptionMenu* s2 = sousMenuCourant(s)) s2->setCurrent(static_cast<int>(sousMenu2), true);
  }
  invalid();
}

void CChoix::MiseAJourEnableMenu(float index, int actif) {
  int i = static_cast<int>(index);
  if (CMenuItem* e = getEntry(i)) {
    e->setEnabled(actif != 0);
    // The entries directly under the chosen one follow its state; levels below those are left
    // alone.
    if (COptionMenu* s = e->getSubmenu())
      for (int k = 0; k < s->getNbEntries(); ++k) s->getEntry(k)->setEnabled(actif != 0);
  }
  COptionMenu::looseFocus();
  invalid();
}

const char* CChoix::GetItemName(int index) {
  CMenuItem* e = getEntry(index);
  return e ? e->getTitle() : nullptr;
}

void CChoix::ChangementTypeComposant(int, long type) {
  // Type 0 takes the second image and other types the first. A null image leaves the present
  // background in place.
  CBitmap* b = type == 0 ? images_[1] : images_[0];
  if (b) setBackground(b);
  setDirty(true);
}

int CChoix::GetIndexVST(int x, int y) {
  return indexActif_ && rectMenu_.pointInside(CPoint(x, y)) ? getTag() : -1;
}

void CChoix::draw(CDrawContext* context) {
  if (remplacement_) {
    drawBack(context, estOuvert() ? getBackgroundWhenClick() : nullptr);
    drawText(context, texteAutre_, size_);
    setDirty(false);
    return;
  }
  COptionMenu* s = sousMenuCourant(this);
  if (modeAffichage_ == 0 || !s) {
    COptionMenu::draw(context);
    return;
  }
  drawBack(context, estOuvert() ? getBackgroundWhenClick() : nullptr);
  CMenuItem* e = s->getCurrent();
  // Mode 2 looks one level deeper than mode 1, and shows the same entry as mode 1 when there is no
  // deeper sub-menu.
  if (modeAffichage_ == 2)
    if (COptionMenu* s2 = sousMenuCourant(s)) e = s2->getCurrent();
  if (e && !e->isSeparator()) drawText(context, e->getTitle(), size_);
  setDirty(false);
}

void CChoix::setNewPosition(int x, int y) {
  // The move is applied as a difference, so sizes are kept: going from origin (10, 20) to (15, 18)
  // shifts both rectangles by +5 and -2.
  int dx = x - origineX_, dy = y - origineY_;
  origineX_ = x;
  origineY_ = y;
  rectMenu_.offset(dx, dy);
  CRect r = getViewSize();
  r.offset(dx, dy);
  setViewSize(r, true);
  setMouseableArea(r);
  setDirty(true);
  invalid();
}

}  // namespace tolv
