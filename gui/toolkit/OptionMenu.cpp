/*
 * Builds a drop-down menu control and the popup view that shows it. A press or key on the control
 * puts a popup as large as the frame on top of it as the modal view, which then tracks the pointer
 * and keyboard through a stack of open levels, the root menu first and one sub-menu per further
 * level. A pick closes the popup first and then goes through the root menu, which updates the
 * current entries and notifies. References keep this together: an item holds its sub-menu, each
 * open level holds its menu, and the popup holds the root.
 */
#include "gui/toolkit/OptionMenu.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/Palette.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/Frame.h"

namespace tolv {
namespace ui {

namespace {
// An open menu is a dark well like the fields: light text, the hovered entry
// on the accent.
constexpr CColor kFondBoite = palette::kPuits;
constexpr CColor kCadreBoite = palette::kCadre;
constexpr CColor kTexteBoite = palette::kTexteValeur;
constexpr CColor kTexteInactif = palette::kTexteInactif;
constexpr CColor kSurvol = palette::kAccent;
constexpr CColor kTexteSurvol = palette::kTexteSurAccent;
constexpr CColor kSeparateur = palette::kCadre;
// The left margin leaves room for the tick, drawn 6 to 15 pixels in, and the right one for the
// sub-menu triangle. The last value is the least width of a column.
constexpr CCoord kMargeGauche = 20, kMargeDroite = 22, kLargeurMin = 60;
// A sub-menu tree is searched this deep at most when a pick is followed up.
constexpr int kProfondeurMax = 8;

CCoord largeurTexte(const char* t, CFontDesc* police) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  CCoord w;
  {
    // Measuring needs a context, so a 1x1 scratch surface stands in for the screen. The inner
    // scope ends the context before its surface is destroyed.
    CDrawContext c(s);
    c.setFont(police);
    w = c.getStringWidth(t);
  }
  cairo_surface_destroy(s);
  return w;
}
}  // namespace

// A title of "-" makes the item a separator whatever flags were passed, and a null title becomes
// an empty one. The item takes its own reference on the sub-menu, so the caller keeps the one it
// had.
CMenuItem::CMenuItem(const char* t, int32 f, COptionMenu* sm) : titre_(t ? t : ""), flags_(f), sousMenu_(sm) {
  if (titre_ == "-") flags_ |= kSeparator;
  if (sousMenu_) sousMenu_->remember();
}

CMenuItem::~CMenuItem() {
  if (sousMenu_) sousMenu_->forget();
}

COptionMenu::COptionMenu(const CRect& size, IControlListener* l, int32 t, CBitmap* background, CBitmap* fo,
                         int32 s)
    : CParamDisplay(size, background, s), fondOuvert_(fo) {
  listener_ = l;
  tag_ = t;
  value_ = -1;
  oldValue_ = -1;
  if (fondOuvert_) fondOuvert_->remember();
}

COptionMenu::~COptionMenu() {
  removeAllEntry();
  if (fondOuvert_) fondOuvert_->forget();
}

CMenuItem* COptionMenu::addEntry(const char* titre, int32 flags) {
  entrees_.push_back(new CMenuItem(titre, flags));
  return entrees_.back();
}

CMenuItem* COptionMenu::addEntry(COptionMenu* sousMenu, const char* titre) {
  entrees_.push_back(new CMenuItem(titre, CMenuItem::kNoFlags, sousMenu));
  return entrees_.back();
}

CMenuItem* COptionMenu::addSeparator() { return addEntry("-"); }

// Deletes the items, so pointers returned earlier by addEntry die here, and each item drops its
// reference on its sub-menu.
void COptionMenu::removeAllEntry() {
  for (CMenuItem* e : entrees_) delete e;
  entrees_.clear();
  courant_ = -1;
}

bool COptionMenu::checkEntry(int32 i, bool coche) {
  CMenuItem* e = getEntry(i);
  if (!e || e->isSeparator()) return false;
  e->setChecked(coche);
  return true;
}

// An index that matches no entry, such as -1, still unchecks every entry.
bool COptionMenu::checkEntryAlone(int32 i) {
  for (int32 k = 0; k < getNbEntries(); ++k) entrees_[k]->setChecked(k == i);
  return getEntry(i) != nullptr;
}

// Without compteSeparateurs, `index` counts only real entries: in A, -, B, index 1 skips the
// separator and gives position 2. The position stored in courant_ and value_ counts separators in
// both cases.
bool COptionMenu::setCurrent(int32 index, bool compteSeparateurs) {
  int32 i = index;
  if (!compteSeparateurs) {
    i = -1;
    for (int32 k = 0, n = 0; k < getNbEntries(); ++k)
      if (!entrees_[k]->isSeparator() && n++ == index) {
        i = k;
        break;
      }
  }
  CMenuItem* e = getEntry(i);
  if (!e || e->isSeparator()) return false;
  courant_ = i;
  value_ = static_cast<float>(i);
  setDirty(true);
  return true;
}

void COptionMenu::setValue(float v) {
  value_ = v;
  // Rounds to the nearest position, so 2.4 selects entry 2. When no entry is there, value_ still
  // takes the number but the current entry stays as it was.
  int32 i = static_cast<int32>(std::lround(v));
  if (getEntry(i)) courant_ = i;
}

void COptionMenu::setOuvert(bool o) {
  ouvert_ = o;
  setDirty(true);
  invalid();
}

bool COptionMenu::popup() {
  CFrame* f = getFrame();
  if (!f || getNbEntries() == 0) return false;
  CPoint coin = size_.getTopLeft();
  // The popup works in frame coordinates, so the face of the control is converted before it is
  // handed over.
  localToFrame(coin);
  CRect face(coin.x, coin.y, coin.x + getWidth(), coin.y + getHeight());
  auto* p = new CMenuPopup(this, f->getViewSize(), face);
  f->addView(p);
  f->setModalView(p);
  setOuvert(true);
  return true;
}

// Searches depth first for `cible` and, on the way back up, makes the branch that led to it
// current on each level. The target's own current entry is left to choisit. The depth limit also
// ends the search when menus contain one another in a loop.
bool COptionMenu::suitChemin(const COptionMenu* cible, int profondeur) {
  if (cible == this) return true;
  if (profondeur >= kProfondeurMax) return false;
  for (int32 i = 0; i < getNbEntries(); ++i) {
    COptionMenu* s = getSubMenu(i);
    if (s && s->suitChemin(cible, profondeur + 1)) {
      setCurrent(i);
      return true;
    }
  }
  return false;
}

void COptionMenu::choisit(COptionMenu* menu, int32 index) {
  beginEdit();
  // The branch taken becomes current on every level above the pick, so a face
  // that shows a sub-menu's entry, or the branch itself, names what was picked.
  suitChemin(menu, 0);
  // Value and index are set before valueChanged, so whoever is notified already reads the new
  // pick. The edit is opened and closed on this menu, while the change is announced by the menu
  // that holds the entry.
  menu->value_ = static_cast<float>(index);
  menu->courant_ = index;
  menu->setDirty(true);
  menu->valueChanged();
  endEdit();
  invalid();
}

void COptionMenu::draw(CDrawContext* context) {
  drawBack(context, ouvert_ ? fondOuvert_ : nullptr);
  if (CMenuItem* e = getCurrent())
    if (!e->isSeparator()) drawText(context, e->getTitle(), size_);
  setDirty(false);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const CButtonState& buttons) {
  if (!(buttons & (kLButton | kRButton | kApple))) return kMouseEventNotHandled;
  popup();
  return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

int32 COptionMenu::onKeyDown(VstKeyCode& key) {
  if (key.virt == VKEY_RETURN || key.virt == VKEY_ENTER || key.virt == VKEY_SPACE) return popup() ? 1 : -1;
  return -1;
}

CMenuPopup::CMenuPopup(COptionMenu* menu, const CRect& cadre, const CRect& face)
    : CView(cadre),
      racine_(menu),
      police_(palette::kTypeMenu.famille, palette::kTypeMenu.taille,
              palette::kTypeMenu.gras ? kBoldFace : 0) {
  racine_->remember();
  setWantsFocus(true);  // the open menu takes the keyboard: arrows, Return and Escape work it
  Niveau n = mesure(menu);
  CRect& b = n.boite;
  b.offset(face.left, face.bottom);
  // A box that would pass the right edge goes to the left of the face: with a frame 400 wide, a
  // face starting at 350 and a box 120 wide, its left edge moves from 350 to 230. It never starts
  // left of 0.
  if (b.right > size_.right) b.offset(std::fmax(face.left - b.getWidth(), 0) - b.left, 0);
  // Not enough room below the face: open above it.
  if (b.bottom > size_.bottom) {
    b.offset(0, face.top - b.getHeight() - b.top);
    if (b.top < 0) b.offset(0, -b.top);
  }
  // This reference belongs to the level and is separate from the one held through racine_, since
  // levels release their menus one by one.
  menu->remember();
  niveaux_.push_back(n);
}

CMenuPopup::~CMenuPopup() {
  for (Niveau& n : niveaux_) n.menu->forget();
  racine_->forget();
}

CMenuPopup::Niveau CMenuPopup::mesure(COptionMenu* menu) {
  // Each entry's text box is its column less the 1-pixel edges and both margins.
  CCoord colonne = kLargeurMin;
  // A text 50.3 wide counts as 51, and with margins of 20 and 22 and 2 for the edges it needs a
  // column of 95.
  for (int32 i = 0; i < menu->getNbEntries(); ++i)
    colonne = std::fmax(colonne, std::ceil(largeurTexte(menu->getEntry(i)->getTitle(), &police_)) +
                                     kMargeGauche + kMargeDroite + 2);
  // Counting at least one entry and one line keeps the division below valid for an empty menu or a
  // very low window.
  const int n = std::max(1, static_cast<int>(menu->getNbEntries()));
  const int lignesMax = std::max(1, static_cast<int>((size_.getHeight() - 4) / kHauteurEntree));
  // Entries that don't fit in the height wrap into further columns: 30 entries with room for 12
  // lines give (30 + 11) / 12 = 3 columns.
  const int lignes = std::min(n, lignesMax), colonnes = (n + lignes - 1) / lignes;
  return {menu, CRect(0, 0, colonne * colonnes, lignes * kHauteurEntree + 4), -1, lignes, colonne};
}

void CMenuPopup::ouvreSousMenu(COptionMenu* menu, const CRect& parent, CCoord haut) {
  Niveau n = mesure(menu);
  CRect& b = n.boite;
  const CCoord largeur = b.getWidth();
  // Beside the parent's box: to its right, else to its left; where neither
  // side has room, on the roomier side against the window's edge, so it
  // covers as little of the parent as it can.
  CCoord x;
  if (parent.right + largeur <= size_.right)
    x = parent.right;
  else if (parent.left - largeur >= size_.left)
    x = parent.left - largeur;
  else if (size_.right - parent.right >= parent.left - size_.left)
    x = std::fmax(size_.right - largeur, size_.left);
  else
    x = size_.left;
  b.offset(x, haut);
  if (b.bottom > size_.bottom) b.offset(0, std::fmax(size_.bottom - b.getHeight(), 0) - b.top);
  menu->remember();
  // The push comes last because `parent` may refer to a box stored in niveaux_, and growing the
  // list can invalidate that reference.
  niveaux_.push_back(n);
}

CRect CMenuPopup::boite(int niveau) const {
  return niveau >= 0 && niveau < nombreNiveaux() ? niveaux_[niveau].boite : CRect();
}

CRect CMenuPopup::rectEntree(int niveau, int i) const {
  if (niveau < 0 || niveau >= nombreNiveaux()) return CRect();
  const Niveau& n = niveaux_[niveau];
  const int colonne = i / n.lignes, ligne = i % n.lignes;
  const CCoord gauche = n.boite.left + colonne * n.largeurColonne,
               haut = n.boite.top + 2 + ligne * kHauteurEntree;
  return CRect(gauche + 1, haut, gauche + n.largeurColonne - 1, haut + kHauteurEntree);
}

// Looks from the deepest level back, since deeper boxes are drawn over their parents. True means
// the point is in a box, with *entree at -1 on the padding or an unused cell. On false neither
// output is written.
bool CMenuPopup::trouve(const CPoint& p, int* niveau, int* entree) const {
  for (int n = nombreNiveaux() - 1; n >= 0; --n) {
    const Niveau& v = niveaux_[n];
    if (!v.boite.pointInside(p)) continue;
    int ligne = static_cast<int>(std::floor((p.y - v.boite.top - 2) / kHauteurEntree));
    int colonne = static_cast<int>(std::floor((p.x - v.boite.left) / v.largeurColonne));
    int i = colonne * v.lignes + ligne;
    *niveau = n;
    *entree = ligne >= 0 && ligne < v.lignes && i < v.menu->getNbEntries() ? i : -1;
    return true;
  }
  return false;
}

void CMenuPopup::survole(int niveau, int entree) {
  // Levels deeper than the hovered one close, unless the hovered entry is the
  // one whose sub-menu is already open.
  Niveau& n = niveaux_[niveau];
  CMenuItem* e = n.menu->getEntry(entree);
  bool dejaOuvert = niveau + 1 < nombreNiveaux() && e && e->getSubmenu() == niveaux_[niveau + 1].menu;
  if (!dejaOuvert) {
    while (nombreNiveaux() > niveau + 1) {
      niveaux_.back().menu->forget();
      niveaux_.pop_back();
    }
    if (e && e->getSubmenu() && e->isEnabled() && e->getSubmenu()->getNbEntries() > 0) {
      // The box starts 2 pixels above the entry to offset its own top padding, so the first
      // sub-entry lines up with its parent.
      ouvreSousMenu(e->getSubmenu(), n.boite, rectEntree(niveau, entree).top - 2);
    }
  }
  // Indexed afresh rather than through `n`, which may no longer be valid once ouvreSousMenu has
  // added a level.
  niveaux_[niveau].survol = entree;
  invalid();
}

CMouseEventResult CMenuPopup::onMouseMoved(CPoint& where, const CButtonState&) {
  int n, i;
  // Off the entries nothing changes, so open sub-menus survive while the pointer crosses a gap or
  // leaves the boxes.
  if (trouve(where, &n, &i) && i >= 0) survole(n, i);
  return kMouseEventHandled;
}

CMouseEventResult CMenuPopup::onMouseDown(CPoint& where, const CButtonState&) {
  int n, i;
  if (!trouve(where, &n, &i)) {
    ferme();  // a press outside every box closes the menu without a pick
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  }
  // A press only highlights or opens a sub-menu; the pick is made on release.
  if (i >= 0) survole(n, i);
  return kMouseEventHandled;
}

CMouseEventResult CMenuPopup::onMouseUp(CPoint& where, const CButtonState&) {
  int n, i;
  // A release off the entries leaves the menu open, so it can be opened with one click and picked
  // from with another.
  if (!trouve(where, &n, &i) || i < 0) return kMouseEventHandled;
  COptionMenu* menu = niveaux_[n].menu;
  CMenuItem* e = menu->getEntry(i);
  if (!e->isEnabled() || e->isSeparator() || e->getSubmenu()) return kMouseEventHandled;
  // ferme may delete this popup and drop its references, so the root and the picked menu are held
  // through locals until choisit is done. No member may be used after ferme.
  COptionMenu* r = racine_;
  r->remember();
  menu->remember();
  ferme();
  r->choisit(menu, i);
  menu->forget();
  r->forget();
  return kMouseEventHandled;
}

int32 CMenuPopup::onKeyDown(VstKeyCode& key) {
  Niveau& n = niveaux_.back();
  int dernier = nombreNiveaux() - 1;
  auto avance = [&](int pas) {
    int nb = n.menu->getNbEntries();
    for (int k = 1; k <= nb; ++k) {
      // Starts just outside the list when nothing is hovered: with 5 entries, Down gives (-1 + 1 +
      // 10) % 5 = 0 and Up gives (5 - 1 + 10) % 5 = 4. Adding nb * 2 keeps the operand positive.
      // After one full turn without a selectable entry, the hover stays as it was.
      int i = ((n.survol < 0 ? (pas > 0 ? -1 : nb) : n.survol) + pas * k + nb * 2) % nb;
      CMenuItem* e = n.menu->getEntry(i);
      if (!e->isSeparator() && e->isEnabled()) {
        niveaux_[dernier].survol = i;
        invalid();
        return;
      }
    }
  };
  switch (key.virt) {
    case VKEY_ESCAPE:
      ferme();
      return 1;
    case VKEY_DOWN:
      avance(1);
      return 1;
    case VKEY_UP:
      avance(-1);
      return 1;
    case VKEY_LEFT:
      // Left closes one sub-menu at a time and never the root level.
      if (dernier > 0) {
        niveaux_.back().menu->forget();
        niveaux_.pop_back();
        invalid();
      }
      return 1;
    case VKEY_RIGHT:
      if (n.survol >= 0) {
        survole(dernier, n.survol);
        if (nombreNiveaux() > dernier + 1) niveaux_.back().survol = -1;
      }
      return 1;
    case VKEY_RETURN:
    case VKEY_ENTER: {
      if (n.survol < 0) return 1;
      CRect r = rectEntree(dernier, n.survol);
      CPoint p = r.getCenter();
      // Return replays a release at the entry's centre, so it follows the same rules as the mouse:
      // separators, disabled entries and sub-menu parents are not picked. The popup may be gone
      // afterwards, hence the immediate return.
      onMouseUp(p, kLButton);
      return 1;
    }
    default:
      return -1;
  }
}

void CMenuPopup::ferme() {
  racine_->setOuvert(false);
  CFrame* f = getFrame();
  if (!f) return;
  // The modal view is cleared before removal, so the frame no longer points at a popup that may be
  // deleted.
  f->setModalView(nullptr);
  f->removeView(this, true);  // the last reference may go here: nothing follows
}

void CMenuPopup::draw(CDrawContext* context) {
  for (int k = 0; k < nombreNiveaux(); ++k) {
    const Niveau& n = niveaux_[k];
    context->setFillColor(kFondBoite);
    context->setFrameColor(kCadreBoite);
    context->setLineWidth(1);
    context->drawRect(n.boite, kDrawFilledAndStroked);
    context->setFont(&police_);
    for (int32 i = 0; i < n.menu->getNbEntries(); ++i) {
      CMenuItem* e = n.menu->getEntry(i);
      CRect r = rectEntree(k, i);
      if (e->isSeparator()) {
        context->setFrameColor(kSeparateur);
        CCoord y = std::floor(r.top + r.getHeight() / 2);
        context->drawLine(CPoint(r.left + 4, y), CPoint(r.right - 4, y));
        continue;
      }
      // The mouse can hover a disabled entry, but it gets no highlight.
      bool survole = i == n.survol && e->isEnabled();
      if (survole) {
        context->setFillColor(kSurvol);
        context->drawRect(r, kDrawFilled);
      }
      CColor couleur = !e->isEnabled() ? kTexteInactif : (survole ? kTexteSurvol : kTexteBoite);
      context->setFontColor(couleur);
      context->setFrameColor(couleur);
      CRect texte(r.left + kMargeGauche, r.top, r.right - kMargeDroite, r.bottom);
      context->drawString(e->getTitle(), texte, kLeftText);
      // The tick shows for an entry checked explicitly, or for the current one when the menu has
      // kCheckStyle.
      bool coche = e->isChecked() || ((n.menu->getStyle() & kCheckStyle) && i == n.menu->getCurrentIndex());
      if (coche) {  // a tick
        CCoord cx = r.left + 6, cy = r.top + 9;
        context->setLineWidth(2);
        context->drawLine(CPoint(cx, cy), CPoint(cx + 3, cy + 3));
        context->drawLine(CPoint(cx + 3, cy + 3), CPoint(cx + 9, cy - 4));
        context->setLineWidth(1);
      }
      if (e->getSubmenu()) {  // a small triangle pointing right
        // The triangle is filled through cairo directly, so its colour has to be set here, scaled
        // from 0-255 to 0-1.
        cairo_t* cr = context->getCairo();
        CCoord x = r.right - 12, y = r.top + r.getHeight() / 2;
        cairo_set_source_rgba(cr, couleur.red / 255.0, couleur.green / 255.0, couleur.blue / 255.0, 1);
        cairo_move_to(cr, x, y - 4);
        cairo_line_to(cr, x + 5, y);
        cairo_line_to(cr, x, y + 4);
        cairo_close_path(cr);
        cairo_fill(cr);
      }
    }
  }
  setDirty(false);
}

}  // namespace ui
}  // namespace tolv
