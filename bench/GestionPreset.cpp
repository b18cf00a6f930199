// Cost of a folder scan of a preset library of 5,000 items (1,000 factory,
// 4,000 user; tag files as the writer leaves them, read through the tag-line
// parser, each beside its parameter file: the scan passes over an item
// without one, which would never load), of a regrouping of the same library,
// and of a save of the current program over its item on the disk of the
// temporary folder (TMPDIR), its files synced. The goal for the scan is well
// under a second; a save must stay far below the wait for the user folder's
// lock (2 s) on any disk.

#include "presets/GestionPreset.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/ProprietaireBanc.h"

namespace {

using tolv::CGestionPreset;
using tolv::InfoPreset;

// A library of `usine` factory and `utilisateur` user items in a temporary folder.
struct Bibliotheque {
  Bibliotheque(int usine, int utilisateur) {
    std::string modele = (std::filesystem::temp_directory_path() / "tolv-bench-presets-XXXXXX").string();
    racine = std::string(mkdtemp(modele.data())) + "/";
    std::filesystem::create_directories(racine + "Factory");
    std::filesystem::create_directories(racine + "User");
    const char* types[] = {"Pad", "Bass", "Lead", "Keys", "Brass", "FX", "Pluck", "Arp"};
    for (int i = 0; i < usine + utilisateur; ++i) {
      const int n = i < usine ? i : 1000 + (i - usine);
      char base[512];
      snprintf(base, sizeof base, "%s%spreset%.4d", racine.c_str(), n < 1000 ? "Factory/" : "User/", n);
      FILE* f = fopen((std::string(base) + ".prt").c_str(), "wb");
      fputs("!CORPS#p#\n", f);
      fclose(f);
      f = fopen((std::string(base) + ".inf").c_str(), "wb");
      fprintf(f,
              "!NOM_PRESET#Item %d#\n!NOM_BANQUE#Bank %d#\n!NOM_AUTEUR#Author %d#\n!NOM_PROJET#Project %d#\n"
              "!NOM_GENRE#Genre %d#\n!NOM_TYPE#%s#\n!NOM_FEELING#Feel %d#\n!DATE_CREATION# 01/02/2020#\n"
              "!DATE_MODIFICATION# 01/02/2020#\n!STEREO#00#\n!FREQECH#0#\n!NBRSAMPLETOTAL#0#\n"
              "!PITCH#0.000000e+00#\n!IDENTIFICATEUR#%d#\n!DATE_MODIFICATION# 01/02/2020#\n!USINE#%.2d#\n"
              "!NUMERO_PRESET#%.4d#\n",
              (i * 7919) % 10007, i % 40, i % 13, i % 9, i % 11, types[i % 8], i % 5, 100 + i, n < 1000, n);
      fclose(f);
    }
    gestion.SetPtInstall((racine + "Factory/").c_str(), (racine + "User/").c_str());
    gestion.SetPtrZoneChunk(&courant);
  }
  ~Bibliotheque() { std::filesystem::remove_all(racine); }
  std::string racine;
  tolv::bench::CProprietaireBanc proprietaire{1000000};
  InfoPreset courant{};
  CGestionPreset gestion{&proprietaire, tolv::kTypeProgrammes};
};

void BM_ScanPresets5000(benchmark::State& state) {
  Bibliotheque b(1000, 4000);
  b.gestion.ChangementTriGroupe(tolv::kNiveauGroupe, 0);
  b.gestion.ChangementTriGroupe(tolv::kNiveauSousGroupe, 3);
  for (auto _ : state) {
    b.gestion.InitImageDisquePresets();
    benchmark::DoNotOptimize(b.gestion.RetourneNombrePresetTotal());
  }
  state.counters["items"] = b.gestion.RetourneNombrePresetTotal();
}

void BM_RegroupePresets5000(benchmark::State& state) {
  Bibliotheque b(1000, 4000);
  b.gestion.InitImageDisquePresets();
  int menu = 0;
  for (auto _ : state) {
    b.gestion.ChangementTriGroupe(tolv::kNiveauGroupe, menu);
    menu = (menu + 1) % 7;
  }
}

void BM_SauvePreset(benchmark::State& state) {
  Bibliotheque b(0, 1000);
  b.gestion.InitImageDisquePresets();
  b.gestion.ChangeNomPreset("Saved");
  b.gestion.EcriturePreset(0, 1, 0);  // its own item, then saved over
  for (auto _ : state) benchmark::DoNotOptimize(b.gestion.EcriturePreset(1, 0, 0));
}

BENCHMARK(BM_ScanPresets5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegroupePresets5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SauvePreset)->Unit(benchmark::kMillisecond);

}  // namespace
