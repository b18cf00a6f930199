/*
 * Asks the dynamic loader which file this code came from, then tests that path purely as text
 * against the bundle layout. An empty string means failure and passes from each step to the next,
 * so a failed lookup ends as an empty resources path.
 */
#include "platform/Bundle.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace tolv::plateforme {

namespace {

std::string Parent(const std::string& chemin) {
  const size_t barre = chemin.find_last_of('/');
  return barre == std::string::npos ? std::string() : chemin.substr(0, barre);
}

std::string Nom(const std::string& chemin) {
  const size_t barre = chemin.find_last_of('/');
  return barre == std::string::npos ? chemin : chemin.substr(barre + 1);
}

bool FinitPar(const std::string& s, const std::string& fin) {
  return s.size() >= fin.size() && s.compare(s.size() - fin.size(), fin.size(), fin) == 0;
}

}  // namespace

std::string CheminBinaire() {
  Dl_info info{};
  // Any function of this binary names it; dladdr gives the file it was loaded from.
  if (dladdr(reinterpret_cast<void*>(&CheminBinaire), &info) == 0 || !info.dli_fname) return {};
  char absolu[PATH_MAX];
  // Symbolic links are resolved first, so a linked binary is judged by where it really sits.
  if (!realpath(info.dli_fname, absolu)) return info.dli_fname;
  return absolu;
}

std::string BundleDuBinaire(const std::string& cheminBinaire) {
  const std::string dossierArch = Parent(cheminBinaire);
  const std::string contents = Parent(dossierArch);
  const std::string bundle = Parent(contents);
  if (Nom(dossierArch) != "x86_64-linux" || Nom(contents) != "Contents" || !FinitPar(bundle, ".vst3"))
    return {};
  const std::string nomBundle = Nom(bundle);
  const std::string nomBinaire = Nom(cheminBinaire);
  // The suffix test above guarantees the five characters cut here: "Gain.vst3" gives "Gain", so
  // the binary has to be "Gain.so".
  if (nomBinaire != nomBundle.substr(0, nomBundle.size() - 5) + ".so") return {};
  return bundle;
}

std::string CheminBundle() { return BundleDuBinaire(CheminBinaire()); }

std::string CheminRessources() {
  const std::string bundle = CheminBundle();
  return bundle.empty() ? std::string() : bundle + "/Contents/Resources";
}

}  // namespace tolv::plateforme
