// The engine's keyboard interface: play modes and voice assignment, keyboard
// programs, portamento, performance controllers, arpeggiators and the queries
// the editor shows. Most calls forward to the keyboard manager; the ones that
// decide something (play-mode changes, voice routes) keep their state here.
#include <algorithm>

#include "engine/AlgoSyntheVorn.h"

namespace tolv {

// ---- play modes and voice assignment

void CAlgoSyntheVorn::ActivationVoie(int voix, int on) {
  if (VoixValide(voix)) voieActive_[voix] = on;
}

// Acts only on a real change: a voice already on the keyboard is not added
// twice, and a voice that is not on it is not released (releasing writes the
// voice's records, which another keyboard may be driving).
void CAlgoSyntheVorn::SetAffectSEM(int clavier, int voix, int on) {
  if (!VoixValide(voix)) return;
  const int route = clavier ? 2 : 1;
  const int index = clavier ? 1 : 0;
  const bool affectee = claviers_.IsAlreadyAffected(index, voix) != 0;
  if (on) {
    if (affectee) return;
    ++voixAffectees_;
    claviers_.AffectationSEM(index, voix);
    route_[voix] = route;
  } else {
    if (!affectee) return;
    voixAffectees_ = std::max(0, voixAffectees_ - 1);
    claviers_.LiberationSEM(index, voix);
    // A voice still on the other keyboard goes back to that keyboard's mix.
    if (route_[voix] == route) route_[voix] = claviers_.IsAlreadyAffected(1 - index, voix) ? 3 - route : 0;
  }
}

// A channel outside -1..15 plays every channel; the keys are limited to 0..127.
void CAlgoSyntheVorn::SetProgClavier(int clavier, int canal, int cleBasse, int cleHaute) {
  if (canal < kOmni || canal > 15) canal = kOmni;
  cleBasse = std::clamp(cleBasse, 0, 127);
  cleHaute = std::clamp(cleHaute, 0, 127);
  claviers_.ProgrammationClavier(clavier, cleBasse, cleHaute, canal);
  int32_t* p = programmeClavier_[clavier ? 1 : 0];
  p[0] = canal, p[1] = cleBasse, p[2] = cleHaute;
}

void CAlgoSyntheVorn::SetVoicesOrderTab(int clavier, const char* ordre) {
  claviers_.SetOrdreSEM(clavier, ordre);
}

// A mode outside 0..7 is mode 0; unison is 1..6 voices.
void CAlgoSyntheVorn::SelectModeJeux(int mode, int clavier, int unisson) {
  if (mode < 0 || mode > 7) mode = 0;
  unisson = std::clamp(unisson, 1, 6);
  if (mode == modeJeux_[0] && clavier == modeJeux_[1] && unisson == modeJeux_[2]) return;
  modeJeux_[0] = mode, modeJeux_[1] = clavier, modeJeux_[2] = unisson;
  ProgModeJeux();
}

void CAlgoSyntheVorn::ProgModeJeux() {
  claviers_.TraitementNote(stNote{kToutesNotes, 0, 0, kOmni});
  for (CSem& s : sem_) s.StopEnveloppes();
  claviers_.TypeClavier(modeJeux_[1], modeJeux_[0], modeJeux_[2]);
}

void CAlgoSyntheVorn::StopEnveloppes(int voix) {
  if (VoixValide(voix)) sem_[voix].StopEnveloppes();
}

// ---- portamento (voice -1: all voices; the manager's index -1: both keyboards)

void CAlgoSyntheVorn::SetTempsGlide(int voix, int on, float temps, float amount) {
  claviers_.SetPortamentoTime(temps, -1, voix);
  claviers_.SetGlideAmount(on, amount, -1, voix);
}

void CAlgoSyntheVorn::SetNewPortamentoLogarithm(int voix, int clavier, int courbe) {
  claviers_.SetNewPortamentoLogarithm(voix, clavier, courbe);
}

void CAlgoSyntheVorn::SetSelectPortamento(int voix, int osc1, int osc2, int filtre) {
  claviers_.SetSelectPortamento(osc1, osc2, filtre, 0, -1, voix);
}

void CAlgoSyntheVorn::SetPortamentoOn(int voix, int clavier, int on) {
  claviers_.SetPortamentoOnOff(on, clavier, voix);
}

// ---- performance controllers

void CAlgoSyntheVorn::SetPitchBend(float valeur, int canal) { claviers_.SetPitchBend(valeur, canal); }
void CAlgoSyntheVorn::SetMolette(float valeur, int canal) { claviers_.SetMolette(valeur, canal); }
void CAlgoSyntheVorn::SetModExp(float valeur, int canal) { claviers_.SetFootExp(valeur, canal); }

void CAlgoSyntheVorn::SetAfterTouch(float valeur, int cle, int canal) {
  claviers_.SetAfterTouch(valeur, cle, canal);
}

void CAlgoSyntheVorn::SetFootSwitch(int etat, int canal, int clavier) {
  clavierChange_ = 1;
  claviers_.SetFootSwitch(etat, canal, clavier);
}

// Only amounts change: the joystick bend (source 182) is wired into both
// pitches and the cutoff at Init; the range re-weights one side or the other.
void CAlgoSyntheVorn::SetPitchBendRange(int versFiltre, int voix, float plage) {
  amountBend_ = plage;
  const stSelectionVoix sel = SelectionVoix(voix);
  for (int v = sel.debut; v < sel.fin; ++v) {
    if (versFiltre) {
      InitAmountStructureEchange(307, 182, 0, plage, 0, 0, v);
    } else {
      for (int destination : {0, 8, 16}) InitAmountStructureEchange(destination, 182, 0, plage, 0, 0, v);
    }
  }
}

void CAlgoSyntheVorn::SetControllerRange(float molette, float velocite, float pression, float s1, float s2) {
  claviers_.SetControllerRange(molette, velocite, pression, s1, s2, 1.0f, 1.0f);
}

void CAlgoSyntheVorn::SetAfterTouchRange(float pression) { claviers_.SetAfterTouchRange(pression); }

// ---- arpeggiators

void CAlgoSyntheVorn::SetArpeggiator(int clavier, int on, int polyphonique, int direction, int octaves,
                                     int repetitions, int typeJeu) {
  claviers_.SetArpeggiator(clavier, on, polyphonique, 0, 0, direction, octaves, repetitions, typeJeu);
}

void CAlgoSyntheVorn::SetArpeggiatorRate(int clavier, float rate, double ratio, float tempo, int synchro,
                                         float swing, float gate) {
  claviers_.SetArpeggiatorRate(clavier, static_cast<double>(rate), ratio, static_cast<double>(tempo), synchro,
                               swing, gate);
}

void CAlgoSyntheVorn::SetArpeggiatorChordSequence(int clavier, const char* texte) {
  claviers_.SetArpeggiatorChordSequence(clavier, texte);
}

// ---- queries

int CAlgoSyntheVorn::IsNoteActive(int cle) const {
  return claviers_.IsNoteMIDIActive(cle, 0) + claviers_.IsNoteMIDIActive(cle, 1);
}

int CAlgoSyntheVorn::IsGUIClavierChanged() {
  const int r = clavierChange_;
  clavierChange_ = 0;
  return r;
}

int CAlgoSyntheVorn::IsSEMTrigg(int voix) const {
  if (!VoixValide(voix) || !initialise_) return 0;
  return claviers_.Sorties().Buffer(kSortieGate, voix)[0] > 0.5f ? 1 : 0;
}

int CAlgoSyntheVorn::IsClip() {
  const int r = clip_;
  clip_ = 0;
  return r;
}

int CAlgoSyntheVorn::WhichKeybAffected(int cle) const {
  bool joue[2] = {false, false};
  for (int k = 0; k < 2; ++k) {
    const int32_t* p = programmeClavier_[k];
    if (cle < p[1] || cle > p[2]) continue;
    for (int v = 0; v < kVoix; ++v) joue[k] = joue[k] || route_[v] == k + 1;
  }
  return (joue[0] ? 1 : 0) + (joue[1] ? 2 : 0);
}

int CAlgoSyntheVorn::IsSEMAffected(int voix) const {
  if (!VoixValide(voix)) return 0;
  return claviers_.IsAlreadyAffected(0, voix) || claviers_.IsAlreadyAffected(1, voix) ||
                 claviers_.IsAlreadyAffectedByGuitare(voix) || claviers_.IsAlreadyAffectedBySeq(voix)
             ? 1
             : 0;
}

}  // namespace tolv
