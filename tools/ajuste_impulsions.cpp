// Fits the formula constants of the oscillator's step and ramp tables so that the
// landmarks of each stored table fall where the oscillator expects them, and
// prints them in the form of dsp/tables/FormesImpulsion.inc.
//   ajuste_impulsions            fit, print the constants and the landmarks
//   ajuste_impulsions --mesure   only print the landmarks of the built-in constants
// Deterministic: the same start values give the same constants on every run.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dsp/tables/TablesImpulsion.h"
#include "tools/LigneCommande.h"

using namespace tolv;

namespace {

struct Reperes {
  double tl, tc, tm, mv, tM, Mv, fin, tp, rMin, rCroise;
};

Reperes Mesure(const stFormeImpulsion& f) {
  std::vector<float> s(static_cast<size_t>(f.N)), r(static_cast<size_t>(f.N));
  GenereImpulsions(f, s.data(), r.data());
  auto t = [&](double i) { return (i - f.O) / f.P; };
  Reperes m{};
  int i = 0;
  while (i < f.N && std::fabs(s[i]) <= 1e-4f) ++i;
  m.tl = t(i);
  int iMin = 0, iMax = 0, iPente = 0;
  for (int k = 1; k < f.N; ++k) {
    if (s[k] < s[iMin]) iMin = k;
    if (s[k] > s[iMax]) iMax = k;
    if (k + 1 < f.N && s[k + 1] - s[k] > s[iPente + 1] - s[iPente]) iPente = k;
  }
  m.tm = t(iMin);
  m.mv = s[iMin];
  m.tM = t(iMax);
  m.Mv = s[iMax];
  m.tp = t(iPente + 0.5);
  m.fin = s[f.N - 1];
  i = 1;
  while (i < f.N && s[i] < 0.5f) ++i;
  m.tc = t(i - 1 + (0.5 - s[i - 1]) / (s[i] - s[i - 1]));
  m.rMin = 0.0;
  for (int k = 0; k < f.O; ++k) m.rMin = std::fmin(m.rMin, r[k]);
  i = 1;
  while (i < f.N && r[i] < 0.5f) ++i;
  m.rCroise = t(i - 1 + (0.5 - r[i - 1]) / (r[i] - r[i - 1]));
  return m;
}

void Affiche(const char* nom, const Reperes& m) {
  std::printf(
      "%-7s leaves %.3f  cross %.3f  min %.9g at %.3f  max %.9g at %.3f  end %.9g  peak %.3f  rmin %.6g  "
      "rcross %.3f\n",
      nom, m.tl, m.tc, m.mv, m.tm, m.Mv, m.tM, m.fin, m.tp, m.rMin, m.rCroise);
}

// One landmark driven by one constant.
struct Cible {
  double stFormeImpulsion::*param;
  double Reperes::*repere;
  double valeur;
  double tolerance;
  double pas;       // first trial step of the constant
  double min, max;  // the constant stays within these
};

// Secant search on one constant; returns true when the landmark is within tolerance.
bool Resout(stFormeImpulsion& f, const Cible& c) {
  double x0 = f.*c.param;
  double e0 = Mesure(f).*c.repere - c.valeur;
  if (std::fabs(e0) <= c.tolerance) return true;
  double x1 = x0 + c.pas;
  for (int k = 0; k < 12; ++k) {
    f.*c.param = x1;
    const double e1 = Mesure(f).*c.repere - c.valeur;
    if (std::fabs(e1) <= c.tolerance) return true;
    if (e1 == e0) {  // flat: nudge
      x1 = std::fmin(std::fmax(x1 + c.pas, c.min), c.max);
      continue;
    }
    double x2 = x1 - e1 * (x1 - x0) / (e1 - e0);
    const double saut = 20.0 * std::fabs(c.pas);
    x2 = std::fmin(std::fmax(x2, x1 - saut), x1 + saut);
    x2 = std::fmin(std::fmax(x2, c.min), c.max);
    x0 = x1;
    e0 = e1;
    x1 = x2;
  }
  f.*c.param = x1;
  return false;
}

struct Objectif {
  const char* nom;
  double tl, tc, tm, mv, tM, Mv, tp, rMin, rCroise;
};

const Objectif kObjectifs[kJeuxImpulsion] = {
    {"44", -15.09, 1.05, -0.30, -0.0360573, 6.73, 1.003250, 1.0, -0.00147, 13.51},
    {"44LowQ", -3.71, 1.01, -0.36, -0.0079742, 15.01, 1.058685, 1.0, -0.0000364, 7.51},
    {"48", -15.74, 1.13, -0.19, -0.0238512, 16.61, 1.020980, 1.09, -0.00143, 14.0},
    {"96", -7.66, 2.23, -5.42, -0.00459972, 31.98, 1.011693, 2.14, -0.00140, 16.0},
};

}  // namespace

static int Principal(int argc, char** argv) {
  tolv::outils::CLigneCommande ligne("ajuste_impulsions", "usage: ajuste_impulsions [--mesure]\n");
  const int code = ligne.Controle(argc, argv, {{"--mesure", false}}, 0, 0);
  if (code >= 0) return code;
  const bool mesureSeule = argc > 1;
  for (int k = 0; k < kJeuxImpulsion; ++k) {
    stFormeImpulsion f = FormeImpulsion(k);
    const Objectif& o = kObjectifs[k];
    if (!mesureSeule) {
      const Cible cibles[] = {
          {&stFormeImpulsion::t0, &Reperes::tp, o.tp, 0.004, 0.01, o.tp - 0.5, o.tp + 0.5},
          {&stFormeImpulsion::A, &Reperes::tc, o.tc, 0.002, 0.005, -0.2, 0.3},
          // The undershoot sits on the kernel's first zero, except where a deeper,
          // earlier undershoot of its own is asked for.
          (k == kJeu96 || k == kJeu44LowQ)
              ? Cible{&stFormeImpulsion::tD, &Reperes::tm, o.tm, 0.003, 0.02, o.tm - 2.0, o.tm + 2.0}
              : Cible{&stFormeImpulsion::fc, &Reperes::tm, o.tm, 0.003, 0.002, 0.3, 0.5},
          {&stFormeImpulsion::d, &Reperes::mv, o.mv, std::fabs(o.mv) * 2e-7, 0.001, -0.05, 0.1},
          {&stFormeImpulsion::tS, &Reperes::tl, o.tl, 0.003, 0.02, o.tl - 3.0, o.tl + 0.5},
          {&stFormeImpulsion::tMax, &Reperes::tM, o.tM, 0.003, 0.02, o.tM - 3.0, o.tM + 3.0},
          {&stFormeImpulsion::B, &Reperes::Mv, o.Mv, 1.5e-7, 0.0005, -0.1, 0.1},
          {&stFormeImpulsion::t0r, &Reperes::rCroise, o.rCroise, 0.002, 0.01, -1.0, 1.0},
          {&stFormeImpulsion::dr, &Reperes::rMin, o.rMin, std::fabs(o.rMin) * 1e-3, 0.001, -0.05, 0.1},
      };
      for (int passe = 0; passe < 40; ++passe) {
        bool tous = true;
        for (const Cible& c : cibles) tous = Resout(f, c) && tous;
        if (tous) {
          bool stable = true;  // every landmark still in place after the last change
          const Reperes m = Mesure(f);
          for (const Cible& c : cibles) stable = stable && std::fabs(m.*c.repere - c.valeur) <= c.tolerance;
          if (stable) break;
        }
      }
      char s0Texte[32];
      std::snprintf(s0Texte, sizeof s0Texte, "%.17g", f.s0);
      std::printf(
          "{%d, %d, %d, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, "
          "%.17g, %s, %.17g, %.17g, %.17g, %.17g, %d},\n",
          f.N, f.P, f.O, f.fc, f.H, f.beta, f.t0, f.fin, f.A, f.tA, f.tMax, f.B, f.d, f.tS, f.tD, f.tE,
          std::signbit(f.s0) && f.s0 == 0.0 ? "-0.0" : s0Texte, f.t0r, f.dr, f.tDr, f.tEr, f.sommeVif);
    }
    Affiche(o.nom, Mesure(f));
  }
  return 0;
}

int main(int argc, char** argv) {
  return tolv::outils::GardeMemoire("ajuste_impulsions", [&] { return Principal(argc, argv); });
}
