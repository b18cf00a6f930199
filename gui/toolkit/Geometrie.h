#pragma once
// Basic types of the drawing and window layer: coordinates, rectangles,
// colours, mouse button states, key codes and the reference-counted base of
// every view, bitmap and font.
//
// Coordinates are doubles in pixels. A rectangle holds left, top, right and
// bottom; "inside" takes the left and top edges in and the right and bottom
// edges out, so adjacent rectangles never share a pixel.

#include <cstdint>

namespace tolv {
namespace ui {

using CCoord = double;
using int32 = int32_t;

struct CPoint {
  CCoord x = 0, y = 0;
  CPoint() = default;
  CPoint(CCoord px, CCoord py) : x(px), y(py) {}
  CPoint& offset(CCoord dx, CCoord dy) {
    x += dx;
    y += dy;
    return *this;
  }
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const CPoint& o) const { return !(*this == o); }
  CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
  CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
};

struct CRect {
  CCoord left = 0, top = 0, right = 0, bottom = 0;
  CRect() = default;
  CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b) {}
  CRect(const CPoint& origine, const CPoint& taille)
      : left(origine.x), top(origine.y), right(origine.x + taille.x), bottom(origine.y + taille.y) {}
  CCoord getWidth() const { return right - left; }
  CCoord getHeight() const { return bottom - top; }
  CPoint getTopLeft() const { return {left, top}; }
  CPoint getCenter() const { return {left + getWidth() / 2, top + getHeight() / 2}; }
  CRect& setWidth(CCoord w) {
    right = left + w;
    return *this;
  }
  CRect& setHeight(CCoord h) {
    bottom = top + h;
    return *this;
  }
  CRect& offset(CCoord dx, CCoord dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    return *this;
  }
  CRect& moveTo(CCoord x, CCoord y) { return offset(x - left, y - top); }
  CRect& inset(CCoord dx, CCoord dy) {
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
    return *this;
  }
  // Swaps corners so that left <= right and top <= bottom.
  CRect& normalize() {
    if (left > right) {
      CCoord t = left;
      left = right;
      right = t;
    }
    if (top > bottom) {
      CCoord t = top;
      top = bottom;
      bottom = t;
    }
    return *this;
  }
  bool isEmpty() const { return right <= left || bottom <= top; }
  bool pointInside(const CPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool rectOverlap(const CRect& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  CRect& bound(const CRect& o) {  // intersection
    if (left < o.left) left = o.left;
    if (top < o.top) top = o.top;
    if (right > o.right) right = o.right;
    if (bottom > o.bottom) bottom = o.bottom;
    if (right < left) right = left;
    if (bottom < top) bottom = top;
    return *this;
  }
  CRect& unite(const CRect& o) {
    if (o.isEmpty()) return *this;
    if (isEmpty()) return *this = o;
    if (o.left < left) left = o.left;
    if (o.top < top) top = o.top;
    if (o.right > right) right = o.right;
    if (o.bottom > bottom) bottom = o.bottom;
    return *this;
  }
  bool operator==(const CRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const CRect& o) const { return !(*this == o); }
};

struct CColor {
  uint8_t red = 0, green = 0, blue = 0, alpha = 255;
  bool operator==(const CColor& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
  bool operator!=(const CColor& o) const { return !(*this == o); }
};

constexpr CColor kBlackCColor{0, 0, 0, 255};
constexpr CColor kWhiteCColor{255, 255, 255, 255};
constexpr CColor kGreyCColor{127, 127, 127, 255};
constexpr CColor kTransparentCColor{255, 255, 255, 0};

// Mouse buttons and modifier keys held during an event. On Linux the Control
// key sets kControl (the command key of the shortcuts) and the Super key kApple.
enum CButton : int32 {
  kLButton = 1 << 1,
  kMButton = 1 << 2,
  kRButton = 1 << 3,
  kShift = 1 << 4,
  kControl = 1 << 5,
  kAlt = 1 << 6,
  kApple = 1 << 7,
  kButton4 = 1 << 8,
  kButton5 = 1 << 9,
  kDoubleClick = 1 << 10,
};
constexpr int32 kMaskeBoutons = kLButton | kMButton | kRButton | kButton4 | kButton5;  // 0x30E
constexpr int32 kMaskeModificateurs = 0xF0;

class CButtonState {
 public:
  CButtonState(int32 s = 0) : etat_(s) {}
  int32 getButtonState() const { return etat_; }
  operator int32() const { return etat_; }
  bool isLeftButton() const { return (etat_ & kLButton) != 0; }
  bool isRightButton() const { return (etat_ & kRButton) != 0; }
  int32 getModifierState() const { return etat_ & kMaskeModificateurs; }
  bool isDoubleClick() const { return (etat_ & kDoubleClick) != 0; }

 private:
  int32 etat_;
};

enum CMouseEventResult {
  kMouseEventNotImplemented = 0,
  kMouseEventHandled,
  kMouseEventNotHandled,
  kMouseDownEventHandledButDontNeedMovedOrUpEvents,
};

enum CMouseWheelAxis { kMouseWheelAxisX = 0, kMouseWheelAxisY };

// A key press: a character (0 for keys without one), a virtual key number and
// the modifier field.
struct VstKeyCode {
  int32 character = 0;
  uint8_t virt = 0;
  uint8_t modifier = 0;
};

enum VirtualKey : uint8_t {
  VKEY_BACK = 1,
  VKEY_TAB = 2,
  VKEY_RETURN = 4,
  VKEY_ESCAPE = 6,
  VKEY_SPACE = 7,
  VKEY_END = 9,
  VKEY_HOME = 10,
  VKEY_LEFT = 11,
  VKEY_UP = 12,
  VKEY_RIGHT = 13,
  VKEY_DOWN = 14,
  VKEY_PAGEUP = 15,
  VKEY_PAGEDOWN = 16,
  VKEY_ENTER = 19,
  VKEY_DELETE = 22,
};

// Modifier field of a key: Shift, Alt, the command key (Control on Linux) and
// the control key (Super on Linux).
enum KeyModifier : uint8_t {
  MODIFIER_SHIFT = 1,
  MODIFIER_ALTERNATE = 2,
  MODIFIER_COMMAND = 4,
  MODIFIER_CONTROL = 8,
};

// Reference counting: an object starts with one reference, remember() adds
// one, forget() drops one and deletes the object with the last.
class CBaseObject {
 public:
  CBaseObject() = default;
  CBaseObject(const CBaseObject&) : references_(1) {}
  CBaseObject& operator=(const CBaseObject&) { return *this; }
  virtual ~CBaseObject() = default;
  void remember() { ++references_; }
  void forget() {
    if (--references_ == 0) delete this;
  }
  int32 getNbReference() const { return references_; }

 private:
  int32 references_ = 1;
};

}  // namespace ui
}  // namespace tolv
