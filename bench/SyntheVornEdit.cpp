// Cost of the editor: opening the whole window (construction and open, with
// the bitmap cache empty as at the first open of a process, and with another
// editor of the same size holding it), the first full draw, and an idle tick
// with nothing changed, in which the plug-in side pushes every parameter's
// unchanged value to the widgets, and a drag on a knob. Goals: opening
// within 150 ms at 100 % and 300 ms at the largest size; an idle tick with
// nothing changed redraws no pixel (counter "pixels"); a drag step redraws
// only the knob and its bubble (counter "pixels" against "area").

#include "editor/SyntheVornEdit.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>

#include "editor/SyntheVornInterfaceGUI.h"
#include "gui/PopUp.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/DrawContext.h"
#include "tests/kit/FonctionsVSTFactices.h"

namespace {

using namespace tolv;
using namespace tolv::ui;

struct Fenetre {
  explicit Fenetre(CFonctionsVST* f, int taille) : edit(new SyntheVornEdit(f, taille)) {
    frame = new CFrame(edit->getTailleImage());
    edit->open(nullptr, frame);
  }
  ~Fenetre() {
    edit->close();
    frame->forget();
    delete edit;
  }
  SyntheVornEdit* edit;
  CFrame* frame;
};

void Ressources() { CBitmap::setResourceFolder(TOLV_RESSOURCES); }

void BM_Ouverture(benchmark::State& state) {
  Ressources();
  CFonctionsVSTFactices fonctions;
  int taille = static_cast<int>(state.range(0));
  std::unique_ptr<Fenetre> garde;
  if (state.range(1)) garde = std::make_unique<Fenetre>(&fonctions, taille);  // the cache stays filled
  for (auto _ : state) {
    auto* f = new Fenetre(&fonctions, taille);
    state.PauseTiming();
    delete f;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Ouverture)
    ->ArgsProduct({{0, 2, 4}, {0, 1}})
    ->ArgNames({"size", "cached"})
    ->Unit(benchmark::kMillisecond);

// What the user waits for: the window opened and drawn whole, with the bitmap
// cache empty (bitmaps are read from their files when first drawn).
void BM_OuvertureEtPremierDessin(benchmark::State& state) {
  Ressources();
  CFonctionsVSTFactices fonctions;
  int taille = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto* f = new Fenetre(&fonctions, taille);
    cairo_surface_t* image = f->frame->rendu();
    state.PauseTiming();
    cairo_surface_destroy(image);
    delete f;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OuvertureEtPremierDessin)
    ->Arg(0)
    ->Arg(2)
    ->Arg(4)
    ->ArgName("size")
    ->Unit(benchmark::kMillisecond);

// A full draw of the window once its bitmaps are read.
void BM_PremierDessin(benchmark::State& state) {
  Ressources();
  CFonctionsVSTFactices fonctions;
  Fenetre f(&fonctions, static_cast<int>(state.range(0)));
  cairo_surface_destroy(f.frame->rendu());  // reads the bitmaps: later draws only paint
  for (auto _ : state) {
    cairo_surface_t* image = f.frame->rendu();
    cairo_surface_destroy(image);
  }
}
BENCHMARK(BM_PremierDessin)->Arg(0)->Arg(2)->Arg(4)->ArgName("size")->Unit(benchmark::kMillisecond);

// The idle pass's pushes: every parameter the widgets show, value unchanged.
class FonctionsPoussantTout : public CFonctionsVSTFactices {
 public:
  SyntheVornEdit* edit = nullptr;
  void IdleFunction() override {
    for (int tag = 0; tag < 594; ++tag) edit->MiseAjourComposantGraphique(tag, valeurs[tag]);
  }
};

void BM_IdleSansChangement(benchmark::State& state) {
  Ressources();
  FonctionsPoussantTout fonctions;
  Fenetre f(&fonctions, static_cast<int>(state.range(0)));
  fonctions.edit = f.edit;
  COffscreenContext* c = COffscreenContext::create(f.frame->getWidth(), f.frame->getHeight());
  f.frame->dessineZoneInvalide(*c);  // the first full draw
  double pixels = 0;
  for (auto _ : state) {
    f.edit->idle();
    double dessines = 0;
    f.frame->dessineZoneInvalide(*c, &dessines);
    pixels += dessines;
  }
  state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
  delete c;
}
BENCHMARK(BM_IdleSansChangement)->Arg(0)->Arg(4)->ArgName("size")->Unit(benchmark::kMicrosecond);

// A drag on the cutoff knob: each step moves the pointer, runs the idle pass
// the dispatch runs after a control action and redraws what changed. The
// counters compare the pixels redrawn per step with the area of the knob and
// of the value bubble ("area"): the goal is that only those are redrawn.
void BM_DragBouton(benchmark::State& state) {
  Ressources();
  CFonctionsVSTFactices fonctions;
  fonctions.valeurs[232] = fonctions.valeurs[233] = 1.f;  // bubble on, also while dragging
  Fenetre f(&fonctions, static_cast<int>(state.range(0)));
  COffscreenContext* c = COffscreenContext::create(f.frame->getWidth(), f.frame->getHeight());
  f.frame->dessineZoneInvalide(*c);
  double facteur = f.edit->facteurTailleGUI();
  CPoint centre(static_cast<int>(638 * facteur) + 16 * facteur,
                static_cast<int>(36 * facteur) + 30 + 16 * facteur);
  CView* bouton = f.frame->getViewAt(centre, true);
  CPoint p = centre;
  f.frame->onMouseDown(p, CButtonState(kLButton));
  f.edit->idle();
  f.frame->dessineZoneInvalide(*c);
  double pixels = 0, aire = 0;
  int pas = 0;
  for (auto _ : state) {
    CPoint m(centre.x, centre.y - (++pas % 2 ? 4 : 0));
    f.frame->onMouseMoved(m, CButtonState(kLButton));
    f.edit->idle();
    double dessines = 0;
    f.frame->dessineZoneInvalide(*c, &dessines);
    pixels += dessines;
    CRect rb = bouton ? bouton->getViewSize() : CRect();
    CPopUp* bulle = f.edit->popUpValeur();
    CRect rp = bulle && bulle->isAttached() ? bulle->getViewSize() : CRect();
    aire += rb.getWidth() * rb.getHeight() + rp.getWidth() * rp.getHeight();
  }
  CPoint fin = centre;
  f.frame->onMouseUp(fin, CButtonState(kLButton));
  state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
  state.counters["area"] = benchmark::Counter(aire, benchmark::Counter::kAvgIterations);
  delete c;
}
BENCHMARK(BM_DragBouton)->Arg(0)->Arg(4)->ArgName("size")->Unit(benchmark::kMicrosecond);

}  // namespace
