#include "dsp/tables/TablesImpulsion.h"

#include <cmath>
#include <vector>

namespace tolv {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Quintic smoothstep on 0..1 (flat first and second derivatives at both ends).
double Lisse(double u) {
  if (u <= 0.0) return 0.0;
  if (u >= 1.0) return 1.0;
  return u * u * u * (10.0 + u * (-15.0 + 6.0 * u));
}

// A bump rising from 0 at a to 1 at b and back to 0 at c.
double Bosse(double t, double a, double b, double c) {
  if (t <= b) return Lisse((t - a) / (b - a));
  return 1.0 - Lisse((t - b) / (c - b));
}

double BesselI0(double x) {
  double somme = 1.0, terme = 1.0;
  const double q = 0.25 * x * x;
  for (int k = 1; k < 60; ++k) {
    terme *= q / (static_cast<double>(k) * k);
    somme += terme;
    if (terme < 1e-17 * somme) break;
  }
  return somme;
}

// Running integral of the windowed-sinc kernel centred at t0, normalised to end at 1.
void Integrale(const stFormeImpulsion& f, double t0, std::vector<double>& m) {
  const double i0Beta = BesselI0(f.beta);
  double somme = 0.0;
  for (int i = 0; i < f.N; ++i) {
    const double x = (static_cast<double>(i) - f.O) / f.P - t0;
    double h = 0.0;
    if (std::fabs(x) < f.H) {
      const double u = x / f.H;
      const double a = 2.0 * f.fc * x;
      const double sinc = a == 0.0 ? 1.0 : std::sin(kPi * a) / (kPi * a);
      h = 2.0 * f.fc * sinc * BesselI0(f.beta * std::sqrt(1.0 - u * u)) / i0Beta;
    }
    somme += h;
    m[static_cast<size_t>(i)] = somme;
  }
  for (double& v : m) v /= somme;
}

// Fitted constants, one row per set (see tools/ajuste_impulsions.cpp).
const stFormeImpulsion kFormes[kJeuxImpulsion] = {
#include "dsp/tables/FormesImpulsion.inc"
};

}  // namespace

const stFormeImpulsion& FormeImpulsion(int jeu) { return kFormes[jeu]; }

void GenereImpulsions(const stFormeImpulsion& f, float* scie, float* rampe) {
  std::vector<double> m(static_cast<size_t>(f.N));
  const double fin = (static_cast<double>(f.N) - 1 - f.O) / f.P;
  const double g = f.fin - f.A - f.B;
  Integrale(f, f.t0, m);
  for (int i = 0; i < f.N; ++i) {
    const double t = (static_cast<double>(i) - f.O) / f.P;
    const double u = (t - f.tA) / (f.tMax - f.tA);
    // A sharp top keeps its slope up to tMax, so that the largest value sits there
    // even when tMax is a fraction of a sample before the end.
    const double montee = f.sommeVif ? (u >= 1.0 ? 1.0 : 2.0 * Lisse(0.5 * u)) : Lisse(u);
    const double post = f.A * montee + f.B * Lisse((t - f.tMax) / (fin - f.tMax));
    scie[i] =
        static_cast<float>(g * m[static_cast<size_t>(i)] + post - f.d * Bosse(t, f.tS, f.tD, f.tD + f.tE));
  }
  scie[0] = static_cast<float>(f.s0);

  // The ramp integrates a centred step; dividing by its last value makes it end at 1.
  Integrale(f, f.t0r, m);
  double somme = 0.0;
  for (int i = 0; i < f.N; ++i) {
    const double t = (static_cast<double>(i) - f.O) / f.P;
    somme += m[static_cast<size_t>(i)] - f.dr * Bosse(t, f.tS, f.tDr, f.tDr + f.tEr);
    m[static_cast<size_t>(i)] = somme;
  }
  for (int i = 0; i < f.N; ++i) rampe[i] = static_cast<float>(m[static_cast<size_t>(i)] / somme);
  rampe[0] = 0.0f;
  rampe[f.N - 1] = 1.0f;
}

int CTablesImpulsion::JeuPour(float sampleRate, int qualiteBasse) {
  if (sampleRate <= 44100.0f) return qualiteBasse == 1 ? kJeu44LowQ : kJeu44;
  if (sampleRate <= 48000.0f) return kJeu48;
  return kJeu96;
}

const stJeuImpulsion& CTablesImpulsion::Jeu(int jeu) {
  struct Stockage {
    std::vector<float> scie[kJeuxImpulsion], rampe[kJeuxImpulsion];
    std::vector<float> sciePhases[kJeuxImpulsion], rampePhases[kJeuxImpulsion];
    stJeuImpulsion jeux[kJeuxImpulsion];
    Stockage() {
      // Insertion delays in table steps; their whole-sample part is L.
      static const int kRetard[kJeuxImpulsion] = {5644, 5644, 12288, 49152};
      for (int k = 0; k < kJeuxImpulsion; ++k) {
        const stFormeImpulsion& f = kFormes[k];
        scie[k].assign(static_cast<size_t>(f.N), 0.0f);
        rampe[k].assign(static_cast<size_t>(f.N), 0.0f);
        GenereImpulsions(f, scie[k].data(), rampe[k].data());
        stJeuImpulsion& j = jeux[k];
        j.N = f.N;
        j.P = f.P;
        j.O = f.O;
        j.L = kRetard[k] / f.P;
        j.longueurEch = f.N / f.P;
        j.invP = 1.0 / f.P;
        j.scie = scie[k].data();
        j.rampe = rampe[k].data();
        j.impulsion = scie[k].data();
        j.M = (f.N + f.P - 1) / f.P;
        const size_t taille = static_cast<size_t>(f.P) * static_cast<size_t>(j.M);
        sciePhases[k].assign(taille, 0.0f);
        rampePhases[k].assign(taille, 0.0f);
        for (int i = 0; i < f.N; ++i) {
          const size_t d =
              static_cast<size_t>(i % f.P) * static_cast<size_t>(j.M) + static_cast<size_t>(i / f.P);
          sciePhases[k][d] = scie[k][static_cast<size_t>(i)];
          rampePhases[k][d] = rampe[k][static_cast<size_t>(i)];
        }
        j.sciePhases = sciePhases[k].data();
        j.rampePhases = rampePhases[k].data();
      }
    }
  };
  static const Stockage stockage;
  return stockage.jeux[jeu >= 0 && jeu < kJeuxImpulsion ? jeu : kJeu44];
}

}  // namespace tolv
