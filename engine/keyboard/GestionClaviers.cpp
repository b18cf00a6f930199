/*
 * Passes note events, settings and controller values on to two keyboards and a router, which hold
 * the playing logic themselves; what stays here is index checking, fan-out and frame timing. Init
 * comes first: it prepares the shared voice records and gives the keyboards and the router a
 * pointer back to this manager. Operations that call Reveille clear the repos_ flags, so the next
 * LissageControles runs both keyboards, and that pass alone can set a flag again. ReInitTrigg ends
 * the frame by clearing what must last one frame. Modules borrow record pointers through
 * GetStructureEchangeSortie and give them back through LibereStructureEchangeSortie.
 */
#include "engine/keyboard/GestionClaviers.h"

namespace tolv {

// The rate goes out once through ChgtFreq and again in each member's own Init, this time with the
// frame length. The result is a constant 0.
int CGestionClaviers::Init(float sampleRate, int longueurTrame, const stLienVoix& voix) {
  Reveille();
  longueurTrame_ = longueurTrame;
  ChgtFreq(sampleRate);
  // The records exist before the keyboards start, so nothing can write into
  // a record that is not there yet.
  sorties_.Init(longueurTrame);
  for (CClavier& c : claviers_) c.Init(this, voix, sampleRate, longueurTrame);
  // The router takes the address of sorties_ from this manager during its Init and later writes
  // pitch, gate and trigger through it.
  guitare_.Init(this, sampleRate, longueurTrame);
  return 0;
}

// The rate must be above zero, as it is a divisor here and in the router. At 44100 Hz echParMs_ is
// 44.1 samples and periode_ about 22.7 microseconds.
void CGestionClaviers::ChgtFreq(float sampleRate) {
  Reveille();
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  periode_ = 1.0f / sampleRate;
  for (CClavier& c : claviers_) c.ChgtFreq(sampleRate);
  guitare_.ChgtFreq(sampleRate);
}

// The destructor calls this too, so each step has to stand a second run after an explicit Fin. The
// records go first; the router's Fin just drops its pointer to them and writes nothing.
void CGestionClaviers::Fin() {
  Reveille();
  sorties_.Fin();
  for (CClavier& c : claviers_) c.Fin();
  guitare_.Fin();
}

// ---------------------------------------------------------------- notes

void CGestionClaviers::TraitementNote(const stNote& note) {
  // The wake comes before the validity test, so even a rejected note makes both keyboards run
  // their next pass.
  Reveille();
  if (!NoteValide(note.note)) return;
  // The three share the voice records, so the order matters: where two of them write the same
  // voice, the later write stands.
  claviers_[0].TraitementNote(note);
  claviers_[1].TraitementNote(note);
  guitare_.TraitementNote(note);
}

// ---------------------------------------------------------------- voice assignment and programming

void CGestionClaviers::AffectationSEM(int clavier, int voix) {
  Reveille();
  // A voice outside 0..kVoix-1 is dropped here, and PourClaviers drops a keyboard index above 1,
  // so neither reaches an array.
  if (VoixValide(voix)) PourClaviers(clavier, [voix](CClavier& c) { c.AffectationSEM(voix); });
}

void CGestionClaviers::LiberationSEM(int clavier, int voix) {
  Reveille();
  if (VoixValide(voix)) PourClaviers(clavier, [voix](CClavier& c) { c.LiberationSEM(voix); });
}

int CGestionClaviers::IsAlreadyAffected(int clavier, int voix) const {
  if (!VoixValide(voix) || clavier >= kClaviers) return 0;
  // A negative index asks keyboard 1 alone, whereas in the setters it means both.
  return claviers_[clavier < 0 ? 1 : clavier].IsAlreadyAffected(voix);
}

void CGestionClaviers::ReInitCircular() {
  Reveille();
  for (CClavier& c : claviers_) c.ReInitCircular();
}

void CGestionClaviers::SetOrdreSEM(int clavier, const char* ordre) {
  Reveille();
  PourClaviers(clavier, [ordre](CClavier& c) { c.SetOrdreSEM(ordre); });
}

void CGestionClaviers::ProgrammationClavier(int clavier, int cleBasse, int cleHaute, int canal) {
  Reveille();
  PourClaviers(clavier, [=](CClavier& c) { c.ProgrammationClavier(cleBasse, cleHaute, canal); });
}

void CGestionClaviers::TypeClavier(int clavier, int mode, int unisson) {
  Reveille();
  PourClaviers(clavier, [=](CClavier& c) { c.TypeAffectation(mode, unisson, 1); });
}

void CGestionClaviers::SetVersion(int version) {
  Reveille();
  for (CClavier& c : claviers_) c.SetVersion(version);
}

void CGestionClaviers::SetReglage(int voix, float amount) {
  Reveille();
  for (CClavier& c : claviers_) c.SetReglage(voix, amount);
  // The voice index is passed on unchecked; the router tests it before touching its per-voice
  // value.
  guitare_.SetReglage(voix, amount);
}

// ---------------------------------------------------------------- glide

void CGestionClaviers::SetPortamentoOnOff(int on, int index, int voix) {
  Reveille();
  // Index and voice come last in this interface but the voice comes first in the keyboards and the
  // router; the lambdas do the reordering, here and in the glide setters below.
  PourClaviersEtGuitare(
      index, [=](CClavier& c) { c.SetPortamentoOnOff(voix, on); },
      [=](CGuitare& g) { g.SetPortamentoOnOff(voix, on); });
}

void CGestionClaviers::SetSelectPortamento(int osc1, int osc2, int filtre, int quatrieme, int index,
                                           int voix) {
  Reveille();
  PourClaviersEtGuitare(
      index, [=](CClavier& c) { c.SetSelectPortamento(voix, osc1, osc2, filtre, quatrieme); },
      [=](CGuitare& g) { g.SetSelectPortamento(voix, osc1, osc2, filtre, quatrieme); });
}

void CGestionClaviers::SetPortamentoTime(float temps, int index, int voix) {
  Reveille();
  // With index -1 and voix -1 the time reaches both keyboards and all the router's voices; with
  // index 0 the router is left alone.
  PourClaviersEtGuitare(
      index, [=](CClavier& c) { c.SetPortamentoTime(voix, temps); },
      [=](CGuitare& g) { g.SetPortamentoTime(voix, temps); });
}

void CGestionClaviers::SetGlideAmount(int on, float amount, int index, int voix) {
  Reveille();
  PourClaviersEtGuitare(
      index, [=](CClavier& c) { c.SetGlideAmount(voix, on, amount); },
      [=](CGuitare& g) { g.SetGlideAmount(voix, on, amount); });
}

void CGestionClaviers::SetGlide(float temps, int on, int legato, int pasAPas, int bourdon, int index,
                                int voix) {
  Reveille();
  PourClaviersEtGuitare(
      index, [=](CClavier& c) { c.SetPortamento(voix, temps, on, legato, pasAPas, bourdon); },
      [=](CGuitare& g) { g.SetPortamento(voix, temps, on, legato, pasAPas, bourdon); });
}

// The router has one glide curve for all its voices, and takes it in every case.
void CGestionClaviers::SetNewPortamentoLogarithm(int voix, int index, int courbe) {
  Reveille();
  // Index 0 changes keyboard 0 and the router, index 2 the router alone, since PourClaviers
  // ignores indexes above 1.
  PourClaviers(index, [=](CClavier& c) { c.SetNewPortamentoLogarithm(voix, courbe); });
  guitare_.SetNewPortamentoLogarithm(courbe);
}

void CGestionClaviers::EnablePortamento(int on) {
  Reveille();
  for (CClavier& c : claviers_) c.EnablePortamento(on);
  guitare_.EnablePortamento(on);
}

void CGestionClaviers::SetLegato(int valeur, int index) {
  Reveille();
  // There is no router branch here, so an index of 2 or more has no effect beyond the wake.
  PourClaviers(index, [=](CClavier& c) { c.SetLegato(valeur); });
}

void CGestionClaviers::SetModeTriphonique(int index, int valeur) {
  Reveille();
  PourClaviers(index, [=](CClavier& c) { c.SetModeTriphonique(valeur); });
}

void CGestionClaviers::SetArpActif(int index, int valeur) {
  Reveille();
  PourClaviers(index, [=](CClavier& c) { c.SetArpActif(valeur); });
}

void CGestionClaviers::SetArpegiatorAutonome(int autonome) {
  for (CClavier& c : claviers_) c.SetArpegiatorAutonome(autonome);
}

int CGestionClaviers::IsArpegiatorRunning() const {
  return claviers_[0].IsArpegiatorRunning() || claviers_[1].IsArpegiatorRunning() ? 1 : 0;
}

// ---------------------------------------------------------------- arpeggiators

void CGestionClaviers::SetArpeggiator(int index, int on, int polyphonique, int ordreAge, int fenetre,
                                      int direction, int octaves, int repetitions, int typeJeu) {
  Reveille();
  PourClaviers(index, [=](CClavier& c) {
    c.SetArpeggiator(on, polyphonique, ordreAge, fenetre, direction, octaves, repetitions, typeJeu);
  });
}

void CGestionClaviers::SetArpeggiatorRate(int index, double rate, double ratio, double tempo, int synchro,
                                          float swing, float gate) {
  Reveille();
  PourClaviers(index, [=](CClavier& c) { c.SetArpeggiatorRate(rate, ratio, tempo, synchro, swing, gate); });
}

void CGestionClaviers::SetArpeggiatorChordSequence(int index, const char* texte) {
  Reveille();
  PourClaviers(index, [texte](CClavier& c) { c.SetArpeggiatorChordSequence(texte); });
}

void CGestionClaviers::SetArpeggiatorNbrStep(int index, int n) {
  Reveille();
  PourClaviers(index, [n](CClavier& c) { c.SetArpeggiatorNbrStep(n); });
}

void CGestionClaviers::SetStepArp(const float* valeurs, int nombre, int quelle, int clavier) {
  Reveille();
  // A negative index is refused rather than taken as both, so a step table is loaded into one
  // keyboard per call.
  if (clavier >= 0 && clavier < kClaviers) claviers_[clavier].SetStepArp(valeurs, nombre, quelle);
}

void CGestionClaviers::SetNbrStepArp(int n, int clavier) {
  Reveille();
  if (clavier >= 0 && clavier < kClaviers) claviers_[clavier].SetNbrStepArp(n);
}

int CGestionClaviers::GetStepArpCurrent(int clavier) const {
  // An index outside 0..1 gives 0 instead of reading past claviers_. Being const, this and the
  // next query do not wake a resting keyboard.
  return (clavier >= 0 && clavier < kClaviers) ? claviers_[clavier].GetStepArpCurrent() : 0;
}

int CGestionClaviers::GetNbrStepArpActif(int clavier) const {
  return (clavier >= 0 && clavier < kClaviers) ? claviers_[clavier].GetNbrStepArpActif() : 0;
}

// ---------------------------------------------------------------- controllers

void CGestionClaviers::SetFootSwitch(int etat, int canal, int index) {
  Reveille();
  PourClaviers(index, [=](CClavier& c) { c.SetFootSwitch(etat, canal); });
}

// This setter and the four after it stop at the keyboards; the router is not told. The channel
// goes along because each keyboard applies its own filter.
void CGestionClaviers::SetPitchBend(float valeur, int canal) {
  Reveille();
  for (CClavier& c : claviers_) c.SetPitchBend(valeur, canal);
}
void CGestionClaviers::SetMolette(float valeur, int canal) {
  Reveille();
  for (CClavier& c : claviers_) c.SetMolette(valeur, canal);
}
void CGestionClaviers::SetFootExp(float valeur, int canal) {
  Reveille();
  for (CClavier& c : claviers_) c.SetFootExp(valeur, canal);
}
void CGestionClaviers::SetModExp(float valeur, int canal) {
  Reveille();
  for (CClavier& c : claviers_) c.SetModExp(valeur, canal);
}
void CGestionClaviers::SetPressure(float valeur, int canal) {
  Reveille();
  for (CClavier& c : claviers_) c.SetPressure(valeur, canal);
}

void CGestionClaviers::SetAfterTouch(float valeur, int cle, int canal) {
  Reveille();
  for (CClavier& c : claviers_) c.SetAfterTouch(valeur, cle, canal);
  guitare_.SetAfterTouch(valeur, cle, canal);
}

void CGestionClaviers::SetControllerRange(float molette, float velocite, float pression, float s1, float s2,
                                          float s3, float s4) {
  Reveille();
  for (CClavier& c : claviers_) c.SetControllerRange(molette, velocite, pression, s1, s2, s3, s4);
  // The router's version has no wheel range, so molette is left out and the other six values keep
  // their order.
  guitare_.SetControllerRange(velocite, pression, s1, s2, s3, s4);
}

void CGestionClaviers::SetAfterTouchRange(float pression) {
  Reveille();
  for (CClavier& c : claviers_) c.SetAfterTouchRange(pression);
  guitare_.SetAfterTouchRange(pression);
}

// ---------------------------------------------------------------- queries and direct triggers

int CGestionClaviers::IsNoteMIDIActive(int cle, int index) const {
  if (index < 0 || index >= kClaviers) return 0;  // the router holds no keys
  return claviers_[index].IsNoteMIDIActive(cle) ? 1 : 0;
}

int CGestionClaviers::NumNoteTrig(int voix, int clavier) const {
  if (!VoixValide(voix)) return kAucuneCle;
  // Any index but 1 reads keyboard 0, so -1 gives keyboard 0 here, unlike IsAlreadyAffected.
  return claviers_[clavier == 1 ? 1 : 0].NumNoteTrig(voix);
}

void CGestionClaviers::TriggOnOff(int clavier, int voix, int on) {
  Reveille();
  claviers_[clavier == 1 ? 1 : 0].TriggOnOff(voix, on);
}

void CGestionClaviers::GenereTriggClavier(int clavier) {
  Reveille();
  if (clavier >= 0 && clavier < kClaviers) claviers_[clavier].GenereTriggClavier();
}

float CGestionClaviers::GetModuleNoteBasse(int clavier) const {
  if (clavier < 0 || clavier >= kClaviers) return 0.0f;
  return claviers_[clavier].GetModuleNoteBasse();
}

void CGestionClaviers::ReInitSuivi() {
  Reveille();
  // The loop relies on the pitch types being consecutive values, as the router does when it adds
  // 0..3 to kSortiePitchOsc1. Only sample 0 is written, as pitch is one value per frame; 0 is what
  // the centre key gives without modulation. Init must have run, because the buffers are used
  // directly.
  for (int v = 0; v < kVoix; ++v)
    for (int type = kSortiePitchOsc1; type <= kSortiePitch4; ++type) sorties_.Buffer(type, v)[0] = 0.0f;
}

// ---------------------------------------------------------------- per frame

void CGestionClaviers::LissageControles(int pulsation, int efface) {
  for (int k = 0; k < kClaviers; ++k) {
    // A resting keyboard is skipped unless efface is nonzero, which forces the pass whatever the
    // flag says.
    if (repos_[k] && efface == 0) continue;
    claviers_[k].LissageControles(pulsation, efface);
    // The flag is taken after the pass, from the state it left. With raccourcis_ at 0 it stays 0,
    // so no pass is skipped.
    repos_[k] = raccourcis_ && claviers_[k].PointFixe() ? 1 : 0;
  }
  guitare_.LissageControles();
}

void CGestionClaviers::ReInitTrigg() {
  for (int v = 0; v < kVoix; ++v) {
    // Clearing sample 0 is enough for a strike, since that is where the router puts its 1. Run
    // before the voices render, this would wipe the trigger before they saw it.
    if (float* b = sorties_.Buffer(kSortieTrigger, v)) b[0] = 0.0f;
    // IsSemNewNote reads this field, so a new note is reported until this point of the frame and
    // no longer.
    sorties_.nouvelleNote[v] = kAucuneCle;
  }
  claviers_[0].ReInitTrigg();
  claviers_[1].ReInitTrigg();
  guitare_.ReInitTrigg();
}

// ---------------------------------------------------------------- output records

stEchangeAudio* CGestionClaviers::GetStructureEchangeSortie(int type, int clavier, int voix) {
  Reveille();
  if (type >= 0 && type < kTypesSortieVoix) {
    if (!VoixValide(voix)) return nullptr;
    // Only pressure keeps a count of its users per voice; each request must be matched by one
    // release of the same type and voice.
    if (type == kSortiePression) ++sorties_.utilisateursPression[voix];
    return &sorties_.record[type][voix];
  }
  // Exactly -1 registers the user on both keyboards, but the caller receives keyboard 1's record.
  if (clavier == -1) {
    claviers_[0].GetStructureEchangeSortie(type);
    return claviers_[1].GetStructureEchangeSortie(type);
  }
  // Other values fall back as in NumNoteTrig: 1 is keyboard 1, and the rest, -2 included, is
  // keyboard 0.
  return claviers_[clavier == 1 ? 1 : 0].GetStructureEchangeSortie(type);
}

void CGestionClaviers::LibereStructureEchangeSortie(int type, int clavier, int voix) {
  Reveille();
  PourClaviers(clavier, [=](CClavier& c) { c.LibereStructureEchangeSortie(type, voix); });
  // The voice is tested before it indexes the counters, because the caller may pass any number for
  // types that have no voice.
  if (type == kSortiePression && VoixValide(voix)) Decremente(sorties_.utilisateursPression[voix]);
}

}  // namespace tolv
