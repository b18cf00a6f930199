// The core as owner of its three preset libraries: their creation, the tag
// records they edit inside the current program, the tag-line callbacks, and the
// refresh of their current items after the current program changed.
#include <cstring>

#include "core/SyntheVorn.h"
#include "presets/GestionPreset.h"

namespace tolv {

namespace {

constexpr int kGenres[3] = {kTypeProgrammes, kTypeSequences, kTypeLayers};

// Voice flags a tag file's reading starts from: keyboard 0 takes voices 1-4 and
// 9-12, keyboard 1 the others.
constexpr float kVoixClavier0[16] = {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};
constexpr int kPremiereVoix = 5;  // keyboard slot of SELECT_VOICE1

}  // namespace

void CSyntheVorn::CreationBibliotheques() {
  for (int k = 0; k < 3; ++k) {
    if (!bibliotheques_[k]) bibliotheques_[k].reset(new CGestionPreset(this, kGenres[k]));
    bibliotheques_[k]->SetNumInstance(numInstance_);
  }
  PointeBibliotheques();
}

// The program library edits the program's own record, the pattern library the
// pattern's, the layer library the current layer's.
void CSyntheVorn::PointeBibliotheques() {
  ParamProgramme_2_0& p = ProgrammeTravail();
  infoBibliotheques_[0] = &p.infoProgramme;
  infoBibliotheques_[1] = &p.infoSequenceur;
  infoBibliotheques_[2] = &p.infoLayers[layerCourant_];
  for (int k = 0; k < 3; ++k)
    if (bibliotheques_[k]) bibliotheques_[k]->SetPtrZoneChunk(infoBibliotheques_[k]);
}

// ---- Requests of the stores (thread model: top of SyntheVorn.h) ----

void CSyntheVorn::LayerBibliothequeChange() {
  if (moteur_ == nullptr) {
    ChangeChunkLayer(layerCourant_);
    MiseAJourAffichePresetLayer(0);
    return;
  }
  layerBibliothequeEnAttente_ = true;
  bibliothequesEnRetard_.store(1, std::memory_order_release);
}

void CSyntheVorn::ProgrammeBibliothequeChange() {
  if (moteur_ == nullptr) {
    SuitProgrammeCourant();
    return;
  }
  programmeBibliothequeEnAttente_ = true;
  bibliothequesEnRetard_.store(1, std::memory_order_release);
}

void CSyntheVorn::SuitProgrammeCourant() {
  PointeBibliotheques();
  MajNomChunk();
  MiseAJourIndexCourant();
}

void CSyntheVorn::TriBibliothequeChange(int tri, int genre, int niveau, int code) {
  if (moteur_ == nullptr) {
    ChangementTriGroupe(genre, niveau, code);
    return;
  }
  stDemandeBibliotheque& d = triEnAttente_[tri];
  // An unknown code only sorts again: a code noted before it still holds.
  if (d.active && (code < 0 || code > 6)) return;
  d = {true, genre, niveau, code};
  bibliothequesEnRetard_.store(1, std::memory_order_release);
}

void CSyntheVorn::FiltreBibliothequeChange(int filtre, int genre, int champ, int valeur) {
  if (moteur_ == nullptr) {
    setListeChamp(genre, champ, valeur);
    return;
  }
  filtreEnAttente_[filtre] = {true, genre, champ, valeur};
  bibliothequesEnRetard_.store(1, std::memory_order_release);
}

// Only the last request of each kind is carried out: what the libraries hold
// afterwards is what the last values give.
void CSyntheVorn::SuitBibliotheques() {
  PointeBibliotheques();
  if (programmeBibliothequeEnAttente_) {
    programmeBibliothequeEnAttente_ = false;
    SuitProgrammeCourant();
  }
  if (layerBibliothequeEnAttente_) {
    layerBibliothequeEnAttente_ = false;
    ChangeChunkLayer(layerCourant_);
    MiseAJourAffichePresetLayer(0);
  }
  for (stDemandeBibliotheque& d : triEnAttente_) {
    if (d.active) ChangementTriGroupe(d.genre, d.champ, d.valeur);
    d.active = false;
  }
  for (stDemandeBibliotheque& d : filtreEnAttente_) {
    if (d.active) setListeChamp(d.genre, d.champ, d.valeur);
    d.active = false;
  }
}

// ---- Owner callbacks ----

void CSyntheVorn::VoixDepartClaviers() {
  ParamProgramme_2_0& p = ProgrammeTravail();
  for (int v = 0; v < 16; ++v) {
    EcritClavier(p.claviers[0], kPremiereVoix + v, kVoixClavier0[v]);
    EcritClavier(p.claviers[1], kPremiereVoix + v, 1.0f - kVoixClavier0[v]);
  }
}

void CSyntheVorn::InitLectureInfo() {
  etatInfo_.drapeauAnnee = 0;
  if (scanHorsVerrou_) {
    ++lecturesHorsVerrou_;  // the rescan sets the flags afterwards, under the lock
    return;
  }
  VoixDepartClaviers();
}

int CSyntheVorn::FinLectureInfo(InfoPreset*) { return importBanque_ && etatInfo_.identifiantSpecial ? 1 : 0; }

int CSyntheVorn::LectureParametresInformation(FILE* fichier, InfoPreset* info) {
  if (fichier == nullptr || info == nullptr) return -1;
  return LectureLigneInfo(fichier, info, &etatInfo_);
}

void CSyntheVorn::MajNomChunk() {
  for (auto& b : bibliotheques_)
    if (b) b->MajNomChunk();
}

void CSyntheVorn::RechercheNumeroEnCours(int creation) {
  int trouve[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    genreCourant_ = kGenres[k];
    if (!bibliotheques_[k]) continue;
    const InfoPreset* r = infoBibliotheques_[k];
    const int numero = r->numero, identificateur = r->identificateur;
    trouve[k] = bibliotheques_[k]->RechercheNumeroEnCours(creation);
    if (creation && !trouve[k] && (r->numero != numero || r->identificateur != identificateur))
      itemsClasses_ = 1;
  }
  MenusApresRecherche(trouve);
}

// A library that did not find its item filed it as a new one: its menu is
// built again, or its places would be those of the list before. Otherwise
// the menu only marks the item found.
void CSyntheVorn::MenusApresRecherche(const int trouve[3]) {
  MiseAjourMenuPresetLayer(trouve[2] == 0 ? 1 : 0);
  MiseAjourMenuPresetSequencer(trouve[1] == 0 ? 1 : 0);
}

// Each library's place follows the record it edits (the current program's,
// its pattern's, the current layer's), by number and identifier: a number
// another instance gave to a new item since makes no item current.
void CSyntheVorn::MiseAJourIndexCourant() {
  for (auto& b : bibliotheques_)
    if (b) b->MiseAJourPlaceCourant();
}

void CSyntheVorn::ChangeChunkLayer(int k) {
  if (k < 0 || k >= kNbrLayers) return;
  InfoPreset* info = &ProgrammeTravail().infoLayers[k];
  infoBibliotheques_[2] = info;
  CGestionPreset* b = Bibliotheque(kTypeLayers);
  if (b == nullptr) return;
  b->SetPtrZoneChunk(info);
  b->MajNomChunk();
  b->MiseAJourPlaceCourant();
}

}  // namespace tolv
