#pragma once
// Option menus: a control whose face shows its current entry and whose press
// opens a pop-up list of entries, with separators, disabled and checked
// entries and nested sub-menus.
//
// The pop-up is a modal view placed on the frame (never a nested event loop),
// so it works alike in a host's window and offscreen. Hovering an entry that
// holds a sub-menu opens it beside; releasing the button over an enabled entry
// picks it: the menu that holds the entry takes the entry's index as its value
// (separators counted) and reports itself to its own listener, inside an edit
// bracket of the top menu.

#include <string>
#include <vector>

#include "gui/toolkit/Control.h"

namespace tolv {
namespace ui {

class COptionMenu;

class CMenuItem {
 public:
  enum Flags : int32 {
    kNoFlags = 0,
    kDisabled = 1 << 0,
    kSeparator = 1 << 1,
    kChecked = 1 << 2,
    kTitle = 1 << 3
  };
  CMenuItem(const char* titre, int32 flags = kNoFlags, COptionMenu* sousMenu = nullptr);
  ~CMenuItem();
  CMenuItem(const CMenuItem&) = delete;
  CMenuItem& operator=(const CMenuItem&) = delete;

  const char* getTitle() const { return titre_.c_str(); }
  void setTitle(const char* t) { titre_ = t ? t : ""; }
  bool isEnabled() const { return !(flags_ & kDisabled); }
  void setEnabled(bool e) { flags_ = e ? (flags_ & ~kDisabled) : (flags_ | kDisabled); }
  bool isSeparator() const { return (flags_ & kSeparator) != 0; }
  void setIsSeparator(bool s) { flags_ = s ? (flags_ | kSeparator) : (flags_ & ~kSeparator); }
  bool isChecked() const { return (flags_ & kChecked) != 0; }
  void setChecked(bool c) { flags_ = c ? (flags_ | kChecked) : (flags_ & ~kChecked); }
  bool isTitle() const { return (flags_ & kTitle) != 0; }
  void setIsTitle(bool t) { flags_ = t ? (flags_ | kTitle) : (flags_ & ~kTitle); }
  COptionMenu* getSubmenu() const { return sousMenu_; }

 private:
  std::string titre_;
  int32 flags_;
  COptionMenu* sousMenu_;  // one reference held
};

class COptionMenu : public CParamDisplay {
 public:
  COptionMenu(const CRect& size, IControlListener* listener, int32 tag, CBitmap* background = nullptr,
              CBitmap* fondOuvert = nullptr, int32 style = 0);
  ~COptionMenu() override;

  // Appends an entry; the title "-" makes a separator.
  CMenuItem* addEntry(const char* titre, int32 flags = CMenuItem::kNoFlags);
  // Appends an entry that opens `sousMenu` (a reference is taken).
  CMenuItem* addEntry(COptionMenu* sousMenu, const char* titre);
  CMenuItem* addSeparator();
  void removeAllEntry();
  int32 getNbEntries() const { return static_cast<int32>(entrees_.size()); }
  CMenuItem* getEntry(int32 i) const { return i >= 0 && i < getNbEntries() ? entrees_[i] : nullptr; }
  COptionMenu* getSubMenu(int32 i) const { return getEntry(i) ? getEntry(i)->getSubmenu() : nullptr; }
  bool checkEntry(int32 i, bool coche);
  bool checkEntryAlone(int32 i);
  // Makes entry `index` current (with `compteSeparateurs` false the index
  // skips separators); false when there is no such entry or it is a separator.
  bool setCurrent(int32 index, bool compteSeparateurs = true);
  // Leaves no entry current: the face shows none.
  void aucunCourant() {
    courant_ = -1;
    setDirty(true);
  }
  CMenuItem* getCurrent() const { return getEntry(courant_); }
  int32 getCurrentIndex() const { return courant_; }
  // The value selects the entry of the nearest index when it exists.
  void setValue(float v) override;

  // Opens the pop-up on the frame; false when the menu is not on a frame.
  bool popup();
  bool estOuvert() const { return ouvert_; }
  void setOuvert(bool o);
  CBitmap* getBackgroundWhenClick() const { return fondOuvert_; }
  // Called by the pop-up when the user picks entry `index` of `menu` (this
  // menu or one of its sub-menus).
  void choisit(COptionMenu* menu, int32 index);

  void draw(CDrawContext* context) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  int32 onKeyDown(VstKeyCode& key) override;

 protected:
  // Makes current, level by level, the entries that lead down to `cible`;
  // false when `cible` is not in this menu's tree.
  bool suitChemin(const COptionMenu* cible, int profondeur);
  std::vector<CMenuItem*> entrees_;
  int32 courant_ = -1;
  CBitmap* fondOuvert_;
  bool ouvert_ = false;
};

// The open pop-up: one box per open level, drawn over the frame.
class CMenuPopup : public CView {
 public:
  CMenuPopup(COptionMenu* menu, const CRect& cadre, const CRect& faceDansCadre);
  ~CMenuPopup() override;
  void draw(CDrawContext* context) override;
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  int32 onKeyDown(VstKeyCode& key) override;
  void ferme();

  // Geometry, for tests and tools: the box of level `niveau` and the
  // rectangle of entry `i` in it (frame coordinates).
  int nombreNiveaux() const { return static_cast<int>(niveaux_.size()); }
  CRect boite(int niveau) const;
  CRect rectEntree(int niveau, int i) const;
  static constexpr CCoord kHauteurEntree = 18;

 private:
  // A level taller than the window lays its entries out in columns.
  struct Niveau {
    COptionMenu* menu;
    CRect boite;
    int survol;
    int lignes;             // entries per column
    CCoord largeurColonne;  // width of one column
  };
  // A level's layout for `menu`, its box at the origin.
  Niveau mesure(COptionMenu* menu);
  // Opens `menu` as the next level beside the box `parent`, from `haut` down.
  void ouvreSousMenu(COptionMenu* menu, const CRect& parent, CCoord haut);
  bool trouve(const CPoint& p, int* niveau, int* entree) const;
  void survole(int niveau, int entree);
  COptionMenu* racine_;
  CFontDesc police_;  // the menus' one type, whatever the face's
  std::vector<Niveau> niveaux_;
};

}  // namespace ui
}  // namespace tolv
