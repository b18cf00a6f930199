#include "dsp/sources/Noise.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tolv {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCouleurMax = 0.999999999999999;  // keeps the first map below its fixed point at 1
constexpr double kCouleurMin = 0.1;
// Once per frame the map states are kept off the fixed point 0 and below 1.
constexpr double kCarteMin = 1e-16;
constexpr double kCarteMax = 0.9999999999999999;  // 1 - 2^-53
constexpr double kPlancher = 1e-38;

}  // namespace

CCompteurInstances& CNoise::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CNoise::CNoise() {
  // The instance number only seeds the maps; it is never decremented, so two
  // sources created in one process never start from the same state.
  const float k = static_cast<float>(Instances().Incremente());
  const float graines[4] = {k / 1000.0f, k / 2000.0f, k / 3000.0f, k / 5000.0f};
  for (int i = 0; i < 4; ++i) x_[i] = graines[i] > 1.0f ? static_cast<double>(0.1f) : graines[i];
}

CNoise::~CNoise() { Fin(); }

int CNoise::Init(float sampleRate, int longueurTrame) {
  jeuCouleur_ = 0;
  longueurTrame_ = longueurTrame;
  ChgtFreq(sampleRate);
  const int n = longueurTrame;
  AlloueBuffer(blanc_, kVoies * n);
  AlloueBuffer(rose_, kVoies * n);
  silence_.Init(n);
  for (int v = 0; v < kVoies; ++v) {
    stVoie& voie = voies_[v];
    delete[] voie.generateur;
    voie.generateur = new double[static_cast<size_t>(n > 0 ? n : 1)]();
    float* blanc = blanc_ + v * n;
    float* rose = rose_ + v * n;
    RemplitEchange(voie.sorties[kSortieSelection], blanc, kRythmeEchantillon, kBipolaire, 0.001f, 1000.0f);
    RemplitEchange(voie.sorties[kSortieBlanc], blanc, kRythmeEchantillon, kBipolaire, 0.001f, 1000.0f);
    RemplitEchange(voie.sorties[kSortieRose], rose, kRythmeEchantillon, kBipolaire, 0.001f, 1000.0f);
    voie.actif = voie.muette = voie.effacee = voie.lecteurs = 0;
    actives_ = 0;
    voie.type = kBlanc;
    voie.niveau = 0.0f;
    std::fill(std::begin(voie.rose), std::end(voie.rose), 0.0f);
    voie.listeNiveau.Vide(&silence_.rec);
  }
  listeCouleur_.Vide(&silence_.rec);
  activation_.Reinitialise();
  std::fill(std::begin(utilisateurs_), std::end(utilisateurs_), 0);
  unRose_ = 0;
  // Corner 32 ln 10 / (2 pi), about 11.7 Hz, whatever the sample rate.
  cDc_ = static_cast<float>(std::pow(10.0, -32.0 / sampleRate));
  unMoinsCDc_ = 1.0 - cDc_;
  couleurBase_ = kCouleurMax;
  r_[0] = couleurBase_;
  r_[1] = 0.99999999999999;
  r_[2] = 0.99999999999991;
  r_[3] = 0.9999999999992;
  dc_ = 0.0;
  mixage_ = 0;
  niveauSortie_ = 1.0f;
  u1_ = u2_ = y1_ = y2_ = 0.0;
  quatreCartes_ = 0;
  return 0;
}

void CNoise::ChgtFreq(float sampleRate) {
  if (sampleRate != 0.0f) invSampleRate_ = 1.0f / sampleRate;
  sampleRate_ = sampleRate;
  h_ = static_cast<double>(0.5f * invSampleRate_);
  h2_ = h_ * h_;
  CalculCoeffCorrection();
}

void CNoise::Fin() {
  for (stVoie& voie : voies_) {
    delete[] voie.generateur;
    voie.generateur = nullptr;
    for (stEchangeAudio& s : voie.sorties) s.buffer = nullptr;
  }
  LibereBuffer(blanc_);
  LibereBuffer(rose_);
  silence_.Fin();
}

void CNoise::SetNewFilter(int jeu, int quatreCartes) {
  quatreCartes_ = quatreCartes;
  jeuCouleur_ = jeu;
  CalculCoeffCorrection();
}

// High shelf H(s) = (A s^2 + sqrt(A) (w0/Q) s + w0^2) / (s^2 + (w0/Q) s + w0^2):
// gain 1 at low frequencies, A at high ones; bilinear transform, not pre-warped.
void CNoise::CalculCoeffCorrection() {
  const double A = jeuCouleur_ ? 0.31622776601683794 : 0.7943282347242815;  // -10 dB or -2 dB
  const double w0 = 2.0 * kPi * (jeuCouleur_ ? 18000.0 : 8000.0);
  const double Q = jeuCouleur_ ? 0.6 : 0.1;
  const double k = w0 / Q * h_;
  const double g = w0 * w0 * h2_;
  const double rA = std::sqrt(A);
  const double a0 = 1.0 + k + g;
  b0_ = (A + rA * k + g) / a0;
  b1_ = 2.0 * (g - A) / a0;
  b2_ = (A - rA * k + g) / a0;
  a1_ = 2.0 * (g - 1.0) / a0;
  a2_ = (1.0 - k + g) / a0;
}

void CNoise::SetType(int type, int voie) {
  if (!VoieValide(voie)) return;
  stVoie& v = voies_[voie];
  v.type = type;
  float* buffer = type == kRose ? rose_ : blanc_;
  v.sorties[kSortieSelection].buffer = buffer ? buffer + voie * longueurTrame_ : nullptr;
  unRose_ = 0;
  for (const stVoie& w : voies_)
    if (w.type == kRose) unRose_ = 1;
}

void CNoise::ActiveVoie(int voie, int actif) {
  if (!VoieValide(voie)) return;
  actives_ += (actif != 0) - (voies_[voie].actif != 0);
  voies_[voie].actif = actif;
}

void CNoise::SetMuette(int voie, int muette) {
  if (VoieValide(voie)) voies_[voie].muette = muette;
}

void CNoise::SetCouleur(float x) { couleurBase_ = std::min(1.0, 0.996 + 0.004 * x); }

void CNoise::PonderationMixage(int n) {
  if (n < 0)
    mixage_ = 0;
  else if (n == 1)
    ++mixage_;
}

stListeEntrees<CNoise::N>* CNoise::Liste(int type, int voie) {
  if (type == kEntreeCouleur) return &listeCouleur_;
  if (type == kEntreeNiveau && VoieValide(voie)) return &voies_[voie].listeNiveau;
  return nullptr;
}

int CNoise::NombreConnexions(int type, int voie) const {
  if (type == kEntreeCouleur) return listeCouleur_.nombre;
  if (type == kEntreeNiveau && VoieValide(voie)) return voies_[voie].listeNiveau.nombre;
  return 0;
}

int CNoise::ConnectionEntree(int type, stEchangeAudio* source, int cle, int voie, int opt1, int opt2) {
  stListeEntrees<N>* liste = Liste(type, voie);
  if (!liste || !source) return 0;
  return liste->Connection(source, cle, opt1, opt2);
}

void CNoise::DeconnectionEntree(int type, int cle, int voie) {
  if (stListeEntrees<N>* liste = Liste(type, voie)) liste->Deconnection(cle);
}

void CNoise::AmountConnectionEntree(int cle, int type, int, float amount, int voie) {
  if (stListeEntrees<N>* liste = Liste(type, voie)) liste->InitAmount(cle, amount);
}

stEchangeAudio* CNoise::GetStructureEchangeSortie(int type, int voie) {
  if (!TypeSortieValide(type) || !VoieValide(voie)) return nullptr;
  ++utilisateurs_[type];
  ++voies_[voie].lecteurs;
  activation_.Prend();
  return &voies_[voie].sorties[type];
}

void CNoise::LibereStructureEchangeSortie(int type, int voie) {
  // Only what could have been taken can be given back.
  if (!TypeSortieValide(type) || !VoieValide(voie)) return;
  Decremente(utilisateurs_[type]);
  Decremente(voies_[voie].lecteurs);
  activation_.Rend();
}

// A unipolar source (0..1) acts as a bipolar one: v -> 2v - 1.
float CNoise::SommeNiveau(int voie) const {
  const stListeEntrees<N>& l = voies_[voie].listeNiveau;
  float m = 0.0f;
  for (int j = 0; j < l.nombre; ++j) {
    const stEntree& e = l.slot[j];
    const float v = e.source->Premier();
    m += e.amountCible * (e.source->polarite == kBipolaire ? v : 2.0f * v - 1.0f);
  }
  return m;
}

// True when there are active channels and all are muted: then nothing is
// generated, and each muted channel's buffers are cleared once.
bool CNoise::ToutesMuettes() {
  bool actives = false;
  for (const stVoie& v : voies_) {
    if (v.actif && !v.muette) return false;
    actives = actives || v.actif;
  }
  if (!actives) return false;
  const int n = longueurTrame_;
  for (int voie = 0; voie < kVoies; ++voie) {
    stVoie& v = voies_[voie];
    if (!v.actif || v.effacee) continue;
    Efface(blanc_ + voie * n, n);
    Efface(rose_ + voie * n, n);
    v.effacee = 1;
  }
  ++tramesMuettes_;
  return true;
}

void CNoise::Generateur(double* sortie, int n) {
  // Everything in locals: the output could alias members for the compiler.
  const double r1 = r_[0], r2 = r_[1], r3 = r_[2], r4 = r_[3];
  double x1 = x_[0], x2 = x_[1], x3 = x_[2], x4 = x_[3];
  const double b0 = b0_, b1 = b1_, b2 = b2_, a1 = a1_, a2 = a2_, c = cDc_, unMoinsC = unMoinsCDc_;
  double u1 = u1_, u2 = u2_, y1 = y1_, y2 = y2_, d = dc_;
  for (int i = 0; i < n; ++i) {
    double u;
    if (quatreCartes_) {
      x1 = 4.0 * r1 * x4 * (1.0 - x4);
      x2 = 4.0 * r2 * x1 * (1.0 - x1);
      x3 = 4.0 * r3 * x2 * (1.0 - x2);
      x4 = 4.0 * r4 * x3 * (1.0 - x3);
      u = (2.0 * x4 - 1.0) + (2.0 * x3 - 1.0) + (2.0 * x2 - 1.0) + (2.0 * x1 - 1.0);
    } else {
      x1 = 4.0 * r1 * x1 * (1.0 - x1);
      u = 2.0 * x1 - 1.0;
    }
    const double y = b0 * u + b1 * u1 + b2 * u2 - a1 * y1 - a2 * y2;
    u2 = u1;
    u1 = u;
    y2 = y1;
    y1 = y;
    d = c * d + unMoinsC * y;
    sortie[i] = y - d;
  }
  x_[0] = x1;
  x_[1] = x2;
  x_[2] = x3;
  x_[3] = x4;
  u1_ = u1;
  u2_ = u2;
  y1_ = y1;
  y2_ = y2;
  dc_ = d;
}

// Refined pinking filter (seven one-pole terms); its input already carries the
// gain g and the pink sample is scaled by g once more.
void CNoise::Rose(int voie, float g) {
  const int n = longueurTrame_;
  float* etat = voies_[voie].rose;
  float s0 = etat[0], s1 = etat[1], s2 = etat[2], s3 = etat[3], s4 = etat[4], s5 = etat[5], s6 = etat[6];
  const float* blanc = blanc_ + voie * n;
  float* rose = rose_ + voie * n;
  for (int i = 0; i < n; ++i) {
    const double F = blanc[i];
    s0 = static_cast<float>(0.99886 * s0 + 0.0555179 * F);
    s1 = static_cast<float>(0.99332 * s1 + 0.0750759 * F);
    s2 = static_cast<float>(0.969 * s2 + 0.153852 * F);
    s3 = static_cast<float>(0.8665 * s3 + 0.3104856 * F);
    s4 = static_cast<float>(0.55 * s4 + 0.5329522 * F);
    s5 = static_cast<float>(-0.7616 * s5 - 0.016898 * F);
    const float somme = s0 + s1 + s2 + s3 + s4 + s5 + s6;
    rose[i] = static_cast<float>((0.5362 * F + somme) * g);
    s6 = static_cast<float>(0.115926 * F);
  }
  etat[0] = s0;
  etat[1] = s1;
  etat[2] = s2;
  etat[3] = s3;
  etat[4] = s4;
  etat[5] = s5;
  etat[6] = s6;
}

void CNoise::Traitement() {
  const int n = longueurTrame_;
  if (!activation_.actif) {
    if (activation_.EffacementDu()) {
      Efface(blanc_, kVoies * n);
      Efface(rose_, kVoies * n);
    }
    return;
  }
  if (raccourcis_ && actives_ == 0) {
    // No channel draws from the stream: what is left of the frame is the
    // colour, the bounds of the maps and the blocker's floor, as below.
    Couleur();
    Bornes();
    return;
  }
  if (raccourcis_ && ToutesMuettes()) return;

  Couleur();
  for (int v = 0; v < kVoies; ++v) voies_[v].niveau = SommeNiveau(v);

  const float w = 0.25f / static_cast<float>(std::max(1, mixage_));
  const float g = w * niveauSortie_;

  if (std::fabs(dc_) < kPlancher) dc_ = 0.0;
  for (stVoie& v : voies_)
    if (v.actif) Generateur(v.generateur, n);
  Bornes();

  const bool rose = utilisateurs_[kSortieRose] > 0 || (utilisateurs_[kSortieSelection] > 0 && unRose_);
  for (int voie = 0; voie < kVoies; ++voie) {
    const stVoie& v = voies_[voie];
    if (!v.actif) continue;
    const double gainNiveau = 1.0 + static_cast<double>(v.niveau);
    float* blanc = blanc_ + voie * n;
    voies_[voie].effacee = 0;
    for (int i = 0; i < n; ++i) {
      const float t = static_cast<float>(v.generateur[i]) * g;
      blanc[i] = static_cast<float>(gainNiveau * t);
    }
    if (rose) Rose(voie, g);
  }
}

// Modulation: the colour moves the first map's parameter, which stays within
// 0.1..0.999999999999999 whatever the sum (NaN included).
void CNoise::Couleur() {
  if (listeCouleur_.EstVide()) {
    r_[0] = couleurBase_;
  } else {
    const float C = listeCouleur_.SommeControle();
    const double r1 = std::min(kCouleurMax, (1.0 + C) * couleurBase_);
    r_[0] = r1 >= kCouleurMin ? r1 : kCouleurMin;
  }
}

// The maps stay within their bounds, and the blocker's state drops to 0 below its floor.
void CNoise::Bornes() {
  const int cartes = quatreCartes_ ? 4 : 1;
  for (int i = 0; i < cartes; ++i) {
    if (!(x_[i] >= kCarteMin)) x_[i] = kCarteMin;  // NaN included
    if (x_[i] > kCarteMax) x_[i] = kCarteMax;
  }
  if (std::fabs(dc_) < kPlancher) dc_ = 0.0;
}

}  // namespace tolv
