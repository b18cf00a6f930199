/*
 * Sets up a voice envelope, turns its settings into smoother coefficients and sample counts, and
 * drives it frame by frame. Init comes first, since it allocates the output buffers and fixes the
 * frame length that later calls clamp to. The setters store a time in ms together with its derived
 * value, and a change of rate or calibration derives them all again. In a frame, triggers are read
 * first, then modulation, then the stages write the envelope into the first buffer, from which
 * Sorties computes the other outputs.
 */
#include "dsp/sources/Enveloppe.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tolv {
namespace {

// Below this the calibration factor would make coefficients invalid (a factor of 0
// or less turns every time into 0 or a negative count of samples).
constexpr float kReglageMin = 0.01f;

}  // namespace

// The function-local static is built on first use, so the counter exists even for an envelope
// constructed during static initialisation.
CCompteurInstances& CEnveloppe::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CEnveloppe::CEnveloppe() { Instances().Incremente(); }

CEnveloppe::~CEnveloppe() {
  Fin();
  Instances().Decremente();
}

int CEnveloppe::Init(float sampleRate, int longueurTrame) {
  longueurTrame_ = longueurTrame > 0 ? longueurTrame : 1;
  sampleRate_ = sampleRate;
  fsMs_ = sampleRate / 1000.0f;
  k_ = 1.0f;
  echParMs_ = fsMs_;
  version_ = 0;

  tAttaque_ = tDecay_ = tSlope_ = tRelease_ = 1.0f;
  delaiMs_ = holdMs_ = 0.0f;
  pauseMs_ = 1.0f;
  niveauAttaque_ = niveauSlope_ = niveauSortie_ = 1.0f;
  niveauSustain_ = niveauDebut_ = 0.0f;
  niveauAttaqueEff_ = niveauSortieEff_ = 1.0f;
  niveauSustainEff_ = 0.0f;
  P_ = PSlope_ = 1.0f;
  R_ = 0.0f;

  etat_ = kInactif;
  F_ = G_ = 0.0;
  compteurDelai_ = compteurHold_ = compteurPause_ = 0;
  note_ = tenue_ = verrouRelease_ = rafraichir_ = trigged_ = 0;
  modeMulti_ = 0;
  nombreMulti_ = 1;
  indexMulti_ = 0;
  facteurNiveau_ = 1.0f;
  attaque2_ = decay2_ = release2_ = freeRun_ = loop_ = 0;
  releaseActive_ = 1;
  CalculeCoefs();
  CalculeEchantillons();
  // The effective values start equal to the base ones, so the read-only views are meaningful
  // before the first Modulation replaces them.
  cAttaqueEff_ = cAttaque_;
  cDecayEff_ = cDecay_;
  cSlopeEff_ = cSlope_;
  cReleaseEff_ = cRelease_;
  echHoldEffectif_ = echHold_;
  echPauseEffectif_ = echPause_;

  for (int k = 0; k < 4; ++k) {
    AlloueBuffer(buffers_[k], longueurTrame_);
    RemplitEchange(sorties_[k], buffers_[k], kRythmeEchantillon, k < 2 ? kUnipolaire : kBipolaire);
  }
  silence_.Init(longueurTrame_);
  for (Liste& l : entrees_) l.Vide(&silence_.rec);
  for (Liste& l : triggs_) l.Vide(&silence_.rec);
  activation_.Reinitialise();
  std::fill(std::begin(utilisateurs_), std::end(utilisateurs_), 0);
  return 0;
}

// Keeps the calibration factor, which Init resets to 1. The effective coefficients and counts
// follow at the next Modulation.
void CEnveloppe::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  fsMs_ = static_cast<float>(sampleRate * 0.001);  // the same rounding as Init's fs / 1000
  echParMs_ = fsMs_ * k_;
  CalculeCoefs();
  CalculeEchantillons();
}

void CEnveloppe::SetReglage(float amount) {
  // std::max keeps the floor for a NaN amount as well.
  k_ = std::max(kReglageMin, 1.0f + 0.1f * amount);
  ChgtFreq(sampleRate_);
}

float CEnveloppe::Coef(float ms) const {
  const float produit = ms * echParMs_;
  return static_cast<float>(1.0 - std::exp(-1.0 / static_cast<double>(produit)));
}

void CEnveloppe::CalculeCoefs() {
  cAttaque_ = Coef(tAttaque_);
  cDecay_ = Coef(tDecay_);
  cSlope_ = Coef(tSlope_);
  cRelease_ = Coef(tRelease_);
  const double spms = echParMs_;
  c10ms_ = static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * spms)));
  c2ms_ = static_cast<float>(1.0 - std::exp(-1.0 / (2.0 * spms)));
}

void CEnveloppe::CalculeEchantillons() {
  echDelai_ = Echantillons(delaiMs_, echParMs_);
  echHold_ = Echantillons(holdMs_, echParMs_);
  echPause_ = Echantillons(pauseMs_, echParMs_);
}

void CEnveloppe::Restart() {
  Efface(buffers_[1], longueurTrame_);
  etat_ = kInactif;
  note_ = tenue_ = verrouRelease_ = 0;
  activation_.effacementEnAttente = 0;
  // Makes the next active frame at rest write the rest values to the outputs again.
  rafraichir_ = 1;
}

void CEnveloppe::Fin() {
  for (float*& b : buffers_) LibereBuffer(b);
  // Readers may still hold these records; a null buffer is what input lists test to skip a source.
  for (stEchangeAudio& s : sorties_) s.buffer = nullptr;
  silence_.Fin();
}

// ---------------------------------------------------------------- settings
//
// Each time's coefficient always matches the time and the rate (Init and
// ChgtFreq compute them all), so a time set again to its value costs nothing:
// a full reprogramming sets every voice's times again.

void CEnveloppe::TempsAttaque(float ms) {
  const float t = static_cast<double>(ms) < 0.001 ? 0.001f : ms;
  if (t == tAttaque_) return;  // its coefficient is already this time's
  tAttaque_ = t;
  cAttaque_ = Coef(tAttaque_);
}

void CEnveloppe::TempsDecay(float ms) {
  // The floor is the first argument on purpose: std::max then returns it for a NaN time too.
  const float t = std::max(0.1f, ms);
  if (t == tDecay_) return;  // its coefficient is already this time's
  tDecay_ = t;
  cDecay_ = Coef(tDecay_);
}

void CEnveloppe::TempsSlop(float ms) {
  const float t = std::max(1.0f, ms);
  if (t == tSlope_) return;  // its coefficient is already this time's
  tSlope_ = t;
  cSlope_ = Coef(tSlope_);
}

void CEnveloppe::TempsRelease(float ms) {
  // This floor binds only the setting; release modulation can still shorten the time to 0.3 ms.
  const float t = std::max(10.0f, ms);
  if (t == tRelease_) return;  // its coefficient is already this time's
  tRelease_ = t;
  cRelease_ = Coef(tRelease_);
}

void CEnveloppe::TempsDelay(float ms, double ratio, float bpm, int synchro) {
  if (synchro && bpm != 0.0f) {
    const float q = 60000.0f / bpm;  // one beat in ms
    // A negative ratio divides the beat: at 120 bpm q is 500 ms, so 0.5 and -2 both give 250 ms.
    delaiMs_ = static_cast<float>(ratio >= 0.0 ? q * ratio : -q / ratio);
  } else {
    delaiMs_ = ms;
  }
  echDelai_ = Echantillons(delaiMs_, echParMs_);
}

void CEnveloppe::TempsOn(float ms) {
  holdMs_ = ms;
  echHold_ = Echantillons(ms, echParMs_);
}

void CEnveloppe::TempsOff(float ms) {
  pauseMs_ = ms;
  echPause_ = Echantillons(ms, echParMs_);
}

void CEnveloppe::SetOrdre(int attaque2, int decay2, int release2, int freeRun, int loop) {
  attaque2_ = attaque2;
  decay2_ = decay2;
  release2_ = release2;
  freeRun_ = freeRun;
  loop_ = loop;
}

// ---------------------------------------------------------------- use counting

stEchangeAudio* CEnveloppe::GetStructureEchangeSortie(int type) {
  if (!SortieValide(type)) return nullptr;
  // The count per output tells Sorties which buffers to compute, while activation_ decides whether
  // frames render at all. Each successful call needs one release with the same type.
  ++utilisateurs_[type - kSortieEnveloppe];
  activation_.Prend();
  return &sorties_[type - kSortieEnveloppe];
}

void CEnveloppe::LibereStructureEchangeSortie(int type) {
  if (!SortieValide(type)) return;  // nothing was taken under a kind the module lacks
  Decremente(utilisateurs_[type - kSortieEnveloppe]);
  activation_.Rend();
}

// ---------------------------------------------------------------- notes

void CEnveloppe::TraitementSortieFinRelease(int n) {
  const float r = std::fabs(static_cast<double>(R_)) < 1e-38 ? 0.0f : R_;
  n = std::min(std::max(n, 0), longueurTrame_);
  // A NoteOff can arrive while no buffer is allocated, as DeconnectionTrigg calls it
  // unconditionally.
  if (buffers_[0]) Remplit(buffers_[0], n, r);
  note_ = tenue_ = 0;
  compteurPause_ = 0;
  verrouRelease_ = 0;
  F_ = G_ = r;
  // An idle envelope stays idle, so its next note still goes through kDemarre.
  if (etat_ != kInactif) etat_ = kArrete;
}

// Peak factor of attack i, rising linearly from the sustain level to 1. With 4 attacks and a
// sustain of 0.4 the factors are 0.4, 0.6, 0.8 and 1.
float CEnveloppe::CalculNiveauAttackMulti(int i) const {
  const int m = nombreMulti_;
  if (m < 2) return 1.0f;
  return static_cast<float>(1.0 - (1.0 - static_cast<double>(i) / (m - 1)) * (1.0 - niveauSustainEff_));
}

void CEnveloppe::NoteOn(int delaiSupplementaire) {
  trigged_ = 1;
  if (etat_ == kInactif) {
    etat_ = kDemarre;
  } else {
    // A running envelope restarts from its present value, not from the rest level.
    etat_ = kDelai;
    compteurDelai_ = delaiSupplementaire + echDelai_;
  }
  // Must precede the lines below, which latch the peak, slope level and first multi factor from
  // the effective levels.
  Modulation();
  indexMulti_ = 0;
  if (Multi()) facteurNiveau_ = CalculNiveauAttackMulti(0);
  P_ = niveauAttaqueEff_;
  PSlope_ = P_ * niveauSlope_;
  R_ = niveauDebut_;
  note_ = 1;
  verrouRelease_ = 0;
}

void CEnveloppe::NoteOff() {
  const bool arrete = etat_ == kArrete || etat_ == kInactif;
  if (Multi()) {
    // A multi-trigger run plays out to its last attack.
    if (arrete) TraitementSortieFinRelease(longueurTrame_);
    note_ = tenue_ = 0;
    return;
  }
  if (arrete)
    TraitementSortieFinRelease(longueurTrame_);
  else
    etat_ = kRelease;
  note_ = 0;
  // Set last, because TraitementSortieFinRelease clears tenue_.
  tenue_ = loop_ ? 1 : 0;
}

void CEnveloppe::ForceOff() {
  TraitementSortieFinRelease(longueurTrame_);
  indexMulti_ = nombreMulti_ - 1;
}

// ---------------------------------------------------------------- frame

int CEnveloppe::TraitementTrame(int n) {
  n = std::min(std::max(n, 0), longueurTrame_);
  if (!activation_.actif) {
    if (activation_.EffacementDu()) {
      TraitementSortieFinRelease(n);
      rafraichir_ = 0;
      etat_ = kInactif;
    }
    return etat_;
  }

  // Runs before the rest test so that a trigger starts its note in this same frame.
  Declencheurs();
  if (etat_ == kArrete || etat_ == kInactif) {
    if (rafraichir_) {
      // Fills the full frame length rather than n, since later frames at rest may be longer and
      // write nothing.
      const int t = longueurTrame_;
      TraitementSortieFinRelease(t);
      Efface(buffers_[1], t);
      Remplit(buffers_[2], t, -1.0f);
      Remplit(buffers_[3], t, -niveauSortie_);
    }
    rafraichir_ = 0;
    return etat_;
  }

  Modulation();
  if (etat_ == kDemarre) {
    // The frame of a note from idle holds the value the envelope stopped at.
    Remplit(buffers_[0], n, static_cast<float>(F_));
    // The delay starts counting in the next frame; this one is already filled.
    etat_ = kDelai;
    compteurDelai_ = echDelai_;
  } else {
    Etapes(n);
  }
  Sorties(n);
  // Leaves a rewrite due for when the envelope stops, and keeps AuRepos false until it is done.
  rafraichir_ = 1;
  return etat_;
}

// Derives only the outputs in use; the envelope itself needs no copy. With e = 0.25 and a level of
// 0.8 they are 0.2, -0.5 and -0.4.
void CEnveloppe::Sorties(int n) {
  const float* e = buffers_[0];
  const float m = niveauSortieEff_;
  if (utilisateurs_[1]) {
    float* s = buffers_[1];
    for (int i = 0; i < n; ++i) s[i] = e[i] * m;
  }
  if (utilisateurs_[2]) {
    float* s = buffers_[2];
    for (int i = 0; i < n; ++i) s[i] = 2.0f * e[i] - 1.0f;
  }
  if (utilisateurs_[3]) {
    float* s = buffers_[3];
    for (int i = 0; i < n; ++i) s[i] = (2.0f * e[i] - 1.0f) * m;
  }
}

}  // namespace tolv
