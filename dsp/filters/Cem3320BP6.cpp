/*
 * Outputs a band-pass section fed with the loop input u, while the loop runs on to keep the
 * resonance going. Loop and section share one damping, and the calibration grid corrects cutoff,
 * gain and feedback only from 50 Hz up.
 */
#include "dsp/filters/Cem3320BP6.h"

namespace tolv {
namespace {

struct ModeleBP6 {
  static constexpr double kFacteurGraine = 1.0;
  static constexpr float kGainSortie = 1.0f;
  static void Coefficients(const stTrameCem3320& t, float m, double r, stCoefCem3320& c) {
    CalculParametreBP6(t, m, r, c);
  }
  static double Prise(stEtatCem3320& e, const stCoefCem3320& c, double u, double) {
    return SectionSortie(e, c, u);
  }
  static double Sections(stEtatCem3320& e, const stCoefCem3320& c, double u) {
    const double o = SectionSortie(e, c, u);
    Boucle(e, c, u);
    return o;
  }
};

}  // namespace

double AmortissementBP6(double r) {
  // At r = 0.5 the damping is 2; the lower branches meet at 0.1, where 1 / r is 10.
  if (r >= 0.707) return kRacineDeux;
  if (r > 0.1) return 1.0 / r;
  return 10.0;
}

void CalculParametreBP6(const stTrameCem3320& t, float m, double r, stCoefCem3320& c) {
  const double ratio = m == 0.0f ? 1.0 : COptimFunction::PowDouziemeDeux(m);
  const double f = FrequenceNominale(t.cutoff, ratio, t.surEch);
  const double q = AmortissementBP6(r);
  // Charge in Cem3320Voies.cpp repeats this floor; both must agree for the lanes to match.
  const double rFeedback = r > 0.1 ? r : 0.1;
  double fd = f;
  c.g = 1.0;
  c.k = rFeedback / 2.0;
  if (f >= 50.0) {
    // The grid is read at the resonance itself, not at the raised one.
    const stSeparation s = LectureSeparation(f, r);
    fd = s.fd;
    c.g = s.L;
    c.k = s.C * rFeedback / 2.0;
  }
  double D;
  const double W = ConceptionPasseBas(fd, t.T2, q, c, D);
  // Opposite outer terms cancel a constant input.
  c.c0 = q * W;
  c.c1 = 0.0;
  c.c2 = -q * W;
}

void CalculFiltreCEM3320_BP6(stTrameCem3320& t) { TrameCem3320<ModeleBP6>(t); }

}  // namespace tolv
