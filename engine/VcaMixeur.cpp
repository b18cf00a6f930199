/*
 * Mixes N audio inputs into one output frame, scaling each by a gliding level and an optional
 * modulation frame. Connection calls and SetVolume only change lists and targets. Traitement, run
 * once per frame, evaluates the modulation lists, glides the levels, renders each connected input
 * through TraitementUneVoie and adds the work frames into the buffer behind the output record.
 * Init must come first, since it allocates those frames; it leaves the mixer off, and rendering
 * then needs activation_.actif, actif_ and force_ all set.
 */
#include "engine/VcaMixeur.h"

#include <algorithm>
#include <iterator>

namespace tolv {

// The static sits in a template member, so CVca3, CVca4 and CVca6 each have a counter of their
// own.
template <int N, bool M>
CCompteurInstances& CVcaMixeur<N, M>::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

template <int N, bool M>
CVcaMixeur<N, M>::CVcaMixeur() {
  Instances().Incremente();
}

template <int N, bool M>
CVcaMixeur<N, M>::~CVcaMixeur() {
  Fin();
  Instances().Decremente();
}

template <int N, bool M>
int CVcaMixeur<N, M>::Init(float sampleRate, int longueurTrame) {
  n_ = longueurTrame;
  trim_ = 1.0f;
  version_ = mode_ = 0;
  for (stNiveauVca& l : niveaux_) l = stNiveauVca{};
  general_ = sortie_ = stNiveauVca{};
  // Needs n_, set above, because the per-frame coefficient depends on the frame length.
  ChgtFreq(sampleRate);
  AlloueBuffer(sortieBuf_, n_);
  for (float*& w : travail_) AlloueBuffer(w, n_);
  for (stModulationListe& m : mod_) {
    AlloueBuffer(m.trame, n_);
    m.connecte = 0;
    m.etat = 0.0f;
  }
  entrees_.Init(n_);
  RemplitEchange(sortieRec_, sortieBuf_, kRythmeEchantillon, 0);
  std::fill(std::begin(ecrit_), std::end(ecrit_), 0);
  generalActif_ = 1;
  force_ = 1;
  actif_ = 0;
  activation_.Reinitialise();
  return 0;
}

// Changes coefficients only; levels keep their values. At 44100 Hz with n_ = 44, cF is 1 - exp(-44
// / 441), about 0.095.
template <int N, bool M>
void CVcaMixeur<N, M>::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  coefs_.Calcule(sampleRate, n_);
}

template <int N, bool M>
void CVcaMixeur<N, M>::Fin() {
  LibereBuffer(sortieBuf_);
  for (float*& w : travail_) LibereBuffer(w);
  for (stModulationListe& m : mod_) LibereBuffer(m.trame);
  entrees_.Fin();
  // The record outlives the buffer, so its pointer must not be left dangling for a reader that
  // tests it for null, as TraitementUneVoie does.
  sortieRec_.buffer = nullptr;
}

template <int N, bool M>
int CVcaMixeur<N, M>::ConnectionEntree(int type, stEchangeAudio* source, int cle, int opt1, int opt2) {
  return entrees_.Connection(type, source, cle, opt1, opt2);
}

template <int N, bool M>
void CVcaMixeur<N, M>::DeconnectionEntree(int type, int cle) {
  entrees_.Deconnection(type, cle);
}

// Key and type arrive in the reverse order of the other connection calls and are swapped back
// here; the third argument is ignored.
template <int N, bool M>
void CVcaMixeur<N, M>::AmountConnectionEntree(int cle, int type, int, float amount) {
  entrees_.InitAmount(type, cle, amount);
}

template <int N, bool M>
stEchangeAudio* CVcaMixeur<N, M>::GetStructureEchangeSortie() {
  activation_.Prend();
  return &sortieRec_;
}

template <int N, bool M>
void CVcaMixeur<N, M>::LibereStructureEchangeSortie() {
  activation_.Rend();
}

template <int N, bool M>
void CVcaMixeur<N, M>::Actif(int etat) {
  // Only the change from off to on snaps, so a repeated call leaves running glides alone. Without
  // the snap, levels frozen while off would glide in from stale values.
  if (!actif_ && etat) {
    // Every list but the general one snaps its amounts; every level snaps.
    for (int t = 0; t < kListes; ++t) {
      if (t == kGeneral) continue;
      entrees_[t].FigeAmounts();
    }
    for (stNiveauVca& l : niveaux_) l.courant = trim_ * l.cible;
    general_.courant = trim_ * general_.cible;
    sortie_.courant = trim_ * sortie_.cible;
  } else if (actif_ && !etat) {
    // Traitement stops writing this buffer once off, so readers would otherwise hear the last
    // frame over and over.
    Efface(sortieBuf_, n_);
  }
  actif_ = etat;
}

// Sets both flags, while Actif sets only actif_: after ForceOnOf(0), Actif(1) snaps the levels but
// Traitement stays idle.
template <int N, bool M>
void CVcaMixeur<N, M>::ForceOnOf(int etat) {
  Actif(etat);
  force_ = etat;
}

// Moves targets only; the current level follows in Traitement or jumps when Actif switches on.
// Types from N to 5 match no branch, so CVca3 ignores 3, 4 and 5.
template <int N, bool M>
void CVcaMixeur<N, M>::SetVolume(float niveau, int type) {
  if (type >= 0 && type < N)
    niveaux_[type].cible = niveau;
  else if (type == kNiveauGeneral)
    general_.cible = niveau;
  else if (type == kNiveauSortie)
    sortie_.cible = niveau;
}

template <int N, bool M>
void CVcaMixeur<N, M>::SetVersion(int version, int mode) {
  version_ = version;
  mode_ = M ? mode : 0;
}

template <int N, bool M>
float CVcaMixeur<N, M>::NiveauCourant(int type) const {
  if (type >= 0 && type < N) return niveaux_[type].courant;
  if (type == kNiveauGeneral) return general_.courant;
  if (type == kNiveauSortie) return sortie_.courant;
  return 0.0f;
}

// TraitementUneVoie picks its gain formula from the same version and mode, so the two choices must
// change together.
template <int N, bool M>
const stRegleModulation& CVcaMixeur<N, M>::Regle() const {
  if (ModeMurmel()) return regle::kMixMurmel;
  return version_ <= 1 ? regle::kMixMultiplicative : regle::kMixAdditive;
}

template <int N, bool M>
void CVcaMixeur<N, M>::EffaceTrames() {
  Efface(sortieBuf_, n_);
  for (stModulationListe& m : mod_) Efface(m.trame, n_);
  std::fill(std::begin(ecrit_), std::end(ecrit_), 0);
}

namespace {

// One channel's sources summed and leveled in one pass: per sample the same
// operations in the same order as a pass per source then a pass for the level
// (w = a0 x0, w += a1 x1, ..., then w *= the level), so the same bits.
template <int kSources, class Niveau>
void SommeNiveau(float* w, const float* const* x, const float* a, int n, Niveau niveau) {
  for (int i = 0; i < n; ++i) {
    float v = a[0] * x[0][i];
    for (int j = 1; j < kSources; ++j) v += a[j] * x[j][i];
    w[i] = v * niveau(i);
  }
}

// Turns the run-time source count into a compile-time one. False, for 0 or more than 4 sources,
// means w is untouched and the caller must mix another way.
template <class Niveau>
bool SommeNiveau(float* w, const float* const* x, const float* a, int sources, int n, Niveau niveau) {
  switch (sources) {
    case 1:
      SommeNiveau<1>(w, x, a, n, niveau);
      return true;
    case 2:
      SommeNiveau<2>(w, x, a, n, niveau);
      return true;
    case 3:
      SommeNiveau<3>(w, x, a, n, niveau);
      return true;
    case 4:
      SommeNiveau<4>(w, x, a, n, niveau);
      return true;
    default:
      return false;
  }
}

}  // namespace

// One input: its sources summed per sample into its work frame, then its level
// and level modulation applied.
template <int N, bool M>
void CVcaMixeur<N, M>::TraitementUneVoie(int k) {
  const int n = n_;
  float* w = travail_[k];
  stListeVca& audio = entrees_[N + 1 + k];
  const float L = niveaux_[k].courant;
  const stModulationListe& m = mod_[k];
  // The sources that carry samples, when the first one does: one fused pass.
  constexpr int kFusion = 4;
  const float* xs[kFusion];
  float as[kFusion];
  int sources = 0;
  // A list that starts with an event stream takes the general path, which begins from a cleared
  // frame.
  bool fusion = audio.nombre > 0 && audio.slot[0].source->buffer != nullptr;
  for (int j = 0; j < audio.nombre; ++j) {
    stEntree& s = audio.slot[j];
    // Glides every slot exactly once per frame, before the path is chosen; a second call further
    // down would double the glide speed.
    const float a = GlisseAmount(s, coefs_.cF);
    const float* x = s.source->buffer;
    if (!x) continue;  // an event stream carries no samples
    // Counting goes on past the array's capacity: with five sources the count reaches 5, the fused
    // pass declines, and the general path mixes all five.
    if (sources < kFusion) {
      xs[sources] = x;
      as[sources] = a;
    }
    ++sources;
  }
  if (fusion) {
    const float* t = m.trame;
    if (!m.connecte)
      fusion = SommeNiveau(w, xs, as, sources, n, [L](int) { return L; });
    else if (ModeMurmel())
      fusion = SommeNiveau(w, xs, as, sources, n, [t, L](int i) { return t[i] * L; });
    else if (version_ == 0)
      fusion = SommeNiveau(w, xs, as, sources, n, [t, L](int i) { return t[i] + L; });
    else if (version_ == 1)
      fusion = SommeNiveau(w, xs, as, sources, n, [t, L](int i) { return (t[i] + 1.0f) * L; });
    else
      fusion = SommeNiveau(w, xs, as, sources, n, [t, L](int i) { return std::max(0.0f, t[i] + 1.0f) * L; });
    if (fusion) return;
  }
  // Otherwise a pass per source (the amounts have glided already), then the level.
  for (int j = 0; j < audio.nombre; ++j) {
    const stEntree& s = audio.slot[j];
    const float* x = s.source->buffer;
    // Slot 0 is the one that initialises w; if it has no samples the frame is cleared, so that
    // later slots do not add to last frame's content.
    if (!x) {
      if (j == 0) Efface(w, n);
      continue;
    }
    const float a = s.amountCourant;
    if (j == 0)
      for (int i = 0; i < n; ++i) w[i] = a * x[i];
    else
      for (int i = 0; i < n; ++i) w[i] += a * x[i];
  }
  // With L = 0.5 and m = -1.2, version 0 gives a gain of -0.7, version 1 gives -0.1 and version 2
  // gives 0: only from version 2 on is the phase kept from inverting.
  if (!m.connecte) {
    for (int i = 0; i < n; ++i) w[i] *= L;
  } else if (ModeMurmel()) {
    for (int i = 0; i < n; ++i) w[i] *= m.trame[i] * L;
  } else if (version_ == 0) {
    for (int i = 0; i < n; ++i) w[i] *= m.trame[i] + L;
  } else if (version_ == 1) {
    for (int i = 0; i < n; ++i) w[i] *= (m.trame[i] + 1.0f) * L;
  } else {
    for (int i = 0; i < n; ++i) w[i] *= std::max(0.0f, m.trame[i] + 1.0f) * L;
  }
}

template <int N, bool M>
void CVcaMixeur<N, M>::Traitement() {
  const int n = n_;
  // A skipped frame also skips the glides, so levels hold where they were.
  if (!(activation_.actif && actif_ && force_)) {
    if (activation_.EffacementDu()) EffaceTrames();
    return;
  }
  const stRegleModulation& r = Regle();
  for (int k = 0; k < N; ++k) EvalueModulation(entrees_[k], r, mod_[k], n, coefs_.c2, nullptr);
  if (generalActif_) EvalueModulation(entrees_[kGeneral], r, mod_[N], n, coefs_.c2, nullptr);

  const float cF = coefs_.cF;
  // Example: trim 0.5 and target 0.8 aim at 0.4; with cF = 0.095 a level at 0 reaches 0.038 in the
  // first frame.
  for (stNiveauVca& l : niveaux_) l.courant = Aplanit(l.courant + (trim_ * l.cible - l.courant) * cF);
  general_.courant = Aplanit(general_.courant + (trim_ * general_.cible - general_.courant) * cF);
  sortie_.courant = Aplanit(sortie_.courant + (trim_ * sortie_.cible - sortie_.courant) * cF);

  float* out = sortieBuf_;
  bool premier = true;
  for (int k = 0; k < N; ++k) {
    if (entrees_[N + 1 + k].nombre == 0) {
      if (ecrit_[k]) {
        ecrit_[k] = 0;
        Efface(travail_[k], n);
      }
      continue;
    }
    ecrit_[k] = 1;
    TraitementUneVoie(k);
    const float* w = travail_[k];
    // The first connected input overwrites the output, which saves clearing it; the others add. If
    // none is connected, the frame is cleared below.
    if (premier)
      std::copy(w, w + n, out);
    else
      for (int i = 0; i < n; ++i) out[i] += w[i];
    premier = false;
  }
  if (premier) {
    Efface(out, n);
    return;
  }

  const stModulationListe& g = mod_[N];
  // Outside MURMEL mode the general list adds to its level whatever the version: Lg = 1, m = 0.5
  // and Lo = 0.8 give a gain of 1.2.
  if (g.connecte) {
    const float Lg = general_.courant, Lo = sortie_.courant;
    if (ModeMurmel())
      for (int i = 0; i < n; ++i) out[i] *= Lg * g.trame[i] * Lo;
    else
      for (int i = 0; i < n; ++i) out[i] *= (Lg + g.trame[i]) * Lo;
  }
}

template <int N, bool M>
int CVcaMixeur<N, M>::LecturesMuettes(const stEchangeAudio* const* sources, int nombre) const {
  int lectures = 0;
  for (int k = 0; k < N; ++k) {
    // Level and trimmed target must both be 0 so that the next glide stays at 0. The modulation
    // list must be empty too, because version 0 adds m to the level and can open an input whose
    // level is 0.
    if (!(niveaux_[k].courant == 0.0f && trim_ * niveaux_[k].cible == 0.0f && entrees_[k].nombre == 0))
      continue;
    const stListeVca& audio = entrees_[N + 1 + k];
    for (int j = 0; j < audio.nombre; ++j)
      for (int q = 0; q < nombre; ++q)
        if (audio.slot[j].source == sources[q]) ++lectures;
  }
  return lectures;
}

// The member definitions live in this source, so a new size needs a line here and an extern line
// in the header, or it will not link.
template class CVcaMixeur<3, true>;
template class CVcaMixeur<4, false>;
template class CVcaMixeur<6, false>;

}  // namespace tolv
