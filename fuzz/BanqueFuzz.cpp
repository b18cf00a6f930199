// The exchange files (bank, pattern and layer exports) of any bytes, imported
// into a core's libraries over a temporary folder, as the editor's import does.
// Each input starts from empty libraries.
#include <filesystem>

#include "fuzz/Harnais.h"
#include "presets/GestionPreset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* octets, size_t taille) {
  static const std::string dossier = tolv::fuzz::DossierTemporaire() + "banque/";
  static const std::string chemin = tolv::fuzz::DossierTemporaire() + "import.ekvo";
  static std::unique_ptr<tolv::CSyntheVorn> coeur;
  static bool ecrit = true;  // the libraries hold items from the last input
  if (ecrit) {
    coeur.reset();
    std::error_code e;
    std::filesystem::remove_all(dossier, e);
    coeur = tolv::fuzz::CoeurAvecBibliotheques(dossier);
  }
  tolv::fuzz::CLecteur l(octets, taille);
  const int k = l.Octet() % 3;
  tolv::fuzz::EcritFichier(chemin, l.Tout());
  int (tolv::CSyntheVorn::*const imports[3])(const char*) = {
      &tolv::CSyntheVorn::ImportBanque, &tolv::CSyntheVorn::ImportSequencer, &tolv::CSyntheVorn::ImportLayer};
  const int resultat = (coeur.get()->*imports[k])(chemin.c_str());
  ecrit = resultat == tolv::CGestionPreset::kImportOk || resultat == tolv::CGestionPreset::kImportEcriture ||
          resultat == tolv::CGestionPreset::kImportTronque;
  return 0;
}
