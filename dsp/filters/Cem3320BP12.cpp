/*
 * Puts a high-pass section behind the resonant loop to make a band-pass. The calculator sets the
 * loop first and reuses its denominator for that section, and each sample goes through the loop
 * before the section.
 */
#include "dsp/filters/Cem3320BP12.h"

namespace tolv {
namespace {

struct ModeleBP12 {
  static constexpr double kFacteurGraine = 1.0;
  static constexpr float kGainSortie = kGainSortieBP12;
  static void Coefficients(const stTrameCem3320& t, float m, double r, stCoefCem3320& c) {
    CalculParametreBP12(t, m, r, c);
  }
  static double Prise(stEtatCem3320& e, const stCoefCem3320& c, double, double h) {
    return SectionSortie(e, c, h);
  }
  static double Sections(stEtatCem3320& e, const stCoefCem3320& c, double u) {
    const double h = Boucle(e, c, u);
    return SectionSortie(e, c, h);
  }
};

}  // namespace

void CalculParametreBP12(const stTrameCem3320& t, float m, double r, stCoefCem3320& c) {
  const double D = ParametreButterworth(t, m, r, c);
  // The three numerators sum to zero, so a constant h dies out.
  c.c0 = 1.0 / D;
  c.c1 = -2.0 / D;
  c.c2 = 1.0 / D;
}

void CalculFiltreCEM3320_BP12(stTrameCem3320& t) { TrameCem3320<ModeleBP12>(t); }

}  // namespace tolv
