#pragma once
// The objects a host gives its plug-ins: the host context (IHostApplication,
// which makes messages and attribute lists, MessageHote.h, and may offer the
// Linux run loop),
// the component handler that the controller reports edits to, and the
// connection points through which processor and controller reach each other.
// They record what passes through them, for tests to read.
//
// All are owned by the host and outlive the plug-in objects that hold them, so
// their reference counts do nothing. No method a plug-in calls lets an
// exception out: one that finds no memory answers kOutOfMemory.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "host/BoucleHote.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"

namespace tolv::hote {

class CApplicationHote : public Steinberg::Vst::IHostApplication {
 public:
  explicit CApplicationHote(bool offreBoucle = true) : boucleOfferte_(offreBoucle) {}
  virtual ~CApplicationHote() = default;

  CBoucleHote& Boucle() { return boucle_; }
  // Whether queryInterface answers Linux::IRunLoop (asked at initialize).
  bool OffreBoucle() const { return boucleOfferte_; }
  void OffreBoucle(bool oui) { boucleOfferte_ = oui; }

  Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  CBoucleHote boucle_;
  bool boucleOfferte_;
};

// What the controller told the host, in order.
struct stEdition {
  enum Genre { kDebut, kValeur, kFin, kRedemarrage } genre;
  Steinberg::Vst::ParamID id;
  double valeur;
  Steinberg::int32 drapeaux;  // restartComponent flags
};

class CGestionnaireComposant : public Steinberg::Vst::IComponentHandler {
 public:
  using Relais = void (*)(void* donnees, Steinberg::Vst::ParamID id, double valeur);
  virtual ~CGestionnaireComposant() = default;

  // performEdit values also go to `relais` (the host passes them on to the processor).
  void Relaie(Relais r, void* d) {
    relais_ = r;
    donneesRelais_ = d;
  }
  std::vector<stEdition> Editions() const;
  void Vide();
  // How many restartComponent calls said that the MIDI mapping changed
  // (kMidiCCAssignmentChanged); Vide leaves it.
  int CorrespondancesChangees() const { return correspondances_.load(std::memory_order_acquire); }

  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                            Steinberg::Vst::ParamValue valueNormalized) override;
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  void Note(const stEdition& e);
  mutable std::mutex verrou_;
  std::vector<stEdition> editions_;
  Relais relais_ = nullptr;
  void* donneesRelais_ = nullptr;
  std::atomic<int> correspondances_{0};
};

// A message as it passed between the components. The payload is read under the
// key equal to the message id (integer or binary block), and the SDK's text
// message under "Text".
struct stMessageVu {
  bool versControleur = false;
  bool diffuse = false;  // handed to both components (CConnexionRelais with two destinations)
  std::string id;
  bool aEntier = false;
  std::int64_t entier = 0;
  bool aBinaire = false;
  std::vector<std::uint8_t> binaire;
  bool aTexte = false;
  std::string texte;
  Steinberg::tresult resultat = Steinberg::kResultOk;  // the receiver's notify answer
};

class CJournalMessages {
 public:
  // Notes a message (in the order sent) and returns its place for FixeResultat.
  size_t Ajoute(stMessageVu m);
  void FixeResultat(size_t place, Steinberg::tresult resultat);
  std::vector<stMessageVu> Copie() const;
  int Compte(const std::string& id) const;
  void Vide();

 private:
  mutable std::mutex verrou_;
  std::vector<stMessageVu> messages_;
};

// Stands between the two components as DAWs do: each side is connected to a
// relay, which notes the message and passes it on to the other side. With two
// destinations the relay hands every message to both, the sender included, as
// some hosts do (one host connection point for both components).
class CConnexionRelais : public Steinberg::Vst::IConnectionPoint {
 public:
  CConnexionRelais(CJournalMessages& journal, bool versControleur)
      : journal_(journal), versControleur_(versControleur) {}
  virtual ~CConnexionRelais() = default;
  void Relie(Steinberg::Vst::IConnectionPoint* d, Steinberg::Vst::IConnectionPoint* seconde = nullptr) {
    destination_ = d;
    secondeDestination_ = seconde;
  }

  Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override;
  Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) override;
  Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  Steinberg::tresult Relaie(Steinberg::Vst::IMessage* message);  // notes, then passes on
  CJournalMessages& journal_;
  bool versControleur_;
  Steinberg::Vst::IConnectionPoint* destination_ = nullptr;
  Steinberg::Vst::IConnectionPoint* secondeDestination_ = nullptr;
};

// A UTF-16 VST text as UTF-8.
std::string Utf8(const Steinberg::Vst::TChar* texte);

}  // namespace tolv::hote
