/*
 * Filters the loop input u with a high-pass section and returns that, while the loop runs for its
 * state alone. The calculator scales the section by the denominator it shares with the loop.
 */
#include "dsp/filters/Cem3320HP12.h"

namespace tolv {
namespace {

struct ModeleHP12 {
  // The lanes take the same constant through kFacteursGraine in Cem3320Voies.cpp.
  static constexpr double kFacteurGraine = kFacteurGraineHP12;
  static constexpr float kGainSortie = 1.0f;
  static void Coefficients(const stTrameCem3320& t, float m, double r, stCoefCem3320& c) {
    CalculParametreHP12(t, m, r, c);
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

void CalculParametreHP12(const stTrameCem3320& t, float m, double r, stCoefCem3320& c) {
  const double D = ParametreButterworth(t, m, r, c);
  c.c0 = 1.0 / D;
  c.c1 = -2.0 / D;
  c.c2 = 1.0 / D;
}

void CalculFiltreCEM3320_HP12(stTrameCem3320& t) { TrameCem3320<ModeleHP12>(t); }

}  // namespace tolv
