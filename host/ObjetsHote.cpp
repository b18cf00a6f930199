/*
 * Implements the host side of the VST 3 calls a plug-in makes: object creation, edit reports and
 * messages between components. Edits pass through Note into a mutex-guarded list, and performEdit
 * then hands the value to the callback set with Relaie. A message enters at notify, is read into a
 * stMessageVu, noted in the journal and delivered, and its entry is then completed with the
 * receiver's answer. The callback and the relay destinations are plain pointers read without a
 * lock, so they have to be set before calls can arrive from another thread.
 */
#include "host/ObjetsHote.h"

#include "base/source/fstring.h"
#include "host/MessageHote.h"
#include "platform/SansException.h"

namespace tolv::hote {

using namespace Steinberg;
using namespace Steinberg::Vst;

std::string Utf8(const TChar* texte) {
  if (!texte) return {};
  String s(texte);
  // Converts s in place, so it has to run before text8, which reads the narrow buffer.
  s.toMultiByte(kCP_Utf8);
  return s.text8() ? s.text8() : "";
}

tresult PLUGIN_API CApplicationHote::getName(String128 name) {
  if (!name) return kInvalidArgument;
  // Copied by hand: the name costs no allocation.
  static constexpr char kNom[] = "Tolv test host";
  // sizeof counts the terminating zero: 15 units are copied, 14 characters and the zero, well
  // within the 128 of String128.
  for (size_t k = 0; k < sizeof kNom; ++k) name[k] = static_cast<TChar>(kNom[k]);
  return kResultOk;
}

tresult PLUGIN_API CApplicationHote::createInstance(TUID cid, TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  return plateforme::Protege([&] {
    const FUID classe = FUID::fromTUID(cid), interface = FUID::fromTUID(iid);
    // Class and interface must both name the same type. Asking for a message through FUnknown, for
    // example, ends in kResultFalse with *obj left null.
    if (classe == IMessage::iid && interface == IMessage::iid) {
      *obj = static_cast<IMessage*>(new CMessageHote);
      return kResultOk;
    }
    if (classe == IAttributeList::iid && interface == IAttributeList::iid) {
      *obj = static_cast<IAttributeList*>(new CListeAttributs);
      return kResultOk;
    }
    return kResultFalse;
  });
}

// The run loop is answered with the address of a member, not of this object. The offer is read at
// each query, so a change through OffreBoucle only affects later ones.
tresult PLUGIN_API CApplicationHote::queryInterface(const TUID iid, void** obj) {
  QUERY_INTERFACE(iid, obj, FUnknown::iid, IHostApplication)
  QUERY_INTERFACE(iid, obj, IHostApplication::iid, IHostApplication)
  if (boucleOfferte_ && FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid)) {
    *obj = static_cast<Linux::IRunLoop*>(&boucle_);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

void CGestionnaireComposant::Note(const stEdition& e) {
  std::lock_guard<std::mutex> garde(verrou_);
  editions_.push_back(e);
}

// Returns a copy, so the caller can walk it with no lock held while new edits are being noted.
std::vector<stEdition> CGestionnaireComposant::Editions() const {
  std::lock_guard<std::mutex> garde(verrou_);
  return editions_;
}

void CGestionnaireComposant::Vide() {
  std::lock_guard<std::mutex> garde(verrou_);
  editions_.clear();
}

// An edit the journal has no memory to note is refused whole (kOutOfMemory),
// as a host out of memory would refuse it.
tresult PLUGIN_API CGestionnaireComposant::beginEdit(ParamID id) {
  return plateforme::Protege([&] {
    Note({stEdition::kDebut, id, 0.0, 0});
    return kResultOk;
  });
}

tresult PLUGIN_API CGestionnaireComposant::performEdit(ParamID id, ParamValue valeur) {
  return plateforme::Protege([&] {
    // Noting comes first, so a value that could not be noted never reaches the relay. Note has
    // released the mutex by the time relais_ runs, which lets the callback read Editions without a
    // deadlock.
    Note({stEdition::kValeur, id, valeur, 0});
    if (relais_) relais_(donneesRelais_, id, valeur);
    return kResultOk;
  });
}

tresult PLUGIN_API CGestionnaireComposant::endEdit(ParamID id) {
  return plateforme::Protege([&] {
    Note({stEdition::kFin, id, 0.0, 0});
    return kResultOk;
  });
}

tresult PLUGIN_API CGestionnaireComposant::restartComponent(int32 flags) {
  return plateforme::Protege([&] {
    Note({stEdition::kRedemarrage, 0, 0.0, flags});
    // flags is a bit set: a call that carries other bits too still counts once. The release half
    // of the order pairs with the acquire load in CorrespondancesChangees, so a thread that sees
    // the new count also sees what was noted before it.
    if (flags & kMidiCCAssignmentChanged) correspondances_.fetch_add(1, std::memory_order_acq_rel);
    return kResultOk;
  });
}

tresult PLUGIN_API CGestionnaireComposant::queryInterface(const TUID iid, void** obj) {
  QUERY_INTERFACE(iid, obj, FUnknown::iid, IComponentHandler)
  QUERY_INTERFACE(iid, obj, IComponentHandler::iid, IComponentHandler)
  *obj = nullptr;
  return kNoInterface;
}

size_t CJournalMessages::Ajoute(stMessageVu m) {
  std::lock_guard<std::mutex> garde(verrou_);
  messages_.push_back(std::move(m));
  return messages_.size() - 1;
}

void CJournalMessages::FixeResultat(size_t place, tresult resultat) {
  std::lock_guard<std::mutex> garde(verrou_);
  // Vide can run between Ajoute and this call, for instance from inside a receiver's notify. An
  // answer whose place no longer exists is then dropped.
  if (place < messages_.size()) messages_[place].resultat = resultat;
}

std::vector<stMessageVu> CJournalMessages::Copie() const {
  std::lock_guard<std::mutex> garde(verrou_);
  return messages_;
}

int CJournalMessages::Compte(const std::string& id) const {
  std::lock_guard<std::mutex> garde(verrou_);
  int n = 0;
  for (const auto& m : messages_) n += m.id == id;
  return n;
}

void CJournalMessages::Vide() {
  std::lock_guard<std::mutex> garde(verrou_);
  messages_.clear();
}

// Keeps nothing: the destinations come from Relie alone, so a connect call changes no routing.
tresult PLUGIN_API CConnexionRelais::connect(IConnectionPoint* other) {
  return other ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API CConnexionRelais::disconnect(IConnectionPoint* /*other*/) { return kResultOk; }

// A message the journal has no memory to note is not passed on: the sender
// hears kOutOfMemory.
tresult PLUGIN_API CConnexionRelais::notify(IMessage* message) {
  if (!message) return kInvalidArgument;
  return plateforme::Protege([&] { return Relaie(message); });
}

tresult CConnexionRelais::Relaie(IMessage* message) {
  stMessageVu vu;
  vu.versControleur = versControleur_;
  vu.diffuse = secondeDestination_ != nullptr;
  const char* id = message->getMessageID();
  vu.id = id ? id : "";
  // The id doubles as the payload key, so a message without one is noted with an empty id and no
  // payload, and is still delivered.
  if (IAttributeList* attributs = message->getAttributes(); attributs && id) {
    int64 entier = 0;
    if (attributs->getInt(id, entier) == kResultOk) {  // typed: only an integer answers
      vu.aEntier = true;
      vu.entier = entier;
    }
    const void* donnees = nullptr;
    uint32 taille = 0;
    if (attributs->getBinary(id, donnees, taille) == kResultOk) {
      vu.aBinaire = true;
      const auto* octets = static_cast<const std::uint8_t*>(donnees);
      // A null block leaves binaire empty while aBinaire stays true, which keeps an empty payload
      // apart from a missing one.
      if (octets) vu.binaire.assign(octets, octets + taille);
    }
    TChar texte[256] = {};
    // getString takes its size in bytes: 512 for these 256 two-byte units, hence sizeof and not
    // the element count.
    if (attributs->getString("Text", texte, sizeof(texte)) == kResultOk) {
      vu.aTexte = true;
      vu.texte = Utf8(texte);
    }
  }
  // Noted before it is delivered, so that a reply sent from the receiver's
  // notify comes after it in the journal.
  const size_t place = journal_.Ajoute(std::move(vu));
  // No journal lock is held during delivery, so a nested reply can be noted. Until FixeResultat
  // runs, the entry shows the default kResultOk. With no destination the sender gets kResultFalse,
  // and the second destination's answer is ignored.
  const tresult resultat = destination_ ? destination_->notify(message) : kResultFalse;
  if (secondeDestination_) secondeDestination_->notify(message);
  journal_.FixeResultat(place, resultat);
  return resultat;
}

tresult PLUGIN_API CConnexionRelais::queryInterface(const TUID iid, void** obj) {
  QUERY_INTERFACE(iid, obj, FUnknown::iid, IConnectionPoint)
  QUERY_INTERFACE(iid, obj, IConnectionPoint::iid, IConnectionPoint)
  *obj = nullptr;
  return kNoInterface;
}

}  // namespace tolv::hote
