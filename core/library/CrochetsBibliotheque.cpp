// The library commands' links to the editor, through the GUI target that only
// the controller's core has (not connected yet: each does nothing, which is
// what a core without a GUI target needs), and to the runtime's program change.
#include "core/SyntheVorn.h"

namespace tolv {

void CSyntheVorn::MiseAjourMenuPreset(int) {}
void CSyntheVorn::MiseAjourMenuPresetLayer(int) {}
void CSyntheVorn::MiseAjourMenuPresetSequencer(int) {}
void CSyntheVorn::MiseAJourMenuLookForPatch() {}
void CSyntheVorn::ChangementTypeComposant(int, int) {}
void CSyntheVorn::MiseAJourInfoPresets() {}
void CSyntheVorn::MiseAjourTableViewPreset(int) {}
void CSyntheVorn::MessageEnvoieChunkLayer() {}
void CSyntheVorn::setParameterGui(int, float) {}

void CSyntheVorn::ToutesNotesOff() { NoteOnOff(-1, 0, 0, -1, 0); }

void CSyntheVorn::EnvoieProgrammeCourant() {
  numeroProgramme_ = -1;
  setProgram(0);
}

}  // namespace tolv
