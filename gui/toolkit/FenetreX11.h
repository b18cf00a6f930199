#pragma once
// The X window of a frame, drawn through a back buffer and fed by xcb.
//
// All frames of the process share one X connection (servers limit clients);
// events are dispatched to the frame whose window they name. The frame draws
// into a cairo image (the back buffer) and the window receives that image with
// PutImage, so its pixels equal an offscreen render of the same views. Only
// 24- and 32-bit TrueColor visuals with 8-bit channels are used.
// X errors arrive as events and are ignored: a window whose parent the host
// destroyed first must not take the process down.
//
// Keyboard: a child window takes the X keyboard focus when the frame gets a
// view that wants the keys (a text field, a list, an open menu), whatever gave
// it that view (a press, a release, a key, the editor's idle pass), and gives
// it back when the frame has no such view any more. Another window can take
// the keyboard meanwhile (the host's, another editor's): a press in the window
// while a view wants the keys asks the server who holds it and takes it again;
// nothing else takes it back, so the editor never takes the keyboard while
// idle, and it gives back only a keyboard it still holds.
// Under a window manager the click that took the keyboard also makes the
// manager focus the host's top-level window, and the host (asked by
// WM_TAKE_FOCUS) focus a window of its own, both with that click's time and
// in any order with this window's request: so when the keyboard leaves while
// a view still wants the keys, the window asks for it again with the time of
// the input that took it. The server grants that only when no later focus
// change came (a click in the host, the manager's Alt+Tab, a host's request
// at the current time): what came with the same click never wins over the
// field, what came after always does. Times are the server's milliseconds:
// a change within the click's own millisecond (at the current time, or with
// another editor's click) counts as the click's, which no person's or host's
// later act can be.
// The keyboard goes back to the host: to the window that held it before,
// when that window is the host's and still shown, else to the parent (a
// host's dialog may have closed since). A window is the host's
// unless it, or a window it is in, is an editor window of this process or an
// embedded client (it carries _XEMBED_INFO, as a plug-in's editor does): so
// neither keys nor the keyboard ever go to another plug-in's editor, another
// instance's included. A key that nothing in the frame used is sent on to
// that same window (or to the parent), so the host's shortcuts (Space above
// all) keep working; it goes once: a key that comes back from the host (as a
// host hands keys to its embedded window) is never sent again, a modifier
// alone is never sent, and a release goes only after its press went.

#include <cairo.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>

#include "gui/toolkit/Geometrie.h"

namespace tolv {
namespace ui {

class CFrame;
struct ConnexionX;

class CFenetreX11 {
 public:
  static std::unique_ptr<CFenetreX11> ouvre(CFrame* frame, uint32_t parent, const char* display);
  ~CFenetreX11();
  CFenetreX11(const CFenetreX11&) = delete;
  CFenetreX11& operator=(const CFenetreX11&) = delete;

  uint32_t id() const { return fenetre_; }
  int descripteur() const;
  // Handles every event queued on the shared connection (for all windows),
  // then repaints what became invalid.
  void traiteEvenements();
  // Waits up to `ms` for the connection to become readable; false when it broke.
  bool attendEvenements(int ms);
  // Redraws the frame's invalid region into the back buffer and shows it.
  void peint();
  void redimensionne(int largeur, int hauteur);
  cairo_surface_t* capture();
  void synchronise();

  // Per-event handling, used by the shared dispatcher.
  void traiteEvenement(xcb_generic_event_t* e);

 private:
  CFenetreX11(CFrame* frame, ConnexionX* cx);
  void envoieZone(const CRect& zone);
  // Takes or gives back the keyboard focus as the frame's views ask; `presse`
  // at a button press, which takes the keyboard again if another window took it.
  void ajusteFocus(uint32_t temps, bool presse = false);
  // Whether `w` is a window of the host's (see above): a few round trips.
  bool estFenetreHote(xcb_window_t w);
  // The keyboard left the window: taken again when the input that took it is
  // still the last focus change (see above).
  void clavierPerdu(const xcb_focus_out_event_t* f);
  void renvoieTouche(const xcb_key_press_event_t* k);
  int32 etatBoutons(uint16_t etatX) const;
  CFrame* frame_;
  ConnexionX* cx_;
  xcb_window_t fenetre_ = 0;
  xcb_gcontext_t gc_ = 0;
  uint8_t profondeur_ = 24;
  cairo_surface_t* tampon_ = nullptr;
  CRect zoneExposee_;
  int32 boutonsTenus_ = 0;
  uint32_t tempsDernierClic_ = 0;
  int dernierBouton_ = 0;
  uint32_t tempsEntree_ = 0;  // of the last press, release or key (0: the server's current time)
  uint32_t tempsPrise_ = 0;   // of the input with which the window last took the keyboard (0: none known)
  CPoint positionDernierClic_;
  uint16_t largeur_ = 0, hauteur_ = 0;
  xcb_window_t parent_ = 0;            // 0 for a top-level window
  xcb_window_t focusPrecedent_ = 0;    // the host's window to give the keyboard back to
  bool clavierVoulu_ = false;          // a view wanted the keys at the last adjustment
  uint8_t touchesRenvoyees_[32] = {};  // keycodes whose press went to the host, release pending
};

}  // namespace ui
}  // namespace tolv
