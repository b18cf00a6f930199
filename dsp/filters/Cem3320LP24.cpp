/*
 * Hears the loop at its end: each sample runs the loop, then reads the second section's output
 * from the state instead of taking the loop's return value.
 */
#include "dsp/filters/Cem3320LP24.h"

namespace tolv {
namespace {

struct ModeleLP24 {
  static constexpr double kFacteurGraine = 1.0;
  static constexpr float kGainSortie = 1.0f;
  static void Coefficients(const stTrameCem3320& t, float m, double r, stCoefCem3320& c) {
    CalculParametreLP24(t, m, r, c);
  }
  static double Prise(stEtatCem3320& e, const stCoefCem3320&, double, double) { return e.y1; }
  static double Sections(stEtatCem3320& e, const stCoefCem3320& c, double u) {
    // Must run before y1 is read, or the output would lag one sample.
    Boucle(e, c, u);
    return e.y1;
  }
};

}  // namespace

void CalculParametreLP24(const stTrameCem3320& t, float m, double r, stCoefCem3320& c) {
  ParametreButterworth(t, m, r, c);
}

void CalculFiltreCEM3320_LP24(stTrameCem3320& t) { TrameCem3320<ModeleLP24>(t); }

}  // namespace tolv
