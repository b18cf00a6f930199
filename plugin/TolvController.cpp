// The edit controller's host side: start-up, parameters, value texts, states
// and the host's edits. Messages, MIDI mapping and the core's GUI side are in
// TolvControllerMessages.cpp.
#include "plugin/TolvController.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "platform/Bundle.h"
#include "platform/RelaisCompte.h"
#include "plugin/EtatHote.h"
#include "plugin/MessagesTolv.h"
#include "plugin/ParametresHote.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/gui/iplugview.h"
#include "presets/DossiersPreset.h"

namespace tolv::vst {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// An 8-bit text of the core into a host text of 128 code units.
void VersHote(const char* texte, String128 hote) {
  UString(hote, 128).fromAscii(texte != nullptr ? texte : "");
}

}  // namespace

// The map timer's handler the host's run loop holds: reference counted on
// its own, it forgets the controller when the controller takes it off the loop.
class TolvController::CRelaisCarte : public plateforme::CRelaisCompte<Linux::ITimerHandler> {
 public:
  explicit CRelaisCarte(TolvController* c) : controleur_(c) {}
  void Oublie() { controleur_ = nullptr; }

  void PLUGIN_API onTimer() override {
    // Once the change landed the tick does nothing until a batch end takes it off the loop.
    if (controleur_ == nullptr || !controleur_->coeur_ || controleur_->coeur_->CarteMidiModifiee() == 0)
      return;
    controleur_->dansTicCarte_ = true;
    {
      CLot lot(controleur_);  // its end tries the map again
    }
    if (controleur_ != nullptr) controleur_->dansTicCarte_ = false;
  }
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    QUERY_INTERFACE(iid, obj, FUnknown::iid, Linux::ITimerHandler)
    QUERY_INTERFACE(iid, obj, Linux::ITimerHandler::iid, Linux::ITimerHandler)
    *obj = nullptr;
    return kNoInterface;
  }

 private:
  ~CRelaisCarte() override = default;
  TolvController* controleur_;
};

TolvController::TolvController() { TableParDefaut(); }

TolvController::~TolvController() {
  // A host that releases the controller without terminate leaves no timer behind.
  ArreteMinuterieCarte();
  if (boucle_ != nullptr) boucle_->release();
}

FUnknown* TolvController::Cree(void*) { return static_cast<IEditController*>(new TolvController()); }

void TolvController::TableParDefaut() {
  for (std::atomic<int>& p : tableControleurs_) p.store(-1, std::memory_order_relaxed);
  tableControleurs_[1].store(35, std::memory_order_relaxed);             // modulation wheel
  tableControleurs_[4].store(124, std::memory_order_relaxed);            // foot controller
  tableControleurs_[64].store(123, std::memory_order_relaxed);           // sustain pedal
  tableControleurs_[kAfterTouch].store(125, std::memory_order_relaxed);  // channel pressure
  tableControleurs_[kPitchBend].store(34, std::memory_order_relaxed);    // pitch bend
  static_assert(kAfterTouch == 128 && kPitchBend == 129, "the table follows the host's controller numbers");
}

tresult PLUGIN_API TolvController::initialize(FUnknown* context) {
  return plateforme::Protege([&]() -> tresult {
    const tresult r = EditControllerEx1::initialize(context);
    if (r != kResultOk) return r;
    filPrincipal_ = std::this_thread::get_id();
    cibleApprentissage_.store(-1);
    apprentissage_.store(0);
    apprisEnAttente_.store(-1);
    TableParDefaut();
    ArreteMinuterieCarte();
    if (boucle_ != nullptr) boucle_->release();
    boucle_ = nullptr;
    Linux::IRunLoop* boucle = nullptr;
    if (context != nullptr &&
        context->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&boucle)) == kResultOk)
      boucle_ = boucle;
    try {
      coeur_ = std::make_unique<CSyntheVorn>(0);
      coeur_->ChoisitDossiers(DossierUtilisateurPresets().c_str(),
                              DossierUsinePresets(plateforme::CheminBundle()).c_str());
      coeur_->SyntheVornInitConst(this, nullptr);
      // The defaults declared next are the processor's programmed starting program.
      coeur_->ProgrammationDepart();
      EnregistreParametres();
      SuitInfos(false);  // both cores start from the same first program
    } catch (...) {
      // Not initialized (no memory): no core, no parameters and no run loop
      // held, as before the call.
      coeur_.reset();
      ArreteMinuterieCarte();
      if (boucle_ != nullptr) boucle_->release();
      boucle_ = nullptr;
      EditControllerEx1::terminate();
      throw;
    }
    return kResultOk;
  });
}

tresult PLUGIN_API TolvController::terminate() {
  // A learn still waiting reaches the map first; without the memory for it,
  // the controller still ends (and answers the failure).
  const tresult appris = plateforme::Protege([&]() -> tresult {
    ServiceApprentissage();
    return kResultOk;
  });
  ArreteMinuterieCarte();
  if (boucle_ != nullptr) {
    boucle_->release();
    boucle_ = nullptr;
  }
  vue_ = nullptr;
  coeur_.reset();  // the core saves the MIDI controller map as it goes
  const tresult r = EditControllerEx1::terminate();
  return appris != kResultOk ? appris : r;
}

// Titles, units and value texts come from the core's model, completed by the
// module's own description where the model has none (ParametresHote.h). The
// default of a parameter is its value in the program the instrument starts with
// (the controller's core has just loaded it), in the form the host reads, so
// that a host's reset gives back the sound first heard.
void TolvController::EnregistreParametres() {
  for (int i = 0; i < kNbrParametresVst; ++i) {
    ParameterInfo info{};
    info.id = static_cast<ParamID>(i);
    char texte[kTailleTexteCoeur];
    TitreHote(*coeur_, i, texte, sizeof texte);
    VersHote(texte, info.title);
    TitreCourtHote(*coeur_, i, texte, sizeof texte);
    VersHote(texte, info.shortTitle);
    UnitesHote(*coeur_, i, texte, sizeof texte);
    VersHote(texte, info.units);
    info.stepCount = 0;
    info.defaultNormalizedValue = NormaliseHote(i, coeur_->getParameter(i));
    info.unitId = kRootUnitId;
    info.flags = i < 128 ? ParameterInfo::kCanAutomate : ParameterInfo::kIsReadOnly;
    parameters.addParameter(info);
    annonces_[i] = coeur_->getParameter(i);
  }
  addUnit(new Unit(STR16("Root"), kRootUnitId, kNoParentUnitId));
}

void TolvController::SuitInfos(bool envoie, bool toujours) {
  if (!coeur_) return;
  const InfoPreset* infos = InfosProgramme(coeur_->ProgrammeCourant());
  if (!toujours && std::memcmp(infos, infosProcesseur_, sizeof infosProcesseur_) == 0) return;
  if (envoie) EnvoieBloc(*this, kChunkInfoPreset, infos, kTailleInfos);
  std::memcpy(infosProcesseur_, infos, sizeof infosProcesseur_);
}

void TolvController::SuitEcritureCarte() {
  if (!coeur_) return;
  coeur_->RetenteCarteMidi();
  if (coeur_->CarteMidiModifiee() == 0) {
    if (!dansTicCarte_) ArreteMinuterieCarte();
    return;
  }
  if (relaisCarte_ != nullptr || boucle_ == nullptr) return;
  auto* r = new CRelaisCarte(this);
  if (boucle_->registerTimer(r, static_cast<Linux::TimerInterval>(CSyntheVorn::kDelaiEssaiCarteMs / 2)) ==
      kResultOk) {
    relaisCarte_ = r;
  } else {
    r->release();
  }
}

void TolvController::ArreteMinuterieCarte() {
  if (relaisCarte_ == nullptr) return;
  if (boucle_ != nullptr) boucle_->unregisterTimer(relaisCarte_);
  relaisCarte_->Oublie();
  relaisCarte_->release();
  relaisCarte_ = nullptr;
}

void TolvController::AnnonceChangements() {
  if (!coeur_ || parameters.getParameterCount() < kNbrParametresVst) return;  // still starting
  SuitInfos(true);
  // A drag in the editor: its changes are told once, when the mouse lets go.
  if (coeur_->ProfondeurEdition() > 0 && coeur_->Souris()) return;
  // Below this a host value and the core's float are the same value: the
  // float the core made of a value the host sent. A state is told exactly, so
  // that the host reads and saves the values the core holds.
  constexpr double kEcart = 1e-6;
  const bool tout = toutRelire_;
  toutRelire_ = false;
  bool change = false;
  for (int i = 0; i < kNbrParametresVst; ++i) {
    const float v = coeur_->getParameter(i);
    if (!tout && v == annonces_[i]) continue;
    annonces_[i] = v;
    const auto id = static_cast<ParamID>(i);
    const double n = NormaliseHote(i, v);
    const double ecart = std::fabs(EditControllerEx1::getParamNormalized(id) - n);
    if (ecart == 0.0 || (!tout && ecart <= kEcart)) continue;
    EditControllerEx1::setParamNormalized(id, n);  // the base: the core is not written back
    // The read-only values have no lane and no saved value in a host: they
    // follow quietly and are read again with the others at the next restart.
    if (i <= 127) change = true;
  }
  if (change) Redemarre(kParamValuesChanged);
}

// ---- States ----

tresult PLUGIN_API TolvController::setComponentState(IBStream* state) {
  return plateforme::Protege([&]() -> tresult {
    if (state == nullptr || !coeur_) return kResultFalse;
    CLot lot(this);
    std::vector<uint8_t> etat;
    if (!LitEtatProcesseur(state, static_cast<uint32_t>(CSyntheVorn::GetSizeChunk()), etat))
      return kResultFalse;
    if (coeur_->setChunk(etat.data(), static_cast<int>(etat.size()), true) != 0) return kResultFalse;
    // The processor holds this state, its items looked up as here. An item the
    // user folder lacked is filed by this core alone: its new number and
    // identifier go to the processor.
    if (coeur_->PrendItemsClasses())
      SuitInfos(true, true);
    else
      SuitInfos(false);
    // The host's view follows the processor's state, the read-only values
    // included: every value is compared as the batch ends.
    toutRelire_ = true;
    return kResultOk;
  });
}

tresult PLUGIN_API TolvController::setState(IBStream* state) {
  return plateforme::Protege([&]() -> tresult {
    char16_t texte[kUnitesTexteControleur];
    if (!LitEtatControleur(state, texte)) return kResultFalse;
    std::memcpy(texteEtat_, texte, sizeof texteEtat_);
    return kResultOk;
  });
}

tresult PLUGIN_API TolvController::getState(IBStream* state) {
  return plateforme::Protege([&]() -> tresult {
    ServiceApprentissage();  // the host saves the project: a learn still waiting reaches the map file first
    return EcritEtatControleur(state, texteEtat_) ? kResultOk : kResultFalse;
  });
}

// ---- Values and texts ----

tresult PLUGIN_API TolvController::getParamStringByValue(ParamID id, ParamValue valeur, String128 texte) {
  return plateforme::Protege([&]() -> tresult {
    if (!coeur_ || id >= static_cast<ParamID>(kNbrParametresVst)) return kResultFalse;
    char t[kTailleTexteCoeur];
    TexteHote(*coeur_, static_cast<int>(id), valeur, t, sizeof t);
    VersHote(t, texte);
    return kResultOk;
  });
}

tresult PLUGIN_API TolvController::getParamValueByString(ParamID id, TChar* texte, ParamValue& valeur) {
  return plateforme::Protege([&]() -> tresult {
    if (!coeur_ || texte == nullptr || id >= static_cast<ParamID>(kNbrParametresVst)) return kResultFalse;
    // The typed text as 8-bit ASCII; anything else is no number of ours.
    char ascii[129];
    int n = 0;
    for (; n < 128 && texte[n] != 0; ++n) {
      if (texte[n] > 0x7E || texte[n] < 0x20) return kResultFalse;
      ascii[n] = static_cast<char>(texte[n]);
    }
    if (n == 128) return kResultFalse;
    ascii[n] = '\0';
    double v = 0.0;
    if (!LitTexteHote(*coeur_, static_cast<int>(id), ascii, &v)) return kResultFalse;
    valeur = v;
    return kResultOk;
  });
}

tresult PLUGIN_API TolvController::setParamNormalized(ParamID id, ParamValue valeur) {
  return ValeurHote(id, valeur, true);
}

tresult TolvController::ValeurEdition(ParamID id, ParamValue valeur) { return ValeurHote(id, valeur, false); }

tresult TolvController::ValeurHote(ParamID id, ParamValue valeur, bool auProcesseur) {
  return plateforme::Protege([&]() -> tresult {
    if (id > 127) return kResultOk;  // read-only for the host: its values come from the core
    if (std::isnan(valeur)) return kInvalidArgument;
    // A value a live controller brought may follow a learn made on the host's audio thread.
    ServiceApprentissage();
    valeur =
        valeur < 0.0 ? 0.0 : (valeur > 1.0 ? 1.0 : valeur);  // a normalised value, whatever the host sends
    const tresult r = EditControllerEx1::setParamNormalized(id, valeur);
    if (coeur_) {
      coeur_->setParameter(static_cast<int>(id), static_cast<float>(valeur));
      // The host's own value: whatever the core made of it is not told back.
      annonces_[id] = coeur_->getParameter(static_cast<int>(id));
    }
    // The processor takes it now if no block renders (else the host's blocks bring it).
    if (auProcesseur) {
      char texte[64];
      FormatC(texte, sizeof texte, "%d#%.9e", static_cast<int>(id),
              static_cast<double>(static_cast<float>(valeur)));
      EnvoieTexte(*this, kValeurHote, texte);
    }
    // Unless a live controller brought it: the host hears it as an edit, so that
    // the value it saves is the one heard.
    const uint32_t bit = 1u << (id & 31);
    if (pilotes_[id >> 5].fetch_and(~bit, std::memory_order_relaxed) & bit) {
      beginEdit(id);
      performEdit(id, valeur);
      endEdit(id);
    }
    return r;
  });
}

tresult TolvController::performEdit(ParamID id, ParamValue valeur) {
  if (id <= 127) return componentHandler ? componentHandler->performEdit(id, valeur) : kResultFalse;
  // The host does not carry these: they go to the processor as a message.
  // A swap with something that is not a layer (0..7) does nothing in the
  // controller's core: the processor, which would clamp it to a layer, is not told.
  const bool pasUnLayer = id == 531 && !(valeur >= 0.0 && valeur < 8.0);
  if (id <= static_cast<ParamID>(kIndexMaxUpdate) && !pasUnLayer) {
    char texte[64];
    FormatC(texte, sizeof texte, "%d#%e", static_cast<int>(id),
            static_cast<double>(static_cast<float>(valeur)));
    EnvoieTexte(*this, kUpdateParameter, texte);
  }
  if (coeur_) coeur_->setParameter(static_cast<int>(id), static_cast<float>(valeur));
  return kResultOk;
}

}  // namespace tolv::vst
