// Setters of the voice's envelopes and of its MURMEL and RHYTHM modulators.
#include "engine/Sem.h"

namespace tolv {

#if TOLV_SEM_ENVELOPPE
#define TOLV_ENV(k, appel) \
  do {                     \
    if ((k) >= 0 && (k) < kEnveloppes) env_[(k)].appel; \
  } while (0)
#else
#define TOLV_ENV(k, appel) ((void)(k))
#endif

void CSem::AdsrTempsDelay(int k, float temps, double ratio, float tempo, int synchro) {
  TOLV_ENV(k, TempsDelay(temps, ratio, tempo, synchro));
  (void)temps, (void)ratio, (void)tempo, (void)synchro;
}
void CSem::AdsrTempsAttaque(int k, float ms) { TOLV_ENV(k, TempsAttaque(ms)); (void)ms; }
void CSem::AdsrTempsDecay(int k, float ms) { TOLV_ENV(k, TempsDecay(ms)); (void)ms; }
void CSem::AdsrTempsRelease(int k, float ms) { TOLV_ENV(k, TempsRelease(ms)); (void)ms; }
void CSem::AdsrNiveauSustain(int k, float niveau) { TOLV_ENV(k, NiveauSustain(niveau)); (void)niveau; }
void CSem::AdsrOrdre(int k, int a, int b, int c, int d, int e) {
  TOLV_ENV(k, SetOrdre(a, b, c, d, e));
  (void)a, (void)b, (void)c, (void)d, (void)e;
}
void CSem::EnveloppeVersion(int k, int version) { TOLV_ENV(k, SetVersion(version)); (void)version; }
void CSem::AdsrTrig(int k, int on) {
  if (on)
    TOLV_ENV(k, NoteOn(0));
  else
    TOLV_ENV(k, NoteOff());
}
void CSem::AdsrTempsSlop(int k, float ms) { TOLV_ENV(k, TempsSlop(ms)); (void)ms; }
void CSem::AdsrTempsOff(int k, float ms) { TOLV_ENV(k, TempsOff(ms)); (void)ms; }
void CSem::AdsrTempsOn(int k, float ms) { TOLV_ENV(k, TempsOn(ms)); (void)ms; }
void CSem::AdsrNiveauAttaque(int k, float niveau) { TOLV_ENV(k, NiveauAttaque(niveau)); (void)niveau; }
void CSem::AdsrNiveauSlop(int k, float niveau) { TOLV_ENV(k, NiveauSlop(niveau)); (void)niveau; }
void CSem::AdsrNiveauDebut(int k, float niveau) { TOLV_ENV(k, NiveauDebut(niveau)); (void)niveau; }
void CSem::AdsrOutLevel(int k, float niveau) { TOLV_ENV(k, SetOutLevel(niveau)); (void)niveau; }
void CSem::AdsrLoop(int k, int on) { TOLV_ENV(k, SetLoop(on)); (void)on; }
void CSem::AdsrTypeMulti(int k, int mode, int nombre) {
  TOLV_ENV(k, TypeMulti(mode, nombre));
  (void)mode, (void)nombre;
}

int CSem::AdsrGetTrigged(int k) {
#if TOLV_SEM_ENVELOPPE
  if (k >= 0 && k < kEnveloppes) return env_[k].GetTrigged();
#else
  (void)k;
#endif
  return 0;
}

int CSem::AdsrGetEtat(int k) {
#if TOLV_SEM_ENVELOPPE
  if (k >= 0 && k < kEnveloppes) return env_[k].GetEtat();
#else
  (void)k;
#endif
  return 0;
}

#undef TOLV_ENV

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
