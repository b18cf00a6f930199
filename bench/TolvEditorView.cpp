// Cost of opening the editor in a host's window (on a private Xvfb): the
// controller's view attached to a parent window (X window, whole editor,
// run-loop registration) and shown by its first timer tick (the first full
// paint sent to the X server), then removed. Goals: at most 150 ms at the
// 100 % size and 300 ms at the largest. Also the editor alone in an X window
// at each size (the view always opens at the core's size).

#include "plugin/TolvEditorView.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "editor/SyntheVornEdit.h"
#include "gui/toolkit/Bitmap.h"
#include "host/BoucleHote.h"
#include "host/CadreVue.h"
#include "host/ObjetsHote.h"
#include "plugin/TolvController.h"
#include "tests/kit/FonctionsVSTFactices.h"
#include "tests/kit/XvfbPrive.h"

namespace {

using namespace tolv;
using namespace Steinberg;

// A parent window on the private server, 0 without one.
uint32_t Parent(xcb_connection_t** x) {
  const std::string& d = tolv::test::XvfbPrive();
  if (d.empty()) return 0;
  setenv("DISPLAY", d.c_str(), 1);
  *x = xcb_connect(d.c_str(), nullptr);
  xcb_screen_t* ecran = xcb_setup_roots_iterator(xcb_get_setup(*x)).data;
  const uint32_t w = xcb_generate_id(*x);
  xcb_create_window(*x, XCB_COPY_FROM_PARENT, w, ecran->root, 0, 0, 1600, 1000, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, ecran->root_visual, 0, nullptr);
  xcb_map_window(*x, w);
  std::free(xcb_get_input_focus_reply(*x, xcb_get_input_focus(*x), nullptr));
  return w;
}

void BM_AttacheVue(benchmark::State& state) {
  ui::CBitmap::setResourceFolder(TOLV_RESSOURCES);
  xcb_connection_t* x = nullptr;
  const uint32_t parent = Parent(&x);
  if (!parent) {
    state.SkipWithError("Xvfb is not installed");
    return;
  }
  hote::CApplicationHote app;
  hote::CCadreVue cadre(&app.Boucle());
  auto* controleur = new vst::TolvController();
  controleur->initialize(&app);
  for (auto _ : state) {
    IPlugView* v = controleur->createView("editor");
    v->setFrame(&cadre);
    if (v->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(parent)), kPlatformTypeX11EmbedWindowID) !=
        kResultTrue)
      state.SkipWithError("attached refused");
    static_cast<vst::TolvEditorView*>(v)->Tic();  // the first paint
    static_cast<vst::TolvEditorView*>(v)->Frame()->synchroniseFenetre();
    state.PauseTiming();
    v->removed();
    v->setFrame(nullptr);
    v->release();
    state.ResumeTiming();
  }
  controleur->terminate();
  controleur->release();
  xcb_disconnect(x);
}
BENCHMARK(BM_AttacheVue)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FenetreEditeur(benchmark::State& state) {
  ui::CBitmap::setResourceFolder(TOLV_RESSOURCES);
  xcb_connection_t* x = nullptr;
  const uint32_t parent = Parent(&x);
  if (!parent) {
    state.SkipWithError("Xvfb is not installed");
    return;
  }
  CFonctionsVSTFactices fonctions;
  for (auto _ : state) {
    auto* edit = new SyntheVornEdit(&fonctions, static_cast<int>(state.range(0)));
    auto* frame = new ui::CFrame(edit->getTailleImage());
    frame->open(parent);
    edit->open(reinterpret_cast<void*>(static_cast<uintptr_t>(parent)), frame);
    frame->onTimer();
    frame->synchroniseFenetre();
    state.PauseTiming();
    edit->close();
    frame->close();
    frame->forget();
    delete edit;
    state.ResumeTiming();
  }
  xcb_disconnect(x);
}
BENCHMARK(BM_FenetreEditeur)
    ->Arg(0)
    ->Arg(2)
    ->Arg(4)
    ->ArgName("size")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
