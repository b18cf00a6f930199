#pragma once
// The instrument's module made of the classes linked into the test program
// (the same code as the bundle), loaded through the test host: a test can then
// reach the cores of the processor and of the controller it created.

#include "host/ModuleVst3.h"

namespace tolv::vst::test {

// Loads the linked module into `module`; false (with module.Erreur()) when it cannot.
bool ChargeModuleLie(hote::CModuleVst3& module);

}  // namespace tolv::vst::test
