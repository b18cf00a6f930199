// Engine programming of the step sequencer (placeholder until the engine's sequencer lands).
#include "core/ProgrammationInterne.h"
#include "core/SyntheVorn.h"

namespace tolv {

void CSyntheVorn::ProgSequenceur(int, int) {}
void CSyntheVorn::ProgramSequencer() {}

}  // namespace tolv
