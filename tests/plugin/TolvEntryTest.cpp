// The module as a host first meets it: its entry points, the factory and the
// three classes, and the compatibility answer for the VST 2 version.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/PluginCompatibility.h"
#include "plugin/TolvIds.h"
#include "public.sdk/source/common/memorystream.h"
#include "tests/plugin/InstanceVarnolt.h"

namespace tolv::vst::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

std::string Hex(const FUID& id) {
  char t[33];
  id.toString(t);
  return t;
}

TEST_F(Varnolt, FactoryDescribesTheMakerAndThreeClasses) {
  const PFactoryInfo& f = module.InfoFabrique();
  EXPECT_STREQ(f.vendor, "VORN-lab");
  EXPECT_EQ(f.flags, PFactoryInfo::kUnicode);
  struct Attendu {
    const FUID& id;
    const char *categorie, *nom, *sousCategories;
    uint32 drapeaux;
  } const attendus[] = {
      {TolvProcessorUID, "Audio Module Class", "Varnolt", "Instrument", 1},
      {TolvControllerUID, "Component Controller Class", "VarnoltController", "", 0},
      {TolvCompatibilityUID, "Plugin Compatibility Class", "Varnolt", "Instrument", 0},
  };
  ASSERT_EQ(module.Classes().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const hote::stClasse& c = module.Classes()[i];
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(c.id, attendus[i].id);
    EXPECT_EQ(c.categorie, attendus[i].categorie);
    EXPECT_EQ(c.nom, attendus[i].nom);
    EXPECT_EQ(c.sousCategories, attendus[i].sousCategories);
    EXPECT_EQ(c.drapeaux, attendus[i].drapeaux);
    EXPECT_EQ(c.cardinalite, PClassInfo::kManyInstances);
    EXPECT_EQ(c.vendeur, "");
    EXPECT_EQ(c.version, "2.6.1.1");
    EXPECT_EQ(c.versionSdk, "VST 3.7.2");
  }

  // One factory: GetPluginFactory again gives the same object.
  auto get = reinterpret_cast<IPluginFactory* (*)()>(dlsym(module.Poignee(), "GetPluginFactory"));
  ASSERT_NE(get, nullptr);
  IPluginFactory* encore = get();
  EXPECT_EQ(encore, module.Fabrique());
  encore->release();

  // The processor names the controller; the compatibility text names the processor.
  IComponent* composant = module.Cree<IComponent>(TolvProcessorUID);
  ASSERT_NE(composant, nullptr);
  TUID cid;
  ASSERT_EQ(composant->getControllerClassId(cid), kResultOk);
  EXPECT_EQ(FUID::fromTUID(cid), TolvControllerUID);
  composant->release();

  auto* compatibilite = module.Cree<IPluginCompatibility>(TolvCompatibilityUID);
  ASSERT_NE(compatibilite, nullptr);
  MemoryStream flux;
  ASSERT_EQ(compatibilite->getCompatibilityJSON(&flux), kResultOk);
  const std::string texte(flux.getData(), static_cast<size_t>(flux.getSize()));
  // "VST", 'Vrnt', then "varnolt" and two zero bytes.
  EXPECT_EQ(texte,
            "[{\"New\":\"" + Hex(TolvProcessorUID) + "\",\"Old\":[\"56535456726E747661726E6F6C740000\"]}]");
  EXPECT_EQ(texte.size(), 87u);
  compatibilite->release();
}

TEST_F(Varnolt, ModuleEntriesAndExitsBalance) {
  void* poignee = dlopen(module.CheminBinaire().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(poignee, nullptr);
  auto entree = reinterpret_cast<bool (*)(void*)>(dlsym(poignee, "ModuleEntry"));
  auto sortie = reinterpret_cast<bool (*)()>(dlsym(poignee, "ModuleExit"));
  ASSERT_TRUE(entree && sortie);
  EXPECT_TRUE(entree(poignee));  // nested in the host's own entry
  EXPECT_TRUE(sortie());
  module.Decharge();       // the host's exit is the last one
  EXPECT_FALSE(sortie());  // an exit without its entry
  EXPECT_TRUE(entree(poignee));
  EXPECT_TRUE(sortie());
  dlclose(poignee);
}

}  // namespace
}  // namespace tolv::vst::test
