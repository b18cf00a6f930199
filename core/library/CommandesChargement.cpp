// Loading from the preset libraries: programs into programs A and B, patterns
// into the current program's sequencer, layers (from layer items or from one
// layer of a program item) into the layer transfer buffer; and the editor
// refresh that follows each kind of change.
//
// A pick names an item of the lists, which show what the last scan found. Its
// files may have gone since (deleted by another instance that has not told
// this one yet, removed outside the instrument, made unreadable): such an
// item is not loaded at all, rather than leaving the factory program playing
// under its name. The programs, the pattern, the layers and the current items
// stay as they are, nothing goes to the processor, the lists are read again
// without it and the editor says that it is no longer there. The browser asks
// the same of a listed item, by its number and identifier, before it writes to
// it (VerifieElement), and says it itself.
#include <cstdint>
#include <cstring>

#include "core/SyntheVorn.h"
#include "presets/EchecsEcriture.h"
#include "presets/GestionPreset.h"

namespace tolv {

namespace {

constexpr int kGenres[3] = {kTypeProgrammes, kTypeSequences, kTypeLayers};

// Pattern and layer libraries are browsed by sub-group only (their group is 0):
// a position outside the sub-group loads nothing and refreshes nothing.
bool PlaceValide(const CGestionPreset* b, int sousGroupe, int position) {
  return b != nullptr && position >= 0 &&
         position < b->RetourneNombrePreset(kNiveauSousGroupe, sousGroupe, 0);
}

}  // namespace

int CSyntheVorn::LecturePresetAB(int numero) {
  // A load prepared in a swap slot leaves the live flags alone (the swap reprograms).
  const bool prepare = Prepare();
  if (!prepare) chargementEnCours_ = 1;
  ParamProgramme_2_0& p = ProgrammeTravail();
  InitDefautInfo(ZoneTravail().selecteurAB < 0.5f ? 0 : 1);
  PresetDefault();
  genreCourant_ = kTypeProgrammes;
  CGestionPreset* b = Bibliotheque(kTypeProgrammes);
  if (b == nullptr || b->LecturePreset(numero, 0) != 0) {
    if (!prepare) chargementEnCours_ = 0;
    return 1;
  }
  // The joystick rests in the middle; the wheel follows the routings it is on.
  EcritFlottant(p, kPosJoystickV, 0.5f);
  EcritFlottant(p, kPosJoystickH, 0.5f);
  const bool roue1 = LitFlottant(p, kPosWheelJoystick1) > 0.5f;
  const bool roue2 = LitFlottant(p, kPosWheelJoystick2) > 0.5f;
  if (roue1 && roue2)
    EcritFlottant(p, kPosMolette, 0.5f);
  else if (roue1 || roue2)
    EcritFlottant(p, kPosMolette, 0.0f);

  MajNomChunk();
  RechercheNumeroEnCours(1);
  MiseAJourIndexCourant();
  p.modifie = 0;
  p.modifieAffiche = 0;
  // The load-in-progress flag stays up until the next full reprogramming.
  return 0;
}

int CSyntheVorn::LecturePreset(int numero) {
  const float selecteur = ZoneTravail().selecteurAB;
  LecturePresetAB(numero);
  // The same item into the other program, with the libraries pointed at its records.
  SetPtrZoneChunk(selecteur < 0.5f ? 1.0f : 0.0f);
  const int resultat = LecturePresetAB(numero);
  SetPtrZoneChunk(selecteur);

  // Prepared in a swap slot: the swap itself silences the notes (EchangeAudio).
  if (!Prepare()) {
    ToutesNotesOff();
    EnvoieProgrammeCourant();
  }
  ChangementTypeComposant(kTagMarqueUsine, ProgrammeTravail().infoProgramme.usine == 1 ? 1 : 0);
  MiseAjourComposantGraphique(kTagChampNom, 0.0f);
  MiseAJourAffichePreset(0, 1);
  return resultat;
}

bool CSyntheVorn::ItemDisparu(int genre, int numero) {
  const CGestionPreset* b = Bibliotheque(genre);
  if (b == nullptr || numero < 0 || b->ElementLisible(numero)) return false;
  genreDisparu_ = genre;
  if (moteur_ == nullptr) SuitItemDisparu();
  return true;
}

void CSyntheVorn::SuitItemDisparu() {
  const int genre = genreDisparu_;
  if (genre == 0) return;
  genreDisparu_ = 0;
  RelitApresDisparition(genre);
  SignaleEchecEcriture(ElementAbsent(genre));
}

int CSyntheVorn::VerifieElement(int genre, int numero, int identificateur) {
  CGestionPreset* b = Bibliotheque(genre);
  if (b == nullptr || numero < 0) return 0;
  if (b->ElementIdentique(numero, identificateur)) return 1;
  RelitApresDisparition(genre);
  return 0;
}

void CSyntheVorn::RelitApresDisparition(int genre) {
  uint64_t avant[3], apres[3];
  Empreintes(avant);
  Rescan();
  Empreintes(apres);
  if (moteur_ != nullptr) {
    // The processor's core: the controller's, which the editor shows, follows.
    std::memcpy(empreintesLues_, apres, sizeof apres);
    bibliothequesLues_.store(1, std::memory_order_release);
  }
  // The picked library's menus show its current item again, whatever the pick left on them.
  for (int k = 0; k < 3; ++k) {
    if (kGenres[k] != genre && avant[k] == apres[k]) continue;
    RafraichitBibliotheque(kGenres[k]);
    MiseAjourTableViewPreset(kGenres[k]);
  }
}

// A place that holds no item loads nothing: the programs keep what they hold
// (loading the missing item would turn both into the factory program).
int CSyntheVorn::ChangePreset(int position) {
  CGestionPreset* b = Bibliotheque(kTypeProgrammes);
  if (b == nullptr) return 1;
  const int numero = b->SelectionPreset(b->RetourneGroupeCourant(kNiveauSousGroupe),
                                        b->RetourneGroupeCourant(kNiveauGroupe), position);
  return numero < 0 || ItemDisparu(kTypeProgrammes, numero) ? 1 : LecturePreset(numero);
}

int CSyntheVorn::ChangeGroupePreset(int sousGroupe, int groupe, int position) {
  CGestionPreset* b = Bibliotheque(kTypeProgrammes);
  if (b == nullptr) return 1;
  const int numero = b->SelectionPreset(sousGroupe, groupe, position);
  const int resultat = numero < 0 || ItemDisparu(kTypeProgrammes, numero) ? 1 : LecturePreset(numero);
  // The bank that MIDI program changes choose from.
  sousGroupeBanque_.store(sousGroupe, std::memory_order_relaxed);
  groupeBanque_.store(groupe, std::memory_order_relaxed);
  return resultat;
}

void CSyntheVorn::ChargeSequence(CGestionPreset* b, int sousGroupe, int position) {
  if (!PlaceValide(b, sousGroupe, position) ||
      ItemDisparu(kTypeSequences, b->SelectionPreset(sousGroupe, 0, position)))
    return;
  genreCourant_ = kTypeSequences;
  b->ChangeGroupePreset(sousGroupe, 0, position);
  ApresLectureSequence();
}

// A pattern read into the edited program goes to the processor and the menu.
void CSyntheVorn::ApresLectureSequence() {
  ProgramSequencer();
  MiseAjourMenuPresetSequencer(0);
}

void CSyntheVorn::ChargeLayer(CGestionPreset* b, int sousGroupe, int position) {
  if (PlaceValide(b, sousGroupe, position) &&
      ItemDisparu(kTypeLayers, b->SelectionPreset(sousGroupe, 0, position)))
    return;
  SetExtractionLayer(1, -1);
  if (PlaceValide(b, sousGroupe, position)) {
    genreCourant_ = kTypeLayers;
    // A layer that could not be read is not handed on: the buffer would be stale.
    if (b->ChangeGroupePreset(sousGroupe, 0, position) == 0) ApresLectureLayer();
  }
  SetExtractionLayer(0, -1);
}

// A layer read into the transfer buffer goes to the processor and is pasted
// into the selected layers.
void CSyntheVorn::ApresLectureLayer() {
  layerPret_ = 1;
  MessageEnvoieChunkLayer();
  setParameterGui(kIndexCopieLayer, 1.0f);
  MiseAjourMenuPresetLayer(0);
}

void CSyntheVorn::ChangeGroupePresetSequencer(int sousGroupe, int, int position) {
  ChargeSequence(Bibliotheque(kTypeSequences), sousGroupe, position);
}

void CSyntheVorn::ChangeGroupePresetLayer(int sousGroupe, int, int position) {
  ChargeLayer(Bibliotheque(kTypeLayers), sousGroupe, position);
}

void CSyntheVorn::LecturePresetMaj(int genre, int numero) {
  CGestionPreset* b = Bibliotheque(genre);
  if (b == nullptr || ItemDisparu(genre, numero)) return;
  b->MiseAJourIndexCourant(numero);
  const int sousGroupe = b->RetourneGroupeCourant(kNiveauSousGroupe);
  const int position = b->RetournePresetCourant();
  if (genre == kTypeProgrammes) {
    const int n = b->SelectionPreset(sousGroupe, b->RetourneGroupeCourant(kNiveauGroupe), position);
    if (n >= 0) LecturePreset(n);
  } else if (genre == kTypeSequences) {
    ChargeSequence(b, sousGroupe, position);
  } else {
    ChargeLayer(b, sousGroupe, position);
  }
}

void CSyntheVorn::LecturePatch(int numero, int layerVoulu) {
  CGestionPreset* b = Bibliotheque(kTypeProgrammes);
  if (b == nullptr || numero < 0 || ItemDisparu(kTypeProgrammes, numero)) return;
  ParamProgramme_2_0& p = ProgrammeCourant();
  // Only a layer is taken: the program keeps its own tag record (the library
  // reads the item's tags into it), so a later save cannot land on the source item.
  const InfoPreset info = p.infoProgramme;
  genreCourant_ = kTypeProgrammes;
  SetExtractionLayer(1, layerVoulu);
  const int resultat = b->LecturePreset(numero, 1);
  SetExtractionLayer(0, -1);
  p.infoProgramme = info;
  // An item that could not be read changes no layer.
  if (resultat != 0) return;
  for (int k = 0; k < kNbrLayers; ++k)
    if (selectionLayers_[k]) PresetDefaultLayer(&p.layers[k], k);
  layerPret_ = 1;
  MessageEnvoieChunkLayer();
  setParameterGui(kIndexCopieLayer, 1.0f);
}

void CSyntheVorn::CopyPatchPreset(int sousGroupe, int groupe, int position, int layerVoulu) {
  if (CGestionPreset* b = Bibliotheque(kTypeProgrammes))
    LecturePatch(b->SelectionPreset(sousGroupe, groupe, position), layerVoulu);
}

void CSyntheVorn::LoadPatchRandom() {
  if (CGestionPreset* b = Bibliotheque(kTypeProgrammes)) LecturePatch(b->LoadPatchRandom(), 0);
}

void CSyntheVorn::LoadPatchSmart() {
  if (CGestionPreset* b = Bibliotheque(kTypeProgrammes)) LecturePatch(b->LoadPatchSmart(), 0);
}

void CSyntheVorn::RafraichitBibliotheque(int genre) {
  if (genre == kTypeProgrammes)
    MiseAJourAffichePreset(1, 1);
  else if (genre == kTypeSequences)
    MiseAjourMenuPresetSequencer(1);
  else if (genre == kTypeLayers)
    MiseAjourMenuPresetLayer(1);
}

void CSyntheVorn::MiseAJourAffichePreset(int chercher, int menu) {
  CGestionPreset* b = Bibliotheque(kTypeProgrammes);
  if (gui_ == nullptr || b == nullptr) return;
  const int groupe = b->RetourneGroupeCourant(kNiveauGroupe);
  const int sousGroupe = b->RetourneGroupeCourant(kNiveauSousGroupe);
  const int position = b->RetournePresetCourant();
  MiseAjourMenuPreset(menu);
  MiseAjourComposantGraphique(kTagMenuGroupe, static_cast<float>(groupe));
  MiseAjourComposantGraphique(kTagMenuSousGroupe, static_cast<float>(sousGroupe));
  MiseAjourComposantGraphique(kTagMenuPreset, static_cast<float>(position));
  MiseAjourComposantGraphique(kTagNomGroupe, 0.0f);
  MiseAjourComposantGraphique(kTagNomSousGroupe, 0.0f);
  MiseAjourComposantGraphique(kTagNomPreset, 0.0f);
  MiseAJourInfoPresets();
  if (chercher) MiseAJourMenuLookForPatch();
  MiseAJourInfoPresets();
  ChangementTypeComposant(kTagMarqueUsine, ProgrammeCourant().infoProgramme.usine == 1 ? 1 : 0);
}

void CSyntheVorn::MiseAJourAffichePresetSequencer(int demande) { MiseAjourMenuPresetSequencer(demande); }

void CSyntheVorn::MiseAJourAffichePresetLayer(int demande) { MiseAjourMenuPresetLayer(demande); }

}  // namespace tolv
