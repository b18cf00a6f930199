// The editor view in a host: its size before and after attaching, the host's
// clean refusals, the idle messages after every open, the edits and gestures
// the host sees, keys, and open/close cycles of one and of eight editors
// (run loop left clean, no thread, bounded memory). The windows open on a
// private Xvfb.
#include <cairo.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/SyntheVorn.h"
#include "core/parameters/ParametresIndex.h"
#include "editor/SyntheVornEdit.h"
#include "editor/SyntheVornInterfaceGUI.h"
#include "gui/Choix.h"
#include "gui/MiseAJourComposant.h"
#include "gui/Palette.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/Control.h"
#include "gui/toolkit/FileSelector.h"
#include "gui/toolkit/Frame.h"
#include "host/BoucleHote.h"
#include "host/CadreVue.h"
#include "host/ObjetsHote.h"
#include "plugin/MessagesTolv.h"
#include "plugin/ParametresHote.h"
#include "plugin/TolvController.h"
#include "plugin/TolvEditorView.h"
#include "plugin/TolvProcessor.h"
#include "presets/GestionPreset.h"
#include "public.sdk/source/common/memorystream.h"
#include "tests/core/CoeurDemarreFixture.h"
#include "tests/editor/BibliothequeLongue.h"
#include "tests/kit/FenetreParent.h"
#include "tests/kit/XvfbPrive.h"
#include "tests/plugin/InstanceVarnolt.h"

namespace tolv::vst::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using tolv::test::XvfbPrive;

int NombreFils() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

// The first control of a tag under a container.
ui::CControl* Controle(ui::CViewContainer* c, int tag) {
  for (int i = 0; c && i < c->getNbViews(); ++i) {
    ui::CView* v = c->getView(i);
    auto* k = dynamic_cast<ui::CControl*>(v);
    if (k && k->getTag() == tag) return k;
    if (ui::CControl* r = Controle(dynamic_cast<ui::CViewContainer*>(v), tag)) return r;
  }
  return nullptr;
}

// How many entries of a menu are titled `titre`, and the first one's index (-1 for none).
int NombreEntrees(const ui::COptionMenu* menu, const std::string& titre) {
  int n = 0;
  for (int k = 0; k < menu->getNbEntries(); ++k) n += menu->getEntry(k)->getTitle() == titre;
  return n;
}
int IndexEntree(const ui::COptionMenu* menu, const std::string& titre) {
  for (int k = 0; k < menu->getNbEntries(); ++k)
    if (menu->getEntry(k)->getTitle() == titre) return k;
  return -1;
}

// A/B switches clicked in turn (481 takes B, 480 takes A), and whether the
// program they leave played is B.
struct stBascules {
  std::vector<int> tags;
  bool b;
};

// Where a save filed the current program and its current layer.
struct stSauves {
  int sg, g, pos;         // the program's sub-group, group and position
  int sgLayer, posLayer;  // the layer item's sub-group and position
};

// One controller as a host sets it up, with its handler and a recording
// connection towards the processor.
struct stControleur {
  explicit stControleur(hote::CApplicationHote& app) {
    controleur = new TolvController();
    controleur->initialize(&app);
    controleur->setComponentHandler(&gestionnaire);
    controleur->connect(&relais);
  }
  ~stControleur() {
    controleur->disconnect(&relais);
    controleur->terminate();
    controleur->release();
  }
  hote::CGestionnaireComposant gestionnaire;
  hote::CJournalMessages journal;
  hote::CConnexionRelais relais{journal, false};
  TolvController* controleur;
};

class VueEditeur : public ::testing::Test {
 protected:
  void SetUp() override {
    DossierDonnees();  // the cores' user folder
    ui::CBitmap::setResourceFolder(TOLV_BITMAPS_VARNOLT);
    c = std::make_unique<stControleur>(app);
  }
  void TearDown() override {
    c.reset();
    if (x) xcb_disconnect(x);
  }
  // A top-level window on the private server, standing for the host's parent window.
  uint32_t Parent() {
    if (XvfbPrive().empty()) return 0;
    setenv("DISPLAY", XvfbPrive().c_str(), 1);
    if (!x) x = xcb_connect(XvfbPrive().c_str(), nullptr);
    return tolv::test::FenetreParent(x);
  }
  static void* Fenetre(uint32_t w) { return reinterpret_cast<void*>(static_cast<uintptr_t>(w)); }
  std::vector<int64_t> Idles(stControleur& k) {
    std::vector<int64_t> v;
    for (const hote::stMessageVu& m : k.journal.Copie())
      if (m.id == kIdleIntMessage) v.push_back(m.entier);
    k.journal.Vide();
    return v;
  }
  // One input as the mouse makes it, at the screen's corner (the parent's).
  // After the round trip the server has made the input's events; the
  // editor's own round trip then has them all, however slow the server, and
  // handles what the run loop has not served yet.
  void Entree(TolvEditorView* v, uint8_t type, uint8_t detail, int px, int py) {
    const xcb_window_t racine = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_test_fake_input(x, type, detail, XCB_CURRENT_TIME, racine, static_cast<int16_t>(px),
                        static_cast<int16_t>(py), 0);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    app.Boucle().Pompe(20);
    v->Frame()->synchroniseFenetre();
  }
  // A drag from (cx, cy) 20 pixels down, in steps of 4, with the left button.
  void GlisseBas(TolvEditorView* v, int cx, int cy) {
    Entree(v, XCB_MOTION_NOTIFY, 0, cx, cy);
    Entree(v, XCB_BUTTON_PRESS, 1, 0, 0);
    for (int d = 4; d <= 20; d += 4) Entree(v, XCB_MOTION_NOTIFY, 0, cx, cy + d);
    Entree(v, XCB_BUTTON_RELEASE, 1, 0, 0);
  }

  // The editor as a host opens it in `parent`; null when it refuses.
  TolvEditorView* Ouvre(uint32_t parent) {
    auto* v = static_cast<TolvEditorView*>(c->controleur->createView(ViewType::kEditor));
    v->setFrame(&cadre);
    if (v->attached(Fenetre(parent), kPlatformTypeX11EmbedWindowID) == kResultTrue) return v;
    v->setFrame(nullptr);
    v->release();
    return nullptr;
  }
  // And as the host closes it.
  static void Ferme(IPlugView* v) {
    v->removed();
    v->setFrame(nullptr);
    v->release();
  }
  // `n` idle periods of the run loop.
  void Passes(int n) {
    for (int k = 0; k < n; ++k) app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
  }
  // A click that leaves the control of `tag` at `valeur`, as the editor takes
  // it, and the idles that carry its consequences.
  void Clic(SyntheVornEdit* e, int tag, float valeur) {
    ui::CControl* k = Controle(e->getFrame(), tag);
    ASSERT_NE(k, nullptr) << tag;
    k->setValue(valeur);
    e->valueChanged(k);
    Passes(3);
  }
  // A push button pressed and let go.
  void Pousse(SyntheVornEdit* e, int tag) {
    Clic(e, tag, 1.f);
    Clic(e, tag, 0.f);
  }

  // The controller core's current program saved under `nom`, and its current
  // layer saved as a layer item of the same name.
  void SauveProgrammeEtLayer(const char* nom, stSauves* s) {
    CSyntheVorn& coeur = *c->controleur->Coeur();
    coeur.ChangeNomPreset(1, nom);
    ASSERT_EQ(coeur.NouveauPreset(1, 0), CGestionPreset::kSauveOk);
    const CGestionPreset& programmes = *coeur.Bibliotheque(1);
    s->sg = programmes.RetourneGroupeCourant(kNiveauSousGroupe);
    s->g = programmes.RetourneGroupeCourant(kNiveauGroupe);
    s->pos = programmes.RetournePresetCourant();
    coeur.ChangeNomPreset(41, nom);
    ASSERT_EQ(coeur.NouveauPreset(41, 0), CGestionPreset::kSauveOk);
    const CGestionPreset& layers = *coeur.Bibliotheque(41);
    s->sgLayer = layers.RetourneGroupeCourant(kNiveauSousGroupe);
    s->posLayer = layers.RetournePresetCourant();
  }
  // The state another instance hands its host, with parameter `index` at `valeur`.
  static void EtatAutreInstance(int index, float valeur, std::vector<uint8_t>* etat) {
    CSyntheVorn autre(0);
    autre.ChoisitDossiers((DossierDonnees() + "/VORN-lab/Varnolt/User/").c_str(), "");
    ASSERT_TRUE(autre.SyntheVornInitConst(nullptr, nullptr));
    autre.setParameter(index, valeur);
    etat->assign(static_cast<size_t>(CSyntheVorn::GetSizeChunk()) + 1024, 0);
    const int n = autre.CopieEtat(etat->data(), static_cast<int>(etat->size()));
    ASSERT_GT(n, 0);
    etat->resize(static_cast<size_t>(n));
  }

  // The controller core's program library over a folder of its own (5 factory
  // and 20 user programs), read at once.
  bool BibliothequeSur(const essai::DossierTemp& dossier) {
    if (!EcritBibliothequeLongue(dossier.Racine(), 5, 20)) return false;
    CGestionPreset* b = c->controleur->Coeur()->Bibliotheque(1);
    b->SetPtInstall(dossier.Usine().c_str(), dossier.Utilisateur().c_str());
    b->InitImageDisquePresets();
    return true;
  }
  // The controller core's pattern library over a folder of its own: two
  // factory patterns ("Factory Tone 000", "Factory Tone 001") and three user
  // ones ("Bass 000", "Lead 001", "Pad 002"), each the default pattern, read at once.
  bool MotifsSur(const essai::DossierTemp& dossier) {
    const std::string parametres = ParametresParDefaut(24);
    if (parametres.empty()) return false;
    const std::string usine = dossier.Usine() + "Sequencer/",
                      utilisateur = dossier.Utilisateur() + "Sequencer/";
    for (const std::string& d : {usine, utilisateur}) std::filesystem::create_directories(d);
    for (int n : {0, 1, 1000, 1001, 1002})
      if (!EcritItemLong(n < 1000 ? usine : utilisateur, n, parametres.data(), parametres.size(), 100 + n))
        return false;
    CGestionPreset* motifs = c->controleur->Coeur()->Bibliotheque(24);
    motifs->SetPtInstall(usine.c_str(), utilisateur.c_str());
    motifs->InitImageDisquePresets();
    return true;
  }

  hote::CApplicationHote app;
  hote::CCadreVue cadre{&app.Boucle()};
  std::unique_ptr<stControleur> c;
  xcb_connection_t* x = nullptr;
};

#define EXIGE_X()                   \
  const uint32_t parent = Parent(); \
  if (parent == 0) GTEST_SKIP() << "Xvfb is not installed (tools/setup.sh installs it)"

TEST_F(VueEditeur, ControllerMakesTheEditorViewOnlyByItsName) {
  IPlugView* v = c->controleur->createView(ViewType::kEditor);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(v->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
  EXPECT_EQ(v->canResize(), kResultFalse);
  v->release();
  EXPECT_EQ(c->controleur->createView("other"), nullptr);
  EXPECT_EQ(c->controleur->createView(nullptr), nullptr);
}

TEST_F(VueEditeur, SizeIsTheBackgroundAtTheCoresGuiSizeBeforeAnyAttach) {
  cairo_surface_t* fond = cairo_image_surface_create_from_png(ui::CBitmap::cheminRessource(9999).c_str());
  ASSERT_EQ(cairo_surface_status(fond), CAIRO_STATUS_SUCCESS);
  const double diviseur = 4.0 / 3.0;  // the 75 % size, the core's first GUI size
  ASSERT_EQ(c->controleur->Coeur()->TailleGui(), 2);
  const int largeur = static_cast<int>(cairo_image_surface_get_width(fond) / diviseur);
  const int hauteur = static_cast<int>(cairo_image_surface_get_height(fond) / diviseur + 30);
  cairo_surface_destroy(fond);

  IPlugView* v = c->controleur->createView(ViewType::kEditor);
  ViewRect r;
  ASSERT_EQ(v->getSize(&r), kResultTrue);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, largeur);
  EXPECT_EQ(r.bottom, hauteur);
  // Any rectangle comes back at the editor's size, at its own corner.
  ViewRect demande(10, 20, 300, 40);
  EXPECT_EQ(v->checkSizeConstraint(&demande), kResultTrue);
  EXPECT_EQ(demande.left, 10);
  EXPECT_EQ(demande.top, 20);
  EXPECT_EQ(demande.right, 10 + largeur);
  EXPECT_EQ(demande.bottom, 20 + hauteur);
  v->release();
}

// Each refusal leaves nothing behind: no timer, no handler, no attached view.
TEST_F(VueEditeur, AttachRefusesCleanlyWithoutRunLoopDisplayOrParent) {
  struct stCas {
    const char* nom;
    bool cadre, boucle;
    const char* display;  // null: the private server
    const char* type;
    bool parent;
  };
  const stCas cas[] = {
      {"no plug frame", false, true, nullptr, kPlatformTypeX11EmbedWindowID, true},
      {"plug frame without run loop", true, false, nullptr, kPlatformTypeX11EmbedWindowID, true},
      {"no display", true, true, "", kPlatformTypeX11EmbedWindowID, true},
      {"unreachable display", true, true, ":999", kPlatformTypeX11EmbedWindowID, true},
      {"another platform", true, true, nullptr, kPlatformTypeHWND, true},
      {"null parent", true, true, nullptr, kPlatformTypeX11EmbedWindowID, false},
  };
  const uint32_t parentX = Parent();
  hote::CCadreVue sansBoucle(nullptr);
  for (const stCas& k : cas) {
    SCOPED_TRACE(k.nom);
    if (k.display) {
      setenv("DISPLAY", k.display, 1);
    } else if (parentX == 0) {
      continue;
    } else {
      setenv("DISPLAY", XvfbPrive().c_str(), 1);
    }
    IPlugView* v = c->controleur->createView(ViewType::kEditor);
    if (k.cadre) v->setFrame(k.boucle ? &cadre : &sansBoucle);
    const uint32_t p = parentX ? parentX : 1;
    EXPECT_EQ(v->attached(k.parent ? Fenetre(p) : nullptr, k.type), kResultFalse);
    EXPECT_EQ(app.Boucle().NombreMinuteries(), 0);
    EXPECT_EQ(app.Boucle().NombreGestionnaires(), 0);
    EXPECT_EQ(c->controleur->Vue(), nullptr);
    EXPECT_EQ(v->removed(), kResultFalse);
    v->setFrame(nullptr);
    v->release();
  }
}

TEST_F(VueEditeur, FirstIdleAfterEveryOpenTellsTheProcessorOnce) {
  EXIGE_X();
  IPlugView* v = c->controleur->createView(ViewType::kEditor);
  v->setFrame(&cadre);
  for (int ouverture = 0; ouverture < 3; ++ouverture) {
    SCOPED_TRACE(ouverture);
    ASSERT_EQ(v->attached(Fenetre(parent), kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(c->controleur->Vue(), static_cast<TolvEditorView*>(v));
    EXPECT_EQ(app.Boucle().NombreMinuteries(), 1);
    EXPECT_EQ(app.Boucle().NombreGestionnaires(), 1);
    EXPECT_EQ(v->attached(Fenetre(parent), kPlatformTypeX11EmbedWindowID), kResultFalse);  // already open
    EXPECT_TRUE(Idles(*c).empty());
    app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
    EXPECT_EQ(Idles(*c), (std::vector<int64_t>{0, 1}));
    app.Boucle().Avance(2 * TolvEditorView::kPeriodeIdleMs);
    EXPECT_EQ(Idles(*c), (std::vector<int64_t>{0, 0}));
    ASSERT_EQ(v->removed(), kResultTrue);
    EXPECT_EQ(c->controleur->Vue(), nullptr);
    EXPECT_EQ(app.Boucle().NombreMinuteries(), 0);
    EXPECT_EQ(app.Boucle().NombreGestionnaires(), 0);
    app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
    EXPECT_TRUE(Idles(*c).empty());
  }
  v->setFrame(nullptr);
  v->release();
}

// What the host sees of the editor's edits: parameters 0..127 as host edits,
// always inside a gesture; the others as messages to the processor only.
TEST_F(VueEditeur, EditsReachTheHostInsideGesturesAndOthersAsMessages) {
  using E = hote::stEdition;
  struct stPas {
    enum { kValeur, kDebut, kFin } genre;
    int tag;
    float valeur;
  };
  struct stCas {
    const char* nom;
    std::vector<stPas> pas;
    std::vector<std::pair<E::Genre, int>> vu;
    int tagEdite;
  };
  const std::vector<stCas> cas = {
      {"a lone edit of tag 12 gets its own gesture",
       {{stPas::kValeur, 12, 0.25f}},
       {{E::kDebut, 12}, {E::kValeur, 12}, {E::kFin, 12}},
       12},
      {"a drag of tag 12 is one gesture",
       {{stPas::kDebut, 12, 0}, {stPas::kValeur, 12, 0.5f}, {stPas::kValeur, 12, 0.6f}, {stPas::kFin, 12, 0}},
       {{E::kDebut, 12}, {E::kValeur, 12}, {E::kValeur, 12}, {E::kFin, 12}},
       -1},
      {"tag 200 is no host parameter", {{stPas::kValeur, 200, 0.5f}}, {}, 200},
      {"begin-edit of tag 300 stays with the editor", {{stPas::kDebut, 300, 0}}, {}, 300},
  };
  for (const stCas& k : cas) {
    SCOPED_TRACE(k.nom);
    auto* v = static_cast<TolvEditorView*>(c->controleur->createView(ViewType::kEditor));
    c->gestionnaire.Vide();
    c->journal.Vide();
    for (const stPas& p : k.pas) {
      if (p.genre == stPas::kValeur) v->setParameterAutomated(p.tag, p.valeur);
      if (p.genre == stPas::kDebut) v->controlBeginEditVST(p.tag);
      if (p.genre == stPas::kFin) v->controlEndEditVST(p.tag);
    }
    std::vector<std::pair<E::Genre, int>> vu;
    for (const E& e : c->gestionnaire.Editions()) vu.emplace_back(e.genre, static_cast<int>(e.id));
    EXPECT_EQ(vu, k.vu);
    EXPECT_EQ(v->TagEdite(), k.tagEdite);
    const float dernier = k.pas.back().valeur;
    if (k.pas.back().genre == stPas::kValeur) {
      const int tag = k.pas.back().tag;
      EXPECT_FLOAT_EQ(c->controleur->Coeur()->getParameter(tag), dernier);
      if (tag <= 127) {
        EXPECT_DOUBLE_EQ(c->controleur->getParamNormalized(tag), dernier);
      }
      EXPECT_EQ(c->journal.Compte(kUpdateParameter), tag > 127 ? 1 : 0);
    }
    v->release();
  }
}

// Whatever moves the host's parameters without the host (a layer or a preset
// loaded, a step, a random patch, a paste, A/B, a state) reaches it as one
// restart, after which every value it reads is the core's; an edit of the
// musician's own stays a gesture, and the host's own values never come back.
TEST_F(VueEditeur, TheHostHearsOnceOfEveryChangeItDidNotMake) {
  using E = hote::stEdition;
  auto* v = static_cast<TolvEditorView*>(c->controleur->createView(ViewType::kEditor));
  TolvController& k = *c->controleur;
  CSyntheVorn& coeur = *k.Coeur();
  constexpr ParamID kCoupure = 6;
  constexpr double kHote = 0.9;  // the host's own cutoff before each case

  // A dark filter in every layer, saved as a program and as a layer item.
  const int place = PlaceDe(kCoupure).position;
  for (Layer_1_0& l : coeur.ProgrammeCourant().layers) l.valeurs[place] = 0.05f;
  stSauves s;
  ASSERT_NO_FATAL_FAILURE(SauveProgrammeEtLayer("Announced Dark", &s));
  // The state of another instance whose filter is half open.
  std::vector<uint8_t> etat;
  ASSERT_NO_FATAL_FAILURE(EtatAutreInstance(kCoupure, 0.5f, &etat));

  struct stCas {
    const char* nom;
    std::function<void()> prepare;  // not part of what is counted
    std::function<void()> action;
    int geste;  // the host parameter of the musician's own gesture, -1 for none
  };
  const stCas cas[] = {
      {"a layer picked through FIND", nullptr, [&] { v->CopyPatchPreset(s.sg, s.g, s.pos, 0); }, -1},
      {"a layer picked in the browser", nullptr,
       [&] { v->ChangeGroupePresetLayer(s.sgLayer, 0, s.posLayer); }, -1},
      {"a preset picked in a menu", nullptr, [&] { v->ChangeGroupePreset(s.sg, s.g, s.pos); }, -1},
      {"a preset picked in the browser", nullptr,
       [&] { v->LecturePresetMaj(1, coeur.Bibliotheque(1)->SelectionPreset(s.sg, s.g, s.pos)); }, -1},
      {"a step to the next preset", [&] { v->setParameterAutomated(127, 0.25f); },
       [&] { v->setParameterAutomated(127, 0.75f); }, 127},
      {"a random patch", [&] { v->setParameterAutomated(391, 0.25f); },
       [&] { v->setParameterAutomated(391, 0.75f); }, -1},
      {"a paste",
       [&] {
         k.setParamNormalized(kCoupure, 0.3);
         v->setParameterAutomated(529, 0.75f);
       },
       [&] { v->setParameterAutomated(530, 0.75f); }, -1},
      {"program B after A", [&] { v->setParameterAutomated(480, 1.0f); },
       [&] { v->setParameterAutomated(481, 1.0f); }, -1},
      {"a state the host hands over", nullptr,
       [&] {
         MemoryStream flux(etat.data(), static_cast<TSize>(etat.size()));
         ASSERT_EQ(k.setComponentState(&flux), kResultOk);
       },
       -1},
  };
  for (const stCas& u : cas) {
    SCOPED_TRACE(u.nom);
    if (u.prepare) u.prepare();
    // The host's own value: nothing comes back, at once or at the next idle.
    c->gestionnaire.Vide();
    ASSERT_EQ(k.setParamNormalized(kCoupure, kHote), kResultOk);
    v->IdleFunction();
    EXPECT_TRUE(c->gestionnaire.Editions().empty());

    u.action();
    int redemarrages = 0;
    std::vector<std::pair<E::Genre, int>> editions;
    for (const E& e : c->gestionnaire.Editions()) {
      if (e.genre != E::kRedemarrage) {
        editions.emplace_back(e.genre, static_cast<int>(e.id));
        continue;
      }
      ++redemarrages;
      EXPECT_EQ(e.drapeaux, kParamValuesChanged);
    }
    EXPECT_EQ(redemarrages, 1);
    const std::vector<std::pair<E::Genre, int>> geste =
        u.geste < 0 ? std::vector<std::pair<E::Genre, int>>{}
                    : std::vector<std::pair<E::Genre, int>>{
                          {E::kDebut, u.geste}, {E::kValeur, u.geste}, {E::kFin, u.geste}};
    EXPECT_EQ(editions, geste);
    for (int i = 0; i < kNbrParametresVst; ++i)
      EXPECT_NEAR(k.getParamNormalized(static_cast<ParamID>(i)), NormaliseHote(i, coeur.getParameter(i)),
                  1e-6)
          << i;
    EXPECT_GT(std::fabs(k.getParamNormalized(kCoupure) - kHote), 0.01);  // the change was real
  }
  v->release();
}

// A change during a drag in the editor (mouse held inside a gesture) is told
// once, when the mouse lets go: a drag never floods the host with restarts.
TEST_F(VueEditeur, AChangeDuringADragReachesTheHostWhenTheMouseLetsGo) {
  auto* v = static_cast<TolvEditorView*>(c->controleur->createView(ViewType::kEditor));
  TolvController& k = *c->controleur;
  auto redemarrages = [&] {
    int n = 0;
    for (const hote::stEdition& e : c->gestionnaire.Editions()) n += e.genre == hote::stEdition::kRedemarrage;
    return n;
  };
  constexpr int kBoutonGauche = 2;
  v->IndiqueBoutons(kBoutonGauche, 200);
  v->controlBeginEditVST(200);
  c->gestionnaire.Vide();
  for (const float coupure : {0.2f, 0.4f, 0.6f}) {
    k.Coeur()->ProgrammeCourant().layers[k.Coeur()->LayerCourant()].valeurs[PlaceDe(6).position] = coupure;
    v->setParameterAutomated(200, coupure);
  }
  EXPECT_EQ(redemarrages(), 0);
  v->controlEndEditVST(200);
  v->IndiqueBoutons(0, 200);
  EXPECT_EQ(redemarrages(), 1);
  EXPECT_NEAR(k.getParamNormalized(6), 0.6, 1e-6);
  v->release();
}

// The centre of the first widget of a tag and kind in a panel (or "main").
bool Centre(SyntheVornEdit& e, int tag, const char* genre, const char* panneau, ui::CPoint* centre) {
  std::istringstream liste(e.ListeWidgets());
  std::string ligne;
  while (std::getline(liste, ligne)) {
    std::istringstream l(ligne);
    int t = -1, descripteur = 0, gauche = 0, haut = 0, largeur = 0, hauteur = 0;
    std::string g, place;
    l >> t >> g >> descripteur >> place >> gauche >> haut >> largeur >> hauteur;
    if (t != tag || g != genre || place != panneau) continue;
    *centre = ui::CPoint(gauche + largeur / 2, haut + hauteur / 2);
    return true;
  }
  return false;
}

// The knob of a tag in the open editor (the first one the listing names on the main panel).
ui::CControl* Bouton(SyntheVornEdit& e, int tag, ui::CPoint* centre) {
  if (!Centre(e, tag, "knob", "main", centre)) return nullptr;
  return dynamic_cast<ui::CControl*>(e.getFrame()->getViewAt(*centre, true));
}

// Host automation moves the knob at the next idle; a drag on the knob in the
// window reaches the host as one gesture.
TEST_F(VueEditeur, AutomationMovesTheKnobAndADragIsOneHostGesture) {
  EXIGE_X();
  TolvEditorView* v = Ouvre(parent);
  ASSERT_NE(v, nullptr);
  app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
  ui::CPoint centre;
  ui::CControl* coupure = Bouton(*v->Editeur(), 6, &centre);
  ASSERT_NE(coupure, nullptr);
  ASSERT_EQ(coupure->getTag(), 6);
  for (const double valeur : {0.3, 0.85}) {
    c->controleur->setParamNormalized(6, valeur);  // the host's automation
    app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
    EXPECT_NEAR(coupure->getValue(), c->controleur->Coeur()->getParameter(6), 1e-6);
    EXPECT_NEAR(coupure->getValue(), valeur, 1e-6);
  }
  // A state the host loads (a program change of the host's) moves it too.
  {
    std::vector<uint8_t> etat;
    ASSERT_NO_FATAL_FAILURE(EtatAutreInstance(6, 0.2f, &etat));
    MemoryStream flux(etat.data(), static_cast<TSize>(etat.size()));
    ASSERT_EQ(c->controleur->setComponentState(&flux), kResultOk);
    app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
    EXPECT_NEAR(coupure->getValue(), 0.2, 1e-6);
  }

  // The frame sits at the corner of the parent, itself at the screen's corner.
  c->gestionnaire.Vide();
  GlisseBas(v, static_cast<int>(centre.x), static_cast<int>(centre.y));  // down: lower
  std::vector<hote::stEdition> editions;
  for (const hote::stEdition& e : c->gestionnaire.Editions())
    if (e.id == 6) editions.push_back(e);
  ASSERT_GE(editions.size(), 3u);
  EXPECT_EQ(editions.front().genre, hote::stEdition::kDebut);
  EXPECT_EQ(editions.back().genre, hote::stEdition::kFin);
  for (size_t k = 1; k + 1 < editions.size(); ++k) EXPECT_EQ(editions[k].genre, hote::stEdition::kValeur);
  EXPECT_LT(editions[editions.size() - 2].valeur, 0.85);
  EXPECT_NEAR(c->controleur->getParamNormalized(6), editions[editions.size() - 2].valeur, 1e-6);
  Ferme(v);
}

// The sequencer's PAGE switch (167) picks what the keyboard well shows: a
// click on its lower cell (STEPS) the pattern editor, on its upper cell (KEYS)
// the keyboard, each time, whichever page is shown; the switch then shows the
// frame that lights the cell clicked, and the host-side value follows.
TEST_F(VueEditeur, ThePageSwitchShowsThePageOfTheCellClicked) {
  EXIGE_X();
  TolvEditorView* v = Ouvre(parent);
  ASSERT_NE(v, nullptr);
  SyntheVornEdit& e = *v->Editeur();
  app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
  ui::CPoint centre;
  ASSERT_TRUE(Centre(e, 167, "position", "main", &centre));
  auto* page = dynamic_cast<ui::CControl*>(e.getFrame()->getViewAt(centre, true));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->getTag(), 167);
  const int quart = static_cast<int>(page->getViewSize().getHeight() / 4);
  for (const bool motif : {true, true, false, false, true}) {
    SCOPED_TRACE(motif ? "STEPS" : "KEYS");
    Entree(v, XCB_MOTION_NOTIFY, 0, static_cast<int>(centre.x),
           static_cast<int>(centre.y) + (motif ? quart : -quart));
    Entree(v, XCB_BUTTON_PRESS, 1, 0, 0);
    Entree(v, XCB_BUTTON_RELEASE, 1, 0, 0);
    app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
    EXPECT_FLOAT_EQ(c->controleur->Coeur()->getParameter(167), motif ? 0.75f : 0.25f);
    EXPECT_FLOAT_EQ(page->getValue(), motif ? 0.75f : 0.25f);  // frame 1 lights STEPS, frame 0 KEYS
    EXPECT_EQ(e.panneau(SyntheVornEdit::kSeqZoom).montre != 0, motif);
    EXPECT_EQ(e.panneau(SyntheVornEdit::kClavier).montre != 0, !motif);
  }
  Ferme(v);
}

// A save is not an edit. After a drag of the resonance released with the
// pointer at rest on the knob, what a host does when it saves (the
// processor's and the controller's states, its echo of every value it holds)
// and the passing time bring no bubble back. A move onto the knob is a hover,
// which shows it after its count, and the pointer leaving the window takes it
// away for good.
TEST_F(VueEditeur, TheBubbleComesWithAnEditOrAHoverAndNeverWithASave) {
  EXIGE_X();
  TolvEditorView* v = Ouvre(parent);
  ASSERT_NE(v, nullptr);
  SyntheVornEdit* e = v->Editeur();
  Passes(1);
  ui::CPoint centre;
  ASSERT_NE(Bouton(*e, 7, &centre), nullptr);
  const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  Entree(v, XCB_MOTION_NOTIFY, 0, cx, cy);
  Entree(v, XCB_BUTTON_PRESS, 1, 0, 0);
  for (int d : {4, 8, 12, 8, 4, 0}) Entree(v, XCB_MOTION_NOTIFY, 0, cx, cy + d);
  Passes(1);
  EXPECT_EQ(e->popUpAffiche(), 1);  // the edit's bubble
  Entree(v, XCB_BUTTON_RELEASE, 1, 0, 0);
  EXPECT_EQ(e->popUpAffiche(), 0);

  // The host saves its session.
  MemoryStream etatControleur;
  EXPECT_EQ(c->controleur->getState(&etatControleur), kResultOk);
  auto* processeur = new TolvVST3();
  ASSERT_EQ(processeur->initialize(&app), kResultOk);
  MemoryStream etatProcesseur;
  EXPECT_EQ(processeur->getState(&etatProcesseur), kResultOk);
  processeur->terminate();
  processeur->release();
  for (ParamID id = 0; id < 128; ++id)
    c->controleur->setParamNormalized(id, c->controleur->getParamNormalized(id));
  Passes(20);
  EXPECT_EQ(e->popUpAffiche(), 0);

  // A hover: the pointer moves on the knob.
  Entree(v, XCB_MOTION_NOTIFY, 0, cx + 1, cy);
  Passes(8);
  EXPECT_EQ(e->popUpAffiche(), 1);
  EXPECT_EQ(e->tagPopUp(), 7);
  // Out of the editor's window (into the host's around it): gone, and it stays so.
  ViewRect r;
  ASSERT_EQ(v->getSize(&r), kResultTrue);
  Entree(v, XCB_MOTION_NOTIFY, 0, r.getWidth() + 30, 40);
  Passes(10);
  EXPECT_EQ(e->popUpAffiche(), 0);
  Ferme(v);
}

// The window of a GUI size: the stored background divided by the size's
// divisor, truncated, plus the 30-pixel toolbar strip.
ViewRect FenetreDeTaille(int taille) {
  cairo_surface_t* fond = cairo_image_surface_create_from_png(ui::CBitmap::cheminRessource(9999).c_str());
  const int l = static_cast<int>(cairo_image_surface_get_width(fond) / palette::kDiviseurs[taille]);
  const int h = static_cast<int>(cairo_image_surface_get_height(fond) / palette::kDiviseurs[taille]) + 30;
  cairo_surface_destroy(fond);
  return ViewRect(0, 0, l, h);
}

// A widget listing without the bubbles, which move with the pointer.
std::string SansBulles(const std::string& liste) {
  std::istringstream in(liste);
  std::string ligne, sortie;
  while (std::getline(in, ligne))
    if (ligne.find(" kept ") == std::string::npos) sortie += ligne + "\n";
  return sortie;
}

// A GUI size or the downsize option picked in the option menu. The host is
// asked for the new size through the plug frame; granted, the window and its
// whole content are at the new size at the next tick; refused, the editor
// stays at its size and says so in a panel that its Close button takes away,
// and the next opening has the new size. In every case the editor answers a
// drag on the cutoff right after, in the X window.
TEST_F(VueEditeur, GuiSizeChangeNeverLocksTheEditor) {
  EXIGE_X();
  struct stCas {
    const char* nom;
    int taille;  // -1: the downsize option
    bool refuse;
  };
  const stCas cas[] = {
      {"50 %, granted", 4, false},
      {"100 %, granted", 0, false},
      {"84 %, refused", 1, true},
      {"downsize option", -1, false},
  };
  // Drags the cutoff (6) down in the window: its host value moves.
  auto glisse = [&](TolvEditorView* v, SyntheVornEdit& e) {
    ui::CPoint centre;
    if (!Centre(e, 6, "knob", "main", &centre)) return false;
    const double avant = c->controleur->getParamNormalized(6);
    GlisseBas(v, static_cast<int>(centre.x), static_cast<int>(centre.y));
    return c->controleur->getParamNormalized(6) < avant - 1e-3;
  };
  auto tailleX = [&](ui::CFrame* f) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, f->getWindowId()), nullptr);
    const std::pair<int, int> t = g ? std::pair<int, int>(g->width, g->height) : std::pair<int, int>(0, 0);
    std::free(g);
    return t;
  };
  for (const stCas& k : cas) {
    SCOPED_TRACE(k.nom);
    c->controleur->setParamNormalized(6, 0.8);
    cadre.RefuseRedimensionnements(k.refuse);
    TolvEditorView* v = Ouvre(parent);
    ASSERT_NE(v, nullptr);
    app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
    SyntheVornEdit& e = *v->Editeur();
    const int tailleAvant = e.tailleGUI();
    ViewRect avant;
    ASSERT_EQ(v->getSize(&avant), kResultTrue);
    const size_t demandes = cadre.Redimensionnements().size();
    const float downsize = c->controleur->Coeur()->getParameter(227);

    if (k.taille >= 0)
      e.menuOption()->choisit(e.menuOption()->getSubMenu(0)->getSubMenu(9), k.taille);
    else
      e.menuOption()->choisit(e.menuOption()->getSubMenu(1), 2);
    app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);

    const ViewRect attendu = k.taille >= 0 ? FenetreDeTaille(k.taille) : avant;
    ViewRect r;
    ASSERT_EQ(v->getSize(&r), kResultTrue);
    if (k.taille < 0) {
      EXPECT_NE(c->controleur->Coeur()->getParameter(227), downsize);
      EXPECT_EQ(e.downsizeAtLaunch(), downsize < 0.5f ? 0 : 1);
      EXPECT_EQ(cadre.Redimensionnements().size(), demandes);
    } else {
      ASSERT_EQ(cadre.Redimensionnements().size(), demandes + 1);
      const ViewRect& d = cadre.Redimensionnements().back();
      EXPECT_EQ(d.getWidth(), attendu.getWidth());
      EXPECT_EQ(d.getHeight(), attendu.getHeight());
      EXPECT_EQ(c->controleur->Coeur()->TailleGui(), k.taille);  // the next editor's size
    }
    const ViewRect enForce = k.refuse ? avant : attendu;
    EXPECT_EQ(r.getWidth(), enForce.getWidth());
    EXPECT_EQ(r.getHeight(), enForce.getHeight());
    EXPECT_EQ(e.tailleGUI(), k.refuse || k.taille < 0 ? tailleAvant : k.taille);
    EXPECT_EQ(e.getFrame()->getViewSize().getWidth(), enForce.getWidth());
    EXPECT_EQ(e.getFrame()->getViewSize().getHeight(), enForce.getHeight());
    e.getFrame()->synchroniseFenetre();
    EXPECT_EQ(tailleX(e.getFrame()), std::make_pair(enForce.getWidth(), enForce.getHeight()));
    // The content is the one an editor opened at that size builds.
    {
      SyntheVornEdit frais(v, e.tailleGUI());
      auto* f = new ui::CFrame(frais.getTailleImage());
      frais.open(nullptr, f);
      EXPECT_EQ(SansBulles(e.ListeWidgets()), SansBulles(frais.ListeWidgets()));
      frais.close();
      f->forget();
    }
    // The sizes the host may try answer the size in force.
    ViewRect essai(10, 20, 300, 40);
    EXPECT_EQ(v->checkSizeConstraint(&essai), kResultTrue);
    EXPECT_EQ(essai.getWidth(), enForce.getWidth());
    EXPECT_EQ(essai.getHeight(), enForce.getHeight());
    EXPECT_EQ(v->onSize(&essai), kResultTrue);
    ViewRect autre(0, 0, enForce.getWidth() + 1, enForce.getHeight());
    EXPECT_EQ(v->onSize(&autre), kResultFalse);
    EXPECT_EQ(v->canResize(), kResultFalse);
    // The size menu ticks the size in force.
    auto* menuTaille = e.menuOption()->getSubMenu(0)->getSubMenu(9);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(menuTaille->getEntry(i)->isChecked(), i == e.tailleGUI()) << i;

    EXPECT_EQ(e.panneau(SyntheVornEdit::kRelaunch).montre, k.refuse ? 1 : 0);
    if (k.refuse) {
      ui::CPoint fermer;
      ASSERT_TRUE(Centre(e, 468, "push", "relaunch", &fermer)) << e.ListeWidgets();
      const int fx = static_cast<int>(fermer.x), fy = static_cast<int>(fermer.y);
      Entree(v, XCB_MOTION_NOTIFY, 0, fx, fy);
      Entree(v, XCB_BUTTON_PRESS, 1, 0, 0);
      Entree(v, XCB_BUTTON_RELEASE, 1, 0, 0);
      EXPECT_EQ(e.panneau(SyntheVornEdit::kRelaunch).montre, 0);
    }
    EXPECT_TRUE(glisse(v, e));

    // Closed and opened again: the last size.
    ASSERT_EQ(v->removed(), kResultTrue);
    ASSERT_EQ(v->getSize(&r), kResultTrue);
    EXPECT_EQ(r.getWidth(), attendu.getWidth());
    EXPECT_EQ(r.getHeight(), attendu.getHeight());
    ASSERT_EQ(v->attached(Fenetre(parent), kPlatformTypeX11EmbedWindowID), kResultTrue);
    app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
    EXPECT_EQ(e.tailleGUI(), k.taille >= 0 ? k.taille : tailleAvant);
    EXPECT_EQ(e.getFrame()->getViewSize().getWidth(), attendu.getWidth());
    EXPECT_TRUE(glisse(v, e));
    Ferme(v);
  }
  cadre.RefuseRedimensionnements(false);
}

// What the editor's widgets of the tags it listens to are told, in order.
struct stEspion : CReceptionMiseAJourComposant {
  std::vector<std::pair<int, float>> vus;
  void MiseAJourComposant(int tag, float valeur) override { vus.emplace_back(tag, valeur); }
};

// The host's MIDI learn ends the editor's: its learn switch (505) and
// controller field (504) are reset at once, and the next idle shows the switch
// off and the controller just learnt.
TEST_F(VueEditeur, HostMidiLearnTurnsTheEditorsLearnSwitchOff) {
  EXIGE_X();
  TolvEditorView* v = Ouvre(parent);
  ASSERT_NE(v, nullptr);
  app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
  SyntheVornEdit* e = v->Editeur();
  CSyntheVorn* coeur = c->controleur->Coeur();
  // Learn as the editor arms it: Control and Apple on the knob of parameter
  // 40, then the MIDI panel's learn switch.
  coeur->IndiqueBoutons(ui::kControl | ui::kApple, 40);
  v->setParameterAutomated(505, 1.0f);
  app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
  ASSERT_EQ(coeur->getParameter(505), 1.0f);
  stEspion espion;
  e->getFabrique()->addParameterListener(504, &espion);
  e->getFabrique()->addParameterListener(505, &espion);

  ASSERT_EQ(c->controleur->onLiveMIDIControllerInput(0, 0, 7), kResultOk);
  EXPECT_EQ(c->controleur->Assignation(7), 40);
  EXPECT_EQ(espion.vus, (std::vector<std::pair<int, float>>{{505, 0.0f}, {504, 0.0f}}));
  EXPECT_EQ(coeur->getParameter(505), 0.0f);
  espion.vus.clear();
  app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
  std::sort(espion.vus.begin(), espion.vus.end());
  EXPECT_EQ(espion.vus, (std::vector<std::pair<int, float>>{{504, 7.0f}, {505, 0.0f}}));
  EXPECT_EQ(c->controleur->onLiveMIDIControllerInput(0, 0, 8), kResultFalse);  // learn is over

  e->getFabrique()->removeParameterListener(504, &espion);
  e->getFabrique()->removeParameterListener(505, &espion);
  Ferme(v);
}

// A VST 3 host passes controllers of channel 1 only, to the first row: the
// second and third rows' LEARN arms nothing, falls back off and the panel says
// why, and a controller moved then leaves every row's assignment as it was.
TEST_F(VueEditeur, ASecondOrThirdRowLearnLeavesTheFirstRowAsItWas) {
  EXIGE_X();
  TolvEditorView* v = Ouvre(parent);
  ASSERT_NE(v, nullptr);
  Passes(1);
  SyntheVornEdit* e = v->Editeur();
  CSyntheVorn* coeur = c->controleur->Coeur();
  const int slot = coeur->getIndexMidi(40);
  coeur->SetControlMidi(slot, 21, -1);
  ASSERT_EQ(c->controleur->Assignation(21), 40);
  coeur->IndiqueBoutons(ui::kControl | ui::kApple, 40);  // the panel, opened from the knob
  coeur->IndiqueBoutons(0, 40);
  Passes(1);
  ASSERT_EQ(e->panneau(SyntheVornEdit::kMidi).montre, 1);
  const struct {
    int rangee;
    const char* ligne;
  } rangees[] = {{509, "Second controller: a VST 3 host passes on MIDI channel 1 only, to the first row."},
                 {513, "Third controller: a VST 3 host passes on MIDI channel 1 only, to the first row."}};
  for (const auto& [rangee, ligne] : rangees) {
    SCOPED_TRACE(rangee);
    const float eteint = Controle(e->getFrame(), rangee)->getValue();
    Clic(e, rangee, 1.f);
    EXPECT_EQ(Controle(e->getFrame(), rangee)->getValue(), eteint);
    EXPECT_STREQ(e->TexteMessagePanneau(SyntheVornEdit::kMidi), ligne);
    EXPECT_EQ(c->controleur->onLiveMIDIControllerInput(0, 0, 7), kResultFalse);
    Passes(1);
    EXPECT_EQ(c->controleur->Assignation(21), 40);
    EXPECT_EQ(c->controleur->Assignation(7), -1);
    EXPECT_EQ(coeur->GetControlMidi(slot, -1), 21);
    EXPECT_EQ(coeur->getParameter(504), 21.0f);
  }
  Clic(e, 505, 1.f);  // the first row learns, and the panel's line goes
  EXPECT_STREQ(e->TexteMessagePanneau(SyntheVornEdit::kMidi), "");
  EXPECT_EQ(c->controleur->onLiveMIDIControllerInput(0, 0, 7), kResultOk);
  Passes(1);
  EXPECT_EQ(c->controleur->Assignation(7), 40);
  EXPECT_EQ(coeur->GetControlMidi(slot, -1), 7);
  coeur->DeAllocationControlMIDI();
  Ferme(v);
}

TEST_F(VueEditeur, WheelStepFollowsTheOption) {
  auto* v = static_cast<TolvEditorView*>(c->controleur->createView(ViewType::kEditor));
  const std::pair<float, float> cas[] = {{0.5f, 0.1f}, {0.f, 0.01f}, {1.f, 0.05f}};
  for (const auto& [option, pas] : cas) {
    c->controleur->Coeur()->setParameter(226, option);
    EXPECT_FLOAT_EQ(v->RetourneIncrementMolette(), pas) << option;
  }
  v->release();
}

// Keys a host passes to the view: the preset steps are used (a press and a
// release of 126 or 127 for the host), anything else goes back to the host.
TEST_F(VueEditeur, KeysTheEditorDoesNotUseGoBackToTheHost) {
  EXIGE_X();
  TolvEditorView* v = Ouvre(parent);
  ASSERT_NE(v, nullptr);
  struct stCas {
    char16 caractere;
    int16 code;
    tresult attendu;
    int parametre;  // -1: the host sees no edit
  };
  const stCas cas[] = {
      {' ', 7 /* space */, kResultFalse, -1}, {'a', 0, kResultFalse, -1},
      {0, 4 /* return */, kResultFalse, -1},  {0, 14 /* down */, kResultTrue, 127},
      {0, 12 /* up */, kResultTrue, 126},
  };
  for (const stCas& k : cas) {
    SCOPED_TRACE(k.code);
    c->gestionnaire.Vide();
    EXPECT_EQ(v->onKeyDown(k.caractere, k.code, 0), k.attendu);
    std::vector<double> valeurs;
    for (const hote::stEdition& e : c->gestionnaire.Editions())
      if (e.genre == hote::stEdition::kValeur && static_cast<int>(e.id) == k.parametre)
        valeurs.push_back(e.valeur);
    EXPECT_EQ(valeurs, k.parametre < 0 ? std::vector<double>{} : (std::vector<double>{1.0, 0.0}));
    EXPECT_EQ(v->onKeyUp(k.caractere, k.code, 0), kResultFalse);
  }
  Ferme(v);
}

// The controller passes the core's library changes to the open browser, and
// the host's keys reach it: Return is the browser's, Escape closes it.
TEST_F(VueEditeur, TheBrowserFollowsTheCoreAndTakesItsKeys) {
  EXIGE_X();
  TolvEditorView* v = Ouvre(parent);
  ASSERT_NE(v, nullptr);
  SyntheVornEdit* e = v->Editeur();
  // The core's program library over a folder of its own.
  essai::DossierTemp dossier;
  ASSERT_TRUE(BibliothequeSur(dossier));
  CSyntheVorn* coeur = c->controleur->Coeur();
  e->OpenViewPreset(1);
  ASSERT_EQ(e->IsFenetrePresetOuverte(), 1);
  const CListesPreset& l = e->viewPreset()->Listes();
  const int n = l.NbrPreset();
  int usine = 0;
  for (int i = 0; i < n; ++i) usine += l.Preset(i)->numero < 1000;
  EXPECT_EQ(usine, 5);
  coeur->ChangementUsine(1, 11);  // factory presets hidden
  EXPECT_EQ(l.NbrPreset(), n - usine);
  coeur->ChangementUsine(1, 11);
  EXPECT_EQ(l.NbrPreset(), n);
  EXPECT_EQ(v->onKeyDown(0, 4 /* return */, 0), kResultTrue);
  EXPECT_EQ(v->onKeyDown(0, 6 /* escape */, 0), kResultTrue);
  EXPECT_EQ(e->IsFenetrePresetOuverte(), 0);
  EXPECT_EQ(v->onKeyDown(0, 4 /* return */, 0), kResultFalse);
  Ferme(v);
}

// Whatever brings new values in, the PWM strip of oscillator 1 (with its
// switch) shows while the PULSE wave is on and goes when it is off, as after
// a click on PULSE: a layer picked through FIND or in the browser, a program
// loaded, A/B, the host's automation and a state the host hands over.
TEST_F(VueEditeur, ThePwmStripFollowsPulseWhateverChangesIt) {
  EXIGE_X();
  TolvEditorView* v = Ouvre(parent);
  ASSERT_NE(v, nullptr);
  SyntheVornEdit& e = *v->Editeur();
  TolvController& k = *c->controleur;
  CSyntheVorn& coeur = *k.Coeur();
  constexpr int kPulse = 56;
  auto idle = [&] { app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs); };
  auto bande = [&] { return e.panneau(SyntheVornEdit::kPwm1).montre != 0; };

  // Saw only, saved as a program and as a layer item; B holds it too, and
  // another instance's state.
  v->setParameterAutomated(kPulse, 0.25f);
  stSauves s;
  ASSERT_NO_FATAL_FAILURE(SauveProgrammeEtLayer("Saw Only", &s));
  v->setParameterAutomated(481, 1.0f);
  v->setParameterAutomated(kPulse, 0.25f);
  v->setParameterAutomated(480, 1.0f);
  std::vector<uint8_t> etat;
  ASSERT_NO_FATAL_FAILURE(EtatAutreInstance(kPulse, 0.25f, &etat));

  struct stCas {
    const char* nom;
    std::function<void()> action;  // PULSE on before it, off after it
  };
  const stCas cas[] = {
      {"a layer picked through FIND", [&] { v->CopyPatchPreset(s.sg, s.g, s.pos, 0); }},
      {"a layer picked in the browser", [&] { v->ChangeGroupePresetLayer(s.sgLayer, 0, s.posLayer); }},
      {"a program picked in a menu", [&] { v->ChangeGroupePreset(s.sg, s.g, s.pos); }},
      {"program B", [&] { v->setParameterAutomated(481, 1.0f); }},
      {"the host's automation", [&] { k.setParamNormalized(kPulse, 0.0); }},
      {"a state the host hands over",
       [&] {
         MemoryStream flux(etat.data(), static_cast<TSize>(etat.size()));
         ASSERT_EQ(k.setComponentState(&flux), kResultOk);
       }},
  };
  for (const stCas& u : cas) {
    SCOPED_TRACE(u.nom);
    v->setParameterAutomated(480, 1.0f);
    v->setParameterAutomated(kPulse, 0.75f);  // as a click on PULSE
    idle();
    ASSERT_TRUE(bande());
    u.action();
    idle();
    EXPECT_LT(coeur.getParameter(kPulse), 0.5f);
    EXPECT_FALSE(bande());
    // And back: the host turns PULSE on.
    k.setParamNormalized(kPulse, 1.0);
    idle();
    EXPECT_TRUE(bande());
  }
  Ferme(v);
}

// Through the controller: a FIND pick names its group on the face, and
// keeps it through the A/B switches that rebuild the menu; a parameter picked
// in the MIDI settings panel is named by its face as by "Assigned to".
TEST_F(VueEditeur, TheFindAndMidiFacesNameWhatWasPicked) {
  EXIGE_X();
  TolvEditorView* v = Ouvre(parent);
  ASSERT_NE(v, nullptr);
  SyntheVornEdit* e = v->Editeur();
  essai::DossierTemp dossier;
  ASSERT_TRUE(BibliothequeSur(dossier));
  CSyntheVorn* coeur = c->controleur->Coeur();
  e->MiseAJourMenuLookForPatch();
  app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);

  CChoix* find = e->menuLookForPatch();
  ASSERT_GE(find->getNbEntries(), 2);
  const std::string groupe = find->getEntry(1)->getTitle();
  find->choisit(find->getSubMenu(1)->getSubMenu(0)->getSubMenu(0), 0);  // "Lower"
  app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
  ASSERT_NE(find->getCurrent(), nullptr);
  EXPECT_EQ(find->getCurrent()->getTitle(), groupe);
  ui::CControl* ab = Controle(e->getFrame(), 480);
  ASSERT_NE(ab, nullptr);
  for (float valeur : {1.f, 0.f, 1.f}) {
    ui::COptionMenu* avant = find->getSubMenu(1);
    ab->setValue(valeur);
    e->valueChanged(ab);
    Passes(3);
    EXPECT_NE(find->getSubMenu(1), avant) << "the switch rebuilt the menu";
    ASSERT_NE(find->getCurrent(), nullptr) << "blank after A/B " << valeur;
    EXPECT_EQ(find->getCurrent()->getTitle(), groupe);
  }

  e->menuOption()->choisit(e->menuOption(), 3);  // "Open MIDI settings panel"
  auto* midi = dynamic_cast<CChoix*>(Controle(e->panneau(SyntheVornEdit::kMidi).container, 503));
  ASSERT_NE(midi, nullptr);
  ui::COptionMenu* filtres = midi->getSubMenu(1);
  midi->choisit(filtres, 0);
  app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
  ASSERT_NE(midi->getCurrent(), nullptr);
  ASSERT_NE(midi->getCurrent()->getSubmenu(), nullptr);
  const int coupure = CSyntheVorn::getIndexMidifiable(6);  // the Filters' first entry
  const std::string nom = coeur->ParamName(coupure, 1);
  EXPECT_EQ(midi->getCurrent()->getSubmenu()->getCurrent()->getTitle(), nom);
  EXPECT_EQ(coeur->ParamToValue(506), nom);
  Ferme(v);
}

// Through the controller: whatever A/B switches and loads came before, a
// factory program picked in the preset menu is known as factory in the
// program it went into. The toolbar's Save then writes nothing and says so;
// the menu lists each item once and offers no delete; the browser's columns
// show the program's own tags; the next-preset step moves to the next item.
TEST_F(VueEditeur, AFactoryProgramPickedAfterABSwitchesIsNeverSaved) {
  EXIGE_X();
  TolvEditorView* v = Ouvre(parent);
  ASSERT_NE(v, nullptr);
  SyntheVornEdit* e = v->Editeur();
  essai::DossierTemp dossier;
  ASSERT_TRUE(BibliothequeSur(dossier));
  CSyntheVorn* coeur = c->controleur->Coeur();
  // The current sub-group holds a user program ("Pad 002") and the factory
  // programs of the same type ("Factory Tone 002").
  coeur->LecturePresetMaj(1, 1002);
  Passes(3);
  CChoix* presets = e->menuPreset();
  // The preset menu's entry for the program `nom`, which it lists once at most.
  auto entree = [&](const std::string& nom) {
    EXPECT_LE(NombreEntrees(presets, " " + nom), 1) << nom << " listed twice\n" << e->DumpMenus(385);
    return IndexEntree(presets, " " + nom);
  };
  ASSERT_GE(entree("Factory Tone 002"), 0) << e->DumpMenus(385);
  const auto avant = essai::Contenu(dossier.Racine());
  // The files written, changed or removed since `avant`, by name.
  auto ecrits = [&] {
    const auto apres = essai::Contenu(dossier.Racine());
    std::string noms;
    for (const auto& [nom, texte] : apres)
      if (!avant.count(nom) || avant.at(nom) != texte) noms += nom + " ";
    for (const auto& f : avant)
      if (!apres.count(f.first)) noms += f.first + " (removed) ";
    return noms;
  };

  // Each time the factory program is picked into the program the switches leave played.
  for (const stBascules& cas : {stBascules{{481, 480, 481}, true}, stBascules{{480}, false},
                                stBascules{{481, 481, 480, 480}, false}, stBascules{{481}, true}}) {
    SCOPED_TRACE(cas.b ? "in B" : "in A");
    for (int tag : cas.tags) Clic(e, tag, 1.f);
    ASSERT_EQ(coeur->getParameter(481) > 0.5f, cas.b);
    presets->choisit(presets, entree("Factory Tone 002"));
    Passes(3);
    const InfoPreset& info = coeur->ProgrammeCourant().infoProgramme;
    EXPECT_STREQ(info.nom, "Factory Tone 002");
    EXPECT_EQ(info.usine, 1);
    EXPECT_EQ(coeur->GetTypeComposantGraphique(396), 1);

    Pousse(e, 396);  // the toolbar's Save
    EXPECT_EQ(e->panneau(SyntheVornEdit::kSauveUsine).montre, 1);
    EXPECT_STREQ(e->TexteMessagePanneau(SyntheVornEdit::kSauveUsine), "Factory presets are not overwritten.");
    EXPECT_EQ(ecrits(), "");
    Pousse(e, 471);  // the panel's close button
    EXPECT_EQ(e->panneau(SyntheVornEdit::kSauveUsine).montre, 0);

    // The menu ticks the factory entry, once, and does not offer to delete it.
    const int k = entree("Factory Tone 002");
    ASSERT_GE(k, 0);
    EXPECT_TRUE(presets->getEntry(k)->isChecked()) << e->DumpMenus(385);
    const ui::CMenuItem* efface = presets->getEntry(presets->getNbEntries() - 1);
    EXPECT_EQ(std::string(efface->getTitle()), "Delete Preset : Factory Tone 002");
    EXPECT_FALSE(efface->isEnabled());
    // The browser's columns mark the program's own bank, author and project.
    e->OpenViewPreset(1);
    const CListesPreset& l = e->viewPreset()->Listes();
    for (auto [champ, texte] : {std::pair<int, const char*>{kChampBanque, "Factory"},
                                {kChampAuteur, "Varnolt"},
                                {kChampProjet, "Factory"}})
      EXPECT_STREQ(l.GetNomChamp(champ, l.GetIndexChamp(champ)), texte) << champ;
    EXPECT_EQ(v->onKeyDown(0, 6 /* escape */, 0), kResultTrue);
    ASSERT_EQ(e->IsFenetrePresetOuverte(), 0);
  }
  // Preset down: the next item of the sub-group, not a copy of this one.
  const int position = coeur->RetournePresetCourant(1);
  Pousse(e, 127);
  EXPECT_EQ(coeur->RetournePresetCourant(1), position + 1);
  EXPECT_STRNE(coeur->ProgrammeCourant().infoProgramme.nom, "Factory Tone 002");
  EXPECT_EQ(ecrits(), "");
  Ferme(v);
}

// The group and sub-group menus offer to delete the current group or
// sub-group only where it holds a user program, as the preset menu offers to
// delete only a user program; a delete that would remove nothing loads nothing.
TEST_F(VueEditeur, AGroupDeleteIsOfferedOnlyWhereItRemovesAUserProgram) {
  EXIGE_X();
  constexpr int kCoupure = 6;
  TolvEditorView* v = Ouvre(parent);
  ASSERT_NE(v, nullptr);
  SyntheVornEdit* e = v->Editeur();
  essai::DossierTemp dossier;
  ASSERT_TRUE(BibliothequeSur(dossier));
  CSyntheVorn* coeur = c->controleur->Coeur();
  CGestionPreset& b = *coeur->Bibliotheque(1);
  b.ChangementTriGroupe(kNiveauGroupe, 0);      // the sort menu's "Bank Name"
  b.ChangementTriGroupe(kNiveauSousGroupe, 3);  // and "Type Name"
  b.InitImageDisquePresets();
  // The delete entry of a menu, as it is built now.
  auto efface = [&](CChoix* menu, const std::string& nom) -> const ui::CMenuItem* {
    const int k = IndexEntree(menu, "Delete : " + nom);
    return k >= 0 ? menu->getEntry(k) : nullptr;
  };
  const struct {
    const char* banque;
    int sousGroupe;
    const char* type;
    bool offert;
  } cas[] = {{"Factory", 0, "Bass", false}, {"Pads", 0, "Bass", true}, {"Factory", 2, "Lead", false}};
  for (const auto& k : cas) {
    SCOPED_TRACE(k.banque);
    const int g = GroupeNomme(b, k.banque);
    ASSERT_GE(g, 0) << k.banque;
    coeur->ChangeGroupePreset(k.sousGroupe, g, 0);
    char sg[64] = {}, nom[64] = {};
    b.RetourneNomGroupe(sg, nom, k.sousGroupe, g);
    ASSERT_STREQ(sg, k.type);
    e->MiseAjourMenuPreset(1);
    Passes(3);
    const ui::CMenuItem* entreeGroupe = efface(e->menuGroupe(), k.banque);
    const ui::CMenuItem* entreeSousGroupe = efface(e->menuSousGroupe(), k.type);
    ASSERT_NE(entreeGroupe, nullptr) << e->DumpMenus(383);
    ASSERT_NE(entreeSousGroupe, nullptr) << e->DumpMenus(384);
    EXPECT_EQ(entreeGroupe->isEnabled(), k.offert) << e->DumpMenus(383);
    EXPECT_EQ(entreeSousGroupe->isEnabled(), k.offert) << e->DumpMenus(384);
  }
  // Asked all the same (a script, a stale menu): the factory group stays and
  // the program in place, with an edit of its own, is not replaced.
  const InfoPreset avant = coeur->ProgrammeCourant().infoProgramme;
  coeur->setParameter(kCoupure, 0.9f);
  const auto disque = essai::Contenu(dossier.Racine());
  c->journal.Vide();
  v->EffaceBanque(8, GroupeNomme(b, "Factory"));
  v->EffaceBanque(7, b.RetourneGroupeCourant(kNiveauSousGroupe));
  Passes(3);
  EXPECT_EQ(essai::Contenu(dossier.Racine()), disque);
  EXPECT_STREQ(coeur->ProgrammeCourant().infoProgramme.nom, avant.nom);
  EXPECT_EQ(coeur->ProgrammeCourant().infoProgramme.numero, avant.numero);
  EXPECT_FLOAT_EQ(coeur->getParameter(kCoupure), 0.9f);
  for (const hote::stMessageVu& m : c->journal.Copie()) EXPECT_STRNE(m.id.c_str(), kChunkPreset);
  Ferme(v);
}

// Through the controller: programs A and B hold different patterns, a factory
// one and a user one; B starts with one the pattern library does not hold yet
// (as a session made on another computer brings), which the first switch to
// B files. Whatever A/B switches come, the pattern menu shows the pattern of
// the program switched to: it lists it once and ticks it alone, and its Save
// and Delete entries name it and are offered only for a user pattern.
TEST_F(VueEditeur, ThePatternMenuFollowsEveryABSwitch) {
  EXIGE_X();
  TolvEditorView* v = Ouvre(parent);
  ASSERT_NE(v, nullptr);
  SyntheVornEdit* e = v->Editeur();
  CSyntheVorn* coeur = c->controleur->Coeur();
  essai::DossierTemp dossier;
  ASSERT_TRUE(MotifsSur(dossier));
  e->MiseAjourMenuPresetSequencer(1);
  Passes(3);
  CChoix* menu = e->menuSequencer();
  // Picks a pattern in the menu's list, as a click does.
  auto choisit = [&](const std::string& nom) {
    ui::COptionMenu* liste = menu->getSubMenu(0);
    ASSERT_NE(liste, nullptr) << e->DumpMenus(386);
    const int k = IndexEntree(liste, " " + nom);
    ASSERT_GE(k, 0) << nom << " not listed\n" << e->DumpMenus(386);
    menu->choisit(liste, k);
    Passes(3);
  };
  // The menu as the pattern `nom` of the program switched to has it.
  auto montre = [&](const std::string& nom, bool deUsine) {
    ui::COptionMenu* liste = menu->getSubMenu(0);
    ASSERT_NE(liste, nullptr) << e->DumpMenus(386);
    const std::string titre = " " + nom;
    for (int k = 0; k < liste->getNbEntries(); ++k) {
      const bool lui = liste->getEntry(k)->getTitle() == titre;
      EXPECT_EQ(liste->getEntry(k)->isChecked(), lui) << k << "\n" << e->DumpMenus(386);
    }
    EXPECT_EQ(NombreEntrees(liste, titre), 1) << nom << "\n" << e->DumpMenus(386);
    for (const char* action : {"Save : ", "Delete : "}) {
      const int k = IndexEntree(menu, action + nom);
      ASSERT_GE(k, 0) << action << nom << "\n" << e->DumpMenus(386);
      EXPECT_EQ(menu->getEntry(k)->isEnabled(), !deUsine) << action << nom;
    }
  };

  choisit("Factory Tone 001");  // into A
  montre("Factory Tone 001", true);
  Clic(e, 481, 1.f);
  montre("- Init -", false);
  choisit("Lead 001");  // into B
  montre("Lead 001", false);

  for (const stBascules& cas :
       {stBascules{{480}, false}, stBascules{{481}, true}, stBascules{{480, 481, 480}, false},
        stBascules{{481, 481}, true}, stBascules{{480, 480}, false}}) {
    SCOPED_TRACE(cas.b ? "in B" : "in A");
    for (int tag : cas.tags) Clic(e, tag, 1.f);
    ASSERT_EQ(coeur->getParameter(481) > 0.5f, cas.b);
    montre(cas.b ? "Lead 001" : "Factory Tone 001", !cas.b);
  }
  Ferme(v);
}

// The copy button's look names the copy it makes (9008 "A>B", 9009 "B>A")
// in every editor: after a switch, a size change, and a close and new opening.
TEST_F(VueEditeur, TheCopyButtonNamesItsCopyAfterASizeChangeOrAReopen) {
  EXIGE_X();
  TolvEditorView* v = Ouvre(parent);
  ASSERT_NE(v, nullptr);
  SyntheVornEdit* e = v->Editeur();
  Passes(1);
  auto aspect = [&] {
    ui::CControl* k = Controle(e->getFrame(), 395);
    return k && k->getBackground() ? k->getBackground()->getResourceDescription().u : -1;
  };
  for (const auto& [tag, taille, attendu] : {std::tuple{481, 4, 9009}, std::tuple{480, 0, 9008}}) {
    SCOPED_TRACE(tag);
    Clic(e, tag, 1.f);
    EXPECT_EQ(aspect(), attendu);
    e->menuOption()->choisit(e->menuOption()->getSubMenu(0)->getSubMenu(9), taille);
    Passes(2);
    ASSERT_EQ(e->tailleGUI(), taille);
    EXPECT_EQ(aspect(), attendu) << "after the size change";
    ASSERT_EQ(v->removed(), kResultTrue);
    ASSERT_EQ(v->attached(Fenetre(parent), kPlatformTypeX11EmbedWindowID), kResultTrue);
    Passes(2);
    EXPECT_EQ(aspect(), attendu) << "after a new opening";
  }
  Ferme(v);
}

// Sends `n` pointer motions to the window `w` as a client does, and waits
// until the server has queued them.
void Mouvements(xcb_connection_t* x, xcb_window_t w, int n) {
  for (int k = 0; k < n; ++k) {
    xcb_motion_notify_event_t m{};
    m.response_type = XCB_MOTION_NOTIFY;
    m.event = w;
    m.root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    m.event_x = static_cast<int16_t>(10 + k % 7);
    m.event_y = 10;
    m.same_screen = 1;
    xcb_send_event(x, 0, w, XCB_EVENT_MASK_POINTER_MOTION, reinterpret_cast<const char*>(&m));
  }
  std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
}

// A host that serves the editor's X descriptor before its timers never runs
// the view's timer while events keep arriving (Ardour, under a flood of
// keys): the descriptor handler runs the missed tick itself, a few periods
// apart and not at every event, so that a file dialog cancelled during the
// flood closes.
TEST_F(VueEditeur, TheIdleRunsWhileEventsFloodInAndTheTimerNeverFires) {
  EXIGE_X();
  TolvEditorView* v = Ouvre(parent);
  ASSERT_NE(v, nullptr);
  SyntheVornEdit* e = v->Editeur();
  Passes(1);
  Idles(*c);
  ASSERT_EQ(e->OpenDialogBox(true, 1, SyntheVornEdit::kImportBanque), 1);
  auto* d = dynamic_cast<ui::CDialogueFichier*>(v->Frame()->getModalView());
  ASSERT_NE(d, nullptr);
  ui::CPoint annuler = d->rectBoutonAnnuler().getCenter() + d->getViewSize().getTopLeft();
  v->Frame()->onMouseDown(annuler, ui::kLButton);  // Cancel: the next idle closes the dialog
  ASSERT_EQ(e->dialogueOuvert(), 1);

  const double horloge = app.Boucle().Maintenant();
  const uint64_t debut = ui::CTimer::HorlogeMs();
  int servis = 0;
  while (ui::CTimer::HorlogeMs() - debut < 1000) {
    Mouvements(x, v->Frame()->getWindowId(), 20);
    app.Boucle().Avance(0);  // the descriptor served, no timer
    ++servis;
  }
  const uint64_t duree = ui::CTimer::HorlogeMs() - debut;
  EXPECT_EQ(app.Boucle().Maintenant(), horloge);
  const size_t idles = Idles(*c).size();
  EXPECT_GE(idles, 2u) << servis << " batches in " << duree << " ms";
  EXPECT_LE(idles, duree / (2 * TolvEditorView::kPeriodeIdleMs) + 1) << servis << " batches";
  EXPECT_EQ(e->dialogueOuvert(), 0);
  EXPECT_EQ(v->Frame()->getModalView(), nullptr);
  Ferme(v);
}

// A host that turns its run loop inside the view's tick (here while the
// editor asks it for another size) runs no tick inside that tick, neither
// from its timer nor from the descriptor handler, though events wait and
// the last tick began many periods ago; the ticks go on afterwards.
TEST_F(VueEditeur, ARunLoopTurnedInsideATickRunsNoTickInsideIt) {
  EXIGE_X();
  struct stCadreTournant : hote::CCadreVue {
    using hote::CCadreVue::CCadreVue;
    std::function<void()> pendant;
    tresult PLUGIN_API resizeView(IPlugView* vue, ViewRect* r) override {
      if (pendant) pendant();
      return hote::CCadreVue::resizeView(vue, r);
    }
  } tournant{&app.Boucle()};
  auto* v = static_cast<TolvEditorView*>(c->controleur->createView(ViewType::kEditor));
  v->setFrame(&tournant);
  ASSERT_EQ(v->attached(Fenetre(parent), kPlatformTypeX11EmbedWindowID), kResultTrue);
  SyntheVornEdit& e = *v->Editeur();
  Passes(1);
  Idles(*c);
  const int taille = e.tailleGUI();
  int appels = 0;
  std::vector<int64_t> avant, dedans;
  tournant.pendant = [&] {
    ++appels;
    avant = Idles(*c);  // the running tick's own
    usleep(6 * TolvEditorView::kPeriodeIdleMs * 1000);
    Mouvements(x, v->Frame()->getWindowId(), 5);
    app.Boucle().Avance(3 * TolvEditorView::kPeriodeIdleMs);  // the descriptor served, the timer three times
    dedans = Idles(*c);
  };
  auto* menuTaille = e.menuOption()->getSubMenu(0)->getSubMenu(9);
  e.menuOption()->choisit(menuTaille, taille == 4 ? 3 : 4);
  Idles(*c);  // the pick's own pass
  Passes(1);
  EXPECT_EQ(appels, 1);
  EXPECT_EQ(avant.size(), 1u) << testing::PrintToString(avant);
  EXPECT_TRUE(dedans.empty()) << dedans.size() << " idles inside the tick";
  tournant.pendant = nullptr;
  Idles(*c);
  Passes(1);
  EXPECT_EQ(Idles(*c).size(), 1u);
  e.menuOption()->choisit(e.menuOption()->getSubMenu(0)->getSubMenu(9),
                          taille);  // the size it had (menus rebuilt)
  Passes(2);
  EXPECT_EQ(e.tailleGUI(), taille);
  ASSERT_EQ(v->removed(), kResultTrue);
  v->setFrame(nullptr);
  v->release();
}

TEST_F(VueEditeur, TwoHundredOpenCloseCyclesLeaveNothingBehind) {
  EXIGE_X();
  IPlugView* v = c->controleur->createView(ViewType::kEditor);
  v->setFrame(&cadre);
  const int fils = NombreFils();
  auto cycle = [&] {
    ASSERT_EQ(v->attached(Fenetre(parent), kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(NombreFils(), fils);  // no thread of the editor's own
    app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
    ASSERT_EQ(v->removed(), kResultTrue);
  };
  for (int k = 0; k < 10; ++k) cycle();  // caches and fonts settle
  const size_t avant = mallinfo2().uordblks;
  for (int k = 0; k < 190; ++k) cycle();
  const size_t apres = mallinfo2().uordblks;
  EXPECT_LT(apres > avant ? apres - avant : 0, 1u << 20);
  EXPECT_EQ(app.Boucle().NombreMinuteries(), 0);
  EXPECT_EQ(app.Boucle().NombreGestionnaires(), 0);
  EXPECT_EQ(NombreFils(), fils);
  v->setFrame(nullptr);
  v->release();
}

TEST_F(VueEditeur, EightEditorsOfEightInstancesCloseInAnyOrder) {
  EXIGE_X();
  const std::vector<std::vector<int>> ordres = {
      {0, 1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1, 0}, {3, 0, 7, 5, 1, 6, 2, 4}};
  const int fils = NombreFils();
  size_t avant = 0;
  for (size_t o = 0; o < ordres.size(); ++o) {
    SCOPED_TRACE(o);
    std::vector<std::unique_ptr<stControleur>> instances;
    std::vector<IPlugView*> vues;
    for (int k = 0; k < 8; ++k) {
      instances.push_back(std::make_unique<stControleur>(app));
      IPlugView* v = instances.back()->controleur->createView(ViewType::kEditor);
      v->setFrame(&cadre);
      ASSERT_EQ(v->attached(Fenetre(Parent()), kPlatformTypeX11EmbedWindowID), kResultTrue) << k;
      vues.push_back(v);
    }
    EXPECT_EQ(app.Boucle().NombreMinuteries(), 8);
    app.Boucle().Avance(2 * TolvEditorView::kPeriodeIdleMs);
    for (auto& i : instances) EXPECT_EQ(Idles(*i), (std::vector<int64_t>{0, 1, 0}));
    EXPECT_EQ(NombreFils(), fils);
    for (int k : ordres[o]) {
      EXPECT_EQ(vues[k]->removed(), kResultTrue);
      app.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);  // the others keep running
      vues[k]->setFrame(nullptr);
      vues[k]->release();
    }
    EXPECT_EQ(app.Boucle().NombreMinuteries(), 0);
    EXPECT_EQ(app.Boucle().NombreGestionnaires(), 0);
    instances.clear();
    if (o == 0) avant = mallinfo2().uordblks;
  }
  const size_t apres = mallinfo2().uordblks;
  EXPECT_LT(apres > avant ? apres - avant : 0, 1u << 20);
}

}  // namespace
}  // namespace tolv::vst::test
