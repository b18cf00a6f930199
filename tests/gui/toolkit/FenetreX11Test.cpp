// The X window of a frame under Xvfb: real pointer events injected with XTEST
// reach the widgets, and the window's pixels equal the offscreen render.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/BoutonRotatif.h"
#include "gui/Switch.h"
#include "gui/toolkit/OptionMenu.h"
#include "tests/gui/Banc.h"

namespace tolv {
namespace {

using namespace ui;

// Starts a private Xvfb for the suite and stops it (by its own pid) at the end.
class FenetreX11 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    // Display numbers from the process id, so test processes running side by side do not meet.
    int premier = 100 + static_cast<int>(getpid() % 400);
    for (int n = premier; n < premier + 30 && pid <= 0; ++n) {
      std::string prise = "/tmp/.X11-unix/X" + std::to_string(n);
      struct stat s;
      if (stat(prise.c_str(), &s) == 0) continue;  // taken
      display = ":" + std::to_string(n);
      const pid_t parent = getpid();
      pid = fork();
      if (pid == 0) {
        // The server goes with this program even when it crashes (XvfbPrive.cpp says why).
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
        execl("/usr/bin/Xvfb", "Xvfb", display.c_str(), "-screen", "0", "800x600x24", "-noreset", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        _exit(127);
      }
      for (int k = 0; k < 100 && stat(prise.c_str(), &s) != 0; ++k) usleep(30000);
      xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
      bool ok =
          c && !xcb_connection_has_error(c) && waitpid(pid, nullptr, WNOHANG) == 0;  // ours, still running
      if (c) xcb_disconnect(c);
      if (!ok) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
      }
    }
  }
  static void TearDownTestSuite() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }
  void SetUp() override {
    if (pid <= 0) GTEST_SKIP() << "Xvfb is not installed (tools/setup.sh installs it)";
    test = xcb_connect(display.c_str(), nullptr);
    racine = xcb_setup_roots_iterator(xcb_get_setup(test)).data->root;
  }
  void TearDown() override {
    if (test) xcb_disconnect(test);
  }
  // Waits until the server handled what this connection sent, then lets the frame handle its events.
  void synchronise(CFrame* f) {
    xcb_flush(test);
    std::free(xcb_get_input_focus_reply(test, xcb_get_input_focus(test), nullptr));
    f->synchroniseFenetre();
  }
  void vers(CFrame* f, int x, int y) {
    xcb_test_fake_input(test, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, racine, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
    synchronise(f);
  }
  void bouton(CFrame* f, bool presse) {
    xcb_test_fake_input(test, presse ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, racine, 0,
                        0, 0);
    synchronise(f);
  }
  void touche(CFrame* f, uint32_t keysym, bool presse) {
    const xcb_setup_t* setup = xcb_get_setup(test);
    auto ck = xcb_get_keyboard_mapping(test, setup->min_keycode,
                                       static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1));
    xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(test, ck, nullptr);
    ASSERT_NE(r, nullptr);
    xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
    int n = xcb_get_keyboard_mapping_keysyms_length(r), code = 0;
    for (int i = 0; i < n && !code; i += r->keysyms_per_keycode)
      if (syms[i] == keysym) code = setup->min_keycode + i / r->keysyms_per_keycode;
    std::free(r);
    ASSERT_NE(code, 0) << keysym;
    xcb_test_fake_input(test, presse ? XCB_KEY_PRESS : XCB_KEY_RELEASE, static_cast<uint8_t>(code),
                        XCB_CURRENT_TIME, racine, 0, 0, 0);
    synchronise(f);
  }
  // A key typed, then what followed handled.
  void frappe(CFrame* f, uint32_t keysym) {
    touche(f, keysym, true);
    touche(f, keysym, false);
    synchronise(f);
  }
  // A host's window that receives key presses and holds the keyboard, as
  // the window a plug-in's editor is embedded in (at `x`, another of the
  // host's windows beside it).
  xcb_window_t fenetreHote(int16_t x = 0) {
    xcb_window_t w = xcb_generate_id(test);
    const uint32_t masque = XCB_EVENT_MASK_KEY_PRESS;
    xcb_create_window(test, XCB_COPY_FROM_PARENT, w, racine, x, 0, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &masque);
    xcb_map_window(test, w);
    std::free(xcb_get_input_focus_reply(test, xcb_get_input_focus(test), nullptr));
    xcb_set_input_focus(test, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME);
    return w;
  }
  // Moves an editor's window, as a host moves what it embeds. The server must
  // know the window first: the editor's connection created it, and a move from
  // this connection can reach the server before that (then it is lost).
  void deplace(CFrame* f, int16_t x) {
    f->synchroniseFenetre();
    const uint32_t v = static_cast<uint32_t>(x);
    xcb_configure_window(test, f->getWindowId(), XCB_CONFIG_WINDOW_X, &v);
    synchronise(f);
    xcb_get_geometry_reply_t* g =
        xcb_get_geometry_reply(test, xcb_get_geometry(test, f->getWindowId()), nullptr);
    ASSERT_NE(g, nullptr);
    const int16_t montre = g->x;
    std::free(g);
    ASSERT_EQ(montre, x);
  }
  // The window that holds the keyboard.
  xcb_window_t focus() {
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(test, xcb_get_input_focus(test), nullptr);
    xcb_window_t w = r ? r->focus : 0;
    std::free(r);
    return w;
  }
  void clic(CFrame* f, int x, int y) {
    vers(f, x, y);
    bouton(f, true);
    bouton(f, false);
  }
  // Waits until the server's time has moved past its time now. The server
  // stamps inputs and focus changes with its millisecond, and grants the
  // editor's request for the keyboard made with the time of the click that
  // took it unless a change stamped later came since: a change the test made
  // as a host within that click's millisecond would lose to it, where a
  // host's or a person's later act never comes so soon. After this wait,
  // none of the test's does either. The time is read from property changes
  // on a window of a connection of its own, whose events do not mix with the
  // test's.
  void plusTard() {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t masque = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, w, racine, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &masque);
    auto temps = [&] {
      xcb_change_property(c, XCB_PROP_MODE_APPEND, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
      xcb_flush(c);
      xcb_timestamp_t t = 0;
      for (bool vu = false; !vu;) {
        xcb_generic_event_t* e = xcb_wait_for_event(c);
        if (!e) break;  // the connection broke
        vu = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (vu) t = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
        std::free(e);
      }
      return t;
    };
    const xcb_timestamp_t maintenant = temps();
    while (!xcb_connection_has_error(c) && static_cast<int32_t>(temps() - maintenant) <= 0) {
    }
    EXPECT_FALSE(xcb_connection_has_error(c));
    xcb_disconnect(c);
  }
  // The key presses the windows of the test's connection received: 's' for
  // one a client sent, 'x' for one from the keyboard.
  std::string pressesRecues() {
    std::string v;
    while (xcb_generic_event_t* e = xcb_poll_for_event(test)) {
      if ((e->response_type & 0x7f) == XCB_KEY_PRESS) v += (e->response_type & 0x80) ? 's' : 'x';
      std::free(e);
    }
    return v;
  }
  static pid_t pid;
  static std::string display;
  xcb_connection_t* test = nullptr;
  xcb_window_t racine = 0;
};
pid_t FenetreX11::pid = -1;
std::string FenetreX11::display;

TEST_F(FenetreX11, SyntheticPointerEventsDriveTheWidgetsAndTheWindowShowsTheOffscreenPixels) {
  Banc b(320, 200);
  b.frame->setBackgroundColor(CColor{30, 32, 36, 255});
  b.fonctions.valeurs[5] = 0.5f;
  b.fabrique->tableBoutonRotatif_.push_back(
      CTypeBoutonRotatif(b.garde(Bande(40, 40, 65)), nullptr, 65, true, -1, -1, -1, -1, 20.f, 0));
  b.fabrique->tableSwitch_.push_back(
      CTypeSwitch(b.garde(Bande(30, 20, 2)), nullptr, 2, 0, 0, nullptr, nullptr, nullptr));
  b.fabrique->InitBoutonRotatif(20, 20, 5, 0, 0, 0, &b.ecouteur, nullptr);
  b.fabrique->InitSwitch(100, 30, 6, 0, 0, 0, &b.ecouteur, nullptr);
  auto* menu = new COptionMenu(CRect(160, 30, 300, 52), &b.ecouteur, 7);
  menu->setBackColor(CColor{200, 210, 210, 255});
  menu->setFontColor(kBlackCColor);
  menu->addEntry("Sawtooth");
  menu->addEntry("Square");
  menu->setCurrent(0);
  b.frame->addView(menu);

  ASSERT_TRUE(b.frame->open(0, display.c_str()));
  synchronise(b.frame);
  // Drag the knob 40 pixels up from its centre: 0.5 + 40 / 200.
  vers(b.frame, 40, 40);
  bouton(b.frame, true);
  for (int y = 35; y >= 0; y -= 5) vers(b.frame, 40, y);
  bouton(b.frame, false);
  ASSERT_FALSE(b.ecouteur.valeurs.empty());
  EXPECT_NEAR(b.ecouteur.valeurs.back(), 0.7f, 1e-6);
  // Click the switch: it toggles from 0.25 to 0.75.
  b.ecouteur.valeurs.clear();
  vers(b.frame, 110, 40);
  bouton(b.frame, true);
  bouton(b.frame, false);
  EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{0.75f}));
  // Open the menu and pick its second entry.
  b.ecouteur.valeurs.clear();
  vers(b.frame, 200, 40);
  bouton(b.frame, true);
  bouton(b.frame, false);
  auto* popup = dynamic_cast<CMenuPopup*>(b.frame->getModalView());
  ASSERT_NE(popup, nullptr);
  CPoint entree = popup->rectEntree(0, 1).getCenter();
  vers(b.frame, static_cast<int>(entree.x), static_cast<int>(entree.y));
  synchronise(b.frame);
  cairo_surface_t* ouvert = b.frame->captureFenetre();
  cairo_surface_t* ouvertRef = b.frame->rendu();
  bouton(b.frame, true);
  bouton(b.frame, false);
  EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{1.f}));

  cairo_surface_t* fenetre = b.frame->captureFenetre();
  cairo_surface_t* reference = b.frame->rendu();
  ASSERT_NE(fenetre, nullptr);
  int differents = 0, differentsOuvert = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      CColor a = Pixel(fenetre, x, y), r = Pixel(reference, x, y);
      differents += a.red != r.red || a.green != r.green || a.blue != r.blue;
      a = Pixel(ouvert, x, y), r = Pixel(ouvertRef, x, y);
      differentsOuvert += a.red != r.red || a.green != r.green || a.blue != r.blue;
    }
  EXPECT_EQ(differents, 0);
  EXPECT_EQ(differentsOuvert, 0);  // the open menu with its hovered entry too
  for (cairo_surface_t* s : {fenetre, reference, ouvert, ouvertRef}) cairo_surface_destroy(s);
  b.frame->close();
}

TEST_F(FenetreX11, KeysModifiersAndDoubleClicksArriveAsTheWidgetsExpect) {
  Banc b(320, 200);
  b.fonctions.valeurs[5] = 0.3f;
  b.fonctions.defauts[5] = 0.8f;
  b.fabrique->tableBoutonRotatif_.push_back(
      CTypeBoutonRotatif(b.garde(Bande(40, 40, 65)), nullptr, 65, true, -1, -1, -1, -1, 20.f, 0));
  CBoutonRotatif* k = b.fabrique->InitBoutonRotatif(20, 20, 5, 0, 0, 0, &b.ecouteur, nullptr);
  auto* champ = new CTextEdit(CRect(20, 120, 200, 140), &b.ecouteur, 9, "");
  b.frame->addView(champ);
  ASSERT_TRUE(b.frame->open(0, display.c_str()));
  synchronise(b.frame);
  // A double click on the knob recalls its default (scheme 0).
  vers(b.frame, 40, 40);
  for (int i = 0; i < 2; ++i) {
    bouton(b.frame, true);
    bouton(b.frame, false);
  }
  EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{0.8f}));
  // Control with a click does too: Control is the command modifier.
  k->MiseAJourComposant(5, 0.3f);
  b.ecouteur.valeurs.clear();
  vers(b.frame, 50, 40);          // more than 4 pixels away: not a double click
  touche(b.frame, 0xffe3, true);  // Control_L
  bouton(b.frame, true);
  bouton(b.frame, false);
  touche(b.frame, 0xffe3, false);
  EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{0.8f}));
  // Typing into the text field, committed by Return.
  vers(b.frame, 60, 130);
  bouton(b.frame, true);
  bouton(b.frame, false);
  for (uint32_t sym : {0x61u, 0x62u}) {
    touche(b.frame, sym, true);
    touche(b.frame, sym, false);
  }
  touche(b.frame, 0xff0d, true);
  touche(b.frame, 0xff0d, false);
  EXPECT_STREQ(champ->getText(), "ab");
  EXPECT_EQ(b.ecouteur.journal.back(), "valueChanged(9,0.000)");
  b.frame->close();
}

TEST_F(FenetreX11, TheFrameEmbedsInAParentWindowAndRefusesAMissingParent) {
  xcb_window_t parent = xcb_generate_id(test);
  xcb_create_window(test, XCB_COPY_FROM_PARENT, parent, racine, 0, 0, 400, 300, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_map_window(test, parent);
  // The server makes the parent before it reads the editor's connection.
  std::free(xcb_get_input_focus_reply(test, xcb_get_input_focus(test), nullptr));
  Banc b(200, 100);
  ASSERT_TRUE(b.frame->open(parent, display.c_str()));
  EXPECT_GT(b.frame->getFileDescriptor(), 0);
  synchronise(b.frame);
  xcb_query_tree_reply_t* arbre =
      xcb_query_tree_reply(test, xcb_query_tree(test, b.frame->getWindowId()), nullptr);
  ASSERT_NE(arbre, nullptr);
  EXPECT_EQ(arbre->parent, parent);
  std::free(arbre);
  b.frame->onTimer();  // the run loop's timer: handles queued events and repaints
  b.frame->close();
  EXPECT_EQ(b.frame->getWindowId(), 0u);

  // The host destroyed the parent: no window, no crash.
  xcb_destroy_window(test, parent);
  xcb_flush(test);
  std::free(xcb_get_input_focus_reply(test, xcb_get_input_focus(test), nullptr));
  EXPECT_FALSE(b.frame->open(parent, display.c_str()));
  EXPECT_FALSE(b.frame->isOpen());
  EXPECT_FALSE(b.frame->open(0, ":99.7"));  // no such screen
}

// Keys in a host's window: the editor's child window takes the keyboard only
// while a text field holds the frame's focus, each key reaches the frame's
// hook and the focus view at most once, and a key nothing used goes back to
// the window that had the keyboard (the host's shortcuts, Space above all).
TEST_F(FenetreX11, AChildWindowTakesTheKeyboardOnlyForATextFieldAndHandsUnusedKeysBack) {
  struct stCrochet : IKeyboardHook {
    std::vector<int> vues;  // virtual codes (or characters) seen, presses only
    int32 onKeyboardEvent(VstKeyCode& k, bool enfoncee, CFrame*) override {
      if (!enfoncee) return 0;
      vues.push_back(k.virt ? k.virt : k.character);
      return k.virt == VKEY_UP ? 1 : 0;  // the editor's own key here
    }
  } crochet;
  xcb_window_t parent = fenetreHote();
  Banc b(300, 200);
  auto* champ = new CTextEdit(CRect(20, 120, 200, 140), &b.ecouteur, 9, "");
  b.frame->addView(champ);
  b.frame->setKeyboardHook(&crochet);
  ASSERT_TRUE(b.frame->open(parent, display.c_str()));
  synchronise(b.frame);
  // The keys the host's window received: (keycode detail is not compared) sent by us or not.
  auto recus = [&] {
    std::vector<bool> v;
    while (xcb_generic_event_t* e = xcb_poll_for_event(test)) {
      if ((e->response_type & 0x7f) == XCB_KEY_PRESS) v.push_back((e->response_type & 0x80) != 0);
      std::free(e);
    }
    return v;
  };
  // A click beside the field takes nothing: the host keeps the keyboard. A key
  // typed with the pointer over our window still arrives there first (X gives
  // it to the focus window's descendant under the pointer): unused, it goes on.
  vers(b.frame, 250, 40);
  bouton(b.frame, true);
  bouton(b.frame, false);
  EXPECT_EQ(focus(), parent);
  frappe(b.frame, 0x20);
  EXPECT_EQ(recus(), (std::vector<bool>{true}));
  EXPECT_EQ(crochet.vues, (std::vector<int>{VKEY_SPACE}));
  crochet.vues.clear();

  // A click in the field takes the keyboard; typed keys stay with us, once each.
  vers(b.frame, 60, 130);
  bouton(b.frame, true);
  bouton(b.frame, false);
  EXPECT_EQ(focus(), b.frame->getWindowId());
  recus();
  frappe(b.frame, 0x61);    // a
  frappe(b.frame, 0x20);    // space: the field's
  frappe(b.frame, 0xff52);  // Up: the hook's
  frappe(b.frame, 0xffbe);  // F1: nobody's, back to the host
  EXPECT_STREQ(champ->texteEnCours().c_str(), "a ");
  EXPECT_EQ(crochet.vues, (std::vector<int>{'a', VKEY_SPACE, VKEY_UP}));
  EXPECT_EQ(recus(), (std::vector<bool>{true}));  // F1, sent on by us
  // Return commits the field and gives the keyboard back.
  frappe(b.frame, 0xff0d);
  EXPECT_STREQ(champ->getText(), "a ");
  EXPECT_EQ(focus(), parent);
  b.frame->setKeyboardHook(nullptr);
  b.frame->close();
  xcb_destroy_window(test, parent);
  xcb_flush(test);
}

// A key the field does not use goes to the host's window the editor took the
// keyboard from, and to the parent once that window is gone or hidden (a
// host's dialog closed while the field was being edited), as the keyboard
// given back at the end of the edit does: the key is never lost.
TEST_F(FenetreX11, AnUnusedKeyGoesToTheParentWhenTheWindowTheKeyboardCameFromIsGoneOrHidden) {
  enum eChangement { kReste, kCachee, kDetruite };  // what becomes of the window the keyboard came from
  struct stCas {
    const char* nom;
    eChangement changement;
  };
  const stCas cas[] = {{"the window stays", kReste},
                       {"the window is hidden", kCachee},
                       {"the window is destroyed", kDetruite}};
  for (const stCas& c : cas) {
    SCOPED_TRACE(c.nom);
    xcb_window_t parent = fenetreHote();
    xcb_window_t dialogue = fenetreHote(400);  // holds the keyboard now
    const uint32_t masque = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
    for (xcb_window_t w : {parent, dialogue})
      xcb_change_window_attributes(test, w, XCB_CW_EVENT_MASK, &masque);
    Banc b(300, 200);
    auto* champ = new CTextEdit(CRect(20, 120, 200, 140), &b.ecouteur, 9, "");
    b.frame->addView(champ);
    ASSERT_TRUE(b.frame->open(parent, display.c_str()));
    synchronise(b.frame);
    // The keys the host's windows received since ("parent press", "dialog
    // release"; "... from the keyboard" unless a client sent it). The editor
    // sent them before its last round trip, which ended before this one.
    auto recus = [&] {
      std::free(xcb_get_input_focus_reply(test, xcb_get_input_focus(test), nullptr));
      std::vector<std::string> v;
      while (xcb_generic_event_t* e = xcb_poll_for_event(test)) {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
          auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
          std::string t = k->event == parent     ? "parent"
                          : k->event == dialogue ? "dialog"
                                                 : std::to_string(k->event);
          t += type == XCB_KEY_PRESS ? " press" : " release";
          if (!(e->response_type & 0x80)) t += " from the keyboard";
          v.push_back(t);
        }
        std::free(e);
      }
      return v;
    };
    clic(b.frame, 60, 130);
    ASSERT_EQ(focus(), b.frame->getWindowId());
    frappe(b.frame, 0x61);  // a
    if (c.changement == kCachee) xcb_unmap_window(test, dialogue);
    if (c.changement == kDetruite) xcb_destroy_window(test, dialogue);
    synchronise(b.frame);
    recus();
    frappe(b.frame, 0xff52);  // Up: not the field's
    const bool versParent = c.changement != kReste;
    const std::string cible = versParent ? "parent" : "dialog";
    EXPECT_EQ(recus(), (std::vector<std::string>{cible + " press", cible + " release"}));
    EXPECT_EQ(focus(), b.frame->getWindowId());
    frappe(b.frame, 0xff0d);  // Return ends the edit
    EXPECT_STREQ(champ->getText(), "a");
    EXPECT_EQ(focus(), versParent ? parent : dialogue);
    b.frame->close();
    if (c.changement != kDetruite) xcb_destroy_window(test, dialogue);
    xcb_destroy_window(test, parent);
    synchronise(b.frame);
  }
}

// A text field can get the frame's focus at a button's release (a file
// dialog opened by a button that acts at its release) or between events (the
// editor's idle pass, then the frame's timer), after the editor gave the
// keyboard back to the host. The editor's window takes the keyboard then
// too, and gives it back when the field loses the focus (a press beside it,
// or between events): keys typed with the pointer away from the editor
// reach the field, then the host.
TEST_F(FenetreX11, AFieldFocusedAtAReleaseOrBetweenEventsTakesTheKeyboardAndGivesItBack) {
  struct stBouton : CView {  // acts at its release, as the browser's IMPORT does
    std::function<void()> relache;
    using CView::CView;
    CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override { return kMouseEventHandled; }
    CMouseEventResult onMouseUp(CPoint&, const CButtonState&) override {
      relache();
      return kMouseEventHandled;
    }
  };
  struct stCas {
    const char* nom;
    bool aLaRelache;  // else between events
  };
  const stCas cas[] = {{"at a button's release", true}, {"between events, then the frame's timer", false}};
  for (const stCas& c : cas) {
    SCOPED_TRACE(c.nom);
    xcb_window_t parent = fenetreHote();
    Banc b(300, 200);
    auto* champ = new CTextEdit(CRect(20, 120, 200, 140), &b.ecouteur, 9, "");
    auto* declencheur = new stBouton(CRect(220, 20, 280, 60));
    CView* cible = champ;
    declencheur->relache = [&] { b.frame->setFocusView(cible); };
    b.frame->addView(champ);
    b.frame->addView(declencheur);
    ASSERT_TRUE(b.frame->open(parent, display.c_str()));
    synchronise(b.frame);
    auto recus = [&] {
      int n = 0;
      while (xcb_generic_event_t* e = xcb_poll_for_event(test)) {
        n += (e->response_type & 0x7f) == XCB_KEY_PRESS;
        std::free(e);
      }
      return n;
    };
    auto bascule = [&] {
      if (c.aLaRelache) {
        vers(b.frame, 250, 40);
        bouton(b.frame, true);
        bouton(b.frame, false);
      } else {
        declencheur->relache();
        b.frame->onTimer();
      }
      synchronise(b.frame);
    };
    auto tape = [&](uint32_t sym) {
      vers(b.frame, 350, 250);  // beside the editor, over the host's window
      frappe(b.frame, sym);
    };
    bascule();
    ASSERT_EQ(b.frame->getFocusView(), champ);
    EXPECT_EQ(focus(), b.frame->getWindowId());
    recus();
    tape(0x61);  // a
    EXPECT_STREQ(champ->texteEnCours().c_str(), "a");
    EXPECT_EQ(recus(), 0);
    cible = nullptr;  // a press beside the field already takes it away
    bascule();
    ASSERT_EQ(b.frame->getFocusView(), nullptr);
    EXPECT_EQ(focus(), parent);
    tape(0x62);  // b
    EXPECT_STREQ(champ->getText(), "a");
    EXPECT_EQ(recus(), 1);
    b.frame->close();
    xcb_destroy_window(test, parent);
    xcb_flush(test);
  }
}

// A host that hands every key its window receives back to the embedded
// window, as a socket window does: each key reaches the host at most once,
// whatever its kind, and the hand-back ends after one round. Modifiers alone
// never go (their state goes with the key they modify), a release goes only
// after its press went, and the host's shortcuts (Space, Ctrl+S) reach it.
TEST_F(FenetreX11, AKeyReachesAHostThatHandsEveryKeyBackOnceAndTheHandBackEnds) {
  xcb_window_t parent = xcb_generate_id(test);
  const uint32_t masque = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
  xcb_create_window(test, XCB_COPY_FROM_PARENT, parent, racine, 0, 0, 400, 300, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &masque);
  xcb_map_window(test, parent);
  std::free(xcb_get_input_focus_reply(test, xcb_get_input_focus(test), nullptr));
  Banc b(300, 200);
  auto* champ = new CTextEdit(CRect(20, 120, 200, 140), &b.ecouteur, 9, "");
  b.frame->addView(champ);
  ASSERT_TRUE(b.frame->open(parent, display.c_str()));
  synchronise(b.frame);
  // The keysym names the cases use, by keycode (first column of the server's map).
  std::map<int, std::string> noms;
  {
    const std::map<uint32_t, std::string> connus = {
        {0x61, "a"},         {0x73, "s"},         {0x20, "space"},       {0xffbe, "F1"},
        {0xffe1, "Shift_L"}, {0xffe2, "Shift_R"}, {0xffe3, "Control_L"}, {0xffe4, "Control_R"},
        {0xffe9, "Alt_L"},   {0xffeb, "Super_L"}, {0xffe5, "Caps_Lock"}, {0xfe03, "ISO_Level3_Shift"},
        {0xff7f, "Num_Lock"}};
    const xcb_setup_t* setup = xcb_get_setup(test);
    auto ck = xcb_get_keyboard_mapping(test, setup->min_keycode,
                                       static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1));
    xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(test, ck, nullptr);
    ASSERT_NE(r, nullptr);
    xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
    const int n = xcb_get_keyboard_mapping_keysyms_length(r);
    for (int i = 0; i < n; i += r->keysyms_per_keycode) {
      auto it = connus.find(syms[i]);
      const int code = setup->min_keycode + i / r->keysyms_per_keycode;
      if (it != connus.end() && !noms.count(code)) noms[code] = it->second;
    }
    std::free(r);
  }
  // One round of the host: every key its window received is noted ("press
  // ctrl+s") and handed back to the editor's window. The number handed back.
  std::vector<std::string> recus;
  auto tour = [&] {
    synchronise(b.frame);
    int n = 0;
    while (xcb_generic_event_t* e = xcb_poll_for_event(test)) {
      const uint8_t type = e->response_type & 0x7f;
      if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
        std::string t = type == XCB_KEY_PRESS ? "press " : "release ";
        if (k->state & XCB_MOD_MASK_CONTROL) t += "ctrl+";
        if (k->state & XCB_MOD_MASK_SHIFT) t += "shift+";
        recus.push_back(t + (noms.count(k->detail) ? noms[k->detail] : std::to_string(k->detail)));
        xcb_key_press_event_t retour = *k;
        retour.response_type = type;
        retour.event = b.frame->getWindowId();
        retour.child = XCB_NONE;
        xcb_send_event(test, 0, retour.event,
                       type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&retour));
        ++n;
      }
      std::free(e);
    }
    return n;
  };
  struct stCas {
    const char* nom;
    bool dansLeChamp;  // typed with the text field focused (the editor's window holds the keyboard)
    std::vector<int64_t> frappes;      // keysyms pressed, or released when negative
    std::vector<std::string> attendu;  // what the host receives
  };
  const int64_t a = 0x61, s = 0x73, espace = 0x20, f1 = 0xffbe, shift = 0xffe1, controle = 0xffe3,
                shiftD = 0xffe2, controleD = 0xffe4, alt = 0xffe9, super = 0xffeb, altGr = 0xfe03,
                majuscules = 0xffe5, numerique = 0xff7f;
  const stCas cas[] = {
      {"a character, no text field focused", false, {a, -a}, {"press a", "release a"}},
      {"Space, no text field focused", false, {espace, -espace}, {"press space", "release space"}},
      {"Shift alone", false, {shift, -shift}, {}},
      {"a function key", false, {f1, -f1}, {"press F1", "release F1"}},
      {"Ctrl+S", false, {controle, s, -s, -controle}, {"press ctrl+s", "release ctrl+s"}},
      {"a capital, no text field focused",
       false,
       {shift, a, -a, -shift},
       {"press shift+a", "release shift+a"}},
      {"other modifiers alone",
       false,
       {shiftD, -shiftD, controleD, -controleD, alt, -alt, super, -super, altGr, -altGr},
       {}},
      {"Caps Lock and Num Lock on and off",
       false,
       {majuscules, -majuscules, majuscules, -majuscules, numerique, -numerique, numerique, -numerique},
       {}},
      {"a capital typed into the field", true, {shift, a, -a, -shift}, {}},
      {"a function key in the field", true, {f1, -f1}, {"press F1", "release F1"}},
      {"Shift alone in the field", true, {shift, -shift}, {}},
  };
  for (const stCas& k : cas) {
    SCOPED_TRACE(k.nom);
    if (k.dansLeChamp) {
      vers(b.frame, 60, 130);
      bouton(b.frame, true);
      bouton(b.frame, false);
    } else {
      // The host holds the keyboard; the pointer over the editor's window brings its keys there.
      xcb_set_input_focus(test, XCB_INPUT_FOCUS_PARENT, parent, XCB_CURRENT_TIME);
      vers(b.frame, 250, 40);
    }
    tour();
    recus.clear();
    int tours = 0;  // the most rounds of hand-back one key started
    for (int64_t f : k.frappes) {
      touche(b.frame, static_cast<uint32_t>(f < 0 ? -f : f), f > 0);
      int n = 0;
      while (n < 10 && tour() > 0) ++n;
      tours = std::max(tours, n);
    }
    EXPECT_EQ(recus, k.attendu);
    EXPECT_LE(tours, 1);
  }
  EXPECT_STREQ(champ->texteEnCours().c_str(), "A");
  b.frame->close();
  xcb_destroy_window(test, parent);
  xcb_flush(test);
}

// A field that holds the frame's focus keeps it when another window takes
// the keyboard (the host's main window clicked, a host's dialog): the editor
// takes nothing back while idle, nor gives back a keyboard it no longer holds,
// and a press on the field takes the keyboard again.
TEST_F(FenetreX11, APressOnAFocusedFieldTakesBackTheKeyboardAnotherWindowTookAndNothingElseDoes) {
  xcb_window_t parent = fenetreHote();
  xcb_window_t principale = fenetreHote(400);  // the host's main window, holding the keyboard now
  Banc b(300, 200);
  auto* champ = new CTextEdit(CRect(20, 120, 200, 140), &b.ecouteur, 9, "");
  b.frame->addView(champ);
  ASSERT_TRUE(b.frame->open(parent, display.c_str()));
  synchronise(b.frame);
  auto tape = [&](uint32_t sym) {
    vers(b.frame, 600, 100);  // over the main window
    frappe(b.frame, sym);
  };
  auto prendPrincipale = [&] {
    plusTard();  // the host acts after the click that gave the field the keyboard
    xcb_set_input_focus(test, XCB_INPUT_FOCUS_PARENT, principale, XCB_CURRENT_TIME);
    synchronise(b.frame);
    b.frame->onTimer();  // the idle pass
    synchronise(b.frame);
    EXPECT_EQ(focus(), principale);
  };
  clic(b.frame, 60, 130);
  EXPECT_EQ(focus(), b.frame->getWindowId());
  tape(0x61);  // a
  prendPrincipale();
  pressesRecues();
  tape(0x62);  // b: the main window's
  EXPECT_EQ(pressesRecues(), "x");
  EXPECT_EQ(b.frame->getFocusView(), champ);  // the caret stays
  clic(b.frame, 60, 130);
  EXPECT_EQ(focus(), b.frame->getWindowId());
  tape(0x63);  // c
  EXPECT_STREQ(champ->texteEnCours().c_str(), "ac");
  EXPECT_EQ(pressesRecues(), "");
  // The field loses the focus while the main window holds the keyboard: the
  // main window keeps it.
  prendPrincipale();
  clic(b.frame, 250, 40);
  ASSERT_EQ(b.frame->getFocusView(), nullptr);
  EXPECT_STREQ(champ->getText(), "ac");
  EXPECT_EQ(focus(), principale);
  b.frame->close();
  xcb_destroy_window(test, principale);
  xcb_destroy_window(test, parent);
  xcb_flush(test);
}

// Two editors in one host's window, as two instances of a plug-in: a key one
// of them does not use, and the keyboard each gives back, go to the host,
// never to the other editor, whichever of them took the keyboard from the
// other; a press on a field takes the keyboard from the other editor.
TEST_F(FenetreX11, TwoEditorsInOneHostPassNoKeysToEachOtherAndGiveTheKeyboardBackToTheHost) {
  struct stCrochet : IKeyboardHook {
    std::string vues;  // characters and Up ('^') pressed, as the frame saw them
    int32 onKeyboardEvent(VstKeyCode& k, bool enfoncee, CFrame*) override {
      if (enfoncee && (k.character || k.virt == VKEY_UP))
        vues += k.character ? static_cast<char>(k.character) : '^';
      return 0;
    }
  };
  xcb_window_t parent = fenetreHote();
  Banc a(190, 150), b(190, 150);
  stCrochet crochetA, crochetB;
  auto* champA = new CTextEdit(CRect(10, 60, 180, 80), &a.ecouteur, 9, "");
  auto* champB = new CTextEdit(CRect(10, 60, 180, 80), &b.ecouteur, 9, "");
  a.frame->addView(champA);
  b.frame->addView(champB);
  a.frame->setKeyboardHook(&crochetA);
  b.frame->setKeyboardHook(&crochetB);
  ASSERT_TRUE(a.frame->open(parent, display.c_str()));
  ASSERT_TRUE(b.frame->open(parent, display.c_str()));
  ASSERT_NO_FATAL_FAILURE(deplace(b.frame, 200));  // B beside A
  synchronise(a.frame);
  pressesRecues();
  struct stEtape {
    const char* nom;
    int clicX;             // a press on A's (100) or B's (300) field, or none (0)
    uint32_t sym;          // then this key typed
    CFrame* focusAttendu;  // who holds the keyboard after it (null: the host)
    const char *texteA, *texteB, *vuesA, *vuesB, *hote;  // afterwards, what the host got since the last step
  };
  const stEtape etapes[] = {
      {"a in A's field", 100, 0x61, a.frame, "a", "", "a", "", ""},
      {"b in B's field", 300, 0x62, b.frame, "a", "b", "a", "b", ""},
      {"Up, which B does not use", 0, 0xff52, b.frame, "a", "b", "a", "b^", "s"},
      {"c after a press on A's field", 100, 0x63, a.frame, "ac", "b", "ac", "b^", ""},
      {"Up, which A does not use", 0, 0xff52, a.frame, "ac", "b", "ac^", "b^", "s"},
      {"Return in A's field", 0, 0xff0d, nullptr, "ac", "b", "ac^", "b^", ""},
      {"d after a press on B's field", 300, 0x64, b.frame, "ac", "bd", "ac^", "b^d", ""},
      {"Return in B's field", 0, 0xff0d, nullptr, "ac", "bd", "ac^", "b^d", ""},
  };
  for (const stEtape& e : etapes) {
    SCOPED_TRACE(e.nom);
    if (e.clicX) {
      plusTard();  // a person's click never falls in the millisecond of the last one
      clic(a.frame, e.clicX, 70);
    }
    vers(a.frame, 500, 400);  // off both editors and the host's window
    frappe(a.frame, e.sym);
    synchronise(b.frame);
    EXPECT_EQ(focus(), e.focusAttendu ? e.focusAttendu->getWindowId() : parent);
    EXPECT_EQ(champA->texteEnCours(), e.texteA);
    EXPECT_EQ(champB->texteEnCours(), e.texteB);
    EXPECT_EQ(crochetA.vues, e.vuesA);
    EXPECT_EQ(crochetB.vues, e.vuesB);
    EXPECT_EQ(pressesRecues(), e.hote);
  }
  a.frame->setKeyboardHook(nullptr);
  b.frame->setKeyboardHook(nullptr);
  a.frame->close();
  b.frame->close();
  xcb_destroy_window(test, parent);
  xcb_flush(test);
}

// A menu opened by a press while the host holds the keyboard takes it while
// it is open, so that arrows, Return and Escape typed with the pointer
// anywhere work it, and gives it back to the host when it closes, however.
TEST_F(FenetreX11, AMenuOpenedByAPressHoldsTheKeyboardAndGivesItBackWhenItCloses) {
  xcb_window_t parent = fenetreHote();
  Banc b(300, 200);
  auto* menu = new COptionMenu(CRect(20, 20, 160, 42), &b.ecouteur, 7);
  for (const char* e : {"Sawtooth", "Square", "Triangle"}) menu->addEntry(e);
  menu->setCurrent(0);
  b.frame->addView(menu);
  ASSERT_TRUE(b.frame->open(parent, display.c_str()));
  synchronise(b.frame);
  struct stCas {
    const char* nom;
    std::vector<uint32_t> touches;  // typed with the pointer over the host's window
    int clicX, clicY;               // then a press and a release there (0: none)
    int courant;                    // the menu's entry afterwards
  };
  const stCas cas[] = {
      {"Down, Down, Return picks the second entry", {0xff54, 0xff54, 0xff0d}, 0, 0, 1},
      {"Down, Escape closes it", {0xff54, 0xff1b}, 0, 0, 1},
      {"Down, a press beside it closes it", {0xff54}, 250, 170, 1},
      {"Up, a press on the entry picks it", {0xff52}, 60, 44 + 2 * 18 + 9, 2},
  };
  for (const stCas& c : cas) {
    SCOPED_TRACE(c.nom);
    xcb_set_input_focus(test, XCB_INPUT_FOCUS_PARENT, parent, XCB_CURRENT_TIME);
    clic(b.frame, 80, 30);
    ASSERT_NE(dynamic_cast<CMenuPopup*>(b.frame->getModalView()), nullptr);
    EXPECT_EQ(focus(), b.frame->getWindowId());
    pressesRecues();
    vers(b.frame, 350, 250);
    for (uint32_t t : c.touches) {
      touche(b.frame, t, true);
      touche(b.frame, t, false);
    }
    if (c.clicX) clic(b.frame, c.clicX, c.clicY);
    synchronise(b.frame);
    EXPECT_EQ(b.frame->getModalView(), nullptr);
    EXPECT_EQ(menu->getCurrentIndex(), c.courant);
    EXPECT_EQ(focus(), parent);
    EXPECT_EQ(pressesRecues(), "");
  }
  b.frame->close();
  xcb_destroy_window(test, parent);
  xcb_flush(test);
}

// Under a window manager, a click in the host's window first goes to the
// manager (its grab on the host's top-level), which gives the keyboard to that
// top-level at the click's time and lets the click through; the host, asked
// by the manager (WM_TAKE_FOCUS), then gives it to a window of its own at the
// same time, after the editor took it for the field. The editor takes it back:
// the keys typed reach the field, none the host. A later focus change (the
// host's main window clicked) keeps the keyboard: the editor does not take
// it back, and its keys go there.
TEST_F(FenetreX11, AClickInAFieldKeepsTheKeyboardThatAManagersAndAHostsAnswerToItTookButNotALaterOne) {
  xcb_window_t principale = fenetreHote(400);  // the host's main window, holding the keyboard
  // The host's top-level (at 0, 0) holding a keyboard window of its own and the editor's socket.
  xcb_window_t haut = fenetreHote(), clavier = xcb_generate_id(test), socle = xcb_generate_id(test);
  const uint32_t masque = XCB_EVENT_MASK_KEY_PRESS;
  xcb_create_window(test, 0, clavier, haut, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &masque);
  xcb_create_window(test, XCB_COPY_FROM_PARENT, socle, haut, 0, 0, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_map_window(test, clavier);
  xcb_map_window(test, socle);
  xcb_set_input_focus(test, XCB_INPUT_FOCUS_PARENT, principale, XCB_CURRENT_TIME);
  // The manager's click-to-focus grab.
  xcb_grab_button(test, 0, haut, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC,
                  XCB_NONE, XCB_NONE, 1, XCB_MOD_MASK_ANY);
  std::free(
      xcb_get_input_focus_reply(test, xcb_get_input_focus(test), nullptr));  // the server knows the socket
  Banc b(300, 200);
  auto* champ = new CTextEdit(CRect(20, 120, 200, 140), &b.ecouteur, 9, "");
  b.frame->addView(champ);
  ASSERT_TRUE(b.frame->open(socle, display.c_str()));
  synchronise(b.frame);
  ASSERT_EQ(focus(), principale);
  pressesRecues();

  vers(b.frame, 60, 130);
  xcb_test_fake_input(test, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, racine, 0, 0, 0);
  xcb_flush(test);
  uint32_t temps = 0;
  for (xcb_generic_event_t* e; !temps && (e = xcb_wait_for_event(test));) {
    if ((e->response_type & 0x7f) == XCB_BUTTON_PRESS)
      temps = reinterpret_cast<xcb_button_press_event_t*>(e)->time;
    std::free(e);
  }
  ASSERT_NE(temps, 0u);
  xcb_set_input_focus(test, XCB_INPUT_FOCUS_POINTER_ROOT, haut, temps);  // the manager's
  xcb_allow_events(test, XCB_ALLOW_REPLAY_POINTER, temps);
  synchronise(b.frame);  // the editor takes the keyboard for the field
  ASSERT_EQ(b.frame->getFocusView(), champ);
  xcb_set_input_focus(test, XCB_INPUT_FOCUS_PARENT, clavier, temps);  // the host's answer
  bouton(b.frame, false);
  synchronise(b.frame);
  EXPECT_EQ(focus(), b.frame->getWindowId());
  frappe(b.frame, 0x61);  // a
  frappe(b.frame, 0x20);  // space
  frappe(b.frame, 0x62);  // b
  EXPECT_STREQ(champ->texteEnCours().c_str(), "a b");
  EXPECT_EQ(pressesRecues(), "");

  // The main window clicked: the manager gives it the keyboard, later than the field's click.
  plusTard();
  xcb_set_input_focus(test, XCB_INPUT_FOCUS_POINTER_ROOT, principale, XCB_CURRENT_TIME);
  synchronise(b.frame);
  synchronise(b.frame);
  EXPECT_EQ(focus(), principale);
  vers(b.frame, 600, 100);
  frappe(b.frame, 0x63);  // c: the main window's
  EXPECT_EQ(pressesRecues(), "x");
  EXPECT_STREQ(champ->texteEnCours().c_str(), "a b");
  b.frame->close();
  xcb_destroy_window(test, haut);
  xcb_destroy_window(test, principale);
  xcb_flush(test);
}

}  // namespace
}  // namespace tolv
