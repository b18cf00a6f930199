/*
 * Turns a filter request (frequency, resonance, gain) into IIR design settings and the length,
 * position, window and volume of a correction, by interpolating precomputed grids. Each grid-based
 * InitParamTable function first presets the request itself as the design, so an early exit still
 * leaves usable settings. It then locates the request on the grid axes, and a
 * RechercheInterpolation function blends the surrounding corners into the shared stEtatGrille12dB.
 * The located indices and fractions must therefore be written before the lookup, and the sinc
 * length is read after it. The loudness shelves use no grid, only one-dimensional tables.
 */
#include "dsp/filters/Grilles12dB.h"

#include <algorithm>
#include <cmath>

namespace tolv {
namespace {

// One grid point taking part in an interpolation: its flat index, its weight, and whether it is
// the lower (0) or upper (1) neighbour along frequency, resonance and gain.
struct Coin {
  int index;
  float poids;
  int df, dr, dg;
};

// Up to eight corners around the located point; an axis at its last point
// contributes its point alone (fraction 0, nothing read past the axis).
int Coins(const stGrilleFiltrage12dB& g, const stEtatGrille12dB& e, Coin* coins, bool* dernierF,
          bool* dernierR, bool* dernierG) {
  *dernierF = e.iFreq >= g.nFreq - 1;
  *dernierR = e.iRes >= g.nRes - 1;
  *dernierG = e.iGain >= g.nGain - 1;
  const float fF = *dernierF ? 0.0f : e.fFreq;
  const float fR = *dernierR ? 0.0f : e.fRes;
  const float fG = *dernierG ? 0.0f : e.fGain;
  int n = 0;
  // The nesting order is relied on elsewhere: coins[0] is the lower corner on all axes, and when a
  // single axis varies coins[1] is its next point.
  for (int df = 0; df <= (*dernierF ? 0 : 1); ++df)
    for (int dr = 0; dr <= (*dernierR ? 0 : 1); ++dr)
      for (int dg = 0; dg <= (*dernierG ? 0 : 1); ++dg) {
        // Gain varies fastest and frequency slowest. With nRes = 6 and nGain = 31, point (2, 3, 4)
        // is (2 * 6 + 3) * 31 + 4 = 469.
        const int index = ((e.iFreq + df) * g.nRes + e.iRes + dr) * g.nGain + e.iGain + dg;
        // The weights add up to 1. Fractions 0.25, 0.5 and 0 give the lower corner 0.75 * 0.5 * 1
        // = 0.375.
        const float poids = (df ? fF : 1.0f - fF) * (dr ? fR : 1.0f - fR) * (dg ? fG : 1.0f - fG);
        coins[n++] = {index, poids, df, dr, dg};
      }
  return n;
}

// Grids mark "use the request" with special values. Resonances and frequencies do it with 0 or
// less.
inline float ResOuRequete(float v, float requete) { return v <= 0.0f ? requete : v; }
// In the 3D grids a gain of exactly 0 is the mark.
inline float GainOuRequete3D(float v, float requete) { return v == 0.0f ? requete : v; }
// Here the mark is -400 or less, so a stored gain of 0 counts as a real 0 dB.
inline float GainOuRequete2D(float v, float requete) { return v <= -400.0f ? requete : v; }

// Interpolated correction settings shared by every lookup.
void ReglagesCorrection(const stGrilleFiltrage12dB& g, const Coin* coins, int n, stEtatGrille12dB* e) {
  float position = 0.0f, fraction = 0.0f;
  int indexSinc = 0;
  for (int i = 0; i < n; ++i) {
    position += coins[i].poids * g.decalSinCard[coins[i].index];
    fraction += coins[i].poids * g.tauxFenetre[coins[i].index];
    // The index selects a table entry and cannot be blended, so the largest one among the corners
    // wins.
    if (i == 0 || g.longSinCard[coins[i].index] > indexSinc) indexSinc = g.longSinCard[coins[i].index];
  }
  e->position = position;
  e->fraction = fraction;
  e->indexSinc = BorneIndexSinc(indexSinc);
}

// The blended length is rounded to the nearest integer before it is bounded: lengths 64 and 32
// with weights 0.75 and 0.25 give 56.
int LongueurInterpolee(const stGrilleFiltrage12dB& g, const Coin* coins, int n) {
  float l = 0.0f;
  for (int i = 0; i < n; ++i) l += coins[i].poids * static_cast<float>(g.longCorr[coins[i].index]);
  return BorneLongueurCorrection(static_cast<int>(l + 0.5f));
}

// Has to run after the lookup, which chooses indexSinc; the index is bounded again before it
// addresses the size table.
void SinusCardinalDepuisIndex(stEtatGrille12dB* e) {
  e->indexSinc = BorneIndexSinc(e->indexSinc);
  e->longueurSinc = sTableTailleSinCard[e->indexSinc];
}

// Largest i with x >= axe[i] (0 when below the first point), fraction towards i+1;
// fraction 0 at the last point.
void Localise(const float* axe, int n, float x, int* index, float* fraction) {
  // The axis must ascend, since the last point passed wins. Below the first point the fraction is
  // negative; InitParamTableLoud absorbs that by limiting the positions it derives from it.
  int t = 0;
  for (int i = 0; i < n; ++i)
    if (x >= axe[i]) t = i;
  *index = t;
  if (t >= n - 1)
    *fraction = 0.0f;
  else
    *fraction = (x - axe[t]) / (axe[t + 1] - axe[t]);
}

void Preset(stJeuParametres12dB* p, float res1, float res2, float f, float g, int code) {
  *p = {res1, res2, f, g, code};
}

// IIR parameters weighted over the corners, each stored "request" value replaced
// by the request.
template <typename GainOuRequete>
void InterpoleIIR(const stGrilleFiltrage12dB& g, const stRequete12dB& r, const Coin* coins, int n,
                  GainOuRequete gainOuRequete, stEtatGrille12dB* e) {
  // Marks are replaced corner by corner before weighting. With stored frequencies 1000 (weight
  // 0.75) and 0 (weight 0.25) and a request of 1200, the result is 750 + 300 = 1050.
  float res1 = 0.0f, res2 = 0.0f, freq = 0.0f, gain = 0.0f;
  for (int i = 0; i < n; ++i) {
    const int k = coins[i].index;
    const float p = coins[i].poids;
    res1 += p * ResOuRequete(g.res1IIR[k], r.resonance);
    res2 += p * ResOuRequete(g.res2IIR[k], r.resonance);
    freq += p * ResOuRequete(g.freqIIR[k], r.frequence);
    gain += p * gainOuRequete(g.gainIIR[k], r.gain);
  }
  e->iir.res1 = res1;
  e->iir.res2 = res2;
  e->iir.frequence = freq;
  e->iir.gain = gain;
}

}  // namespace

// echelle stretches the whole axis. With points 1000 and 2000 and a scale of 2, 2500 lies at (2500
// - 2000) / 2000 = 0.25. On false, index and fraction are left untouched and must not be used.
bool LocaliseFrequence(const float* axe, int n, float f, float echelle, int* index, float* fraction) {
  if (f < echelle * axe[0]) return false;
  int t = 0;
  for (int i = 0; i < n; ++i)
    if (f >= echelle * axe[i]) t = i;
  *index = t;
  *fraction = t >= n - 1 ? 0.0f : (f - echelle * axe[t]) / (echelle * (axe[t + 1] - axe[t]));
  return true;
}

// A fraction of -0.2 later gives weights 1.2 and -0.2, which still add up to 1.
void LocaliseResonance(const float* axe, int n, float r, int* index, float* fraction) {
  int v = 0;
  for (int i = 0; i < n; ++i)
    if (r >= axe[i]) v = i;
  *index = v;
  // Below the first point the fraction goes negative: linear extrapolation.
  *fraction = v >= n - 1 ? 0.0f : (r - axe[v]) / (axe[v + 1] - axe[v]);
}

// Both gain axes end within +-32 dB; a gain held within +-100 dB lands on the same
// end points and keeps the index conversion within an int.
namespace {
float GainBorne(float g) { return std::min(100.0f, std::max(-100.0f, g)); }
}  // namespace

void LocaliseGainBell(float g, int* index, float* fraction) {
  g = GainBorne(g);
  // Points are 2 dB apart with 0 dB at index 15: +3 dB gives 16 and fraction 0.5, -3 dB gives 13
  // and 0.5. The small offset keeps a gain that rounding left just under a grid point from
  // dropping to the one before.
  int w = static_cast<int>(g / 2.0f + 0.0001f + 15.0f);
  float f = g / 2.0f - static_cast<float>(w) + 15.0f;
  if (w < 0) w = 0, f = 0.0f;
  if (w >= 30) w = 30, f = 0.0f;
  *index = w;
  *fraction = f;
}

// Gain axis of the shelves: -30..0 dB at points 0..15, 0..+28 dB at points 16..30.
void LocaliseGainShelf(float g, int* index, float* fraction) {
  g = GainBorne(g);
  // The conversion truncates towards zero, which is why the two signs need different offsets
  // below.
  const int v = static_cast<int>(g / 2.0f + 0.001f);
  int w;
  float f;
  if (g >= 0.0f) {
    // +5 dB gives v = 2, index 18 and fraction 0.5. Exactly 0 dB lands on point 16.
    w = v + 16;
    f = g / 2.0f - static_cast<float>(v);
  } else {
    // -5 dB gives v = -2, index 12 and fraction 0.5, halfway between -6 and -4 dB. Tiny cuts
    // approach point 15, so 0 dB has a separate point for each side.
    w = v + 14;
    f = g / 2.0f - static_cast<float>(v) + 1.0f;
  }
  if (w < 0) w = 0, f = 0.0f;
  if (w >= 30) w = 30, f = 0.0f;
  *index = w;
  *fraction = f;
}

// Linear reading of a table over x in 0..1 (single precision, as the grids were made).
static float LitTableLineaire(float x, const float* table, int n) {
  // The ends are handled first, so that i + 1 below stays inside the table.
  if (x >= 1.0f) return table[n - 1];
  if (x <= 0.0f) return table[0];
  const float a = static_cast<float>(n - 1) * x;
  const int i = static_cast<int>(a);
  return table[i] + (table[i + 1] - table[i]) * (a - static_cast<float>(i));
}

// Blends up to eight corners around the indices already stored in e. iir.code must hold the preset
// code on entry, because it is kept when the corners disagree. codeSommet is a code to force in
// one edge case, or 0 for none.
void RechercheInterpolation3D(const stGrilleFiltrage12dB& g, const stRequete12dB& r, int codeSommet,
                              stEtatGrille12dB* e) {
  e->iirOn = 1;
  Coin coins[8];
  bool dF, dR, dG;
  const int n = Coins(g, *e, coins, &dF, &dR, &dG);
  // Number of axes that still have a next point; the corner count is 2 to that power.
  const int variables = !dF + !dR + !dG;

  // Correction length: no correction when one of the checked corners has none.
  if (variables == 0) {
    e->longueur = BorneLongueurCorrection(g.longCorr[coins[0].index]);
  } else {
    bool sans = false;
    for (int i = 0; i < n; ++i) {
      const Coin& c = coins[i];
      // With three varying axes the four lower-frequency corners are checked. With fewer, it is
      // the lower side of the first varying axis in the order gain, resonance, frequency.
      const bool controle = variables == 3 ? c.df == 0 : (!dG ? c.dg == 0 : (!dR ? c.dr == 0 : c.df == 0));
      if (controle && g.longCorr[c.index] < 1) sans = true;
    }
    // A checked corner without correction forces 0 instead of being averaged in, which would give
    // a shortened length.
    e->longueur = sans ? 0 : LongueurInterpolee(g, coins, n);
  }
  ReglagesCorrection(g, coins, n, e);
  float volume = 0.0f;
  for (int i = 0; i < n; ++i) volume += coins[i].poids * g.vol[coins[i].index];
  e->volume = volume;

  // Design code.
  bool unCode1 = false, egaux = true;
  for (int i = 0; i < n; ++i) {
    // Code 1 on a single corner turns the IIR off, whatever the weights; the parameters then keep
    // their preset values.
    if (g.typeIIR[coins[i].index] == 1) unCode1 = true;
    if (g.typeIIR[coins[i].index] != g.typeIIR[coins[0].index]) egaux = false;
  }
  if (unCode1) e->iirOn = 0;
  if (variables == 1 && !dF) {
    // Along frequency alone: the lower point's code is taken only when the next
    // one holds the preset code.
    if (g.typeIIR[coins[1].index] == e->iir.code) e->iir.code = g.typeIIR[coins[0].index];
  } else if (egaux) {
    e->iir.code = g.typeIIR[coins[0].index];
  }
  // Applies when only resonance still varies, at the last frequency and the last gain. The bell
  // passes 10 here, the shelves pass 0.
  if (variables == 1 && dF && dG && e->iirOn && codeSommet != 0) e->iir.code = codeSommet;
  if (!e->iirOn) return;

  // IIR parameters, with the stored "request" values replaced by the request (also
  // at the very last point, where a copied 0 would design at 0 Hz and Q 0).
  InterpoleIIR(g, r, coins, n, GainOuRequete3D, e);
}

// Lookup over frequency and resonance; the caller sets the gain index to 0. iirOn stays 0 unless
// the corners allow a design.
void RechercheInterpolation2D(const stGrilleFiltrage12dB& g, const stRequete12dB& r, stEtatGrille12dB* e) {
  e->iirOn = 0;
  Coin coins[8];
  bool dF, dR, dG;
  const int n = Coins(g, *e, coins, &dF, &dR, &dG);
  const int bas = coins[0].index;
  // A stored code of 0 leaves the caller's preset in place.
  if (g.typeIIR[bas] != 0) e->iir.code = g.typeIIR[bas];
  bool sans = g.longCorr[bas] < 1;
  int diagonale = -1;
  for (int i = 1; i < n; ++i) {
    // Only the two corners at the lower frequency can cancel the correction.
    if (coins[i].df == 0 && coins[i].dr == 1 && g.longCorr[coins[i].index] < 1) sans = true;
    if (coins[i].df == 1 && coins[i].dr == 1) diagonale = coins[i].index;
  }
  e->longueur = sans ? 0 : LongueurInterpolee(g, coins, n);
  ReglagesCorrection(g, coins, n, e);
  // The diagonal corner exists only when both axes still have a next point; otherwise the lower
  // corner decides alone.
  if (g.typeIIR[bas] == 1 || (diagonale >= 0 && g.typeIIR[diagonale] == 1)) return;
  e->iirOn = 1;
  InterpoleIIR(g, r, coins, n, GainOuRequete2D, e);
}

// Lookup along frequency alone, with the resonance and gain indices set to 0 by PremierOrdre.
void RechercheInterpolation1D(const stGrilleFiltrage12dB& g, const stRequete12dB& r, stEtatGrille12dB* e) {
  e->iirOn = 0;
  Coin coins[8];
  bool dF, dR, dG;
  const int n = Coins(g, *e, coins, &dF, &dR, &dG);
  const int bas = coins[0].index;
  if (g.typeIIR[bas] != 0) e->iir.code = g.typeIIR[bas];
  e->longueur = g.longCorr[bas] < 1 ? 0 : LongueurInterpolee(g, coins, n);
  ReglagesCorrection(g, coins, n, e);
  if (g.typeIIR[bas] == 1) return;
  e->iirOn = 1;
  // A lower point that stands for the request gives the request.
  auto lineaire = [&](const float* t, bool gainTable, float requete) {
    const bool marque = gainTable ? t[bas] <= -400.0f : t[bas] <= 0.0f;
    if (marque) return requete;
    // At the last frequency there is no second corner to read.
    if (n < 2) return t[bas];
    const float suivant =
        gainTable ? GainOuRequete2D(t[coins[1].index], requete) : ResOuRequete(t[coins[1].index], requete);
    return coins[0].poids * t[bas] + coins[1].poids * suivant;
  };
  e->iir.res1 = lineaire(g.res1IIR, false, r.resonance);
  e->iir.res2 = lineaire(g.res2IIR, false, r.resonance);
  e->iir.frequence = lineaire(g.freqIIR, false, r.frequence);
  e->iir.gain = lineaire(g.gainIIR, true, r.gain);
}

void InitParamTableShelf(const stContexteGrille12dB& c, int kind, const stRequete12dB& r,
                         stEtatGrille12dB* e) {
  // Kinds 11 and 13 are the low shelves; their design code is 8, against 6 for the high ones.
  const bool bas = kind == 11 || kind == 13;
  const int code = bas ? 8 : 6;
  Preset(&e->iir, r.resonance, r.resonance, r.frequence, r.gain, code);
  Preset(&e->surEch, r.resonance, r.resonance, r.frequence, r.gain, code);
  e->iirOn = 1;
  if (!c.correction) {
    e->longueur = 0;
    return;
  }
  // A low shelf with gain g is looked up as the high shelf with -g.
  stRequete12dB q = r;
  // Only the copy q is mirrored: a low shelf of +6 dB reads the grid at -6 dB, index 12.
  if (bas) q.gain = -r.gain;
  if (!LocaliseFrequence(sTableFreqShelf, 21, q.frequence, c.echelle, &e->iFreq, &e->fFreq)) {
    e->longueur = 0;
    return;
  }
  LocaliseResonance(sTableResShelf, 6, q.resonance, &e->iRes, &e->fRes);
  LocaliseGainShelf(q.gain, &e->iGain, &e->fGain);
  // Working on a copy lets the volume table be swapped without touching the shared grids: both
  // grids take their volumes from shelf.
  stGrilleFiltrage12dB grille = (kind == 10 || kind == 11) ? c.grilles->shelf : c.grilles->shelfIIR;
  grille.vol = c.grilles->shelf.vol;
  RechercheInterpolation3D(grille, q, 0, e);
  SinusCardinalDepuisIndex(e);
  if (e->iir.res2 == 0.0f) e->iir.res2 = e->iir.res1;
  if (bas) {
    // The codes found in the grid belong to high shelves, so the low-shelf code is put back,
    // except over code 1.
    if (e->iir.code != 1) e->iir.code = 8;
    e->iir.gain = r.gain;  // the grid's gain is not used for low shelves
  }
}

// Kind 19 presets a quarter of the resonance and half the gain: 2 and 6 dB become 0.5 and 3 dB.
// The second resonances are not set here and keep what e already held.
void InitParamTableBell(const stContexteGrille12dB& c, int kind, const stRequete12dB& r,
                        stEtatGrille12dB* e) {
  const float res = kind == 19 ? r.resonance / 4.0f : r.resonance;
  const float gain = kind == 19 ? r.gain / 2.0f : r.gain;
  Preset(&e->iir, res, e->iir.res2, r.frequence, gain, 12);
  e->surEch.res1 = res;
  e->surEch.frequence = r.frequence;
  e->surEch.gain = gain;
  e->surEch.code = 10;
  e->iirOn = 1;
  e->volume = 1.0f;
  if (!c.correction || r.frequence < c.echelle * 20.0f) {
    e->longueur = 0;
    return;
  }
  if (r.frequence > c.echelle * 20000.0f) {
    // Air band: the correction alone, steered by the gain.
    e->indexSinc = 12;
    e->longueurSinc = sTableTailleSinCard[12];
    e->fraction = 0.8f;
    int C = 0;
    float D = 0.0f;
    // At or above the last gain point D stays 0, as there is no next point to measure towards;
    // below the first point D goes negative and extrapolates.
    if (r.gain >= sTableGainProgAir[kPointsAir - 1]) {
      C = kPointsAir - 1;
    } else {
      for (int i = 0; i < kPointsAir - 1; ++i)
        if (r.gain >= sTableGainProgAir[i]) C = i;
      D = (r.gain - sTableGainProgAir[C]) / (sTableGainProgAir[C + 1] - sTableGainProgAir[C]);
    }
    // The 96 tables are the default, so a rate other than 44100, 48000 or 88200 uses them too.
    const float *decal = sTableDecalAir96, *longueur = sTableLongAir96, *vol = sTableVolAir96;
    if (c.fs == 44100.0f) decal = sTableDecalAir44, longueur = sTableLongAir44, vol = sTableVolAir44;
    if (c.fs == 48000.0f) decal = sTableDecalAir48, longueur = sTableLongAir48, vol = sTableVolAir48;
    if (c.fs == 88200.0f) decal = sTableDecalAir88, longueur = sTableLongAir88, vol = sTableVolAir88;
    // At the last point both ends of the interpolation are the same entry, which keeps the read
    // inside the tables.
    const int C1 = C < kPointsAir - 1 ? C + 1 : C;
    auto interp = [&](const float* t) { return t[C] + (t[C1] - t[C]) * D; };
    e->position = interp(decal);
    e->volume = interp(vol);
    // Truncated, unlike the grid lengths, which are rounded.
    e->longueur = BorneLongueurCorrection(static_cast<int>(interp(longueur)));
    Preset(&e->iir, interp(sTableResAir), e->iir.res2, interp(sTableFreqAir), interp(sTableGainAir), 10);
    Preset(&e->surEch, e->iir.res1, e->surEch.res2, e->iir.frequence, e->iir.gain, 10);
    // The parameters are filled in although the IIR is switched off.
    e->iirOn = 0;
    return;
  }
  LocaliseFrequence(sTableFreqBell, 21, r.frequence, c.echelle, &e->iFreq, &e->fFreq);
  LocaliseResonance(sTableResBell, 12, r.resonance, &e->iRes, &e->fRes);
  LocaliseGainBell(r.gain, &e->iGain, &e->fGain);
  // The lookup takes the unscaled request. For kind 19 the scaled values therefore remain in
  // surEch, and in iir only when a corner of code 1 stops the lookup early.
  RechercheInterpolation3D(c.grilles->bell, r, 10, e);
  SinusCardinalDepuisIndex(e);
}

void InitParamTableLp(const stContexteGrille12dB& c, const stRequete12dB& r, stEtatGrille12dB* e) {
  Preset(&e->iir, r.resonance, r.resonance, r.frequence, r.gain, 5);
  Preset(&e->surEch, r.resonance, r.resonance, r.frequence, r.gain, 5);
  e->iirOn = 1;
  // Cleared before the test, so that a request below the axis or without correction returns the
  // plain preset.
  e->longueur = 0;
  if (!c.correction || !LocaliseFrequence(sTableFreqLp, 24, r.frequence, c.echelle, &e->iFreq, &e->fFreq))
    return;
  LocaliseResonance(sTableResLp, 15, r.resonance, &e->iRes, &e->fRes);
  // The low-pass has no gain axis; index 0 and fraction 0 keep the corner computation on its
  // single plane.
  e->iGain = 0;
  e->fGain = 0.0f;
  RechercheInterpolation2D(c.grilles->lp, r, e);
  SinusCardinalDepuisIndex(e);
}

namespace {
// Shared body of the first-order low-pass (code 4, 24 frequencies) and high-pass (code 2, 16
// frequencies).
void PremierOrdre(const stContexteGrille12dB& c, const stRequete12dB& r, stEtatGrille12dB* e,
                  bool passeHaut) {
  const int code = passeHaut ? 2 : 4;
  Preset(&e->iir, r.resonance, r.resonance, r.frequence, r.gain, code);
  Preset(&e->surEch, r.resonance, r.resonance, r.frequence, r.gain, code);
  e->iirOn = 1;
  e->longueur = 0;
  const float* axe = passeHaut ? sTableFreqHp6 : sTableFreqLp6;
  const int n = passeHaut ? 16 : 24;
  if (!c.correction || !LocaliseFrequence(axe, n, r.frequence, c.echelle, &e->iFreq, &e->fFreq)) return;
  e->iRes = e->iGain = 0;
  e->fRes = e->fGain = 0.0f;
  // A copy, because the high-pass exchanges two of its table pointers below and the shared grid
  // must keep its own.
  stGrilleFiltrage12dB g = passeHaut ? c.grilles->hp6 : c.grilles->lp6;
  e->longueur = BorneLongueurCorrection(g.longCorr[e->iFreq]);
  if (passeHaut) {
    // Without correction at the lower point the high-pass keeps the request as its design, whereas
    // the low-pass goes on and may still take its IIR settings from the grid.
    if (e->longueur == 0) return;
    const float* t = g.res1IIR;  // the first-order high-pass reads its resonances crossed
    g.res1IIR = g.res2IIR;
    g.res2IIR = t;
  }
  RechercheInterpolation1D(g, r, e);
  SinusCardinalDepuisIndex(e);
}
}  // namespace

void InitParamTableLp6(const stContexteGrille12dB& c, const stRequete12dB& r, stEtatGrille12dB* e) {
  PremierOrdre(c, r, e, false);
}

void InitParamTableHp6(const stContexteGrille12dB& c, const stRequete12dB& r, stEtatGrille12dB* e) {
  PremierOrdre(c, r, e, true);
}

// Designs one of a pair of loudness shelves: the high one when laquelle is 1, otherwise the low
// one. The frequency decides how much of the gain each receives, and that share then picks
// resonances, frequency and gain from the tables.
void InitParamTableLoud(int laquelle, const stRequete12dB& r, stEtatGrille12dB* e) {
  e->iirOn = 1;
  e->longueur = 0;
  e->iFreq = 0;
  int b;
  float a;
  Localise(sTableParamFreqLoud, 9, r.frequence, &b, &a);
  // Brings the position on the nine-point axis to 0..1, as LitTableLineaire expects: index 4 with
  // fraction 0.5 gives 0.5625, which it turns back into 4.5.
  const float x = (static_cast<float>(b) + a) / 8.0f;
  float poidsHaut, poidsBas;
  // At the top of the axis the high shelf takes the whole gain, and at or below the bottom the low
  // shelf does.
  if (x >= 1.0f) {
    poidsHaut = 1.0f, poidsBas = 0.0f;
  } else if (x <= 0.0f) {
    poidsHaut = 0.0f, poidsBas = 1.0f;
  } else {
    poidsHaut = LitTableLineaire(x, sTablePondGainLoudHS, 9);
    poidsBas = LitTableLineaire(x, sTablePondGainLoudLS, 9);
  }
  const float d = (laquelle == 1 ? poidsHaut : poidsBas) * r.gain;
  int cg;
  float fg;
  Localise(sTableParamGainLoud, 7, d, &cg, &fg);
  // Division by 6 for the seven-point tables: index 3 with fraction 0.5 gives about 0.583. A gain
  // below the first point makes y negative, which reads the first entry.
  const float y = (static_cast<float>(cg) + fg) * 0.16666667f;
  const bool haut = laquelle == 1;
  const float* gain = haut ? sTableGainLoudHS : sTableGainLoudLS;
  // q1 feeds res1 and q2 feeds res2, even though the table names pair the numbers the other way
  // round.
  const float* q1 = haut ? sTableQ2Res1LoudHS : sTableQ2Res1LoudLS;
  const float* q2 = haut ? sTableQ1Res2LoudHS : sTableQ1Res2LoudLS;
  const float* f = haut ? sTableFreqLoudHS : sTableFreqLoudLS;
  Preset(&e->iir, LitTableLineaire(y, q1, 7), LitTableLineaire(y, q2, 7), LitTableLineaire(y, f, 7),
         LitTableLineaire(y, gain, 7), haut ? 7 : 9);
}

}  // namespace tolv
