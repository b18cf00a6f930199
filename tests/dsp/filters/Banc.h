/*
 * Sets up one filter from a group of settings, then pushes signals through it frame by frame,
 * without a reset between renders, so a second call continues from the state the first left.
 */
#pragma once
// Test bench for the voice filter: one filter at 44.1 kHz with frames of 44,
// its output held, active, fed by one audio source at amount 1.

#include <cmath>
#include <vector>

#include "dsp/filters/FiltreDynamique.h"
#include "dsp/foundation/TablesStatiques.h"

namespace tolv::test {

constexpr float kFs = 44100.0f;
constexpr int kTrame = 44;

struct Reglage {
  int modele = CFiltreDynamique::kModeleLP24;
  float cutoff = 1000.0f;
  float resonance = 0.0f;
  // Exponent of the oversampling factor: 3 gives N = 1 << 3 = 8.
  int surEch = 3;
  float drive = 0.0f;
  int positionDrive = 1;
  float niveau = 1.0f;
};

class Banc {
 public:
  explicit Banc(CTablesStatiques& tables, const Reglage& r = Reglage{}, bool avecEntree = true) {
    f.Init(kFs, kTrame, tables.GetPtrTable(kTableAtan14), tables.GetPtrTable(kTablePuissance192));
    f.SetFiltre(r.cutoff, r.resonance, 0.0f, r.modele, r.niveau, r.drive, r.positionDrive);
    f.SetSurEch(r.surEch);
    sortie = f.GetStructureEchangeSortie();
    RemplitEchange(source, entree, kRythmeEchantillon, kBipolaire);
    // Left unconnected, the filter gets nothing from entree, so a test can measure
    // self-oscillation alone.
    if (avecEntree) {
      f.ConnectionEntree(CFiltreDynamique::kEntreeAudio, &source, 1);
      f.AmountConnectionEntree(1, CFiltreDynamique::kEntreeAudio, 0, 1.0f);
    }
    f.Actif(1);
  }

  // Renders whole frames of `in` (zero-padded to a frame multiple).
  std::vector<float> Rend(const std::vector<float>& in) {
    std::vector<float> out;
    out.reserve(in.size() + kTrame);
    // For 44100 samples this runs 1003 frames; the last holds 12 samples and 32 zeros, and the
    // final resize drops the 32 extra outputs.
    for (size_t d = 0; d < in.size(); d += kTrame) {
      for (int i = 0; i < kTrame; ++i) entree[i] = d + i < in.size() ? in[d + i] : 0.0f;
      f.Traitement();
      out.insert(out.end(), sortie->buffer, sortie->buffer + kTrame);
    }
    out.resize(in.size());
    return out;
  }

  CFiltreDynamique f;
  // The filter receives this member's address, so a connected bench must stay where it was built.
  stEchangeAudio source;
  float entree[kTrame] = {};
  stEchangeAudio* sortie = nullptr;
};

inline std::vector<float> Sinus(double freq, double amplitude, double secondes) {
  std::vector<float> x(static_cast<size_t>(secondes * kFs));
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * freq * i / kFs));
  return x;
}

}  // namespace tolv::test
