/*
 * Steps one of four chaotic systems at a set rate and publishes its two coordinates, scaled to
 * 0..1, as values that glide once per frame. Traitement applies the rate, level and amount
 * modulation, turns the amount into the system's parameter through ParametreDe, and lets a sample
 * accumulator decide whether Avance takes a step. Between steps X_ and Y_ hold and the glide
 * carries the outputs towards them. Porte runs last, so its fade gain applies from the next frame.
 * Init must come before the timing setters, whose coefficients depend on the sample rate and frame
 * length.
 */
#include "dsp/sources/Murmel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tolv {
namespace {

constexpr float kRateMin = 1e-5f;
constexpr float kRateMaxModule = 1000.0f;
constexpr float kGlisseMinMs = 0.001f;
constexpr float kFadeMinMs = 0.01f;
constexpr double kPlancher = 1e-38;
constexpr double kRandomR = static_cast<double>(3.996f);

inline float Plancher(float rate) { return rate >= kRateMin ? rate : kRateMin; }  // NaN -> floor too

// Clamp whose bounds are taken at or beyond them; NaN goes to the lower bound.
inline double Borne(double v, double bas, double haut) {
  if (!(v > bas)) return bas;
  return v >= haut ? haut : v;
}

// Values this small would become denormal once converted to float.
inline double Eteint(double v) { return std::fabs(v) < kPlancher ? 0.0 : v; }

}  // namespace

CSourceLogistique& CMurmel::SourceAleatoire() {
  static CSourceLogistique source(kRandomR, 0.2, 1e-6, 0.999999);
  return source;
}

CCompteurInstances& CMurmel::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

// The class's map is clamped into [1e-6, 0.999999] at every step (not only an
// exact 0 or 1 replaced), so it is stepped here rather than with Tire().
double CMurmel::Tirage() {
  CSourceLogistique& s = SourceAleatoire();
  const double v = s.Valeur();
  // The map sends both 0 and 1 to 0, where the shared source would stick; the clamp keeps it
  // moving. From 0.2 the next value is 3.996 * 0.16 = 0.63936.
  const double suivant = std::min(0.999999, std::max(1e-6, kRandomR * v * (1.0 - v)));
  s.Fixe(suivant);
  return suivant;
}

// The first three draws are the starting point. The other three are dropped but still move the
// shared source, so the next instance starts six steps further on. Init leaves x_, y_ and z_
// alone.
CMurmel::CMurmel() {
  Instances().Incremente();
  x_ = Tirage();
  y_ = Tirage();
  z_ = Tirage();
  for (int i = 0; i < 3; ++i) Tirage();
}

CMurmel::~CMurmel() {
  Fin();
  Instances().Decremente();
}

int CMurmel::Init(float sampleRate, int longueurTrame) {
  longueurTrame_ = longueurTrame;
  sampleRate_ = sampleRate;
  invSampleRate_ = 1.0f / sampleRate;
  echParMs_ = sampleRate * 0.001f;
  cL_ = static_cast<float>(1.0 - std::exp(-longueurTrame / (8.0 * echParMs_)));
  L_ = 0.0f;
  rateStocke_ = libre_ = frequence_ = 100.0f;
  tempo_ = 120.0f;
  ratio_ = 1.0;
  synchro_ = 0;
  accumulateur_ = 0.0;
  m_ = 1.0f;
  glisseMs_ = 0.1f;
  cG_ = static_cast<float>(1.0 - std::exp(-longueurTrame / (glisseMs_ * echParMs_)));
  type_ = kLogistique;
  // Because the two start equal, Traitement leaves p_ at the value set below until Type,
  // ReglageMurmel or a modulated amount changes it.
  a_ = aApplique_ = 0.5f;
  p_ = 0.999999999999999;
  X_ = Y_ = troisieme_ = 0.5;
  std::fill(std::begin(lisse_), std::end(lisse_), 0.0f);
  activation_.Reinitialise();
  std::fill(std::begin(utilisateurs_), std::end(utilisateurs_), 0);
  F_ = niveauSortie_ = 1.0f;
  delaiMs_ = 0.0f;
  fadeMs_ = 1.0f;
  cF_ = 1.0f;
  delaiTrames_ = 0;
  porteOuverte_ = compteur_ = 0;
  sorties_.Init(longueurTrame, kRythmeTrame, kBipolaire);
  silence_.Init(longueurTrame);
  for (auto& liste : listes_) liste.Vide(&silence_.rec);
  return 0;
}

// Times are stored in ms, so the per-frame coefficients and the delay count are derived again; the
// system's state and the gains carry on.
void CMurmel::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  invSampleRate_ = 1.0f / sampleRate;
  echParMs_ = sampleRate * 0.001f;
  const int n = longueurTrame_;
  cL_ = static_cast<float>(1.0 - std::exp(-n / (8.0 * echParMs_)));
  cF_ = static_cast<float>(1.0 - std::exp(-n / (fadeMs_ * echParMs_)));
  delaiTrames_ = CompteBorne(delaiMs_ * echParMs_ / n);
  glisseMs_ = std::max(kGlisseMinMs, glisseMs_);
  cG_ = static_cast<float>(1.0 - std::exp(-n / (glisseMs_ * echParMs_)));
}

void CMurmel::Fin() {
  sorties_.Fin();
  silence_.Fin();
}

// Amount 0..1 to the system's parameter; the slopes are 1e-12 short so that at
// amount 1 the parameters stay just below 4 (as 4p), 1.1 and 1.2.
bool CMurmel::ParametreDe(float amount, double& p) const {
  const double a = amount;
  switch (type_) {
    case kLogistique:
      // Stored as a quarter of the map's factor, which Avance multiplies by 4 again: amount 0.5
      // gives 3.75 / 4 = 0.9375.
      p = (3.5 + 0.4999999999989999 * a) / 4.0;
      return true;
    case kLineaire:
      p = 0.95 + 0.14999999999900004 * a;
      return true;
    case kHenon:
      p = 0.85 + 0.3499999999990001 * a;
      return true;
    case kLorenz:
      p = 20.0 + 30.0 * a;
      return true;  // rho
    default:
      return false;
  }
}

void CMurmel::Type(int type, float amount, float glideMs) {
  // A glide at or below 0 would make the smoothing diverge: same floor as ChgtFreq.
  glisseMs_ = glideMs >= kGlisseMinMs ? glideMs : kGlisseMinMs;
  cG_ = static_cast<float>(1.0 - std::exp(-longueurTrame_ / (glisseMs_ * echParMs_)));
  type_ = type;
  a_ = amount;
  ParametreDe(amount, p_);
}

// Leaves a_ and aApplique_ as they are, so this parameter lasts until Type is called or Traitement
// finds an amount other than the one it last applied.
void CMurmel::ReglageMurmel(float amount) { ParametreDe(amount, p_); }

void CMurmel::Frequence(float rate, double ratio) {
  // A rate of 20 with m_ = 1 stores 200 and gives a free rate of 100 Hz.
  rateStocke_ = 10.0f * rate;
  libre_ = Plancher(rateStocke_ * 0.5f * m_);
  ratio_ = ratio;
}

void CMurmel::FrequenceSynchro(int synchro, float bpm) {
  synchro_ = synchro;
  tempo_ = bpm;
}

void CMurmel::Delay(float delaiMs, float fadeMs) {
  delaiMs_ = delaiMs;
  fadeMs_ = std::max(kFadeMinMs, fadeMs);
  cF_ = static_cast<float>(1.0 - std::exp(-longueurTrame_ / (fadeMs_ * echParMs_)));
  delaiTrames_ = CompteBorne(delaiMs_ * echParMs_ / longueurTrame_);
}

void CMurmel::SetReglage(float amount) {
  // Reads the shared source without stepping it, so two calls with no draw in between use the same
  // factor.
  m_ = static_cast<float>(1.0 - 0.2 * amount * SourceAleatoire().Valeur());
  libre_ = Plancher(rateStocke_ * 0.5f * m_);
}

void CMurmel::GetMurmel(float* x, float* y) const {
  if (x) *x = static_cast<float>(X_);
  if (y) *y = static_cast<float>(Y_);
}

int CMurmel::ConnectionEntree(int type, stEchangeAudio* source, int cle, int opt1, int opt2) {
  // A wrong kind returns -1, a missing source 0.
  if (type < kEntreeRate || type > kEntreeAmount) return -1;
  if (!source) return 0;
  return listes_[type].Connection(source, cle, opt1, opt2);
}

void CMurmel::DeconnectionEntree(int type, int cle) {
  if (type >= kEntreeRate && type <= kEntreeAmount) listes_[type].Deconnection(cle);
}

void CMurmel::AmountConnectionEntree(int cle, int type, int, float amount) {
  if (type >= kEntreeRate && type <= kEntreeAmount) listes_[type].InitAmount(cle, amount);
}

void CMurmel::ConnectionTrigg(int type, stEchangeAudio* source) {
  // Only the pointer is kept and Traitement reads through it each frame, so the source must live
  // until it is disconnected. Passing null disconnects too.
  if (type == kTriggReset || type == kTriggGate) trigg_[type - kTriggReset] = source;
}

void CMurmel::DeconnectionTrigg(int type) {
  if (type == kTriggReset || type == kTriggGate) trigg_[type - kTriggReset] = nullptr;
}

stEchangeAudio* CMurmel::GetStructureEchangeSortie(int type) {
  if (!TypeSortieValide(type)) return nullptr;
  ++utilisateurs_[type - kSortieX];
  activation_.Prend();
  return &sorties_.rec[type - kSortieX];
}

void CMurmel::LibereStructureEchangeSortie(int type) {
  if (!TypeSortieValide(type)) return;  // nothing of that kind was ever taken
  Decremente(utilisateurs_[type - kSortieX]);
  activation_.Rend();
}

void CMurmel::Avance() {
  if (type_ < kLogistique || type_ > kLorenz) return;  // an unknown type takes no step
  ++pas_;
  switch (type_) {
    case kLogistique: {
      const double r = 4.0 * p_;
      // Type keeps the state when it changes the system, so x_ may arrive far outside 0..1. An x_
      // of 10 left by the Lorenz system gives a negative product, which the clamp turns into 1e-5.
      x_ = Borne(r * x_ * (1.0 - x_), 1e-5, 0.9999);
      y_ = Borne(r * y_ * (1.0 - y_), 1e-9, 0.999999999);
      X_ = x_;
      Y_ = y_;
      break;
    }
    case kLineaire: {
      // Both results need the old pair, so it is copied before x_ is overwritten.
      const double x = Borne(x_, -2.0, 2.0), y = Borne(y_, -2.0, 2.0);
      const double s = x >= 0.0 ? 1.0 : -1.0;
      if (std::fabs(x) < 0.5) {
        // With p_ = 1, x = 0.2 and y = 0.1, x_ is 0.3 - 0.1 = 0.2 and y_ is 0.05 - 0.2 = -0.15, so
        // X_ becomes 1.7 / 3 = 0.567.
        x_ = 1.5 * x - p_ * y;
        y_ = 0.5 * y - p_ * x;
      } else {
        x_ = 0.5 * x - p_ * y + 0.5 * s;
        y_ = 0.5 * y + p_ * x - p_ * s;
      }
      x_ = Eteint(x_);
      y_ = Eteint(y_);
      X_ = Borne((x_ + 1.5) / 3.0, 0.0, 1.0);
      Y_ = Borne((y_ + 1.5) / 3.0, 0.0, 1.0);
      break;
    }
    case kHenon: {
      // Without the clamp the square below would send a distant x towards infinity within a few
      // steps. With p_ = 1 and x = y = 0.5, x_ is 1 - 0.25 + 0.2 = 0.95 and X_ is 2.95 / 4 =
      // 0.7375.
      const double x = Borne(x_, -1.7, 1.7), y = Borne(y_, -1.7, 1.7);
      x_ = Eteint(p_ - x * x + 0.4 * y);
      y_ = Eteint(x);
      X_ = Borne((x_ + 2.0) / 4.0, 0.0, 1.0);
      Y_ = Borne((y_ + 2.0) / 4.0, 0.0, 1.0);
      break;
    }
    case kLorenz: {
      constexpr double sigma = 10.0, beta = 8.0 / 3.0, dt = 0.01;
      const double rho = p_;
      auto derivee = [&](double x, double y, double z, double d[3]) {
        d[0] = dxdt(x, y, sigma);
        d[1] = dydt(x, y, z, rho);
        d[2] = dzdt(x, y, z, beta);
      };
      // One fourth-order Runge-Kutta step: two slopes at the midpoint and one at the end refine
      // the first. The members change only once all four are known.
      double k1[3], k2[3], k3[3], k4[3];
      derivee(x_, y_, z_, k1);
      derivee(x_ + 0.5 * dt * k1[0], y_ + 0.5 * dt * k1[1], z_ + 0.5 * dt * k1[2], k2);
      derivee(x_ + 0.5 * dt * k2[0], y_ + 0.5 * dt * k2[1], z_ + 0.5 * dt * k2[2], k3);
      derivee(x_ + dt * k3[0], y_ + dt * k3[1], z_ + dt * k3[2], k4);
      x_ = Eteint(x_ + dt * (k1[0] + 2.0 * k2[0] + 2.0 * k3[0] + k4[0]) / 6.0);
      y_ = Eteint(y_ + dt * (k1[1] + 2.0 * k2[1] + 2.0 * k3[1] + k4[1]) / 6.0);
      z_ = Eteint(z_ + dt * (k1[2] + 2.0 * k2[2] + 2.0 * k3[2] + k4[2]) / 6.0);
      // x from -15 to 15 fills 0..1, with 0 at 0.5. Wider swings are clipped in the output, not in
      // the state.
      X_ = Borne((x_ + 15.0) / 30.0, 0.0, 1.0);
      Y_ = Borne((y_ + 20.0) / 40.0, 0.0, 1.0);
      break;
    }
    default:
      break;
  }
}

void CMurmel::Traitement() {
  const int n = longueurTrame_;
  if (!activation_.actif) {
    if (activation_.EffacementDu()) {
      X_ = Y_ = 0.0;
      sorties_.Efface(n);
    }
    return;
  }

  // A reset restarts the step clock only; the system goes on from its present state.
  if (trigg_[0] && trigg_[0]->Premier() > 0.4f) accumulateur_ = 0.0;

  const float s0 = listes_[kEntreeRate].SommeControle();
  const float s2 = listes_[kEntreeAmount].SommeControle();

  if (listes_[kEntreeLevel].EstVide()) {
    L_ = 1.0f;
  } else {
    L_ = L_ - (L_ - listes_[kEntreeLevel].SommeControleUnipolaire()) * cL_;
    if (!(L_ >= 1e-20f)) L_ = 0.0f;
  }

  // A synced ratio of 0 is floored like the free rate, so the period stays finite.
  float base = libre_;
  if (synchro_)
    base = Plancher(ratio_ >= 0.0 ? static_cast<float>(ratio_ * tempo_ / 60.0)
                                  : static_cast<float>(tempo_ / (-60.0 * ratio_)));
  if (s0 != 0.0f)
    frequence_ = std::min(kRateMaxModule, Plancher(base * std::pow(1.0594631f, s0)));
  else
    frequence_ = base;

  float a = a_;
  if (s2 != 0.0f) {
    // With a_ = 0.5, a sum of 0.5 gives 0.75 and a sum of -1 or less gives 0.
    a = (1.0f + s2) * a_;
    a = a > 0.0f ? std::min(1.0f, a) : 0.0f;  // NaN -> 0
  }
  if (a != aApplique_) ParametreDe(a, p_);
  aApplique_ = a;

  // Counted in samples. At 44100 Hz a rate of 100 gives 441; with 44-sample frames the accumulator
  // reaches 484 on the eleventh frame, takes one step and keeps 43. The Lorenz system steps ten
  // times as often.
  const double periode =
      type_ == kLorenz ? sampleRate_ / (10.0 * frequence_) : sampleRate_ / double(frequence_);
  accumulateur_ += n;
  if (accumulateur_ > periode) {
    accumulateur_ -= periode;
    Avance();
  }

  const double valeurs[kSorties] = {X_, Y_, troisieme_};
  for (int k = 0; k < kSorties; ++k) {
    // An untaken output does not glide, so on its next take it resumes from its last smoothed
    // value.
    if (!utilisateurs_[k]) continue;
    const float cible = static_cast<float>(static_cast<double>(L_) * F_ * valeurs[k]);
    lisse_[k] += (cible - lisse_[k]) * cG_;
    Remplit(sorties_.buffer[k], n, lisse_[k]);
  }

  Porte();
}

// Gate: opening drops the fade-in to 0; it rises after the delay; a gate between
// the thresholds keeps the state it found.
void CMurmel::Porte() {
  if (!trigg_[1]) {
    compteur_ = 0;
    F_ = niveauSortie_;
    return;
  }
  const float g = trigg_[1]->Premier();
  bool compte = false;
  if (g > 0.4f) {
    // Only the opening edge zeroes the gain; closing leaves it where it is.
    if (!porteOuverte_) F_ = 0.0f;
    porteOuverte_ = 1;
    compte = true;
  } else if (g < 0.1f) {
    porteOuverte_ = 0;
    compteur_ = 0;
  } else if (porteOuverte_) {
    compte = true;
  } else {
    compteur_ = 0;
  }
  if (compte) {
    // Tested before counting: with delaiTrames_ = 2, two open frames wait and the third starts the
    // rise.
    if (compteur_ >= delaiTrames_) F_ += (niveauSortie_ - F_) * cF_;
    if (compteur_ < 0x7fffffff) ++compteur_;
    if (F_ < 1e-37f) F_ = 0.0f;
  }
}

}  // namespace tolv
