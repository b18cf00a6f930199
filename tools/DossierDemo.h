#pragma once
// The user folder of the plug-ins the test host plays: the demo's own,
// <build folder>/demo-data/ (the tools live in <build folder>/tools/), so that
// playing notes through the instrument never writes into the musician's
// settings and presets. An absolute XDG_DATA_HOME, as a host's instance would
// take it, says otherwise.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tolv::outils {

// Sets XDG_DATA_HOME, for this process, to the demo's folder unless it holds an absolute path.
inline void ChoisitDossierDemo() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return;
  std::error_code e;
  const std::filesystem::path outil = std::filesystem::read_symlink("/proc/self/exe", e);
  if (e) return;
  const std::string dossier = (outil.parent_path().parent_path() / "demo-data").string();
  setenv("XDG_DATA_HOME", dossier.c_str(), 1);
}

}  // namespace tolv::outils
