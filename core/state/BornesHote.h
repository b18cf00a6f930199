#pragma once
// The values the host sees, brought into the range it reads them in.
//
// A state, a program received from the controller and the default settings
// are checked with the loader's bounds, which are wider than the host's for
// many fields (a layer float may hold -1 to 2). Where such a field is read by
// one of the host's parameters (0..243), in any layer, either keyboard or
// either program (the edited layer, keyboard and program can change), its
// value is then brought into that parameter's range as a host value would be
// (PlageHote), so that the host and the sound agree. This never counts as an
// error of the load. Fields no host parameter reads keep the loader's bounds;
// the options, which a state does not carry, are left alone.

#include "core/state/ZoneChunk.h"

namespace tolv {

// The layer floats of the host's layer parameters.
void BorneLayerHote(Layer_1_0& layer);
// Every layer, both keyboards and the program floats the host reads.
void BorneProgrammeHote(ParamProgramme_2_0& programme);
// The record's own floats that a state carries and the host reads: the A/B
// selector, the library sort codes and the filter oversampling (not the programs).
void BorneZoneHote(ZoneChunk_2_0& zone);

}  // namespace tolv
