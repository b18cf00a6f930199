#include "platform/MinuterieEntretien.h"

#include <chrono>

namespace tolv::plateforme {

using namespace Steinberg;

// Reference counted on its own: the host may keep it a little longer than the
// timer lives, so it forgets its owner when the timer leaves the run loop.
class CMinuterieEntretien::CRelais : public Linux::ITimerHandler {
 public:
  explicit CRelais(CMinuterieEntretien* p) : proprietaire(p) {}
  void Oublie() { proprietaire = nullptr; }

  void PLUGIN_API onTimer() override {
    if (proprietaire) proprietaire->Tic();
  }
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    QUERY_INTERFACE(iid, obj, FUnknown::iid, Linux::ITimerHandler)
    QUERY_INTERFACE(iid, obj, Linux::ITimerHandler::iid, Linux::ITimerHandler)
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return references.fetch_add(1) + 1; }
  uint32 PLUGIN_API release() override {
    const uint32 reste = references.fetch_sub(1) - 1;
    if (reste == 0) delete this;
    return reste;
  }

 private:
  virtual ~CRelais() = default;
  std::atomic<uint32> references{1};
  CMinuterieEntretien* proprietaire;  // main thread only, like onTimer
};

CMinuterieEntretien::CMinuterieEntretien() = default;

CMinuterieEntretien::~CMinuterieEntretien() { Arrete(); }

void CMinuterieEntretien::Demarre(uint32 periode, Rappel r, void* d) {
  Arrete();
  if (!r) return;
  rappel = r;
  donnees = d;
  periodeMs = periode < 1 ? 1 : periode;
  DemarreFil();
}

bool CMinuterieEntretien::UtiliseContexte(FUnknown* contexte) {
  if (!rappel) return false;
  Linux::IRunLoop* nouvelle = nullptr;
  if (contexte &&
      contexte->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&nouvelle)) != kResultOk)
    nouvelle = nullptr;
  if (nouvelle && nouvelle == boucle) {
    nouvelle->release();
    return true;
  }
  QuitteBoucle();
  if (nouvelle) {
    ArreteFil();
    auto* r = new CRelais(this);
    if (nouvelle->registerTimer(r, periodeMs) == kResultOk) {
      boucle = nouvelle;
      relais = r;
      Tic();  // the first tick comes at once, as on the thread
      return true;
    }
    r->release();
    nouvelle->release();
  }
  if (!fil.joinable()) DemarreFil();
  return false;
}

void CMinuterieEntretien::Arrete() {
  QuitteBoucle();
  ArreteFil();
  rappel = nullptr;
  donnees = nullptr;
}

void CMinuterieEntretien::Tic() {
  std::lock_guard<std::recursive_mutex> garde(verrou);
  if (rappel) rappel(donnees);
}

void CMinuterieEntretien::DemarreFil() {
  {
    std::lock_guard<std::mutex> garde(verrouAttente);
    arretFil = false;
  }
  fil = std::thread([this] {
    using Horloge = std::chrono::steady_clock;
    const auto periode = std::chrono::milliseconds(periodeMs);
    auto prochain = Horloge::now();
    for (;;) {
      Tic();
      prochain += periode;
      const auto maintenant = Horloge::now();
      if (prochain < maintenant) prochain = maintenant;  // late: no burst of ticks to catch up
      std::unique_lock<std::mutex> attente(verrouAttente);
      if (reveil.wait_until(attente, prochain, [this] { return arretFil; })) return;
    }
  });
}

void CMinuterieEntretien::ArreteFil() {
  if (!fil.joinable()) return;
  {
    std::lock_guard<std::mutex> garde(verrouAttente);
    arretFil = true;
  }
  reveil.notify_all();
  fil.join();
}

void CMinuterieEntretien::QuitteBoucle() {
  if (!boucle) return;
  boucle->unregisterTimer(relais);
  relais->Oublie();
  relais->release();
  relais = nullptr;
  boucle->release();
  boucle = nullptr;
}

}  // namespace tolv::plateforme
