// Conversions that depend on the core's state: the user option that shows
// rates in beats per minute, the modifier latches of a mouse gesture (fine
// adjust: Shift or right button; whole steps: Alt/Command) and the semitone ratio.
#include <cmath>

#include "core/SyntheVorn.h"
#include "core/parameters/Courbes.h"
#include "core/parameters/FormatC.h"
#include "core/parameters/TablesCourbes.h"

namespace tolv {

namespace {

float Borne01(float x) {
  if (!(x > 0.0f)) return 0.0f;
  return x < 1.0f ? x : 1.0f;
}

// Rounds a frequency to a whole number of beats per minute.
float ArrondiBpm(float hz) { return static_cast<float>(EntierSature(60.0f * hz + 0.5f)) / 60.0f; }

// A rate of `f` Hz shown in BPM: as it is when `exact`, else rounded to a whole
// BPM with the control moved onto the rounded rate through `versParam`.
// Returns the rate used. A null `texte` skips the text (the programming passes,
// which may run on the audio thread, only want the rate).
float TexteBpm(float* x, float f, bool exact, float (*versParam)(float), char* texte, size_t taille) {
  if (exact) {
    if (texte != nullptr) FormatC(texte, taille, "%.2f", static_cast<double>(60.0f * f));
    return f;
  }
  float arrondie = ArrondiBpm(f);
  *x = versParam(arrondie);
  if (texte != nullptr) FormatC(texte, taille, "%.2f", static_cast<double>(60.0f * arrondie));
  return arrondie;
}

}  // namespace

float CSyntheVorn::ParamVersFineTune(float x, char* texte) {
  if (texte != nullptr) FormatC(texte, kTailleTexteConversion, "%+d %%", EntierSature(200.0f * x - 100.0f));
  x = Borne01(x);
  if (x < 0.5f) {
    float a = static_cast<float>(1.0 / rapportDemiTon_);
    return (1.0f - a) * 2.0f * x + a;
  }
  return static_cast<float>((rapportDemiTon_ - 1.0) * 2.0 * x + 2.0 - rapportDemiTon_);
}

float CSyntheVorn::ParamVersTuneOsc(int lent, float* x, char* texte, int exact, int basseFrequence,
                                    int reecriture) {
  const bool fin = latchShift_ || latchDroit_;
  float v = Borne01(*x);
  if (basseFrequence == 0) {
    float s = 24.0f * v - 12.0f;
    if (exact == 0 && !fin && latchAlt_)
      s = static_cast<float>(v > 0.5f ? static_cast<int>(s + 0.5f) : static_cast<int>(s - 0.5f));
    if (texte != nullptr) FormatC(texte, kTailleTexteConversion, "%.2f", static_cast<double>(s));
    if (reecriture) *x = (12.0f + s) / 24.0f;
    tuneSousMoins10_ = s < -10.0f;
    return static_cast<float>(std::pow(rapportDemiTon_, static_cast<double>(s)));
  }
  tuneSousMoins10_ = 0;
  const float* table = lent ? sTableLowFreqOsc3 : sTableLowFreqOsc1;
  float f = ParamVersTable(v, table, 11);
  if (!freqAsBpm_) {
    if (texte != nullptr) FormatC(texte, kTailleTexteConversion, "%.2f", static_cast<double>(f));
    return f;
  }
  if (exact != 0 || fin) {
    if (texte != nullptr) FormatC(texte, kTailleTexteConversion, "%.2f", static_cast<double>(60.0f * f));
    *x = v;
    return f;
  }
  float arrondie = ArrondiBpm(f);
  *x = TableVersParam(arrondie, table, 11);
  if (texte != nullptr) FormatC(texte, kTailleTexteConversion, "%.2f", static_cast<double>(60.0f * arrondie));
  return arrondie;
}

float CSyntheVorn::ParamVersFreqLfo(float* x, int exact, char* texte) {
  float f = ParamVersTable(*x, sTableFreqLfo, 13);
  if (!freqAsBpm_) {
    if (texte == nullptr) return f;
    if (f < 10.0f)
      FormatC(texte, kTailleTexteCoeur, "%.2f", static_cast<double>(f));
    else if (f < 100.0f)
      FormatC(texte, kTailleTexteCoeur, "%.1f", static_cast<double>(f));
    else
      FormatC(texte, kTailleTexteCoeur, "%.0f", static_cast<double>(f));
    return f;
  }
  return TexteBpm(x, f, exact != 0 || latchShift_ || latchDroit_, FreqLfoVersParam, texte, kTailleTexteCoeur);
}

float CSyntheVorn::ParamVersClkRate(float* x, int exact, char* texte) {
  float f = ParamVersTable(*x, sTableClkRate, 14);
  if (!freqAsBpm_) {
    if (texte != nullptr) FormatC(texte, kTailleTexteCoeur, "%.2f", static_cast<double>(f));
    return f;
  }
  return TexteBpm(x, f, exact != 0 || latchShift_ || latchDroit_, ClkRateVersParam, texte, kTailleTexteCoeur);
}

}  // namespace tolv
