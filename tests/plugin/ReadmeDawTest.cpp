// The README's "Use it in your DAW" part against the module it speaks of: the
// name and maker the factory gives, the latency the processor reports at
// several rates, the editor's five window sizes and the default one, the
// factory bank's program count and the user folder. A change of any of them
// fails here until the README says it.
#include <dirent.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/SyntheVorn.h"
#include "editor/SyntheVornEdit.h"
#include "gui/toolkit/Bitmap.h"
#include "host/signal/SignalKit.h"
#include "presets/DossiersPreset.h"
#include "tests/kit/FonctionsVSTFactices.h"
#include "tests/plugin/InstanceVarnolt.h"

namespace tolv::vst::test {
namespace {

// The README as one line: its line breaks and indents become single spaces.
std::string ReadmeSurUneLigne() {
  std::istringstream in(kit::LireFichier(std::string(TOLV_SOURCE_DIR) + "/README.md"));
  std::string texte, mot;
  while (in >> mot) texte += (texte.empty() ? "" : " ") + mot;
  return texte;
}

TEST_F(Varnolt, TheReadmesDawPartSaysWhatTheModuleDoes) {
  const std::string readme = ReadmeSurUneLigne();
  auto dit = [&readme](const std::string& phrase) {
    EXPECT_NE(readme.find(phrase), std::string::npos) << "the README does not say: " << phrase;
  };

  ASSERT_FALSE(module.Classes().empty());
  const hote::stClasse& classe = module.Classes()[0];
  ASSERT_EQ(classe.sousCategories, "Instrument");
  dit("lists it as \"" + classe.nom + "\" by \"" + module.InfoFabrique().vendor + "\", an instrument");

  const uint32_t latence = Instance(44100.0)->Processeur()->getLatencySamples();
  for (double frequence : {48000.0, 96000.0})
    EXPECT_EQ(Instance(frequence)->Processeur()->getLatencySamples(), latence);
  dit("a latency of " + std::to_string(latence) + " samples at every sample rate");
  dit("the engine renders frames of " + std::to_string(latence - 1) + " samples");

  // The sizes by index, as the gear menu names them; a new core's size is the default.
  ui::CBitmap::setResourceFolder(TOLV_BITMAPS_VARNOLT);
  const char* const noms[5] = {"100 %", "84 %", "75 %", "65 %", "50 %"};
  const int defaut = CSyntheVorn().TailleGui();
  std::string tailles = "The editor has five sizes: ";
  for (int t = 0; t < 5; ++t) {
    CFonctionsVSTFactices fonctions;
    SyntheVornEdit edit(&fonctions, t);
    const ui::CRect r = edit.getTailleImage();
    tailles += std::string(t == 4 ? " and " : (t ? ", " : "")) + noms[t] + " (" +
               std::to_string(static_cast<int>(r.getWidth())) + " x " +
               std::to_string(static_cast<int>(r.getHeight())) + (t == 0 ? " pixels" : "") +
               (t == defaut ? ", the default" : "") + ")";
  }
  dit(tailles + ".");

  int programmes = 0;
  if (DIR* d = opendir(TOLV_BUNDLE_VARNOLT "/Contents/Resources/Factory")) {
    while (dirent* e = readdir(d)) {
      const std::string nom = e->d_name;
      programmes += nom.size() > 4 && nom.compare(nom.size() - 4, 4, ".inf") == 0;
    }
    closedir(d);
  }
  EXPECT_GT(programmes, 0);
  dit("The factory bank (" + std::to_string(programmes) +
      " programs) is inside the bundle, `~/.vst3/Varnolt.vst3/Contents/Resources/Factory/`");

  const std::string maison = DossierUtilisateurPresets(nullptr, "/home/u");
  ASSERT_EQ(maison.rfind("/home/u/", 0), 0u);
  dit("Your own files are in `~" + maison.substr(7) + "` (`$XDG_DATA_HOME" +
      DossierUtilisateurPresets("/x", "/home/u").substr(2) + "` when `XDG_DATA_HOME` is set)");
}

}  // namespace
}  // namespace tolv::vst::test
