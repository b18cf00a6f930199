// The core's links to the parts not connected yet: editor refresh and
// commands, and the sequencer payloads between controller and processor. Each
// hook answers as "not connected": nothing is shown and nothing is sent.
#include "core/SyntheVorn.h"

namespace tolv {

// Commands run by editor edits (preset steps, layer copies, A/B, zoom...).
void CSyntheVorn::ActionParticuliereGUIParametre(int, float) {}

// Immediate editor refresh of an index changed in the editor.
void CSyntheVorn::MajGUIParametre(int, float) {}

// Tells the editor the layer selection and the current layer.
void CSyntheVorn::MessageMiseAjourCurrentVoiceEdit() {}

void CSyntheVorn::EnvoieRoutage() {}

void CSyntheVorn::AfficheApprentissage(int, int) {}

// Sends the selected sequencer track's curves to the editor.
void CSyntheVorn::EnvoieCourbesSequenceur(int) {}

// Controller side: sends the current program's sequencer blocks to the processor.
void CSyntheVorn::EnvoieSequenceurProcesseur(int) {}

// Controller side: sends the current program's sequencer to the processor as a whole.
void CSyntheVorn::EnvoieChunkSequenceur() {}

// Processor side: sends the sequencer blocks read back from the engine to the editor side.
void CSyntheVorn::NotifieSequenceurControleur() {}

}  // namespace tolv
