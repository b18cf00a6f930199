#pragma once
// Small maths helpers. Semitone ratios use the base 1.059463094 exactly (not
// 2^(1/12)) everywhere in the instrument, so 96 semitones give 255.99999166555295.

namespace tolv {

constexpr double kBaseDemiTon = 1.059463094;

class COptimFunction {
 public:
  void Init() {}

  // Frequency ratio of x semitones.
  static double PowDouziemeDeux(double x);
  static double PowDouziemeDeuxPure(double x);
  // Piecewise-linear power of two, exact at integers: 2^n (1 + x - n), n = floor(x).
  static double fast_exp2(double x);
  // True when x lies outside the saturation table's range (-14..14) or is NaN.
  static bool testNanRapide(double x);
  static double Atan(double x);
};

}  // namespace tolv
