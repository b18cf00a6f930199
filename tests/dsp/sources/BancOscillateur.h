#pragma once
// A small bench for the oscillator tests: one pair, drift off, rendering frames of
// the chosen outputs into vectors.

#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "dsp/sources/Oscillateur.h"

namespace tolv::test {

struct BancOscillateur {
  COscillateur osc;
  stEchangeAudio* sortie[2] = {};

  explicit BancOscillateur(float fs, int type = COscillateur::kSortieMix) {
    osc.Init(fs, 1, nullptr);
    osc.DeTuneFreq(0, 0.0f, 0.0f);  // no drift: exact pitch
    for (int k = 0; k < 2; ++k) {
      osc.SetFormeOnde(k, 1, 0, 0, 0, 0, 0);
      osc.SetWidth(k, 0.5f, 0, 0);
      if (type != COscillateur::kSortieMix) osc.SetLevel(k, 1.0f, type);  // single-wave outputs at full level
      sortie[k] = osc.GetStructureEchangeSortie(k, type);
    }
    osc.Actif(0, 1);
    osc.Actif(1, 1);
  }
  ~BancOscillateur() { osc.Fin(); }

  // Renders n frames and returns channel k's output.
  std::vector<float> Rend(int trames, int k = 0) {
    std::vector<float> x;
    x.reserve(static_cast<size_t>(trames) * COscillateur::kTrame);
    for (int t = 0; t < trames; ++t) {
      osc.Traitement();
      x.insert(x.end(), sortie[k]->buffer, sortie[k]->buffer + COscillateur::kTrame);
    }
    return x;
  }
};

}  // namespace tolv::test
