// The processor's state as a host hands it back (setState): any bytes. A state
// it takes must play finite samples, and the state it then writes must load
// again; one it refuses must leave the instance as it was.
#include "fuzz/Harnais.h"

using namespace Steinberg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* octets, size_t taille) {
  static tolv::fuzz::CInstance instance;
  instance.Reinitialise();
  const std::vector<uint8_t> avant = instance->EtatProcesseur();
  const std::vector<uint8_t> etat(octets, octets + taille);
  if (instance->ChargeEtatProcesseur(etat) != kResultOk) {
    if (instance->EtatProcesseur() != avant) tolv::fuzz::Echec("a refused state changed the instance");
    return 0;
  }
  instance->EtatVersControleur(etat);
  instance.Joue(1024);
  const std::vector<uint8_t> ecrit = instance->EtatProcesseur();
  if (instance->ChargeEtatProcesseur(ecrit) != kResultOk) tolv::fuzz::Echec("a written state is refused");
  return 0;
}
