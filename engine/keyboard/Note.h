#pragma once
// A note event as the keyboards receive it, and the key constants they share.

#include <cstdint>

namespace tolv {

constexpr int kToutesNotes = -1;  // note number of "all notes off"
constexpr int kAucuneCle = -1;    // "no key" wherever a key may be missing (key 0 is a real key)
constexpr int kOmni = -1;         // channel that passes every channel filter
constexpr int kCles = 128;        // MIDI keys 0..127

struct stNote {
  int32_t note = kToutesNotes;  // 0..127, or kToutesNotes
  int32_t on = 0;               // nonzero = note-on
  int32_t velocite = 0;         // 0..127; ignored by a note-off
  int32_t canal = kOmni;        // MIDI channel, or kOmni
};

// Notes outside -1..127 are refused where events enter the keyboards.
inline bool NoteValide(int note) { return note >= kToutesNotes && note < kCles; }

}  // namespace tolv
