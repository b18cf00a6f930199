// The core's links to the parts not connected yet: editor refresh and
// commands. Each hook answers as "not connected": nothing is shown. (What the
// cores send each other is in runtime/EchangesCoeurs.cpp.)
#include "core/SyntheVorn.h"
#include "core/runtime/MiseAJourGraphisme.h"

namespace tolv {

// Commands run by editor edits (preset steps, layer copies, A/B, zoom...).
void CSyntheVorn::ActionParticuliereGUIParametre(int, float) {}

// Immediate editor refresh of an index changed in the editor.
void CSyntheVorn::MajGUIParametre(int, float) {}

// Tells the GUI side (and through it the processor) the layer selection and the current layer.
void CSyntheVorn::MessageMiseAjourCurrentVoiceEdit() {
  if (gui_ != nullptr) gui_->MessageMiseAjourCurrentVoiceEdit(selectionLayers_, layerCourant_);
}

void CSyntheVorn::AfficheApprentissage(int, int) {}

// Sends the selected sequencer track's curves to the editor.
void CSyntheVorn::EnvoieCourbesSequenceur(int) {}

}  // namespace tolv
