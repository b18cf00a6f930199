/*
 * Checks how the user and factory preset folders are derived from environment values and a bundle
 * path, by comparing whole strings without touching the disk.
 */
#include <gtest/gtest.h>

#include "presets/DossiersPreset.h"

namespace tolv {
namespace {

TEST(PresetFolders, UserFolderFromTheEnvironment) {
  struct Cas {
    const char* xdg;
    const char* home;
    const char* dossier;
  };
  // An absolute XDG path wins, otherwise an absolute home is used, and with neither the result is
  // empty. A trailing slash is not doubled, even for "/" alone.
  const Cas cas[] = {
      {"/data", "/home/u", "/data/VORN-lab/Varnolt/User/"},
      {"/data/", "/home/u", "/data/VORN-lab/Varnolt/User/"},
      {"rel/data", "/home/u", "/home/u/.local/share/VORN-lab/Varnolt/User/"},  // not absolute
      {"", "/home/u/", "/home/u/.local/share/VORN-lab/Varnolt/User/"},
      {nullptr, "/home/u", "/home/u/.local/share/VORN-lab/Varnolt/User/"},
      {"/", nullptr, "/VORN-lab/Varnolt/User/"},
      {nullptr, "relative", ""},
      {nullptr, nullptr, ""},
  };
  for (const Cas& c : cas) {
    // A null `xdg` is printed as "null", since streaming a null char pointer is undefined.
    EXPECT_EQ(DossierUtilisateurPresets(c.xdg, c.home), c.dossier) << (c.xdg ? c.xdg : "null");
  }
}

TEST(PresetFolders, FactoryFolderInsideTheBundle) {
  EXPECT_EQ(DossierUsinePresets("/usr/lib/vst3/Varnolt.vst3"),
            "/usr/lib/vst3/Varnolt.vst3/Contents/Resources/Factory/");
  EXPECT_EQ(DossierUsinePresets("/usr/lib/vst3/Varnolt.vst3/"),
            "/usr/lib/vst3/Varnolt.vst3/Contents/Resources/Factory/");
  EXPECT_EQ(DossierUsinePresets(""), "");
  EXPECT_EQ(std::string(kSousDossierSequences), "Sequencer/");
  EXPECT_EQ(std::string(kSousDossierLayers), "Layer/");
}

}  // namespace
}  // namespace tolv
