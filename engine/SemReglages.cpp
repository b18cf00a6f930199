// Setters of the voice: each picks one member module by slot (amplifier 0..2,
// envelope 0..3, LFO 0..2, 0 for a module held once, oscillator channel 0..1) and
// forwards its arguments. A slot that names no module does nothing.
#include "engine/Sem.h"

namespace tolv {

// Oscillator.
void CSem::OscillateurWidth(int i, float width, int a, int b) {
  // Canal accepts channels 0 and 1. The channel is then passed on, because both live in the one
  // oscillator object.
  if (Canal(i)) osc_.SetWidth(i, width, a, b);
}

void CSem::OscillateurSynchro(int i, int on) {
  if (Canal(i)) osc_.SetSynchro(i, on);
}

void CSem::OscillateurFormeOnde(int i, int a, int b, int c, int d, int e, int f) {
  if (Canal(i)) osc_.SetFormeOnde(i, a, b, c, d, e, f);
}

void CSem::OscillateurLevel(int i, float level, int genre) {
  if (Canal(i)) osc_.SetLevel(i, level, genre);
}

void CSem::SetModeOscilateur(int i, int mode) {
  if (Canal(i)) osc_.SetMode(i, mode);
}

// Takes no slot: there is a single oscillator to ask, and the value comes back unchanged.
int CSem::getErreurPWM() { return osc_.getErreurPWM(); }

void CSem::OscillateurOn(int k, int on) {
  // Acts on the oscillator as a whole, so the argument is a module slot and not a channel.
  // OscillateurLevel(1, ...) reaches the second channel, whereas OscillateurOn(1, ...) does
  // nothing.
  if (Unique(k)) osc_.ForceOnOf(on);
}

void CSem::SetOscilateurTable(int k, int table) {
  if (Unique(k)) osc_.SetOscillateurTable(table);
}

void CSem::SetReTrigOsc(int k, int on) {
  if (Unique(k)) osc_.SetReTrigOsc(on);
}

void CSem::OscillateurTest(int k, int valeur) {
  // Since Unique lets only slot 0 through, that first argument is 0 whenever the call is made.
  if (Unique(k)) osc_.SetTest(k, valeur);  // the slot goes on as the test's first argument
}

// Amplifiers and mixers.
void CSem::VCA1Level(int k, float level, int type) {
  // Ampli returns the amplifier for slots 0..2 and null otherwise, so the declaration in the
  // condition is both lookup and range check. VCA1Level(3, ...) therefore changes nothing. The
  // other amplifiers are held once and use Unique.
  if (CVca1* a = Ampli(k)) a->SetVolume(level, type);
}
void CSem::VCA2Level(int k, float level, int type) {
  if (Unique(k)) vca2_.SetVolume(level, type);
}
void CSem::VCA3Level(int k, float level, int type) {
  if (Unique(k)) vca3_.SetVolume(level, type);
}
void CSem::VCA4Level(int k, float level, int type) {
  if (Unique(k)) vca4_.SetVolume(level, type);
}
void CSem::VCA6Level(int k, float level, int type) {
  if (Unique(k)) vca6_.SetVolume(level, type);
}
void CSem::VCA1Version(int k, int version, int mode) {
  if (CVca1* a = Ampli(k)) a->SetVersion(version, mode);
}
void CSem::VCA2Version(int k, int version, int mode) {
  if (Unique(k)) vca2_.SetVersion(version, mode);
}
void CSem::VCA3Version(int k, int version, int mode) {
  if (Unique(k)) vca3_.SetVersion(version, mode);
}
void CSem::VCA4Version(int k, int version) {
  // This amplifier and the sixth take a version alone, with no mode beside it.
  if (Unique(k)) vca4_.SetVersion(version);
}
void CSem::VCA6Version(int k, int version) {
  if (Unique(k)) vca6_.SetVersion(version);
}
void CSem::VCA1On(int k, int on) {
  if (CVca1* a = Ampli(k)) a->ForceOnOf(on);
}
void CSem::VCA2On(int k, int on) {
  if (Unique(k)) vca2_.ForceOnOf(on);
}
void CSem::VCA3On(int k, int on) {
  if (Unique(k)) vca3_.ForceOnOf(on);
}
void CSem::VCA4On(int k, int on) {
  if (Unique(k)) vca4_.ForceOnOf(on);
}
void CSem::VCA6On(int k, int on) {
  if (Unique(k)) vca6_.ForceOnOf(on);
}
void CSem::Vca1ReinitLissage(int k) {
  if (CVca1* a = Ampli(k)) a->ReinitLissageLent();
}

// LFOs.
void CSem::LfoFrequenceSynchro(int k, int synchro, float tempo) {
  // LfoSlot works like Ampli, giving null for a slot outside 0..2.
  if (CLfo* l = LfoSlot(k)) l->LfoFrequenceSynchro(synchro, tempo);
}
void CSem::LfoFrequence(int k, float rate, double ratio) {
  if (CLfo* l = LfoSlot(k)) l->LfoFrequence(rate, ratio);
}
void CSem::LfoDelay(int k, float delai, float fade) {
  if (CLfo* l = LfoSlot(k)) l->LfoDelay(delai, fade);
}
void CSem::LfoWave(int k, int sinus, int triangle, int scie, int rampe, int carre, int bruit) {
  if (CLfo* l = LfoSlot(k)) l->LfoWave(sinus, triangle, scie, rampe, carre, bruit);
}
void CSem::LfoWidth(int k, float width, float level) {
  // Width and output level are set together, so a caller changing only one must pass the current
  // value of the other or it is overwritten.
  if (CLfo* l = LfoSlot(k)) {
    l->LfoWidth(width);
    l->LfoOutLevel(level);
  }
}
void CSem::LfoShot(int, int) {
  // The LFO has no one-shot mode to set.
}
void CSem::LfoChangeVersion(int k, int a, int b, int c, int d) {
  if (CLfo* l = LfoSlot(k)) l->ChangeVersion(a, b, c, d);
}

// Voice filter.
void CSem::SetFiltreDynamique(int k, float cutoff, float resonance, float inutilise, int modele, float niveau,
                              float drive, int positionDrive) {
  // The seven values are handed over in one call and in the same order, inutilise included, so
  // there is no way here to change the cutoff alone: the other settings have to be repeated.
  if (Unique(k)) filtre_.SetFiltre(cutoff, resonance, inutilise, modele, niveau, drive, positionDrive);
}

void CSem::FiltreOn(int k, int on) {
  if (Unique(k)) filtre_.ForceOnOf(on);
}

}  // namespace tolv
