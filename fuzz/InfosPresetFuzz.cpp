// The tag files (".inf") of the preset libraries' items, any bytes, read as a
// library reads them when it scans its folders.
#include "fuzz/Harnais.h"
#include "presets/GestionPreset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* octets, size_t taille) {
  static const std::string dossier = tolv::fuzz::DossierTemporaire() + "infos/";
  static std::unique_ptr<tolv::CSyntheVorn> coeur = tolv::fuzz::CoeurAvecBibliotheques(dossier);
  static const int kGenres[3] = {1, 24, 41};
  static const char* const kSous[3] = {"User/", "User/Sequencer/", "User/Layer/"};
  tolv::fuzz::CLecteur l(octets, taille);
  const int k = l.Octet() % 3;
  const std::string utilisateur = dossier + kSous[k];
  tolv::fuzz::EcritFichier(utilisateur + "preset1001.inf", l.Tout());
  tolv::InfoPreset info{};
  tolv::CGestionPreset* b = coeur->Bibliotheque(kGenres[k]);
  b->LectureInformationPreset(1001, &info, utilisateur.c_str());
  coeur->FinLectureInfo(&info);
  return 0;
}
