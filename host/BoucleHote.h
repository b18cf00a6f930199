#pragma once
// The host's main-thread run loop as a Linux plug-in sees it (Linux::IRunLoop):
// file-descriptor handlers called when their descriptor is readable, and
// repeating timers. The loop does not run by itself: whoever plays the main
// thread pumps it. Avance moves the loop's own clock, so a render that calls
// it once per block fires timers as often as they would fire in real time
// during that audio, whatever the machine's speed; Pompe waits in real time.
//
// Registration may come from any thread; callbacks run on the pumping thread,
// outside the loop's lock, so a callback may register or unregister.
// No method lets an exception out: a registration that finds no memory
// answers kOutOfMemory, and unregistering allocates nothing.

#include <cstdint>
#include <mutex>
#include <vector>

#include "pluginterfaces/gui/iplugview.h"

namespace tolv::hote {

class CBoucleHote : public Steinberg::Linux::IRunLoop {
 public:
  CBoucleHote() = default;
  virtual ~CBoucleHote();  // releases what is still registered
  CBoucleHote(const CBoucleHote&) = delete;
  CBoucleHote& operator=(const CBoucleHote&) = delete;

  // Advances the loop's clock by `millisecondes` (may be fractional): readable
  // descriptors are served once, then every timer fires each time its interval
  // has elapsed, in time order.
  void Avance(double millisecondes);
  // Real time: serves descriptors as they become readable and timers as their
  // time comes, for `millisecondes` of the machine's clock.
  void Pompe(int millisecondes);

  double Maintenant() const;  // the loop's clock, ms
  int NombreMinuteries() const;
  int NombreGestionnaires() const;
  std::uint64_t TicsServis() const { return tics_; }

  // Linux::IRunLoop
  Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                     Steinberg::Linux::FileDescriptor fd) override;
  Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
  Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                              Steinberg::Linux::TimerInterval milliseconds) override;
  Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

  // Owned by the host: these objects outlive every plug-in that holds them.
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  struct stGestionnaire {
    Steinberg::Linux::IEventHandler* gestionnaire;
    int fd;
  };
  struct stMinuterie {
    Steinberg::Linux::ITimerHandler* gestionnaire;
    double intervalle, echeance;
  };
  void ServeDescripteurs(int attenteMs);
  bool ProchaineEcheance(double jusqua, stMinuterie& due);
  void FixeMaintenant(double t);

  mutable std::mutex verrou_;
  std::vector<stGestionnaire> gestionnaires_;
  std::vector<stMinuterie> minuteries_;
  double maintenant_ = 0.0;
  std::uint64_t tics_ = 0;
};

}  // namespace tolv::hote
