// The controller's two states: the processor's state handed to it
// (setComponentState) and its own (setState), any bytes. Whatever it takes,
// every host value stays in [0, 1] and has a value text.
#include "fuzz/Harnais.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* octets, size_t taille) {
  static tolv::fuzz::CInstance instance;
  instance->Messages().Vide();  // the test host records every message and edit
  instance->Gestionnaire().Vide();
  tolv::fuzz::CLecteur lecteur(octets, taille);
  const bool composant = lecteur.Octet() & 1;
  const std::vector<uint8_t> etat = lecteur.Tout();
  if (composant)
    instance->EtatVersControleur(etat);
  else
    instance->ChargeEtatControleur(etat);
  IEditController* c = instance->Controleur();
  const int32 n = c->getParameterCount();
  for (int32 k = 0; k < n; ++k) {
    ParameterInfo info{};
    c->getParameterInfo(k, info);
    const double v = c->getParamNormalized(info.id);
    if (!(v >= 0.0 && v <= 1.0)) tolv::fuzz::Echec("a host value outside [0, 1]");
    String128 texte{};
    if (c->getParamStringByValue(info.id, v, texte) != kResultOk || texte[0] == 0)
      tolv::fuzz::Echec("a host value without text");
  }
  instance->ChargeEtatControleur(instance->EtatControleur());
  return 0;
}
