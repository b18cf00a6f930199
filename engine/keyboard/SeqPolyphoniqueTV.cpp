// The step sequencer's life cycle, settings, pattern operations, queries and
// step clock.

#include "engine/keyboard/SeqPolyphoniqueTV.h"

#include <algorithm>
#include <cmath>

namespace tolv {

// ---------------------------------------------------------------- life cycle

int CSeqPolyphoniqueTV::Init(float sampleRate, int longueurTrame) {
  longueurTrame_ = longueurTrame;
  pas_ = 0;
  frequenceHorloge_ = 1.0;
  periodeHorloge_ = 1.0;
  demiPas_ = 0;
  phase_ = 0.0;
  longueur_ = 0;
  gestionNbrClock_ = 0;
  horlogeEnMarche_ = 1;
  jeuDeclenche_ = impulsionStart_ = etatRun_ = 0;
  // A pending restart makes the first running frame strike step 0 at once instead of waiting a
  // full step.
  redemarrage_ = 1;
  dernierRun_ = dernierStep_ = 0.0f;
  demandeReset_ = demandeSuivant_ = demandeArriere_ = 0;
  direction_ = kAvant;
  pasAPas_ = impulsionPas_ = pasFait_ = pasAvance_ = 0;
  enregistrementConnecte_ = triggerEnregistre_ = jeu_ = velocitePositive_ = accorde_ = 0;
  noteReference_ = 0.0f;
  pisteRec_ = -1;
  for (int t = 0; t < kPistes; ++t) {
    fractionGate_[t] = 1.0f;
    selection_[t] = efface_[t] = enregistre_[t] = 0;
    jeuPiste_[t] = stJeu{};
    triggerRec_[t] = pitchRec_[t] = velociteRec_[t] = 0.0f;
    nouveauPitch_[t] = 0;
    for (int p = 0; p < kPas; ++p) VidePas(t, p);
    lecteurs_[0][t] = lecteurs_[1][t] = 0;
  }
  on_ = effacementEnAttente_ = utilisateurs_ = 0;
  // Must follow the assignments above: the smoothing coefficients need longueurTrame_, and the
  // gate lengths need fractionGate_ and frequenceHorloge_.
  ChgtFreq(sampleRate);
  silence_.Init(longueurTrame);
  for (stListeEntrees<kEntrees>& e : entrees_) e.Vide(&silence_.rec);
  const int32_t polarites[4] = {0, 0, kBipolaire, kBipolaire};
  for (int k = 0; k < 4; ++k)
    for (int t = 0; t < kPistes; ++t) {
      AlloueBuffer(buffers_[k][t], longueurTrame);
      RemplitEchange(sorties_[k][t], buffers_[k][t], kRythmeTrame, polarites[k]);
    }
  return 0;
}

void CSeqPolyphoniqueTV::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  const float n = static_cast<float>(longueurTrame_);
  // One-pole smoothing applied once per frame, with a time constant of 0.1 ms. At 44100 Hz and 44
  // samples per frame it is 1 - exp(-44 / 4.41), about 0.99995, so velocity is practically there
  // after one frame.
  coefVelocite_ = 1.0f - std::exp(-n / (0.1f * echParMs_));
  coefPitch_ = 1.0f - std::exp(-n / (0.001f * echParMs_));  // a 1 us glide: the pitch jumps
  CalculeGates();
}

void CSeqPolyphoniqueTV::Fin() {
  for (int k = 0; k < 4; ++k)
    for (int t = 0; t < kPistes; ++t) {
      LibereBuffer(buffers_[k][t]);
      // The exchange records stay alive after the buffers, so their pointers are cleared with
      // them.
      sorties_[k][t].buffer = nullptr;
    }
  silence_.Fin();
}

// ---------------------------------------------------------------- settings

// Gate lengths and the length of a step in samples, from the clock rate (two
// ticks per step) and each track's gate fraction.
void CSeqPolyphoniqueTV::CalculeGates() {
  for (int t = 0; t < kPistes; ++t) {
    // A step lasts two ticks, so this is a fraction of a step in seconds: at 16 ticks per second
    // and a fraction of 0.5, 2 * 0.5 / 16 = 0.0625 s, half of the 0.125 s step.
    tempsGate_[t] = static_cast<float>(2.0 * fractionGate_[t] / frequenceHorloge_);
    longueurGate_[t] = CompteBorne(sampleRate_ * tempsGate_[t]);
  }
  echantillonsPas_ = CompteBorne(static_cast<float>(2.0 * sampleRate_ / frequenceHorloge_)) + 1;
}

void CSeqPolyphoniqueTV::SetFreqClck(float rate, int longueur, int pasAPas, int synchro, double ratio,
                                     float tempo) {
  // A length of 0 or less keeps the current one.
  if (longueur > 0) SetNbrClck(longueur);
  pasAPas_ = pasAPas;
  double f = 2.0 * rate;
  if (synchro) {
    // Two ticks per beat before the ratio: tempo 120 gives 4 ticks per second. A ratio of 2 makes
    // it 8, a ratio of -2 makes it 2.
    f = 2.0 * tempo / 60.0;
    f = ratio >= 0.0 ? f * ratio : f / -ratio;
  }
  frequenceHorloge_ = f >= 1.0 ? std::min(f, 10000.0) : 1.0;  // NaN too gives 1 Hz
  // The lower bound of 1 above also keeps this division away from zero.
  periodeHorloge_ = 1.0 / frequenceHorloge_;
  CalculeGates();
}

// The step always stays within the pattern.
void CSeqPolyphoniqueTV::BorneLongueur() {
  if (pas_ >= longueur_) pas_ = longueur_ > 0 ? longueur_ - 1 : 0;
  if (pas_ < 0) pas_ = 0;
}

void CSeqPolyphoniqueTV::SetNbrClck(int longueur) {
  // Shortening from 16 to 8 while on step 12 moves the counter to step 7; a length of 0 puts it on
  // step 0.
  longueur_ = std::clamp(longueur, 0, kPas);
  BorneLongueur();
}

void CSeqPolyphoniqueTV::SetSustainTime(float g0, float g1, float g2, float g3) {
  const float g[kPistes] = {g0, g1, g2, g3};
  for (int t = 0; t < kPistes; ++t) fractionGate_[t] = g[t];
  CalculeGates();
}

// Applies these gate lengths but puts the stored fractions back, so they last only until the next
// CalculeGates, which a change of rate, clock or sustain triggers.
void CSeqPolyphoniqueTV::InitSustainTime(float g0, float g1, float g2, float g3) {
  float garde[kPistes];
  std::copy(fractionGate_, fractionGate_ + kPistes, garde);
  SetSustainTime(g0, g1, g2, g3);
  std::copy(garde, garde + kPistes, fractionGate_);
}

void CSeqPolyphoniqueTV::SelectVoie(int t0, int t1, int t2, int t3, int, int, int, int) {
  selection_[0] = t0, selection_[1] = t1, selection_[2] = t2, selection_[3] = t3;
}

void CSeqPolyphoniqueTV::Play(int on) {
  jeu_ = on;
  if (!on) ReStart();
}

void CSeqPolyphoniqueTV::SetHorloge(int on) {
  if (!on) {
    horlogeEnMarche_ = 0;
    return;
  }
  // Only a stopped clock asks for a restart, so repeated "on" calls do not strike the step again.
  if (!horlogeEnMarche_) redemarrage_ = 1;  // the next frame strikes the current step again
  horlogeEnMarche_ = 1;
}

void CSeqPolyphoniqueTV::SetReverse(int direction) {
  direction_ = (direction >= kAvant && direction <= kUneFois) ? direction : kAvant;
  // A finished single pass leaves the clock stopped, so choosing a looping direction sets it
  // running again. No restart is requested: it goes on from the phase it had.
  if (direction_ != kUneFois) horlogeEnMarche_ = 1;
}

// Only latches a request for TraitementHorloge; several calls before the next frame make a single
// move.
void CSeqPolyphoniqueTV::NextStep(int arriere) {
  if (arriere)
    demandeArriere_ = 1;
  else
    demandeSuivant_ = 1;
}

void CSeqPolyphoniqueTV::StepByStep(int mode) {
  pasAPas_ = mode;
  // TraitementHorloge clears the pulse at the start of its clock pass only in mode 0, so one left
  // over from the clock is dropped here.
  if (mode) impulsionPas_ = 0;
}

void CSeqPolyphoniqueTV::SetCompteur(int pas) {
  // Moves the counter without striking. The next forward pulse increments first, so it plays the
  // step after this one.
  if (longueur_ > 0) pas_ = std::clamp(pas, 0, longueur_ - 1);
}

// ---------------------------------------------------------------- pattern

void CSeqPolyphoniqueTV::VidePas(int t, int p) {
  pitch_[t][p] = 0.5f;
  velocite_[t][p] = 0.5f;
  trigger_[t][p] = 0.0f;
}

void CSeqPolyphoniqueTV::SetData(int genre, int piste, const float* valeurs) {
  if (!PisteValide(piste) || genre < kDonneePitch || genre > kDonneeTrigger || !valeurs) return;
  float* cible = genre == kDonneePitch      ? pitch_[piste]
                 : genre == kDonneeVelocite ? velocite_[piste]
                                            : trigger_[piste];
  // Always reads 128 floats, whatever the pattern length.
  std::copy(valeurs, valeurs + kPas, cible);
  enregistre_[piste] = std::any_of(trigger_[piste], trigger_[piste] + kPas, [](float x) { return x > 0.5f; });
}

void CSeqPolyphoniqueTV::GetData(int genre, int piste, float* valeurs) const {
  if (!PisteValide(piste) || genre < kDonneePitch || genre > kDonneeTrigger || !valeurs) return;
  const float* source = genre == kDonneePitch      ? pitch_[piste]
                        : genre == kDonneeVelocite ? velocite_[piste]
                                                   : trigger_[piste];
  std::copy(source, source + kPas, valeurs);
}

// Command 0 clears all tracks, 1 the selected ones, 2 the current step of the selected tracks
// (step-by-step mode only), and 3 removes the last step.
void CSeqPolyphoniqueTV::SetEraseVoice(int commande) {
  const float neutre = velocitePositive_ ? 0.0f : 0.5f;
  auto effacePiste = [&](int t) {
    for (int p = 0; p < kPas; ++p) VidePas(t, p);
    enregistre_[t] = 0;
    stJeu& j = jeuPiste_[t];
    j.pitch = j.pitchLisse = 0.0f;
    j.velocite = j.velociteLisse = neutre;
    j.note = 0;
  };
  switch (commande) {
    case 0:
      for (int t = 0; t < kPistes; ++t) effacePiste(t);
      break;
    case 1:
      for (int t = 0; t < kPistes; ++t)
        if (selection_[t]) effacePiste(t);
      break;
    case 2:
      if (!pasAPas_ || longueur_ == 0) break;
      for (int t = 0; t < kPistes; ++t)
        if (selection_[t]) VidePas(t, pas_);
      break;
    case 3:
      // The length is shared but only selected tracks are cleared: the others keep their data
      // beyond the new end, and it plays again if the length grows.
      if (longueur_ < 1) break;
      for (int t = 0; t < kPistes; ++t)
        if (selection_[t]) VidePas(t, longueur_ - 1);
      if (pas_ == longueur_ - 1) pas_ = std::max(pas_ - 1, 0);
      --longueur_;
      BorneLongueur();
      break;
    default:
      break;
  }
}

void CSeqPolyphoniqueTV::TransposeSeq(int demiTons) {
  if (demiTons == 0) return;
  // One semitone is 1/96, so +12 adds 0.125. Clamping loses information: 0.95 raised by 12 stops
  // at 1.0, and lowering it again gives 0.875.
  const float d = static_cast<float>(demiTons) / 96.0f;
  for (int t = 0; t < kPistes; ++t)
    for (int p = 0; p < longueur_; ++p) pitch_[t][p] = std::clamp(pitch_[t][p] + d, 0.0f, 1.0f);
}

// Rotates steps 0..length-1 of every track: +1 makes abcd bcda, -1 dabc.
void CSeqPolyphoniqueTV::DecalSeq(int pas) {
  const int L = longueur_;
  if (L < 2 || pas == 0) return;
  // Turns both directions into a left rotation of 1..L-1. With L = 4, +1 gives c = 1 and -1 gives
  // c = 3; larger shifts are limited to L - 1 places, not wrapped.
  const int c = pas > 0 ? std::min(pas, L - 1) : L - std::min(-pas, L - 1);
  for (float(*pattern)[kPas] : {pitch_, velocite_, trigger_})
    for (int t = 0; t < kPistes; ++t) std::rotate(pattern[t], pattern[t] + c, pattern[t] + L);
}

// ---------------------------------------------------------------- queries

int CSeqPolyphoniqueTV::IsTrigg(int piste) {
  // Reading consumes the flag. A negative track asks about all of them and clears every flag, not
  // just the first one found.
  if (piste < 0) {
    int un = 0;
    for (stJeu& j : jeuPiste_) {
      un = un || j.declenche;
      j.declenche = 0;
    }
    return un;
  }
  if (!PisteValide(piste)) return 0;
  const int r = jeuPiste_[piste].declenche;
  jeuPiste_[piste].declenche = 0;
  return r;
}

int CSeqPolyphoniqueTV::GetPasSuivant(int quoi) {
  if (quoi == 0) return impulsionPas_;
  // Cleared even when the clock is not running, so a move read while stopped is not reported
  // later.
  const int r = pasFait_;
  pasFait_ = 0;
  return IsRunning() ? r : 0;
}

// The key whose equal-tempered frequency is within 1 % of the track's pitch.
int CSeqPolyphoniqueTV::IsTriggCmd(int piste) const {
  // For a negative track the result is only a flag, 1 or -1, not a key.
  if (piste < 0) {
    for (const stJeu& j : jeuPiste_)
      if (j.note) return 1;
    return -1;
  }
  if (!PisteValide(piste) || !jeuPiste_[piste].note) return -1;
  // The pitch target spans 48 semitones each way: 0.25 is 12 semitones up, about 523.2 Hz, which
  // matches key 72. Neighbouring keys are about 6 % apart, so a pitch midway between two matches
  // neither and falls through to 24.
  const double f = 261.62 * std::pow(1.0594631, 48.0 * jeuPiste_[piste].pitch);
  for (int cle = 24; cle <= 121; ++cle) {
    const double fc = 261.62 * std::pow(2.0, (cle - 60) / 12.0);
    if (std::fabs(f - fc) <= 0.01 * fc) return cle;
  }
  return 24;
}

// ---------------------------------------------------------------- step clock

int CSeqPolyphoniqueTV::Suivant(int pas) const {
  // Looks ahead without moving the counter; a single pass wraps here like forward play.
  if (longueur_ <= 0) return 0;
  if (direction_ == kArriere) return pas - 1 < 0 ? longueur_ - 1 : pas - 1;
  return pas + 1 >= longueur_ ? 0 : pas + 1;
}

// Clock, step request and reset all raise the same pulse, so several in one frame advance the
// counter once. The backward request is applied afterwards, on top of that advance.
void CSeqPolyphoniqueTV::TraitementHorloge() {
  if (!on_) {
    effacementEnAttente_ = 0;
    impulsionPas_ = 0;  // no stale pulse reaches the arpeggiators
    return;
  }
  TraitementModulation();
  const int N = longueurTrame_;
  bool relance = false;  // the restart steps back and strikes the same step again
  if (pasAPas_ == 0) {
    impulsionPas_ = 0;
    if (!horlogeEnMarche_) {
    } else if (redemarrage_) {
      relance = true;
      // One place back against the direction, so that the advance below
      // strikes the current step again.
      phase_ = 0.0;
      impulsionPas_ = 1;
      demiPas_ = 1;
      redemarrage_ = 0;
      if (direction_ == kArriere)
        pas_ = pas_ + 1 >= longueur_ ? 0 : pas_ + 1;
      else
        pas_ = pas_ - 1 < 0 ? (longueur_ > 0 ? longueur_ - 1 : 0) : pas_ - 1;
    } else {
      const double T = sampleRate_ * 2.0 * periodeHorloge_;  // samples per step
      // Sets the phase one frame short of a full step and the counter on the last step, so the
      // code below strikes in this very frame and forward play wraps to step 0.
      if (impulsionStart_ && jeuDeclenche_) {
        phase_ = T - N;
        demiPas_ = 0;
        pas_ = longueur_ > 0 ? longueur_ - 1 : 0;
      }
      // The phase moves by whole frames and the excess is carried over: with T = 5512.5 and N =
      // 44, frame 126 reaches 5544 and 31.5 goes into the next step, which keeps the average rate
      // exact.
      phase_ += N;
      // The half-step must pass in one frame before the strike can come in another, so even a step
      // shorter than a frame strikes at most every second frame.
      if (demiPas_) {
        if (phase_ >= T / 2.0) demiPas_ = 0;
      } else if (phase_ >= T) {
        // After a change to a faster rate the phase may hold several steps:
        // one strikes, the rest is dropped instead of bursting out.
        phase_ = std::fmod(phase_ - T, T);
        impulsionPas_ = 1;
        demiPas_ = 1;
      }
    }
  }
  // While recording with gestionNbrClock_ set, the request stays pending instead of being dropped.
  if (demandeSuivant_ && !(enregistrementConnecte_ && gestionNbrClock_)) {
    impulsionPas_ = 1;
    demandeSuivant_ = 0;
  }
  const int arriere = demandeArriere_;
  demandeArriere_ = 0;
  // Parks the counter just outside the pattern so the common advance lands on the first step: -1
  // becomes 0 forward, and longueur_ becomes longueur_ - 1 backward.
  if (demandeReset_) {
    if (pasAPas_ == 2)
      pas_ = direction_ == kArriere ? 0 : -2;
    else
      pas_ = direction_ == kArriere ? longueur_ : -1;
    phase_ = 0.0;
    demiPas_ = 0;
    impulsionPas_ = 1;
    demandeReset_ = 0;
  }
  pasAvance_ = 0;
  bool bouge = false;
  if (impulsionPas_) {
    pasAvance_ = 1;
    bouge = true;
    if (direction_ == kArriere) {
      if (--pas_ < 0) pas_ = longueur_ > 0 ? longueur_ - 1 : 0;
    } else if (++pas_ >= longueur_) {
      if (!enregistrementConnecte_) {
        pas_ = 0;
        // A start or restart reaches step 0 by wrapping from the last step; without these two
        // exceptions a single pass would stop as it begins.
        if (direction_ == kUneFois && !impulsionStart_ && !relance) {
          // A single pass stops after its last step: it rests on step 0 without striking it.
          horlogeEnMarche_ = 0;
          pasAvance_ = 0;
        }
      } else if (gestionNbrClock_ && pasAPas_ && longueur_ > 0 && longueur_ < kPas) {
        // With length 5, advancing from step 4 records on step 5 and makes the length 6. At 128
        // steps it wraps to 0 instead.
        pas_ = longueur_++;  // recording by hand grows the sequence by the new step
      } else {
        pas_ = 0;
      }
    }
  }
  if (arriere) {
    pasAvance_ = 1;
    bouge = true;
    if (direction_ == kAvant)
      pas_ = pas_ - 1 < 0 ? (longueur_ > 0 ? longueur_ - 1 : 0) : pas_ - 1;
    else
      pas_ = pas_ + 1 >= longueur_ ? 0 : pas_ + 1;
  }
  // A forward reset in mode 2 arrives here at -1, from -2 plus one advance, and is brought to step
  // 0.
  if (pas_ < 0) pas_ = 0;
  // Stays set until GetPasSuivant reads it, whereas pasAvance_ is worked out anew each frame.
  if (bouge) pasFait_ = 1;
}

}  // namespace tolv
