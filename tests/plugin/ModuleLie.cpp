/*
 * Lets the test host load the processor and controller classes linked into the program as if they
 * were a module. ChargeLie receives the entry, exit and factory functions as pointers; the factory
 * function passes the vendor information and Enregistre to FabriqueDuModule, and Enregistre
 * registers both classes with their creation functions.
 */
#include "tests/plugin/ModuleLie.h"

#include "platform/PluginFactory.h"
#include "plugin/TolvController.h"
#include "plugin/TolvIds.h"
#include "plugin/TolvProcessor.h"

namespace tolv::vst::test {

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

void Enregistre(CPluginFactory& f) {
  const struct {
    const FUID& id;
    const char* categorie;
    CPluginFactory::CreateFunc creation;
  } classes[] = {{TolvProcessorUID, kVstAudioEffectClass, TolvVST3::Cree},
                 {TolvControllerUID, kVstComponentControllerClass, TolvController::Cree}};
  for (const auto& c : classes) {
    // PClassInfo2 takes the raw 16-byte identifier, so the FUID is unpacked first.
    TUID id;
    c.id.toTUID(id);
    const PClassInfo2 info(id, PClassInfo::kManyInstances, c.categorie, "Varnolt", 0, "Instrument", nullptr,
                           kVersionClasses, kVstVersionString);
    f.registerClass(&info, c.creation);
  }
}
bool Entree(void*) { return true; }
bool Sortie() { return true; }
IPluginFactory* Fabrique() {
  // Built on the first call and kept for later ones.
  static const PFactoryInfo info(kVendeur, kUrlVendeur, kCourrielVendeur, PFactoryInfo::kUnicode);
  return tolv::plateforme::FabriqueDuModule(info, Enregistre);
}

}  // namespace

bool ChargeModuleLie(hote::CModuleVst3& module) { return module.ChargeLie(Entree, Sortie, Fabrique); }

}  // namespace tolv::vst::test
