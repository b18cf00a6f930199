// Engine programming: one dispatch over the parameter index that makes the
// engine play what the current program stores.
//
// Families: the layer sound parameters (programming/ProgrammationLayers.cpp), the
// modulation routing (programming/ProgrammationModulation.cpp), the global, keyboard and
// effect parameters (programming/ProgrammationGlobale.cpp), the sequencer
// (programming/ProgrammationSequenceur.cpp); then, for every index, the limited pass over
// the parameters that span layers or keyboards (programming/ProgrammationLimitee.cpp).
//
// Layer L of the program is played by engine voices L and L + 8; every layer
// parameter is programmed into both. A layer case reaches the layers that the
// edit state chooses (IndirectionLayer), or all eight while the layers are
// linked.
//
// Every integer that leaves a stored float on its way to the engine (menus,
// keys, channels, counts, routes, voices) is limited here to what the engine
// accepts; the engine checks again.
#include "core/SyntheVorn.h"
#include "core/programming/ProgrammationInterne.h"
#include "engine/AlgoSyntheVorn.h"

namespace tolv {

using namespace prog;

void CSyntheVorn::ProgLibrairieParametre(int index) {
  MarqueIndexProgramme(index);
  if (moteur_ == nullptr) {
    // The controller's core only forwards the sequencer blocks to the processor.
    if ((index == kIndexSequenceur || index == kIndexCourbesSequenceur) && gui_ != nullptr)
      EnvoieSequenceurProcesseur(index);
    return;
  }
  const stCasProgrammation& cas = CasProgrammation(index);
  const int u = cas.unite;
  switch (cas.groupe) {
    case Groupe::Aucun:
      break;
    case Groupe::Tune:
      ProgTune(index);
      break;
    case Groupe::Oscillateur:
      ProgOscillateur(index, u);
      break;
    case Groupe::Filtre:
      ProgFiltre(index);
      break;
    case Groupe::Enveloppe:
      ProgEnveloppe(index, u);
      break;
    case Groupe::Bruit:
      ProgBruit(index);
      break;
    case Groupe::Lfo:
    case Groupe::ProfondeursLfo:
      ProgLfo(index, u, cas.groupe == Groupe::ProfondeursLfo);
      break;
    case Groupe::Glide:
      ProgGlide(index);
      break;
    case Groupe::Drift:
      ProgDrift(index);
      break;
    case Groupe::NiveauPan:
      ProgNiveauPan(index);
      break;
    case Groupe::Murmel:
      ProgMurmel(index);
      break;
    case Groupe::Rythm:
      ProgRythm(index);
      break;
    case Groupe::RoutesLfo:
      ProgRoutesLfo(index);
      break;
    case Groupe::Slot:
      ProgSlot(index, u);
      break;
    case Groupe::AmountSlot:
      // The amounts of slots 1 and 2 first (re)connect their fixed routing.
      if (index == kIndexVelociteAmp || index == kIndexVelociteFiltre)
        ProgLibrairieParametre(index == kIndexVelociteAmp ? kIndexSourceSlot1 : kIndexSourceSlot2);
      ProgAmountSlot(index, u);
      break;
    case Groupe::DestModulateur:
      ProgDestModulateur(index, u);
      break;
    case Groupe::ProfondeurModulateur:
      ProgProfondeurModulateur(index, u);
      break;
    case Groupe::SeqClock:
    case Groupe::SeqGates:
    case Groupe::SeqSelection:
    case Groupe::SeqTrigged:
    case Groupe::SeqTuned:
    case Groupe::SeqData:
    case Groupe::SeqPiste:
    case Groupe::SeqCancel:
    case Groupe::SeqEfface:
    case Groupe::SeqPasSuivant:
    case Groupe::SeqDecal:
    case Groupe::SeqNbrPas:
    case Groupe::SeqTranspose:
    case Groupe::SeqDecalSelect:
    case Groupe::ConnexionSeq:
    case Groupe::ConnexionRouteur:
      ProgSequenceur(static_cast<int>(cas.groupe), index);
      break;
    default:
      ProgGlobal(static_cast<int>(cas.groupe), index);
      break;
  }
  ProgLibrairieParametreLimited(index);
}

int CSyntheVorn::IndirectionLayer(int layer, int* choisi, int index) const {
  int c = layer >= 0 && layer < kNbrLayers ? selectionLayers_[layer] != 0 : 0;
  if (tousLayers_ && index <= 100) c = 1;
  if (groupeClavierForce_ >= 0 && groupeClavierForce_ <= 7)
    c = (groupeClavierForce_ <= 3) == (layer >= 0 && layer <= 3) && layer >= 0 && layer < kNbrLayers;
  if (lien_ == 1) c = 1;
  *choisi = c;
  return layer;
}

void CSyntheVorn::ChoisitLayersMoteur(int index, int choisis[kNbrLayers]) const {
  for (int k = 0; k < kNbrLayers; ++k) IndirectionLayer(k, &choisis[k], index);
}

// While a whole program is programmed (program-change flag raised) a group runs
// only for the first of its indices; a live edit always runs it and clears its latch.
bool CSyntheVorn::Verrou(int verrou) {
  if (changementProgramme_) {
    if (verrous_[verrou]) return false;
    verrous_[verrou] = 1;
    return true;
  }
  verrous_[verrou] = 0;
  return true;
}

float CSyntheVorn::ClipValue(float x) { return Clip(x); }

int CSyntheVorn::LectureNbrStepSequenceur() const {
  return EntierSature(LitFlottant(ProgrammeCourant(), kPosSeqNbrClock));
}

// ---- forwarders: a core without engine changes nothing

void CSyntheVorn::ActivationVoie(int voix, int on) {
  if (moteur_ != nullptr) moteur_->ActivationVoie(voix, on);
}

void CSyntheVorn::SetAffectSEM(int clavier, int voix, int on) {
  if (moteur_ != nullptr) moteur_->SetAffectSEM(clavier, voix, on);
}

void CSyntheVorn::SetAffectSEMSeq(int voix, int piste, int on, int cote) {
  if (moteur_ != nullptr) moteur_->SetAffectSEMSeq(voix, piste, on, cote);
}

void CSyntheVorn::SetAffectSEMGuit(int voix, int canal) {
  if (moteur_ != nullptr) moteur_->SetAffectSEMGuit(voix, canal);
}

int CSyntheVorn::VerifBouclageEffet(int phaser, int delai, int chorus, int egaliseur, int reverbe) {
  return moteur_ != nullptr ? moteur_->VerifBouclageEffet(phaser, delai, chorus, egaliseur, reverbe) : 1;
}

}  // namespace tolv
