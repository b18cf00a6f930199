/*
 * Follows the peaks of the summed audio input. Traitement writes one peak per four samples into a
 * circular line, reads an older one back, smooths it and scales it into tampon_, the buffer that
 * sortie_ hands to readers. Init must come first, and rendering happens only while the output is
 * held, so pair each GetStructureEchangeSortie with a LibereStructureEchangeSortie.
 */
#include "dsp/extra/VoltageProcessor.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tolv {

CCompteurInstances& CVoltageProcessor::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CVoltageProcessor::CVoltageProcessor() {
  Instances().Incremente();
  audio_.Vide(&silence_.rec);
}

CVoltageProcessor::~CVoltageProcessor() {
  Fin();
  Instances().Decremente();
}

int CVoltageProcessor::Init(float sampleRate, int longueurTrame) {
  n_ = longueurTrame > 0 ? longueurTrame : 1;
  AlloueBuffer(ligne_, kLongueurLigne);
  AlloueBuffer(somme_, n_);
  AlloueBuffer(tampon_, n_);
  silence_.Init(n_);
  RemplitEchange(sortie_, tampon_, kRythmeEchantillon, kBipolaire);
  audio_.Vide(&silence_.rec);
  activation_.Reinitialise();
  ecriture_ = derniereEcriture_ = 0;
  reglageDelai_ = 0.0f;
  delai_ = 0;
  std::fill(std::begin(x_), std::end(x_), 0.0f);
  g_ = h_ = 0.0f;
  attaqueMs_ = releaseMs_ = 10.0f;
  mode_ = 0;
  niveau_ = niveauCible_ = 1.0f;
  // Runs after the settings above because it derives its coefficients from n_, the delay setting
  // and both times.
  ChgtFreq(sampleRate);
  initialise_ = 1;
  return 0;
}

void CVoltageProcessor::ChgtFreq(float sampleRate) {
  // Written as a negation so that NaN is refused along with zero and negative rates; the previous
  // rate then stays in force.
  if (!(sampleRate > 0.0f)) return;
  fs_ = sampleRate;
  parMs_ = sampleRate * 0.001f;
  invFs_ = 1.0f / sampleRate;
  c10Trame_ = CoefLissage(10.0, fs_, n_);
  // Undoes the 0.25 scaling of the stored setting, so the same delay in ms is recounted in groups
  // at the new rate.
  SetVoltageProcessorDelay(reglageDelai_ * 4.0f);
  cAttaque_ = CoefLissage(attaqueMs_, fs_);
  cRelease_ = CoefLissage(releaseMs_, fs_);
}

void CVoltageProcessor::Fin() {
  initialise_ = 0;
  LibereBuffer(ligne_);
  LibereBuffer(somme_);
  LibereBuffer(tampon_);
  silence_.Fin();
  sortie_.buffer = nullptr;
}

void CVoltageProcessor::Restart() {
  if (ligne_) std::memset(ligne_, 0, sizeof(float) * kLongueurLigne);
  Efface(tampon_, n_);
  g_ = 0.0f;
}

void CVoltageProcessor::SetVoltageProcessor(float attaqueMs, float releaseMs, float level, int mode, int) {
  niveauCible_ = level;
  mode_ = mode;
  attaqueMs_ = attaqueMs;
  releaseMs_ = releaseMs;
  cAttaque_ = CoefLissage(attaqueMs, fs_);
  cRelease_ = CoefLissage(releaseMs, fs_);
}

void CVoltageProcessor::SetVoltageProcessorDelay(float ms) {
  // One group is four samples, hence the quarter: 100 ms at 48 kHz gives 25 x 48 = 1200 groups, or
  // 4800 samples.
  reglageDelai_ = ms * 0.25f;
  delai_ = std::min(CompteBorne(reglageDelai_ * parMs_), static_cast<int32_t>(kLongueurLigne - 1));
}

int CVoltageProcessor::ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (id != kEntreeAudio || !source) return 0;
  return audio_.Connection(source, cle, opt1, opt2);
}

void CVoltageProcessor::AmountConnectionEntree(int cle, int id, int, float amount) {
  if (id == kEntreeAudio) audio_.InitAmount(cle, amount);
}

void CVoltageProcessor::DeconnectionEntree(int id, int cle) {
  if (id == kEntreeAudio) audio_.Deconnection(cle);
}

stEchangeAudio* CVoltageProcessor::GetStructureEchangeSortie() {
  if (!initialise_) return nullptr;
  activation_.Prend();
  return &sortie_;
}

void CVoltageProcessor::LibereStructureEchangeSortie() {
  if (!initialise_) return;
  activation_.Rend();
}

void CVoltageProcessor::Traitement() {
  if (!initialise_) return;
  if (!activation_.actif) {
    if (activation_.EffacementDu()) {
      // The next reader then hears the level glide up from zero instead of jumping in.
      niveau_ = 0.0f;
      Efface(tampon_, n_);
    }
    return;
  }
  audio_.SommeAudio(somme_, n_, c10Trame_);
  activation_.effacementEnAttente = 1;
  niveau_ = Plancher(niveau_ + (niveauCible_ - niveau_) * c10Trame_, 1e-37f);
  float h = Plancher(h_, 1e-37f);
  for (int i = 0; i < n_; ++i) {
    const float s = somme_[i];
    x_[3] = x_[2];
    x_[2] = x_[1];
    x_[1] = x_[0];
    x_[0] = s;
    if ((i & 3) == 0) {
      // The window is the current sample and the three before it, so at i = 0 it reaches into the
      // previous frame. Writing before reading lets a delay of 0 return this very peak.
      ligne_[ecriture_] = std::max(std::max(x_[0], x_[1]), std::max(x_[2], x_[3]));
      derniereEcriture_ = ecriture_;
      if (++ecriture_ >= kLongueurLigne) ecriture_ = 0;
      // True modulo: the read index stays inside the line for every delay.
      int lecture = (derniereEcriture_ - delai_) % kLongueurLigne;
      // C++ keeps the dividend's sign: last write 10 with delay 25 gives -15, which becomes 47985.
      if (lecture < 0) lecture += kLongueurLigne;
      g_ = ligne_[lecture];
    }
    h += (g_ - h) * (g_ > h ? cAttaque_ : cRelease_);
    tampon_[i] = h * niveau_;
  }
  h_ = Plancher(h, 1e-37f);
}

}  // namespace tolv
