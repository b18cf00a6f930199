// The processor's housekeeping, on every tick of its 3 ms main-thread timer:
// preset steps on every tick; MIDI program changes and the reprogramming that
// ends a program swap every 10th tick; the change notice (after which the
// libraries read the folders again and the controller's core is told what
// they hold) and the map file (read when another writer changed it, saved by
// a core that owns it) every 1,000th tick; the libraries catch up with the
// stores (thread model, SyntheVorn.h) at a 10th tick when stores asked
// something of them, once the engine can be taken without a block being heard
// for it.
//
// In a core with an engine a program is never replaced under a sounding
// engine: a program received from the controller, a preset chosen by MIDI
// program change and a preset step all go through the program-change fade.
// A preset is read here from the library into a swap slot, without the
// engine lock, and the blocks swap it in at the silence (thread model,
// SyntheVorn.h); only while no block renders does the swap itself (program
// copy or preset load, then the full reprogramming) run here under the lock.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/SyntheVorn.h"
#include "engine/AlgoSyntheVorn.h"
#include "presets/GestionPreset.h"

namespace tolv {

namespace {
constexpr int kTicsRepos = 20;  // as in runtime/SyntheVornFils.cpp
}

void CSyntheVorn::IdleFunctionNonGUI() {
  if (!Demarre()) return;

  // A host that stopped rendering blocks: the audio side's queue work is done here.
  const uint32_t blocs = blocsAppeles_.load(std::memory_order_acquire);
  if (blocs != dernierBlocVu_) {
    dernierBlocVu_ = blocs;
    ticsSansBloc_ = 0;
  } else if (ticsSansBloc_ < kTicsRepos) {
    ++ticsSansBloc_;
  }
  if (moteur_ != nullptr && (ticsSansBloc_ >= kTicsRepos || ArretSignale())) TravailSansAudio();

  if (pasPresetDemande_[0].exchange(0)) PasPreset(-1);
  if (pasPresetDemande_[1].exchange(0)) PasPreset(1);

  if (tics_++ < 9) return;
  tics_ = 0;
  if (demandeProgrammeMidi_.exchange(0, std::memory_order_acquire)) {
    DemandeEchange(Echange::Preset, sousGroupeBanque_.load(std::memory_order_relaxed),
                   groupeBanque_.load(std::memory_order_relaxed),
                   positionProgrammeMidi_.load(std::memory_order_relaxed));
  }
  // Only where no block can be heard for it: each use of the libraries catches up first anyway.
  if (bibliothequesEnRetard_.load(std::memory_order_acquire) && PrendVerrouSilencieux(kVerrouBibliotheques)) {
    CRendVerrou rend(verrou_);
    bibliothequesEnRetard_.store(0, std::memory_order_relaxed);
    SuitBibliotheques();
  }
  if (attenteReprogrammation_.load(std::memory_order_acquire) > 0) EchangeProgramme();

  if (centaines_++ < 99) return;
  centaines_ = 0;
  // Only the map's owner saves it; every core follows the file when another writer changed it.
  if (carteModifiee_.load(std::memory_order_acquire) && PossedeCarteMidi()) SynchroniseCarteMidi();
  if (GetFichierModif()) {
    Rescan();
    // The controller's core serves the editor from libraries of its own: told
    // what these hold now, it reads the folders only when it holds something else.
    Empreintes(empreintesLues_);
    bibliothequesLues_.store(1, std::memory_order_release);
  }
  SuitCarteDisque();
}

bool CSyntheVorn::PrendBibliothequesLues(uint64_t empreintes[3]) {
  if (!bibliothequesLues_.exchange(0, std::memory_order_acq_rel)) return false;
  std::memcpy(empreintes, empreintesLues_, sizeof empreintesLues_);
  return true;
}

void CSyntheVorn::Empreintes(uint64_t empreintes[3]) const {
  for (int k = 0; k < 3; ++k) empreintes[k] = bibliotheques_[k] ? bibliotheques_[k]->Empreinte() : 0;
}

bool CSyntheVorn::SuitBibliothequesDisque(const uint64_t disque[3]) {
  if (!Demarre()) return false;
  static constexpr int kGenres[3] = {kTypeProgrammes, kTypeSequences, kTypeLayers};
  uint64_t avant[3], apres[3];
  Empreintes(avant);
  if (std::memcmp(avant, disque, sizeof avant) == 0) return false;  // its own saves, a map's notice
  Rescan();
  Empreintes(apres);
  bool change = false;
  for (int k = 0; k < 3; ++k) {
    if (avant[k] == apres[k]) continue;  // what the editor shows of it is what it showed
    change = true;
    RafraichitBibliotheque(kGenres[k]);
    MiseAjourTableViewPreset(kGenres[k]);
  }
  return change;
}

// Each library reads the notice of its own user folder (the pattern and layer
// libraries write theirs in their sub-folders): 1 when another instance changed
// any of them or the map.
int CSyntheVorn::GetFichierModif() {
  int change = 0;
  for (auto& b : bibliotheques_)
    if (b && b->LectureModificationDisque()) change = 1;
  return change;
}

void CSyntheVorn::PasPreset(int pas) {
  if (moteur_ != nullptr) {
    DemandeEchange(Echange::Pas, 0, 0, pas);
    return;
  }
  int place[3];
  if (PlacePas(pas, place)) ChangeGroupePreset(place[0], place[1], place[2]);
}

// The place `pas` items before (negative) or after the program library's
// current item, wrapping within its sub-group; false for an empty sub-group,
// where a step has nowhere to go. With no item current (another instance
// deleted the one that plays) a step forward goes to the sub-group's first
// item and one back to its last.
bool CSyntheVorn::PlacePas(int pas, int place[3]) const {
  if (!bibliotheques_[0]) return false;
  const CGestionPreset& b = *bibliotheques_[0];
  const int c = b.RetournePresetCourant();
  const int n = b.RetourneNombrePresetCourant();
  place[0] = b.RetourneGroupeCourant(7);
  place[1] = b.RetourneGroupeCourant(8);
  const int cible = c >= 0 ? c + pas : (pas > 0 ? pas - 1 : pas);
  place[2] = n > 0 ? (cible % n + n) % n : -1;
  return n > 0;
}

// A swap for the next reprogramming; in a core with an engine it starts the fade.
void CSyntheVorn::DemandeEchange(Echange genre, int sousGroupe, int groupe, int position) {
  if (moteur_ == nullptr) {
    if (genre == Echange::Preset) ChangeGroupePreset(sousGroupe, groupe, position);
    if (genre == Echange::Pas) PasPreset(position);
    return;
  }
  // A program whose files went since the scan: no fade, what plays goes on.
  if (genre == Echange::Preset && bibliotheques_[0] &&
      ItemDisparu(kTypeProgrammes, bibliotheques_[0]->SelectionPreset(sousGroupe, groupe, position))) {
    SuitItemDisparu();
    return;
  }
  if (AudioVivant() && gui_ == nullptr) {
    PrepareEchangePreset(genre, sousGroupe, groupe, position);
    return;
  }
  if (genre == Echange::Pas && echange_ == Echange::Pas) {
    pasEchange_ += position;  // steps asked before the swap add up
  } else {
    echange_ = genre;
    pasEchange_ = genre == Echange::Pas ? position : 0;
    placeEchange_[0] = sousGroupe;
    placeEchange_[1] = groupe;
    placeEchange_[2] = position;
  }
  EnvoieEchange(kEchangePrincipal, -1);
}

// The fade has reached silence: swap in what was asked and reprogram the
// engine; the renderer then fades in.
void CSyntheVorn::EchangeProgramme() {
  PrendVerrou(kVerrouEchange);
  VideCommandes(false);
  SuitBibliotheques();
  switch (echange_) {
    case Echange::Programme:
      if (moteur_ != nullptr && gui_ == nullptr) ProgrammeCourant() = programmeEnAttente_;
      break;
    case Echange::Preset:
      ChangeGroupePreset(placeEchange_[0], placeEchange_[1], placeEchange_[2]);
      break;
    case Echange::Pas: {
      int place[3];
      if (PlacePas(pasEchange_, place) && pasEchange_ != 0) ChangeGroupePreset(place[0], place[1], place[2]);
      break;
    }
    case Echange::Rien:
      break;
  }
  echange_ = Echange::Rien;
  pasEchange_ = 0;
  ReprogrammationSynchrone();
  // A state the blocks had put in place before a newer request replaced its swap.
  if (reglagesEchange_ && moteur_ != nullptr) ReglagesEchange();
  if (moteur_ != nullptr) moteur_->RestartsDemandes();  // the output is silent: the clearing is done here
  attenteReprogrammation_.store(0, std::memory_order_release);
  // Every request is behind this swap, unless the blocks still have one of their own to make.
  if (!echangeAudio_) echangeServi_.store(echangesDemandes_, std::memory_order_release);
  verrou_.Rend();
  SuitItemDisparu();  // a step onto a program whose files went loaded nothing
}

// The libraries follow the disk after another instance changed it, each the
// way it follows it after a write of its own (SuitDisque): the folders read
// again, the current item found again by its identifier, what the user typed
// and has not saved (a name for a Save as) kept. They do so on private copies
// of the tag records, so that a core with an engine holds the engine lock
// only for two short copies, slipped in between two blocks as a store is:
// the records as they stand, then the records found again. The tag parser's
// start leaves the program's voice flags alone during the scan and sets them
// once afterwards, as the last file read would have. A record that changed
// meanwhile (a program swapped in, another current layer) is found again
// under the lock from what it holds now. Requests of the stores still
// waiting stay for the libraries' next catch-up.
void CSyntheVorn::Rescan() {
  InfoPreset avant[3], copies[3];
  const bool verrou = moteur_ != nullptr;
  if (verrou) PrendVerrou(kVerrouRescan);
  PointeBibliotheques();
  for (int k = 0; k < 3; ++k) std::memcpy(&avant[k], infoBibliotheques_[k], sizeof(InfoPreset));
  if (verrou) verrou_.Rend();
  scanHorsVerrou_ = verrou;
  lecturesHorsVerrou_ = 0;
  for (int k = 0; k < 3; ++k) {
    copies[k] = avant[k];
    bibliotheques_[k]->SetPtrZoneChunk(&copies[k]);
    bibliotheques_[k]->SuitDisque();
  }
  scanHorsVerrou_ = 0;
  if (verrou) PrendVerrou(kVerrouRescan);
  if (lecturesHorsVerrou_ > 0) VoixDepartClaviers();
  PointeBibliotheques();
  for (int k = 0; k < 3; ++k) {
    if (std::memcmp(infoBibliotheques_[k], &avant[k], sizeof(InfoPreset)) == 0)
      std::memcpy(infoBibliotheques_[k], &copies[k], sizeof(InfoPreset));
    else
      bibliotheques_[k]->MajApresRelecture();
  }
  if (verrou) verrou_.Rend();
}

}  // namespace tolv
