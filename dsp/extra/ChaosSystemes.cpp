// The three systems of the chaotic oscillator, one output sample each.
#include <cmath>

#include "dsp/extra/Chaos.h"

namespace tolv {
namespace {

inline bool HorsPlage(double x) { return COptimFunction::testNanRapide(x); }
inline double Eteint(double v) { return std::fabs(v) < 1e-38 ? 0.0 : v; }

}  // namespace

// Sub-steps per sample for a step h0, so that each stays below 0.01.
int CChaos::SousPas(double h0) {
  if (h0 < 0.001) return 1;
  if (h0 < 0.02) return 2;
  if (h0 < 0.04) return 4;
  if (h0 < 0.08) return 8;
  if (h0 < 0.12) return 12;
  if (h0 < 0.24) return 24;
  return 48;
}

// Two masses coupled by a spring of stiffness kc, driven by the subglottal
// pressure through the glottal flow, colliding beyond their contact positions;
// the flow feeds a two-section tube and a radiation load whose flow derivative,
// normalised by a slow envelope, is the output.
float CChaos::EchantillonDeuxMasses() {
  ContextChaos& c = cc_;
  const double dt = c.dt;
  Resistances();

  // Glottal flow from the quadratic pressure balance.
  const double Lt = c.Lg1 + c.Lg2 + L1_;
  const double a = c.Rk1 + c.Rk2;
  const double b = Lt * c.rhoS + c.Rv1 + c.Rv2 + R1_;
  const double c4 = 4.0 * a * (c.P1 - Ps_ - Lt * c.Ugp * c.rhoS);
  c.Ug =
      b * b - c4 >= 0.0 ? (std::sqrt(b * b - c4) - b) / (2.0 * a) : (b + std::sqrt(b * b + c4)) / (2.0 * a);
  if (HorsPlage(c.Ug)) c.Ug = 0.0;

  // Tube and radiation.
  c.U2 = ((c.P1p - c.P2p) * dt + c.U2p * (L1_ + L2_)) / ((R1_ + R2_) * dt + (L1_ + L2_));
  const double B = Rb_ * dt + Ra_;
  c.U3 = (c.P2p * dt * B + (Ra_ * Rb_ * dt + L2_ * B) * c.U3p - Ra_ * c.Urp * Rb_ * dt) / c.D;
  c.Ur = (c.Urp + c.U3 - c.U3p) * Ra_ / B;
  c.Vp = c.V;
  c.V = (c.Ur - c.Urp) / dt;
  c.P1 = dt * (c.Ug - c.U2) / C1_ + c.P1p;
  c.P2 = dt * (c.U2 - c.U3) / C2_ + c.P2p;

  // Masses.
  const double x1 = c.x1, x2 = c.x2;
  const double F1 =
      r1_ * x1 / dt + m1_ * (2.0 * x1 - c.x1p) / (dt * dt) + kc_ * (x2 - x1) - etaK1_ * k1_ * x1 * x1 * x1;
  const double F2 =
      r2_ * x2 / dt + m2_ * (2.0 * x2 - c.x2p) / (dt * dt) + kc_ * (x1 - x2) - etaK2_ * k2_ * x2 * x2 * x2;
  const double e1 = x1 - x01_, e2 = x2 - x02_;
  const double C1 = h1_ * (etaH1_ * e1 * e1 * e1 - x01_);
  const double C2 = h2_ * (etaH2_ * e2 * e2 * e2 - x02_);
  const double force1 = Ps_ * lg_ * d1_;
  if (x1 <= x01_ && x2 <= x02_) {
    c.x1n = (force1 + F1 - C1) / c.N1c;
    c.x2n = (F2 - C2) / c.N2c;
  } else if (x1 <= x01_) {
    c.x1n = (force1 + F1 - C1) / c.N1c;
    c.x2n = F2 / c.N2;
  } else if (x2 <= x02_) {
    c.x1n = (F1 + d1_ * Ps_ * lg_) / c.N1;
    c.x2n = (F2 - C2 + d2_ * Ps_ * lg_) / c.N2c;
  } else {
    const double u1 = c.Ug / c.Ag1;
    const double Pm = Ps_ - 0.685 * rho_ * u1 * u1 - 0.5 * c.Rv1 * c.Ug;
    c.x1n = (F1 + lg_ * Pm * d1_) / c.N1;
    c.x2n = (F2 + (Pm - 0.5 * (c.Rv1 + c.Rv2) * c.Ug -
                   0.5 * rho_ * (1.0 / (c.Ag2 * c.Ag2) - 1.0 / (c.Ag1 * c.Ag1)) * c.Ug * c.Ug) *
                      lg_ * d2_) /
            c.N2;
  }
  c.x1p = c.x1;
  c.x2p = c.x2;
  c.x1 = c.x1n;
  c.x2 = c.x2n;
  Denominateurs();
  Aires();

  // Output: the radiation flow derivative under a slow gain control.
  E_ -= (E_ - std::fabs(c.V)) * c20_;
  g_ = E_ > 0.05 ? 1.0 / E_ : 1.0;
  G_ -= (G_ - g_) * c100_;
  double o = c.V * G_;
  if (HorsPlage(o * 0.01)) {
    ReInitAfterNan();
    o = 0.0;
  }
  c.Ugp = c.Ug;
  c.P1p = c.P1;
  c.P2p = c.P2;
  c.U2p = c.U2;
  c.U3p = c.U3;
  c.Urp = c.Ur;
  return static_cast<float>(o) * 0.5f;
}

// Lorenz system (sigma 10, beta 8/3, rho 9t + 23) by fourth-order Runge-Kutta.
// The stage values follow the stored formulas, which mix some stage offsets
// (the fourth z stage takes the y offset); they are kept as they are.
float CChaos::EchantillonLorenz() {
  const double h0 = 0.01 * ratioPas_;
  const int n = SousPas(h0);
  const double h = h0 / n;
  const double beta = 2.6666666666666665, rhoL = 9.0 * t_ + 23.0;
  for (int k = 0; k < n; ++k) {
    const double x = x_, y = y_, z = z_;
    const double k1x = 10.0 * (y - x) * h;
    const double k1y = (rhoL * x - x * z - y) * h;
    const double k1z = (x * y - beta * z) * h;
    const double k2x = 10.0 * ((y + k1x / 2) - (x + k1x / 2)) * h;
    const double k2y = (rhoL * (x + k1y / 2) - (z + k1y / 2) * (x + k1y / 2) - (y + k1y / 2)) * h;
    const double k2z = ((x + k1z / 2) * (y + k1y / 2) - beta * (z + k1z / 2)) * h;
    const double k3x = 10.0 * ((y + k2x / 2) - (x + k2x / 2)) * h;
    const double k3y = (rhoL * (x + k2y / 2) - (x + k2y / 2) * (z + k2y / 2) - (y + k2y / 2)) * h;
    const double k3z = ((y + k2z / 2) * (x + k2z / 2) - beta * (z + k2z / 2)) * h;
    const double k4x = 10.0 * ((y + k3x) - (x + k3x)) * h;
    const double k4y = (rhoL * (x + k3y) - (x + k3y) * (z + k3y) - (y + k3y)) * h;
    const double k4z = ((x + k3y) * (y + k3y) - beta * (z + k3y)) * h;
    x_ = x + (k1x + 2.0 * k2x + 2.0 * k3x + k4x) / 6.0;
    y_ = y + (k1y + 2.0 * k2y + 2.0 * k3y + k4y) / 6.0;
    z_ = z + (k1z + 2.0 * k2z + 2.0 * k3z + k4z) / 6.0;
    if (x_ == x) x_ *= 1.1;  // a stalled orbit is pushed off its fixed point
    x_ = Eteint(x_);
    y_ = Eteint(y_);
    z_ = Eteint(z_);
    if (HorsPlage(x_ * 0.000001)) ReInitAfterNan();
  }
  return static_cast<float>(x_ * 0.125);
}

// Rossler system (a = b = 0.1, c = 4 + 40 d) by fourth-order Runge-Kutta; the
// first-stage increments are held within +-100 (a larger one becomes +-1) and
// a stage that leaves its range takes x as 0 for the rest of the sub-step.
float CChaos::EchantillonRossler() {
  const double h0 = 0.0177486648 * ratioPas_;
  const int n = SousPas(h0);
  const double h = h0 / n;
  const double cR = 4.0 + 40.0 * d_;
  auto borne = [](double k) { return k > 100.0 ? 1.0 : (k < -100.0 ? -1.0 : k); };
  for (int k = 0; k < n; ++k) {
    double x = x_;
    const double y = y_, z = z_, xAvant = x_;
    const double k1x = borne((-y - z) * h);
    const double k1y = borne((0.1 * y + x) * h);
    const double k1z = borne((x * z + 0.1 - cR * z) * h);
    if (HorsPlage(k1x * 0.000001) || HorsPlage(k1y * 0.000001) || HorsPlage(k1z * 0.000001)) x = 0.0;
    const double k2x = (-(y + k1x / 2) - (z + k1x / 2)) * h;
    const double k2y = (x + k1y / 2 + 0.1 * (y + k1y / 2)) * h;
    const double k2z = ((x + k1z / 2) * (z + k1y / 2) + 0.1 - cR * (z + k1y / 2)) * h;
    if (HorsPlage(k2x * 0.000001) || HorsPlage(k2y * 0.000001) || HorsPlage(k2z * 0.000001)) x = 0.0;
    const double k3x = (-(y + k2x / 2) - (z + k2x / 2)) * h;
    const double k3y = (x + k2y / 2 + 0.1 * (y + k2y / 2)) * h;
    const double k3z = ((z + k2z / 2) * (x + k2z / 2) + 0.1 - cR * (z + k2z / 2)) * h;
    const double k4x = (-(y + k3x) - (z + k3x)) * h;
    const double k4y = (x + k3y + 0.1 * (y + k3y)) * h;
    const double k4z = ((x + k3y) * (z + k3y) + 0.1 - cR * (z + k3y)) * h;
    x_ = x + (k1x + 2.0 * k2x + 2.0 * k3x + k4x) / 6.0;
    y_ = y + (k1y + 2.0 * k2y + 2.0 * k3y + k4y) / 6.0;
    z_ = z + (k1z + 2.0 * k2z + 2.0 * k3z + k4z) / 6.0;
    if (x_ == xAvant) x_ *= 1.1;
    x_ = Eteint(x_);
    y_ = Eteint(y_);
    z_ = Eteint(z_);
    if (HorsPlage(x_ * 0.000001)) ReInitAfterNan();
  }
  return static_cast<float>(x_ * 0.125);
}

}  // namespace tolv
