// Setters of the further modules the voice holds but never runs: each forwards
// to its module, which only stores the values while it is not initialised. A
// slot other than 0 names no module and does nothing.
#include "engine/Sem.h"

namespace tolv {

void CSem::SetFiltreDynamique12(int k, float cutoff, float resonance, float c, int type) {
  if (Unique(k)) filtre12dB_.SetFiltre(cutoff, resonance, c, type);
}

void CSem::SetFiltreStatique(int k, float frequence, float resonance, float gain, int type) {
  if (Unique(k)) filtreStatique_.SetFiltre(frequence, resonance, gain, type);
}

void CSem::SetFiltreFormant(float voyelle, float articulation) { formant_.SetFormant(voyelle, articulation); }

void CSem::SetVoltageProcessor(int k, float attaque, float release, float level, int mode, int inutilise) {
  if (Unique(k)) voltage_.SetVoltageProcessor(attaque, release, level, mode, inutilise);
}

void CSem::SetVoltageProcessorDelay(int k, float ms) {
  if (Unique(k)) voltage_.SetVoltageProcessorDelay(ms);
}

void CSem::SetSampleAndHold(int k, float rate, double ratio, int synchro, float bpm, float level) {
  if (Unique(k)) sampleAndHold_.SetSampleAndHold(rate, ratio, synchro, bpm, level);
}

}  // namespace tolv
