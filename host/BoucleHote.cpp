/*
 * Runs a plug-in's descriptor handlers and timers on a millisecond clock, maintenant_, that never
 * goes back. Avance moves that clock by a given amount without waiting, while Pompe ties it to
 * real time and sleeps in poll between deadlines. Both serve descriptors first, then fire due
 * timers one by one through ProchaineEcheance. verrou_ guards the lists and the clock but is not
 * held during callbacks, so a handler may register or unregister from inside its own call.
 */
#include "host/BoucleHote.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <exception>

#include "platform/SansException.h"

namespace tolv::hote {

using namespace Steinberg;

// Gives back the one reference held for each entry still registered.
CBoucleHote::~CBoucleHote() {
  for (auto& g : gestionnaires_) g.gestionnaire->release();
  for (auto& m : minuteries_) m.gestionnaire->release();
}

tresult PLUGIN_API CBoucleHote::queryInterface(const TUID iid, void** obj) {
  QUERY_INTERFACE(iid, obj, FUnknown::iid, Linux::IRunLoop)
  QUERY_INTERFACE(iid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
  *obj = nullptr;
  return kNoInterface;
}

// A registration that finds no memory answers kOutOfMemory and holds no
// reference; the loop takes its reference once the entry is in place.
tresult PLUGIN_API CBoucleHote::registerEventHandler(Linux::IEventHandler* handler,
                                                     Linux::FileDescriptor fd) {
  if (!handler || fd < 0) return kInvalidArgument;
  return plateforme::Protege([&] {
    std::lock_guard<std::mutex> garde(verrou_);
    gestionnaires_.push_back({handler, fd});
    handler->addRef();
    return kResultOk;
  });
}

// Unregistering allocates nothing (a plug-in unregisters as it is destroyed,
// where nothing may fail): the entries are removed in place, then the
// handler gets back one reference for each.
tresult PLUGIN_API CBoucleHote::unregisterEventHandler(Linux::IEventHandler* handler) {
  size_t retires = 0;
  {
    std::lock_guard<std::mutex> garde(verrou_);
    const auto fin = std::remove_if(gestionnaires_.begin(), gestionnaires_.end(),
                                    [handler](const stGestionnaire& g) { return g.gestionnaire == handler; });
    retires = static_cast<size_t>(gestionnaires_.end() - fin);
    gestionnaires_.erase(fin, gestionnaires_.end());
  }
  // Released outside the lock: the last release may destroy the handler, whose destructor could
  // call back into this loop and block on the mutex.
  for (size_t k = 0; k < retires; ++k) handler->release();
  return retires == 0 ? kInvalidArgument : kResultOk;
}

tresult PLUGIN_API CBoucleHote::registerTimer(Linux::ITimerHandler* handler,
                                              Linux::TimerInterval milliseconds) {
  if (!handler || milliseconds == 0) return kInvalidArgument;
  return plateforme::Protege([&] {
    std::lock_guard<std::mutex> garde(verrou_);
    const double intervalle = static_cast<double>(milliseconds);
    // The first tick comes one full interval from the loop's clock: at 100 with an interval of 30,
    // it is due at 130.
    minuteries_.push_back({handler, intervalle, maintenant_ + intervalle});
    handler->addRef();
    return kResultOk;
  });
}

tresult PLUGIN_API CBoucleHote::unregisterTimer(Linux::ITimerHandler* handler) {
  size_t retires = 0;
  {
    std::lock_guard<std::mutex> garde(verrou_);
    const auto fin = std::remove_if(minuteries_.begin(), minuteries_.end(),
                                    [handler](const stMinuterie& m) { return m.gestionnaire == handler; });
    retires = static_cast<size_t>(minuteries_.end() - fin);
    minuteries_.erase(fin, minuteries_.end());
  }
  for (size_t k = 0; k < retires; ++k) handler->release();
  return retires == 0 ? kInvalidArgument : kResultOk;
}

double CBoucleHote::Maintenant() const {
  std::lock_guard<std::mutex> garde(verrou_);
  return maintenant_;
}

void CBoucleHote::FixeMaintenant(double t) {
  std::lock_guard<std::mutex> garde(verrou_);
  maintenant_ = std::max(maintenant_, t);
}

int CBoucleHote::NombreMinuteries() const {
  std::lock_guard<std::mutex> garde(verrou_);
  return static_cast<int>(minuteries_.size());
}

int CBoucleHote::NombreGestionnaires() const {
  std::lock_guard<std::mutex> garde(verrou_);
  return static_cast<int>(gestionnaires_.size());
}

// Polls a copy of the handler list, so that callbacks may change the real one. Waits at most
// attenteMs, and serves each ready descriptor once.
void CBoucleHote::ServeDescripteurs(int attenteMs) {
  std::vector<stGestionnaire> copie;
  std::vector<pollfd> fds;
  try {
    std::lock_guard<std::mutex> garde(verrou_);
    // Reserved before any reference is taken, so that a failure here leaves none to give back.
    fds.reserve(gestionnaires_.size());
    copie = gestionnaires_;
    for (auto& g : copie) g.gestionnaire->addRef();  // kept alive through its callback
  } catch (const std::exception&) {
    // No memory for this pass's copy: the descriptors are served at the next.
    copie.clear();
  }
  for (const auto& g : copie) fds.push_back({g.fd, POLLIN, 0});  // reserved: allocates nothing
  if (fds.empty()) {
    // With nothing to watch, poll serves as a plain sleep, which keeps Pompe from spinning.
    if (attenteMs > 0) poll(nullptr, 0, attenteMs);
  } else if (poll(fds.data(), fds.size(), attenteMs) > 0) {
    for (size_t i = 0; i < fds.size(); ++i) {
      // poll reports POLLHUP and POLLERR without being asked, so a closed peer also reaches the
      // handler.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      bool encore;
      {
        std::lock_guard<std::mutex> garde(verrou_);
        // An earlier callback of this pass may have unregistered this pair; it must then not be
        // called.
        encore = std::any_of(gestionnaires_.begin(), gestionnaires_.end(), [&](const stGestionnaire& g) {
          return g.gestionnaire == copie[i].gestionnaire && g.fd == copie[i].fd;
        });
      }
      if (encore) copie[i].gestionnaire->onFDIsSet(copie[i].fd);
    }
  }
  for (auto& g : copie) g.gestionnaire->release();
}

// Picks the earliest timer due by jusqua, moves the clock to its deadline and rearms it. The next
// deadline counts from the previous one, so late service neither drifts nor drops ticks: from 0
// with an interval of 10, Avance(35) fires at 10, 20 and 30, and leaves 40 pending. The caller
// must release the reference added to due.
bool CBoucleHote::ProchaineEcheance(double jusqua, stMinuterie& due) {
  std::lock_guard<std::mutex> garde(verrou_);
  auto it =
      std::min_element(minuteries_.begin(), minuteries_.end(),
                       [](const stMinuterie& a, const stMinuterie& b) { return a.echeance < b.echeance; });
  if (it == minuteries_.end() || it->echeance > jusqua) return false;
  maintenant_ = std::max(maintenant_, it->echeance);
  it->echeance += it->intervalle;
  due = *it;
  due.gestionnaire->addRef();
  return true;
}

void CBoucleHote::Avance(double millisecondes) {
  ServeDescripteurs(0);
  // A negative amount counts as zero: the clock stays, but timers already due still fire.
  const double cible = Maintenant() + std::max(0.0, millisecondes);
  stMinuterie due{};
  // The list is searched again after each tick, so a timer added or removed by a callback counts
  // at once.
  while (ProchaineEcheance(cible, due)) {
    due.gestionnaire->onTimer();
    due.gestionnaire->release();
    ++tics_;
  }
  FixeMaintenant(cible);
}

void CBoucleHote::Pompe(int millisecondes) {
  using Horloge = std::chrono::steady_clock;
  const auto debut = Horloge::now();
  // Links the two clocks: loop time is depart plus the real milliseconds elapsed since debut.
  const double depart = Maintenant();
  for (;;) {
    const double ecoule = std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
    if (ecoule >= millisecondes) break;
    double prochaine = depart + millisecondes;
    {
      std::lock_guard<std::mutex> garde(verrou_);
      for (const auto& m : minuteries_) prochaine = std::min(prochaine, m.echeance);
    }
    // Sleeps until the next deadline or the end of the run: with depart 100, 10 ms elapsed and a
    // deadline at 125, the wait is 15. The break above keeps the upper bound positive, as clamp
    // requires.
    const double attente = std::clamp(prochaine - (depart + ecoule), 0.0, millisecondes - ecoule);
    // The cast rounds down, so the wait does not overshoot a deadline by rounding; under 1 ms
    // left, the loop polls without sleeping.
    ServeDescripteurs(static_cast<int>(attente));
    // Read again because the poll and its callbacks took time, and timers that fell due meanwhile
    // must fire in this pass.
    const double apres = std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
    stMinuterie due{};
    while (ProchaineEcheance(depart + apres, due)) {
      due.gestionnaire->onTimer();
      due.gestionnaire->release();
      ++tics_;
    }
    FixeMaintenant(depart + apres);
  }
}

}  // namespace tolv::hote
