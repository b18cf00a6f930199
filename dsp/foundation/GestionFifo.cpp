#include "dsp/foundation/GestionFifo.h"

#include <cmath>

namespace tolv {

CSourceLogistique& CGestionFifo::SourceAleatoire() {
  // r' = 4 x 0.999 in single precision; gives the taps their random clock phases.
  static CSourceLogistique source(static_cast<double>(4.0f * 0.999f), 0.2, 1e-6, 0.999999);
  return source;
}

int CGestionFifo::Init(float sampleRate, float delaiMaxMs, bool compacte, bool alloue) {
  LiberationFifo();
  n_ = static_cast<int>(delaiMaxMs * 96.0f);
  if (n_ < 4) n_ = 4;  // the spline reads need three samples and a margin
  compacte_ = compacte;
  delaiMaxMs_ = delaiMaxMs;
  cap_ = compacte ? Besoin(sampleRate) : n_;
  if (alloue) AllocationFifo();
  Place();
  etatPasseTout_ = 0.0;
  etages_ = 512;
  mode_ = kSpline;
  ChgtFreq(sampleRate);
  return 0;
}

// The longest read at this rate is the whole part of delaiMaxMs_ * echParMs_ plus
// the spline's two older samples; the margin covers the product's rounding.
int CGestionFifo::Besoin(float sampleRate) const {
  const double ech = static_cast<double>(delaiMaxMs_) * static_cast<double>(sampleRate * 0.001f);
  if (!(ech < static_cast<double>(n_))) return n_;
  const int besoin = static_cast<int>(ech) + 8;
  return besoin < n_ ? besoin : n_;
}

void CGestionFifo::Place() {
  debut_ = compacte_ ? 0 : cap_;
  fin_ = compacte_ ? cap_ : 2 * cap_;
  r_ = debut_;
  haut_ = debut_;
  bas_ = 0;
}

void CGestionFifo::ChgtFreq(float sampleRate) {
  if (compacte_ && Besoin(sampleRate) != cap_) {  // a new rate starts an empty ring
    const bool alloue = ring_ != nullptr;
    LiberationFifo();
    cap_ = Besoin(sampleRate);
    Place();  // first: a ring that cannot be allocated leaves the positions of the new size
    if (alloue) AllocationFifo();
  }
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate * 0.001f;
  invSampleRate_ = 1.0 / sampleRate;
  SemeTaps();
}

void CGestionFifo::ReInitFifo(bool effaceRing) {
  if (ring_ && effaceRing) reserve_.Efface(ring_, Positions());
  SemeTaps();
}

void CGestionFifo::AvecReserve(size_t aPartirDe) {
  avecReserve_ = true;
  reserveAPartirDe_ = aPartirDe;
  if (ring_ != nullptr && ReserveVoulue()) reserve_.Alloue(Positions());
}

void CGestionFifo::AllocationFifo() {
  if (!ring_ && cap_ > 0) {
    const size_t n = Positions();
    ring_ = AlloueLigne(n);
    alloues_ = n;
    if (ReserveVoulue()) reserve_.Alloue(alloues_);  // may throw: the ring stays, cleared in place
  }
}

void CGestionFifo::LiberationFifo() {
  LibereLigne(ring_, alloues_);
  ring_ = nullptr;
  alloues_ = 0;
  reserve_.Libere();
}

void CGestionFifo::SemeTaps() {
  for (double& v : tapValeur_) v = 0.0;
  tapHorloge_[0] = kParametreTap / sampleRate_;
  CSourceLogistique& source = SourceAleatoire();
  source.Tire();  // the first value is discarded
  for (int k = 1; k < 4; ++k) tapHorloge_[k] = source.Tire() * (1.0 / sampleRate_);
}

void CGestionFifo::Decoupe(float delaiMs, int maxD, int& d, double& u) const {
  const float ech = delaiMs * echParMs_;
  if (!(ech > 0.0f)) {  // zero, negative or NaN: the newest sample
    d = 0;
    u = 0.0;
    return;
  }
  if (ech >= static_cast<float>(maxD)) {
    d = maxD;
    u = 0.0;
    return;
  }
  d = static_cast<int>(ech);
  u = static_cast<double>(ech) - d;
}

double CGestionFifo::Spline(int d, double u) const { return Spline3(u, b(d), b(d + 1), b(d + 2)); }

// The weights of Spline, term for term.
CGestionFifo::stLectureSpline CGestionFifo::PrepareSpline(float delaiMs) const {
  stLectureSpline l;
  double u;
  Decoupe(delaiMs, cap_ - 4, l.d, u);
  const double v = 1.0 - u;
  l.w0 = 0.5 * v * v;
  l.w1 = 0.5 + u - u * u;
  l.w2 = 0.5 * u * u;
  l.signe = mode_ == kSpline ? -1.0 : 1.0;
  return l;
}

double CGestionFifo::SortieFifo(float delaiMs) {
  switch (mode_) {
    case kPasseTout:
      return SortieFifoPasseTout(delaiMs);
    case kSpline:
      return SortieFifoSpline(delaiMs);
    case kSplineInverse:
      return SortieFifoSplineInverse(delaiMs);
    case kTronc:
      return SortieFifoTronc(delaiMs);
    default:
      return SortieFifoLineaire(delaiMs);
  }
}

double CGestionFifo::SortieFifoLineaire(float delaiMs) {
  int d;
  double u;
  Decoupe(delaiMs, cap_ - 2, d, u);
  return (1.0 - u) * b(d) + u * b(d + 1);
}

double CGestionFifo::SortieFifoPasseTout(float delaiMs) {
  int d;
  double u;
  Decoupe(delaiMs, cap_ - 2, d, u);
  const double y = b(d + 1) + (1.0 - u) * (b(d) - etatPasseTout_);
  etatPasseTout_ = y;
  return y;
}

// Mode 3 returns the spline negated, so a line read in this mode inverts the signal.
double CGestionFifo::SortieFifoSpline(float delaiMs) {
  int d;
  double u;
  Decoupe(delaiMs, cap_ - 4, d, u);
  return -Spline(d, u);
}

// Spline's expression term for term, with the samples before the clear at 0.
double CGestionFifo::SortieFifoSplineEffacee(float delaiMs, int ecrits) const {
  int d;
  double u;
  Decoupe(delaiMs, cap_ - 4, d, u);
  const double b0 = d < ecrits ? b(d) : 0.0;
  const double b1 = d + 1 < ecrits ? b(d + 1) : 0.0;
  const double b2 = d + 2 < ecrits ? b(d + 2) : 0.0;
  const double y = Spline3(u, b0, b1, b2);
  return mode_ == kSplineInverse ? y : -y;
}

double CGestionFifo::SortieFifoSplineInverse(float delaiMs) {
  int d;
  double u;
  Decoupe(delaiMs, cap_ - 4, d, u);
  return Spline(d, u);
}

double CGestionFifo::SortieFifoTronc(float delaiMs) {
  int d;
  double u;
  Decoupe(delaiMs, cap_ - 1, d, u);
  return b(d);
}

double CGestionFifo::Tap(int k, float delaiMs) {
  const double periode = delaiMs / (etages_ * 1000.0);
  tapHorloge_[k] += invSampleRate_;
  if (tapHorloge_[k] < periode) return tapValeur_[k];
  tapHorloge_[k] -= periode;
  int d;
  double u;
  Decoupe(delaiMs, cap_ - 4, d, u);
  tapValeur_[k] = -Spline(d, u);
  return tapValeur_[k];
}

}  // namespace tolv
