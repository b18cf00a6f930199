/*
 * Sets up the sine table, the time steps and the phase offsets that the inline readers in the
 * header rely on, and runs the wandering triangle. Init comes first, and again after Fin, which
 * leaves no table to read. Each triangle step moves at the speeds the previous step worked out,
 * then draws the drift that sets the next ones.
 */
#include "dsp/effects/LfoSin.h"

#include <algorithm>
#include <cmath>

namespace tolv {

namespace {
void RemplitSinus(double* table, int taille) {
  for (int i = 0; i < taille; ++i) table[i] = std::sin(2.0 * M_PI * i / taille);
  // Lets interpolation read entry i + 1 at the last entry without wrapping.
  table[taille] = table[0];
}
}  // namespace

double* CLfoSin::TableSinus() {
  static double table[kTailleTable + 1];
  // The initialiser fills the table as a side effect; a static local is initialised once, and
  // other threads wait until it is done.
  static const bool faite = (RemplitSinus(table, kTailleTable), true);
  (void)faite;
  return table;
}

int CLfoSin::Init(float sampleRate, int longueurTrame, double* table, int taille, float depart) {
  Fin();
  longueurTrame_ = longueurTrame;
  if (table) {
    table_ = table;
    taille_ = taille;
    possede_ = 0;
  } else {
    taille_ = taille > 0 ? taille : 8192;
    table_ = new double[static_cast<size_t>(taille_) + 1];
    RemplitSinus(table_, taille_);
    possede_ = 1;
  }
  dernier_ = taille_ - 1;
  // A quarter period by default, 2,048 of 8,192 entries.
  for (int32_t& d : dephasage_) d = static_cast<int32_t>(taille_ * 0.25);
  phase_ = 0.0f;
  frequence_ = 0.1f;
  periodeLfo_ = 10.0f;
  derniereSortie_ = 0.0;
  triangle_ = minuterie_ = aleatoire_ = depart;
  aleatoireLisse_ = depart;
  montee_ = 0;
  vitesseDescente_ = vitesseMontee_ = 0.4;
  finDescente_ = -1.0;
  finMontee_ = -1.0;
  partMontee_ = 0.5f;
  facteurLogistique_ = 0.999999999999999;
  ChgtFreq(sampleRate);
  return 0;
}

void CLfoSin::Fin() {
  // A borrowed table stays with its owner.
  if (possede_) delete[] table_;
  table_ = nullptr;
  possede_ = 0;
}

void CLfoSin::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  periode_ = 1.0f / sampleRate;
  pasTemps_ = static_cast<float>(longueurTrame_) * periode_;
  // Counts one step per sample, so the 30 ms hold for a frame length of 1.
  coefAleatoire_ = static_cast<float>(1.0 - std::exp(-1.0 / (30.0 * echParMs_)));
}

void CLfoSin::SetFrequence(float hz) {
  frequence_ = std::max(0.000001f, hz);  // NaN gives the floor too
  periodeLfo_ = 1.0f / frequence_;
}

int32_t CLfoSin::Offset(float s) const {
  const float e = static_cast<float>(taille_) * s * 0.5f;
  // Offsets are a few periods at most; anything else (or NaN) is taken as 0.
  return (e > -1e8f && e < 1e8f) ? static_cast<int32_t>(e) : 0;
}

double CLfoSin::GestionLfoTriangle() {
  const double dt = pasTemps_;
  minuterie_ -= vitesseDescente_ * dt;
  double sortie;
  if (montee_) {
    triangle_ += vitesseMontee_ * dt;
    if (minuterie_ < finMontee_) {
      montee_ = 0;
      // Adding the span, not resetting to 1, carries the overshoot into the next slope and keeps
      // the period exact on average.
      minuterie_ += 1.0 - finMontee_;
    }
    sortie = triangle_;
  } else {
    triangle_ = minuterie_;
    sortie = triangle_;
    if (minuterie_ < finDescente_) {
      montee_ = 1;
      minuterie_ += 2.0;
    }
  }
  // Logistic map: 0.2 gives 0.64, then 0.9216. The clamp keeps it off 0, where it would stay for
  // good, and off 1, which leads there.
  aleatoire_ =
      std::clamp(4.0 * facteurLogistique_ * aleatoire_ * (1.0 - aleatoire_), 1e-16, 0.9999999999999999);
  aleatoireLisse_ -= static_cast<float>((aleatoireLisse_ - (1.0 - 2.0 * aleatoire_)) * coefAleatoire_);
  const double f = std::max(1e-6, static_cast<double>(frequence_) * (1.0 + 0.5 * aleatoireLisse_));
  vitesseDescente_ = 2.0 * f / (1.0 - partMontee_);
  vitesseMontee_ = 2.0 * f / partMontee_;
  finDescente_ = -1.0;
  // The timer also measures the rise. At f = 1 and partMontee_ = 0.5 both speeds are 4 per second
  // and this is -1, so each slope covers 2 units in half a second.
  finMontee_ = 1.0 - static_cast<float>(vitesseDescente_ * (1.0 / f)) * partMontee_;
  return sortie;
}

}  // namespace tolv
