/*
 * Checks the conversions between 0..1 parameters and the values they stand for. Plain curves are
 * tables of evenly spaced break points read by linear interpolation, so the first tests pass a
 * table and its length to ParamVersTable and TableVersParam, then go through the named wrappers
 * and their inverses. Later tests cover conversions that round, write a display text or store the
 * rounded position back through a pointer. The last two run on a live core, because its modifiers
 * and an option decide how tunes and rates are rounded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/parameters/Courbes.h"
#include "core/parameters/TablesCourbes.h"
#include "tests/core/CoeurFixture.h"

namespace tolv {
namespace {

// The table is a bare pointer, so n must match the length of the array it points to; n points make
// n - 1 equal steps of the parameter. premier and dernier repeat the expected ends independently
// of the table, so a change to either end fails the test.
struct Courbe {
  const char* nom;
  const float* table;
  int n;
  float premier, dernier;
};

const Courbe kCourbes[] = {
    {"FreqFiltreDynamique", sTableFreqFiltreDynamique, 11, 5, 18000},
    {"ResFiltreDynamiqueRes", sTableResFiltreDynamiqueRes, 11, 0.2f, 40},
    {"ResFiltreDynamiqueSelf", sTableResFiltreDynamiqueSelf, 11, 0.1f, 4},
    {"TempsDelayLFO", sTableTempsDelayLFO, 11, 0, 10000},
    {"TempsDecay", sTableTempsDecay, 11, 0.2f, 10000},
    {"TempsRelease", sTableTempsRelease, 11, 0.2f, 15000},
    {"TempsGlide", sTableTempsGlide, 11, 1, 5000},
    {"TempsPreDelay", sTableTempsPreDelay, 11, 1, 700},
    {"TempsDelayLfo", sTableTempsDelayLfo, 11, 0.01f, 5000},
    {"TempsTrack", sTableTempsTrack, 11, 1, 500},
    {"FreqPhaser", sTableFreqPhaser, 11, 1000, 8000},
    {"FreqFiltreStatique", sTableFreqFiltreStatique, 11, 50, 20000},
    {"FreqFiltreStatiqueHPF", sTableFreqFiltreStatiqueHPF, 11, 30, 10000},
    {"GainFiltreStatique", sTableGainFiltreStatique, 11, -30, 30},
    {"ResFiltreStatique", sTableResFiltreStatique, 7, 0.3f, 2},
    {"Niv10", sTableNiv10, 11, 0, 1},
    {"Niv05", sTableNiv05, 11, 0, 0.7f},
    {"Niv20", sTableNiv20, 11, 0, 2},
    {"Width", sTableWidth, 11, 0, 1},
    {"Resonnance", sTableResonnance, 11, 0.7f, 20},
    {"PenteRes", sTablePenteRes, 11, 0, 20},
    {"SeuilAbsVoise", sTableSeuilAbsVoise, 11, -15, 15},
    {"SeuilGate", sTableSeuilGate, 11, -100, 0},
    {"SeuilVoise", sTableSeuilVoise, 11, -30, 5},
    {"HystVoise", sTableHystVoise, 11, 0, 10},
    {"FreqLfo", sTableFreqLfo, 13, 0.0005f, 100},
    {"ClkRate", sTableClkRate, 14, 0.1f, 48},
    {"NbrClock", sTableNbrClock, 10, 2, 128},
    {"PitchBendRange", sTablePitchBendRange, 15, 0, 48},
    {"LowFreqOsc1", sTableLowFreqOsc1, 11, 1, 16.35f},
    {"LowFreqOsc3", sTableLowFreqOsc3, 11, 0.02f, 4},
};

TEST(Courbes, EndPointsAndValuesOutsideTheRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const Courbe& c : kCourbes) {
    // NaN has to land on the first value together with the negatives, since no table index can be
    // derived from it.
    for (float x : {0.0f, -0.5f, -inf, nan})
      EXPECT_EQ(ParamVersTable(x, c.table, c.n), c.premier) << c.nom << " " << x;
    for (float x : {1.0f, 1.5f, inf})
      EXPECT_EQ(ParamVersTable(x, c.table, c.n), c.dernier) << c.nom << " " << x;
    // Just below 1 stays on the last segment.
    float presque = ParamVersTable(0.99999994f, c.table, c.n);
    // This x is about 6e-8 below 1. With 11 points that is 6e-7 of the last segment, well inside
    // the allowed 1e-5 of its height; the extra 1e-6 absorbs float rounding.
    EXPECT_NEAR(presque, c.dernier, std::fabs(c.dernier - c.table[c.n - 2]) * 1e-5 + 1e-6) << c.nom;
    // Every break point is met exactly, and the inverse answers its position (rising tables).
    for (int i = 0; i < c.n; ++i) {
      // Point i sits at i / (n - 1), so point 5 of an 11-point table is at 0.5.
      float x = static_cast<float>(i) / static_cast<float>(c.n - 1);
      // Rounding in x can push the lookup slightly into the next segment, where the error grows
      // with the next point's size; hence the scale comes from point i + 1, or from the last point
      // itself at the end, and never drops below 1.
      float echelle = std::fmax(1.0f, std::fabs(c.table[i < c.n - 1 ? i + 1 : i]));
      EXPECT_NEAR(ParamVersTable(x, c.table, c.n), c.table[i], echelle * 1e-6) << c.nom << " " << i;
    }
    EXPECT_EQ(TableVersParam(c.dernier, c.table, c.n), 1.0f) << c.nom;
    // Doubling alone would not leave the range of SeuilGate, whose last value is 0; the added 1
    // puts the argument above the end there too.
    EXPECT_EQ(TableVersParam(c.dernier * 2 + 1, c.table, c.n), 1.0f) << c.nom;
    EXPECT_EQ(TableVersParam(c.premier - 1, c.table, c.n), 0.0f) << c.nom;
    EXPECT_EQ(TableVersParam(nan, c.table, c.n), 0.0f) << c.nom;
  }
}

TEST(Courbes, SpotValuesAtTheMiddle) {
  struct Cas {
    const char* nom;
    float valeur, attendu;
  };
  // With 11 points 0.5 falls exactly on entry 5, with 13 on entry 6 and with 7 on entry 3. The
  // 14-point clock table has no middle entry: 0.5 * 13 = 6.5, so 6.0 is the mean of entries 6 and
  // 7. The second argument picks the table for the filter resonance and for the equaliser
  // frequency.
  const Cas cas[] = {
      {"cutoff", ParamVersFreqFiltreDynamique(0.5f), 300},
      {"decay", ParamVersTempsDecay(0.5f), 100},
      {"attack", ParamVersTempsAttack(0.5f), 100},
      {"release", ParamVersTempsRelease(0.5f), 100},
      {"phaser", ParamVersFreqPhaser(0.5f), 2700},
      {"glide", ParamVersTempsGlide(0.5f), 200},
      {"LFO", ParamVersTable(0.5f, sTableFreqLfo, 13), 1.0f},
      {"clock", ParamVersTable(0.5f, sTableClkRate, 14), 6.0f},
      {"pre-delay", ParamVersTempsPreDelai(0.5f), 20},
      {"equaliser gain at 0.4", ParamVersGainFiltreStatique(0.4f), 3},
      {"equaliser gain at 0.5", ParamVersGainFiltreStatique(0.5f), 0},
      {"equaliser Q", ParamVersResFiltreStatique(0.5f), 0.7f},
      {"width", ParamVersWidth(0.37f), 0.37f},
      {"resonance, resonant mode", ParamVersResFiltreDynamique(0.5f, 0.0f), 5},
      {"resonance, self-oscillation mode", ParamVersResFiltreDynamique(0.5f, 0.5f), 1.5f},
      {"equaliser high-pass", ParamVersFreqFiltreStatique(0.5f, 1), 700},
      {"equaliser frequency", ParamVersFreqFiltreStatique(0.5f, 0), 1000},
  };
  for (const Cas& c : cas) EXPECT_FLOAT_EQ(c.valeur, c.attendu) << c.nom;
}

TEST(Courbes, Inverses) {
  EXPECT_EQ(FreqFiltreDynamiqueVersParam(300), 0.5f);
  // The gain curve is not monotonic: it reaches 3 at 0.4 and is back to 0 at 0.5, so the value 1
  // is met more than once. The answer lies on the segment from 0.3 to 0.4, 7/9 of the way along:
  // (3 + 7/9) / 10 = 34/90.
  EXPECT_NEAR(GainFiltreStatiqueVersParam(1.0f), 34.0f / 90.0f, 1e-6);  // first rising segment wins
  EXPECT_EQ(TempsDecayVersParam(100), 0.5f);
  EXPECT_EQ(FreqPhaserVersParam(2700), 0.5f);
  EXPECT_EQ(TempsGlideVersParam(200), 0.5f);
  // 2 Hz is halfway between entry 6 (1 Hz) and entry 7 (3 Hz), which gives 6.5 / 12 = 13/24.
  EXPECT_NEAR(FreqLfoVersParam(2.0f), 13.0f / 24.0f, 1e-6);
  EXPECT_NEAR(ClkRateVersParam(6.0f), 0.5f, 1e-6);
  // 43/72 of 9 segments is 5.375, three eighths of the way into the segment after entry 5.
  EXPECT_NEAR(NbrClockVersParam(11), 43.0f / 72.0f, 1e-6);
  EXPECT_EQ(PitchBendRangeVersParam(12), 12.0f / 14.0f);
  EXPECT_NEAR(WidthVersParam(0.25f), 0.25f, 1e-6);
  EXPECT_NEAR(Niv10VersParam(0.5f), 0.5f, 1e-6);
  // The mode has to be the same as in the forward conversion: 1.5 sits at 0.5 only on the
  // self-oscillation curve.
  EXPECT_EQ(ResFiltreDynamiqueVersParam(1.5f, 0.5f), 0.5f);
  EXPECT_EQ(FreqFiltreStatiqueVersParam(1000), 0.5f);
  // Round trip through the middle of a segment.
  for (float x : {0.13f, 0.42f, 0.77f}) EXPECT_NEAR(TempsReleaseVersParam(ParamVersTempsRelease(x)), x, 1e-5);
  int index = -1;
  EXPECT_EQ(AccrochageTable(99.995f, sTableTempsDecay, 11, &index),
            100.0f);  // a hair under a point snaps onto it
  EXPECT_EQ(index, 5);
  // A value between two points is replaced by a point of the table, here 120 by entry 5 again, and
  // not interpolated.
  EXPECT_EQ(AccrochageTable(120, sTableTempsDecay, 11, &index), 100.0f);
  // Values outside the table take the nearest end, and index then reports 0 or n - 1 = 10.
  EXPECT_EQ(AccrochageTable(0.0f, sTableTempsDecay, 11, &index), 0.2f);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(AccrochageTable(1e9f, sTableTempsDecay, 11, &index), 10000.0f);
  EXPECT_EQ(index, 10);
}

TEST(Courbes, CountsRangesAndLevels) {
  char texte[kTailleTexteConversion];
  struct CasBend {
    float x;
    float s;
    const char* texte;
  };
  // The range comes out in whole semitones: 0.93 * 14 = 13.02, which is 0.02 of the way from 23 to
  // 48, or 23.5, and is answered as 24. Multiples of 12 are shown in octaves, except 0, which
  // stays in semitones.
  const CasBend bends[] = {{0.95f, 31, "31 st"},      {12.0f / 14, 12, "1 oct"}, {0.93f, 24, "2 oct"},
                           {13.0f / 14, 23, "23 st"}, {1, 48, "4 oct"},          {0, 0, "00 st"},
                           {NAN, 0, "00 st"}};
  for (const CasBend& c : bends) {
    EXPECT_EQ(ParamVersPitchBendRange(c.x, texte), c.s) << c.x;
    EXPECT_STREQ(texte, c.texte);
  }
  struct CasHorloge {
    float x, n, xApres;
  };
  // The count is rounded and x is rewritten to the position of the rounded count, so that
  // parameter and value agree: 0.6 gives 11 and x moves to 43/72, about 0.597. NaN is replaced by
  // 0 in x as well.
  const CasHorloge horloges[] = {
      {1, 128, 1}, {0.5f, 7, 0.5f}, {0.6f, 11, 43.0f / 72}, {0, 2, 0}, {NAN, 2, 0}};
  for (const CasHorloge& c : horloges) {
    float x = c.x;
    EXPECT_EQ(ParamVersNbrClock(&x), c.n) << c.x;
    EXPECT_NEAR(x, c.xApres, 1e-6) << c.x;
  }
  struct CasRange {
    int kind;
    float x;
    int code;
    const char* texte;
  };
  // The same x means different ranges for different kinds, so the kind must be known before a code
  // can be chosen. Codes are not one per octave: 7 is -2, 9 is -1, 11 is 0 and 15 is +2. NaN reads
  // as the lowest position.
  const CasRange ranges[] = {{0, 0.1f, 0, "Low"},      {0, 0.2f, 6, "-3 oct."},  {0, 0.9f, 18, "+5 oct."},
                             {1, 0.4f, 4, "-5 oct."},  {1, 0.7f, 9, "-1 oct."},  {2, 0.0f, 7, "-2 oct."},
                             {5, 0.55f, 11, "0 oct."}, {5, 1.0f, 15, "+2 oct."}, {0, NAN, 0, "Low"}};
  for (const CasRange& c : ranges) {
    EXPECT_EQ(ParamVersRangeOsc(c.kind, c.x, texte), c.code) << c.kind << " " << c.x;
    EXPECT_STREQ(texte, c.texte);
  }
  EXPECT_FLOAT_EQ(ParamVersNiv10(0.5f, texte), 0.5f);
  EXPECT_STREQ(texte, "50.00");
  // The percentage already shows as 100, without decimals, slightly before the end of the travel.
  ParamVersNiv10(0.995f, texte);
  EXPECT_STREQ(texte, "100");
  // The text shows the position, 0.50, while the returned level follows the curve, 0.23.
  EXPECT_FLOAT_EQ(ParamVersNiv05(0.5f, texte), 0.23f);
  EXPECT_STREQ(texte, "0.50");
  // The bottom of the gate threshold is -100 as a number but is displayed as minus infinity.
  EXPECT_EQ(ParamVersSeuilGate(0.0f, texte), -100.0f);
  EXPECT_STREQ(texte, "-inf");
}

TEST(Courbes, TempoDivisions) {
  char texte[kTailleTexteConversion];
  // The parameter moves through the list in steps of 1/22: 0.5 gives step 11 and 0.6 gives 13.2,
  // cut to step 13. Step 21 and 1.0 share the last value, so the top end cannot run past the list.
  EXPECT_EQ(ParamToSyncLfo(0.6f), 1.0f);
  EXPECT_EQ(ParamToSyncLfo(0.5f), -3.0f);
  EXPECT_EQ(ParamToSyncLfo(0.0f), -128.0f);
  EXPECT_EQ(ParamToSyncLfo(NAN), -128.0f);
  EXPECT_EQ(ParamToSyncLfo(21.0f / 22), 9.0f);
  EXPECT_EQ(ParamToSyncLfo(1.0f), 9.0f);
  EXPECT_EQ(ParamToSyncLfo(1.0f / 22), -64.0f);

  // The sign carries the direction: a positive number multiplies the tempo and a negative one
  // divides it. So -128 reads Tmp/128, and -5/3 reads Tmp*3/5.
  EXPECT_EQ(ParamToDecompositionTempoDelay(texte, 0.56f), 1.0f);
  EXPECT_STREQ(texte, "Tmp");
  EXPECT_EQ(ParamToDecompositionTempoDelay(texte, 1.0f), 8.0f);
  EXPECT_STREQ(texte, "Tmp*8");
  EXPECT_EQ(ParamToDecompositionTempoDelay(texte, 0.0f), -128.0f);
  EXPECT_STREQ(texte, "Tmp/128");
  EXPECT_EQ(ParamToDecompositionTempoDelay(texte, 0.45f), -5.0f / 3);  // entry 16
  EXPECT_STREQ(texte, "Tmp*3/5");
  EXPECT_EQ(ParamToDecompositionTempoClk(texte, 0.5f), 1.0f);
  EXPECT_STREQ(texte, "Tmp");
  EXPECT_EQ(ParamToDecompositionTempoClk(texte, 1.0f), 8.0f);
  EXPECT_STREQ(texte, "Tempo*8");
  EXPECT_EQ(ParamToDecompositionTempoClk(texte, 0.0f), -8.0f);
  EXPECT_STREQ(texte, "Tmp/8");
  EXPECT_EQ(ParamToDecompositionTempoClk(texte, NAN), -8.0f);
  // The clock tables are the delay tables without their first four entries.
  for (int i = 0; i < kNbrDecompTempoClk; ++i) {
    EXPECT_EQ(sTableDecompTempoClk[i], sTableDecompTempoDelay[i + 4]) << i;
    EXPECT_STREQ(sTableDecompTempoAffClk[i], sTableDecompTempoAffDelay[i + 4]) << i;
  }
  EXPECT_EQ(sTableDecompTempoDelay[20], 1.0f);
  EXPECT_STREQ(sTableDecompTempoAffDelay[20], "");
  EXPECT_EQ(sTableDecompTempoDelay[24], 5.0f / 3.0f);
}

using ConversionsCoeur = CoeurFixture;

TEST_F(ConversionsCoeur, FineTuneAndTune) {
  char texte[kTailleTexteConversion];
  // The result is a frequency ratio. The full travel is one semitone down to one semitone up, a
  // semitone being 2^(1/12) = 1.05946, and the text gives the percentage of a semitone. The text
  // pointer may be null.
  EXPECT_EQ(coeur->ParamVersFineTune(0.5f, texte), 1.0f);
  EXPECT_STREQ(texte, "+0 %");
  coeur->ParamVersFineTune(0.25f, texte);
  EXPECT_STREQ(texte, "-50 %");
  EXPECT_NEAR(coeur->ParamVersFineTune(0.0f, nullptr), 1.0 / 1.0594630943592953, 1e-7);
  EXPECT_NEAR(coeur->ParamVersFineTune(1.0f, nullptr), 1.0594630943592953, 1e-7);

  struct Cas {
    float x;
    int alt;
    int shift;
    const char* texte;
    float ecrit;
  };
  // The travel covers 24 semitones around 0.5: 0.52 is 0.02 * 24 = 0.48. With alt alone the tune
  // snaps to whole semitones and x is rewritten, so 0.53 (0.72) becomes 1 and 13/24, and 0.2
  // (-7.2) becomes -7 and 5/24. Adding shift cancels the snapping.
  const Cas cas[] = {{0.52f, 0, 0, "0.48", 0.52f},      {0.52f, 1, 0, "0.00", 0.5f},
                     {0.53f, 1, 0, "1.00", 13.0f / 24}, {0.52f, 1, 1, "0.48", 0.52f},
                     {0.2f, 1, 0, "-7.00", 5.0f / 24},  {NAN, 0, 0, "-12.00", 0.0f}};
  for (const Cas& c : cas) {
    coeur->SetModificateurs(c.alt, c.shift, 0, 0);
    float x = c.x;
    float rapport = coeur->ParamVersTuneOsc(0, &x, texte, 0, 0, 1);
    EXPECT_STREQ(texte, c.texte) << c.x << " " << c.alt << c.shift;
    EXPECT_FLOAT_EQ(x, c.ecrit);
    // The ratio is rebuilt from the displayed semitones, so text and returned value are checked
    // against each other.
    EXPECT_NEAR(rapport, std::pow(1.0594630943592953, std::atof(c.texte)), 1e-5);
  }
  coeur->SetModificateurs(0, 0, 0, 0);
  float x = 0.0f;
  // An x of 0 is -12 semitones, which raises the flag; the low-frequency call below has to lower
  // it again.
  coeur->ParamVersTuneOsc(0, &x, texte, 0, 0, 0);
  EXPECT_EQ(coeur->TuneSousMoins10(), 1);
  // Low-frequency mode.
  x = 0.5f;
  EXPECT_FLOAT_EQ(coeur->ParamVersTuneOsc(0, &x, texte, 0, 1, 0), 5.0f);
  EXPECT_STREQ(texte, "5.00");
  EXPECT_EQ(coeur->TuneSousMoins10(), 0);
  // Each of these two oscillators has its own low-frequency curve: the same 0.5 gives 5 Hz for
  // oscillator 0 and 0.1 Hz for oscillator 1.
  EXPECT_FLOAT_EQ(coeur->ParamVersTuneOsc(1, &x, texte, 0, 1, 0), 0.1f);
}

TEST_F(ConversionsCoeur, RatesInBeatsPerMinute) {
  // A value whose curve gives 2.005 Hz (on the 1..3 Hz segment).
  float x = (6.0f + 1.005f / 2.0f) / 12.0f;
  float f = coeur->ParamVersFreqLfo(&x, 0, nullptr);
  EXPECT_NEAR(f, 2.005f, 1e-4);
  EXPECT_STREQ(coeur->ConvertParamToValue(22, x), "2.01");
  // With this option on, rates snap to whole beats per minute: 2.005 Hz is 120.3 BPM, rounded to
  // 120, hence 2 Hz, and y is moved to 6.5 / 12 = 13/24.
  coeur->setParameter(235, 1.0f);  // FREQ_AS_BPM
  float y = x;
  f = coeur->ParamVersFreqLfo(&y, 0, nullptr);
  EXPECT_FLOAT_EQ(f, 2.0f);
  EXPECT_STREQ(coeur->ConvertParamToValue(22, x), "120.00");
  EXPECT_NEAR(y, 13.0f / 24.0f, 1e-6);
  // Shift suspends the rounding while the display stays in BPM, so y must come back untouched. The
  // modifiers remain set in the core until they are reset below.
  coeur->SetModificateurs(0, 1, 0, 0);  // fine adjust
  y = x;
  f = coeur->ParamVersFreqLfo(&y, 0, nullptr);
  EXPECT_NEAR(f, 2.005f, 1e-4);
  EXPECT_EQ(y, x);
  EXPECT_STREQ(coeur->ConvertParamToValue(22, x), "120.30");
  coeur->SetModificateurs(0, 0, 0, 0);
  // Clock: 6 Hz is 360 BPM; exact mode keeps the value.
  y = 0.5f;
  EXPECT_FLOAT_EQ(coeur->ParamVersClkRate(&y, 1, nullptr), 6.0f);
  EXPECT_STREQ(coeur->ConvertParamToValue(39, 0.5f), "360.00");
  // Low-frequency oscillator tune rounded to whole BPM.
  char texte[kTailleTexteConversion];
  y = 0.52f;
  float hz = coeur->ParamVersTuneOsc(0, &y, texte, 0, 1, 0);
  EXPECT_NEAR(hz, 5.2f, 1e-5);  // 5.2 Hz is exactly 312 BPM
  EXPECT_STREQ(texte, "312.00");
}

}  // namespace
}  // namespace tolv
