// Choosing and loading: places of the tree, the current place, loading an item
// into the owner's current record and program, and the grouping fields.

#include <cstring>

#include "presets/GestionPreset.h"
#include "presets/OuvertureFichier.h"

namespace tolv {

namespace {
// Grouping-menu index to tag field code, for both levels.
constexpr int kCodeParMenu[7] = {kChampBanque, kChampAuteur,  kChampProjet, kChampType,
                                 kChampGenre,  kChampFeeling, kChampTous};

// These are the codes for which ChampInfo has a text; kChampTous is left out because ChampInfo
// answers null for it.
constexpr int kCodesCourants[] = {kChampNom,   kChampBanque, kChampAuteur, kChampProjet,
                                  kChampGenre, kChampType,   kChampFeeling};
}  // namespace

// Walks from group to sub-group to position and answers the index in tries_, or -1 as soon as one
// step misses. The last check holds the index stored in the tree against the current list size, so
// callers may index tries_ with any result that is not negative.
int CGestionPreset::IndiceA(int sousGroupe, int groupe, int position) const {
  if (sousGroupe < 0 || groupe < 0 || position < 0) return -1;
  auto g = arbre_.find(groupe);
  if (g == arbre_.end()) return -1;
  auto s = g->second.sousGroupes.find(sousGroupe);
  if (s == g->second.sousGroupes.end()) return -1;
  const std::vector<PositionPreset>& positions = s->second.positions;
  if (position >= static_cast<int>(positions.size())) return -1;
  const int indice = positions[static_cast<size_t>(position)].indice;
  return (indice >= 0 && indice < static_cast<int>(tries_.size())) ? indice : -1;
}

const InfoPreset* CGestionPreset::EntreeA(int sousGroupe, int groupe, int position) const {
  const int indice = IndiceA(sousGroupe, groupe, position);
  return indice >= 0 ? &tries_[indice] : nullptr;
}

const InfoPreset* CGestionPreset::EntreeIndex(int numero) const {
  auto it = index_.find(numero);
  return it != index_.end() ? &it->second : nullptr;
}

// Turns a place into a preset number, not a list index; the -1 of an empty place makes
// LecturePreset return 1 before it reads anything.
int CGestionPreset::SelectionPreset(int sousGroupe, int groupe, int position) const {
  if (nbrPresetTotal_ == 0 || tries_.empty()) return -1;
  const InfoPreset* info = EntreeA(sousGroupe, groupe, position);
  return info ? info->numero : -1;
}

bool CGestionPreset::ElementLisible(int numero) const {
  if (numero < 0) return false;
  const std::string& dossier = DossierDe(numero);
  const std::string inf = CheminItem(dossier, numero, ".inf");
  return !inf.empty() && EtatTag(inf) == kTagValide && ParametresEntiers(numero, dossier);
}

// Returns 0 once loaded, 1 on failure. The tags are read before the parameter file is opened, so a
// failure there comes after courant_ was handed over for reading. A non-zero garder leaves the
// champCourant_ texts as they were.
int CGestionPreset::LecturePreset(int numero, int garder) {
  if (courant_ == nullptr || numero < 0) return 1;
  const std::string& dossier = DossierDe(numero);
  if (LectureInformationPreset(numero, courant_, dossier.c_str()) != 0) return 1;
  if (!garder) MajNomChunk();
  const std::string chemin = CheminItem(dossier, numero, ".prt");
  FILE* f = chemin.empty() ? nullptr : OuvreLecture(chemin.c_str(), kBorneProgramme);
  if (f == nullptr) return 1;
  // Cut short since the last scan: read as it is, it would load as a whole
  // program with the missing values at their defaults.
  if (proprietaire_ != nullptr && !proprietaire_->ParametresEntiers(f)) {
    fclose(f);
    return 1;
  }
  // The check above read from this same stream, and the load has to start again at its first byte.
  rewind(f);
  if (proprietaire_ != nullptr) proprietaire_->LectureParametre(f);
  fclose(f);
  return 0;
}

// The place moves before the load and stays moved when the load fails; LoadGroupePreset loads the
// same way but leaves place_ alone.
int CGestionPreset::ChangeGroupePreset(int sousGroupe, int groupe, int position) {
  place_ = {sousGroupe, groupe, position};
  return LecturePreset(SelectionPreset(sousGroupe, groupe, position), 0);
}

int CGestionPreset::LoadGroupePreset(int sousGroupe, int groupe, int position) {
  return LecturePreset(SelectionPreset(sousGroupe, groupe, position), 0);
}

int CGestionPreset::ChangePreset(int position) {
  place_.position = position;
  return LecturePreset(SelectionPreset(place_.sousGroupe, place_.groupe, position), 0);
}

void CGestionPreset::LecturePresetMaj(int numero) {
  LecturePreset(numero, 0);
  MiseAJourIndexCourant(numero);
}

// Searches the list for the number; placesTries_ runs parallel to tries_, so the index found
// serves both. A number not in the list leaves the place at 0, 0, 0, the first item, and the
// current record untouched.
void CGestionPreset::MiseAJourIndexCourant(int numero) {
  // Nothing shown, no place.
  if (tries_.empty()) {
    PlaceVide();
    return;
  }
  place_ = {0, 0, 0};
  if (numero < 0) return;
  for (size_t i = 0; i < tries_.size(); ++i) {
    const InfoPreset& info = tries_[i];
    if (info.numero != numero) continue;
    place_ = placesTries_[i];
    if (courant_ != nullptr) {
      courant_->usine = info.usine;
      courant_->numero = info.numero;
      courant_->pitch = info.pitch;
      courant_->freqEch = info.freqEch;
      courant_->nbrSampleTotal = info.nbrSampleTotal;
      courant_->stereo = info.stereo;
    }
    return;
  }
}

// An index outside 0 to 6 keeps the present field, yet the list is still sorted again. Index 3,
// for example, selects kChampType. The sort goes first because it renumbers the tree's places.
void CGestionPreset::ChangementTriGroupe(int niveau, int indexMenu) {
  if (indexMenu >= 0 && indexMenu < 7) {
    (niveau == kNiveauSousGroupe ? triSousGroupe_ : triGroupe_) = kCodeParMenu[indexMenu];
  }
  TriListePresets();
  MiseAJourPlaceCourant();
}

void CGestionPreset::MajNomChunk() {
  if (courant_ == nullptr) return;
  for (int code : kCodesCourants) CopieChamp(champCourant_[code], 64, ChampInfo(*courant_, code));
}

// A text counts as typed when it differs from the record's own; without a current record none
// does.
CGestionPreset::Saisies CGestionPreset::SaisiesCourantes() const {
  Saisies s{};
  for (int code : kCodesCourants) {
    CopieChamp(s.textes[code], 64, champCourant_[code]);
    s.saisie[code] = courant_ != nullptr && strcmp(champCourant_[code], ChampInfo(*courant_, code)) != 0;
  }
  return s;
}

// Fields not marked as typed keep their present text.
void CGestionPreset::RemetSaisies(const Saisies& saisies) {
  for (int code : kCodesCourants)
    if (saisies.saisie[code]) CopieChamp(champCourant_[code], 64, saisies.textes[code]);
}

int CGestionPreset::RetourneGroupeCourant(int niveau) const {
  return niveau == kNiveauGroupe ? place_.groupe : place_.sousGroupe;
}

int CGestionPreset::RetourneUseFactory(int option) const {
  switch (option) {
    case kOptionUsine:
      return usineVisible_ ? 1 : 0;
    case kOptionFavoris:
      return courant_ ? courant_->optionFavoris : 0;
    case kOptionNegatifs:
      return courant_ ? courant_->optionNegatifs : 0;
    default:
      return 0;
  }
}

// The answer points into the field itself, so a write through it shows up in SaisiesCourantes.
char* CGestionPreset::RetourneNomChampCourant(int code) {
  for (int c : kCodesCourants)
    if (c == code) return champCourant_[code];
  return nullptr;
}

}  // namespace tolv
