#pragma once
// The frame shared by the five CEM3320 filter models of the voice filter.
//
// Each input sample is turned into N = 2^s sub-samples by a quadratic
// up-sampler; the model's core runs once per sub-sample. The core is a resonant
// loop of two identical two-pole low-pass sections whose feedback, taken from
// the second section, passes an arctangent saturation; the models differ in
// where they tap the output (and in a third, output section outside the loop).
// Every tapped sub-sample passes a gentle arctangent shaper, and the decimator
// returns (2/N) x their sum, so the passband gain is 2 at every N.
//
// Once per input sample a parameter calculator turns the cutoff (with its
// per-sample modulation in semitones) and the resonance into the section
// coefficients, the feedback factor k and an input gain g, interpolating the
// chip's calibration grids. It also adds a tiny chaotic seed, growing with the
// fourth power of the resonance, so that a high resonance starts to oscillate
// from silence.
//
// A drive section (a 504 Hz band-pass saturated by the drive amount plus the
// complementary notch saturated gently) sits before or after the model.
//
// Everything here is computed in double precision; the frame is plain data
// owned by the voice filter, so a change of model continues from the same loop
// state.

#include <cmath>

#include "dsp/foundation/OptimFunction.h"
#include "dsp/foundation/TablesStatiques.h"

namespace tolv {

// Section histories of the models. The low-pass models use the loop (u .. y),
// the high-pass and band-pass models also the output section (op, o).
struct stEtatCem3320 {
  double u1 = 0.0, u2 = 0.0;    // loop input
  double hp1 = 0.0, hp2 = 0.0;  // second section's input (a copy of h, not clamped)
  double h1 = 0.0, h2 = 0.0;    // first section's output
  double y1 = 0.0, y2 = 0.0;    // second section's output, the feedback source
  double op1 = 0.0, op2 = 0.0;  // output section's input
  double o1 = 0.0, o2 = 0.0;    // output section's output
};

// History of the drive section: band-pass and notch, inputs and outputs.
struct stEtatDrive {
  double bx1 = 0.0, bx2 = 0.0, by1 = 0.0, by2 = 0.0;
  double nx1 = 0.0, nx2 = 0.0, ny1 = 0.0, ny2 = 0.0;
};

// The drive section's 504 Hz split (denominator shared; band-pass + notch = 1).
struct stCoefDrive {
  double a1 = 0.0, a2 = 0.0;
  double bp0 = 0.0, bp2 = 0.0;  // band-pass numerator (bp1 = 0)
  double nt0 = 0.0, nt1 = 0.0, nt2 = 0.0;
};

// Output of a parameter calculator for one input sample.
struct stCoefCem3320 {
  double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;  // loop sections
  double k = 0.0;                                           // feedback factor
  double g = 1.0;                                           // input gain
  double c0 = 0.0, c1 = 0.0, c2 = 0.0;                      // output section numerator
  // Products of the above for BoucleDirecte (Derive).
  double gb = 0.0, kb = 0.0, kbb = 0.0, kp = 0.0;
};

// Everything a model reads and updates during one frame.
struct stTrameCem3320 {
  // Set by the voice filter before each frame.
  int modele = 0;           // model code (CFiltreDynamique::Modele)
  float* buffer = nullptr;  // filtered in place
  int n = 0;
  const float* modCutoff = nullptr;  // semitones, per sample
  const float* modResonance = nullptr;
  const float* modDrive = nullptr;
  float cutoff = 1000.0f;    // smoothed, Hz
  float resonance = 0.707f;  // smoothed, 0..4
  float niveauCible = 1.0f;  // output level target
  float driveAmount = 0.1f;  // 0.1 .. 9
  int drivePosition = 1;     // 1: before the model, 0: after it
  int surEch = 3;            // oversampling exponent s, 1..4
  float coef10msTrame = 0.0f;
  float coef10msEch = 0.0f;
  double T2 = 0.5 / 44100.0;  // half the base-rate sampling period
  stCoefDrive coefDrive;
  const double* atan = nullptr;  // table 1 of the shared tables (16385 entries, -14..14)

  // State kept across frames.
  stEtatCem3320 etat;
  stEtatDrive etatDrive;
  double x1 = 0.0, x2 = 0.0;  // up-sampler history
  double graine = 0.1;        // logistic map of the seed
  double ampGraine = 0.0, ampFeed = 0.0;
  float niveau = 1.0f;  // smoothed output level
  float driveEffectif = 0.1f, driveLisse = 0.0f;

  void EffaceSignal() {
    etat = stEtatCem3320{};
    etatDrive = stEtatDrive{};
    x1 = x2 = 0.0;
  }
};

// Position of v in the saturation's table: kPenteSat v + kCentreSat.
constexpr double kPenteSat = 585.1428571428571;
constexpr double kCentreSat = 8192.0;

// Arctangent saturation from the shared range table (its steps follow it):
// atan(v) inside -13.99..13.99, and +-1 beyond (not +-atan(13.99)). NaN gives
// 0, so a broken input never reaches an integer conversion. p is v's position
// in the table, formed by the caller (SatPosition).
inline double SatPosition(const double* T, double v, double p) {
  if (v < -13.99) return -1.0;
  if (v > 13.99) return 1.0;
  if (!(v == v)) return 0.0;
  // A 64-bit index goes from the conversion straight to the address, one step
  // shorter on a lone filter's serial loop.
  const long e = static_cast<long>(p);
  const double f = p - static_cast<double>(e);
  return T[e] + f * T[kTaillePlage + e];  // the step T[e + 1] - T[e], stored after the table
}

inline double Sat(const double* T, double v) { return SatPosition(T, v, kPenteSat * v + kCentreSat); }

// SatPosition in pieces: the saturation is t0 + f pas, where pas is the
// table's step at the read (and f = pas = 0 outside the table), so that a
// product by the step can start as soon as the table is read.
struct stLectureSat {
  double t0, f, pas;
  double Valeur() const { return t0 + f * pas; }
};
inline stLectureSat LectureSat(const double* T, double v, double p) {
  if (v < -13.99) return {-1.0, 0.0, 0.0};
  if (v > 13.99) return {1.0, 0.0, 0.0};
  if (!(v == v)) return {0.0, 0.0, 0.0};
  const long e = static_cast<long>(p);
  return {T[e], p - static_cast<double>(e), T[kTaillePlage + e]};
}

// Clamp that sends NaN to the lower bound.
inline double Borne(double v, double bas, double haut) {
  if (!(v >= bas)) return bas;
  return v > haut ? haut : v;
}

constexpr double kRacineDeux = 1.414213562;
constexpr double kDeuxPi = 6.283185307179586;

// Resonance mapping of the frame: the last hundredth below 4 spreads over
// 3.99 .. 4.14, so the top of the range drives the loop into oscillation.
double ResonanceEffective(float resonanceLissee, float modulation);

// Calibration lookup at the nominal frequency f (50 .. 2500) and resonance r:
// design frequency, feedback correction C and input gain L.
struct stSeparation {
  double fd;
  double C;
  double L;
};
stSeparation LectureSeparation(double f, double r);

// Lower edges of the lookup's frequency bands 1..18 and resonance bands 1..18.
extern const double kCemBordsFreq[18];
extern const double kCemBordsRes[18];

// The lookup's resonance side, which stays fixed for a frame: the grid row w
// for resonance r and the weight E of that row (row w + 1 takes 1 - E).
void LigneResonance(double r, int& w, float& E);

// Nominal frequency of the oversampled design, clamped to 1 .. 2500 (NaN -> 1).
inline double FrequenceNominale(float cutoff, double ratio, int surEch) {
  const double invN = 1.0 / static_cast<double>(1 << surEch);
  return Borne(cutoff * ratio * invN, 1.0, 2500.0);
}

// Two-pole low-pass by the bilinear transform without prewarping, damping `amort`
// (1.414213562 gives Butterworth). Returns W; D is the design's normaliser.
inline double ConceptionPasseBas(double fd, double T2, double amort, stCoefCem3320& c, double& D) {
  const double W = kDeuxPi * fd * T2;
  const double X = W * W;
  D = 1.0 + amort * W + X;
  c.b0 = c.b2 = X / D;
  c.b1 = 2.0 * X / D;
  c.a1 = 2.0 * (X - 1.0) / D;
  c.a2 = 1.0 - 2.0 * amort * W / D;
  return W;
}

// Seed and a trace of the cutoff modulation m added to the input sample.
inline void Injection(const stTrameCem3320& t, double m, double& x) {
  x += (2.0 * t.graine - 1.0) * t.ampGraine + Borne(m, -1.0, 1.0) * t.ampFeed;
}

// Calculator of the Butterworth models for cutoff modulation m (semitones) and
// mapped resonance r. Below a nominal 50 Hz the grid is left: the design is
// made at the nominal frequency with g = 1 and the uncorrected feedback r / 2.
// Returns the design's normaliser D.
inline double ParametreButterworth(const stTrameCem3320& t, float m, double r, stCoefCem3320& c) {
  const double ratio = m == 0.0f ? 1.0 : COptimFunction::PowDouziemeDeux(m);
  const double f = FrequenceNominale(t.cutoff, ratio, t.surEch);
  double fd = f;
  c.g = 1.0;
  c.k = r / 2.0;
  if (f >= 50.0) {
    const stSeparation s = LectureSeparation(f, r);
    fd = s.fd;
    c.g = s.L;
    c.k = s.C * r / 2.0;
  }
  double D;
  ConceptionPasseBas(fd, t.T2, kRacineDeux, c, D);
  return D;
}

// Moves the loop's histories by one sub-sample: input u, first section h
// (also the second section's input), second section y.
inline void AvanceBoucle(stEtatCem3320& e, double u, double h, double y) {
  e.u2 = e.u1;
  e.u1 = u;
  e.h2 = e.h1;
  e.h1 = h;
  e.hp2 = e.hp1;
  e.hp1 = h;
  e.y2 = e.y1;
  e.y1 = y;
}

// One sub-sample of the resonant loop: two identical low-pass sections, the
// second closing the loop. Returns the first section's output h.
// The history terms are summed first so that the loop's serial path through u,
// h and y holds one multiply and one add per section.
inline double Boucle(stEtatCem3320& e, const stCoefCem3320& c, double u) {
  const double h = c.b0 * u + (c.b1 * e.u1 + c.b2 * e.u2 - c.a1 * e.h1 - c.a2 * e.h2);
  const double y = c.b0 * h + (c.b1 * e.hp1 + c.b2 * e.hp2 - c.a1 * e.y1 - c.a2 * e.y2);
  AvanceBoucle(e, u, h, y);
  return h;
}

// The loop with its input and feedback folded together (BoucleDirecte) needs
// these products of the coefficients.
inline void Derive(stCoefCem3320& c) {
  c.gb = c.b0 * c.g;
  c.kb = c.b0 * c.k;
  c.kbb = c.b0 * c.kb;
  c.kp = kPenteSat * c.kbb;
}

// Boucle for the loop input u = g X - k s (s the saturated feedback), regrouped
// so that the serial path from one sub-sample's saturation to the next holds
// the table read and one multiply and one subtraction: everything known before
// s is summed into A, the second section's output is y = A - b0 b0 k s, and the
// next saturation's table position p is formed from A and the pieces of s
// (kp t0 as soon as the table is read, then f times kp pas) beside y instead
// of from y. The first section's output h and u (for the histories and the
// models' taps) are computed beside them. Returns h; sets p and u.
inline double BoucleDirecte(stEtatCem3320& e, const stCoefCem3320& c, double X, const stLectureSat& l,
                            double& p, double& u) {
  const double s = l.Valeur();
  const double Q = c.gb * X + (c.b1 * e.u1 + c.b2 * e.u2 - c.a1 * e.h1 - c.a2 * e.h2);
  const double A = c.b0 * Q + (c.b1 * e.hp1 + c.b2 * e.hp2 - c.a2 * e.y2 - c.a1 * e.y1);
  const double h = Q - c.kb * s;
  const double y = A - c.kbb * s;
  p = ((kPenteSat * A + kCentreSat) - c.kp * l.t0) - l.f * (c.kp * l.pas);
  u = c.g * X - c.k * s;
  AvanceBoucle(e, u, h, y);
  return h;
}

// One sub-sample of the output section (numerator c0, c1, c2 over the loop's
// poles) fed with v: one filter in doubles, or the filters' lanes in vectors.
template <class Etat, class Coef, class D>
inline D SectionSortie(Etat& e, const Coef& c, D v) {
  const D o = c.c0 * v + (c.c1 * e.op1 + c.c2 * e.op2 - c.a1 * e.o1 - c.a2 * e.o2);
  e.op2 = e.op1;
  e.op1 = v;
  e.o2 = e.o1;
  e.o1 = o;
  return o;
}

double SectionDrive(stTrameCem3320& t, double x, double invSatDrive, double invSat01);

// Frame steps shared by every model (defined in Cem3320.cpp).
void PreambuleCem3320(stTrameCem3320& t, double facteurGraine, double& rEff, double& invSatDrive,
                      double& invSat01);
void FinTrameCem3320(stTrameCem3320& t);

// The whole frame for one model. Modele provides:
//   static void Coefficients(const stTrameCem3320&, float m, double r, stCoefCem3320&)
//     the calculator for cutoff modulation m (semitones) and mapped resonance r;
//   static double Sections(stEtatCem3320&, const stCoefCem3320&, double u)
//     one sub-sample of the sections for loop input u, returning the tapped value
//     (the historical loop);
//   static double Prise(stEtatCem3320&, const stCoefCem3320&, double u, double h)
//     the tapped value once BoucleDirecte has run with loop input u and returned h;
//   kFacteurGraine (seed amplitude factor) and kGainSortie (final single-precision gain).
// The loop runs as BoucleDirecte; BoucleHistorique() (for tests) selects the
// loop as it was first written, Boucle, whose renders differ from it by
// roundings far below audibility.
bool BoucleHistorique();
void ChoisitBoucleHistorique(bool historique);

template <class Modele, bool kHistorique, int kSurEch>
void TrameCem3320(stTrameCem3320& t) {
  double r, invSatDrive, invSat01;
  PreambuleCem3320(t, Modele::kFacteurGraine, r, invSatDrive, invSat01);
  const double* T = t.atan;
  constexpr int N = 1 << kSurEch;
  const double gainDecim = 2.0 / N;

  // Up-sampler weights: quadratic B-spline through x2, x1, x0 one segment on.
  double w2[16], w1[16], w0[16];
  for (int j = 0; j < N; ++j) {
    const double p = static_cast<double>(j) / N;
    w2[j] = p * p / 2.0;
    w1[j] = (1.0 - 2.0 * p - 2.0 * p * p) / 2.0;
    w0[j] = (1.0 + p) * (1.0 + p) / 2.0;
  }

  stEtatCem3320 e = t.etat;
  double x1 = t.x1, x2 = t.x2;
  stCoefCem3320 c;
  float mPrec = 0.0f;
  double p = kPenteSat * e.y1 + kCentreSat;  // carried by BoucleDirecte
  for (int i = 0; i < t.n; ++i) {
    t.graine = 4.0 * 0.999 * t.graine * (1.0 - t.graine);
    double x = t.buffer[i];
    // The coefficients depend on the sample only through the cutoff modulation.
    const float m = t.modCutoff[i];
    if (i == 0 || m != mPrec) {
      Modele::Coefficients(t, m, r, c);
      Derive(c);
    }
    mPrec = m;
    if (r != 0.0) Injection(t, m, x);
    if (t.drivePosition == 1) x = SectionDrive(t, x, invSatDrive, invSat01);

    double somme = 0.0;
    if constexpr (kHistorique) {
      for (int j = 0; j < N; ++j) {
        const double X = w2[j] * x2 + w1[j] * x1 + w0[j] * x;
        const double u = c.g * X - c.k * Sat(T, e.y1);
        somme += Sat(T, 0.1 * Modele::Sections(e, c, u));
      }
    } else {
      for (int j = 0; j < N; ++j) {
        const double X = w2[j] * x2 + w1[j] * x1 + w0[j] * x;
        double u;
        const double h = BoucleDirecte(e, c, X, LectureSat(T, e.y1, p), p, u);
        somme += Sat(T, 0.1 * Modele::Prise(e, c, u, h));
      }
    }
    x2 = x1;
    x1 = x;

    t.niveau += (t.niveauCible - t.niveau) * t.coef10msEch;
    float sortie = static_cast<float>(gainDecim * (somme * invSat01) * t.niveau);
    if (t.drivePosition == 0) sortie = static_cast<float>(SectionDrive(t, sortie, invSatDrive, invSat01));
    t.buffer[i] = sortie * Modele::kGainSortie;
  }
  t.etat = e;
  t.x1 = x1;
  t.x2 = x2;
  FinTrameCem3320(t);
}

// The oversampling factor is a constant of each form: the compiler knows the
// sub-sample loop's trip count and folds the up-sampler's weights, which
// shortens a lone filter's frame (the factor is 1 .. 4, see SetSurEch).
template <class Modele, bool kHistorique>
void TrameCem3320(stTrameCem3320& t) {
  switch (t.surEch) {
    case 1:
      TrameCem3320<Modele, kHistorique, 1>(t);
      break;
    case 2:
      TrameCem3320<Modele, kHistorique, 2>(t);
      break;
    case 4:
      TrameCem3320<Modele, kHistorique, 4>(t);
      break;
    default:
      TrameCem3320<Modele, kHistorique, 3>(t);
      break;
  }
}

template <class Modele>
void TrameCem3320(stTrameCem3320& t) {
  if (BoucleHistorique())
    TrameCem3320<Modele, true>(t);
  else
    TrameCem3320<Modele, false>(t);
}

}  // namespace tolv
