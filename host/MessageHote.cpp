/*
 * Holds a message's identifier and its attributes in memory while they pass between host and
 * plug-in. A setter builds a complete typed value and then puts it in the map under its id,
 * replacing an earlier value of whatever type; the getters go through Trouve, which wants both id
 * and type to match. Message and list each count their own references from one and delete
 * themselves at zero, and the message owns one reference to its list.
 */
#include "host/MessageHote.h"

#include <algorithm>

#include "platform/SansException.h"

namespace tolv::hote {

using namespace Steinberg;
using namespace Steinberg::Vst;

tresult PLUGIN_API CListeAttributs::setInt(AttrID id, int64 value) {
  if (!id) return kInvalidArgument;
  return plateforme::Protege([&] {
    stAttribut a;
    a.genre = stAttribut::kEntier;
    a.entier = value;
    attributs_[id] = std::move(a);
    return kResultOk;
  });
}

tresult PLUGIN_API CListeAttributs::setFloat(AttrID id, double value) {
  if (!id) return kInvalidArgument;
  return plateforme::Protege([&] {
    stAttribut a;
    a.genre = stAttribut::kReel;
    a.reel = value;
    attributs_[id] = std::move(a);
    return kResultOk;
  });
}

tresult PLUGIN_API CListeAttributs::setString(AttrID id, const TChar* string) {
  if (!id || !string) return kInvalidArgument;
  // Copied up to the first NUL, and built before the map is touched, so a failed allocation leaves
  // the former entry in place.
  return plateforme::Protege([&] {
    stAttribut a;
    a.genre = stAttribut::kTexte;
    a.texte = reinterpret_cast<const char16_t*>(string);
    attributs_[id] = std::move(a);
    return kResultOk;
  });
}

tresult PLUGIN_API CListeAttributs::setBinary(AttrID id, const void* data, uint32 sizeInBytes) {
  // Null data with size 0 is accepted and stored as an empty block, which getBinary still finds.
  if (!id || (!data && sizeInBytes > 0)) return kInvalidArgument;
  return plateforme::Protege([&] {
    stAttribut a;
    a.genre = stAttribut::kBinaire;
    const auto* octets = static_cast<const unsigned char*>(data);
    if (sizeInBytes > 0) a.binaire.assign(octets, octets + sizeInBytes);
    attributs_[id] = std::move(a);
    return kResultOk;
  });
}

const CListeAttributs::stAttribut* CListeAttributs::Trouve(AttrID id, stAttribut::Genre genre) const {
  if (!id) return nullptr;
  const auto it = attributs_.find(id);
  return it != attributs_.end() && it->second.genre == genre ? &it->second : nullptr;
}

tresult PLUGIN_API CListeAttributs::getInt(AttrID id, int64& value) {
  const stAttribut* a = Trouve(id, stAttribut::kEntier);
  if (!a) return kResultFalse;
  value = a->entier;
  return kResultOk;
}

tresult PLUGIN_API CListeAttributs::getFloat(AttrID id, double& value) {
  const stAttribut* a = Trouve(id, stAttribut::kReel);
  if (!a) return kResultFalse;
  value = a->reel;
  return kResultOk;
}

tresult PLUGIN_API CListeAttributs::getString(AttrID id, TChar* string, uint32 sizeInBytes) {
  const stAttribut* a = Trouve(id, stAttribut::kTexte);
  // The size counts bytes: 8 bytes make 4 units, so "Piano" comes back as "Pia" and a NUL, still
  // with kResultOk.
  const uint32 unites = sizeInBytes / sizeof(TChar);
  if (!a || !string || unites == 0) return kResultFalse;
  const size_t n = std::min<size_t>(a->texte.size(), unites - 1);  // always NUL-terminated
  std::copy(a->texte.begin(), a->texte.begin() + static_cast<long>(n), string);
  string[n] = 0;
  return kResultOk;
}

tresult PLUGIN_API CListeAttributs::getBinary(AttrID id, const void*& data, uint32& sizeInBytes) {
  const stAttribut* a = Trouve(id, stAttribut::kBinaire);
  if (!a) return kResultFalse;
  // A pointer into the list, not a copy: it holds until this id is set again or the list is
  // destroyed. For an empty block it may be null.
  data = a->binaire.data();
  sizeInBytes = static_cast<uint32>(a->binaire.size());
  return kResultOk;
}

tresult PLUGIN_API CListeAttributs::queryInterface(const TUID iid, void** obj) {
  QUERY_INTERFACE(iid, obj, FUnknown::iid, IAttributeList)
  QUERY_INTERFACE(iid, obj, IAttributeList::iid, IAttributeList)
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API CListeAttributs::addRef() { return references_.fetch_add(1) + 1; }

uint32 PLUGIN_API CListeAttributs::release() {
  // The count is kept in a local because no member may be read after the delete.
  const uint32 reste = references_.fetch_sub(1) - 1;
  if (reste == 0) delete this;
  return reste;
}

// Released rather than deleted: a receiver that took its own reference to the list may keep it
// longer than the message.
CMessageHote::~CMessageHote() { attributs_->release(); }

FIDString PLUGIN_API CMessageHote::getMessageID() { return aId_ ? id_.c_str() : nullptr; }

// An id there is no memory to keep leaves the message without one, which
// its receiver refuses.
void PLUGIN_API CMessageHote::setMessageID(FIDString nouvel) {
  // Lowered first and raised only once the copy is done, so a failed copy cannot pass off the
  // former id as the new one.
  aId_ = false;
  plateforme::ProtegeSansReponse([&] {
    id_ = nouvel ? nouvel : "";
    aId_ = nouvel != nullptr;
  });
}

tresult PLUGIN_API CMessageHote::queryInterface(const TUID iid, void** obj) {
  QUERY_INTERFACE(iid, obj, FUnknown::iid, IMessage)
  QUERY_INTERFACE(iid, obj, IMessage::iid, IMessage)
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API CMessageHote::addRef() { return references_.fetch_add(1) + 1; }

uint32 PLUGIN_API CMessageHote::release() {
  const uint32 reste = references_.fetch_sub(1) - 1;
  if (reste == 0) delete this;
  return reste;
}

}  // namespace tolv::hote
