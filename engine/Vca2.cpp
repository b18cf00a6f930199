/*
 * Mixes two separately modulated audio inputs into one output frame. Traitement first evaluates
 * the modulation lists and glides the levels, then has TraitementUneVoie sum each connected input,
 * and finally joins the results. An input yields either a work frame or a single value, and the
 * output is per-sample as soon as one input is. As the input step reads modulation frames and
 * levels already updated for this frame, that order must be kept.
 */
#include "engine/Vca2.h"

#include <algorithm>

#include "dsp/foundation/Glissement.h"

namespace tolv {

CCompteurInstances& CVca2::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CVca2::CVca2() { Instances().Incremente(); }

CVca2::~CVca2() {
  Fin();
  Instances().Decremente();
}

int CVca2::Init(float sampleRate, int longueurTrame) {
  n_ = longueurTrame;
  trim_ = 1.0f;
  version_ = mode_ = borne_ = 0;
  for (stNiveauVca& l : niveaux_) l = stNiveauVca{};
  general_ = sortie_ = stNiveauVca{};
  sommeTrame_[0] = sommeTrame_[1] = 0.0f;
  ChgtFreq(sampleRate);
  AlloueBuffer(sortieBuf_, n_);
  for (float*& w : travail_) AlloueBuffer(w, n_);
  for (stModulationListe& m : mod_) {
    AlloueBuffer(m.trame, n_);
    m.connecte = 0;
    m.etat = 0.0f;
  }
  // The bank has five lists: modulation of the inputs at 0 and 1, general at 2, audio at 3 and 4.
  entrees_.Init(n_);
  RemplitEchange(sortieRec_, sortieBuf_, kRythmeEchantillon, kBipolaire);
  ecrit_[0] = ecrit_[1] = 0;
  generalActif_ = 1;
  force_ = 1;
  // After Init the module stays idle until Actif is given a nonzero value and a reader takes the
  // output.
  actif_ = 0;
  activation_.Reinitialise();
  return 0;
}

void CVca2::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  coefs_.Calcule(sampleRate, n_);
}

void CVca2::Fin() {
  LibereBuffer(sortieBuf_);
  for (float*& w : travail_) LibereBuffer(w);
  for (stModulationListe& m : mod_) LibereBuffer(m.trame);
  entrees_.Fin();
  sortieRec_.buffer = nullptr;
}

int CVca2::ConnectionEntree(int type, stEchangeAudio* source, int cle, int opt1, int opt2) {
  return entrees_.Connection(type, source, cle, opt1, opt2);
}

void CVca2::DeconnectionEntree(int type, int cle) { entrees_.Deconnection(type, cle); }

void CVca2::AmountConnectionEntree(int cle, int type, int, float amount) {
  entrees_.InitAmount(type, cle, amount);
}

stEchangeAudio* CVca2::GetStructureEchangeSortie() {
  activation_.Prend();
  return &sortieRec_;
}

void CVca2::LibereStructureEchangeSortie() { activation_.Rend(); }

void CVca2::Actif(int etat) {
  if (!actif_ && etat) {
    for (int t = 0; t < kListes; ++t) {
      // The general list is left out, so its amounts are not frozen at their targets on switching
      // on.
      if (t == kGeneral) continue;
      entrees_[t].FigeAmounts();
    }
    for (stNiveauVca& l : niveaux_) l.courant = trim_ * l.cible;
    general_.courant = trim_ * general_.cible;
    sortie_.courant = sortie_.cible;
  } else if (actif_ && !etat) {
    Efface(sortieBuf_, n_);
  }
  actif_ = etat;
}

void CVca2::ForceOnOf(int etat) {
  Actif(etat);
  force_ = etat;
}

void CVca2::SetVolume(float niveau, int type) {
  // The first two types index niveaux_ directly; a type that matches none of the three tests is
  // ignored.
  if (type >= 0 && type < kEntrees)
    niveaux_[type].cible = niveau;
  else if (type == kNiveauGeneral)
    general_.cible = niveau;
  else if (type == kNiveauSortie)
    sortie_.cible = niveau;
}

void CVca2::SetVersion(int version, int mode) {
  // Version 2 is version 0 with its factor clamped; only Init lifts the clamp.
  if (version == 2) {
    version_ = 0;
    borne_ = 1;
  } else {
    // borne_ is untouched here: after version 2, a call with version 1 ignores the clamp, and a
    // later call with version 0 is clamped again.
    version_ = version;
  }
  mode_ = mode;
}

void CVca2::EffaceTrames() {
  Efface(sortieBuf_, n_);
  for (stModulationListe& m : mod_) Efface(m.trame, n_);
  ecrit_[0] = ecrit_[1] = 0;
}

// The mode is tested first, then the version. For m 0.8 and L 0.5, a nonzero mode gives 0.4, a
// nonzero version 0.9 and version 0 gives 1.3, or 1.0 when clamped.
float CVca2::Facteur(float m, float L) const {
  if (mode_ != 0) return m * L;
  if (version_ != 0) return (m + 1.0f) * L;
  const float f = m + L;
  return borne_ ? std::min(1.0f, std::max(0.0f, f)) : f;
}

bool CVca2::TraitementUneVoie(int k, float& valeur) {
  const int n = n_;
  float* w = travail_[k];
  stListeVca& audio = entrees_[3 + k];
  float P = 0.0f;
  bool parTrame = false, parEchantillon = false;
  for (int j = 0; j < audio.nombre; ++j) {
    stEntree& s = audio.slot[j];
    const float a = GlisseAmount(s, coefs_.cF);
    const stEchangeAudio* src = s.source;
    if (src->rythme == kRythmeTrame || src->buffer == nullptr) {
      P += a * src->Premier();
      parTrame = true;
    } else {
      const float* x = src->buffer;
      // The work frame still holds the previous result, so the first per-sample source must
      // overwrite it.
      if (!parEchantillon)
        for (int i = 0; i < n; ++i) w[i] = a * x[i];
      else
        for (int i = 0; i < n; ++i) w[i] += a * x[i];
      parEchantillon = true;
    }
  }
  const float L = niveaux_[k].courant;
  const stModulationListe& m = mod_[k];
  if (!parEchantillon) {
    // With one value for the whole frame, only the first modulation sample counts.
    valeur = P * (m.connecte ? Facteur(m.trame[0], L) : L);
    // The sum is kept before its level is applied, because the glide below works on unscaled sums
    // and the level is multiplied in afterwards.
    sommeTrame_[k] = P;
    return false;
  }
  // This must precede the gain loops, so that per-frame and per-sample sources get the same level
  // and modulation.
  if (parTrame) {
    sommeTrame_[k] = GlisseTrame(sommeTrame_[k], P, coefs_.cF, n, [w](int i, float s) { w[i] += s; });
  }
  if (m.connecte)
    for (int i = 0; i < n; ++i) w[i] *= Facteur(m.trame[i], L);
  else
    for (int i = 0; i < n; ++i) w[i] *= L;
  return true;
}

void CVca2::Traitement() {
  const int n = n_;
  if (!(activation_.actif && actif_ && force_)) {
    if (activation_.EffacementDu()) EffaceTrames();
    return;
  }
  const stRegleModulation& r = mode_ != 0 ? regle::kVca2Profondeur : regle::kVca2Produit;
  for (int k = 0; k < kEntrees; ++k) EvalueModulation(entrees_[k], r, mod_[k], n, coefs_.c2, nullptr);
  if (generalActif_) EvalueModulation(entrees_[kGeneral], r, mod_[2], n, coefs_.c2, nullptr);

  const float cF = coefs_.cF;
  // The glides run before the inputs are examined, so the levels go on towards their targets even
  // with no audio connected.
  for (stNiveauVca& l : niveaux_) l.courant = Aplanit(l.courant + (trim_ * l.cible - l.courant) * cF);
  general_.courant = Aplanit(general_.courant + (trim_ * general_.cible - general_.courant) * cF);
  sortie_.courant = Aplanit(sortie_.courant + (sortie_.cible - sortie_.courant) * cF);

  float valeurs = 0.0f;  // sum of the per-frame input results
  bool connecte = false, echantillons = false;
  float* out = sortieBuf_;
  for (int k = 0; k < kEntrees; ++k) {
    if (entrees_[3 + k].nombre == 0) {
      // ecrit_ remembers that the work frame was in use, so an input that loses its last source
      // has its frame cleared once and not at every call.
      if (ecrit_[k]) {
        ecrit_[k] = 0;
        Efface(travail_[k], n);
      }
      continue;
    }
    ecrit_[k] = 1;
    float v = 0.0f;
    if (TraitementUneVoie(k, v)) {
      const float* w = travail_[k];
      // The first per-sample input replaces the old output frame and the second adds to it.
      if (!echantillons)
        std::copy(w, w + n, out);
      else
        for (int i = 0; i < n; ++i) out[i] += w[i];
      echantillons = true;
    } else {
      valeurs += v;
    }
    connecte = true;
  }
  if (!connecte) {
    // Without audio the frame must still be written, or readers would get the previous one again.
    Efface(out, n);
    return;
  }
  const stModulationListe& g = mod_[2];
  const float Lg = general_.courant, Lo = sortie_.courant;
  if (!echantillons) {
    sortieRec_.rythme = kRythmeTrame;
    float v = valeurs;
    if (g.connecte) v *= mode_ != 0 ? Lg * g.trame[0] * Lo : (Lg + g.trame[0]) * Lo;
    Remplit(out, n, v);  // every entry carries the frame's value
    return;
  }
  sortieRec_.rythme = kRythmeEchantillon;
  // The single values of per-frame inputs are added evenly to each sample, before the general
  // modulation, so that it acts on the whole mix.
  if (valeurs != 0.0f)
    for (int i = 0; i < n; ++i) out[i] += valeurs;
  if (g.connecte) {
    if (mode_ != 0)
      for (int i = 0; i < n; ++i) out[i] *= Lg * g.trame[i] * Lo;
    else
      for (int i = 0; i < n; ++i) out[i] *= (Lg + g.trame[i]) * Lo;
  }
}

}  // namespace tolv
