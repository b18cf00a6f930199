// The module's entry: the factory with the instrument's three classes, and the
// module's initialisation and release (called by the counted ModuleEntry and
// ModuleExit of platform/module/EntreeModule.cpp).
#include "platform/PluginFactory.h"
#include "platform/SansException.h"
#include "plugin/TolvController.h"
#include "plugin/TolvIds.h"
#include "plugin/TolvPluginCompatibility.h"
#include "plugin/TolvProcessor.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

namespace {

using namespace Steinberg;
using namespace tolv::vst;

void EnregistreClasses(CPluginFactory& fabrique) {
  struct Classe {
    const FUID& id;
    const char *categorie, *nom;
    int32 drapeaux;
    const char* sousCategories;
    CPluginFactory::CreateFunc creation;
  } const classes[] = {
      {TolvProcessorUID, kVstAudioEffectClass, kNomProcesseur, Vst::kDistributable, "Instrument",
       TolvVST3::Cree},
      {TolvControllerUID, kVstComponentControllerClass, kNomControleur, 0, "", TolvController::Cree},
      {TolvCompatibilityUID, kPluginCompatibilityClass, kNomCompatibilite, 0, "Instrument",
       TolvPluginCompatibility::Cree},
  };
  for (const Classe& c : classes) {
    TUID id;
    c.id.toTUID(id);
    // The class version and the SDK version string of the SDK this module is built with.
    const PClassInfo2 info(id, PClassInfo::kManyInstances, c.categorie, c.nom, c.drapeaux, c.sousCategories,
                           nullptr, kVersionClasses, kVstVersionString);
    fabrique.registerClass(&info, c.creation);
  }
}

}  // namespace

// Nothing process-wide to set up yet: the engine's shared tables are built by
// the first engine and released with the last.
bool InitModule() { return true; }
bool DeinitModule() { return true; }

extern "C" {

// Null when the factory cannot be made (no memory).
SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory() {
  static const PFactoryInfo info(kVendeur, kUrlVendeur, kCourrielVendeur, PFactoryInfo::kUnicode);
  return tolv::plateforme::Protege<IPluginFactory*>(
      nullptr, [] { return tolv::plateforme::FabriqueDuModule(info, EnregistreClasses); });
}

}  // extern "C"
