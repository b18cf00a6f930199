#pragma once
// The frame: the root container of an editor, with the keyboard focus, the
// mouse gesture routing, a modal view and the region waiting to be redrawn.
//
// A frame works without a window: events can be fed to it directly (tests,
// tools) and it renders offscreen into an image (rendu). open() gives it an X
// window, a child of the host's parent window; the host's run loop then pumps
// it: getFileDescriptor() is the descriptor to watch, onFileDescriptorReady()
// handles what arrived on it and onTimer() (every few tens of milliseconds)
// handles events already queued, fires the toolkit's timers and repaints what
// was invalidated. Everything runs on the one GUI thread.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "gui/toolkit/View.h"

namespace tolv {
namespace ui {

class CFenetreX11;
class CFrame;

// Sees every key before the focus view (the editor's own keys): 1 when it
// used the key, which then goes no further; 0 lets it pass on.
class IKeyboardHook {
 public:
  virtual ~IKeyboardHook() = default;
  virtual int32 onKeyboardEvent(VstKeyCode& key, bool down, CFrame* frame) = 0;
};

class CFrame : public CViewContainer {
 public:
  explicit CFrame(const CRect& size);
  ~CFrame() override;

  // Opens an X window of the frame's size as a child of `parent` (0: a
  // top-level window) on the display named by `display` (null: $DISPLAY).
  // False, with no window left, when the display or the parent is unusable.
  bool open(uint32_t parent = 0, const char* display = nullptr);
  void close();
  bool isOpen() const { return fenetre_ != nullptr; }
  uint32_t getWindowId() const;
  int getFileDescriptor() const;
  void onFileDescriptorReady();
  void onTimer();
  // Runs `encore` between event batches until it answers false; false at once
  // without a window (a modal loop needs one).
  bool bouclePendant(const std::function<bool()>& encore);

  // The window's pixels as an image (caller destroys it); null without a window.
  cairo_surface_t* captureFenetre();
  // Waits until the X server has delivered everything sent so far, then handles it.
  void synchroniseFenetre();

  void setSize(CCoord largeur, CCoord hauteur);

  void setFocusView(CView* vue);
  CView* getFocusView() const { return focus_; }
  // Whether a view wants the keys now: the focus view that asked for the
  // focus (a text field, a list), or an open modal view that did (a menu).
  bool veutClavier() const { return (focus_ && focus_->wantsFocus()) || (modale_ && modale_->wantsFocus()); }
  // A modal view (a child of the frame) receives every mouse event while set.
  void setModalView(CView* vue) { modale_ = vue; }
  CView* getModalView() const { return modale_; }
  // The pointer's last place in the window; false once it has left the
  // window (or the window was hidden under it) until it comes back.
  bool getCurrentMouseLocation(CPoint& p) const {
    p = positionSouris_;
    return sourisDedans_;
  }
  // Called when `vue` leaves the tree: focus, modal view and hover forget it.
  void oublieVue(CView* vue);

  void setKeyboardHook(IKeyboardHook* h) { crochetClavier_ = h; }
  // Keys: an open modal view without a focus view first, then the hook, then
  // the focus view; 1 when one of them used the key, -1 when nothing did (the
  // host may have it).
  // Event entry points, in frame coordinates.
  CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
               const CButtonState& buttons) override;
  int32 onKeyDown(VstKeyCode& key) override;
  int32 onKeyUp(VstKeyCode& key) override;
  // The pointer left the window.
  void sortieSouris();

  // Marks the whole frame for redrawing.
  void setDirty(bool s = true) override;
  void invalidRectEnfant(const CRect& r) override;
  // The bounds of every zone waiting to be redrawn.
  const CRect& getZoneInvalide() const { return zoneInvalide_; }
  // Collects dirty views into the invalid region, redraws that region into
  // `context` (clipped, whole pixels) and returns its bounds; the region is
  // then empty. The region is a few separate rectangles (a knob and its value
  // bubble apart stay apart), each redrawn alone; `pixels` receives their area.
  CRect dessineZoneInvalide(CDrawContext& context, double* pixels = nullptr);

  // Renders the whole frame into a new image (caller destroys it).
  cairo_surface_t* rendu();
  bool ecritPng(const char* chemin);

 private:
  bool estDans(const CView* vue, const CView* ancetre) const;
  std::unique_ptr<CFenetreX11> fenetre_;
  CView* focus_ = nullptr;
  CView* modale_ = nullptr;
  IKeyboardHook* crochetClavier_ = nullptr;
  CPoint positionSouris_;
  bool sourisDedans_ = false;
  static constexpr int kZonesMax = 8;
  CRect zones_[kZonesMax];  // disjoint parts of the invalid region
  int nbrZones_ = 0;
  CRect zoneInvalide_;  // their bounds
};

// A repeating timer on the GUI thread, fired from the frames' onTimer.
class CTimer {
 public:
  using Rappel = std::function<void(CTimer*)>;
  CTimer(Rappel rappel, uint32_t periodeMs, bool demarre = true);
  ~CTimer();
  CTimer(const CTimer&) = delete;
  CTimer& operator=(const CTimer&) = delete;
  void start();
  void stop();
  bool isRunning() const { return actif_; }
  void setFireTime(uint32_t periodeMs) { periode_ = periodeMs; }
  // Fires every running timer whose period has elapsed at `maintenantMs`
  // (monotonic milliseconds; 0 reads the clock).
  static void TraiteEcheances(uint64_t maintenantMs = 0);
  static uint64_t HorlogeMs();

 private:
  Rappel rappel_;
  uint32_t periode_;
  uint64_t echeance_ = 0;
  bool actif_ = false;
};

}  // namespace ui
}  // namespace tolv
