// Hooks the runtime calls into parts still to be connected: the editor-side
// selection and display, and the parameter-file body of the default-settings
// file. Until those parts are built each one does the least its callers rely
// on; the ones for the GUI side pass on to it when the core has one.
#include "core/SyntheVorn.h"
#include "core/runtime/MiseAJourGraphisme.h"
#include "presets/GestionPreset.h"

namespace tolv {

// The editor's layer selection and edited layer.
void CSyntheVorn::SetVoiceEditSelect(const int* selection, int layer) {
  for (int k = 0; k < kNbrLayers; ++k) selectionLayers_[k] = selection[k] != 0;
  if (layer >= 0 && layer < kNbrLayers) layerCourant_ = layer;
  etatPublie_.layerEdite.store(layerCourant_, std::memory_order_relaxed);
  // The layer library follows the edited layer (the processor's at its libraries' next catch-up).
  LayerBibliothequeChange();
}

// The controller's MIDI mapping table and the host follow the core's maps.
void CSyntheVorn::MiseAJourMidiCCMapping(int controleur, int index) {
  if (gui_ != nullptr) gui_->MiseAJourMidiCCMapping(controleur, index);
}
void CSyntheVorn::InformHostMidiCCMapping() {
  if (gui_ != nullptr) gui_->InformHostMidiCCMapping();
}
void CSyntheVorn::MiseAjourComposantGraphique(int tag, float valeur) {
  if (gui_ != nullptr) gui_->MiseAjourComposantGraphique(tag, valeur);
}
// The current program goes to the processor, then this core reprograms itself from it.
void CSyntheVorn::EnvoieChunk() {
  if (gui_ == nullptr) return;
  gui_->EnvoieChunk();
  ReprogrammationSynchrone();
}

// The parameter-file body of the default-value table.
void CSyntheVorn::LectureParametreDefaut(FILE* fichier) { LectureParametreGen(fichier, 1); }
void CSyntheVorn::EcritureParametresDefaut(FILE* fichier) { EcritureParametresGen(fichier, 1); }

}  // namespace tolv
