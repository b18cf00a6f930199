// The library commands' links to the editor, through the GUI side that only
// the controller's core has (without one each does nothing), and to the
// runtime's program change.
#include "core/SyntheVorn.h"
#include "core/runtime/MiseAJourGraphisme.h"

namespace tolv {

void CSyntheVorn::MiseAjourMenuPreset(int a) {
  if (gui_ != nullptr) gui_->MiseAjourMenuPreset(a);
}
void CSyntheVorn::MiseAjourMenuPresetLayer(int nonTrouve) {
  if (gui_ != nullptr) gui_->MiseAjourMenuPresetLayer(nonTrouve);
}
void CSyntheVorn::MiseAjourMenuPresetSequencer(int nonTrouve) {
  if (gui_ != nullptr) gui_->MiseAjourMenuPresetSequencer(nonTrouve);
}
void CSyntheVorn::MiseAJourMenuLookForPatch() {
  if (gui_ != nullptr) gui_->MiseAJourMenuLookForPatch();
}
void CSyntheVorn::ChangementTypeComposant(int tag, int etat) {
  if (gui_ != nullptr) gui_->ChangementTypeComposant(tag, etat);
}
void CSyntheVorn::MiseAJourInfoPresets() {
  if (gui_ != nullptr) gui_->MiseAJourInfoPresets();
}
void CSyntheVorn::MiseAjourTableViewPreset(int genre) {
  if (gui_ != nullptr) gui_->MiseAjourTableViewPreset(genre);
}
// The layer transfer buffer goes to the processor, which keeps it for its paste (530).
void CSyntheVorn::MessageEnvoieChunkLayer() {
  if (gui_ != nullptr) gui_->MessageEnvoieChunkLayer();
}
// An edit on the core's behalf through the GUI side, as the editor makes it:
// with the GUI-origin flag, so a command (530, the paste of a loaded layer)
// runs here and, through the GUI side, in the processor.
void CSyntheVorn::setParameterGui(int index, float valeur) {
  if (gui_ == nullptr) return;
  const int origine = origineGUI_;
  origineGUI_ = 1;
  gui_->setParameter(index, valeur);
  origineGUI_ = origine;
}

void CSyntheVorn::ToutesNotesOff() { NoteOnOff(-1, 0, 0, -1, 0); }

void CSyntheVorn::EnvoieProgrammeCourant() {
  numeroProgramme_ = -1;
  setProgram(0);
}

}  // namespace tolv
