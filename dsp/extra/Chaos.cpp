/*
 * Fills one frame of audio per Traitement call from one of three chaotic models: a two-mass
 * glottis, the Lorenz system or the Rossler system. SommeEntrees gathers pitch and tension for the
 * frame; then each sample glides the tension, updates the frequency and steps the model. Pitch
 * comes from scaling the integration step, so a new frequency goes through CalculPas, which
 * refreshes the coefficients that depend on it. Init must come first, since initialise_ gates
 * processing and access to the output.
 */
#include "dsp/extra/Chaos.h"

#include <cmath>

namespace tolv {

CCompteurInstances& CChaos::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

// The instance is counted before Constantes and DepartLorenz run, because both read the count to
// detune lg_ and shift the starting point.
CChaos::CChaos() {
  Instances().Incremente();
  pitch_.Vide(&silence_.rec);
  tension_.Vide(&silence_.rec);
  Constantes();
  DepartLorenz();
}

CChaos::~CChaos() {
  Fin();
  Instances().Decremente();
}

int CChaos::Init(float sampleRate, int entier) {
  entier_ = entier;
  algo_ = kDeuxMasses;
  ChgtFreq(sampleRate);
  AlloueBuffer(tampon_, kTrame);
  AlloueBuffer(pitchTampon_, kTrame);
  silence_.Init(kTrame);
  RemplitEchange(sortie_, tampon_, kRythmeEchantillon, kBipolaire);
  pitch_.Vide(&silence_.rec);
  tension_.Vide(&silence_.rec);
  utilisateursSortie_ = 0;
  activation_.Reinitialise();
  silencieux_ = 1;
  force_ = 1;
  initialise_ = 1;
  ReInitialisation();
  facteur_ = 1.0f;
  niveau_ = 0.0f;
  return 0;
}

void CChaos::ChgtFreq(float sampleRate) {
  // The negated test also rejects a NaN rate; the previous rate and coefficients then stay.
  if (!(sampleRate > 0.0f)) return;
  fs_ = sampleRate;
  parMs_ = fs_ / 1000.0;
  invFs_ = 1.0 / fs_;
  c1_ = CoefLissage(1.0, fs_);
  c1Trame_ = CoefLissage(1.0, fs_, kTrame);
  c20_ = CoefLissage(20.0, fs_);
  c100_ = CoefLissage(100.0, fs_);
  c3_ = CoefLissage(3.0, fs_);
  c10_ = CoefLissage(10.0, fs_);
}

void CChaos::Fin() {
  initialise_ = 0;
  LibereBuffer(tampon_);
  LibereBuffer(pitchTampon_);
  silence_.Fin();
  sortie_.buffer = nullptr;
}

void CChaos::SetParameters(float p0, float p1, float p2, float p, int compensation) {
  p0_ = p0;
  p1_ = p1;
  p2_ = p2;
  p_ = p;
  compensationOn_ = compensation;
}

// Start of the Lorenz and Rossler systems, a little apart for each instance.
void CChaos::DepartLorenz() {
  const double n = Instances().Valeur();
  x_ = 0.1 + 0.0001 * n;
  y_ = 0.2 + 0.0001 * n;
  z_ = 10.3 + 0.0001 * n;
}

void CChaos::Constantes() {
  rho_ = 1.03;
  mu_ = 0.000018;
  lg_ = 0.013 * (1.0 + 0.01 * Instances().Valeur());
  m1_ = 0.000125;
  m2_ = 0.000025;
  d1_ = 0.0025;
  d2_ = 0.0005;
  k1_ = 40.0;
  k2_ = 1.0;
  etaK1_ = etaK2_ = 100;
  h1_ = 120.0;
  h2_ = 3.0;
  etaH1_ = etaH2_ = 500;
  r1_ = 0.01414213562373095;
  r2_ = 0.006;
  kMin_ = 1.0;
  kMax_ = 100.0;
  A01_ = A02_ = 0.000005;
  // Displacement at which the linear area A01_ + 2 lg_ x reaches zero: with lg_ = 0.013, -0.000005
  // / 0.026 is about -0.000192.
  x01_ = -A01_ / (2.0 * lg_);
  x02_ = -A02_ / (2.0 * lg_);
  Ps_ = 2150.0;
  A1_ = 0.00282;
  L1_ = L2_ = 18.26241134751773;
  R1_ = R2_ = 171.41887130051236;
  C1_ = C2_ = 1.4141859905319747e-09;
  Ra_ = 9.28873544459297;
  Rb_ = 231583.97693532537;
}

void CChaos::ReInitialisation() {
  Efface(tampon_, kTrame);
  DepartLorenz();
  f_ = F_ = Fdernier_ = 261.0;
  silencieux_ = 1;
  noteActive_ = 0;
  Constantes();
  p0_ = 0.5f;
  p1_ = p2_ = 0.0f;
  p_ = t_ = d_ = 0.5f;
  cc_ = ContextChaos{};
  cc_.R2copie = R2_;
  cc_.Ag1 = A01_;
  cc_.Ag2 = A02_;
  E_ = g_ = G_ = 1.0;
  kc_ = kcCible_ = 1.0;
  CalculPas();
}

// Restart of the dynamic state only (after a blow-up, and on note changes).
void CChaos::ReInitAfterNan() {
  // Leaves dt, F_ and tampon_ alone. The areas return to rest before Resistances, which divides by
  // them, and the stiffnesses before Denominateurs, which adds them.
  ++relances_;
  ContextChaos& c = cc_;
  c.Ug = c.Ugp = c.U2 = c.U2p = c.U3 = c.U3p = 0.0;
  c.P1 = c.P2 = c.P1p = c.P2p = c.Ur = c.Urp = 0.0;
  c.Rk1 = c.Rk2 = c.Lg1 = c.Lg2 = c.Rv1 = c.Rv2 = 0.0;
  c.R2copie = R2_;
  c.x1n = c.x1 = c.x1p = c.x2n = c.x2 = c.x2p = 0.0;
  c.V = c.Vp = 0.0;
  c.Ag1 = A01_;
  c.Ag2 = A02_;
  DepartLorenz();
  k1_ = 40.0;
  k2_ = 1.0;
  kc_ = kcCible_ = kMin_;
  E_ = g_ = G_ = 1.0;
  Resistances();
  Denominateurs();
}

// Kinetic and viscous resistances and inertances of the glottis from its areas.
void CChaos::Resistances() {
  ContextChaos& c = cc_;
  c.Rv1 = 12.0 * mu_ * lg_ * lg_ * d1_ / (c.Ag1 * c.Ag1 * c.Ag1);
  c.Rv2 = 12.0 * mu_ * lg_ * lg_ * d2_ / (c.Ag2 * c.Ag2 * c.Ag2);
  c.Rk1 = 0.19 * rho_ / (c.Ag1 * c.Ag1);
  const double q = c.Ag2 / A1_;
  c.Rk2 = rho_ * (0.5 - q * (1.0 - q)) / (c.Ag2 * c.Ag2);
  c.Lg1 = rho_ * d1_ / c.Ag1;
  c.Lg2 = rho_ * d2_ / c.Ag2;
}

void CChaos::Aires() {
  ContextChaos& c = cc_;
  // Below half the closing displacement an exponential replaces the linear law, which would go on
  // to zero and negative areas. The two nearly meet: for lg_ = 0.013 the switch is at x1 =
  // -0.000096, where the line gives 0.0000025 and the exponential about 0.0000024986.
  c.Ag1 = c.x1 <= x01_ / 2.0 ? 0.000006792 * std::exp(10399.99 * c.x1) : A01_ + 2.0 * lg_ * c.x1;
  c.Ag2 = c.x2 <= x02_ / 2.0 ? 0.000006792 * std::exp(10399.99 * c.x2) : A02_ + 2.0 * lg_ * c.x2;
  // The floor keeps the divisions by the cubed area in Resistances finite, and the negated test
  // replaces a NaN as well.
  if (!(c.Ag1 >= 1e-33)) c.Ag1 = 1e-33;
  if (!(c.Ag2 >= 1e-33)) c.Ag2 = 1e-33;
}

// The radiation denominator and the mass denominators for the current step.
void CChaos::Denominateurs() {
  ContextChaos& c = cc_;
  const double dt = c.dt;
  c.D = R2_ * Rb_ * dt * dt + Ra_ * Rb_ * dt + L2_ * Rb_ * dt + Ra_ * R2_ * dt + L2_ * Ra_;
  // Damping, inertia and stiffness of an implicit step, so these must be redone whenever dt, k1_
  // or k2_ changes. The c variants add h1_ and h2_ as extra stiffness.
  c.N1 = r1_ / dt + m1_ / (dt * dt) + k1_;
  c.N1c = c.N1 + h1_;
  c.N2 = r2_ / dt + m2_ / (dt * dt) + k2_;
  c.N2c = c.N2 + h2_;
}

// Acts only on an edge, so a repeated note-on keeps its oscillation going. Actif calls it before
// storing the new state, because TraitementParametre jumps straight to the target frequency only
// while noteActive_ is still 0.
void CChaos::Transition(int avant, int apres) {
  if (!initialise_ || !force_) return;
  if (!avant && apres) {
    ReInitAfterNan();
    pitch_.FigeAmounts();
    niveauCopie_ = niveau_;
    kcCible_ = kMin_ + (kMax_ - kMin_) * p_;
    t_ = d_ = p_;
    SommeEntrees(true);
    Fdernier_ = -1.0;  // forces the step
    TraitementParametre(0);
  } else if (avant && !apres) {
    ReInitAfterNan();
    Efface(tampon_, kTrame);
  }
}

void CChaos::Actif(int on) {
  const int avant = noteActive_;
  // The transition reads the new state of the note: "at once" applies while it
  // is not yet active.
  Transition(avant, on);
  noteActive_ = on;
}

void CChaos::ForceOnOf(int on) {
  Transition(force_, on);
  force_ = on;
}

int CChaos::ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (!source) return 0;
  // Option 1 = 2 on the tension input reads a bipolar source as unipolar.
  if (id == kEntreePitch) return pitch_.Connection(source, cle, opt1, opt2);
  if (id == kEntreeTension) return tension_.Connection(source, cle, opt1, opt2);
  return 0;
}

void CChaos::AmountConnectionEntree(int cle, int id, int, float amount) {
  if (id == kEntreePitch) pitch_.InitAmount(cle, amount);
  if (id == kEntreeTension) tension_.InitAmount(cle, amount);
}

void CChaos::DeconnectionEntree(int id, int cle) {
  if (id == kEntreePitch) pitch_.Deconnection(cle);
  if (id == kEntreeTension) tension_.Deconnection(cle);
}

stEchangeAudio* CChaos::GetStructureEchangeSortie(int id) {
  if (!initialise_) return nullptr;
  // Taken for any id, even one that returns null, and LibereStructureEchangeSortie gives it back
  // for any id, so the calls must come in pairs.
  activation_.Prend();
  if (id != 0) return nullptr;
  ++utilisateursSortie_;
  return &sortie_;
}

void CChaos::LibereStructureEchangeSortie(int id) {
  if (!initialise_) return;
  if (id == 0) {
    if (utilisateursSortie_ <= 1) {
      utilisateursSortie_ = 0;
      Efface(tampon_, kTrame);
    } else {
      --utilisateursSortie_;
    }
  }
  if (activation_.Rend()) {
    // ReInitialisation clears noteActive_, yet a held note must still be on when the output is
    // taken again.
    const int note = noteActive_;
    ReInitialisation();
    noteActive_ = note;
  }
}

void CChaos::SommeEntrees(bool immediat) {
  if (pitch_.EstVide()) {
    glisse_ = 0.0f;
    pitchParEchantillon_ = 0;
  } else {
    float S = 0.0f;
    // When true, pitchTampon_ holds per-sample values and the smoothed S is added to each.
    // Otherwise a single glisse_ serves the whole frame.
    pitchParEchantillon_ = SommeParRythme(pitch_, pitchTampon_, kTrame, S) ? 1 : 0;
    if (pitchParEchantillon_) {
      float g = glisse_;
      for (int i = 0; i < kTrame; ++i) {
        g += (S - g) * c1_;
        pitchTampon_[i] += g;
      }
      glisse_ = g;
    } else {
      glisse_ = immediat || !noteActive_ ? S : glisse_ + (S - glisse_) * c1Trame_;
    }
  }
  if (tension_.EstVide()) {
    m_ = 0.0f;
  } else {
    const float somme = tension_.SommeControleUnipolaire();
    m_ = immediat ? somme : m_ + (somme - m_) * c1Trame_;
  }
}

// Tension: the coupling of the masses glides toward its target over 1 ms; the
// pitch compensation of the two-mass model follows the tension.
void CChaos::TraitementEvolution() {
  t_ = m_ == 0.0f ? p_ : Encadre(m_ + p_, 0.0f, 1.0f);
  kcCible_ = kMin_ + (kMax_ - kMin_) * t_;
  kc_ += (kcCible_ - kc_) * c1_;
  if (!compensationOn_) {
    compensation_ = 1.0f;
  } else if (!(t_ > 0.0f)) {
    compensation_ = sTableAdaptFreqRaideur[0];
  } else if (t_ >= 1.0f) {
    compensation_ = sTableAdaptFreqRaideur[99];
  } else {
    // t_ lies strictly between 0 and 1 here, so j + 1 stays within entry 99. For t_ = 0.5, p is
    // 49.5 and the result is the mean of entries 49 and 50.
    const float p = 99.0f * t_;
    const int j = static_cast<int>(p);
    const float f = p - static_cast<float>(j);
    compensation_ = (1.0f - f) * sTableAdaptFreqRaideur[j] + f * sTableAdaptFreqRaideur[j + 1];
  }
}

// Frequency of sample i and, when it changed, the integration step.
void CChaos::TraitementParametre(int i) {
  const float demiTons = pitchParEchantillon_ && pitchTampon_ ? pitchTampon_[i] : glisse_;
  double cible = f_ * FacteurDemiTons(demiTons) * facteur_;
  if (algo_ == kDeuxMasses) cible *= compensation_;
  if (noteActive_)
    F_ += (cible - F_) * (algo_ == kDeuxMasses ? c10_ : c1_);
  else
    F_ = cible;
  // Keeps the division by F_ in CalculPas finite and bounds dt, which at 3000 is about 11.5 / fs_
  // for the two-mass model.
  F_ = Encadre(F_, 0.001, 3000.0);
  if (F_ == Fdernier_ && noteActive_) return;
  CalculPas();
}

// Integration step for the current frequency, and what depends on it.
void CChaos::CalculPas() {
  Fdernier_ = F_;
  // For the two-mass model dt becomes F_ / (261 fs_): 1 / fs_ at 261 and 2 / fs_ at 522, so an
  // octave up runs twice as fast. The other models take double that step.
  s_ = algo_ == kDeuxMasses ? 261.0 / F_ : 261.0 / (2.0 * F_);
  ratioPas_ = 1.0 / s_;
  cc_.rhoS = s_ * fs_;
  cc_.dt = 1.0 / (s_ * fs_);
  // The order matters: Resistances divides by the areas, and Denominateurs reads the dt set just
  // above.
  Aires();
  Resistances();
  Denominateurs();
}

void CChaos::TraitementEchantillons() {
  if (!initialise_) return;
  // Moves once per frame, toward the t_ already in place, as TraitementEvolution has not yet run
  // for this frame.
  if (algo_ != kDeuxMasses && algo_ != kLorenz) d_ -= (d_ - t_) * c3_;
  for (int i = 0; i < kTrame; ++i) {
    TraitementEvolution();
    TraitementParametre(i);
    switch (algo_) {
      case kDeuxMasses:
        tampon_[i] = EchantillonDeuxMasses();
        break;
      case kLorenz:
        tampon_[i] = EchantillonLorenz();
        break;
      default:
        tampon_[i] = EchantillonRossler();
        break;
    }
  }
}

void CChaos::Traitement() {
  if (!initialise_) return;
  if (!activation_.actif) {
    if (activation_.EffacementDu()) ReInitialisation();
    silencieux_ = 1;
    return;
  }
  // tampon_ is not rewritten here: Transition cleared it when the note or force_ went off.
  if (!(noteActive_ && force_)) return;
  SommeEntrees(false);
  TraitementEchantillons();
  silencieux_ = 0;
}

}  // namespace tolv
