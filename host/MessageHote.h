#pragma once
// The host's message and attribute list (what IHostApplication::createInstance
// makes for a plug-in). Attributes are typed: asking for an integer where a
// binary block is stored answers kResultFalse, as a careful host does. (The
// SDK's example classes answer any type with whatever the attribute holds, and
// lose the memory of a zero-length block; a receiver must check its payloads
// against either.) No method lets an exception out: a setter that finds no
// memory answers kOutOfMemory and leaves the list as it was.

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstmessage.h"

namespace tolv::hote {

class CListeAttributs : public Steinberg::Vst::IAttributeList {
 public:
  CListeAttributs() = default;
  virtual ~CListeAttributs() = default;

  Steinberg::tresult PLUGIN_API setInt(AttrID id, Steinberg::int64 value) override;
  Steinberg::tresult PLUGIN_API getInt(AttrID id, Steinberg::int64& value) override;
  Steinberg::tresult PLUGIN_API setFloat(AttrID id, double value) override;
  Steinberg::tresult PLUGIN_API getFloat(AttrID id, double& value) override;
  Steinberg::tresult PLUGIN_API setString(AttrID id, const Steinberg::Vst::TChar* string) override;
  Steinberg::tresult PLUGIN_API getString(AttrID id, Steinberg::Vst::TChar* string,
                                          Steinberg::uint32 sizeInBytes) override;
  Steinberg::tresult PLUGIN_API setBinary(AttrID id, const void* data,
                                          Steinberg::uint32 sizeInBytes) override;
  Steinberg::tresult PLUGIN_API getBinary(AttrID id, const void*& data,
                                          Steinberg::uint32& sizeInBytes) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

 private:
  struct stAttribut {
    enum Genre { kEntier, kReel, kTexte, kBinaire } genre = kEntier;
    Steinberg::int64 entier = 0;
    double reel = 0.0;
    std::u16string texte;
    std::vector<unsigned char> binaire;
  };
  const stAttribut* Trouve(AttrID id, stAttribut::Genre genre) const;

  std::map<std::string, stAttribut, std::less<>> attributs_;  // found by the id itself, without a copy
  std::atomic<Steinberg::uint32> references_{1};
};

class CMessageHote : public Steinberg::Vst::IMessage {
 public:
  CMessageHote() = default;
  virtual ~CMessageHote();

  Steinberg::FIDString PLUGIN_API getMessageID() override;
  void PLUGIN_API setMessageID(Steinberg::FIDString id) override;
  Steinberg::Vst::IAttributeList* PLUGIN_API getAttributes() override { return attributs_; }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

 private:
  bool aId_ = false;
  std::string id_;
  CListeAttributs* attributs_ = new CListeAttributs;
  std::atomic<Steinberg::uint32> references_{1};
};

}  // namespace tolv::hote
