#pragma once
// A top-level window on the tests' private X server (XvfbPrive.h), standing
// for the window a host gives an editor to open in.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace tolv::test {

// Makes and maps a window 1600 pixels wide and `hauteur` high at (0, `y`) of
// `x`'s first screen. Returns once the server has made it (a round trip), so
// that the editor's own connection finds it.
inline uint32_t FenetreParent(xcb_connection_t* x, int16_t y = 0, uint16_t hauteur = 1000) {
  xcb_screen_t* ecran = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
  const uint32_t w = xcb_generate_id(x);
  xcb_create_window(x, XCB_COPY_FROM_PARENT, w, ecran->root, 0, y, 1600, hauteur, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, ecran->root_visual, 0, nullptr);
  xcb_map_window(x, w);
  std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
  return w;
}

}  // namespace tolv::test
