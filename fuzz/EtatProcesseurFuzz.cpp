// The processor's state as a host hands it back (setState): any bytes. A state
// it takes must play finite samples, and the state it then writes must load
// again; one it refuses must leave the instance as it was. Once a state is
// taken in, every host parameter (0..243) holds a value within its range, in
// the processor's core as in the controller's, and the host's value of each is
// the controller core's value normalised.
#include "fuzz/Harnais.h"
#include "plugin/TolvController.h"
#include "plugin/TolvProcessor.h"

using namespace Steinberg;

namespace {

bool DansPlage(int index, float v) {
  const tolv::stPlageHote p = tolv::PlageHote(index);
  return v >= p.bas && v <= p.haut;
}

// Right after the controller took the state: its core's values in range, and
// the host's values those values normalised.
void VerifieControleur(tolv::fuzz::CInstance& instance) {
  auto* controleur = dynamic_cast<tolv::vst::TolvController*>(instance->Controleur());
  if (controleur == nullptr || controleur->Coeur() == nullptr) tolv::fuzz::Echec("no controller core");
  for (int i = 0; i < tolv::kNbrParametresVst; ++i) {
    const float c = controleur->Coeur()->getParameter(i);
    if (!DansPlage(i, c)) tolv::fuzz::Echec("a host parameter of the controller's core is out of its range");
    const tolv::stPlageHote plage = tolv::PlageHote(i);
    const double normalise = (static_cast<double>(c) - plage.bas) / (plage.haut - plage.bas);
    if (controleur->getParamNormalized(static_cast<Steinberg::Vst::ParamID>(i)) != normalise)
      tolv::fuzz::Echec("the host's value is not the controller core's value normalised");
  }
}

// Once the processor has swapped the state in (its program-change fade is
// over): its core's values in range.
void VerifieProcesseur(tolv::fuzz::CInstance& instance) {
  auto* processeur = dynamic_cast<tolv::vst::TolvVST3*>(instance->Composant());
  if (processeur == nullptr) tolv::fuzz::Echec("no processor");
  for (int b = 0; b < 64 && !processeur->Coeur()->FonduInactif(); ++b) instance.Joue(512);
  for (int i = 0; i < tolv::kNbrParametresVst; ++i)
    if (!DansPlage(i, processeur->Coeur()->getParameter(i)))
      tolv::fuzz::Echec("a host parameter of the processor's core is out of its range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* octets, size_t taille) {
  static tolv::fuzz::CInstance instance;
  instance.Reinitialise();
  const std::vector<uint8_t> avant = instance->EtatProcesseur();
  const std::vector<uint8_t> etat(octets, octets + taille);
  if (instance->ChargeEtatProcesseur(etat) != kResultOk) {
    if (instance->EtatProcesseur() != avant) tolv::fuzz::Echec("a refused state changed the instance");
    return 0;
  }
  if (instance->EtatVersControleur(etat) == kResultOk) VerifieControleur(instance);
  instance.Joue(1024);
  VerifieProcesseur(instance);
  const std::vector<uint8_t> ecrit = instance->EtatProcesseur();
  if (instance->ChargeEtatProcesseur(ecrit) != kResultOk) tolv::fuzz::Echec("a written state is refused");
  return 0;
}
