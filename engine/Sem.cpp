/*
 * Carries one voice through its life and its frames. TraitementEnveloppes comes first, because
 * envelope 1 sets the activity flags that the audio half reads; Traitement, or the pair
 * TraitementDebut and TraitementFin, then renders. actif_ holds the wanted state and actifTrame_
 * that of the frame in hand, so a voice switched off still goes through one last audio frame
 * before TraitementFin copies the first into the second.
 */
#include "engine/Sem.h"

namespace tolv {

// One source serves all voices, built at the first call. The map peaks at 3.99996 / 4 = 0.99999,
// and the value after that is about 0.00004, well inside both bounds.
CSourceLogistique& CSem::SourceAleatoire() {
  // Values stay within 1e-13 .. 0.9999999999999: with 3.99996 the map never
  // reaches either bound from inside, so only exact 0 and 1 need a guard.
  static CSourceLogistique source(3.99996, 0.2, 1e-13, 0.9999999999999);
  return source;
}

CCompteurInstances& CSem::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CSem::CSem() { Instances().Incremente(); }

CSem::~CSem() { Instances().Decremente(); }

int CSem::Init(float sampleRate, float position, stTable* sinus, stTable* saturation, stTable* exponentielle,
               stTable* /*quatrieme*/) {
  position_ = position;
  modeEchOsc_ = 0;
  longueurTrame_ = 44;
  qualite_ = 0;
  osc_.Init(sampleRate, 1, sinus);
  // Only stored here: a later tuning call hands the resulting frequency to the oscillator. With
  // the default base and tunes of 1, range 3 gives 261.62 / 64 * 0.5, about 2.04 Hz.
  for (int i = 0; i < 2; ++i) {
    ranges_[i] = 3;
    coarse_[i] = 0.5f;
    fine_[i] = 1.0f;
  }
  // The oscillator decides the frame length, so its Init must precede this read and the modules
  // below take n.
  longueurTrame_ = osc_.GetNbrEchTraitement();
  const int n = longueurTrame_;
  for (CEnveloppe& e : env_) e.Init(sampleRate, n);
  filtre_.Init(sampleRate, n, saturation, exponentielle);
  for (CVca1& a : vca1_) a.Init(sampleRate, n);
  vca3_.Init(sampleRate, n);
  for (CLfo& l : lfo_) l.Init(sampleRate, sinus, n, 1, 1, 0, 0);
  murmel_.Init(sampleRate, n);
  rythm_.Init(sampleRate, n);
  SourceAleatoire().Tire();
  calibration_ = tuneGeneral_ = tuneLayer_ = 1.0f;
  frequenceBase_ = kFrequenceBase;
  tuneFiltre_ = 1.0f;
  actif_ = actifTrame_ = permanent_ = verrouPermanent_ = enveloppesEnCours_ = 0;
  return 0;
}

void CSem::ChgtFreq(float sampleRate) {
  osc_.ChgtFreq(sampleRate);
  for (CEnveloppe& e : env_) e.ChgtFreq(sampleRate);
  filtre_.ChgtFreq(sampleRate);
  for (CVca1& a : vca1_) a.ChgtFreq(sampleRate);
  vca3_.ChgtFreq(sampleRate);
  for (CLfo& l : lfo_) l.ChgtFreq(sampleRate);
  murmel_.ChgtFreq(sampleRate);
  rythm_.ChgtFreq(sampleRate);
}

void CSem::Fin() {
  osc_.Fin();
  filtre_.Fin();
  for (CEnveloppe& e : env_) e.Fin();
  for (CVca1& a : vca1_) a.Fin();
  vca3_.Fin();
  for (CLfo& l : lfo_) l.Fin();
  murmel_.Fin();
  rythm_.Fin();
}

void CSem::Restart() {
  filtre_.Restart();
  for (CEnveloppe& e : env_) e.Restart();
  if (permanent_ == 0) ActivationSEM(0);
}

void CSem::ActivationSEM(int on) {
  if (on) {
    // Modules are told only of a change of state, so the call that TraitementEnveloppes makes in
    // every active frame does not switch them on again.
    if (actif_ == 0) {
      osc_.Actif(0, 1);
      osc_.Actif(1, 1);
      filtre_.Actif(1);
      for (CVca1& a : vca1_) a.Actif(1);
      vca3_.Actif(1);
    }
    actif_ = 1;
    actifTrame_ = 1;  // the audio path runs in the frame being rendered
  } else {
    if (actif_ == 1) {
      osc_.Actif(0, 0);
      osc_.Actif(1, 0);
      filtre_.Actif(0);
      for (CVca1& a : vca1_) a.Actif(0);
      vca3_.Actif(0);
    }
    actif_ = 0;  // the frame-active flag drops at the end of the frame
  }
}

int CSem::TraitementEnveloppes() {
  enveloppesEnCours_ = 0;
  // A module that is off and cleared does nothing in its frame: it is not called.
  const int etat = env_[0].Dort() ? env_[0].GetEtat() : env_[0].Traitement();
  if (etat != CEnveloppe::kArrete && etat != CEnveloppe::kInactif) enveloppesEnCours_ = 1;
  for (int k = 1; k < kEnveloppes; ++k)
    if (!env_[k].Dort()) env_[k].Traitement();
  // A held voice stays on when envelope 1 ends, though the result still reports that end.
  if (permanent_ != 0) return enveloppesEnCours_;
  if (enveloppesEnCours_ == 1) {
    ActivationSEM(1);
  } else if (actif_ == 1) {
    // Envelope 1 has ended: the voice stops, and the others end with it.
    for (CEnveloppe& e : env_) e.SetInActif(1);
    ActivationSEM(0);
  }
  return enveloppesEnCours_;
}

void CSem::Traitement() {
  for (CLfo& l : lfo_)
    if (!l.Dort()) l.Traitement();
  TraitementSansLFO();
}

void CSem::TraitementLFO(int n) {
  if (n >= 0 && n < kLfos) lfo_[n].Traitement();
}

void CSem::TraitementSansLFO() {
  // The model runs only when a record came back; TraitementFin is due either way, for the mixer,
  // the amplifiers and the activity flag.
  if (TraitementSansLFODebut()) filtre_.TraitementModele();
  TraitementFin();
}

stTrameCem3320* CSem::TraitementDebut() {
  for (CLfo& l : lfo_)
    if (!l.Dort()) l.Traitement();
  return TraitementSansLFODebut(true);
}

stTrameCem3320* CSem::TraitementSansLFODebut(bool dcPlusTard) {
  if (!murmel_.Dort()) murmel_.Traitement();
  if (!rythm_.Dort()) rythm_.Traitement();
  filtreRendu_ = 0;
  if (actifTrame_ == 1) {
    // The filter runs before the mixer: it hears the mixer's previous frame.
    if (osc_.OnOff()) osc_.Traitement();
    if (filtre_.OnOff()) filtreRendu_ = filtre_.PrepareTrame(dcPlusTard) ? 1 : 0;
  }
  // Null does not mean that the filter is idle: with an unknown model filtreRendu_ stays 1, and
  // TraitementFin still ends the prepared frame.
  return filtreRendu_ && filtre_.ModeleConnu() ? &filtre_.TrameModele() : nullptr;
}

void CSem::TraitementFin() {
  if (actifTrame_ == 1) {
    if (filtreRendu_) filtre_.TermineTrame();
    if (vca3_.OnOff()) vca3_.Traitement();
    for (CVca1& a : vca1_)
      if (a.OnOff()) a.Traitement();
  }
  filtreRendu_ = 0;
  actifTrame_ = actif_;
}

void CSem::SetRaccourcis(int on) {
  raccourcis_ = on ? 1 : 0;
  for (CEnveloppe& e : env_) e.SetRaccourcis(on);
  for (CLfo& l : lfo_) l.SetRaccourcis(on);
  osc_.SetRaccourcis(on);
}

void CSem::ActivitePermanente(int on) {
  if (verrouPermanent_ != 0) return;
  permanent_ = on;
  // With 0 this switches the voice off even while envelope 1 runs; the next TraitementEnveloppes
  // then switches it on again.
  ActivationSEM(on);
}

// Sets the lock too: after a nonzero value, ActivitePermanente is ignored until this is called
// with 0.
void CSem::InitActivitePermanente(int on) {
  verrouPermanent_ = on;
  permanent_ = on;
  ActivationSEM(on);
}

// Leaves the activity flags alone: unless the voice is held, TraitementEnveloppes switches it off
// once envelope 1 is stopped or inactive.
void CSem::StopEnveloppes() {
  for (CEnveloppe& e : env_) e.NoteOff();
}

void CSem::ForceReleaseEnveloppesOff() {
  for (CEnveloppe& e : env_) e.ForceOff();
}

void CSem::ReleaseOn(int on) {
  for (CEnveloppe& e : env_) e.ReleaseOn(on);
}

void CSem::SetQuality(int qualite) {
  qualite_ = qualite;
  osc_.SetQuality(qualite);
  filtre_.SetQuality(qualite);
}

void CSem::SetFiltreSurEch(int facteur) { filtre_.SetSurEch(facteur); }

void CSem::CompatibiliteOldVorn3(int flag) { filtre_.SetCompatibiliteOldVORN3(flag); }

void CSem::SetCompatibiliteV111(int index, int flag) {
  // Below 0: every filter kind; 0: filter slot 0 of each kind.
  if (index > 0) return;
  // The voice has one filter of each of these kinds, so 0 and negative indexes act alike.
  filtre_.SetCompatibiliteV111(flag);
  filtre12dB_.SetCompatibiliteV111(flag);
}

}  // namespace tolv
