/*
 * Holds the frame steps and calibration lookup that the CEM3320 models share. PreambuleCem3320
 * opens a frame by fixing drive, resonance and saturation scales, SectionDrive then runs once per
 * sample, and FinTrameCem3320 repairs the state before the next frame. Signal state lives in the
 * caller's stTrameCem3320; the one global is the loop selector.
 */
#include "dsp/filters/Cem3320.h"

#include <atomic>

#include "dsp/tables/Cem3320Separation.h"

namespace tolv {

// Band 0 lies below 60 Hz. The last edge is 2350, not the grid's 2325: band 17
// reaches 4/3 of the way to 2325.
const double kCemBordsFreq[18] = {60,  70,  80,  90,  100,  200,  300,  400,  500,
                                  600, 700, 800, 900, 1000, 1500, 2000, 2250, 2350};
const double kCemBordsRes[18] = {0.1, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.1,  3.2,
                                 3.3, 3.4, 3.5, 3.6, 3.7, 3.8, 3.9, 3.95, 3.98};

namespace {

// Counts the edges at or below v: 250 Hz passes six edges and gives band 6. The result runs from 0
// to 18 and NaN gives 0, so lookups read up to index 19 through their m + 1 and w + 1.
inline int Bande(const double (&bords)[18], double v) {
  int b = 0;
  while (b < 18 && v >= bords[b]) ++b;
  return b;
}

inline float Ligne(const float (&ligne)[kCemPoints], int m, float F) {
  return (1.0f - F) * ligne[m] + F * ligne[m + 1];
}

}  // namespace

// Continuous at 3.99, then 15 times steeper: 3.995 maps to 4.065, and 4 or more to 4.14.
double ResonanceEffective(float resonanceLissee, float modulation) {
  const double R = resonanceLissee + 4.0f * modulation;
  if (R >= 3.99) return ((R < 4.0 ? R : 4.0) - 3.99) * 15.0 + 3.99;
  if (R > 0.0) return R;
  return 0.0;  // also for NaN
}

void LigneResonance(double r, int& w, float& E) {
  w = Bande(kCemBordsRes, r);
  E = static_cast<float>(kCemListeRes[w] - r) / kCemListeResDiff[w];
  // Capped so that row w + 1 never gets a negative weight. The frequency weight F has no such cap
  // and extrapolates in band 17.
  if (E > 1.0f) E = 1.0f;
}

stSeparation LectureSeparation(double f, double r) {
  const int m = Bande(kCemBordsFreq, f);
  const float F = static_cast<float>(kCemListeFreq[m] - f) / kCemListeFreqDiff[m];
  int w;
  float E;
  LigneResonance(r, w, E);
  // E weights row w and its complement row w + 1: the chip's calibration was
  // measured through exactly this weighting.
  auto valeur = [&](const float(&grille)[kCemNiveaux][kCemPoints]) {
    return static_cast<double>(E * Ligne(grille[w], m, F) + (1.0f - E) * Ligne(grille[w + 1], m, F));
  };
  return stSeparation{valeur(kCemFreqSeparation), valeur(kCemCSeparation), valeur(kCemLSeparation)};
}

// The histories keep the unsaturated outputs, so the saturation stays outside the recursion. Each
// inverse scale brings a band output of 1 back to 1.
double SectionDrive(stTrameCem3320& t, double x, double invSatDrive, double invSat01) {
  const stCoefDrive& c = t.coefDrive;
  stEtatDrive& h = t.etatDrive;
  const double bp = c.bp0 * x + c.bp2 * h.bx2 - c.a1 * h.by1 - c.a2 * h.by2;
  const double nt = c.nt0 * x + c.nt1 * h.nx1 + c.nt2 * h.nx2 - c.a1 * h.ny1 - c.a2 * h.ny2;
  h.bx2 = h.bx1;
  h.bx1 = x;
  h.by2 = h.by1;
  h.by1 = bp;
  h.nx2 = h.nx1;
  h.nx1 = x;
  h.ny2 = h.ny1;
  h.ny1 = nt;
  return Sat(t.atan, t.driveLisse * bp) * invSatDrive + Sat(t.atan, 0.1 * nt) * invSat01;
}

void PreambuleCem3320(stTrameCem3320& t, double facteurGraine, double& rEff, double& invSatDrive,
                      double& invSat01) {
  // Drive: port 4 adds ten times its first sample, within 0.1 .. 10.
  const float q = t.modDrive[0];
  if (q != 0.0f) {
    float d = t.driveAmount + 10.0f * q;
    if (d > 10.0f) d = 10.0f;
    // The negated test also catches NaN, which ends at 0.1.
    if (!(d >= 0.1f)) d = 0.1f;
    t.driveEffectif = d;
  } else {
    t.driveEffectif = t.driveAmount == t.driveAmount ? t.driveAmount : 0.1f;
  }
  t.driveLisse += (t.driveEffectif - t.driveLisse) * t.coef10msTrame;
  // Must precede the division below, which would carry a broken drive into the whole frame.
  if (!std::isfinite(t.driveLisse)) t.driveLisse = t.driveEffectif;
  if (!std::isfinite(t.niveau)) t.niveau = t.niveauCible;
  invSatDrive = 1.0 / Sat(t.atan, t.driveLisse);

  rEff = ResonanceEffective(t.resonance, t.modResonance[0]);
  // Fourth power: with a factor of 1, rEff = 1 gives 5e-5 and rEff = 4 gives 0.0128.
  t.ampGraine = static_cast<double>(5e-5f) * rEff * rEff * rEff * rEff * facteurGraine;
  t.ampFeed = static_cast<double>(0.00125f) * rEff;
  invSat01 = 1.0 / Sat(t.atan, 0.1);
}

namespace {
// Set only by tests, while no frame renders.
std::atomic<bool> gBoucleHistorique{false};
}  // namespace

bool BoucleHistorique() { return gBoucleHistorique.load(std::memory_order_relaxed); }
void ChoisitBoucleHistorique(bool historique) {
  gBoucleHistorique.store(historique, std::memory_order_relaxed);
}

void FinTrameCem3320(stTrameCem3320& t) {
  stEtatCem3320& e = t.etat;
  // Keeps the logistic map off 0 and 1, from which it would stay at 0 for good.
  t.graine = Borne(t.graine, 1e-16, 0.9999999999999999);
  // A non-finite input (or modulation) would otherwise stay in the unclamped
  // histories for good: start again from silence.
  const stEtatDrive& d = t.etatDrive;
  // One NaN or infinity makes the whole sum non-finite, so a single test covers all the histories.
  // It has to run before the clamps, which would turn a NaN into -20 and hide it.
  const double somme = e.u1 + e.u2 + e.hp1 + e.hp2 + e.h1 + e.h2 + e.y1 + e.y2 + e.op1 + e.op2 + e.o1 + e.o2 +
                       t.x1 + t.x2 + d.bx1 + d.bx2 + d.by1 + d.by2 + d.nx1 + d.nx2 + d.ny1 + d.ny2;
  if (!std::isfinite(somme)) t.EffaceSignal();
  e.h1 = Borne(e.h1, -20.0, 20.0);
  e.h2 = Borne(e.h2, -20.0, 20.0);
  e.y1 = Borne(e.y1, -20.0, 20.0);
  e.y2 = Borne(e.y2, -20.0, 20.0);
}

}  // namespace tolv
