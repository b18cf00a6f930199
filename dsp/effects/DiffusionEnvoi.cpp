#include "dsp/effects/DiffusionEnvoi.h"

#include <algorithm>
#include <cmath>

namespace tolv {
namespace {
constexpr double kPi = 3.14159265358979323846;
}

void CEnvoiDiffusion::Init(float sampleRate, int longueurTrame, bool passeBas, double seuil) {
  longueurTrame_ = longueurTrame;
  avecPasseBas_ = passeBas;
  seuil_ = seuil;
  passeHaut_ = 80.0f;
  passeBas_ = 18000.0f;
  passeHautChange_ = passeBasChange_ = 1;
  amortissementCible_ = amortissement_ = 0.1f;
  retourCible_ = retour_ = 0.1f;
  retourChange_ = 0;
  silence_ = 0;
  ReStart();
  ChgtFreq(sampleRate);
}

void CEnvoiDiffusion::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  coefRetour_ = static_cast<float>(1.0 - std::exp(-longueurTrame_ / (60.0 * sampleRate / 1000.0)));
  passeHautChange_ = passeBasChange_ = 1;
}

void CEnvoiDiffusion::ReStart() {
  ReStartPasseHaut();
  for (int c = 0; c < 2; ++c) yBas1_[c] = z1_[c] = 0.0;
}

void CEnvoiDiffusion::ReStartPasseHaut() {
  for (int c = 0; c < 2; ++c) x1_[c] = y1_[c] = 0.0;
}

void CEnvoiDiffusion::Coefficients() {
  if (passeHautChange_) {
    passeHautChange_ = 0;
    const double w = kPi * passeHaut_ / sampleRate_;
    pHaut_ = (w - 1.0) * (w - 1.0);
    gHaut_ = 1.0 / (2.0 - pHaut_);
  }
  if (passeBasChange_ && avecPasseBas_) {
    passeBasChange_ = 0;
    // A bilinear one-pole with K = fs / (pi fc), not pre-warped: its true corner
    // is (fs / pi) atan(pi fc / fs). The design takes the corner it has at
    // 44.1 kHz and keeps it at every rate, so the tail's colour does not change.
    const double coin = 44100.0 / kPi * std::atan(kPi * passeBas_ / 44100.0);
    const double K = 1.0 / std::tan(kPi * std::min(coin, 0.49 * sampleRate_) / sampleRate_);
    qBas_ = 1.0 - K;
    hBas_ = 1.0 / (2.0 - qBas_);
  }
}

double CEnvoiDiffusion::Filtre(int c, double x) {
  double y = gHaut_ * (x - x1_[c]) + pHaut_ * y1_[c];
  if (std::fabs(y) < seuil_) y = 0.0;
  x1_[c] = x;
  y1_[c] = y;
  if (!avecPasseBas_) return y;
  double z = hBas_ * (y + yBas1_[c]) - hBas_ * qBas_ * z1_[c];
  if (std::fabs(z) < seuil_) z = 0.0;
  yBas1_[c] = y;
  z1_[c] = z;
  return z;
}

// Filtre for both channels side by side, the left one in lane 0, and the sum
// of the gain times each filtered send, left then right, in the same order.
void CEnvoiDiffusion::FiltreStereo(float* sendL, float* sendR, int n, float c, double& somme) {
  typedef double D2 __attribute__((vector_size(16)));
  typedef long long L2 __attribute__((vector_size(16)));
  const D2 g = {gHaut_, gHaut_}, p = {pHaut_, pHaut_}, h = {hBas_, hBas_};
  const D2 hq = {hBas_ * qBas_, hBas_ * qBas_};
  const D2 seuil = {seuil_, seuil_}, moinsSeuil = -seuil;
  D2 x1 = {x1_[0], x1_[1]}, y1 = {y1_[0], y1_[1]}, yBas1 = {yBas1_[0], yBas1_[1]}, z1 = {z1_[0], z1_[1]};
  double s = somme;
  for (int k = 0; k < n; ++k) {
    const D2 x = {static_cast<double>(sendL[k]), static_cast<double>(sendR[k])};
    D2 y = g * (x - x1) + p * y1;
    y = reinterpret_cast<D2>(reinterpret_cast<L2>(y) & ~((y < seuil) & (y > moinsSeuil)));
    x1 = x;
    y1 = y;
    D2 z = h * (y + yBas1) - hq * z1;
    z = reinterpret_cast<D2>(reinterpret_cast<L2>(z) & ~((z < seuil) & (z > moinsSeuil)));
    yBas1 = y;
    z1 = z;
    sendL[k] = static_cast<float>(z[0]);
    sendR[k] = static_cast<float>(z[1]);
    s += c * sendL[k];
    s += c * sendR[k];
  }
  somme = s;
  x1_[0] = x1[0], x1_[1] = x1[1], y1_[0] = y1[0], y1_[1] = y1[1];
  yBas1_[0] = yBas1[0], yBas1_[1] = yBas1[1], z1_[0] = z1[0], z1_[1] = z1[1];
}

void CEnvoiDiffusion::Traitement(CDiffusion& reseau, float* sendL, float* sendR, float* outL, float* outR,
                                 int n, float niveau, float gainChangement) {
  Coefficients();
  const float c = gainChangement;
  const float* droite = sendR ? sendR : sendL;
  double somme = 0.0;
  if (sendR && avecPasseBas_) {
    FiltreStereo(sendL, sendR, n, c, somme);
  } else {
    for (int k = 0; k < n; ++k) sendL[k] = static_cast<float>(Filtre(0, sendL[k]));
    if (sendR)
      for (int k = 0; k < n; ++k) sendR[k] = static_cast<float>(Filtre(1, sendR[k]));
    for (int k = 0; k < n; ++k) {
      somme += c * sendL[k];
      somme += c * droite[k];
    }
  }

  GlisseRetour(reseau);

  float dL = 0.0f, dR = 0.0f;
  reseau.TraitementCanal(0, sendL, c, niveau, outL, n, dL);
  reseau.TraitementCanal(1, droite, c, niveau, outR, n, dR);

  CompteSilence(reseau, somme, dL, dR);
}

void CEnvoiDiffusion::GlisseRetour(CDiffusion& reseau) {
  if (!retourChange_) return;
  const bool amortissementArrive = std::fabs(amortissementCible_ - amortissement_) < 0.01f;
  const bool retourArrive = std::fabs(retourCible_ - retour_) < 0.01f;
  if (amortissementArrive) amortissement_ = amortissementCible_;
  if (retourArrive) retour_ = retourCible_;
  amortissement_ += (amortissementCible_ - amortissement_) * coefRetour_;
  retour_ += (retourCible_ - retour_) * coefRetour_;
  if (amortissementArrive && retourArrive) retourChange_ = 0;
  reseau.SetRetour(amortissement_, retour_);
}

// Cleared once on the 11th consecutive frame of silent output; the count then
// rests at 12 until sound comes back.
void CEnvoiDiffusion::CompteSilence(CDiffusion& reseau, double somme, float dL, float dR) {
  if (std::fabs(somme) > 1e-20) silence_ = 0;
  if (std::fabs(static_cast<double>(dL) + dR) < 1e-20) {
    if (silence_ < 11 && ++silence_ == 11) {
      reseau.ReStart();
      silence_ = 12;
    }
  } else {
    silence_ = 0;
  }
}

// Zero sends through zero filters come out +0 (each output below the threshold
// is set to 0.0), so the filters end the frame at +0; the empty network gives
// zeros: the output is silent and the count goes on.
void CEnvoiDiffusion::TraitementSilence(CDiffusion& reseau, int n) {
  Coefficients();
  for (int c = 0; c < 2; ++c) x1_[c] = y1_[c] = yBas1_[c] = z1_[c] = 0.0;
  GlisseRetour(reseau);
  reseau.AvanceSilence(n);
  if (n > 0) CompteSilence(reseau, 0.0, 0.0f, 0.0f);
}

}  // namespace tolv
