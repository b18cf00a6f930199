// Playing notes with the tools never touches the musician's user folder:
// tolv_hote keeps the plug-in's user folder in the demo's folder of its build
// folder (<build folder>/demo-data/, beside tools/) unless XDG_DATA_HOME gives
// an absolute path, and tolv_render, whose core is given no user folder,
// writes nothing but its WAV file, even for an edit that saves a program.
// Each tool runs from a copy in a build folder of its own, with a home of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/kit/DossierTemp.h"

namespace {

namespace fs = std::filesystem;

// Copies `outil` into <racine>/build/tools/ and runs it from <racine> with
// HOME <racine>/home and XDG_DATA_HOME `xdg` (unset for nullptr; "/" for <racine>/autre).
int Lance(const std::string& racine, const std::string& outil, const std::string& arguments,
          const char* xdg) {
  fs::create_directories(racine + "/build/tools");
  fs::create_directories(racine + "/home");
  const std::string copie = "build/tools/" + fs::path(outil).filename().string();
  fs::copy_file(outil, racine + "/" + copie, fs::copy_options::overwrite_existing);
  std::string env = "env -u XDG_DATA_HOME HOME='" + racine + "/home'";
  if (xdg) env += " XDG_DATA_HOME='" + (xdg == std::string("/") ? racine + "/autre" : xdg) + "'";
  return std::system(
      ("cd '" + racine + "' && " + env + " " + copie + " " + arguments + " -o out.wav >/dev/null 2>&1")
          .c_str());
}

// The entries of a folder, recursively, relative to it.
std::set<std::string> Contenu(const std::string& dossier) {
  std::set<std::string> c;
  for (const auto& e : fs::recursive_directory_iterator(dossier)) c.insert(fs::relative(e.path(), dossier));
  return c;
}

TEST(DossierDemo, TheTestHostKeepsThePluginsUserFolderInTheDemosFolderUnlessTold) {
  struct Cas {
    const char* xdg;
    bool demo;
  };
  const Cas table[] = {{nullptr, true}, {"", true}, {"relative", true}, {"/", false}};
  for (const Cas& c : table) {
    SCOPED_TRACE(std::string("XDG_DATA_HOME ") + (c.xdg ? "'" + std::string(c.xdg) + "'" : "unset"));
    const tolv::test::CDossierTemp temp("tolv-dossier-demo-");
    const std::string& racine = temp.Chemin();
    ASSERT_FALSE(racine.empty());
    ASSERT_EQ(Lance(racine, std::string(TOLV_DOSSIER_OUTILS) + "/tolv_hote",
                    std::string("render ") + TOLV_BUNDLE_VARNOLT + " -d 0.2 60:0:0.1", c.xdg),
              0);
    const std::string dossier =
        (c.demo ? racine + "/build/demo-data" : racine + "/autre") + "/VORN-lab/Varnolt/User/";
    EXPECT_TRUE(fs::exists(dossier + "testFolder")) << dossier;
    EXPECT_TRUE(fs::is_empty(racine + "/home"));
    EXPECT_EQ(fs::exists(racine + "/build/demo-data"), c.demo);
    EXPECT_FALSE(fs::exists(racine + "/relative"));
  }
}

TEST(DossierDemo, TheRenderToolWritesNothingButItsWavFile) {
  for (const char* arguments : {"-d 0.2 60:0:0.1", "--factory -d 0.2 60:0:0.1",
                                "--set 401:1 --set 401:0 -d 0.2 60:0:0.1"}) {  // "save as new preset"
    SCOPED_TRACE(arguments);
    const tolv::test::CDossierTemp temp("tolv-dossier-rendu-");
    const std::string& racine = temp.Chemin();
    ASSERT_FALSE(racine.empty());
    ASSERT_EQ(Lance(racine, TOLV_OUTIL_RENDU, arguments, nullptr), 0);
    EXPECT_EQ(Contenu(racine),
              (std::set<std::string>{"build", "build/tools", "build/tools/tolv_render", "home", "out.wav"}));
  }
}

}  // namespace
