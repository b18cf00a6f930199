// The core's links to the parts not connected yet: engine programming, editor
// refresh and commands, the preset libraries' core commands. Each hook answers
// as "not connected": no programming, no editor, no library (tag texts read
// "-", as for a library without a current item).
#include <cstring>

#include "core/FormatC.h"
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
