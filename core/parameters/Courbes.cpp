/*
 * Converts control positions from 0 to 1 into values and back, with tables whose points are evenly
 * spaced along the position. ParamVersTable interpolates one way and TableVersParam inverts it;
 * the named curves are thin wrappers that choose a table and its length. Stepped settings cut the
 * position into zones and pick an entry instead. Nothing is kept between calls, and functions with
 * a `texte` pointer also write a label there unless it is null.
 */
#include "core/parameters/Courbes.h"

#include <cstring>

#include "core/parameters/FormatC.h"
#include "core/parameters/TablesCourbes.h"

namespace tolv {

// The integer part of (n - 1) * x picks the segment and the rest is the weight of its upper point:
// with 11 points, x = 0.25 gives 2.5, halfway between table[2] and table[3].
float ParamVersTable(float x, const float* table, int n) {
  if (n <= 0) return 0.0f;
  // Written as a negation so that NaN also takes the first point and never reaches the integer
  // cast below.
  if (!(x > 0.0f)) return table[0];
  if (!(x < 1.0f)) return table[n - 1];
  double a = static_cast<double>(n - 1) * x;
  int i = static_cast<int>(a);
  if (i > n - 2) i = n - 2;  // x just below 1 stays on the last segment
  double f = a - i;
  return static_cast<float>(table[i + 1] * f + table[i] * (1.0 - f));
}

// The table must ascend. The result is (i - 1 + the fraction of the segment) / (n - 1): with 11
// points, table[2] = 10, table[3] = 20 and y = 15, the numerator is 15 + 40 - 30 = 25, the
// denominator 100, and x = 0.25.
float TableVersParam(float y, const float* table, int n) {
  if (n <= 0) return 0.0f;
  if (y >= table[n - 1]) return 1.0f;
  if (!(y >= table[0])) return 0.0f;  // below the first point, or NaN
  for (int i = 1; i < n; ++i) {
    // The strict comparison steps over equal neighbours, so table[i] is above table[i - 1] and the
    // division never meets zero.
    if (table[i] > y) {
      // Numerator in single precision, division in double, as the stored values were made.
      float numerateur = y + static_cast<float>(i - 1) * table[i] - static_cast<float>(i) * table[i - 1];
      double denominateur = static_cast<double>(table[i] - table[i - 1]) * (n - 1);
      return static_cast<float>(numerateur / denominateur);
    }
  }
  return 0.0f;
}

// Snaps y down to the highest point that is not above y + 0.01; the margin keeps a value rounded
// slightly under a point on that point. With points 1, 2, 3, y = 1.995 gives 2 but y = 1.98 gives
// 1. NaN gives the first point.
float AccrochageTable(float y, const float* table, int n, int* index) {
  int i = 0;
  if (n > 0) {
    float y2 = y + 0.01f;
    if (y2 >= table[n - 1]) {
      i = n - 1;
    } else if (!(table[0] < y2)) {
      i = 0;
    } else {
      while (i + 1 < n && table[i + 1] <= y2) ++i;
    }
  }
  if (index != nullptr) *index = i;
  return n > 0 ? table[i] : 0.0f;
}

// The length comes from sizeof, so `table` must be a true array visible here, not a pointer.
#define TOLV_COURBE(Nom, Inverse, table)                                                             \
  float ParamVers##Nom(float x) { return ParamVersTable(x, table, sizeof table / sizeof table[0]); } \
  float Inverse(float y) { return TableVersParam(y, table, sizeof table / sizeof table[0]); }

// Attack and decay read the same table, so an edit to sTableTempsDecay moves both. TempsDelayLFO
// and TempsDelaiLfo have separate tables despite their close names.
TOLV_COURBE(FreqFiltreDynamique, FreqFiltreDynamiqueVersParam, sTableFreqFiltreDynamique)
TOLV_COURBE(TempsDelayLFO, TempsDelayLFOVersParam, sTableTempsDelayLFO)
TOLV_COURBE(TempsAttack, TempsAttackVersParam, sTableTempsDecay)
TOLV_COURBE(TempsDecay, TempsDecayVersParam, sTableTempsDecay)
TOLV_COURBE(TempsRelease, TempsReleaseVersParam, sTableTempsRelease)
TOLV_COURBE(TempsGlide, TempsGlideVersParam, sTableTempsGlide)
TOLV_COURBE(TempsDelaiLfo, TempsDelaiLfoVersParam, sTableTempsDelayLfo)
TOLV_COURBE(TempsTrack, TempsTrackVersParam, sTableTempsTrack)
TOLV_COURBE(FreqPhaser, FreqPhaserVersParam, sTableFreqPhaser)
TOLV_COURBE(ResFiltreStatique, ResFiltreStatiqueVersParam, sTableResFiltreStatique)
TOLV_COURBE(GainFiltreStatique, GainFiltreStatiqueVersParam, sTableGainFiltreStatique)
TOLV_COURBE(Resonnance, ResonnanceVersParam, sTableResonnance)
TOLV_COURBE(PenteRes, PenteResVersParam, sTablePenteRes)
TOLV_COURBE(SeuilAbsVoisement, SeuilAbsVoisementVersParam, sTableSeuilAbsVoise)
TOLV_COURBE(SeuilVoisement, SeuilVoisementVersParam, sTableSeuilVoise)
TOLV_COURBE(HystVoisement, HystVoisementVersParam, sTableHystVoise)
TOLV_COURBE(Width, WidthVersParam, sTableWidth)
#undef TOLV_COURBE

float ParamVersTempsPreDelai(float x) { return ParamVersTable(x, sTableTempsPreDelay, 11); }

float ParamVersResFiltreDynamique(float x, float filterMode) {
  return ParamVersTable(
      x, filterMode < 1.0f / 3.0f ? sTableResFiltreDynamiqueRes : sTableResFiltreDynamiqueSelf, 11);
}
// Inverts ParamVersResFiltreDynamique only when given the same filterMode, since the mode chooses
// the table.
float ResFiltreDynamiqueVersParam(float y, float filterMode) {
  return TableVersParam(
      y, filterMode < 1.0f / 3.0f ? sTableResFiltreDynamiqueRes : sTableResFiltreDynamiqueSelf, 11);
}

float ParamVersFreqFiltreStatique(float x, int highPass) {
  return ParamVersTable(x, highPass != 0 ? sTableFreqFiltreStatiqueHPF : sTableFreqFiltreStatique, 11);
}
// Matches ParamVersFreqFiltreStatique called with highPass 0.
float FreqFiltreStatiqueVersParam(float y) { return TableVersParam(y, sTableFreqFiltreStatique, 11); }

// The text shows the position as a percentage, not the table value returned: 0.5 reads "50.00",
// and from 0.99 up it reads "100".
float ParamVersNiv10(float x, char* texte) {
  if (texte != nullptr) {
    if (x >= 0.99f)
      FormatC(texte, kTailleTexteConversion, "100");
    else
      FormatC(texte, kTailleTexteConversion, "%.2f", static_cast<double>(x * 100.0f));
  }
  return ParamVersTable(x, sTableNiv10, 11);
}
float ParamVersNiv05(float x, char* texte) {
  if (texte != nullptr) FormatC(texte, kTailleTexteConversion, "%.2f", static_cast<double>(x));
  return ParamVersTable(x, sTableNiv05, 11);
}
float ParamVersNiv20(float x, char* texte) {
  if (texte != nullptr) FormatC(texte, kTailleTexteConversion, "%.2f", static_cast<double>(x));
  return ParamVersTable(x, sTableNiv20, 11);
}
// Only an exact zero reads "-inf"; 0.001 reads "0.00".
float ParamVersSeuilGate(float x, char* texte) {
  if (texte != nullptr) {
    if (x == 0.0f)
      FormatC(texte, kTailleTexteConversion, "-inf");
    else
      FormatC(texte, kTailleTexteConversion, "%.2f", static_cast<double>(x));
  }
  return ParamVersTable(x, sTableSeuilGate, 11);
}
float Niv10VersParam(float y) { return TableVersParam(y, sTableNiv10, 11); }
float Niv05VersParam(float y) { return TableVersParam(y, sTableNiv05, 11); }
float Niv20VersParam(float y) { return TableVersParam(y, sTableNiv20, 11); }

// The interpolated range is cut, not rounded, to a whole number: 6.9 becomes 6 and reads "06 st".
float ParamVersPitchBendRange(float x, char* texte) {
  int s = static_cast<int>(ParamVersTable(x, sTablePitchBendRange, 15));  // 0..48, always finite
  if (texte != nullptr) {
    if (s == 12)
      FormatC(texte, kTailleTexteConversion, "1 oct");
    else if (s == 24)
      FormatC(texte, kTailleTexteConversion, "2 oct");
    else if (s == 48)
      FormatC(texte, kTailleTexteConversion, "4 oct");
    else
      FormatC(texte, kTailleTexteConversion, "%.2d st", s);
  }
  return static_cast<float>(s);
}
float PitchBendRangeVersParam(float y) { return TableVersParam(y, sTablePitchBendRange, 15); }

// `x` is read and then rewritten with the position of the whole count chosen, so the caller's
// control snaps to it: a table value of 23.6 becomes 24, and *x the position of 24.
float ParamVersNbrClock(float* x) {
  int n;
  if (!(*x > 0.0f))
    n = 2;
  else if (!(*x < 1.0f))
    n = 128;
  else
    n = static_cast<int>(ParamVersTable(*x, sTableNbrClock, 10) + 0.5f);
  if (n > 127)
    *x = 1.0f;
  else if (n < 2)
    *x = 0.0f;
  else
    *x = TableVersParam(static_cast<float>(n), sTableNbrClock, 10);
  return static_cast<float>(n);
}
float NbrClockVersParam(float y) { return TableVersParam(y, sTableNbrClock, 10); }

// Six equal zones, a boundary belonging to the upper one: kind 0 with x = 0.5 passes three
// thresholds and gives "+1 oct.", code 13.
int ParamVersRangeOsc(int kind, float x, char* texte) {
  struct Zone {
    const char* texte;
    int code;
  };
  // One row per kind, any kind but 0 and 1 using the last, where the two lowest zones are the same
  // choice.
  static const Zone kZones[3][6] = {
      {{"Low", 0}, {"-3 oct.", 6}, {"-1 oct.", 9}, {"+1 oct.", 13}, {"+3 oct.", 16}, {"+5 oct.", 18}},
      {{"Low", 0}, {"-7 oct.", 2}, {"-5 oct.", 4}, {"-3 oct.", 6}, {"-1 oct.", 9}, {"+1 oct.", 13}},
      {{"-2 oct.", 7}, {"-2 oct.", 7}, {"-1 oct.", 9}, {"0 oct.", 11}, {"+1 oct.", 13}, {"+2 oct.", 15}},
  };
  static const float kSeuils[5] = {1.0f / 6, 1.0f / 3, 1.0f / 2, 2.0f / 3, 5.0f / 6};
  int zone = 0;
  if (x > 0.0f)  // NaN and values at or below 0 stay in the first zone
    while (zone < 5 && !(x < kSeuils[zone])) ++zone;
  const Zone& z = kZones[kind == 0 ? 0 : (kind == 1 ? 1 : 2)][zone];
  if (texte != nullptr) FormatC(texte, kTailleTexteConversion, "%s", z.texte);
  return z.code;
}

// Zones are 1/22 wide whatever kNbrZonesSyncLfo is, which only caps the index: x = 0.1 passes 1/22
// and 2/22 and stops in zone 2.
float ParamToSyncLfo(float x) {
  int zone = 0;
  if (x > 0.0f)
    while (zone < kNbrZonesSyncLfo - 1 && !(x < static_cast<float>(zone + 1) / 22.0f)) ++zone;
  return sTableSyncLfo[zone];
}

// Truncates 36 * x, so x = 0.1 gives 3; the cap keeps the index inside the tables it serves.
int IndexDecompositionTempoDelay(float x) {
  if (!(x > 0.0f)) return 0;
  if (!(x < 1.0f)) return kNbrDecompTempoDelay - 1;
  int i = static_cast<int>(36.0f * x);
  return i > kNbrDecompTempoDelay - 1 ? kNbrDecompTempoDelay - 1 : i;
}
int IndexDecompositionTempoClk(float x) {
  if (!(x > 0.0f)) return 0;
  if (!(x < 1.0f)) return kNbrDecompTempoClk - 1;
  int i = static_cast<int>(32.0f * x);
  return i > kNbrDecompTempoClk - 1 ? kNbrDecompTempoClk - 1 : i;
}

// Label and value share one index, so both tables must keep the same order; only an exact 1 gets
// the fixed label.
float ParamToDecompositionTempoDelay(char* texte, float x) {
  int i = IndexDecompositionTempoDelay(x);
  if (texte != nullptr) {
    if (x == 1.0f)
      FormatC(texte, kTailleTexteConversion, "Tmp*8");
    else
      FormatC(texte, kTailleTexteConversion, "Tmp%s", sTableDecompTempoAffDelay[i]);
  }
  return sTableDecompTempoDelay[i];
}
float ParamToDecompositionTempoClk(char* texte, float x) {
  int i = IndexDecompositionTempoClk(x);
  if (texte != nullptr) {
    if (x == 1.0f)
      FormatC(texte, kTailleTexteConversion, "Tempo*8");
    else
      FormatC(texte, kTailleTexteConversion, "Tmp%s", sTableDecompTempoAffClk[i]);
  }
  return sTableDecompTempoClk[i];
}

// The point counts here are written by hand and must follow any change in table length.
float FreqLfoVersParam(float hz) { return TableVersParam(hz, sTableFreqLfo, 13); }
float ClkRateVersParam(float hz) { return TableVersParam(hz, sTableClkRate, 14); }

}  // namespace tolv
