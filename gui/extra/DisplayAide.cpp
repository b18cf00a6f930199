/*
 * Keeps its own copy of a help text and cuts it into lines each time it draws. setNbCharMax must
 * come first, since it allocates the text and line buffers, and draw does nothing until sizes,
 * font and an active text are all present. DecoupeLignes does the wrapping and hands each line to
 * a callback, which draw uses to place it.
 */
#include "gui/extra/DisplayAide.h"

#include <cstring>

#include "gui/extra/CouleursExtra.h"
#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

CDisplayAide::CDisplayAide(const CRect& rect, IControlListener* listener, int tag, CBitmap* fond,
                           CInterfaceEffetVst* ie)
    : CControl(rect, listener, tag, fond),
      rectAffichage_(rect),
      interfaceEffet_(ie),
      positionX_(static_cast<int>(rect.left)),
      positionY_(static_cast<int>(rect.top)),
      bitmapFond_(fond) {
  if (fond) {
    largeurFond_ = static_cast<int>(fond->getWidth());
    hauteurFond_ = static_cast<int>(fond->getHeight());
  }
}

void CDisplayAide::setNbCharMax(int capacite, int longueurLigne, int derniereLigne) {
  if (capacite < 1 || longueurLigne < 1) return;
  derniereLigne_ = derniereLigne;
  // The extra bytes leave room for the terminating zero after a full line.
  if (longueurLigne != longueurLigne_ || ligne_.empty()) ligne_.assign(longueurLigne + 10, 0);
  longueurLigne_ = longueurLigne;
  // An unchanged capacity keeps the current text, while a new one clears it.
  if (static_cast<size_t>(capacite) != texte_.size()) texte_.assign(capacite, 0);
  pret_ = 1;
}

void CDisplayAide::setPointeurAide(const char* texte) {
  if (texte) {
    if (!texte_.empty()) {
      size_t n = std::strlen(texte);
      // One byte is kept for the terminating zero: a capacity of 100 holds 99 characters.
      if (n > texte_.size() - 1) n = texte_.size() - 1;  // cut to the capacity
      std::memcpy(texte_.data(), texte, n);
      texte_[n] = 0;
    }
    texteActif_ = 1;
    setDirty(true);
    invalid();
  } else {
    // Hiding asks for a redraw only if a text was showing; the copied text stays in the buffer.
    if (texteActif_) {
      setDirty(true);
      invalid();
    }
    texteActif_ = 0;
  }
}

void CDisplayAide::setMarges(int gauche, int droite, int haut, int bas) {
  marges_[0] = gauche;
  marges_[1] = droite;
  marges_[2] = haut;
  marges_[3] = bas;
}

void CDisplayAide::DrawStringCross(CDrawContext* context, const char* texte, const CRect& zone) {
  context->drawString(texte, zone, kLeftText, true);
}

// Reading the click also clears it, so each click is reported once.
int CDisplayAide::getContainerClicked() {
  int c = clique_;
  clique_ = 0;
  return c;
}

// With a line length of 8, "Press the knob" first yields "Press th", is cut after its last space
// to "Press ", and leaves "the knob", which fits whole. The callback's pointer refers to a buffer
// reused for the next line.
void CDisplayAide::DecoupeLignes(const std::function<void(int, const char*)>& dessine) {
  if (texte_.empty() || ligne_.empty() || texte_[0] == 0) return;
  const char* t = texte_.data();
  int reste = static_cast<int>(std::strlen(t)), debut = 0, index = 0;
  int l = longueurLigne_;
  while (true) {
    int n = l < reste ? l : reste;
    std::memcpy(ligne_.data(), t + debut, n);
    int longueur = reste;
    // A remainder that fits is passed on unchanged, including any asterisk in it.
    if (l < reste) {
      const char* etoile = static_cast<const char*>(std::memchr(ligne_.data(), '*', n));
      if (etoile) {
        longueur = static_cast<int>(etoile - ligne_.data()) + 1;
        ligne_[longueur - 1] = ' ';
      } else {
        // Taking at least one character guarantees progress, so a long word without a break cannot
        // loop forever.
        longueur = 1;
        for (int j = n - 1; j >= 0; --j)
          if (ligne_[j] == '.' || ligne_[j] == ' ') {
            longueur = j + 1;
            break;
          }
      }
    }
    ligne_[longueur] = 0;
    dessine(index, ligne_.data());
    if (index == derniereLigne_) return;
    reste -= longueur;
    if (reste <= 0) return;
    debut += longueur;
    ++index;
  }
}

void CDisplayAide::draw(CDrawContext* context) {
  // With no active text, even the background is left undrawn.
  if (!pret_ || !police_ || !texteActif_) return;
  if (bitmapFond_) bitmapFond_->draw(context, rectAffichage_);
  context->setFont(police_, police_->getSize(), police_->getStyle());
  context->setFontColor(couleurs_extra::kTexteMenu);
  DecoupeLignes([&](int i, const char* texte) {
    // With the default top margin of 1, the line of index 2 starts 27 pixels below the panel's
    // top.
    double x = positionX_ + marges_[0], y = positionY_ + marges_[2] + 13 * i;
    DrawStringCross(context, texte, CRect(x, y, x + largeurFond_ - marges_[1], y + 13));
  });
  setDirty(false);
}

CMouseEventResult CDisplayAide::onMouseDown(CPoint&, const CButtonState&) {
  clique_ = 1;
  return kMouseEventNotHandled;
}

}  // namespace tolv
