#pragma once
// Whether an exception says that memory ran out: an allocation that failed
// (std::bad_alloc), or a thread that could not start for want of resources
// (std::system_error with EAGAIN or ENOMEM: its stack could not be mapped).
// The module's entry points answer kOutOfMemory for it (SansException.h), the
// tools tell "does not fit in memory" (tools/LigneCommande.h).

#include <exception>
#include <new>
#include <system_error>

namespace tolv::plateforme {

inline bool ManqueDeMemoire(const std::exception& e) noexcept {
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return true;
  const auto* systeme = dynamic_cast<const std::system_error*>(&e);
  return systeme != nullptr && (systeme->code() == std::errc::resource_unavailable_try_again ||
                                systeme->code() == std::errc::not_enough_memory);
}

}  // namespace tolv::plateforme
