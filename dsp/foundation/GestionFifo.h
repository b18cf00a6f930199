#pragma once
// Delay line: a mirrored ring of doubles sized for a maximum delay at 96 kHz,
// written one sample at a time and read at a fractional delay in milliseconds with
// one of five interpolations, plus four bucket-brigade taps that follow the line
// only at the ticks of a simulated BBD clock and hold their value in between.
//
// The ring holds every sample twice (ring[i] == ring[i + N]), so a read is a plain
// index subtraction from the newest sample with no wrap test. Every read position
// is clamped into the ring, so sample rates above 96 kHz (where the ring holds less
// than the nominal maximum) can never read outside it.
//
// A compact line (Init with compacte true) holds every sample once, wrapping its
// reads, in a ring sized for the maximum delay at the current rate (never more
// than the 96 kHz size, so reads clamp as in a full line): it reads the same
// samples in a fraction of the memory. ChgtFreq resizes it, so it allocates: call
// it off the rendering thread. Taille() stays the nominal size. A ring not yet
// allocated is only sized again by ChgtFreq.
//
// A line given a spare (AvecReserve, LigneReserve.h) is cleared by ReInitFifo
// with a pointer swap; NettoieReserve then clears the old ring a stretch at a
// time, in the frames that follow.

#include <cstddef>

#include "dsp/foundation/EtatProcessus.h"
#include "dsp/foundation/LigneReserve.h"
#include "dsp/foundation/MemoireLigne.h"

namespace tolv {

// The quadratic spline between b0 = b(d), b1 = b(d + 1) and b2 = b(d + 2) at
// the fraction u. The vector kernels that read rings four at a time (chorus,
// reverb taps) write it out with the same operations in the same order.
inline double Spline3(double u, double b0, double b1, double b2) {
  const double v = 1.0 - u;
  return 0.5 * v * v * b0 + (0.5 + u - u * u) * b1 + 0.5 * u * u * b2;
}

class CGestionFifo {
 public:
  enum : int { kLineaire = 1, kPasseTout = 2, kSpline = 3, kSplineInverse = 4, kTronc = 5 };

  CGestionFifo() = default;
  ~CGestionFifo() { Fin(); }
  CGestionFifo(const CGestionFifo&) = delete;
  CGestionFifo& operator=(const CGestionFifo&) = delete;

  // With alloue false the ring is only sized: AllocationFifo allocates it
  // later, at the size of the rate then set (an owner set up before its rate
  // is known so allocates once, for that rate).
  int Init(float sampleRate, float delaiMaxMs, bool compacte = false, bool alloue = true);
  void ChgtFreq(float sampleRate);
  // Clears the ring and seeds the taps again; with effaceRing false only the
  // taps are seeded (see SortieFifoSplineEffacee).
  void ReInitFifo(bool effaceRing = true);
  // From now on the ring has a zeroed spare of its size whenever it holds
  // `aPartirDe` doubles or more (allocates: off the rendering thread).
  void AvecReserve(size_t aPartirDe = 0);
  // Clears up to `budget` samples of the spare; answers the budget left.
  size_t NettoieReserve(size_t budget) { return reserve_.Nettoie(budget); }
  void AllocationFifo();  // the ring (and its spare) when it has none, zeroed and resident
  void LiberationFifo();
  bool Alloue() const { return ring_ != nullptr; }
  void Fin() { LiberationFifo(); }

  void SetTypeInterp(int mode) { mode_ = mode; }
  void SetTaileBBD(int etages) { etages_ = etages; }

  void EntreeFifo(double x) {
    ring_[haut_] = x;
    if (!compacte_) ring_[bas_] = x;
    r_ = haut_;
    if (++haut_ >= fin_) {
      haut_ = debut_;
      bas_ = 0;
    } else {
      ++bas_;
    }
  }

  // n samples of +0, as n calls of EntreeFifo(0.0), in straight runs up to
  // the wrap.
  void EntreeZeros(int n) {
    while (n > 0) {
      const int k = n < fin_ - haut_ ? n : fin_ - haut_;
      for (int i = 0; i < k; ++i) ring_[haut_ + i] = 0.0;
      if (!compacte_)
        for (int i = 0; i < k; ++i) ring_[bas_ + i] = 0.0;
      haut_ += k, bas_ += k, n -= k;
      r_ = haut_ - 1;
      if (haut_ >= fin_) haut_ = debut_, bas_ = 0;
    }
  }
  // n samples valeur(0) .. valeur(n - 1), as n calls of EntreeFifo: valeur is
  // called once per sample in order, and the samples are written in straight
  // runs up to the wrap (the mirror copied after each run).
  template <class Valeur>
  void EntreeBloc(int n, Valeur valeur) {
    double* const ring = ring_;  // held in locals: the stores cannot alias them
    int haut = haut_, bas = bas_, r = r_;
    for (int i = 0; i < n;) {
      const int k = n - i < fin_ - haut ? n - i : fin_ - haut;
      double* const h = ring + haut;
      for (int j = 0; j < k; ++j) h[j] = valeur(i + j);
      if (!compacte_) {
        double* const b = ring + bas;  // [bas, bas + k) lies below [haut, haut + k)
        for (int j = 0; j < k; ++j) b[j] = h[j];
      }
      i += k;
      haut += k;
      bas += k;
      r = haut - 1;
      if (haut >= fin_) {
        haut = debut_;
        bas = 0;
      }
    }
    haut_ = haut, bas_ = bas, r_ = r;
  }

  double SortieFifo(float delaiMs);
  double SortieFifoLineaire(float delaiMs);
  double SortieFifoPasseTout(float delaiMs);
  double SortieFifoSpline(float delaiMs);
  double SortieFifoSplineInverse(float delaiMs);
  double SortieFifoTronc(float delaiMs);
  // What SortieFifo gives in mode kSpline or kSplineInverse if the ring had
  // been cleared just before the last `ecrits` writes: older samples read 0.
  // A line can so restart without clearing its ring (15 MB for 10 s): the
  // reader counts its writes since the restart, and once they reach Taille()
  // every sample it can read is newer and SortieFifo reads the same.
  double SortieFifoSplineEffacee(float delaiMs, int ecrits) const;
  double SortieFifoBBD1(float delaiMs) { return Tap(0, delaiMs); }
  double SortieFifoBBD2(float delaiMs) { return Tap(1, delaiMs); }
  double SortieFifoBBD3(float delaiMs) { return Tap(2, delaiMs); }
  double SortieFifoBBD4(float delaiMs) { return Tap(3, delaiMs); }
  // What SortieFifoBBD1..4 (k = 0..3) give in mode kSpline when every sample
  // the tap can reach is +0: the clock runs as it does there and a tick takes
  // -0 (the negated spline of zeros); the ring is not read.
  double TapNul(int k, float delaiMs) {
    const double periode = delaiMs / (etages_ * 1000.0);
    tapHorloge_[k] += invSampleRate_;
    if (tapHorloge_[k] < periode) return tapValeur_[k];
    tapHorloge_[k] -= periode;
    tapValeur_[k] = -0.0;
    return tapValeur_[k];
  }
  double ValeurTap(int k) const { return tapValeur_[k]; }
  // The taps' clocks and held values, for an owner that runs several taps'
  // clocks side by side with the operations of SortieFifoBBD1..4: each call
  // adds PasHorloge() to a clock; at or past delaiMs / (Etages() * 1000.0) the
  // clock takes that period off and the tap reads the line (mode kSpline: the
  // negated spline at the delay, whole part clamped to Capacite() - 4, split
  // at delaiMs * EchParMs() in single precision); otherwise the tap holds.
  double* HorlogesTaps() { return tapHorloge_; }
  double* ValeursTaps() { return tapValeur_; }
  double PasHorloge() const { return invSampleRate_; }
  int Etages() const { return etages_; }
  float EchParMs() const { return echParMs_; }
  // The ring index of the newest sample, r: a read `d` samples back takes
  // Ring()[r - d], plus Capacite() when negative (a compact ring wraps).
  int IndexLecture() const { return r_; }

  // A spline read at a delay that stays put over many samples, its whole part
  // and weights computed once: LectureSpline then gives what SortieFifo gives in
  // mode kSpline or kSplineInverse at that delay, for the newest sample at the
  // time of each call.
  struct stLectureSpline {
    int d;
    double w0, w1, w2;
    double signe;  // -1 in mode kSpline
  };
  stLectureSpline PrepareSpline(float delaiMs) const;
  double LectureSpline(const stLectureSpline& l) const {
    return l.signe * (l.w0 * b(l.d) + l.w1 * b(l.d + 1) + l.w2 * b(l.d + 2));
  }
  // LectureSpline and SortieFifo (modes kSpline, kSplineInverse) as they read
  // `recul` writes ago: a frame's samples can all be written first and read
  // back after. Valid while the samples read are still held (the delay plus
  // recul and the spline's two older samples stay within Capacite()).
  double LectureSplineRecul(const stLectureSpline& l, int recul) const {
    return l.signe * (l.w0 * b(l.d + recul) + l.w1 * b(l.d + 1 + recul) + l.w2 * b(l.d + 2 + recul));
  }
  // a[k] += g * LectureSplineRecul(l, n - 1 - k) for k = 0..n-1: one spline
  // read of the same delay for each sample of a frame written before. The
  // reads of consecutive samples are consecutive in the ring; two samples go
  // through the same operations side by side, each as one read does.
  void AjouteSplineTrame(const stLectureSpline& l, double g, double* a, int n) const {
    const int i0 = r_ - l.d - (n - 1);  // ring index of b(d) for the frame's first sample
    if (i0 - 2 < 0) {                   // the window wraps: one read at a time
      for (int k = 0; k < n; ++k) a[k] += g * LectureSplineRecul(l, n - 1 - k);
      return;
    }
    const double* x = ring_ + i0;
    typedef double Double2 __attribute__((vector_size(16)));
    const Double2 w0 = {l.w0, l.w0}, w1 = {l.w1, l.w1}, w2 = {l.w2, l.w2};
    const Double2 signe = {l.signe, l.signe}, gg = {g, g};
    int k = 0;
    for (; k + 2 <= n; k += 2) {
      Double2 x0, x1, x2, acc;
      __builtin_memcpy(&x0, x + k, sizeof x0);
      __builtin_memcpy(&x1, x + k - 1, sizeof x1);
      __builtin_memcpy(&x2, x + k - 2, sizeof x2);
      __builtin_memcpy(&acc, a + k, sizeof acc);
      acc += gg * (signe * (w0 * x0 + w1 * x1 + w2 * x2));
      __builtin_memcpy(a + k, &acc, sizeof acc);
    }
    for (; k < n; ++k) a[k] += g * (l.signe * (l.w0 * x[k] + l.w1 * x[k - 1] + l.w2 * x[k - 2]));
  }
  // The ring from the sample AjouteSplineTrame reads as b(l.d) for the first
  // of n samples: entries -2 .. n - 1 hold what the frame's reads take, in
  // order. Null when that window wraps.
  const double* FenetreSpline(const stLectureSpline& l, int n) const {
    const int i0 = r_ - l.d - (n - 1);
    return i0 - 2 < 0 ? nullptr : ring_ + i0;
  }
  double SortieFifoSplineRecul(float delaiMs, int recul) const {
    int d;
    double u;
    Decoupe(delaiMs, cap_ - 4, d, u);
    const double y = Spline3(u, b(d + recul), b(d + 1 + recul), b(d + 2 + recul));
    return mode_ == kSpline ? -y : y;
  }
  int Mode() const { return mode_; }
  bool Compacte() const { return compacte_; }

  int Taille() const { return n_; }      // N: samples the ring holds at 96 kHz
  int Capacite() const { return cap_; }  // samples it holds now (N unless compact)
  size_t Octets() const { return sizeof(double) * Positions(); }
  const double* Ring() const { return ring_; }
  int IndexHaut() const { return haut_; }
  int IndexBas() const { return bas_; }

  static CSourceLogistique& SourceAleatoire();

 private:
  // Delay in samples split into whole part D (clamped to 0..maxD) and fraction u.
  void Decoupe(float delaiMs, int maxD, int& d, double& u) const;
  double Spline(int d, double u) const;  // quadratic B-spline of b[d], b[d+1], b[d+2]
  // In a full ring r_ >= cap_ > k, so only a compact ring wraps.
  double b(int k) const {
    const int i = r_ - k;
    return ring_[i < 0 ? i + cap_ : i];
  }
  int Besoin(float sampleRate) const;  // compact size at this rate
  size_t Positions() const { return (compacte_ ? 1u : 2u) * static_cast<size_t>(cap_); }
  void Place();  // the write indexes of an empty ring
  double Tap(int k, float delaiMs);
  void SemeTaps();

  double* ring_ = nullptr;
  size_t alloues_ = 0;  // doubles the ring was allocated with
  CLigneReserve reserve_;
  bool avecReserve_ = false;
  size_t reserveAPartirDe_ = 0;
  bool ReserveVoulue() const { return avecReserve_ && Positions() >= reserveAPartirDe_; }
  int n_ = 0;
  int cap_ = 0;  // samples held; reads clamp to it
  bool compacte_ = false;
  float delaiMaxMs_ = 0.0f;
  int debut_ = 0, fin_ = 0;  // where the write index wraps to and from
  int r_ = 0;
  int haut_ = 0;
  int bas_ = 0;
  float sampleRate_ = 44100.0f;
  float echParMs_ = 44.1f;
  double invSampleRate_ = 1.0 / 44100.0;
  int mode_ = kSpline;
  double etatPasseTout_ = 0.0;
  int etages_ = 512;
  double tapValeur_[4] = {};
  double tapHorloge_[4] = {};

  static constexpr float kParametreTap = 0.999f;  // first tap starts p / sample rate seconds into its clock
};

}  // namespace tolv
