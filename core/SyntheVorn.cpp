#include "core/SyntheVorn.h"

#include <cstring>

#include "engine/AlgoSyntheVorn.h"
#include "presets/GestionPreset.h"

namespace tolv {

// The process locale is left as the host set it: every text the core writes or
// reads goes through the "C" helpers of parameters/FormatC.h instead.
CSyntheVorn::CSyntheVorn(int avecMoteur)
    : cartes_(new stCartesMidi()),
      zone_(new ZoneChunk_2_0()),
      copieAudio_(new ZoneChunk_2_0()),
      emplacements_{std::unique_ptr<ZoneChunk_2_0>(new ZoneChunk_2_0()),
                    std::unique_ptr<ZoneChunk_2_0>(new ZoneChunk_2_0())} {
  zoneTravail_ = zone_.get();
  if (avecMoteur) {
    moteurPossede_.reset(new CAlgoSyntheVorn());  // the first engine of the process builds the shared tables
    moteur_ = moteurPossede_.get();
  }
  // Records start zero-filled: bytes that no default writes are 0, not garbage.
  memset(&defaut_, 0, sizeof defaut_);
  memset(&programmeEnAttente_, 0, sizeof programmeEnAttente_);
  memset(&programmeAudio_, 0, sizeof programmeAudio_);
  memset(&layerTransfert_, 0, sizeof layerTransfert_);
  for (int k = 0; k < kNbrLayers; ++k) selectionLayers_[k] = selectionSauvee_[k] = 1;
  memset(marques_, 0, sizeof marques_);
  memset(texte_, 0, sizeof texte_);
  memset(texteValeur_, 0, sizeof texteValeur_);
  memset(champEnAttente_, 0, sizeof champEnAttente_);
  memset(lignesCommentaire_, 0, sizeof lignesCommentaire_);
  ViderCartes();
  planPublie_.Publie(*cartes_);
}

CSyntheVorn::~CSyntheVorn() {
  // A change of the controller's maps that could not be saved yet is saved
  // now; a core with nothing to save leaves the file to the other instances.
  if (gui_ != nullptr && Demarre() && carteModifiee_.load(std::memory_order_acquire) && PossedeCarteMidi()) {
    gui_ = nullptr;  // the editor is going: a failure is no longer told
    try {
      SynchroniseCarteMidi();
    } catch (...) {  // no memory for the write: the file stays as it was
    }
  }
  if (moteurPossede_) moteurPossede_->Fin();
  for (auto& b : bibliotheques_) b.reset();
  moteurPossede_.reset();
}

int CSyntheVorn::getChunk(void** donnees, bool) {
  *donnees = zone_.get();
  return GetSizeChunk();
}

void CSyntheVorn::MemoChunkPreset(const ParamProgramme_2_0* programme) {
  if (programme != nullptr) VerifieProgrammeRecu(&programmeEnAttente_, programme);
}

void CSyntheVorn::CopyChunkPresetSequenceur(const ParamProgramme_2_0* programme) {
  if (programme != nullptr) memcpy(&ProgrammeCourant(), programme, sizeof(ParamProgramme_2_0));
}

void CSyntheVorn::MemoChunkLayer(const Layer_1_0* layer) {
  if (layer != nullptr) memcpy(&layerTransfert_, layer, sizeof layerTransfert_);
}

void CSyntheVorn::SetPtrZoneChunk(float selecteur) {
  ZoneTravail().selecteurAB = selecteur;
  PointeBibliotheques();
}

}  // namespace tolv
