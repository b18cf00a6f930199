/*
 * Takes a plug-in factory through registration, lookup, creation and release. A small class that
 * counts its living instances stands behind the registered entries, so a leaked or doubly released
 * object shows up as a wrong count. The last test covers the shared module factory, which runs its
 * registration callback only when no factory is alive.
 */
#include <gtest/gtest.h>

#include "base/source/fobject.h"
#include "platform/PluginFactory.h"
#include "pluginterfaces/vst/ivstcomponent.h"

namespace Steinberg {
namespace {

// A class that counts its instances and answers only IPluginBase.
class CObjetCompte : public FObject, public IPluginBase {
 public:
  static int vivants;
  CObjetCompte() { ++vivants; }
  ~CObjetCompte() override { --vivants; }
  // The cast picks one base, because FObject and IPluginBase each bring an FUnknown and a direct
  // conversion would be ambiguous. The new object starts with one reference, which passes to the
  // caller.
  static FUnknown* Cree(void*) { return static_cast<IPluginBase*>(new CObjetCompte); }
  // Stands for a creation function that fails.
  static FUnknown* Rate(void*) { return nullptr; }
  tresult PLUGIN_API initialize(FUnknown*) override { return kResultOk; }
  tresult PLUGIN_API terminate() override { return kResultOk; }
  OBJ_METHODS(CObjetCompte, FObject)
  DEFINE_INTERFACES
  DEF_INTERFACE(IPluginBase)
  END_DEFINE_INTERFACES(FObject)
  REFCOUNT_METHODS(FObject)
};
int CObjetCompte::vivants = 0;

// Only the first word of the id varies with n, so two calls with the same n describe the same
// class to the factory, whatever their names.
PClassInfo2 Info(uint32 n, const char* nom) {
  TUID id;
  FUID(n, 2, 3, 4).toTUID(id);
  return PClassInfo2(id, PClassInfo::kManyInstances, "Test Class", nom, 0, "Sub", "Vendor", "1.2.3.4",
                     "VST 3.7.2");
}

TEST(PluginFactory, RegistersClassesInOrderAndRefusesDuplicatesAndOverflow) {
  CPluginFactory* f = new CPluginFactory(PFactoryInfo("V", "U", "E", PFactoryInfo::kUnicode));
  const PClassInfo2 a = Info(1, "A");
  EXPECT_TRUE(f->registerClass(&a, CObjetCompte::Cree));
  EXPECT_FALSE(f->registerClass(&a, CObjetCompte::Cree));  // same id
  EXPECT_FALSE(f->registerClass(nullptr, CObjetCompte::Cree));
  const PClassInfo2 b = Info(2, "B");
  // This refusal must not reserve id 2, since the loop below registers that id first.
  EXPECT_FALSE(f->registerClass(&b, nullptr));
  // A already holds the first place, so ids 2 to kMaxClasses fill the rest exactly.
  for (uint32 n = 2; n <= CPluginFactory::kMaxClasses; ++n) {
    const PClassInfo2 c = Info(n, "C");
    EXPECT_TRUE(f->registerClass(&c, CObjetCompte::Cree)) << n;
  }
  const PClassInfo2 deTrop = Info(100, "X");
  EXPECT_FALSE(f->registerClass(&deTrop, CObjetCompte::Cree));
  EXPECT_EQ(f->countClasses(), CPluginFactory::kMaxClasses);

  PClassInfo info;
  PClassInfo2 info2;
  PClassInfoW infoW;
  ASSERT_EQ(f->getClassInfo(0, &info), kResultOk);
  EXPECT_STREQ(info.name, "A");
  EXPECT_STREQ(info.category, "Test Class");
  ASSERT_EQ(f->getClassInfo2(0, &info2), kResultOk);
  EXPECT_STREQ(info2.subCategories, "Sub");
  EXPECT_STREQ(info2.version, "1.2.3.4");
  ASSERT_EQ(f->getClassInfoUnicode(0, &infoW), kResultOk);
  EXPECT_EQ(infoW.name[0], u'A');
  // The nearest indices outside the range: one before the first class and, as the table is full,
  // one past the last.
  for (int32 hors : {-1, CPluginFactory::kMaxClasses}) {
    EXPECT_EQ(f->getClassInfo(hors, &info), kInvalidArgument);
    EXPECT_EQ(f->getClassInfo2(hors, &info2), kInvalidArgument);
    EXPECT_EQ(f->getClassInfoUnicode(hors, &infoW), kInvalidArgument);
  }
  EXPECT_EQ(f->getClassInfo(0, nullptr), kInvalidArgument);
  f->release();
}

TEST(PluginFactory, CreatesInstancesByClassIdAndInterface) {
  CPluginFactory* f = new CPluginFactory(PFactoryInfo("V", "U", "E", PFactoryInfo::kUnicode));
  const PClassInfo2 a = Info(1, "A"), rate = Info(2, "Rate");
  f->registerClass(&a, CObjetCompte::Cree);
  f->registerClass(&rate, CObjetCompte::Rate);
  TUID cid, iidBase, iidComposant;
  FUID(1, 2, 3, 4).toTUID(cid);
  IPluginBase::iid.toTUID(iidBase);
  Vst::IComponent::iid.toTUID(iidComposant);

  void* objet = nullptr;
  ASSERT_EQ(f->createInstance(cid, iidBase, &objet), kResultOk);
  // One object lives, and the release below must destroy it; a creation reference kept by the
  // factory would leave the count at 1.
  EXPECT_EQ(CObjetCompte::vivants, 1);
  static_cast<IPluginBase*>(objet)->release();  // the caller's only reference
  EXPECT_EQ(CObjetCompte::vivants, 0);

  EXPECT_EQ(f->createInstance(cid, iidComposant, &objet), kNoInterface);  // made, asked, given back
  // The pointer still held the address of the object destroyed above, so a failed call must clear
  // it.
  EXPECT_EQ(objet, nullptr);
  EXPECT_EQ(CObjetCompte::vivants, 0);
  TUID inconnue;
  FUID(9, 9, 9, 9).toTUID(inconnue);
  EXPECT_EQ(f->createInstance(inconnue, iidBase, &objet), kNoInterface);
  // Now the id of the class registered with Rate: it is found, but its creation function returns
  // null, which gives kOutOfMemory rather than kNoInterface.
  FUID(2, 2, 3, 4).toTUID(cid);
  EXPECT_EQ(f->createInstance(cid, iidBase, &objet), kOutOfMemory);
  EXPECT_EQ(f->createInstance(cid, iidBase, nullptr), kInvalidArgument);
  f->release();
}

// Counts the callback's runs, which tells a reused factory from one built again.
int enregistrements = 0;
void EnregistreUne(CPluginFactory& f) {
  ++enregistrements;
  const PClassInfo2 a = Info(1, "A");
  f.registerClass(&a, CObjetCompte::Cree);
}

TEST(PluginFactory, TheModuleFactoryIsOneObjectUntilReleased) {
  const PFactoryInfo info("V", "U", "E", PFactoryInfo::kUnicode);
  IPluginFactory* premiere = tolv::plateforme::FabriqueDuModule(info, EnregistreUne);
  IPluginFactory* seconde = tolv::plateforme::FabriqueDuModule(info, EnregistreUne);
  EXPECT_EQ(premiere, seconde);
  EXPECT_EQ(enregistrements, 1);
  PFactoryInfo lue;
  ASSERT_EQ(premiere->getFactoryInfo(&lue), kResultOk);
  EXPECT_STREQ(lue.vendor, "V");
  // Each call to FabriqueDuModule gave its caller a reference, so two releases are due: the first
  // leaves 1, the second 0 and ends the object. Neither pointer may be used after that.
  EXPECT_EQ(seconde->release(), 1u);
  EXPECT_EQ(premiere->release(), 0u);
  IPluginFactory* nouvelle = tolv::plateforme::FabriqueDuModule(info, EnregistreUne);
  EXPECT_EQ(enregistrements, 2);  // made again once the host let go of the first
  EXPECT_EQ(nouvelle->countClasses(), 1);
  IPluginFactory3* f3 = nullptr;
  EXPECT_EQ(nouvelle->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&f3)), kResultOk);
  // Returns the reference gained by the query, so that the next release is the last one.
  f3->release();
  nouvelle->release();
}

}  // namespace
}  // namespace Steinberg
