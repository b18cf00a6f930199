// The library commands' links to parts connected later: the editor (through
// the GUI target, which only the controller's core has) and the program-change
// path of the runtime. Until then each does the
// least its callers rely on; a core without a GUI target needs none of them.
#include "core/SyntheVorn.h"
#include "engine/AlgoSyntheVorn.h"

namespace tolv {

void CSyntheVorn::MiseAjourMenuPreset(int) {}
void CSyntheVorn::MiseAjourMenuPresetLayer(int) {}
void CSyntheVorn::MiseAjourMenuPresetSequencer(int) {}
void CSyntheVorn::MiseAJourMenuLookForPatch() {}
void CSyntheVorn::MiseAjourComposantGraphique(int, float) {}
void CSyntheVorn::ChangementTypeComposant(int, int) {}
void CSyntheVorn::MiseAJourInfoPresets() {}
void CSyntheVorn::MiseAjourTableViewPreset(int) {}
void CSyntheVorn::MessageEnvoieChunkLayer() {}
void CSyntheVorn::setParameterGui(int, float) {}

void CSyntheVorn::ToutesNotesOff() {
  if (moteur_ != nullptr) moteur_->TraitementNoteMidi(-1, 0, 0, -1);
}

// The program-change path (setProgram) comes with the runtime; the number is
// already the one it compares against.
void CSyntheVorn::EnvoieProgrammeCourant() { numeroProgramme_ = -1; }

}  // namespace tolv
