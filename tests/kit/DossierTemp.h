#pragma once
// Temporary folders of the tests and of the tools they run: made under $TMPDIR
// (/tmp when it is unset), so that a run given a folder of its own keeps
// everything there (tools/test.sh checks that the tests leave it empty), and
// removed with everything in them.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tolv::test {

// A fresh folder "$TMPDIR/<prefixe>XXXXXX", removed with what it holds when
// the object goes. Only the process that made it removes it: a forked child
// that runs the program's exit handlers leaves it to its parent.
class CDossierTemp {
 public:
  explicit CDossierTemp(const char* prefixe) {
    std::error_code e;
    const std::filesystem::path base = std::filesystem::temp_directory_path(e);
    std::string modele = ((e ? std::filesystem::path("/tmp") : base) / prefixe).string() + "XXXXXX";
    std::vector<char> t(modele.begin(), modele.end());
    t.push_back('\0');
    if (mkdtemp(t.data()) != nullptr) chemin_ = t.data();
  }
  ~CDossierTemp() {
    if (chemin_.empty() || getpid() != createur_) return;
    std::error_code e;
    std::filesystem::remove_all(chemin_, e);
  }
  CDossierTemp(const CDossierTemp&) = delete;
  CDossierTemp& operator=(const CDossierTemp&) = delete;

  // The folder's path without a final '/'; empty when it could not be made.
  const std::string& Chemin() const { return chemin_; }

 private:
  std::string chemin_;
  pid_t createur_ = getpid();
};

}  // namespace tolv::test
