/*
 * Describes the registered classes to the host and creates their instances from a fixed table
 * searched by class id. FabriqueDuModule shares one factory through a global pointer that holds no
 * reference of its own; the destructor clears it, so a call after that builds and registers a new
 * factory. The mutex covers that pointer and not the class table, which is why registration comes
 * before the factory is published.
 */
#include "platform/PluginFactory.h"

#include <mutex>

#include "platform/SansException.h"

namespace {
std::mutex verrouFabrique;
Steinberg::CPluginFactory* fabriqueDuModule = nullptr;  // the live factory, cleared by its destructor
}  // namespace

namespace Steinberg {

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : infoFabrique_(info) {}

CPluginFactory::~CPluginFactory() {
  std::lock_guard<std::mutex> garde(verrouFabrique);
  // A factory that lost the creation race is destroyed while the pointer names the winner, which
  // has to stay.
  if (fabriqueDuModule == this) fabriqueDuModule = nullptr;
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunc createFunc, void* context) {
  if (!info || !createFunc || nombreClasses_ >= kMaxClasses) return false;
  // Trouve returns the first match, so a second entry with the same id could never be reached.
  if (Trouve(FUID::fromTUID(info->cid))) return false;
  classes_[nombreClasses_++] = Classe{*info, createFunc, context};
  return true;
}

bool CPluginFactory::isRegistered(const FUID& cid) const { return Trouve(cid) != nullptr; }

const CPluginFactory::Classe* CPluginFactory::Trouve(const FUID& cid) const {
  for (int32 i = 0; i < nombreClasses_; ++i)
    if (FUID::fromTUID(classes_[i].info.cid) == cid) return &classes_[i];
  return nullptr;
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // Each macro adds a reference and returns when the id matches, so the lines after them run only
  // for an unknown interface.
  QUERY_INTERFACE(iid, obj, FUnknown::iid, IPluginFactory)
  QUERY_INTERFACE(iid, obj, IPluginFactory::iid, IPluginFactory)
  QUERY_INTERFACE(iid, obj, IPluginFactory2::iid, IPluginFactory2)
  QUERY_INTERFACE(iid, obj, IPluginFactory3::iid, IPluginFactory3)
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef() { return references_.fetch_add(1) + 1; }

uint32 PLUGIN_API CPluginFactory::release() {
  // fetch_sub gives the count before the subtraction: 1 means this was the last reference. The
  // result is kept in a local because the members are gone after the delete.
  const uint32 reste = references_.fetch_sub(1) - 1;
  if (reste == 0) delete this;
  return reste;
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (!info) return kInvalidArgument;
  *info = infoFabrique_;
  return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses() { return nombreClasses_; }

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
  if (!info) return kInvalidArgument;
  if (index < 0 || index >= nombreClasses_) return kInvalidArgument;
  const PClassInfo2& c = classes_[index].info;
  *info = PClassInfo(c.cid, c.cardinality, c.category, c.name);
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  if (!info) return kInvalidArgument;
  if (index < 0 || index >= nombreClasses_) return kInvalidArgument;
  *info = classes_[index].info;
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  if (!info) return kInvalidArgument;
  if (index < 0 || index >= nombreClasses_) return kInvalidArgument;
  info->fromAscii(classes_[index].info);
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* /*context*/) {
  return kNotImplemented;  // the classes get their host context in initialize
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !iid) return kInvalidArgument;
  // The id arrives as the raw bytes of a TUID, not as printed text, despite its string type.
  const Classe* c = Trouve(FUID::fromTUID(cid));
  if (!c) return kNoInterface;
  // A class that cannot be made (no memory for it, a thread it cannot start)
  // answers kOutOfMemory and no object, whatever its creation threw.
  FUnknown* instance =
      tolv::plateforme::Protege<FUnknown*>(nullptr, [c] { return c->creation(c->contexte); });
  if (!instance) return kOutOfMemory;
  // The creation function hands over one reference; the caller gets its own from
  // queryInterface, so the first one is given back.
  const tresult r = instance->queryInterface(iid, obj);
  // On success the count goes from 1 to 2 and back to 1, owned by the caller. When the interface
  // is refused, this drops the only reference and the instance goes away.
  instance->release();
  if (r != kResultOk) *obj = nullptr;
  return r == kResultOk ? kResultOk : kNoInterface;
}

}  // namespace Steinberg

namespace tolv::plateforme {

using namespace Steinberg;

IPluginFactory* FabriqueDuModule(const PFactoryInfo& info, void (*enregistre)(CPluginFactory&)) {
  {
    std::lock_guard<std::mutex> garde(verrouFabrique);
    if (fabriqueDuModule) {
      fabriqueDuModule->addRef();
      return fabriqueDuModule;
    }
  }
  // Construction and registration run without the lock, so two threads may both get here; the
  // second check below decides whose factory is kept. The initial count of 1 becomes the caller's
  // reference.
  auto* f = new (std::nothrow) CPluginFactory(info);
  if (!f) return nullptr;  // no memory: no factory, which the host tells
  if (enregistre) enregistre(*f);
  IPluginFactory* autre = nullptr;
  {
    std::lock_guard<std::mutex> garde(verrouFabrique);
    if (!fabriqueDuModule) {
      fabriqueDuModule = f;
      return f;
    }
    fabriqueDuModule->addRef();  // another thread was quicker: use its factory
    autre = fabriqueDuModule;
  }
  // Done after the lock is released: the destructor takes the same non-recursive mutex and would
  // deadlock inside the block above.
  f->release();
  return autre;
}

}  // namespace tolv::plateforme
