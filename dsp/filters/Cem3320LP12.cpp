/*
 * Hears the loop after its first section: the calculator fills only the loop's coefficients, and
 * each sample returns what Boucle returns, with no third section run.
 */
#include "dsp/filters/Cem3320LP12.h"

namespace tolv {
namespace {

struct ModeleLP12 {
  static constexpr double kFacteurGraine = 1.0;
  static constexpr float kGainSortie = 1.0f;
  static void Coefficients(const stTrameCem3320& t, float m, double r, stCoefCem3320& c) {
    CalculParametreLP12(t, m, r, c);
  }
  static double Prise(stEtatCem3320&, const stCoefCem3320&, double, double h) { return h; }
  static double Sections(stEtatCem3320& e, const stCoefCem3320& c, double u) { return Boucle(e, c, u); }
};

}  // namespace

void CalculParametreLP12(const stTrameCem3320& t, float m, double r, stCoefCem3320& c) {
  // The returned denominator is dropped because no third section needs scaling.
  ParametreButterworth(t, m, r, c);
}

void CalculFiltreCEM3320_LP12(stTrameCem3320& t) { TrameCem3320<ModeleLP12>(t); }

}  // namespace tolv
