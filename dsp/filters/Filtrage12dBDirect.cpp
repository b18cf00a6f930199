// Direct designs of the two-pole section, its snapshot and response curves: for
// tools and displays, outside the grid-driven design machine.
#include <cmath>
#include <cstring>

#include "dsp/filters/Filtrage12dB.h"

namespace tolv {

// Fills one of three sets according to mode: D_, A_ or O_. They last only while the tables are
// off: with tableOn_ set, the restarted machine designs from the grids again and overwrites them
// for the kinds it handles.
void CFiltrage12dB::SetParamFiltreSepare(int mode, float frequence, float gain, float res1, float res2,
                                         int code, float volumeDb, int passeHaut, int premierOrdre,
                                         int secondOrdre) {
  conception_.compensation = 0;
  if (mode == 2) {
    CalculCoefficientSurEch(frequence, res1, res2, gain, code, &O_[0]);
    secondeCible_ = cibleHautePasse_ = 0;
    if (passeHaut) {
      CalculCoefficientSurEch(frequence, 1.0f, 1.0f, gain, 3, &O_[2]);
      cibleHautePasse_ = 1;
    }
    // The extra section exists only for code 5. If both orders are requested, the second order
    // wins.
    if ((premierOrdre || secondOrdre) && code == 5) {
      CalculCoefficientSurEch(frequence, 1.0f, 1.0f, gain, secondOrdre ? 5 : 4, &O_[1]);
      secondeCible_ = 1;
      if (passeHaut) {
        CalculCoefficientSurEch(frequence, 1.0f, 1.0f, gain, secondOrdre ? 3 : 2, &O_[3]);
        cibleHautePasse_ = 1;
      }
    }
  } else {
    // Applies to the designs at fs only; at 44100 Hz it keeps them below the 22050 Hz limit.
    // Targets at 4 fs are not capped.
    if (frequence > 20000.0f) frequence = 20000.0f;
    if (mode == 1) {
      CalculCoefficientIIR(frequence, res1, res2, gain, code, &A_[0]);
      secondeImpulsion_ = 0;
      if ((premierOrdre || secondOrdre) && code == 5) {
        CalculCoefficientIIR(frequence, 1.0f, 1.0f, gain, secondOrdre ? 5 : 4, &A_[1]);
        secondeImpulsion_ = 1;
      }
    } else if (mode == 0) {
      grille_.volume = static_cast<float>(std::pow(10.0, volumeDb / 20.0));
      CalculCoefficientIIR(frequence, res1, res2, gain, code, &D_[0]);
      // Cleared first, then raised again by the options below, so nothing remains from an earlier
      // call.
      second_ = arriere_ = 0;
      if (passeHaut) {
        arriere_ = 1;
        CalculCoefficientIIR(frequence, 1.0f, 1.0f, gain, 3, &D_[2]);
      }
      if ((premierOrdre || secondOrdre) && code == 5) {
        second_ = 1;
        CalculCoefficientIIR(frequence, 1.0f, 1.0f, gain, secondOrdre ? 5 : 4, &D_[1]);
        if (passeHaut) CalculCoefficientIIR(frequence, 1.0f, 1.0f, gain, secondOrdre ? 3 : 2, &D_[3]);
      }
    }
  }
  RelanceConception();
}

// The sections and their flags come from the latest design, while the gain target, iirEnService_
// and the FIR are the installed ones. The two agree once a design has been installed.
void CFiltrage12dB::GetCoefficients(stCoeffFiltre* s) const {
  Coefficients12dB identite;
  Identite(identite);
  s->type = typeCourant_;
  s->correction = static_cast<float>(correctionOn_);
  s->longueurFIR = correction_.LongueurActive();
  s->d1 = D_[0];
  s->d2 = second_ ? D_[1] : identite;
  s->d3 = arriere_ ? D_[2] : identite;
  s->gainCible = gainCible_;
  s->arriere = static_cast<float>(arriere_);
  s->second = static_cast<float>(second_);
  s->iirEnService = static_cast<float>(iirEnService_);
  // Taps beyond longueurFIR read as 0, as does the whole array when no FIR is active.
  std::memset(s->fir, 0, sizeof s->fir);
  if (correction_.FIRActif() && s->longueurFIR > 0)
    std::memcpy(s->fir, correction_.FIRActif(), sizeof(float) * static_cast<size_t>(s->longueurFIR));
}

// Covers the full circle, with count / 2 at half the sample rate. For count 512, i = 128 gives x =
// 0.25, so c1 is about 0, c2 -1, s1 1 and s2 about 0.
void CFiltrage12dB::InitCurveCalculation(int, float* c1, float* c2, float* s1, float* s2, int count) {
  const double deuxPi = 2.0 * 3.14159265358979323846;
  for (int i = 0; i < count; ++i) {
    const double x = static_cast<double>(i) / count;
    c1[i] = static_cast<float>(std::cos(deuxPi * x));
    c2[i] = static_cast<float>(std::cos(2.0 * deuxPi * x));
    s1[i] = static_cast<float>(std::sin(deuxPi * x));
    s2[i] = static_cast<float>(std::sin(2.0 * deuxPi * x));
  }
}

// Evaluates numerator and denominator separately and divides their magnitudes; the sign of the
// imaginary parts does not matter for a magnitude. With b0 = b1 = 0.5, a0 = 1 and the rest 0, the
// result is 1 at i = 0 and 0 halfway round.
void CFiltrage12dB::CurveCalculation(const Coefficients12dB* c, float* module, const float* c1,
                                     const float* c2, const float* s1, const float* s2, int count,
                                     int multiplie) {
  for (int i = 0; i < count; ++i) {
    const double nr = c->b0 + c->b1 * c1[i] + c->b2 * c2[i], ni = c->b1 * s1[i] + c->b2 * s2[i];
    const double dr = c->a0 + c->a1 * c1[i] + c->a2 * c2[i], di = c->a1 * s1[i] + c->a2 * s2[i];
    const float m = static_cast<float>(std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di)));
    // To chain sections, call with multiplie 0 first, then 1: magnitudes 0.5 and 0.5 leave 0.25.
    // With 1, module must already hold values.
    module[i] = multiplie ? module[i] * m : m;
  }
}

}  // namespace tolv
