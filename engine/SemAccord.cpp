// Pitch law and tuning of the voice.
//
// An oscillator's frequency is range law (range code, fine f, coarse c, base B)
// times the calibration k, the general tune g and the layer tune l, multiplied in
// that order in single precision. Ranges 2..18 are fixed ratios of the base (an
// octave ladder around 11 = B, with 3/8, 3/4, 3/2 and 3 in between); range 0 is a
// plain product f c in Hz and range 1 a linear law in c, both free of B. The
// filter's cutoff follows g l k.
#include "engine/Sem.h"

namespace tolv {

float CSem::CalculFreqOsc(int range, float fine, float coarse) const {
  const float B = frequenceBase_;
  switch (range) {
    case 0:
      return fine * coarse;
    case 1:
      return 7.718f * coarse * fine - 1.8616f;
    case 2:
      return fine * B * (1.0f / 128.0f) * coarse;
    case 3:
      return fine * B * (1.0f / 64.0f) * coarse;
    case 4:
      return fine * B * (1.0f / 32.0f) * coarse;
    case 5:
      return fine * B * (1.0f / 16.0f) * coarse;
    case 6:
      return fine * B * (1.0f / 8.0f) * coarse;
    case 7:
      return fine * B * (1.0f / 4.0f) * coarse;
    case 8:
      return fine * B * 0.375f * coarse;
    case 9:
      return fine * B * 0.5f * coarse;
    case 10:
      return fine * B * 0.75f * coarse;
    case 12:
      return fine * B * 1.5f * coarse;
    case 13:
      return fine * B * 2.0f * coarse;
    case 14:
      return fine * B * 3.0f * coarse;
    case 15:
      return fine * B * 4.0f * coarse;
    case 16:
      return fine * B * 8.0f * coarse;
    case 17:
      return fine * B * 16.0f * coarse;
    case 18:
      return fine * B * 32.0f * coarse;
    default:
      return fine * B * coarse;  // 11, and every code outside 0..18
  }
}

void CSem::ProgrammeOscillateurFreq(int i) {
  if (!Canal(i)) return;
  frequences_[i] = CalculFreqOsc(ranges_[i], fine_[i], coarse_[i]) * calibration_ * tuneGeneral_ * tuneLayer_;
  osc_.SetFrequence(i, frequences_[i]);
}

void CSem::OscillateurRange(int i, int range) {
  if (!Canal(i)) return;
  ranges_[i] = range;
  ProgrammeOscillateurFreq(i);
}

void CSem::OscillateurCoarseTune(int i, float coarse) {
  if (!Canal(i)) return;
  coarse_[i] = coarse;
  ProgrammeOscillateurFreq(i);
}

void CSem::OscillateurFineTune(int i, float fine) {
  if (!Canal(i)) return;
  fine_[i] = fine;
  ProgrammeOscillateurFreq(i);
}

float CSem::GetOscillateurFreq(int i) const {
  if (!Canal(i)) return 0.0f;
  return osc_.GetFrequence(i);
}

void CSem::ProgrammeFiltreTune() {
  tuneFiltre_ = tuneGeneral_ * tuneLayer_ * calibration_;
  filtre_.SetTune(tuneFiltre_);
}

void CSem::TuneGeneral(float general, float ecartLa) {
  tuneGeneral_ = general;
  // ecartLa: how far the reference A lies below 440 Hz.
  frequenceBase_ = static_cast<float>(261.62 * (440.0 - ecartLa) / 440.0);
  ProgrammeOscillateurFreq(0);
  ProgrammeOscillateurFreq(1);
  ProgrammeFiltreTune();
}

void CSem::TuneLayer(float layer) {
  tuneLayer_ = layer;
  ProgrammeOscillateurFreq(0);
  ProgrammeOscillateurFreq(1);
  ProgrammeFiltreTune();
}

void CSem::VariationReglageSEM(float x) {
  const double r1 = SourceAleatoire().Tire();
  calibration_ = static_cast<float>(1.0 + x * (2.0 * r1 * -0.001));
  ProgrammeOscillateurFreq(0);
  ProgrammeOscillateurFreq(1);
  ProgrammeFiltreTune();

  // One spread value for every module of this voice.
  const double r2 = SourceAleatoire().Tire();
  const float v = static_cast<float>(-2.0 * r2) * x;
  const float quart = 0.25f * v;
  const int entier = static_cast<int>(quart);  // amplifiers take whole steps, toward zero
  for (CEnveloppe& e : env_) e.SetReglage(quart);
  for (CVca1& a : vca1_) a.SetReglage(entier);
  vca3_.SetReglage(entier);
  for (CLfo& l : lfo_) l.SetReglage(quart);
  murmel_.SetReglage(quart);
}

void CSem::DetuneVoie(float x) {
  osc_.DeTuneFreq(0, x, 0.001f * x);
  osc_.DeTuneFreq(1, x, 0.001f * x);
}

// The sample player and the chaotic oscillator follow the same law; they take
// the general, layer and calibration tunes at their next range, coarse, fine
// or programme call.
void CSem::SampleReaderRange(int s, int range) {
  if (!Unique(s)) return;
  rangeLecteur_ = range;
  ProgrammeOscillateurSampleFreq(s);
}

void CSem::SampleReaderCoarseTune(int s, float coarse) {
  if (!Unique(s)) return;
  coarseLecteur_ = coarse;
  ProgrammeOscillateurSampleFreq(s);
}

void CSem::SampleReaderFineTune(int s, float fine) {
  if (!Unique(s)) return;
  fineLecteur_ = fine;
  ProgrammeOscillateurSampleFreq(s);
}

void CSem::ProgrammeOscillateurSampleFreq(int s) {
  if (!Unique(s)) return;
  lecteur_.SetFrequence(CalculFreqOsc(rangeLecteur_, fineLecteur_, coarseLecteur_) * calibration_ *
                        tuneGeneral_ * tuneLayer_);
}

void CSem::OscChaosRange(int s, int range) {
  if (!Unique(s)) return;
  rangeChaos_ = range;
  ProgrammeOscillateurChaosFreq(s);
}

void CSem::OscChaosCoarseTune(int s, float coarse) {
  if (!Unique(s)) return;
  coarseChaos_ = coarse;
  ProgrammeOscillateurChaosFreq(s);
}

void CSem::OscChaosFineTune(int s, float fine) {
  if (!Unique(s)) return;
  fineChaos_ = fine;
  ProgrammeOscillateurChaosFreq(s);
}

void CSem::ProgrammeOscillateurChaosFreq(int s) {
  if (!Unique(s)) return;
  chaos_.SetFrequence(CalculFreqOsc(rangeChaos_, fineChaos_, coarseChaos_) * calibration_ * tuneGeneral_ *
                      tuneLayer_);
}

void CSem::OscFMRange(int s, int range) {
  if (s == 0 || s == 1) rangesFM_[s] = range;
}

void CSem::OscFMFineTune(int s, float fine) {
  if (s == 0 || s == 1) finesFM_[s] = fine;
}

}  // namespace tolv
