// Setters of the voice's envelopes and of its MURMEL and RHYTHM modulators.
#include "engine/Sem.h"

namespace tolv {

// Looks the envelope up with Env, which gives null for a slot outside 0..3, and forwards time,
// ratio, tempo and synchro as one group. The envelope setters below rely on the same null test.
void CSem::AdsrTempsDelay(int k, float temps, double ratio, float tempo, int synchro) {
  if (CEnveloppe* e = Env(k)) e->TempsDelay(temps, ratio, tempo, synchro);
}
void CSem::AdsrTempsAttaque(int k, float ms) {
  if (CEnveloppe* e = Env(k)) e->TempsAttaque(ms);
}
void CSem::AdsrTempsDecay(int k, float ms) {
  if (CEnveloppe* e = Env(k)) e->TempsDecay(ms);
}
void CSem::AdsrTempsRelease(int k, float ms) {
  if (CEnveloppe* e = Env(k)) e->TempsRelease(ms);
}
void CSem::AdsrNiveauSustain(int k, float niveau) {
  if (CEnveloppe* e = Env(k)) e->NiveauSustain(niveau);
}
void CSem::AdsrOrdre(int k, int attaque2, int decay2, int release2, int freeRun, int loop) {
  // Five integers in a row, so a changed order would compile unnoticed; they must match SetOrdre
  // exactly.
  if (CEnveloppe* e = Env(k)) e->SetOrdre(attaque2, decay2, release2, freeRun, loop);
}
void CSem::EnveloppeVersion(int k, int version) {
  if (CEnveloppe* e = Env(k)) e->SetVersion(version);
}
void CSem::AdsrTrig(int k, int on) {
  CEnveloppe* e = Env(k);
  // The test is made once up front because both branches below need the envelope.
  if (!e) return;
  // Any nonzero value starts the envelope and 0 releases it, by the same NoteOn and NoteOff calls
  // for every slot.
  if (on)
    e->NoteOn(0);
  else
    e->NoteOff();
}
void CSem::AdsrTempsSlop(int k, float ms) {
  if (CEnveloppe* e = Env(k)) e->TempsSlop(ms);
}
void CSem::AdsrTempsOff(int k, float ms) {
  if (CEnveloppe* e = Env(k)) e->TempsOff(ms);
}
void CSem::AdsrTempsOn(int k, float ms) {
  if (CEnveloppe* e = Env(k)) e->TempsOn(ms);
}
void CSem::AdsrNiveauAttaque(int k, float niveau) {
  if (CEnveloppe* e = Env(k)) e->NiveauAttaque(niveau);
}
void CSem::AdsrNiveauSlop(int k, float niveau) {
  if (CEnveloppe* e = Env(k)) e->NiveauSlop(niveau);
}
void CSem::AdsrNiveauDebut(int k, float niveau) {
  if (CEnveloppe* e = Env(k)) e->NiveauDebut(niveau);
}
void CSem::AdsrOutLevel(int k, float niveau) {
  if (CEnveloppe* e = Env(k)) e->SetOutLevel(niveau);
}
void CSem::AdsrLoop(int k, int on) {
  if (CEnveloppe* e = Env(k)) e->SetLoop(on);
}
void CSem::AdsrTypeMulti(int k, int mode, int nombre) {
  if (CEnveloppe* e = Env(k)) e->TypeMulti(mode, nombre);
}
int CSem::AdsrGetTrigged(int k) {
  CEnveloppe* e = Env(k);
  // An absent envelope reads as 0, not as an error code: AdsrGetTrigged(4) gives 0. AdsrGetEtat
  // follows the same rule.
  return e ? e->GetTrigged() : 0;
}
int CSem::AdsrGetEtat(int k) {
  CEnveloppe* e = Env(k);
  return e ? e->GetEtat() : 0;
}

// MURMEL and RHYTHM: slot 0 only.
void CSem::MurmelFrequenceSynchro(int k, int synchro, float tempo) {
  if (Unique(k)) murmel_.FrequenceSynchro(synchro, tempo);
}
void CSem::MurmelFrequence(int k, float rate, double ratio) {
  if (Unique(k)) murmel_.Frequence(rate, ratio);
}
void CSem::MurmelDelay(int k, float delai, float fade) {
  if (Unique(k)) murmel_.Delay(delai, fade);
}
void CSem::MurmelType(int k, int systeme, float amount, float glide, float level) {
  if (!Unique(k)) return;
  // One call covers two settings of the module, so the output level is rewritten each time the
  // system, amount or glide changes.
  murmel_.Type(systeme, amount, glide);
  murmel_.OutLevel(level);
}
void CSem::GetMurmel(int k, float* x, float* y) {
  // For a slot other than 0 the two outputs are left untouched, so the caller should give them a
  // value beforehand.
  if (Unique(k)) murmel_.GetMurmel(x, y);
}
void CSem::RythmLfoFrequenceSynchro(int k, int synchro, float tempo) {
  if (Unique(k)) rythm_.SetFrequenceSynchro(synchro, tempo);
}
void CSem::RythmLfoFrequence(int k, float phase, float rate, double ratio) {
  if (!Unique(k)) return;
  // Phase and frequency arrive together, and the phase is handed over first.
  rythm_.SetPhase(phase);
  rythm_.SetFrequence(rate, ratio);
}
void CSem::RythmLfoDelay(int k, float delai, float fade) {
  if (Unique(k)) rythm_.SetDelay(delai, fade);
}
void CSem::RythmLfoType(int k, float niveau2, float niveau) {
  // RythmLfoType(0, 0.2, 0.8) thus becomes SetOutLevel(0.8, 0.2). Both are floats, so the compiler
  // would not notice if the swap were lost.
  if (Unique(k)) rythm_.SetOutLevel(niveau, niveau2);  // the two levels go in the opposite order
}

}  // namespace tolv
