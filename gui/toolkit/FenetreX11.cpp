#include "gui/toolkit/FenetreX11.h"

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"

namespace tolv {
namespace ui {

// The process-wide X connection, shared by every open frame.
struct ConnexionX {
  xcb_connection_t* c = nullptr;
  std::string nomDisplay;
  int ecranDefaut = 0;
  int references = 0;
  std::map<xcb_window_t, CFenetreX11*> fenetres;
  xcb_keycode_t keycodeMin = 0;
  uint8_t symsParKeycode = 0;
  std::vector<xcb_keysym_t> keysyms;
  xcb_atom_t atomeXembedInfo = 0;
  xcb_atom_t atomeNormalHints = 0;
  bool enTraitement = false;

  void chargeClavier() {
    const xcb_setup_t* s = xcb_get_setup(c);
    keycodeMin = s->min_keycode;
    auto ck = xcb_get_keyboard_mapping(c, s->min_keycode,
                                       static_cast<uint8_t>(s->max_keycode - s->min_keycode + 1));
    xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(c, ck, nullptr);
    keysyms.clear();
    if (!r) return;
    symsParKeycode = r->keysyms_per_keycode;
    xcb_keysym_t* k = xcb_get_keyboard_mapping_keysyms(r);
    keysyms.assign(k, k + xcb_get_keyboard_mapping_keysyms_length(r));
    std::free(r);
  }

  xcb_atom_t atome(const char* nom) {
    auto ck = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(nom)), nom);
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, ck, nullptr);
    xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
  }

  xcb_keysym_t keysym(xcb_keycode_t kc, bool shift) const {
    if (symsParKeycode == 0 || kc < keycodeMin) return 0;
    size_t i = static_cast<size_t>(kc - keycodeMin) * symsParKeycode;
    if (i >= keysyms.size()) return 0;
    xcb_keysym_t bas = keysyms[i];
    xcb_keysym_t haut = symsParKeycode > 1 && i + 1 < keysyms.size() ? keysyms[i + 1] : 0;
    if (shift && haut) return haut;
    if (shift && bas >= 'a' && bas <= 'z') return bas - 32;
    return bas;
  }

  // Whether `kc` is a key X counts as a modifier: Shift, Control, Caps and
  // Shift Lock, Meta, Alt, Super and Hyper (left and right), the ISO level and
  // group shifts, latches and locks, Mode_switch and Num_Lock.
  bool estModificateur(xcb_keycode_t kc) const {
    for (bool shift : {false, true}) {
      const xcb_keysym_t s = keysym(kc, shift);
      if ((s >= 0xffe1 && s <= 0xffee) || (s >= 0xfe01 && s <= 0xfe13) || s == 0xff7e || s == 0xff7f)
        return true;
    }
    return false;
  }

  // Reads every queued event, drops motion events followed by a newer motion of
  // the same window, and hands the rest to their windows.
  void traite() {
    if (enTraitement) return;  // a handler that runs a modal loop re-enters here
    enTraitement = true;
    std::vector<xcb_generic_event_t*> lot;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) lot.push_back(e);
    for (size_t i = 0; i < lot.size(); ++i) {
      xcb_generic_event_t* e = lot[i];
      uint8_t type = e->response_type & 0x7f;
      bool remplace = false;
      if (type == XCB_MOTION_NOTIFY && i + 1 < lot.size() &&
          (lot[i + 1]->response_type & 0x7f) == XCB_MOTION_NOTIFY)
        remplace = reinterpret_cast<xcb_motion_notify_event_t*>(e)->event ==
                   reinterpret_cast<xcb_motion_notify_event_t*>(lot[i + 1])->event;
      if (!remplace) distribue(e);
      std::free(e);
    }
    enTraitement = false;
  }

  void distribue(xcb_generic_event_t* e) {
    uint8_t type = e->response_type & 0x7f;
    xcb_window_t w = 0;
    switch (type) {
      case 0:
        return;  // an X error (for instance BadWindow after the host destroyed the parent)
      case XCB_MAPPING_NOTIFY:
        chargeClavier();
        return;
      case XCB_EXPOSE:
        w = reinterpret_cast<xcb_expose_event_t*>(e)->window;
        break;
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE:
        w = reinterpret_cast<xcb_button_press_event_t*>(e)->event;
        break;
      case XCB_MOTION_NOTIFY:
        w = reinterpret_cast<xcb_motion_notify_event_t*>(e)->event;
        break;
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE:
        w = reinterpret_cast<xcb_key_press_event_t*>(e)->event;
        break;
      case XCB_ENTER_NOTIFY:
      case XCB_LEAVE_NOTIFY:
        w = reinterpret_cast<xcb_enter_notify_event_t*>(e)->event;
        break;
      case XCB_CONFIGURE_NOTIFY:
        w = reinterpret_cast<xcb_configure_notify_event_t*>(e)->window;
        break;
      case XCB_FOCUS_OUT:
        w = reinterpret_cast<xcb_focus_out_event_t*>(e)->event;
        break;
      default:
        return;
    }
    auto it = fenetres.find(w);
    if (it != fenetres.end()) it->second->traiteEvenement(e);
  }
};

namespace {
ConnexionX* gConnexion = nullptr;

ConnexionX* acquiertConnexion(const char* display) {
  std::string nom = display ? display : (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
  if (nom.empty()) return nullptr;
  if (gConnexion) {
    if (gConnexion->nomDisplay != nom) return nullptr;
    ++gConnexion->references;
    return gConnexion;
  }
  int ecran = 0;
  xcb_connection_t* c = xcb_connect(nom.c_str(), &ecran);
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    return nullptr;
  }
  gConnexion = new ConnexionX;
  gConnexion->c = c;
  gConnexion->nomDisplay = nom;
  gConnexion->ecranDefaut = ecran;
  gConnexion->references = 1;
  gConnexion->chargeClavier();
  gConnexion->atomeXembedInfo = gConnexion->atome("_XEMBED_INFO");
  gConnexion->atomeNormalHints = gConnexion->atome("WM_NORMAL_HINTS");
  return gConnexion;
}

void libereConnexion(ConnexionX* cx) {
  if (!cx || --cx->references > 0) return;
  xcb_disconnect(cx->c);
  if (gConnexion == cx) gConnexion = nullptr;
  delete cx;
}

// The visual of `v` with its depth, when it is TrueColor with 8-bit channels.
bool chercheVisuel(const xcb_setup_t* s, xcb_visualid_t v, uint8_t* profondeur) {
  for (auto ie = xcb_setup_roots_iterator(s); ie.rem; xcb_screen_next(&ie))
    for (auto id = xcb_screen_allowed_depths_iterator(ie.data); id.rem; xcb_depth_next(&id))
      for (auto iv = xcb_depth_visuals_iterator(id.data); iv.rem; xcb_visualtype_next(&iv)) {
        if (iv.data->visual_id != v) continue;
        *profondeur = id.data->depth;
        return iv.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && iv.data->red_mask == 0xff0000 &&
               iv.data->green_mask == 0xff00 && iv.data->blue_mask == 0xff &&
               (id.data->depth == 24 || id.data->depth == 32);
      }
  return false;
}

bool formatPixels32(const xcb_setup_t* s, uint8_t profondeur) {
  if (s->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  for (auto it = xcb_setup_pixmap_formats_iterator(s); it.rem; xcb_format_next(&it))
    if (it.data->depth == profondeur) return it.data->bits_per_pixel == 32;
  return false;
}

// Virtual key numbers of the keys that have one.
uint8_t toucheVirtuelle(xcb_keysym_t k) {
  switch (k) {
    case 0xff08:
      return VKEY_BACK;
    case 0xff09:
      return VKEY_TAB;
    case 0xff0d:
      return VKEY_RETURN;
    case 0xff1b:
      return VKEY_ESCAPE;
    case 0x0020:
      return VKEY_SPACE;
    case 0xff57:
      return VKEY_END;
    case 0xff50:
      return VKEY_HOME;
    case 0xff51:
      return VKEY_LEFT;
    case 0xff52:
      return VKEY_UP;
    case 0xff53:
      return VKEY_RIGHT;
    case 0xff54:
      return VKEY_DOWN;
    case 0xff55:
      return VKEY_PAGEUP;
    case 0xff56:
      return VKEY_PAGEDOWN;
    case 0xff8d:
      return VKEY_ENTER;
    case 0xffff:
      return VKEY_DELETE;
    default:
      return 0;
  }
}
}  // namespace

CFenetreX11::CFenetreX11(CFrame* f, ConnexionX* c) : frame_(f), cx_(c) {}

std::unique_ptr<CFenetreX11> CFenetreX11::ouvre(CFrame* frame, uint32_t parent, const char* display) {
  ConnexionX* cx = acquiertConnexion(display);
  if (!cx) return nullptr;
  std::unique_ptr<CFenetreX11> f(new CFenetreX11(frame, cx));
  xcb_connection_t* c = cx->c;
  const xcb_setup_t* s = xcb_get_setup(c);
  xcb_screen_iterator_t ie = xcb_setup_roots_iterator(s);
  for (int i = 0; i < cx->ecranDefaut && ie.rem; ++i) xcb_screen_next(&ie);
  bool racine = parent == 0;
  if (racine) parent = ie.data->root;
  f->parent_ = racine ? 0 : parent;
  f->focusPrecedent_ = f->parent_;
  xcb_get_window_attributes_reply_t* attr =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, parent), nullptr);
  if (!attr) return nullptr;  // no such parent window (libereConnexion in the destructor)
  bool ok = chercheVisuel(s, attr->visual, &f->profondeur_) && formatPixels32(s, f->profondeur_);
  std::free(attr);
  if (!ok) return nullptr;

  f->largeur_ = static_cast<uint16_t>(frame->getWidth() > 0 ? frame->getWidth() : 1);
  f->hauteur_ = static_cast<uint16_t>(frame->getHeight() > 0 ? frame->getHeight() : 1);
  f->fenetre_ = xcb_generate_id(c);
  // Value list in ascending XCB_CW_* bit order: back pixmap, then event mask.
  uint32_t valeurs[] = {XCB_BACK_PIXMAP_NONE,
                        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                            XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                            XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                            XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                            XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, f->fenetre_, parent, 0, 0, f->largeur_, f->hauteur_, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                    XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, valeurs);
  if (!racine) {
    uint32_t xembed[2] = {0, 1};  // version 0, flags MAPPED
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, f->fenetre_, cx->atomeXembedInfo, cx->atomeXembedInfo, 32,
                        2, xembed);
  } else {
    const char titre[] = "Tolv";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, f->fenetre_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof titre - 1, titre);
  }
  f->redimensionne(f->largeur_, f->hauteur_);  // size hints and the back buffer
  f->gc_ = xcb_generate_id(c);
  xcb_create_gc(c, f->gc_, f->fenetre_, 0, nullptr);
  xcb_map_window(c, f->fenetre_);
  xcb_flush(c);
  cx->fenetres[f->fenetre_] = f.get();
  return f;
}

CFenetreX11::~CFenetreX11() {
  if (fenetre_) {
    cx_->fenetres.erase(fenetre_);
    xcb_free_gc(cx_->c, gc_);
    xcb_destroy_window(cx_->c, fenetre_);
    xcb_flush(cx_->c);
  }
  if (tampon_) cairo_surface_destroy(tampon_);
  libereConnexion(cx_);
}

int CFenetreX11::descripteur() const { return xcb_get_file_descriptor(cx_->c); }

void CFenetreX11::redimensionne(int w, int h) {
  largeur_ = static_cast<uint16_t>(w > 0 ? w : 1);
  hauteur_ = static_cast<uint16_t>(h > 0 ? h : 1);
  uint32_t dims[] = {largeur_, hauteur_};
  xcb_configure_window(cx_->c, fenetre_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, dims);
  // WM_NORMAL_HINTS: flags PSize | PMinSize | PBaseSize, all at the current size.
  uint32_t indices[18] = {};
  indices[0] = 8 | 16 | 256;
  indices[3] = largeur_;
  indices[4] = hauteur_;
  indices[5] = largeur_;
  indices[6] = hauteur_;
  indices[15] = largeur_;
  indices[16] = hauteur_;
  xcb_change_property(cx_->c, XCB_PROP_MODE_REPLACE, fenetre_, cx_->atomeNormalHints, XCB_ATOM_WM_SIZE_HINTS,
                      32, 18, indices);
  if (tampon_) cairo_surface_destroy(tampon_);
  tampon_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, largeur_, hauteur_);
  frame_->setDirty(true);
  xcb_flush(cx_->c);
}

bool CFenetreX11::attendEvenements(int ms) {
  if (xcb_connection_has_error(cx_->c)) return false;
  pollfd p{descripteur(), POLLIN, 0};
  poll(&p, 1, ms);
  return !xcb_connection_has_error(cx_->c);
}

void CFenetreX11::traiteEvenements() {
  cx_->traite();
  // A focus view can change outside a press or a key (the editor's idle
  // pass closing a dialog, a key the host handed to the view): each window
  // follows it here, at the time of its last input.
  for (auto& paire : cx_->fenetres) {
    paire.second->ajusteFocus(paire.second->tempsEntree_);
    paire.second->peint();
  }
  xcb_flush(cx_->c);
}

void CFenetreX11::synchronise() {
  xcb_flush(cx_->c);
  std::free(xcb_get_input_focus_reply(cx_->c, xcb_get_input_focus(cx_->c), nullptr));
  traiteEvenements();
}

void CFenetreX11::peint() {
  if (!tampon_) return;
  CRect zone;
  {
    CDrawContext context(tampon_);
    zone = frame_->dessineZoneInvalide(context);
  }
  cairo_surface_flush(tampon_);
  zone.unite(zoneExposee_);
  zoneExposee_ = CRect();
  envoieZone(zone);
}

void CFenetreX11::envoieZone(const CRect& z) {
  CRect zone = z;
  zone.bound(CRect(0, 0, largeur_, hauteur_));
  if (zone.isEmpty()) return;
  int x = static_cast<int>(zone.left), y = static_cast<int>(zone.top);
  int w = static_cast<int>(zone.right) - x, h = static_cast<int>(zone.bottom) - y;
  const uint8_t* donnees = cairo_image_surface_get_data(tampon_);
  int pas = cairo_image_surface_get_stride(tampon_);
  // Rows per request within the server's request size (4-byte units, 24-byte header).
  uint32_t maxOctets = xcb_get_maximum_request_length(cx_->c) * 4u - 64u;
  int lignesParEnvoi = static_cast<int>(maxOctets / (static_cast<uint32_t>(w) * 4u));
  if (lignesParEnvoi < 1) lignesParEnvoi = 1;
  std::vector<uint8_t> bloc;
  for (int y0 = y; y0 < y + h; y0 += lignesParEnvoi) {
    int n = y + h - y0 < lignesParEnvoi ? y + h - y0 : lignesParEnvoi;
    bloc.resize(static_cast<size_t>(w) * 4 * n);
    for (int l = 0; l < n; ++l)
      std::memcpy(&bloc[static_cast<size_t>(l) * w * 4], donnees + static_cast<size_t>(y0 + l) * pas + x * 4,
                  static_cast<size_t>(w) * 4);
    xcb_put_image(cx_->c, XCB_IMAGE_FORMAT_Z_PIXMAP, fenetre_, gc_, static_cast<uint16_t>(w),
                  static_cast<uint16_t>(n), static_cast<int16_t>(x), static_cast<int16_t>(y0), 0, profondeur_,
                  static_cast<uint32_t>(bloc.size()), bloc.data());
  }
}

cairo_surface_t* CFenetreX11::capture() {
  xcb_flush(cx_->c);
  xcb_get_image_reply_t* r = xcb_get_image_reply(
      cx_->c, xcb_get_image(cx_->c, XCB_IMAGE_FORMAT_Z_PIXMAP, fenetre_, 0, 0, largeur_, hauteur_, ~0u),
      nullptr);
  if (!r) return nullptr;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, largeur_, hauteur_);
  uint8_t* dst = cairo_image_surface_get_data(image);
  int pas = cairo_image_surface_get_stride(image);
  const uint8_t* src = xcb_get_image_data(r);
  int longueur = xcb_get_image_data_length(r);
  for (int l = 0; l < hauteur_ && (l + 1) * largeur_ * 4 <= longueur; ++l)
    for (int x = 0; x < largeur_; ++x) {
      uint32_t px;
      std::memcpy(&px, src + (static_cast<size_t>(l) * largeur_ + x) * 4, 4);
      px |= 0xff000000u;
      std::memcpy(dst + static_cast<size_t>(l) * pas + x * 4, &px, 4);
    }
  std::free(r);
  cairo_surface_mark_dirty(image);
  return image;
}

void CFenetreX11::ajusteFocus(uint32_t temps, bool presse) {
  if (!parent_) return;  // a top-level window gets the focus from the window manager
  const bool veut = frame_->veutClavier();
  // Nothing is asked of the server while the frame's wish did not change (the
  // idle pass calls this every time), unless a press finds a view that wants
  // the keys: another window may have taken the keyboard since.
  if (veut == clavierVoulu_ && !(veut && presse)) return;
  clavierVoulu_ = veut;
  xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(cx_->c, xcb_get_input_focus(cx_->c), nullptr);
  const xcb_window_t detenteur = r ? r->focus : XCB_NONE;
  std::free(r);
  if (veut) {
    if (detenteur == fenetre_) return;
    focusPrecedent_ = estFenetreHote(detenteur) ? detenteur : parent_;
    xcb_set_input_focus(cx_->c, XCB_INPUT_FOCUS_PARENT, fenetre_, temps);
    tempsPrise_ = temps;
  } else {
    if (detenteur != fenetre_) return;  // another window took the keyboard: it keeps it
    // The window given back to may be gone or hidden since (a host's dialog):
    // then the parent has the keyboard.
    xcb_generic_error_t* erreur = xcb_request_check(
        cx_->c, xcb_set_input_focus_checked(cx_->c, XCB_INPUT_FOCUS_PARENT, focusPrecedent_, temps));
    if (erreur) {
      std::free(erreur);
      focusPrecedent_ = parent_;
      xcb_set_input_focus(cx_->c, XCB_INPUT_FOCUS_PARENT, parent_, temps);
    }
  }
  xcb_flush(cx_->c);
}

void CFenetreX11::clavierPerdu(const xcb_focus_out_event_t* f) {
  // A grab moves no keyboard, and a move to a window inside this one keeps it here.
  if (f->mode != XCB_NOTIFY_MODE_NORMAL && f->mode != XCB_NOTIFY_MODE_WHILE_GRABBED) return;
  if (f->detail == XCB_NOTIFY_DETAIL_INFERIOR || f->detail == XCB_NOTIFY_DETAIL_POINTER) return;
  if (!parent_ || !clavierVoulu_ || !frame_->veutClavier() || tempsPrise_ == XCB_CURRENT_TIME) return;
  xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(cx_->c, xcb_get_input_focus(cx_->c), nullptr);
  const xcb_window_t detenteur = r ? r->focus : XCB_NONE;
  std::free(r);
  if (detenteur == fenetre_) return;
  // The host's window now holding it (the one a manager's click gave it to)
  // is where the keyboard and the unused keys go back.
  if (estFenetreHote(detenteur)) focusPrecedent_ = detenteur;
  xcb_set_input_focus(cx_->c, XCB_INPUT_FOCUS_PARENT, fenetre_, tempsPrise_);
  xcb_flush(cx_->c);
}

bool CFenetreX11::estFenetreHote(xcb_window_t w) {
  if (w <= XCB_INPUT_FOCUS_POINTER_ROOT) return false;  // None, PointerRoot
  // From `w` up to the root: no editor window of ours, no embedded client.
  for (int niveau = 0; w != XCB_NONE && niveau < 64; ++niveau) {
    if (cx_->fenetres.count(w)) return false;
    auto cp = xcb_get_property(cx_->c, 0, w, cx_->atomeXembedInfo, XCB_GET_PROPERTY_TYPE_ANY, 0, 0);
    auto ca = xcb_query_tree(cx_->c, w);
    xcb_get_property_reply_t* p = xcb_get_property_reply(cx_->c, cp, nullptr);
    xcb_query_tree_reply_t* a = xcb_query_tree_reply(cx_->c, ca, nullptr);
    const bool embarque = p && p->type != XCB_NONE;
    const bool existe = a != nullptr;
    w = a && a->parent != a->root ? a->parent : XCB_NONE;
    std::free(p);
    std::free(a);
    if (embarque || !existe) return false;
  }
  return true;
}

void CFenetreX11::renvoieTouche(const xcb_key_press_event_t* k) {
  if (!parent_) return;
  if (clavierVoulu_ && focusPrecedent_ != parent_) {
    // The window the keyboard came from may be gone or hidden since (a host's
    // dialog closed meanwhile): the parent gets the key then, as it would get
    // the keyboard back. A gone window's BadWindow is taken here, not queued.
    xcb_generic_error_t* erreur = nullptr;
    xcb_get_window_attributes_reply_t* attr =
        xcb_get_window_attributes_reply(cx_->c, xcb_get_window_attributes(cx_->c, focusPrecedent_), &erreur);
    if (!attr || attr->map_state != XCB_MAP_STATE_VIEWABLE) focusPrecedent_ = parent_;
    std::free(attr);
    std::free(erreur);
  }
  const xcb_window_t cible = clavierVoulu_ ? focusPrecedent_ : parent_;
  // The same event, addressed to the host's window (send_event set by the server).
  xcb_key_press_event_t copie = *k;
  copie.event = cible;
  copie.child = XCB_NONE;
  copie.same_screen = 1;
  xcb_send_event(
      cx_->c, 1, cible,
      (k->response_type & 0x7f) == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
      reinterpret_cast<const char*>(&copie));
  xcb_flush(cx_->c);
}

int32 CFenetreX11::etatBoutons(uint16_t etatX) const {
  int32 b = boutonsTenus_;
  if (etatX & XCB_MOD_MASK_SHIFT) b |= kShift;
  if (etatX & XCB_MOD_MASK_CONTROL) b |= kControl;
  if (etatX & XCB_MOD_MASK_1) b |= kAlt;
  if (etatX & XCB_MOD_MASK_4) b |= kApple;
  return b;
}

void CFenetreX11::traiteEvenement(xcb_generic_event_t* e) {
  auto bitBouton = [](int detail) -> int32 {
    switch (detail) {
      case 1:
        return kLButton;
      case 2:
        return kMButton;
      case 3:
        return kRButton;
      case 8:
        return kButton4;
      case 9:
        return kButton5;
      default:
        return 0;
    }
  };
  switch (e->response_type & 0x7f) {
    case XCB_EXPOSE: {
      auto* x = reinterpret_cast<xcb_expose_event_t*>(e);
      zoneExposee_.unite(CRect(x->x, x->y, x->x + x->width, x->y + x->height));
      break;
    }
    case XCB_BUTTON_PRESS: {
      auto* b = reinterpret_cast<xcb_button_press_event_t*>(e);
      CPoint p(b->event_x, b->event_y);
      if (b->detail >= 4 && b->detail <= 7) {  // wheel notches
        float d = (b->detail == 4 || b->detail == 7) ? 1.f : -1.f;
        frame_->onWheel(p, b->detail <= 5 ? kMouseWheelAxisY : kMouseWheelAxisX, d, etatBoutons(b->state));
        break;
      }
      int32 bit = bitBouton(b->detail);
      if (!bit) break;
      // A double click: the same button again within 400 ms and 4 pixels.
      bool double_ = b->detail == dernierBouton_ && b->time - tempsDernierClic_ < 400 &&
                     std::abs(p.x - positionDernierClic_.x) <= 4 &&
                     std::abs(p.y - positionDernierClic_.y) <= 4;
      dernierBouton_ = double_ ? 0 : b->detail;
      tempsDernierClic_ = b->time;
      tempsEntree_ = b->time;
      positionDernierClic_ = p;
      boutonsTenus_ |= bit;
      frame_->onMouseDown(p, etatBoutons(b->state) | (double_ ? kDoubleClick : 0));
      ajusteFocus(b->time, true);
      break;
    }
    case XCB_BUTTON_RELEASE: {
      auto* b = reinterpret_cast<xcb_button_release_event_t*>(e);
      int32 bit = bitBouton(b->detail);
      if (!bit) break;
      CPoint p(b->event_x, b->event_y);
      int32 etat = etatBoutons(b->state) & ~kMaskeBoutons;
      boutonsTenus_ &= ~bit;
      tempsEntree_ = b->time;
      frame_->onMouseUp(p, etat | bit);
      // A button acting at its release may give the frame a text field (the
      // browser's IMPORT opening the file dialog).
      ajusteFocus(b->time);
      break;
    }
    case XCB_MOTION_NOTIFY: {
      auto* m = reinterpret_cast<xcb_motion_notify_event_t*>(e);
      CPoint p(m->event_x, m->event_y);
      frame_->onMouseMoved(p, etatBoutons(m->state));
      break;
    }
    case XCB_ENTER_NOTIFY: {
      // The pointer is in the window again (moved in, or the window shown
      // under it): the frame learns where, as from a motion.
      auto* en = reinterpret_cast<xcb_enter_notify_event_t*>(e);
      CPoint p(en->event_x, en->event_y);
      frame_->onMouseMoved(p, etatBoutons(en->state));
      break;
    }
    case XCB_LEAVE_NOTIFY:
      if (!boutonsTenus_) frame_->sortieSouris();
      break;
    case XCB_FOCUS_OUT:
      clavierPerdu(reinterpret_cast<xcb_focus_out_event_t*>(e));
      break;
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
      xcb_keysym_t sym = cx_->keysym(k->detail, (k->state & XCB_MOD_MASK_SHIFT) != 0);
      VstKeyCode code;
      code.virt = toucheVirtuelle(sym);
      if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff))
        code.character = static_cast<int32>(sym);
      if (k->state & XCB_MOD_MASK_SHIFT) code.modifier |= MODIFIER_SHIFT;
      if (k->state & XCB_MOD_MASK_1) code.modifier |= MODIFIER_ALTERNATE;
      if (k->state & XCB_MOD_MASK_CONTROL) code.modifier |= MODIFIER_COMMAND;
      if (k->state & XCB_MOD_MASK_4) code.modifier |= MODIFIER_CONTROL;
      const bool enfoncee = (e->response_type & 0x7f) == XCB_KEY_PRESS;
      tempsEntree_ = k->time;
      // A key goes to the host at most once. Every event a client sent (the
      // host handing a key back to its embedded window, or our own sending)
      // carries the send_event bit: such a key reaches the frame but never
      // goes on again, whatever the host does with it, and its release
      // leaves the pending press alone. A modifier alone never goes: its
      // state travels with the key it modifies. A release goes only after
      // its press went.
      const bool revenue = (e->response_type & 0x80) != 0;
      const uint8_t octet = static_cast<uint8_t>(k->detail >> 3),
                    bit = static_cast<uint8_t>(1u << (k->detail & 7));
      if (enfoncee) {
        const bool utilisee = (code.virt || code.character) && frame_->onKeyDown(code) == 1;
        if (!revenue) {
          if (utilisee || cx_->estModificateur(k->detail)) {
            touchesRenvoyees_[octet] &= static_cast<uint8_t>(~bit);
          } else {
            touchesRenvoyees_[octet] |= bit;
            renvoieTouche(k);
          }
        }
        ajusteFocus(k->time);
      } else if (!revenue && (touchesRenvoyees_[octet] & bit)) {
        touchesRenvoyees_[octet] &= static_cast<uint8_t>(~bit);
        renvoieTouche(k);
      } else if (code.virt || code.character) {
        frame_->onKeyUp(code);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace ui
}  // namespace tolv
