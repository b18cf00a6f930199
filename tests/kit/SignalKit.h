#pragma once
// The signal kit is the library tolv_signal (host/signal/SignalKit.h); tests may
// include it by this path too.
#include "host/signal/SignalKit.h"
