// The MIDI controller map file, any bytes: read, installed in a core and
// driven with every controller on every channel, then written and read again.
#include "fuzz/Harnais.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* octets, size_t taille) {
  static const std::string chemin = tolv::fuzz::DossierTemporaire() + "ControlMIDI2";
  static tolv::CSyntheVorn* coeur = [] {
    auto* c = new tolv::CSyntheVorn;
    c->InitTotalePresetDefault(1);
    return c;
  }();
  tolv::fuzz::EcritFichier(chemin, octets, taille);
  tolv::stPlanMidi plan{};
  tolv::CSyntheVorn::LitPlanMidi(chemin.c_str(), &plan);
  coeur->InstallePlanMidi(plan);
  for (int canal = 0; canal < 16; ++canal)
    for (int controleur = 0; controleur < 130; ++controleur)
      coeur->ProgrammationControler(controleur, 100, canal);
  tolv::stPlanMidi courant{};
  coeur->PlanMidiCourant(&courant);
  tolv::CSyntheVorn::EcritPlanMidi(chemin.c_str(), courant);
  tolv::CSyntheVorn::LitPlanMidi(chemin.c_str(), &plan);
  return 0;
}
