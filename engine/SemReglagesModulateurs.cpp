// Setters of the voice's envelopes and of its MURMEL and RHYTHM modulators.
#include "engine/Sem.h"

namespace tolv {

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
void CSem::AdsrOrdre(int k, int a, int b, int c, int d, int f) {
  if (CEnveloppe* e = Env(k)) e->SetOrdre(a, b, c, d, f);
}
void CSem::EnveloppeVersion(int k, int version) {
  if (CEnveloppe* e = Env(k)) e->SetVersion(version);
}
void CSem::AdsrTrig(int k, int on) {
  CEnveloppe* e = Env(k);
  if (!e) return;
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
  return e ? e->GetTrigged() : 0;
}
int CSem::AdsrGetEtat(int k) {
  CEnveloppe* e = Env(k);
  return e ? e->GetEtat() : 0;
}


#if TOLV_SEM_MURMEL
#define TOLV_MOD(k, module, appel) \
  do {                             \
    if ((k) == 0) module.appel;    \
  } while (0)
#else
#define TOLV_MOD(k, module, appel) ((void)(k))
#endif

void CSem::MurmelFrequenceSynchro(int k, int synchro, float tempo) {
  TOLV_MOD(k, murmel_, FrequenceSynchro(synchro, tempo));
  (void)synchro, (void)tempo;
}
void CSem::MurmelFrequence(int k, float rate, double ratio) {
  TOLV_MOD(k, murmel_, Frequence(rate, ratio));
  (void)rate, (void)ratio;
}
void CSem::MurmelDelay(int k, float delai, float fade) {
  TOLV_MOD(k, murmel_, Delay(delai, fade));
  (void)delai, (void)fade;
}
void CSem::MurmelType(int k, int systeme, float amount, float glide, float level) {
  TOLV_MOD(k, murmel_, Type(systeme, amount, glide));
  TOLV_MOD(k, murmel_, OutLevel(level));
  (void)systeme, (void)amount, (void)glide, (void)level;
}
void CSem::GetMurmel(int k, float* x, float* y) {
  TOLV_MOD(k, murmel_, GetMurmel(x, y));
  (void)x, (void)y;
}
void CSem::RythmLfoFrequenceSynchro(int k, int synchro, float tempo) {
  TOLV_MOD(k, rythm_, SetFrequenceSynchro(synchro, tempo));
  (void)synchro, (void)tempo;
}
void CSem::RythmLfoFrequence(int k, float phase, float rate, double ratio) {
  TOLV_MOD(k, rythm_, SetPhase(phase));
  TOLV_MOD(k, rythm_, SetFrequence(rate, ratio));
  (void)phase, (void)rate, (void)ratio;
}
void CSem::RythmLfoDelay(int k, float delai, float fade) {
  TOLV_MOD(k, rythm_, SetDelay(delai, fade));
  (void)delai, (void)fade;
}
void CSem::RythmLfoType(int k, float a, float b) {
  TOLV_MOD(k, rythm_, SetOutLevel(b, a));  // the two levels go in the opposite order
  (void)a, (void)b;
}

#undef TOLV_MOD

}  // namespace tolv
