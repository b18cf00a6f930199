#pragma once
// Rendering a list of notes through a plug-in instance, as a DAW's offline
// export does: blocks of a fixed size, each note-on and note-off handed over in
// the block that holds it at its sample offset.

#include <string>
#include <vector>

#include "host/InstanceVst3.h"

namespace tolv::hote {

struct stNote {
  int cle = 60;
  double debut = 0.0, duree = 0.5;  // seconds
  int velocite = 100;               // 1..127
};

// Longest render; it keeps every sample position well within range.
constexpr double kSecondesMax = 3600.0;

struct stRendu {
  std::vector<float> gauche, droite;  // a mono output on both
};

// Plays `notes` through an active instance (Prepare done) for `duree` seconds in
// blocks of `bloc` samples, in stereo. A note lasts at least one sample;
// note-offs go before note-ons of the same sample. False when a block fails.
bool RendNotes(CInstanceVst3& instance, const std::vector<stNote>& notes, double duree, int bloc,
               stRendu& rendu);

// 32-bit float stereo WAV of a render at the instance's rate.
bool EcritRendu(const std::string& chemin, const stRendu& rendu, double frequence);

}  // namespace tolv::hote
