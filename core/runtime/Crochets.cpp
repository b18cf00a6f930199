// The core's small links to its GUI side: the layer selection for the
// processor, the editor's MIDI learn display and the sequencer curves of the
// selected track. Each passes on to the GUI side when the core has one (only
// the controller's core does) and does nothing otherwise. The dispatch itself
// is runtime/MiseAJourGUI.cpp, the commands runtime/CommandesEditeur.cpp.
#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/runtime/MiseAJourGraphisme.h"

namespace tolv {

// Tells the GUI side (and through it the processor) the layer selection and the current layer.
void CSyntheVorn::MessageMiseAjourCurrentVoiceEdit() {
  if (gui_ != nullptr) gui_->MessageMiseAjourCurrentVoiceEdit(selectionLayers_, layerCourant_);
}

// Learn switched on or off in the editor of a core without engine: the host's
// MIDI learn follows for the parameter waiting to be learnt. What the host
// learns goes into its own table, which is map 0's: only map 0's switch (the
// first row) drives it, so a learn armed for another map never takes the
// first row's controller.
void CSyntheVorn::AfficheApprentissage(int on, int carte) {
  if (gui_ == nullptr || carte != -1) return;
  gui_->MidiLearnOnOff(on && cibleApprentissage_ >= 0 ? 1 : 0, cibleApprentissage_);
}

// The selected track (1..4) to the sequencer editor: its pitch curve (or its
// velocity curve in the velocity view), then its trigger row.
void CSyntheVorn::EnvoieCourbesSequenceur(int piste) {
  if (gui_ == nullptr || piste < 1 || piste > kNbrPistesSequenceur) return;
  ParamProgramme_2_0& p = ProgrammeCourant();
  const int t = piste - 1;
  float* base = reinterpret_cast<float*>(&p);
  const bool velocite = LitFlottant(p, kPosSeqCheckVelo) >= 0.5f;
  const int debut = (velocite ? kPosPistesVelocite : kPosPistesHauteur) + kNbrPasSequenceur * t;
  gui_->MiseAJourCourbeSequencer(2 * t + (velocite ? 1 : 0), base + debut, nbrClockAffiche_);
  gui_->MiseAJourTriggSequencer(t, base + kPosPistesTrigger + kNbrPasSequenceur * t, nbrClockAffiche_);
}

}  // namespace tolv
