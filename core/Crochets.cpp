// The core's links to the parts the runtime layer connects: engine
// programming, editor refresh and commands, preset libraries, MIDI controller
// maps and the default-settings file. A core built alone has none of them, so
// each hook answers as "not connected": no engine, no editor, no library
// (tag texts read "-", as for a library without a current item), no controller
// map (-1). The runtime layer replaces these bodies with the real calls.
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

void CSyntheVorn::SetControlMidi(int, int, int) {}
int CSyntheVorn::GetControlMidi(int, int) { return -1; }
void CSyntheVorn::SetControlChannelMidi(int, int) {}
int CSyntheVorn::GetChannellMidi(int) { return 0; }
void CSyntheVorn::LiberationControlMidi(int, int) {}
void CSyntheVorn::DeAllocationControlMIDI() {}
void CSyntheVorn::ApprentissageControlMIDI(int, int) {}
void CSyntheVorn::ArretApprentissageControlMIDI() {}
void CSyntheVorn::AfficheApprentissage(int, int) {}

// Sends the selected sequencer track's curves to the editor.
void CSyntheVorn::EnvoieCourbesSequenceur(int) {}

// Controller side: sends the current program's sequencer blocks to the processor.
void CSyntheVorn::EnvoieSequenceurProcesseur(int) {}

// Controller side: sends the current program's sequencer to the processor as a whole.
void CSyntheVorn::EnvoieChunkSequenceur() {}

// Processor side: sends the sequencer blocks read back from the engine to the editor side.
void CSyntheVorn::NotifieSequenceurControleur() {}

// Turns a pedal or pressure parameter (123 sustain, 124 expression, 125
// aftertouch) back into a MIDI message for the core's own MIDI handling.
void CSyntheVorn::CreateMidiEventForVST3(int, float) {}

// Writes the default-value table to the default-settings file.
void CSyntheVorn::EcritureFichierDefaut() {}

}  // namespace tolv
