// Setters of the further modules the voice holds but never runs: each forwards
// to its module, which only stores the values while it is not initialised. A
// slot other than 0 names no module and does nothing.
#include "engine/Sem.h"

namespace tolv {

// Hands the four values to the 12 dB filter in one call, so changing one of them means passing the
// others again.
void CSem::SetFiltreDynamique12(int k, float cutoff, float resonance, float inutilise, int type) {
  if (Unique(k)) filtre12dB_.SetFiltre(cutoff, resonance, inutilise, type);
}

void CSem::SetFiltreStatique(int k, float frequence, float resonance, float gain, int type) {
  if (Unique(k)) filtreStatique_.SetFiltre(frequence, resonance, gain, type);
}

// Has no slot argument, so it forwards unconditionally, unlike its neighbours.
void CSem::SetFiltreFormant(float voyelle, float articulation) { formant_.SetFormant(voyelle, articulation); }

void CSem::SetVoltageProcessor(int k, float attaque, float release, float level, int mode, int inutilise) {
  if (Unique(k)) voltage_.SetVoltageProcessor(attaque, release, level, mode, inutilise);
}

void CSem::SetVoltageProcessorDelay(int k, float ms) {
  if (Unique(k)) voltage_.SetVoltageProcessorDelay(ms);
}

void CSem::SetSampleAndHold(int k, float rate, double ratio, int synchro, float bpm, float level) {
  // The free rate, the tempo ratio, the synchro switch and the tempo travel together with the
  // level, where the LFO setters spread such values over several calls.
  if (Unique(k)) sampleAndHold_.SetSampleAndHold(rate, ratio, synchro, bpm, level);
}

// Sample player.
void CSem::SampleReaderLevel(int k, float level) {
  if (Unique(k)) lecteur_.SetLevel(level);
}

void CSem::SampleReaderPosRevers(int k, float position, int reverse) {
  if (Unique(k)) lecteur_.SetPosRevers(position, reverse);
}

void CSem::SampleReaderWave(int k, const float* donnees, int nombre, int stereo, float frequenceEch,
                            float racine, int oneShot, int statut) {
  // Only the pointer and the count are handed on; no samples are copied at this level. The other
  // arguments describe the same table, so they belong in the same call.
  if (Unique(k)) lecteur_.SetTableSample(donnees, nombre, stereo, frequenceEch, racine, oneShot, statut);
}

// A slot other than 0 is answered with -1, so the caller gets a value without the player being
// consulted. The sample rate getter below does likewise with -1.0.
int CSem::getSampleReaderState(int k) { return Unique(k) ? lecteur_.GetTableStatut() : -1; }

float CSem::getSampleReaderFreqEch(int k) { return Unique(k) ? lecteur_.GetTableFrequence() : -1.0f; }

// Chaotic oscillator.
void CSem::OscChaosOn(int k, int on) {
  if (Unique(k)) chaos_.ForceOnOf(on);
}

void CSem::OscChaosType(int k, int algo) {
  // The algorithm and its parameters are set by separate calls; neither setter calls the other.
  if (Unique(k)) chaos_.SetTypeAlgo(algo);
}

void CSem::OscChaosParameter(int k, float p0, float p1, float p2, float p, int mode) {
  if (Unique(k)) chaos_.SetParameters(p0, p1, p2, p, mode);
}

// FM oscillator.
void CSem::OscFMOn(int k, int on) {
  if (Unique(k)) fm_.ForceOnOf(on);
}

void CSem::OscFMParameter(int k, float valeur) {
  if (Unique(k)) fm_.SetParameters(valeur);
}

void CSem::OscFMDeTune(int k, float x) {
  if (Unique(k)) fm_.DeTuneBank(x);
}

void CSem::OscFMKeyScaleNumMidi(int k, int note) {
  if (Unique(k)) fm_.SetKeyScaleNumMidi(note);
}

void CSem::OscFMLevelOperator(int k, int source, int destination, float niveau) {
  // Addresses a pair of operators, source then destination, so one call sets the level of one
  // route. Neither index is checked here; both go to the FM module as given.
  if (Unique(k)) fm_.LevelOperator(source, destination, niveau);
}

void CSem::OscFMMuteOperator(int k, int op, int on) {
  if (Unique(k)) fm_.MuteOperator(op, on);
}

void CSem::OscFMRatioOperator(int k, int op, float v) {
  if (Unique(k)) fm_.RatioOperator(op, v);
}

void CSem::OscFMOffsetOperator(int k, int op, float v) {
  if (Unique(k)) fm_.OffsetOperator(op, v);
}

void CSem::OscFMFreqFixedOperator(int k, int op, float v) {
  if (Unique(k)) fm_.FreqFixedOperator(op, v);
}

void CSem::OscFMDetuneOperator(int k, int op, float v) {
  if (Unique(k)) fm_.DetuneOperator(op, v);
}

void CSem::OscFMModeFreqFixedOperator(int k, int op, int on) {
  if (Unique(k)) fm_.ModeFreqFixedOperator(op, on);
}

void CSem::OscFMModVeloOperator(int k, int op, float profondeur) {
  if (Unique(k)) fm_.ModVeloOperator(op, profondeur);
}

void CSem::OscFMModWheelOperator(int k, int op, float profondeur) {
  if (Unique(k)) fm_.ModWheelOperator(op, profondeur);
}

void CSem::OscFMModKeybOperator(int k, int op, float profondeur) {
  if (Unique(k)) fm_.ModKeybOperator(op, profondeur);
}

void CSem::OscFMModExtOperator(int k, int op, int laquelle, float profondeur) {
  // The selector laquelle comes before the depth here, but after the amount in
  // OscFMEnvAmountOperator.
  if (Unique(k)) fm_.ModExtOperator(op, laquelle, profondeur);
}

void CSem::OscFMEnvAmountOperator(int k, int op, float amount, int laquelle) {
  // Keep this order when editing: int and float convert into each other silently, so swapped
  // arguments still compile. An amount of 0.5 landing in the integer parameter would become 0, and
  // selector 2 would arrive as an amount of 2.0.
  if (Unique(k)) fm_.AmountEnvOperator(op, amount, laquelle);
}

void CSem::OscFMResOperator(int k, int op, float resonance) {
  if (Unique(k)) fm_.ResOperator(op, resonance);
}

void CSem::OscFMCutoffRatioOperator(int k, int op, float ratio, int on) {
  // Ratio and switch are set by the same call, so turning the switch off still passes a ratio.
  if (Unique(k)) fm_.CutoffRatioOperator(op, ratio, on);
}

void CSem::OscFMKeybSyncOperator(int k, int op, int on) {
  if (Unique(k)) fm_.KeybSyncOperator(op, on);
}

void CSem::OscFMDelayOperator(int k, int op, float v) {
  if (Unique(k)) fm_.DelayOperator(op, v);
}

void CSem::OscFMAttackOperator(int k, int op, float v) {
  if (Unique(k)) fm_.AttackOperator(op, v);
}

void CSem::OscFMInitLevOperator(int k, int op, float v) {
  if (Unique(k)) fm_.InitLevOperator(op, v);
}

void CSem::OscFMSustainTimeOperator(int k, int op, float v) {
  if (Unique(k)) fm_.SustainTimeOperator(op, v);
}

void CSem::OscFMDecayOperator(int k, int op, float v) {
  if (Unique(k)) fm_.DecayOperator(op, v);
}

void CSem::OscFMSustainOperator(int k, int op, float v) {
  if (Unique(k)) fm_.SustainOperator(op, v);
}

void CSem::OscFMReleaseOperator(int k, int op, float v) {
  if (Unique(k)) fm_.ReleaseOperator(op, v);
}

void CSem::OscFMKeybScaleOperator(int k, int op, int nombre, const float* valeurs, int on) {
  // The curve is given as a pointer and its number of values, which must agree. The older form
  // below takes six separate values instead and needs no count.
  if (Unique(k)) fm_.KeybScaleOperator(op, nombre, valeurs, on);
}

void CSem::OscFMOldKeybScaleOperator(int k, int op, float a, float b, float c, float d, float e, float f,
                                     int on) {
  if (Unique(k)) fm_.OldKeybScaleOperator(op, a, b, c, d, e, f, on);
}

// Returns the module's own answer for slot 0, with the count written through nombre. For another
// slot it reports an empty curve, so a loop bounded by the count runs zero times and never touches
// the null pointer.
const float* CSem::GetKeybScaleOperator(int k, int op, int* nombre) {
  if (Unique(k)) return fm_.GetKeybScaleOperator(op, nombre);
  // The caller may pass null when it does not want the count, at least on this path; for slot 0
  // the pointer goes to the module unchanged.
  if (nombre) *nombre = 0;
  return nullptr;
}

}  // namespace tolv
