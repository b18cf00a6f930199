/*
 * Takes the slow offset out of an audio input and filters it with a cutoff and resonance that
 * glide, drift and follow modulation inputs. Each frame, Parametres moves the settings and sums
 * the modulation into mod2_ and mod3_, the offset is subtracted into tampon_, and TraitementFiltre
 * works on that buffer in place. Traitement takes its audio from the connected list and needs a
 * held output and an active module; TraitementBuffer takes a caller's buffer and needs only Init.
 * The filter history, dc_ and the glides persist between frames.
 */
#include "dsp/extra/FiltreDynamique12db.h"

#include <cmath>

namespace tolv {

CCompteurInstances& CFiltreDynamique12db::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CFiltreDynamique12db::CFiltreDynamique12db() {
  Instances().Incremente();
  for (auto& l : listes_) l.Vide(&silence_.rec);
}

CFiltreDynamique12db::~CFiltreDynamique12db() {
  Fin();
  Instances().Decremente();
}

int CFiltreDynamique12db::Init(float sampleRate, int longueurTrame, stTable*, stTable* ratio) {
  n_ = longueurTrame > 0 ? longueurTrame : 1;
  ratioPresent_ = ratio != nullptr && ratio->data != nullptr;
  if (ratioPresent_) ratio_ = *ratio;
  // Needs n_ already set, since two of the smoothing coefficients are computed for a whole frame.
  ChgtFreq(sampleRate);
  AlloueBuffer(tampon_, n_);
  silence_.Init(n_);
  AlloueBuffer(mod2_.buffer, n_ + 1);
  AlloueBuffer(mod3_.buffer, n_ + 1);
  RemplitEchange(sortie_, tampon_, kRythmeEchantillon, kBipolaire);
  for (auto& l : listes_) l.Vide(&silence_.rec);
  actif_ = 0;
  activation_.Reinitialise();
  cutoffCible_ = cutoff_ = 1000.0f;
  resCible_ = res_ = 0.707f;
  gainCible_ = gain_ = 1.0f;
  type_ = kPasseBas;
  xDerive_ = 0.1;
  kDerive_ = 1.0;
  derive_ = 0.0f;
  cDerive_ = 0.000002f;
  profondeurDerive_ = 1.0f;
  dc_ = 0.0f;
  mod2_.connecte = mod3_.connecte = 0;
  mod2_.glisse = mod3_.glisse = 0.0f;
  audioRate_ = 0;
  fcEffectif_ = 1000.0f;
  qEffectif_ = 0.7f;
  gainRepli_ = 0.0f;
  codeGrille_ = 7;
  fGrille_ = 1000.0f;
  q1Grille_ = q2Grille_ = 0.7f;
  gainGrille_ = 1.0f;
  Identite(cible_);
  CalculCoeffIIR(0);
  courant_ = cible_;
  x1_ = x2_ = y1_ = y2_ = 0.0;
  calmes_ = 0;
  initialise_ = 1;
  return 0;
}

void CFiltreDynamique12db::ChgtFreq(float sampleRate) {
  // Written as a negated test so that NaN is refused along with zero and negative rates; the
  // previous rate and coefficients then stay in force.
  if (!(sampleRate > 0.0f)) return;
  fs_ = sampleRate;
  parMs_ = 0.001f * sampleRate;
  invFs_ = 1.0f / sampleRate;
  echelle_ = sampleRate / 44100.0f;
  K_ = 0.5 / sampleRate;
  K2_ = K_ * K_;
  cMod_ = CoefLissage(2.0, fs_);
  cGain_ = CoefLissage(10.0, fs_);
  // The two coefficients taking n_ are for values that move once per frame; cMod_ above is applied
  // at each sample.
  cAmount_ = CoefLissage(10.0, fs_, n_);
  cParam_ = CoefLissage(30.0, fs_, n_);
  // The offset tracker forgets by a factor of ten every sampleRate / 48 samples, about 21 ms at
  // any rate. At 48000 Hz the pole is 10^-0.001, about 0.9977. Weighting the input by one minus
  // the pole makes the tracker settle on a constant input's own value, so the subtraction brings
  // it to zero.
  pole_ = static_cast<float>(std::pow(10.0, -48.0 / sampleRate));
  unMoinsPole_ = 1.0f - pole_;
}

void CFiltreDynamique12db::Fin() {
  initialise_ = 0;
  LibereBuffer(tampon_);
  LibereBuffer(mod2_.buffer);
  LibereBuffer(mod3_.buffer);
  silence_.Fin();
  sortie_.buffer = nullptr;
}

void CFiltreDynamique12db::SetFiltre(float cutoff, float resonance, float, int type) {
  // Only targets are set here, and Parametres glides towards them; the type changes at once. The
  // third argument is ignored.
  cutoffCible_ = cutoff;
  resCible_ = resonance;
  type_ = type;
  gainCible_ = 1.0f;
}

int CFiltreDynamique12db::Actif(int on) {
  const int avant = actif_;
  // Only the change from off to on snaps the settings and clears the history; repeating the call
  // while active disturbs nothing. The snap comes before the design, so the first frame starts on
  // the targets instead of gliding from old values.
  if (on && !actif_) {
    for (auto& l : listes_) l.FigeAmounts();
    res_ = resCible_;
    cutoff_ = cutoffCible_;
    gain_ = gainCible_;
    CalculCoeffIIR(0);
    courant_ = cible_;
    x1_ = x2_ = y1_ = y2_ = 0.0;
  } else if (!on && actif_) {
    // A reader still holding the output gets silence rather than the last frame repeated.
    Efface(tampon_, n_);
  }
  actif_ = on;
  return avant;
}

void CFiltreDynamique12db::Restart() {
  for (auto& l : listes_) l.FigeAmounts();
  // Designed from the cutoff and resonance as they stand, before they snap.
  CalculCoeffIIR(0);
  courant_ = cible_;
  x1_ = x2_ = y1_ = y2_ = 0.0;
  Efface(tampon_, n_);
  res_ = resCible_;
  cutoff_ = cutoffCible_;
  gain_ = gainCible_;
}

int CFiltreDynamique12db::ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (id < kEntreeAudio || id > kEntreeResonance || !source) return 0;
  return listes_[id - kEntreeAudio].Connection(source, cle, opt1, opt2);
}

void CFiltreDynamique12db::AmountConnectionEntree(int cle, int id, int, float amount) {
  if (id >= kEntreeAudio && id <= kEntreeResonance) listes_[id - kEntreeAudio].InitAmount(cle, amount);
}

void CFiltreDynamique12db::DeconnectionEntree(int id, int cle) {
  if (id >= kEntreeAudio && id <= kEntreeResonance) listes_[id - kEntreeAudio].Deconnection(cle);
}

stEchangeAudio* CFiltreDynamique12db::GetStructureEchangeSortie() {
  if (!initialise_) return nullptr;
  activation_.Prend();
  return &sortie_;
}

void CFiltreDynamique12db::LibereStructureEchangeSortie() {
  if (!initialise_) return;
  activation_.Rend();
}

// Sum of one modulation list into its buffer of n + 1 values; returns 1 when a
// per-sample source is connected. Per-frame sources glide in over 2 ms.
int CFiltreDynamique12db::Modulation(stListeEntrees<N>& liste, stModulation& m) {
  float* b = m.buffer;
  if (liste.EstVide()) {
    m.connecte = 0;
    Efface(b, n_ + 1);
    // With the list empty the glide returns to 0, so a source connected later fades in from there.
    m.glisse = 0.0f;
    return 0;
  }
  bool parEchantillon = false, parTrame = false;
  float S = 0.0f;
  for (int j = 0; j < liste.nombre; ++j) {
    const stEntree& e = liste.slot[j];
    const float* src = e.source ? e.source->buffer : nullptr;
    if (!src) continue;
    if (e.source->rythme == kRythmeTrame) {
      // A per-frame source counts through its first value alone; all such sources share one sum
      // and one glide.
      S += e.amountCible * src[0];
      parTrame = true;
    } else if (!parEchantillon) {
      // The first per-sample source overwrites what the previous frame left in the buffer, and
      // later ones add to it.
      for (int i = 0; i < n_; ++i) b[i] = e.amountCible * src[i];
      parEchantillon = true;
    } else {
      for (int i = 0; i < n_; ++i) b[i] += e.amountCible * src[i];
    }
  }
  // With per-frame sources alone nothing has overwritten the buffer yet, and the glide below adds
  // to it.
  if (!parEchantillon) Efface(b, n_);
  if (parTrame) {
    float g = Plancher(m.glisse, 1e-37f);
    for (int i = 0; i < n_; ++i) {
      g += (S - g) * cMod_;
      b[i] += g;
    }
    m.glisse = Plancher(g, 1e-37f);
  }
  // The redesign after the last sample reads one value past the frame: it
  // holds the frame's last value.
  b[n_] = b[n_ - 1];
  m.connecte = 1;
  return parEchantillon ? 1 : 0;
}

void CFiltreDynamique12db::TraitementModulation() {
  if (!initialise_) return;
  // Only the cutoff list decides audioRate_; a per-sample source on the resonance leaves it
  // unchanged.
  audioRate_ = Modulation(listes_[kEntreeCutoff - kEntreeAudio], mod2_);
  Modulation(listes_[kEntreeResonance - kEntreeAudio], mod3_);
}

void CFiltreDynamique12db::Silences() {
  // The first sample stands for the whole frame. A tiny non-zero value counts as calm, 1e-20 or
  // more resets the count, and an exact zero leaves it alone. Twenty calm frames bring the count
  // to 20, and the flush starts on the next one.
  const float premier = std::fabs(tampon_[0]);
  if (premier < 1e-20f && premier != 0.0f) {
    if (calmes_ >= 20) {
      calmes_ = 20;
      for (int i = 0; i < n_; ++i) tampon_[i] = Plancher(tampon_[i], 1e-37f);
      y1_ = Plancher(y1_, 1e-38);
      y2_ = Plancher(y2_, 1e-38);
      dc_ = Plancher(dc_, 1e-37f);
    } else {
      ++calmes_;
    }
  } else if (premier >= 1e-20f) {
    calmes_ = 0;
  }
}

void CFiltreDynamique12db::TraitementFiltre() {
  if (!initialise_) return;
  Filtre12Db();
  Silences();
  activation_.effacementEnAttente = 1;
}

// Per-frame parameters: the slow drift of the cutoff (a logistic map smoothed
// over minutes), the 30 ms glides of cutoff and resonance, the modulation sums.
void CFiltreDynamique12db::Parametres() {
  // From 0.1 with kDerive_ at 1 the map gives 0.36, then 0.9216. The bounds keep it off 0 and 1,
  // from which it would stay at 0 for good.
  xDerive_ = Encadre(4.0 * kDerive_ * xDerive_ * (1.0 - xDerive_), 1e-16, 0.9999999999999999);
  derive_ = Plancher(derive_ - (derive_ - static_cast<float>(1.0 - 2.0 * xDerive_)) * cDerive_, 1e-37f);
  res_ = Plancher(res_ + (resCible_ - res_) * cParam_, 1e-37f);
  // The drift scales the target, not the current cutoff, so it does not accumulate: a target of
  // 1000 with derive_ at 0.01, and depth and tune_ at 1, aims at 1010.
  cutoff_ = Plancher(
      cutoff_ + (cutoffCible_ * tune_ * (1.0f + derive_ * profondeurDerive_) - cutoff_) * cParam_, 1e-37f);
  TraitementModulation();
}

void CFiltreDynamique12db::Traitement() {
  if (!initialise_) return;
  if (!(activation_.actif && actif_)) {
    if (activation_.EffacementDu()) {
      Efface(tampon_, n_);
      dc_ = 0.0f;
      x1_ = x2_ = y1_ = y2_ = 0.0;
    }
    return;
  }
  // Comes before the input test so that glides and drift go on while no audio is connected.
  Parametres();

  stListeEntrees<N>& audio = listes_[kEntreeAudio - kEntreeAudio];
  if (audio.EstVide()) {
    Efface(tampon_, n_);
    dc_ = 0.0f;
    return;
  }
  audio.SommeAudio(tampon_, n_, cAmount_);
  float s = dc_;
  for (int i = 0; i < n_; ++i) {
    const float x = tampon_[i];
    s = Plancher(pole_ * s + unMoinsPole_ * x, 1e-37f);
    tampon_[i] = x - s;
  }
  // Carried to the next frame; restarting from 0 would put a step in the output at each frame
  // boundary.
  dc_ = s;
  TraitementFiltre();
}

void CFiltreDynamique12db::TraitementBuffer(const float* entree, int nombre) {
  if (!initialise_ || !entree) return;
  // A count of zero, below zero or above n_ means a full frame, so entree must then hold n_
  // samples.
  const int n = nombre > 0 && nombre < n_ ? nombre : n_;
  Parametres();
  float s = dc_;
  for (int i = 0; i < n; ++i) {
    const float x = entree[i];
    s = Plancher(pole_ * s + unMoinsPole_ * x, 1e-37f);
    tampon_[i] = x - s;
  }
  // The filter call takes no count, so the rest of the frame is zeroed to keep old output from
  // being filtered again.
  for (int i = n; i < n_; ++i) tampon_[i] = 0.0f;
  dc_ = s;
  TraitementFiltre();
}

}  // namespace tolv
