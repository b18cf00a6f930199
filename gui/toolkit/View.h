#pragma once
// Views and view containers.
//
// A view's size rectangle is in the coordinates of its parent container, and
// so are the points of the mouse events it receives; a container places its
// children relative to its own top-left corner. A container owns the views
// added to it (the reference they were created with) and releases them when it
// goes or when they are removed with forget.
//
// Mouse routing: a press goes to the topmost child under the point that
// accepts the mouse; a child that does not handle it passes it to the views
// below. The child that handles a press receives the moves and the release of
// that gesture, wherever the pointer goes. Without a gesture, moves go to the
// child under the pointer, with enter and exit notices when it changes.

#include <vector>

#include "gui/toolkit/Geometrie.h"

namespace tolv {
namespace ui {

class CBitmap;
class CDrawContext;
class CFrame;
class CViewContainer;

enum CViewFlags : int32 { kMouseEnabled = 1 << 0, kWantsFocus = 1 << 1 };

class CView : public CBaseObject {
 public:
  explicit CView(const CRect& size);
  ~CView() override;

  const CRect& getViewSize() const { return size_; }
  virtual void setViewSize(const CRect& r, bool invalider = true);
  const CRect& getMouseableArea() const { return zoneSouris_; }
  virtual void setMouseableArea(const CRect& r) { zoneSouris_ = r; }
  CCoord getWidth() const { return size_.getWidth(); }
  CCoord getHeight() const { return size_.getHeight(); }

  bool hasViewFlag(int32 f) const { return (drapeaux_ & f) == f; }
  void setMouseEnabled(bool actif);
  bool getMouseEnabled() const { return hasViewFlag(kMouseEnabled); }
  void setWantsFocus(bool v);
  bool wantsFocus() const { return hasViewFlag(kWantsFocus); }

  virtual void setTransparency(bool t) { transparent_ = t; }
  bool getTransparency() const { return transparent_; }
  virtual void setBackground(CBitmap* b);
  CBitmap* getBackground() const { return fond_; }

  virtual bool isDirty() const { return sale_; }
  virtual void setDirty(bool s = true) { sale_ = s; }
  // Asks for a redraw of the whole view, or of `r` (parent coordinates).
  virtual void invalid() { invalidRect(size_); }
  virtual void invalidRect(const CRect& r);

  // Draws the view in its parent's coordinates (the background bitmap by default).
  virtual void draw(CDrawContext* context);
  virtual void drawRect(CDrawContext* context, const CRect& zone);

  virtual bool hitTest(const CPoint& where, const CButtonState& buttons);
  virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
  virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
  virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
  virtual CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons);
  virtual CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons);
  virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                       const CButtonState& buttons);
  // Returns 1 when the key was used, -1 when not.
  virtual int32 onKeyDown(VstKeyCode& key);
  virtual int32 onKeyUp(VstKeyCode& key);
  virtual void takeFocus() {}
  virtual void looseFocus() {}

  CViewContainer* getParentView() const { return parent_; }
  CFrame* getFrame() const;
  bool isAttached() const { return parent_ != nullptr; }
  // Converts a point between the view's parent coordinates and the frame's.
  CPoint& localToFrame(CPoint& p) const;
  CPoint& frameToLocal(CPoint& p) const;

  // Set by a container when the view is added or removed.
  virtual void setParentView(CViewContainer* p) { parent_ = p; }

 protected:
  CRect size_;
  CRect zoneSouris_;
  int32 drapeaux_ = kMouseEnabled;
  bool transparent_ = false;
  bool sale_ = false;
  CBitmap* fond_ = nullptr;
  CViewContainer* parent_ = nullptr;
};

class CViewContainer : public CView {
 public:
  explicit CViewContainer(const CRect& size);
  ~CViewContainer() override;

  // Adds on top of the other children; the container takes over the caller's reference.
  virtual bool addView(CView* vue);
  // Takes the view out; with `forget` the container's reference is released.
  virtual bool removeView(CView* vue, bool forget = true);
  virtual void removeAll(bool forget = true);
  bool isChild(const CView* vue) const;
  int getNbViews() const { return static_cast<int>(enfants_.size()); }
  CView* getView(int i) const { return i >= 0 && i < getNbViews() ? enfants_[i] : nullptr; }
  // The topmost child under `where` (container coordinates), descending into
  // nested containers when `profond`.
  CView* getViewAt(const CPoint& where, bool profond = false) const;

  void setBackgroundColor(const CColor& c) { couleurFond_ = c; }
  const CColor& getBackgroundColor() const { return couleurFond_; }

  void draw(CDrawContext* context) override;
  void drawRect(CDrawContext* context, const CRect& zone) override;
  void invalidRect(const CRect& r) override;
  // Called by a child (its rectangle in this container's coordinates).
  virtual void invalidRectEnfant(const CRect& r);
  // Invalidates every dirty view below this container.
  void invalideVuesSales();

  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
  bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
               const CButtonState& buttons) override;

  CView* getMouseDownView() const { return vueCapture_; }

 protected:
  // Offset from this container's coordinates to its children's.
  CPoint origineEnfants() const { return size_.getTopLeft(); }
  std::vector<CView*> enfants_;
  CColor couleurFond_ = kBlackCColor;
  CView* vueCapture_ = nullptr;
  CView* vueSurvolee_ = nullptr;
};

}  // namespace ui
}  // namespace tolv
