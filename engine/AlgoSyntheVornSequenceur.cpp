// The engine's step sequencer and channel router interface: voice binding to
// channels and tracks, recording, playing and key-triggered playing. The plain
// forwarders to the sequencer are in AlgoSyntheVorn.h.
#include <algorithm>

#include "engine/AlgoSyntheVorn.h"

namespace tolv {
namespace {

// Keys of a voice's track binding: base + the engine source id of the output.
constexpr int kCleGate = 169, kClePitch = 167, kCleVelocite = 168;
// Keys of the recording connections (router outputs 26, 27, 28).
constexpr int kCleEnrTrigger = 179, kCleEnrPitch = 180, kCleEnrVelocite = 181;
// Keys of the key-triggered play connections (keyboard outputs 19 and 22).
constexpr int kCleStartBas = 111, kCleRunBas = 114, kCleStartHaut = 117, kCleRunHaut = 118;

}  // namespace

void CAlgoSyntheVorn::InitSequenceur() {
  sequenceur_.Init(sampleRate_, longueurTrame_);
  sequenceur_.SetTypeGestionNbrClock(1);
  seqEnregistre_ = seqJoue_ = 0;
  declenchementSequenceur_ = declenchementDemande_ = 0;
  for (int32_t& s : selectionPistes_) s = 0;
  for (int v = 0; v < kVoix; ++v) {
    pisteVoix_[v] = -1;
    basePisteVoix_[v] = 0;
  }
}

// The sequencer follows LOWER's reference key while LOWER holds one (whatever
// its value, middle C included), else UPPER's.
float CAlgoSyntheVorn::NoteReference() const {
  return claviers_.Clavier(0).CleReference() != kAucuneCle ? claviers_.GetModuleNoteBasse(0)
                                                           : claviers_.GetModuleNoteBasse(1);
}

// ---- voice binding

void CAlgoSyntheVorn::SetAffectSEMGuit(int voix, int canal) {
  if (!VoixValide(voix)) return;
  if (canal < 0)
    claviers_.LiberationSEMGuitare(voix);
  else
    claviers_.AffectationSEMGuitare(voix, canal);
}

// Acts only on a real change; the unbinding names the same keys, outputs and
// track as the binding made.
void CAlgoSyntheVorn::SetAffectSEMSeq(int voix, int piste, int on, int clesAlternees) {
  if (!VoixValide(voix)) return;
  CGuitare& guitare = claviers_.Guitare();
  auto delie = [&]() {
    const int t = pisteVoix_[voix], base = basePisteVoix_[voix];
    if (route_[voix] == 3) {
      // Back in the mix of a keyboard it still belongs to.
      route_[voix] = claviers_.IsAlreadyAffected(0, voix) ? 1 : claviers_.IsAlreadyAffected(1, voix) ? 2 : 0;
    }
    claviers_.LiberationSEMSeq(voix);
    guitare.DeconnectionEntree(CGuitare::kEntreeGatePiste, base + kCleGate, voix);
    sequenceur_.LibereStructureEchangeSortie(CSeqPolyphoniqueTV::kSortieGatePiste, t);
    guitare.DeconnectionEntree(CGuitare::kEntreePitchPiste, base + kClePitch, voix);
    sequenceur_.LibereStructureEchangeSortie(CSeqPolyphoniqueTV::kSortiePitchPiste, t);
    guitare.DeconnectionEntree(CGuitare::kEntreeVelocitePiste, base + kCleVelocite, voix);
    sequenceur_.LibereStructureEchangeSortie(CSeqPolyphoniqueTV::kSortieVelocitePiste, t);
    pisteVoix_[voix] = -1;
  };
  if (!on) {
    if (pisteVoix_[voix] >= 0) delie();
    return;
  }
  if (piste < 0 || piste >= CSeqPolyphoniqueTV::kPistes || pisteVoix_[voix] == piste) return;
  if (pisteVoix_[voix] >= 0) delie();
  const int base = clesAlternees ? 14000 : 13000;
  route_[voix] = 3;
  claviers_.AffectationSEMSeq(voix, piste);
  guitare.ConnectionEntree(CGuitare::kEntreeGatePiste,
                           sequenceur_.GetStructureEchangeSortie(CSeqPolyphoniqueTV::kSortieGatePiste, piste),
                           base + kCleGate, voix);
  guitare.ConnectionEntree(
      CGuitare::kEntreePitchPiste,
      sequenceur_.GetStructureEchangeSortie(CSeqPolyphoniqueTV::kSortiePitchPiste, piste), base + kClePitch,
      voix);
  guitare.ConnectionEntree(
      CGuitare::kEntreeVelocitePiste,
      sequenceur_.GetStructureEchangeSortie(CSeqPolyphoniqueTV::kSortieVelocitePiste, piste),
      base + kCleVelocite, voix);
  pisteVoix_[voix] = piste;
  basePisteVoix_[voix] = base;
}

// ---- playing and recording

void CAlgoSyntheVorn::SetSeqVoiceSelect(int t0, int t1, int t2, int t3, int, int, int, int) {
  const int32_t s[4] = {t0, t1, t2, t3};
  if (std::equal(s, s + 4, selectionPistes_)) return;
  std::copy(s, s + 4, selectionPistes_);
  sequenceur_.SetKeybConnecte(seqEnregistre_ != 0);
  sequenceur_.Play(seqJoue_ != 0);
  sequenceur_.SelectVoie(t0, t1, t2, t3);
}

void CAlgoSyntheVorn::ProgrammationSeqPlayRec() {
  sequenceur_.SetKeybConnecte(seqEnregistre_ != 0);
  sequenceur_.Play(seqJoue_ != 0);
}

// Recording connects the router's recording outputs (the notes of every
// channel) to the sequencer's record inputs.
void CAlgoSyntheVorn::SetSeqRec(int on, int pisteRec) {
  on = on ? 1 : 0;
  if (on != seqEnregistre_) {
    seqEnregistre_ = on;
    CGuitare& g = claviers_.Guitare();
    using S = CSeqPolyphoniqueTV;
    if (on) {
      sequenceur_.ConnectionEntree(S::kEntreeTriggerRec,
                                   g.GetStructureEchangeSortie(CGuitare::kSortieEnrTrigger), kCleEnrTrigger);
      sequenceur_.ConnectionEntree(S::kEntreePitchRec, g.GetStructureEchangeSortie(CGuitare::kSortieEnrPitch),
                                   kCleEnrPitch);
      sequenceur_.ConnectionEntree(
          S::kEntreeVelociteRec, g.GetStructureEchangeSortie(CGuitare::kSortieEnrVelocite), kCleEnrVelocite);
      sequenceur_.AmountConnectionEntree(kCleEnrPitch, S::kEntreePitchRec, 0, 1.0f);
      sequenceur_.AmountConnectionEntree(kCleEnrVelocite, S::kEntreeVelociteRec, 0, 1.0f);
    } else {
      sequenceur_.DeconnectionEntree(S::kEntreeTriggerRec, kCleEnrTrigger);
      g.LibereStructureEchangeSortie(CGuitare::kSortieEnrTrigger);
      sequenceur_.DeconnectionEntree(S::kEntreePitchRec, kCleEnrPitch);
      g.LibereStructureEchangeSortie(CGuitare::kSortieEnrPitch);
      sequenceur_.DeconnectionEntree(S::kEntreeVelociteRec, kCleEnrVelocite);
      g.LibereStructureEchangeSortie(CGuitare::kSortieEnrVelocite);
    }
    sequenceur_.SetSustainTime(0.8f, 0.8f, 0.8f, 0.8f);
    sequenceur_.SetKeybConnecte(on);
    sequenceur_.Play(seqJoue_ != 0);
  }
  sequenceur_.SelectVoiceRec(pisteRec);
}

void CAlgoSyntheVorn::SetSeqPlay(int on) {
  on = on ? 1 : 0;
  if (on == seqJoue_) return;
  seqJoue_ = on;
  sequenceur_.SetKeybConnecte(seqEnregistre_ != 0);
  sequenceur_.Play(on);
}

// Key-triggered play: the keyboards' trigger starts the sequencer and their
// gate keeps it running; the arpeggiators then take the sequencer's steps
// unless their free-run setting says otherwise.
void CAlgoSyntheVorn::SetSeqTriggPlay(int on) {
  on = on ? 1 : 0;
  if (on != declenchementSequenceur_) {
    using S = CSeqPolyphoniqueTV;
    CClavier& bas = claviers_.Clavier(0);
    CClavier& haut = claviers_.Clavier(1);
    if (on) {
      if (!(seqEnregistre_ && seqJoue_)) {
        sequenceur_.ConnectionEntree(
            S::kEntreeStart, bas.GetStructureEchangeSortie(CClavier::kSortieTriggerClavier), kCleStartBas);
        sequenceur_.ConnectionEntree(S::kEntreeRun,
                                     bas.GetStructureEchangeSortie(CClavier::kSortieGateClavier), kCleRunBas);
        sequenceur_.ConnectionEntree(
            S::kEntreeStart, haut.GetStructureEchangeSortie(CClavier::kSortieTriggerClavier), kCleStartHaut);
        sequenceur_.ConnectionEntree(
            S::kEntreeRun, haut.GetStructureEchangeSortie(CClavier::kSortieGateClavier), kCleRunHaut);
        sequenceur_.SetTriggPlay(1);
        declenchementSequenceur_ = 1;
      }
    } else {
      sequenceur_.DeconnectionEntree(S::kEntreeStart, kCleStartBas);
      bas.LibereStructureEchangeSortie(CClavier::kSortieTriggerClavier);
      sequenceur_.DeconnectionEntree(S::kEntreeRun, kCleRunBas);
      bas.LibereStructureEchangeSortie(CClavier::kSortieGateClavier);
      sequenceur_.DeconnectionEntree(S::kEntreeStart, kCleStartHaut);
      haut.LibereStructureEchangeSortie(CClavier::kSortieTriggerClavier);
      sequenceur_.DeconnectionEntree(S::kEntreeRun, kCleRunHaut);
      haut.LibereStructureEchangeSortie(CClavier::kSortieGateClavier);
      sequenceur_.SetTriggPlay(0);
      declenchementSequenceur_ = 0;
    }
  }
  declenchementDemande_ = on;
}

}  // namespace tolv
