// Engine programming of the step sequencer (clock, gates, play modes, the four
// tracks' steps, selection, recording and the editing commands) and of the
// voices that the sequencer tracks and the note router play.
//
// A track's steps live in the program as three blocks of 128 floats (pitch,
// velocity, trigger); the editing commands change them in the engine and read
// them back into the program, so that the program shows what plays.
#include "core/SyntheVorn.h"
#include "core/parameters/Courbes.h"
#include "core/programming/ProgrammationInterne.h"
#include "engine/AlgoSyntheVorn.h"

namespace tolv {

using namespace prog;

namespace {

constexpr int kDonneePitch = 0, kDonneeVelocite = 1, kDonneeTrigger = 2;
constexpr int kTransposition[12] = {-6, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 6};
constexpr int kDecalage[4] = {-2, -1, 1, 2};

// The block of one kind and track inside the program.
float* Bloc(ParamProgramme_2_0& p, int genre, int piste) {
  const int debut = genre == kDonneePitch
                        ? kPosPistesHauteur
                        : (genre == kDonneeVelocite ? kPosPistesVelocite : kPosPistesTrigger);
  return &p.globaux[debut - kPosSelectVoice + kNbrPasSequenceur * piste];
}

// The twelve blocks in the order the engine takes them: pitch 0, then per track
// velocity, trigger and the next track's pitch, then velocity and trigger 3.
template <class F>
void PourBlocs(F f) {
  f(kDonneePitch, 0);
  for (int t = 0; t < 3; ++t) {
    f(kDonneeVelocite, t);
    f(kDonneeTrigger, t);
    f(kDonneePitch, t + 1);
  }
  f(kDonneeVelocite, 3);
  f(kDonneeTrigger, 3);
}

// A stored step count, as the engine takes it.
int NombrePas(const ParamProgramme_2_0& p) {
  return Entier(LitFlottant(p, kPosSeqNbrClock), 1, kNbrPasSequenceur);
}

}  // namespace

void CSyntheVorn::ProgSequenceur(int groupe, int index) {
  ParamProgramme_2_0& p = ProgrammeCourant();
  switch (static_cast<Groupe>(groupe)) {
    case Groupe::SeqClock: {
      float rate = LitFlottant(p, kPosSeqClock);
      const float hz = ParamVersClkRate(&rate, changementProgramme_, nullptr);
      EcritFlottant(p, kPosSeqClock, rate);
      moteur_->SetSeqClock(hz, 0, On(LitFlottant(p, kPosClockSync)),
                           ParamToDecompositionTempoClk(nullptr, rate),
                           static_cast<float>(moteur_->GetTempo()));
      break;
    }
    case Groupe::SeqGates:
      moteur_->SetSeqSustainTime(1.5f * LitFlottant(p, kPosSeqGate1), 1.5f * LitFlottant(p, kPosSeqGate1 + 1),
                                 1.5f * LitFlottant(p, kPosSeqGate1 + 2),
                                 1.5f * LitFlottant(p, kPosSeqGate1 + 3));
      break;
    case Groupe::SeqTrigged:
      moteur_->SetSeqTriggPlay(On(LitFlottant(p, kPosSeqTrigged)));
      break;
    case Groupe::SeqTuned:
      moteur_->SetSeqTuned(On(LitFlottant(p, kPosSeqTuned)));
      moteur_->SetSeqReverse(On(LitFlottant(p, kPosSeqOneShot)) ? 2 : 0);
      break;
    case Groupe::SeqData:
      moteur_->SetSeqNbrClock(NombrePas(p));
      PourBlocs([&](int genre, int piste) { moteur_->SetSeqData(genre, piste, Bloc(p, genre, piste)); });
      break;
    case Groupe::SeqPiste:
      // The selected track's blocks; with no track selected there is nothing to send.
      if (pisteSelectionnee_ >= 1 && pisteSelectionnee_ <= kNbrPistesSequenceur) {
        const int t = pisteSelectionnee_ - 1;
        for (int genre : {kDonneePitch, kDonneeVelocite, kDonneeTrigger})
          moteur_->SetSeqData(genre, t, Bloc(p, genre, t));
      }
      break;
    case Groupe::SeqSelection:
      ProgSequenceurLecture();
      break;
    case Groupe::SeqCancel:
      if (moitie_) moteur_->SetSeqCancel(0);
      LectureSequenceur(0);
      break;
    case Groupe::SeqEfface:
      if (!sequenceurEcriture_) break;
      if (moitie_) moteur_->SetSeqCancel(3);
      LectureSequenceur(0);
      break;
    case Groupe::SeqPasSuivant:
      if (moitie_) moteur_->SeqNextStep(0);
      break;
    case Groupe::SeqDecal:
      // Rotates the steps by one, backwards (532) or forwards (533).
      if (!moitie_) break;
      moteur_->DecalSeq(index == 532 ? -1 : 1);
      LectureSequenceur(1);
      break;
    case Groupe::SeqNbrPas:
      if (!moitie_) break;
      moteur_->SetSeqNbrClock(nbrPas_);
      LectureSequenceur(1);
      break;
    case Groupe::SeqTranspose:
      if (selecteurProgrammation_ >= 0 && selecteurProgrammation_ < 12)
        moteur_->TransposeSeq(kTransposition[selecteurProgrammation_]);
      LectureSequenceur(1);
      break;
    case Groupe::SeqDecalSelect:
      if (selecteurProgrammation_ >= 0 && selecteurProgrammation_ < 4)
        moteur_->DecalSeq(kDecalage[selecteurProgrammation_]);
      LectureSequenceur(1);
      break;
    case Groupe::ConnexionSeq:
      ProgConnexionSequenceur(index - 175);
      break;
    case Groupe::ConnexionRouteur:
      ProgConnexionRouteur(index <= 194 ? (index - 183) / 2 : index - 195);
      break;
    default:
      break;
  }
}

// The voices of the four tracks, then playing or recording: with the write
// switch from 0.6 up the highest selected track records (stepwise while stopped).
void CSyntheVorn::ProgSequenceurLecture() {
  ParamProgramme_2_0& p = ProgrammeCourant();
  for (int k = 0; k < kNbrPistesSequenceur; ++k)
    ProgSeqVoice(&p, LitFlottant(p, kPosSequencerVoiceSelect + k), 11 - k, 2 * k);
  const bool joue = On(LitFlottant(p, kPosSeqPlay));
  if (LitFlottant(p, kPosSeqEcriture) < 0.6f) {
    if (sequenceurEcriture_) {
      moteur_->SetSeqRec(0, -1);
      sequenceurEcriture_ = 0;
      for (int& s : selectSequenceur_) s = 0;
    }
    moteur_->SetSeqPlay(joue);
    moteur_->SeqStepByStep(0);
    auto choisie = [&](int k) { return LitFlottant(p, kPosSequencerVoiceSelect + k) >= 0.25f ? 1 : 0; };
    moteur_->SetSeqVoiceSelect(choisie(0), choisie(1), choisie(2), choisie(3), 0, 0, 0, 0);
    return;
  }
  sequenceurEcriture_ = 1;
  if (!joue) {
    moteur_->SeqStepByStep(1);
  } else {
    moteur_->SeqStepByStep(0);
    moteur_->SetSeqPlay(1);
  }
  int piste = -1;
  for (int k = 0; k < kNbrPistesSequenceur; ++k)
    if (selectSequenceur_[k]) piste = k;
  if (piste >= 0) moteur_->SetSeqRec(1, piste);
}

// Copies the engine's steps back into the program; with `notification` also
// sends them to the editor side.
void CSyntheVorn::LectureSequenceur(int notification) {
  ParamProgramme_2_0& p = ProgrammeCourant();
  PourBlocs([&](int genre, int piste) { moteur_->GetSeqData(genre, piste, Bloc(p, genre, piste)); });
  if (notification) NotifieSequenceurControleur();
}

// A sequencer track's voice as the program stores it (connection floats 175..182,
// voice + 1 or 0); a voice a keyboard had leaves it first.
void CSyntheVorn::ProgConnexionSequenceur(int slot) {
  const int w = VoixPlusUn(LitFlottant(ProgrammeCourant(), kPosSeqConnexions + slot));
  if (VoixPlusUn(slotsConnexion_[slot]) == w) return;
  if (w != 0) {
    const int a = proprietaireVoix_[w - 1];
    if (a == kLower || a == kUpper) {
      SetAffectSEM(a - 1, w - 1, 0);
      proprietaireVoix_[w - 1] = kLibre;
    } else if (a == kRouteur) {
      for (int s = 8; s < kNbrSlotsConnexion; ++s)
        if (VoixPlusUn(slotsConnexion_[s]) == w) ProgConnectVoiesGuit(s, 0, 0.0f);
    }
  }
  ProgConnectVoiesSeq(slot, static_cast<float>(w));
}

// One router group: voices A and B (voice + 1 or 0) on one MIDI channel, in
// router slots 8 + 2 g and 9 + 2 g. A voice another owner had is moved.
void CSyntheVorn::ProgConnexionRouteur(int groupe) {
  const ParamProgramme_2_0& p = ProgrammeCourant();
  const int base = kPosRouteurConnexions + 3 * groupe;
  const int canal = Entier(LitFlottant(p, base + 2), 0, 15);
  for (int cote = 0; cote < 2; ++cote) {
    const int s = 8 + 2 * groupe + cote;
    const int w = VoixPlusUn(LitFlottant(p, base + cote));
    if (w != 0 && VoixPlusUn(slotsConnexion_[s]) == w && proprietaireVoix_[w - 1] == kRouteur) {
      SetAffectSEMGuit(w - 1, canal);  // the channel may have changed
      continue;
    }
    if (w != 0 && proprietaireVoix_[w - 1] != kLibre) {
      float libre = 0.0f;
      GestionConnectionVoie(static_cast<float>(w), &libre, 1);  // releases it from its owner
      for (int autre = 0; autre < kNbrSlotsConnexion; ++autre)
        if (autre != s && VoixPlusUn(slotsConnexion_[autre]) == w) slotsConnexion_[autre] = 0.0f;
    }
    ProgConnectVoiesGuit(s, canal, static_cast<float>(w));
  }
}

void CSyntheVorn::ProgramSequencer() {
  if (moteur_ == nullptr && gui_ != nullptr) EnvoieChunkSequenceur();
  ParamProgramme_2_0& p = ProgrammeCourant();
  nbrPas_ = EntierSature(LitFlottant(p, kPosSeqNbrClock));
  ProgLibrairieParametre(164);
  ProgLibrairieParametre(106);
  if (moteur_ != nullptr) {
    moteur_->SetSeqTriggPlay(On(LitFlottant(p, kPosSeqTrigged)));
    moteur_->SetSeqTuned(On(LitFlottant(p, kPosSeqTuned)));
    moteur_->SetSeqReverse(On(LitFlottant(p, kPosSeqOneShot)) ? 2 : 0);
  }
  // (596 and 597 are beyond the marks; MarqueIndex leaves them out.)
  for (int i : {415, 164, 596, 597, 106, 107, 108, 109, 168, 174}) MarqueIndex(i);
}

}  // namespace tolv
