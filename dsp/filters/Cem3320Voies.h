#pragma once
// The voice filter's model frame for many filters at once, one filter per SIMD
// lane.
//
// Every voice runs the same model code, so the frames of the filters that share
// model, oversampling factor, drive position, frame length and table run
// together: each state variable is laid out as one array across the filters, and
// each step of the frame (seed, parameter calculator, drive section, up-sampler,
// saturated loop, sections, shaper, decimator, level) runs on W filters at once,
// with the saturation and calibration table reads gathered. The operations,
// their order and their precision are those of TrameCem3320 (Cem3320.h), which
// stays the reference: every filter's output and state are bit-identical to
// running it alone.
//
// Instruction sets (JeuSimd.h): AVX-512 (8 lanes), AVX2 (4 lanes) or plain C++
// (4 lanes of the compiler's generic vectors), each kernel in its own
// translation unit compiled for its set. Up to 16 filters run interleaved, so
// that the serial feedback loops of different lanes overlap in the processor.
// A group of one filter runs alone, and on an AVX-512 processor groups of up to
// four run on AVX2. Without AVX2, groups run in chunks of up to eight filters
// in the SSE2 registers every x86-64 processor has (two filters per vector,
// four vectors interleaved; see TraitementGroupe).
//
// Per filter the frame runs as it would alone: PreambuleCem3320, the model,
// FinTrameCem3320. Nothing allocates: the lanes' data lives in the object.

#include "dsp/filters/Cem3320.h"
#include "dsp/foundation/JeuSimd.h"

namespace tolv {

// The data of one group of filters for one frame, one array entry per lane.
struct alignas(64) stBlocCem3320 {
  static constexpr int kVoies = 16;
  static constexpr int kTrameMax = 64;

  // Shared by the group.
  int n = 0;
  int surEch = 3;
  int drivePosition = 1;
  const double* atan = nullptr;
  double bordsFreq[20];  // -inf, the calibration's frequency band edges, +inf

  // Settings of the frame.
  alignas(64) double cutoff[kVoies];     // smoothed cutoff (Hz)
  alignas(64) double T2[kVoies];         // half the sampling period
  alignas(64) double r[kVoies];          // mapped resonance
  alignas(64) double rBoucle[kVoies];    // resonance of the feedback factor
  alignas(64) double amort[kVoies];      // damping of the sections
  alignas(64) double ampGraine[kVoies];  // seed amplitude
  alignas(64) double ampFeed[kVoies];    // cutoff-modulation trace amplitude
  alignas(64) double invSatDrive[kVoies];
  alignas(64) double invSat01[kVoies];
  alignas(64) double driveLisse[kVoies];
  alignas(64) int ligne[kVoies];  // first grid entry of the resonance row
  alignas(64) float poidsLigne[kVoies];
  alignas(64) float niveauCible[kVoies];
  alignas(64) float coef10msEch[kVoies];
  alignas(64) double dA1[kVoies], dA2[kVoies], dBp0[kVoies], dBp2[kVoies];  // drive section
  alignas(64) double dNt0[kVoies], dNt1[kVoies], dNt2[kVoies];

  // State, loaded from and stored back to each filter's frame record.
  alignas(64) double u1[kVoies], u2[kVoies], hp1[kVoies], hp2[kVoies];
  alignas(64) double h1[kVoies], h2[kVoies], y1[kVoies], y2[kVoies];
  alignas(64) double op1[kVoies], op2[kVoies], o1[kVoies], o2[kVoies];
  alignas(64) double bx1[kVoies], bx2[kVoies], by1[kVoies], by2[kVoies];
  alignas(64) double nx1[kVoies], nx2[kVoies], ny1[kVoies], ny2[kVoies];
  alignas(64) double x1[kVoies], x2[kVoies], graine[kVoies];
  alignas(64) float niveau[kVoies];

  // Signals, sample by sample: input, cutoff modulation, output.
  alignas(64) float x[kTrameMax][kVoies];
  alignas(64) float m[kTrameMax][kVoies];
  alignas(64) float y[kTrameMax][kVoies];
};

// One model's frame over `vecteurs` groups of W lanes of the block.
using FnNoyauCem3320 = void (*)(stBlocCem3320& bloc, int vecteurs);

// The kernels of each set, by model code 9..13 (nullptr when the build lacks the set).
struct stNoyauxCem3320 {
  int largeur;  // lanes per vector
  FnNoyauCem3320 modele[5];
  // The calculator's semitone ratios PowDouziemeDeux(m) (1 for m = 0), computed
  // as the kernels do, for checks against the C library.
  void (*rapports)(const float* m, double* ratio, int n);
};
const stNoyauxCem3320* NoyauxCem3320Plain();
// Two filters per vector in SSE2, which every x86-64 processor has: what a
// processor without AVX2 runs.
const stNoyauxCem3320* NoyauxCem3320Sse2();
const stNoyauxCem3320* NoyauxCem3320Avx2();
const stNoyauxCem3320* NoyauxCem3320Avx512();

class CCem3320Voies {
 public:
  static constexpr int kVoies = stBlocCem3320::kVoies;

  // Picks the kernels of `jeu`, or of the widest available set below it.
  void Init(EJeuSimd jeu);
  // The fastest way on this processor, or on one whose widest set is
  // `plafond`: the widest set, or, without AVX2, the SSE2 lanes (the plain
  // vector lanes are slower than them there; they stay as the readable form
  // of the kernel and are tested).
  void InitMeilleur(EJeuSimd plafond = EJeuSimd::kAvx512);
  EJeuSimd Jeu() const { return jeu_; }
  // True when every group runs in chunks of SSE2 lanes.
  bool Portable() const { return portable_; }
  const stNoyauxCem3320& Noyaux() const { return *noyaux_; }

  // Runs one model frame of each filter, as CalculFiltreCEM3320_xxx would one by
  // one. Filters with a model code outside 9..13 or without a table are left
  // untouched; frames longer than kTrameMax run alone on the reference.
  void Traitement(stTrameCem3320* const* trames, int nombre);

 private:
  void TraitementGroupe(stTrameCem3320* const* groupe, int nombre);

  static constexpr int kPortableMax = 8;  // filters per chunk of SSE2 lanes

  EJeuSimd jeu_ = EJeuSimd::kPlain;
  bool portable_ = false;
  const stNoyauxCem3320* noyaux_ = nullptr;
  const stNoyauxCem3320* noyauxAvx2_ = nullptr;  // small groups on an AVX-512 processor
  stBlocCem3320 bloc_;
};

}  // namespace tolv
