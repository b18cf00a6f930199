#pragma once
// The files a tool writes into an output folder, as one whole: the folder is
// made (parents included) when missing and must take files before anything is
// drawn, and the first write that fails ends the run, named with its reason,
// after removing every file this run wrote and every folder it made. A set of
// bitmaps or pictures cut short by a full disk is no set.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/LigneCommande.h"

namespace tolv::outils {

class CEcritures {
 public:
  explicit CEcritures(const CLigneCommande& ligne) : ligne_(ligne) {}

  // Makes the output folder and checks that it takes files: -1 to go on,
  // otherwise the code the tool ends with (1), the folder named.
  int Dossier(const std::string& dossier) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(dossier, ec)) && !fs::is_directory(dossier, ec))
      return Refus("cannot make the output folder '" + dossier + "' (a file of that name is in the way)");
    // The missing levels, outermost first, to be removed again after a failure.
    std::vector<std::string> manquants;
    for (fs::path p = dossier; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
      manquants.insert(manquants.begin(), p.string());
      if (p == p.parent_path()) break;
    }
    for (const std::string& d : manquants) {
      if (fs::create_directory(d, ec)) {
        dossiers_.push_back(d);
      } else if (ec) {
        RetireTout();
        return Refus("cannot make the output folder '" + dossier + "': " + ec.message());
      }
    }
    if (::access(dossier.c_str(), W_OK | X_OK) != 0) {
      const int erreur = errno;
      RetireTout();
      return Refus("cannot write into the output folder '" + dossier + "': " + std::strerror(erreur));
    }
    return -1;
  }

  // A file written whole.
  void Ecrit(const std::string& chemin) { fichiers_.push_back(chemin); }

  // A write that failed (`erreur` its errno, 0 when unknown): what this run
  // wrote goes, and the failure is named. Returns 1.
  int Echec(const std::string& chemin, int erreur) {
    const int code = ligne_.EchecEcriture(chemin, erreur);
    RetireTout(chemin);
    return code;
  }

  // A run that fails otherwise: what it wrote goes.
  void Abandonne() { RetireTout(); }

 private:
  int Refus(const std::string& message) const {
    std::fprintf(stderr, "%s: %s\n", ligne_.Outil(), message.c_str());
    return 1;
  }

  void RetireTout(const std::string& sauf = "") {
    for (const std::string& f : fichiers_)
      if (f != sauf) std::remove(f.c_str());
    fichiers_.clear();
    // Innermost first; a folder that holds something else stays.
    for (auto d = dossiers_.rbegin(); d != dossiers_.rend(); ++d) ::rmdir(d->c_str());
    dossiers_.clear();
  }

  const CLigneCommande& ligne_;
  std::vector<std::string> fichiers_, dossiers_;
};

}  // namespace tolv::outils
