/*
 * Smooths a signal with one coefficient while it rises and another while it falls, then writes the
 * result times a gliding gain. Traitement, TraitementBuffer and the two SampleSize calls fill
 * travail_ and hand over to TraitementInterne, which carries s_ from block to block and writes
 * tampon_. Readers reach tampon_ through sortie_; their hold, kept in activation_, or force_ lets
 * these four calls run. Init has to come first, as processing returns at once while initialise_ is
 * 0.
 */
#include "dsp/extra/EnvFollower.h"

namespace tolv {

CCompteurInstances& CEnvFollower::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CEnvFollower::CEnvFollower() {
  Instances().Incremente();
  entree_.Vide(&silence_.rec);
}

CEnvFollower::~CEnvFollower() {
  Fin();
  Instances().Decremente();
}

int CEnvFollower::Init(float sampleRate, int longueurTrame) {
  n_ = longueurTrame > 0 ? longueurTrame : 1;
  chuteMs_ = 10.0f;
  monteeMs_ = 50.0f;
  gain_ = gainCible_ = 1.0f;
  s_ = capture_ = 0.0f;
  demande_ = 0;
  fs_ = sampleRate;
  // Runs after n_, the two times and the gain are set, because it derives every coefficient from
  // them.
  ChgtFreq(sampleRate);
  AlloueBuffer(tampon_, n_);
  AlloueBuffer(travail_, n_);
  silence_.Init(n_);
  RemplitEchange(sortie_, tampon_, kRythmeTrame, kUnipolaire);
  entree_.Vide(&silence_.rec);
  actif_ = force_ = 0;
  activation_.Reinitialise();
  initialise_ = 1;
  return 0;
}

void CEnvFollower::ChgtFreq(float sampleRate) {
  fs_ = sampleRate;
  invFs_ = sampleRate > 0.0f ? 1.0f / sampleRate : 1.0f;
  parMs_ = 0.001f * sampleRate;
  // Passes n_ because the gain moves once per block, whereas the rise and fall coefficients apply
  // per sample.
  cGain_ = CoefLissage(10.0, fs_, n_);
  SetEnvFollower(chuteMs_, monteeMs_, gainCible_);
}

void CEnvFollower::Fin() {
  initialise_ = 0;
  LibereBuffer(tampon_);
  LibereBuffer(travail_);
  silence_.Fin();
  sortie_.buffer = nullptr;
}

void CEnvFollower::ReStart() {
  capture_ = 0.0f;
  demande_ = 0;
}

void CEnvFollower::SetEnvFollower(float chuteMs, float monteeMs, float gain) {
  chuteMs_ = chuteMs;
  monteeMs_ = monteeMs;
  kChute_ = chuteMs == 0.0f ? 1.0f : CoefLissage(chuteMs, fs_);
  // A zero rise still takes several samples: from 0 towards 1 the follower gives 0.1, then 0.19.
  kMontee_ = monteeMs == 0.0f ? 0.1f : CoefLissage(monteeMs, fs_);
  gainCible_ = gain;
}

float CEnvFollower::GetEnvelopeFollow() {
  // Arms the next capture and returns the stored one, so the first call after Init or ReStart
  // gives 0.
  demande_ = 1;
  return capture_;
}

int CEnvFollower::ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (id != kEntreeAudio || !source) return 0;
  return entree_.Connection(source, cle, opt1, opt2);
}

void CEnvFollower::AmountConnectionEntree(int cle, int id, int, float amount) {
  if (id == kEntreeAudio) entree_.InitAmount(cle, amount);
}

void CEnvFollower::DeconnectionEntree(int id, int cle) {
  if (id == kEntreeAudio) entree_.Deconnection(cle);
}

stEchangeAudio* CEnvFollower::GetStructureEchangeSortie() {
  if (!initialise_) return nullptr;
  activation_.Prend();
  return &sortie_;
}

void CEnvFollower::LibereStructureEchangeSortie() {
  if (!initialise_) return;
  activation_.Rend();
}

void CEnvFollower::TraitementInterne(int nombre) {
  if (!initialise_) return;
  const int n = BorneCompte(nombre);
  gain_ = Plancher(gain_ + (gainCible_ - gain_) * cGain_, 1e-37f);
  float s = s_;
  for (int i = 0; i < n; ++i) {
    const float x = travail_[i];
    // The comparison is signed, so a swing from 0 to -1 counts as a fall and uses kChute_.
    s += (x - s) * (x >= s ? kMontee_ : kChute_);
    tampon_[i] = s * gain_;
  }
  s_ = s;
  if (demande_) {
    // Captures the follower before the output gain.
    capture_ = s;
    demande_ = 0;
  }
}

void CEnvFollower::Traitement() {
  if (!initialise_) return;
  if (Alimente() && actif_ && !entree_.EstVide()) {
    stEntree& e = entree_.slot[0];
    e.amountCourant = Plancher(e.amountCourant + (e.amountCible - e.amountCourant) * cGain_, 1e-37f);
    const float* src = e.source ? e.source->buffer : nullptr;
    // A source without a buffer feeds zeros, so the envelope decays instead of freezing.
    for (int i = 0; i < n_; ++i) travail_[i] = src ? src[i] * e.amountCourant : 0.0f;
    TraitementInterne(n_);
  } else if (activation_.EffacementDu()) {
    gain_ = gainCible_;
    Efface(tampon_, n_);
  }
}

void CEnvFollower::TraitementBuffer(const float* a, const float* b) {
  if (!initialise_ || !Alimente() || !a || !b) return;
  for (int i = 0; i < n_; ++i) travail_[i] = a[i] + b[i];
  TraitementInterne(n_);
}

void CEnvFollower::TraitementMonoSampleSize(const float* entree, int nombre) {
  if (!initialise_ || !Alimente() || !entree) return;
  const int n = BorneCompte(nombre);
  for (int i = 0; i < n; ++i) travail_[i] = entree[i];
  TraitementInterne(n);
}

void CEnvFollower::TraitementStereoSampleSize(const float* gauche, const float* droite, int nombre) {
  if (!initialise_ || !Alimente() || !gauche) return;
  const int n = BorneCompte(nombre);
  // Without a right channel the left passes at full level; with both, 0.4 and 0.8 give 0.6.
  for (int i = 0; i < n; ++i) travail_[i] = droite ? (gauche[i] + droite[i]) * 0.5f : gauche[i];
  TraitementInterne(n);
}

}  // namespace tolv
