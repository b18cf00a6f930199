#pragma once
// Invariants a reader relies on, checked in debug builds and compiled out of
// release builds (NDEBUG): nothing here changes what a release build does.
//
// TOLV_ASSERT(condition, reason): the reason says why the condition holds.
//
// The audio thread never allocates. CZoneAudio marks the calling thread as
// rendering a block for the guard's lifetime (the core's block renderer holds
// one); code that allocates (engine Init, program loads) asserts that
// EnZoneAudio() is false, so a debug build stops where a block would allocate.
#include <cassert>

#ifdef NDEBUG
#define TOLV_ASSERT(condition, raison) ((void)0)
#else
#define TOLV_ASSERT(condition, raison) assert((condition) && (raison))
#endif

namespace tolv {

#ifdef NDEBUG
class CZoneAudio {
 public:
  CZoneAudio() {}
};
inline bool EnZoneAudio() { return false; }
#else
inline thread_local int zonesAudioOuvertes = 0;  // guards open on this thread
class CZoneAudio {
 public:
  CZoneAudio() { ++zonesAudioOuvertes; }
  ~CZoneAudio() { --zonesAudioOuvertes; }
  CZoneAudio(const CZoneAudio&) = delete;
  CZoneAudio& operator=(const CZoneAudio&) = delete;
};
inline bool EnZoneAudio() { return zonesAudioOuvertes > 0; }
#endif

}  // namespace tolv
