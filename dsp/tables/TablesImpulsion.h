#pragma once
// Band-limited step and ramp tables of the oscillator's step synthesis.
//
// Each set holds a unit step S and a unit ramp R sampled at P points per output
// sample; index O is the ideal instant of the jump (or of the bend). The tables
// are computed once per process from a small closed formula (stFormeImpulsion):
//   S(t) = g M(t) + post(t) - dip(t),   t = (i - O) / P samples,
// where M is the running integral of a Kaiser-windowed sinc (the band-limited
// part), `post` a slow rise of the top after the jump (amount A, then B) and `dip`
// a slow undershoot ahead of it; g = fin - A - B so that S ends at `fin`. R is
// the running integral of a centred step of the same kernel with a small dip of
// its own, scaled to end at exactly 1. The constants of each set were fitted by
// tools/ajuste_impulsions so that every measured landmark of the stored tables
// (first departure from 0, 0.5 crossing, extremes, end values) falls where the
// oscillator expects it; tests/tables checks those landmarks.

#include <cstdint>

namespace tolv {

enum JeuImpulsion : int { kJeu44 = 0, kJeu44LowQ = 1, kJeu48 = 2, kJeu96 = 3, kJeuxImpulsion = 4 };

// The formula constants of one set (times in samples from the instant O).
struct stFormeImpulsion {
  int N, P, O;
  double fc, H, beta;        // kernel: cutoff (cycles per sample), window half-length, Kaiser beta
  double t0;                 // kernel centre
  double fin;                // last value of S
  double A, tA, tMax, B;     // top: rises by A over tA..tMax, then by B up to the end
  double d, tS, tD, tE;      // undershoot: depth d, from tS, deepest at tD, gone tE after it
  double s0;                 // stored first entry of S
  double t0r, dr, tDr, tEr;  // ramp: kernel centre, undershoot depth, deepest at, gone after (from tS)
  int sommeVif;              // 1: the top still rises at tMax (a sharp top)
};

struct stJeuImpulsion {
  int N = 0;            // entries of each table
  int P = 0;            // table steps per sample
  int O = 0;            // index of the ideal instant
  int L = 0;            // insertion delay in samples
  int longueurEch = 0;  // N / P, whole samples
  double invP = 0.0;
  const float* scie = nullptr;       // band-limited unit step S
  const float* rampe = nullptr;      // band-limited unit ramp R
  const float* impulsion = nullptr;  // same values as S
  // S and R regrouped by phase, so that the entries one insertion reads lie side
  // by side: entry ph * M + m holds S[ph + m * P] (0 past the end).
  int M = 0;  // entries per phase
  const float* sciePhases = nullptr;
  const float* rampePhases = nullptr;
};

// Fills S and R (N entries each) from the formula.
void GenereImpulsions(const stFormeImpulsion& f, float* scie, float* rampe);
const stFormeImpulsion& FormeImpulsion(int jeu);

// The four sets, computed on first use (thread-safe) and kept for the process.
class CTablesImpulsion {
 public:
  static const stJeuImpulsion& Jeu(int jeu);
  // The set used at a sample rate (qualiteBasse = 1 picks the shorter 44.1 kHz set).
  static int JeuPour(float sampleRate, int qualiteBasse);
};

}  // namespace tolv
