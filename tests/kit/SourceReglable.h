#pragma once
// A module output that a test drives by hand: one frame holding one value, as
// a per-frame control source of the given polarity.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dsp/foundation/Echange.h"

namespace tolv::kit {

struct SourceReglable {
  std::vector<float> buffer;
  stEchangeAudio rec;

  explicit SourceReglable(float valeur = 0.0f, int32_t polarite = kBipolaire, int longueurTrame = 44)
      : buffer(static_cast<size_t>(longueurTrame), valeur) {
    RemplitEchange(rec, buffer.data(), kRythmeTrame, polarite);
  }
  void Fixe(float valeur) { std::fill(buffer.begin(), buffer.end(), valeur); }
};

}  // namespace tolv::kit
