/*
 * Turns the audio connected to one amplifier into a gain-shaped frame at each call of Traitement.
 * The contents of the audio list decide the route: a lone per-sample source with a settled output
 * level takes one combined pass, while other mixes are summed first and then multiplied stage by
 * stage. SetVolume moves targets only, and the current levels approach them inside Traitement.
 * Init must come first, since it allocates the frames; after it, nothing is rendered until a
 * reader takes the output record and Actif switches the module on.
 */
#include "engine/Vca1.h"

#include <initializer_list>

#include "dsp/foundation/Glissement.h"

namespace tolv {

// The static local is built on the first call, so the counter exists even for an amplifier
// constructed during static initialisation.
CCompteurInstances& CVca1::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CVca1::CVca1() { Instances().Incremente(); }

CVca1::~CVca1() {
  Fin();
  Instances().Decremente();
}

int CVca1::Init(float sampleRate, int longueurTrame) {
  n_ = longueurTrame;
  trim_ = 1.0f;
  version_ = mode_ = 0;
  entree_ = general_ = sortie_ = stNiveauVca{};
  sommeTrame_ = 0.0f;
  modEntree_.connecte = modGeneral_.connecte = 0;
  modEntree_.etat = modGeneral_.etat = 0.0f;
  // n_ has to be set before this call, because the coefficients are computed from the frame length
  // as well as the rate.
  ChgtFreq(sampleRate);
  AlloueBuffer(sortieBuf_, n_);
  AlloueBuffer(modEntree_.trame, n_);
  AlloueBuffer(modGeneral_.trame, n_);
  entrees_.Init(n_);
  // The record holds its own copy of the pointer, so it is filled only once the buffer exists.
  RemplitEchange(sortieRec_, sortieBuf_, kRythmeEchantillon, kBipolaire);
  force_ = 1;
  actif_ = 0;
  activation_.Reinitialise();
  relanceLente_ = 0;
  return 0;
}

void CVca1::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  coefs_.Calcule(sampleRate, n_);
}

void CVca1::Fin() {
  LibereBuffer(sortieBuf_);
  LibereBuffer(modEntree_.trame);
  LibereBuffer(modGeneral_.trame);
  entrees_.Fin();
  // Nulling the record's pointer lets a reader that tests it, as Traitement does with its own
  // sources, avoid the released buffer.
  sortieRec_.buffer = nullptr;
}

int CVca1::ConnectionEntree(int type, stEchangeAudio* source, int cle, int opt1, int opt2) {
  return entrees_.Connection(type, source, cle, opt1, opt2);
}

void CVca1::DeconnectionEntree(int type, int cle) { entrees_.Deconnection(type, cle); }

void CVca1::AmountConnectionEntree(int cle, int type, int, float amount) {
  entrees_.InitAmount(type, cle, amount);
}

stEchangeAudio* CVca1::GetStructureEchangeSortie() {
  activation_.Prend();
  return &sortieRec_;
}

void CVca1::LibereStructureEchangeSortie() { activation_.Rend(); }

void CVca1::Actif(int etat) {
  // Only a change of state does any work here: a repeated Actif(1) must not snap levels that are
  // still gliding.
  if (!actif_ && etat) {
    // Switched on: nothing glides in from a stale value.
    for (int t : {kModulation, kAudio}) entrees_[t].FigeAmounts();
    // With reglage 2 the trim is 0.8, so a target of 0.5 starts at 0.4. The output level takes no
    // trim, here or in Traitement.
    entree_.courant = trim_ * entree_.cible;
    general_.courant = trim_ * general_.cible;
    sortie_.courant = sortie_.cible;
    relanceLente_ = 1;
  } else if (actif_ && !etat) {
    // Traitement returns early while the module is off, so a reader could otherwise keep getting
    // the last rendered frame.
    Efface(sortieBuf_, n_);
  }
  actif_ = etat;
}

void CVca1::ForceOnOf(int etat) {
  // Forcing off also clears actif_, and a later Actif(1) leaves force_ at 0. Traitement needs
  // both, so ForceOnOf must be called again with a nonzero value before it runs.
  Actif(etat);
  force_ = etat;
}

void CVca1::SetVolume(float niveau, int type) {
  switch (type) {
    case kNiveauEntree:
      entree_.cible = niveau;
      break;
    case kNiveauGeneral:
      general_.cible = niveau;
      break;
    case kNiveauSortie:
      sortie_.cible = niveau;
      break;
    default:
      break;
  }
}

void CVca1::SetVersion(int version, int mode) {
  version_ = version;
  mode_ = mode;
}

float CVca1::NiveauCourant(int type) const {
  switch (type) {
    case kNiveauEntree:
      return entree_.courant;
    case kNiveauGeneral:
      return general_.courant;
    case kNiveauSortie:
      return sortie_.courant;
    default:
      return 0.0f;
  }
}

float CVca1::NiveauCible(int type) const {
  switch (type) {
    case kNiveauEntree:
      return entree_.cible;
    case kNiveauGeneral:
      return general_.cible;
    case kNiveauSortie:
      return sortie_.cible;
    default:
      return 0.0f;
  }
}

void CVca1::EvalueListe(const stListeVca& liste, stModulationListe& m) {
  // Depth terms need both a version of 2 or more and a nonzero mode; version 1 with mode 1 still
  // uses the product rule.
  const stRegleModulation& r = (version_ >= 2 && mode_ != 0) ? regle::kVca1Profondeur : regle::kVca1Produit;
  EvalueModulation(liste, r, m, n_, coefs_.c2, &relanceLente_);
}

void CVca1::EffaceTrames() {
  Efface(sortieBuf_, n_);
  Efface(modEntree_.trame, n_);
  Efface(modGeneral_.trame, n_);
}

namespace {

// One per-sample source through the input, general and output levels in one
// pass: per sample the operations of a pass each, in their order (out = a x,
// out *= input level, out *= general level, out *= output level), so the same bits.
template <class Entree, class General>
void Niveaux(float* out, const float* x, float a, int n, Entree entree, General general, float sortie) {
  // The output level is tested once, outside the loops, and at exactly 1 its multiply would change
  // nothing. The brackets matter, since regrouping float products can change the last bits.
  if (sortie != 1.0f)
    for (int i = 0; i < n; ++i) out[i] = ((a * x[i]) * entree(i)) * general(i) * sortie;
  else
    for (int i = 0; i < n; ++i) out[i] = ((a * x[i]) * entree(i)) * general(i);
}

// A null m1 stands for an unconnected general list and leaves L6 constant. Otherwise the list is
// added to the level in every mode: 0.25 on a level of 0.5 gives a gain of 0.75.
template <class Entree>
void Niveaux(float* out, const float* x, float a, int n, Entree entree, const float* m1, float L6,
             float sortie) {
  if (m1)
    Niveaux(
        out, x, a, n, entree, [m1, L6](int i) { return m1[i] + L6; }, sortie);
  else
    Niveaux(
        out, x, a, n, entree, [L6](int) { return L6; }, sortie);
}

}  // namespace

void CVca1::Traitement() {
  const int n = n_;
  if (!(activation_.actif && actif_ && force_)) {
    if (activation_.EffacementDu()) EffaceTrames();
    return;
  }
  float* out = sortieBuf_;
  EvalueListe(entrees_[kModulation], modEntree_);
  EvalueListe(entrees_[kGeneral], modGeneral_);

  stListeVca& audio = entrees_[kAudio];
  if (audio.nombre == 0) {
    // This return comes before the level glides, so the levels stay put until audio is connected
    // again. The record's rate is left as it was, because an all-zero frame reads the same at
    // either rate.
    Efface(out, n);
    return;
  }

  // A lone per-sample source whose output level sits on its target: one pass.
  if (audio.nombre == 1 && audio.slot[0].source->rythme != kRythmeTrame && audio.slot[0].source->buffer &&
      std::fabs(sortie_.courant - sortie_.cible) <= 1e-4f) {
    // This path returns before the summing loop, so GlisseAmount is called once per frame for the
    // slot on either route.
    const float a = GlisseAmount(audio.slot[0], coefs_.cF);
    const float* x = audio.slot[0].source->buffer;
    sortieRec_.rythme = kRythmeEchantillon;
    // One step covers the fraction cF of the remaining distance: from 0.2 towards a trimmed target
    // of 0.6, a cF of 0.5 would give 0.4.
    entree_.courant = Aplanit(entree_.courant + (trim_ * entree_.cible - entree_.courant) * coefs_.cF);
    general_.courant = Aplanit(general_.courant + (trim_ * general_.cible - general_.courant) * coefs_.cF);
    sortie_.courant = sortie_.cible;
    const float L0 = entree_.courant, L6 = general_.courant, sortie = sortie_.cible;
    const float* m0 = modEntree_.trame;
    const float* m1 = modGeneral_.connecte ? modGeneral_.trame : nullptr;
    // Version 1 is tested before the mode, so the mode has no effect on it. For a modulation of
    // 0.5 and a level of 0.4, version 1 gives 0.6, mode 0 gives 0.9 and the last case 0.2.
    if (!modEntree_.connecte)
      Niveaux(
          out, x, a, n, [L0](int) { return L0; }, m1, L6, sortie);
    else if (version_ == 1)
      Niveaux(
          out, x, a, n, [m0, L0](int i) { return (m0[i] + 1.0f) * L0; }, m1, L6, sortie);
    else if (mode_ == 0)
      Niveaux(
          out, x, a, n, [m0, L0](int i) { return m0[i] + L0; }, m1, L6, sortie);
    else
      Niveaux(
          out, x, a, n, [m0, L0](int i) { return m0[i] * L0; }, m1, L6, sortie);
    return;
  }

  // Audio sum: per-frame sources into S, per-sample sources into the frame.
  float S = 0.0f;
  bool parTrame = false, parEchantillon = false;
  for (int j = 0; j < audio.nombre; ++j) {
    stEntree& s = audio.slot[j];
    const float a = GlisseAmount(s, coefs_.cF);
    const stEchangeAudio* src = s.source;
    // A source without a buffer has no samples to index, so it is counted as per-frame and read
    // through Premier.
    if (src->rythme == kRythmeTrame || src->buffer == nullptr) {
      S += a * src->Premier();
      parTrame = true;
    } else {
      // The first per-sample source assigns and later ones add, so the previous frame in out needs
      // no clearing.
      const float* x = src->buffer;
      if (!parEchantillon)
        for (int i = 0; i < n; ++i) out[i] = a * x[i];
      else
        for (int i = 0; i < n; ++i) out[i] += a * x[i];
      parEchantillon = true;
    }
  }
  int m;  // samples that carry the signal: the whole frame, or the frame's one value
  if (parEchantillon) {
    if (parTrame) {
      // The per-frame sum is spread over the samples starting from the previous sum, so a new
      // value does not enter as a step at the frame boundary.
      sommeTrame_ = GlisseTrame(sommeTrame_, S, coefs_.cF, n, [out](int i, float s) { out[i] += s; });
    }
    sortieRec_.rythme = kRythmeEchantillon;
    m = n;
  } else {
    sortieRec_.rythme = kRythmeTrame;
    out[0] = S;
    // Storing the sum unglided gives a per-sample source that joins next frame the right starting
    // point for the glide.
    sommeTrame_ = S;
    m = 1;
  }

  // Input level and its modulation.
  entree_.courant = Aplanit(entree_.courant + (trim_ * entree_.cible - entree_.courant) * coefs_.cF);
  const float L0 = entree_.courant;
  const float* m0 = modEntree_.trame;
  if (modEntree_.connecte) {
    if (version_ == 1)
      for (int i = 0; i < m; ++i) out[i] *= (m0[i] + 1.0f) * L0;
    else if (mode_ == 0)
      for (int i = 0; i < m; ++i) out[i] *= m0[i] + L0;
    else
      for (int i = 0; i < m; ++i) out[i] *= m0[i] * L0;
  } else {
    for (int i = 0; i < m; ++i) out[i] *= L0;
  }

  // General level and the general list.
  general_.courant = Aplanit(general_.courant + (trim_ * general_.cible - general_.courant) * coefs_.cF);
  const float L6 = general_.courant;
  const float* m1 = modGeneral_.trame;
  if (modGeneral_.connecte)
    for (int i = 0; i < m; ++i) out[i] *= m1[i] + L6;
  else
    for (int i = 0; i < m; ++i) out[i] *= L6;

  // Output level, untrimmed: ramped per sample, jumped per frame.
  if (std::fabs(sortie_.courant - sortie_.cible) <= 1e-4f) {
    sortie_.courant = sortie_.cible;
    if (sortie_.cible != 1.0f)
      for (int i = 0; i < m; ++i) out[i] *= sortie_.cible;
  } else if (m == n) {
    // The ramp moves before it multiplies: from 0 to a target of 1 with c10 at 0.25, the first two
    // gains are 0.25 and 0.4375. The last gain is kept for the next frame.
    float c = sortie_.courant;
    for (int i = 0; i < n; ++i) {
      c += (sortie_.cible - c) * coefs_.c10;
      out[i] *= c;
    }
    sortie_.courant = c;
  } else {
    // A single value leaves no samples to ramp across, so the level goes straight to its target.
    sortie_.courant = sortie_.cible;
    out[0] *= sortie_.cible;
  }

  // A per-frame output fills its frame, so a reader that takes every sample
  // still sees the frame's value.
  if (m == 1) Remplit(out + 1, n - 1, out[0]);
}

}  // namespace tolv
