#pragma once
// A program for write-and-read-back tests: every field a program file carries
// holds a value of its own, so that a field lost or moved shows.
#include "core/state/ClesParametres.h"
#include "core/state/ZoneChunk.h"
#include "presets/InfoPreset.h"

namespace tolv {

// The layer, keyboard and global floats and the voice orders each get a value
// of their own. The fields a read sets by rule (solo and write mode off, the
// legacy-layer switch on, the lower display page) get those values; the global
// tuning and the bend position keep theirs.
inline void VarieProgramme(ParamProgramme_2_0& p) {
  for (int k = 0; k < kNbrLayers; ++k)
    for (int j = 0; j <= 167; ++j) p.layers[k].valeurs[j] = 0.01f + 0.001f * j + 0.0001f * k;
  for (int k = 0; k < kNbrClaviers; ++k) {
    for (const CleParametre& c : kClesClavier)
      if (c.genre == GenreCle::Nombre && !(c.champ >= 5 && c.champ <= 20))
        EcritClavier(p.claviers[k], c.champ, 0.2f + 0.01f * c.champ + 0.001f * k);
    CopieChamp(p.claviers[k].ordreVoix, 64, k ? "fedcba987654321g" : "21436587");
  }
  for (const CleParametre& c : kClesGlobal)
    if (c.champ != kPosGlobalTune && c.champ != kPosPitchBend)
      EcritFlottant(p, c.champ, 0.3f + 0.0001f * c.champ);
  EcritFlottant(p, 3390, 0.0f);
  EcritFlottant(p, 1762, 0.0f);
  EcritFlottant(p, 1746, 0.0f);
  EcritFlottant(p, kPosSelectLegacyLayer, 1.0f);
  EcritFlottant(p, kPosSeqNbrClock, 128.0f);
  for (int s = kPosPistesHauteur; s < kPosFinPistes; ++s)
    EcritFlottant(p, s, 0.00025f * (s - kPosPistesHauteur));
}

// The sequencer floats a pattern carries besides its tracks.
inline constexpr int kFlottantsPattern[] = {1729, 1750, 1751, 1752, 1753, 1754, 1755, 1756,
                                            1758, 1759, 1760, 1761, 1763, 1764, 1765, 1766};

// A pattern of 37 steps with every sequencer float and every step of the
// four tracks at a value of its own; every track's curve shows at the first
// zoom, as a pattern read leaves them.
inline void VariePattern(ParamProgramme_2_0& p) {
  for (int f : kFlottantsPattern) EcritFlottant(p, f, 0.1f + 0.0001f * f);
  EcritFlottant(p, kPosSeqNbrClock, 37.0f);
  for (int t = 0; t < 4; ++t)
    for (int s = 0; s < 37; ++s)
      for (int base : {kPosPistesHauteur, kPosPistesVelocite, kPosPistesTrigger})
        EcritFlottant(p, base + 128 * t + s, 0.01f * s + 0.1f * t + base * 1e-5f);
  for (int f = 1776; f <= 1779; ++f) EcritFlottant(p, f, 1.0f);
  EcritFlottant(p, 3317, 0.8333333f);
}

}  // namespace tolv
