#pragma once
// No exception leaves the module: every entry point a host calls that may
// allocate or start a thread runs its body through Protege, which turns what
// the body throws into the entry point's error answer. An allocation that
// fails (std::bad_alloc) or a thread that cannot start for want of resources
// (std::system_error with EAGAIN or ENOMEM) answers kOutOfMemory; any other
// exception kInternalError. The host learns of the failure from that answer,
// as it learns of every other failure of these calls.
//
// The body must leave the object safe to call again, to terminate and to
// release when it throws (it undoes what it began, or marks it undone).
// Nothing here costs anything while nothing is thrown; the audio thread's
// process does not allocate and is not guarded.

#include <exception>

#include "platform/ManqueMemoire.h"
#include "pluginterfaces/base/funknown.h"

namespace tolv::plateforme {

// The answer an entry point gives for the exception being handled (call
// only inside a catch block).
inline Steinberg::tresult ReponseException() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    return ManqueDeMemoire(e) ? Steinberg::kOutOfMemory : Steinberg::kInternalError;
  } catch (...) {
    return Steinberg::kInternalError;
  }
}

// Runs `corps`, which returns a tresult, and answers what it returns, or the
// error of the exception it threw.
template <typename Corps>
Steinberg::tresult Protege(Corps&& corps) noexcept {
  try {
    return corps();
  } catch (...) {
    return ReponseException();
  }
}

// The same for an entry point that answers something else (a pointer, a
// count, nothing): `enEchec` when the body throws.
template <typename Resultat, typename Corps>
Resultat Protege(Resultat enEchec, Corps&& corps) noexcept {
  try {
    return corps();
  } catch (...) {
    return enEchec;
  }
}

// A body without answer (a timer tick): what it throws is dropped; the next
// call tries again.
template <typename Corps>
void ProtegeSansReponse(Corps&& corps) noexcept {
  try {
    corps();
  } catch (...) {
  }
}

}  // namespace tolv::plateforme
