// The editor's keyboard in a host: the instrument loaded through the test
// host as a DAW loads it, its editor open on a private Xvfb. A click on a key
// plays it (the output sounds while it is held and the key lights on screen)
// and the release ends it; a note from the host lights its key and its
// note-off darkens it again.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/SyntheVornEdit.h"
#include "gui/ClavierNouveau.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/Frame.h"
#include "host/CadreVue.h"
#include "host/signal/SignalKit.h"
#include "plugin/MessagesTolv.h"
#include "tests/kit/FenetreParent.h"
#include "tests/kit/FonctionsVSTFactices.h"
#include "tests/kit/XvfbPrive.h"
#include "tests/plugin/InstanceVarnolt.h"

namespace tolv::vst::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using tolv::test::XvfbPrive;

constexpr int kBloc = 441;   // 10 ms at 44.1 kHz
constexpr int kHaut = -150;  // the host's window on the screen

struct stRect {
  int gauche = 0, haut = 0, largeur = 0, hauteur = 0;
};

// Where the keyboard and one of its keys lie in the editor at the default
// (75 %) size: the same editor built offscreen in this program.
struct stPlanClavier {
  stRect clavier;
  int x = 0, y = 0;  // a point on the key of note 60, away from its black neighbours
};

bool PlanClavier(int taille, stPlanClavier& plan) {
  ui::CBitmap::setResourceFolder(TOLV_BITMAPS_VARNOLT);
  CFonctionsVSTFactices fonctions;
  SyntheVornEdit edit(&fonctions, taille);
  auto* frame = new ui::CFrame(edit.getTailleImage());
  edit.open(nullptr, frame);
  edit.MontrePanneau(SyntheVornEdit::kClavier);
  std::istringstream liste(edit.ListeWidgets());
  std::string ligne;
  bool trouve = false;
  while (!trouve && std::getline(liste, ligne)) {
    std::istringstream l(ligne);
    int tag = -1, descripteur = 0;
    std::string genre, place;
    stRect r;
    l >> tag >> genre >> descripteur >> place >> r.gauche >> r.haut >> r.largeur >> r.hauteur;
    if (tag != kTagClavier) continue;
    plan.clavier = r;
    ui::CPoint centre(r.gauche + r.largeur / 2, r.haut + r.hauteur / 2);
    auto* clavier = dynamic_cast<CElementClavierNouveau*>(frame->getViewAt(centre, true));
    if (!clavier) break;
    const int touche = clavier->NoteMidiToNoteAffiche(60);
    const ui::CRect& hit = clavier->rectHitTouche(touche);
    const ui::CPoint p((hit.left + hit.right) / 2, hit.bottom - 6);  // relative to the keyboard's corner
    trouve = clavier->toucheSous(p) == touche;
    plan.x = r.gauche + static_cast<int>(p.x);
    plan.y = r.haut + static_cast<int>(p.y);
  }
  edit.close();
  frame->forget();
  return trouve;
}

class ClavierEditeur : public Varnolt {
 protected:
  void TearDown() override {
    if (vue) {
      vue->removed();
      vue->setFrame(nullptr);
      vue->release();
    }
    instance.reset();
    if (x) xcb_disconnect(x);
  }
  // The instrument with its editor open in a window at the screen's corner;
  // false when no X server can be had.
  bool Ouvre() {
    if (XvfbPrive().empty()) return false;
    setenv("DISPLAY", XvfbPrive().c_str(), 1);
    x = xcb_connect(XvfbPrive().c_str(), nullptr);
    racine = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    // The window reaches above the screen's top, so that the keyboard at the
    // editor's bottom lies on the private server's screen (1600 x 1000).
    const uint32_t parent = tolv::test::FenetreParent(x, kHaut, 1200);

    instance = Instance();
    vue = instance->Controleur()->createView(ViewType::kEditor);
    EXPECT_NE(vue, nullptr);
    if (!vue) return false;
    vue->setFrame(&cadre);
    EXPECT_EQ(
        vue->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(parent)), kPlatformTypeX11EmbedWindowID),
        kResultTrue);
    EXPECT_TRUE(PlanClavier(2, plan));
    Blocs(30);  // the first idles: the processor has seen the editor and reported the keyboard
    return true;
  }
  // n blocks of 10 ms; the output of both channels, one after the other.
  std::vector<float> Blocs(int n) {
    std::vector<float> sortie;
    for (int b = 0; b < n; ++b) {
      EXPECT_EQ(instance->Traite(kBloc), kResultOk);
      for (int32 canal = 0; canal < 2; ++canal)
        sortie.insert(sortie.end(), instance->Sortie(canal), instance->Sortie(canal) + kBloc);
    }
    return sortie;
  }
  // Pointer input at a point of the editor. A press or release the editor
  // turns into a note (`note`) is waited for, however slow the server: the
  // run loop is pumped until the processor has heard it (at most 10 s).
  void Souris(uint8_t type, uint8_t detail, int px = 0, int py = 0, bool note = false) {
    const size_t avant = Textes(*instance, kTraitEvenement).size();
    xcb_test_fake_input(x, type, detail, XCB_CURRENT_TIME, racine, static_cast<int16_t>(px),
                        static_cast<int16_t>(py + kHaut), 0);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    hote.Boucle().Pompe(20);
    for (int k = 0; note && k < 1000 && Textes(*instance, kTraitEvenement).size() == avant; ++k)
      hote.Boucle().Pompe(10);
  }
  // The keyboard's pixels on screen once the server has drawn what the editor
  // sent. The editor draws through an X connection of its own, and the server
  // may still be working through those requests when ours arrives: nothing
  // drives the editor meanwhile (the run loop is not pumped), so the picture
  // can only move on towards what the editor drew. It is read again until two
  // readings 20 ms apart agree and `voulu` (when given) holds, at most 10 s.
  std::vector<uint32_t> Ecran(const std::function<bool(const std::vector<uint32_t>&)>& voulu = nullptr) {
    using Horloge = std::chrono::steady_clock;
    const auto fin = Horloge::now() + std::chrono::seconds(10);
    std::vector<uint32_t> p = Pixels();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::vector<uint32_t> encore = Pixels();
      const bool stable = encore == p;
      p = std::move(encore);
      if ((stable && (!voulu || voulu(p))) || Horloge::now() > fin) return p;
    }
  }
  // Once the server has caught up: the columns where the keyboard differs
  // from `avant`, waited for until they are `attendu` ({-1, -1}: no change)
  // or, with `change`, until there is some change.
  std::pair<int, int> Changement(const std::vector<uint32_t>& avant, std::pair<int, int> attendu,
                                 bool change = false) {
    return Colonnes(avant, Ecran([&](const std::vector<uint32_t>& p) {
                      const std::pair<int, int> c = Colonnes(avant, p);
                      return change ? c.first >= 0 : c == attendu;
                    }));
  }
  // The keyboard's pixels on screen, as the server has them now.
  std::vector<uint32_t> Pixels() {
    const stRect& r = plan.clavier;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        x,
        xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, racine, static_cast<int16_t>(r.gauche),
                      static_cast<int16_t>(r.haut + kHaut), static_cast<uint16_t>(r.largeur),
                      static_cast<uint16_t>(r.hauteur), ~0u),
        nullptr);
    std::vector<uint32_t> p;
    if (!image) return p;
    const auto* d = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
    p.assign(d, d + xcb_get_image_data_length(image) / 4);
    std::free(image);
    for (uint32_t& v : p) v &= 0xffffffu;
    return p;
  }
  // The columns (from the keyboard's left edge) where two pictures differ; {-1, -1} when none.
  std::pair<int, int> Colonnes(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    std::pair<int, int> c{-1, -1};
    const int w = plan.clavier.largeur;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k)
      if (a[k] != b[k]) {
        const int colonne = static_cast<int>(k % static_cast<size_t>(w));
        c.first = c.first < 0 ? colonne : std::min(c.first, colonne);
        c.second = std::max(c.second, colonne);
      }
    return c;
  }
  // Entry n of the processor's last full keyboard report.
  int NoteSignalee(int note) {
    const std::vector<hote::stMessageVu> rapports = Messages(*instance, kGuiClavierChanged);
    if (rapports.empty() || rapports.back().binaire.size() != kTailleClavier) return -1;
    int32_t v = 0;
    std::memcpy(&v, rapports.back().binaire.data() + 4 * note, 4);
    return v;
  }

  hote::CCadreVue cadre{&hote.Boucle()};
  std::unique_ptr<hote::CInstanceVst3> instance;
  IPlugView* vue = nullptr;
  xcb_connection_t* x = nullptr;
  xcb_window_t racine = 0;
  stPlanClavier plan;
};

#define EXIGE_X() \
  if (!Ouvre()) GTEST_SKIP() << "Xvfb is not installed (tools/setup.sh installs it)"

// The left button plays the key while it is held; the right button alone
// latches it: it keeps sounding and lit after the release, until a left-button
// play of the same key ends it.
TEST_F(ClavierEditeur, AClickedKeySoundsAndLightsUntilItsRelease) {
  EXIGE_X();
  const std::vector<uint32_t> avant = Ecran();
  ASSERT_FALSE(avant.empty());
  EXPECT_LT(kit::Db(kit::Rms(Blocs(10))), -90.0);
  Souris(XCB_MOTION_NOTIFY, 0, plan.x, plan.y);

  struct stCas {
    const char* nom;
    uint8_t bouton;       // X button
    std::string boutons;  // the button bits the key sends
    bool verrou;
  };
  const stCas cas[] = {{"left button", 1, "2", false}, {"right button", 3, "8", true}};
  for (const stCas& k : cas) {
    SCOPED_TRACE(k.nom);
    instance->Messages().Vide();
    Souris(XCB_BUTTON_PRESS, k.bouton, 0, 0, true);
    const std::vector<float> tenue = Blocs(30);
    // Note 60 on channel -1 (both keyboards), velocity 60; the processor
    // answers at once and the engine holds the note.
    EXPECT_EQ(Textes(*instance, kTraitEvenement), std::vector<std::string>{"60#60#-1#-1#" + k.boutons});
    EXPECT_EQ(Textes(*instance, kMajClavier), std::vector<std::string>{"60#1"});
    EXPECT_EQ(NoteSignalee(60), 1);
    EXPECT_GT(kit::Db(kit::Rms(std::vector<float>(tenue.begin() + tenue.size() / 2, tenue.end()))), -40.0);
    const auto colonnes = Changement(avant, {}, true);
    ASSERT_GE(colonnes.first, 0) << "the key did not light";
    EXPECT_LE(plan.x - plan.clavier.gauche, colonnes.second + 1);  // the change covers the clicked key
    EXPECT_GE(plan.x - plan.clavier.gauche, colonnes.first - 1);

    Souris(XCB_BUTTON_RELEASE, k.bouton, 0, 0, !k.verrou);  // a latched key sends nothing
    const std::vector<float> apres = Blocs(30);
    if (k.verrou) {
      EXPECT_EQ(Textes(*instance, kTraitEvenement).size(), 1u);
      EXPECT_EQ(NoteSignalee(60), 1);
      EXPECT_GT(kit::Db(kit::Rms(std::vector<float>(apres.begin() + apres.size() / 2, apres.end()))), -40.0);
      EXPECT_EQ(Changement(avant, colonnes), colonnes) << "the latched key went dark";
      Souris(XCB_BUTTON_PRESS, 1, 0, 0, true);
      Souris(XCB_BUTTON_RELEASE, 1, 0, 0, true);
      Blocs(30);
    }
    const std::vector<std::string> evenements = Textes(*instance, kTraitEvenement);
    ASSERT_GE(evenements.size(), 2u);
    EXPECT_EQ(evenements.back().rfind("60#0#-1#-1#", 0), 0u) << evenements.back();
    EXPECT_EQ(Textes(*instance, kMajClavier).back(), "60#0");
    EXPECT_EQ(NoteSignalee(60), 0);
    EXPECT_EQ(Changement(avant, {-1, -1}), std::make_pair(-1, -1)) << "the key stayed lit";
  }
}

// A second right click on the key the first one latched releases it: the
// first sends the note-on, the second the note-off, each with the right
// button's bit; the output sounds after the first and falls silent after the
// second, and the key goes dark.
TEST_F(ClavierEditeur, ASecondRightClickReleasesTheLatchedKey) {
  EXIGE_X();
  const std::vector<uint32_t> avant = Ecran();
  ASSERT_FALSE(avant.empty());
  Souris(XCB_MOTION_NOTIFY, 0, plan.x, plan.y);
  instance->Messages().Vide();
  Souris(XCB_BUTTON_PRESS, 3, 0, 0, true);
  Souris(XCB_BUTTON_RELEASE, 3);
  const std::vector<float> verrouillee = Blocs(30);
  EXPECT_GT(
      kit::Db(kit::Rms(std::vector<float>(verrouillee.begin() + verrouillee.size() / 2, verrouillee.end()))),
      -40.0);
  ASSERT_GE(Changement(avant, {}, true).first, 0) << "the latched key did not light";
  // Later than a double click, whose bit the note would carry.
  std::this_thread::sleep_for(std::chrono::milliseconds(450));
  Souris(XCB_BUTTON_PRESS, 3, 0, 0, true);
  Souris(XCB_BUTTON_RELEASE, 3);
  Blocs(100);  // the release of the envelope
  const std::vector<float> apres = Blocs(10);
  EXPECT_EQ(Textes(*instance, kTraitEvenement), (std::vector<std::string>{"60#60#-1#-1#8", "60#0#-1#-1#8"}));
  EXPECT_EQ(Textes(*instance, kMajClavier), (std::vector<std::string>{"60#1", "60#0"}));
  EXPECT_EQ(NoteSignalee(60), 0);
  EXPECT_LT(kit::Db(kit::Rms(apres)), -90.0);
  EXPECT_EQ(Changement(avant, {-1, -1}), std::make_pair(-1, -1)) << "the key stayed lit";
}

// The host's notes light their own keys: a lower note further left.
TEST_F(ClavierEditeur, HostNotesLightTheirKeysAndTheirReleasesDarkenThem) {
  EXIGE_X();
  const std::vector<uint32_t> avant = Ecran();
  ASSERT_FALSE(avant.empty());
  std::vector<std::pair<int, int>> vues;
  for (const int16 note : {48, 72}) {
    SCOPED_TRACE(note);
    instance->Note(0, note, 0.8f);
    Blocs(10);
    EXPECT_EQ(NoteSignalee(note), 1);
    vues.push_back(Changement(avant, {}, true));
    EXPECT_GE(vues.back().first, 0) << "the key did not light";
    instance->Note(0, note, 0.0f, false);
    Blocs(10);
    EXPECT_EQ(NoteSignalee(note), 0);
    EXPECT_EQ(Changement(avant, {-1, -1}), std::make_pair(-1, -1)) << "the key stayed lit";
  }
  EXPECT_LT(vues[0].second, vues[1].first);
  EXPECT_TRUE(Textes(*instance, kTraitEvenement).empty());
}

}  // namespace
}  // namespace tolv::vst::test
