#include "platform/MinuterieEntretien.h"

#include <chrono>
#include <new>

#include "platform/RelaisCompte.h"
#include "platform/SansException.h"

namespace tolv::plateforme {

using namespace Steinberg;

// Reference counted on its own: the host may keep it a little longer than the
// timer lives, so it forgets its owner when the timer leaves the run loop.
class CMinuterieEntretien::CRelais : public CRelaisCompte<Linux::ITimerHandler> {
 public:
  explicit CRelais(CMinuterieEntretien* p) : proprietaire_(p) {}
  void Oublie() { proprietaire_ = nullptr; }

  void PLUGIN_API onTimer() override {
    if (proprietaire_) proprietaire_->Tic();
  }
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    QUERY_INTERFACE(iid, obj, FUnknown::iid, Linux::ITimerHandler)
    QUERY_INTERFACE(iid, obj, Linux::ITimerHandler::iid, Linux::ITimerHandler)
    *obj = nullptr;
    return kNoInterface;
  }

 private:
  ~CRelais() override = default;
  CMinuterieEntretien* proprietaire_;  // main thread only, like onTimer
};

CMinuterieEntretien::CMinuterieEntretien() = default;

CMinuterieEntretien::~CMinuterieEntretien() { Arrete(); }

void CMinuterieEntretien::Demarre(uint32 periode, Rappel r, void* d, FUnknown* contexte) {
  Arrete();
  if (!r) return;
  rappel_ = r;
  donnees_ = d;
  periodeMs_ = periode < 1 ? 1 : periode;
  try {
    UtiliseContexte(contexte);  // the loop, or the thread without one
  } catch (...) {
    Arrete();  // no thread to start (or no memory): stopped, as before Demarre
    throw;
  }
}

bool CMinuterieEntretien::UtiliseContexte(FUnknown* contexte) {
  if (!rappel_) return false;
  Linux::IRunLoop* nouvelle = nullptr;
  if (contexte &&
      contexte->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&nouvelle)) != kResultOk)
    nouvelle = nullptr;
  if (nouvelle && nouvelle == boucle_) {
    nouvelle->release();
    return true;
  }
  QuitteBoucle();
  if (nouvelle) {
    ArreteFil();
    auto* r = new (std::nothrow) CRelais(this);
    if (r && nouvelle->registerTimer(r, periodeMs_) == kResultOk) {
      boucle_ = nouvelle;
      relais_ = r;
      Tic();  // the first tick comes at once, as on the thread
      return true;
    }
    if (r) r->release();
    nouvelle->release();
  }
  if (!fil_.joinable()) DemarreFil();
  return false;
}

void CMinuterieEntretien::Arrete() {
  QuitteBoucle();
  ArreteFil();
  rappel_ = nullptr;
  donnees_ = nullptr;
}

// A tick that throws (no memory) is dropped: the next one tries again.
void CMinuterieEntretien::Tic() {
  std::lock_guard<std::recursive_mutex> garde(verrou_);
  if (rappel_) ProtegeSansReponse([this] { rappel_(donnees_); });
}

void CMinuterieEntretien::DemarreFil() {
  {
    std::lock_guard<std::mutex> garde(verrouAttente_);
    arretFil_ = false;
  }
  fil_ = std::thread([this] {
    using Horloge = std::chrono::steady_clock;
    const auto periode = std::chrono::milliseconds(periodeMs_);
    auto prochain = Horloge::now();
    for (;;) {
      Tic();
      prochain += periode;
      const auto maintenant = Horloge::now();
      if (prochain < maintenant) prochain = maintenant;  // late: no burst of ticks to catch up
      std::unique_lock<std::mutex> attente(verrouAttente_);
      if (reveil_.wait_until(attente, prochain, [this] { return arretFil_; })) return;
    }
  });
}

void CMinuterieEntretien::ArreteFil() {
  if (!fil_.joinable()) return;
  {
    std::lock_guard<std::mutex> garde(verrouAttente_);
    arretFil_ = true;
  }
  reveil_.notify_all();
  fil_.join();
}

void CMinuterieEntretien::QuitteBoucle() {
  if (!boucle_) return;
  boucle_->unregisterTimer(relais_);
  relais_->Oublie();
  relais_->release();
  relais_ = nullptr;
  boucle_->release();
  boucle_ = nullptr;
}

}  // namespace tolv::plateforme
