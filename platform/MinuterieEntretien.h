#pragma once
// Repeating housekeeping timer of a plug-in object, never on the audio thread.
//
// Linux has no process-wide main-thread event loop that a plug-in could reach.
// A host may offer one, Linux::IRunLoop, in the context it gives initialize:
// the ticks then run there, on the host's main thread, like every other
// main-thread call. Without it (no context given, or a host that offers
// none) the ticks run on a thread of the module.
//
// Hand-over: every tick runs with Verrou() held, in both modes, and the owner
// takes the same lock in its main-thread entry points (messages, state) so that
// a tick on the module's thread never overlaps them. The audio thread never
// takes it. The lock is recursive: some hosts hand every message to both
// components, so a message sent from notify comes straight back into the
// sender's own notify on the same thread. In thread mode a tick must not call
// into the host or the peer component (those calls belong to the main thread):
// SurBoucleHote() tells the owner which mode the running tick is in.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/gui/iplugview.h"

namespace tolv::plateforme {

class CMinuterieEntretien {
 public:
  using Rappel = void (*)(void* donnees);

  CMinuterieEntretien();
  ~CMinuterieEntretien();  // stops the ticks
  CMinuterieEntretien(const CMinuterieEntretien&) = delete;
  CMinuterieEntretien& operator=(const CMinuterieEntretien&) = delete;

  // Starts ticking every periodeMs (at least 1), first tick at once: on the run
  // loop `contexte` offers (as UtiliseContexte), else on the module's thread
  // until UtiliseContexte finds one. Restarts when running. A thread that
  // cannot start throws (std::system_error) and leaves the timer stopped.
  void Demarre(Steinberg::uint32 periodeMs, Rappel rappel, void* donnees,
               Steinberg::FUnknown* contexte = nullptr);

  // Main thread. Moves the ticks onto the run loop that `contexte` offers and
  // returns true; without one (or with a null context) the ticks
  // go back to, or stay on, the module's thread and the result is false (a
  // thread that cannot start throws std::system_error, with no tick running).
  bool UtiliseContexte(Steinberg::FUnknown* contexte);

  // No tick runs and none will once it returns. Not from inside a tick.
  void Arrete();

  bool Active() const { return rappel_ != nullptr; }
  bool SurBoucleHote() const { return boucle_ != nullptr; }
  std::recursive_mutex& Verrou() { return verrou_; }

 private:
  class CRelais;  // the ITimerHandler the host's run loop calls

  void Tic();
  void DemarreFil();
  void ArreteFil();
  void QuitteBoucle();

  Rappel rappel_ = nullptr;
  void* donnees_ = nullptr;
  Steinberg::uint32 periodeMs_ = 0;
  std::recursive_mutex verrou_;

  // Thread mode.
  std::thread fil_;
  std::mutex verrouAttente_;
  std::condition_variable reveil_;
  bool arretFil_ = false;

  // Run-loop mode.
  Steinberg::Linux::IRunLoop* boucle_ = nullptr;
  CRelais* relais_ = nullptr;
};

}  // namespace tolv::plateforme
