// Cost of the preset browser over a library of 10,000 presets (1,000 factory,
// 9,000 user) reached as the module reaches it: a controller's core through
// the module's editor view (its function table). Goals: the cold scan of the
// folders within 1 s; a list rebuild after a filter or a favourite change
// within 16 ms (one frame at 60 Hz); one full draw of the browser at the
// default size (75 %) within 16 ms; a scroll redraws only the list (counter
// "pixels" against the view's "area").

#include "editor/ViewPreset.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/SyntheVorn.h"
#include "gui/GestionBitMap.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/Frame.h"
#include "host/ObjetsHote.h"
#include "plugin/TolvController.h"
#include "plugin/TolvEditorView.h"
#include "presets/GestionPreset.h"

namespace {

using namespace tolv;
using namespace tolv::ui;

constexpr int kProgrammes = 1;
constexpr double kFacteur = 1.5, kDiviseur = 4.0 / 3.0;  // the default size, 75 %

struct Rappel : CViewPresetCallback, IControlListener {
  int OpenDialogBox(char*, bool, int, int) override { return 0; }
  void CheckNomFichier(char*, char* nom) override { nom[0] = 0; }
  void valueChanged(CControl*) override {}
};

// The folders of 10,000 presets, written once per process.
struct Dossiers {
  Dossiers() {
    std::string modele = (std::filesystem::temp_directory_path() / "tolv-bench-navigateur-XXXXXX").string();
    racine = std::string(mkdtemp(modele.data())) + "/";
    usine = racine + "Factory/";
    utilisateur = racine + "User/";
    std::filesystem::create_directories(usine);
    std::filesystem::create_directories(utilisateur);
    const char* types[] = {"Pad", "Bass", "Lead", "Keys", "Brass", "FX", "Pluck", "Arp"};
    for (int i = 0; i < 10000; ++i) {
      const int n = i;  // 0..999 factory, 1000..9999 user
      char chemin[512];
      std::snprintf(chemin, sizeof chemin, "%spreset%.4d.inf", n < 1000 ? usine.c_str() : utilisateur.c_str(),
                    n);
      FILE* f = std::fopen(chemin, "wb");
      std::fprintf(
          f,
          "!NOM_PRESET#Item %d#\n!NOM_BANQUE#Bank %d#\n!NOM_AUTEUR#Author %d#\n!NOM_PROJET#Project %d#\n"
          "!NOM_GENRE#Genre %d#\n!NOM_TYPE#%s#\n!NOM_FEELING#Feel %d#\n!DATE_CREATION# 01/02/2020#\n"
          "!DATE_MODIFICATION# 01/02/2020#\n!IDENTIFICATEUR#%d#\n!USINE#%.2d#\n!NUMERO_PRESET#%.4d#\n",
          (i * 7919) % 10007, i % 40, i % 13, i % 9, i % 11, types[i % 8], i % 5, 100000 + i, n < 1000, n);
      std::fclose(f);
      std::snprintf(chemin, sizeof chemin, "%spreset%.4d.prt", n < 1000 ? usine.c_str() : utilisateur.c_str(),
                    n);
      f = std::fopen(chemin, "wb");
      std::fputs("!VERSION_PRESET#1.020000e+00#\n", f);
      std::fclose(f);
    }
  }
  ~Dossiers() {
    std::error_code ec;
    std::filesystem::remove_all(racine, ec);
  }
  std::string racine, usine, utilisateur;
};

Dossiers& LesDossiers() {
  static Dossiers d;
  return d;
}

// A controller's core on those folders, the module's editor view as the
// function table, and a browser on a panel of an offscreen frame.
struct Navigateur {
  Navigateur() {
    Dossiers& d = LesDossiers();
    controleur = new vst::TolvController();
    controleur->initialize(&app);
    CGestionPreset* b = controleur->Coeur()->Bibliotheque(kProgrammes);
    b->SetPtInstall(d.usine.c_str(), d.utilisateur.c_str());
    b->InitImageDisquePresets();
    fonctions = new vst::TolvEditorView(controleur);
    interface = std::make_unique<CInterfaceEffetVst>(fonctions);
    CBitmap::setResourceFolder(TOLV_RESSOURCES);
    CGestionBitMap::EnregistrementInstance();
    frame = new CFrame(CRect(0, 0, 100, 100));
    fond = CGestionBitMap::getBitmap(8030, 0, 0, kDiviseur, frame, 1);  // scaled once, as the editor has it
    const CPoint taille(fond->getWidth(), fond->getHeight());
    frame->setSize(taille.x, taille.y);
    panneau = new CViewContainer(CRect(0, 0, taille.x, taille.y));
    frame->addView(panneau);
    vue = new CViewPreset(&rappel, CRect(0, 0, taille.x, taille.y), &rappel, 567, interface.get(), fond, 4,
                          kFacteur);
    panneau->addView(vue);
    const int images[][3] = {{0, 8036, 2}, {1, 8035, 2}, {2, 8031, 1}, {4, 8034, 2},
                             {6, 8039, 2}, {7, 8040, 2}, {8, 8038, 2}};
    for (const auto& i : images)
      vue->SetImage(i[0], i[2], CGestionBitMap::getBitmap(i[1], 0, 0, kDiviseur, frame, i[2]));
    police = new CFontDesc("DejaVu Sans", 12);
    vue->setFont(police);
    vue->InitTablePresetMajCurrent(kProgrammes);
    contexte = COffscreenContext::create(taille.x, taille.y);
    frame->dessineZoneInvalide(*contexte);
  }
  ~Navigateur() {
    delete contexte;
    frame->forget();
    police->forget();
    CGestionBitMap::LiberationInstance();
    interface.reset();
    fonctions->release();
    controleur->terminate();
    controleur->release();
  }
  void Clic(const CRect& r, int boutons = kLButton) {
    CPoint p(r.left + 3, r.top + 3), q = p;
    frame->onMouseDown(p, boutons);
    frame->onMouseUp(q, boutons);
  }
  double Aire() const { return vue->getWidth() * vue->getHeight(); }

  hote::CApplicationHote app;
  vst::TolvController* controleur = nullptr;
  vst::TolvEditorView* fonctions = nullptr;
  std::unique_ptr<CInterfaceEffetVst> interface;
  Rappel rappel;
  CFrame* frame = nullptr;
  CViewContainer* panneau = nullptr;
  CBitmap* fond = nullptr;
  CFontDesc* police = nullptr;
  CViewPreset* vue = nullptr;
  COffscreenContext* contexte = nullptr;
};

void BM_ScanDossiers10000(benchmark::State& state) {
  Dossiers& d = LesDossiers();
  hote::CApplicationHote app;
  auto* controleur = new vst::TolvController();
  controleur->initialize(&app);
  CGestionPreset* b = controleur->Coeur()->Bibliotheque(kProgrammes);
  for (auto _ : state) {
    // A library that has never seen these folders.
    state.PauseTiming();
    CGestionPreset neuve(controleur->Coeur(), kProgrammes);
    neuve.SetPtInstall(d.usine.c_str(), d.utilisateur.c_str());
    InfoPreset courant{};
    neuve.SetPtrZoneChunk(&courant);
    state.ResumeTiming();
    neuve.InitImageDisquePresets();
    benchmark::DoNotOptimize(neuve.RetourneNombrePresetTotal());
    state.counters["items"] = neuve.RetourneNombrePresetTotal();
  }
  (void)b;
  controleur->terminate();
  controleur->release();
}
BENCHMARK(BM_ScanDossiers10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A click on a bank filters the list (argument 0: to 250 presets), or on
// "All" brings all 10,000 back (argument 1); the other click is not timed.
void BM_ReconstructionFiltre(benchmark::State& state) {
  Navigateur n;
  const int tous = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    n.Clic(n.vue->RectLigne(0, tous != 0 ? 3 : 0));
    state.ResumeTiming();
    n.Clic(n.vue->RectLigne(0, tous != 0 ? 0 : 3));
    benchmark::DoNotOptimize(n.vue->Listes().NbrPreset());
  }
  state.counters["presets"] = n.vue->Listes().NbrPreset();
}
BENCHMARK(BM_ReconstructionFiltre)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The favourite switch of the editor on the clicked preset, on and off.
void BM_ReconstructionFavori(benchmark::State& state) {
  Navigateur n;
  n.Clic(n.vue->RectLigne(6, 5));
  int k = 0;
  for (auto _ : state) {
    n.vue->MakeFavori((k++ & 1) != 0 ? 0 : 1);
    benchmark::DoNotOptimize(n.vue->Listes().NbrPreset());
  }
  state.counters["presets"] = n.vue->Listes().NbrPreset();
}
BENCHMARK(BM_ReconstructionFavori)->Unit(benchmark::kMillisecond);

void BM_DessinComplet(benchmark::State& state) {
  Navigateur n;
  double pixels = 0;
  for (auto _ : state) {
    n.frame->setDirty(true);
    n.frame->dessineZoneInvalide(*n.contexte, &pixels);
  }
  state.counters["pixels"] = pixels;
  state.counters["area"] = n.Aire();
}
BENCHMARK(BM_DessinComplet)->Unit(benchmark::kMillisecond);

// One wheel step on the preset list and the redraw it asks for.
void BM_Defilement(benchmark::State& state) {
  Navigateur n;
  const CRect r = n.vue->RectLigne(6, 3);
  double pixels = 0;
  int k = 0;
  for (auto _ : state) {
    n.frame->onWheel(CPoint(r.left + 3, r.top + 3), kMouseWheelAxisY, (k++ % 40) < 20 ? -1.f : 1.f, 0);
    n.frame->dessineZoneInvalide(*n.contexte, &pixels);
  }
  state.counters["pixels"] = pixels;
  state.counters["area"] = n.Aire();
}
BENCHMARK(BM_Defilement)->Unit(benchmark::kMillisecond);

}  // namespace
