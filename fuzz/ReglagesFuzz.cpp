// The settings files of the user folder, any bytes: the options ("options")
// and the default parameters ("InitSettings"), read as a starting core reads
// them, then written back and read once more. After each read of the default
// parameters, every host parameter's default (0..243) is within its range, so
// a reset to the defaults hands the host only values it can take.
#include <filesystem>

#include "fuzz/Harnais.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* octets, size_t taille) {
  static const std::string dossier = tolv::fuzz::DossierTemporaire() + "reglages/";
  static tolv::CSyntheVorn* coeur = [] {
    std::filesystem::create_directories(dossier);
    auto* c = new tolv::CSyntheVorn;
    c->ChoisitDossiers(dossier.c_str(), "");
    c->InitTotalePresetDefault(1);
    return c;
  }();
  tolv::fuzz::CLecteur l(octets, taille);
  if (l.Octet() & 1) {
    tolv::fuzz::EcritFichier(dossier + "options", l.Tout());
    coeur->LectureOptions();
    coeur->EcritureOptions();
    coeur->LectureOptions();
  } else {
    auto verifie = [] {
      for (int i = 0; i < tolv::kNbrParametresVst; ++i) {
        const float v = coeur->GetValeurDefaut(i);
        const tolv::stPlageHote p = tolv::PlageHote(i);
        if (!(v >= p.bas && v <= p.haut)) tolv::fuzz::Echec("a default is out of its parameter's range");
      }
    };
    tolv::fuzz::EcritFichier(dossier + "InitSettings", l.Tout());
    coeur->LectureFichierDefaut();
    verifie();
    coeur->MiseAJourTableValeurDefaut(1);
    coeur->LectureFichierDefaut();
    verifie();
  }
  return 0;
}
