#pragma once
// The module's class factory: what the host reads through GetPluginFactory. It
// holds the factory information and up to kMaxClasses registered classes (class
// information and creation function) and creates instances by class id. The
// installed SDK subset has the interfaces but not this implementation.
//
// A plug-in module defines GetPluginFactory with FabriqueDuModule:
//
//   extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory() {
//     return tolv::plateforme::FabriqueDuModule(infoFabrique, EnregistreClasses);
//   }

#include <atomic>

#include "pluginterfaces/base/ipluginbase.h"

namespace Steinberg {

class CPluginFactory : public IPluginFactory3 {
 public:
  using CreateFunc = FUnknown* (*)(void* context);
  static constexpr int32 kMaxClasses = 8;

  explicit CPluginFactory(const PFactoryInfo& info);
  virtual ~CPluginFactory();
  CPluginFactory(const CPluginFactory&) = delete;
  CPluginFactory& operator=(const CPluginFactory&) = delete;

  // Adds a class; false when the table is full, the id is taken or an argument is null.
  bool registerClass(const PClassInfo2* info, CreateFunc createFunc, void* context = nullptr);
  bool isRegistered(const FUID& cid) const;

  // FUnknown
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  uint32 PLUGIN_API release() override;
  // IPluginFactory
  tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
  int32 PLUGIN_API countClasses() override;
  tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
  tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override;
  // IPluginFactory2
  tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override;
  // IPluginFactory3
  tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  tresult PLUGIN_API setHostContext(FUnknown* context) override;

 private:
  struct Classe {
    PClassInfo2 info;
    CreateFunc creation = nullptr;
    void* contexte = nullptr;
  };
  const Classe* Trouve(const FUID& cid) const;

  std::atomic<uint32> references_{1};
  PFactoryInfo infoFabrique_;
  Classe classes_[kMaxClasses];
  int32 nombreClasses_ = 0;
};

}  // namespace Steinberg

namespace tolv::plateforme {

// The module's single factory: the first call creates it with `info` and lets
// `enregistre` register the classes; every later call adds a reference to the
// same factory and returns it, until the host has released it entirely.
Steinberg::IPluginFactory* FabriqueDuModule(const Steinberg::PFactoryInfo& info,
                                            void (*enregistre)(Steinberg::CPluginFactory&));

}  // namespace tolv::plateforme
