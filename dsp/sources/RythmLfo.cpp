/*
 * Counts a cycle in samples and turns its last part into rhythmic control values: gates, a rising
 * ramp and a four-step stutter, each held constant over a frame. Setters and rate modulation only
 * mark a new length as pending. Traitement takes it when the running cycle ends, so a rate change
 * does not cut a cycle short. Init must come first, since it sets the frame length and sample rate
 * that the thresholds and steps derive from.
 */
#include "dsp/sources/RythmLfo.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tolv {
namespace {

constexpr float kRateMin = 1e-5f;
constexpr float kRateMaxModule = 50.0f;

inline float Plancher(float rate) { return rate >= kRateMin ? rate : kRateMin; }  // NaN -> floor too

}  // namespace

CSourceLogistique& CRythmLfo::SourceAleatoire() {
  static CSourceLogistique source(static_cast<double>(3.996f), 0.2, 1e-6, 0.999999);
  return source;
}

CCompteurInstances& CRythmLfo::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

// Draws once from the class's source to keep the class sequence, but keeps no
// per-instance factor.
CRythmLfo::CRythmLfo() {
  Instances().Incremente();
  SourceAleatoire().Tire();
}

CRythmLfo::~CRythmLfo() {
  Fin();
  Instances().Decremente();
}

int CRythmLfo::Init(float sampleRate, int longueurTrame) {
  longueurTrame_ = longueurTrame;
  ChgtFreq(sampleRate);
  m_ = 1.0f;
  // The zero length makes the first active frame count as a cycle end, so a pending rate is taken
  // at once.
  accumulateur_ = P_ = 0.0;
  seuilHexa_ = seuilOcto_ = seuilTerna_ = 0.0;
  std::fill(std::begin(seuilStutter_), std::end(seuilStutter_), 0.0);
  pasRampe_ = 0.0f;
  std::fill(std::begin(pasStutter_), std::end(pasStutter_), 0.0f);
  std::fill(std::begin(valeurs_), std::end(valeurs_), 0.0f);
  etage_ = rampe_ = 0;
  rate_ = libre_ = 0.1f;
  frequence_ = 0.0;
  synchro_ = 0;
  tempo_ = 120.0;
  ratio_ = 1.0;
  phase_ = 0.0f;
  enAttente_ = 0;
  rateModule_ = false;
  activation_.Reinitialise();
  std::fill(std::begin(utilisateurs_), std::end(utilisateurs_), 0);
  niveauSortie_ = 1.0f;
  sorties_.Init(longueurTrame, kRythmeTrame, kUnipolaire);
  silence_.Init(longueurTrame);
  for (auto& liste : listes_) liste.Vide(&silence_.rec);
  return 0;
}

// The cycle keeps its length in samples until the next rate request.
void CRythmLfo::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  invSampleRate_ = 1.0f / sampleRate;
  echParMs_ = sampleRate * 0.001f;
}

void CRythmLfo::Fin() {
  sorties_.Fin();
  silence_.Fin();
}

void CRythmLfo::SetFrequence(float rate, double ratio) {
  rate_ = rate;
  libre_ = Plancher(rate * m_);
  ratio_ = ratio;
  enAttente_ = 1;
}

void CRythmLfo::SetFrequenceSynchro(int synchro, float bpm) {
  synchro_ = synchro;
  tempo_ = bpm;
  enAttente_ = 1;
}

void CRythmLfo::SetPhase(float x) {
  // The setting spans 0..1; outside it (or NaN) it is held at the nearest end, so
  // the conversion below always has an integer to give.
  x = x > 0.0f ? std::min(x, 1.0f) : 0.0f;
  // Rounds to a step out of 96 but divides by 100: 0.5 gives 0.48 and 1.0 gives 0.96, so the start
  // point stays below the cycle's end.
  phase_ = static_cast<float>(static_cast<int>(96.0f * x + 0.5f)) / 100.0f;
  enAttente_ = 1;
}

void CRythmLfo::SetReglage(float amount) {
  m_ = static_cast<float>(1.0 - 0.2 * amount * SourceAleatoire().Valeur());
  // Starts from the unscaled rate_, so repeated calls replace the variation instead of compounding
  // it.
  libre_ = Plancher(rate_ * m_);
  enAttente_ = 1;
}

int CRythmLfo::ConnectionEntree(int type, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (type < kEntreeRate || type > kEntreeLevel) return -1;
  if (!source) return 0;
  return listes_[type].Connection(source, cle, opt1, opt2);
}

void CRythmLfo::DeconnectionEntree(int type, int cle) {
  if (type >= kEntreeRate && type <= kEntreeLevel) listes_[type].Deconnection(cle);
}

void CRythmLfo::AmountConnectionEntree(int cle, int type, int, float amount) {
  if (type >= kEntreeRate && type <= kEntreeLevel) listes_[type].InitAmount(cle, amount);
}

void CRythmLfo::ConnectionTrigg(int type, stEchangeAudio* source) {
  if (type == kTriggReset || type == kTriggGate) trigg_[type - kTriggReset] = source;
}

void CRythmLfo::DeconnectionTrigg(int type) {
  if (type == kTriggReset || type == kTriggGate) trigg_[type - kTriggReset] = nullptr;
}

stEchangeAudio* CRythmLfo::GetStructureEchangeSortie(int type) {
  if (!TypeSortieValide(type)) return nullptr;
  // Each successful call needs one matching release; Traitement fills only the buffers that have
  // users.
  ++utilisateurs_[type - kSortieOcto];
  activation_.Prend();
  return &sorties_.rec[type - kSortieOcto];
}

void CRythmLfo::LibereStructureEchangeSortie(int type) {
  if (!TypeSortieValide(type)) return;  // nothing of that kind was ever taken
  Decremente(utilisateurs_[type - kSortieOcto]);
  activation_.Rend();
}

void CRythmLfo::RemiseAZero() {
  std::fill(std::begin(valeurs_), std::end(valeurs_), 0.0f);
  // Without this the stutter would stay at its last stage and not fire in the next cycle.
  etage_ = 0;
  rampe_ = 0;
}

void CRythmLfo::NouvelleLongueur() {
  // At 48000 Hz and 2 Hz, P is 24000 samples: terna goes high at 20000, octo at 21000, hexa at
  // 22500, and the stutter steps start at 23250, 23437.5, 23625 and 23812.5.
  const double P = sampleRate_ / frequence_;
  P_ = P;
  seuilHexa_ = 15.0 * P / 16.0;
  seuilOcto_ = 7.0 * P / 8.0;
  seuilTerna_ = 5.0 * P / 6.0;
  for (int k = 0; k < 4; ++k) seuilStutter_[k] = 31.0 * P / 32.0 + k * P / 128.0;
  const double n = longueurTrame_;
  // The ramp has P/8 samples to climb from 0 to 1, hence 8n/P per frame.
  pasRampe_ = static_cast<float>(8.0 * n / P);
  // Each stutter step falls linearly to 0 over P/128 samples.
  pasStutter_[0] = static_cast<float>(128.0 * n / P);
  pasStutter_[1] = static_cast<float>(96.0 * n / P);
  pasStutter_[2] = static_cast<float>(64.0 * n / P);
  pasStutter_[3] = static_cast<float>(32.0 * n / P);
}

void CRythmLfo::Motifs() {
  const double t = accumulateur_;
  float& octo = valeurs_[0];
  float& hexa = valeurs_[1];
  float& terna = valeurs_[2];
  float& hoover = valeurs_[3];
  float& stutter = valeurs_[4];
  if (t >= seuilHexa_) hexa = 1.0f;
  if (t >= seuilOcto_) {
    octo = 1.0f;
    rampe_ = 1;
  }
  if (t >= seuilTerna_) terna = 1.0f;
  static constexpr float kHauteurs[4] = {1.0f, 0.75f, 0.5f, 0.25f};
  // Ascending order lets a frame longer than P/128 pass several stages at once; the last one
  // reached sets the height.
  for (int k = 0; k < 4; ++k)
    if (etage_ == k && t >= seuilStutter_[k]) {
      etage_ = k + 1;
      stutter = kHauteurs[k];
    }
  if (rampe_) hoover += pasRampe_;
  if (etage_ > 0) stutter -= pasStutter_[etage_ - 1];
}

void CRythmLfo::Traitement() {
  const int n = longueurTrame_;
  if (!activation_.actif) {
    if (activation_.EffacementDu()) sorties_.Efface(n);
    return;
  }

  // Tests a level, not an edge: the restart repeats on each frame while the source stays above
  // 0.4.
  if (trigg_[0] && trigg_[0]->Premier() > 0.4f) {
    accumulateur_ = phase_ * P_;
    RemiseAZero();
  }

  const float s0 = listes_[kEntreeRate].SommeControle();

  // A synced ratio of 0 is floored like the free rate, so the cycle stays finite.
  double base = libre_;
  // A ratio of zero or more multiplies the beats per second, a negative one divides them: at 120
  // bpm, 2 gives 4 Hz and -2 gives 1 Hz.
  if (synchro_)
    base = Plancher(ratio_ >= 0.0 ? static_cast<float>(ratio_ * tempo_ / 60.0)
                                  : static_cast<float>(tempo_ / (-60.0 * ratio_)));
  // s0 counts semitones, so 12 doubles the rate. The request is renewed on each modulated frame,
  // so a cycle end takes the rate of that moment.
  if (s0 != 0.0f) {
    frequence_ = std::min(kRateMaxModule, Plancher(static_cast<float>(base * std::pow(1.0594631f, s0))));
    enAttente_ = 1;
    rateModule_ = true;
  } else if (enAttente_ || rateModule_) {
    // A modulation that has just ended asks for the base rate again, even when
    // its last new length was already taken.
    frequence_ = base;
    enAttente_ = 1;
    rateModule_ = false;
  }

  accumulateur_ += n;
  if (accumulateur_ >= P_) {
    // Subtracting the old length before a new one replaces it carries the overshoot, in samples,
    // into the next cycle.
    accumulateur_ -= P_;
    RemiseAZero();
    if (enAttente_) {
      enAttente_ = 0;
      NouvelleLongueur();
    }
  }

  Motifs();

  for (int k = 0; k < kSorties; ++k)
    if (utilisateurs_[k]) Remplit(sorties_.buffer[k], n, valeurs_[k]);
}

}  // namespace tolv
