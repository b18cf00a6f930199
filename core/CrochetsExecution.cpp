// Hooks the runtime calls into parts still to be connected: the sequencer
// tracks from the editor, the editor-side selection and display, and the
// parameter-file body of the default-settings file. Until those parts are built each one does the least
// its callers rely on.
#include "core/SyntheVorn.h"
#include "presets/GestionPreset.h"

namespace tolv {

void CSyntheVorn::SetTrackToProcessor(int, const float*) {}

// The editor's layer selection and edited layer.
void CSyntheVorn::SetVoiceEditSelect(const int* selection, int layer) {
  for (int k = 0; k < kNbrLayers; ++k) selectionLayers_[k] = selection[k] != 0;
  if (layer >= 0 && layer < kNbrLayers) layerCourant_ = layer;
  etatPublie_.layerEdite.store(layerCourant_, std::memory_order_relaxed);
  // The processor's libraries take the new layer's record from the main thread.
  if (moteur_ == nullptr) PointeBibliotheques();
}

void CSyntheVorn::MiseAJourMidiCCMapping(int, int) {}
void CSyntheVorn::InformHostMidiCCMapping() {}
void CSyntheVorn::MiseAjourComposantGraphique(int, float) {}
void CSyntheVorn::EnvoieChunk() {}

// The parameter-file body of the default-value table.
void CSyntheVorn::LectureParametreDefaut(FILE* fichier) { LectureParametreGen(fichier, 1); }
void CSyntheVorn::EcritureParametresDefaut(FILE* fichier) { EcritureParametresGen(fichier, 1); }

}  // namespace tolv
