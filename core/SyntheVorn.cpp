#include "core/SyntheVorn.h"

#include <cstring>

#include "presets/GestionPreset.h"

namespace tolv {

CSyntheVorn::CSyntheVorn() : zone_(new ZoneChunk_2_0()) {
  // Records start zero-filled: bytes that no default writes are 0, not garbage.
  memset(&defaut_, 0, sizeof defaut_);
  memset(&programmeEnAttente_, 0, sizeof programmeEnAttente_);
  memset(&layerTransfert_, 0, sizeof layerTransfert_);
  for (int k = 0; k < kNbrLayers; ++k) selectionLayers_[k] = selectionSauvee_[k] = 1;
  memset(marques_, 0, sizeof marques_);
  memset(texte_, 0, sizeof texte_);
  memset(texteValeur_, 0, sizeof texteValeur_);
  memset(champEnAttente_, 0, sizeof champEnAttente_);
  memset(lignesCommentaire_, 0, sizeof lignesCommentaire_);
}

CSyntheVorn::~CSyntheVorn() {
  // The libraries go first: they point into the state record.
  for (auto& b : bibliotheques_) b.reset();
}

int CSyntheVorn::getChunk(void** donnees, bool) {
  *donnees = zone_.get();
  return GetSizeChunk();
}

void CSyntheVorn::MemoChunkPreset(const ParamProgramme_2_0* programme) {
  if (programme != nullptr) memcpy(&programmeEnAttente_, programme, sizeof programmeEnAttente_);
}

void CSyntheVorn::CopyChunkPresetSequenceur(const ParamProgramme_2_0* programme) {
  if (programme != nullptr) memcpy(&ProgrammeCourant(), programme, sizeof(ParamProgramme_2_0));
}

void CSyntheVorn::MemoChunkLayer(const Layer_1_0* layer) {
  if (layer != nullptr) memcpy(&layerTransfert_, layer, sizeof layerTransfert_);
}

void CSyntheVorn::SetPtrZoneChunk(float selecteur) {
  zone_->selecteurAB = selecteur;
  PointeBibliotheques();
}

}  // namespace tolv
