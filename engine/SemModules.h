#pragma once
// The source and filter modules a voice holds, one switch each. A module whose
// switch is 0 is left out of the voice: its member, its place in the processing
// order, its patch ids and its setters compile to nothing (the ids then name no
// module), so the rest of the voice builds and runs without it.

#ifndef TOLV_SEM_OSCILLATEUR
#define TOLV_SEM_OSCILLATEUR 0  // COscillateur: the dual oscillator
#endif

#include "dsp/filters/FiltreDynamique.h"
#include "dsp/sources/Enveloppe.h"
#include "dsp/sources/Lfo.h"
#include "dsp/sources/Murmel.h"
#include "dsp/sources/RythmLfo.h"
#include "engine/Vca1.h"
#include "engine/Vca2.h"
#include "engine/VcaMixeur.h"
#if TOLV_SEM_OSCILLATEUR
#include "dsp/sources/Oscillateur.h"
#endif
