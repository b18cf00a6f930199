// Small services of the core for the editor (edit brackets, the mouse's
// modifier latches, the wheel step) and the controller's mirror of the
// processor's live sequencer, voice and MURMEL state.
//
// The mirror is filled from the processor's status messages (the controller's
// notify) and shown by the GUI idle. Every setter takes only values in range:
// a report outside it changes nothing, so the editor never indexes or draws
// from a value the processor could not have sent. Main thread only.
#include <cmath>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/runtime/MiseAJourGraphisme.h"

namespace tolv {

namespace {

// The VSTGUI button and modifier bits the widgets pass.
constexpr int kLButton = 2, kRButton = 8, kShift = 16, kControl = 32, kAlt = 64, kApple = 128;
constexpr int kNbrPasPistes = kNbrPasSequenceur * kNbrPistesSequenceur;
constexpr int kDebutsPistes[3] = {kPosPistesHauteur, kPosPistesVelocite, kPosPistesTrigger};

bool Drapeau(int v) { return v == 0 || v == 1; }

}  // namespace

// ---- Editor services ----

void CSyntheVorn::controlBeginEditVST(int) { ++profondeurEdition_; }

void CSyntheVorn::controlEndEditVST(int) {
  --profondeurEdition_;
  decompteFinEdition_ = 10;
}

void CSyntheVorn::IndiqueBoutons(int boutons, int tag) {
  if (latchAlt_ == 0) latchAlt_ = boutons & (kAlt | kApple);
  if (latchShift_ == 0) latchShift_ = boutons & kShift;
  if (latchControl_ == 0) latchControl_ = boutons & kControl;
  if (latchDroit_ == 0) latchDroit_ = boutons & (kRButton | kShift);
  souris_ = (boutons & (kLButton | kRButton)) != 0;
  if ((boutons & (kLButton | kRButton)) == 0) latchAlt_ = latchShift_ = latchControl_ = latchDroit_ = 0;

  if ((boutons & kControl) && (boutons & kApple)) {
    // MIDI learn for the widget's parameter.
    latchAlt_ = 0;
    latchDroit_ = 0;
    souris_ = 0;
    cibleApprentissage_ = tag;
    if (tag != -1 && gui_ != nullptr) {
      gui_->OpenCloseFenetreMIDI(1, tag);
      Rafraichit(504);
      Rafraichit(505);
    }
    return;
  }
  indexCourantEditeur_ = tag < 52 ? tag : -1;
  if (tag == kTagPadXY || tag == kIndexJoystickVertical) ressortJoystick_ = 1;
}

float CSyntheVorn::RetourneIncrementMolette() const {
  const float option = zone_->incrWheel;
  if (option == 0.0f) return 0.01f;
  return option == 1.0f ? 0.05f : 0.1f;
}

void CSyntheVorn::SetProgramEnCours(int n) {
  changementProgramme_ = n;
  if (n == 0) origineGUI_ = 1;
}

void CSyntheVorn::setParameterAutomatedTexte(int, const char*) { changementProgramme_ = 1; }

// ---- Mirror of the processor's state ----

void CSyntheVorn::SetSeqRecordedFromVST3(int piste, int drapeau) {
  if (piste < 0 || piste >= kNbrPistesSequenceur || !Drapeau(drapeau)) return;
  pisteEnregistree_[piste] = drapeau;
  // Shown at the next idle that finds another change (the set flag is not raised).
  marques_[102] = 1;
  marques_[103] = 1;
}

void CSyntheVorn::SetPasSuivantFromVST3(int drapeau, int pas) {
  if (pas < 0 || pas >= kNbrPasSequenceur || drapeau < 0) return;
  pasCourantAffiche_ = pas;
  if (pasChangeAffiche_ == 0) pasChangeAffiche_ = drapeau;
}

void CSyntheVorn::SetSeqNbrClockFromVST3(int nombre) {
  if (nombre < 2 || nombre > kNbrPasSequenceur) return;
  nbrClockAffiche_ = nombre;
  EcritFlottant(ProgrammeCourant(), kPosSeqNbrClock, static_cast<float>(nombre));
}

void CSyntheVorn::SetSeqRunningFromVST3(int on) {
  if (Drapeau(on)) sequenceurEnMarche_ = on;
}

void CSyntheVorn::SetSEMTriggFromVST3(int voix, int on) {
  if (voix >= 0 && voix < 16 && Drapeau(on)) voixDeclenchees_[voix] = on;
}

void CSyntheVorn::SetMurmelFromVST3(float a, float b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return;
  murmelAffiche_[0] = a < -1.0f ? -1.0f : (a > 1.0f ? 1.0f : a);
  murmelAffiche_[1] = b < -1.0f ? -1.0f : (b > 1.0f ? 1.0f : b);
}

void CSyntheVorn::SetTrackToController(int genre, const float* valeurs) {
  if (valeurs == nullptr) return;
  const int g = genre == 0 ? 0 : (genre == 1 ? 1 : 2);
  float verifiees[kNbrPasPistes];
  VerifiePisteRecue(g, valeurs, verifiees);
  ParamProgramme_2_0& p = ProgrammeCourant();
  for (int i = 0; i < kNbrPasPistes; ++i) EcritFlottant(p, kDebutsPistes[g] + i, verifiees[i]);
  MarqueIndex(168);
}

}  // namespace tolv
